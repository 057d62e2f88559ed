#pragma once
// The command line of swaptide-reg, checked in full before anything is touched.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/registry_hive.h"

namespace swaptide {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RegRequest {
  enum class Operation { kQuery, kAdd, kDelete };
  Operation operation;
  RootKey root;
  std::string keyName;                   // as printed: long hive name, backslash, path
  std::string keyPath;                   // below the hive, UTF-8 as the store takes it
  std::optional<std::string> valueName;  // /v, UTF-8
  std::optional<RegistryValue> value;    // /t with /d, already converted
  bool force = false;                    // /f
};

// `args` are UTF-8. Throws UsageError naming what is wrong.
RegRequest ParseRegArguments(const std::vector<std::string>& args);

extern const char kRegUsage[];

}  // namespace swaptide
