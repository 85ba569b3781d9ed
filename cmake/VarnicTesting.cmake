# Helpers for the test programs: each links the plug-in's shared code and GoogleTest.

find_package(GTest REQUIRED)
include(GoogleTest)

# Seconds one test may run before ctest stops it and reports it by name. Tests take
# seconds; the limits leave room for sanitizers on a loaded machine (the longest unit
# test, a table of latency measurements, takes 76 s under AddressSanitizer with six
# tests in parallel and over 120 s with every core busy), and a hang costs minutes, not
# the whole CI run (ctest's own default is 1500 s).
set(VARNIC_TEST_TIMEOUT 300)
set(VARNIC_HOST_TEST_TIMEOUT 300)

# varnic_add_test_program(NAME SOURCES <files...> [LABELS <labels...>])
function(varnic_add_test_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
    target_link_libraries(${name} PRIVATE Varnic VarnicTestSupport GTest::gtest GTest::gmock)
    # The plug-in's JUCE include paths are private to it.
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:Varnic,INCLUDE_DIRECTORIES>)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${VARNIC_TEST_TIMEOUT}
                   ENVIRONMENT "VARNIC_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp")
endfunction()
