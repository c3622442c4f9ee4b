# The tools, and the steps that turn content/ into the packaged folder <build>/content.

# Reading sources needs only the engine, so its tests can write templates inline.
set(source_readers tools/content/yaml.cpp tools/content/build.cpp)
list(TRANSFORM source_readers PREPEND ${CMAKE_SOURCE_DIR}/)
collect_sources(template_sources tools/content/templates)
add_library(content_sources ${source_readers} ${template_sources})
target_precompile_headers(content_sources REUSE_FROM common_headers)
target_link_libraries(content_sources PUBLIC engine yaml-cpp)
target_link_libraries(engine_support PUBLIC content_sources)
set_source_files_properties(tests/engine/support/engine_test.cpp PROPERTIES
    COMPILE_DEFINITIONS TEMPLATE_SOURCE_FOLDER="${CMAKE_SOURCE_DIR}/content/templates")

collect_sources(pass_sources tools/content)
list(REMOVE_ITEM pass_sources ${source_readers} ${template_sources})
add_library(content_passes ${pass_sources})
target_precompile_headers(content_passes REUSE_FROM common_headers)
target_link_libraries(content_passes PUBLIC content_sources game_info expat)
add_test_program(content_tests tests/content content_passes game_info_support)

add_executable(compile_content tools/content/main.cpp)
target_link_libraries(compile_content PRIVATE content_passes)

set(source_roots content)
set(generator_stamps)
file(GLOB generators CONFIGURE_DEPENDS content/generators/*.py)
foreach(generator IN LISTS generators)
    cmake_path(GET generator STEM name)
    set(folder ${CMAKE_BINARY_DIR}/generated/${name})
    set(runner ${CMAKE_SOURCE_DIR}/tools/content/run_generator.py)
    add_custom_command(
        OUTPUT ${folder}.stamp
        COMMAND Python3::Interpreter -B ${runner} ${generator} ${folder} ${folder}.stamp ${folder}.d
        DEPENDS ${generator} ${runner}
        DEPFILE ${folder}.d
        COMMENT "Generating content with ${name}.py")
    file(RELATIVE_PATH root ${CMAKE_SOURCE_DIR} ${folder})
    list(APPEND source_roots ${root})
    list(APPEND generator_stamps ${folder}.stamp)
endforeach()

# The list of sources is an input too, so that removing one is noticed.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS content/*)
list(FILTER content_files EXCLUDE REGEX "/content/generators/")
file(CONFIGURE OUTPUT content.list CONTENT "${content_files}")
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/content.stamp
    COMMAND compile_content ${CMAKE_BINARY_DIR}/content ${source_roots}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/content.stamp
    DEPENDS compile_content ${content_files} ${generator_stamps} ${CMAKE_BINARY_DIR}/content.list
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Compiling content")
add_custom_target(content ALL DEPENDS ${CMAKE_BINARY_DIR}/content.stamp)
# The tests of the game may load the shipped tables.
add_dependencies(game_info_support content)

# Every other folder of tools/ that has a main.cpp is a program of that name, on top of the whole game. Its other
# sources are a library, which the tests in tests/<name> can use. The server has an entry of its own.
file(GLOB tool_mains CONFIGURE_DEPENDS tools/*/main.cpp)
list(FILTER tool_mains EXCLUDE REGEX "/tools/(content|server)/main.cpp$")
foreach(main IN LISTS tool_mains)
    cmake_path(GET main PARENT_PATH folder)
    cmake_path(GET folder FILENAME name)
    collect_sources(sources tools/${name})
    add_library(${name}_library ${sources} ${EMPTY_SOURCE})
    target_precompile_headers(${name}_library REUSE_FROM common_headers)
    target_link_libraries(${name}_library PUBLIC app)
    add_executable(${name} ${main})
    target_link_libraries(${name} PRIVATE ${name}_library)
    add_test_program(${name}_tests tests/${name} ${name}_library app_support)
endforeach()

# A test of the skill generator runs it, with an edit of its own, and plays what it writes.
set_source_files_properties(tests/content_check/skill_constants_test.cpp PROPERTIES COMPILE_DEFINITIONS
    "PYTHON=\"${Python3_EXECUTABLE}\";GENERATOR_FOLDER=\"${CMAKE_SOURCE_DIR}/content/generators\"")

add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/content_check.stamp
    COMMAND content_check
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/content_check.stamp
    DEPENDS content_check content ${CMAKE_BINARY_DIR}/content.stamp
    COMMENT "Checking content")
add_custom_target(check_content ALL DEPENDS ${CMAKE_BINARY_DIR}/content_check.stamp)
