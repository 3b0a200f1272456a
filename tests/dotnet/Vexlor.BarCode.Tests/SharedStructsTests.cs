using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using Vexlor.BarCode.Recognition;
using Vexlor.BarCode.Recognition.Worker;
using Vexlor.BarCode.Zint;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    /// <summary>The structures copied by hand from C have the layout tests/host/shared_structs.txt
    /// records; the C side is checked against the same file (tests/host), so both sides agree.</summary>
    public class SharedStructsTests
    {
        private static readonly Dictionary<string, Type> s_owners = new()
        {
            ["zint"] = typeof(ZintNative),
            ["zxread"] = typeof(NativeReader),
        };

        private static Dictionary<string, int> Recorded() =>
            File.ReadLines(Path.Combine(AppContext.BaseDirectory, "shared_structs.txt"))
                .Where(line => line.Length > 0 && line[0] != '#')
                .Select(line => line.Split(' '))
                .ToDictionary(words => words[0], words => int.Parse(words[1]));

        private static Type Struct(string area, string name) =>
            s_owners[area].GetNestedType(name, BindingFlags.Public | BindingFlags.NonPublic)
            ?? throw new InvalidOperationException($"no structure {area}.{name}");

        private static int Here(string key)
        {
            string[] parts = key.Split('.');
            Type type = Struct(parts[0], parts[1]);
            return parts.Length == 2 ? Marshal.SizeOf(type) : (int)Marshal.OffsetOf(type, parts[2]);
        }

        [Fact]
        public void CSharpLayoutIsTheRecordedOne()
        {
            Dictionary<string, int> recorded = Recorded();
            Assert.NotEmpty(recorded);
            Assert.All(recorded, entry => Assert.True(Here(entry.Key) == entry.Value,
                $"{entry.Key}: {Here(entry.Key)} here, {entry.Value} recorded"));
        }

        [Fact]
        public void EveryFieldOfTheSharedStructuresIsRecorded()
        {
            Dictionary<string, int> recorded = Recorded();
            foreach (string structure in recorded.Keys.Where(key => key.Count(c => c == '.') == 1))
            {
                string[] parts = structure.Split('.');
                var fields = Struct(parts[0], parts[1]).GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
                Assert.All(fields, field => Assert.Contains($"{structure}.{field.Name}", recorded.Keys));
            }
        }
    }
}
