#include "platform_api/registry_value.h"

#include "text/text_convert.h"

namespace {

class RegistryKey {
 public:
  RegistryKey(HKEY parent, const wchar_t* path, REGSAM access) {
    if (RegOpenKeyExW(parent, path, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  operator HKEY() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::string ReadRegSzAsAnsi(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM view) {
  RegistryKey key(root, subkey, KEY_READ | view);
  if (key == nullptr) return {};
  DWORD type = 0;
  DWORD size = 2048;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return {};
  std::wstring value(size / sizeof(wchar_t), L'\0');
  // The buffer's own size, so an odd byte count cannot write past it.
  DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  return WideToAnsi(value);
}
