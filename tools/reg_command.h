#pragma once
// swaptide-reg without its process: one command line run against the hives.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

#include "registry_hive.h"

namespace swaptide {

// Asks the user a Yes/No question. Empty when nobody can answer (no terminal): then a command
// that would ask refuses instead.
using Confirm = std::function<bool(const QString& question)>;

// Runs `args` (without the program name); returns the exit status. Results go to `out`,
// errors to `err`.
int RunRegCommand(const QStringList& args, const HiveProvider& hives, const Confirm& confirm,
                  QTextStream& out, QTextStream& err);

}  // namespace swaptide
