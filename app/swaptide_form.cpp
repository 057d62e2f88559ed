#include "swaptide_form.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "command_line_switches.h"
#include "directory_hint.h"
#include "exception_box.h"
#include "layout_scale.h"
#include "screenless.h"

// The icon lives in a static library, whose resources are linked in only when asked for by name.
static void InitIconResource() { Q_INIT_RESOURCE(swaptide); }

namespace swaptide {

using namespace Qt::StringLiterals;

namespace {

// How much of the pass's UTF-8 is converted for the pane at a time: a backlog's whole text in
// UTF-16 would stand beside the UTF-8 and the document's own copy, twice the size of the first.
constexpr std::size_t kPaneSliceBytes = 1 << 20;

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

}  // namespace

TFormRenameRSSfiles::TFormRenameRSSfiles(std::unique_ptr<FileSystem> fileSystem,
                                         QStringList arguments, QWidget* parent)
    : QWidget(parent),
      TimerScan(new QTimer(this)),
      TimerStartup(new QTimer(this)),
      fileSystem_(std::move(fileSystem)),
      arguments_(std::move(arguments)) {
  TimerScan->setObjectName("TimerScan");
  TimerStartup->setObjectName("TimerStartup");
  // The start-up check counts from the moment the window is built.
  TimerStartup->start(kStartupCheckDelayMs);

  InitIconResource();
  setupUi(this);
  // A .ui font cannot ask for fixed pitch.
  QFont memoFont = MemoActions->font();
  memoFont.setFixedPitch(true);
  MemoActions->setFont(memoFont);
  // The layout was drawn for a 13-pixel text height; other fonts get it stretched to match.
  ScaleLayout(*this, kDesignTextHeight, QFontMetrics(font()).height());
  // Labels take the size of their text in whatever font this screen gives them.
  for (QLabel* label : {LabelFrom, LabelTo, LabelActions}) label->adjustSize();

  Loaded();
  LabeledEditSource->Loaded();
  ComboBoxFrom->Loaded();
  ComboBoxTo->Loaded();

  connect(ButtonRunStop, &QPushButton::clicked, this, &TFormRenameRSSfiles::ButtonRunStopClick);
  connect(TimerScan, &QTimer::timeout, this, &TFormRenameRSSfiles::TimerScanTimer);
  connect(TimerStartup, &QTimer::timeout, this, &TFormRenameRSSfiles::TimerStartupTimer);
  connect(ComboBoxFrom, &TpvkComboBox::MouseLeave, this,
          &TFormRenameRSSfiles::ComboBoxFromMouseLeave);
  connect(ComboBoxTo, &TpvkComboBox::MouseLeave, this, &TFormRenameRSSfiles::ComboBoxToMouseLeave);
  connect(LabeledEditSource, &TpvkLabeledEdit::MouseLeave, this,
          &TFormRenameRSSfiles::LabeledEditSourceMouseLeave);

  // Not called through the application's notify(): what escapes is shown here, and building
  // the window goes on.
  ShowingExceptions([this] { FormCreate(); });
}

TFormRenameRSSfiles::~TFormRenameRSSfiles() {
  // Everything the close writes goes to the store together when this body ends: all or none.
  const RegistrySaveBatch closing;
  hide();
  FormDestroy();
  // Controls go in reverse order of creation, so the values they keep are written in that
  // order; QObject alone would delete them in creation order.
  delete ButtonRunStop;
  delete ComboBoxTo;
  delete ComboBoxFrom;
  delete LabeledEditSource;
  delete MemoActions;
  delete LabelActions;
  delete LabelTo;
  delete LabelFrom;
  delete TimerStartup;
  delete TimerScan;
}

void TFormRenameRSSfiles::ScanAndRename() {
  const PassReport report = RunRenamePass(
      *fileSystem_, QFile::encodeName(LabeledEditSource->text()).toStdString(),
      ComboBoxFrom->currentText().toStdString(), ComboBoxTo->currentText().toStdString());
  ReplacePlainText(*MemoActions, report.text);
  if (report.title) setWindowTitle(QString::fromStdString(*report.title));
  emit PassFinished(report);
}

void TFormRenameRSSfiles::ButtonRunStopClick() {
  if (FRunning) {
    StopScanning();
  } else {
    StartScanning();
  }
}

void TFormRenameRSSfiles::TimerScanTimer() {
  // Stopped for the length of the pass, so passes never overlap and the period counts from its end.
  TimerScan->stop();
  TimerScan->setInterval(kPassPeriodMs);
  if (!FRunning) return;
  try {
    ScanAndRename();
  } catch (...) {
    // No further pass will run, so the button must not go on saying "Stop".
    StopScanning();
    throw;
  }
  TimerScan->start();
}

void TFormRenameRSSfiles::TimerStartupTimer() {
  TimerStartup->stop();
  if (!QFileInfo(LabeledEditSource->text()).isDir()) {
    ShowMessage(
        u"Please select the directory where the RSS received data can be found e.g. "
        u"EUMETCast\\Received\\RSS"_s,
        QMessageBox::NoIcon);
    if (IsScreenless()) {
      std::fputs(qUtf8Printable(DirectoryHint()), stderr);
      std::fflush(stderr);
    }
    return;
  }
  if (FindCmdLineSwitch(arguments_, u"start"_s)) ButtonRunStop->click();
  // Blocks the window on purpose: a "start" launch makes its first pass right after this.
  QThread::msleep(kStartupPauseMs);
  if (FindCmdLineSwitch(arguments_, u"min"_s)) showMinimized();
}

void TFormRenameRSSfiles::showEvent(QShowEvent* event) {
  if (!shownOnce_) {
    shownOnce_ = true;
    ShowingExceptions([this] { FormShow(); });
  }
  QWidget::showEvent(event);
}

void TFormRenameRSSfiles::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  MemoActions->resize(width() - memoRightMargin_ - MemoActions->x(),
                      height() - memoBottomMargin_ - MemoActions->y());
  ButtonRunStop->move(width() - buttonRightMargin_ - ButtonRunStop->width(), ButtonRunStop->y());
}

void TFormRenameRSSfiles::Loaded() {
  memoRightMargin_ = width() - MemoActions->geometry().right() - 1;
  memoBottomMargin_ = height() - MemoActions->geometry().bottom() - 1;
  buttonRightMargin_ = width() - ButtonRunStop->geometry().right() - 1;
}

// The record's defaults are the placement the window has now: where the system put it, at the
// designed size.
void TFormRenameRSSfiles::FormCreate() {
  FFormInfo = std::make_unique<TRegistryFormInfo>(placement_);
}

// The stored placement first. The rename pass needs a satellite on both sides, whatever was
// stored; a default picked here is recorded as if the user had left the list.
void TFormRenameRSSfiles::FormShow() {
  if (FFormInfo) FFormInfo->Restore();
  if (ComboBoxFrom->currentIndex() < 0) {
    ComboBoxFrom->setCurrentIndex(1);
    ComboBoxFrom->DoExit();
  }
  if (ComboBoxTo->currentIndex() < 0) {
    ComboBoxTo->setCurrentIndex(2);
    ComboBoxTo->DoExit();
  }
}

// The placement is written before the controls write theirs.
void TFormRenameRSSfiles::FormDestroy() { FFormInfo.reset(); }

void TFormRenameRSSfiles::ComboBoxFromMouseLeave() { ComboBoxFrom->DoExit(); }

void TFormRenameRSSfiles::ComboBoxToMouseLeave() { ComboBoxTo->DoExit(); }

void TFormRenameRSSfiles::LabeledEditSourceMouseLeave() { LabeledEditSource->SaveValue(); }

void TFormRenameRSSfiles::StartScanning() {
  FRunning = true;
  ButtonRunStop->setText("Stop");
  TimerScan->start(kFirstPassDelayMs);
}

void TFormRenameRSSfiles::StopScanning() {
  FRunning = false;
  TimerScan->stop();
  ButtonRunStop->setText("Run");
}

}  // namespace swaptide
