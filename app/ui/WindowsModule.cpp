/*
 * Starts the window part of the program: it creates the Qt application, installs the German
 * translations, resets the number locale and passes control to RunInteractive, whose result
 * becomes the exit code.
 */
#include "app/ui/WindowsModule.h"

#include <QApplication>
#include <clocale>
#include <type_traits>

#include "app/ui/Startup.h"

extern "C" __attribute__((visibility("default"))) int TendiroRunWindows(CAngebotsAbgabeApp& app,
                                                                        const CTendiroCommandLineInfo& commandLine,
                                                                        int& argc, char** argv) {
  // A signature that drifts from WindowsEntry fails the build instead of the call through the
  // loaded symbol.
  static_assert(std::is_same_v<decltype(&TendiroRunWindows), WindowsEntry>);
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tendiro_L"));
  InstallQtGermanTranslations();
  // Qt sets the locale from the environment; numbers are never read or written through it.
  std::setlocale(LC_NUMERIC, "C");
  return RunInteractive(app, commandLine, QApplication::applicationFilePath().toStdU16String());
}
