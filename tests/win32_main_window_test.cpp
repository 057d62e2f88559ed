// The Win32 main window through its handles, on a real display (Xvfb under Wine), with a real
// directory and the real registry: what it shows, and that its messages reach the window's rules
// (the rules themselves are tested without a display, in the app tests).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "app/application_title.h"
#include "rename/file_system.h"
#include "settings/registry_variables.h"
#include "system/diagnostics.h"
#include "tests/support/recording_hive.h"
#include "tests/support/throwing_file_system.h"
#include "tests/support/win32_form_driver.h"
#include "tests/support/win32_scratch_directory.h"
#include "text/wtf8.h"
#include "win32/log_pane.h"
#include "win32/started_as.h"

namespace swaptide {
namespace {

// The common start of the names a pass renames. With the lists at their defaults, MSG2 and MSG3,
// both occurrences of MSG2 change, so the tail 201 ends up behind
// H-000-MSG3__-MSG3_RSS_IR_108___-000008___-.
const std::string kMatching = "H-000-MSG2__-MSG2_RSS_IR_108___-000008___-";

// Input goes in through SendMessageW, which returns only after the window procedure has handled
// the message, so its direct effects can be checked on the next line. A pass comes later, from the
// message loop, and has to be waited for with PumpUntil.
class Win32FormTest : public WindowTest {
 protected:
  // Closes the window as the program's exit does, writing its values.
  void Close() { form_.reset(); }

  // Replaces the field's whole text at once. This alone writes nothing to the registry; the mouse
  // leaving the field, the close or the end of the session does.
  void TypeDirectory(MainWindow& form, const std::string& path) {
    SetWindowTextW(form.LabeledEditSource->Handle(), Utf16FromWtf8(path).c_str());
  }

  // Sends the parent the notification a real click ends in, so neither the pointer's position nor
  // the focus matters. The low word of wParam is the button's identifier, the high word the event.
  void Click(HWND button) {
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  }

  std::wstring Title(MainWindow& form) { return WindowText(form.Handle()); }

  // Computed rather than spelled out, because the title is derived from StartedAsPath() and not
  // from a constant.
  std::wstring BoxTitle() { return Utf16FromWtf8(ApplicationTitle(StartedAsPath())); }

  // GoogleTest builds a new fixture for each test, so no test sees the files another one left.
  Win32ScratchDirectory scratch_;
};

TEST_F(Win32FormTest, FirstStartShowsTheDesignedWindow) {
  MainWindow& form = Open();
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 884);
  EXPECT_EQ(client.bottom, 497);
  const struct {
    const char* control;
    HWND handle;
    // Left, top, width and height. The button and the pane both end at 867 (794 + 73 and 16 +
    // 851), 17 pixels short of the client width of 884.
    ChildRect rect;
  } layout[] = {
      {"LabeledEditSource", form.LabeledEditSource->Handle(), {16, 24, 313, 21}},
      {"ComboBoxFrom", form.ComboBoxFrom->Handle(), {352, 24, 73, 21}},
      {"ComboBoxTo", form.ComboBoxTo->Handle(), {448, 24, 73, 21}},
      {"ButtonRunStop", form.ButtonRunStop, {794, 22, 73, 25}},
      {"MemoActions", form.MemoActions, {16, 80, 851, 401}},
  };
  for (const auto& c : layout) EXPECT_EQ(RectOf(c.handle), c.rect) << c.control;
  // Labels take the size of their text; the field's caption sits 3 pixels above it.
  const ChildRect caption = RectOf(form.LabeledEditSource->EditLabel());
  EXPECT_EQ(caption.left, 16);
  EXPECT_EQ(caption.top + caption.height + 3, 24);
  EXPECT_EQ(RectOf(form.LabelFrom).left, 352);
  EXPECT_EQ(RectOf(form.LabelTo).left, 448);
  EXPECT_EQ(RectOf(form.LabelActions).top, 61);

  EXPECT_EQ(Title(form), L"Rename RSS files");
  EXPECT_EQ(WindowText(form.ButtonRunStop), L"Run");
  EXPECT_EQ(WindowText(form.MemoActions), L"Actions appear here");
  EXPECT_EQ(form.LabeledEditSource->Text(), "");
  EXPECT_EQ(form.ComboBoxFrom->Text(), "MSG2");
  EXPECT_EQ(form.ComboBoxTo->Text(), "MSG3");
  // The pane is last in the tab order, so the first Tab from here goes to the directory field; the
  // Tab test starts from this state.
  EXPECT_EQ(GetFocus(), form.MemoActions);
}

// The dialog manager and screen readers take a control's name from the static label just before
// it.
TEST_F(Win32FormTest, EachLabelComesJustBeforeTheControlItNames) {
  MainWindow& form = Open();
  const struct {
    HWND control;
    const wchar_t* name;
  } named[] = {
      {form.MemoActions, L"Actions"},
      {form.LabeledEditSource->Handle(), L"Enter RSS source file path"},
      {form.ComboBoxFrom->Handle(), L"From"},
      {form.ComboBoxTo->Handle(), L"To"},
  };
  for (const auto& n : named) {
    // The previous sibling in z-order, which is the order the dialog manager walks.
    const HWND label = GetWindow(n.control, GW_HWNDPREV);
    wchar_t className[16] = L"";
    // The count of 16 includes the terminating null. The class is checked so that another control
    // that happens to carry the same text cannot pass for a label.
    GetClassNameW(label, className, 16);
    EXPECT_STREQ(className, L"Static") << WindowText(label);
    EXPECT_EQ(WindowText(label), n.name);
  }
}

TEST_F(Win32FormTest, ResizingGrowsThePaneAndKeepsTheButtonAtTheRight) {
  MainWindow& form = Open();
  RECT frame;
  GetWindowRect(form.Handle(), &frame);
  // Borders and caption keep their size, so the client area grows by the same 100 by 50: the pane
  // goes from 851 by 401 to 951 by 451, and the button moves from 794 to 894.
  SetWindowPos(form.Handle(), nullptr, 0, 0, frame.right - frame.left + 100,
               frame.bottom - frame.top + 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(RectOf(form.MemoActions), (ChildRect{16, 80, 951, 451}));
  EXPECT_EQ(RectOf(form.ButtonRunStop), (ChildRect{894, 22, 73, 25}));
  EXPECT_EQ(RectOf(form.ComboBoxTo->Handle()), (ChildRect{448, 24, 73, 21}));
  EXPECT_EQ(RectOf(form.LabeledEditSource->Handle()), (ChildRect{16, 24, 313, 21}));
}

// Shrunk to a 300 by 100 frame, the window stops at the smallest client area, where the button
// still stands clear of the To list and the pane, 16 pixels above the bottom, keeps four lines.
TEST_F(Win32FormTest, ShrinkingStopsWhereTheTopRowStillFits) {
  MainWindow& form = Open();
  SetWindowPos(form.Handle(), nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 634);
  const ChildRect pane = RectOf(form.MemoActions);
  EXPECT_EQ(client.bottom, pane.top + pane.height + 16);
  RECT text{};
  SendMessageW(form.MemoActions, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ((text.bottom - text.top) / 13, 4) << text.bottom - text.top;
  const ChildRect button = RectOf(form.ButtonRunStop);
  const ChildRect to = RectOf(form.ComboBoxTo->Handle());
  EXPECT_EQ(button.left - (to.left + to.width), 23);
}

TEST_F(Win32FormTest, TabLeavesThePaneAndGoesRoundTheControls) {
  MainWindow& form = Open();
  // Begins with the control after the pane, which has the focus at the start, and ends with the
  // pane again, so the loop makes one full round.
  const HWND order[] = {form.LabeledEditSource->Handle(), form.ComboBoxFrom->Handle(),
                        form.ComboBoxTo->Handle(), form.ButtonRunStop, form.MemoActions};
  for (HWND expected : order) {
    // Built by hand for whichever control has the focus now, so each Tab starts where the one
    // before it arrived.
    MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // The call moves the focus as well as answering. True means the key is used up and must not be
    // dispatched, or the pane could receive a tab character; its unchanged text is checked at the
    // end.
    ASSERT_TRUE(form.IsNavigationMessage(tab));
    EXPECT_EQ(GetFocus(), expected);
  }
  EXPECT_EQ(WindowText(form.MemoActions), L"Actions appear here");
}

TEST_F(Win32FormTest, APassRenamesTheFilesAndReportsItInTheTitle) {
  for (const char* rest : {"201", "202", "203"}) scratch_.WriteFile(kMatching + rest, rest);
  // Carries MSG1, not the From list's MSG2, so the pass must leave it alone.
  scratch_.WriteFile("H-000-MSG1__-MSG1_RSS_other", "x");
  MainWindow& form = Open();
  TypeDirectory(form, scratch_.Root());
  Click(form.ButtonRunStop);
  EXPECT_EQ(WindowText(form.ButtonRunStop), L"Stop");
  // The title keeps its designed text until a pass has reported, so this prefix marks the end of
  // the first pass.
  ASSERT_TRUE(PumpUntil(form, [&] { return Title(form).starts_with(L"Swaptide  "); }));

  EXPECT_TRUE(Title(form).ends_with(L" UTC - 3 files renamed")) << Title(form);
  const std::wstring renamed = L"H-000-MSG3__-MSG3_RSS_IR_108___-000008___-";
  EXPECT_EQ(scratch_.WideNames(),
            (std::set<std::wstring>{renamed + L"201", renamed + L"202", renamed + L"203",
                                    L"H-000-MSG1__-MSG1_RSS_other"}));
  const std::wstring pane = WindowText(form.MemoActions);
  EXPECT_NE(pane.find(Utf16FromWtf8(kMatching) + L"202 => " + renamed + L"202"), pane.npos) << pane;
  // Three lines with a break between them and none after the last; had the opening hint stayed as
  // a line of its own, there would be a third break.
  EXPECT_EQ(std::count(pane.begin(), pane.end(), L'\n'), 2) << pane;
}

// The status file the StatusFile value names is replaced after the pass, over the one before; a
// refused entry's line in the pane says why.
TEST_F(Win32FormTest, APassReplacesTheStatusFileAndARefusalSaysWhy) {
  // One file can be renamed. The next one cannot, since its new name already exists, so the pass
  // counts one rename, one error and one file still waiting.
  scratch_.WriteFile(kMatching + "201", "x");
  scratch_.WriteFile("H-000-MSG2__-MSG2_RSS_taken", "x");
  scratch_.WriteFile("H-000-MSG3__-MSG3_RSS_taken", "y");
  // A directory of its own, so the status file is not among the scanned names and anything left
  // beside it would show in the listing below.
  const Win32ScratchDirectory monitored;
  monitored.WriteFile("swaptide.prom", "from before\n");
  key_.SetString(L"StatusFile", Utf16FromWtf8(monitored.Path("swaptide.prom")));
  MainWindow& form = Open();
  TypeDirectory(form, scratch_.Root());
  Click(form.ButtonRunStop);
  ASSERT_TRUE(PumpUntil(form, [&] { return Title(form).starts_with(L"Swaptide  "); }));
  const std::string status = monitored.ReadFile("swaptide.prom");
  // The leading line break ties a sample to the start of its line, so the same words inside a
  // comment line of the file do not match.
  for (const char* line :
       {"# TYPE swaptide_files_renamed_total counter\n", "\nswaptide_files_renamed_total 1\n",
        "\nswaptide_rename_errors_total 1\n", "\nswaptide_files_waiting 1\n",
        "\nswaptide_scanning 1\n", "\nswaptide_directory_readable 1\n"}) {
    EXPECT_NE(status.find(line), std::string::npos) << line << status;
  }
  const std::wstring pane = WindowText(form.MemoActions);
  EXPECT_NE(pane.find(L"Error with: H-000-MSG2__-MSG2_RSS_taken => H-000-MSG3__-MSG3_RSS_taken: "
                      L"the new name is taken"),
            pane.npos)
      << pane;
  // Replacing the file must leave no temporary file behind.
  EXPECT_EQ(monitored.WideNames(), std::set<std::wstring>{L"swaptide.prom"});
  EXPECT_EQ(key_.String(L"StatusFile"), Utf16FromWtf8(monitored.Path("swaptide.prom")));
}

// A status file that cannot be written is said where a Windows user looks, as the pane's last line
// after the pass's own, with the system's reason inside the line, not ending it.
TEST_F(Win32FormTest, AStatusFileThatCannotBeWrittenIsALineInThePane) {
  scratch_.WriteFile(kMatching + "201", "x");
  const std::string status = scratch_.Path("nodir") + "\\swaptide.prom";
  key_.SetString(L"StatusFile", Utf16FromWtf8(status));
  MainWindow& form = Open();
  TypeDirectory(form, scratch_.Root());
  Click(form.ButtonRunStop);
  ASSERT_TRUE(PumpUntil(form, [&] { return Title(form).starts_with(L"Swaptide  "); }));
  ASSERT_TRUE(PumpUntil(form, [&] { return !IsLogPaneFilling(form.MemoActions); }));
  const std::wstring pane = WindowText(form.MemoActions);
  const std::wstring line = L"Cannot write the status file " + Utf16FromWtf8(status) + L": ";
  const auto at = pane.rfind(L"\r\n" + line);
  ASSERT_NE(at, pane.npos) << pane;
  EXPECT_TRUE(pane.ends_with(L"; passes go on")) << pane;
  EXPECT_EQ(pane.find(L".;"), pane.npos) << pane;
  EXPECT_GT(pane.size(), at + 2 + line.size() + std::wstring(L"; passes go on").size()) << pane;
  EXPECT_NE(pane.find(L" => "), pane.npos) << "the pass's own line goes first: " << pane;
}

// A Windows program has no standard error: what the program says is a line in the pane, whether
// it was said before the window was built, while the window loaded its values (once) or on
// another thread.
TEST_F(Win32FormTest, WhatTheProgramSaysIsALineInThePane) {
  InitRegistryVariables(StartedAsPath());
  const auto hive = std::make_shared<RecordingHive>();
  hive->failReads = true;
  SetHiveProvider([hive](RootKey) { return hive; });
  struct Restore {
    ~Restore() { InitRegistryVariables(StartedAsPath()); }
  } restore;
  PrintDiagnostic(LogPriority::kInfo, "Said before the window");
  MainWindow& form = Open();
  std::thread([] { PrintDiagnostic(LogPriority::kWarning, "Said on another thread"); }).join();
  ASSERT_TRUE(PumpUntil(form, [&] {
    return WindowText(form.MemoActions).ends_with(L"\r\nSaid on another thread");
  })) << WindowText(form.MemoActions);
  const std::wstring pane = WindowText(form.MemoActions);
  const std::wstring unreadable = Utf16FromWtf8(StoreReadFailureLine());
  EXPECT_NE(pane.find(L"Said before the window\r\n" + unreadable + L"\r\n"), pane.npos) << pane;
  EXPECT_EQ(pane.find(unreadable), pane.rfind(unreadable)) << pane;
  form_.reset();
}

TEST_F(Win32FormTest, WhateverAHandlerThrowsIsShownAndTheProgramGoesOn) {
  // The first message is split into two literals because the b of "berlauf" is a hexadecimal digit
  // and would be read as part of the \x9C escape. The second case throws an int, which has no
  // what() to show.
  const struct {
    const char* name;
    std::exception_ptr failure;
    std::wstring shown;
  } cases[] = {
      {"a standard exception, UTF-8",
       std::make_exception_ptr(std::runtime_error("Speicher voll: \xC3\x9C"
                                                  "berlauf")),
       L"Speicher voll: \u00DCberlauf"},
      {"anything else", std::make_exception_ptr(42), L"Unknown exception"},
  };
  for (const auto& c : cases) {
    MainWindow& form = Open(false, std::make_unique<ThrowingFileSystem>(c.failure));
    // Must exist before the pass runs: the message box is modal and holds this thread until it is
    // answered.
    MessageBoxAnswerer box;
    Click(form.ButtonRunStop);
    ASSERT_TRUE(PumpUntil(form, [&] { return box.answered.load(); })) << c.name;
    // The title, text and icon flag are read only after the join, when the answerer has finished
    // writing them.
    box.Join();
    EXPECT_EQ(box.title, BoxTitle()) << c.name;
    EXPECT_EQ(box.text, c.shown) << c.name;
    EXPECT_TRUE(box.hasIcon) << c.name;
    // The pass failed, so scanning has stopped.
    EXPECT_EQ(WindowText(form.ButtonRunStop), L"Run") << c.name;
    // Each case gets a window of its own, with its own throwing file system.
    Close();
  }
}

TEST_F(Win32FormTest, ClosingWritesEveryValue) {
  MainWindow& form = Open();
  TypeDirectory(form, scratch_.Root());
  // Picked with the keyboard, the focus still on the list.
  SetFocus(form.ComboBoxFrom->Handle());
  // Down moves the selection one item, from MSG2 at index 1 to MSG3 at index 2.
  SendMessageW(form.ComboBoxFrom->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_EQ(form.ComboBoxFrom->Text(), "MSG3");
  RECT frame;
  // Taken while the window exists; its handle is of no use after the close.
  GetWindowRect(form.Handle(), &frame);
  EXPECT_FALSE(key_.Dword(L"FromSatellite")) << "written before the close";
  Close();

  EXPECT_EQ(key_.String(L"RSSsource"), Utf16FromWtf8(scratch_.Root()));
  // Selections are stored as indexes from 0 (MSG1 is 0, MSG4 is 3). The To list was not touched,
  // so its default MSG3 is written as 2.
  EXPECT_EQ(key_.Dword(L"FromSatellite"), 2u);
  EXPECT_EQ(key_.Dword(L"ToSatellite"), 2u);
  EXPECT_EQ(key_.Dword(L"FormState"), 0u);
  EXPECT_EQ(key_.Dword(L"FormLeft"), DWORD(frame.left));
  EXPECT_EQ(key_.Dword(L"FormTop"), DWORD(frame.top));
  EXPECT_EQ(key_.Dword(L"FormWidth"), DWORD(frame.right - frame.left));
  EXPECT_EQ(key_.Dword(L"FormHeight"), DWORD(frame.bottom - frame.top));
  EXPECT_EQ(key_.Dword(L"FormClientWidth"), 884u);
  EXPECT_EQ(key_.Dword(L"FormClientHeight"), 497u);
}

// The program's end learns whether the close saved the settings, for its exit status.
TEST_F(Win32FormTest, TheEndLearnsWhetherTheCloseSavedTheSettings) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "saved");
    const auto hive = std::make_shared<RecordingHive>();
    SetHiveProvider([hive](RootKey) { return hive; });
    MainWindow& form = Open();
    hive->failWrites = refused;
    form.Destroy();
    EXPECT_EQ(form.SettingsSaved(), !refused);
    EXPECT_EQ(hive->Get(ProgramKeyPath().substr(1), "FormState").has_value(), !refused);
    form_.reset();
    SetHiveProvider({});
  }
}

TEST_F(Win32FormTest, StoredValuesComeBack) {
  key_.SetString(L"RSSsource", L"D:\\Received\\RSS");
  key_.SetDword(L"FromSatellite", 3);
  // No such item: the list selects nothing, then the window's default.
  key_.SetDword(L"ToSatellite", 7);
  MainWindow& form = Open();
  EXPECT_EQ(form.LabeledEditSource->Text(), "D:\\Received\\RSS");
  EXPECT_EQ(form.ComboBoxFrom->Text(), "MSG4");
  EXPECT_EQ(form.ComboBoxTo->Text(), "MSG3");
}

// Values set in the registry while the window is open (reg.exe on a running station) survive its
// close; what the registry lacks is written, and what the user changed in the window too.
TEST_F(Win32FormTest, AnEditMadeInTheRegistryWhileTheWindowIsOpenSurvivesTheClose) {
  key_.SetString(L"RSSsource", L"D:\\Received\\RSS");
  key_.SetDword(L"ToSatellite", 2);
  key_.SetDword(L"FromSatellite", 1);
  MainWindow& form = Open();
  // The window still holds the values read when it opened, so at the close RSSsource and
  // ToSatellite differ from the registry without the user having changed them. FromSatellite is
  // changed on both sides, and there the window's value wins.
  key_.SetString(L"RSSsource", L"E:\\RSS");
  key_.SetDword(L"ToSatellite", 3);
  key_.SetDword(L"FromSatellite", 0);
  // CB_SETCURSEL sends the parent no selection notification, so the mouse leaving the list is what
  // makes the window take note of the pick.
  SendMessageW(form.ComboBoxFrom->Handle(), CB_SETCURSEL, 2, 0);
  SendMessageW(form.ComboBoxFrom->Handle(), WM_MOUSELEAVE, 0, 0);
  Close();
  EXPECT_EQ(key_.String(L"RSSsource"), L"E:\\RSS");
  EXPECT_EQ(key_.Dword(L"ToSatellite"), 3u);
  EXPECT_EQ(key_.Dword(L"FromSatellite"), 2u) << "the user's pick is this run's change";
  EXPECT_EQ(key_.Dword(L"FormClientWidth"), 884u) << "absent, so written";
}

TEST_F(Win32FormTest, TheMouseLeavingAControlReachesItsHandler) {
  MainWindow& form = Open();
  // The field's text is written at once.
  TypeDirectory(form, scratch_.Root());
  EXPECT_FALSE(key_.String(L"RSSsource"));
  SendMessageW(form.LabeledEditSource->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(key_.String(L"RSSsource"), Utf16FromWtf8(scratch_.Root()));
  // A list's selection, set with no notification, is recorded and written at the close.
  SendMessageW(form.ComboBoxFrom->Handle(), CB_SETCURSEL, 0, 0);
  SendMessageW(form.ComboBoxTo->Handle(), CB_SETCURSEL, 3, 0);
  SendMessageW(form.ComboBoxFrom->Handle(), WM_MOUSELEAVE, 0, 0);
  SendMessageW(form.ComboBoxTo->Handle(), WM_MOUSELEAVE, 0, 0);
  Close();
  EXPECT_EQ(key_.Dword(L"FromSatellite"), 0u);
  EXPECT_EQ(key_.Dword(L"ToSatellite"), 3u);
}

TEST_F(Win32FormTest, AClosingWindowStartsNoPass) {
  scratch_.WriteFile(kMatching + "201", "x");
  MainWindow& form = Open();
  TypeDirectory(form, scratch_.Root());
  Click(form.ButtonRunStop);
  // No messages are pumped between the click and the close, so scanning is on but its first pass
  // has not yet run.
  SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  // Past the first pass's 300 ms.
  Pump(form, 700);
  EXPECT_EQ(Title(form), L"Rename RSS files");
  EXPECT_EQ(scratch_.WideNames(), (std::set<std::wstring>{Utf16FromWtf8(kMatching) + L"201"}));
}

TEST_F(Win32FormTest, TheEndOfTheSessionWritesEveryValueButAskingDoesNot) {
  MainWindow& form = Open();
  TypeDirectory(form, scratch_.Root());
  Click(form.ButtonRunStop);
  // The first, cancellable phase: scanning goes on and nothing is written.
  EXPECT_TRUE(SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0));
  EXPECT_TRUE(IsWindowVisible(form.Handle()));
  EXPECT_EQ(WindowText(form.ButtonRunStop), L"Stop");
  EXPECT_FALSE(key_.String(L"RSSsource"));
  // TRUE says the session really is ending. The process may be ended once this message returns, so
  // the values must be written by then, and they are read here without closing the window.
  SendMessageW(form.Handle(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(key_.String(L"RSSsource"), Utf16FromWtf8(scratch_.Root()));
  EXPECT_EQ(key_.Dword(L"ToSatellite"), 2u);
  EXPECT_EQ(key_.Dword(L"FormClientWidth"), 884u);
}

TEST_F(Win32FormTest, PlacementComesBackAsItWasLeft) {
  const struct {
    const char* name;
    int showCommand;  // applied after the move
    bool minimised;
    bool maximised;
  } cases[] = {
      {"normal", SW_SHOWNORMAL, false, false},
      {"minimised", SW_MINIMIZE, true, false},
      {"maximised", SW_MAXIMIZE, false, true},
  };
  for (const auto& c : cases) {
    // Clears what the case before stored, so the first window opens with its defaults.
    key_.Delete();
    MainWindow& first = Open();
    RECT moved{120, 90, 0, 0};
    SetWindowPos(first.Handle(), nullptr, moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // A client area of 700 by 400.
    RECT frame{0, 0, 700, 400};
    // Turns the client rectangle into the frame around it. Left and top become negative, which is
    // why the size is taken as differences; FALSE means no menu bar.
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(first.Handle(), GWL_STYLE)), FALSE, 0);
    SetWindowPos(first.Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(first.Handle(), c.showCommand);
    Pump(first, 200);
    Close();
    // FormState is 0 for normal, 1 for minimised and 2 for maximised.
    EXPECT_EQ(key_.Dword(L"FormState"), DWORD(c.minimised ? 1 : c.maximised ? 2 : 0)) << c.name;

    MainWindow& second = Open();
    EXPECT_EQ(bool(IsIconic(second.Handle())), c.minimised) << c.name;
    EXPECT_EQ(bool(IsZoomed(second.Handle())), c.maximised) << c.name;
    // A maximised window does not return to the rectangle set above, so the checks below do not
    // hold for it.
    if (c.maximised) continue;
    // Normal, or what a minimised window returns to.
    ShowWindow(second.Handle(), SW_RESTORE);
    Pump(second, 200);
    RECT now;
    GetWindowRect(second.Handle(), &now);
    RECT client;
    GetClientRect(second.Handle(), &client);
    EXPECT_EQ(now.left, 120) << c.name;
    EXPECT_EQ(now.top, 90) << c.name;
    EXPECT_EQ(client.right, 700) << c.name;
    EXPECT_EQ(client.bottom, 400) << c.name;
  }
}

TEST_F(Win32FormTest, APositionOffEveryScreenIsNotApplied) {
  // The cast keeps the bits of the negative number: -20000 is stored as 4294947296 and reads back
  // as -20000 when taken as a signed int.
  key_.SetDword(L"FormLeft", DWORD(-20000));
  key_.SetDword(L"FormTop", DWORD(-20000));
  // The size is judged apart from the position: the width must apply although the position is
  // dropped.
  key_.SetDword(L"FormClientWidth", 700);
  MainWindow& form = Open();
  RECT frame;
  GetWindowRect(form.Handle(), &frame);
  EXPECT_GT(frame.left, -20000);
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 700);
}

TEST_F(Win32FormTest, TheStartupCheckAsksForAMissingDirectory) {
  // A path inside the scratch directory that is never created, so it is sure to be absent.
  key_.SetString(L"RSSsource", Utf16FromWtf8(scratch_.Path("missing")));
  MessageBoxAnswerer box;
  // True turns on the startup check. The answerer above is already waiting, since the box holds
  // this thread once it opens.
  MainWindow& form = Open(true);
  ASSERT_TRUE(PumpUntil(form, [&] { return box.answered.load(); }));
  box.Join();
  EXPECT_EQ(box.title, BoxTitle());
  EXPECT_EQ(box.text,
            L"Please select the directory where the RSS received data can be found e.g. "
            L"EUMETCast\\Received\\RSS");
  // A request to the user, unlike the box for an exception, which has an icon.
  EXPECT_FALSE(box.hasIcon);
}

}  // namespace
}  // namespace swaptide
