// The print of the bid from the document to the opened PDF: options from the product settings,
// the work folder, the PDF name, the templates that must be there, every failure with its message
// and without a PDF for the desktop, and whole prints of the samples read back with qpdf and
// poppler's tools.
#include "app/core/LVPrintJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/PrintLists.h"
#include "app/core/ProductSettings.h"
#include "app/core/ResourceTexts.h"
#include "app/core/Totals.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "gaeb/model/tests/GAEB_FailingSink.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "platform/shell.h"
#include "print/report/PFException.h"

namespace fs = std::filesystem;
using core::As;
using core::ChildAt;
using core::ChildCount;

namespace {

const std::string kTemplates = DRUCKVORLAGEN_DIR;

std::u16string U(const std::string& text) { return platform::FromUtf8(text); }

// Runs a command line of fixed words and paths of the test's own folders; its output and exit code.
std::pair<int, std::string> Tool(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, ""};
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

int PageCount(const std::string& pdf) {
  const auto [code, info] = Tool("pdfinfo " + Quoted(pdf));
  std::smatch match;
  if (code != 0 || !std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(match[1]);
}

// The text of every page in reading order, one entry per page.
std::vector<std::string> PageTexts(const std::string& pdf) {
  std::vector<std::string> pages;
  const int count = PageCount(pdf);
  for (int page = 1; page <= count; ++page)
    pages.push_back(Tool("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                         Quoted(pdf) + " -").second);
  return pages;
}

// An amount as the German print shows it: two decimals, ',' and '.' every three digits.
std::string GermanAmount(double value) {
  char plain[64];
  std::snprintf(plain, sizeof plain, "%.2f", value);
  std::string digits(plain);
  const std::size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0 && whole[i - 1] != '-') grouped += '.';
    grouped += whole[i];
  }
  return grouped + "," + digits.substr(dot + 1);
}

std::vector<GXML_Object*> NodesOfType(GXML_Object* root, int typeId) {
  std::vector<GXML_Object*> nodes;
  std::vector<GXML_Object*> stack = {root};
  while (!stack.empty()) {
    GXML_Object* node = stack.back();
    stack.pop_back();
    if (node->GetTypeId() == typeId) nodes.push_back(node);
    for (int i = ChildCount(node) - 1; i >= 0; --i) stack.push_back(ChildAt(node, i));
  }
  return nodes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (fs::is_directory(folder))
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The environment variables of the work folder, put back after the test.
class WorkFolderEnvironment {
 public:
  WorkFolderEnvironment() {
    for (const char* name : kNames)
      if (const char* value = std::getenv(name)) m_saved[name] = value;
  }
  ~WorkFolderEnvironment() {
    for (const char* name : kNames) {
      const auto saved = m_saved.find(name);
      if (saved == m_saved.end())
        ::unsetenv(name);
      else
        ::setenv(name, saved->second.c_str(), 1);
    }
  }
  void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  static constexpr const char* kNames[] = {"TMP", "TEMP", "TMPDIR"};

 private:
  std::map<std::string, std::string> m_saved;
};

// A generator that raises the framework's exception at one call, and is the facade otherwise.
class FailingGenerator : public LVPrintGenerator {
 public:
  FailingGenerator(std::string failAt, int occurrence) : m_failAt(std::move(failAt)), m_occurrence(occurrence) {}
  void LoadReport(const std::u16string& report, const std::u16string& layout, const std::u16string& fonts,
                  const std::u16string& messages) override {
    Step("LoadReport");
    m_inner->LoadReport(report, layout, fonts, messages);
  }
  void StartPrinting(const std::u16string& dataFile, bool wait) override {
    Step("StartPrinting");
    m_inner->StartPrinting(dataFile, wait);
  }
  void SetLocale(char16_t decimal, char16_t thousands) override { m_inner->SetLocale(decimal, thousands); }
  void SetOutputPath(const std::u16string& folder) override {
    Step("SetOutputPath");
    m_inner->SetOutputPath(folder);
  }
  void SetOutputFile(const std::u16string& name) override {
    Step("SetOutputFile");
    m_inner->SetOutputFile(name);
  }
  std::u16string GetPDFFilename() override { return m_inner->GetPDFFilename(); }
  bool GetFontInfoFromValueHolder(const std::u16string& key, const std::u16string& zone, std::u16string& name,
                                  double& size) override {
    return m_inner->GetFontInfoFromValueHolder(key, zone, name, size);
  }

 private:
  void Step(const std::string& call) {
    if (call == m_failAt && ++m_seen == m_occurrence) throw CPFException(4711, u"Ausgabe gestört");
  }
  std::unique_ptr<LVPrintGenerator> m_inner = MakeFacadePrintGenerator();
  std::string m_failAt;
  int m_occurrence;
  int m_seen = 0;
};

// Only the n-th file written fails (the work files are the job's only GAEB writes).
class NthWriteFails {
 public:
  explicit NthWriteFails(int n) {
    GAEB_GetWriterHooks().wrapSink = [this, n](std::unique_ptr<GAEB_ByteSink> inner) -> std::unique_ptr<GAEB_ByteSink> {
      if (++m_count != n) return inner;
      return std::make_unique<GAEB_FailingSink>(std::move(inner), 10, false);
    };
  }
  ~NthWriteFails() { GAEB_ResetWriterHooks(); }
  NthWriteFails(const NthWriteFails&) = delete;
  NthWriteFails& operator=(const NthWriteFails&) = delete;

 private:
  int m_count = 0;
};

class RecordingProgress : public GAEB_Progress {
 public:
  int SetRange(int low, int high) override {
    ranges.emplace_back(low, high);
    return 100;
  }
  int SetPos(int position) override {
    positions.push_back(position);
    return 1;
  }
  std::vector<std::pair<int, int>> ranges;
  std::vector<int> positions;
};

class PrintJob : public testing::Test {
 protected:
  void SetUp() override {
    m_surroundings = std::make_unique<CoreTestSurroundings>("printjob", ui, GAEB_TestTime(2026, 12, 14, 10, 30));
    work = m_surroundings->Folder() + "/work";
    fs::create_directories(work);
    m_environment.Set("TMP", work);
    m_environment.Set("TEMP", std::nullopt);
    m_environment.Set("TMPDIR", std::nullopt);
    SetPrintTemplatesFolder(U(kTemplates));
    platform::SetLocaleSeparators({u',', u'.'});
  }
  void TearDown() override {
    SetPrintTemplatesFolder(u"");
    platform::ReloadLocaleSeparators();
    m_surroundings.reset();
  }

  GXML_GAEB* Root() { return TheApp().GetModelRoot(); }

  // The sample read as a tender and priced: every item a unit price of its own, VAT 19 %.
  void LoadPricedSample(const std::string& extension) {
    const std::string copy = m_surroundings->Folder() + "/Einfamilienhaus." + extension;
    fs::copy_file(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus." + extension, copy,
                  fs::copy_options::overwrite_existing);
    ScriptedUserInterface importUi;
    TheApp().SetUserInterface(&importUi);
    ASSERT_TRUE(TheApp().ImportTender(U(copy), false));
    TheApp().SetUserInterface(&ui);
    int n = 0;
    for (GXML_Object* item : NodesOfType(Root(), GXML_Item::kTypeId)) {
      ++n;
      CORE_SET_NUMBER(static_cast<GXML_Item*>(item), UP, 12.5 * n + 1000.25 * (n % 2));
    }
    for (GXML_Object* markup : NodesOfType(Root(), GXML_MarkupItem::kTypeId))
      CORE_ENSURE(static_cast<GXML_MarkupItem*>(markup), Markup)->SetText(u"3.5");
    GXML_BoQ* boq = core::FirstBoQ(Root());
    ASSERT_NE(boq, nullptr);
    CORE_SET_NUMBER(CORE_ENSURE(CORE_ENSURE(boq, BoQInfo), Totals), VAT, 19.0);
    RecalcAllTotals(Root());
  }

  // The options of a print list of the default set, stored as the print query stores them.
  void UsePrintList(const std::string& optionsFile) {
    PrintOptions options;
    ASSERT_EQ(ReadPrintOptionsFile(U(kTemplates + "/" + optionsFile), options), PrintFileStatus::Read);
    StorePrintOptions(options);
    SetProductSettingInt(u"PrintFilter", 0);
  }

  std::vector<ScriptedUserInterface::Call> Messages() const {
    std::vector<ScriptedUserInterface::Call> messages;
    for (const auto& call : ui.Calls())
      if (call.kind == ScriptedUserInterface::Call::Kind::Message) messages.push_back(call);
    return messages;
  }

  // Runs a job and checks that it ended with exactly that message, handed nothing to the desktop
  // and left neither a PDF nor its work files behind.
  void ExpectFailure(LVPrintJob& job, const std::u16string& message) {
    job.Run();
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(platform::ToUtf8(messages[0].text), platform::ToUtf8(message));
    EXPECT_EQ(platform::ToUtf8(messages[0].caption), "Fehler");
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(job.OpenedPdf().empty());
    EXPECT_EQ(FilesIn(work), std::vector<std::string>{}) << "work folder not clean";
  }

  // A copy of the default templates to spoil.
  std::string TemplatesCopy() {
    const std::string copy = m_surroundings->Folder() + "/DruckVorlagen";
    fs::copy(kTemplates, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    SetPrintTemplatesFolder(U(copy));
    return copy;
  }

  ScriptedUserInterface ui;
  platform::ScopedShellRecorder shell;
  WorkFolderEnvironment m_environment;
  std::string work;

 private:
  std::unique_ptr<CoreTestSurroundings> m_surroundings;
};

// ---------------------------------------------------------------- options and names

TEST_F(PrintJob, OptionsComeFromTheProductSettings) {
  RecordingProgress progress;
  {
    LVPrintJob job(&progress);
    // Nothing stored: every switch on, no filter, the default title, no template names.
    EXPECT_TRUE(job.printLongText && job.printShortText && job.printPrices && job.printSignature && job.printItems &&
                job.printSummary && job.pageBreakPerCategory && job.shortOz && job.printProjectPage &&
                job.printPreambleTexts && job.printContents);
    EXPECT_FALSE(job.filterPriceShares || job.filterSubcontractor);
    EXPECT_EQ(platform::ToUtf8(job.title), "Leistungsverzeichnis");
    EXPECT_TRUE(job.titleReportFile.empty() && job.reportFile.empty() && job.layoutFile.empty());
  }
  EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));

  SetProductSetting(u"PrintLangtext", u"0");
  SetProductSetting(u"PrintShortOZ", u"2");  // only 1 switches on
  SetProductSetting(u"PrintTitle", u"Angebot Halle");
  SetProductSetting(u"PrintRma", u"Liste.rma");
  const std::pair<int, std::pair<bool, bool>> filters[] = {{1, {true, false}}, {2, {false, true}}, {3, {false, false}}};
  for (const auto& [filter, flags] : filters) {
    SetProductSettingInt(u"PrintFilter", filter);
    LVPrintJob job(nullptr);
    EXPECT_FALSE(job.printLongText);
    EXPECT_FALSE(job.shortOz);
    EXPECT_TRUE(job.printShortText);
    EXPECT_EQ(platform::ToUtf8(job.title), "Angebot Halle");
    EXPECT_EQ(platform::ToUtf8(job.reportFile), "Liste.rma");
    EXPECT_EQ(job.filterPriceShares, flags.first) << filter;
    EXPECT_EQ(job.filterSubcontractor, flags.second) << filter;
  }
}

TEST_F(PrintJob, WorkFolderIsTmpThenTempThenTmpdirThenTheCurrentFolder) {
  using V = std::optional<std::string>;
  struct Case {
    V tmp, temp, tmpdir;
    std::string expected;
  } cases[] = {
      {"/a", "/b", "/c", "/a/"},     {"", "/b", "/c", "/b/"},         {std::nullopt, "", "/c/", "/c/"},
      {"", "", "", "./"},            {std::nullopt, std::nullopt, std::nullopt, "./"},
  };
  for (const Case& c : cases) {
    m_environment.Set("TMP", c.tmp);
    m_environment.Set("TEMP", c.temp);
    m_environment.Set("TMPDIR", c.tmpdir);
    EXPECT_EQ(platform::ToUtf8(PrintWorkFolder()), c.expected);
  }
}

// With none of the three set, the work files and the PDF go to the current folder.
TEST_F(PrintJob, WithoutTemporaryFolderThePrintGoesToTheCurrentFolder) {
  LoadPricedSample("x83");
  UsePrintList("Leistungsverzeichnis.xml");
  SetProductSettingInt(u"PrintLangtext", 0);
  m_environment.Set("TMP", "");
  const fs::path before = fs::current_path();
  fs::current_path(work);
  LVPrintJob job(nullptr);
  job.Run();
  fs::current_path(before);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(shell.opened, std::vector<std::string>{"./Tendiro0000.pdf"});
  EXPECT_EQ(FilesIn(work), std::vector<std::string>{"Tendiro0000.pdf"});
}

// A PDF that a reader holds open stays and its number is skipped; here a folder of that name,
// which nobody can remove as a file, super-user or not.
TEST_F(PrintJob, PdfNameSkipsWhatCannotBeRemoved) {
  const std::u16string folder = U(work + "/");
  EXPECT_EQ(platform::ToUtf8(ChoosePrintPdfName(folder)), "Tendiro0000.pdf");
  std::ofstream(work + "/Tendiro0000.pdf") << "alt";
  EXPECT_EQ(platform::ToUtf8(ChoosePrintPdfName(folder)), "Tendiro0000.pdf");
  EXPECT_FALSE(fs::exists(work + "/Tendiro0000.pdf"));  // removed for the new print
  fs::create_directories(work + "/Tendiro0000.pdf/offen");
  EXPECT_EQ(platform::ToUtf8(ChoosePrintPdfName(folder)), "Tendiro0001.pdf");
  for (int n = 1; n < 100; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/Tendiro%04d.pdf/offen", n);
    fs::create_directories(work + name);
  }
  EXPECT_EQ(platform::ToUtf8(ChoosePrintPdfName(folder)), "Tendiro.pdf");
}

TEST(PrintJobMessages, OpenerOutcomesMapToTheirTexts) {
  using R = platform::ShellOpenResult;
  const std::pair<R, unsigned> cases[] = {
      {R::Started, 0}, {R::FileNotFound, 21777}, {R::PathNotFound, 21778}, {R::AccessDenied, 21780}, {R::NoProgram, 21786}};
  for (const auto& [result, id] : cases) EXPECT_EQ(PdfOpenMessageId(result), id) << static_cast<int>(result);
  EXPECT_EQ(platform::ToUtf8(ResourceText(21786)), "Es ist keine Zuweisung der Dateinamenserweiterung PDF vorhanden.");
}

// ---------------------------------------------------------------- templates that must be there

TEST_F(PrintJob, WithoutStoredSettingsTheTitlePageTemplateIsMissing) {
  LoadPricedSample("x83");
  LVPrintJob job(nullptr);
  ExpectFailure(job, FormatMessage(ResourceText(21764), {U(kTemplates + "/"), u"rma_top"}));
  EXPECT_NE(platform::ToUtf8(Messages()[0].text).find("(rma_top)"), std::string::npos);
}

TEST_F(PrintJob, EveryTemplateMustBeThereAlsoTheTitlePageWithoutTitlePage) {
  LoadPricedSample("x83");
  UsePrintList("Leistungsverzeichnis.xml");
  const std::string copy = TemplatesCopy();
  struct Case {
    const char* file;
    const char16_t* word;
    bool titlePage;
  } cases[] = {
      {"Deckblatt.rma", u"rma_top", true}, {"Deckblatt.rma", u"rma_top", false},
      {"Leistungsverzeichnis.rma", u"rma", true}, {"Seite.rly", u"rly", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::copy(kTemplates, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(copy + "/" + c.file);
    SetProductSettingInt(u"PrintProjektPage", c.titlePage ? 1 : 0);
    ScriptedUserInterface caseUi;
    TheApp().SetUserInterface(&caseUi);
    LVPrintJob job(nullptr);
    job.Run();
    TheApp().SetUserInterface(&ui);
    ASSERT_EQ(caseUi.Calls().size(), 1u);
    EXPECT_EQ(platform::ToUtf8(caseUi.Calls()[0].text),
              platform::ToUtf8(FormatMessage(ResourceText(21764), {U(copy + "/" + c.file), c.word})));
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(FilesIn(work), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------- failures end without a PDF

TEST_F(PrintJob, EachFailureShowsItsMessageAndOpensNothing) {
  LoadPricedSample("x83");
  UsePrintList("Leistungsverzeichnis.xml");
  const std::u16string framework = u"4711, Ausgabe gestört";
  struct Case {
    const char* name;
    std::string failAt;  // a generator call, or "" for none
    int occurrence;
    int failingWrite;  // the work file whose write fails (1 title page, 2 list), 0 for none
    bool titlePage;
    bool spoilPrintData;
    std::u16string message;  // the text, "%s" standing for the private work folder
  } cases[] = {
      {"title page work file", "", 0, 1, true, false, u"Fehler StartPrinting: %s/tendiroD.prn konnte nicht geschrieben werden."},
      {"list work file", "", 0, 2, true, false, u"Fehler StartPrinting: %s/tendiro.prn konnte nicht geschrieben werden."},
      {"list work file alone", "", 0, 1, false, false, u"Fehler StartPrinting: %s/tendiro.prn konnte nicht geschrieben werden."},
      {"title page LoadReport", "LoadReport", 1, 0, true, false, u"Fehler LoadReport: " + framework},
      {"list LoadReport", "LoadReport", 2, 0, true, false, u"Fehler LoadReport: " + framework},
      {"title page StartPrinting", "StartPrinting", 1, 0, true, false, u"Fehler StartPrinting: " + framework},
      {"list StartPrinting", "StartPrinting", 2, 0, true, false, u"Fehler StartPrinting: " + framework},
      {"list StartPrinting alone", "StartPrinting", 1, 0, false, false, u"Fehler StartPrinting: " + framework},
      {"SetOutputPath", "SetOutputPath", 1, 0, false, false, u"Fehler SetOutputPath: " + framework},
      {"SetOutputFile", "SetOutputFile", 2, 0, true, false, u"Fehler SetOutputFile: " + framework},
      {"unreadable print data", "", 0, 0, true, true,
       u"Die Druckdaten konnten nicht vollständig erstellt werden. Der Druck wird abgebrochen, damit kein "
       u"unvollständiges Angebot gedruckt wird."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetProductSettingInt(u"PrintProjektPage", c.titlePage ? 1 : 0);
    ScriptedUserInterface caseUi;
    TheApp().SetUserInterface(&caseUi);
    std::optional<NthWriteFails> writes;
    if (c.failingWrite) writes.emplace(c.failingWrite);
    LVPrintJob job(nullptr);
    if (!c.failAt.empty())
      job.makeGenerator = [&c] { return std::make_unique<FailingGenerator>(c.failAt, c.occurrence); };
    if (c.spoilPrintData)
      job.printDataBuilt = [](LVPCallback& builder) { builder.Append(builder.MainTree(), u"<ReportZone><VH>"); };
    job.Run();
    writes.reset();
    TheApp().SetUserInterface(&ui);
    ASSERT_EQ(caseUi.Calls().size(), 1u);
    const std::string text = platform::ToUtf8(caseUi.Calls()[0].text);
    const std::string expected = platform::ToUtf8(c.message);
    const std::size_t folder = expected.find("%s");
    if (folder == std::string::npos) {
      EXPECT_EQ(text, expected);
    } else {
      // The private folder has a name of its own in the work folder.
      EXPECT_TRUE(std::regex_match(text, std::regex(std::regex_replace(expected.substr(0, folder), std::regex("[.]"), "\\.") +
                                                    work + "/tendiro-[A-Za-z0-9]{6}" +
                                                    std::regex_replace(expected.substr(folder + 2), std::regex("[.]"), "\\."))))
          << text;
    }
    EXPECT_EQ(platform::ToUtf8(caseUi.Calls()[0].caption), "Fehler");
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(FilesIn(work), std::vector<std::string>{});
  }
}

// The framework's own failure: a template that is no template.
TEST_F(PrintJob, ABrokenTemplateEndsWithTheFrameworksMessage) {
  LoadPricedSample("x83");
  UsePrintList("Leistungsverzeichnis.xml");
  const std::string copy = TemplatesCopy();
  std::ofstream(copy + "/Leistungsverzeichnis.rma", std::ios::trunc) << "<kaputt";
  LVPrintJob job(nullptr);
  job.Run();
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(platform::ToUtf8(messages[0].text).rfind("Fehler LoadReport: ", 0), 0u) << platform::ToUtf8(messages[0].text);
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(FilesIn(work), std::vector<std::string>{});
}

TEST_F(PrintJob, AWorkFolderThatCannotTakeTheRunsFolderEndsBeforeThePrint) {
  LoadPricedSample("x83");
  UsePrintList("Leistungsverzeichnis.xml");
  const std::string file = work + "/keinOrdner";
  std::ofstream(file) << "x";
  m_environment.Set("TMP", file);
  LVPrintJob job(nullptr);
  job.Run();
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(platform::ToUtf8(messages[0].text),
            "Fehler StartPrinting: " + file + "/tendiro-XXXXXX konnte nicht geschrieben werden.");
  EXPECT_TRUE(shell.opened.empty());
}

// ---------------------------------------------------------------- the PDF and the desktop

TEST_F(PrintJob, OpenerOutcomeIsShownOnlyWhenNothingOpened) {
  LoadPricedSample("x83");
  UsePrintList("Leistungsverzeichnis.xml");
  SetProductSettingInt(u"PrintLangtext", 0);
  {
    LVPrintJob job(nullptr);
    job.Run();
    EXPECT_TRUE(ui.Calls().empty());
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], work + "/Tendiro0000.pdf");
  }
  // The reader keeps the first PDF open; no program opens PDF files.
  fs::rename(work + "/Tendiro0000.pdf", work + "/first.pdf");
  fs::create_directories(work + "/Tendiro0000.pdf/offen");
  shell.result = false;
  LVPrintJob job(nullptr);
  job.Run();
  ASSERT_EQ(shell.opened.size(), 2u);
  EXPECT_EQ(shell.opened[1], work + "/Tendiro0001.pdf");
  ASSERT_EQ(ui.Calls().size(), 1u);
  // The notice names the file, so that it can be opened by hand.
  EXPECT_EQ(platform::ToUtf8(ui.Calls()[0].text),
            platform::ToUtf8(ResourceText(21786)) + "\nDie Datei liegt unter \"" +
                fs::path(work + "/Tendiro0001.pdf").lexically_normal().string() + "\".");
  EXPECT_EQ(platform::ToUtf8(ui.Calls()[0].caption), "PDF Ausgabefehler");
  EXPECT_EQ(FilesIn(work), (std::vector<std::string>{"Tendiro0000.pdf", "Tendiro0001.pdf", "first.pdf"}));
}

// A template naming a DTD at a web address loads without it; the user hears of it after the
// print, in the progress dialog.
TEST_F(PrintJob, WarningsOfTheTemplatesAreShownAfterThePrint) {
  LoadPricedSample("x83");
  UsePrintList("Leistungsverzeichnis.xml");
  SetProductSettingInt(u"PrintLangtext", 0);
  const std::string copy = TemplatesCopy();
  std::ifstream in(copy + "/Seite.rly");
  std::stringstream layout;
  layout << in.rdbuf();
  std::string text = layout.str();
  const std::size_t declarationEnd = text.rfind("?>", 200);
  ASSERT_NE(declarationEnd, std::string::npos);
  const std::size_t root = text.find('<', declarationEnd);
  const std::size_t nameEnd = text.find_first_of(" >", root);
  text.insert(root, "<!DOCTYPE " + text.substr(root + 1, nameEnd - root - 1) +
                        " SYSTEM \"http://example.invalid/layout.dtd\">\n");
  std::ofstream(copy + "/Seite.rly", std::ios::trunc) << text;

  {
    MyProgress progress(ui, u"Druckvorbereitung");
    LVPrintJob job(&progress);
    job.Run();
  }
  ASSERT_EQ(shell.opened.size(), 1u);
  ASSERT_EQ(ui.Progresses().size(), 1u);
  const auto& messages = ui.Progresses()[0]->messages;
  ASSERT_EQ(messages.size(), 1u);
  const std::string shown = platform::ToUtf8(messages[0]);
  EXPECT_EQ(shown.rfind("Beim Drucken gab es Warnungen:\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("Seite.rly"), std::string::npos) << shown;
  EXPECT_NE(shown.find("example.invalid/layout.dtd"), std::string::npos) << shown;
  EXPECT_TRUE(ui.Progresses()[0]->closed);

  // A run without windows writes them to its error stream.
  std::FILE* errors = std::tmpfile();
  ASSERT_NE(errors, nullptr);
  BatchUserInterface batch(BatchPolicy{}, errors);
  TheApp().SetUserInterface(&batch);
  {
    MyProgress progress(batch, u"Druckvorbereitung");
    LVPrintJob job(&progress);
    job.Run();
  }
  TheApp().SetUserInterface(&ui);
  ASSERT_EQ(shell.opened.size(), 2u);
  std::rewind(errors);
  std::string written;
  for (int c; (c = std::fgetc(errors)) != EOF;) written += static_cast<char>(c);
  std::fclose(errors);
  EXPECT_EQ(written, shown + "\n");
}

// ---------------------------------------------------------------- whole prints of the samples

// A pattern for an OZ at the start of a printed line: the blanks inside a numeric OZ may come out
// wider or narrower in the text layout.
std::regex OzAtLineStart(const std::u16string& oz) {
  std::string pattern;
  bool blank = false;
  for (char c : platform::ToUtf8(oz)) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank && !pattern.empty()) pattern += "\\s*";
    blank = false;
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return std::regex("(^|\n)[ \t]*" + pattern + "[ \t]");
}

// The first page (1-based) from `from` on whose text the OZ begins a line; 0 when none.
int PageOfOz(const std::vector<std::string>& pages, std::size_t from, const std::u16string& oz) {
  const std::regex pattern = OzAtLineStart(oz);
  for (std::size_t i = from; i < pages.size(); ++i)
    if (std::regex_search(pages[i], pattern)) return static_cast<int>(i) + 1;
  return 0;
}

double TotalOf(GXML_Object* totals, const char16_t* member) {
  return totals ? core::Number(totals->FindChild(member, 0)) : 0.0;
}

struct Variant {
  const char* name;
  bool titlePage;
  bool prices;
  bool pageBreakPerCategory;
};

class PrintJobSample : public PrintJob, public testing::WithParamInterface<std::tuple<const char*, Variant>> {};

// The whole print of a sample: one valid PDF handed to the desktop, title page, contents and list
// in that order, every page numbered in the file, contents entries pointing at the pages of their
// OZ, the items in OZ order and the totals of the bill in German form (or the placeholders).
TEST_P(PrintJobSample, PrintsTheBidIntoOnePdf) {
  const auto& [sample, variant] = GetParam();
  LoadPricedSample(sample);
  UsePrintList(variant.prices ? "Leistungsverzeichnis.xml" : "LeistungsverzeichnisOhnePreise.xml");
  SetProductSettingInt(u"PrintProjektPage", variant.titlePage ? 1 : 0);
  SetProductSettingInt(u"PrintSeitenwechsel", variant.pageBreakPerCategory ? 1 : 0);
  MyProgress progress(ui, u"Druckvorbereitung");
  {
    LVPrintJob job(&progress);
    job.Run();
    ASSERT_TRUE(Messages().empty()) << platform::ToUtf8(Messages()[0].text);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(platform::ToUtf8(job.OpenedPdf()), shell.opened[0]);
  }
  const std::string pdf = shell.opened[0];
  EXPECT_EQ(pdf, work + "/Tendiro0000.pdf");
  // Only the PDF stays: the run's own folder with its work files is gone.
  EXPECT_EQ(FilesIn(work), std::vector<std::string>{"Tendiro0000.pdf"});
  // The builder moved the bar once per category, up to 100.
  ASSERT_EQ(ui.Progresses().size(), 1u);
  ASSERT_FALSE(ui.Progresses()[0]->positions.empty());
  EXPECT_EQ(ui.Progresses()[0]->positions.back(), 100);
  if (const char* keep = std::getenv("TENDIRO_KEEP_PRINT"))
    fs::copy_file(pdf, std::string(keep) + "-" + sample + "-" + variant.name + ".pdf", fs::copy_options::overwrite_existing);

  const auto [code, check] = Tool("qpdf --check " + Quoted(pdf));
  EXPECT_EQ(code, 0) << check;
  const std::vector<std::string> pages = PageTexts(pdf);
  const int count = PageCount(pdf);
  ASSERT_EQ(static_cast<int>(pages.size()), count);
  ASSERT_GE(count, variant.titlePage ? 3 : 2);
  const std::regex footer("Seite\\s+(\\d+)\\s+von\\s+(\\d+)");
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    std::smatch match;
    ASSERT_TRUE(std::regex_search(pages[i], match, footer)) << pages[i];
    EXPECT_EQ(std::stoi(match[1]), i + 1);
    EXPECT_EQ(std::stoi(match[2]), count);
  }

  // Title page first, then the contents.
  const std::size_t contents = variant.titlePage ? 1 : 0;
  if (variant.titlePage) {
    EXPECT_NE(pages[0].find("Angebotssumme brutto"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("Inhaltsverzeichnis"), std::string::npos);
  }
  // The contents pages show the data's contents header (the list's name and the project) above
  // their title.
  const std::size_t contentsTitle = pages[contents].find("Inhaltsverzeichnis");
  EXPECT_EQ(pages[contents].find("Leistungsverzeichnis"), 0u) << pages[contents];
  EXPECT_LT(pages[contents].find("Projekt: "), contentsTitle) << pages[contents];
  ASSERT_NE(contentsTitle, std::string::npos) << pages[contents];
  const std::size_t list = contents + 1;

  // Every contents entry names the page on which its OZ heads its category.
  std::vector<GXML_Object*> categories = NodesOfType(Root(), GXML_BoQCtgy::kTypeId);
  ASSERT_FALSE(categories.empty());
  std::set<int> listPages;
  for (GXML_Object* category : categories) {
    const std::u16string oz = FormatOZ(category);
    SCOPED_TRACE(platform::ToUtf8(oz));
    const int headed = PageOfOz(pages, list, oz);
    ASSERT_GT(headed, 0);
    listPages.insert(headed);
    // The entry's line: the OZ, the label, the page number at its end.
    bool found = false;
    std::istringstream lines(pages[contents]);
    for (std::string text; std::getline(lines, text);) {
      if (!std::regex_search(text + " ", OzAtLineStart(oz))) continue;
      std::smatch number;
      ASSERT_TRUE(std::regex_search(text, number, std::regex("(\\d+)\\s*$"))) << text;
      EXPECT_EQ(std::stoi(number[1]), headed) << text;
      found = true;
      break;
    }
    EXPECT_TRUE(found) << pages[contents];
  }
  // A page break before each top-level category after the first moves it to a page of its own.
  if (variant.pageBreakPerCategory) {
    EXPECT_GE(listPages.size(), 2u);
  }

  // The items in OZ order, each once at the start of a line.
  std::string listText;
  for (std::size_t i = list; i < pages.size(); ++i) listText += pages[i];
  std::vector<std::u16string> ozs;
  for (GXML_Object* item : NodesOfType(Root(), GXML_Item::kTypeId)) ozs.push_back(FormatOZ(item));
  for (GXML_Object* item : NodesOfType(Root(), GXML_MarkupItem::kTypeId)) ozs.push_back(FormatOZ(item));
  std::sort(ozs.begin(), ozs.end());
  ASSERT_GE(ozs.size(), 5u);
  std::ptrdiff_t last = -1;
  for (const std::u16string& oz : ozs) {
    SCOPED_TRACE(platform::ToUtf8(oz));
    std::smatch at;
    ASSERT_TRUE(std::regex_search(listText, at, OzAtLineStart(oz)));
    EXPECT_GT(at.position(0), last);
    last = at.position(0);
  }

  // The totals that the job recalculated, in German form, on the title page and in the summary.
  GXML_Object* totals = core::FirstBoQInfo(Root())->FindChild(u"Totals", 0);
  const std::string net = GermanAmount(TotalOf(totals, u"Total"));
  const std::string gross = GermanAmount(TotalOf(totals, u"TotalGross"));
  ASSERT_GT(TotalOf(totals, u"Total"), 1000.0);
  const std::string& summary = pages.back();
  const std::size_t placeholders = [&] {
    std::size_t n = 0;
    for (std::size_t at = listText.find("............"); at != std::string::npos; at = listText.find("............", at + 12)) ++n;
    return n;
  }();
  if (variant.prices) {
    EXPECT_NE(summary.find(net), std::string::npos) << net << "\n" << summary;
    EXPECT_NE(summary.find(gross), std::string::npos) << gross << "\n" << summary;
    if (variant.titlePage) {
      EXPECT_NE(pages[0].find(gross), std::string::npos) << gross << "\n" << pages[0];
    }
    EXPECT_EQ(placeholders, 0u);
  } else {
    // Unit price and total of every item, and the sums, show the placeholder instead.
    for (const std::string& page : pages) EXPECT_EQ(page.find(net), std::string::npos) << page;
    EXPECT_GE(placeholders, 2 * ozs.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, PrintJobSample,
    testing::Values(std::make_tuple("x83", Variant{"TitlePage", true, true, false}),
                    std::make_tuple("p83", Variant{"TitlePage", true, true, false}),
                    std::make_tuple("d83", Variant{"TitlePage", true, true, false}),
                    std::make_tuple("x83", Variant{"PageBreaks", false, true, true}),
                    std::make_tuple("p83", Variant{"NoPrices", true, false, false})),
    [](const testing::TestParamInfo<std::tuple<const char*, Variant>>& info) {
      return std::string(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

}  // namespace
