"""Cost of the typed collections per element, in nanoseconds, beside the
floor measured in the same run: a Python list, and the untyped .NET list
wrapper of `_interop` over the same items.

    scripts/bench            (or: python3 bench/bench_collections.py after a build)
"""
import timeit

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
import vexlor_colprobe as colprobe  # noqa: E402

N = 1000


def per_element_ns(statement, number=20, repeat=5, **names):
    best = min(timeit.repeat(statement, number=number, repeat=repeat, globals=names))
    return best / number / N * 1e9


def main():
    items = [f"item{i}" for i in range(N)]
    typed = colprobe.make("List<string>", items, barcode._tandro._generic._ListWrapper_B3A70401)
    untyped = colprobe.make("List<string>", items, barcode._tandro._interop._IListWrapper)
    types_ = barcode.generation.EncodeTypes.all_encode_types
    rows = [
        ("floor: Python list, index", per_element_ns("for i in r: s[i]", s=items, r=range(N))),
        ("untyped .NET list, index", per_element_ns("for i in r: s[i]", s=untyped, r=range(N))),
        ("typed str list, index", per_element_ns("for i in r: s[i]", s=typed, r=range(N))),
        ("typed str list, slice read (bulk)", per_element_ns("s[:]", s=typed)),
        ("typed str list, iteration", per_element_ns("for x in s: pass", s=typed)),
        ("untyped .NET list, iteration", per_element_ns("for x in s: pass", s=untyped)),
        ("typed class array, copy (per element)",
         per_element_ns("s.copy()", s=types_) * N / len(types_)),
    ]
    floor = rows[0][1]
    untyped_floor = rows[1][1]
    print(f"{'per element':40} {'ns':>9} {'x list':>8} {'x untyped':>10}")
    for name, ns in rows:
        print(f"{name:40} {ns:9.1f} {ns / floor:8.1f} {ns / untyped_floor:10.1f}")


if __name__ == "__main__":
    main()
