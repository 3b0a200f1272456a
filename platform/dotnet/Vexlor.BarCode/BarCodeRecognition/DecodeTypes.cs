using System;
using System.Collections.Generic;
using System.Linq;

namespace Vexlor.BarCode.BarCodeRecognition
{
    /// <summary>What a reader looks for: one symbology or a set of them.</summary>
    public abstract class BaseDecodeType : IEquatable<BaseDecodeType>
    {
        private protected BaseDecodeType()
        {
        }

        /// <summary>The single types this value stands for, in catalogue order.</summary>
        internal abstract IReadOnlyList<SingleDecodeType> Singles { get; }

        public bool Equals(SingleDecodeType other) => Equals((BaseDecodeType)other);

        public bool Equals(MultiDecodeType other) => Equals((BaseDecodeType)other);

        /// <summary>Two decode types are equal when they stand for the same symbologies.</summary>
        public bool Equals(BaseDecodeType other)
        {
            if (other is null)
                return false;
            var mine = Singles;
            var theirs = other.Singles;
            return mine.Count == theirs.Count && !mine.Except(theirs).Any();
        }

        public override bool Equals(object obj) => Equals(obj as BaseDecodeType);

        public override int GetHashCode()
        {
            int hash = 17;
            foreach (var single in Singles.OrderBy(s => s.TypeIndex))
                hash = hash * 31 + single.TypeIndex;
            return hash;
        }

        /// <summary>A single symbology by its name; null and false for a name of none.</summary>
        public static bool TryParse(string parsingType, out SingleDecodeType result)
        {
            result = DecodeType.FindSingle(RequireName(parsingType));
            return result != null;
        }

        /// <summary>A predefined set, or a list of single names separated by ',' or '|'.</summary>
        public static bool TryParse(string parsingType, out MultiDecodeType result)
        {
            result = DecodeType.FindSet(RequireName(parsingType));
            return result != null;
        }

        /// <summary>A single symbology, else a set.</summary>
        public static bool TryParse(string parsingType, out BaseDecodeType result)
        {
            string name = RequireName(parsingType);
            result = (BaseDecodeType)DecodeType.FindSingle(name) ?? DecodeType.FindSet(name);
            return result != null;
        }

        /// <summary>True when this value and any of the given ones share a symbology.</summary>
        public bool ContainsAny(params BaseDecodeType[] types)
        {
            if (types == null)
                throw new ArgumentNullException(nameof(types));
            var mine = Singles;
            return types.Where(t => t != null).SelectMany(t => t.Singles).Any(s => mine.Contains(s));
        }

        public override string ToString() => string.Join(",", Singles.Select(s => s.TypeName));

        // A name that is no text at all is a caller's error, not a failed parse.
        internal static string RequireName(string name) =>
            name ?? throw new ArgumentNullException("parsingType", "a decode type name is required");
    }

    /// <summary>One symbology.</summary>
    public sealed class SingleDecodeType : BaseDecodeType
    {
        private readonly SingleDecodeType[] _self;

        internal SingleDecodeType(short typeIndex, string typeName, DecodeClass decodeClass)
        {
            TypeIndex = typeIndex;
            TypeName = typeName;
            Class = decodeClass;
            _self = new[] { this };
        }

        public short TypeIndex { get; }
        public string TypeName { get; }
        internal DecodeClass Class { get; }
        internal override IReadOnlyList<SingleDecodeType> Singles => TypeIndex < 0 ? Array.Empty<SingleDecodeType>() : _self;

        public new bool Equals(SingleDecodeType other) => other is not null && other.TypeIndex == TypeIndex;

        public new bool Equals(MultiDecodeType other) => base.Equals(other);

        public new bool ContainsAny(params BaseDecodeType[] types) => base.ContainsAny(types);

        /// <summary>The single symbology of a name; ArgumentException for a name of none.</summary>
        public static SingleDecodeType Parse(string stringDecodeType) =>
            DecodeType.FindSingle(RequireName(stringDecodeType))
            ?? throw new ArgumentException($"'{stringDecodeType}' names no single decode type", nameof(stringDecodeType));

        public override bool Equals(object obj) => obj is SingleDecodeType single ? Equals(single) : base.Equals(obj);
        // The base's hash: a single equals a set of just itself.
        public override int GetHashCode() => base.GetHashCode();
        public override string ToString() => TypeName;
    }

    /// <summary>A set of single symbologies, kept in the order they were added.</summary>
    public class MultiDecodeType : BaseDecodeType
    {
        private readonly List<SingleDecodeType> _types = new List<SingleDecodeType>();

        public MultiDecodeType(params SingleDecodeType[] barcodeTypes)
        {
            if (barcodeTypes != null)
                foreach (var type in barcodeTypes)
                    Add(type);
        }

        public MultiDecodeType(params BaseDecodeType[] barcodeTypes)
        {
            if (barcodeTypes != null)
                foreach (var single in barcodeTypes.Where(t => t != null).SelectMany(t => t.Singles))
                    Add(single);
        }

        internal override IReadOnlyList<SingleDecodeType> Singles => _types;

        public static new bool TryParse(string parsingType, out MultiDecodeType result) =>
            BaseDecodeType.TryParse(parsingType, out result);

        public new bool Equals(MultiDecodeType other) => base.Equals(other);

        public new bool Equals(SingleDecodeType other) => base.Equals(other);

        /// <summary>Adds a symbology the set does not hold yet.</summary>
        public void Add(SingleDecodeType singleType)
        {
            if (singleType == null)
                throw new ArgumentNullException(nameof(singleType));
            if (singleType.TypeIndex >= 0 && !_types.Contains(singleType))
                _types.Add(singleType);
        }

        /// <summary>A new set without the given symbology; this set is not changed.</summary>
        public MultiDecodeType Exclude(SingleDecodeType singleType)
        {
            if (singleType == null)
                throw new ArgumentNullException(nameof(singleType));
            return new MultiDecodeType(_types.Where(t => !t.Equals(singleType)).ToArray());
        }

        /// <summary>True when every symbology of the given values is in this set.</summary>
        public bool ContainsAll(params BaseDecodeType[] barcodeTypes)
        {
            if (barcodeTypes == null)
                throw new ArgumentNullException(nameof(barcodeTypes));
            return barcodeTypes.Where(t => t != null).SelectMany(t => t.Singles).All(s => _types.Contains(s));
        }

        public new bool ContainsAny(params BaseDecodeType[] decodeTypes) => base.ContainsAny(decodeTypes);

        /// <summary>A new list of the set's symbologies.</summary>
        public List<SingleDecodeType> GetSingleTypes() => new List<SingleDecodeType>(_types);

        public int GetSingleTypesCount => _types.Count;

        public override bool Equals(object obj) => base.Equals(obj);
        public override int GetHashCode() => base.GetHashCode();
    }

    /// <summary>A further set type with the constructors of <see cref="MultiDecodeType"/>.</summary>
    public class MultyDecodeType : MultiDecodeType
    {
        public MultyDecodeType(params SingleDecodeType[] barcodeTypes) : base(barcodeTypes)
        {
        }

        public MultyDecodeType(params BaseDecodeType[] barcodeTypes) : base(barcodeTypes)
        {
        }
    }

    internal enum DecodeClass
    {
        None,
        OneD,
        TwoD,
        Postal,
    }
}
