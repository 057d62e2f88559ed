#pragma once
// The switches as a user is told them: by `swaptide --help` on Linux, by `/?` on Windows.

namespace swaptide {

// Lines ending in '\n', UTF-8, none longer than 79 characters.
extern const char kSwitchesText[];

}  // namespace swaptide
