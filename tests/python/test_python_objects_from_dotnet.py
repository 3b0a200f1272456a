"""Python lists, sequences, iterables and iterators lent to .NET: .NET reads
them element by element through the module's callbacks, with their result
codes, and changes lists through its IList proxy."""
import gc
import weakref

import pytest

from colprobe_support import colprobe, handles_balance, no_unraisable  # noqa: F401

pytestmark = no_unraisable

VALUES = [1, "two", 3.5, None, True, b"six", 2 ** 40]


class Sequence:
    """A sequence that is no list: a length and item access only."""

    def __init__(self, items, fail_at=None, error=KeyError):
        self.items, self.fail_at, self.error = list(items), fail_at, error

    def __len__(self):
        return len(self.items)

    def __getitem__(self, index):
        if index == self.fail_at:
            raise self.error("refused")
        return self.items[index]


class Text(str):
    """A str subclass that can be watched through weak references."""


@pytest.fixture
def watched():
    """Fresh Text objects with weak references to each, to prove that every
    item handed to .NET is released once .NET has read it."""
    refs = []

    def fresh(text):
        item = Text(text)
        refs.append(weakref.ref(item))
        return item

    yield fresh
    gc.collect()
    assert refs and all(ref() is None for ref in refs), "an item read by .NET was never released"


# ---------------------------------------------------------------------------
# Reading element by element


@pytest.mark.parametrize("make_source, converter", [
    (list, "ilist"),
    (tuple, "ilist"),
    (Sequence, "ilist"),
    (list, "iterable"),
    (Sequence, "icollection"),
    (iter, "iter"),
    (lambda values: (v for v in values), "iter"),
], ids=["list", "tuple", "sequence", "iterable list", "sized sequence", "iterator", "generator"])
def test_dotnet_reads_every_element(make_source, converter):
    assert colprobe.read_items(make_source(VALUES), converter) == [
        v if not isinstance(v, bytes) else bytearray(v) for v in VALUES]


@pytest.mark.parametrize("source, index, expected", [
    ([10, 20], 1, 20),
    ((10, 20), 0, 10),
    (Sequence([10, 20]), 1, 20),
    # The sequence protocol counts a negative index from the end.
    ((10, 20), -1, 20),
])
def test_element_read_code_0_gives_the_item(source, index, expected):
    assert colprobe.item_code(source, index) == (0, expected)


@pytest.mark.parametrize("source, index, code, error", [
    ([10, 20], 2, -2, IndexError),
    # A list index is taken as it is: -1 is out of range.
    ([10, 20], -1, -2, IndexError),
    ((10, 20), 5, -2, IndexError),
    (Sequence([10, 20], fail_at=1), 1, -1, KeyError),
    (Sequence([10, 20], fail_at=1, error=IndexError), 1, -2, IndexError),
    ([object()], 0, -1, TypeError),
    ((object(),), 0, -1, TypeError),
])
def test_element_read_failure_codes(source, index, code, error):
    got, raised = colprobe.item_code(source, index)
    assert (got, type(raised)) == (code, error)


def test_sequence_items_are_released_after_dotnet_read_them(watched):
    source = Sequence([watched(f"item {i}") for i in range(3)])
    assert colprobe.read_items(source, "ilist") == ["item 0", "item 1", "item 2"]
    source.items.clear()


def test_sequence_items_made_on_each_read_are_released(watched):
    class Fresh(Sequence):
        def __getitem__(self, index):
            return watched(f"fresh {index}")

    assert colprobe.read_items(Fresh(range(3)), "ilist") == ["fresh 0", "fresh 1", "fresh 2"]
    assert colprobe.item_code(Fresh(range(3)), 2) == (0, "fresh 2")


def test_iterator_items_are_released_after_dotnet_read_them(watched):
    assert colprobe.read_items((watched(str(i)) for i in range(3)), "iter") == ["0", "1", "2"]
    assert colprobe.read_items(map(watched, "ab"), "iterable") == ["a", "b"]


def test_failing_iteration_reaches_the_caller():
    def failing():
        yield 1
        raise KeyError("stop")

    with pytest.raises(KeyError):
        colprobe.read_items(failing(), "iter")


# ---------------------------------------------------------------------------
# Searching and lengths


@pytest.mark.parametrize("make_source", [list, tuple], ids=["list", "sequence"])
@pytest.mark.parametrize("which, value, code", [
    (0, 20, 1), (0, 99, 0), (1, 30, 2), (1, 99, -1),
], ids=["contains", "contains missing", "index", "index missing"])
def test_search_codes(make_source, which, value, code):
    assert colprobe.search_code(make_source([10, 20, 30]), which, value) == (code, None)


class Uncomparable:
    def __eq__(self, other):
        raise ArithmeticError("no comparison")


@pytest.mark.parametrize("make_source", [list, tuple], ids=["list", "sequence"])
@pytest.mark.parametrize("which, code", [(0, -1), (1, -2)], ids=["contains", "index"])
def test_search_failure_codes_leave_the_error(make_source, which, code):
    got, raised = colprobe.search_code(make_source([Uncomparable()]), which, 5)
    assert (got, type(raised)) == (code, ArithmeticError)


@pytest.mark.parametrize("source, slot, index, expected", [
    ([1, 2, 3], 0, 0, (3, None)),
    ((1, 2), 3, 0, (2, None)),
    ({1: 2}, 5, 0, (1, None)),
])
def test_length_codes(source, slot, index, expected):
    assert colprobe.collection_code(source, slot, index) == expected


@pytest.mark.parametrize("source, slot, index, code, error", [
    ([1, 2], 1, 5, -2, IndexError),
    (iter([]), 5, 0, -1, TypeError),
])
def test_collection_failure_codes(source, slot, index, code, error):
    got, raised = colprobe.collection_code(source, slot, index)
    assert (got, type(raised)) == (code, error)


def test_remove_at_pops_from_the_list():
    items = [1, 2, 3]
    assert colprobe.collection_code(items, 1, 0) == (0, None)
    assert items == [2, 3]


# ---------------------------------------------------------------------------
# .NET changing a Python list through IList

COUNT, GET, SET, ADD, INSERT, REMOVE, CONTAINS, INDEX_OF, REMOVE_AT, CLEAR = range(10)


@pytest.mark.parametrize("op, index, value, result, after", [
    (COUNT, 0, None, 3, [1, 2, 3]),
    (GET, 1, None, 2, [1, 2, 3]),
    (SET, 1, "x", None, [1, "x", 3]),
    (ADD, 0, 4, 3, [1, 2, 3, 4]),
    (INSERT, 1, 9, None, [1, 9, 2, 3]),
    (REMOVE, 0, 2, None, [1, 3]),
    (REMOVE, 0, 99, None, [1, 2, 3]),
    (CONTAINS, 0, 3, True, [1, 2, 3]),
    (CONTAINS, 0, 99, False, [1, 2, 3]),
    (INDEX_OF, 0, 3, 2, [1, 2, 3]),
    (INDEX_OF, 0, 99, -1, [1, 2, 3]),
    (REMOVE_AT, 0, None, None, [2, 3]),
    (CLEAR, 0, None, None, []),
])
def test_dotnet_list_operations_act_on_the_python_list(op, index, value, result, after):
    items = [1, 2, 3]
    assert colprobe.list_op(items, op, index, value) == result
    assert items == after


@pytest.mark.parametrize("op, index", [(GET, 3), (GET, -1), (SET, 3), (REMOVE_AT, -1), (REMOVE_AT, 3), (INSERT, -1),
                                       (INSERT, 4)])
def test_index_errors_of_the_list_become_dotnet_range_errors(op, index):
    items = [1, 2, 3]
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System.ArgumentOutOfRangeException\)"):
        colprobe.list_op(items, op, index, 0)
    assert items == [1, 2, 3]


def test_a_sequence_is_read_only_to_dotnet():
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System.NotSupportedException\)"):
        colprobe.list_op((1, 2), ADD, 0, 3)
