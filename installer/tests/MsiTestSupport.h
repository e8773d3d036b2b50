// Surroundings of the installer library's tests: a folder of their own (with the registry's
// files in it), a package description written by the test, and its log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/msi.h"

namespace msitest {

// Drive C of a description, on the folder "c" beside it.
inline constexpr std::string_view kDriveC = "[Drives]\nC=fixed,c\n";

class MsiTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the description into the test's folder, loads it with a fixed clock and makes it the
  // installation of the library's calls.
  void Load(std::string_view description);
  // The log lines without "Orvo: " and the date and time.
  std::vector<std::string> LogTexts() const;
  bool Logged(std::string_view text) const;
  // Number of message boxes the installation was asked to show.
  int BoxesShown() const;
  // True when a message box showed exactly this text.
  bool BoxShown(std::string_view text) const;
  std::string Property(std::u16string_view name) const;
  // Writes a file under the test's folder (folders created).
  void WriteFile(const std::string& relative, std::string_view content) const;

  std::string m_dir;
  platform::PackageSession m_session;

 private:
  std::string m_savedConfig;
  bool m_hadConfig = false;
};

std::string ReadWholeFile(const std::string& path);
// The lines of a file, without their line ends; none for a missing file.
std::vector<std::string> ReadLines(const std::string& path);

// A program at `relative` below `dir` that appends its name and arguments, each followed by "|",
// as one line to calls.txt in `dir`; `extra` is shell text run after that.
void WriteCallRecorder(const std::string& dir, const std::string& relative, const std::string& extra = "");
// The lines of calls.txt in `dir`.
std::vector<std::string> RecordedCalls(const std::string& dir);

// Copies the fakes of the configuration library (libconf.so, libconfd.so) into a folder below the
// test's folder. They record their calls in "conf.calls" there and keep their values in the
// profile "conf.store" (section = key, "name=T:value").
void InstallFakeConfig(const std::string& folder);

}  // namespace msitest
