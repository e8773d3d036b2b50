// The runs of the program that need no window: "/BC /validate log input" and
// "/BC /export output input". Every message goes through the application's user interface (in a
// batch run: standard error); the exit code tells the caller the outcome.
#pragma once

class CAngebotsAbgabeApp;
class CTendiroCommandLineInfo;

enum TendiroExitCode : int {
  kExitOk = 0,              // the log or the bid was written
  kExitNoBatchRun = 1,      // the batch run's file names are missing
  kExitInputFailed = 2,     // the input file could not be read or imported
  kExitChecksStopped = 3,   // the checks before the export stopped it
  kExitOutputFailed = 4,    // the log or the bid could not be written
};

// True when the parsed command line asks for a run without window.
bool IsBatchRun(const CAngebotsAbgabeApp& app);

// Runs the batch mode of the parsed command line (validation first when both are given) and
// answers the exit code.
int RunBatchMode(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine);
