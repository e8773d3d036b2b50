// The entry point of the module lib/libtendiro_windows.so: the program loads it only for a start
// that opens the window, so that the runs without window never load Qt. The module takes the
// core from the program.
#pragma once

class CAngebotsAbgabeApp;
class CTendiroCommandLineInfo;

// Its name in the module's symbol table.
inline constexpr const char* kWindowsEntryName = "TendiroRunWindows";
// Makes the QApplication from the program's arguments (which it keeps) and runs the window part
// of the start until the main window closes; answers the exit code.
using WindowsEntry = int (*)(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine, int& argc,
                             char** argv);

// The exit code of a start whose module cannot be loaded.
inline constexpr int kExitWindowsMissing = 5;
