// The registry on Windows: the real HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE through advapi32.
// HKEY_LOCAL_MACHINE is used in its 32-bit view (Software\WOW6432Node on 64-bit Windows), where
// the 32-bit programs whose stations keep their values there wrote them.

#include <windows.h>

#include "settings/hive_win32.h"
#include "settings/registry_hive.h"
#include "system/ignore_result.h"
#include "system/system_message.h"
#include "text/wtf8.h"

namespace swaptide {
namespace {

// The key is opened for loads and saves with full access, as the program always did: a key the
// user may read and write values in, but not change otherwise, gives the defaults like a key the
// user may only read.
constexpr REGSAM kReadWrite = KEY_ALL_ACCESS;

[[noreturn]] void Refused(const char* what, LSTATUS status) {
  throw RegistryError(std::string(what) + ": " + SystemMessage(DWORD(status)));
}

class Win32RegistryKey : public RegistryKey {
 public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  // What was written is the registry's already; the key's close has nothing left to lose.
  ~Win32RegistryKey() override { IgnoreResult(RegCloseKey(key_)); }
  Win32RegistryKey(const Win32RegistryKey&) = delete;
  Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

  bool HasValue(const std::string& name) override {
    return RegQueryValueExW(key_, Utf16FromWtf8(name).c_str(), nullptr, nullptr, nullptr,
                            nullptr) == ERROR_SUCCESS;
  }

  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    const std::wstring wideName = Utf16FromWtf8(name);
    DWORD type = 0;
    DWORD size = 0;
    std::string data;
    for (;;) {
      // Another program may change the value between the two calls: ask again until it fits.
      const LSTATUS status = RegQueryValueExW(key_, wideName.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(data.data()), &size);
      if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
      if (status == ERROR_SUCCESS && size <= data.size()) break;
      if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) Refused("read", status);
      data.resize(size);
    }
    data.resize(size);
    return RegistryValue{ValueType(type), std::move(data)};
  }

  void WriteValue(const std::string& name, const RegistryValue& value) override {
    const LSTATUS status =
        RegSetValueExW(key_, Utf16FromWtf8(name).c_str(), 0, DWORD(value.type),
                       reinterpret_cast<const BYTE*>(value.data.data()), DWORD(value.data.size()));
    if (status != ERROR_SUCCESS) Refused("write", status);
  }

  bool DeleteValue(const std::string& name) override {
    const LSTATUS status = RegDeleteValueW(key_, Utf16FromWtf8(name).c_str());
    if (status == ERROR_FILE_NOT_FOUND) return false;
    if (status != ERROR_SUCCESS) Refused("delete", status);
    return true;
  }

  std::vector<std::string> ValueNames() override { return Names(RegEnumValueW); }

  std::vector<std::string> SubkeyNames() override { return Names(RegEnumKeyExW); }

 private:
  // The names RegEnumValueW or RegEnumKeyExW give, in the registry's order.
  template <typename Enumerate>
  std::vector<std::string> Names(Enumerate enumerate) {
    std::vector<std::string> names;
    // Registry names are at most 16,383 characters.
    std::wstring name(16'384, L'\0');
    for (DWORD index = 0;; ++index) {
      DWORD length = DWORD(name.size());
      const LSTATUS status =
          enumerate(key_, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_NO_MORE_ITEMS) return names;
      if (status != ERROR_SUCCESS) Refused("list", status);
      names.push_back(Wtf8FromUtf16(std::wstring_view(name.data(), length)));
    }
  }

  HKEY key_;
};

class Win32RegistryHive : public RegistryHive {
 public:
  Win32RegistryHive(HKEY root, REGSAM view) : root_(root), view_(view) {}

  bool KeyExists(const std::string& path) override {
    return OpenKey(path, Access::kRead) != nullptr;
  }

  std::unique_ptr<RegistryKey> OpenKey(const std::string& path, Access access) override {
    HKEY key;
    const LSTATUS status =
        RegOpenKeyExW(root_, KeyPath(path).c_str(), 0,
                      (access == Access::kRead ? KEY_READ : kReadWrite) | view_, &key);
    if (status == ERROR_FILE_NOT_FOUND) return nullptr;
    if (status != ERROR_SUCCESS) Refused("open", status);
    return std::make_unique<Win32RegistryKey>(key);
  }

  std::unique_ptr<RegistryKey> CreateKey(const std::string& path) override {
    HKEY key;
    const LSTATUS status =
        RegCreateKeyExW(root_, KeyPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        kReadWrite | view_, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) Refused("create", status);
    return std::make_unique<Win32RegistryKey>(key);
  }

  // The registry has no transaction: a refused write leaves the key it made behind.
  void SaveValue(const std::string& path, const std::string& name,
                 const RegistryValue& value) override {
    CreateKey(path)->WriteValue(name, value);
  }

  // RegDeleteTreeW knows no view: the key is opened in ours, emptied, then deleted.
  bool DeleteKey(const std::string& path) override {
    const std::wstring keyPath = KeyPath(path);
    HKEY key;
    LSTATUS status = RegOpenKeyExW(
        root_, keyPath.c_str(), 0,
        DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | view_, &key);
    if (status == ERROR_FILE_NOT_FOUND) return false;
    if (status != ERROR_SUCCESS) Refused("delete", status);
    status = RegDeleteTreeW(key, nullptr);
    IgnoreResult(RegCloseKey(key));
    if (status == ERROR_SUCCESS) status = RegDeleteKeyExW(root_, keyPath.c_str(), view_, 0);
    if (status != ERROR_SUCCESS) Refused("delete", status);
    return true;
  }

 private:
  // An empty path would name the hive itself.
  static std::wstring KeyPath(const std::string& path) {
    if (path.empty()) throw RegistryError("empty key path");
    return Utf16FromWtf8(path);
  }

  HKEY root_;
  REGSAM view_;
};

}  // namespace

std::shared_ptr<RegistryHive> CreateSystemHive(RootKey root) {
  if (root == RootKey::kCurrentUser)
    return std::make_shared<Win32RegistryHive>(HKEY_CURRENT_USER, 0);
  return std::make_shared<Win32RegistryHive>(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY);
}

std::shared_ptr<RegistryHive> CreateNativeMachineHive() {
  return std::make_shared<Win32RegistryHive>(HKEY_LOCAL_MACHINE, 0);
}

}  // namespace swaptide
