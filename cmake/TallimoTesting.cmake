# tallimo_add_test(NAME SOURCES a.cpp ... [LIBS extra...] [EMULATOR] [BARE] [LABELS ...])
# One QtTest executable per unit of behaviour, run under the offscreen platform.
# EMULATOR marks tests that need FIRESTORE_EMULATOR_HOST (scripts/test starts one).
# BARE links only LIBS and QtTest, not the libraries, for a test that compiles its own
# variant of library sources.
function(tallimo_add_test name)
  cmake_parse_arguments(T "EMULATOR;BARE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_BARE)
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE tallimo_test_support ${T_LIBS})
  endif()
  tallimo_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(_env "QT_QPA_PLATFORM=offscreen;TALLIMO_ASSETS_DIR=${TALLIMO_RUNTIME_DIR}/assets"
           "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
           "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
           "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
           "TALLIMO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
  set(_labels ${T_LABELS})
  if(T_EMULATOR)
    list(APPEND _labels emulator)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}" LABELS "${_labels}"
                                          TIMEOUT ${T_TIMEOUT})
endfunction()
