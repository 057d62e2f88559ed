// A receiver on Windows, for the tests: held_writer FILE [sharing|reader]. Creates FILE, writes
// "begun" and holds it open, shared for reading only, until a byte comes on its standard input;
// then writes " ended" and closes it. With "sharing" it shares writing and deletion as well, as
// receivers and copy tools do; with "reader" it is a reader instead, holding an existing FILE
// open for reading, shared for reading only, until told. Says "open" on its standard output once
// the file is held.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 2 || count > 3) return 2;
  const std::wstring mode = count == 3 ? arguments[2] : L"";
  const bool reader = mode == L"reader";
  const DWORD share =
      mode == L"sharing" ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
  const HANDLE file =
      CreateFileW(arguments[1], reader ? GENERIC_READ : GENERIC_WRITE, share, nullptr,
                  reader ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD done = 0;
  if (!reader && !WriteFile(file, "begun", 5, &done, nullptr)) return 4;
  if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "open", 4, &done, nullptr)) return 5;
  char told = 0;
  ReadFile(GetStdHandle(STD_INPUT_HANDLE), &told, 1, &done, nullptr);
  if (!reader && !WriteFile(file, " ended", 6, &done, nullptr)) return 6;
  return CloseHandle(file) ? 0 : 7;
}
