# Build-wide switches: language level, sanitizers, compiler cache.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

option(VARNIC_BUILD_TESTS "Build the test programs" OFF)
option(VARNIC_BUILD_BENCHMARKS "Build the benchmarks" OFF)
set(VARNIC_SANITIZERS "" CACHE STRING
    "Sanitizers for every target: empty, 'address,undefined' or 'thread'")

if(VARNIC_SANITIZERS)
    set(varnic_sanitize "${VARNIC_SANITIZERS}")
    # GCC's 'undefined' leaves out a floating-point value converted to an integer too narrow for it.
    if(varnic_sanitize MATCHES "undefined")
        string(APPEND varnic_sanitize ",float-cast-overflow")
    endif()
    add_compile_options(-fsanitize=${varnic_sanitize} -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=${varnic_sanitize})
endif()

find_program(VARNIC_CCACHE ccache)
if(VARNIC_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${VARNIC_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VARNIC_CCACHE}")
endif()
