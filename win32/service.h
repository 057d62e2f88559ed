#pragma once
// Swaptide as a Windows service ("Swaptide.exe -service", registered by the installer): no window
// and nobody logged on. It scans and watches as "-start -watch" does, keeps its settings under
// HKEY_LOCAL_MACHINE\Software\Merrowdale\Swaptide, says what it has to say in the Event Log, and
// closes the normal way on a stop or at the system's shutdown; word that the settings changed
// reads them again.

#include <string>
#include <vector>

namespace swaptide {

// Runs the service for the service control manager until it stops; `arguments` are the
// program's (WTF-8), the program name first. Returns the service's exit status; started other
// than by the control manager, says so and returns 1.
int RunService(std::vector<std::string> arguments);

// Whether a pass's text is worth an event: a pass that says word for word what the one before
// said (the same directory missing, the same file still held) is not.
class PassEvents {
 public:
  // Whether `text` differs from the last text this was given.
  bool IsNews(const std::string& text);

 private:
  std::size_t last_ = 0;
  bool any_ = false;
};

}  // namespace swaptide
