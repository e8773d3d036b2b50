/*
 * Checks an installer session that is read from a package.ini: properties, directories, features,
 * binary streams, drives and scripted message box answers. Most tests share a fixture that writes
 * such a file into a folder of its own and loads it before the test body runs. Changes stay in the
 * session until Save writes them back, so the tests of saving read the file again, as text and
 * through a second session.
 */
#include "platform/msi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/codepage.h"
#include "platform/text.h"

namespace {

using platform::PackageSession;
using platform::ToUtf8;

class PackageSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so tests running side by side do not share files;
    // what an earlier broken run left there is removed first.
    m_dir = testing::TempDir() + "msi-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir + "/streams");
    std::ofstream(m_dir + "/streams/RegInf.ini", std::ios::binary) << "[#Config]\r\nKey=Keys\r\n";
    // The entries are chosen for their edges: SINGLE and Single differ only in case, LONG just
    // fits a room of 2048, Gone names a stream file that is not created, and drive n is written in
    // lower case with an absolute folder.
    Write(
        "; Paket\n"
        "[Properties]\n"
        "ProductVersion=1.0\n"
        "SINGLE=1\n"
        "Single=0\n"
        "LONG=" + std::string(2047, 'l') + "\n"
        "[Directories]\n"
        "INSTALLDIR=C:\\Prog\n"
        "[Features]\n"
        "Main=3,-1\n"
        "Client=-1,2\n"
        "[Binary]\n"
        "RegInf=streams/RegInf.ini\n"
        "O'Brien=streams/RegInf.ini\n"
        "Gone=streams/missing.ini\n"
        "[Drives]\n"
        "C=fixed,c\n"
        "n=remote,/net\n"
        "[System]\n"
        "ComputerName=PC1\n"
        "[MessageBoxes]\n"
        "1=7\n"
        "2=2\n");
    ASSERT_TRUE(m_session.Load(m_dir + "/package.ini"));
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(m_dir, ignored);
  }
  void Write(const std::string& text) { std::ofstream(m_dir + "/package.ini", std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(m_dir + "/package.ini", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  std::string m_dir;
  PackageSession m_session;
};

// The room counts the terminating NUL: 2047 characters fit into 2048, while a room of 2047 gives
// MSI_MORE_DATA and empties the value. An undefined property is no error; it reads as empty with
// result 0.
TEST_F(PackageSessionTest, PropertiesAreExactAndReadIntoTheCallersRoom) {
  std::u16string value;
  EXPECT_EQ(m_session.GetProperty(u"SINGLE", value, 2048), 0u);
  EXPECT_EQ(value, u"1");
  EXPECT_EQ(m_session.GetProperty(u"Single", value, 2048), 0u);
  EXPECT_EQ(value, u"0");
  EXPECT_EQ(m_session.GetProperty(u"LONG", value, 2048), 0u);
  EXPECT_EQ(value.size(), 2047u);
  EXPECT_EQ(m_session.GetProperty(u"LONG", value, 2047), platform::MSI_MORE_DATA);
  EXPECT_TRUE(value.empty());
  EXPECT_EQ(m_session.GetProperty(u"UNDEFINED", value, 2048), 0u);
  EXPECT_TRUE(value.empty());
  EXPECT_EQ(m_session.GetProperty(u"INSTALLDIR", value, 2048), 0u);
  EXPECT_EQ(value, u"C:\\Prog\\") << "a directory's property is its target path";
}

// Setting a property to the empty string removes it, so the Single line disappears and a fresh
// load finds it undefined. The comment line and the untouched entries keep their order, while the
// line ends written as LF come back as CRLF.
TEST_F(PackageSessionTest, SaveWritesOnlyWhatChanged) {
  EXPECT_EQ(m_session.SetProperty(u"NEW", u"neu"), 0u);
  EXPECT_EQ(m_session.SetProperty(u"Single", u""), 0u);
  EXPECT_EQ(m_session.SetProperty(u"", u"x"), platform::MSI_INVALID_PARAMETER);
  EXPECT_EQ(m_session.SetTargetPath(u"INSTALLDIR", u"D:\\Ziel"), 0u);
  EXPECT_EQ(m_session.SetTargetPath(u"UNKNOWN", u"D:\\Ziel"), platform::MSI_DIRECTORY);
  EXPECT_EQ(m_session.SetTargetPath(u"INSTALLDIR", u"Ziel"), platform::MSI_INVALID_PARAMETER);
  ASSERT_TRUE(m_session.Save());
  const std::string text = Read();
  EXPECT_TRUE(text.starts_with("; Paket\r\n[Properties]\r\nProductVersion=1.0\r\nSINGLE=1\r\nLONG="));
  // New properties are added at the end of their section. A target path gets its closing backslash
  // and is written twice, as a property and as the directory's own entry.
  EXPECT_NE(text.find("\r\nNEW=neu\r\nINSTALLDIR=D:\\Ziel\\\r\n[Directories]\r\nINSTALLDIR=D:\\Ziel\\\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("Single="), std::string::npos);
  PackageSession again;
  ASSERT_TRUE(again.Load(m_dir + "/package.ini"));
  EXPECT_EQ(again.TargetPath(u"INSTALLDIR"), u"D:\\Ziel\\");
  EXPECT_EQ(again.Property(u"Single"), std::nullopt);
}

TEST_F(PackageSessionTest, FeaturesStreamsAndBoxes) {
  int installed = 0, requested = 0;
  EXPECT_EQ(m_session.GetFeatureState(u"Client", installed, requested), 0u);
  EXPECT_EQ(installed, -1);
  EXPECT_EQ(requested, 2);
  EXPECT_EQ(m_session.GetFeatureState(u"main", installed, requested), platform::MSI_UNKNOWN_FEATURE);

  EXPECT_EQ(m_session.BinaryStream(u"RegInf"), "[#Config]\r\nKey=Keys\r\n");
  EXPECT_EQ(m_session.BinaryStream(u"O'Brien"), "[#Config]\r\nKey=Keys\r\n") << "a name is a value, not query text";
  EXPECT_EQ(m_session.BinaryStream(u"Gone"), std::nullopt);
  EXPECT_EQ(m_session.BinaryStream(u"' OR '1'='1"), std::nullopt);

  EXPECT_EQ(m_session.MessageBox(u"Frage", u"Titel", 0x4), platform::IDNO);        // scripted
  EXPECT_EQ(m_session.MessageBox(u"Frage", u"Titel", 0x4), platform::IDCANCEL);    // scripted, whatever it is
  // The script holds two answers, used up by the calls above, so the third box gets its default
  // button: 0x4 is Yes/No and 0x100 makes the second button the default, hence No.
  EXPECT_EQ(m_session.MessageBox(u"Frage", u"Titel", 0x104), platform::IDNO);      // default button 2
  EXPECT_EQ(ToUtf8(m_session.LogLines().front()), "MessageBox: Caption=Titel, Type=4, Text=Frage, Answer=7 (script)");
  m_session.ShowProgress(u"Titel", u"Bitte warten");
  EXPECT_EQ(ToUtf8(m_session.LogLines().back()), "ProgressWindow: Caption=Titel, Text=Bitte warten");
}

// The first entry counts even when it is empty: E stays undefined although a later line gives it a
// value. The message box answers are listed as 2 before 1, yet the first box gets 6 (Yes) and the
// second 7 (No).
TEST_F(PackageSessionTest, ARepeatedNameKeepsItsFirstValueInEverySection) {
  Write("[Properties]\nA=first\nB=b\nA=second\nE=\nE=later\nINSTALLDIR=\n"
        "[Directories]\nINSTALLDIR=C:\\Prog\nD=C:\\One\nD=C:\\Two\n"
        "[Drives]\nC=fixed,one\nC=remote,two\n[MessageBoxes]\n2=7\n1=6\n1=2\n");
  PackageSession session;
  ASSERT_TRUE(session.Load(m_dir + "/package.ini"));
  EXPECT_EQ(session.Property(u"A"), u"first");
  EXPECT_EQ(session.Property(u"E"), std::nullopt) << "an empty first value leaves the property undefined";
  EXPECT_EQ(session.Property(u"INSTALLDIR"), u"C:\\Prog\\") << "so a directory's target path sets it";
  EXPECT_EQ(session.TargetPath(u"D"), u"C:\\One\\");
  EXPECT_EQ(session.DriveTypeOf(u'C'), platform::DriveType::Fixed);
  EXPECT_EQ(session.MapPath(u"C:\\x"), m_dir + "/one/x");
  EXPECT_EQ(session.MessageBox(u"F", u"T", 0x4), platform::IDYES) << "the boxes' answers go by number";
  EXPECT_EQ(session.MessageBox(u"F", u"T", 0x4), platform::IDNO);
}

// Loading walks each section once: eight times the properties take some eight times as long
// (caches and the allocator add a little), where a lookup per property would take 64 times.
TEST_F(PackageSessionTest, LoadingGrowsLinearlyWithTheNumberOfProperties) {
  auto loadTime = [this](int properties) {
    std::string text = "[Properties]\n";
    for (int i = 0; i < properties; ++i) text += "PROP_" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
    text += "[Directories]\nINSTALLDIR=C:\\Prog\n[MessageBoxes]\n1=6\n";
    Write(text);
    // The fastest of three runs is kept, since other load on the machine can only make a run
    // slower.
    auto best = std::chrono::steady_clock::duration::max();
    for (int run = 0; run < 3; ++run) {
      PackageSession session;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_TRUE(session.Load(m_dir + "/package.ini"));
      best = std::min(best, std::chrono::steady_clock::now() - start);
      // Reading the last property back shows that the whole section was really loaded in the time
      // measured.
      EXPECT_EQ(session.Property(u"PROP_" + platform::DecimalText(properties - 1)),
                u"value " + platform::DecimalText(properties - 1));
    }
    return std::chrono::duration<double>(best).count();
  };
  const double small = loadTime(10000);
  const double large = loadTime(80000);
  // The factor 32 lies between the 8 of linear growth and the 64 of quadratic growth, leaving room
  // for noise on either side.
  EXPECT_LT(large, 32 * small) << "10,000 properties: " << small << " s, 80,000: " << large << " s";
}

// The lowest hex digit picks the set of buttons and the third one the default among them: 0x202 is
// Abort/Retry/Ignore with the third button, so Ignore. 0x205 asks for a third button where
// Retry/Cancel has two and falls back to the first. The icon and other bits of 0x2034 do not
// change the answer of 0x4.
TEST(PackageSession, DefaultButtonsOfEveryBoxType) {
  const std::pair<unsigned, int> cases[] = {
      {0x0, platform::IDOK},     {0x1, platform::IDOK},     {0x101, platform::IDCANCEL}, {0x2, platform::IDABORT},
      {0x202, platform::IDIGNORE}, {0x3, platform::IDYES},  {0x203, platform::IDCANCEL}, {0x4, platform::IDYES},
      {0x5, platform::IDRETRY},  {0x205, platform::IDRETRY}, {0x6, platform::IDCANCEL},  {0x2034, platform::IDYES},
  };
  for (const auto& [type, answer] : cases) EXPECT_EQ(platform::DefaultButtonAnswer(type), answer) << type;
}

// A drive's folder is taken relative to the package's folder unless it is absolute, so C: leads to
// c beside package.ini and N: to /net. Drive letters match in either case, doubled backslashes and
// '.' vanish, and '..' stops at the drive's root. A drive not listed, a network path and a
// relative path have no mapping.
TEST_F(PackageSessionTest, WindowsPathsMapThroughTheDrives) {
  const std::pair<const char16_t*, std::optional<std::string>> cases[] = {
      {u"C:\\Prog\\a.txt", m_dir + "/c/Prog/a.txt"},
      {u"c:\\Prog\\\\sub\\.\\b", m_dir + "/c/Prog/sub/b"},
      {u"C:\\..\\..\\etc\\passwd", m_dir + "/c/etc/passwd"},
      {u"C:", m_dir + "/c"},
      {u"N:\\share", std::string("/net/share")},
      {u"Z:\\x", std::nullopt},
      {u"\\\\PC1\\share\\x", std::nullopt},
      {u"relative\\x", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(m_session.MapPath(path), expected) << ToUtf8(path);
  EXPECT_EQ(m_session.DriveTypeOf(u'c'), platform::DriveType::Fixed);
  EXPECT_EQ(m_session.DriveTypeOf(u'N'), platform::DriveType::Remote);
  EXPECT_EQ(m_session.DriveTypeOf(u'Q'), platform::DriveType::Missing);
  EXPECT_EQ(m_session.ComputerName(), u"PC1");
  // The [System] section names a computer but no version, which reads as no value, not as a zero
  // version.
  EXPECT_EQ(m_session.Version(), std::nullopt);
}

}  // namespace
