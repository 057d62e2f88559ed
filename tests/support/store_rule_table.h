#pragma once
// When the self-keeping controls write, one table for every real store: a field and a list, each
// left untouched, changed, changed and changed back, saved then changed back, edited by an
// operator meanwhile or holding what the program cannot use, then closed or left by the pointer.
// A test program instantiates it with a rig that, while it lives, points the values at a store
// of its own whose program key starts empty:
//
//   struct Rig { Rig(); ~Rig(); };

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/registry_data.h"
#include "settings/registry_variables.h"
#include "tests/support/fake_controls.h"

namespace swaptide {

// One control under the table: what the user and the window do to it.
class RuleSubject {
 public:
  virtual ~RuleSubject() = default;
  // The user makes the control show the table's first (0) or second (1) value.
  virtual void Set(int which) = 0;
  // The pointer leaves the control, as the window forwards it.
  virtual void Leave() = 0;
  // An explicit save of the control's value.
  virtual void Save() = 0;
  // The window closes: the control's value goes in the close's batch.
  virtual bool Close() = 0;
};

// The directory field: the pointer leaving it writes at once.
class FieldSubject : public RuleSubject {
 public:
  FieldSubject() {
    edit_.NamedAs = "RSSsource";
    edit_.Loaded();
  }
  void Set(int which) override { edit_.SetText(which == 0 ? "/srv/a" : "/srv/b"); }
  void Leave() override { edit_.SaveValue(); }
  void Save() override { edit_.SaveValue(); }
  bool Close() override {
    RegistrySaveBatch closing;
    edit_.Release();
    return closing.Commit();
  }

 private:
  FakeLabeledEdit edit_{"LabeledEditSource"};
};

// A satellite list: a pick is recorded at once, the pointer leaving it records and writes
// nothing; one that shows no item gets the window's default, MSG3, as the window's show gives it.
class ListSubject : public RuleSubject {
 public:
  ListSubject() {
    list_.NamedAs = "ToSatellite";
    list_.Loaded();
    if (list_.ItemIndex() < 0) list_.PickDefault(2);
  }
  void Set(int which) override {
    list_.index = which == 0 ? 1 : 3;
    list_.DoExit();
  }
  void Leave() override { list_.DoExit(); }
  void Save() override { list_.FRegValue->Save(); }
  bool Close() override {
    RegistrySaveBatch closing;
    list_.Release();
    return closing.Commit();
  }

 private:
  FakeComboBox list_{"ComboBoxTo"};
};

template <typename Rig>
class StoreRuleTable : public ::testing::Test {
 protected:
  static std::string Key() { return ProgramKeyPath().substr(1); }
  static void Put(const std::string& name, const RegistryValue& value) {
    CreateSystemHive(RegistryRoot)->SaveValue(Key(), name, value);
  }
  static std::optional<RegistryValue> Stored(const std::string& name) {
    const auto key = CreateSystemHive(RegistryRoot)->OpenKey(Key(), RegistryHive::Access::kRead);
    return key ? key->ReadValue(name) : std::nullopt;
  }

  Rig rig;
};

TYPED_TEST_SUITE_P(StoreRuleTable);

TYPED_TEST_P(StoreRuleTable, AValueIsWrittenWhenTheUserChangedItOrTheStoreCannotServe) {
  struct Kind {
    const char* what;
    std::string name;
    RegistryValue a, b, theirs;
    // Stored at start, and what the window then shows, written in its place.
    RegistryValue unusable, mended;
    // Stored by an operator while the window shows `a`.
    RegistryValue unusableMeanwhile;
    std::unique_ptr<RuleSubject> (*make)();
  };
  const Kind kinds[] = {
      {"field", "RSSsource", StringValue("/srv/a"), StringValue("/srv/b"), StringValue("/srv/op"),
       StringValue("/srv/a", ValueType::kExpandSz), StringValue("/srv/a"),
       {ValueType::kBinary, ""},
       [] { return std::unique_ptr<RuleSubject>(new FieldSubject); }},
      {"list", "ToSatellite", DwordValue(1), DwordValue(3), DwordValue(0), DwordValue(7),
       DwordValue(2), StringValue("3"),
       [] { return std::unique_ptr<RuleSubject>(new ListSubject); }},
  };
  enum Step { kSetA, kSetB, kSave, kOperator, kOperatorUnusable };
  enum Start { kStartA, kStartUnusable };
  enum Outcome { kA, kB, kTheirs, kMended };
  struct Case {
    const char* what;
    Start start;
    std::vector<Step> steps;
    Outcome stored;
  };
  const Case cases[] = {
      {"untouched", kStartA, {}, kA},
      {"changed", kStartA, {kSetB}, kB},
      {"changed and changed back, an operator's edit after", kStartA, {kSetB, kSetA, kOperator},
       kTheirs},
      {"saved, then changed back", kStartA, {kSetB, kSave, kSetA}, kA},
      {"an operator's edit", kStartA, {kOperator}, kTheirs},
      {"an operator's edit, then changed", kStartA, {kOperator, kSetB}, kB},
      {"stored in a form the program cannot use", kStartUnusable, {}, kMended},
      {"stored in a form the program cannot use, an operator's edit after", kStartUnusable,
       {kOperator}, kTheirs},
      {"an operator's edit in a form the program cannot use", kStartA, {kOperatorUnusable}, kA},
  };
  for (const Kind& kind : kinds) {
    for (const Case& c : cases) {
      for (const bool pointer : {false, true}) {
        SCOPED_TRACE(std::string(kind.what) + ", " + c.what + (pointer ? ", pointer" : ", close"));
        CreateSystemHive(RegistryRoot)->DeleteKey(this->Key());
        this->Put(kind.name, c.start == kStartA ? kind.a : kind.unusable);
        const std::unique_ptr<RuleSubject> subject = kind.make();
        for (const Step step : c.steps) {
          switch (step) {
            case kSetA:
            case kSetB:
              subject->Set(step == kSetA ? 0 : 1);
              break;
            case kSave:
              subject->Save();
              break;
            case kOperator:
              this->Put(kind.name, kind.theirs);
              break;
            case kOperatorUnusable:
              this->Put(kind.name, kind.unusableMeanwhile);
              break;
          }
        }
        const RegistryValue expected = c.stored == kA       ? kind.a
                                       : c.stored == kB     ? kind.b
                                       : c.stored == kTheirs ? kind.theirs
                                                             : kind.mended;
        if (pointer) {
          const std::optional<RegistryValue> before = this->Stored(kind.name);
          subject->Leave();
          // Only the field writes when the pointer leaves; a list's pick waits for the close.
          EXPECT_EQ(this->Stored(kind.name), kind.name == "RSSsource" ? expected : before);
        }
        EXPECT_TRUE(subject->Close());
        EXPECT_EQ(this->Stored(kind.name), expected);
      }
    }
  }
}

// Nothing stored: the shown value, the layout's or the window's default, is written, unless an
// operator stored one meanwhile.
TYPED_TEST_P(StoreRuleTable, WhatTheStoreLacksIsWrittenUnlessAnOperatorStoredItMeanwhile) {
  for (const bool meanwhile : {false, true}) {
    SCOPED_TRACE(meanwhile ? "stored meanwhile" : "nothing stored");
    CreateSystemHive(RegistryRoot)->DeleteKey(this->Key());
    FieldSubject field;
    ListSubject list;
    if (meanwhile) {
      this->Put("RSSsource", StringValue("/srv/op"));
      this->Put("ToSatellite", DwordValue(0));
    }
    EXPECT_TRUE(list.Close());
    EXPECT_TRUE(field.Close());
    EXPECT_EQ(this->Stored("RSSsource"), StringValue(meanwhile ? "/srv/op" : ""));
    EXPECT_EQ(this->Stored("ToSatellite"), DwordValue(meanwhile ? 0 : 2));
  }
}

REGISTER_TYPED_TEST_SUITE_P(StoreRuleTable,
                            AValueIsWrittenWhenTheUserChangedItOrTheStoreCannotServe,
                            WhatTheStoreLacksIsWrittenUnlessAnOperatorStoredItMeanwhile);

}  // namespace swaptide
