# The development server. It links core and nothing of the game, so it builds and starts quickly.
collect_sources(server_sources tools/server)
add_library(server_library ${server_sources})
target_precompile_headers(server_library REUSE_FROM common_headers)
target_link_libraries(server_library PUBLIC core cpp-httplib sqlite3 crypto)

add_executable(marchfall-server tools/server/main.cpp)
target_link_libraries(marchfall-server PRIVATE server_library)

add_test_program(server_tests tests/server server_library core_support)
if(TARGET server_tests)
    # Some tests run the program itself, as a player's machine would.
    add_dependencies(server_tests marchfall-server)
    set_source_files_properties(tests/server/server_program_test.cpp PROPERTIES
        COMPILE_DEFINITIONS SERVER_PROGRAM="$<TARGET_FILE:marchfall-server>")
endif()
