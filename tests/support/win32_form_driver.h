#pragma once
// Drives the Win32 main window inside a test: its messages delivered as the program's loop does,
// the message boxes it shows answered from another thread, and the program's values read from
// and written to the real registry.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "settings/registry_variables.h"
#include "text/wtf8.h"
#include "win32/main_window.h"
#include "win32/started_as.h"
#include "win32/window_text.h"

namespace swaptide {

// Delivers the thread's messages until `done` holds or `timeoutMs` has passed; true when it held.
inline bool PumpUntil(MainWindow& window, const std::function<bool()>& done,
                      DWORD timeoutMs = 5000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (window.IsNavigationMessage(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void Pump(MainWindow& window, DWORD ms) {
  PumpUntil(
      window, [] { return false; }, ms);
}

// A child's rectangle in its parent's client coordinates.
struct ChildRect {
  int left, top, width, height;
  bool operator==(const ChildRect&) const = default;
};

inline ChildRect RectOf(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Answers, with OK, the first message box that the calling thread shows within 10 s, and keeps
// what it showed.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer() : thread_(GetCurrentThreadId()), watcher_([this] { Watch(); }) {}
  ~MessageBoxAnswerer() { Join(); }

  // Waits until the box is answered or the watch is over; then the fields below can be read.
  void Join() {
    if (watcher_.joinable()) watcher_.join();
  }

  std::atomic<bool> answered = false;
  std::wstring title;
  std::wstring text;
  bool hasIcon = false;

 private:
  void Watch() {
    for (int i = 0; i < 1000 && !answered; ++i) {
      EnumThreadWindows(thread_, &MessageBoxAnswerer::Visit, reinterpret_cast<LPARAM>(this));
      if (!answered) Sleep(10);
    }
  }

  static BOOL CALLBACK Visit(HWND window, LPARAM self) {
    auto& answerer = *reinterpret_cast<MessageBoxAnswerer*>(self);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    answerer.title = WindowText(window);
    EnumChildWindows(window, &MessageBoxAnswerer::VisitChild, self);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    answerer.answered = true;
    return FALSE;
  }

  static BOOL CALLBACK VisitChild(HWND child, LPARAM self) {
    auto& answerer = *reinterpret_cast<MessageBoxAnswerer*>(self);
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (std::wstring(className) != L"Static") return TRUE;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      answerer.hasIcon = answerer.hasIcon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
    } else if (!WindowText(child).empty()) {
      answerer.text = WindowText(child);
    }
    return TRUE;
  }

  const DWORD thread_;
  std::thread watcher_;
};

// The program's key in the real registry: HKCU\Software\Merrowdale\<this executable's base name>.
class ProgramKey {
 public:
  ProgramKey() {
    std::wstring name = Utf16FromWtf8(StartedAsPath());
    name = name.substr(name.find_last_of(L'\\') + 1);
    path_ = L"Software\\Merrowdale\\" + name.substr(0, name.find_last_of(L'.'));
  }

  void Delete() const { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

  std::optional<DWORD> Dword(const wchar_t* name) const {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  }

  std::optional<std::wstring> String(const wchar_t* name) const {
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::wstring(value);
  }

  void SetDword(const wchar_t* name, DWORD value) const {
    RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), name, REG_DWORD, &value, sizeof value);
  }

  void SetString(const wchar_t* name, const std::wstring& value) const {
    RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), name, REG_SZ, value.c_str(),
                    DWORD((value.size() + 1) * sizeof(wchar_t)));
  }

 private:
  std::wstring path_;
};

// Tests of the whole window: the program's key emptied before and after each, a window built and
// shown as the program does it.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitRegistryVariables(StartedAsPath()); }
  void SetUp() override { key_.Delete(); }
  void TearDown() override {
    form_.reset();
    key_.Delete();
  }

  // A window as the program builds and shows it. The start-up check, which may show a box, is
  // switched off unless `startupCheck`.
  MainWindow& Open(bool startupCheck = false,
                   std::unique_ptr<FileSystem> fileSystem = CreateSystemFileSystem()) {
    form_ = std::make_unique<MainWindow>(std::move(fileSystem),
                                         std::vector<std::string>{"Swaptide.exe"});
    if (!startupCheck) form_->TimerStartup->SetEnabled(false);
    form_->Show();
    SetForegroundWindow(form_->Handle());
    Pump(*form_, 200);
    return *form_;
  }

  ProgramKey key_;
  std::unique_ptr<MainWindow> form_;
};

}  // namespace swaptide
