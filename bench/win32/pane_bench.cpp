// The log pane on a backlog, under Wine. Prints times and their ratios; run it on a display
// (scripts/wine_display.sh).
//
// The pane is given the 100,000 lines a pass over a 100,000-file backlog writes, and the system's
// EDIT control the same lines for comparison. A whole pass shown in the window is timed on a
// smaller backlog against the same pass without a window: Wine looks through the whole directory
// for every name it creates or renames to, so a pass over 100,000 files takes it hours.
#include <windows.h>

#include <cstdio>
#include <string>

#include "rename_pass.h"
#include "swaptide_form.h"
#include "wtf8.h"

namespace swaptide {
namespace {

constexpr int kBacklogLines = 100'000;
constexpr int kPassFiles = 2'000;

double Seconds() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return double(counter.QuadPart) / double(frequency.QuadPart);
}

template <typename Step>
double Timed(Step step) {
  const double start = Seconds();
  step();
  return Seconds() - start;
}

std::wstring ReceivedName(const wchar_t* satellite, int number) {
  return std::wstring(L"H-000-") + satellite + L"__-" + satellite + L"_RSS_IR_108___-000008___-" +
         std::to_wstring(200'000 + number) + L"___-202612151200-__";
}

// What a pass over `count` files writes into the pane, lines separated by '\n'.
std::wstring BacklogLines(int count) {
  std::wstring lines;
  for (int i = 0; i < count; ++i) {
    if (i > 0) lines += L'\n';
    lines += ReceivedName(L"MSG2", i) + L" => " + ReceivedName(L"MSG3", i);
  }
  return lines;
}

std::wstring MakeDirectory(int files) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring directory =
      std::wstring(temp) + L"swaptide-pane-bench-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(directory.c_str(), nullptr);
  for (int i = 0; i < files; ++i) {
    const std::wstring path = directory + L"\\" + ReceivedName(L"MSG2", i);
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  }
  return directory;
}

void RemoveDirectoryTree(const std::wstring& directory) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((directory + L"\\H-*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      DeleteFileW((directory + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(directory.c_str());
}

// A system EDIT as the pane would be, with the pane's font.
HWND CreateSystemEdit(const TFormRenameRSSfiles& form) {
  const HWND edit = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOHSCROLL, 16, 80,
      851, 401, form.Handle(), nullptr, nullptr, nullptr);
  SendMessageW(edit, WM_SETFONT, SendMessageW(form.MemoActions, WM_GETFONT, 0, 0), FALSE);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  return edit;
}

}  // namespace
}  // namespace swaptide

int main() {
  using namespace swaptide;
  TFormRenameRSSfiles form(CreateSystemFileSystem(), {L"swaptide-pane-bench.exe"});
  form.TimerStartup->SetEnabled(false);
  form.Show();
  UpdateWindow(form.Handle());

  const std::wstring lines = BacklogLines(kBacklogLines);
  const double pane = Timed([&] {
    SetWindowTextW(form.MemoActions, lines.c_str());
    UpdateWindow(form.MemoActions);
  });
  const bool complete = size_t(GetWindowTextLengthW(form.MemoActions)) ==
                        lines.size() + kBacklogLines - 1;  // CR LF between lines
  std::wstring crlf;
  for (wchar_t c : lines) {
    if (c == L'\n') crlf += L'\r';
    crlf += c;
  }
  const HWND edit = CreateSystemEdit(form);
  const double system = Timed([&] {
    SetWindowTextW(edit, crlf.c_str());
    UpdateWindow(edit);
  });
  DestroyWindow(edit);

  // MSG2 -> MSG3 without a window, then back with the window showing it.
  const std::wstring directory = MakeDirectory(kPassFiles);
  const std::string source = Wtf8FromUtf16(directory);
  const std::unique_ptr<FileSystem> fileSystem = CreateSystemFileSystem();
  const double pass = Timed([&] { RunRenamePass(*fileSystem, source, "MSG2", "MSG3"); });
  form.LabeledEditSource->SetText(directory);
  form.ComboBoxFrom->SetItemIndex(2);
  form.ComboBoxTo->SetItemIndex(1);
  const double shown = Timed([&] {
    form.ScanAndRename();
    UpdateWindow(form.Handle());
  });
  RemoveDirectoryTree(directory);

  std::printf("The pane given %d lines (%zu characters): %.3f s%s\n", kBacklogLines,
              lines.size(), pane, complete ? "" : " -- LINES MISSING");
  std::printf("A system EDIT given the same lines:        %.3f s (%.1fx the pane)\n", system,
              system / pane);
  std::printf("A pass over %d files without a window:   %.3f s\n", kPassFiles, pass);
  std::printf("The same pass shown in the window:         %.3f s (%.2fx)\n", shown,
              shown / pass);
  return 0;
}
