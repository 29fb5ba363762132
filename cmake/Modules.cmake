# Helpers that turn one folder into one target. Sources are the folder's own .cpp files.

set(RUBBLE_ASSETS_DIR "${CMAKE_BINARY_DIR}/assets" CACHE INTERNAL "Generated game assets")

function(_rubble_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(RUBBLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# rubble_module(NAME [DEPS ...] [PRIVATE_DEPS ...])
# A static library from the folder's .cpp files (an interface library when there are none).
# Includes are written from the project root: #include "engine/scene/GameObject.h".
function(rubble_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    _rubble_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# rubble_executable(NAME [DEPS ...]) — a program from the folder's .cpp files.
function(rubble_executable name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  _rubble_warnings(${name})
endfunction()

# rubble_test(NAME [DEPS ...] [LABELS ...]) — one GoogleTest program, one ctest entry.
function(rubble_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
  # Tests that read the source tree find it here (never through __FILE__, which the compiler cache
  # may rewrite to a relative path).
  target_compile_definitions(${name} PRIVATE RUBBLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  _rubble_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                       ENVIRONMENT "RUBBLE_ASSETS=${RUBBLE_ASSETS_DIR};SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen"
                       LABELS "${ARG_LABELS}")
endfunction()

# rubble_bench(NAME [DEPS ...]) — one Google Benchmark program.
function(rubble_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  _rubble_warnings(${name})
endfunction()
