"""Marks for the reference count check (tests/refcount_check.py)."""
import pytest

# Debian's numpy is built for the release interpreter: under python3.11-dbg each call of
# its random generators, linalg.solve or array arithmetic grows the total reference
# count by itself (156 references a call of default_rng(...).integers(...)), with no
# .NET object in play.
numpy_grows_refcount = pytest.mark.refcount_exempt(
    "numpy, built for the release interpreter, grows a debug interpreter's reference count by itself")
