"""Start-up failures of `import vexlor.barcode` caused by the companion
modules. A process imports the module once, so each case runs in a fresh
interpreter with stand-in companions (family_fakes)."""
import json
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

from conftest import PYTHON_DIR

TESTS_DIR = pathlib.Path(__file__).resolve().parent

SCRIPT = textwrap.dedent("""
    import gc, json, sys
    import family_fakes as ff
    results = []
    for setup in json.loads(sys.argv[1]):
        exec(setup)
        try:
            import vexlor.barcode
            chain = None
        except ImportError as exc:
            chain = ff.describe_chain(exc)
        results.append({"chain": chain, "loaded": "vexlor.barcode" in sys.modules,
                        "attempted": list(ff.attempted_imports), "collecting": gc.isenabled()})
    print(json.dumps(results))
""")


def import_attempts(*setups):
    """Runs each setup snippet, then `import vexlor.barcode`, in one fresh
    interpreter; returns one result per attempt."""
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(PYTHON_DIR), str(TESTS_DIR)]))
    proc = subprocess.run([sys.executable, "-c", SCRIPT, json.dumps(setups)],
                          capture_output=True, text=True, env=env)
    assert proc.returncode == 0, proc.stderr
    return json.loads(proc.stdout)


def failed_import(setup):
    """The exception chain of an import that must fail, outermost first;
    checks that every link is chained as cause and context."""
    [result] = import_attempts(setup)
    chain = result["chain"]
    assert chain is not None, "the import succeeded"
    assert not result["loaded"]
    for link in chain[:-1]:
        assert link["context_is_cause"] and link["suppress_context"], link
    return chain


def texts(chain):
    return [(link["type"], link["text"]) for link in chain]


def load_error(code):
    return ("ImportError",
            f"One or more errors occurred while loading the module 'vexlor.barcode' ({code})")


def dependency_error(module, reason):
    return ("ImportError", "Unable to import module dependencies. "
                           f"Cannot import the {module} module. {reason}")


NOT_FOUND = "The module not found or errors occurred while initializing it."
CODES = {"dravik": -1009, "caltrix": -1009, "sollen": -1008}


def missing(module, attr):
    return (f"The {module} module found does not have '{attr}' attribute "
            "to check version compatibility.")


def lower(module, view):
    return (f"The {module} module found has a version ('{view}') that is lower than "
            "the referenced version of that module ('25.8.0.0').")


def incompatible(view, threshold_view):
    return (f"The installed version of the module ('{view}') is not compatible with the "
            "referenced version of the module ('25.8.0.0'). The installed version of the "
            f"module is not compatible with the module versions < '{threshold_view}'.")


# (companion state as source, the rest of the chain below the dependency error)
NOT_VERSIONS = [
    "25", "(25, 12, 0, 0)", "'25.12.0.0'",
    "ff.make_version('25.12.0.0', version_type=ff.make_type(basicsize=ff.VERSION_SIZE + 8))",
    "ff.make_version('25.12.0.0', version_type=ff.make_type('fakefamily.ModuleVersion'))",
    "ff.make_version(None, (25, 12, 0, 0))",
]
REFUSALS = [
    pytest.param("ff.BLOCKED", lambda m: [dependency_error(m, NOT_FOUND), (
        "ModuleNotFoundError", f"import of {m} halted; None in sys.modules")], id="missing"),
    pytest.param("ff.BROKEN", lambda m: [dependency_error(m, NOT_FOUND), (
        "BrokenCompanionError", f"{m} failed while initializing")], id="raises-on-import"),
    pytest.param("{'VERSION': ff.make_version('25.7.9.9')}",
                 lambda m: [dependency_error(m, lower(m, "25.7.9.9"))], id="lower-version"),
    pytest.param("{'VERSION': ff.make_version('25.8-preview', (25, 8, 0, -1))}",
                 lambda m: [dependency_error(m, lower(m, "25.8-preview"))],
                 id="lower-by-negative-part"),
    pytest.param("{'_BACKWARD_COMPATIBILITY_THRESHOLD': ff.make_version('25.9.0.0')}",
                 lambda m: [dependency_error(m, incompatible("25.12.0.0", "25.9.0.0"))],
                 id="threshold-too-high"),
    pytest.param("{'VERSION': ff.ABSENT}",
                 lambda m: [dependency_error(m, missing(m, "VERSION"))], id="no-version"),
    pytest.param("{'_BACKWARD_COMPATIBILITY_THRESHOLD': ff.ABSENT}",
                 lambda m: [dependency_error(m, missing(m, "BACKWARD_COMPATIBILITY_THRESHOLD"))],
                 id="no-threshold"),
] + [
    pytest.param(f"{{'VERSION': {value}}}",
                 lambda m: [dependency_error(m, missing(m, "VERSION"))],
                 id=f"version-not-a-version-object-{i}")
    for i, value in enumerate(NOT_VERSIONS)
] + [
    pytest.param(f"{{'_BACKWARD_COMPATIBILITY_THRESHOLD': {value}}}",
                 lambda m: [dependency_error(m, missing(m, "BACKWARD_COMPATIBILITY_THRESHOLD"))],
                 id=f"threshold-not-a-version-object-{i}")
    for i, value in enumerate(NOT_VERSIONS[:2])
]


@pytest.mark.parametrize("state, rest", REFUSALS)
@pytest.mark.parametrize("short", ["dravik", "caltrix", "sollen"])
def test_refused_companion(short, state, rest):
    module = f"vexlor.{short}"
    chain = failed_import(f"ff.install_family({short}={state})")
    assert texts(chain) == [load_error(CODES[short])] + rest(module)
    # An exception raised by the companion's own code keeps its traceback.
    assert all(link["has_traceback"] for link in chain if link["type"] == "BrokenCompanionError")


@pytest.mark.parametrize("failing, not_imported", [
    ("dravik", ["vexlor.caltrix", "vexlor.sollen"]),
    ("caltrix", ["vexlor.sollen"]),
])
def test_companion_check_stops_at_first_refusal(failing, not_imported):
    # The later companions would raise if they were imported at all.
    states = ", ".join(f"{m.split('.')[1]}=ff.BROKEN" for m in not_imported)
    [result] = import_attempts(f"ff.install_family({failing}=ff.BLOCKED, {states})")
    assert texts(result["chain"])[1] == dependency_error(f"vexlor.{failing}", NOT_FOUND)
    assert result["attempted"] == []


CAPSULE_ERROR = ("ImportError", "can't import capsule 'vexlor.sollen._C_APIF'")


@pytest.mark.parametrize("capsule, rest", [
    pytest.param("ff.ABSENT", [CAPSULE_ERROR, (
        "AttributeError", "module 'vexlor.sollen' has no attribute '_C_APIF'")], id="missing"),
    pytest.param("ff.make_capsule(name=b'vexlor.sollen.other')", [CAPSULE_ERROR, (
        "AttributeError", 'PyCapsule_Import "vexlor.sollen._C_APIF" is not valid')],
        id="other-capsule"),
    pytest.param("ff.make_capsule(null_slots={0})", [CAPSULE_ERROR], id="null-slot-0"),
    pytest.param("ff.make_capsule(null_slots={2})", [CAPSULE_ERROR], id="null-slot-2"),
    pytest.param("ff.make_capsule(null_slots={3})", [CAPSULE_ERROR], id="null-slot-3"),
])
def test_refused_sollen_capsule(capsule, rest):
    chain = failed_import(f"ff.install_family(sollen={{'_C_APIF': {capsule}}})")
    assert texts(chain) == [load_error(-1008)] + rest


@pytest.mark.parametrize("setup", [
    pytest.param("ff.install_family()", id="newer-companions"),
    pytest.param("ff.install_family(**{s: {'VERSION': ff.make_version('25.8.0.0'), "
                 "'_BACKWARD_COMPATIBILITY_THRESHOLD': ff.make_version('25.8.0.0')} "
                 "for s in ('dravik', 'caltrix')})", id="versions-equal-to-reference"),
    pytest.param("ff.install_family(sollen={'_C_APIF': ff.make_capsule(null_slots={1})})",
                 id="unused-capsule-slot-null"),
])
def test_accepted_companions(setup):
    [result] = import_attempts(setup)
    assert result["chain"] is None
    assert result["loaded"]


@pytest.mark.parametrize("failing_setup, code", [
    ("ff.install_family(dravik=ff.BLOCKED)", -1009),
    ("ff.install_family(sollen={'_C_APIF': ff.make_capsule(null_slots={2})})", -1008),
])
def test_second_import_attempt_after_failure_succeeds(failing_setup, code):
    first, second = import_attempts(failing_setup, "ff.install_family()")
    assert texts(first["chain"])[0] == load_error(code)
    assert second["chain"] is None and second["loaded"]


@pytest.mark.parametrize("companions", ["ff.install_family()", "ff.install_family(dravik=ff.BLOCKED)"],
                         ids=["import-succeeds", "import-fails"])
@pytest.mark.parametrize("collecting", [True, False])
def test_import_leaves_the_cyclic_collector_as_it_found_it(companions, collecting):
    """The import pauses the collector while it builds the package, and only then."""
    [result] = import_attempts(f"gc.{'enable' if collecting else 'disable'}(); {companions}")
    assert result["loaded"] == (companions == "ff.install_family()")
    assert result["collecting"] is collecting
