"""The wrapped .NET API as read from api/*.toml: types, members and value kinds.

Everything both generators need to agree on lives here: names, binding
order, entry signatures and how each value kind crosses the boundary.
"""
from __future__ import annotations

import dataclasses
import pathlib
import re
import tomllib

import generic_model

# .NET namespace and Python module of each area.
AREAS = {
    "root": ("", "vexlor.barcode"),
    "generation": ("Generation", "vexlor.barcode.generation"),
    "barcoderecognition": ("BarCodeRecognition", "vexlor.barcode.barcoderecognition"),
    "complexbarcode": ("ComplexBarcode", "vexlor.barcode.complexbarcode"),
    "common": ("Common", "vexlor.barcode.common"),
}

CAST_ENTRIES = ("btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs", "btp_IsAssignable")
ENUM_ENTRIES = ("btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_AsUniEnum", "btp_CastAs",
                "btp_IsAssignable", "btp_GetType")
# Item read and assignment of an indexed collection, answering 0 done or 2 no element there.
ITEM_ENTRIES = ("btp_SqGetItem", "btp_SqSetItem")
SPECIAL_NAMES = {"Class": "klass"}


def words(name: str) -> str:
    """The .NET name with '_' between its words, by the module's naming rules."""
    text = name
    if not re.fullmatch(r"[A-Za-z]+[0-9]+", name):
        text = re.sub(r"([a-z])([0-9])", r"\1_\2", text)
    text = re.sub(r"([a-z])([A-Z])", r"\1_\2", text)
    text = re.sub(r"([A-Z0-9])(?=[A-Z][a-z])", r"\1_", text)
    return text


def snake(name: str) -> str:
    return SPECIAL_NAMES.get(name) or words(name).lower()


def upper_snake(name: str) -> str:
    return words(name).upper()


def pascal(upper_name: str) -> str:
    """TIFF_IN_CMYK -> TiffInCmyk: the library's member name for a Python one.
    A separator between two digits stays, so that numbers do not run together
    (ISO_8859_1 -> Iso8859_1, ECC200_10X10 -> Ecc200_10x10)."""
    text = ""
    for part in upper_name.split("_"):
        if text[-1:].isdigit() and part[:1].isdigit():
            text += "_"
        text += part[:1].upper() + part[1:].lower()
    return text


# ---------------------------------------------------------------------------
# Value kinds


@dataclasses.dataclass(frozen=True)
class Kind:
    """How one .NET value kind crosses the boundary, on both sides.

    C++: `slot` is the argument's local (initial value `init`), filled by
    `convert` ("O&"), passed to the entry as `slot` or `&slot` (`by_pointer`);
    an entry returning the kind returns `result_type`, turned into a Python
    object by `build` (a format over {r}).
    C#: the entry parameter is `cs_wire`, made a .NET value by `cs_in`
    (a format over {v}); a result is returned as `cs_result` made by `cs_out`.
    """
    name: str
    cs_type: str
    slot: str = ""
    init: str = ""
    convert: str = ""
    by_pointer: bool = False
    result_type: str = ""
    build: str = ""
    cs_wire: str = ""
    cs_in: str = ""
    cs_result: str = ""
    cs_out: str = ""
    holder: bool = False  # the slot is an RAII holder whose record is .arg ...
    holder_record: str = ""  # ... of this record, which the entry takes
    # A value lent to .NET for the one call: `using var <v>_lent = <cs_lend>;`
    # before the call, released (a Python file flushed) when the entry returns.
    cs_lend: str = ""
    # False while the Python side of the kind is not built: members that use
    # it get no Python attribute yet, though their entries are still bound.
    available: bool = True
    header: str = ""  # declares the converters, when they are not a class's own
    # An interface value: a getter's entry fills a VariantArg out argument
    # (`build` over {r}, the variant) and a setter lets go of the Python
    # implementation it replaces.
    interface: bool = False

    @property
    def entry_param(self) -> str:
        if self.holder:
            return self.holder_record + "*"
        return self.slot + "*" if self.by_pointer else self.slot

    def pass_expr(self, var: str) -> str:
        if self.holder:
            return f"&{var}.arg"
        return f"&{var}" if self.by_pointer else var


def scalar(name, cpp, cs, convert, build, cs_to=None, cs_from=None):
    return Kind(name=name, cs_type=cs, slot=cpp, init="0", convert=convert, result_type=cpp, build=build,
                cs_wire=cs_to or cs, cs_in=cs_from or "{v}", cs_result=cs_to or cs, cs_out="{v}")


BUILTIN_KINDS = {
    "bool": Kind(name="bool", cs_type="bool", slot="int32_t", init="0", convert="fn_conv_py_bool_to_clr_bool",
                 result_type="int32_t", build="bool_result({r})", cs_wire="int", cs_in="{v} != 0",
                 cs_result="int", cs_out="{v} ? 1 : 0"),
    "int32": scalar("int32", "int32_t", "int", "fn_conv_py_long_to_clr_int32", "long_result({r})"),
    "int16": scalar("int16", "int16_t", "short", "fn_conv_py_long_to_clr_int16", "long_result({r})"),
    "uint8": scalar("uint8", "uint8_t", "byte", "fn_conv_py_ulong_to_clr_uint8", "ulong_result({r})"),
    "float32": scalar("float32", "float", "float", "fn_conv_py_float_to_clr_float", "float_result({r})"),
    "float64": scalar("float64", "double", "double", "fn_conv_py_float_to_clr_double", "float_result({r})"),
    "str": Kind(name="str", cs_type="string", slot="PyStringArg", init="kNoString",
                convert="fn_conv_py_string_to_clr_string", by_pointer=True, result_type="PyObject*",
                build="object_result({r})", cs_wire="PyStringArg*", cs_in="{v}->Decode()", cs_result="IntPtr",
                cs_out="Python.NewStr({v})"),
    # A char travels in as its one UTF-16 code unit, zero-extended; .NET builds
    # the one-character str of a result.
    "char": Kind(name="char", cs_type="char", slot="uint16_t", init="0", convert="fn_conv_py_string_to_clr_char",
                 result_type="PyObject*", build="object_result({r})", cs_wire="ushort", cs_in="(char){v}",
                 cs_result="IntPtr", cs_out="PyValues.WriteChar({v})"),
    # A DateTime travels in as its ticks with the kind in the top bits; .NET
    # builds the Python datetime of a result through the write callbacks.
    "datetime": Kind(name="datetime", cs_type="System.DateTime", slot="int64_t", init="0",
                     convert="fn_conv_py_datetime_to_clr_datetime", result_type="PyObject*",
                     build="object_result({r})", cs_wire="long", cs_in="PyDateTimeArg.UnpackDateTime({v})",
                     cs_result="IntPtr", cs_out="PyValues.WriteDateTime({v})"),
    # A System.Decimal travels as its four words; .NET builds the Python
    # decimal.Decimal of a result through the write callbacks.
    "decimal": Kind(name="decimal", cs_type="decimal", slot="PyDecimalArg", init="{}",
                    convert="fn_conv_py_decimal_to_clr_decimal", by_pointer=True, result_type="PyObject*",
                    build="object_result({r})", cs_wire="PyDecimalArg*", cs_in="{v}->ToDecimal()",
                    cs_result="IntPtr", cs_out="PyValues.WriteDecimal({v})"),
    "bytes": Kind(name="bytes", cs_type="byte[]", slot="BytesArgScope", convert="fn_conv_py_bytes_to_clr_bytes",
                  by_pointer=True, holder=True, holder_record="PyBytesArg", cs_wire="PyBytesArg*", cs_in="{v}->ToArrayOrNull()"),
    "stream": Kind(name="stream", cs_type="System.IO.Stream", slot="VariantArg", init="kNoVariant",
                   convert="wrpPye_conv_py_to_clr_stream", by_pointer=True, cs_wire="VariantArg*",
                   cs_in="{v}_lent.Stream", cs_lend="Streams.Lend({v})"),
    "Color": Kind(name="Color", cs_type="System.Drawing.Color", slot="VariantArg", init="kNoVariant",
                  convert="wrpPy_convqref_py_to_clr_18668428_Color", by_pointer=True, result_type="void*",
                  build="handle_result({r}, wrpPy_convqref_clr_to_py_18668428_Color)", cs_wire="VariantArg*",
                  cs_in="Handles.Get<System.Drawing.Color>({v}->Value)", cs_result="IntPtr",
                  cs_out="Handles.Alloc({v})"),
    "FontStyle": Kind(name="FontStyle", cs_type="Vexlor.Drawing.FontStyle", slot="int32_t", init="0",
                      convert="wrpPy_convqref_py_to_clr_9113D087_FontStyle", result_type="int32_t",
                      build="converted_result({r}, wrpPy_convqref_clr_to_py_9113D087_FontStyle)", cs_wire="int",
                      cs_in="(Vexlor.Drawing.FontStyle){v}", cs_result="int", cs_out="(int){v}"),
    # Any .NET object: in through the variant conversion, out as the Python
    # object the .NET side builds for it (a wrapper of Object for the rest).
    "object": Kind(name="object", cs_type="object", slot="VariantArg", init="kNoVariant",
                   convert="fn_conv_py_variant_to_clr_variant", by_pointer=True, result_type="PyObject*",
                   build="object_result({r})", cs_wire="VariantArg*", cs_in="Variants.ToObject({v})",
                   cs_result="IntPtr", cs_out="PyElements.ToPython({v})"),
    "Point": Kind(name="Point", cs_type="System.Drawing.Point", slot="VariantArg", init="kNoVariant",
                  convert="wrpPy_convqref_py_to_clr_49E9716C_Point", by_pointer=True, result_type="void*",
                  build="handle_result({r}, wrpPy_convqref_clr_to_py_49E9716C_Point)", cs_wire="VariantArg*",
                  cs_in="Handles.Get<System.Drawing.Point>({v}->Value)", cs_result="IntPtr",
                  cs_out="Handles.Alloc({v})"),
    "Rectangle": Kind(name="Rectangle", cs_type="System.Drawing.Rectangle", slot="VariantArg", init="kNoVariant",
                      convert="wrpPy_convqref_py_to_clr_2C7C4A35_Rectangle", by_pointer=True, result_type="void*",
                      build="handle_result({r}, wrpPy_convqref_clr_to_py_2C7C4A35_Rectangle)",
                      cs_wire="VariantArg*", cs_in="Handles.Get<System.Drawing.Rectangle>({v}->Value)",
                      cs_result="IntPtr", cs_out="Handles.Alloc({v})"),
    "Bitmap": Kind(name="Bitmap", cs_type="Vexlor.Drawing.Bitmap", slot="void*", init="nullptr",
                   convert="wrpPy_convqref_py_to_clr_F62F7BDE_Bitmap", result_type="void*",
                   build="handle_result({r}, wrpPy_convqref_clr_to_py_F62F7BDE_Bitmap)", cs_wire="IntPtr",
                   cs_in="Handles.GetOrNull<Vexlor.Drawing.Bitmap>({v})", cs_result="IntPtr",
                   cs_out="Handles.Alloc({v})"),
}


# ---------------------------------------------------------------------------
# Types and members


@dataclasses.dataclass
class Param:
    name: str          # Python keyword
    kind: Kind
    out: bool = False  # an out parameter of a class type


@dataclasses.dataclass
class Overload:
    params: list[Param]
    returns: Kind | None  # None for void
    # Emitted once as a function of its own (kind htgn) that the overload
    # groups of derived types try too.
    shared: bool = False
    # An attempt of a derived type's group that calls its base type's shared
    # overload: (base type name, index of the overload in the base's method).
    inherited: tuple[str, int] | None = None


@dataclasses.dataclass
class Method:
    name: str
    py_name: str
    static: bool
    overloads: list[Overload]

    def entry(self, index: int) -> str:
        return f"call_{index:03d}_{self.name}"

    def own_overloads(self) -> list[Overload]:
        """The overloads with entries of this type's own; attempts that call a
        base type's shared overload come after them."""
        return [o for o in self.overloads if o.inherited is None]


@dataclasses.dataclass
class Property:
    name: str
    py_name: str
    kind: Kind
    readonly: bool


@dataclasses.dataclass
class Static:
    name: str
    py_name: str
    kind: Kind


class NamedType:
    """The names a wrapped type is known by, from its name, hash and area."""

    outer = ""  # the .NET class a nested type is declared in; its own field where one can be nested

    @property
    def namespace(self) -> str:
        return AREAS[self.area][0]

    @property
    def module(self) -> str:
        return AREAS[self.area][1]

    @property
    def type8(self) -> str:
        return self.name[:8]

    @property
    def id(self) -> str:
        return f"{self.hash}_{self.name}"

    @property
    def tp_name(self) -> str:
        """A nested type's name writes the nesting with '+', as .NET does."""
        return f"{self.module}.{self.outer}+{self.name}" if self.outer else f"{self.module}.{self.name}"

    @property
    def clr_class(self) -> str:
        parts = ["WrpNs_Vexlor", "WrpNs_BarCode"] + ([f"WrpNs_{self.namespace}"] if self.namespace else [])
        return ".".join(parts + [f"WrpCs_{self.type8}_{self.hash}"])

    @property
    def library_type(self) -> str:
        return library_name(self.area, self.name, self.outer)


@dataclasses.dataclass
class ClassType(NamedType):
    name: str
    hash: str
    area: str
    base: str
    disposable: bool
    static_class: bool
    converters: list[str]
    ctors: list[list[Param]]
    methods: list[Method]
    properties: list[Property]
    statics: list[Static]
    source: str
    base_type: "ClassType | None" = None
    outer: str = ""
    item_type: str = ""  # the element class of an indexed collection: item read and assignment

    is_enum = False
    is_interface = False

    def entries(self) -> list[tuple[str, str, list[str]]]:
        """(entry name, C++ result type, C++ parameter types) in binding order."""
        result = []
        for index, params in enumerate(self.ctors):
            result.append((f"ctor_{index:03d}_{self.name}", "void*", [param_cpp(p) for p in params]))
        for method in self.methods:
            for index, overload in enumerate(method.own_overloads()):
                params = ([] if method.static else ["void*"]) + [param_cpp(p) for p in overload.params]
                returns = overload.returns.result_type if overload.returns else "void"
                result.append((method.entry(index), returns, params))
        for prop in self.properties:
            if prop.kind.interface:
                result.append((f"get_{prop.name}", "void", ["void*", "VariantArg*"]))
            else:
                result.append((f"get_{prop.name}", prop.kind.result_type, ["void*"]))
            if not prop.readonly:
                result.append((f"set_{prop.name}", "void", ["void*", prop.kind.entry_param]))
        for static in self.statics:
            result.append((f"getsa_{static.name}", static.kind.result_type, []))
        if self.item_type:
            result += [(ITEM_ENTRIES[0], "int32_t", ["void*", "int32_t", "void**"]),
                       (ITEM_ENTRIES[1], "int32_t", ["void*", "int32_t", "void*"])]
        casts = CAST_ENTRIES[:1] if self.static_class else CAST_ENTRIES
        cast_signatures = {
            "btp_TypeOf": ["void**"], "btp_CastTo": ["VariantArg*", "void**"],
            "btp_ReInterpretObj": ["void*", "void**"], "btp_CastAs": ["void*", "void**"],
            "btp_IsAssignable": ["void*"],
        }
        for entry in casts:
            result.append((entry, "int32_t", cast_signatures[entry]))
        return result


@dataclasses.dataclass
class EnumType(NamedType):
    name: str
    hash: str
    area: str
    width: int
    converters: list[str]
    members: list[tuple[str, int]]  # (Python name, value)
    source: str
    outer: str = ""

    is_enum = True
    is_interface = False
    static_class = False


    @property
    def cpp_value(self) -> str:
        return "int16_t" if self.width == 16 else "int32_t"

    @property
    def cs_value(self) -> str:
        return "short" if self.width == 16 else "int"


@dataclasses.dataclass
class InterfaceType(NamedType):
    """A .NET interface that Python code implements by subclassing its type."""
    name: str
    hash: str
    area: str
    slot: int                 # first reverse-call slot in m_all_regltp_pytocsfx
    null_as_none: bool        # a null .NET argument reaches Python as None, not left out
    methods: list[Method]
    name_ids: list[str]       # per method: the interned name PyWrpIdUcsO_<id>
    source: str

    is_enum = False
    is_interface = True
    static_class = False


    def reverse_slot(self, index: int) -> int:
        return self.slot + index

    def entries(self) -> list[tuple[str, str, list[str]]]:
        result = []
        for method in self.methods:
            overload = method.overloads[0]
            params = ["void*"] + [param_cpp(p) for p in overload.params]
            returns = overload.returns.result_type if overload.returns else "void"
            result.append((method.entry(0), returns, params))
        return result + [
            ("btp_TypeOf", "int32_t", ["void**"]),
            ("btp_CastTo", "int32_t", ["VariantArg*", "void**"]),
            ("btp_CastAs", "int32_t", ["VariantArg*", "void**"]),
            ("btp_IsAssignable", "int32_t", ["VariantArg*"]),
            ("btp_GetType", "int32_t", ["void*", "void**"]),
            ("btp_GetTpExtraBind", "void*", []),
        ]


def library_name(area: str, name: str, outer: str = "") -> str:
    """The library's full .NET name of a type (a nested one inside its outer class)."""
    namespace = AREAS[area][0]
    return ".".join(["Vexlor", "BarCode"] + ([namespace] if namespace else []) + ([outer] if outer else []) + [name])


def param_cpp(param: Param) -> str:
    if param.out:
        return "void**"
    return param.kind.entry_param


# ---------------------------------------------------------------------------
# Loading


class Api:
    def __init__(self, root: pathlib.Path):
        self.root = root
        self.types: dict[str, ClassType | EnumType] = {}
        self.kinds: dict[str, Kind] = dict(BUILTIN_KINDS)
        order = tomllib.loads((root / "registration.toml").read_text())["order"]
        self.registration = [tuple(item.split(":", 1)) for item in order]
        # A nested type is described like any other; its registration row
        # (`nested Outer:Name`) names the class it is published in.
        self.outers = {name: target.split()[1] for target, name in self.registration if target.startswith("nested ")}
        raw, interfaces = [], []
        for path in sorted(root.glob("**/*.toml")):
            if path.name == "registration.toml":
                continue
            data = tomllib.loads(path.read_text())
            source = str(path.relative_to(root.parent))
            for entry in data.get("enum", []):
                self._add(self._enum(entry, source))
            raw.extend((entry, source) for entry in data.get("class", []))
            interfaces.extend((entry, source) for entry in data.get("interface", []))
        for entry, source in interfaces:
            self.kinds[entry["name"]] = self._interface_kind(entry)
        # Class kinds exist before any member refers to them.
        for entry, source in raw:
            self.types[entry["name"]] = None  # placeholder, replaced below
        for entry, source in raw:
            self.kinds[entry["name"]] = self._class_kind(entry)
        raw_classes = {entry["name"]: entry for entry, _ in raw}
        self.generic = generic_model.load(root, lambda name: (
            (f"{raw_classes[name]['hash']}_{name}", self.kinds[name].cs_type) if name in raw_classes else None))
        for entry, source in raw:
            self.types[entry["name"]] = self._class(entry, source)
        for entry, source in interfaces:
            self._add(self._interface(entry, source))
        for cls in self.classes():
            if cls.base:
                cls.base_type = self.types[cls.base]
        described = {name for _, name in self.registration}
        missing = [t.name for t in self.types.values() if t.name not in described]
        if missing:
            raise SystemExit(f"not in api/registration.toml: {', '.join(missing)}")

    def _add(self, item):
        if item.name in self.types:
            raise SystemExit(f"{item.name} is described twice")
        self.types[item.name] = item

    def classes(self) -> list[ClassType]:
        return [t for t in self.types.values() if not t.is_enum and not t.is_interface]

    def interfaces(self) -> list[InterfaceType]:
        return [t for t in self.types.values() if t.is_interface]

    def enums(self) -> list[EnumType]:
        return [t for t in self.types.values() if t.is_enum]

    # -- enumerations

    def _enum(self, entry, source) -> EnumType:
        members = []
        for item in entry["members"]:
            name, value = (part.strip() for part in item.split("="))
            members.append((name, int(value)))
        enum = EnumType(name=entry["name"], hash=entry["hash"], area=entry["area"], width=entry.get("width", 32),
                        converters=entry.get("converters", ["to_py", "from_py"]), members=members, source=source,
                        outer=self.outers.get(entry["name"], ""))
        cpp = enum.cpp_value
        self.kinds[enum.name] = Kind(
            name=enum.name, cs_type=enum.library_type, slot=cpp, init="0",
            convert=f"wrpPy_conv_py_to_clr_{enum.id}", result_type=cpp,
            build=f"converted_result<{cpp}>({{r}}, wrpPy_conv_clr_to_py_{enum.id})", cs_wire=enum.cs_value,
            cs_in=f"({enum.library_type}){{v}}", cs_result=enum.cs_value, cs_out=f"({enum.cs_value}){{v}}")
        return enum

    # -- classes

    def _class_kind(self, entry) -> Kind:
        cls_id = f"{entry['hash']}_{entry['name']}"
        library = library_name(entry["area"], entry["name"], self.outers.get(entry["name"], ""))
        return Kind(name=entry["name"], cs_type=library, slot="void*", init="nullptr",
                    convert=f"wrpPy_conv_py_to_clr_{cls_id}", result_type="void*",
                    build=f"handle_result({{r}}, wrpPy_conv_clr_to_py_{cls_id})", cs_wire="IntPtr",
                    cs_in=f"Handles.GetOrNull<{library}>({{v}})", cs_result="IntPtr",
                    cs_out="Handles.Alloc({v})")

    @staticmethod
    def _interface_kind(entry) -> Kind:
        cls_id = f"{entry['hash']}_{entry['name']}"
        area = AREAS[entry["area"]][0]
        library = ".".join(["Vexlor", "BarCode"] + ([area] if area else []) + [entry["name"]])
        interop_ns = ".".join(["WrpNs_Vexlor", "WrpNs_BarCode"] + ([f"WrpNs_{area}"] if area else []))
        stand_in = f"{interop_ns}.PyImpl_{entry['name'][:8]}_{entry['hash']}"
        return Kind(name=entry["name"], cs_type=library, slot="VariantArg", init="kNoVariant",
                    convert=f"wrpPy_conv_py_to_clr_{cls_id}", by_pointer=True, interface=True,
                    build=f"variant_result(&{{r}}, wrpPy_conv_clr_to_py_{cls_id})", cs_wire="VariantArg*",
                    cs_in=f"PyImplementations.FromVariant<{library}>({{v}}, o => new {stand_in}(o))",
                    cs_out="PyImplementations.ToVariant({v}, result)")

    def _interface(self, entry, source) -> InterfaceType:
        methods, name_ids = [], []
        for m in entry["methods"]:
            returns = m.get("returns", "void")
            overload = Overload(params=[self._param(p) for p in m.get("params", [])],
                                returns=None if returns == "void" else self.kind(returns))
            methods.append(Method(name=m["name"], py_name=m.get("py", snake(m["name"])), static=False,
                                  overloads=[overload]))
            name_ids.append(m["name_id"])
        return InterfaceType(name=entry["name"], hash=entry["hash"], area=entry["area"], slot=entry["slot"],
                             null_as_none=entry.get("null_argument", "omitted") == "none", methods=methods,
                             name_ids=name_ids, source=source)

    def kind(self, text: str) -> Kind:
        text = text.strip()
        for collection in ("array", "list"):
            if text.startswith(collection + " "):
                return self._collection_kind(collection, text[len(collection) + 1:].strip())
        if text not in self.kinds:
            raise SystemExit(f"unknown kind {text!r}")
        return self.kinds[text]

    def _collection_kind(self, collection: str, element: str) -> Kind:
        """A typed .NET array or list of the element: a live view as a result,
        a wrapper, .NET object, Python list or sequence as an argument."""
        instance = generic_model.by_element(self.generic, element)
        if instance is None:
            raise SystemExit(f"no typed {collection} of {element} is described in api/generic.toml")
        offered = instance.array if collection == "array" else instance.list
        if not offered:
            raise SystemExit(f"api/generic.toml gives {element} no typed {collection}")
        h = instance.hash
        cs_class = f"{generic_model.GENERIC_NS}.SiApi{collection.capitalize()}_{h}"
        cs_type = f"{instance.cs_type or 'object'}[]" if collection == "array" else \
            f"System.Collections.Generic.List<{instance.cs_type or 'object'}>"
        return Kind(name=f"{collection} {element}", cs_type=cs_type, slot="VariantArg", init="kNoVariant",
                    convert=f"wrpPygn_conv_py_to_clr_{collection}_{h}", by_pointer=True, result_type="void*",
                    build=f"handle_result({{r}}, wrpPygn_conv_clr_to_py_{collection}_{h})", cs_wire="VariantArg*",
                    cs_in=f"{cs_class}.FromArgument({{v}})", cs_result="IntPtr", cs_out="Handles.Alloc({v})",
                    available=instance.described, header=f"{instance.unit}.h")

    def _param(self, text: str) -> Param:
        name, kind_text = (part.strip() for part in text.split(":", 1))
        if kind_text.startswith("out "):
            return Param(name=name, kind=self.kind(kind_text[4:]), out=True)
        return Param(name=name, kind=self.kind(kind_text))

    def _member(self, text: str):
        """'Name: kind [readonly] [field] [as py_name]' -> (name, kind, flags, py_name)."""
        name, rest = (part.strip() for part in text.split(":", 1))
        py_name = None
        if " as " in rest:
            rest, py_name = (part.strip() for part in rest.rsplit(" as ", 1))
        tokens = rest.split()
        flags = {t for t in tokens if t in ("readonly", "field")}
        kind_text = " ".join(t for t in tokens if t not in flags)
        return name, self.kind(kind_text), flags, py_name

    def _class(self, entry, source) -> ClassType:
        methods = []
        for m in entry.get("methods", []):
            returns_text = m.get("returns", "void")
            overloads = []
            for o in m["overloads"]:
                if isinstance(o, dict) and "inherit" in o:
                    overloads.append(Overload(params=[], returns=None, inherited=(o["inherit"], o["overload"])))
                    continue
                params, returns = (o, returns_text) if isinstance(o, list) else (o["params"], o.get("returns", returns_text))
                overloads.append(Overload(params=[self._param(p) for p in params],
                                          returns=None if returns == "void" else self.kind(returns),
                                          shared=isinstance(o, dict) and o.get("shared", False)))
            own = [o.inherited is None for o in overloads]
            if own != sorted(own, reverse=True):
                raise SystemExit(f"{entry['name']}.{m['name']}: inherited attempts must follow the own overloads")
            methods.append(Method(name=m["name"], py_name=m.get("py", snake(m["name"])),
                                  static=m.get("static", False), overloads=overloads))
        properties = []
        for text in entry.get("properties", []):
            name, kind, flags, py_name = self._member(text)
            properties.append(Property(name=name, py_name=py_name or snake(name), kind=kind,
                                       readonly="readonly" in flags))
        statics = []
        for text in entry.get("statics", []):
            name, kind, flags, py_name = self._member(text)
            default = upper_snake(name) if "field" in flags else snake(name)
            statics.append(Static(name=name, py_name=py_name or default, kind=kind))
        return ClassType(name=entry["name"], hash=entry["hash"], area=entry["area"], base=entry.get("base", ""),
                         disposable=entry.get("disposable", False), static_class=entry.get("static_class", False),
                         converters=entry.get("converters", []),
                         ctors=[[self._param(p) for p in ctor] for ctor in entry.get("ctors", [])],
                         methods=methods, properties=properties, statics=statics, source=source,
                         outer=self.outers.get(entry["name"], ""), item_type=entry.get("item_protocol", ""))
