# One library and one test program per layer. Sources are found by folder, so adding a file needs no edit here.

# Collects the .cpp files below the given folders, leaving out every main.cpp.
function(collect_sources result)
    list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/)
    list(TRANSFORM ARGN APPEND /*.cpp)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

set(EMPTY_SOURCE ${CMAKE_BINARY_DIR}/empty.cpp)
file(CONFIGURE OUTPUT ${EMPTY_SOURCE} CONTENT "")

# Precompiles system headers once, for other targets to reuse. The compiler's output differs from run
# to run, so ccache is given a checksum of the inputs to stand for it.
function(add_precompiled_headers name)
    add_library(${name} OBJECT ${EMPTY_SOURCE})
    target_precompile_headers(${name} PRIVATE ${ARGN})
    execute_process(COMMAND dpkg-query --show libstdc++-12-dev libfmt-dev libglm-dev libboost1.81-dev libgtest-dev
                    OUTPUT_VARIABLE versions ERROR_QUIET)
    string(SHA256 checksum "${ARGN} ${versions}")
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch.sum CONTENT ${checksum})
endfunction()

set(COMMON_HEADERS
    <algorithm> <array> <cmath> <cstdint> <deque> <functional> <limits> <map> <memory> <numeric> <optional> <set>
    <span> <stdexcept> <string> <string_view> <tuple> <typeindex> <unordered_map> <unordered_set> <utility>
    <variant> <vector> <boost/describe.hpp> <boost/mp11.hpp> <fmt/core.h> <glm/common.hpp> <glm/geometric.hpp>
    <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp>)
add_precompiled_headers(common_headers ${COMMON_HEADERS})
add_precompiled_headers(test_headers ${COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

include(GoogleTest)

# add_test_program(<name> <folder> <library>...): the tests below <folder>, if it holds any.
function(add_test_program name folder)
    collect_sources(sources ${folder})
    list(FILTER sources EXCLUDE REGEX "/support/")
    if(sources)
        add_executable(${name} ${sources})
        target_precompile_headers(${name} REUSE_FROM test_headers)
        target_link_libraries(${name} PRIVATE ${ARGN} gtest_main gmock gtest)
        # Each case is a test of its own, named after the program, so that a failure says which case failed. The
        # cases are listed when ctest starts rather than after each link, which would run every test program at
        # build time, under the sanitizers too.
        gtest_discover_tests(${name} TEST_PREFIX ${name}. EXTRA_ARGS --gtest_brief=1 DISCOVERY_MODE PRE_TEST
                             DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 900)
    endif()
endfunction()

# add_layer(<folder> [LINKS <system library>...]) makes, for src/game/battle:
#   game_battle          the library, on top of the previous layer
#   game_battle_support  the fixtures in tests/game/battle/support, which higher layers' tests may use too
#   game_battle_tests    the other sources in tests/game/battle
function(add_layer folder)
    cmake_parse_arguments(LAYER "" "" LINKS ${ARGN})
    string(REPLACE "/" "_" name ${folder})

    collect_sources(sources src/${folder})
    add_library(${name} ${sources} ${EMPTY_SOURCE})
    target_precompile_headers(${name} REUSE_FROM common_headers)
    target_link_libraries(${name} PUBLIC ${TOP_LAYER} ${LAYER_LINKS})

    collect_sources(fixtures tests/${folder}/support)
    add_library(${name}_support ${fixtures} ${EMPTY_SOURCE})
    target_precompile_headers(${name}_support REUSE_FROM test_headers)
    target_link_libraries(${name}_support PUBLIC ${name} ${TOP_SUPPORT})

    add_test_program(${name}_tests tests/${folder} ${name}_support)

    set(TOP_LAYER ${name} PARENT_SCOPE)
    set(TOP_SUPPORT ${name}_support PARENT_SCOPE)
endfunction()

function(always_optimise)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -O2 SKIP_PRECOMPILE_HEADERS ON)
endfunction()

function(add_benchmarks)
    collect_sources(sources benchmarks)
    if(sources)
        add_executable(benchmarks ${sources})
        target_include_directories(benchmarks PRIVATE ${CMAKE_SOURCE_DIR}/benchmarks)
        target_precompile_headers(benchmarks REUSE_FROM test_headers)
        target_link_libraries(benchmarks PRIVATE ${TOP_SUPPORT} benchmark_main benchmark gmock gtest)
        if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
            set_target_properties(benchmarks PROPERTIES EXCLUDE_FROM_ALL ON)
        endif()
    endif()
endfunction()
