#include "qt/screenless.h"

#include <QGuiApplication>
#include <QStyleHints>

#include "system/diagnostics.h"

namespace swaptide {
namespace {

// The offscreen platform says so whenever a window would tell a window manager its size
// limits; there is no window manager to tell.
constexpr QStringView kSizeHintsNoise = u"This plugin does not support propagateSizeHints()";
// Outside a login session there is no runtime directory; the program keeps nothing there.
constexpr QStringView kRuntimeDirNoise = u"QStandardPaths: XDG_RUNTIME_DIR not set";

LogPriority PriorityOf(QtMsgType type) {
  switch (type) {
    case QtCriticalMsg:
    case QtFatalMsg:
      return LogPriority::kError;
    case QtWarningMsg:
      return LogPriority::kWarning;
    case QtDebugMsg:
    case QtInfoMsg:
      break;
  }
  return LogPriority::kInfo;
}

// Worded as Qt's own handler words it (QT_MESSAGE_PATTERN included); Qt itself ends the program
// after a fatal one.
void SayWithPriority(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg &&
      (message == kSizeHintsNoise || message.startsWith(kRuntimeDirNoise))) {
    return;
  }
  PrintDiagnostic(PriorityOf(type), qFormatLogMessage(type, context, message).toStdString());
}

}  // namespace

bool IsScreenless() {
  const QString platform = QGuiApplication::platformName();
  return platform == u"offscreen" || platform == u"minimal";
}

void FilterPlatformNoise() { qInstallMessageHandler(SayWithPriority); }

void StopCaretBlinking() { QGuiApplication::styleHints()->setCursorFlashTime(0); }

void StartScreenlessWithoutADisplay() {
  for (const char* chosen : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!qEnvironmentVariableIsEmpty(chosen)) return;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace swaptide
