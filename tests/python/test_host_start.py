"""Starting the real .NET runtime through the native shim, in processes of
their own (a process starts its host once), driven by the host probe."""
import json
import os
import pathlib
import subprocess
import sys

import pytest

from conftest import BUILD_DIR

PROBE = BUILD_DIR / "bin" / "host_probe"
RUNTIME_DIR = next((BUILD_DIR / "runtime").glob("netcore*"))
TEST_RUNTIMES = BUILD_DIR / "test-runtimes"
SHIM = "libvexlor.embed.drovan.so"
ASSEMBLY = "WrpInterop.Vexlor.BarCode"


def run_probe(runtime_root, *args, trace=None, **extra_env):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("DROVANE_", "COREHOST_"))}
    env["NETCORE_WRAPPER_NETCORE_DIR_vexlor"] = str(runtime_root)
    env["NETCORE_WRAPPER_ASSEMBLY_DIR_vexlor"] = str(BUILD_DIR / "assemblies")
    if trace is not None:
        env["COREHOST_TRACE"] = trace
    env.update(extra_env)
    done = subprocess.run([str(PROBE), *args], env=env, capture_output=True, timeout=120)
    assert done.stderr == b"" or b"Segmentation" not in done.stderr
    return done


def report(done):
    """The probe's key=value lines as a dict."""
    lines = done.stdout.decode().replace("\r\n", "\n").splitlines()
    return dict(line.split("=", 1) for line in lines if "=" in line and not line.startswith(("APP", "NATIVE", "HOST")))


def runtime_copy(root, name, with_shim=True):
    """A real runtime folder `name` under root: links to the runtime's files."""
    folder = root / name
    folder.mkdir(parents=True)
    for item in RUNTIME_DIR.iterdir():
        if with_shim or item.name != SHIM:
            (folder / item.name).symlink_to(item.resolve())
    return folder


def test_real_runtime_starts_binds_both_services_and_shuts_down_once():
    done = run_probe(BUILD_DIR / "runtime", trace="1")
    assert done.returncode == 0, done.stdout
    out = done.stdout.decode()
    lines = out.split("\r\n")
    assert lines[:2] == ["CLR host tracing enabled", "Initializing .NET Core host..."]
    assert f"Loading2: '{RUNTIME_DIR}/libcoreclr.so'" in lines
    assert "Default AppDomain ready." in lines
    facts = report(done)
    assert facts["exchange_host"] == "bound"
    assert facts["object_host"] == "bound"
    assert facts["loaded_by_this_host"] == "1"
    assert out.count("Shutdowning .NET Core host...") == 1
    assert out.rstrip("\r\n").endswith(".NET Core host is down: 0")


def test_app_paths_are_the_assembly_subfolders_then_the_runtime_folder():
    facts = report(run_probe(BUILD_DIR / "runtime"))
    # The product's folder and the test entries' (assemblies/testing), in the order the folder lists them.
    *subfolders, last = facts["app_paths"].split(":")
    assert sorted(subfolders) == [f"{BUILD_DIR}/assemblies/barcode", f"{BUILD_DIR}/assemblies/testing"]
    assert last == str(RUNTIME_DIR)


@pytest.mark.parametrize("folders, expected", [
    ({"netcore6.0": False, "netcore8.0": True, "netcore99.0": False}, "netcore8.0"),
    ({"netcore9.9": True, "netcore10.1": True}, "netcore10.1"),
])
def test_highest_version_folder_holding_the_shim_is_the_runtime_folder(tmp_path, folders, expected):
    for name, with_shim in folders.items():
        runtime_copy(tmp_path, name, with_shim)
    done = run_probe(str(tmp_path) + "/", trace="1")
    assert done.returncode == 0, done.stdout
    assert report(done)["netcore_dir"] == f"{tmp_path}/{expected}"
    assert f"Loading2: '{tmp_path}/{expected}/libcoreclr.so'" in done.stdout.decode()


def test_tracing_off_prints_nothing_but_the_report():
    for value in ("0", "-1", "abc", ""):
        out = run_probe(BUILD_DIR / "runtime", trace=value).stdout.decode()
        assert "\r\n" not in out, value


@pytest.mark.parametrize("runtime, env, expected", [
    ("empty", {}, "DynamicLibrary::load"),
    ("partial", {}, "No such symbol: drovane_is_domain_initialized"),
    ("faulty", {"DROVANE_FAULT_LOAD": "1"}, "init coreclr wap"),
    ("stoi", {}, "stoi"),
], ids=["no-shim", "missing-export", "runtime-load", "folder-number"])
def test_start_failure_texts(tmp_path, runtime, env, expected):
    roots = {"empty": tmp_path, "partial": TEST_RUNTIMES / "partial",
             "faulty": TEST_RUNTIMES / "faulty", "stoi": tmp_path}
    if runtime == "stoi":
        (tmp_path / "netcore12345678901.0").mkdir()
    done = run_probe(roots[runtime], **env)
    assert done.returncode == 1
    assert report(done)["start_error"] == expected


def test_runtime_refusing_to_start_reports_every_property():
    done = run_probe(TEST_RUNTIMES / "faulty", DROVANE_FAULT_INITIALIZE="-2147024894")
    # The assembly folders as a host that starts lists them, then the runtime folder.
    assembly_folders = report(run_probe(BUILD_DIR / "runtime"))["app_paths"].rsplit(":", 1)[0]
    paths = f"{assembly_folders}:{TEST_RUNTIMES}/faulty/{RUNTIME_DIR.name}"
    assert report(done)["start_error"] == (
        "coreclr_initialize failed (0x80070002) [<APP_DOMAIN_NAME>='VexlorCLRHostDomain',"
        f"<HOST_EXE_PATH>='{PROBE}',<TRUSTED_PLATFORM_ASSEMBLIES>='',<APP_PATHS>='{paths}',"
        f"<APP_NI_PATHS>='{paths}',<NATIVE_DLL_SEARCH_DIRECTORIES>='{paths}',"
        "<AppDomainCompatSwitch>='UseLatestBehaviorWhenTFMNotSpecified']")


@pytest.mark.parametrize("env", [
    {"DROVANE_FAULT_LOAD": "1"},
    {"DROVANE_FAULT_INITIALIZE": "-2147024894"},
], ids=["runtime-load", "initialize"])
def test_failed_start_is_reported_again_and_binds_nothing(env):
    done = run_probe(TEST_RUNTIMES / "faulty", "--twice", **env)
    out = done.stdout.decode()
    first_error = report(done)["start_error"]
    assert out.count(f"start_error={first_error}\n") == 2
    assert report(done)["exchange_after_failure"] == first_error


@pytest.mark.parametrize("clr_class, method", [
    ("Vexlor.Tandro.Interop.ObjectHost", "IsTypeOf"),
    ("Vexlor.Tandro.Interop.ExchangeHost", "InitServices"),
])
def test_missing_entry_gives_the_binding_message(clr_class, method):
    done = run_probe(TEST_RUNTIMES / "faulty",
                     DROVANE_FAULT_DELEGATE=f"{clr_class}::{method}=-2146233069")
    key = "object_host" if clr_class.endswith("ObjectHost") else "exchange_host"
    assert report(done)[key] == (
        f"While initializing the host for the '{clr_class} (Assembly={ASSEMBLY})' type, "
        f"an error occurred - Method '{method}' not found (error=-2146233069)")


def test_attaching_to_a_shim_another_component_started():
    shim = RUNTIME_DIR / SHIM
    done = run_probe(BUILD_DIR / "runtime", "--attach", str(shim), trace="1",
                     PROBE_ATTACH_APP_PATHS=f"{BUILD_DIR}/assemblies/barcode:{RUNTIME_DIR}")
    assert done.returncode == 0, done.stdout
    out = done.stdout.decode()
    facts = report(done)
    assert facts["loaded_by_this_host"] == "0"
    assert facts["domain_ready"] == "1"
    assert facts["exchange_host"] == facts["object_host"] == "bound"
    assert "Using existed module..." in out
    for absent in ("Loading2:", "Creating default AppDomain...", "Shutdowning"):
        assert absent not in out


START_CHECK = """
import ctypes, io, json, vexlor.barcode as b, vexlor_renderprobe as probe
g = b.generation
g.BarcodeGenerator(g.EncodeTypes.QR, "start").save(io.BytesIO(), g.BarCodeImageFormat.PNG)
libc = ctypes.CDLL(None)
libc.getenv.restype = ctypes.c_char_p
print(json.dumps({
    "properties": [k for k in json.loads(input()) if probe.has_app_context_data(k)],
    "icu": any("libicu" in line for line in open("/proc/self/maps")),
    "environment": [k for k in ("DOTNET_SYSTEM_GLOBALIZATION_INVARIANT", "DOTNET_TieredPGO",
                                "DOTNET_EnableWriteXorExecute", "DOTNET_GCLOHThreshold",
                                "DOTNET_TieredCompilation", "DOTNET_gcConcurrent", "DOTNET_LTTng",
                                "DOTNET_EnableDiagnostics_Debugger", "DOTNET_EnableDiagnostics_IPC")
                    if libc.getenv(k.encode())],
    "double_mapped": any("doublemapper" in line for line in open("/proc/self/maps")),
    "tracepoints": any("traceptprovider" in line for line in open("/proc/self/maps")),
}))
"""


def test_runtime_starts_with_the_five_properties_alone_and_no_culture_data():
    """The shim's start-up settings reach the runtime without joining the
    AppDomain's properties or staying in the process environment (and the
    tracepoint provider is never loaded)."""
    five = ["TRUSTED_PLATFORM_ASSEMBLIES", "APP_PATHS", "APP_NI_PATHS", "NATIVE_DLL_SEARCH_DIRECTORIES",
            "AppDomainCompatSwitch"]
    asked = five + ["System.Globalization.Invariant", "System.Runtime.TieredPGO"]
    env = {k: v for k, v in os.environ.items() if not k.startswith("DOTNET_")}
    done = subprocess.run([sys.executable, "-c", START_CHECK], input=json.dumps(asked).encode(), env=env,
                          capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr.decode()
    assert json.loads(done.stdout) == {"properties": five, "icu": False, "environment": [], "double_mapped": False,
                                       "tracepoints": False}


FIRST_USE = """
import sys, vexlor.barcode as b
g, r = b.generation, b.barcoderecognition
action, path = sys.argv[1:]
if action == "read":
    reader = r.BarCodeReader(path, r.DecodeType.QR)
else:
    symbology = g.EncodeTypes.QR if action == "qr" else g.EncodeTypes.CODE128
    g.BarcodeGenerator(symbology, "first").save(path, g.BarCodeImageFormat.PNG)
    reader = r.BarCodeReader(path)
print(reader.read_bar_codes()[0].code_text)
"""


@pytest.mark.parametrize("action", ["qr", "code128", "read"])
def test_first_use_in_a_new_process_is_right(tmp_path, action):
    """A new process's first barcode, made or read, is right."""
    import vexlor.barcode as b
    g = b.generation
    path = tmp_path / "first.png"
    if action == "read":
        g.BarcodeGenerator(g.EncodeTypes.QR, "first").save(str(path), g.BarCodeImageFormat.PNG)
    done = subprocess.run([sys.executable, "-c", FIRST_USE, action, str(path)], capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr.decode()
    assert done.stdout.decode().strip() == "first"


FORKED_FIRST_USE = """
import io, json, os, vexlor.barcode as b
g = b.generation

def barcode(text):
    out = io.BytesIO()
    g.BarcodeGenerator(g.EncodeTypes.QR, text).save(out, g.BarCodeImageFormat.PNG)
    return out.getvalue().startswith(b"\\x89PNG")

pid = os.fork()
if pid == 0:
    os._exit(0 if barcode("child") and barcode("child " * 40) else 1)
# A child that hangs ends the test at the subprocess's own timeout.
done, status = os.waitpid(pid, 0)
# (os.waitstatus_to_exitcode came with 3.9)
child = os.WEXITSTATUS(status) if os.WIFEXITED(status) else -os.WTERMSIG(status)
print(json.dumps({"child": child, "parent": barcode("parent") and barcode("parent " * 40)}))
"""


def test_a_child_forked_right_after_the_import_makes_its_first_barcode_and_so_does_the_parent():
    """A process forked right after the import (multiprocessing's default on
    Linux) makes its first barcode, and the code the child compiles must not
    land in the parent's."""
    done = subprocess.run([sys.executable, "-c", FORKED_FIRST_USE], capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr.decode()
    result = json.loads(done.stdout)
    assert (result["child"], result["parent"]) == (0, True)
