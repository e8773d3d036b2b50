// The window part of the program's start-up: splash, the shell registration, the one document,
// the main frame, the file or new document of the command line and the start-up adjustments of
// the frame. Runs the event loop until the main window closes.
#pragma once

#include <string>

class CAngebotsAbgabeApp;
class CTendiroCommandLineInfo;

// Needs a QApplication; answers the program's exit code.
int RunInteractive(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine,
                   const std::u16string& programPath);

// Registers the program's file types and its URL protocol (with `programPath`) in the profile's
// stand-in of the shell's classes; failures are silent.
void RegisterShellTypes(const std::u16string& programPath);

// Makes Qt's own texts German (standard dialogs, the file dialog's columns) where its translations
// are installed; the program's texts are German anyway. Needs a QApplication; once is enough.
void InstallQtGermanTranslations();
