using System.Linq;
using Vexlor.BarCode.BarCodeRecognition;
using Vexlor.BarCode.Recognition;
using Xunit;

namespace Vexlor.BarCode.Tests
{
    /// <summary>The reader's symbology table against the public decode types and the registry of sources:
    /// a symbology added to one and not the others is found here, not at a customer's first read of it.</summary>
    public class SymbologiesTests
    {
        [Fact]
        public void EverySymbologyIsADecodeTypeOfItsName()
        {
            foreach (Symbologies.Row row in Symbologies.All)
            {
                Assert.Equal(row.Name, DecodeType.AllSupportedTypesArray.Single(t => t.TypeName == row.Name).TypeName);
                Assert.True(Symbologies.TryFind(row.Name, out Symbology found));
                Assert.Equal(row.Key, found);
            }
        }

        [Fact]
        public void EveryGeneralTypeIsItsOwnGeneralTypeAndSomeSourceReadsIt()
        {
            foreach (Symbology general in Symbologies.All.Select(r => r.General).Distinct())
            {
                Assert.Equal(general, Symbologies.GeneralOf(general));
                Assert.Contains(SymbolSources.All, source => source.Reads.Contains(general));
            }
        }

        [Fact]
        public void SourcesReadOnlyGeneralTypes()
        {
            foreach (ISymbolSource source in SymbolSources.All)
                Assert.All(source.Reads, symbology => Assert.Equal(symbology, Symbologies.GeneralOf(symbology)));
        }
    }
}
