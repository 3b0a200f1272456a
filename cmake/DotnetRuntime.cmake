# Finds the Microsoft.NETCore.App runtime of the machine's .NET SDK and lays
# out <build>/runtime/netcore<M>.<m>/ as a real folder: links to every file of
# that runtime, and the native shim (copied in by platform/shim).
find_program(DOTNET_EXECUTABLE dotnet REQUIRED)
execute_process(COMMAND ${DOTNET_EXECUTABLE} --list-runtimes
  OUTPUT_VARIABLE _dotnet_runtimes OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "Microsoft\\.NETCore\\.App [0-9]+\\.[0-9]+\\.[0-9]+ \\[[^]]+\\]" _netcore_lines "${_dotnet_runtimes}")
if(NOT _netcore_lines)
  message(FATAL_ERROR "no Microsoft.NETCore.App runtime in:\n${_dotnet_runtimes}")
endif()
set(DOTNET_RUNTIME_VERSION "0.0.0")
foreach(_line IN LISTS _netcore_lines)
  string(REGEX REPLACE "Microsoft\\.NETCore\\.App ([0-9.]+) \\[([^]]+)\\]" "\\1;\\2" _parts "${_line}")
  list(GET _parts 0 _version)
  list(GET _parts 1 _base)
  if(_version VERSION_GREATER DOTNET_RUNTIME_VERSION)
    set(DOTNET_RUNTIME_VERSION ${_version})
    set(DOTNET_RUNTIME_DIR ${_base}/${_version})
  endif()
endforeach()
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" _ "${DOTNET_RUNTIME_VERSION}")
set(DOTNET_RUNTIME_MAJOR ${CMAKE_MATCH_1})
set(DOTNET_RUNTIME_MINOR ${CMAKE_MATCH_2})
set(VEXLOR_NETCORE_DIR ${VEXLOR_RUNTIME_ROOT}/netcore${DOTNET_RUNTIME_MAJOR}.${DOTNET_RUNTIME_MINOR})
message(STATUS ".NET runtime ${DOTNET_RUNTIME_VERSION}: ${DOTNET_RUNTIME_DIR}")

# vexlor_link_runtime_files(<folder>): links to every runtime file in <folder>.
function(vexlor_link_runtime_files folder)
  file(MAKE_DIRECTORY ${folder})
  file(GLOB _runtime_files ${DOTNET_RUNTIME_DIR}/*)
  foreach(_file IN LISTS _runtime_files)
    get_filename_component(_name ${_file} NAME)
    file(CREATE_LINK ${_file} ${folder}/${_name} SYMBOLIC)
  endforeach()
endfunction()

vexlor_link_runtime_files(${VEXLOR_NETCORE_DIR})
