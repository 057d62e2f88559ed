#include "qt/main_window.h"

#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/anchored_layout.h"
#include "app/layout_scale.h"
#include "qt/directory_hint.h"
#include "qt/message_box.h"
#include "qt/screenless.h"
#include "qt/termination_signals.h"
#include "system/diagnostics.h"

// The icon lives in a static library, whose resources are linked in only when asked for by name.
static void InitIconResource() { Q_INIT_RESOURCE(swaptide); }

namespace swaptide {

namespace {

// What the pane takes beside its lines: its frame, its document's margins and its scroll bars,
// which it always shows.
PaneFrame FrameOf(const QPlainTextEdit& pane) {
  const int margins = 2 * pane.frameWidth() + 2 * int(std::ceil(pane.document()->documentMargin()));
  return {margins + pane.verticalScrollBar()->sizeHint().width(),
          margins + pane.horizontalScrollBar()->sizeHint().height(),
          QFontMetrics(pane.font()).lineSpacing()};
}

// How much of the pass's UTF-8 is converted for the pane at a time: a backlog's whole text in
// UTF-16 would stand beside the UTF-8 and the document's own copy, twice the size of the first.
// Its UTF-16 stays below the size main() has mapped on its own, so each slice reuses the last
// one's memory.
constexpr std::size_t kPaneSliceBytes = 256 << 10;

// QPlainTextEdit::setPlainText walks every block a second time to reapply its one insertion
// format; on a backlog of 100,000 lines that walk is about a quarter of the pane's time. Filling
// the document directly, as QTextDocument::setPlainText does (no undo step, one edit block, so
// one layout), and resetting what setPlainText resets leaves the same pane.
void ReplacePlainText(QPlainTextEdit& pane, std::string_view text) {
  QTextDocument& document = *pane.document();
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  // Slices end at a line break, so no character is cut in two.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start + kPaneSliceBytes), text.size());
    cursor.insertText(QString::fromUtf8(text.substr(start, end - start)));
    start = end;
  }
  cursor.endEditBlock();
  document.setUndoRedoEnabled(undo);
  document.setModified(false);
  pane.setTextCursor(QTextCursor(&document));
}

// The window's child called `name`, which it has built.
template <typename Widget>
Widget* Child(const QWidget* window, std::string_view name) {
  return window->findChild<Widget*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
}

QRect ToQRect(const WindowRect& rect) { return {rect.left, rect.top, rect.width, rect.height}; }

std::vector<std::string> Utf8Arguments(const QStringList& arguments) {
  std::vector<std::string> utf8;
  for (const QString& argument : arguments) utf8.push_back(argument.toStdString());
  return utf8;
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<FileSystem> fileSystem, QStringList arguments,
                       QWidget* parent)
    : QWidget(parent),
      TimerScan(this, "TimerScan", [this] { form_->TimerScanTimer(); }),
      TimerStartup(this, "TimerStartup", [this] { form_->TimerStartupTimer(); }),
      TimerArrival(this, "TimerArrival", [this] { form_->TimerArrivalTimer(); }),
      passes_([this] {
        // Queued to this window: a delivery that finds it gone is dropped, and the close has
        // had the pass's outcome already.
        QMetaObject::invokeMethod(this, [this] { passes_.Deliver(); }, Qt::QueuedConnection);
      }),
      arrivalWatch_({[this](const Arrivals& arrivals) { form_->ArrivalWatchArrived(arrivals); },
                     [this](const std::string& reason) { form_->ArrivalWatchLost(reason); },
                     [this](const std::string& reason) { form_->ArrivalWatchRemounted(reason); }}) {
  InitIconResource();
  setObjectName(QString::fromUtf8(kFormName));
  setWindowTitle(QString::fromUtf8(kFormCaption));
  setWindowIcon(QIcon(":/swaptide.svg"));
  QFont formFont;
  formFont.setFamilies({QString::fromUtf8(kFontFamily)});
  formFont.setPointSize(kFontPoints);
  setFont(formFont);
  // The height of the window's text on this screen decides the layout's scale.
  scale_ = LayoutScale(QFontMetrics(font()).height());
  resize(scale_(kDesignClientWidth), scale_(kDesignClientHeight));
  for (const FormControl* control : CreationOrder()) {
    controls_.emplace_back(control, Create(*control));
  }
  const ClientSize smallest =
      SmallestClientSize(scale_, FrameOf(*Child<QPlainTextEdit>(this, "MemoActions")));
  setMinimumSize(smallest.width, smallest.height);
  // A screen reader names each control by its label.
  for (const auto& [control, widget] : controls_) {
    if (!control->names.empty()) {
      static_cast<QLabel*>(widget)->setBuddy(Child<QWidget>(this, control->names));
    }
  }
  LabelActions = Child<QLabel>(this, "LabelActions");
  MemoActions = Child<QPlainTextEdit>(this, "MemoActions");
  LabeledEditSource = Child<PvkLabeledEditWidget>(this, "LabeledEditSource");
  LabelFrom = Child<QLabel>(this, "LabelFrom");
  ComboBoxFrom = Child<PvkComboBoxWidget>(this, "ComboBoxFrom");
  LabelTo = Child<QLabel>(this, "LabelTo");
  ComboBoxTo = Child<PvkComboBoxWidget>(this, "ComboBoxTo");
  ButtonRunStop = Child<QPushButton>(this, "ButtonRunStop");

  form_.emplace(*this, placement_,
                FormControls{*LabeledEditSource, *ComboBoxFrom, *ComboBoxTo, TimerScan,
                             TimerStartup, TimerArrival, arrivalWatch_},
                std::move(fileSystem), Utf8Arguments(arguments), std::chrono::steady_clock::now,
                notices_.get(), SleepFor, &passes_);
  form_->LoadControls();
  // Fed between events; a pass feeds it between its entries.
  if (const auto period = form_->WatchdogPeriod(); period.count() > 0) {
    auto* watchdog = new QTimer(this);
    connect(watchdog, &QTimer::timeout, this, [this] { form_->WatchdogTick(); });
    watchdog->start(period);
  }

  TFormRenameRSSfiles& form = *form_;
  connect(ButtonRunStop, &QPushButton::clicked, this, [&form] { form.ButtonRunStopClick(); });
  connect(ComboBoxFrom, &PvkComboBoxWidget::MouseLeave, this,
          [&form] { form.ComboBoxFromMouseLeave(); });
  connect(ComboBoxTo, &PvkComboBoxWidget::MouseLeave, this,
          [&form] { form.ComboBoxToMouseLeave(); });
  connect(LabeledEditSource, &PvkLabeledEditWidget::MouseLeave, this,
          [&form] { form.LabeledEditSourceMouseLeave(); });
  connect(LabeledEditSource, &QLineEdit::textChanged, this,
          [&form] { form.LabeledEditSourceChange(); });

  // Not called through the application's notify(): what escapes is shown here, and building
  // the window goes on.
  ShowingExceptions([&form] { form.FormCreate(); });
}

MainWindow::~MainWindow() { CloseDown(); }

bool MainWindow::CloseDown() {
  if (closedDown_) return *closedDown_;
  hide();
  closedDown_ = false;
  ShowingExceptions([this] { closedDown_ = form_->Close(); });
  return *closedDown_;
}

void MainWindow::Reload() {
  ShowingExceptions([this] { form_->Reload(); });
}

void MainWindow::SetRunStopCaption(const std::string& caption) {
  ButtonRunStop->setText(QString::fromStdString(caption));
}

void MainWindow::ShowPass(const PassReport& report) {
  if (fillPane_) ReplacePlainText(*MemoActions, report.text);
  if (!report.title.empty()) setWindowTitle(QString::fromStdString(report.title));
  emit PassFinished(report);
}

void MainWindow::AskForDirectory(const std::string& message) {
  ShowMessage(QString::fromStdString(message), QMessageBox::NoIcon);
  if (IsScreenless()) {
    PrintDiagnostic(LogPriority::kError, DirectoryHint().toStdString());
  }
}

void MainWindow::Warn(const std::string& message) {
  // Where nobody sees the window the passes' output says it too: once where both are one stream.
  if (!IsScreenless() || !StandardStreamsShared()) PrintDiagnostic(LogPriority::kWarning, message);
  emit Warned(message);
}

bool MainWindow::Unattended() const { return IsScreenless(); }

bool MainWindow::CloseRequested() const { return TerminationRequested(); }

void MainWindow::showEvent(QShowEvent* event) {
  if (!shownOnce_) {
    shownOnce_ = true;
    ShowingExceptions([this] { form_->FormShow(); });
    placement_.Show();
  }
  QWidget::showEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (const auto& [control, widget] : controls_) {
    if (control->anchors != (kAnchorLeft | kAnchorTop)) {
      widget->setGeometry(ToQRect(AnchoredRect(*control, scale_, width(), height())));
    }
  }
}

QWidget* MainWindow::Create(const FormControl& control) {
  const QString caption = QString::fromUtf8(control.caption);
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::Label:
      widget = new QLabel(caption, this);
      break;
    case ControlKind::Memo: {
      auto* pane = new QPlainTextEdit(caption, this);
      pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      pane->setTabChangesFocus(true);
      pane->setLineWrapMode(QPlainTextEdit::NoWrap);
      widget = pane;
      break;
    }
    case ControlKind::LabeledEdit: {
      auto* edit = new PvkLabeledEditWidget(this);
      edit->NamedAs = control.namedAs;
      // Placed before its caption is set, so that the caption lands above it at once.
      edit->setGeometry(ToQRect(scale_(control.rect)));
      edit->setLabelSpacing(scale_(kEditCaptionGap));
      edit->setLabelText(caption);
      widget = edit;
      break;
    }
    case ControlKind::ComboBox: {
      auto* list = new PvkComboBoxWidget(this);
      list->NamedAs = control.namedAs;
      for (const std::string_view item : control.items) list->addItem(QString::fromUtf8(item));
      list->setCurrentIndex(-1);
      widget = list;
      break;
    }
    case ControlKind::Button:
      widget = new QPushButton(caption, this);
      break;
  }
  widget->setObjectName(QString::fromUtf8(control.name));
  if (control.fixedPitch) {
    QFont fixed = font();
    fixed.setFixedPitch(true);
    widget->setFont(fixed);
  }
  const WindowRect rect = scale_(control.rect);
  if (control.kind == ControlKind::Label) {
    // A label takes the size of its text in whatever font this screen gives it.
    widget->move(rect.left, rect.top);
    widget->adjustSize();
  } else {
    widget->setGeometry(ToQRect(rect));
  }
  return widget;
}

}  // namespace swaptide
