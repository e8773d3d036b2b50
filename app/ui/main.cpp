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

namespace {

// The module lies in the library folder beside the program's folder, like the kits.
int RunWindows(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine, int& argc, char** argv) {
  const std::string path = platform::ProgramFolder() + "/../lib/libtendiro_windows.so";
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto entry = module ? reinterpret_cast<WindowsEntry>(dlsym(module, kWindowsEntryName)) : nullptr;
  if (!entry) {
    const char* reason = dlerror();
    std::fprintf(stderr, "Tendiro_L: Die Fenster des Programms konnten nicht geladen werden (%s): %s\n",
                 path.c_str(), reason ? reason : "Einstiegspunkt fehlt");
    return kExitWindowsMissing;
  }
  // The module stays loaded to the end: Qt's objects live until the process ends.
  return entry(app, commandLine, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  platform::UseLargePagesForHeap();
  RegisterResourceTexts();
  CAngebotsAbgabeApp& app = TheApp();
  CTendiroCommandLineInfo commandLine(app);
  commandLine.ParseCommandLine(argc, argv);
  if (IsBatchRun(app)) return RunBatchMode(app, commandLine);
  return RunWindows(app, commandLine, argc, argv);
}
