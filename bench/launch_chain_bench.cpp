// launch_chain_bench <folder> [rounds]
//
// What the launcher adds to a player's click, measured under the same system
// (Wine here), the three kinds of run interleaved:
//   (a) mirn_main.exe started with a token login until the game it starts has
//       written its first line;
//   (b) the game client started directly until its first line;
//   (c) an empty program started until it has ended.
// The launcher's own cost is (a) - (b); its ratio to (c), the bare start of
// any program, should stay at or below 1.2.
//
// <folder> holds mirn_main.exe, empty_program.exe and game\mirn.exe (the
// stand-in game client, which appends one line to mirn.exe.records.jsonl at
// start); the game's Uninstall entry must name game\ (scripts/bench-launcher.sh
// sets this up).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LONGLONG FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

HANDLE Start(const std::wstring& exe, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return nullptr;
  CloseHandle(info.hThread);
  return info.hProcess;
}

// Ends every running copy of the game: the next round starts from nothing.
void EndGames(const std::wstring& records, LONGLONG from) {
  FILE* file = _wfopen(records.c_str(), L"rb");
  if (!file) return;
  std::fseek(file, static_cast<long>(from), SEEK_SET);
  char line[4096];
  while (std::fgets(line, sizeof line, file)) {
    const char* pid = std::strstr(line, "\"pid\":");
    if (!pid) continue;
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, std::strtoul(pid + 6, nullptr, 10))) {
      TerminateProcess(process, 0);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
  }
  std::fclose(file);
}

// Until the records file grows; -1 when it does not within 60 s.
double UntilFirstLine(HANDLE process, const std::wstring& records, LONGLONG before, double start) {
  while (FileSize(records) == before) {
    if (NowMs() - start > 60000) return -1;
    Sleep(1);
  }
  const double elapsed = NowMs() - start;
  (void)process;
  return elapsed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: launch_chain_bench <folder> [rounds]\n");
    return 2;
  }
  const std::wstring folder = std::wstring(argv[1]) + L"\\";
  const int rounds = argc > 2 ? _wtoi(argv[2]) : 20;
  const std::wstring launcher = folder + L"mirn_main.exe";
  const std::wstring game = folder + L"game\\mirn.exe";
  const std::wstring empty = folder + L"empty_program.exe";
  const std::wstring records = game + L".records.jsonl";
  const std::wstring switches = L"--tokenLogin=1 --token=bench-token --source=TC";

  std::vector<double> viaLauncher, direct, bare;
  std::mt19937 random(12345);
  for (int round = 0; round < rounds; ++round) {
    int order[3] = {0, 1, 2};
    std::shuffle(order, order + 3, random);
    for (const int kind : order) {
      const LONGLONG before = FileSize(records);
      const double start = NowMs();
      if (kind == 2) {
        HANDLE process = Start(empty, L"");
        if (!process) return 1;
        WaitForSingleObject(process, INFINITE);
        bare.push_back(NowMs() - start);
        CloseHandle(process);
        continue;
      }
      HANDLE process = kind == 0 ? Start(launcher, switches) : Start(game, switches);
      if (!process) return 1;
      const double elapsed = UntilFirstLine(process, records, before, start);
      if (elapsed < 0) {
        std::fprintf(stderr, "no game line within 60 s\n");
        return 1;
      }
      (kind == 0 ? viaLauncher : direct).push_back(elapsed);
      // The launcher ends once it has handed the foreground to the game.
      if (kind == 0) WaitForSingleObject(process, 60000);
      CloseHandle(process);
      EndGames(records, before);
    }
  }
  const double a = Median(viaLauncher), b = Median(direct), c = Median(bare);
  std::printf("rounds: %d\n", rounds);
  std::printf("(a) launcher to game's first line: %.1f ms\n", a);
  std::printf("(b) game directly to its first line: %.1f ms\n", b);
  std::printf("(c) empty program start to exit:    %.1f ms\n", c);
  std::printf("launcher's own cost (a - b): %.1f ms; ratio to (c): %.2f (goal: at most 1.2)\n", a - b,
              c > 0 ? (a - b) / c : 0.0);
  return 0;
}
