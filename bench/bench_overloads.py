"""Cost of reaching a member's second or third overload beside its first, in
nanoseconds per call, measured in the same run; the trial skips the
overloads that do not fit without building their error texts. The ratios
include each overload's own work: set_code_text's first takes one byte
string, its third two texts and a flag; by keyword, the interpreter also
builds a dictionary of as many names.

    scripts/bench            (or: python3 bench/bench_overloads.py after a build)
"""
import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402
from bench_calls import per_call_ns  # noqa: E402

gen = barcode.generation


def main():
    g = gen.BarcodeGenerator(gen.EncodeTypes.QR, "123")
    groups = [
        ("set_code_text", [
            ("1st (code_bytes)", "f(b'hello')"),
            ("2nd (code_text, encoding)", "f('hello', 'utf-8')"),
            ("3rd (code_text, encoding, insert_bom)", "f('hello', 'utf-8', False)"),
        ], {"f": g.set_code_text}),
        ("set_code_text, by keyword", [
            ("1st", "f(code_bytes=b'hello')"),
            ("2nd", "f(code_text='hello', encoding='utf-8')"),
            ("3rd", "f(code_text='hello', encoding='utf-8', insert_bom=False)"),
        ], {"f": g.set_code_text}),
        ("BarcodeGenerator(...)", [
            ("1st (encode_type)", "C(E.QR)"),
            ("2nd (encode_type, code_text)", "C(E.QR, 'hello')"),
        ], {"C": gen.BarcodeGenerator, "E": gen.EncodeTypes}),
    ]
    print(f"{'overload reached':44} {'ns/call':>9} {'x 1st':>7}")
    for member, rows, names in groups:
        print(member)
        first = None
        for label, statement in rows:
            ns = per_call_ns(statement, number=20_000 if "C(" in statement else 200_000, **names)
            first = first or ns
            print(f"  {label:42} {ns:9.1f} {ns / first:7.2f}")


if __name__ == "__main__":
    main()
