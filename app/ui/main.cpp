// Tendiro_L: the command line is parsed before anything else, so the runs without window need no
// display.
#include "app/core/Application.h"
#include "app/core/BatchModes.h"
#include "app/core/CommandLine.h"
#include "app/core/ResourceTexts.h"

int main(int argc, char** argv) {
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
