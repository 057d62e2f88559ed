// The window under Wine while its pass renames 5,000 files: another thread sends it WM_NULL every
// 20 ms and times how long each waits for its answer; the longest is how long the window kept
// input waiting. Run it on a display (scripts/wine_display.sh). Argument: the folder to fill (the
// temporary folder by default).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "text/wtf8.h"
#include "win32/main_window.h"
#include "win32/wall_seconds.h"

namespace swaptide {
namespace {

constexpr int kFiles = 5'000;
constexpr DWORD kProbeMs = 20;

std::wstring FillDirectory(const std::wstring& parent) {
  const std::wstring dir = parent + L"swaptide-window-probe-" + std::to_wstring(GetTickCount64());
  if (!CreateDirectoryW(dir.c_str(), nullptr)) throw std::runtime_error("cannot make the folder");
  for (int i = 0; i < kFiles; ++i) {
    const std::wstring path = dir + L"\\H-000-MSG2__-MSG2_RSS_IR_108___-" + std::to_wstring(i);
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a probe file");
    CloseHandle(file);
  }
  return dir;
}

// Sends WM_NULL every kProbeMs until destroyed; the longest any of them waited.
class Prober {
 public:
  explicit Prober(HWND window) : window_(window), thread_([this] { Run(); }) {}
  ~Prober() {
    stop_ = true;
    thread_.join();
  }
  // Answers the window's messages until the last WM_NULL sent has been answered and no more
  // will come; the longest any of them waited.
  double Stop() {
    stop_ = true;
    while (running_) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT | QS_SENDMESSAGE);
    }
    return longest_;
  }
  int Sent() const { return sent_; }

 private:
  void Run() {
    while (!stop_) {
      const double sent = WallSeconds();
      DWORD_PTR result;
      SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 60'000, &result);
      longest_ = std::max(longest_, WallSeconds() - sent);
      ++sent_;
      Sleep(kProbeMs);
    }
    running_ = false;
  }

  const HWND window_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> running_ = true;
  double longest_ = 0;
  std::atomic<int> sent_ = 0;
  std::thread thread_;
};

bool TitleEndsWith(HWND window, const std::wstring& ending) {
  wchar_t title[256];
  const int length = GetWindowTextW(window, title, 256);
  return length >= int(ending.size()) &&
         std::wstring(title + length - ending.size()) == ending;
}

}  // namespace
}  // namespace swaptide

int wmain(int argc, wchar_t** argv) {
  using namespace swaptide;
  wchar_t temporary[MAX_PATH];
  GetTempPathW(MAX_PATH, temporary);
  std::wstring parent = argc > 1 ? argv[1] : temporary;
  if (parent.back() != L'\\') parent += L'\\';
  const std::wstring dir = FillDirectory(parent);
  MainWindow form(CreateSystemFileSystem(), {"swaptide-window-probe.exe"});
  form.TimerStartup->SetEnabled(false);
  form.Show();
  form.LabeledEditSource->SetText(Wtf8FromUtf16(dir));
  form.ComboBoxFrom->SetItemIndex(1);
  form.ComboBoxTo->SetItemIndex(2);
  Prober prober(form.Handle());
  const double start = WallSeconds();
  form.Form->ButtonRunStopClick();
  MSG message;
  while (!TitleEndsWith(form.Handle(), L" files renamed") && GetMessageW(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  const double took = WallSeconds() - start;
  const double longest = prober.Stop();
  const int sent = prober.Sent();
  std::printf("%d files: pass and pane %.1f s; %d WM_NULL sent, the longest answered after %.0f ms\n",
              kFiles, took, sent, longest * 1e3);
  return 0;
}
