#include "screenless.h"

#include <QGuiApplication>

namespace swaptide {
namespace {

// The offscreen platform says so whenever a window would tell a window manager its size
// limits; there is no window manager to tell.
constexpr QStringView kSizeHintsNoise = u"This plugin does not support propagateSizeHints()";

QtMessageHandler previousHandler = nullptr;

void DropNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message == kSizeHintsNoise) return;
  previousHandler(type, context, message);
}

}  // namespace

bool IsScreenless() {
  const QString platform = QGuiApplication::platformName();
  return platform == u"offscreen" || platform == u"minimal";
}

void FilterPlatformNoise() { previousHandler = qInstallMessageHandler(DropNoise); }

}  // namespace swaptide
