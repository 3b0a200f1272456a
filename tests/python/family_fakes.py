"""Stand-ins for the companion modules of the vexlor package family.

The start-up check reads the companions' `VERSION` and
`_BACKWARD_COMPATIBILITY_THRESHOLD` in the family's shared version layout and
takes function pointers from the capsule of `vexlor.sollen`. These helpers
build such objects with ctypes, so that each start-up failure can be staged
without the real companions. Objects made here leak their view str: they are
meant for short-lived test processes.
"""
import ctypes
import importlib.abc
import importlib.util
import sys
import types

_api = ctypes.pythonapi

# PyShVersionObject: object header, four int32 parts, the view pointer.
HEADER_SIZE = object.__basicsize__
PARTS_OFFSET = HEADER_SIZE
VIEW_OFFSET = HEADER_SIZE + 4 * 4
VERSION_SIZE = VIEW_OFFSET + ctypes.sizeof(ctypes.c_void_p)

CAPSULE_NAME = b"vexlor.sollen._C_APIF"
CAPSULE_SLOTS = 4

# Memory that C code keeps pointing into: type names, capsule names, tables.
_keep_alive = []


class _TypeSlot(ctypes.Structure):
    _fields_ = [("slot", ctypes.c_int), ("pfunc", ctypes.c_void_p)]


class _TypeSpec(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("basicsize", ctypes.c_int),
                ("itemsize", ctypes.c_int), ("flags", ctypes.c_uint),
                ("slots", ctypes.POINTER(_TypeSlot))]


_api.PyType_FromSpec.argtypes = [ctypes.POINTER(_TypeSpec)]
_api.PyType_FromSpec.restype = ctypes.py_object
_api.PyType_GenericAlloc.argtypes = [ctypes.py_object, ctypes.c_ssize_t]
_api.PyType_GenericAlloc.restype = ctypes.py_object
_api.PyCapsule_New.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
_api.PyCapsule_New.restype = ctypes.py_object
_api.Py_IncRef.argtypes = [ctypes.py_object]


def make_type(name="fakefamily._ModuleVersionType", basicsize=VERSION_SIZE):
    """A plain C-level type of the given name and instance size: the shape of
    a companion's version type, or a deliberately wrong one."""
    slots = (_TypeSlot * 1)()
    spec = _TypeSpec(name.encode(), basicsize, 0, 0, slots)
    _keep_alive.extend((spec, slots))
    return _api.PyType_FromSpec(ctypes.byref(spec))


FAMILY_VERSION_TYPE = make_type()


def make_version(view, parts=None, version_type=FAMILY_VERSION_TYPE):
    """A version object in the shared layout. The parts default to the
    numbers of `view`; `view=None` leaves the view pointer null."""
    if parts is None:
        parts = tuple(int(p) for p in view.split("."))
    obj = _api.PyType_GenericAlloc(version_type, 0)
    for i, part in enumerate(parts):
        ctypes.c_int32.from_address(id(obj) + PARTS_OFFSET + 4 * i).value = part
    if view is not None:
        _api.Py_IncRef(view)  # the version type's deallocation releases it
        ctypes.c_void_p.from_address(id(obj) + VIEW_OFFSET).value = id(view)
    return obj


def make_capsule(null_slots=(), name=CAPSULE_NAME):
    """A capsule like sollen's: a table of four function pointers, with the
    slots in `null_slots` left null. Start-up never calls them."""
    some_function = ctypes.cast(_api.Py_IncRef, ctypes.c_void_p).value
    table = (ctypes.c_void_p * CAPSULE_SLOTS)(
        *(None if i in null_slots else some_function for i in range(CAPSULE_SLOTS)))
    _keep_alive.extend((table, name))
    return _api.PyCapsule_New(ctypes.addressof(table), name, None)


# Companion states that are not a module.
BLOCKED = "blocked"   # None in sys.modules: importing it fails
BROKEN = "broken"     # importing it runs code that raises
ABSENT = object()     # as an attribute value: the attribute is not there


class BrokenCompanionError(Exception):
    pass


# Names of the BROKEN companions whose import was attempted, in order.
attempted_imports = []


class _BrokenFinder(importlib.abc.MetaPathFinder, importlib.abc.Loader):
    def __init__(self, name):
        self.name = name

    def find_spec(self, fullname, path=None, target=None):
        if fullname == self.name:
            return importlib.util.spec_from_loader(fullname, self)
        return None

    def create_module(self, spec):
        return None

    def exec_module(self, module):
        attempted_imports.append(self.name)
        raise BrokenCompanionError(f"{self.name} failed while initializing")


def companion(name, **attributes):
    """A companion module with good versions (and, for sollen, a good
    capsule), changed by `attributes`."""
    module = types.ModuleType(name)
    values = {"VERSION": make_version("25.12.0.0"),
              "_BACKWARD_COMPATIBILITY_THRESHOLD": make_version("22.6.0.0")}
    if name == "vexlor.sollen":
        values["_C_APIF"] = make_capsule()
    values.update(attributes)
    for key, value in values.items():
        if value is not ABSENT:
            setattr(module, key, value)
    return module


def install_family(**states):
    """Puts dravik, caltrix and sollen in place for the next import of
    vexlor.barcode. Each keyword (short name) is BLOCKED, BROKEN, or a dict of
    attribute changes for `companion`; unnamed companions are good."""
    import vexlor
    for short in ("dravik", "caltrix", "sollen"):
        name = f"vexlor.{short}"
        state = states.get(short, {})
        sys.modules.pop(name, None)
        if state == BLOCKED:
            sys.modules[name] = None
        elif state == BROKEN:
            sys.meta_path.insert(0, _BrokenFinder(name))
        else:
            module = companion(name, **state)
            sys.modules[name] = module
            setattr(vexlor, short, module)  # the capsule is found through the package


def describe_chain(exc):
    """The exception and its causes, outermost first, as dicts."""
    chain = []
    while exc is not None:
        chain.append({"type": type(exc).__name__, "text": str(exc),
                      "context_is_cause": exc.__context__ is exc.__cause__,
                      "suppress_context": exc.__suppress_context__,
                      "has_traceback": exc.__traceback__ is not None})
        exc = exc.__cause__
    return chain
