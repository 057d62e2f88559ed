// When the self-keeping controls write (support/store_rule_table.h), on a real SQLite store in a
// temporary folder.
#include "tests/support/scoped_registry_dir.h"
#include "tests/support/store_rule_table.h"

namespace swaptide {
namespace {

struct SqliteRig {
  SqliteRig() { InitRegistryVariables("/usr/bin/swaptide"); }
  ScopedRegistryDir dir;
};

using Rigs = ::testing::Types<SqliteRig>;
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, StoreRuleTable, Rigs);

}  // namespace
}  // namespace swaptide
