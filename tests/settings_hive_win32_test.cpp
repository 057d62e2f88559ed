// The settings in the real registry (under Wine, the prefix's): what the program stores, what it
// makes of values another program left, and a key it may read but not write.
#include <windows.h>
// sddl.h needs windows.h first.
#include <gtest/gtest.h>
#include <sddl.h>

#include <climits>
#include <memory>
#include <optional>

#include "settings/registry_data.h"
#include "settings/registry_variables.h"
#include "tests/support/registry_hive_contract.h"
#include "text/wtf8.h"
#include "win32/started_as.h"

namespace swaptide {
namespace {

struct StoredValue {
  DWORD type;
  std::string bytes;
  bool operator==(const StoredValue&) const = default;
};

void PrintTo(const StoredValue& value, std::ostream* os) {
  *os << "type " << value.type << ", " << testing::PrintToString(value.bytes);
}

// The program's key as another program sees it, through advapi32 alone: in `view` of the
// registry (KEY_WOW64_32KEY: as a 32-bit program sees it on 64-bit Windows).
class RegistryKeyOutside {
 public:
  RegistryKeyOutside(HKEY root, std::wstring path, REGSAM view = 0)
      : root_(root), path_(std::move(path)), view_(view) {}

  bool Exists() const {
    HKEY key;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_READ | view_, &key) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

  void Put(const std::wstring& name, DWORD type, const std::string& bytes) const {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_WRITE | view_, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::optional<StoredValue> Stored(const std::wstring& name) const {
    HKEY key;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_READ | view_, &key) != ERROR_SUCCESS) return {};
    BYTE bytes[256];
    DWORD type = 0;
    DWORD size = sizeof bytes;
    const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return {};
    return StoredValue{type, std::string(reinterpret_cast<char*>(bytes), size)};
  }

  // Replaces who may do what with the key, as `sddl` says ("D:P(A;;KR;;;WD)": everybody reads).
  void SetAccess(const wchar_t* sddl) const {
    PSECURITY_DESCRIPTOR access = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &access,
                                                                     nullptr));
    // Its owner may always change that, whatever the key allows.
    HKEY key;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, WRITE_DAC | view_, &key) == ERROR_SUCCESS) {
      EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, access), ERROR_SUCCESS);
      RegCloseKey(key);
    }
    LocalFree(access);
  }

  void Remove() const {
    SetAccess(L"D:(A;OICI;KA;;;WD)");
    HKEY key;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_ALL_ACCESS | view_, &key) != ERROR_SUCCESS) {
      return;
    }
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(root_, path_.c_str(), view_, 0);
  }

 private:
  HKEY root_;
  std::wstring path_;
  REGSAM view_;
};

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The real HKEY_CURRENT_USER under a key of its own per run; a key is shut by its access list.
struct Win32HiveRig {
  Win32HiveRig() { Outside(base).Remove(); }
  ~Win32HiveRig() {
    for (const std::string& path : shut) Outside(path).Remove();
    Outside(base).Remove();
  }
  RegistryHive& Hive() { return *hive; }
  void RefuseWritesInto(const std::string& path) {
    hive->CreateKey(path);
    Outside(path).SetAccess(L"D:P(A;;KR;;;WD)");
    shut.push_back(path);
  }
  static constexpr bool kTransactions = false;

  static RegistryKeyOutside Outside(const std::string& path) {
    return RegistryKeyOutside(HKEY_CURRENT_USER, Utf16FromWtf8(path));
  }

  std::shared_ptr<RegistryHive> hive = CreateSystemHive(RootKey::kCurrentUser);
  std::string base =
      "Software\\Merrowdale\\Swaptide-contract-" + std::to_string(GetCurrentProcessId());
  std::vector<std::string> shut;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RegistryHiveContract, Win32HiveRig);

class Win32RegistryTest : public ::testing::Test {
 protected:
  Win32RegistryTest() {
    InitRegistryVariables("C:\\Program Files\\Swaptide\\" + baseName_ + ".exe");
  }
  void SetUp() override { key_.Remove(); }
  void TearDown() override { key_.Remove(); }

  // A name of its own per run, so that a run never reads what an earlier one left.
  const std::string baseName_ = "Swaptide-test-" + std::to_string(GetCurrentProcessId());
  const RegistryKeyOutside key_{HKEY_CURRENT_USER,
                                L"Software\\Merrowdale\\" + Utf16FromWtf8(baseName_)};
};

TEST_F(Win32RegistryTest, ValuesAreStoredInTheRegistrysOwnLayoutAndComeBack) {
  struct IntegerCase {
    std::int32_t value;
    std::string bytes;
  };
  const IntegerCase integers[] = {
      {0, Bytes({0, 0, 0, 0})},
      {3, Bytes({3, 0, 0, 0})},
      {-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {INT_MIN, Bytes({0, 0, 0, 0x80})},
      {0x12345678, Bytes({0x78, 0x56, 0x34, 0x12})},
  };
  struct StringCase {
    std::string value;
    std::string bytes;
  };
  const StringCase strings[] = {
      {"", Bytes({0, 0})},
      {"C:\\in", Bytes({'C', 0, ':', 0, '\\', 0, 'i', 0, 'n', 0, 0, 0})},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80",
       Bytes({'c', 0, 'a', 0, 'f', 0, 0xE9, 0, ' ', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0})},
      // A directory name may hold an unpaired surrogate; it is kept as WTF-8 holds it.
      {"D:\\\xED\xA0\x80x", Bytes({'D', 0, ':', 0, '\\', 0, 0x00, 0xD8, 'x', 0, 0, 0})},
  };
  {
    TRegistryInteger unsaved("Unsaved", 1);
    EXPECT_FALSE(key_.Exists()) << "nothing is written before the first save";
  }
  for (const IntegerCase& c : integers) {
    {
      TRegistryInteger saved(std::to_string(c.value), 7);
      saved.FValue = c.value;
    }
    EXPECT_EQ(key_.Stored(Utf16FromWtf8(std::to_string(c.value))),
              (StoredValue{REG_DWORD, c.bytes}));
    EXPECT_EQ(TRegistryInteger(std::to_string(c.value), 7).FValue, c.value);
  }
  for (const StringCase& c : strings) {
    {
      TRegistryString saved("S" + c.value, "default");
      saved.FValue = c.value;
    }
    EXPECT_EQ(key_.Stored(Utf16FromWtf8("S" + c.value)), (StoredValue{REG_SZ, c.bytes})) << c.value;
    EXPECT_EQ(TRegistryString("S" + c.value, "default").FValue, c.value);
  }
}

TEST_F(Win32RegistryTest, ValuesAnotherProgramLeftAreReadOnlyWhereTypeAndSizeFit) {
  struct Case {
    const wchar_t* name;
    DWORD type;
    std::string bytes;
    std::optional<std::int32_t> integer;  // none: the default stays
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {L"dword", REG_DWORD, Bytes({2, 0, 0, 0}), 2, {}},
      {L"string for a number", REG_SZ, Bytes({'2', 0, 0, 0}), {}, "2"},
      {L"short dword", REG_DWORD, Bytes({2, 0}), {}, {}},
      {L"qword", REG_QWORD, Bytes({2, 0, 0, 0, 0, 0, 0, 0}), {}, {}},
      {L"big-endian dword", REG_DWORD_BIG_ENDIAN, Bytes({0, 0, 0, 2}), {}, {}},
      {L"empty binary", REG_BINARY, "", {}, ""},
      {L"binary", REG_BINARY, "ab", {}, {}},
      {L"expandable", REG_EXPAND_SZ, Bytes({'%', 0, 'T', 0, '%', 0, 0, 0}), {}, "%T%"},
      {L"no terminating null", REG_SZ, Bytes({'a', 0, 'b', 0}), {}, "ab"},
      {L"null inside", REG_SZ, Bytes({'a', 0, 0, 0, 'b', 0, 0, 0}), {}, "a"},
      {L"odd size", REG_SZ, Bytes({'a', 0, 'b'}), {}, "a"},
      {L"multi-string", REG_MULTI_SZ, Bytes({'a', 0, 0, 0, 0, 0}), {}, {}},
  };
  for (const Case& c : cases) key_.Put(c.name, c.type, c.bytes);
  for (const Case& c : cases) {
    const std::string name = Wtf8FromUtf16(c.name);
    auto integer = std::make_unique<TRegistryInteger>(name, -7);
    auto text = std::make_unique<TRegistryString>(name, "default");
    EXPECT_EQ(integer->FValue, c.integer.value_or(-7)) << name;
    EXPECT_EQ(text->FValue, c.text.value_or("default")) << name;
    // The next save writes the program's own type over whatever was there.
    integer.reset();
    EXPECT_EQ(
        key_.Stored(c.name),
        (StoredValue{REG_DWORD, c.integer ? Bytes({2, 0, 0, 0}) : Bytes({0xF9, 0xFF, 0xFF, 0xFF})}))
        << name;
  }
}

// The key is opened with full access: where the user may not do everything with it, as with a
// machine-wide key an administrator set up for a station, the values are the defaults and the
// stored ones stay. The owner is refused too.
TEST_F(Win32RegistryTest, AKeyWithoutFullAccessGivesTheDefaultsAndKeepsItsValues) {
  const struct {
    const wchar_t* access;
    int loaded;
    unsigned char stored;
  } cases[] = {
      {L"D:P(A;;KA;;;WD)", 2, 3},    // full access: loaded and saved
      {L"D:P(A;;KR;;;WD)", 1, 2},    // read only
      {L"D:P(A;;KRKW;;;WD)", 1, 2},  // values read and written, the key not changed
  };
  for (const auto& c : cases) {
    key_.Remove();
    key_.Put(L"FromSatellite", REG_DWORD, Bytes({2, 0, 0, 0}));
    key_.SetAccess(c.access);
    {
      TRegistryInteger from("FromSatellite", 1);
      EXPECT_EQ(from.FValue, c.loaded) << c.access;
      from.FValue = 3;
    }
    EXPECT_EQ(key_.Stored(L"FromSatellite"), (StoredValue{REG_DWORD, Bytes({c.stored, 0, 0, 0})}))
        << c.access;
    EXPECT_FALSE(key_.Stored(L"RSSsource"));
  }
}

// Under Wine every user may write HKEY_LOCAL_MACHINE; on Windows the FELLGATE rows need an
// administrator's rights. HKEY_LOCAL_MACHINE is read and written in its 32-bit view, where a
// station's 32-bit program left its values; the 64-bit view is never touched.
TEST_F(Win32RegistryTest, TheProgramsFileNameChoosesHiveVendorAndKey) {
  struct Case {
    std::string executable;
    HKEY root;
    std::wstring key;
  };
  const Case cases[] = {
      {StartedAsPath(), HKEY_CURRENT_USER, L"Software\\Merrowdale\\settings_hive_win32_test"},
      {"C:\\Stations\\fellgate.exe", HKEY_LOCAL_MACHINE, L"Software\\Tarnfield Works\\fellgate"},
      {"C:\\Stations\\FellGate.EXE", HKEY_LOCAL_MACHINE, L"Software\\Tarnfield Works\\FellGate"},
      // The bare name is a Linux program's.
      {"C:\\Stations\\FELLGATE", HKEY_CURRENT_USER, L"Software\\Merrowdale\\FELLGATE"},
      {"C:\\Stations\\fellgate.exe.old", HKEY_CURRENT_USER, L"Software\\Merrowdale\\fellgate.exe"},
      {"C:/Stations/Station \xC3\x84.v2.exe", HKEY_CURRENT_USER,
       L"Software\\Merrowdale\\Station \xC4.v2"},
  };
  for (const Case& c : cases) {
    const REGSAM view = c.root == HKEY_LOCAL_MACHINE ? KEY_WOW64_32KEY : 0;
    const RegistryKeyOutside key(c.root, c.key, view);
    const RegistryKeyOutside otherView(c.root, c.key, KEY_WOW64_64KEY);
    key.Remove();
    otherView.Remove();
    key.Put(L"ToSatellite", REG_DWORD, Bytes({2, 0, 0, 0}));
    InitRegistryVariables(c.executable);
    {
      EXPECT_EQ(TRegistryInteger("ToSatellite", 0).FValue, 2) << c.executable;
      TRegistryInteger("FromSatellite", 3);
    }
    EXPECT_EQ(key.Stored(L"FromSatellite"), (StoredValue{REG_DWORD, Bytes({3, 0, 0, 0})}))
        << c.executable;
    if (view) {
      EXPECT_FALSE(otherView.Exists()) << c.executable;
    }
    key.Remove();
  }
}

TEST_F(Win32RegistryTest, HiveListsAndDeletesWholeKeys) {
  const std::shared_ptr<RegistryHive> hive = CreateSystemHive(RootKey::kCurrentUser);
  const std::string path = "Software\\Merrowdale\\" + baseName_;
  hive->SaveValue(path + "\\Sub\\Deeper", "b", DwordValue(1));
  hive->SaveValue(path, "a", StringValue("x"));

  std::unique_ptr<RegistryKey> key = hive->OpenKey(path, RegistryHive::Access::kRead);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ValueNames(), std::vector<std::string>{"a"});
  EXPECT_EQ(key->SubkeyNames(), std::vector<std::string>{"Sub"});
  EXPECT_TRUE(key->HasValue("A"));
  EXPECT_EQ(key->ReadValue("A"), StringValue("x"));
  key.reset();

  EXPECT_TRUE(hive->DeleteKey(path));
  EXPECT_FALSE(hive->KeyExists(path));
  EXPECT_FALSE(hive->KeyExists(path + "\\Sub"));
  EXPECT_FALSE(hive->DeleteKey(path));
  // An empty path would name the hive itself.
  EXPECT_THROW(hive->KeyExists(""), RegistryError);
}

}  // namespace
}  // namespace swaptide
