"""Modules that only Debian's python3 can import, used from another
interpreter through a helper process: the tool code (tools/*.py) that some
binding tests read the wrapped API through, whose syntax CPython 3.6 is
short of (tests/conftest.py sets it up under 3.6 only).

Every attribute read, call and operation on a module of remote_module() or
on what it returns is carried out in one helper process of Debian's python3
(VEXLOR_ORACLE_PYTHON), which runs this file.

Plain values (numbers, strings, bytes, paths, and tuples, lists, sets and
dictionaries of them) travel by value; any other object stays where it was
made and the other side gets a proxy of it, through which it calls back.
So a model of the API stays in the helper process, while a function of
the test stays in the test's process and is called from the helper.

Written for every interpreter from 3.6 on: the two sides may differ."""
import io
import itertools
import operator
import os
import pathlib
import pickle
import struct
import subprocess
import sys
import threading

PROTOCOL = 4  # the highest that every interpreter here reads
_PLAIN_SCALARS = (type(None), bool, int, float, complex, str, bytes, bytearray, range, slice, type(Ellipsis),
                  type(NotImplemented))
# Operators are carried out by their method, so that NotImplemented comes back
# and the interpreter asking tries the reflected operation itself.
_OPERATORS = ("eq", "ne", "lt", "le", "gt", "ge", "add", "sub", "mul", "contains", "getitem", "setitem", "delitem")
_BUILTINS = {"bool": bool, "len": len, "list": list, "str": str, "repr": repr, "int": int, "float": float,
             "hash": hash, "index": operator.index}


class Ref:
    """An object that stays with `owner` ("oracle" or "test")."""
    __slots__ = ("owner", "key")

    def __init__(self, owner, key):
        self.owner, self.key = owner, key

    def __reduce__(self):
        return (Ref, (self.owner, self.key))


class PathValue:
    """A path on its way: paths pickle differently from one interpreter to
    the next, so they travel as text and arrive as pathlib paths."""
    __slots__ = ("text",)

    def __init__(self, text):
        self.text = text

    def __reduce__(self):
        return (PathValue, (self.text,))


class RemoteError(RuntimeError):
    """An exception of the other side whose class this side does not have."""


class Connection:
    """One end of the pipe pair; serves the other end's requests while it
    waits for its own answer, so calls may nest both ways."""

    def __init__(self, side, reader, writer):
        self.side = side
        self.reader, self.writer = reader, writer
        self.exported = {}
        self.keys = itertools.count(1)
        self.released = []  # keys of proxies gone since the last message
        self.lock = threading.RLock()

    # -- values ----------------------------------------------------------
    def wrap(self, value):
        if isinstance(value, Proxy) and value._connection is self:
            return Ref(value._owner, value._key)
        if isinstance(value, _PLAIN_SCALARS):
            return value
        if isinstance(value, pathlib.PurePath):
            return PathValue(str(value))
        if type(value) in (tuple, list, set, frozenset):
            return type(value)(self.wrap(item) for item in value)
        if type(value) is dict:
            return {self.wrap(k): self.wrap(v) for k, v in value.items()}
        key = next(self.keys)
        self.exported[key] = value
        return Ref(self.side, key)

    def unwrap(self, value):
        if isinstance(value, PathValue):
            return pathlib.Path(value.text)
        if isinstance(value, Ref):
            return self.exported[value.key] if value.owner == self.side else Proxy(self, value.owner, value.key)
        if type(value) in (tuple, list, set, frozenset):
            return type(value)(self.unwrap(item) for item in value)
        if type(value) is dict:
            return {self.unwrap(k): self.unwrap(v) for k, v in value.items()}
        return value

    # -- messages --------------------------------------------------------
    def send(self, message):
        data = pickle.dumps(message, PROTOCOL)
        self.writer.write(struct.pack("<Q", len(data)) + data)
        self.writer.flush()

    def receive(self):
        head = self.reader.read(8)
        if len(head) < 8:
            raise EOFError("the oracle process ended")
        (size,) = struct.unpack("<Q", head)
        return pickle.loads(self.reader.read(size))

    def request(self, *operation):
        """Has the other side carry out `operation`; its result, unwrapped."""
        with self.lock:
            released, self.released = self.released, []
            self.send(("request", released, operation))
            while True:
                message = self.receive()
                if message[0] == "request":
                    self.serve(message)
                    continue
                kind, payload = message
                if kind == "error":
                    raise self.exception_from(payload)
                return self.unwrap(payload)

    def serve(self, message):
        _, released, operation = message
        for key in released:
            self.exported.pop(key, None)
        try:
            self.send(("result", self.wrap(self.carry_out(*operation))))
        except BaseException as error:  # noqa: B902 - every failure goes back to the caller
            self.send(("error", self.exception_payload(error)))

    def carry_out(self, kind, target, name, args, kwargs):
        obj = self.unwrap(target) if target is not None else None
        args, kwargs = self.unwrap(args), self.unwrap(kwargs)
        if kind == "import":
            for folder in args:  # where the module lies, if not on the path
                if folder not in sys.path:
                    sys.path.insert(0, folder)
            __import__(name)
            return sys.modules[name]
        if kind == "getattr":
            return getattr(obj, name)
        if kind == "setattr":
            return setattr(obj, name, args[0])
        if kind == "call":
            return obj(*args, **kwargs)
        if kind == "method":
            return getattr(obj, name)(*args, **kwargs)
        if kind == "operator":
            return getattr(obj, "__{}__".format(name))(*args)
        if kind == "builtin":
            return _BUILTINS[name](obj)
        raise ValueError("unknown operation " + kind)

    # -- exceptions ------------------------------------------------------
    @staticmethod
    def exception_payload(error):
        # An exception travels as itself when its class can be found on the
        # other side (those of the standard library), else as its class name
        # and text (Pillow's own, say).
        text = "{}.{}: {}".format(type(error).__module__, type(error).__qualname__, error)
        try:
            return (pickle.dumps(error, PROTOCOL), text)
        except Exception:  # noqa: BLE001 - an exception that cannot be pickled goes as text
            return (None, text)

    @staticmethod
    def exception_from(payload):
        data, text = payload
        if data is not None:
            try:
                return pickle.loads(data)
            except Exception:  # noqa: BLE001 - its class is not to be had here
                pass
        return RemoteError(text)


class Proxy:
    """An object of the other side."""
    __slots__ = ("_connection", "_owner", "_key", "__weakref__")

    def __init__(self, connection, owner, key):
        object.__setattr__(self, "_connection", connection)
        object.__setattr__(self, "_owner", owner)
        object.__setattr__(self, "_key", key)

    def _do(self, kind, name=None, args=(), kwargs=None):
        return self._connection.request(kind, Ref(self._owner, self._key), name, self._connection.wrap(tuple(args)),
                                        self._connection.wrap(kwargs or {}))

    def __del__(self):
        try:
            self._connection.released.append(self._key)
        except Exception:  # noqa: BLE001 - at interpreter exit the connection may be gone
            pass

    def __getattr__(self, name):
        # Special names are the proxy's own, and so are its slots (read
        # before they are set, as by copy or pickle, they are missing).
        if name.startswith("__") and name.endswith("__") or name in Proxy.__slots__:
            raise AttributeError(name)
        return self._do("getattr", name)

    def __setattr__(self, name, value):
        self._do("setattr", name, (value,))

    def __call__(self, *args, **kwargs):
        return self._do("call", None, args, kwargs)

    def __iter__(self):
        return iter(self._do("builtin", "list"))

    def __len__(self):
        return self._do("builtin", "len")

    def __bool__(self):
        return self._do("builtin", "bool")

    def __repr__(self):
        return self._do("builtin", "repr")

    def __str__(self):
        return self._do("builtin", "str")

    def __int__(self):
        return self._do("builtin", "int")

    def __float__(self):
        return self._do("builtin", "float")

    def __index__(self):
        return self._do("builtin", "index")

    def __hash__(self):
        return self._do("builtin", "hash")

    def __enter__(self):
        return self._do("method", "__enter__")

    def __exit__(self, *exc_info):
        return self._do("method", "__exit__", (None, None, None))


def _operator_method(name):
    def method(self, *args):
        return self._do("operator", name, args)
    method.__name__ = "__{}__".format(name)
    return method


for _name in _OPERATORS:
    setattr(Proxy, "__{}__".format(_name), _operator_method(_name))


# -- the test's side -------------------------------------------------------
_oracle = None


def connection():
    """The connection to the helper process, started at first use."""
    global _oracle
    if _oracle is None:
        python = os.environ.get("VEXLOR_ORACLE_PYTHON", "/usr/bin/python3")
        # -I: the helper sees neither PYTHONPATH nor the test's folders.
        process = subprocess.Popen([python, "-I", os.path.abspath(__file__)], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE)
        _oracle = Connection("test", process.stdout, process.stdin)
        _oracle.process = process
    return _oracle


def remote_module(name, *folders):
    """The module `name` of the helper process (found in `folders` first)."""
    return connection().request("import", None, name, folders, {})


# -- the helper's side -----------------------------------------------------
def serve_forever():
    link = Connection("oracle", sys.stdin.buffer, sys.stdout.buffer)
    # What the libraries print must not mix with the messages.
    sys.stdout = io.TextIOWrapper(open(os.dup(2), "wb"), write_through=True)
    while True:
        try:
            message = link.receive()
        except EOFError:
            return
        link.serve(message)


if __name__ == "__main__":
    # Run as a script, this file is __main__: messages name it as the test's
    # side imports it.
    sys.modules["remote_rpc"] = sys.modules["__main__"]
    Ref.__module__ = PathValue.__module__ = "remote_rpc"
    serve_forever()
