#pragma once
// The contract of RegistryHive and RegistryKey (settings/registry_hive.h), one body for every
// implementation. A test program instantiates it with a rig that owns a hive and a key path in it
// that does not exist yet:
//
//   struct Rig {
//     RegistryHive& Hive();
//     std::string base;  // a key path below which the test makes what it needs
//     // Whether SaveValues is one transaction: all of it is stored or none.
//     static constexpr bool kTransactions = true;
//     // Makes the key `path` and refuses every write of a value into it from then on, as a key
//     // the user may only read or a disk that fills up there.
//     void RefuseWritesInto(const std::string& path);
//   };

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/registry_data.h"
#include "settings/registry_hive.h"

namespace swaptide {

template <typename Rig>
class RegistryHiveContract : public ::testing::Test {
 protected:
  using Access = RegistryHive::Access;

  // `relative` below the rig's base.
  std::string Path(const std::string& relative) const { return rig.base + '\\' + relative; }

  // Names in the store's order are sorted here: each store has its own.
  static std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }

  Rig rig;
  RegistryHive& hive = rig.Hive();
};

TYPED_TEST_SUITE_P(RegistryHiveContract);

TYPED_TEST_P(RegistryHiveContract, KeysAndNamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
  RegistryHive& hive = this->hive;
  using Access = RegistryHive::Access;
  hive.CreateKey(this->Path("Merrowdale\\Swaptide"))->WriteValue("RSSsource", StringValue("/srv"));
  const auto key = hive.OpenKey(this->Path("MERROWDALE\\swaptide"), Access::kReadWrite);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ReadValue("rsssource"), StringValue("/srv"));
  EXPECT_TRUE(key->HasValue("RSSSOURCE"));
  // Beyond ASCII too.
  hive.CreateKey(this->Path("\xC3\x84rger"))
      ->WriteValue(
          "Gr\xC3\xB6\xC3\x9F"
          "e",
          DwordValue(5));
  const auto other = hive.OpenKey(this->Path("\xC3\xA4RGER"), Access::kRead);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->ReadValue("GR\xC3\x96\xC3\x9F"
                             "E"),
            DwordValue(5));

  // A write in other letters' case replaces the value and keeps its name.
  key->WriteValue("RSSSOURCE", StringValue("/data"));
  key->WriteValue("FromSatellite", DwordValue(1));
  EXPECT_EQ(this->Sorted(key->ValueNames()),
            (std::vector<std::string>{"FromSatellite", "RSSsource"}));
  EXPECT_EQ(key->ReadValue("RSSsource"), StringValue("/data"));
  hive.SaveValue(this->Path("merrowdale\\SWAPTIDE"), "fromsatellite", DwordValue(2));
  EXPECT_EQ(key->ReadValue("FromSatellite"), DwordValue(2));
  EXPECT_TRUE(hive.KeyExists(this->Path("mErRoWdAlE")));
  const auto base = hive.OpenKey(this->rig.base, Access::kRead);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(this->Sorted(base->SubkeyNames()),
            (std::vector<std::string>{"Merrowdale", "\xC3\x84rger"}));
  EXPECT_TRUE(key->DeleteValue("fromSATELLITE"));
  EXPECT_EQ(key->ValueNames(), std::vector<std::string>{"RSSsource"});
  EXPECT_TRUE(hive.DeleteKey(this->Path("MERROWDALE")));
  EXPECT_FALSE(hive.KeyExists(this->Path("Merrowdale\\Swaptide")));
}

TYPED_TEST_P(RegistryHiveContract, EveryTypeAndByteComesBackAsWritten) {
  const RegistryValue values[] = {
      StringValue("C:\\in"),
      StringValue("Empf\xC3\xA4nge \xF0\x9F\x98\x80", ValueType::kExpandSz),
      StringValue(""),
      DwordValue(-1),
      DwordValue(0x12345678),
      {ValueType::kBinary, std::string()},
      {ValueType::kBinary, std::string("\0\xff\x01", 3)},
      // Codes the program never writes are kept as they are.
      {static_cast<ValueType>(7), std::string("a\0\0\0\0\0", 6)},
      {static_cast<ValueType>(11), std::string("\x02\0\0\0\0\0\0\0", 8)},
  };
  const std::string path = this->Path("Values");
  const auto key = this->hive.CreateKey(path);
  for (const RegistryValue& value : values) {
    key->WriteValue("V", value);
    EXPECT_EQ(this->hive.OpenKey(path, RegistryHive::Access::kRead)->ReadValue("V"), value);
    this->hive.SaveValue(path, "Saved", value);
    EXPECT_EQ(key->ReadValue("Saved"), value);
  }
}

TYPED_TEST_P(RegistryHiveContract, AValueOfAnotherTypeReplacesTheOneStored) {
  const auto key = this->hive.CreateKey(this->Path("Typed"));
  key->WriteValue("FromSatellite", StringValue("3"));
  key->WriteValue("FROMSATELLITE", DwordValue(3));
  EXPECT_EQ(key->ReadValue("FromSatellite"), DwordValue(3));
  key->WriteValue("FromSatellite", {ValueType::kBinary, "ab"});
  EXPECT_EQ(key->ReadValue("FromSatellite"), (RegistryValue{ValueType::kBinary, "ab"}));
  EXPECT_EQ(key->ValueNames(), std::vector<std::string>{"FromSatellite"});
}

TYPED_TEST_P(RegistryHiveContract, AMissingKeyOrValueIsNoFailureAndReadsMakeNothing) {
  RegistryHive& hive = this->hive;
  using Access = RegistryHive::Access;
  for (const std::string& path : {this->Path("Missing"), this->Path("Missing\\Deeper")}) {
    EXPECT_FALSE(hive.KeyExists(path));
    EXPECT_EQ(hive.OpenKey(path, Access::kRead), nullptr);
    EXPECT_EQ(hive.OpenKey(path, Access::kReadWrite), nullptr);
    EXPECT_FALSE(hive.DeleteKey(path));
  }
  EXPECT_FALSE(hive.KeyExists(this->rig.base));

  const auto key = hive.CreateKey(this->Path("Present"));
  EXPECT_TRUE(hive.KeyExists(this->rig.base)) << "a key is made with its parents";
  EXPECT_FALSE(key->HasValue("Missing"));
  EXPECT_EQ(key->ReadValue("Missing"), std::nullopt);
  EXPECT_FALSE(key->DeleteValue("Missing"));
  EXPECT_TRUE(key->ValueNames().empty());
  EXPECT_TRUE(key->SubkeyNames().empty());
  // A key deleted with what is below it, and made again, starts empty.
  hive.SaveValue(this->Path("Present\\Below"), "v", DwordValue(1));
  EXPECT_TRUE(hive.DeleteKey(this->Path("Present")));
  EXPECT_FALSE(hive.KeyExists(this->Path("Present\\Below")));
  EXPECT_FALSE(hive.DeleteKey(this->Path("Present")));
  EXPECT_FALSE(hive.CreateKey(this->Path("Present\\Below"))->HasValue("v"));
}

TYPED_TEST_P(RegistryHiveContract, ABatchIsAllOrNothingWhereTheStoreHasTransactions) {
  RegistryHive& hive = this->hive;
  hive.SaveValues({{this->Path("Open"), "RSSsource", StringValue("/srv/old")},
                   {this->Path("Open"), "ToSatellite", DwordValue(2)}});
  this->rig.RefuseWritesInto(this->Path("Shut"));
  EXPECT_THROW(hive.SaveValues({{this->Path("Open"), "RSSsource", StringValue("/srv/new")},
                                {this->Path("Shut"), "Refused", DwordValue(1)},
                                {this->Path("Open"), "FromSatellite", DwordValue(1)},
                                {this->Path("New"), "Made", DwordValue(1)}}),
               RegistryError);

  const auto open = hive.OpenKey(this->Path("Open"), RegistryHive::Access::kRead);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->ReadValue("ToSatellite"), DwordValue(2));
  const auto shut = hive.OpenKey(this->Path("Shut"), RegistryHive::Access::kRead);
  ASSERT_NE(shut, nullptr);
  EXPECT_FALSE(shut->HasValue("Refused"));
  if constexpr (TypeParam::kTransactions) {
    EXPECT_EQ(open->ReadValue("RSSsource"), StringValue("/srv/old"));
    EXPECT_FALSE(open->HasValue("FromSatellite"));
    EXPECT_FALSE(hive.KeyExists(this->Path("New")));
  } else {
    // Each save is tried; the refusal is thrown once all have been.
    EXPECT_EQ(open->ReadValue("RSSsource"), StringValue("/srv/new"));
    EXPECT_EQ(open->ReadValue("FromSatellite"), DwordValue(1));
    const auto made = hive.OpenKey(this->Path("New"), RegistryHive::Access::kRead);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ReadValue("Made"), DwordValue(1));
  }
}

// A save with a test for what is stored is made only where the key holds no value of that name
// that the test accepts, of whatever type; it is asked about the value as stored, and in the same
// batch the others are stored as ever.
TYPED_TEST_P(RegistryHiveContract, ASaveThatKeepsWhatIsStoredAsksOfTheStoredValueAndNoOther) {
  RegistryHive& hive = this->hive;
  const std::string key = this->Path("Kept");
  hive.SaveValues({{key, "ToSatellite", DwordValue(3)},
                   {key, "FromSatellite", StringValue("2")},
                   {key, "RSSsource", StringValue("/srv/theirs")}});
  std::vector<RegistryValue> asked;
  const StoredValueTest dwordsOnly = [&asked](const RegistryValue& stored) {
    asked.push_back(stored);
    return stored.type == ValueType::kDword;
  };
  hive.SaveValues({{key, "ToSatellite", DwordValue(2), dwordsOnly},
                   {key, "fromsatellite", DwordValue(1), dwordsOnly},
                   {key, "RSSsource", StringValue("/srv/ours"), dwordsOnly},
                   {key, "Missing", DwordValue(4), dwordsOnly},
                   {this->Path("Made"), "FormState", DwordValue(0), dwordsOnly},
                   {key, "FormLeft", DwordValue(10)}});
  EXPECT_EQ(asked, (std::vector<RegistryValue>{DwordValue(3), StringValue("2"),
                                               StringValue("/srv/theirs")}));
  const auto kept = hive.OpenKey(key, RegistryHive::Access::kRead);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->ReadValue("ToSatellite"), DwordValue(3));
  EXPECT_EQ(kept->ReadValue("FromSatellite"), DwordValue(1));
  EXPECT_EQ(kept->ReadValue("RSSsource"), StringValue("/srv/ours"));
  EXPECT_EQ(kept->ReadValue("Missing"), DwordValue(4));
  EXPECT_EQ(kept->ReadValue("FormLeft"), DwordValue(10));
  const auto made = hive.OpenKey(this->Path("Made"), RegistryHive::Access::kRead);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ReadValue("FormState"), DwordValue(0));
}

// A refused batch names the values it did not store: all of them where it is one transaction.
TYPED_TEST_P(RegistryHiveContract, ARefusedBatchNamesTheValuesNotStored) {
  this->rig.RefuseWritesInto(this->Path("Shut"));
  try {
    this->hive.SaveValues({{this->Path("Open"), "RSSsource", StringValue("/srv")},
                           {this->Path("Shut"), "ToSatellite", DwordValue(1)}});
    FAIL() << "the batch was not refused";
  } catch (const SavesRefused& refused) {
    EXPECT_FALSE(TypeParam::kTransactions) << "a transaction needs to name nothing";
    EXPECT_EQ(refused.notSaved, std::vector<std::string>{"ToSatellite"});
  } catch (const RegistryError&) {
    EXPECT_TRUE(TypeParam::kTransactions);
  }
}

REGISTER_TYPED_TEST_SUITE_P(RegistryHiveContract,
                            KeysAndNamesIgnoreLetterCaseAndKeepTheirFirstSpelling,
                            EveryTypeAndByteComesBackAsWritten,
                            AValueOfAnotherTypeReplacesTheOneStored,
                            AMissingKeyOrValueIsNoFailureAndReadsMakeNothing,
                            ABatchIsAllOrNothingWhereTheStoreHasTransactions,
                            ASaveThatKeepsWhatIsStoredAsksOfTheStoredValueAndNoOther,
                            ARefusedBatchNamesTheValuesNotStored);

}  // namespace swaptide
