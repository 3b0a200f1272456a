# vexlor_add_python_module(<target> <module name> <sources...>)
# Builds one extension module of the vexlor package into VEXLOR_PYTHON_DIR.
function(vexlor_add_python_module target name)
  Python3_add_library(${target} MODULE WITH_SOABI ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${VEXLOR_PYTHON_DIR})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
