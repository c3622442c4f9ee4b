# The game itself, and the scripts that play it.

add_executable(marchfall src/app/main.cpp)
target_link_libraries(marchfall PRIVATE app)
add_dependencies(marchfall content)
add_dependencies(playtest content)

# Each script starts on an empty data folder. Its screenshots go to <build>/play.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/play)
file(GLOB scripts CONFIGURE_DEPENDS tests/play/*.play)
foreach(script IN LISTS scripts)
    cmake_path(GET script STEM name)
    add_test(NAME play_${name} COMMAND playtest ${script} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/play)
    set_tests_properties(play_${name} PROPERTIES LABELS slow TIMEOUT 900)
endforeach()

add_test(NAME play_window COMMAND xvfb-run --auto-servernum python3 ${CMAKE_SOURCE_DIR}/tests/play/window.py
                                  $<TARGET_FILE:marchfall>)
# The window system's own libraries keep a few allocations until exit; the headless play tests check our leaks.
set_tests_properties(play_window PROPERTIES LABELS slow TIMEOUT 900 ENVIRONMENT "LSAN_OPTIONS=detect_leaks=0")

# A session played by hand in the window, with what it records replayed by the scripted player onto the same save. It
# plays with settings of its own (without the analytics journal), which the replay takes from the recording.
add_test(NAME play_recorded_window
         COMMAND xvfb-run --auto-servernum python3 ${CMAKE_SOURCE_DIR}/tests/play/recorded_window.py
                 $<TARGET_FILE:marchfall> $<TARGET_FILE:playtest> ${CMAKE_SOURCE_DIR}/tests/playtest/saves/mid_game.json
                 --settings ${CMAKE_SOURCE_DIR}/tests/play/recorded_window_settings.json)
set_tests_properties(play_recorded_window PROPERTIES LABELS slow TIMEOUT 900 ENVIRONMENT "LSAN_OPTIONS=detect_leaks=0")

# A few kills of the game at random moments; tests/play/kills.py makes as many as it is told.
add_test(NAME play_kills COMMAND xvfb-run --auto-servernum python3 ${CMAKE_SOURCE_DIR}/tests/play/kills.py
                                 $<TARGET_FILE:marchfall> $<TARGET_FILE:playtest> 6)
set_tests_properties(play_kills PROPERTIES LABELS slow TIMEOUT 900 ENVIRONMENT "LSAN_OPTIONS=detect_leaks=0")

# The play tests of the back end, and the tests of the cloud save, start the development server beside them.
if(TARGET playtest_tests)
    add_dependencies(playtest_tests marchfall-server)
    # Named by the build, not by __FILE__: a cached object compiled in another checkout keeps that checkout's path.
    set_source_files_properties(tests/playtest/saved_games_test.cpp tests/playtest/session_recording_test.cpp PROPERTIES
        COMPILE_DEFINITIONS SAVED_GAMES_FOLDER="${CMAKE_SOURCE_DIR}/tests/playtest/saves")
endif()
if(TARGET app_tests)
    add_dependencies(app_tests marchfall-server)
endif()
