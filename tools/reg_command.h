#pragma once
// swaptide-reg without its process: one command line run against the hives.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/registry_hive.h"

namespace swaptide {

// Asks the user a Yes/No question. Empty when nobody can answer (no terminal): then a command
// that would ask refuses instead.
using Confirm = std::function<bool(const std::string& question)>;

// Runs `args` (without the program name, UTF-8); returns the exit status. Results go to `out`,
// errors to `err`.
int RunRegCommand(const std::vector<std::string>& args, const HiveProvider& hives,
                  const Confirm& confirm, std::ostream& out, std::ostream& err);

}  // namespace swaptide
