"""Shared set-up of the Python tests, the binding's (tests/python, run under
every interpreter) and the library's (tests/library and the tools' tests in
tests/tools, run once, under Debian's python3, with Pillow and zxing-cpp in
process): the build's package folder, the folders the .NET host reads from
its environment, and the fixtures both use."""
import importlib.util
import os
import pathlib
import sys

import pytest

BUILD_DIR = pathlib.Path(os.environ.get("VEXLOR_BUILD_DIR",
                                        pathlib.Path(__file__).resolve().parents[1] / "build"))
PYTHON_DIR = BUILD_DIR / "python"
# The test-only extensions (vexlor_testprobe and the others), kept apart
# from the package.
PROBE_DIR = BUILD_DIR / "test-python"

# The host reads these once, at its first start; set them before any import.
os.environ.setdefault("NETCORE_WRAPPER_NETCORE_DIR_vexlor", str(BUILD_DIR / "runtime"))
os.environ.setdefault("NETCORE_WRAPPER_ASSEMBLY_DIR_vexlor", str(BUILD_DIR / "assemblies"))
sys.path[:0] = [str(PYTHON_DIR), str(PROBE_DIR)]
# The interpreters the tests start find both too.
os.environ["PYTHONPATH"] = os.pathsep.join([str(PYTHON_DIR), str(PROBE_DIR)] +
                                           [p for p in [os.environ.get("PYTHONPATH")] if p])

# The binding's test helpers (objprobe_support and the others), which the
# library's tests use too.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "python"))

# Some tests read the wrapped API as tools/api_model.py describes it: tool
# code for Debian's python3. Before 3.11 it reads its TOML files with tomli,
# the package tomllib came from (on the path with pytest); 3.6, whose syntax
# the tool code is past, uses it in a helper process of Debian's python3
# (tests/remote_modules/remote_rpc.py).
if importlib.util.find_spec("tomllib") is None:
    if sys.version_info >= (3, 7):
        import tomli
        sys.modules["tomllib"] = tomli
    else:
        sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "remote_modules"))
        from remote_rpc import remote_module
        _TOOLS = pathlib.Path(__file__).resolve().parents[1] / "tools"
        for _tool in sorted(_TOOLS.glob("*.py")):
            sys.modules[_tool.stem] = remote_module(_tool.stem, str(_TOOLS))

if sys.version_info < (3, 7):
    # subprocess.run's capture_output and text came with 3.7: under 3.6 they
    # are given as the arguments they stand for.
    import subprocess

    _run = subprocess.run

    def _run_with_3_7_arguments(*args, capture_output=False, text=None, **kwargs):
        if capture_output:
            kwargs.update(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if text is not None:
            kwargs["universal_newlines"] = text
        return _run(*args, **kwargs)

    subprocess.run = _run_with_3_7_arguments


def pytest_collection_finish(session):
    """The objects of the collected suite (modules, parameters, pytest's own)
    live to the end: kept out of the collector's way, each of the many
    collections that the handle checks run looks at what the tests made only."""
    import gc
    gc.collect()
    if hasattr(gc, "freeze"):  # 3.7 on; 3.6 collects over everything
        gc.freeze()


def pytest_collection_modifyitems(items):
    """From 3.8 on pytest sees unraisable exceptions (through
    sys.unraisablehook) as warnings, which fail a test marked no_unraisable."""
    if hasattr(sys, "unraisablehook"):
        for item in items:
            if item.get_closest_marker("no_unraisable"):
                item.add_marker(pytest.mark.filterwarnings("error::pytest.PytestUnraisableExceptionWarning"))


@pytest.hookimpl(hookwrapper=True, trylast=True)
def pytest_runtest_call(item):
    """Before 3.8 the interpreter only prints unraisable exceptions: a test
    marked no_unraisable fails on any it printed while it ran (read inside
    pytest's own capture, hence last)."""
    if hasattr(sys, "unraisablehook") or not item.get_closest_marker("no_unraisable"):
        yield
        return
    import unraisable
    with unraisable.recording() as seen:
        yield
    assert not seen, "unraisable exceptions: {}".format(seen)


def pytest_configure(config):
    config.addinivalue_line("markers", "no_unraisable: an unraisable exception while the test runs fails it")
    config.addinivalue_line("markers", "refcount_exempt(reason): the reference count check (tests/refcount_check.py) "
                            "runs the test once only, for growth that is the interpreter's own")


def _live_handles():
    """The interop assembly's count of live .NET handles; None before the
    runtime is started in this process."""
    if "vexlor.barcode" not in sys.modules:
        return None
    import gc
    import vexlor_testprobe
    gc.collect()
    return vexlor_testprobe.live_handles()


_running = {}


@pytest.fixture(autouse=True)
def _running_test(request):
    """Remembers the test in progress for the module's handle count."""
    _running["test"] = request.node
    yield


@pytest.fixture(autouse=True, scope="module")
def dotnet_handles_released():
    """Every test module leaves the .NET handle registry as it found it."""
    before = _live_handles()
    yield
    # pytest lets go of a test's fixture values only after its teardown, of
    # which this is part for the module's last test: let go of them first.
    last = _running.pop("test", None)
    if last is not None and last.funcargs:
        last.funcargs.clear()
    after = _live_handles()
    if before is not None and after is not None:
        assert after == before, f"{after - before} .NET handles left alive by this module"


def run_with_faulty_entry(entry, code):
    """Runs `code` in a new interpreter whose .NET runtime cannot bind one
    entry ("Class::method"); the lines it printed."""
    import subprocess
    import textwrap
    env = dict(os.environ)
    env["NETCORE_WRAPPER_NETCORE_DIR_vexlor"] = str(BUILD_DIR / "test-runtimes" / "faulty")
    env["DROVANE_FAULT_DELEGATE"] = f"{entry}=-2146233069"
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True, text=True,
                          timeout=120, cwd=str(PYTHON_DIR))
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


def binding_message(clr_class, method):
    """The text of a host that could not bind `method` of `clr_class`."""
    return (f"While initializing the host for the '{clr_class} (Assembly=WrpInterop.Vexlor.BarCode)' type, an error "
            f"occurred - Method '{method}' not found (error=-2146233069)")


def failure(call):
    """The message of the RuntimeError (a .NET exception) that call() raises."""
    with pytest.raises(RuntimeError) as refused:
        call()
    return str(refused.value)
