namespace Vexlor.BarCode
{
    /// <summary>Version facts of the barcode library.</summary>
    public static class LibraryInfo
    {
        public const string Version = "25.12.0.0";
    }
}
