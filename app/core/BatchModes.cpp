#include "app/core/BatchModes.h"

#include "app/core/Application.h"
#include "app/core/BatchValidation.h"
#include "app/core/CommandLine.h"
#include "app/core/ExportChecks.h"
#include "app/core/NumberTexts.h"

namespace {

void Report(CAngebotsAbgabeApp& app, const std::u16string& text) {
  app.Ui().MessageBox(text, LoadResString(21534, u"Fehler"), UiButtons::Ok, UiIcon::Error);
}

int Validate(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine) {
  const std::u16string& logPath = app.batchFileName;
  const std::u16string& input = commandLine.m_strFileName;
  if (logPath.empty() || input.empty()) {
    Report(app, u"Aufruf: Tendiro_L /BC /validate Protokolldatei Eingabedatei");
    return kExitNoBatchRun;
  }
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

}  // namespace

bool IsBatchRun(const CAngebotsAbgabeApp& app) { return app.batch.bc && (app.batch.validate || app.batch.exportBid); }

int RunBatchMode(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine) {
  if (app.batch.validate) return Validate(app, commandLine);
  Report(app, u"Der Export ohne Fenster ist noch nicht verfügbar.");
  return kExitNoBatchRun;
}
