# cmake -DWORK=<folder> -P tests/rooms_breach_test.cmake: rooms.cmake run over a small tree of its
# own, made afresh in WORK, must fail and name each include that breaks its table, by file and line
# and rule, and nothing else.
cmake_minimum_required(VERSION 3.25)

set(tree "${WORK}/tree")
file(REMOVE_RECURSE "${tree}")

file(WRITE "${tree}/docs/architecture.md" [=[
# A small tree

A line the table's reader could stumble on: a [link](elsewhere.md), an open [ and a ; too.

| room | holds | may include | system headers |
|---|---|---|---|
| `ui/` | a front-end | `core/` | Qt, POSIX |
| `core/` | the core | nothing of ours | POSIX (`_posix`, `alone.cpp`), Windows (`_win32`) |
| `rules/` | rules for any platform | `core/` | none |
| `tests/` | the tests | everything | any |

After the table.
]=])

# What a room may include: its own room, the rooms and families of its row, the C++ library.
file(WRITE "${tree}/core/own.h" "#pragma once\n#include <string>\n")
file(WRITE "${tree}/core/disk_posix.cpp"
  "#include \"core/own.h\"\n#include <unistd.h>\n#include <sys/stat.h>\n")
file(WRITE "${tree}/core/disk_win32.cpp" "#include \"core/own.h\"\n#include <windows.h>\n")
file(WRITE "${tree}/core/alone.cpp" "#include <fcntl.h>\n")
file(WRITE "${tree}/ui/window.cpp" [=[
#include "core/own.h"
#include "ui/window.h"
#include <QWidget>
#include <QtCore/QString>
#include <poll.h>
]=])
file(WRITE "${tree}/tests/window_test.cpp"
  "#include <gtest/gtest.h>\n#include \"ui/window.h\"\n#include <windows.h>\n")
# A build tree is no room.
file(WRITE "${tree}/build/generated.cpp" "#include \"generated.h\"\n")

# And what it may not, at known lines, after lines that a line count could stumble on.
file(WRITE "${tree}/core/plain.cpp" [=[
// A comment with a [bracket; a semicolon, and é.
#include <string>
#include <unistd.h>
#include "ui/window.h"
  #  include "own.h"
// #include "ui/window.h" in a comment is no include
#include <QString>
#include <boost/format.hpp>
]=])
file(WRITE "${tree}/ui/window.h" [=[
#pragma once

#include <windows.h>
#include "nowhere/thing.h"
]=])
file(WRITE "${tree}/tests/bare_test.cpp" "#include <vector>\n#include \"bare.h\"\n")
file(WRITE "${tree}/extra/stray.cpp" "#include <string>\n")
file(WRITE "${tree}/rules/rule.cpp" "#include \"core/own.h\"\n#include <vector>\n")
file(WRITE "${tree}/rules/rule_win32.cpp" "#include \"rules/rule.h\"\n")

set(expected
  "core/plain.cpp:3: #include <unistd.h>: `core/` includes POSIX headers only in _posix, alone.cpp"
  "core/plain.cpp:4: #include \"ui/window.h\": `core/` may include no other room"
  "core/plain.cpp:5: #include \"own.h\": names no room (write \"room/file.h\", from the tree's root)"
  "core/plain.cpp:7: #include <QString>: `core/` includes no Qt header"
  "core/plain.cpp:8: #include <boost/format.hpp>: a header of no family the table knows (Qt, Windows, POSIX, ICU, SQLite)"
  "ui/window.h:3: #include <windows.h>: `ui/` includes no Windows header"
  "ui/window.h:4: #include \"nowhere/thing.h\": `nowhere/` is no room of the table"
  "tests/bare_test.cpp:2: #include \"bare.h\": names no room (write \"room/file.h\", from the tree's root)"
  "extra/stray.cpp: extra/ holds sources but is no room of the table"
  "rules/rule_win32.cpp: a platform sibling in `rules/`, whose row names no system headers")

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${tree} -P "${CMAKE_CURRENT_LIST_DIR}/rooms.cmake"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(status EQUAL 0)
  message(FATAL_ERROR "rooms.cmake passed a tree whose includes break its table")
endif()
string(REPLACE ";" "," output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(missing)
foreach(line IN LISTS expected)
  string(REPLACE ";" "," line "${line}")
  if(NOT line IN_LIST lines)
    list(APPEND missing "${line}")
  endif()
endforeach()
if(missing)
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "rooms.cmake did not say:\n  ${missing}")
endif()
list(LENGTH expected count)
if(NOT output MATCHES " ${count} breaches of the room table")
  message(FATAL_ERROR "rooms.cmake counted other breaches than the ${count} expected")
endif()
