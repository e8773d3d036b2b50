/*
 * Runs one print from the stored options to the opened PDF. The constructor copies the product
 * settings into fields, Run() collects XML warnings around RunSteps(), and RunSteps() fills two
 * XML trees through an LVPCallback builder, writes them to a private folder and feeds them to an
 * LVPrintGenerator. The title page's data is written and printed before the list's, with the
 * generator told to wait for more, so that both end up in one document. A step that fails shows
 * its message and leaves RunSteps(), whose local objects then remove the work files.
 */
#include "app/core/LVPrintJob.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/NumberTexts.h"
#include "app/core/PrintLists.h"
#include "app/core/ProductSettings.h"
#include "app/core/ResourceTexts.h"
#include "app/core/Totals.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "print/generator/PrintGeneratorXML.h"
#include "print/report/PFException.h"
#include "print/xml/XMLManager.h"

namespace {

// Also used when the private folder cannot be made; %s then shows the name pattern, since no real
// name exists yet.
constexpr char16_t kWriteFailed[] = u"Fehler StartPrinting: %s konnte nicht geschrieben werden.";
constexpr char16_t kUnreadablePrintData[] =
    u"Die Druckdaten konnten nicht vollständig erstellt werden. Der Druck wird abgebrochen, damit kein "
    u"unvollständiges Angebot gedruckt wird.";
constexpr char16_t kWarningsHeading[] = u"Beim Drucken gab es Warnungen:";

class FacadePrintGenerator : public LVPrintGenerator {
 public:
  void LoadReport(const std::u16string& reportFile, const std::u16string& layoutFile,
                  const std::u16string& fontPoolFolder, const std::u16string& messageFolder) override {
    m_facade.LoadReport(reportFile.c_str(), layoutFile.c_str(), fontPoolFolder.c_str(), messageFolder.c_str(), false);
  }
  void StartPrinting(const std::u16string& dataFile, bool waitForMoreData) override {
    CPrintGeneratorOptions options;
    options.SetIDMode(false);
    options.SetWaitForMoreData(waitForMoreData);
    m_facade.StartPrinting(dataFile.c_str(), options);
  }
  void SetLocale(char16_t decimalSeparator, char16_t thousandsSeparator) override {
    m_facade.SetLocale(decimalSeparator, thousandsSeparator);
  }
  void SetOutputPath(const std::u16string& folder) override { m_facade.SetOutputPath(folder.c_str()); }
  void SetOutputFile(const std::u16string& name) override { m_facade.SetOutputFile(name.c_str()); }
  std::u16string GetPDFFilename() override { return m_facade.GetPDFFilename(); }
  bool GetFontInfoFromValueHolder(const std::u16string& key, const std::u16string& zone, std::u16string& fontName,
                                  double& fontSize) override {
    // The facade fills a float while the interface hands out a double; on failure fontSize keeps
    // the caller's value.
    float size = 0;
    if (!m_facade.GetFontInfoFromValueHolder(key.c_str(), zone.c_str(), fontName, size)) return false;
    fontSize = size;
    return true;
  }

 private:
  CPrintGeneratorXML m_facade;
};

// The run's own folder for its two work files, made inside the work folder so that nobody else
// can have put a file or a link there under the fixed names. It goes with everything in it.
class PrivateWorkFolder {
 public:
  explicit PrivateWorkFolder(const std::u16string& workFolder) {
    // mkdtemp overwrites the six X in place, so it needs a writable buffer, and it creates the
    // folder for the current user only. The plain concatenation relies on the closing '/' that
    // PrintWorkFolder() supplies. On failure m_path stays empty, which is what Made() tests.
    std::string path = platform::PathFromUtf16(workFolder) + "tendiro-XXXXXX";
    if (::mkdtemp(path.data())) m_path = path + "/";
  }
  ~PrivateWorkFolder() {
    // With an empty m_path the names below would be relative and would delete files in the current
    // folder.
    if (m_path.empty()) return;
    // rmdir removes only an empty folder, so each file written there must be listed here.
    // Unlinking one that was never written, such as the title data without a title page, does no
    // harm.
    for (const char* name : {"tendiro.prn", "tendiroD.prn"}) ::unlink((m_path + name).c_str());
    ::rmdir(m_path.c_str());
  }
  // A copy would remove the folder while the other object still uses it.
  PrivateWorkFolder(const PrivateWorkFolder&) = delete;
  PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;
  bool Made() const { return !m_path.empty(); }
  std::u16string File(const char* name) const { return platform::FromUtf8(m_path + name); }

 private:
  std::string m_path;
};

// Collects the XML library's warnings while it lives (the templates' loads among them).
class XmlWarnings {
 public:
  // The callback keeps a reference to the string, so the string must outlive this object.
  explicit XmlWarnings(std::u16string& out) {
    orvoxmln::CXMLManager::GetInstance().SetWarningCallback(
        [&out](const char16_t* systemId, uint64_t line, const char16_t* message) {
          // Each entry begins with its own line break, so the collected text can be appended
          // straight to the heading. Null pointers become empty text.
          out += u"\n" + FormatMessage(u"%s, Zeile %s: %s",
                                       {systemId ? systemId : u"", platform::FromUtf8(std::to_string(line)),
                                        message ? message : u""});
        });
  }
  ~XmlWarnings() { orvoxmln::CXMLManager::GetInstance().SetWarningCallback(nullptr); }
  XmlWarnings(const XmlWarnings&) = delete;
  XmlWarnings& operator=(const XmlWarnings&) = delete;
};

// A setting that is not stored counts as on; of the stored values only 1 does, so 0 and 2 both
// read as off.
bool Switch(const char16_t* key) { return GetProductSettingInt(key, 1) == 1; }

void NameWorkTree(GXML_GAEB& tree) {
  tree.SetNamespace(2, GAEB_String(u""));
  tree.SetName(u"ReportData");
  tree.ParseInnerXml(u"<VersionNr>1</VersionNr><Codepage>unicode</Codepage>");
}

bool WriteWorkTree(GXML_GAEB& tree, const std::u16string& path) {
  tree.SetNamespace(2, GAEB_String(u""));
  return tree.WriteFile(path.c_str());
}

}  // namespace

std::unique_ptr<LVPrintGenerator> MakeFacadePrintGenerator() { return std::make_unique<FacadePrintGenerator>(); }

std::u16string PrintWorkFolder() {
  std::string folder = ".";
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
    // A variable that is set but empty is passed over: with TMP empty and TEMP "/var/tmp" the
    // result is "/var/tmp/".
    const char* value = std::getenv(name);
    if (value && *value) {
      folder = value;
      break;
    }
  }
  // back() needs a non-empty string, which holds because folder is either "." or a value checked
  // above.
  if (folder.back() != '/') folder += '/';
  return platform::FromUtf8(folder);
}

std::u16string ChoosePrintPdfName(const std::u16string& folder) {
  // Testing a name also clears it: unlink succeeds when an old PDF was just deleted, and ENOENT
  // means there was none. Any other error moves on, so if 0000 cannot be removed,
  // "Tendiro0001.pdf" is tried next.
  for (int n = 0; n < 100; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Tendiro%04d.pdf", n);
    // A file a reader holds open, or one of another user in a shared folder, stays; its number
    // is skipped.
    if (::unlink((platform::PathFromUtf16(folder) + name).c_str()) == 0 || errno == ENOENT)
      return platform::FromUtf8(name);
  }
  return u"Tendiro.pdf";
}

namespace {

// The path as the user can find it from anywhere: a relative one from the current folder.
std::u16string PrintedFileFullPath(const std::u16string& path) {
  // The overload with an error code does not throw for a failed lookup of the current folder; the
  // path is then shown as it came.
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(platform::PathFromUtf16(path), error);
  // Normalising works on the text alone: "./Tendiro0000.pdf" seen from "/data" becomes
  // "/data/./Tendiro0000.pdf" and then "/data/Tendiro0000.pdf".
  return error ? path : platform::FromUtf8(full.lexically_normal().string());
}

}  // namespace

unsigned PdfOpenMessageId(platform::ShellOpenResult result) {
  switch (result) {
    case platform::ShellOpenResult::Started: return 0;
    case platform::ShellOpenResult::FileNotFound: return 21777;
    case platform::ShellOpenResult::PathNotFound: return 21778;
    case platform::ShellOpenResult::AccessDenied: return 21780;
    case platform::ShellOpenResult::NoProgram: return 21786;
  }
  // Reached only by a value outside the enumerators listed above.
  return 0;
}

// The settings are read once, here; Run() uses the public fields, so a caller can still change
// them in between. PrintFilter holds a single number, 1 for price shares and 2 for subcontractor,
// so at most one of the two filters starts out on.
LVPrintJob::LVPrintJob(GAEB_Progress* progress_)
    : progress(progress_),
      printLongText(Switch(u"PrintLangtext")),
      printShortText(Switch(u"PrintKurztext")),
      printPrices(Switch(u"PrintPreise")),
      printSignature(Switch(u"PrintUnterschrift")),
      title(GetProductSetting(u"PrintTitle", ResourceText(21556))),
      titleReportFile(GetProductSetting(u"PrintRma_Top", u"")),
      reportFile(GetProductSetting(u"PrintRma", u"")),
      layoutFile(GetProductSetting(u"PrintRly", u"")),
      printItems(Switch(u"PrintPositionen")),
      printSummary(Switch(u"PrintZusammenstellung")),
      pageBreakPerCategory(Switch(u"PrintSeitenwechsel")),
      shortOz(Switch(u"PrintShortOZ")),
      printProjectPage(Switch(u"PrintProjektPage")),
      printPreambleTexts(Switch(u"PrintVorNachspann")),
      printContents(Switch(u"PrintTableOfContent")),
      filterPriceShares(GetProductSettingInt(u"PrintFilter", 0) == 1),
      filterSubcontractor(GetProductSettingInt(u"PrintFilter", 0) == 2) {
  if (progress) progress->SetRange(0, 100);
}

LVPrintJob::~LVPrintJob() = default;

void LVPrintJob::ShowError(const std::u16string& text) {
  TheApp().Ui().MessageBox(text, ResourceText(21534), UiButtons::Ok, UiIcon::Error);
}

// Only CPFException turns into a message; other exceptions pass through. Callers chain the calls
// with && or return on false, so nothing runs after a failed call.
bool LVPrintJob::FrameworkCall(const char16_t* what, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const CPFException& e) {
    ShowError(FormatMessage(u"Fehler %s: %d, %s",
                            {what, platform::FromUtf8(std::to_string(e.GetErrorNr())), e.GetErrorMessage()}));
    return false;
  }
}

void LVPrintJob::Run() {
  // Results of an earlier run must not show through when the same job runs again.
  m_openedPdf.clear();
  m_warnings.clear();
  GXML_GAEB* root = TheApp().GetModelRoot();
  if (!root) return;
  {
    // The inner block ends the collecting before m_warnings is read and shown.
    const XmlWarnings collect(m_warnings);
    RunSteps(root);
  }
  if (m_warnings.empty()) return;
  // Also reached when RunSteps() gave up early, so the warnings then follow its error message. A
  // null progress makes the dynamic_cast yield null and takes the message box.
  const std::u16string text = kWarningsHeading + m_warnings;
  // The progress dialog shows them under its bar; without one they go out as a message.
  if (auto* dialog = dynamic_cast<MyProgress*>(progress))
    dialog->ShowMessage(text);
  else
    TheApp().Ui().MessageBox(text, ResourceText(21531), UiButtons::Ok, UiIcon::Warning);
}

// A failure ends the run after its message: printing on from a missing or stale work file, or
// opening whatever PDF the generator last reported, would show the user a bid that is not his.
void LVPrintJob::RunSteps(GXML_GAEB* root) {
  UpdateBoQTotals(root);
  // The builder takes the count in its constructor, so this separate walk has to be finished
  // first.
  CountLVBereich counter;
  root->Walk(&counter);
  auto builder = std::make_unique<LVPCallback>(printLongText, printShortText, printPrices, printSignature, title,
                                               printItems, printSummary, pageBreakPerCategory, shortOz,
                                               printProjectPage, printPreambleTexts, progress, counter.count,
                                               filterPriceShares, filterSubcontractor);
  NameWorkTree(builder->MainTree());
  NameWorkTree(builder->TitleTree());
  if (printProjectPage) builder->WriteTitlePage(root);

  const std::u16string workFolder = PrintWorkFolder();
  // Lives until RunSteps() returns, so the work files exist while the generator reads them and go
  // on every early return too. The generator is declared later and is therefore destroyed before
  // the folder is removed.
  const PrivateWorkFolder privateFolder(workFolder);
  if (!privateFolder.Made()) {
    ShowError(FormatMessage(kWriteFailed, {workFolder + u"tendiro-XXXXXX"}));
    return;
  }
  builder->MainTree().SetOptions(u"xmlPrettyPrintOff");
  builder->TitleTree().SetOptions(u"xmlPrettyPrintOff");
  const std::u16string dataFile = privateFolder.File("tendiro.prn");
  const std::u16string titleDataFile = privateFolder.File("tendiroD.prn");
  if (printProjectPage && !WriteWorkTree(builder->TitleTree(), titleDataFile)) {
    ShowError(FormatMessage(kWriteFailed, {titleDataFile}));
    return;
  }

  const std::u16string templates = PrintTemplatesFolder();
  const std::u16string titleTemplate = templates + titleReportFile;
  const std::u16string listTemplate = templates + reportFile;
  const std::u16string layout = templates + layoutFile;
  // The title-page template is required even when no title page is printed.
  const std::pair<const std::u16string*, const char16_t*> required[] = {
      {&titleTemplate, u"rma_top"}, {&listTemplate, u"rma"}, {&layout, u"rly"}};
  // Checked before the generator is created; the first missing template ends the run.
  for (const auto& [path, word] : required) {
    if (!FileExists(*path)) {
      ShowError(FormatMessage(ResourceText(21764), {*path, word}));
      return;
    }
  }
  const std::u16string fontPool = templates + u"Fontpool";
  const std::u16string messages = templates + u"ExceptionPath";
  // Choosing the name can delete an old PDF, so it comes after the checks that may still end the
  // run. The PDF goes into the work folder, not the private one, and so outlasts the cleanup.
  const std::u16string pdfName = ChoosePrintPdfName(workFolder);

  std::unique_ptr<LVPrintGenerator> generator = makeGenerator ? makeGenerator() : MakeFacadePrintGenerator();
  // Called before each StartPrinting with the same folder and name, so title page and list share
  // their target.
  const auto setOutput = [&] {
    generator->SetLocale(DecimalSeparator(), ThousandsSeparator());
    return FrameworkCall(u"SetOutputPath", [&] { generator->SetOutputPath(workFolder); }) &&
           FrameworkCall(u"SetOutputFile", [&] { generator->SetOutputFile(pdfName); });
  };
  if (printProjectPage) {
    if (!FrameworkCall(u"LoadReport", [&] { generator->LoadReport(titleTemplate, layout, fontPool, messages); }) ||
        !setOutput() ||
        !FrameworkCall(u"StartPrinting", [&] { generator->StartPrinting(titleDataFile, true); }))
      return;
  }
  if (!FrameworkCall(u"LoadReport", [&] { generator->LoadReport(listTemplate, layout, fontPool, messages); })) return;
  // The builder gets a plain pointer as its font source, while the generator stays owned here. It
  // is set only once the list template is loaded, before the contents and the walk that may ask
  // for fonts.
  builder->printGenerator = generator.get();
  if (printContents) builder->WriteContents(root);
  root->Walk(builder.get());
  builder->WriteSummaryOnce(root, title);
  builder->WriteClosingZones(root);
  if (printDataBuilt) printDataBuilt(*builder);
  // Tested only after the last zone is written, so that it covers the whole list. Returning here
  // leaves any title page already printed unopened.
  if (builder->HasUnreadableFragment()) {
    ShowError(kUnreadablePrintData);
    return;
  }
  if (!WriteWorkTree(builder->MainTree(), dataFile)) {
    ShowError(FormatMessage(kWriteFailed, {dataFile}));
    return;
  }
  // The print data is in its file by now and nothing below uses the builder, so it need not stay
  // in memory during printing.
  builder.reset();
  if (!setOutput() || !FrameworkCall(u"StartPrinting", [&] { generator->StartPrinting(dataFile, false); })) return;
  // The path is asked for only after the last StartPrinting succeeded, as it names the file of a
  // finished run.
  OpenPdf(generator->GetPDFFilename());
}

void LVPrintJob::OpenPdf(const std::u16string& path) {
  const platform::ShellOpenResult result = platform::ShellOpenFile(path);
  // NoProgram counts as handed over because the PDF exists and only a viewer is lacking; the other
  // outcomes leave OpenedPdf() empty.
  if (result == platform::ShellOpenResult::Started || result == platform::ShellOpenResult::NoProgram)
    m_openedPdf = path;
  // The file is written: the notice says where, so that it can be opened by hand.
  if (const unsigned id = PdfOpenMessageId(result))
    TheApp().Ui().ShowPdfError(result == platform::ShellOpenResult::NoProgram
                                   ? ResourceText(id) + u"\n" +
                                         FormatMessage(u"Die Datei liegt unter \"%s\".", {PrintedFileFullPath(path)})
                                   : ResourceText(id));
}
