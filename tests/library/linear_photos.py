"""Photo-like pictures of a linear symbol, and the count of zxing-cpp workers
our reader has started: zxing-cpp 1.4 ended its worker on every such photo of
an EAN-13. Shared by the tests and the benchmark."""
import ctypes
import io
import random

from PIL import Image, ImageFilter


def photo(symbol, seed, size=1000):
    """JPEG bytes: the symbol (a grey picture) turned a few degrees on a blotched, noisy ground,
    blurred, with grain; every choice seeded (Pillow's own noise is not)."""
    rnd = random.Random(seed)
    symbol = symbol.rotate(rnd.choice([-4, -3, 3, 4]), expand=True, fillcolor=255)
    ground = Image.frombytes("L", (size, size), rnd.randbytes(size * size)).point(lambda v: 150 + v // 5)
    for _ in range(25):
        x, y, w, h = rnd.randint(0, size), rnd.randint(0, size), rnd.randint(20, 200), rnd.randint(20, 200)
        ground.paste(rnd.randint(60, 220), (x, y, min(size, x + w), min(size, y + h)))
    ground = ground.filter(ImageFilter.GaussianBlur(1.2))
    ground.paste(symbol, ((size - symbol.width) // 2, (size - symbol.height) // 2))
    grain = Image.frombytes("L", (size, size), rnd.randbytes(size * size))
    out = io.BytesIO()
    Image.blend(ground.filter(ImageFilter.GaussianBlur(0.8)), grain, 0.1).save(out, "JPEG", quality=80)
    return out.getvalue()


def workers_started():
    """How many zxing-cpp workers this process has started (our layer, loaded by the reader)."""
    with open("/proc/self/maps") as maps:
        path = next(line.split()[-1] for line in maps if "libvexlor_zxread" in line)
    started = ctypes.CDLL(path).vx_zx_workers_started
    started.restype = ctypes.c_int64
    return started()
