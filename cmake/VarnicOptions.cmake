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
    add_compile_options(-fsanitize=${VARNIC_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${VARNIC_SANITIZERS})
endif()

find_program(VARNIC_CCACHE ccache)
if(VARNIC_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${VARNIC_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VARNIC_CCACHE}")
endif()
