/*
 * Caches one SystemLibrary per file name text, under a mutex, for the whole process.
 */
#include "core/system_library.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

const SystemLibrary& SharedSystemLibrary(const wchar_t* fileName) {
  static std::mutex lock;
  static std::map<std::wstring, std::unique_ptr<SystemLibrary>> libraries;
  std::lock_guard<std::mutex> hold(lock);
  // Held by pointer so returned references stay valid as the map grows.
  std::unique_ptr<SystemLibrary>& library = libraries[fileName];
  if (!library) library = std::make_unique<SystemLibrary>(fileName);
  return *library;
}
