#pragma once
// The program's arguments, read from the command line as the system hands it over.

#include <string>
#include <string_view>
#include <vector>

namespace swaptide {

// Splits `commandLine` into arguments, the program name first: characters up to and including
// the space separate them; double quotes group text and are removed, without escapes; a pair of
// quotes opening an argument is skipped. The list ends at the first argument that comes out empty.
std::vector<std::wstring> CommandLineArguments(std::wstring_view commandLine);

}  // namespace swaptide
