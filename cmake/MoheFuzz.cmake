# The libFuzzer targets of fuzz/ as tests, when a clang++ that links libFuzzer
# is there: fuzz_build builds them once into <build>/fuzz, then each
# fuzz_<target> replays fuzz/regressions/<target> and fuzzes for a few seconds.
find_program(MOHE_FUZZ_CXX NAMES clang++ clang++-14)
# A failed check is not kept, so installing the runtime later is enough.
if(MOHE_FUZZ_CXX AND NOT MOHE_FUZZ_WORKS)
  set(check_dir ${CMAKE_BINARY_DIR}/fuzz-check)
  file(WRITE ${check_dir}/check.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }\n")
  execute_process(COMMAND ${MOHE_FUZZ_CXX} -fsanitize=fuzzer,address,undefined check.cpp -o check
                  WORKING_DIRECTORY ${check_dir} RESULT_VARIABLE check_result OUTPUT_QUIET ERROR_QUIET)
  if(check_result EQUAL 0)
    set(MOHE_FUZZ_WORKS ON CACHE INTERNAL "clang++ links libFuzzer targets")
  endif()
endif()

if(MOHE_FUZZ_CXX AND MOHE_FUZZ_WORKS)
  set(MOHE_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz test fuzzes")
  set(fuzz_script ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh)
  set(fuzz_env "FUZZ_BUILD_DIR=${CMAKE_BINARY_DIR}/fuzz;FUZZ_CXX=${MOHE_FUZZ_CXX};FUZZ_JOBS=2")
  execute_process(COMMAND ${fuzz_script} list OUTPUT_VARIABLE fuzz_targets OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" fuzz_targets "${fuzz_targets}")
  add_test(NAME fuzz_build COMMAND ${fuzz_script} build)
  # The build compiles on two cores; counted so, it does not starve the window tests.
  set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP fuzz ENVIRONMENT "${fuzz_env}" TIMEOUT 1800
                                             PROCESSORS 2)
  foreach(target IN LISTS fuzz_targets)
    add_test(NAME fuzz_${target} COMMAND ${fuzz_script} ${target} ${MOHE_FUZZ_SECONDS})
    set_tests_properties(fuzz_${target} PROPERTIES FIXTURES_REQUIRED fuzz ENVIRONMENT "${fuzz_env}" TIMEOUT 300)
  endforeach()
else()
  message(STATUS "No clang++ with libFuzzer: the fuzz tests are left out")
endif()
