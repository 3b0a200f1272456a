"""The main job. For now: start the .NET runtime the way the module does and
print what the host found and bound."""
import os
import pathlib
import subprocess
import sys

build = pathlib.Path(os.environ.get("VEXLOR_BUILD_DIR", pathlib.Path(__file__).resolve().parents[1] / "build"))
sys.exit(subprocess.run([str(build / "bin" / "host_probe")]).returncode)
