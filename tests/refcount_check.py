"""pytest plugin: runs each test several more times under a debug
interpreter and fails a test whose total reference count
(sys.gettotalrefcount()) or live .NET handle count grows run over run.

Each repeat is a whole run of the test (its function-scoped fixtures set up
and torn down again, wider fixtures kept), but the counts leave pytest's own
bookkeeping out: its reports are dropped, and the report sections and the
finalizers it adds to wider fixtures per run are dropped after each run, and
the reruns record no warning the filters would only have shown. Each count
follows a run of both collectors, Python's and .NET's (whose finalizers give
Python objects back). The first counts are taken after the regular run,
which warms every cache the test fills once. A test marked refcount_exempt(reason) runs once:
for growth that is the interpreter's own, not this system's.

    scripts/refcount     (builds for python3.11-dbg, then runs the suite so)
"""
import array
import gc
import sys
import warnings

import pytest
from _pytest.runner import CallInfo, runtestprotocol

REPEATS = 3


def pytest_configure(config):
    if not hasattr(sys, "gettotalrefcount"):
        raise pytest.UsageError("the reference count check needs a debug interpreter, such as python3.11-dbg")


class _Sibling:
    """Stands for a next test of the same parent: a teardown towards it ends
    the test's own fixtures only."""

    def __init__(self, item):
        self._chain = item.listchain()[:-1]

    def listchain(self):
        return self._chain


def _live_handles():
    if "vexlor.barcode" not in sys.modules:
        return 0
    import vexlor_testprobe
    return vexlor_testprobe.live_handles()


def _collect():
    """Both collectors: Python objects that .NET no longer reaches are let go
    of by its finalizers, which leave the release to a later call; the
    counts look at what is still held, not at when the collectors ran."""
    gc.collect()
    if "vexlor.barcode" in sys.modules:
        import vexlor_testprobe
        vexlor_testprobe.collect_garbage()
        gc.collect()


def _count(into, index):
    # Stored as raw numbers, so that keeping them adds no references.
    _collect()
    into[0][index] = sys.gettotalrefcount()
    into[1][index] = _live_handles()


def _wider_fixtures(item):
    return [fixturedef for fixturedefs in item._fixtureinfo.name2fixturedefs.values()
            for fixturedef in fixturedefs if fixturedef.scope != "function"]


def _run_again(item, sibling):
    """One more run; the text of its first failure, if any."""
    # pytest's records of the run: a wider fixture keeps a finalizer per use
    # by a function-scoped one (tmp_path of tmp_path_factory) until it ends,
    # and the item keeps its report sections; all are no-ops or done by now.
    # The session and module nodes keep one more per run too.
    wider = [fixturedef._finalizers for fixturedef in _wider_fixtures(item)]
    wider += [finalizers for node, (finalizers, _) in item.session._setupstate.stack.items() if node is not item]
    kept = [len(finalizers) for finalizers in wider]
    reports = runtestprotocol(item, nextitem=sibling, log=False)
    for finalizers, count in zip(wider, kept):
        del finalizers[count:]
    item._report_sections.clear()
    failed = [report for report in reports if report.failed]
    return f"a repeated run failed in {failed[0].when}:\n{failed[0].longreprtext}" if failed else None


def _growth(item, sibling):
    """Why the test fails the check, or None."""
    counts = (array.array("q", bytes(8 * (REPEATS + 1))), array.array("q", bytes(8 * (REPEATS + 1))))
    # What exists now, the regular run's leftovers included, is frozen: the
    # collections between the runs then look at the runs' own objects only.
    gc.freeze()
    try:
        # pytest keeps each warning it records until the test's protocol
        # ends: the reruns record none that the regular run has shown
        # (filters set for the test, such as "error", still hold).
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", append=True)
            _count(counts, 0)
            for run in range(1, REPEATS + 1):
                failure = _run_again(item, sibling)
                if failure is not None:
                    return failure
                _count(counts, run)
    finally:
        gc.unfreeze()
    for numbers, what in zip(counts, ["references", ".NET handles"]):
        steps = [after - before for before, after in zip(numbers, numbers[1:])]
        if all(step > 0 for step in steps):
            return f"{what} grow run over run: {steps}"
    return None


@pytest.hookimpl(tryfirst=True)
def pytest_runtest_protocol(item, nextitem):
    if not isinstance(item, pytest.Function) or item.get_closest_marker("refcount_exempt") is not None:
        return None
    item.ihook.pytest_runtest_logstart(nodeid=item.nodeid, location=item.location)
    sibling = _Sibling(item)
    reports = runtestprotocol(item, nextitem=sibling, log=False)
    if not any(report.failed or report.skipped for report in reports):
        problem = _growth(item, sibling)
        if problem is not None:
            call = next(report for report in reports if report.when == "call")
            call.outcome, call.longrepr = "failed", problem
    # The teardown towards the real next test ends the wider fixtures (the
    # test's own hooks have run their teardown already).
    ending = CallInfo.from_call(lambda: item.session._setupstate.teardown_exact(nextitem), when="teardown")
    final = item.ihook.pytest_runtest_makereport(item=item, call=ending)
    if reports[-1].when == "teardown" and not reports[-1].failed:
        reports[-1] = final
    for report in reports:
        item.ihook.pytest_runtest_logreport(report=report)
    item.ihook.pytest_runtest_logfinish(nodeid=item.nodeid, location=item.location)
    return True
