/*
 * Drives SignatureKitBinding against fake kits on disk and checks what a caller can observe: the
 * return value of SignFile, the signed copy beside the bid, the message boxes and the order of the
 * kit's calls. Each test picks a kit folder through the global search path, then makes a binding
 * on a scripted user interface and signs. The fake kit is steered and watched through two
 * environment variables, one naming its log and one forcing a result code. Search path and
 * variables belong to the whole process, so the fixture resets them around each test.
 */
#include "app/core/SignatureKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/UserInterface.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "platform/codepage.h"
#include "platform/kits.h"

namespace {

namespace fs = std::filesystem;

// Points the kit loader at one fake-kit folder and records the kit's calls in a log file.
class SignatureKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedPath = platform::KitSearchPath();
    // Process id and test name together give each test its own folder, so test processes running
    // at once do not share a log or a signed copy.
    m_dir = fs::temp_directory_path() / ("tendiro-sign-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    m_log = (m_dir / "calls.log").string();
    setenv("FAKE_XMLSIGN_LOG", m_log.c_str(), 1);
    // A result code inherited from the environment would otherwise make the plain signing tests
    // fail.
    unsetenv("FAKE_XMLSIGN_CODE");
    m_file = (m_dir / "angebot.x84").string();
    std::ofstream(m_file) << "<GAEB/>";
  }
  void TearDown() override {
    // The path saved in SetUp goes back first, so a later test does not load a kit chosen here.
    platform::SetKitSearchPath(m_savedPath);
    unsetenv("FAKE_XMLSIGN_LOG");
    unsetenv("FAKE_XMLSIGN_CODE");
    fs::remove_all(m_dir);
  }
  // Only sets where kits are looked for and loads nothing itself; call it before the binding first
  // loads.
  static void UseKit(const std::string& folder) {
    platform::SetKitSearchPath(std::string(CORE_FAKE_SIGN_KITS) + "/" + folder);
  }
  // Reads the log afresh at each call. If no kit has written yet, the file cannot be opened and
  // the result is an empty string.
  std::string Log() const {
    std::ifstream in(m_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::u16string File() const { return platform::FromUtf8(m_file); }
  // The signed copy takes the full name plus a suffix, so angebot.x84 gives angebot.x84.sxml and
  // the bid itself stays in place.
  bool Signed() const { return fs::exists(m_file + ".sxml"); }
  // The texts of the message boxes shown.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& call : ui.Calls())
      if (call.kind == ScriptedUserInterface::Call::Kind::Message) texts.push_back(Utf8(call.text));
    return texts;
  }

  ScriptedUserInterface ui;
  std::string m_savedPath;
  fs::path m_dir;
  std::string m_log;
  std::string m_file;
};

TEST_F(SignatureKitTest, CompleteKitSignsWithZeroedBufferAndDestroysCardBeforeSigner) {
  UseKit("signing");
  SignatureKitBinding binding(ui);
  EXPECT_TRUE(binding.SignFile(File()));
  EXPECT_TRUE(Signed());
  EXPECT_TRUE(Messages().empty());
  // Compares the whole log, so an extra, missing or reordered call fails. It must stand before the
  // second signing, which may add lines.
  EXPECT_EQ(Log(),
            "CreateXMLSigner\nCreateSmartcardSignerObject\nCreateXMLSignature " + m_file +
                " signer card zeroed\nDestroySmartcardSignerObject\nDestroyXMLSigner\n");
  // A second signing uses the binding as loaded.
  EXPECT_TRUE(binding.IsLoaded());
  EXPECT_TRUE(binding.SignFile(File()));
  EXPECT_TRUE(binding.IsLoaded());
  binding.Unload();
  EXPECT_FALSE(binding.IsLoaded());
}

// A kit that is missing, partly there, or cannot make its objects signs nothing and says so.
TEST_F(SignatureKitTest, IncompleteKitsAndMissingObjectsAreReportedAsNotSigned) {
  struct Case {
    const char* folder;
    bool loads;
    const char* reason;
  };
  const Case cases[] = {
      {"absent", false, "nicht vorhanden oder unvollständig"},
      {"signer-only", false, "nicht vorhanden oder unvollständig"},
      {"incomplete", false, "nicht vorhanden oder unvollständig"},
      {"no-signer-entry", false, "nicht vorhanden oder unvollständig"},
      {"null-signer", true, "Signierer"},
      {"null-card", true, "Chipkarte"},
      {"throwing", true, "internen Fehlers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // A fresh interface per case keeps the count below at one message for that case alone.
    ScriptedUserInterface local;
    UseKit(c.folder);
    SignatureKitBinding binding(local);
    // Load is called before SignFile, yet one message in total is expected, so a failed load must
    // not report by itself.
    EXPECT_EQ(binding.Load(), c.loads);
    EXPECT_FALSE(binding.SignFile(File()));
    EXPECT_FALSE(Signed());
    ASSERT_EQ(local.Calls().size(), 1u);
    const std::string text = Utf8(local.Calls()[0].text);
    EXPECT_NE(text.find("wurde ohne Signatur geschrieben"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
  // What was made is destroyed again, also when the card is missing or the kit throws.
  const std::string log = Log();
  // First and last position agree when the entry occurs once or not at all; the log spans all
  // seven cases, as nothing clears it between them.
  EXPECT_EQ(log.find("CreateXMLSignature"), log.rfind("CreateXMLSignature"));
  std::size_t created = 0, destroyed = 0;
  for (std::size_t at = log.find("CreateXMLSigner\n"); at != std::string::npos; at = log.find("CreateXMLSigner\n", at + 1))
    ++created;
  for (std::size_t at = log.find("DestroyXMLSigner"); at != std::string::npos; at = log.find("DestroyXMLSigner", at + 1))
    ++destroyed;
  // The null signer logs its creation but leaves nothing to destroy, hence three creations against
  // two destructions.
  EXPECT_EQ(created, 3u);  // null-signer, null-card, throwing
  EXPECT_EQ(destroyed, 2u);  // null-card, throwing
}

TEST_F(SignatureKitTest, ResultCodesAndTheirMessages) {
  struct Case {
    int code;
    const char* message;  // null: the "not signed" report
  };
  // Codes 1 and 8 share a text, as do 15 and 1000. The negative code has no kit text, so its
  // report shows the number itself.
  const Case cases[] = {
      {1, "Die Signierung ist wegen eines internen Fehlers fehlgeschlagen.\n"},
      {8, "Die Signierung ist wegen eines internen Fehlers fehlgeschlagen.\n"},
      {3, "Die Datei konnte nicht geschrieben werden.\n"},  // the signed copy, not the bid
      {9, "Der Dateiname ist nicht gültig.\n"},
      {10, "Abbruch durch Benutzer.\n"},
      {14, "Die Karte ist nicht aktiv.\n"},
      {15, "Es ist ein unbekannter Fehler aufgetreten.\n"},
      {1000, "Es ist ein unbekannter Fehler aufgetreten.\n"},
      {-1, nullptr},
  };
  UseKit("signing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Set before the binding exists, so the code is in place whenever the kit reads it.
    setenv("FAKE_XMLSIGN_CODE", std::to_string(c.code).c_str(), 1);
    ScriptedUserInterface local;
    SignatureKitBinding binding(local);
    EXPECT_FALSE(binding.SignFile(File()));
    ASSERT_EQ(local.Calls().size(), 1u);
    const std::string text = Utf8(local.Calls()[0].text);
    if (c.message) {
      // The bid is written: the kit's text follows the words that it went out unsigned.
      EXPECT_EQ(text, "Die Datei \"" + m_file + "\" wurde ohne Signatur geschrieben; die Signierung ist "
                      "fehlgeschlagen.\nDie Signaturkomponente meldet: " + c.message);
    } else {
      EXPECT_NE(text.find("wurde ohne Signatur geschrieben"), std::string::npos) << text;
      EXPECT_NE(text.find("Fehler -1"), std::string::npos) << text;
    }
  }
  // One check after the loop is enough: a copy left by any of the codes would still be there.
  EXPECT_FALSE(Signed());
}

TEST_F(SignatureKitTest, InABatchRunAPositiveCodeFirstSaysThatTheFileWasNotSigned) {
  // Nobody was asked in a batch run: "Abbruch durch Benutzer." alone would hide that the bid
  // went out unsigned.
  struct Case {
    int code;
    const char* reason;
  };
  const Case cases[] = {{10, "Abbruch durch Benutzer.\n"}, {2, "Die Datei konnte nicht geladen werden.\n"}};
  UseKit("signing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    setenv("FAKE_XMLSIGN_CODE", std::to_string(c.code).c_str(), 1);
    ScriptedUserInterface batch;
    // The expected text matches the one of the interactive test above, so a batch run must not
    // shorten or change the report.
    batch.batchRun = true;
    SignatureKitBinding binding(batch);
    EXPECT_FALSE(binding.SignFile(File()));
    ASSERT_EQ(batch.Calls().size(), 1u);
    EXPECT_EQ(Utf8(batch.Calls()[0].text), "Die Datei \"" + m_file +
                                               "\" wurde ohne Signatur geschrieben; die Signierung ist "
                                               "fehlgeschlagen.\nDie Signaturkomponente meldet: " + c.reason);
  }
  EXPECT_FALSE(Signed());
}

TEST_F(SignatureKitTest, PathOf260UnitsIsRefusedAndOf259Passed) {
  UseKit("signing");
  SignatureKitBinding binding(ui);
  const std::u16string folder = platform::FromUtf8(m_dir.string()) + u"/";
  // Keeps the subtraction below from wrapping round and leaves room for a real file name: a folder
  // of 60 units is padded with 199 letters to reach 259.
  ASSERT_LT(folder.size(), 200u);
  const std::u16string longest = folder + std::u16string(259 - folder.size(), u'a');
  ASSERT_EQ(longest.size(), 259u);
  // The kit gets the whole path.
  EXPECT_TRUE(binding.SignFile(longest));
  EXPECT_TRUE(fs::exists(Utf8(longest) + ".sxml"));
  // The trailing space marks the end of the path in the log, so a path cut short or lengthened
  // would not match.
  EXPECT_NE(Log().find("CreateXMLSignature " + Utf8(longest) + " "), std::string::npos);
  // One more letter makes 260 units. The single message counted next also proves that the 259 unit
  // path raised none.
  EXPECT_FALSE(binding.SignFile(longest + u"a"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("260"), std::string::npos);
  // The longer path must be missing from the log: the refusal comes before the kit is asked to
  // sign.
  EXPECT_EQ(Log().find("CreateXMLSignature " + Utf8(longest) + "a"), std::string::npos);
}

}  // namespace
