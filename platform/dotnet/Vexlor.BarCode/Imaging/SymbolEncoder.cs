using System;
using System.Collections.Generic;
using System.Linq;
using Vexlor.BarCode.Generation;
using Vexlor.BarCode.Symbols;
using Vexlor.BarCode.Zint;

namespace Vexlor.BarCode.Imaging
{
    /// <summary>
    /// Encodes a code text in a symbology: every symbology through libzint,
    /// in this process, with the settings of its family; the few zint does not
    /// have are built on top of it (see SymbolPlans). Bad input comes back as
    /// zint's reason in an ArgumentException naming the symbology and the text.
    /// </summary>
    internal static class SymbolEncoder
    {
        /// <summary>The encode types this library can draw, in index order.</summary>
        public static IEnumerable<BaseEncodeType> Supported => EncodeTypes.AllEncodeTypes.Where(SymbolPlans.CanDraw);

        public static EncodedSymbol Encode(BaseEncodeType type, string codeText, BarcodeParameters bars, RenderSettings settings,
                                           SymbolEmblem emblem = SymbolEmblem.None)
        {
            if (type is null || type.Equals(EncodeTypes.None))
                throw new InvalidOperationException("no encode type is set");
            string text = codeText ?? string.Empty;
            int capacity = Capacity(type);
            if (text.Length > capacity)
            {
                throw new ArgumentException(
                    $"{type.TypeName} holds at most {capacity} characters; the code text has {text.Length}: {Quoted(text)}");
            }
            if (LoneSurrogate(text) is int at)
            {
                // Left out of the message, which would carry it further.
                throw new ArgumentException($"{type.TypeName} cannot encode the code text: U+{(int)text[at]:X4} at {at} "
                                            + "is half of a surrogate pair without its other half, no character");
            }
            string subject = $"{type.TypeName} cannot encode {Quoted(text)}";
            try
            {
                SymbolPlan plan = SymbolPlans.For(new PlanInput(type, text, bars, settings));
                return Realise(plan, text, subject, emblem);
            }
            catch (ArgumentException e) when (!e.Message.StartsWith(subject, StringComparison.Ordinal))
            {
                throw new ArgumentException($"{subject}: {Shortened(e.Message, 200)}", e);
            }
        }

        private static EncodedSymbol Realise(SymbolPlan plan, string text, string subject, SymbolEmblem emblem = SymbolEmblem.None)
        {
            ZintSymbol drawn = plan.Built ?? Draw(plan, subject);
            if (plan.Misdrawn?.Invoke(drawn) is string why)
                throw new ArgumentException($"{subject}: {why}");
            string shown = plan.Shown?.Invoke(drawn) ?? (drawn.Text.Length > 0 ? drawn.Text : text);
            EanDigit[] digits = null;
            bool[] guards = null;
            if (plan.Ean is EanKind kind)
                (digits, guards) = EanUpc.Layout(kind, new string(drawn.Text.TakeWhile(char.IsAsciiDigit).ToArray()), plan.QuietLeft);
            return new EncodedSymbol(drawn, plan.Heights)
            {
                RowModules = plan.RowModules,
                ShowsCodeText = plan.ShowsCodeText,
                QuietLeft = plan.QuietLeft,
                QuietRight = plan.QuietRight,
                QuietVertical = plan.QuietVertical,
                HumanReadable = shown,
                ShortBarHeight = plan.ShortBarHeight,
                HasBearers = plan.Bearers,
                LeastModule = plan.LeastModule,
                BindsRows = plan.BindsRows,
                EanText = plan.Ean is null ? EanText.None : plan.Ean == EanKind.AddOn ? EanText.AddOn : EanText.Split,
                EanDigits = digits,
                GuardColumns = guards,
                Next = plan.Next is null ? null : Realise(plan.Next, text, subject),
                NextGap = plan.NextGap,
                Emblem = emblem,
                Page = plan.Page,
                PageText = plan.PageText,
            };
        }

        /// <summary>zint's symbol; of the sizes to try, the first that holds the data.</summary>
        private static ZintSymbol Draw(SymbolPlan plan, string subject)
        {
            if (plan.Sizes is not (int from, int to))
                return ZintEncoder.Encode(plan.Request, subject);
            ZintRefusal refusal = null;
            for (int size = from; size <= to; ++size)
            {
                plan.Request.Option2 = size;
                ZintSymbol symbol = ZintEncoder.TryEncode(plan.Request, out refusal);
                if (symbol != null)
                    return symbol;
            }
            throw refusal.ToException(subject);
        }

        /// <summary>Where the first surrogate stands that is not half of a pair; null for none.</summary>
        private static int? LoneSurrogate(string text)
        {
            for (int i = 0; i < text.Length; ++i)
            {
                if (char.IsHighSurrogate(text[i]) && i + 1 < text.Length && char.IsLowSurrogate(text[i + 1]))
                    ++i;
                else if (char.IsSurrogate(text[i]))
                    return i;
            }
            return null;
        }

        /// <summary>The most characters a symbol can hold, checked before any
        /// encoding work: digits, the densest content, in the largest symbol
        /// at the lowest error correction. The encoder refuses what still does
        /// not fit. A linear barcode of more than 80 characters is too wide
        /// for a scanner to read.</summary>
        private static int Capacity(BaseEncodeType type) => type.TypeName switch
        {
            nameof(EncodeTypes.QR) or nameof(EncodeTypes.GS1QR) or nameof(EncodeTypes.HIBCQRLIC)
                or nameof(EncodeTypes.HIBCQRPAS) => 7089,
            nameof(EncodeTypes.DataMatrix) or nameof(EncodeTypes.GS1DataMatrix) or nameof(EncodeTypes.HIBCDataMatrixLIC)
                or nameof(EncodeTypes.HIBCDataMatrixPAS) => 3116,
            nameof(EncodeTypes.Aztec) or nameof(EncodeTypes.GS1Aztec) or nameof(EncodeTypes.HIBCAztecLIC)
                or nameof(EncodeTypes.HIBCAztecPAS) => 3832,
            nameof(EncodeTypes.Pdf417) or nameof(EncodeTypes.MacroPdf417) => 2710,
            nameof(EncodeTypes.HanXin) => 7827,
            _ => type.Classification == BarcodeClassifications.Type2d ? 8000 : 80,
        };

        /// <summary>The start of a code text in quotes, for a message that stays short however long the text is.</summary>
        internal static string Quoted(string text) => "\"" + Shortened(text ?? string.Empty, 40) + "\"";

        private static string Shortened(string text, int most)
        {
            if (text.Length <= most)
                return text;
            int cut = char.IsHighSurrogate(text[most - 1]) ? most - 1 : most;  // never half a character
            return text[..cut] + $"\u2026 ({text.Length} characters)";
        }
    }
}
