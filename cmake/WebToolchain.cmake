# The browser build's toolchain: Debian's emscripten (scripts/setup-web installs it), with NODE_PATH
# set to the folder of Debian's node modules. em++ links through node, which does not look there by
# itself, and the link fails without the acorn module. The environment set here holds for
# configuring (the compiler checks link); cmake/Web.cmake passes it to every compile and link.
set(HERDLINE_EMSCRIPTEN_TOOLCHAIN "/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake")
if(NOT EXISTS "${HERDLINE_EMSCRIPTEN_TOOLCHAIN}")
  message(FATAL_ERROR "emscripten is not installed (no ${HERDLINE_EMSCRIPTEN_TOOLCHAIN}): run scripts/setup-web")
endif()

execute_process(COMMAND dpkg -L node-acorn OUTPUT_VARIABLE _herdline_acorn_files
                RESULT_VARIABLE _herdline_acorn_rc ERROR_QUIET)
string(REGEX MATCH "[^\n]*/acorn/package\\.json" _herdline_acorn "${_herdline_acorn_files}")
if(NOT _herdline_acorn_rc EQUAL 0 OR NOT _herdline_acorn)
  message(FATAL_ERROR "Debian's node-acorn is not installed: run scripts/setup-web")
endif()
get_filename_component(_herdline_acorn "${_herdline_acorn}" DIRECTORY)
get_filename_component(HERDLINE_NODE_PATH "${_herdline_acorn}" DIRECTORY)
set(ENV{NODE_PATH} "${HERDLINE_NODE_PATH}")

include("${HERDLINE_EMSCRIPTEN_TOOLCHAIN}")
