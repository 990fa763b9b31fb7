#include "exports/runtime_thread_slot.h"

#include <atomic>
#include <cstdint>

// The system's functions, reached through the import table under their
// wrapped names; the image's own calls come to the Recording ones below.
extern "C" DWORD(WINAPI* __real___imp_TlsAlloc)();
extern "C" BOOL(WINAPI* __real___imp_TlsFree)(DWORD);

namespace {

// The slots the image holds; the thread runtime takes one, a few spare places.
constexpr DWORD kFree = TLS_OUT_OF_INDEXES;
std::atomic<DWORD> gHeld[8] = {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree};

DWORD WINAPI RecordingTlsAlloc() {
  const DWORD slot = __real___imp_TlsAlloc();
  if (slot == TLS_OUT_OF_INDEXES) return slot;
  for (auto& held : gHeld) {
    DWORD expected = kFree;
    if (held.compare_exchange_strong(expected, slot)) break;
  }
  return slot;
}

BOOL WINAPI RecordingTlsFree(DWORD slot) {
  for (auto& held : gHeld) {
    DWORD expected = slot;
    if (held.compare_exchange_strong(expected, kFree)) break;
  }
  return __real___imp_TlsFree(slot);
}

void RunTlsCallbacks(HINSTANCE module, DWORD reason) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
  if (entry.VirtualAddress == 0) return;
  const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + entry.VirtualAddress);
  auto* callback = reinterpret_cast<PIMAGE_TLS_CALLBACK*>(static_cast<uintptr_t>(tls->AddressOfCallBacks));
  for (; callback != nullptr && *callback != nullptr; ++callback) (*callback)(module, reason, nullptr);
}

}  // namespace

// The image's import pointers for the two functions, as --wrap renames them.
extern "C" {
DWORD(WINAPI* __wrap___imp_TlsAlloc)() = RecordingTlsAlloc;
BOOL(WINAPI* __wrap___imp_TlsFree)(DWORD) = RecordingTlsFree;
}

void ReleaseRuntimeThreadSlots(HINSTANCE module) {
  RunTlsCallbacks(module, DLL_THREAD_DETACH);
  for (auto& held : gHeld) {
    const DWORD slot = held.exchange(kFree);
    if (slot != kFree) __real___imp_TlsFree(slot);
  }
}
