# Helpers shared by every module's CMakeLists.txt.

# sx_add_tests(<module> SOURCES ... [LIBS ...] [SHARDS n] [COST seconds])
# One GoogleTest executable per module, named <module>_tests, labelled with the
# module's name. Its main() (platform/core/testing) gives every run private XDG
# folders and Qt's offscreen platform.
#
# The executable runs its whole suite in a few processes rather than one
# process per test: CTest gets SHARDS tests <module>_tests/<i>, each running
# one GoogleTest shard (GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX), so process and
# sanitizer start-up is paid a few times per module. A failing shard's output
# (shown by CTest) names each failed test with its messages. Every shard writes
# a JUnit-style report to <build>/test-results/ and is labelled gtest;
# test.sh sums them into the number of test cases run. Without SHARDS, a module gets one shard for every
# twelve test sources. COST, the rough run time of one shard, makes CTest start
# a slow module's shards first (a run without timings of an earlier run orders
# by it), so that no long shard starts last and runs alone at the end.
function(sx_add_tests module)
  if(NOT SX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS;COST" "SOURCES;LIBS" ${ARGN})
  set(target ${module}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} sx_test_main GTest::gtest GTest::gmock)
  # In unity builds the test files are merged like a library's: shared
  # headers and their inline code are compiled once per batch, so file-local
  # helpers of a module's tests have names of their own.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # A test file merged into a unity unit counts as an included file, where
  # GCC warns about every fixture in an unnamed namespace.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage ${SX_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${target} PRIVATE
    SX_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
    SX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(shards ${ARG_SHARDS})
  if(NOT shards)
    list(LENGTH ARG_SOURCES count)
    math(EXPR shards "(${count} + 11) / 12")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${target}/${index})
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES
      LABELS "${module};gtest"
      TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/test-results/${target}-${index}.xml")
    if(ARG_COST)
      set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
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
