// swaptide-reg: reads and edits the settings store from a shell, like reg.exe on Windows.
#include <unistd.h>

#include <QStringDecoder>
#include <QTextStream>
#include <cstdio>

#include "reg_command.h"

int main(int argc, char** argv) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args;
  for (int i = 1; i < argc; ++i) {
    // Qt reads arguments as UTF-8 whatever the locale says. Bytes that are no UTF-8 would be
    // stored as U+FFFD, naming a directory that does not exist: refused instead.
    QStringDecoder decode(QStringDecoder::Utf8);
    args.append(decode(argv[i]));
    if (decode.hasError()) {
      err << "ERROR: Argument " << i << " (" << args.last()
          << ") holds bytes that are not valid text in this system's encoding (UTF-8); "
             "nothing was changed.\n";
      return 1;
    }
  }

  swaptide::Confirm confirm;
  // A station with no terminal must never hang on a question nobody sees.
  if (isatty(STDIN_FILENO)) {
    confirm = [&err](const QString& question) {
      err << question << Qt::flush;
      const QString answer = QTextStream(stdin).readLine().trimmed();
      return answer.startsWith(u'y', Qt::CaseInsensitive);
    };
  }
  return swaptide::RunRegCommand(args, swaptide::CreateSystemHive, confirm, out, err);
}
