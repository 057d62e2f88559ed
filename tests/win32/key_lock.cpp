// Locks a key of HKEY_LOCAL_MACHINE against writes, as an administrator may, for the tests (reg.exe
// sets no permissions): key_lock lock|unlock SUBKEY. lock denies everyone setting its values and
// making keys in it, reading left as it was; unlock gives the key a DACL that allows everything,
// so that it can be deleted. Exits 0 once done.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <shellapi.h>

#include <cwchar>

namespace {

bool Lock(HKEY key) {
  PACL present = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &present,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  wchar_t everyone[] = L"EVERYONE";
  EXPLICIT_ACCESSW denied{};
  denied.grfAccessPermissions = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
  denied.grfAccessMode = DENY_ACCESS;
  denied.grfInheritance = NO_INHERITANCE;
  denied.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  denied.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  denied.Trustee.ptstrName = everyone;
  PACL locked = nullptr;
  bool done = SetEntriesInAclW(1, &denied, present, &locked) == ERROR_SUCCESS &&
              SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              locked, nullptr) == ERROR_SUCCESS;
  LocalFree(locked);
  LocalFree(descriptor);
  return done;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 3) return 2;
  const bool lock = std::wcscmp(arguments[1], L"lock") == 0;
  if (!lock && std::wcscmp(arguments[1], L"unlock") != 0) return 2;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, arguments[2], 0, READ_CONTROL | WRITE_DAC, &key) !=
      ERROR_SUCCESS) {
    return 3;
  }
  // A null DACL allows everyone everything.
  const bool done = lock ? Lock(key)
                         : SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION,
                                           nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return done ? 0 : 4;
}
