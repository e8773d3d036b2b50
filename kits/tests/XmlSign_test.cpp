// The signature kit as the program loads it: libxmlsign driven with a scripted card object, and
// libxmlsgui's card in a process without QApplication. The signed files are checked by xmlsec1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "kits/xmlsign/XmlsCard.h"
#include "platform/codepage.h"
#include "platform/kits.h"
#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;

using CreateSigner = void* (*)();
using CreateSignature = int (*)(void*, const char16_t*, void*, char16_t*);
using DestroySigner = void (*)(void*);
using CreateCard = void* (*)();
using DestroyCard = void (*)(void*);

// Must open the fixture signer.p12, since ScriptedCard hands it out by default; the wrong-PIN case
// below relies on using a different one.
constexpr char kPin[] = "4711";
// The tests search the signed text for this Total element and for the closing GAEB tag right after
// the signature, so changing either here means changing those searches.
constexpr char kBid[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">\n"
    "  <GAEBInfo><Version>3.1</Version><ProgName>Tendiro 3.17 20100823</ProgName></GAEBInfo>\n"
    "  <Award><DP>84</DP><BoQ><BoQInfo><Name>Einfamilienhaus</Name>"
    "<Totals><Total>1234.56</Total></Totals></BoQInfo></BoQ></Award>\n"
    "</GAEB>\n";

std::string Certificate() { return std::string(XMLSIGN_TEST_DATA) + "/signer.p12"; }
std::string TrustedPem() { return std::string(XMLSIGN_TEST_DATA) + "/signer.pem"; }

// A card object whose answers the test sets; it counts the PIN questions.
struct ScriptedCard : XmlsCard {
  // Returned by CanAsk. Anything but XMLS_OK makes the kit's Sign return that value before it
  // loads the document.
  int ready = XMLS_OK;
  std::string certificate = Certificate();
  std::string pin = kPin;
  int pinAnswer = XMLS_OK;
  int asked = 0;

  // Fills the base with the magic and the three callbacks, all of which Sign checks before its
  // first call. Tests pass the card as void* and the kit casts it back to XmlsCard*, so the base
  // has to stay at the start of the object; a virtual function here would shift it.
  ScriptedCard() : XmlsCard{XMLS_CARD_MAGIC, CanAsk, CertificatePath, AskPin} {}

  static ScriptedCard& Of(XmlsCard* card) { return *static_cast<ScriptedCard*>(card); }
  static int CanAsk(XmlsCard* card) { return Of(card).ready; }
  static int CertificatePath(XmlsCard* card, char* path, std::size_t capacity) {
    const std::string& file = Of(card).certificate;
    // The copy needs size + 1 bytes for the terminating zero, so with a capacity of 10 a path of 9
    // characters still fits and one of 10 is refused.
    if (file.empty() || file.size() >= capacity) return XMLS_NO_CERTIFICATE;
    std::memcpy(path, file.c_str(), file.size() + 1);
    return XMLS_OK;
  }
  static int AskPin(XmlsCard* card, const char*, char* pin, std::size_t capacity) {
    ScriptedCard& self = Of(card);
    // Counted before any answer is chosen, so a cancelled question also counts as one.
    ++self.asked;
    if (self.pinAnswer != XMLS_OK) return self.pinAnswer;
    if (self.pin.size() >= capacity) return XMLS_NO_PRIVATE_KEY;
    std::memcpy(pin, self.pin.c_str(), self.pin.size() + 1);
    return XMLS_OK;
  }
};

// Runs a command without a shell; its exit code.
int Run(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  // A command ended by a signal gives -1, which no exit code can equal because those run from 0 to
  // 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every non-zero result means false, including an xmlsec1 that cannot be started, so a negative
// check only tells something next to a positive one.
bool Verified(const fs::path& signedFile) {
  return Run("xmlsec1 --verify --trusted-pem '" + TrustedPem() + "' '" + signedFile.string() + "'") == 0;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own folder, configuration and freshly written bid, plus the entry points of
// both libraries looked up by name.
class XmlSignKit : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes running side by side apart; leftovers under the
    // same name are removed before use.
    m_dir = fs::path(testing::TempDir()) /
            ("xmlsign-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "config");
    // The variable has to change before RegistryReload, here and in TearDown; the other way round
    // the reload would still run under the old setting.
    setenv("TENDIRO_CONFIG_DIR", (m_dir / "config").c_str(), 1);
    platform::RegistryReload();
    const std::vector<std::string> folders{XMLSIGN_KIT_DIR};
    m_signer = platform::OpenKit("xmlsign", folders);
    m_card = platform::OpenKit("xmlsgui", folders);
    // A fatal failure in SetUp keeps the test body from running, but TearDown still runs.
    ASSERT_NE(m_signer, nullptr);
    ASSERT_NE(m_card, nullptr);
    // The compiler cannot check these casts: the aliases above must be kept in step by hand with
    // the extern "C" signatures in the kit.
    m_createSigner = reinterpret_cast<CreateSigner>(platform::KitSymbol(m_signer, "CreateXMLSigner"));
    m_createSignature = reinterpret_cast<CreateSignature>(platform::KitSymbol(m_signer, "CreateXMLSignature"));
    m_destroySigner = reinterpret_cast<DestroySigner>(platform::KitSymbol(m_signer, "DestroyXMLSigner"));
    m_createCard = reinterpret_cast<CreateCard>(platform::KitSymbol(m_card, "CreateSmartcardSignerObject"));
    m_destroyCard = reinterpret_cast<DestroyCard>(platform::KitSymbol(m_card, "DestroySmartcardSignerObject"));
    ASSERT_TRUE(m_createSigner && m_createSignature && m_destroySigner && m_createCard && m_destroyCard);
    m_bid = m_dir / "Angebot.x84";
    // The temporary stream closes at the end of the statement, so the bid is complete on disk
    // before a test signs it. Binary mode lets it be compared byte for byte later.
    std::ofstream(m_bid, std::ios::binary) << kBid;
  }
  void TearDown() override {
    platform::CloseKit(m_signer);
    platform::CloseKit(m_card);
    unsetenv("TENDIRO_CONFIG_DIR");
    platform::RegistryReload();
    fs::remove_all(m_dir);
  }

  // Signs `path` (as the program passes it: a 260-unit buffer) with the card; the kit's code.
  int Sign(const std::u16string& path, void* card) {
    // Zero-filled, so a shorter path ends in a zero by itself. A path of 260 units fills the
    // buffer completely and leaves none, which is how the test reaches the kit's check for a
    // missing terminator.
    std::array<char16_t, 260> buffer{};
    path.copy(buffer.data(), std::min(path.size(), buffer.size()));
    // Cleared on each call, so a name left by an earlier signing cannot pass for output of this
    // one.
    m_output.fill(0);
    void* signer = m_createSigner();
    // ASSERT_NE cannot be used in a function that returns a value. Going on with null is harmless
    // to the process: CreateXMLSignature answers XMLS_INTERNAL and DestroyXMLSigner ignores it.
    EXPECT_NE(signer, nullptr);
    const int code = m_createSignature(signer, buffer.data(), card, m_output.data());
    m_destroySigner(signer);
    return code;
  }
  std::u16string Bid() const { return platform::FromUtf8(m_bid.string()); }
  // The suffix is appended, not swapped for the extension: Angebot.x84 becomes Angebot.x84.sxml,
  // as in the kit.
  fs::path Signed() const { return m_bid.string() + ".sxml"; }

  fs::path m_dir;
  fs::path m_bid;
  void* m_signer = nullptr;
  void* m_card = nullptr;
  CreateSigner m_createSigner = nullptr;
  CreateSignature m_createSignature = nullptr;
  DestroySigner m_destroySigner = nullptr;
  CreateCard m_createCard = nullptr;
  DestroyCard m_destroyCard = nullptr;
  // Matches the kit's kOutputUnits: at most 260 units of name and the zero. For a longer name the
  // kit writes nothing and still answers XMLS_OK.
  std::array<char16_t, 261> m_output{};
};

TEST_F(XmlSignKit, SignsIntoTheSxmlFileWhichXmlsecVerifies) {
  ScriptedCard card;
  ASSERT_EQ(Sign(Bid(), &card), XMLS_OK);
  EXPECT_EQ(card.asked, 1);
  ASSERT_TRUE(fs::exists(Signed()));
  EXPECT_EQ(Read(m_bid), kBid);  // the bid itself stays as written
  EXPECT_EQ(platform::ToUtf8(m_output.data()), Signed().string());
  EXPECT_TRUE(Verified(Signed()));
  // Enveloped: the signature is the document element's last child, the bid's content stays.
  const std::string text = Read(Signed());
  EXPECT_NE(text.find("<Total>1234.56</Total>"), std::string::npos);
  EXPECT_NE(text.find("http://www.w3.org/2000/09/xmldsig#enveloped-signature"), std::string::npos);
  // The two tags touch because the signature is added after the root's last whitespace and the
  // document is dumped without formatting.
  EXPECT_NE(text.find("</Signature></GAEB>"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(m_dir))  // no temporary file left
    EXPECT_TRUE(entry.path() == m_bid || entry.path() == Signed() || entry.path().filename() == "config")
        << entry.path();

  // A changed amount no longer verifies.
  std::string changed = text;
  // Replaces the 7 characters of 1234.56 with as many, so just one digit differs and the XML stays
  // well-formed.
  changed.replace(changed.find("1234.56"), 7, "9234.56");
  std::ofstream(m_dir / "changed.sxml", std::ios::binary) << changed;
  // Meaningful because the unchanged file passed the same command above.
  EXPECT_FALSE(Verified(m_dir / "changed.sxml"));
}

TEST_F(XmlSignKit, FailuresAnswerTheirCodeAndWriteNoSxml) {
  const fs::path notXml = m_dir / "kaputt.x84";
  std::ofstream(notXml) << "<GAEB><Award>";
  struct Case {
    const char* name;
    std::u16string path;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*script)(ScriptedCard&);
    int code;
    int asked;  // PIN questions
  };
  auto none = [](ScriptedCard&) {};
  // The PIN counts follow the order of steps in Sign: path, card, document, certificate file, PIN,
  // key. A missing certificate file stops before the question and gives 0; the PEM file can be
  // read, so the question is asked once and loading the key then fails.
  const Case cases[] = {
      {"empty name", u"", none, XMLS_INVALID_NAME, 0},
      {"no zero within 260 units", std::u16string(260, u'a'), none, XMLS_INVALID_NAME, 0},
      {"unpaired surrogate", Bid() + u"\xD800", none, XMLS_INVALID_NAME, 0},
      {"missing file", Bid() + u".fehlt", none, XMLS_CANNOT_LOAD, 0},
      {"no XML", platform::FromUtf8(notXml.string()), none, XMLS_CANNOT_LOAD, 0},
      {"nobody to ask", Bid(), [](ScriptedCard& c) { c.ready = XMLS_CANCELLED; }, XMLS_CANCELLED, 0},
      {"PIN cancelled", Bid(), [](ScriptedCard& c) { c.pinAnswer = XMLS_CANCELLED; }, XMLS_CANCELLED, 1},
      {"no certificate", Bid(), [](ScriptedCard& c) { c.certificate.clear(); }, XMLS_NO_CERTIFICATE, 0},
      {"certificate file missing", Bid(), [](ScriptedCard& c) { c.certificate += ".fehlt"; }, XMLS_NO_CERTIFICATE, 0},
      {"certificate not PKCS#12", Bid(), [](ScriptedCard& c) { c.certificate = TrustedPem(); }, XMLS_NO_PRIVATE_KEY, 1},
      {"wrong PIN", Bid(), [](ScriptedCard& c) { c.pin = "1234"; }, XMLS_NO_PRIVATE_KEY, 1},
      {"empty PIN", Bid(), [](ScriptedCard& c) { c.pin.clear(); }, XMLS_NO_PRIVATE_KEY, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new card per case starts with asked at 0 and with answers that would succeed; the script
    // changes only the one under test.
    ScriptedCard card;
    c.script(card);
    EXPECT_EQ(Sign(c.path, &card), c.code);
    EXPECT_EQ(card.asked, c.asked);
    EXPECT_FALSE(fs::exists(Signed()));
    EXPECT_EQ(m_output[0], 0);
  }
  // Not a card of the kit: refused without touching it.
  std::array<char, sizeof(XmlsCard)> foreign{};
  // The path is valid, so the refusal comes from the card check; the zeroed callbacks alone are
  // enough for it.
  EXPECT_EQ(Sign(Bid(), foreign.data()), XMLS_INTERNAL);
}

TEST_F(XmlSignKit, AnSxmlThatCannotBeReplacedIsCode3AndStaysAsItWas) {
  // A file cannot be renamed over a folder, so signing itself succeeds and only the last step,
  // writing the result, fails.
  fs::create_directory(Signed());  // a folder where the signed file belongs
  std::ofstream(Signed() / "inhalt") << "bleibt";
  ScriptedCard card;
  EXPECT_EQ(Sign(Bid(), &card), XMLS_CANNOT_WRITE);
  EXPECT_TRUE(fs::is_directory(Signed()));
  EXPECT_EQ(Read(Signed() / "inhalt"), "bleibt");
  // The dot after sxml matters: the folder's own name ends in .sxml and does not match, while a
  // name with something appended to it does.
  for (const auto& entry : fs::directory_iterator(m_dir))
    EXPECT_EQ(entry.path().string().find(".sxml."), std::string::npos) << entry.path();  // no temporary left
}

TEST_F(XmlSignKit, TheCardWithoutQApplicationCancelsAtOnceAndReadsItsFileFromTheProfile) {
  void* card = m_createCard();
  ASSERT_NE(card, nullptr);
  auto* own = static_cast<XmlsCard*>(card);
  // Checked first because the callbacks below are called through this layout.
  ASSERT_EQ(own->magic, XMLS_CARD_MAGIC);
  std::array<char, 4096> path{};
  // Nothing configured, then a file that is not there, then the fixture.
  EXPECT_EQ(own->certificatePath(own, path.data(), path.size()), XMLS_NO_CERTIFICATE);
  const std::u16string key = u"Software\\Orvo\\Tendiro_L\\Defaults";
  // The added x names a file that does not exist, so a configured but missing certificate must
  // give the same code as no setting at all.
  ASSERT_TRUE(platform::RegistrySetValue(platform::RegistryRoot::CurrentUser, key, u"SignaturZertifikat",
                                         platform::RegistryValue::String(platform::FromUtf8(Certificate() + "x"))));
  EXPECT_EQ(own->certificatePath(own, path.data(), path.size()), XMLS_NO_CERTIFICATE);
  ASSERT_TRUE(platform::RegistrySetValue(platform::RegistryRoot::CurrentUser, key, u"SignaturZertifikat",
                                         platform::RegistryValue::String(platform::FromUtf8(Certificate()))));
  ASSERT_EQ(own->certificatePath(own, path.data(), path.size()), XMLS_OK);
  EXPECT_EQ(std::string(path.data()), Certificate());
  // A run without windows: no dialog, code 10 before the file is even read.
  EXPECT_EQ(own->canAsk(own), XMLS_CANCELLED);
  std::array<char, 256> pin{};
  // The card refuses here on its own account, without relying on the caller having asked canAsk
  // first.
  EXPECT_EQ(own->askPin(own, path.data(), pin.data(), pin.size()), XMLS_CANCELLED);
  EXPECT_EQ(Sign(u"/nicht/vorhanden.x84", card), XMLS_CANCELLED);
  EXPECT_EQ(Sign(Bid(), card), XMLS_CANCELLED);
  EXPECT_FALSE(fs::exists(Signed()));
  // Created by the kit, so it is handed back to the kit's own function and not deleted here.
  m_destroyCard(card);
}

TEST_F(XmlSignKit, OnlyTheFiveEntryPointsAreExported) {
  struct Library {
    const char* file;
    std::set<std::string> entries;
  };
  const Library libraries[] = {
      {"libxmlsign.so", {"CreateXMLSigner", "CreateXMLSignature", "DestroyXMLSigner"}},
      {"libxmlsgui.so", {"CreateSmartcardSignerObject", "DestroySmartcardSignerObject"}},
  };
  for (const Library& library : libraries) {
    SCOPED_TRACE(library.file);
    const std::string command =
        std::string("nm -D --defined-only '") + XMLSIGN_KIT_DIR + "/" + library.file + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
      std::istringstream fields(line);
      std::string address, type, name;
      // A line of nm reads address, type, name, such as "0000000000001139 T CreateXMLSigner";
      // lines with fewer fields are skipped. Type A marks absolute symbols, which are not entry
      // points.
      if (fields >> address >> type >> name && type != "A") exported.insert(name);
    }
    // The error output of nm is discarded, so its exit status is what reveals a library it could
    // not read.
    EXPECT_EQ(::pclose(pipe), 0);
    // Comparing whole sets catches a missing entry point as well as an extra symbol that leaks
    // out.
    EXPECT_EQ(exported, library.entries);
  }
}

}  // namespace
