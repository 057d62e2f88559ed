# The tests only Windows builds: the core's Windows siblings, the Win32 front-end and the
# installer, each run under Wine.

# The Wine prefix ($WINEPREFIX, set by the windows test preset) is made by the first run.
add_test(NAME WinePrefix COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_prefix.sh)
set_tests_properties(WinePrefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
swaptide_test(text_wtf8_test SOURCES text_wtf8_test.cpp LIBS swaptide_text GTest::gtest_main)
swaptide_test(rename_file_system_win32_test SOURCES rename_file_system_win32_test.cpp
  LIBS swaptide_rename GTest::gtest_main)
# A zone without daylight saving, spelled so that no time-zone files are needed.
set_tests_properties(rename_file_system_win32_test PROPERTIES ENVIRONMENT "TZ=IST-5:30")
swaptide_test(rename_windows_locale_test SOURCES rename_windows_locale_test.cpp
  LIBS swaptide_rename GTest::gtest_main)
swaptide_test(rename_pass_win32_test SOURCES rename_pass_win32_test.cpp
  LIBS swaptide_rename GTest::gtest_main)
# A receiver that holds the file it writes open, as another program, for the pass test.
add_executable(held_writer win32/held_writer.cpp)
target_link_libraries(held_writer PRIVATE shell32)
add_dependencies(rename_pass_win32_test held_writer)
swaptide_test(settings_hive_win32_test SOURCES settings_hive_win32_test.cpp
  LIBS swaptide_win32 GTest::gtest_main)
# When the controls write, in the real registry.
swaptide_test(controls_store_rule_win32_test SOURCES controls_store_rule_win32_test.cpp
  LIBS swaptide_controls swaptide_test_support GTest::gtest_main)

# The window, its command line and its installer.
swaptide_test(win32_command_line_test SOURCES win32_command_line_test.cpp
  LIBS swaptide_win32 GTest::gtest_main)
swaptide_test(win32_information_request_test SOURCES win32_information_request_test.cpp
  LIBS swaptide_win32 GTest::gtest_main)
target_compile_definitions(win32_information_request_test PRIVATE
  SWAPTIDE_VERSION="${PROJECT_VERSION}")
# The arrival watch on a real directory; no window needed.
swaptide_test(win32_arrival_watch_test SOURCES win32_arrival_watch_test.cpp
  LIBS swaptide_win32 GTest::gtest_main)
swaptide_test(win32_main_window_test DISPLAY SOURCES win32_main_window_test.cpp
  LIBS swaptide_win32 swaptide_test_support GTest::gtest_main)
swaptide_test(win32_log_pane_test DISPLAY SOURCES win32_log_pane_test.cpp
  LIBS swaptide_win32 GTest::gtest_main)
# The service's Event Log texts, and the message table the Event Log shows them through.
swaptide_test(win32_event_log_test SOURCES win32_event_log_test.cpp
  LIBS swaptide_win32 GTest::gtest_main)
set_tests_properties(win32_event_log_test PROPERTIES
  ENVIRONMENT "SWAPTIDE_PROGRAM=Z:$<TARGET_FILE:swaptide>")
add_dependencies(win32_event_log_test swaptide)
swaptide_test(win32_window_timer_test SOURCES win32_window_timer_test.cpp
  LIBS swaptide_win32 GTest::gtest_main)
# The placement at the usual scale, at 150 %, and on two monitors.
swaptide_test(win32_window_placement_test DISPLAY
  SOURCES win32_window_placement_test.cpp win32/manifest.rc
  LIBS swaptide_win32 GTest::gtest_main)
add_test(NAME win32_window_placement_test_144dpi
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_display.sh ${CMAKE_CURRENT_SOURCE_DIR}/win32/at_dpi.sh
  144 wine $<TARGET_FILE:win32_window_placement_test>)
add_test(NAME win32_window_placement_test_two_monitors
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_display.sh --monitors 2
  wine $<TARGET_FILE:win32_window_placement_test>)
set_tests_properties(win32_window_placement_test_two_monitors PROPERTIES
  ENVIRONMENT SWAPTIDE_TEST_MONITORS=2)
set_tests_properties(win32_window_placement_test win32_window_placement_test_144dpi
  win32_window_placement_test_two_monitors PROPERTIES
  FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wineserver)
# Whole programs on a display of their own: a first start by keystrokes, and the installer.
add_test(NAME win32_keyboard_test COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_display.sh
  ${CMAKE_CURRENT_SOURCE_DIR}/win32/keyboard_test.sh $<TARGET_FILE:swaptide>)
add_test(NAME windows_installer_test COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_display.sh
  ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows_installer_test.sh
  ${PROJECT_BINARY_DIR}/swaptide-${PROJECT_VERSION}-setup.exe)
# The watch serviced by the program's message loop, and the /? and --version boxes.
add_test(NAME win32_watch_test COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_display.sh
  ${CMAKE_CURRENT_SOURCE_DIR}/win32/watch_test.sh $<TARGET_FILE:swaptide>
  $<TARGET_FILE:held_writer>)
# The service under Wine's service control manager, sent controls by a helper of its own, its
# machine key locked against writes by another.
add_executable(service_control win32/service_control.cpp)
target_link_libraries(service_control PRIVATE shell32 advapi32)
add_executable(key_lock win32/key_lock.cpp)
target_link_libraries(key_lock PRIVATE shell32 advapi32)
add_test(NAME win32_service_test COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_display.sh
  ${CMAKE_CURRENT_SOURCE_DIR}/win32/service_test.sh $<TARGET_FILE:swaptide>
  $<TARGET_FILE:service_control> $<TARGET_FILE:key_lock>)
set_tests_properties(win32_keyboard_test win32_watch_test windows_installer_test win32_service_test PROPERTIES
  FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wineserver)
