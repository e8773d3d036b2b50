/*
 * Gives a test its own folder, registry and installation session, and reads back what the library
 * logged and what started programs recorded. SetUp creates the folder and redirects the registry
 * into it, Load writes the description and hands the session to the library, and TearDown undoes
 * both. The log helpers work on the session that is current, so they see nothing from one that a
 * test has replaced.
 */
#include "installer/tests/MsiTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "installer/MsiFrame.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace msitest {

void MsiTest::SetUp() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("msi-") + info->test_suite_name() + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  // The process id keeps runs that share the temporary folder (two checkouts, two locales) apart.
  m_dir = testing::TempDir() + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(m_dir);
  std::filesystem::create_directories(m_dir + "/c");
  const char* old = std::getenv("TENDIRO_CONFIG_DIR");
  // An unset variable and an empty one are told apart, so that TearDown can restore either. The
  // value is copied because setenv may invalidate the pointer.
  m_hadConfig = old != nullptr;
  m_savedConfig = old ? old : "";
  setenv("TENDIRO_CONFIG_DIR", (m_dir + "/config").c_str(), 1);
  platform::RegistryReload();
}

void MsiTest::TearDown() {
  // The library was given a pointer to m_session, which is destroyed with the test object, so it
  // has to let go first.
  msiactions::UseInstaller(nullptr);
  if (m_hadConfig) setenv("TENDIRO_CONFIG_DIR", m_savedConfig.c_str(), 1);
  else unsetenv("TENDIRO_CONFIG_DIR");
  platform::RegistryReload();
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
}

void MsiTest::Load(std::string_view description) {
  WriteFile("package.ini", description);
  // A failed assertion leaves only this function, not the test that called it; the clock is then
  // not set and the session not handed over.
  ASSERT_TRUE(m_session.Load(m_dir + "/package.ini"));
  m_session.SetClock({2026, 12, 13, 10, 0, 0});
  msiactions::UseInstaller(&m_session);
}

std::vector<std::string> MsiTest::LogTexts() const {
  // The date and time are those of the clock set in Load: 2026, 12, 13, 10, 0, 0 is logged as
  // 12/13/26_10:00:00. The two have to be changed together, or no line matches in Logged.
  constexpr std::string_view kPrefix = "Orvo: 12/13/26_10:00:00: ";
  std::vector<std::string> texts;
  for (const std::u16string& line : m_session.LogLines()) {
    const std::string text = platform::ToUtf8(line);
    texts.push_back(text.starts_with(kPrefix) ? text.substr(kPrefix.size()) : text);
  }
  return texts;
}

bool MsiTest::Logged(std::string_view text) const {
  for (const std::string& line : LogTexts())
    if (line == text) return true;
  return false;
}

int MsiTest::BoxesShown() const {
  int boxes = 0;
  for (const std::string& line : LogTexts()) boxes += line.starts_with("MessageBox: ");
  return boxes;
}

bool MsiTest::BoxShown(std::string_view text) const {
  // The start of the next field closes the text, so that looking for Ready does not find a box
  // that says Ready now.
  const std::string wanted = ", Text=" + std::string(text) + ", Answer=";
  for (const std::string& line : LogTexts())
    if (line.starts_with("MessageBox: ") && line.find(wanted) != std::string::npos) return true;
  return false;
}

std::string MsiTest::Property(std::u16string_view name) const {
  return platform::ToUtf8(m_session.Property(name).value_or(u""));
}

void MsiTest::WriteFile(const std::string& relative, std::string_view content) const {
  const std::filesystem::path path = m_dir + "/" + relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteCallRecorder(const std::string& dir, const std::string& relative, const std::string& extra) {
  const std::string path = dir + "/" + relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The braces send the whole line through one redirection that appends, so calls stay in the
  // order they were made. Without arguments printf still writes one bar, and a call of rec is
  // recorded as rec||.
  std::ofstream(path) << "#!/bin/sh\n{ printf '%s|' \"$(basename \"$0\")\"; printf '%s|' \"$@\"; echo; } >> '" << dir
                      << "/calls.txt'\n"
                      << extra;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
}

std::vector<std::string> RecordedCalls(const std::string& dir) { return ReadLines(dir + "/calls.txt"); }

void InstallFakeConfig(const std::string& folder) {
  std::filesystem::remove_all(folder);  // no calls, values or failures of an earlier case
  std::filesystem::create_directories(folder);
  for (const char* name : {"/libconf.so", "/libconfd.so"})
    std::filesystem::copy_file(std::string(MSI_FAKE_CONF_DIR) + name, folder + name,
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace msitest
