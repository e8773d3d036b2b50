// Tendiro_L: the command line is parsed before anything else, so the runs without window need no
// display; every other start opens the main window. The windows lie in a module of their own that
// is loaded only then: a run without window loads neither Qt nor the windows.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "app/core/Application.h"
#include "app/core/BatchModes.h"
#include "app/core/CommandLine.h"
#include "app/core/ResourceTexts.h"
#include "app/ui/WindowsModule.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/kits.h"

namespace {

// The module lies in the library folder beside the program's folder, like the kits.
int RunWindows(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine, int& argc, char** argv) {
  const std::string folder = platform::ProgramFolder() + "/../lib";
  void* module = platform::OpenKit("tendiro_windows", {folder});
  const auto entry = reinterpret_cast<WindowsEntry>(platform::KitSymbol(module, kWindowsEntryName));
  if (!entry) {
    const char* reason = dlerror();
    if (!reason) reason = module ? "Einstiegspunkt fehlt" : "Datei fehlt";
    std::fprintf(stderr, "Tendiro_L: Die Fenster des Programms konnten nicht geladen werden (%s): %s\n",
                 (folder + "/libtendiro_windows.so").c_str(), reason);
    return kExitWindowsMissing;
  }
  // The module stays loaded to the end: Qt's objects live until the process ends.
  return entry(app, commandLine, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  platform::MergeFreedBlocksAtOnce();
  platform::UseLargePagesForHeap();
  RegisterResourceTexts();
  CAngebotsAbgabeApp& app = TheApp();
  CTendiroCommandLineInfo commandLine(app);
  commandLine.ParseCommandLine(argc, argv);
  if (IsBatchRun(app)) {
    platform::KeepHeapToTheEnd();
    return RunBatchMode(app, commandLine);
  }
  return RunWindows(app, commandLine, argc, argv);
}
