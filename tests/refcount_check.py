"""pytest plugin: runs each test several more times under a debug
interpreter and fails a test whose total reference count
(sys.gettotalrefcount()) or live .NET handle count grows run over run.

Each repeat is a whole run of the test (its function-scoped fixtures set up
and torn down again, wider fixtures kept), but the counts leave pytest's own
bookkeeping out: its reports are dropped, and the report sections and the
finalizers it adds to wider fixtures per run are dropped after each run. The first counts are taken after the regular run, which warms every
cache the test fills once. A test marked refcount_exempt(reason) runs once:
for growth that is the interpreter's own, not this system's. So does a test
that calls a decoder of a release-built extension (zxing-cpp's): its own
reference counting escapes the debug interpreter's totals, which then drift
with each call.

    scripts/refcount     (builds for python3.11-dbg, then runs the suite so)
"""
import array
import functools
import gc
import sys

import pytest
from _pytest.runner import CallInfo, runtestprotocol

REPEATS = 3


# The release-built decoders the tests call, and how many calls reached them.
_RELEASE_BUILT = {"zxingcpp": ("read_barcode", "read_barcodes")}
_release_built_calls = [0]


def _counting(function):
    @functools.wraps(function)
    def counted(*args, **kwargs):
        _release_built_calls[0] += 1
        return function(*args, **kwargs)
    return counted


def pytest_configure(config):
    if not hasattr(sys, "gettotalrefcount"):
        raise pytest.UsageError("the reference count check needs a debug interpreter, such as python3.11-dbg")
    for module_name, functions in _RELEASE_BUILT.items():
        try:
            module = __import__(module_name)
        except ImportError:
            continue
        for name in functions:
            setattr(module, name, _counting(getattr(module, name)))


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


def _settle_dotnet():
    """Runs .NET's collector and finalizers, and releases the Python objects
    that .NET let go of that way (a wrapper never disposed holds its Python
    implementation until then): what .NET is done with is no growth."""
    if "vexlor.barcode" not in sys.modules:
        return
    import vexlor_objprobe
    if vexlor_objprobe.collect_dotnet_garbage():
        # Queued by the finalizers; a handle freed from Python releases them.
        vexlor_objprobe.free_handle(vexlor_objprobe.sample_handle("settle"))


def _count(into, index):
    # Stored as raw numbers, so that keeping them adds no references.
    gc.collect()
    _settle_dotnet()
    gc.collect()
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
    release_built_calls = _release_built_calls[0]
    reports = runtestprotocol(item, nextitem=sibling, log=False)
    checked = release_built_calls == _release_built_calls[0]
    if checked and not any(report.failed or report.skipped for report in reports):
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
