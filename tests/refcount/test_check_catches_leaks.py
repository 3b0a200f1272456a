"""The reference count check (tests/refcount_check.py) fails exactly the
tests that leak a reference or a .NET handle on every run."""
import pathlib
import subprocess
import sys

import pytest

HERE = pathlib.Path(__file__).resolve().parent

pytestmark = pytest.mark.skipif(not hasattr(sys, "gettotalrefcount"), reason="needs a debug interpreter")


def test_the_check_fails_the_leaking_tests_only():
    done = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "refcount_check", "-p", "no:cacheprovider",
                           "-rf", "--confcutdir", str(HERE), str(HERE / "leaking_cases.py")], capture_output=True, text=True, timeout=300)
    assert done.returncode == 1, done.stdout + done.stderr
    failed = sorted(line.split("::")[1].split(" ")[0] for line in done.stdout.splitlines()
                    if line.startswith("FAILED"))
    assert failed == ["test_leaks_a_handle", "test_leaks_a_reference"], done.stdout
    assert "references grow run over run" in done.stdout and ".NET handles grow run over run" in done.stdout
    assert "2 failed, 4 passed" in done.stdout
