// launch_chain_bench <folder> [rounds]
//
// What the launcher adds to a player's click, measured under the same system
// (Wine here), the four kinds of run interleaved:
//   (a) mirn_main.exe started with a token login until the game it starts has
//       written its first line;
//   (f) the floor program (launch_floor.exe: COM, one hidden window and the
//       shell start of the same game with the same switches) until the game's
//       first line;
//   (b) the game client started directly until its first line;
//   (c) an empty program started until it has ended (for scale).
// Each is started as the platform's desktop client starts the launcher: its
// standard output and error are a pipe, not a console. The launcher's own
// cost is (a) - (b), the floor's (f) - (b); their ratio should stay at or
// below 1.15.
//
// <folder> holds mirn_main.exe, launch_floor.exe, empty_program.exe and
// game\mirn.exe (the stand-in game client, which appends one line to
// mirn.exe.records.jsonl at start); the game's Uninstall entry must name
// game\ (scripts/bench-launcher.sh sets this up).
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

// One pipe for every child's standard output and error, drained and dropped
// for the whole run; standard input is the null device.
struct OutputPipe {
  HANDLE write = nullptr;
  HANDLE input = nullptr;

  bool Open() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return false;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE drain = CreateThread(nullptr, 0, &Drain, read, 0, nullptr);
    if (!drain || input == INVALID_HANDLE_VALUE) return false;
    CloseHandle(drain);
    return true;
  }

  static DWORD WINAPI Drain(void* read) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(static_cast<HANDLE>(read), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
    return 0;
  }
};

HANDLE Start(const OutputPipe& pipe, const std::wstring& exe, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = pipe.input;
  startup.hStdOutput = pipe.write;
  startup.hStdError = pipe.write;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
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
double UntilFirstLine(const std::wstring& records, LONGLONG before, double start) {
  while (FileSize(records) == before) {
    if (NowMs() - start > 60000) return -1;
    Sleep(1);
  }
  return NowMs() - start;
}

struct Spread {
  double low, median, high;  // quartiles
};

Spread Quartiles(std::vector<double> values) {
  if (values.empty()) return {0, 0, 0};
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return {values[n / 4], values[n / 2], values[(3 * n) / 4]};
}

void PrintLine(const char* label, const std::vector<double>& values) {
  const Spread s = Quartiles(values);
  std::printf("%-46s %7.1f ms  (quartiles %.1f-%.1f)\n", label, s.median, s.low, s.high);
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
  const std::wstring floor = folder + L"launch_floor.exe";
  const std::wstring game = folder + L"game\\mirn.exe";
  const std::wstring empty = folder + L"empty_program.exe";
  const std::wstring records = game + L".records.jsonl";
  const std::wstring login = L"--tokenLogin=1 --token=bench-token --source=TC";
  // What the launcher hands the game for that login.
  const std::wstring gameSwitches = L"--source=TC --tokenLogin=1 --token=bench-token";

  OutputPipe pipe;
  if (!pipe.Open()) {
    std::fprintf(stderr, "no output pipe\n");
    return 1;
  }
  enum Kind { kLauncher, kFloor, kDirect, kEmpty, kKinds };
  std::vector<double> times[kKinds];
  std::mt19937 random(12345);
  for (int round = 0; round < rounds; ++round) {
    int order[kKinds] = {kLauncher, kFloor, kDirect, kEmpty};
    std::shuffle(order, order + kKinds, random);
    for (const int kind : order) {
      const LONGLONG before = FileSize(records);
      const double start = NowMs();
      HANDLE process = nullptr;
      switch (kind) {
        case kLauncher: process = Start(pipe, launcher, login); break;
        case kFloor: process = Start(pipe, floor, L"\"" + game + L"\" " + gameSwitches); break;
        case kDirect: process = Start(pipe, game, gameSwitches); break;
        default: process = Start(pipe, empty, L""); break;
      }
      if (!process) {
        std::fprintf(stderr, "could not start run kind %d\n", kind);
        return 1;
      }
      if (kind == kEmpty) {
        WaitForSingleObject(process, INFINITE);
        times[kind].push_back(NowMs() - start);
        CloseHandle(process);
        continue;
      }
      const double elapsed = UntilFirstLine(records, before, start);
      if (elapsed < 0) {
        std::fprintf(stderr, "no game line within 60 s\n");
        return 1;
      }
      times[kind].push_back(elapsed);
      // The launcher ends once it has handed the foreground to the game.
      if (kind != kDirect) WaitForSingleObject(process, 60000);
      CloseHandle(process);
      EndGames(records, before);
    }
  }
  const double a = Quartiles(times[kLauncher]).median, f = Quartiles(times[kFloor]).median;
  const double b = Quartiles(times[kDirect]).median;
  std::printf("rounds: %d (medians; output to a pipe)\n", rounds);
  PrintLine("(a) launcher to the game's first line:", times[kLauncher]);
  PrintLine("(f) floor program to the game's first line:", times[kFloor]);
  PrintLine("(b) game directly to its first line:", times[kDirect]);
  PrintLine("(c) empty program start to exit:", times[kEmpty]);
  std::printf("launcher's own cost (a - b): %.1f ms; floor's own cost (f - b): %.1f ms\n", a - b, f - b);
  std::printf("ratio launcher / floor: %.2f (goal: at most 1.15)\n", f - b > 0 ? (a - b) / (f - b) : 0.0);
  return 0;
}
