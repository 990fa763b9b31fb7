#include "exports/runtime_thread_slot.h"

#include <pthread.h>

#include <cstdint>

namespace {

DWORD gRuntimeSlot = TLS_OUT_OF_INDEXES;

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

void TakeRuntimeThreadSlot() {
  // Slots are handed out lowest first, so the runtime's first use gets the one
  // just freed, and only that first use stores this thread's data in it. When
  // the runtime already had its slot, the freed one stays empty: not ours.
  const DWORD candidate = TlsAlloc();
  if (candidate == TLS_OUT_OF_INDEXES) return;
  TlsFree(candidate);
  static_cast<void>(pthread_self());
  if (TlsGetValue(candidate) != nullptr) gRuntimeSlot = candidate;
}

void ReleaseRuntimeThreadSlot(HINSTANCE module) {
  RunTlsCallbacks(module, DLL_THREAD_DETACH);
  if (gRuntimeSlot == TLS_OUT_OF_INDEXES) return;
  TlsFree(gRuntimeSlot);
  gRuntimeSlot = TLS_OUT_OF_INDEXES;
}
