#include "main_window.h"

#include <cstdio>

#include "form_layout.h"
#include "log_pane.h"
#include "message_box.h"
#include "resource_ids.h"
#include "static_label.h"
#include "text_extent.h"
#include "wtf8.h"

namespace swaptide {

namespace {

constexpr wchar_t kClassName[] = L"TFormRenameRSSfiles";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

enum ControlId : int {
  kMemoActionsId = 100,
  kLabeledEditSourceId,
  kComboBoxFromId,
  kComboBoxToId,
  kButtonRunStopId,
};

enum TimerId : UINT_PTR { kTimerScanId = 1, kTimerStartupId, kTimerArrivalId };

// "Tahoma" 8 pt for this screen's pixels per inch.
HFONT CreateTahoma(BYTE pitch) {
  const HDC screen = GetDC(nullptr);
  const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch | FF_DONTCARE,
                     L"Tahoma");
}

void RegisterFormClass() {
  static const bool registered = [] {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = DefWindowProcW;
    formClass.hInstance = instance;
    formClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconId));
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    formClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    formClass.lpszClassName = kClassName;
    return RegisterClassExW(&formClass) != 0;
  }();
  (void)registered;
}

HWND CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, const LayoutRect& r,
                 HWND parent, int id, HFONT font) {
  const HWND child =
      CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.width,
                      r.height, parent, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<FileSystem> fileSystem, std::vector<std::string> arguments)
    : font_(CreateTahoma(DEFAULT_PITCH)), memoFont_(CreateTahoma(FIXED_PITCH)) {
  RegisterFormClass();
  // The layout was drawn for a digit 0 13 pixels high; other fonts get it stretched to match.
  const LayoutScale scale(TextExtent(font_, L"0").cy);
  const SIZE client{scale(int(kDesignClientSize.cx)), scale(int(kDesignClientSize.cy))};
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  // Where the system places a new window; the layout's own position is not used.
  handle_ = CreateWindowExW(0, kClassName, L"Rename RSS files", kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  TimerScan = std::make_unique<WindowTimer>(handle_, kTimerScanId);
  TimerStartup = std::make_unique<WindowTimer>(handle_, kTimerStartupId);
  TimerArrival = std::make_unique<WindowTimer>(handle_, kTimerArrivalId);
  arrivalWatch_ = std::make_unique<ArrivalWatch>(DirectoryWatch::Listener{
      [this] { Form->ArrivalWatchArrived(); },
      [this](const std::string& reason) { Form->ArrivalWatchLost(reason); }});

  LabelFrom = CreateStaticLabel(handle_, scale(kLabelFromAt), font_, L"From");
  LabelTo = CreateStaticLabel(handle_, scale(kLabelToAt), font_, L"To");
  LabelActions = CreateStaticLabel(handle_, scale(kLabelActionsAt), font_, L"Actions");
  const LayoutRect memo = scale(kMemoActionsRect);
  MemoActions =
      CreateLogPane(handle_, kMemoActionsId, memo.left, memo.top, memo.width, memo.height);
  SendMessageW(MemoActions, WM_SETFONT, reinterpret_cast<WPARAM>(memoFont_), FALSE);
  SetWindowTextW(MemoActions, L"Actions appear here");
  LabeledEditSource = std::make_unique<PvkLabeledEditWidget>(
      handle_, kLabeledEditSourceId, scale(kLabeledEditSourceRect), scale(kEditLabelSpacing), font_,
      L"Enter RSS source file path", "LabeledEditSource");
  LabeledEditSource->NamedAs = "RSSsource";
  const auto satellites = {L"MSG1", L"MSG2", L"MSG3", L"MSG4"};
  ComboBoxFrom = std::make_unique<PvkComboBoxWidget>(
      handle_, kComboBoxFromId, scale(kComboBoxFromRect), font_, satellites, "ComboBoxFrom");
  ComboBoxFrom->NamedAs = "FromSatellite";
  ComboBoxTo = std::make_unique<PvkComboBoxWidget>(handle_, kComboBoxToId, scale(kComboBoxToRect),
                                                   font_, satellites, "ComboBoxTo");
  ComboBoxTo->NamedAs = "ToSatellite";
  const LayoutRect button = scale(kButtonRunStopRect);
  ButtonRunStop = CreateChild(L"BUTTON", L"Run", WS_TABSTOP | BS_PUSHBUTTON, button, handle_,
                              kButtonRunStopId, font_);

  anchors_ = AnchoredLayout(client.cx, client.cy, {memo.left, memo.top, memo.width, memo.height},
                            {button.left, button.top, button.width, button.height});

  placement_ = std::make_unique<Win32Placement>(handle_);
  Form = std::make_unique<TFormRenameRSSfiles>(
      *this, *placement_,
      FormControls{*LabeledEditSource, *ComboBoxFrom, *ComboBoxTo, *TimerScan, *TimerStartup,
                   *TimerArrival, *arrivalWatch_},
      std::move(fileSystem), std::move(arguments));
  Form->LoadControls();
  LabeledEditSource->OnMouseLeave = [this] { Form->LabeledEditSourceMouseLeave(); };
  ComboBoxFrom->OnMouseLeave = [this] { Form->ComboBoxFromMouseLeave(); };
  ComboBoxTo->OnMouseLeave = [this] { Form->ComboBoxToMouseLeave(); };
  // What escapes is shown, and building the window goes on.
  ShowingExceptions(handle_, [this] { Form->FormCreate(); });
}

MainWindow::~MainWindow() {
  Destroy();
  DeleteObject(memoFont_);
  DeleteObject(font_);
}

void MainWindow::Show() {
  ShowingExceptions(handle_, [this] { Form->FormShow(); });
  placement_->Show();
  // The log pane holds the focus at start.
  focused_ = MemoActions;
  SetFocus(MemoActions);
}

bool MainWindow::IsNavigationMessage(MSG& message) {
  return handle_ && IsDialogMessageW(handle_, &message);
}

void MainWindow::SetRunStopCaption(const std::string& caption) {
  SetWindowTextW(ButtonRunStop, Utf16FromWtf8(caption).c_str());
}

void MainWindow::ShowPass(const PassReport& report) {
  ReplaceLogPaneText(MemoActions, report.text);
  SetWindowTextW(handle_, Utf16FromWtf8(report.title).c_str());
}

bool MainWindow::IsMinimized() const { return IsIconic(handle_); }

void MainWindow::Minimize() { ShowWindow(handle_, SW_MINIMIZE); }

void MainWindow::AskForDirectory(const std::string& message) { ShowMessage(handle_, message, 0); }

void MainWindow::ServiceArrivals() {
  // Not a window message, so what the handlers throw is shown here.
  ShowingExceptions(handle_, [this] { arrivalWatch_->Service(); });
}

void MainWindow::ReportWatch(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  auto* form = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  LRESULT result = 0;
  bool handled = false;
  // What a handler throws is shown, and the program goes on.
  ShowingExceptions(window, [&] {
    result = form->Handle(message, wParam, lParam);
    handled = true;
  });
  return handled ? result : 0;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTimerScanId) Form->TimerScanTimer();
      if (wParam == kTimerStartupId) Form->TimerStartupTimer();
      if (wParam == kTimerArrivalId) Form->TimerArrivalTimer();
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) Resized(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(handle_, focus)) focused_ = focus;
      } else if (focused_) {
        SetFocus(focused_);
      }
      return 0;
    case WM_CLOSE:
      // Ends the message loop; the program's exit processing then destroys the window.
      closing_ = true;
      PostQuitMessage(0);
      return 0;
    case WM_ENDSESSION:
      // The system ends the program once this returns, so the exit processing runs now.
      if (wParam) {
        closing_ = true;
        Destroy();
        PostQuitMessage(0);
      }
      return 0;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void MainWindow::Command(int id, int notification) {
  switch (id) {
    case kButtonRunStopId:
      if (notification == BN_CLICKED) Form->ButtonRunStopClick();
      break;
    // A pick made with the keyboard is recorded at once, so it survives a close while the list
    // still has the focus.
    case kComboBoxFromId:
      if (notification == CBN_SELCHANGE) ComboBoxFrom->DoExit();
      break;
    case kComboBoxToId:
      if (notification == CBN_SELCHANGE) ComboBoxTo->DoExit();
      break;
    case kLabeledEditSourceId:
      if (notification == EN_CHANGE) {
        LabeledEditSource->Changed();
        Form->LabeledEditSourceChange();
      }
      break;
  }
}

namespace {

// Where `child` lies in its parent's client area.
WindowRect ChildRect(HWND parent, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void MoveChild(HWND child, const WindowRect& rect) {
  MoveWindow(child, rect.left, rect.top, rect.width, rect.height, TRUE);
}

}  // namespace

void MainWindow::Resized(int clientWidth, int clientHeight) {
  MoveChild(MemoActions,
            anchors_.Memo(clientWidth, clientHeight, ChildRect(handle_, MemoActions)));
  MoveChild(ButtonRunStop, anchors_.Button(clientWidth, ChildRect(handle_, ButtonRunStop)));
}

void MainWindow::Destroy() {
  if (!handle_) return;
  ShowWindow(handle_, SW_HIDE);
  ShowingExceptions(handle_, [this] { Form->Close(); });
  DestroyWindow(handle_);
  handle_ = nullptr;
}

}  // namespace swaptide
