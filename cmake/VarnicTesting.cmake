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

set(VARNIC_BUILT_BUNDLE "${CMAKE_BINARY_DIR}/source/Varnic_artefacts/$<CONFIG>/VST3/Varnic.vst3")

# varnic_add_test_program(NAME SOURCES <files...> [LABELS <labels...>])
function(varnic_add_test_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
    target_link_libraries(${name} PRIVATE Varnic VarnicTestSupport GTest::gtest GTest::gmock)
    # The plug-in's JUCE include paths are private to it.
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:Varnic,INCLUDE_DIRECTORIES>)
    # Files are decoded by the decoder program built here, not one beside the test program.
    target_compile_definitions(${name} PRIVATE VARNIC_DECODER_PROGRAM="$<TARGET_FILE:VarnicAudioFileDecoder>")
    add_dependencies(${name} VarnicAudioFileDecoder)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${VARNIC_TEST_TIMEOUT}
                   ENVIRONMENT "VARNIC_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp")
endfunction()

# varnic_add_host_program(NAME SOURCES <files...>): a program that loads the built bundle
# as a DAW does, with the harness's host side (tests/host) and the tests' message loop
# and X setup. It links JUCE's hosting side and no plug-in code. VARNIC_BUNDLE, when set,
# names another bundle than the one built here.
function(varnic_add_host_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    set(host "${PROJECT_SOURCE_DIR}/tests/host")
    set(support "${PROJECT_SOURCE_DIR}/tests/support")
    juce_add_console_app(${name} PRODUCT_NAME "${name}")
    target_sources(${name} PRIVATE ${ARG_SOURCES}
        "${host}/HostedPlugin.cpp" "${host}/HostedPair.cpp" "${host}/TrackFeeder.cpp" "${host}/HostEditorWindow.cpp"
        "${support}/MessageLoop.cpp" "${support}/DesktopWindows.cpp")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(${name} PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        VARNIC_BUILT_BUNDLE="${VARNIC_BUILT_BUNDLE}")
    find_package(X11 REQUIRED)
    target_link_libraries(${name} PRIVATE
        X11::X11
        X11::Xtst
        juce::juce_audio_processors
        juce::juce_gui_basics
        juce::juce_recommended_config_flags)
    add_dependencies(${name} Varnic_VST3)
endfunction()
