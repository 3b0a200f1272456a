"""Overloads shared across an overload group's type tree (kind htgn).

A base type emits some of its overloads once as functions of their own; the
overload groups of the base and of its derived types try them as one of their
attempts. A shared function parses within the calling group's trial: when the
arguments fit it sets `fitted`, calls its entry through the base type's host
and returns the outcome; when they do not, the trial has settled the parse
failure as for any of its own attempts.
"""
from __future__ import annotations

from api_model import Method, Overload


def shared_name(type_id: str, method: Method, index: int) -> str:
    """The function of overload `index` of `method`, numbered among the method's shared overloads."""
    number = sum(1 for o in method.overloads[:index] if o.shared)
    return f"wrpPy_htgn_{type_id}_{number:03d}_{method.py_name}"


def signature(name: str, static: bool = False) -> str:
    self_param = "PyObject*" if static else "PyObject* self"
    return (f"PyObject* {name}({self_param}, PyObject* args, PyObject* kwargs, "
            "vexlor::binding::Overloads& overloads, bool& fitted) noexcept")


def resolve(writer, method: Method, overload: Overload, index: int) -> tuple[str, str]:
    """(function name, id of the type that defines it) of a shared or inherited attempt."""
    if overload.inherited is None:
        return shared_name(writer.cls.id, method, index), writer.cls.id
    base_name, base_index = overload.inherited
    base = writer.api.types[base_name]
    base_methods = [m for m in base.methods if m.name == method.name]
    if not base_methods or not base_methods[0].overloads[base_index].shared:
        raise SystemExit(f"{writer.cls.name}.{method.name}: {base_name} shares no overload {base_index}")
    writer.used_types.add(base_name)
    return shared_name(base.id, base_methods[0], base_index), base.id


def emit_shared(writer, method: Method, overload: Overload, index: int, name: str):
    """The shared function itself, in the defining type's unit."""
    self_arg = None if method.static else "handle_of(self)"
    fit = lambda call: ["fitted = true;"] + writer.outcome(call, overload)  # noqa: E731
    block = writer.attempt(overload, method.entry(index), self_arg, True, "nullptr", fit)
    body = [line[4:] for line in block[1:-1]] + ["return nullptr;"]
    writer.shared_functions.append(signature(name, method.static) + " {\n" + "\n".join("    " + line for line in body) + "\n}\n")
    writer.shared_declarations.append(signature(name) + ";")


def attempt(writer, method: Method, overload: Overload, index: int) -> list[str]:
    """One attempt of an overload group that goes through a shared function."""
    name, _ = resolve(writer, method, overload, index)
    if overload.inherited is None:
        emit_shared(writer, method, overload, index, name)
    self_arg = "nullptr" if method.static else "self"
    return [
        "{",
        "    bool fitted = false;",
        f"    PyObject* result = {name}({self_arg}, args, kwargs, overloads, fitted);",
        "    if (fitted)",
        "        return result;",
        "}",
    ]
