// A receiver on Windows, for the tests: creates the file its argument names, writes "begun" and
// holds it open, shared for reading only, until a byte comes on its standard input; then writes
// " ended" and closes it. Says "open" on its standard output once the file is held.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) return 2;
  const HANDLE file = CreateFileW(arguments[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD done = 0;
  if (!WriteFile(file, "begun", 5, &done, nullptr)) return 4;
  if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "open", 4, &done, nullptr)) return 5;
  char told = 0;
  ReadFile(GetStdHandle(STD_INPUT_HANDLE), &told, 1, &done, nullptr);
  if (!WriteFile(file, " ended", 6, &done, nullptr)) return 6;
  return CloseHandle(file) ? 0 : 7;
}
