"""How soon a read given a timeout ends, beside the timeout itself: a read
of a 64-megapixel GIF (one black pixel on a blank canvas, 35 bytes) with
the max-quality preset, whose passes take seconds each, given 100, 500 and
2000 ms. The first timed read of the process is timed apart (its worker
thread starts then). Medians of a few runs each; the ratio is time taken
over the timeout (1.00 is on time).

    python3 bench/bench_timeout.py [RUNS]       (after a build; scripts/bench runs it too)
"""
import io
import pathlib
import statistics
import sys
import time

import build_env  # noqa: F401  (the build on the path)
import vexlor.barcode as barcode  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "library"))
from hostile_pictures import gif_canvas  # noqa: E402

rec = barcode.barcoderecognition
RUNS = int(sys.argv[1]) if len(sys.argv) > 1 else 3


def timed_read(reader, timeout):
    reader.timeout = timeout
    start = time.perf_counter()
    try:
        reader.read_bar_codes()
    except RuntimeError as error:
        assert "TimeoutException" in str(error), error
    return (time.perf_counter() - start) * 1000


def main():
    picture = gif_canvas(8000, 8000)
    with rec.BarCodeReader(io.BytesIO(picture)) as reader:
        reader.quality_settings = rec.QualitySettings.max_quality
        first = timed_read(reader, 100)
        print(f"{'read given':28} {'median ms':>10} {'ratio':>7}")
        print(f"{'100 ms, first of the process':28} {first:10.0f} {first / 100:7.2f}")
        for timeout in (100, 500, 2000):
            times = [timed_read(reader, timeout) for _ in range(RUNS)]
            median = statistics.median(times)
            print(f"{str(timeout) + ' ms':28} {median:10.0f} {median / timeout:7.2f}")


if __name__ == "__main__":
    main()
