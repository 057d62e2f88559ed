#include "qt/screenless.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace swaptide {
namespace {

// The offscreen platform says so whenever a window would tell a window manager its size
// limits; there is no window manager to tell.
constexpr QStringView kSizeHintsNoise = u"This plugin does not support propagateSizeHints()";
// Outside a login session there is no runtime directory; the program keeps nothing there.
constexpr QStringView kRuntimeDirNoise = u"QStandardPaths: XDG_RUNTIME_DIR not set";

QtMessageHandler previousHandler = nullptr;

void DropNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg &&
      (message == kSizeHintsNoise || message.startsWith(kRuntimeDirNoise))) {
    return;
  }
  previousHandler(type, context, message);
}

}  // namespace

bool IsScreenless() {
  const QString platform = QGuiApplication::platformName();
  return platform == u"offscreen" || platform == u"minimal";
}

void FilterPlatformNoise() { previousHandler = qInstallMessageHandler(DropNoise); }

void StopCaretBlinking() { QGuiApplication::styleHints()->setCursorFlashTime(0); }

void StartScreenlessWithoutADisplay() {
  for (const char* chosen : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!qEnvironmentVariableIsEmpty(chosen)) return;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace swaptide
