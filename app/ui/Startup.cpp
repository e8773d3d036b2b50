/*
 * Brings up the window side of the program, runs the event loop and takes everything down again.
 * RunInteractive connects the application object with a user interface, a document and a frame
 * that all live on its stack. Each of these pointers is therefore withdrawn before the object
 * behind it is destroyed, and the order of declarations and resets matters.
 */
#include "app/ui/Startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "app/core/Application.h"
#include "app/core/CommandLine.h"
#include "app/core/Document.h"
#include "app/core/ResourceTexts.h"
#include "app/core/ShellRegistration.h"
#include "app/core/TenderDownload.h"
#include "app/ui/DisplayLogo.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QtUserInterface.h"

void RegisterShellTypes(const std::u16string& programPath) {
  std::u16string title = ResourceText(57344);
  if (title.empty()) title = u"Tendiro-L";
  for (const char16_t* extension : {u".tdx", u".d83", u".p83", u".x83"})
    RegisterFileExtension(extension, title + u".Document");
  RegisterUrlProtocol(u"Tendiro", programPath, u"Protokoll zum Austausch von GAEB Dateien");
}

int RunInteractive(CAngebotsAbgabeApp& app, const CTendiroCommandLineInfo& commandLine,
                   const std::u16string& programPath) {
  QtUserInterface ui;
  app.SetUserInterface(&ui);
  // Declared after `ui`, so it is destroyed first and the application never keeps a pointer to a
  // dead interface. The document is declared later still, which means the interface is still set
  // while the document is destroyed.
  struct Restore {
    CAngebotsAbgabeApp& app;
    ~Restore() { app.SetUserInterface(nullptr); }
  } restore{app};

  // The guarded pointer turns null if the splash is destroyed elsewhere during the run; the delete
  // at the end then does nothing.
  QPointer<CDisplayLogo> splash = new CDisplayLogo(nullptr, app.batch.bc);
  splash->ShowTexts();
  RegisterShellTypes(programPath);
  // Downloads killed midway left their files behind; those of a running program stay.
  RemoveStaleDownloadFiles();
  if (!app.GetModelRoot()) app.CreateModelRoot();

  CAngebotsAbgabeDoc document(app);
  app.SetDocument(&document);
  // Stays 1 as the exit code when neither the file nor a new document could be started; the event
  // loop is then never entered.
  int result = 1;
  {
    // The inner block makes the frame die before the document it refers to, and before the
    // application's document pointer is cleared.
    CMainFrame frame(app, document);
    ui.SetParentWindow(&frame);
    const bool started = commandLine.m_nShellCommand == CTendiroCommandLineInfo::FileOpen
                             ? frame.OpenDocumentFile(commandLine.m_strFileName)
                             : document.OnNewDocument();
    if (started) {
      app.ReadProfileSettings();
      frame.UpdateSignatureCheck();
      frame.InitVatCheckOption();
      if (app.batch.bc) frame.TrimMenuForBatchMode();
      frame.show();
      // A tender handed over by a web page is fetched once the window stands.
      if (!app.tenderAddress.empty()) DownloadTender(app, app.tenderAddress, document);
      if (app.onlyOstrelExchange) frame.ApplyImportOnlyXwqTexts();
      frame.UpdateCommandUI();
      result = QApplication::exec();
    }
    ui.SetParentWindow(nullptr);
  }
  app.SetDocument(nullptr);
  delete splash.data();
  return result;
}

// `installed` is set only after a successful load, so a failed attempt leaves it null and a later
// call tries again. The translator is a child of the application object, which must exist by then.
void InstallQtGermanTranslations() {
  static QTranslator* installed = nullptr;
  if (installed) return;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
}
