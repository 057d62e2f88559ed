// The log pane on a backlog, under Wine: the time the window takes to show the 100,000 lines a
// pass over a 100,000-file backlog writes, from the pass's UTF-8 text to the painted pane (best
// of three), against the system's EDIT control given the same
// lines. Run it on a display (scripts/wine_display.sh).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "main_window.h"
#include "wtf8.h"

namespace swaptide {
namespace {

constexpr int kBacklogLines = 100'000;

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

// A system EDIT as the pane would be, with the pane's font.
HWND CreateSystemEdit(const MainWindow& form) {
  const HWND edit = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"",
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOHSCROLL, 16, 80, 851,
      401, form.Handle(), nullptr, nullptr, nullptr);
  SendMessageW(edit, WM_SETFONT, SendMessageW(form.MemoActions, WM_GETFONT, 0, 0), FALSE);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  return edit;
}

}  // namespace
}  // namespace swaptide

int main() {
  using namespace swaptide;
  MainWindow form(CreateSystemFileSystem(), {"swaptide-pane-bench.exe"});
  form.TimerStartup->SetEnabled(false);
  form.Show();
  UpdateWindow(form.Handle());

  const std::wstring lines = BacklogLines(kBacklogLines);
  const std::string passText = Wtf8FromUtf16(lines);
  double pane = 1e9;
  for (int round = 0; round < 3; ++round) {
    SetWindowTextW(form.MemoActions, L"");
    pane = std::min(pane, Timed([&] {
                      SetWindowTextW(form.MemoActions, Utf16FromWtf8(passText).c_str());
                      UpdateWindow(form.MemoActions);
                    }));
  }
  // CR LF between lines, as an EDIT gives them.
  const bool complete =
      size_t(GetWindowTextLengthW(form.MemoActions)) == lines.size() + kBacklogLines - 1;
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

  std::printf("The pane given %d lines (%zu characters): %.3f s%s\n", kBacklogLines, lines.size(),
              pane, complete ? "" : " -- LINES MISSING");
  std::printf("A system EDIT given the same lines:        %.3f s (%.1fx the pane)\n", system,
              system / pane);
  return 0;
}
