"""The black-box corpus (tests/corpus/): pictures of other encoders and of
our generator, degraded, and pictures of no barcode, each with what it holds.

Every picture is read under every supported type at the default and the
high-quality preset, and with its own types named. Two rules:
  1. no wrong read: no type or text that is not in the picture, no symbol
     reported twice (a miss is no fault; a wrong read is);
  2. per folder, at least as many symbols read right as the committed table
     tests/corpus/expected_counts.json says, so that a change that loses
     reads fails. A change that reads more raises the table
     (tests/library/corpus_support.py --write-counts).

The reader's behaviour, not the binding's: Debian's interpreter runs it."""
import sys

import pytest

import corpus_support as corpus

pytestmark = pytest.mark.skipif(not sys.executable.startswith("/usr/bin/python3") or
                                hasattr(sys, "gettotalrefcount"),
                                reason="the reader's corpus runs under Debian's release interpreter only")

PICTURES = corpus.pictures()

# Wrong reads today's reader makes on corpus pictures, (mode, picture): why. The reader is to lose
# them; an entry that no longer reads wrong fails (strict), so that it leaves this list.
EVERY_TYPE = ("every-type", "every-type-high-quality")
HIGH_QUALITY = ("every-type-high-quality",)
KNOWN_WRONG_CASES = []
KNOWN_WRONG = {}
for _reason, _modes, _names in KNOWN_WRONG_CASES:
    for _key in ((mode, name) for mode in _modes for name in _names):
        KNOWN_WRONG[_key] = "; ".join(filter(None, [KNOWN_WRONG.get(_key), _reason]))

MODE_PICTURES = [(mode, picture) for mode in corpus.MODES for picture in PICTURES if corpus.applies(picture, mode)]
_read = {}


def findings(mode, picture):
    """Our reader's findings on the picture in the mode, read once for both tests."""
    key = (mode, picture.name)
    if key not in _read:
        _read[key] = corpus.read(picture, mode)
    return _read[key]


def case(mode, picture):
    reason = KNOWN_WRONG.get((mode, picture.name))
    marks = [pytest.mark.xfail(reason=reason, strict=True)] if reason else []
    return pytest.param(mode, picture, marks=marks, id=f"{mode}:{picture.name}")


@pytest.mark.parametrize("mode, picture", [case(m, p) for m, p in MODE_PICTURES])
def test_nothing_is_read_that_is_not_in_the_picture(mode, picture):
    _, wrong = corpus.judge(picture.symbols, findings(mode, picture), corpus.ours_accepts)
    assert wrong == [], f"expected {picture.symbols}"


FOLDERS = sorted({p.folder for p in PICTURES})


@pytest.mark.parametrize("mode", list(corpus.MODES))
@pytest.mark.parametrize("folder", FOLDERS)
def test_each_folder_reads_at_least_its_expected_count(mode, folder):
    expected = corpus.expected_counts()[mode].get(folder, 0)
    here = [p for m, p in MODE_PICTURES if m == mode and p.folder == folder]
    right = sum(corpus.judge(p.symbols, findings(mode, p), corpus.ours_accepts)[0] for p in here)
    missed = [p.name for p in here
              if corpus.judge(p.symbols, findings(mode, p), corpus.ours_accepts)[0] < len(p.symbols)]
    assert right >= expected, f"{right} of {sum(len(p.symbols) for p in here)} read, {expected} expected; " \
                              f"missed: {missed}"


def test_the_tables_name_only_pictures_and_folders_of_the_corpus():
    """A picture or folder renamed or dropped leaves no entry behind that nothing checks."""
    table = corpus.expected_counts()
    assert set(table) == set(corpus.MODES)
    assert {f for counts in table.values() for f in counts} <= set(FOLDERS)
    assert set(KNOWN_WRONG) - {(mode, picture.name) for mode, picture in MODE_PICTURES} == set()


@pytest.mark.parametrize("found, right, wrong", [
    ([("QR", "a"), ("EAN13", "1")], 2, []),
    ([("QR", "a"), ("QR", "a")], 1, [(("QR", "a"), "reported twice")]),
    ([("MicroQR", "a"), ("EAN13", "2")], 0, [(("MicroQR", "a"), "not in the picture"),
                                             (("EAN13", "2"), "not in the picture")]),
    ([("Code39", "A+B")], 1, []),  # a reading the symbol's "also" allows
    ([], 0, []),
])
def test_findings_are_judged_against_every_symbol_of_the_picture(found, right, wrong):
    symbols = [corpus.symbol_of("QR", "a"), corpus.symbol_of("EAN13", "1"),
               corpus.symbol_of("CODE_39_FULL_ASCII", "Ab", ("CODE39", "A+B"))]
    assert corpus.judge(symbols, found, corpus.ours_accepts) == (right, wrong)
