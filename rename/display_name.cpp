#include "display_name.h"

#include <algorithm>

namespace swaptide {
namespace {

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
  const QString decoded = QString::fromUtf8(name.data(), qsizetype(name.size()));
  // Nearly every name is plain; only one that needs escaping is copied again.
  const auto first = std::find_if(decoded.begin(), decoded.end(), BreaksLogLine);
  if (first == decoded.end()) return decoded;

  QString shown = decoded.first(first - decoded.begin());
  for (auto it = first; it != decoded.end(); ++it) {
    if (BreaksLogLine(*it)) {
      shown += Escaped(*it);
    } else {
      shown += *it;
    }
  }
  return shown;
}

}  // namespace swaptide
