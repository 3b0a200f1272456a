"""Cost of a huge code text font under an EAN/UPC symbol: its digits stand
under the bars, so the font grows the picture's height only, and the text
is drawn where it falls on the picture. Each size is drawn in a child
process of its own, which reports its time and its peak memory; the peer
is the same symbol with the default font, in the same run.

    python3 bench/bench_code_text_font.py     (after a build)
"""
import subprocess
import sys

CHILD = """
import io, resource, sys, time
import build_env
import vexlor.barcode as barcode
gen = barcode.generation
name, text, size = sys.argv[1], sys.argv[2], float(sys.argv[3])
with gen.BarcodeGenerator(getattr(gen.EncodeTypes, name), text) as generator:
    generator.save(io.BytesIO(), gen.BarCodeImageFormat.PNG)  # warm
    if size:
        generator.parameters.barcode.code_text_parameters.font.size.pixels = size
    start = time.perf_counter()
    out = io.BytesIO()
    generator.save(out, gen.BarCodeImageFormat.PNG)
    took = time.perf_counter() - start
print(took, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024, len(out.getvalue()))
"""

SYMBOLS = [("EAN13", "400638133393"), ("UPCE", "0123456"), ("ISBN", "978316148410")]
SIZES = [0, 1000, 10000, 30000]


def run(name, text, size):
    done = subprocess.run([sys.executable, "-c", CHILD, name, text, str(size)], capture_output=True, text=True,
                          check=True, timeout=600, cwd=__file__.rsplit("/", 1)[0])
    took, peak, length = done.stdout.split()
    return float(took), float(peak), int(length)


def main():
    print(f"{'symbol':8} {'font px':>8} {'ms':>8} {'x peer':>7} {'peak MB':>8} {'x peer':>7} {'PNG bytes':>10}")
    for name, text in SYMBOLS:
        peer = None
        for size in SIZES:
            took, peak, length = run(name, text, size)
            peer = peer or (took, peak)
            print(f"{name:8} {size or 'default':>8} {took * 1e3:8.1f} {took / peer[0]:7.1f} {peak:8.0f} "
                  f"{peak / peer[1]:7.2f} {length:10}")


if __name__ == "__main__":
    main()
