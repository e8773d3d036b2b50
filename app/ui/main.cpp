// Tendiro_L: the command line is parsed before anything else, so the runs without window need no
// display; every other start opens the main window.
#include <QApplication>
#include <QFileInfo>
#include <clocale>

#include "app/core/Application.h"
#include "app/core/BatchModes.h"
#include "app/core/CommandLine.h"
#include "app/core/ResourceTexts.h"
#include "app/ui/Startup.h"
#include "platform/heap.h"

int main(int argc, char** argv) {
  platform::UseLargePagesForHeap();
  RegisterResourceTexts();
  CAngebotsAbgabeApp& app = TheApp();
  CTendiroCommandLineInfo commandLine(app);
  commandLine.ParseCommandLine(argc, argv);
  if (IsBatchRun(app)) return RunBatchMode(app, commandLine);

  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tendiro_L"));
  // Qt sets the locale from the environment; numbers are never read or written through it.
  std::setlocale(LC_NUMERIC, "C");
  return RunInteractive(app, commandLine, QApplication::applicationFilePath().toStdU16String());
}
