# Helpers that keep each folder's CMakeLists.txt to a few lines.

# tarvolk_expect_failure(NAME COMMAND program arg... EXPECT regex)
# A test that passes when the command exits with a non-zero status and says what matches EXPECT.
function(tarvolk_expect_failure name)
  cmake_parse_arguments(ARG "" "EXPECT" "COMMAND" ${ARGN})
  list(JOIN ARG_COMMAND "|" command)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" "-DEXPECT=${ARG_EXPECT}"
                   -P ${PROJECT_SOURCE_DIR}/cmake/ExpectFailure.cmake)
endfunction()

# tarvolk_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS label])
# One GoogleTest executable; each test case becomes a ctest test, run with TARVOLK_BINARY_DIR
# (the build tree, where the executables are) in its environment. LABELS "headless" marks the
# tests that the build without the x11 driver runs (the no-x11 presets).
function(tarvolk_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties ENVIRONMENT "TARVOLK_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ${properties})
endfunction()

# tarvolk_add_benchmark(NAME SOURCES a.cpp LIBS lib1)
function(tarvolk_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tarvolk_add_fuzzer(NAME SOURCE target.cpp LIBS lib1)
# With TARVOLK_FUZZERS: a libFuzzer executable. Otherwise, when tests are built: a regression test
# that runs the target once over every file of fuzz/corpus/NAME (the seeds and every crash found);
# a corpus that is missing or empty fails it.
function(tarvolk_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  if(TARVOLK_FUZZERS)
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(TARVOLK_TESTS)
    add_executable(${name}_regression ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/regression_main.cpp)
    target_link_libraries(${name}_regression PRIVATE ${ARG_LIBS})
    add_test(NAME fuzz_regression.${name}
             COMMAND ${name}_regression ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()

# tarvolk_folder_library(NAME GLOBS *.cpp sub/*.cpp [EXCLUDE main.cpp lzss_*.cpp] LIBS lib1 lib2)
# The folder's library: every source matching GLOBS (relative to the folder), so that adding a
# file needs no edit here. LIBS are linked publicly. Its code is compiled with the strict
# warnings (TARVOLK_STRICT_WARNINGS), as the programs' own main files are.
function(tarvolk_folder_library name)
  cmake_parse_arguments(ARG "" "" "GLOBS;EXCLUDE;LIBS" ${ARGN})
  set(patterns "")
  foreach(glob IN LISTS ARG_GLOBS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${glob})
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  foreach(excluded IN LISTS ARG_EXCLUDE)
    file(GLOB excluded_sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    if(excluded_sources)
      list(REMOVE_ITEM sources ${excluded_sources})
    endif()
  endforeach()
  if(NOT sources)
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${placeholder} "// ${name} has no sources yet.\n")
    set(sources ${placeholder})
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${TARVOLK_STRICT_WARNINGS})
endfunction()
