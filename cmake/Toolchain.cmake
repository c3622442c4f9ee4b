# Language level, warnings, sanitizers and everything that keeps a large build quick.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

option(MARCHFALL_SANITIZE "Build with the address, leak and undefined-behaviour sanitizers" OFF)

# Damage is truncated from float products, so a fused multiply-add would change results.
add_compile_options(-ffp-contract=off -pipe)

add_compile_options(-Wall -Wextra -Werror -Wnon-virtual-dtor -Wsuggest-override -Wno-missing-field-initializers)
# g++ 12 raises these inside the standard library's own inlined code once it optimises.
add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
                    -Wno-stringop-overread -Wno-free-nonheap-object -Wno-use-after-free)

if(MARCHFALL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
    # An instrumented layer is several times its plain size, and each program linking its own copy of every layer
    # below it filled a build machine's disk: the layers are shared libraries here, in the build folder once.
    set(BUILD_SHARED_LIBS ON)
    set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
    # Every object is position-independent alike, so that the precompiled headers suit the programs and libraries.
    add_compile_options(-fPIC)
    # The programs are linked for one address, so that the pointers in their data need no relocations.
    add_link_options(-no-pie)
    # Their line tables and names are a fifth of each: kept compressed, they still name the lines of a report.
    add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Thin archives only point at their objects, so editing one file does not copy a whole layer.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

# Paths are made relative to the checkout, so that every checkout hits the same cache entries.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()
