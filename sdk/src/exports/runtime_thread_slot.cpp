#include "exports/runtime_thread_slot.h"

#include <atomic>
#include <cstdint>

#include "base/srw_lock.h"
#include "base/unique_any.h"

// The system's functions, reached through the import table under their
// wrapped names; the image's own calls come to the Recording ones below.
extern "C" DWORD(WINAPI* __real___imp_TlsAlloc)();
extern "C" BOOL(WINAPI* __real___imp_TlsFree)(DWORD);
extern "C" LPVOID(WINAPI* __real___imp_TlsGetValue)(DWORD);
extern "C" BOOL(WINAPI* __real___imp_TlsSetValue)(DWORD, LPVOID);

namespace {

// The slots the image holds; the thread runtime takes one, a few spare places.
constexpr DWORD kFree = TLS_OUT_OF_INDEXES;
std::atomic<DWORD> gHeld[8] = {kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree};

bool Held(DWORD slot) {
  for (const auto& held : gHeld)
    if (held.load() == slot) return true;
  return false;
}

// What each thread has set in the image's slots, so that the data of a thread
// that never ended it can be ended at the unload. A thread's end usually sets
// its values back to null. A game thread's data holds a duplicate of its
// thread handle until it is ended, so the thread object of one ended without
// that (TerminateThread) stays, and its values still count. A joinable thread
// of the runtime's own keeps its data until it is joined, which closes the
// thread's last handle, and that data may then go to another thread: so only
// the values of a thread whose object remains, the very one (its start time),
// count, and the places of the others are taken back when a place is needed.
struct ThreadValue {
  DWORD thread = 0;
  DWORD slot = kFree;
  void* value = nullptr;
  ULONGLONG started = 0;
};

// The places grow with no fixed limit, on the process heap (usable under the
// loader lock, where thread-end callbacks set values) and under a lock of the
// system's own (the runtime's would come back here).
constinit base::SrwLock gValuesLock;
ThreadValue* gValues = nullptr;
size_t gPlaces = 0;

struct AllPlaces {
  ThreadValue* begin() const { return gValues; }
  ThreadValue* end() const { return gValues + gPlaces; }
};

// While the unload ends another thread's data on the unloading thread, that
// thread's values stand in for the unloading thread's own.
constinit std::atomic<DWORD> gEndingFor{0};
ULONGLONG gEndingForStarted = 0;
DWORD gUnloadingThread = 0;

// The start time of a thread, ended or not; 0 when it cannot be asked.
ULONGLONG StartTime(HANDLE thread) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Whether the very thread that set values (its start time) still exists,
// running or held by a handle: then its data may still be there.
bool ThreadRemains(DWORD thread, ULONGLONG started) {
  const base::unique_handle handle(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread));
  return handle && started != 0 && StartTime(handle.get()) == started;
}

// Doubles the places; false when the heap has no room left.
bool Grow() {
  const size_t grown = gPlaces == 0 ? 64 : gPlaces * 2;
  void* more = gValues == nullptr ? HeapAlloc(GetProcessHeap(), 0, grown * sizeof(ThreadValue))
                                  : HeapReAlloc(GetProcessHeap(), 0, gValues, grown * sizeof(ThreadValue));
  if (more == nullptr) return false;
  gValues = static_cast<ThreadValue*>(more);
  for (size_t i = gPlaces; i < grown; ++i) gValues[i] = ThreadValue{};
  gPlaces = grown;
  return true;
}

// A free place, the lock held exclusively. When none is, the places of
// threads gone are taken back; when that frees fewer than a quarter, the
// places double, so each new place costs a bounded number of looks. Null only
// when the heap has no room left: the value is then not recorded, and its
// thread's data not ended at unload.
ThreadValue* FreePlace() {
  for (auto& place : AllPlaces{})
    if (place.slot == kFree) return &place;
  size_t takenBack = 0;
  size_t firstFree = gPlaces;
  for (size_t i = 0; i < gPlaces; ++i) {
    if (ThreadRemains(gValues[i].thread, gValues[i].started)) continue;
    gValues[i] = ThreadValue{};
    ++takenBack;
    if (firstFree == gPlaces) firstFree = i;
  }
  if (takenBack == 0 || takenBack < gPlaces / 4) {
    const size_t oldPlaces = gPlaces;
    if (Grow() && takenBack == 0) firstFree = oldPlaces;
  }
  return firstFree < gPlaces ? &gValues[firstFree] : nullptr;
}

void Remember(DWORD thread, DWORD slot, void* value, ULONGLONG started) {
  const auto hold = gValuesLock.lock_exclusive();
  ThreadValue* found = nullptr;
  for (auto& place : AllPlaces{}) {
    if (place.slot == slot && place.thread == thread) {
      found = &place;
      break;
    }
  }
  if (found == nullptr && value != nullptr) found = FreePlace();
  if (found != nullptr) *found = value != nullptr ? ThreadValue{thread, slot, value, started} : ThreadValue{};
}

void* Remembered(DWORD thread, DWORD slot) {
  const auto hold = gValuesLock.lock_shared();
  for (const auto& place : AllPlaces{}) {
    if (place.slot == slot && place.thread == thread) return place.value;
  }
  return nullptr;
}

// The thread whose values stand in for this one's, or 0.
DWORD StandIn() {
  const DWORD endingFor = gEndingFor.load(std::memory_order_relaxed);
  return endingFor != 0 && GetCurrentThreadId() == gUnloadingThread ? endingFor : 0;
}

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

LPVOID WINAPI RecordingTlsGetValue(DWORD slot) {
  if (const DWORD thread = StandIn(); thread != 0 && Held(slot)) {
    SetLastError(ERROR_SUCCESS);
    return Remembered(thread, slot);
  }
  return __real___imp_TlsGetValue(slot);
}

BOOL WINAPI RecordingTlsSetValue(DWORD slot, LPVOID value) {
  if (!Held(slot)) return __real___imp_TlsSetValue(slot, value);
  if (const DWORD thread = StandIn(); thread != 0) {
    Remember(thread, slot, value, gEndingForStarted);
    return TRUE;
  }
  if (!__real___imp_TlsSetValue(slot, value)) return FALSE;
  Remember(GetCurrentThreadId(), slot, value, value != nullptr ? StartTime(GetCurrentThread()) : 0);
  return TRUE;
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

// Another thread that still has values in the image's slots: its id and
// start time; id 0 when there is none.
ThreadValue NextOtherThread(DWORD self) {
  const auto hold = gValuesLock.lock_shared();
  for (const auto& place : AllPlaces{}) {
    if (place.slot != kFree && place.thread != self) return place;
  }
  return ThreadValue{};
}

void Forget(DWORD thread) {
  const auto hold = gValuesLock.lock_exclusive();
  for (auto& place : AllPlaces{})
    if (place.thread == thread) place = ThreadValue{};
}

}  // namespace

// The image's import pointers for the four functions, as --wrap renames them.
extern "C" {
DWORD(WINAPI* __wrap___imp_TlsAlloc)() = RecordingTlsAlloc;
BOOL(WINAPI* __wrap___imp_TlsFree)(DWORD) = RecordingTlsFree;
LPVOID(WINAPI* __wrap___imp_TlsGetValue)(DWORD) = RecordingTlsGetValue;
BOOL(WINAPI* __wrap___imp_TlsSetValue)(DWORD, LPVOID) = RecordingTlsSetValue;
}

void ReleaseRuntimeThreadSlots(HINSTANCE module) {
  RunTlsCallbacks(module, DLL_THREAD_DETACH);
  const DWORD self = GetCurrentThreadId();
  gUnloadingThread = self;
  for (ThreadValue other; (other = NextOtherThread(self)).thread != 0;) {
    if (ThreadRemains(other.thread, other.started)) {
      gEndingForStarted = other.started;
      gEndingFor.store(other.thread);
      RunTlsCallbacks(module, DLL_THREAD_DETACH);
      gEndingFor.store(0);
    }
    Forget(other.thread);  // what the runtime did not set back, and threads gone
  }
  for (auto& held : gHeld) {
    const DWORD slot = held.exchange(kFree);
    if (slot != kFree) __real___imp_TlsFree(slot);
  }
  if (gValues != nullptr) HeapFree(GetProcessHeap(), 0, gValues);
  gValues = nullptr;
  gPlaces = 0;
}
