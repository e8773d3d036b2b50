// Tendiro_L: the command line is parsed before anything else, so the runs without window need no
// display.
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/core/Application.h"
#include "app/core/BatchModes.h"
#include "app/core/CommandLine.h"
#include "app/core/ResourceTexts.h"

namespace {

// A large tender's models take hundreds of megabytes of heap, and every fresh 4 KiB page costs a
// fault, dearly so in a virtual machine: the faults were a third of a large export. The C library
// backs its heap with transparent huge pages when its tunables say so, and reads them only when a
// process starts, so the program starts itself once more with the tunable added. A tunable the
// caller set stays as it is (a profiler's run sets it, so that no second start escapes the
// profiler); when the new start fails, this run goes on unchanged.
void StartWithHugePageHeap(char** argv) {
  constexpr char kTunable[] = "glibc.malloc.hugetlb=1";
  // A set-id start drops the tunables: asking again would start the program for ever.
  if (getauxval(AT_SECURE) != 0) return;
  const char* current = std::getenv("GLIBC_TUNABLES");
  if (current && std::strstr(current, "glibc.malloc.hugetlb")) return;
  const std::string previous = current ? current : "";
  const std::string value = previous.empty() ? std::string(kTunable) : previous + ":" + kTunable;
  if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  if (current)
    setenv("GLIBC_TUNABLES", previous.c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
}

}  // namespace

int main(int argc, char** argv) {
  StartWithHugePageHeap(argv);
  RegisterResourceTexts();
  CAngebotsAbgabeApp& app = TheApp();
  CTendiroCommandLineInfo commandLine(app);
  commandLine.ParseCommandLine(argc, argv);
  if (IsBatchRun(app)) return RunBatchMode(app, commandLine);

  app.Ui().MessageBox(u"Die Fensterversion von Tendiro_L ist noch nicht verfügbar; ohne Fenster laufen nur "
                      u"\"/BC /validate Protokolldatei Eingabedatei\" und \"/BC /export Ausgabedatei Eingabedatei\".",
                      ResourceText(21534), UiButtons::Ok, UiIcon::Error);
  return kExitNoBatchRun;
}
