#include "station/settings_reload.h"

#include "rename/display_name.h"

namespace swaptide {

namespace {

// The name as a line shows it; "none" for an empty value.
void AppendValue(std::string& line, const std::string& value) {
  if (value.empty()) {
    line += "none";
  } else {
    AppendDisplayName(line, value);
  }
}

// ", <what> <now> (was <before>)" where the two differ.
void AppendChange(std::string& line, const char* what, const std::string& before,
                  const std::string& now) {
  if (before == now) return;
  line += line.empty() ? " " : ", ";
  line += what;
  line += ' ';
  AppendValue(line, now);
  line += " (was ";
  AppendValue(line, before);
  line += ')';
}

}  // namespace

std::string SettingsReadAgainLine(const ReloadedValues& before, const ReloadedValues& now) {
  std::string changes;
  AppendChange(changes, "directory", before.directory, now.directory);
  AppendChange(changes, "from", before.from, now.from);
  AppendChange(changes, "to", before.to, now.to);
  AppendChange(changes, "status file", before.statusFile, now.statusFile);
  return "Settings read again:" + (changes.empty() ? " nothing changed" : changes);
}

}  // namespace swaptide
