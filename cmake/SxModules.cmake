# Helpers shared by every module's CMakeLists.txt.

# sx_add_tests(<module> SOURCES ... [LIBS ...])
# One GoogleTest executable per module, named <module>_tests, registered with
# CTest and labelled with the module's name. Its main() (platform/core/testing)
# gives every run private XDG folders and Qt's offscreen platform.
function(sx_add_tests module)
  if(NOT SX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target ${module}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} sx_test_main GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    SX_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
    SX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${module} TIMEOUT 300)
endfunction()

# sx_hidden_visibility(<target>): a deliverable library exports only what it
# marks with SX_EXPORT (see platform/core/export.h).
function(sx_hidden_visibility target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# sx_add_bench(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program <name>_bench in bin/bench/. Sources live in the
# top-level bench/ folder; the module that is measured declares the benchmark
# in its own CMakeLists.txt. Nothing is built when benchmarks are off.
function(sx_add_bench name)
  if(NOT SX_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_bench ${ARG_SOURCES})
  target_link_libraries(${name}_bench PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/bench)
endfunction()
