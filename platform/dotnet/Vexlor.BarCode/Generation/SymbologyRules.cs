using System;
using System.Linq;

namespace Vexlor.BarCode.Generation
{
    /// <summary>
    /// The checks that need several settings together, made when a barcode is
    /// generated rather than when one setting is written, so the settings can
    /// be written in any order.
    /// </summary>
    internal static class SymbologyRules
    {
        private static readonly BaseEncodeType[] QrTypes =
            { EncodeTypes.QR, EncodeTypes.GS1QR, EncodeTypes.HIBCQRLIC, EncodeTypes.HIBCQRPAS };

        private static readonly BaseEncodeType[] DataMatrixTypes =
        {
            EncodeTypes.DataMatrix, EncodeTypes.GS1DataMatrix, EncodeTypes.HIBCDataMatrixLIC,
            EncodeTypes.HIBCDataMatrixPAS,
        };

        private static readonly BaseEncodeType[] AztecTypes =
            { EncodeTypes.Aztec, EncodeTypes.GS1Aztec, EncodeTypes.HIBCAztecLIC, EncodeTypes.HIBCAztecPAS };

        private static readonly BaseEncodeType[] DotCodeTypes = { EncodeTypes.DotCode, EncodeTypes.GS1DotCode };

        public static void Check(BaseEncodeType type, BarcodeParameters bars)
        {
            if (QrTypes.Contains(type))
                CheckQr(bars.QR);
            else if (type.Equals(EncodeTypes.MicroQR) && IsFullQrVersion(bars.QR.Version))
                throw new ArgumentException($"QR version {bars.QR.Version} does not fit a Micro QR symbol");
            else if (DataMatrixTypes.Contains(type))
                CheckDataMatrix(bars.DataMatrix);
            else if (AztecTypes.Contains(type))
                bars.Aztec.Sequence.CheckComplete("Aztec");
            else if (DotCodeTypes.Contains(type))
                bars.DotCode.Sequence.CheckComplete("DotCode");
            else if (type.Equals(EncodeTypes.MaxiCode))
                bars.MaxiCode.Sequence.CheckComplete("MaxiCode");
        }

        private static bool IsFullQrVersion(QRVersion version) => version >= QRVersion.Version01 && version <= QRVersion.Version40;

        private static bool IsMicroQrVersion(QRVersion version) => version >= QRVersion.VersionM1;

        private static void CheckQr(QrParameters qr)
        {
            if (qr.QrEncodeType == QREncodeType.ForceQr && IsMicroQrVersion(qr.Version))
                throw new ArgumentException($"version {qr.Version} is a Micro QR version, and QR is forced");
            if (qr.QrEncodeType == QREncodeType.ForceMicroQr && IsFullQrVersion(qr.Version))
                throw new ArgumentException($"version {qr.Version} is no Micro QR version, and Micro QR is forced");
            QrStructuredAppendParameters append = qr.StructuredAppend;
            if (append.TotalCount == 0)
                return;
            Guard.InRange(append.TotalCount, 2, 16, nameof(append.TotalCount));
            Guard.InRange(append.SequenceIndicator, 0, append.TotalCount - 1, nameof(append.SequenceIndicator));
        }

        private static void CheckDataMatrix(DataMatrixParameters dataMatrix)
        {
            // Sizes 2 to 22 are those of ECC 000 to 140, the later ones those of ECC 200 and DMRE.
            bool eccOldSize = dataMatrix.Version >= DataMatrixVersion.Ecc000_9x9
                && dataMatrix.Version < DataMatrixVersion.Ecc200_10x10;
            bool ecc200Size = dataMatrix.Version >= DataMatrixVersion.Ecc200_10x10;
            bool ecc200 = dataMatrix.EccType == DataMatrixEccType.Ecc200;
            bool eccOld = dataMatrix.EccType is >= DataMatrixEccType.Ecc000 and <= DataMatrixEccType.Ecc140;
            if ((ecc200 && eccOldSize) || (eccOld && ecc200Size))
                throw new ArgumentException(
                    $"Data Matrix version {dataMatrix.Version} does not fit error correction {dataMatrix.EccType}");
            dataMatrix.Sequence.CheckComplete("Data Matrix");
        }
    }
}
