// The own document with the bid export, as "Tendiro_L /BC /export bid input.tdx" runs them: the
// bytes become the file "input.tdx" in a folder of this process (in memory under /dev/shm where
// there is one), because the document opens a path and the export writes through a temporary
// file and a rename. Each input gets a fresh application and an empty profile.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/core/Application.h"
#include "app/core/BatchModes.h"
#include "app/core/CommandLine.h"
#include "app/core/ResourceTexts.h"
#include "app/core/UserInterface.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

namespace tendiro_fuzz {

namespace {

namespace fs = std::filesystem;

class WorkFolder {
 public:
  WorkFolder() {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string pattern = (base / "tendiro-fuzz-XXXXXX").string();
    Expect(mkdtemp(pattern.data()) != nullptr, "no work folder");
    folder = pattern;
    input = (folder / "input.tdx").string();
    output = (folder / "bid.x84").string();
    profile = folder / "profile";
    // The program's messages would flood the fuzzer's output.
    quiet = std::fopen("/dev/null", "w");
    Expect(quiet != nullptr, "no /dev/null");
  }
  ~WorkFolder() {
    std::fclose(quiet);
    std::error_code error;
    fs::remove_all(folder, error);
  }
  fs::path folder;
  std::string input, output;
  fs::path profile;
  std::FILE* quiet;
};

WorkFolder& SetUp() {
  static WorkFolder work;
  static const bool done = [] {
    setenv("TENDIRO_CONFIG_DIR", work.profile.c_str(), 1);
    RegisterResourceTexts();
    UseBuiltTextConverterKit();
    return true;
  }();
  (void)done;
  return work;
}

}  // namespace

void RunTdxExport(const uint8_t* data, std::size_t size) {
  WorkFolder& work = SetUp();
  std::FILE* file = std::fopen(work.input.c_str(), "wb");
  Expect(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0, "input not written");

  ResetTheApp();
  CAngebotsAbgabeApp& app = TheApp();
  app.BatchUi() = BatchUserInterface(BatchPolicy{}, work.quiet);
  CTendiroCommandLineInfo commandLine(app);
  const char* const arguments[] = {"Tendiro_L", "/BC", "/export", work.output.c_str(), work.input.c_str()};
  commandLine.ParseCommandLine(static_cast<int>(std::size(arguments)), arguments);
  Expect(IsBatchRun(app), "the command line asks for the batch export");
  const int code = RunBatchMode(app, commandLine);

  std::error_code error;
  Expect(code != kExitOk || (fs::is_regular_file(work.output, error) && fs::file_size(work.output, error) > 0),
         "an export that succeeded wrote a bid");
  fs::remove(work.output, error);
  fs::remove_all(work.profile, error);
  ResetTheApp();
}

}  // namespace tendiro_fuzz
