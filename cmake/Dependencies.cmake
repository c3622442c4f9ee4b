# Everything comes from the Debian packages in packages.txt. Include folders are set for the whole
# project, because a precompiled header can only be shared between targets with equal flags.

find_package(PkgConfig REQUIRED)
find_package(Boost 1.81 REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
pkg_check_modules(SYSTEM_LIBRARIES REQUIRED
    sdl2 SDL2_image freetype2 harfbuzz sndfile gmp fmt libcurl libzip libxxhash yaml-cpp expat gtest benchmark)

include_directories(SYSTEM ${SYSTEM_LIBRARIES_INCLUDE_DIRS})
include_directories(${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/tests)
