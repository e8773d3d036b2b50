// The main window: the tree of the bill of quantities on the left, the right-hand pane with the
// element's view above and the long-text editor below, menus, accelerators, tool bar and status
// bar. Commands go first to the view with the focus, then to the frame, the document and the
// application; those that need a bill of quantities are refused while none is loaded.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <map>
#include <string>

#include "app/core/Document.h"

class CAngebotsAbgabeApp;
class CLeftView;
class CPaneView;
class CRightView;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

class CMainFrame : public QMainWindow, public DocumentViews {
  Q_OBJECT

 public:
  CMainFrame(CAngebotsAbgabeApp& app, CAngebotsAbgabeDoc& document);
  ~CMainFrame() override;

  // Runs a command through the routing; true when someone handled it.
  bool OnCmdMsg(int id);
  // Runs the command later from the event loop (keys, help).
  void PostCommand(int id);
  // Enables and checks the menu items and buttons as the commands' state says.
  void UpdateCommandUI();

  // Start-up adjustments.
  void TrimMenuForBatchMode();
  void ApplyImportOnlyXwqTexts();
  void UpdateSignatureCheck();
  void InitVatCheckOption();
  void DisableClipboardCommands();

  void RefreshRightView();
  void FocusActiveViewInput();
  bool ShowRightView(const char* name);
  // Opens a document or tender as the framework's open does: offers to save first; a file that
  // cannot be opened leaves the recent-file list.
  bool OpenDocumentFile(const std::u16string& path);
  // The program's help page beside the program ("help/index.html").
  void WinHelp();

  CLeftView* LeftView() const { return m_leftView; }
  CRightView* RightPane() const { return m_rightView; }
  QAction* Action(int id) const;
  QAction* ToolBarButton(int id) const;
  QMenu* FileMenu() const { return m_fileMenu; }
  QMenu* OptionsMenu() const { return m_optionsMenu; }
  QToolBar* ToolBar() const { return m_toolBar; }
  const QStringList& RecentFiles() const { return m_recentFiles; }

  // DocumentViews
  void CommitPendingEdits() override;
  void ShowView(const std::u16string& name) override;
  void UpdateAllViews() override;
  void RebuildTree() override;
  void TitleChanged(const std::u16string& title) override;
  void AddToRecentFiles(const std::u16string& path) override;

 signals:
  // Every command that went through the routing, with whether someone handled it.
  void commandRouted(int id, bool handled);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateAccelerators();
  void CreateClient();
  void RestorePlacement();
  void SavePlacement();
  bool HasBillOfQuantities() const;
  CPaneView* ActiveView() const;
  bool OnFrameCommand(int id);
  bool OnDocumentCommand(int id);
  bool OnAppCommand(int id);
  bool IsCommandEnabled(int id, bool& checked) const;

  void OnFileNew();
  void OnFileOpen();
  bool OnFileSave();
  bool DoSave(const std::u16string& path);
  void OnSendMail();
  // The print query, then the print of the bid with its progress dialog.
  void OnPrint();
  void OnInternet();
  void OnInternetOptions();
  void OnNews();
  void OnService();
  void OnToggleSignature();
  void OnToggleVatCheck();
  void ReadRecentFiles();
  void WriteRecentFiles();
  void UpdateRecentFileMenu();

  CAngebotsAbgabeApp& m_app;
  CAngebotsAbgabeDoc& m_document;
  QSplitter* m_outer = nullptr;
  CLeftView* m_leftView = nullptr;
  CRightView* m_rightView = nullptr;
  QToolBar* m_toolBar = nullptr;
  QLabel* m_message = nullptr;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_editMenu = nullptr;
  QMenu* m_optionsMenu = nullptr;
  std::map<int, QAction*> m_actions;
  std::map<int, QAction*> m_buttons;
  QStringList m_recentFiles;
  QList<QAction*> m_recentActions;
  QString m_appTitle;
  QPointer<CPaneView> m_activeView;
  bool m_clipboardEnabled = false;
  bool m_trimmed = false;  // the batch switch took the file commands out
};

// The program's one main window, null before and after it exists.
CMainFrame* MainFrame();
// Writes the pending edits of the view shown in the upper-right pane into the model.
void CommitPendingEdits();
// Dispatches the events queued for the program, except user input, so that no click re-enters a
// commit, selection or import while a long operation runs. Never called from a destructor.
void PumpMessages();
