"""Shared set-up of the Python tests: the build's package folder and the
folders the .NET host reads from its environment."""
import os
import pathlib
import sys

BUILD_DIR = pathlib.Path(os.environ.get("VEXLOR_BUILD_DIR",
                                        pathlib.Path(__file__).resolve().parents[2] / "build"))
PYTHON_DIR = BUILD_DIR / "python"

# The host reads these once, at its first start; set them before any import.
os.environ.setdefault("NETCORE_WRAPPER_NETCORE_DIR_vexlor", str(BUILD_DIR / "runtime"))
os.environ.setdefault("NETCORE_WRAPPER_ASSEMBLY_DIR_vexlor", str(BUILD_DIR / "assemblies"))
sys.path.insert(0, str(PYTHON_DIR))
