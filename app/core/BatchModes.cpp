#include "app/core/BatchModes.h"

#include <new>

#include "app/core/Application.h"
#include "app/core/BatchValidation.h"
#include "app/core/CommandLine.h"
#include "app/core/Document.h"
#include "app/core/DocumentName.h"
#include "app/core/ExportChecks.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/files.h"

namespace {

void Report(CAngebotsAbgabeApp& app, const std::u16string& text) {
  app.Ui().MessageBox(text, ResourceText(21534), UiButtons::Ok, UiIcon::Error);
}

// The usage text, behind the arguments that were read as unknown switches: a file name that
// begins with "-" is one of them, and the user sees why it was not taken.
void ReportUsage(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine, const std::u16string& usage) {
  std::u16string text;
  for (const std::u16string& ignored : commandLine.m_ignoredSwitches)
    text += FormatMessage(u"\"%s\" ist kein bekannter Schalter und wurde übergangen; eine Datei, deren Name mit "
                          u"\"-\" beginnt, wird mit Ordner angegeben (\"./%s\").\n",
                          {ignored, ignored});
  Report(app, text + usage);
}

// Exit code of a run whose files must not be touched, after saying why; 0 when they may. A device
// or FIFO would be read forever or replaced by a plain file, and an output that is the input
// would overwrite the tender.
int RefuseFiles(CAngebotsAbgabeApp& app, const std::u16string& input, const std::u16string& output) {
  if (platform::KindOfFile(input) == platform::FileKind::Other) {
    Report(app, FormatMessage(u"Die Eingabedatei \"%s\" ist keine gewöhnliche Datei und wird nicht gelesen.", {input}));
    return kExitInputFailed;
  }
  if (platform::KindOfFile(output) == platform::FileKind::Other) {
    Report(app, FormatMessage(u"Die Ausgabedatei \"%s\" ist keine gewöhnliche Datei und wird nicht überschrieben.",
                              {output}));
    return kExitOutputFailed;
  }
  if (platform::IsSameFile(input, output)) {
    Report(app, FormatMessage(u"Die Ausgabedatei \"%s\" ist die Eingabedatei \"%s\"; sie wird nicht überschrieben.",
                              {output, input}));
    return kExitOutputFailed;
  }
  return kExitOk;
}

int Validate(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine) {
  const std::u16string& logPath = app.batchFileName;
  const std::u16string& input = commandLine.m_strFileName;
  if (logPath.empty() || input.empty()) {
    ReportUsage(app, commandLine, u"Aufruf: Tendiro_L /BC /validate Protokolldatei Eingabedatei");
    return kExitNoBatchRun;
  }
  if (const int refused = RefuseFiles(app, input, logPath); refused != kExitOk) return refused;
  const ValidationResult result = RunBatchValidation(app, logPath, input);
  int code = kExitOk;
  if (!result.inputRead) {
    Report(app, FormatMessage(u"Die Datei \"%s\" konnte nicht gelesen werden; das Prüfprotokoll nennt die Gründe.",
                              {input}));
    code = kExitInputFailed;
  }
  if (!result.logWritten) {
    Report(app, FormatMessage(u"Das Prüfprotokoll \"%s\" konnte nicht geschrieben werden.", {logPath}));
    if (code == kExitOk) code = kExitOutputFailed;
  }
  return code;
}

// The application's batch interface, noting whether the check protocol stopped the export.
class ExportRunInterface : public CoreUserInterface {
 public:
  explicit ExportRunInterface(BatchUserInterface& batch) : m_batch(batch) {}
  bool ChecksStopped() const { return m_checksStopped; }

  std::optional<std::u16string> ChooseFileWithFilter(const UiFileChoice& choice, int& entry) override {
    return m_batch.ChooseFileWithFilter(choice, entry);
  }
  int RunOnlineSubmission(OnlineSubmissionFields& fields) override { return m_batch.RunOnlineSubmission(fields); }
  bool IsBatchRun() const override { return m_batch.IsBatchRun(); }
  UiAnswer MessageBox(const std::u16string& text, const std::u16string& caption, UiButtons buttons,
                      UiIcon icon) override {
    return m_batch.MessageBox(text, caption, buttons, icon);
  }
  std::optional<std::u16string> ChooseFile(const UiFileChoice& choice) override { return m_batch.ChooseFile(choice); }
  int ShowProtocol(const std::u16string& title, const std::u16string& heading, const std::u16string& text,
                   const std::u16string& fileName, bool offerExport) override {
    const int result = m_batch.ShowProtocol(title, heading, text, fileName, offerExport);
    if (m_exporting && result != UI_PROTOCOL_EXPORT) m_checksStopped = true;
    return result;
  }
  int ShowProtocolPieces(const std::u16string& title, const std::u16string& fileName,
                         const UiProtocolPieces& pieces) override {
    const int result = m_batch.ShowProtocolPieces(title, fileName, pieces);
    if (m_exporting && result != 0 && result != UI_PROTOCOL_EXPORT) m_checksStopped = true;
    return result;
  }
  std::unique_ptr<UiProgress> OpenProgress(const std::u16string& title) override {
    return m_batch.OpenProgress(title);
  }
  int AskChoice(const UiChoice& choice) override { return m_batch.AskChoice(choice); }
  int ShowImportProtocol(const std::u16string& title, const std::u16string& heading, const std::u16string& shown,
                         const std::u16string& full) override {
    return m_batch.ShowImportProtocol(title, heading, shown, full);
  }
  // From here on a protocol left without "Export" is the check protocol stopping the export.
  void BeginExport() { m_exporting = true; }

 private:
  BatchUserInterface& m_batch;
  bool m_exporting = false;
  bool m_checksStopped = false;
};

// Opens (or imports) the input as the document, then writes the bid in the format the document's
// source format selects. Unlike the window version, a tender that could not be imported gives no
// bid: the export would write an empty one.
int Export(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine) {
  const std::u16string& output = app.batchFileName;
  const std::u16string& input = commandLine.m_strFileName;
  if (output.empty() || input.empty()) {
    ReportUsage(app, commandLine, u"Aufruf: Tendiro_L /BC /export Ausgabedatei Eingabedatei");
    return kExitNoBatchRun;
  }
  if (const int refused = RefuseFiles(app, input, output); refused != kExitOk) return refused;
  app.ReadProfileSettings();
  GXML_GAEB* root = app.GetModelRoot() ? app.GetModelRoot() : app.CreateModelRoot();
  ExportRunInterface ui(app.BatchUi());
  app.SetUserInterface(&ui);
  CAngebotsAbgabeDoc document(app);
  app.SetDocument(&document);
  struct Restore {
    CAngebotsAbgabeApp& app;
    ~Restore() {
      app.SetDocument(nullptr);
      app.SetUserInterface(nullptr);
    }
  } restore{app};

  if (!document.OnOpenDocument(input)) return kExitInputFailed;
  root = app.GetModelRoot();
  if (!root->Award()) {
    // An import that ends without award has told why; an own document has not.
    if (HasOwnExtension(input))
      Report(app, FormatMessage(u"Die Datei \"%s\" enthält keine Vergabe; es wird kein Angebot geschrieben.", {input}));
    return kExitInputFailed;
  }
  ui.BeginExport();
  // The bid is the document's last use: its conversion into GAEB 90 or GAEB 2000 may give each
  // long text up once converted, so that the document and the whole converted bid are never
  // held at once.
  root->releaseTextsWhenConverted = true;
  root->keepOutputModel = static_cast<void (*)(std::unique_ptr<GAEB_GAEB>)>(&KeepUntilProcessEnd);
  root->outputFindingsUnread = true;
  const bool exported = app.ExportBid(output);
  root->releaseTextsWhenConverted = false;
  root->keepOutputModel = nullptr;
  root->outputFindingsUnread = false;
  if (!exported) return kExitOutputFailed;
  if (ui.ChecksStopped()) {
    Report(app, FormatMessage(u"Die Prüfung vor dem Export hat den Export angehalten; \"%s\" wurde nicht geschrieben.",
                              {output}));
    return kExitChecksStopped;
  }
  return kExitOk;
}

}  // namespace

bool IsBatchRun(const CAngebotsAbgabeApp& app) { return app.batch.bc && (app.batch.validate || app.batch.exportBid); }

int RunBatchMode(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine) {
  try {
    return app.batch.validate ? Validate(app, commandLine) : Export(app, commandLine);
  } catch (const std::bad_alloc&) {
    // Whatever was being written is dropped on the way out (its file is replaced only once
    // complete): the run ends with a word instead of an abort.
    Report(app, FormatMessage(u"Der Arbeitsspeicher reicht für die Datei \"%s\" nicht aus; es wurde nichts geschrieben.",
                              {commandLine.m_strFileName}));
    return kExitInputFailed;
  }
}
