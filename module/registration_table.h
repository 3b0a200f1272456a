// The rows of the one order in which the API types are readied and published.
#pragma once

#include <Python.h>

#include <cstddef>

enum class RegistrationKind { Class, Enum, Interface };

// Where a row is published.
enum class RegistrationTarget { Root, BarcodeRecognition, Common, ComplexBarcode, Generation, Generic, Nested };

struct RegistrationRow {
    RegistrationKind kind;
    RegistrationTarget target;
    const char* short_name;
    PyTypeObject* type;            // class types
    int (*install_statics)();      // class types with static members, else null
    PyObject* (*build_enum)();     // enumerations
    PyTypeObject** enum_type;      // where an enumeration's class is kept, owned
    const char* qualified_name;    // enumerations: for the error text
    int (*create_interface)(PyObject* module);  // interfaces: makes and publishes the heap type
    PyTypeObject* outer;           // nested types: the class whose dictionary holds them
};

constexpr RegistrationRow class_row(RegistrationTarget target, const char* name, PyTypeObject* type,
                                    int (*install_statics)()) {
    return {RegistrationKind::Class, target, name, type, install_statics, nullptr, nullptr, nullptr, nullptr,
            nullptr};
}

constexpr RegistrationRow enum_row(RegistrationTarget target, const char* name, const char* qualified_name,
                                   PyObject* (*build)(), PyTypeObject** enum_type) {
    return {RegistrationKind::Enum, target, name, nullptr, nullptr, build, enum_type, qualified_name, nullptr,
            nullptr};
}

constexpr RegistrationRow interface_row(RegistrationTarget target, const char* name, int (*create)(PyObject*)) {
    return {RegistrationKind::Interface, target, name, nullptr, nullptr, nullptr, nullptr, nullptr, create,
            nullptr};
}

// A nested type is published as an attribute of its outer class, never of a module.
constexpr RegistrationRow nested_class_row(PyTypeObject* outer, const char* name, PyTypeObject* type,
                                           int (*install_statics)()) {
    return {RegistrationKind::Class, RegistrationTarget::Nested, name, type, install_statics, nullptr, nullptr,
            nullptr, nullptr, outer};
}

constexpr RegistrationRow nested_enum_row(PyTypeObject* outer, const char* name, const char* qualified_name,
                                          PyObject* (*build)(), PyTypeObject** enum_type) {
    return {RegistrationKind::Enum, RegistrationTarget::Nested, name, nullptr, nullptr, build, enum_type,
            qualified_name, nullptr, outer};
}

extern const RegistrationRow kRegistrationRows[];
extern const size_t kRegistrationRowCount;
