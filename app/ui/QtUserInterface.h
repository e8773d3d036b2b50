// The program's user interface on Qt: German message boxes, the file dialogs with the program's
// filters (the entry preselected and the entry chosen handed back, the overwrite question in
// German), the progress dialog, the two-button question (the alternative-bid question in its own
// dialog) and the protocol dialog.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "app/core/UserInterface.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The small modeless dialog with one progress bar. It repaints itself when the bar moves, since
// the operation it shows keeps the event loop from running. A message after the operation shows
// under the bar with an OK button, and the dialog waits for it.
class CProgress : public QDialog {
 public:
  explicit CProgress(QWidget* parent);
  void SetRange(int low, int high);
  void SetPos(int position);
  void ShowMessage(const QString& text);
  // Work on another thread: the dialog turns modal with "Abbrechen" and handles events until the
  // work has ended; a bar without end while the work's size is unknown.
  void WaitFor(UiBackgroundWork& work);
  QProgressBar* Bar() const { return m_bar; }
  QLabel* Message() const { return m_message; }

 protected:
  // Escape and closing the window cancel the work being waited for.
  void reject() override;

 private:
  void CancelWork();

  QProgressBar* m_bar;
  QLabel* m_message;
  QPushButton* m_close;
  QPushButton* m_cancel;
  UiBackgroundWork* m_work = nullptr;  // while WaitFor runs
};

// The Qt name filters of a filter text "Name (*.a;*.b)|*.a;*.b|...||": each name with the patterns
// of its entry, blank-separated as Qt wants them.
QStringList QtFileFilters(const std::u16string& filter);

class QtUserInterface : public CoreUserInterface {
 public:
  // Dialogs open over the parent window (the main window once it exists).
  void SetParentWindow(QWidget* parent) { m_parent = parent; }
  QWidget* ParentWindow() const { return m_parent; }

  std::optional<std::u16string> ChooseFileWithFilter(const UiFileChoice& choice, int& entry) override;
  // The dialog COnlineService (OnlineService.cpp).
  int RunOnlineSubmission(OnlineSubmissionFields& fields) override;
  UiAnswer MessageBox(const std::u16string& text, const std::u16string& caption, UiButtons buttons,
                      UiIcon icon) override;
  std::optional<std::u16string> ChooseFile(const UiFileChoice& choice) override;
  int ShowProtocol(const std::u16string& title, const std::u16string& heading, const std::u16string& text,
                   const std::u16string& fileName, bool offerExport) override;
  int ShowImportProtocol(const std::u16string& title, const std::u16string& heading, const std::u16string& shown,
                         const std::u16string& full) override;
  std::unique_ptr<UiProgress> OpenProgress(const std::u16string& title) override;
  int AskChoice(const UiChoice& choice) override;
  // The notice "PDF Ausgabefehler" without owner window.
  void ShowPdfError(const std::u16string& text) override;

 private:
  QPointer<QWidget> m_parent;
};
