"""Cost of reading a driver-ID jurisdiction subfile by position, per element,
in nanoseconds, beside the floors measured in the same run: a Python list,
and the typed list of the same codetext's subfile directory, whose reads also
make one wrapper per element. Iteration reads one item more than it yields.

    scripts/bench            (or: python3 bench/bench_codetexts.py after a build)
"""
import timeit

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402

N = 200
DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def per_element_ns(statement, number=20, repeat=5, **names):
    best = min(timeit.repeat(statement, number=number, repeat=repeat, globals=names))
    return best / number / N * 1e9


def main():
    cb = barcode.complexbarcode
    codetext = cb.USADriveIdCodetext()
    subfile = codetext.jurisdiction_specific_subfile
    directory = codetext.subfile_designator
    for i in range(N):
        subfile.add_or_replace("Z" + DIGITS[i // 36] + DIGITS[i % 36], str(i))
        directory.append(cb.USADriveIdCodetext.SubfileProperties())
    assert subfile.count == len(directory) == N
    items = list(range(N))
    rows = [
        ("floor: Python list, index", per_element_ns("for i in r: s[i]", s=items, r=range(N))),
        ("typed list (directory), index", per_element_ns("for i in r: s[i]", s=directory, r=range(N))),
        ("subfile, index", per_element_ns("for i in r: s[i]", s=subfile, r=range(N))),
        ("typed list (directory), iteration", per_element_ns("for x in s: pass", s=directory)),
        ("subfile, iteration", per_element_ns("for x in s: pass", s=subfile)),
    ]
    floor, typed = rows[0][1], rows[1][1]
    print(f"{'per element':36} {'ns':>9} {'x list':>8} {'x typed':>8}")
    for name, ns in rows:
        print(f"{name:36} {ns:9.1f} {ns / floor:8.1f} {ns / typed:8.1f}")


if __name__ == "__main__":
    main()
