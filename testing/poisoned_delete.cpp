// Linked into the window test programs: memory given back through operator
// delete is made unusable, so a use after free is a crash, not luck.
//  - Blocks of kPagedFrom bytes or more (every window object) get pages of
//    their own, which become inaccessible when the block is freed.
//  - Smaller blocks are filled with kFreedByte, so a pointer read from one
//    points nowhere.
// Freed blocks stay out of reuse for a while (a bounded quarantine) before
// they go back to the system. A crash ends the program at once with a line
// on stderr (Wine's debugger would otherwise hold it until the test's time-out).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kPagedFrom = 256;
constexpr unsigned char kFreedByte = 0xDD;
constexpr size_t kSmallQuarantine = 8192;
constexpr size_t kPagedQuarantine = 1024;
constexpr size_t kPage = 4096;

// In front of every block; keeps the block 16-byte aligned.
struct alignas(16) Header {
  size_t size;
  bool paged;
};

struct Quarantine {
  SRWLOCK lock = SRWLOCK_INIT;
  Header* small[kSmallQuarantine] = {};
  size_t nextSmall = 0;
  Header* paged[kPagedQuarantine] = {};
  size_t nextPaged = 0;
};
Quarantine g_quarantine;

size_t PagedBytes(size_t size) { return (sizeof(Header) + size + kPage - 1) / kPage * kPage; }

void* Allocate(size_t size) {
  if (size == 0) size = 1;
  if (size > static_cast<size_t>(-1) / 2) return nullptr;
  Header* header = nullptr;
  if (size >= kPagedFrom) {
    header = static_cast<Header*>(VirtualAlloc(nullptr, PagedBytes(size), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  } else {
    header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
  }
  if (!header) return nullptr;
  header->size = size;
  header->paged = size >= kPagedFrom;
  return header + 1;
}

void Release(void* block) {
  if (!block) return;
  Header* header = static_cast<Header*>(block) - 1;
  std::memset(block, kFreedByte, header->size);
  Header* evicted = nullptr;
  const bool paged = header->paged;
  if (paged) {
    // The header goes too: the whole block faults from now on.
    DWORD old = 0;
    VirtualProtect(header, PagedBytes(header->size), PAGE_NOACCESS, &old);
  }
  AcquireSRWLockExclusive(&g_quarantine.lock);
  if (paged) {
    evicted = g_quarantine.paged[g_quarantine.nextPaged];
    g_quarantine.paged[g_quarantine.nextPaged] = header;
    g_quarantine.nextPaged = (g_quarantine.nextPaged + 1) % kPagedQuarantine;
  } else {
    evicted = g_quarantine.small[g_quarantine.nextSmall];
    g_quarantine.small[g_quarantine.nextSmall] = header;
    g_quarantine.nextSmall = (g_quarantine.nextSmall + 1) % kSmallQuarantine;
  }
  ReleaseSRWLockExclusive(&g_quarantine.lock);
  if (!evicted) return;
  if (paged)
    VirtualFree(evicted, 0, MEM_RELEASE);
  else
    std::free(evicted);
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  const void* address = record.NumberParameters >= 2 ? reinterpret_cast<const void*>(record.ExceptionInformation[1])
                                                     : nullptr;
  std::fprintf(stderr, "crash: exception 0x%08lX at %p (address %p)\n", record.ExceptionCode,
               record.ExceptionAddress, address);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

const bool g_crashReported = (SetUnhandledExceptionFilter(ReportCrash), true);

void* AllocateOrThrow(size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
