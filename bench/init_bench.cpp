// init_bench init [rounds]
// init_bench load <libQoNet.dll> <empty.dll> [rounds]
//
// "init": QO_INIT end to end (channel data, session, step reports, the init
// request and the game data) against the POSTs it sends, replayed as bare
// libcurl POSTs of the same bodies to the same server; interleaved, in one
// process. The server and the channel come from QOSdk_config.ini beside this
// program (scripts/bench-init.sh sets them up with the local platform server).
// "load": LoadLibrary of libQoNet.dll with RegisterCallback and
// QO_GET_CHANNEL, against loading a library that does nothing; each library is
// freed again after every round. Then the private memory a game gains by its
// first load of each: measured in fresh processes of this program ("memory").
// Each figure is printed next to its goal.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/module_path.h"
#include "bench_support.h"
#include "platform_api/api_client.h"
#include "platform_api/http_transport.h"
#include "qonet.h"

namespace {

using bench::BarePost;
using bench::Clock;
using bench::Median;
using bench::MicrosSince;

constexpr wchar_t kLaunchText[] = L"--token=eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOjEyMzQ1Njc4OX0.c2ln --source=desktop --tcext=x";
constexpr int kWarmUpRounds = 20;

int gAnswers = 0;
int gLastCode = -1;
void CountAnswer(const wchar_t*, int code, const wchar_t*, const wchar_t*, const wchar_t*) {
  ++gAnswers;
  gLastCode = code;
}

void NoAnswer(const wchar_t*, int, const wchar_t*, const wchar_t*, const wchar_t*) {}

constexpr double kInitRatioGoal = 1.10;     // QO_INIT / its bare POSTs
constexpr double kInitWorkGoalMs = 0.5;     // QO_INIT's own work, the platform answering at once
constexpr double kLoadRatioGoal = 1.2;      // load / the empty library's
constexpr double kLoadMemoryGoalMb = 2.0;   // private memory a load adds

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

double PrintRatio(const char* what, const char* against, const std::vector<double>& a, const std::vector<double>& b) {
  const double ma = Median(a), mb = Median(b);
  std::printf("%s median: %.0f us\n%s median: %.0f us\n", what, ma, against, mb);
  return ma / mb;
}

constexpr int kMemoryRounds = 7;

// The process's private bytes: its commit charge (Wine fills in only this
// member; on Windows it equals PrivateUsage).
double PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PagefileUsage);
}

// "memory <library>", in a fresh process: the KiB of private memory one load
// (with RegisterCallback and QO_GET_CHANNEL where the library has them) adds,
// as the exit code.
int MemoryOfOneLoad(const std::wstring& library) {
  const double before = PrivateBytes();
  HMODULE module = LoadLibraryW(library.c_str());
  if (module == nullptr) return -1;
  auto reg = reinterpret_cast<void (*)(GameCallback)>(reinterpret_cast<void*>(GetProcAddress(module, "RegisterCallback")));
  auto channel = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "QO_GET_CHANNEL")));
  if (reg != nullptr) reg(NoAnswer);
  if (channel != nullptr) channel();
  return static_cast<int>((PrivateBytes() - before) / 1024);
}

// MemoryOfOneLoad in a child process of this program; negative on failure.
double MemoryOfOneLoadInChild(const std::wstring& library) {
  const std::wstring self = base::ModulePath(nullptr);
  std::wstring command = L"\"" + self + L"\" memory \"" + library + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) return -1;
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return static_cast<int>(code) * 1024.0;
}

int BenchInit(int rounds) {
  RegisterCallback(CountAnswer);
  // The POSTs one initialisation sends, for the bare replay.
  std::vector<std::pair<std::string, std::string>> posts;
  SetHttpPostForTest([&posts](const std::string& url, const std::string& body) {
    posts.emplace_back(url, body);
    return HttpPost(url, body.c_str());
  });
  QO_INIT(nullptr, kLaunchText);
  SetHttpPostForTest(nullptr);
  if (gAnswers != 1 || gLastCode != 0 || posts.empty()) {
    std::fprintf(stderr, "QO_INIT did not succeed (answers %d, last code %d, posts %zu)\n", gAnswers, gLastCode,
                 posts.size());
    return 1;
  }

  std::vector<double> init, bare;
  for (int i = 0; i < rounds + kWarmUpRounds; ++i) {
    double a = 0, b = 0;
    for (int k = 0; k < 2; ++k) {
      if ((k == 0) == (i % 2 == 0)) {  // alternate which one goes first
        const auto start = Clock::now();
        QO_INIT(nullptr, kLaunchText);
        a = MicrosSince(start);
      } else {
        const auto start = Clock::now();
        for (const auto& [url, body] : posts) BarePost(url, body);
        b = MicrosSince(start);
      }
    }
    if (i >= kWarmUpRounds) {
      init.push_back(a);
      bare.push_back(b);
    }
  }
  // The library's work alone: the same calls with each answer handed back at once.
  const std::string canned = HttpPost(posts[1].first, posts[1].second.c_str());
  SetHttpPostForTest([&canned](const std::string&, const std::string&) { return canned; });
  std::vector<double> alone;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    QO_INIT(nullptr, kLaunchText);
    alone.push_back(MicrosSince(start));
  }
  SetHttpPostForTest(nullptr);

  std::printf("rounds: %d, POSTs per QO_INIT: %zu\n", rounds, posts.size());
  const double ratio = PrintRatio("QO_INIT", "bare POSTs", init, bare);
  std::printf("QO_INIT / bare POSTs: %.3f (goal <= %.2f: %s)\n", ratio, kInitRatioGoal,
              Verdict(ratio <= kInitRatioGoal));
  const double workMs = Median(alone) / 1000;
  std::printf("QO_INIT library work per call, platform answering at once: %.3f ms (goal <= %.1f ms: %s)\n", workMs,
              kInitWorkGoalMs, Verdict(workMs <= kInitWorkGoalMs));
  return gLastCode == 0 ? 0 : 1;
}

int BenchLoad(const std::wstring& library, const std::wstring& empty, int rounds) {
  std::vector<double> loaded, nothing;
  for (int i = 0; i < rounds + kWarmUpRounds; ++i) {
    auto start = Clock::now();
    HMODULE module = LoadLibraryW(library.c_str());
    if (module == nullptr) {
      std::fprintf(stderr, "cannot load the library (%lu)\n", GetLastError());
      return 1;
    }
    auto reg = reinterpret_cast<void (*)(GameCallback)>(reinterpret_cast<void*>(GetProcAddress(module, "RegisterCallback")));
    auto channel = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "QO_GET_CHANNEL")));
    reg(NoAnswer);
    channel();
    const double a = MicrosSince(start);
    FreeLibrary(module);

    start = Clock::now();
    HMODULE plain = LoadLibraryW(empty.c_str());
    const double b = MicrosSince(start);
    if (plain == nullptr) {
      std::fprintf(stderr, "cannot load the empty library (%lu)\n", GetLastError());
      return 1;
    }
    FreeLibrary(plain);
    if (i >= kWarmUpRounds) {
      loaded.push_back(a);
      nothing.push_back(b);
    }
  }
  std::vector<double> loadedMemory, nothingMemory;
  for (int i = 0; i < kMemoryRounds; ++i) {
    loadedMemory.push_back(MemoryOfOneLoadInChild(library));
    nothingMemory.push_back(MemoryOfOneLoadInChild(empty));
    if (loadedMemory.back() < 0 || nothingMemory.back() < 0) {
      std::fputs("a memory round failed\n", stderr);
      return 1;
    }
  }
  std::printf("rounds: %d\n", rounds);
  const double ratio = PrintRatio("LoadLibrary(libQoNet) + RegisterCallback + QO_GET_CHANNEL",
                                  "LoadLibrary(empty library)", loaded, nothing);
  std::printf("load ratio against the empty library: %.3f (goal <= %.1f: %s)\n", ratio, kLoadRatioGoal,
              Verdict(ratio <= kLoadRatioGoal));
  const double addedMb = Median(loadedMemory) / (1024 * 1024);
  std::printf("private memory a first load adds (%d processes each): libQoNet %.3f MB (goal <= %.1f MB: %s), "
              "empty library %.3f MB\n",
              kMemoryRounds, addedMb, kLoadMemoryGoalMb, Verdict(addedMb <= kLoadMemoryGoalMb),
              Median(nothingMemory) / (1024 * 1024));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"init") return BenchInit(argc > 2 ? std::max(10, _wtoi(argv[2])) : 300);
  if (mode == L"load" && argc > 3) return BenchLoad(argv[2], argv[3], argc > 4 ? std::max(10, _wtoi(argv[4])) : 300);
  if (mode == L"memory" && argc > 2) return MemoryOfOneLoad(argv[2]);
  std::fputs("usage: init_bench init [rounds] | init_bench load <libQoNet.dll> <empty.dll> [rounds]\n", stderr);
  return 2;
}
