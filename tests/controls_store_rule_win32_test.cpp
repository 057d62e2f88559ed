// When the self-keeping controls write (support/store_rule_table.h), in the real registry: under
// Wine the prefix's own, below a key of the test's name that it removes again.
#include "tests/support/store_rule_table.h"

namespace swaptide {
namespace {

struct RegistryRig {
  RegistryRig() {
    InitRegistryVariables("C:\\swaptide\\StoreRuleTest.exe");
    CreateSystemHive(RegistryRoot)->DeleteKey(ProgramKeyPath().substr(1));
  }
  ~RegistryRig() { CreateSystemHive(RegistryRoot)->DeleteKey(ProgramKeyPath().substr(1)); }
};

using Rigs = ::testing::Types<RegistryRig>;
INSTANTIATE_TYPED_TEST_SUITE_P(Registry, StoreRuleTable, Rigs);

}  // namespace
}  // namespace swaptide
