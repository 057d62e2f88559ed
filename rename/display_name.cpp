#include "display_name.h"

#include <algorithm>

namespace swaptide {
namespace {

bool IsPrintableAscii(char c) { return c >= 0x20 && c < 0x7f; }

bool BreaksLogLine(QChar c) {
  switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

QString Escaped(QChar c) {
  switch (c.unicode()) {
    case u'\n':
      return QStringLiteral("\\n");
    case u'\r':
      return QStringLiteral("\\r");
    case u'\t':
      return QStringLiteral("\\t");
  }
  const bool ascii = c.unicode() < 0x80;
  return (ascii ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
         QString::number(c.unicode(), 16).rightJustified(ascii ? 2 : 4, u'0');
}

}  // namespace

QString DisplayName(std::string_view name) {
  QString text;
  AppendDisplayName(text, name);
  return text;
}

void AppendDisplayName(QString& text, std::string_view name) {
  // Received files have plain ASCII names: they need neither decoding nor a look for controls.
  if (std::all_of(name.begin(), name.end(), IsPrintableAscii)) {
    text += QLatin1StringView(name.data(), qsizetype(name.size()));
    return;
  }
  for (const QChar c : QString::fromUtf8(name.data(), qsizetype(name.size()))) {
    if (BreaksLogLine(c)) {
      text += Escaped(c);
    } else {
      text += c;
    }
  }
}

}  // namespace swaptide
