"""pytest plugin: runs each test several more times under a debug
interpreter and fails a test whose total reference count
(sys.gettotalrefcount()) or live .NET handle count grows run over run.

Only the test function runs again, with the fixture values of its regular
run, so pytest's own bookkeeping (tmp_path, reports, captures) stays out of
the counts. The first counts are taken after the regular run, which warms
every cache the test fills once.

    scripts/refcount     (builds for python3.11-dbg, then runs the suite so)
"""
import array
import gc
import sys

import pytest

REPEATS = 3


def pytest_configure(config):
    if not hasattr(sys, "gettotalrefcount"):
        raise pytest.UsageError("the reference count check needs a debug interpreter, such as python3.11-dbg")


def _live_handles():
    if "vexlor.barcode" not in sys.modules:
        return 0
    import vexlor_testprobe
    return vexlor_testprobe.live_handles()


def _settle_fixtures(arguments):
    """Lets pytest's recording fixtures drop what a run recorded: their
    records grow with every run by design."""
    for value in arguments.values():
        if isinstance(value, pytest.MonkeyPatch):
            value.undo()
        elif isinstance(value, (pytest.WarningsRecorder, pytest.LogCaptureFixture)):
            value.clear()


def _count(into, index):
    # Stored as raw numbers, so that keeping them adds no references.
    gc.collect()
    into[0][index] = sys.gettotalrefcount()
    into[1][index] = _live_handles()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_call(item):
    outcome = yield
    if outcome.excinfo is not None:
        return
    # The function itself, not item.runtest(), whose hooks keep records.
    arguments = {name: item.funcargs[name] for name in item._fixtureinfo.argnames}
    counts = (array.array("q", bytes(8 * (REPEATS + 1))), array.array("q", bytes(8 * (REPEATS + 1))))
    _settle_fixtures(arguments)
    _count(counts, 0)
    for run in range(1, REPEATS + 1):
        item.obj(**arguments)
        _settle_fixtures(arguments)
        _count(counts, run)
    for numbers, what in zip(counts, ["references", ".NET handles"]):
        steps = [after - before for before, after in zip(numbers, numbers[1:])]
        if all(step > 0 for step in steps):
            raise AssertionError(f"{what} grow run over run: {steps}")
