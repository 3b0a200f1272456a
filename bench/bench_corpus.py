"""The black-box corpus (tests/corpus/) read by our reader beside zxing-cpp
(Debian's python3-zxing-cpp, zxingcpp.read_barcodes, every format) and zbar
(zbarimg of zbar-tools, its default symbologies): per folder, the symbols
each reads right and its wrong findings (a text not in the picture, or a
symbol reported twice), then the same summed per degradation and per family.

Our reader names the type as well, and must name it right; the peers name
formats of their own, so theirs are judged by text alone, in the forms they
give it (GS1 data without parentheses, UPC-A as EAN-13 with a leading zero,
UPC-E expanded, DataBar with its AI 01).

    python3 bench/bench_corpus.py            (after a build)
    python3 bench/bench_corpus.py --folders  (every folder, not just the sums)
    python3 bench/bench_corpus.py --write-peers  (and the peers' counts per folder into
                                                  tests/corpus/peer_counts.json)

zxing-cpp 1.4 ends its process with an assertion on some pictures (stacked
DataBar among them): it reads in a child process, started again after such
an end, and the picture counts as read by nothing.
"""
import json
import os
import subprocess
import sys

import build_env  # noqa: F401  (the build on the path)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "library"))
import corpus_support as corpus  # noqa: E402

ZXING_CHILD = r"""
import json, sys, zxingcpp
from PIL import Image
for line in sys.stdin:
    found = zxingcpp.read_barcodes(Image.open(line.rstrip("\n")).convert("L"))
    print(json.dumps([r.text for r in found]), flush=True)
"""


class ZXing:
    """zxing-cpp in a child process of Debian's python3, started again when an assertion ends it."""

    def __init__(self):
        self.child = None
        self.crashes = 0

    def read(self, path):
        if self.child is None:
            self.child = subprocess.Popen(["/usr/bin/python3", "-c", ZXING_CHILD], stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.child.stdin.write(path + "\n")
        self.child.stdin.flush()
        line = self.child.stdout.readline()
        if not line:
            self.child.wait()
            self.child = None
            self.crashes += 1
            return []
        return json.loads(line)

    def close(self):
        if self.child is not None:
            self.child.stdin.close()
            self.child.wait()


def zbar(path):
    done = subprocess.run(["zbarimg", "-q", "--raw", "--nodbus", path], capture_output=True, timeout=60)
    # Not splitlines(): it would also split at the GS separator of GS1 data.
    return done.stdout.decode("utf-8", errors="replace").split("\n")[:-1]


def plain(text):
    return text.replace("(", "").replace(")", "").replace("\x1d", "")


def upce_as_upca(upce):
    """The UPC-A a UPC-E stands for (number system, eight digits with the check)."""
    system, d, check = upce[0], upce[1:7], upce[7]
    last = d[5]
    if last in "012":
        body = d[0:2] + last + "0000" + d[2:5]
    elif last == "3":
        body = d[0:3] + "00000" + d[3:5]
    elif last == "4":
        body = d[0:4] + "00000" + d[4]
    else:
        body = d[0:5] + "0000" + last
    return system + body + check


def peer_forms(symbol):
    """The texts a peer may give for the symbol, plain."""
    forms = {plain(text) for _, text in corpus.readings(symbol)}
    text = symbol["text"]
    if symbol["type"].startswith("DATABAR") and "EXPANDED" not in symbol["type"]:
        forms.add("01" + text)
    if symbol["type"] == "UPCA":
        forms.add("0" + text)
    if symbol["type"] == "UPCE":
        forms.add("0" + upce_as_upca(text))
    return forms


def peer_accepts(symbol, text):
    return plain(text) in peer_forms(symbol)


COLUMNS = ["ours", "ours HQ", "zxing-cpp", "zbar"]


def measure():
    """{picture name: {column: (right, wrong)}} over the corpus."""
    zxing = ZXing()
    results = {}
    try:
        for picture in corpus.pictures():
            found = {
                "ours": (corpus.read(picture, "every-type"), corpus.ours_accepts),
                "ours HQ": (corpus.read(picture, "every-type-high-quality"), corpus.ours_accepts),
                "zxing-cpp": (zxing.read(picture.path), peer_accepts),
                "zbar": (zbar(picture.path), peer_accepts),
            }
            results[picture] = {column: corpus.judge(picture.symbols, findings, accepts)
                                for column, (findings, accepts) in found.items()}
    finally:
        zxing.close()
    return results, zxing.crashes


def table(title, groups, results):
    """One row per group: symbols, then right (wrong) per column."""
    print(f"\n{title:34} {'symbols':>7} " + " ".join(f"{c:>11}" for c in COLUMNS))
    totals = [0, [0] * len(COLUMNS), [0] * len(COLUMNS)]
    for name in sorted(groups):
        pictures = groups[name]
        symbols = sum(len(p.symbols) for p in pictures)
        right = [sum(results[p][c][0] for p in pictures) for c in COLUMNS]
        wrong = [sum(len(results[p][c][1]) for p in pictures) for c in COLUMNS]
        totals[0] += symbols
        totals[1] = [a + b for a, b in zip(totals[1], right)]
        totals[2] = [a + b for a, b in zip(totals[2], wrong)]
        print(f"{name:34} {symbols:7} " + " ".join(f"{r:5} ({w:3})" for r, w in zip(right, wrong)))
    print(f"{'all':34} {totals[0]:7} " + " ".join(f"{r:5} ({w:3})" for r, w in zip(totals[1], totals[2])))


def grouped(pictures, key):
    groups = {}
    for p in pictures:
        groups.setdefault(key(p), []).append(p)
    return groups


def write_peers(pictures, results):
    """Each folder's symbols and the symbols each peer reads right, beside the table of expected counts."""
    peers = {}
    for folder, here in sorted(grouped(pictures, lambda p: p.folder).items()):
        peers[folder] = {"symbols": sum(len(p.symbols) for p in here)}
        for column in ("zxing-cpp", "zbar"):
            peers[folder][column] = sum(results[p][column][0] for p in here)
    with open(os.path.join(corpus.CORPUS, "peer_counts.json"), "w", encoding="utf-8") as f:
        json.dump(peers, f, indent=1)
        f.write("\n")


def main():
    results, crashes = measure()
    pictures = list(results)
    if "--write-peers" in sys.argv[1:]:
        write_peers(pictures, results)
    print("symbols read right (wrong findings); ours: every type, default and high-quality presets")
    if "--folders" in sys.argv[1:]:
        table("folder", grouped(pictures, lambda p: p.folder), results)
    table("degradation", grouped(pictures, lambda p: p.folder.split("/")[-1] if p.symbols else "none (no barcode)"),
          results)
    table("family", grouped(pictures, lambda p: p.folder.split("/")[1] if p.symbols else "none (no barcode)"),
          results)
    print(f"\nzxing-cpp ended its process on {crashes} of {len(pictures)} pictures")
    print("\nwrong findings:")
    for p in pictures:
        for column in COLUMNS:
            for finding, why in results[p][column][1]:
                print(f"  {column:10} {p.name}: {finding!r} ({why})")


if __name__ == "__main__":
    main()
