#include "app/ui/MainFrame.h"
#include "app/ui/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <cstdlib>
#include <vector>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/LVPrintJob.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "app/ui/Commands.h"
#include "app/ui/DisplayLogo.h"
#include "app/ui/DruckAbfrage.h"
#include "app/ui/LVTabelle.h"
#include "app/ui/LeftView.h"
#include "app/ui/PaneViews.h"
#include "app/ui/RightView.h"
#include "app/ui/Shortcuts.h"
#include "app/ui/SmallDialogs.h"
#include "app/ui/TextErgaenzung.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/shell.h"

namespace {

CMainFrame* g_frame = nullptr;

constexpr char16_t kServicePage[] = u"https://www.orvo.de/service/";
constexpr char16_t kDocumentFilter[] = u"Dateityp Tendiro_L (*.tdx)|*.tdx|Alle Dateien (*.*)|*.*||";
constexpr char16_t kRecentSection[] = u"Recent File List";

// The menu text without its key and mnemonics, for tool tips and the status bar.
QString MenuPlainText(const char16_t* text) {
  QString plain = QString::fromUtf16(text).section(QLatin1Char('\t'), 0, 0);
  plain.remove(QLatin1Char('&'));
  return plain;
}

struct ButtonLook {
  int id;
  QStyle::StandardPixmap icon;
  const char16_t* text;
};
constexpr ButtonLook kButtonLooks[] = {
    {cmd::FileNew, QStyle::SP_FileIcon, u"Neu"},
    {cmd::FileOpen, QStyle::SP_DialogOpenButton, u"Öffnen"},
    {cmd::FileSave, QStyle::SP_DialogSaveButton, u"Speichern"},
    {cmd::ImportTender, QStyle::SP_ArrowDown, u"Import"},
    {cmd::ExportBid, QStyle::SP_ArrowUp, u"Export"},
    {cmd::ExportAlternativeBid, QStyle::SP_ArrowUp, u"Nebenangebot"},
    {cmd::Print, QStyle::SP_FileDialogDetailedView, u"Drucken"},
    {cmd::AppAbout, QStyle::SP_MessageBoxInformation, u"Info"},
};

bool IsCheckable(int id) {
  return id == cmd::ToggleSignature || id == cmd::ToggleVatCheck || id == cmd::ViewToolBar ||
         id == cmd::ViewStatusBar;
}

bool IsHelpCommand(int id) {
  return id == cmd::HelpFinder || id == cmd::Help || id == cmd::ContextHelp || id == cmd::DefaultHelp;
}

bool IsClipboardCommand(int id) { return id == cmd::EditCut || id == cmd::EditCopy || id == cmd::EditPaste; }

// The progress dialog of the print, over the main window, titled "Druckvorbereitung".
class MyPrintProgress : public MyProgress {
 public:
  explicit MyPrintProgress(CoreUserInterface& ui) : MyProgress(ui, LoadResString(21566, u"Druckvorbereitung")) {}
};

// The wait cursor while it lives, also when the print ends by an exception.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CMainFrame* MainFrame() { return g_frame; }

void CommitPendingEdits() {
  if (g_frame) g_frame->CommitPendingEdits();
}

void PumpMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

CMainFrame::CMainFrame(CAngebotsAbgabeApp& app, CAngebotsAbgabeDoc& document) : m_app(app), m_document(document) {
  g_frame = this;
  setObjectName(QStringLiteral("CMainFrame"));
  m_appTitle = Q(ResourceText(57344));
  if (m_app.batch.readOnly) m_appTitle += QStringLiteral(" [Schreibgeschützt]");
  ReadLocaleSeparators();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  CreateAccelerators();
  CreateClient();
  RestorePlacement();
  m_app.tableView = m_app.GetProfileInt(u"Defaults", u"TabellenView", 1) != 0;
  m_app.nonNtWindows = false;
  qApp->installEventFilter(new ShortcutKeyFilter(*this));
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    for (QWidget* w = now; w; w = w->parentWidget()) {
      if (w == m_leftView || (m_rightView && (w == m_rightView->GetActiveView() || w == m_rightView->EditorPane()))) {
        auto* view = static_cast<CPaneView*>(w);
        if (view == m_activeView) return;
        QPointer<CPaneView> left = m_activeView;
        m_activeView = view;
        if (left) left->OnActivateView(false);
        view->OnActivateView(true);
        return;
      }
    }
  });
  setAcceptDrops(true);
  m_document.SetViews(this);
  TitleChanged(m_document.GetTitle());
  ReadRecentFiles();
  UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
  if (&m_document.Views() == this) m_document.SetViews(nullptr);
  if (g_frame == this) g_frame = nullptr;
}

// ---- creation

void CMainFrame::CreateMenus() {
  std::vector<QMenu*> open;
  for (const MenuEntry& entry : MainMenu()) {
    if (entry.depth < 0) {
      open.pop_back();
      continue;
    }
    const QString text = QString::fromUtf16(entry.text);
    if (entry.depth > 0) {
      QMenu* menu = open.empty() ? menuBar()->addMenu(text) : open.back()->addMenu(text);
      connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
      if (open.empty() && !m_fileMenu) m_fileMenu = menu;
      else if (open.empty() && !m_editMenu) m_editMenu = menu;
      else if (open.empty() && text == QLatin1String("Optionen")) m_optionsMenu = menu;
      open.push_back(menu);
      continue;
    }
    if (entry.id == 0) {
      open.back()->addSeparator();
      continue;
    }
    QAction* action = open.back()->addAction(text);
    action->setObjectName(QString::number(entry.id));
    action->setStatusTip(MenuPlainText(entry.text));
    action->setCheckable(IsCheckable(entry.id));
    action->setChecked(entry.checked);
    const int id = entry.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
    m_actions[id] = action;
  }
}

void CMainFrame::CreateToolBar() {
  m_toolBar = addToolBar(QStringLiteral("Symbolleiste"));
  m_toolBar->setObjectName(QStringLiteral("128"));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_toolBar->setMovable(true);
  for (int id : ToolBarButtons()) {
    if (id == 0) {
      m_toolBar->addSeparator();
      continue;
    }
    for (const ButtonLook& look : kButtonLooks) {
      if (look.id != id) continue;
      QAction* button = m_toolBar->addAction(style()->standardIcon(look.icon), QString::fromUtf16(look.text));
      button->setObjectName(QStringLiteral("button%1").arg(id));
      if (QAction* item = Action(id)) {
        button->setToolTip(item->statusTip());
        button->setStatusTip(item->statusTip());
      }
      connect(button, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
      m_buttons[id] = button;
    }
  }
}

void CMainFrame::CreateStatusBar() {
  m_message = new QLabel(QStringLiteral("Bereit"), this);
  statusBar()->addWidget(m_message, 1);
  // The lock indicators: Qt does not tell the state of the lock keys, so they show greyed.
  for (const char* indicator : {"UF", "NUM", "RF"}) {
    auto* pane = new QLabel(QString::fromLatin1(indicator), this);
    pane->setEnabled(false);
    pane->setObjectName(QString::fromLatin1(indicator));
    statusBar()->addPermanentWidget(pane);
  }
}

void CMainFrame::CreateAccelerators() {
  for (const Accelerator& accelerator : Accelerators()) {
    auto* shortcut = new QShortcut(QKeySequence(accelerator.key), this);
    shortcut->setContext(Qt::WindowShortcut);
    const int id = accelerator.id;
    connect(shortcut, &QShortcut::activated, this, [this, id] { OnCmdMsg(id); });
  }
}

void CMainFrame::CreateClient() {
  m_outer = new QSplitter(Qt::Horizontal, this);
  m_outer->setObjectName(QStringLiteral("AFX_IDW_PANE_FIRST"));
  m_leftView = new CLeftView(&m_document);
  m_outer->addWidget(m_leftView);
  m_rightView = new CRightView(m_app, m_document);
  m_outer->addWidget(m_rightView);
  m_outer->setStretchFactor(1, 1);
  m_outer->setSizes({200, 600});
  setCentralWidget(m_outer);
  m_rightView->Initialize();
  // The text-addition dialog may store additions and still be cancelled: the views reload then too,
  // so the long-text editor cannot write its older text over them.
  m_leftView->SetTextAdditionsDialog([this](GXML_Object* element) {
    const int result = RunTextAdditionsDialog(element);
    if (result == 2) RefreshRightView();
    return result;
  });
  TheTableDialogs().editTextAdditions = RunTextAdditionsDialog;
}

// ---- placement

void CMainFrame::RestorePlacement() {
  const QString stored = Q(m_app.GetProfileString(u"Defaults", u"Pos", u""));
  const QRect desktop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  const QStringList fields = stored.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  int values[4] = {0, 0, 0, 0};  // bottom, left, right, top
  bool valid = !stored.isEmpty() && !stored.contains(QLatin1Char('-')) && fields.size() == 4;
  for (int i = 0; valid && i < 4; ++i) values[i] = fields[i].toInt(&valid);
  const int bottom = values[0], left = values[1], right = values[2], top = values[3];
  const QRect rect(left, top, right - left, bottom - top);
  // A rectangle off every screen would open the window where nobody sees it.
  if (!valid || rect.width() < 400 || rect.height() < 400 || !rect.intersects(desktop)) {
    setGeometry(desktop.width() / 2 - 400, desktop.height() / 2 - 300, 800, 600);
    return;
  }
  setGeometry(rect);
}

void CMainFrame::SavePlacement() {
  const QRect rect = isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
  const QString pos = QStringLiteral("%1 %2 %3 %4")
                          .arg(rect.y() + rect.height())
                          .arg(rect.x())
                          .arg(rect.x() + rect.width())
                          .arg(rect.y());
  m_app.WriteProfileString(u"Defaults", u"Pos", pos.toStdU16String());
  m_app.WriteProfileInt(u"Defaults", u"TabellenView", m_app.tableView ? 1 : 0);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!m_document.CanCloseFrame()) {
    event->ignore();
    return;
  }
  SavePlacement();
  event->accept();
}

// ---- routing

QAction* CMainFrame::Action(int id) const {
  const auto found = m_actions.find(id);
  return found == m_actions.end() ? nullptr : found->second;
}

QAction* CMainFrame::ToolBarButton(int id) const {
  const auto found = m_buttons.find(id);
  return found == m_buttons.end() ? nullptr : found->second;
}

bool CMainFrame::HasBillOfQuantities() const {
  const GXML_GAEB* root = m_app.GetModelRoot();
  return root && root->Award() && root->Award()->BoQ();
}

CPaneView* CMainFrame::ActiveView() const {
  if (m_activeView && (m_activeView == m_leftView || m_activeView == m_rightView->GetActiveView() ||
                       m_activeView == m_rightView->EditorPane()))
    return m_activeView;
  return nullptr;
}

void CMainFrame::PostCommand(int id) {
  QMetaObject::invokeMethod(
      this,
      [this, id] {
        if (id == kShortcutHelp)
          WinHelp();
        else
          OnCmdMsg(id);
      },
      Qt::QueuedConnection);
}

bool CMainFrame::OnCmdMsg(int id) {
  const int menuId = cmd::MenuTwin(id);
  bool refused = (menuId == cmd::ExportBid && m_app.alterBidChosen) ||
                 (menuId == cmd::ExportAlternativeBid && !m_app.alterBidPermitted) ||
                 (cmd::NeedsBillOfQuantities(menuId) && !HasBillOfQuantities());
  // The batch switch took these out of the menu; their keys must not bring them back.
  if (m_trimmed) {
    for (int removed : {cmd::FileNew, cmd::FileOpen, cmd::FileSaveAs, cmd::ImportTender, cmd::ExportBid,
                        cmd::ExportAlternativeBid, cmd::ToggleSignature})
      refused = refused || menuId == removed;
    refused = refused || (m_app.batch.readOnly && menuId == cmd::FileSave) ||
              (menuId >= cmd::FileMru1 && menuId < cmd::FileMru1 + cmd::RecentFileCount);
  }
  bool handled = false;
  bool checked = false;
  if (!refused && IsCommandEnabled(id, checked)) {
    CPaneView* view = ActiveView();
    handled = (view && view->OnCommand(id)) || OnFrameCommand(id) || OnDocumentCommand(id) || OnAppCommand(id);
  }
  if (g_frame == this) UpdateCommandUI();
  emit commandRouted(id, handled);
  return handled;
}

bool CMainFrame::IsCommandEnabled(int id, bool& checked) const {
  checked = false;
  if (IsClipboardCommand(id)) {
    // The item table's grid decides for itself.
    if (auto* table = dynamic_cast<CLVTabelle*>(m_rightView ? m_rightView->GetTableView() : nullptr))
      return id == cmd::EditPaste ? table->Grid().CanPaste() : table->Grid().CanCopy();
    return m_clipboardEnabled;
  }
  if (id == cmd::FileSendMail) return platform::ProgramInPath("xdg-email");
  if (id >= cmd::FileMru1 && id < cmd::FileMru1 + cmd::RecentFileCount) return !m_recentFiles.isEmpty();
  if (id == cmd::ToggleSignature) checked = m_app.signExports;
  if (id == cmd::ToggleVatCheck) checked = m_app.checkVat;
  if (id == cmd::ViewToolBar) checked = m_toolBar && !m_toolBar->isHidden();
  if (id == cmd::ViewStatusBar) checked = !statusBar()->isHidden();
  return true;
}

void CMainFrame::UpdateCommandUI() {
  auto update = [this](int id, QAction* action) {
    bool checked = false;
    action->setEnabled(IsCommandEnabled(id, checked));
    if (action->isCheckable()) action->setChecked(checked);
  };
  for (const auto& [id, action] : m_actions)
    if (!(id == cmd::FileMru1 && !m_recentFiles.isEmpty())) update(id, action);
  for (const auto& [id, button] : m_buttons) update(id, button);
}

bool CMainFrame::OnFrameCommand(int id) {
  const int menuId = cmd::MenuTwin(id);
  if (cmd::IsTreeCommand(menuId)) {
    m_leftView->OnCommand(menuId);
    return true;
  }
  if (IsHelpCommand(id)) {
    WinHelp();
    return true;
  }
  switch (id) {
    case cmd::Internet: OnInternet(); return true;
    case cmd::InternetOptions: OnInternetOptions(); return true;
    case cmd::SingleView:
    case cmd::TableView:
      m_app.tableView = id == cmd::TableView;
      m_leftView->ShowSelectedObject();
      return true;
    case cmd::ToggleSignature: OnToggleSignature(); return true;
    case cmd::ToggleVatCheck: OnToggleVatCheck(); return true;
    case cmd::News: OnNews(); return true;
    case cmd::Service: OnService(); return true;
    case cmd::EditCut:
    case cmd::EditCopy:
    case cmd::EditPaste: return true;
    case cmd::ViewToolBar: m_toolBar->setVisible(m_toolBar->isHidden()); return true;
    case cmd::ViewStatusBar: statusBar()->setVisible(statusBar()->isHidden()); return true;
    case cmd::AppExit: close(); return true;
  }
  return false;
}

bool CMainFrame::OnDocumentCommand(int id) {
  switch (id) {
    case cmd::ImportTender: m_document.OnImportTender(); return true;
    case cmd::ImportGaebXml: m_document.OnImportGaebXml(); return true;
    case cmd::ExportBid: m_document.OnExportBid(); return true;
    case cmd::ExportAlternativeBid: m_document.OnExportAlternativeBid(); return true;
    case cmd::ExportGaebXml: m_document.OnExportGaebXml(); return true;
    case cmd::FileSendMail: OnSendMail(); return true;
    case cmd::FileSave: OnFileSave(); return true;
    case cmd::FileSaveAs: DoSave(std::u16string()); return true;
    case cmd::Print: OnPrint(); return true;
  }
  return false;
}

bool CMainFrame::OnAppCommand(int id) {
  if (id >= cmd::FileMru1 && id < cmd::FileMru1 + cmd::RecentFileCount) {
    const int index = id - cmd::FileMru1;
    if (index < m_recentFiles.size()) OpenDocumentFile(m_recentFiles[index].toStdU16String());
    return true;
  }
  switch (id) {
    case cmd::AppAbout: {
      CAboutDlg about(this);
      about.exec();
      return true;
    }
    case cmd::FileNew: OnFileNew(); return true;
    case cmd::FileOpen: OnFileOpen(); return true;
  }
  return false;
}

// ---- files

// What the views still hold is part of the document before it is asked about: a price still in its
// cell editor would otherwise be lost without a question.
void CMainFrame::OnFileNew() {
  CommitPendingEdits();
  if (m_document.SaveModified()) m_document.OnNewDocument();
}

void CMainFrame::OnFileOpen() {
  UiFileChoice choice;
  choice.title = u"Öffnen";
  choice.filter = kDocumentFilter;
  choice.defaultExtension = u"tdx";
  const auto path = m_app.Ui().ChooseFile(choice);
  if (path && !path->empty()) OpenDocumentFile(*path);
}

bool CMainFrame::OpenDocumentFile(const std::u16string& path) {
  CommitPendingEdits();
  if (!m_document.SaveModified()) return false;
  if (m_document.OnOpenDocument(path)) return true;
  m_recentFiles.removeAll(Q(path));
  WriteRecentFiles();
  return false;
}

bool CMainFrame::OnFileSave() { return DoSave(m_document.GetPathName()); }

// An empty path asks for the file first; the document then takes the chosen name.
bool CMainFrame::DoSave(const std::u16string& path) {
  std::u16string target = path;
  if (target.empty()) {
    UiFileChoice choice;
    choice.save = true;
    choice.title = u"Speichern unter";
    choice.filter = kDocumentFilter;
    choice.defaultExtension = u"tdx";
    choice.initialPath = m_document.GetPathName();
    if (choice.initialPath.empty()) {
      choice.initialPath = m_document.GetTitle();
      if (!choice.initialPath.empty() && choice.initialPath.back() == u'*') choice.initialPath.pop_back();
    }
    const auto chosen = m_app.Ui().ChooseFile(choice);
    if (!chosen || chosen->empty()) return false;
    target = *chosen;
  }
  if (!m_document.OnSaveDocument(target)) return false;
  if (path.empty()) m_document.SetPathName(target);
  return true;
}

void CMainFrame::ReadRecentFiles() {
  m_recentFiles.clear();
  for (int i = 1; i <= cmd::RecentFileCount; ++i) {
    const std::u16string entry = u"File" + platform::FromUtf8(std::to_string(i));
    const QString path = Q(m_app.GetProfileString(kRecentSection, entry, u""));
    if (!path.isEmpty()) m_recentFiles << path;
  }
  UpdateRecentFileMenu();
}

void CMainFrame::WriteRecentFiles() {
  for (int i = 0; i < cmd::RecentFileCount; ++i) {
    const std::u16string entry = u"File" + platform::FromUtf8(std::to_string(i + 1));
    m_app.WriteProfileString(kRecentSection, entry, i < m_recentFiles.size() ? m_recentFiles[i].toStdU16String() : u"");
  }
  UpdateRecentFileMenu();
}

void CMainFrame::AddToRecentFiles(const std::u16string& path) {
  const QString file = QFileInfo(Q(path)).absoluteFilePath();
  m_recentFiles.removeAll(file);
  m_recentFiles.prepend(file);
  while (m_recentFiles.size() > cmd::RecentFileCount) m_recentFiles.removeLast();
  WriteRecentFiles();
}

void CMainFrame::UpdateRecentFileMenu() {
  for (QAction* action : m_recentActions) {
    m_fileMenu->removeAction(action);
    action->deleteLater();
  }
  m_recentActions.clear();
  QAction* placeholder = Action(cmd::FileMru1);
  if (!placeholder || m_trimmed) return;
  placeholder->setVisible(m_recentFiles.isEmpty());
  placeholder->setEnabled(false);
  const QFontMetrics metrics(m_fileMenu->font());
  for (int i = 0; i < m_recentFiles.size(); ++i) {
    QString shown = metrics.elidedText(QDir::toNativeSeparators(m_recentFiles[i]), Qt::ElideMiddle, 320);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), m_fileMenu);
    action->setObjectName(QString::number(cmd::FileMru1 + i));
    action->setStatusTip(m_recentFiles[i]);
    const int id = cmd::FileMru1 + i;
    connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id); });
    m_fileMenu->insertAction(placeholder, action);
    m_recentActions << action;
  }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls())
    for (const QUrl& url : event->mimeData()->urls())
      if (url.isLocalFile()) return event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    event->acceptProposedAction();
    activateWindow();
    // Opening asks questions; the drop must end first.
    const std::u16string path = url.toLocalFile().toStdU16String();
    QMetaObject::invokeMethod(this, [this, path] { OpenDocumentFile(path); }, Qt::QueuedConnection);
    return;
  }
}

// The current state goes to the mail program as a copy named after the document; the document's
// own file, path and modified flag stay as they are.
void CMainFrame::OnSendMail() {
  CommitPendingEdits();
  std::u16string name = QFileInfo(Q(m_document.GetPathName())).fileName().toStdU16String();
  if (name.empty()) name = ResourceText(21535) + u".tdx";
  QByteArray folder = QDir::temp().filePath(QStringLiteral("tendiro-mail-XXXXXX")).toLocal8Bit();
  if (!::mkdtemp(folder.data())) {
    m_app.Ui().MessageBox(FormatMessage(ResourceText(21529), {name}), ResourceText(57344), UiButtons::Ok, UiIcon::Error);
    return;
  }
  const std::u16string copy = QDir(QString::fromLocal8Bit(folder)).filePath(Q(name)).toStdU16String();
  if (!m_document.WriteCopy(copy)) {
    m_app.Ui().MessageBox(FormatMessage(ResourceText(21529), {copy}), ResourceText(57344), UiButtons::Ok, UiIcon::Error);
    return;
  }
  if (!platform::SpawnProgram({"xdg-email", "--attach", platform::ToUtf8(copy)}))
    m_app.Ui().MessageBox(u"Das E-Mail-Programm (xdg-email) konnte nicht gestartet werden.", ResourceText(57344),
                          UiButtons::Ok, UiIcon::Error);
}

// ---- printing

void CMainFrame::OnPrint() {
  CommitPendingEdits();
  CDruckAbfrage query(this);
  if (query.DoModal() != CDruckAbfrage::kPrint) return;
  MyPrintProgress progress(m_app.Ui());
  LVPrintJob job(&progress);
  {
    const WaitCursor wait;
    job.Run();
  }
}

// ---- Internet, news, service, help, options

// The address goes to the desktop's URL handler as one argument; without address or handler the
// configured program line runs, split like a shell would but never through one.
void CMainFrame::OnInternet() {
  const std::u16string url = m_app.GetProfileString(u"Internet", u"url", ResourceText(21742));
  if (!url.empty() && platform::ShellOpen(url)) return;
  const std::u16string run = m_app.GetProfileString(u"Internet", u"run", u"");
  if (run.empty()) return OnInternetOptions();
  if (const auto arguments = platform::SplitCommandLine(run); arguments && !arguments->empty())
    platform::SpawnProgram(*arguments);
}

void CMainFrame::OnInternetOptions() {
  COptionen options(m_app, this);
  options.exec();
}

void CMainFrame::OnNews() {
  platform::ShellOpen(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("News.pdf")).toStdU16String());
}

void CMainFrame::OnService() {
  if (platform::ShellOpen(kServicePage)) return;
  // The only failure the stand-in reports: the opener itself cannot be started.
  MessBox message(ResourceText(21777), u"Meldung", this);
  message.exec();
}

void CMainFrame::WinHelp() {
  const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/index.html"));
  if (!QFileInfo(page).isFile()) {
    m_app.Ui().MessageBox(FormatMessage(u"Die Hilfe \"%s\" wurde nicht gefunden.", {page.toStdU16String()}),
                          ResourceText(21534), UiButtons::Ok, UiIcon::Error);
    return;
  }
  platform::ShellOpen(page.toStdU16String());
}

void CMainFrame::OnToggleSignature() {
  m_app.signExports = !m_app.signExports;
  UpdateSignatureCheck();
  m_app.WriteProfileInt(u"Defaults", u"Signatur", m_app.signExports ? 1 : 0);
}

void CMainFrame::OnToggleVatCheck() {
  m_app.checkVat = !m_app.checkVat;
  if (QAction* item = Action(cmd::ToggleVatCheck)) item->setChecked(m_app.checkVat);
  m_app.WriteProfileInt(u"Defaults", u"UmsatzsteuerCheck", m_app.checkVat ? 1 : 0);
}

// ---- start-up adjustments

void CMainFrame::UpdateSignatureCheck() {
  if (QAction* item = Action(cmd::ToggleSignature)) item->setChecked(m_app.signExports);
}

void CMainFrame::InitVatCheckOption() {
  m_app.InitVatCheckOption();
  if (QAction* item = Action(cmd::ToggleVatCheck)) item->setChecked(m_app.checkVat);
}

// What a batch user may not do leaves the file menu and the tool bar: new, open, save as, the
// imports and exports and the recent files; with read-only also save.
void CMainFrame::TrimMenuForBatchMode() {
  const bool readOnly = m_app.batch.readOnly;
  const QList<QAction*> items = m_fileMenu->actions();
  auto separatorBefore = [&items](QAction* item) -> QAction* {
    const qsizetype at = items.indexOf(item);
    return at > 0 && items[at - 1]->isSeparator() ? items[at - 1] : nullptr;
  };
  auto separatorAfter = [&items](QAction* item) -> QAction* {
    const qsizetype at = items.indexOf(item);
    return at >= 0 && at + 1 < items.size() && items[at + 1]->isSeparator() ? items[at + 1] : nullptr;
  };
  std::vector<QAction*> removed = {separatorBefore(Action(cmd::AppExit)), Action(cmd::FileMru1)};
  for (QAction* recent : m_recentActions) removed.push_back(recent);
  if (readOnly) removed.push_back(separatorAfter(Action(cmd::ExportAlternativeBid)));
  for (int id : {cmd::ExportAlternativeBid, cmd::ExportBid}) removed.push_back(Action(id));
  removed.push_back(separatorBefore(Action(cmd::ImportTender)));
  removed.push_back(Action(cmd::ImportTender));
  removed.push_back(Action(cmd::FileSaveAs));
  if (readOnly) removed.push_back(Action(cmd::FileSave));
  for (int id : {cmd::FileOpen, cmd::FileNew}) removed.push_back(Action(id));
  for (QAction* item : removed)
    if (item) m_fileMenu->removeAction(item);
  m_recentActions.clear();
  if (QAction* signing = Action(cmd::ToggleSignature)) m_optionsMenu->removeAction(signing);
  for (int id : {cmd::FileNew, cmd::FileOpen, cmd::ImportTender, cmd::ExportBid, cmd::ExportAlternativeBid})
    if (QAction* button = ToolBarButton(id)) button->setVisible(false);
  if (readOnly)
    if (QAction* button = ToolBarButton(cmd::FileSave)) button->setVisible(false);
  m_trimmed = true;
  menuBar()->update();
}

void CMainFrame::ApplyImportOnlyXwqTexts() {
  const std::pair<int, unsigned> texts[] = {
      {cmd::ImportTender, 21793}, {cmd::ExportBid, 21794}, {cmd::ExportAlternativeBid, 21795}};
  for (const auto& [id, text] : texts)
    if (QAction* item = Action(id)) item->setText(Q(ResourceText(text)));
  if (QAction* button = ToolBarButton(cmd::ImportTender)) button->setText(Q(ResourceText(21793)));
}

void CMainFrame::DisableClipboardCommands() {
  m_clipboardEnabled = false;
  for (int id : {cmd::EditCut, cmd::EditCopy, cmd::EditPaste})
    if (QAction* item = Action(id)) item->setEnabled(false);
  m_leftView->setFocus();
}

// ---- views

bool CMainFrame::ShowRightView(const char* name) { return m_rightView && m_rightView->ShowView(name); }

void CMainFrame::RefreshRightView() {
  if (m_rightView) m_rightView->UpdateActiveView();
}

void CMainFrame::FocusActiveViewInput() {
  if (CPaneView* view = m_rightView ? m_rightView->GetActiveView() : nullptr) view->FocusInput();
}

void CMainFrame::CommitPendingEdits() {
  if (CPaneView* view = m_rightView ? m_rightView->GetActiveView() : nullptr) view->CommitEdits();
}

// The document asks for a view after it replaced its model.
void CMainFrame::ShowView(const std::u16string& name) {
  if (CPaneView* view = m_rightView ? m_rightView->GetActiveView() : nullptr) view->OnModelReplaced();
  ShowRightView(platform::ToUtf8(name).c_str());
}

void CMainFrame::UpdateAllViews() {
  m_leftView->Reload();
  m_rightView->UpdateActiveView();
  UpdateCommandUI();
}

void CMainFrame::RebuildTree() { m_leftView->InitialUpdate(); }

void CMainFrame::TitleChanged(const std::u16string& title) {
  setWindowTitle(Q(title) + QStringLiteral(" - ") + m_appTitle);
}
