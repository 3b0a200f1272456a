# Sourced by the scripts: the interpreter, where the build is, and the
# folders the .NET host reads from its environment.
VEXLOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Debian's interpreter, whose headers and pytest the setup installs, unless
# VEXLOR_PYTHON names another; each interpreter has a build of its own.
PYTHON="${VEXLOR_PYTHON:-/usr/bin/python3}"
if [[ "$PYTHON" == /usr/bin/python3 ]]; then
  export VEXLOR_BUILD_DIR="${VEXLOR_BUILD_DIR:-$VEXLOR_ROOT/build}"
else
  export VEXLOR_BUILD_DIR="${VEXLOR_BUILD_DIR:-$VEXLOR_ROOT/build-$(basename "$PYTHON")}"
fi
export NETCORE_WRAPPER_NETCORE_DIR_vexlor="$VEXLOR_BUILD_DIR/runtime"
export NETCORE_WRAPPER_ASSEMBLY_DIR_vexlor="$VEXLOR_BUILD_DIR/assemblies"
export PYTHONPATH="$VEXLOR_BUILD_DIR/python${PYTHONPATH:+:$PYTHONPATH}"
