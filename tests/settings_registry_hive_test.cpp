// The RegistryHive contract kept by the in-memory hive the rules' tests store their settings in.
#include <gtest/gtest.h>

#include "tests/support/recording_hive.h"
#include "tests/support/registry_hive_contract.h"

namespace swaptide {
namespace {

struct RecordingHiveRig {
  RegistryHive& Hive() { return hive; }
  void RefuseWritesInto(const std::string& path) {
    hive.CreateKey(path);
    hive.readOnlyKeys.push_back(path);
  }
  static constexpr bool kTransactions = true;

  RecordingHive hive;
  std::string base = "Software\\Merrowdale";
};

INSTANTIATE_TYPED_TEST_SUITE_P(Recording, RegistryHiveContract, RecordingHiveRig);

}  // namespace
}  // namespace swaptide
