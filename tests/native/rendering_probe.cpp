// vexlor_renderprobe: a test-only extension for the rendering and reading
// benchmarks. It calls the interop assembly's RenderingProbe and ReadingProbe,
// which generate, save and read barcodes in C# alone, through the shim that
// vexlor.barcode loaded; and asks what the runtime was started with.
#include <Python.h>
#include <cstdint>

#include "tests/native/probe_binding.h"
#include "runtime/py_compat.h"

namespace {

constexpr char kProbeClass[] = "Vexlor.Tandro.Testing.RenderingProbe";
constexpr char kReadingClass[] = "Vexlor.Tandro.Testing.ReadingProbe";

bool valid_symbol(int symbol, int count) {
    if (symbol >= 0 && symbol <= 1 && count >= 0)
        return true;
    PyErr_SetString(PyExc_ValueError, "symbol is 0 (QR) or 1 (Code 128); count is not negative");
    return false;
}

// save_ticks(symbol, count, to_file) -> Stopwatch ticks for `count` saves as
// PNG: symbol 0 is a QR code, 1 a Code 128 barcode; to a memory stream, or
// to a temporary file when to_file is true.
PyObject* save_ticks(PyObject*, PyObject* args) {
    int symbol = 0;
    int count = 0;
    int to_file = 0;
    if (!PyArg_ParseTuple(args, "iip", &symbol, &count, &to_file))
        return nullptr;
    if (!valid_symbol(symbol, count))
        return nullptr;
    // Bound once: the benchmark measures the saves, not the binding.
    using save_fn = int64_t (*)(int, int, int);
    static save_fn entry = nullptr;
    if (entry == nullptr && (entry = probe::bind<save_fn>(kProbeClass, "SaveTicks")) == nullptr)
        return nullptr;
    int64_t ticks = entry(symbol, count, to_file);
    return PyErr_Occurred() ? nullptr : PyLong_FromLongLong(ticks);
}

// read_ticks(symbol, count) -> Stopwatch ticks for `count` reads of the
// symbol's PNG from memory, each through a new reader.
PyObject* read_ticks(PyObject*, PyObject* args) {
    int symbol = 0;
    int count = 0;
    if (!PyArg_ParseTuple(args, "ii", &symbol, &count) || !valid_symbol(symbol, count))
        return nullptr;
    using read_fn = int64_t (*)(int, int);
    static read_fn entry = nullptr;
    if (entry == nullptr && (entry = probe::bind<read_fn>(kReadingClass, "ReadTicks")) == nullptr)
        return nullptr;
    int64_t ticks = entry(symbol, count);
    return PyErr_Occurred() ? nullptr : PyLong_FromLongLong(ticks);
}

PyObject* ticks_per_second(PyObject*, PyObject*) {
    auto entry = probe::bind<int64_t (*)()>(kProbeClass, "TicksPerSecond");
    return entry != nullptr ? PyLong_FromLongLong(entry()) : nullptr;
}

// has_app_context_data(name) -> whether the runtime's AppContext holds a
// value under the name (the AppDomain's properties are kept there).
PyObject* has_app_context_data(PyObject*, PyObject* args) {
    const char* name = nullptr;
    if (!PyArg_ParseTuple(args, "s", &name))
        return nullptr;
    auto entry = probe::bind<int (*)(const char*)>(kProbeClass, "HasAppContextData");
    return entry != nullptr ? PyBool_FromLong(entry(name)) : nullptr;
}

PyMethodDef probe_methods[] = {
    {"save_ticks", save_ticks, METH_VARARGS, nullptr},
    {"read_ticks", read_ticks, METH_VARARGS, nullptr},
    {"ticks_per_second", ticks_per_second, METH_NOARGS, nullptr},
    {"has_app_context_data", has_app_context_data, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef probe_module = {PyModuleDef_HEAD_INIT, "vexlor_renderprobe", nullptr, -1, probe_methods};

}  // namespace

PyMODINIT_FUNC PyInit_vexlor_renderprobe() { return PyModule_Create(&probe_module); }
