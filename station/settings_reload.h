#pragma once
// What a reload of the settings says where nobody sees the window: each value it watches that
// changed, with what it was.

#include <string>

namespace swaptide {

// The values a reload reads again.
struct ReloadedValues {
  std::string directory;
  std::string from;
  std::string to;
  std::string statusFile;
};

// "Settings read again: directory D (was E), status file none (was F)", or "Settings read again:
// nothing changed".
std::string SettingsReadAgainLine(const ReloadedValues& before, const ReloadedValues& now);

}  // namespace swaptide
