"""Hostile input to the generator, in child processes: every encode type
with hostile code texts (empty, past each capacity, NUL and control
characters, lone surrogates, characters beyond the BMP, broken GS1, huge
numbers, composite separators, extended code text with extreme ECIs and
control elements, the complex codetexts at their limits) and with extreme
settings (every symbology setting of the parameters at and past its range,
sizes, resolution, supplement, patch format). Each case must end with a
picture or a Python exception: a child that dies, a case that runs longer
than --hang seconds or grows the child past --memory MB is recorded with
its reproducer (the case's seed), and the run goes on in a new child.
.NET exceptions of the kinds a bug throws (NullReference, IndexOutOfRange,
InvalidCast, Overflow...) are recorded too.

    python3 bench/fuzz_generation.py --minutes 30 --jobs 4 [--seed N] [--record DIR]
    python3 bench/fuzz_generation.py --replay SEED:INDEX     (one case, in this process, verbosely)

With --record DIR each child appends every request handed to libzint to a
file there (bench/zint_asan/record.c, LD_PRELOADed), for replay against a
libzint built with AddressSanitizer (bench/zint_asan/README.md).
"""
import argparse
import collections
import json
import os
import pathlib
import random
import select
import subprocess
import sys
import time

import build_env  # noqa: F401  (the build on the path and in the environment)

HERE = pathlib.Path(__file__).resolve().parent
TESTS = HERE.parent / "tests" / "library"
SUSPICIOUS = ("NullReferenceException", "IndexOutOfRangeException", "InvalidCastException", "OverflowException",
              "DivideByZeroException", "AccessViolationException", "KeyNotFoundException", "NotImplementedException",
              "ArrayTypeMismatchException", "InvalidProgramException", "ExecutionEngineException",
              "StackOverflowException", "FormatException", "NullReference")
# An ArgumentOutOfRangeException of the framework's own (a bad index), not one of our refusals.
FRAMEWORK_RANGE = ("Index was out of range", "startIndex", "Specified argument was out of the range",
                   "(Parameter 'length')", "(Parameter 'index')", "(Parameter 'count')", "Non-negative number")

# ---- the cases --------------------------------------------------------------------------------------------

INTS = [-2 ** 31, -2 ** 31 + 1, -100000, -255, -2, -1, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 20,
        24, 26, 27, 29, 30, 31, 32, 33, 36, 37, 39, 40, 41, 44, 45, 48, 50, 60, 63, 64, 65, 84, 90, 99, 100, 101, 127,
        128, 144, 200, 254, 255, 256, 899, 900, 901, 999, 1000, 65535, 65536, 811799, 999999, 1000000, 2 ** 31 - 1]
FLOATS = [0.0, -1.0, -1e30, 1e-30, 1e-6, 0.01, 0.5, 1.0, 2.0, 3.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e9, 1e30,
          3.4e38, 1e300, float("inf"), float("-inf"), float("nan")]
STRINGS = ["", "0", "1", "A", "x" * 32, "x" * 33, "1" * 100, "é", "\x00", "\ud800", "\U0001f600" * 20, "\\", "|",
           "(01)", "9" * 40, "\x1d\x1e\x04", "x" * 5000]

CHUNKS = ["0", "1", "9", "12345678901231", "A", "Z", "a", "z", " ", "-", ".", "$", "/", "+", "%", "*", ":",
          "(", ")", "[", "]", "|", "\\", "^", "~", "\x00", "\x01", "\x04", "\x09", "\x0a", "\x0d", "\x1b", "\x1d",
          "\x1e", "\x1f", "\x7f", "\x80", "\x9f", "\xa0", "\xe9", "\xff", "\u0100", "\u03a9", "\u0416", "\u20ac",
          "\u2028", "\u202e", "\u3042", "\u4e2d", "\u9fa5", "\uac00", "\ufeff", "\ufffd", "\uffff", "\ud800",
          "\udfff", "\U0001f600", "\U00020000", "\U0010ffff",
          "(01)", "(00)", "(10)", "(21)", "(8200)", "(99)", "(01)12345678901231", "(11)991231", "(3103)000123",
          "(90)", "(7011)", "(8110)", "(9999)", "(0)", "(123456)", "()", "((", "))", "(01", "01)", "[01]", "(420)",
          "\\000026", "\\000003", "\\000899", "\\999999", "\\000000", "\\000170", "\\000020", "\\<FNC1>",
          "\\<FNC3:INIT>", "\\<SA:1/2>", "\\<SA:0/99999>", "\\<SA:-1/2147483647>", "\\<MODE:X>", "\\<BINARY>",
          "\\<GB18030-4>", "\\<", "\\\\", "[)>\x1e01\x1d96", "152382802\x1d840\x1d001\x1d", "[)>\x1e05\x1d",
          "+A999", "/$$", "+/EU", "FNC1", "<FNC1>"]

LENGTHS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 25, 30, 31, 32, 33, 34, 35,
           45, 48, 50, 60, 64, 70, 74, 80, 84, 90, 93, 99, 100, 101, 120, 127, 128, 129, 138, 143, 150, 160, 200,
           250, 255, 256, 257, 300, 360, 400, 500, 512, 600, 700, 800, 1000, 1024, 1100, 1264, 1500, 1558, 1800,
           1850, 2000, 2048, 2335, 2953, 3000, 3064, 3116, 3550, 4000, 4096, 4296, 5000, 7089, 7827, 8000, 10000,
           16384, 30000, 65536, 100000, 300000]


def hostile_text(rng, sample):
    """A code text: a sample of the type, mutated; a run of one kind of
    character to a length about a capacity; or a mix of hostile pieces."""
    kind = rng.random()
    if kind < 0.3 and sample:
        text = list(sample)
        for _ in range(rng.choice([1, 1, 2, 3, 8])):
            where = rng.randrange(len(text) + 1)
            action = rng.randrange(4)
            if action == 0:
                text.insert(where, rng.choice(CHUNKS))
            elif action == 1 and text:
                del text[min(where, len(text) - 1)]
            elif action == 2 and text:
                text[min(where, len(text) - 1)] = rng.choice(CHUNKS)
            else:
                text = (text * rng.choice([2, 3, 10, 50]))[:400000]
        return "".join(text)
    if kind < 0.6:
        unit = rng.choice(CHUNKS + ["0", "1", "9", "A", "a", "\xe9", "\u4e2d", "\x00"] * 4)
        length = rng.choice(LENGTHS)
        return (unit * (length // max(1, len(unit)) + 1))[:length] if length else ""
    if kind < 0.7:
        return "|".join(hostile_text(rng, sample) for _ in range(rng.choice([2, 2, 3])))
    pieces = [rng.choice(CHUNKS) for _ in range(rng.choice([1, 2, 3, 5, 10, 30, 100, 400]))]
    return "".join(pieces)


def discover(bars, path="", depth=0, seen=None):
    """(dotted path, current value) of every plain setting under bars."""
    found = []
    for name in dir(bars):
        if name.startswith("_") or name in ("get_type",):
            continue
        try:
            value = getattr(bars, name)
        except Exception:
            continue
        if callable(value) and not isinstance(value, (int, float)):
            continue
        full = f"{path}{name}"
        if isinstance(value, (bool, int, float, str)) or value is None:
            found.append((full, value))
        elif depth < 3 and type(value).__module__.startswith("vexlor"):
            found.append((full, value))
            found.extend(discover(value, full + ".", depth + 1))
    return found


def extreme_value(rng, current, gen, caltrix):
    import enum
    if isinstance(current, enum.Enum):
        members = list(type(current))
        choice = rng.random()
        if choice < 0.7:
            return rng.choice(members)
        return rng.choice(INTS)
    if isinstance(current, bool):
        return rng.choice([True, False])
    if isinstance(current, int):
        return rng.choice(INTS)
    if isinstance(current, float):
        return rng.choice(FLOATS + [float(i) for i in INTS[:20]])
    if isinstance(current, str) or current is None:
        return rng.choice(STRINGS)
    if type(current).__name__ == "Color":
        return caltrix.Color(rng.choice([0, 0xFF000000, 0x00FFFFFF, 0x80808080]))
    if type(current).__name__ == "SymbologyEncodeType":
        return rng.choice(list(gen.EncodeTypes.all_encode_types()))
    return None


# The settings group of each family, for the sweep (a type's name holding the key).
GROUPS = {"MICRO_PDF": "pdf417", "PDF": "pdf417", "QR": "qr", "DATA_MATRIX": "data_matrix", "AZTEC": "aztec",
          "MAXI": "maxi_code", "DOT_CODE": "dot_code", "HAN_XIN": "han_xin", "CODABLOCK": "codablock",
          "CODE_16K": "code_16k", "COMPOSITE": "gs1_composite_bar", "DATABAR": "data_bar", "CODABAR": "codabar",
          "CODE_128": "code128", "CODE128": "code128", "ITF": "itf", "PATCH": "patch_code", "COUPON": "coupon",
          "AUSTRALIA": "australian_post", "POSTNET": "postal", "PLANET": "postal", "EAN": "supplement",
          "UPC": "supplement", "ISBN": "supplement", "ISSN": "supplement", "ISMN": "supplement"}


def sweep_cases(types, samples, settings):
    """Every whole-number setting of each type's own group at each extreme
    value (and each member of its enumeration), with the type's sample text
    and that text twenty times over."""
    import enum
    cases = []
    for name in types:
        group = next((g for key, g in GROUPS.items() if key in name), None)
        if group is None:
            continue
        for path, current in settings:
            if not path.startswith(f"barcode.{group}.") or isinstance(current, bool) or not isinstance(current, int):
                continue
            values = list(INTS) + ([m for m in type(current)] if isinstance(current, enum.Enum) else [])
            for value in values:
                for text in (samples.get(name, "1"), samples.get(name, "1") * 20):
                    cases.append((name, text, path, value))
    return cases


_sweep_memo = {}


class Case:
    """One case, drawn from the run's seed and its index alone (or, for the
    seed "sweep", the index-th case of the sweep)."""

    def __init__(self, seed, index, types, samples, settings):
        if seed == "sweep":
            if "cases" not in _sweep_memo:
                _sweep_memo["cases"] = sweep_cases(types, samples, settings)
            sweep = _sweep_memo["cases"]
            if index >= len(sweep):
                raise SystemExit(0)
            self.type_name, self.text, path, value = sweep[index]
            self.settings = [(path, value, None)]
            self.rng, self.complex, self.output = random.Random(index), False, "image"
            return
        rng = random.Random(f"{seed}:{index}")
        self.type_name = rng.choice(types)
        self.text = hostile_text(rng, samples.get(self.type_name, ""))
        self.settings = []
        for _ in range(rng.choice([0, 0, 1, 1, 2, 3, 5, 8])):
            path, current = rng.choice(settings)
            self.settings.append((path, current, rng))
        self.rng = rng
        self.complex = rng.random() < 0.08
        self.output = rng.choice(["image", "PNG", "SVG", "BMP", "JPEG", "GIF", "TIFF", "EMF", "image"])

    def describe(self):
        return {"type": self.type_name, "text": ascii(self.text[:300]) + (f"...({len(self.text)})" if len(self.text) > 300 else ""),
                "settings": [(p, ascii(v)[:80]) for p, v in self.applied], "complex": self.complex_name,
                "output": self.output}


def complex_codetext(rng, cb):
    """A complex codetext with its fields at and past their limits."""
    name = rng.choice(["SwissQRCodetext", "MailmarkCodetext", "Mailmark2DCodetext", "MaxiCodeCodetextMode2",
                       "MaxiCodeCodetextMode3", "MaxiCodeStandardCodetext", "MaxiCodeStructuredCodetext",
                       "USADriveIdCodetext", "HIBCLICPrimaryDataCodetext", "HIBCLICSecondaryAndAdditionalDataCodetext",
                       "HIBCLICCombinedCodetext", "HIBCPASCodetext"])
    cls = getattr(cb, name, None)
    if cls is None:
        return name, None
    codetext = cls()
    for path, current in discover(codetext):
        if rng.random() < 0.5:
            continue
        try:
            set_path(codetext, path, extreme_value(rng, current, None, None) if not isinstance(current, str)
                     else rng.choice(STRINGS + [hostile_text(rng, current)]))
        except Exception:
            pass
    return name, codetext


def set_path(root, path, value):
    *groups, name = path.split(".")
    target = root
    for group in groups:
        target = getattr(target, group)
    setattr(target, name, value)


# ---- the child: runs cases from an index, one line before and after each ----------------------------------

def child(seed, start, count, types, verbose=False):
    sys.path.insert(0, str(TESTS))
    import io
    import vexlor.barcode as barcode
    import vexlor.caltrix as caltrix
    from test_every_symbology import TABLE
    gen, cb = barcode.generation, barcode.complexbarcode
    samples = {name: case[0] for name, case in TABLE.items()}
    types = types or sorted(n for n in dir(gen.EncodeTypes) if n.isupper() and n != "NONE")
    settings = [(p, v) for p, v in discover(gen.BarcodeGenerator(gen.EncodeTypes.QR, "x").parameters, "")
                if isinstance(v, (int, float, str)) or v is None
                or type(v).__name__ in ("Color", "SymbologyEncodeType")]
    formats = {name: getattr(gen.BarCodeImageFormat, name) for name in dir(gen.BarCodeImageFormat) if name.isupper()}
    out = sys.stdout
    for index in range(start, start + count):
        case = Case(seed, index, types, samples, settings)
        case.applied, case.complex_name = [], None
        if verbose:
            print("case:", case.type_name, ascii(case.text[:3000]), len(case.text), case.output, file=sys.stderr)
        out.write(json.dumps(["start", index, case.type_name]) + "\n")
        out.flush()
        began = time.perf_counter()
        try:
            if case.complex:
                case.complex_name, codetext = complex_codetext(case.rng, cb)
                generator = cb.ComplexBarcodeGenerator(codetext)
            else:
                generator = gen.BarcodeGenerator(getattr(gen.EncodeTypes, case.type_name), case.text)
            for path, current, rng in case.settings:
                value = current if rng is None else extreme_value(rng, current, gen, caltrix)
                case.applied.append((path, value))
                if verbose:
                    print("  set", path, "=", ascii(value), file=sys.stderr)
                try:
                    set_path(generator.parameters, path, value)
                except Exception:
                    pass
            if case.output == "image":
                generator.generate_bar_code_image()
            else:
                generator.save(io.BytesIO(), formats.get(case.output, formats["PNG"]))
            outcome = "drawn"
        except Exception as e:  # every Python exception is a clean refusal; the .NET kind is kept
            message = str(e)
            kind = type(e).__name__
            if message.startswith("Proxy error(System."):
                kind = message[len("Proxy error(System."):message.index(")")]
            outcome = kind
            if verbose:
                print("  ->", kind, message[:2000], file=sys.stderr)
            if any(s in kind for s in SUSPICIOUS) or (
                    kind == "ArgumentOutOfRangeException" and any(s in message for s in FRAMEWORK_RANGE)):
                out.write(json.dumps(["suspicious", index, case.describe(), kind, message[:500]]) + "\n")
        seconds = time.perf_counter() - began
        out.write(json.dumps(["end", index, case.type_name, outcome, round(seconds, 3)]) + "\n")
        out.flush()


# ---- the parent: keeps --jobs children busy, watches their time and memory --------------------------------

def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


class Worker:
    def __init__(self, args, start, types, record):
        self.start = start
        env = dict(os.environ)
        env.setdefault("MALLOC_CHECK_", "3")
        env.setdefault("MALLOC_PERTURB_", "165")
        if record:
            env["LD_PRELOAD"] = str(HERE / "zint_asan" / "record.so")
            env["VEXLOR_ZINT_RECORD"] = str(pathlib.Path(record) / f"requests-{start}.bin")
        self.process = subprocess.Popen(
            [sys.executable, __file__, "--child", f"{args.seed}:{start}:{args.batch}", "--types", ",".join(types)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, cwd=str(TESTS))
        self.buffer = b""
        self.current = None
        self.since = time.monotonic()
        self.peak = 0.0
        self.stderr = b""
        self.ran = False


def run(args):
    sys.path.insert(0, str(TESTS))
    import vexlor.barcode as barcode
    names = sorted(n for n in dir(barcode.generation.EncodeTypes) if n.isupper() and n != "NONE")
    types = args.types.split(",") if args.types else names
    began = time.monotonic()
    finish = began + args.minutes * 60
    next_start = 0
    workers = []
    per_type = collections.defaultdict(collections.Counter)
    faults, suspicious, slow = [], {}, []
    report_dir = pathlib.Path(args.out)
    report_dir.mkdir(parents=True, exist_ok=True)
    if args.record:
        pathlib.Path(args.record).mkdir(parents=True, exist_ok=True)
        subprocess.run(["gcc", "-O1", "-shared", "-fPIC", "-o", str(HERE / "zint_asan" / "record.so"),
                        str(HERE / "zint_asan" / "record.c"), "-ldl"], check=True)

    def fault(worker, what):
        if worker.current is None and not worker.ran:
            sys.exit(f"a child died before its first case: {worker.stderr.decode(errors='replace')[-3000:]}")
        index = worker.current[0] if worker.current else None
        faults.append({"what": what, "case": f"{args.seed}:{index}", "type": worker.current[1] if worker.current else None,
                       "stderr": worker.stderr.decode(errors="replace")[-3000:]})
        print(f"FAULT {what} at case {args.seed}:{index} ({worker.current[1] if worker.current else '?'})", flush=True)
        if worker.current:
            per_type[worker.current[1]][what] += 1
        return (index + 1) if index is not None else worker.start + args.batch

    while True:
        while len(workers) < args.jobs and time.monotonic() < finish:
            workers.append(Worker(args, next_start, types, args.record))
            next_start += args.batch
        if not workers:
            break
        streams = {w.process.stdout.fileno(): w for w in workers}
        errs = {w.process.stderr.fileno(): w for w in workers}
        ready, _, _ = select.select(list(streams) + list(errs), [], [], 0.5)
        for fd in ready:
            if fd in errs:
                errs[fd].stderr = (errs[fd].stderr + os.read(fd, 65536))[-20000:]
                continue
            w = streams[fd]
            chunk = os.read(fd, 65536)
            w.buffer += chunk
            *lines, w.buffer = w.buffer.split(b"\n")
            for line in lines:
                event = json.loads(line)
                if event[0] == "start":
                    w.current = (event[1], event[2])
                    w.ran = True
                    w.since = time.monotonic()
                    w.peak = 0.0
                elif event[0] == "end":
                    per_type[event[2]][event[3]] += 1
                    if event[4] > args.slow:
                        slow.append((event[4], f"{args.seed}:{event[1]}", event[2], event[3]))
                    w.current = None
                elif event[0] == "suspicious":
                    key = (event[2]["type"], event[3], event[4][:120])
                    suspicious.setdefault(key, f"{args.seed}:{event[1]}")
        for w in list(workers):
            w.peak = max(w.peak, rss_mb(w.process.pid))
            code = w.process.poll()
            restart_at = None
            if code is not None:
                rest = w.process.stdout.read()
                for line in (w.buffer + rest).split(b"\n"):
                    if line.strip():
                        event = json.loads(line)
                        if event[0] == "end":
                            per_type[event[2]][event[3]] += 1
                            w.current = None
                            w.ran = True
                        elif event[0] == "start":
                            w.current = (event[1], event[2])
                            w.ran = True
                w.stderr += w.process.stderr.read()
                if code != 0:
                    restart_at = fault(w, f"died ({code})")
                elif not w.ran:
                    finish = 0  # the sweep is done
                workers.remove(w)
            elif w.current and time.monotonic() - w.since > args.hang:
                w.process.kill()
                w.process.wait()
                restart_at = fault(w, f"hang (> {args.hang} s)")
                workers.remove(w)
            elif w.current and w.peak > args.memory:
                w.process.kill()
                w.process.wait()
                restart_at = fault(w, f"memory (> {args.memory} MB)")
                workers.remove(w)
            if restart_at is not None and time.monotonic() < finish:
                # the rest of the dead child's batch, in a child of its own
                left = w.start + args.batch - restart_at
                if left > 0:
                    workers.append(Worker(argparse.Namespace(**{**vars(args), "batch": left}), restart_at, types,
                                          args.record))

    total = sum(sum(c.values()) for c in per_type.values())
    print(f"\n{total} cases in {(time.monotonic() - began) / 60:.1f} min with {args.jobs} children (seed {args.seed})\n")
    print(f"{'encode type':34} {'cases':>6} {'drawn':>6}  refused as / faults")
    for name in sorted(per_type):
        counts = per_type[name]
        refused = ", ".join(f"{k} {v}" for k, v in counts.most_common() if k != "drawn")
        print(f"{name:34} {sum(counts.values()):6d} {counts['drawn']:6d}  {refused}")
    print(f"\nfaults: {len(faults)}")
    for f in faults:
        print(f"  {f['what']:24} {f['case']:>14} {f['type']}")
    print(f"\nsuspicious .NET exceptions: {len(suspicious)}")
    for (name, kind, message), case in sorted(suspicious.items()):
        print(f"  {case:>14} {name:28} {kind}: {message}")
    print(f"\nslowest cases (> {args.slow} s): {len(slow)}")
    for seconds, case, name, outcome in sorted(slow, reverse=True)[:30]:
        print(f"  {seconds:8.2f} s {case:>14} {name:28} {outcome}")
    (report_dir / f"fuzz-{args.seed}.json").write_text(json.dumps({
        "per_type": {k: dict(v) for k, v in per_type.items()}, "faults": faults,
        "suspicious": [[*k, v] for k, v in suspicious.items()], "slow": slow}, indent=1))


def replay(spec, types):
    """One case in this process, its description printed first."""
    seed, index = spec.split(":")
    child(seed, int(index), 1, types.split(",") if types else None, verbose=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", default=str(int(time.time()) % 100000),
                        help='a number, or "sweep": every setting of each family at every extreme, in turn')
    parser.add_argument("--batch", type=int, default=2000)
    parser.add_argument("--hang", type=float, default=20)
    parser.add_argument("--slow", type=float, default=3)
    parser.add_argument("--memory", type=float, default=3000)
    parser.add_argument("--types", default="")
    parser.add_argument("--out", default=str(HERE.parent / "build" / "fuzz"))
    parser.add_argument("--record", default="")
    parser.add_argument("--child", default="")
    parser.add_argument("--replay", default="")
    args = parser.parse_args()
    args.jobs = min(args.jobs, 4)
    if args.child:
        seed, start, count = args.child.split(":")
        child(seed, int(start), int(count), args.types.split(","))
    elif args.replay:
        replay(args.replay, args.types)
    else:
        run(args)


if __name__ == "__main__":
    main()
