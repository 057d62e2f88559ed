// swaptide-reg: reads and edits the settings store from a shell, like reg.exe on Windows.
#include <unistd.h>

#include <QTextStream>
#include <cstdio>

#include "reg_command.h"

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));

  QTextStream out(stdout);
  QTextStream err(stderr);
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
