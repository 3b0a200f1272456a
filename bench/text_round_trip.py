"""Round trip of random Unicode texts through every symbology that holds them,
more of them than the test draws: counts of texts read back as drawn, refused,
missed, and read wrong (listed).

    source scripts/devenv.sh; python3 bench/text_round_trip.py [seed] [texts per kind]
"""
import collections
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "library"))
from text_round_trip import cases, round_trip  # noqa: E402

seed = int(sys.argv[1]) if len(sys.argv) > 1 else 30
per_kind = int(sys.argv[2]) if len(sys.argv) > 2 else 10
counts = collections.Counter()
for name, kind, drawn in cases(seed, per_kind):
    outcome, found = round_trip(name, drawn)
    if outcome == "refused":
        counts[name, "refused"] += 1
        print(f"refused {name} {kind} {drawn!r}: {found[found.find(':', found.find('encode')) + 2:][:140]}")
    elif found == [drawn]:
        counts[name, "read"] += 1
    elif not found:
        counts[name, "missed"] += 1
        print(f"MISSED  {name} {kind} {drawn!r}")
    else:
        counts[name, "WRONG"] += 1
        print(f"WRONG   {name} {kind} {drawn!r} read {found!r}")
for name in dict.fromkeys(n for n, _ in counts):
    print(f"{name:15}", " ".join(f"{what} {counts[name, what]}" for what in ("read", "refused", "missed", "WRONG")))
