// The program Tendiro_L run as a child process, without display, on the sample tenders.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/ModelAccess.h"
#include "app/core/tests/DamagedFiles.h"
#include "app/core/tests/LocalHttpServer.h"
#include "gaeb/model/GAEB_FileFormat.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/registry.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace xercesc;

struct Outcome {
  int exitCode = -1;
  std::string err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Example(const char* extension) { return std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus." + extension; }

class TendiroProgram : public testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    m_dir = fs::temp_directory_path() / ("tendiro_program_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(counter++));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "config");
  }
  void TearDown() override { fs::remove_all(m_dir); }

  fs::path Path(const std::string& name) const { return m_dir / name; }
  // The sample of that extension with its first `from` replaced by `to`, written as `name`; an
  // empty path when the sample lacks `from`.
  fs::path SampleWith(const char* extension, const std::string& from, const std::string& to,
                      const std::string& name) const {
    std::string tender = ReadAll(Example(extension));
    const std::size_t at = tender.find(from);
    if (at == std::string::npos) return {};
    tender.replace(at, from.size(), to);
    std::ofstream(Path(name), std::ios::binary) << tender;
    return Path(name);
  }

  // Runs the program with the arguments, a profile of its own and no display; standard error is
  // caught in a file. With `windowMs` the program may open its window (on Qt's offscreen
  // platform) and is ended after that many milliseconds when it still runs; its exit code then
  // stays -1. `workDir`, when given, is the program's working folder.
  Outcome Start(const std::vector<std::string>& arguments, int windowMs = 0, const fs::path& workDir = {}) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "TENDIRO_CONFIG_DIR" && name != "QT_QPA_PLATFORM" &&
          name != "TMPDIR")
        environment.push_back(text);
    }
    environment.push_back("TENDIRO_CONFIG_DIR=" + (m_dir / "config").string());
    // The program's temporary files, and its start's look for stale ones, stay in the test's folder.
    environment.push_back("TMPDIR=" + m_dir.string());
    if (windowMs > 0) environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.insert(environment.end(), m_environment.begin(), m_environment.end());

    std::vector<std::string> argv{m_program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string errPath = (m_dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    Outcome run;
    const int spawned = posix_spawn(&pid, m_program.c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << m_program;
      return run;
    }
    int status = 0;
    bool ended = false;
    if (windowMs == 0) {
      ended = ::waitpid(pid, &status, 0) == pid;
    } else {
      for (int waited = 0; !ended && waited < windowMs; waited += 20) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended && m_seenEnough && m_seenEnough()) break;
        if (!ended) ::usleep(20000);
      }
      if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
      }
    }
    if (ended && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.err = ReadAll(errPath);
    return run;
  }

  fs::path m_dir;
  std::string m_program = TENDIRO_PROGRAM;
  std::vector<std::string> m_environment;  // added to the environment of each start
  // Ends a window start before its time once true: a slow start (a sanitizer build on a busy
  // machine) gets the whole time, a quick one does not wait it out.
  std::function<bool()> m_seenEnough;
};

// ---- the log read with Xerces-C++

std::string Utf8(const XMLCh* text) {
  if (!text) return {};
  TranscodeToStr utf8(text, "UTF-8");
  return reinterpret_cast<const char*>(utf8.str());
}

struct Element {
  std::string name;
  std::string text;
};

class CountingErrors : public HandlerBase {
 public:
  void warning(const SAXParseException&) override {}
  void error(const SAXParseException& e) override { Note(e); }
  void fatalError(const SAXParseException& e) override { Note(e); }
  std::string errors;

 private:
  void Note(const SAXParseException& e) {
    errors += "line " + std::to_string(e.getLineNumber()) + ": " + Utf8(e.getMessage()) + "\n";
  }
};

struct ParsedLog {
  bool wellFormed = false;
  std::string errors;
  std::string rootName;
  std::vector<Element> children;  // the root's child elements with their text content

  const Element* Find(const std::string& name) const {
    for (const Element& e : children)
      if (e.name == name) return &e;
    return nullptr;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Element& e : children) names.push_back(e.name);
    return names;
  }
};

ParsedLog ParseLog(const fs::path& path) {
  ParsedLog parsed;
  XMLPlatformUtils::Initialize();
  {
    XercesDOMParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    CountingErrors handler;
    parser.setErrorHandler(&handler);
    try {
      parser.parse(path.c_str());
    } catch (...) {
      handler.errors += "exception\n";
    }
    parsed.errors = handler.errors;
    DOMDocument* document = parser.getDocument();
    parsed.wellFormed = parser.getErrorCount() == 0 && handler.errors.empty() && document &&
                        document->getDocumentElement();
    if (parsed.wellFormed) {
      DOMElement* root = document->getDocumentElement();
      parsed.rootName = Utf8(root->getTagName());
      for (DOMElement* child = root->getFirstElementChild(); child; child = child->getNextElementSibling())
        parsed.children.push_back({Utf8(child->getTagName()), Utf8(child->getTextContent())});
    }
  }
  XMLPlatformUtils::Terminate();
  return parsed;
}

// Every line of the file ends in exactly one CR LF.
void ExpectCrLfLines(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
    } else if (bytes[i] == '\r') {
      ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR without LF at byte " << i;
    }
  }
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// ---- validation

TEST_F(TendiroProgram, ValidatesEachSampleFormat) {
  for (const char* format : {"x83", "d83", "p83"}) {
    SCOPED_TRACE(format);
    const fs::path log = Path(std::string("log-") + format + ".xml");
    std::ofstream(log) << "alter Inhalt";  // replaced
    const Outcome run = Start({"/BC", "/validate", log.string(), Example(format)});
    EXPECT_EQ(run.exitCode, 0) << run.err;

    const std::string bytes = ReadAll(log);
    ExpectCrLfLines(bytes);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TendiroLog><Info>", 0), 0u);
    const ParsedLog parsed = ParseLog(log);
    ASSERT_TRUE(parsed.wellFormed) << parsed.errors << bytes;
    EXPECT_EQ(parsed.rootName, "TendiroLog");
    ASSERT_FALSE(parsed.children.empty());
    EXPECT_EQ(parsed.children.front().name, "Info");
    EXPECT_EQ(parsed.children.front().text.rfind("Prüfprotokoll der Datei \"" + Example(format) + "\" am ", 0), 0u)
        << parsed.children.front().text;

    // A tender has no prices yet: one line per item, and no contractor.
    const Element* errors = parsed.Find("D84Errors");
    ASSERT_TRUE(errors) << bytes;
    EXPECT_EQ(Count(errors->text, "fehlt der EP.\n"), Count(ReadAll(Example("x83")), "<Item ")) << errors->text;
    EXPECT_NE(errors->text.find("Autragnehmer 'Name1' fehlt."), std::string::npos);
    EXPECT_EQ(Count(errors->text, "fehlt der Zuschlag.\n"), 1);
    EXPECT_NE(errors->text.find("Mehrwertsteuerangabe fehlt."), std::string::npos);  // the profile is not read

    const Element* totals = parsed.Find("Summen");
    ASSERT_TRUE(totals);
    EXPECT_NE(totals->text.find("0.00"), std::string::npos);
    EXPECT_EQ(parsed.Names().back(), "Summen");
  }
}

TEST_F(TendiroProgram, LogStaysWellFormedWithMarkupAndControlCharactersInTheFileName) {
  const fs::path tender = Path("Los & \"1\" <'A'>\x01.x83");
  fs::copy_file(Example("x83"), tender);
  const fs::path log = Path("log.xml");
  const Outcome run = Start({"/BC", "/validate", log.string(), tender.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const ParsedLog parsed = ParseLog(log);
  ASSERT_TRUE(parsed.wellFormed) << parsed.errors << ReadAll(log);
  ASSERT_FALSE(parsed.children.empty());
  EXPECT_NE(parsed.children.front().text.find("Los & \"1\" <'A'>\xEF\xBF\xBD.x83\" am "), std::string::npos)
      << parsed.children.front().text;
}

TEST_F(TendiroProgram, UnreadableInputStillGivesALogButFails) {
  const fs::path log = Path("log.xml");
  const Outcome run = Start({"/BC", "/validate", log.string(), Path("fehlt.x83").string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("konnte nicht gelesen werden"), std::string::npos) << run.err;
  const ParsedLog parsed = ParseLog(log);
  ASSERT_TRUE(parsed.wellFormed) << parsed.errors;
  EXPECT_TRUE(parsed.Find("Error")) << ReadAll(log);
  EXPECT_FALSE(parsed.Find("Summen"));
}

// A tender of a later GAEB DA XML version would be read as foreign elements and give an empty
// bid: it is refused with one message, and the log says why.
TEST_F(TendiroProgram, LaterXmlVersionIsRefusedWithOneMessage) {
  const std::string tender = std::string(TENDIRO_CORE_TEST_DATA) + "/x83-version-33.x83";
  const std::string message = "GAEB DA XML 3.3 wird nicht unterstützt; gelesen werden 3.0 und 3.1.";

  const fs::path bid = Path("Angebot.x84");
  const Outcome exported = Start({"/BC", "/export", bid.string(), tender});
  EXPECT_EQ(exported.exitCode, 2) << exported.err;
  EXPECT_EQ(Count(exported.err, message), 1) << exported.err;
  EXPECT_EQ(Count(exported.err, "Fehler: "), 1) << exported.err;
  EXPECT_FALSE(fs::exists(bid));

  const fs::path log = Path("log.xml");
  const Outcome validated = Start({"/BC", "/validate", log.string(), tender});
  EXPECT_EQ(validated.exitCode, 2) << validated.err;
  const ParsedLog parsed = ParseLog(log);
  ASSERT_TRUE(parsed.wellFormed) << parsed.errors;
  const Element* error = parsed.Find("Error");
  ASSERT_TRUE(error) << ReadAll(log);
  EXPECT_NE(error->text.find(message), std::string::npos) << error->text;
}

TEST_F(TendiroProgram, LogInAMissingFolderIsReported) {
  const fs::path log = Path("kein/Ordner/log.xml");
  const Outcome run = Start({"/BC", "/validate", log.string(), Example("x83")});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_NE(run.err.find("konnte nicht geschrieben werden"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(log));
}

// ---- export

std::u16string Wide(const fs::path& path) { return platform::FromUtf8(path.string()); }

// Reads a written bid back through the GAEB library, whatever its format.
std::unique_ptr<GXML_GAEB> ReadBack(const fs::path& path) {
  auto root = std::make_unique<GXML_GAEB>();
  root->SetOptions(u"enableGaeb90");
  root->SetOptions(u"enableGaeb2000");
  EXPECT_TRUE(root->ReadFile(Wide(path).c_str())) << path;
  return root;
}

std::vector<GXML_Object*> NodesOfType(GXML_Object* root, int typeId) {
  std::vector<GXML_Object*> found, stack{root};
  while (!stack.empty()) {
    GXML_Object* node = stack.back();
    stack.pop_back();
    if (core::IsType(node, typeId)) found.push_back(node);
    for (int i = core::ChildCount(node) - 1; i >= 0; --i) stack.push_back(core::ChildAt(node, i));
  }
  return found;
}

std::string Text(GXML_Object* member) { return platform::ToUtf8(core::Text(member)); }

struct ExportCase {
  const char* tender;
  const char* format;  // what the source format selects, whatever the output's name says
};

TEST_F(TendiroProgram, ExportsEachSampleInItsSourceFormat) {
  const ExportCase cases[] = {{"d83", "GAEB90"}, {"p83", "GAEB2000"}, {"x83", "GAEBDAXML"}};
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.tender);
    const fs::path bid = Path(std::string("Angebot-") + c.tender + ".x84");
    const Outcome run = Start({"/BC", "/export", bid.string(), Example(c.tender)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The tender has no prices: the findings went to standard error, and the bid was written
    // as pressing "Export" would.
    EXPECT_NE(run.err.find("fehlt der EP"), std::string::npos) << run.err;
    ASSERT_TRUE(fs::exists(bid));
    EXPECT_EQ(platform::ToUtf8(GAEB_GetFileFormat(Wide(bid).c_str())), c.format);

    auto root = ReadBack(bid);
    ASSERT_TRUE(root->Award());
    EXPECT_EQ(Text(root->Award()->DP()), "84");
    // GAEB 90 has no markup items of its own: the markup item comes back as an item.
    EXPECT_EQ(NodesOfType(root.get(), GXML_Item::kTypeId).size() + NodesOfType(root.get(), GXML_MarkupItem::kTypeId).size(),
              6u);
  }
}

// The sample priced completely and saved as an own document.
void WritePricedDocument(const fs::path& document) {
  GXML_GAEB tender;
  ASSERT_TRUE(tender.ReadFile(Wide(Example("x83")).c_str()));
  int n = 0;
  for (GXML_Object* node : NodesOfType(&tender, GXML_Item::kTypeId))
    CORE_ENSURE(static_cast<GXML_Item*>(node), UP)->SetText(n++ % 2 ? u"12.50" : u"1000.25");
  for (GXML_Object* node : NodesOfType(&tender, GXML_MarkupItem::kTypeId))
    CORE_ENSURE(static_cast<GXML_MarkupItem*>(node), Markup)->SetText(u"3.5");
  for (GXML_Object* node : NodesOfType(&tender, GXML_TextComplement::kTypeId)) {
    GXML_Object* body = static_cast<GXML_TextComplement*>(node)->ComplBody();
    ASSERT_TRUE(body);
    GXML_Object* span = core::ChildAt(body, 0);
    (span ? span : body)->SetText(u"Muster");
  }
  CORE_ENSURE(CORE_ENSURE(tender.Award(), CTR), Address)->AddName1()->SetText(u"Muster & Söhne Bau GmbH");
  CORE_SET_NUMBER(CORE_ENSURE(CORE_ENSURE(tender.Award()->BoQ(), BoQInfo), Totals), VAT, 19.0);
  ASSERT_TRUE(tender.WriteFile(Wide(document).c_str()));
}

TEST_F(TendiroProgram, PricedDocumentIsExportedWithoutFindings) {
  const fs::path document = Path("Einfamilienhaus.tdx");
  WritePricedDocument(document);

  const fs::path bid = Path("Einfamilienhaus.x84");
  const Outcome run = Start({"/BC", "/no_export_button", "/export", bid.string(), document.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("fehlt"), std::string::npos) << run.err;

  auto root = ReadBack(bid);
  ASSERT_TRUE(root->Award());
  EXPECT_EQ(Text(root->Award()->DP()), "84");
  EXPECT_EQ(Text(root->Award()->CTR()->Address()->Name1()), "Muster & Söhne Bau GmbH");
  const auto items = NodesOfType(root.get(), GXML_Item::kTypeId);
  ASSERT_EQ(items.size(), 5u);
  for (std::size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(GAEB_ToDouble(core::Text(static_cast<GXML_Item*>(items[i])->UP())), i % 2 ? 12.5 : 1000.25);
  ASSERT_TRUE(root->GAEBInfo() && root->GAEBInfo()->ProgName());
  EXPECT_EQ(Text(root->GAEBInfo()->ProgName()).rfind("Tendiro 3.17", 0), 0u);
}

// The program's own bid carries unit prices and item totals, no quantities: its validation sums
// the item totals and comes to the total of the document it was written from, and says so.
TEST_F(TendiroProgram, ABidWithoutQuantitiesIsSummedFromItsItemTotals) {
  const fs::path document = Path("Einfamilienhaus.tdx");
  WritePricedDocument(document);
  const fs::path bid = Path("Einfamilienhaus.x84");
  ASSERT_EQ(Start({"/BC", "/export", bid.string(), document.string()}).exitCode, 0);
  ASSERT_EQ(Count(ReadAll(bid), "<Qty>"), 0) << "the bid is expected to carry no quantities";

  const auto totals = [&](const fs::path& input) {
    const fs::path log = Path("log.xml");
    EXPECT_EQ(Start({"/BC", "/validate", log.string(), input.string()}).exitCode, 0);
    const std::string text = ReadAll(log);
    const std::size_t from = text.find("<Summen>");
    return from == std::string::npos ? std::string() : text.substr(from, text.find("</Summen>") - from);
  };
  const std::string ofDocument = totals(document);
  const std::string ofBid = totals(bid);
  EXPECT_NE(ofDocument.find("aus Menge mal Einheitspreis"), std::string::npos) << ofDocument;
  EXPECT_NE(ofBid.find("aus den Gesamtbeträgen der Positionen"), std::string::npos) << ofBid;
  const auto total = [](const std::string& block) {
    const std::size_t at = block.find("<Summe>");
    return at == std::string::npos ? std::string() : block.substr(at, block.find("</Summe>") - at);
  };
  EXPECT_FALSE(total(ofDocument).empty()) << ofDocument;
  EXPECT_EQ(total(ofBid), total(ofDocument));
}

// An item without its whole OZ never reaches a bid: the check names it by its short text and the
// item before it and stops the export.
TEST_F(TendiroProgram, ItemsWithoutOzStopTheBid) {
  struct Case {
    const char* extension;
    std::string from, to;
  };
  const Case cases[] = {{"p83", "[OZ]01010020[end]", "[OZ][end]"},
                        {"x83", "<Item ID=\"I-0101-0020\" RNoPart=\"0020\">", "<Item ID=\"I-0101-0020\">"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const fs::path input = SampleWith(c.extension, c.from, c.to, std::string("ohne-oz.") + c.extension);
    ASSERT_FALSE(input.empty());
    const fs::path bid = Path(std::string("Angebot.") + c.extension);
    const Outcome run = Start({"/BC", "/export", bid.string(), input.string()});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("Die Position \"Baugrube ausheben\" nach der Position OZ=\"1. 1.  10\" hat keine "
                           "vollständige OZ"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(bid));
  }
}

// The client's name of record 03 passes the whole chain (GAEB 90 model, XML model, back) and
// stands in the bid as it stood in the tender; no postcode is made up on the way.
TEST_F(TendiroProgram, ClientNameOfAGaeb90TenderComesBackAsItStood) {
  const std::string tender = std::string(TENDIRO_CORE_TEST_DATA) + "/d83-long-client-name.d83";
  const std::string name = "Landesamt fuer Hochwasserschutz und Wasserwirtschaft Sachsen";
  ASSERT_NE(ReadAll(tender).find("\r\n03" + name), std::string::npos);

  const fs::path bid = Path("Angebot.d84");
  const Outcome run = Start({"/BC", "/export", bid.string(), tender});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("PLZ"), std::string::npos) << "no finding on the postcode the format lacks";
  EXPECT_NE(ReadAll(bid).find("\r\n03" + name + "            000004\r\n"), std::string::npos) << ReadAll(bid);
}

TEST_F(TendiroProgram, ExportFailuresWriteNoBidAndSayWhy) {
  const fs::path bid = Path("Angebot.d84");
  const fs::path text = Path("kein-lv.txt");
  std::ofstream(text) << "Dies ist kein Leistungsverzeichnis.\n";
  struct FailureCase {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
    fs::path output;
  };
  const FailureCase cases[] = {
      {{"/BC", "/export", bid.string(), Path("fehlt.d83").string()}, 2, "kann nicht geöffnet werden", bid},
      {{"/BC", "/export", bid.string(), text.string()}, 2, "keine Vergabe", bid},
      // Without the "Export" button the findings of an unpriced tender stop the export.
      {{"/BC", "/no_export_button", "/export", bid.string(), Example("d83")}, 3, "hat den Export angehalten", bid},
      {{"/BC", "/export", Path("kein/Ordner/Angebot.d84").string(), Example("d83")}, 4,
       "konnte nicht geschrieben werden", Path("kein/Ordner/Angebot.d84")},
      {{"/BC", "/export", bid.string()}, 1, "Aufruf: Tendiro_L /BC /export", bid},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome run = Start(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(c.output));
  }
}

// ---- damaged files

// A tender or own document cut short gives no bid in any format: export and validation both end
// with exit code 2 and name the reason with its line; the validation log neither checks nor sums
// the part that was read.
TEST_F(TendiroProgram, DamagedFilesGiveNoBidAndNameTheLine) {
  std::vector<DamagedFile> damaged = CutsOf(ReadAll(std::string(TENDIRO_UI_TEST_DATA) + "/item-pages.tdx"), "tdx");
  for (const char* extension : {"x83", "p83", "d83"}) {
    const std::vector<DamagedFile> cuts = CutsOf(ReadAll(Example(extension)), extension);
    damaged.insert(damaged.end(), cuts.begin(), cuts.end());
  }
  ASSERT_EQ(damaged.size(), 16u);
  for (const DamagedFile& file : damaged) {
    SCOPED_TRACE(file.name);
    const fs::path input = Path(file.name);
    std::ofstream(input, std::ios::binary) << file.bytes;
    const fs::path bid = Path("Angebot.x84");
    const Outcome exported = Start({"/BC", "/export", bid.string(), input.string()});
    EXPECT_EQ(exported.exitCode, 2) << exported.err;
    EXPECT_FALSE(fs::exists(bid));
    EXPECT_NE(exported.err.find("\"" + input.string() + "\" ist unvollständig oder beschädigt"), std::string::npos)
        << exported.err;
    EXPECT_NE(exported.err.find("(Zeile "), std::string::npos) << exported.err;

    const fs::path log = Path("log.xml");
    const Outcome validated = Start({"/BC", "/validate", log.string(), input.string()});
    EXPECT_EQ(validated.exitCode, 2) << validated.err;
    const ParsedLog parsed = ParseLog(log);
    ASSERT_TRUE(parsed.wellFormed) << parsed.errors;
    const Element* findings = parsed.Find("D84Errors");
    ASSERT_TRUE(findings);
    EXPECT_NE(findings->text.find("unvollständig oder beschädigt"), std::string::npos) << findings->text;
    EXPECT_NE(findings->text.find("(Zeile "), std::string::npos) << findings->text;
    EXPECT_FALSE(parsed.Find("Summen"));
    fs::remove(log);
  }
}

// A tender whose name begins with "-" is named in the refusal, with the way to give it.
TEST_F(TendiroProgram, ADashFileNameIsNamedInTheRefusal) {
  fs::copy_file(Example("x83"), Path("-lv.x83"));
  const Outcome run = Start({"/BC", "/export", "bid.x84", "-lv.x83"}, 0, m_dir);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("\"-lv.x83\" ist kein bekannter Schalter"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\"./-lv.x83\""), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("bid.x84")));
  // Given with its folder it is taken.
  EXPECT_EQ(Start({"/BC", "/export", "bid.x84", "./-lv.x83"}, 0, m_dir).exitCode, 0);
}

// ---- hostile input

// A text longer than the readers' bound ends the read there: no bid, the reason on standard
// error, and no gigabytes spent on holding it.
TEST_F(TendiroProgram, ATextBeyondTheReadersBoundGivesNoBid) {
  const std::string filler(std::size_t{33} << 20, 'a');
  struct Case {
    const char* extension;
    const char* before;  // the text goes in front of this
    const char* message;
  };
  const Case cases[] = {{"x83", "Baustelle einrichten", "Ein Text ist länger als"},
                        {"p83", "Baustelle einrichten", "Ein Wert ist länger als"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const fs::path input = SampleWith(c.extension, c.before, filler + c.before, std::string("lang.") + c.extension);
    ASSERT_FALSE(input.empty());
    const fs::path bid = Path(std::string("Angebot.") + c.extension);
    const Outcome run = Start({"/BC", "/export", bid.string(), input.string()});
    EXPECT_EQ(run.exitCode, 2) << run.err.substr(0, 2000);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 2000);
    EXPECT_FALSE(fs::exists(bid));
    fs::remove(input);
  }
}

// Out of memory, a batch run ends with a German message and exit code 2, and writes nothing. The
// limit is set in a shell before the program starts; a sanitizer's own reservations would not
// start under it, so such a build leaves the case out.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(TendiroProgram, RunningOutOfMemoryEndsWithAMessageAndNoBid) {
  const fs::path input = SampleWith("x83", "Baustelle einrichten",
                                    std::string(std::size_t{30} << 20, 'a') + "Baustelle einrichten", "gross.x83");
  ASSERT_FALSE(input.empty());
  const auto limited = [&](const fs::path& tender, const fs::path& bid) {
    const std::string line = "ulimit -v 300000 && exec '" + m_program + "' /BC /export '" + bid.string() + "' '" +
                             tender.string() + "'";
    const std::string saved = m_program;
    m_program = "/bin/sh";
    const Outcome run = Start({"-c", line});
    m_program = saved;
    return run;
  };
  // The limit leaves room for an ordinary tender.
  const Outcome small = limited(Example("x83"), Path("klein.x84"));
  ASSERT_EQ(small.exitCode, 0) << small.err;
  const Outcome run = limited(input, Path("gross.x84"));
  EXPECT_EQ(run.exitCode, 2) << run.err.substr(0, 2000);
  EXPECT_NE(run.err.find("Der Arbeitsspeicher reicht für die Datei"), std::string::npos) << run.err.substr(0, 2000);
  EXPECT_FALSE(fs::exists(Path("gross.x84")));
}
#endif

// Messages that say what is wrong: an attribute given twice is no XML, a ".d83" that holds no
// record is reported by the GAEB 90 reader, not as bad XML.
TEST_F(TendiroProgram, MalformedFilesAreNamedForWhatTheyAre) {
  ASSERT_FALSE(SampleWith("x83", "<Item ID=\"I-0101-0010\" RNoPart=\"0010\">",
                          "<Item ID=\"I-0101-0010\" RNoPart=\"0010\" RNoPart=\"0011\">", "doppelt.x83")
                   .empty());
  std::ofstream(Path("leer.d83"), std::ios::binary) << "";
  std::ofstream(Path("lang.d83"), std::ios::binary) << std::string(200, '0') << "\r\n";
  struct Case {
    const char* name;
    const char* said;
    const char* notSaid;
  };
  const Case cases[] = {
      {"doppelt.x83", "Zeile 79, Spalte 19: Das Attribut &quot;RNoPart&quot; steht zweimal im Element &quot;Item&quot;", nullptr},
      {"leer.d83", "Satznummer 00 wurde nicht gefunden", "XML Fehler"},
      {"lang.d83", "Satznummer 00 wurde nicht gefunden", "XML Fehler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path bid = Path("Angebot.x84");
    EXPECT_EQ(Start({"/BC", "/export", bid.string(), Path(c.name).string()}).exitCode, 2);
    EXPECT_FALSE(fs::exists(bid));
    // The log holds every message of the read.
    const fs::path log = Path("log.xml");
    EXPECT_EQ(Start({"/BC", "/validate", log.string(), Path(c.name).string()}).exitCode, 2);
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    if (c.notSaid) {
      EXPECT_EQ(text.find(c.notSaid), std::string::npos) << text;
    }
  }
}

// A number field that holds no number of its form is an error of the read with its line, and the
// bid is not written: it would carry a made-up value (0, 12, a blank quantity) instead.
TEST_F(TendiroProgram, FieldsThatAreNoNumbersStopTheBidInEveryFormat) {
  struct Case {
    const char* extension;
    const char* from;
    const char* to;
    const char* line;  // where the log places the error
  };
  const Case cases[] = {
      {"p83", "[Menge]185.500[end]", "[Menge]1e400[end]", "Zeile 82, "},  // the item's line
      {"p83", "[Menge]185.500[end]", "[Menge]inf[end]", "Zeile 82, "},
      {"p83", "[Menge]185.500[end]", "[Menge]0x10[end]", "Zeile 82, "},
      {"p83", "[Menge]185.500[end]", "[Menge]12abc[end]", "Zeile 82, "},
      {"d83", "00000185500m3", "0000012abc0m3", "Zeile 15, "},
      {"d83", "00000185500m3", "00000inf000m3", "Zeile 15, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const fs::path input = SampleWith(c.extension, c.from, c.to, std::string("zahl.") + c.extension);
    ASSERT_FALSE(input.empty());

    const fs::path log = Path("log.xml");
    EXPECT_EQ(Start({"/BC", "/validate", log.string(), input.string()}).exitCode, 0);
    const ParsedLog parsed = ParseLog(log);
    ASSERT_TRUE(parsed.wellFormed) << parsed.errors;
    bool reported = false;
    for (const Element& e : parsed.children)
      reported = reported || (e.name == "Error" && e.text.find("ungültige Zahl") != std::string::npos &&
                              e.text.rfind(c.line, 0) == 0);
    EXPECT_TRUE(reported) << ReadAll(log);
    const Element* findings = parsed.Find("D84Errors");
    ASSERT_TRUE(findings);
    EXPECT_NE(findings->text.find("keine zulässige Zahl"), std::string::npos) << findings->text;

    const fs::path bid = Path(std::string("Angebot.") + c.extension);
    const Outcome run = Start({"/BC", "/export", bid.string(), input.string()});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("keine zulässige Zahl"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(bid));
  }
}

// Files that are no regular files, and an output that is the input, are left alone: a FIFO is
// neither read forever nor replaced, a folder not written into, the tender never overwritten.
TEST_F(TendiroProgram, OnlyRegularFilesAreReadOrReplacedAndNeverTheInput) {
  const fs::path tender = Path("lv.x83");
  fs::copy_file(Example("x83"), tender);
  const std::string original = ReadAll(tender);
  const fs::path fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(Path("ordner"));
  fs::create_hard_link(tender, Path("lv-link.x83"));
  fs::create_symlink(tender, Path("lv-symlink.x84"));
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"/BC", "/export", fifo.string(), tender.string()}, 4, "ist keine gewöhnliche Datei"},
      {{"/BC", "/export", Path("ordner").string(), tender.string()}, 4, "ist keine gewöhnliche Datei"},
      {{"/BC", "/validate", fifo.string(), tender.string()}, 4, "ist keine gewöhnliche Datei"},
      {{"/BC", "/export", Path("bid.x84").string(), fifo.string()}, 2, "ist keine gewöhnliche Datei"},
      {{"/BC", "/validate", Path("log.xml").string(), fifo.string()}, 2, "ist keine gewöhnliche Datei"},
      {{"/BC", "/export", tender.string(), tender.string()}, 4, "ist die Eingabedatei"},
      {{"/BC", "/export", Path("lv-link.x83").string(), tender.string()}, 4, "ist die Eingabedatei"},
      {{"/BC", "/export", Path("lv-symlink.x84").string(), tender.string()}, 4, "ist die Eingabedatei"},
      {{"/BC", "/validate", Path("lv-symlink.x84").string(), tender.string()}, 4, "ist die Eingabedatei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[2] + " " + c.arguments[3]);
    const Outcome run = Start(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(tender), original);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(Path("lv-symlink.x84")));
    EXPECT_TRUE(fs::is_empty(Path("ordner")));
    EXPECT_FALSE(fs::exists(Path("bid.x84")));
    EXPECT_FALSE(fs::exists(Path("log.xml")));
  }
}

// A file name that begins with "-" is no switch of the program: it is used as it stands, and
// the file without the "-" is never touched.
TEST_F(TendiroProgram, OutputNamesBeginningWithADashKeepIt) {
  fs::copy_file(Example("x83"), Path("t.x83"));
  std::ofstream(Path("log.xml")) << "fremde Datei";
  std::ofstream(Path("bid.x84")) << "fremde Datei";
  const Outcome validated = Start({"/BC", "/validate", "-log.xml", "t.x83"}, 0, m_dir);
  EXPECT_EQ(validated.exitCode, 0) << validated.err;
  const Outcome exported = Start({"/BC", "/export", "-bid.x84", "t.x83"}, 0, m_dir);
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_TRUE(ParseLog(Path("-log.xml")).wellFormed);
  EXPECT_EQ(platform::ToUtf8(GAEB_GetFileFormat(Wide(Path("-bid.x84")).c_str())), "GAEBDAXML");
  EXPECT_EQ(ReadAll(Path("log.xml")), "fremde Datei");
  EXPECT_EQ(ReadAll(Path("bid.x84")), "fremde Datei");
}

// Prices and quantities that are no amounts (1e400, inf, nan, 20 digits) are errors of the read
// with line and column and findings of the bid check; the bid is not written, and the totals of
// the widest values the fields allow are exact to the cent.
TEST_F(TendiroProgram, NumbersThatAreNoAmountsStopTheBid) {
  const std::string tender = std::string(TENDIRO_CORE_TEST_DATA) + "/numbers-no-amounts.x83";
  const fs::path log = Path("log.xml");
  ASSERT_EQ(Start({"/BC", "/validate", log.string(), tender}).exitCode, 0);
  const std::string bytes = ReadAll(log);
  const ParsedLog parsed = ParseLog(log);
  ASSERT_TRUE(parsed.wellFormed) << parsed.errors << bytes;
  std::string errors;
  for (const Element& e : parsed.children)
    if (e.name == "Error") errors += e.text + "\n";
  for (const char* value : {"1e400", "inf", "nan"})
    EXPECT_NE(errors.find(std::string("ist die ungültige Zahl ") + value + " vorhanden."), std::string::npos)
        << value << "\n" << errors;
  EXPECT_EQ(Count(errors, "hat die Zahl 99999999999999999999 20 Stellen vor dem Komma"), 2) << errors;
  EXPECT_EQ(Count(errors, "Zeile "), 5) << "each with its line and column\n" << errors;
  const Element* findings = parsed.Find("D84Errors");
  ASSERT_TRUE(findings);
  EXPECT_EQ(Count(findings->text, "keine zulässige Zahl"), 5) << findings->text;
  // Only the last item is priced: 99999999.999 * 9999999999.999 = 999999999989900000.000001.
  const Element* totals = parsed.Find("Summen");
  ASSERT_TRUE(totals);
  EXPECT_NE(totals->text.find("999999999989900000.00"), std::string::npos) << totals->text;

  const fs::path bid = Path("Angebot.x84");
  const Outcome run = Start({"/BC", "/export", bid.string(), tender});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("keine zulässige Zahl"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(bid));
}

// An OZ that does not fit the bill's mask is reported, kept as it stood and never exported in
// another form.
TEST_F(TendiroProgram, OzThatDoesNotFitTheMaskStopsTheBid) {
  for (const char* name : {"oz-too-long.p83", "oz-outside-its-range.p83"}) {
    SCOPED_TRACE(name);
    const std::string tender = std::string(TENDIRO_CORE_TEST_DATA) + "/" + name;
    const fs::path log = Path("log.xml");
    ASSERT_EQ(Start({"/BC", "/validate", log.string(), tender}).exitCode, 0);
    const ParsedLog parsed = ParseLog(log);
    ASSERT_TRUE(parsed.wellFormed) << parsed.errors;
    bool reported = false;
    for (const Element& e : parsed.children)
      reported = reported || (e.name == "Error" && e.text.find("passt nicht zur OZ-Maske des LV") != std::string::npos &&
                              e.text.rfind("Zeile 83, ", 0) == 0);
    EXPECT_TRUE(reported) << ReadAll(log);
    const Element* findings = parsed.Find("D84Errors");
    ASSERT_TRUE(findings);
    EXPECT_EQ(Count(findings->text, "passt nicht zur OZ-Maske des LV"), 1) << findings->text;

    const fs::path bid = Path("Angebot.p84");
    const Outcome run = Start({"/BC", "/export", bid.string(), tender});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_FALSE(fs::exists(bid));
  }
}

// A value of a megabyte is quoted in a warning only in part: the log stays small.
TEST_F(TendiroProgram, HugeValuesAreQuotedCut) {
  std::string tender = ReadAll(Example("x83"));
  const std::string name = "<NamePrj>";
  const std::size_t at = tender.find(name);
  ASSERT_NE(at, std::string::npos);
  tender.insert(at + name.size(), std::string(1 << 20, 'W'));
  const fs::path file = Path("gross.x83");
  std::ofstream(file, std::ios::binary) << tender;
  const fs::path log = Path("log.xml");
  ASSERT_EQ(Start({"/BC", "/validate", log.string(), file.string()}).exitCode, 0);
  const std::string bytes = ReadAll(log);
  EXPECT_LT(bytes.size(), 20000u);
  EXPECT_NE(bytes.find(std::string(300, 'W') + "\xE2\x80\xA6"), std::string::npos) << bytes.substr(0, 2000);
  EXPECT_EQ(bytes.find(std::string(301, 'W')), std::string::npos);
}

// A batch export with signing on and the program's signature kit beside it: a batch run has no
// window, so nobody can give the PIN. The bid is written, nothing is signed, standard error says
// so, and the exit code still means "written".
TEST_F(TendiroProgram, BatchExportWithSigningOnWritesTheBidUnsignedAndSaysSo) {
  const fs::path document = Path("Einfamilienhaus.tdx");
  WritePricedDocument(document);
  setenv("TENDIRO_CONFIG_DIR", (m_dir / "config").c_str(), 1);
  platform::RegistryReload();
  const std::u16string defaults = u"Software\\Orvo\\Tendiro_L\\Defaults";
  const bool configured =
      platform::RegistrySetValue(platform::RegistryRoot::CurrentUser, defaults, u"Signatur",
                                 platform::RegistryValue::Integer(1)) &&
      platform::RegistrySetValue(platform::RegistryRoot::CurrentUser, defaults, u"SignaturZertifikat",
                                 platform::RegistryValue::String(Wide(std::string(TENDIRO_SIGN_DATA "/signer.p12"))));
  unsetenv("TENDIRO_CONFIG_DIR");
  platform::RegistryReload();
  ASSERT_TRUE(configured);

  const fs::path bid = Path("Einfamilienhaus.x84");
  const Outcome run = Start({"/BC", "/export", bid.string(), document.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(bid));
  EXPECT_FALSE(fs::exists(bid.string() + ".sxml"));
  EXPECT_NE(run.err.find("Die Datei \"" + bid.string() +
                         "\" wurde ohne Signatur geschrieben; die Signierung ist fehlgeschlagen.\nDie "
                         "Signaturkomponente meldet: Abbruch durch Benutzer."),
            std::string::npos)
      << run.err;
}

// ---- starts that open the window

// Each start opens the window and keeps running until it is closed; none of them validates,
// also not when a URL from a web page is followed by switches.
TEST_F(TendiroProgram, InteractiveStartsOpenTheWindow) {
  const std::string log = Path("log.xml").string();
  const std::vector<std::vector<std::string>> starts = {
      {},
      {Example("x83")},
      {"/BC"},
      {"/BC", "/open", Example("x83")},
      {"/BC", "/readonly", "/no_export_button", Example("x83")},
      {"/bc", "/validate", log, Example("x83")},  // switches are case-sensitive
      {"-url", "tendiro://online/?open=http%3A%2F%2F127.0.0.1%2Fa.x83"},
      {"/Online", "service=S&open=O"},
      // A URL from a web page cannot bring switches of its own.
      {"-url", "tendiro://online/?open=O", "/BC", "/validate", log, Example("x83")},
  };
  for (const auto& arguments : starts) {
    std::string line;
    for (const std::string& a : arguments) line += a + " ";
    SCOPED_TRACE(line);
    const Outcome run = Start(arguments, 1500);
    EXPECT_EQ(run.exitCode, -1) << "the program ended instead of showing its window:\n" << run.err;
    EXPECT_EQ(run.err.find("noch nicht verfügbar"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(log));
  }
}

TEST_F(TendiroProgram, BatchRunsWithoutTheirFileNamesAreRefused) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/BC", "/validate"}, std::vector<std::string>{"/BC", "/validate", Path("log.xml").string()}}) {
    const Outcome run = Start(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Aufruf: Tendiro_L /BC /validate"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(Path("log.xml")));
}

// ---- what a start loads

// The shared libraries the dynamic loader opened for one start, as its trace names them.
std::string LoadedLibraries(const fs::path& traceFolder) {
  std::string names;
  for (const auto& entry : fs::directory_iterator(traceFolder)) {
    std::istringstream lines(ReadAll(entry.path()));
    for (std::string line; std::getline(lines, line);)
      if (const std::size_t at = line.find("file="); at != std::string::npos) names += line.substr(at) + "\n";
  }
  return names;
}

// Only a start that opens the window loads the windows and Qt; the batch runs load neither, and
// no start loads libcurl before a download begins.
TEST_F(TendiroProgram, OnlyWindowStartsLoadQt) {
  struct LoadCase {
    std::vector<std::string> arguments;
    int windowMs;
    bool windows;
  };
  const LoadCase cases[] = {
      {{"/BC", "/validate", Path("log.xml").string(), Example("x83")}, 0, false},
      {{"/BC", "/export", Path("bid.d84").string(), Example("d83")}, 0, false},
      {{"/BC", "/validate", Path("log.xml").string()}, 0, false},  // refused, still without window
      {{Example("x83")}, 30000, true},
  };
  int run = 0;
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    const fs::path traces = Path("trace" + std::to_string(run++));
    fs::create_directories(traces);
    m_environment = {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (traces / "ld").string()};
    m_seenEnough = [&traces] {
      const std::string loaded = LoadedLibraries(traces);
      return loaded.find("libQt6Widgets") != std::string::npos && loaded.find("libQt6Core") != std::string::npos;
    };
    const Outcome outcome = Start(c.arguments, c.windowMs);
    m_seenEnough = nullptr;
    if (!c.windows) {
      EXPECT_GE(outcome.exitCode, 0) << outcome.err;
    }
    const std::string loaded = LoadedLibraries(traces);
    // The trace is there: the GAEB reader's XML parser is loaded by every start.
    ASSERT_NE(loaded.find("libxerces-c"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("libtendiro_windows.so") != std::string::npos, c.windows) << loaded;
    EXPECT_EQ(loaded.find("libQt6Widgets") != std::string::npos, c.windows) << loaded;
    EXPECT_EQ(loaded.find("libQt6Core") != std::string::npos, c.windows) << loaded;
    EXPECT_EQ(loaded.find("libcurl.so.4"), std::string::npos) << loaded;
  }
}

// A program whose windows are missing says so in German and ends; its batch runs go on working.
TEST_F(TendiroProgram, MissingWindowsAreReportedAndBatchRunsStillWork) {
  fs::create_directories(m_dir / "bin");
  m_program = (m_dir / "bin" / "Tendiro_L").string();
  fs::copy_file(TENDIRO_PROGRAM, m_program);

  const Outcome window = Start({Example("x83")}, 5000);
  EXPECT_EQ(window.exitCode, 5) << window.err;
  EXPECT_NE(window.err.find("Die Fenster des Programms konnten nicht geladen werden"), std::string::npos)
      << window.err;
  EXPECT_NE(window.err.find((fs::canonical(m_dir / "bin") / ".." / "lib" / "libtendiro_windows.so").string()),
            std::string::npos)
      << window.err;

  const fs::path log = Path("log.xml");
  const Outcome batch = Start({"/BC", "/validate", log.string(), Example("x83")});
  EXPECT_EQ(batch.exitCode, 0) << batch.err;
  EXPECT_TRUE(ParseLog(log).wellFormed);
}

// A download killed midway leaves its file; the next start of the window removes it.
TEST_F(TendiroProgram, TheFileOfAKilledDownloadGoesAtTheNextStart) {
  std::atomic<bool> sending{false};
  LocalHttpServer server([&](const std::string&, LocalHttpConnection& connection) {
    if (connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 'k'))) {
      sending = true;
      connection.Pause(30000);
    }
  });
  ASSERT_NE(server.Port(), 0);
  const auto downloadFiles = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
      if (entry.path().filename().string().rfind("TendiroDownload-", 0) == 0) names.push_back(entry.path().filename());
    return names;
  };
  m_seenEnough = [&] { return sending && !downloadFiles().empty(); };
  const std::string link =
      "tendiro://online/?open=http%3A%2F%2F127.0.0.1%3A" + std::to_string(server.Port()) + "%2FLos6.x83";
  EXPECT_EQ(Start({"-url", link}, 20000).exitCode, -1);  // killed with SIGKILL while it downloads
  const std::vector<std::string> left = downloadFiles();
  ASSERT_EQ(left.size(), 1u);

  m_seenEnough = [&] { return downloadFiles().empty(); };
  EXPECT_EQ(Start({}, 20000).exitCode, -1);
  EXPECT_TRUE(downloadFiles().empty()) << left[0];
}

}  // namespace
