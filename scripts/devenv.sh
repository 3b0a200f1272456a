# Sourced by the scripts: where the build is, and the folders the .NET host
# reads from its environment.
VEXLOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export VEXLOR_BUILD_DIR="${VEXLOR_BUILD_DIR:-$VEXLOR_ROOT/build}"
export NETCORE_WRAPPER_NETCORE_DIR_vexlor="$VEXLOR_BUILD_DIR/runtime"
export NETCORE_WRAPPER_ASSEMBLY_DIR_vexlor="$VEXLOR_BUILD_DIR/assemblies"
export PYTHONPATH="$VEXLOR_BUILD_DIR/python${PYTHONPATH:+:$PYTHONPATH}"
# Debian's interpreter: the one whose headers and pytest the setup installs.
PYTHON=/usr/bin/python3
