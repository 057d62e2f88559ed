// The rename pass under Wine against the least any pass has to do there: a loop of the same
// Win32 calls (FindFirstFileExW, FindNextFileW, MoveFileW) on the same directory, sorted by time
// then name, in a directory of 10,000 matching files. Both pay Wine's own costs (a rename looks
// through the whole directory for a name differing in case only), so their ratio says what the
// pass adds. Five rounds after
// an untimed one, the two in turn, the order swapped each round; the figures are the pass's median
// over the loop's, with the per-round ratios beside. Argument: the folder to fill (the temporary
// folder by default).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "rename/file_system.h"
#include "rename/rename_pass.h"
#include "text/wtf8.h"
#include "win32/wall_seconds.h"

namespace swaptide {
namespace {

constexpr int kMatching = 10'000;
constexpr int kRounds = 5;

struct PassTime {
  double wall;  // seconds
  double cpu;   // user and kernel seconds of this process
};

double CpuSeconds() {
  FILETIME creation, exit, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
  const auto seconds = [](const FILETIME& time) {
    return double(ULONGLONG(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

PassTime Timed(const std::function<void()>& pass) {
  const double wall = WallSeconds();
  const double cpu = CpuSeconds();
  pass();
  return {WallSeconds() - wall, CpuSeconds() - cpu};
}

std::wstring RapidScanPrefix(const wchar_t* satellite) {
  return std::wstring(L"H-000-") + satellite + L"__-" + satellite + L"_RSS_";
}

// Channel and segment vary as in a real feed, so that names differ in their middle.
std::wstring ProductTail(int index) {
  static const wchar_t* const kChannels[] = {L"HRV______", L"IR_016___", L"IR_108___",
                                             L"VIS006___", L"WV_062___", L"WV_073___"};
  wchar_t tail[64];
  std::swprintf(tail, 64, L"%ls-%06d___-2024%08d-__", kChannels[index % 6], index / 6 % 8 + 1,
                index);
  return tail;
}

void MakeFile(const std::wstring& path, const FILETIME& lastWrite) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a bench file");
  SetFileTime(file, nullptr, nullptr, &lastWrite);
  CloseHandle(file);
}

// The matching entries, all in one two-second slot.
std::wstring FillDirectory(const std::wstring& parent) {
  const std::wstring dir = parent + L"swaptide-pass-bench-" + std::to_wstring(GetTickCount64());
  if (!CreateDirectoryW(dir.c_str(), nullptr)) throw std::runtime_error("cannot make the folder");
  SYSTEMTIME slot = {2024, 1, 1, 1, 0, 5, 0, 0};
  FILETIME lastWrite;
  SystemTimeToFileTime(&slot, &lastWrite);
  for (int i = 0; i < kMatching; ++i)
    MakeFile(dir + L"\\" + RapidScanPrefix(L"MSG2") + L"___-" + ProductTail(i), lastWrite);
  return dir;
}

void RemoveBenchDirectory(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      DeleteFileW((dir + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(dir.c_str());
}

std::wstring ReplaceAll(std::wstring name, const std::wstring& from, const std::wstring& to) {
  for (std::size_t at = name.find(from); at != std::wstring::npos;
       at = name.find(from, at + to.size())) {
    name.replace(at, from.size(), to);
  }
  return name;
}

struct Found {
  std::wstring name;
  ULONGLONG lastWrite;
};

// The loop: the same search and the same renames, oldest first, then by name as UTF-16 units.
int FloorPass(const std::wstring& dir, const wchar_t* from, const wchar_t* to) {
  std::vector<Found> found;
  WIN32_FIND_DATAW data;
  const HANDLE search =
      FindFirstFileExW((dir + L"\\" + RapidScanPrefix(from) + L"*").c_str(), FindExInfoBasic,
                       &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    found.push_back({data.cFileName, ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                         data.ftLastWriteTime.dwLowDateTime});
  } while (FindNextFileW(search, &data));
  FindClose(search);
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.lastWrite != b.lastWrite ? a.lastWrite < b.lastWrite : a.name < b.name;
  });
  int renamed = 0;
  for (const Found& entry : found) {
    renamed += MoveFileW((dir + L"\\" + entry.name).c_str(),
                         (dir + L"\\" + ReplaceAll(entry.name, from, to)).c_str()) != FALSE;
  }
  return renamed;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace
}  // namespace swaptide

int wmain(int argc, wchar_t** argv) {
  using namespace swaptide;
  std::wstring parent;
  if (argc > 1) {
    parent = argv[1];
  } else {
    wchar_t temp[MAX_PATH + 1];
    parent.assign(temp, GetTempPathW(MAX_PATH + 1, temp));
  }
  if (!parent.empty() && parent.back() != L'\\') parent += L'\\';
  try {
    const std::wstring dir = FillDirectory(parent);
    const std::unique_ptr<FileSystem> fileSystem = CreateSystemFileSystem();
    bool namedForMsg2 = true;
    // Each pass swings the matching names to the other satellite and checks that all went.
    const auto swing = [&](bool engine) {
      const wchar_t* from = namedForMsg2 ? L"MSG2" : L"MSG3";
      const wchar_t* to = namedForMsg2 ? L"MSG3" : L"MSG2";
      int renamed = 0;
      const PassTime time = Timed([&] {
        renamed = engine ? RunRenamePass(*fileSystem, Wtf8FromUtf16(dir), Wtf8FromUtf16(from),
                                         Wtf8FromUtf16(to))
                               .renamed
                         : FloorPass(dir, from, to);
      });
      if (renamed != kMatching) throw std::runtime_error("a pass left entries unrenamed");
      namedForMsg2 = !namedForMsg2;
      return time;
    };
    swing(false);
    swing(true);
    std::vector<PassTime> floor, pass;
    for (int round = 0; round < kRounds; ++round) {
      std::fprintf(stderr, "round %d/%d\n", round + 1, kRounds);
      const bool floorFirst = round % 2 == 0;
      const PassTime first = swing(!floorFirst);
      const PassTime second = swing(floorFirst);
      floor.push_back(floorFirst ? first : second);
      pass.push_back(floorFirst ? second : first);
    }
    RemoveBenchDirectory(dir);

    std::printf("The pass against the loop of its Win32 calls, %d matching files, %d rounds\n\n"
                "| | loop median ms | pass median ms | pass / loop | per round |\n"
                "|---|---:|---:|---:|---|\n",
                kMatching, kRounds);
    for (const auto clock : {&PassTime::wall, &PassTime::cpu}) {
      std::vector<double> floorTimes, passTimes;
      std::string rounds;
      for (int round = 0; round < kRounds; ++round) {
        floorTimes.push_back(floor[round].*clock);
        passTimes.push_back(pass[round].*clock);
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%s%.2f", round ? " " : "",
                      pass[round].*clock / floor[round].*clock);
        rounds += ratio;
      }
      std::printf("| %s | %.1f | %.1f | %.2f | %s |\n", clock == &PassTime::wall ? "wall" : "CPU",
                  Median(floorTimes) * 1e3, Median(passTimes) * 1e3,
                  Median(passTimes) / Median(floorTimes), rounds.c_str());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "swaptide-pass-bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
