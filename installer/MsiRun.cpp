// msirun: runs custom actions of libMsiActions.so, in the order given, against a package
// description (platform/msi.h), as the installer would during one installation. The installer
// log goes to the file of --log (else to standard output); the properties and target paths the
// actions changed are saved back into the description. The first action that does not return 0
// ends the run. A description over 16 MiB is refused before anything runs or is written.
//
//   msirun [--log FILE] [--clock YYYY-MM-DDTHH:MM:SS] DESCRIPTION ACTION...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "installer/MsiActions.h"
#include "platform/files.h"
#include "platform/kits.h"
#include "platform/msi.h"
#include "platform/profile.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Usage() {
  std::fputs("Aufruf: msirun [--log Datei] [--clock JJJJ-MM-TTTHH:MM:SS] Paketbeschreibung Aktion...\n", stderr);
  return kExitUsage;
}

bool ParseClock(std::string_view text, platform::ClockTime& clock) {
  int values[6] = {};
  const char* separators = "--T::";
  std::size_t pos = 0;
  for (int i = 0; i < 6; ++i) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') values[i] = values[i] * 10 + (text[pos++] - '0');
    if (pos == start || pos - start > 4) return false;
    if (i < 5) {
      if (pos >= text.size() || text[pos] != separators[i]) return false;
      ++pos;
    }
  }
  if (pos != text.size()) return false;
  clock = {values[0], values[1], values[2], values[3], values[4], values[5]};
  return clock.month >= 1 && clock.month <= 12 && clock.day >= 1 && clock.day <= 31 && clock.hour < 24 &&
         clock.minute < 60 && clock.second < 61;
}

// Closes the library when the run ends, however it ends.
struct Library {
  void* handle = nullptr;
  ~Library() { platform::CloseKit(handle); }
};

}  // namespace

int main(int argc, char** argv) {
  std::string logPath;
  platform::ClockTime clock;
  bool fixedClock = false;
  int arg = 1;
  for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
    const std::string_view option = argv[arg];
    if (option == "--log" && arg + 1 < argc) {
      logPath = argv[++arg];
    } else if (option == "--clock" && arg + 1 < argc) {
      if (!ParseClock(argv[++arg], clock)) {
        std::fprintf(stderr, "Ungültige Uhrzeit: %s\n", argv[arg]);
        return kExitUsage;
      }
      fixedClock = true;
    } else {
      return Usage();
    }
  }
  if (argc - arg < 2) return Usage();
  const std::string description = argv[arg++];

  // A description beyond the reader's bound would be read and saved back cut short.
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(description, sizeError);
  if (!sizeError && size > platform::PROFILE_MAX_FILE) {
    std::fprintf(stderr, "Die Paketbeschreibung %s ist größer als %zu MiB und wird nicht bearbeitet.\n",
                 description.c_str(), platform::PROFILE_MAX_FILE >> 20);
    return kExitFailed;
  }
  platform::PackageSession session;
  if (!session.Load(description)) {
    std::fprintf(stderr, "Die Paketbeschreibung %s kann nicht gelesen werden.\n", description.c_str());
    return kExitFailed;
  }
  if (fixedClock) session.SetClock(clock);

  Library library{platform::OpenKit("MsiActions")};
  if (!library.handle) {
    std::fputs("Die Bibliothek libMsiActions.so wurde nicht gefunden.\n", stderr);
    return kExitFailed;
  }
  std::vector<MsiCustomAction> actions;
  for (int i = arg; i < argc; ++i) {
    const auto action = reinterpret_cast<MsiCustomAction>(platform::KitSymbol(library.handle, argv[i]));
    if (!action) {
      std::fprintf(stderr, "Die Aktion %s gibt es in libMsiActions.so nicht.\n", argv[i]);
      return kExitFailed;
    }
    actions.push_back(action);
  }

  platform::ReplacingFile logFile;
  if (!logPath.empty() && !logFile.Open(logPath)) {
    std::fprintf(stderr, "Das Protokoll %s kann nicht angelegt werden.\n", logPath.c_str());
    return kExitFailed;
  }
  session.SetLogStream(logPath.empty() ? stdout : logFile.Stream());

  int exitCode = 0;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const unsigned result = actions[i](&session);
    if (result != 0) {
      std::fprintf(stderr, "Die Aktion %s endete mit %u.\n", argv[arg + static_cast<int>(i)], result);
      exitCode = kExitFailed;
      break;
    }
  }
  if (!logPath.empty() && !logFile.Commit()) {
    std::fprintf(stderr, "Das Protokoll %s konnte nicht geschrieben werden.\n", logPath.c_str());
    exitCode = kExitFailed;
  }
  if (!session.Save()) {
    std::fprintf(stderr, "Die Paketbeschreibung %s konnte nicht gespeichert werden.\n", description.c_str());
    exitCode = kExitFailed;
  }
  return exitCode;
}
