# The tests only Linux builds: the core's POSIX siblings, the Qt front-end, the SQLite store and
# swaptide-reg, the package and the desktop.
add_library(swaptide_widget_test_main STATIC support/widget_test_main.cpp)
target_link_libraries(swaptide_widget_test_main PUBLIC Qt6::Widgets GTest::gtest)

swaptide_test(system_file_descriptor_test SOURCES system_file_descriptor_test.cpp
  LIBS swaptide_system GTest::gtest_main)
swaptide_test(rename_display_name_test SOURCES rename_display_name_test.cpp
  LIBS swaptide_rename GTest::gtest_main)
# The title's locales, compiled once per ctest run rather than once per test process.
set(title_locales ${CMAKE_BINARY_DIR}/title-locales)
add_test(NAME TitleLocales COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/compile_locales.sh
  ${title_locales} de_DE sv_SE fi_FI)
set_tests_properties(TitleLocales PROPERTIES FIXTURES_SETUP title_locales)
swaptide_test(rename_status_title_test FIXTURE title_locales SOURCES rename_status_title_test.cpp
  LIBS swaptide_rename GTest::gtest_main)
target_compile_definitions(rename_status_title_test PRIVATE
  SWAPTIDE_TITLE_LOCALES="${title_locales}")
swaptide_test(rename_entry_order_test SOURCES rename_entry_order_test.cpp
  LIBS swaptide_rename GTest::gtest_main)
swaptide_test(rename_file_system_posix_test SOURCES rename_file_system_posix_test.cpp
  LIBS swaptide_rename GTest::gtest_main)
swaptide_test(rename_pass_test SOURCES rename_pass_test.cpp LIBS swaptide_rename GTest::gtest_main)
swaptide_test(rename_claim_journal_test SOURCES rename_claim_journal_test.cpp
  LIBS swaptide_rename GTest::gtest_main)
swaptide_test(rename_lease_check_test SOURCES rename_lease_check_test.cpp
  LIBS swaptide_rename GTest::gtest_main)

# What the screenless program prints, into real files and pipes.
swaptide_test(station_pass_printer_test SOURCES station_pass_printer_test.cpp
  LIBS swaptide_app GTest::gtest_main)
# The status file for monitors, read by promtool, node_exporter and check_file_age.
swaptide_test(station_status_file_test SOURCES station_status_file_test.cpp
  LIBS swaptide_app Qt6::Core GTest::gtest_main)

# The Qt front-end: what it shows and forwards, on the offscreen platform.
swaptide_test(qt_window_timer_test SOURCES qt_window_timer_test.cpp
  LIBS swaptide_qt swaptide_widget_test_main Qt6::Test)
swaptide_test(qt_main_window_test SOURCES qt_main_window_test.cpp
  LIBS swaptide_qt swaptide_test_support swaptide_widget_test_main Qt6::Test)
swaptide_test(qt_window_placement_test SOURCES qt_window_placement_test.cpp
  LIBS swaptide_qt swaptide_widget_test_main Qt6::Test)
swaptide_test(qt_pass_thread_test SOURCES qt_pass_thread_test.cpp
  LIBS swaptide_qt swaptide_test_support swaptide_widget_test_main Qt6::Test)
swaptide_test(qt_arrival_watch_test SOURCES qt_arrival_watch_test.cpp
  LIBS swaptide_qt swaptide_widget_test_main Qt6::Test)
# This case takes the whole machine's inotify watches away for a moment: a test beside it would
# find none left. Read after the file that adds the discovered cases, as the isolation is.
set(watch_limit ${CMAKE_CURRENT_BINARY_DIR}/qt_arrival_watch_test_serial.cmake)
file(WRITE ${watch_limit} "set_tests_properties("
  "ArrivalWatch.NoWatchesLeftForTheUserIsRefusedAsTheSystemsLimit PROPERTIES RUN_SERIAL TRUE)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${watch_limit})
swaptide_test(qt_termination_signals_test SOURCES qt_termination_signals_test.cpp
  LIBS swaptide_qt swaptide_widget_test_main Qt6::Test)
swaptide_test(qt_swaptide_application_test SOURCES qt_swaptide_application_test.cpp
  LIBS swaptide_qt Qt6::Test GTest::gtest_main)
swaptide_test(qt_process_test SOURCES qt_process_test.cpp
  LIBS swaptide_widget_test_main Qt6::Test)
target_compile_definitions(qt_process_test PRIVATE SWAPTIDE_BINARY="$<TARGET_FILE:swaptide>"
  SWAPTIDE_REG_BINARY="$<TARGET_FILE:swaptide-reg>")
add_dependencies(qt_process_test swaptide swaptide-reg)
swaptide_test(qt_service_process_test SOURCES qt_service_process_test.cpp
  LIBS swaptide_widget_test_main Qt6::Test SQLite::SQLite3)
target_compile_definitions(qt_service_process_test PRIVATE
  SWAPTIDE_BINARY="$<TARGET_FILE:swaptide>" SWAPTIDE_REG_BINARY="$<TARGET_FILE:swaptide-reg>")
add_dependencies(qt_service_process_test swaptide swaptide-reg)
# The real window scanning for thousands of passes while the station writes into its directory.
swaptide_test(qt_long_run_test SOURCES qt_long_run_test.cpp
  LIBS swaptide_qt swaptide_widget_test_main Qt6::Test)

# Settings store and swaptide-reg.
swaptide_test(settings_hive_sqlite_test SOURCES settings_hive_sqlite_test.cpp
  LIBS swaptide_settings SQLite::SQLite3 GTest::gtest_main)
swaptide_test(settings_registry_variables_test SOURCES settings_registry_variables_test.cpp
  LIBS swaptide_test_support SQLite::SQLite3 GTest::gtest_main)
# When the controls write, on the real store.
swaptide_test(controls_store_rule_sqlite_test SOURCES controls_store_rule_sqlite_test.cpp
  LIBS swaptide_controls swaptide_test_support GTest::gtest_main)
swaptide_test(settings_store_stress_test SOURCES settings_store_stress_test.cpp
  LIBS swaptide_settings SQLite::SQLite3 GTest::gtest_main)
swaptide_test(tools_swaptide_reg_test SOURCES tools_swaptide_reg_test.cpp
  LIBS swaptide_reg_command swaptide_test_support GTest::gtest_main)
target_compile_definitions(tools_swaptide_reg_test PRIVATE SWAPTIDE_REG_PATH="$<TARGET_FILE:swaptide-reg>")
add_dependencies(tools_swaptide_reg_test swaptide-reg)

# The rename pass under attack: its directory swapped or raced mid-pass, a soak with another writer.
swaptide_test(rename_fault_test SOURCES rename_fault_test.cpp
  LIBS swaptide_test_support GTest::gtest_main)
swaptide_test(rename_soak_test SOURCES rename_soak_test.cpp
  LIBS swaptide_test_support GTest::gtest_main)
# Files still being written, by writer processes of this and of another user, on FUSE mounts.
swaptide_test(rename_in_flight_test SOURCES rename_in_flight_test.cpp support/image_mount.cpp
  LIBS swaptide_test_support GTest::gtest_main)

# The Debian package, built from this tree, checked by lintian and the menu and software-centre
# validators, and run from a throwaway root; a sanitizer build is no package anybody installs.
if(NOT SWAPTIDE_SANITIZE)
  add_test(NAME DebPackage COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/deb_package_test.sh
    ${PROJECT_BINARY_DIR})
  set_tests_properties(DebPackage PROPERTIES TIMEOUT 300)
endif()

# What only a real desktop shows: the built program on Xvfb under openbox, driven by keystrokes.
add_test(NAME Desktop COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/desktop_test.sh
  $<TARGET_FILE:swaptide> $<TARGET_FILE:swaptide-reg>)
set_tests_properties(Desktop PROPERTIES TIMEOUT 300)
# What a screen reader hears through AT-SPI, on a session bus of its own; pyatspi is Debian's,
# for the system's Python.
add_test(NAME Accessibility COMMAND dbus-run-session -- /usr/bin/python3
  ${CMAKE_CURRENT_SOURCE_DIR}/desktop/accessibility_test.py $<TARGET_FILE:swaptide>
  $<TARGET_FILE:swaptide-reg>)
set_tests_properties(Accessibility PROPERTIES TIMEOUT 60)
# A reader downstream that takes each new name as it appears gets every file whole, while
# receivers write them in place; watchdog is Debian's, for the system's Python.
add_test(NAME DownstreamReader COMMAND /usr/bin/python3
  ${CMAKE_CURRENT_SOURCE_DIR}/downstream/whole_files_test.py $<TARGET_FILE:swaptide>
  $<TARGET_FILE:swaptide-reg>)
set_tests_properties(DownstreamReader PROPERTIES TIMEOUT 120)
# Two copies of the program on one directory: each file renamed once, and no error for one the
# other copy took first.
add_test(NAME TwoCopies COMMAND /usr/bin/python3
  ${CMAKE_CURRENT_SOURCE_DIR}/downstream/two_copies_test.py $<TARGET_FILE:swaptide>
  $<TARGET_FILE:swaptide-reg>)
set_tests_properties(TwoCopies PROPERTIES TIMEOUT 120)
# Two and four copies pinned to one CPU on NTFS, exFAT, SFTP and SMB mounts of their own, with a
# reader downstream: every file once, whole, under its new name, and no error. About 2.5 minutes.
# In a mount namespace of its own, so that no other program sees its mounts and none outlives it.
add_test(NAME MountCopies COMMAND unshare --mount --propagation private /usr/bin/python3
  ${CMAKE_CURRENT_SOURCE_DIR}/downstream/mount_copies_test.py $<TARGET_FILE:swaptide>
  $<TARGET_FILE:swaptide-reg>)
set_tests_properties(MountCopies PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)

# Settings wired into the Qt window and its controls.
swaptide_test(qt_pvk_combo_box_widget_test SOURCES qt_pvk_combo_box_widget_test.cpp
  LIBS swaptide_qt swaptide_widget_test_main Qt6::Test)
swaptide_test(qt_pvk_labeled_edit_widget_test SOURCES qt_pvk_labeled_edit_widget_test.cpp
  LIBS swaptide_qt swaptide_widget_test_main Qt6::Test)
swaptide_test(qt_persistence_test SOURCES qt_persistence_test.cpp
  LIBS swaptide_qt swaptide_test_support swaptide_widget_test_main Qt6::Test)
# The placement in screen pixels with the screen scaled by 1.5.
add_test(NAME qt_persistence_test_scaled COMMAND qt_persistence_test
  --gtest_filter=PersistenceTest.ThePlacementIsStoredInScreenPixelsAtAnyScale)
set_tests_properties(qt_persistence_test_scaled PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5")

# The pass on real NTFS and exFAT mounts, which refuse the no-replace flag (exFAT hard links too).
swaptide_test(rename_mount_test SOURCES rename_mount_test.cpp support/image_mount.cpp
  LIBS swaptide_rename GTest::gtest_main)
