# Emscripten's own toolchain file, wherever Emscripten is installed (the
# Debian package puts it under /usr/share/emscripten).
find_program(CTRSIM_EM_CONFIG em-config)
if(NOT CTRSIM_EM_CONFIG)
  message(FATAL_ERROR "em-config not found: the web build needs Emscripten (Debian package emscripten)")
endif()
execute_process(COMMAND ${CTRSIM_EM_CONFIG} EMSCRIPTEN_ROOT
  OUTPUT_VARIABLE CTRSIM_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${CTRSIM_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
