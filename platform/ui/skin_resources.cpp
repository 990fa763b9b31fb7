/*
 * Holds the process-wide skin sources behind one SRW lock: the module handles, the resource folder
 * and an in-memory zip that is set at most once. ReadSkinFile copies the zip pointer and folder
 * under a shared lock and reads outside it, preferring the zip and otherwise reading the file from
 * the folder. LoadResourceBytes copies a module resource out.
 */
#include "skin_resources.h"

#include <cstdint>
#include <memory>
#include <span>

#include "base/srw_lock.h"
#include "base/text_convert.h"
#include "base/unique_any.h"
#include "zip_archive.h"

namespace ui {
namespace {

struct SkinZip {
  std::string bytes;
  // The archive views into bytes, so the SkinZip stays on the heap where it was built and is never
  // moved after the archive is opened.
  std::optional<ZipArchive> archive;  // reads `bytes`
};

struct Resources {
  base::SrwLock lock;
  HINSTANCE instance = nullptr;
  HMODULE resourceModule = nullptr;
  std::wstring resourcePath;
  // Set once and never freed, so readers on any thread need no lock to use it.
  const SkinZip* zip = nullptr;
};

Resources& State() {
  // As a function-local static it is built on first use, from whichever thread, before any of its
  // locks is taken.
  static Resources resources;
  return resources;
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  const base::unique_hfile file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  std::optional<std::string> out;
  LARGE_INTEGER size{};
  // Files larger than ZipArchive::kMaxEntrySize are refused. An empty file yields an empty string
  // without calling ReadFile, while a short read yields nullopt.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart <= ZipArchive::kMaxEntrySize) {
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (bytes.empty() || (ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size())) {
      out = std::move(bytes);
    }
  }
  return out;
}

}  // namespace

void SetInstance(HINSTANCE instance) {
  const auto guard = State().lock.lock_exclusive();
  State().instance = instance;
}

HINSTANCE GetInstance() {
  const auto guard = State().lock.lock_shared();
  return State().instance ? State().instance : GetModuleHandleW(nullptr);
}

void SetResourceModule(HMODULE module) {
  const auto guard = State().lock.lock_exclusive();
  State().resourceModule = module;
}

HMODULE GetResourceModule() {
  {
    const auto guard = State().lock.lock_shared();
    // The shared lock is released before GetInstance takes it again, since SRW locks cannot be
    // acquired recursively.
    if (State().resourceModule) return State().resourceModule;
  }
  return GetInstance();
}

bool SetSkinZip(const void* bytes, size_t size) {
  if (!bytes || size == 0) return false;
  const auto guard = State().lock.lock_exclusive();
  // Once a zip is set, later calls keep it and answer true without looking at their bytes.
  if (State().zip) return true;
  auto zip = std::make_unique<SkinZip>();
  zip->bytes.assign(static_cast<const char*>(bytes), size);
  zip->archive = ZipArchive::Open(
      std::span(reinterpret_cast<const std::uint8_t*>(zip->bytes.data()), zip->bytes.size()));
  // On failure the unique_ptr frees the copy and no zip is recorded.
  if (!zip->archive) return false;
  State().zip = zip.release();
  return true;
}

bool HasSkinZip() {
  const auto guard = State().lock.lock_shared();
  return State().zip != nullptr;
}

void SetResourcePath(std::wstring folder) {
  const auto guard = State().lock.lock_exclusive();
  State().resourcePath = std::move(folder);
}

std::wstring GetResourcePath() {
  const auto guard = State().lock.lock_shared();
  return State().resourcePath;
}

std::optional<std::string> LoadResourceBytes(HMODULE module, UINT id, const wchar_t* type) {
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!info) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, info);
  const DWORD size = SizeofResource(module, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  // A missing or zero-size resource gives nullopt; the bytes are copied into the returned string.
  if (!data || size == 0) return std::nullopt;
  return std::string(static_cast<const char*>(data), size);
}

std::optional<std::string> ReadSkinFile(const std::wstring& name) {
  const SkinZip* zip;
  std::wstring folder;
  {
    const auto guard = State().lock.lock_shared();
    zip = State().zip;
    folder = State().resourcePath;
  }
  if (zip) {
    // With a zip set there is no fallback to the folder: a name missing from the archive gives
    // nullopt. The name is converted to UTF-8 for the lookup.
    ZipEntryData entry = zip->archive->Read(base::WideToUtf8(name));
    if (!entry) return std::nullopt;
    return std::move(entry.bytes);
  }
  // Folder and name are joined as they are, so the folder must end in a separator.
  return ReadWholeFile(folder + name);
}

}  // namespace ui
