#pragma once
// The program's switches, read from the command line as the system hands it over.

#include <string>
#include <string_view>
#include <vector>

namespace swaptide {

// Splits `commandLine` into arguments, the program name first: characters up to and including
// the space separate them; double quotes group text and are removed, without escapes; a pair of
// quotes opening an argument is skipped. The list ends at the first argument that comes out empty.
std::vector<std::wstring> CommandLineArguments(std::wstring_view commandLine);

// True when an argument after the program name is "-" or "/" followed by exactly `name`,
// compared without case in the user's locale.
bool FindCmdLineSwitch(const std::vector<std::wstring>& arguments, std::wstring_view name);

}  // namespace swaptide
