/*
 * Builds the main window with its controls and carries events between Windows and the rules in
 * Form. The constructor makes the window, then the controls, then Form over them; Show, the
 * message loop and Destroy follow in that order. Messages enter through Procedure, which runs
 * Handle under Guarded, so that an exception ends as a box or a said line. Other threads reach the
 * window by posted messages, and the lines they say wait in said_ under saidMutex_ until the
 * window's thread takes them.
 */
#include "win32/main_window.h"

#include <algorithm>

#include "app/anchored_layout.h"
#include "settings/registry_variables.h"
#include "text/wtf8.h"
#include "win32/log_pane.h"
#include "win32/message_box.h"
#include "win32/resource_ids.h"
#include "win32/static_label.h"
#include "win32/system_dpi.h"
#include "win32/text_extent.h"

namespace swaptide {

namespace {

constexpr wchar_t kClassName[] = L"TFormRenameRSSfiles";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The controls' ids follow their order of creation from here; labels have none.
constexpr int kFirstControlId = 100;

// Handle tells the timers apart by these values, which come as the wParam of WM_TIMER.
enum TimerId : UINT_PTR { kTimerScanId = 1, kTimerStartupId, kTimerArrivalId };
// Posted by a pass's thread when the pass has ended.
constexpr UINT kPassEnded = WM_APP + 1;

// Posted by RequestReload.
constexpr UINT kReloadMessage = WM_APP + 2;
// Posted when a line is said on another thread.
constexpr UINT kSaidMessage = WM_APP + 3;

// The window's font for this screen's pixels per inch.
HFONT CreateFormFont(BYTE pitch) {
  // A negative height asks for the height of the characters without the internal leading. Points
  // become pixels by the 72 points in an inch: 9 points at 96 pixels per inch would give 9 * 96 /
  // 72 = 12.
  return CreateFontW(-MulDiv(kFontPoints, SystemDpi(), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     pitch | FF_DONTCARE, Utf16FromWtf8(kFontFamily).c_str());
}

void RegisterFormClass() {
  // The static's initializer runs once in the process, so a second window does not try to register
  // the class again.
  static const bool registered = [] {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    // CreateWindowExW already sends messages before the window knows its MainWindow, so the class
    // starts with the default procedure and the constructor puts Procedure in its place
    // afterwards.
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

HWND CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, const WindowRect& r,
                 HWND parent, int id, HFONT font) {
  const HWND child =
      CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.width,
                      r.height, parent, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  // A new control draws in the system font until told otherwise. It does not take over the font it
  // is given, which therefore has to outlive it.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<FileSystem> fileSystem, std::vector<std::string> arguments,
                       std::optional<UnattendedOutput> unattended)
    : font_(CreateFormFont(DEFAULT_PITCH)),
      fixedPitchFont_(CreateFormFont(FIXED_PITCH)),
      unattended_(std::move(unattended)),
      passes_([this] { PostMessageW(handle_, kPassEnded, 0, 0); }) {
  RegisterFormClass();
  // The height of a "0" in the window's font decides the layout's scale.
  scale_ = LayoutScale(TextExtent(font_, L"0").cy);
  // The layout's client size, whatever frame the system adds.
  RECT frame{0, 0, scale_(kDesignClientWidth), scale_(kDesignClientHeight)};
  // Grows the rectangle outwards, so left and top turn negative and the window's size is the
  // difference of the edges. With a border of 8 and a top of 31, a client area of 400 by 300
  // becomes {-8, -31, 408, 308}, a window of 416 by 339.
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  // Where the system places a new window; the layout's own position is not used.
  handle_ =
      CreateWindowExW(0, kClassName, Utf16FromWtf8(kFormCaption).c_str(), kStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                      nullptr, GetModuleHandleW(nullptr), nullptr);
  // Has to come before the next line: Procedure uses this pointer without testing it, from the
  // first message it gets.
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  TimerScan = std::make_unique<WindowTimer>(handle_, kTimerScanId);
  TimerStartup = std::make_unique<WindowTimer>(handle_, kTimerStartupId);
  TimerArrival = std::make_unique<WindowTimer>(handle_, kTimerArrivalId);
  // The callbacks look Form up when they run, since it is made only further down.
  arrivalWatch_ = std::make_unique<ArrivalWatch>(DirectoryWatch::Listener{
      [this](const Arrivals& arrivals) { Form->ArrivalWatchArrived(arrivals); },
      [this](const std::string& reason) { Form->ArrivalWatchLost(reason); },
      [this](const std::string& reason) { Form->ArrivalWatchRemounted(reason); }});

  int id = kFirstControlId;
  // A label takes 0 and uses up no number, so the controls on either side of one still get
  // neighbouring ids, such as 100 and 101.
  for (const FormControl* control : CreationOrder()) {
    const bool label = control->kind == ControlKind::Label;
    controls_.emplace_back(control, Create(*control, label ? 0 : id++));
  }
  LabelActions = Built("LabelActions");
  MemoActions = Built("MemoActions");
  // Measured once the pane has its font, as the height of a line is part of the result.
  // WM_GETMINMAXINFO uses it for the smallest size.
  paneFrame_ = LogPaneFrame(MemoActions);
  LabelFrom = Built("LabelFrom");
  LabelTo = Built("LabelTo");
  ButtonRunStop = Built("ButtonRunStop");
  // From here on what the program says is a line in the pane, those said before it first; a
  // Windows program has no standard error.
  diagnostics_ = std::make_unique<DiagnosticListener>(
      [this](LogPriority priority, const std::string& text) { Said(priority, text); });

  placement_ = std::make_unique<Win32Placement>(handle_);
  Form = std::make_unique<TFormRenameRSSfiles>(
      *this, *placement_,
      FormControls{*LabeledEditSource, *ComboBoxFrom, *ComboBoxTo, *TimerScan, *TimerStartup,
                   *TimerArrival, *arrivalWatch_},
      std::move(fileSystem), std::move(arguments), std::chrono::steady_clock::now,
      unattended_ ? unattended_->notices : nullptr, SleepFor, &passes_);
  Form->LoadControls();
  LabeledEditSource->OnMouseLeave = [this] { Form->LabeledEditSourceMouseLeave(); };
  ComboBoxFrom->OnMouseLeave = [this] { Form->ComboBoxFromMouseLeave(); };
  ComboBoxTo->OnMouseLeave = [this] { Form->ComboBoxToMouseLeave(); };
  // What escapes is shown, and building the window goes on.
  Guarded([this] { Form->FormCreate(); });
}

// Destroy does nothing if the program's end has already run it. The fonts go last, because the
// controls draw with them until the window is destroyed.
MainWindow::~MainWindow() {
  Destroy();
  DeleteObject(fixedPitchFont_);
  DeleteObject(font_);
}

void MainWindow::Show() {
  Guarded([this] { Form->FormShow(); });
  // Where nobody sees it, the window stays hidden.
  if (unattended_) return;
  placement_->Show();
  // The log pane holds the focus at start.
  focused_ = MemoActions;
  SetFocus(MemoActions);
}

// Once Destroy has run there is no window and the answer is false. On true, IsDialogMessageW has
// already processed the message, so it must not be dispatched again.
bool MainWindow::IsNavigationMessage(MSG& message) {
  return handle_ && IsDialogMessageW(handle_, &message);
}

void MainWindow::SetRunStopCaption(const std::string& caption) {
  SetWindowTextW(ButtonRunStop, Utf16FromWtf8(caption).c_str());
}

void MainWindow::ShowPass(const PassReport& report) {
  ReplaceLogPaneText(MemoActions, report.text);
  // An empty title in the report leaves the window's present title standing.
  if (!report.title.empty()) SetWindowTextW(handle_, Utf16FromWtf8(report.title).c_str());
  if (unattended_) unattended_->passDone(report);
}

bool MainWindow::IsMinimized() const { return IsIconic(handle_); }

void MainWindow::Minimize() { ShowWindow(handle_, SW_MINIMIZE); }

void MainWindow::AskForDirectory(const std::string& message) {
  // A box would wait for an answer where nobody is there to close it.
  if (unattended_) {
    unattended_->say(LogPriority::kError, message);
  } else {
    ShowMessage(handle_, message, 0);
  }
}

void MainWindow::ServiceArrivals() {
  // Not a window message, so what the handlers throw is shown here.
  Guarded([this] { arrivalWatch_->Service(); });
}

void MainWindow::ReportWatch(const std::string& message) { Notice(LogPriority::kWarning, message); }

// To be called on the window's thread, since the pane's text still to go in is changed without a
// lock.
void MainWindow::Notice(LogPriority priority, const std::string& line) {
  AppendLogPaneLine(MemoActions, line);
  if (unattended_) unattended_->say(priority, line);
}

// Lines from other threads keep their order among themselves, but one said on the window's thread
// is shown at once and may overtake those still waiting.
void MainWindow::Said(LogPriority priority, const std::string& text) {
  if (GetCurrentThreadId() == thread_) {
    Notice(priority, text);
    return;
  }
  const std::lock_guard lock(saidMutex_);
  said_.emplace_back(priority, text);
  // Only posted: the window's thread may itself be waiting to say a line.
  PostMessageW(handle_, kSaidMessage, 0, 0);
}

void MainWindow::NoticeSaid() {
  std::vector<std::pair<LogPriority, std::string>> said;
  {
    const std::lock_guard lock(saidMutex_);
    // Takes the whole list and frees the lock before anything is shown, so other threads need not
    // wait for the pane. If three lines were posted before the first message is handled, that one
    // shows all three and the other two find nothing.
    said.swap(said_);
  }
  for (const auto& [priority, text] : said) Notice(priority, text);
}

void MainWindow::SayUnattended(const std::string& line) {
  if (unattended_) unattended_->say(LogPriority::kInfo, line);
}

void MainWindow::Exit(int status) {
  // Recorded before the close is asked for; ExitStatus prefers any status but 0 to the result of
  // saving.
  exitStatus_ = status;
  RequestClose();
}

void MainWindow::RequestReload() { PostMessageW(handle_, kReloadMessage, 0, 0); }

void MainWindow::RequestClose() {
  // Set ahead of the message, so a pass that asks CloseRequested sees it without waiting for the
  // window to get to WM_CLOSE.
  closing_ = true;
  PostMessageW(handle_, WM_CLOSE, 0, 0);
}

template <typename Handler>
void MainWindow::Guarded(Handler handler) {
  if (!unattended_) {
    ShowingExceptions(handle_, handler);
    return;
  }
  try {
    handler();
  } catch (...) {
    // The message is taken inside the catch block, where the exception is still the current one.
    unattended_->say(LogPriority::kError, CurrentExceptionMessage());
  }
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  LRESULT result = 0;
  bool handled = false;
  // What a handler throws is shown, and the program goes on.
  form->Guarded([&] {
    result = form->Handle(message, wParam, lParam);
    handled = true;
  });
  // If Handle threw, its result was never set, and the system gets 0. The exception itself must
  // not pass into the system code that called this procedure.
  return handled ? result : 0;
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTimerScanId) Form->TimerScanTimer();
      if (wParam == kTimerStartupId) Form->TimerStartupTimer();
      if (wParam == kTimerArrivalId) Form->TimerArrivalTimer();
      return 0;
    case kPassEnded:
      passes_.Deliver();
      return 0;
    case WM_SIZE:
      // A minimized window reports an empty client area, and the controls would be laid out for
      // that.
      if (wParam != SIZE_MINIMIZED) Resized(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_GETMINMAXINFO: {
      // Sizing by the user and SetWindowPos both stop at the smallest client area.
      const ClientSize smallest = SmallestClientSize(scale_, paneFrame_);
      // The limit is for the whole window, so the frame is added to the client size, with the
      // styles the window has now.
      RECT frame{0, 0, smallest.width, smallest.height};
      AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(handle_, GWL_STYLE)), FALSE,
                         DWORD(GetWindowLongPtrW(handle_, GWL_EXSTYLE)));
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        // Focus is remembered only when it lies in one of this window's controls; otherwise the
        // earlier choice stays.
        if (focus && IsChild(handle_, focus)) focused_ = focus;
      } else if (focused_) {
        SetFocus(focused_);
      }
      // Not passed on to DefWindowProcW, which would give the focus to the window itself instead
      // of the control.
      return 0;
    case kReloadMessage:
      Form->Reload();
      return 0;
    case kSaidMessage:
      NoticeSaid();
      return 0;
    case WM_CLOSE:
      // Ends the message loop; the program's exit processing then destroys the window.
      closing_ = true;
      // DefWindowProcW would destroy the window right here, before Destroy has had the rules save
      // the settings.
      PostQuitMessage(0);
      return 0;
    case WM_ENDSESSION:
      // The system ends the program once this returns, so the exit processing runs now.
      if (wParam) {
        // A wParam of 0 means the session goes on after all, and nothing is closed. After Destroy
        // here, the later calls by the program's end and the destructor find no window and return.
        closing_ = true;
        Destroy();
        PostQuitMessage(0);
      }
      return 0;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

// Notification codes have meaning only for their kind of control, so each test pairs the code with
// the control's handle.
void MainWindow::Command(HWND control, int notification) {
  if (control == ButtonRunStop && notification == BN_CLICKED) Form->ButtonRunStopClick();
  // A pick made with the keyboard is recorded at once, so it survives a close while the list
  // still has the focus.
  if (control == ComboBoxFrom->Handle() && notification == CBN_SELCHANGE) ComboBoxFrom->DoExit();
  if (control == ComboBoxTo->Handle() && notification == CBN_SELCHANGE) ComboBoxTo->DoExit();
  if (control == LabeledEditSource->Handle() && notification == EN_CHANGE) {
    LabeledEditSource->Changed();
    Form->LabeledEditSourceChange();
  }
}

HWND MainWindow::Create(const FormControl& control, int id) {
  const WindowRect rect = scale_(control.rect);
  const std::wstring caption = Utf16FromWtf8(control.caption);
  const HFONT font = control.fixedPitch ? fixedPitchFont_ : font_;
  const std::string name(control.name);
  switch (control.kind) {
    case ControlKind::Label:
      // The label is given only its corner; the width and height in the description are not used.
      return CreateStaticLabel(handle_, {rect.left, rect.top}, font, caption.c_str());
    case ControlKind::Memo: {
      const HWND pane = CreateLogPane(handle_, id, rect.left, rect.top, rect.width, rect.height);
      SendMessageW(pane, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      // Set directly and not through ReplaceLogPaneText, so no fill starts and the pane does not
      // count as filling.
      SetWindowTextW(pane, caption.c_str());
      return pane;
    }
    case ControlKind::LabeledEdit:
      LabeledEditSource = std::make_unique<PvkLabeledEditWidget>(
          handle_, id, rect, scale_(kEditCaptionGap), font, caption.c_str(), name);
      LabeledEditSource->NamedAs = control.namedAs;
      return LabeledEditSource->Handle();
    case ControlKind::ComboBox: {
      // Every combo box not called ComboBoxFrom lands in ComboBoxTo, so a third one in the
      // description would replace the second.
      auto& list = name == "ComboBoxFrom" ? ComboBoxFrom : ComboBoxTo;
      list = std::make_unique<PvkComboBoxWidget>(handle_, id, rect, font, control.items, name);
      list->NamedAs = control.namedAs;
      return list->Handle();
    }
    case ControlKind::Button:
      return CreateChild(L"BUTTON", caption.c_str(), WS_TABSTOP | BS_PUSHBUTTON, rect, handle_, id,
                         font);
  }
  return nullptr;
}

// The name must be one that CreationOrder lists, spelled the same: the entry found is used without
// a test for the end of the list.
HWND MainWindow::Built(std::string_view name) const {
  return std::ranges::find(controls_, name, [](const auto& built) { return built.first->name; })
      ->second;
}

namespace {

void MoveChild(HWND child, const WindowRect& rect) {
  MoveWindow(child, rect.left, rect.top, rect.width, rect.height, TRUE);
}

}  // namespace

void MainWindow::Resized(int clientWidth, int clientHeight) {
  for (const auto& [control, handle] : controls_) {
    if (control->anchors != (kAnchorLeft | kAnchorTop)) {
      // Worked out from the description and the new client size, not from where the control is
      // now, so rounding does not add up over many resizes.
      MoveChild(handle, AnchoredRect(*control, scale_, clientWidth, clientHeight));
    }
  }
}

void MainWindow::Destroy() {
  if (!handle_) return;
  ShowWindow(handle_, SW_HIDE);
  // False until Close has returned its answer, so an exception from it counts as not saved and
  // ExitStatus reports that.
  settingsSaved_ = false;
  Guarded([this] { settingsSaved_ = Form->Close(); });
  // What the close said (the settings not saved) reaches the service's Event Log too.
  diagnostics_.reset();
  // With the listener gone no new line comes in, and those still waiting are shown while the pane
  // exists; their posted messages would be lost with the window.
  NoticeSaid();
  DestroyWindow(handle_);
  // Cleared only after DestroyWindow, because Handle passes the messages sent during the
  // destruction on with this handle.
  handle_ = nullptr;
}

}  // namespace swaptide
