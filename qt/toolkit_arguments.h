#pragma once
// The command line Qt is given: the program name alone. Qt acts on options of its own (-reverse,
// -style, -platform, -qwindowtitle, ...) and takes them out of what the program sees, where every
// argument but the switches is to be ignored. Qt's environment variables (QT_QPA_PLATFORM) still
// act, and the program reads its switches from the whole command line.

#include <QStringList>

namespace swaptide {

class ToolkitArguments {
 public:
  ToolkitArguments(int argc, char** argv);
  ToolkitArguments(const ToolkitArguments&) = delete;
  ToolkitArguments& operator=(const ToolkitArguments&) = delete;

  // What the application object is given; they must outlive it.
  int& Count() { return count_; }
  char** Values() { return values_; }

  // The whole command line, the program name first, decoded as Qt decodes its own arguments.
  const QStringList& All() const { return all_; }

 private:
  int count_;
  char* values_[2];
  QStringList all_;
};

}  // namespace swaptide
