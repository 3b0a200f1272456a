using System;
using System.Linq;
using System.Reflection;

namespace Vexlor.BarCode
{
    /// <summary>The build constants of this library, read from its own assembly attributes.</summary>
    public static class BuildVersionInfo
    {
        private static readonly Assembly s_assembly = typeof(BuildVersionInfo).Assembly;

        public static string AssemblyVersion => s_assembly.GetName().Version.ToString();

        public static string FileVersion => s_assembly.GetCustomAttribute<AssemblyFileVersionAttribute>().Version;

        public static string Product => s_assembly.GetCustomAttribute<AssemblyProductAttribute>().Product;

        public static int ProductMajor => s_assembly.GetName().Version.Major;

        public static int ProductMinor => s_assembly.GetName().Version.Minor;

        public static string ReleaseDate =>
            s_assembly.GetCustomAttributes<AssemblyMetadataAttribute>().First(a => a.Key == "ReleaseDate").Value;
    }
}
