"""Cost of a call through the binding, in nanoseconds per call, beside the
floor measured in the same run: a C getter of the module that never reaches
.NET, and the cheapest .NET entry there is (an int in, an int out).

    scripts/bench            (or: python3 bench/bench_calls.py after a build)
"""
import timeit

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
import vexlor_testprobe as probe  # noqa: E402

gen = barcode.generation


def per_call_ns(statement, number=200_000, repeat=5, **names):
    best = min(timeit.repeat(statement, number=number, repeat=repeat, globals=names))
    return best / number * 1e9


def main():
    generator = gen.BarcodeGenerator(gen.EncodeTypes.QR, "123")
    version = barcode.VERSION
    rows = [
        ("floor: C getter, no .NET (VERSION.major)", per_call_ns("v.major", v=version)),
        ("floor: .NET entry int -> int", per_call_ns("echo(7)", echo=probe.echo_int)),
        ("property read (g.code_text)", per_call_ns("g.code_text", g=generator)),
        ("property write (g.code_text = s)", per_call_ns("g.code_text = s", g=generator, s="hello")),
        ("static member read (EncodeTypes.QR)", per_call_ns("E.QR", E=gen.EncodeTypes)),
        ("method with a str (BaseEncodeType.parse)", per_call_ns("p('QR')", p=gen.BaseEncodeType.parse)),
    ]
    c_floor = rows[0][1]
    net_floor = rows[1][1]
    print(f"{'call':46} {'ns/call':>9} {'x C floor':>10} {'x .NET floor':>13}")
    for name, ns in rows:
        print(f"{name:46} {ns:9.1f} {ns / c_floor:10.1f} {ns / net_floor:13.1f}")


if __name__ == "__main__":
    main()
