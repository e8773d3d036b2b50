// Property pages, property sheets and the data exchange between a page's members and its
// controls, on Qt. Controls are found by their object name, which is their control id.
//
// A page's window exists from its first activation on; all tab pages are built at once in Qt,
// so the page keeps that fact as a flag. While members and controls are exchanged the controls'
// signals are blocked: filling a page runs none of its change handlers. A text that a handler sets
// directly into a control does raise the control's change signal.
#pragma once

#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <string>
#include <vector>

class CAngebotsAbgabeDoc;
class CPropertySheet;
class QLineEdit;

// Shows or hides the child control with the id; nothing when the window has no such control.
void ShowDlgItem(QWidget* window, int id, bool show);

// One exchange between members and controls: save true reads the controls into the members.
class CDataExchange {
 public:
  CDataExchange(QWidget* window, bool save) : m_window(window), m_save(save) {}
  bool Saving() const { return m_save; }
  QWidget* Control(int id) const;

 private:
  QWidget* m_window;
  bool m_save;
};

// Text of an edit, plain-text edit, label or combo box.
void DDX_Text(CDataExchange& dx, int id, std::u16string& value);
// Tick of a check box.
void DDX_Check(CDataExchange& dx, int id, bool& value);
// The control itself (no value moves).
template <class T>
void DDX_Control(CDataExchange& dx, int id, T*& control) {
  control = qobject_cast<T*>(dx.Control(id));
}

class CPropertyPage : public QWidget {
  Q_OBJECT

 public:
  explicit CPropertyPage(const QString& title, QWidget* parent = nullptr);
  ~CPropertyPage() override;
  const QString& Title() const { return m_title; }

  // Activation: the page fills itself. Without a window (never shown by its sheet) it has no
  // document and does nothing.
  virtual bool OnSetActive();
  // The page is left for another one; false keeps it active.
  virtual bool OnKillActive() { return true; }
  // Writes the page's edits into the model.
  virtual bool OnApply() { return true; }

  bool HasWindow() const { return m_hasWindow; }
  CPropertySheet* Sheet() const { return m_sheet; }
  // The document through the sheet's host; null while the page has no window.
  CAngebotsAbgabeDoc* GetDocument() const;

  // Members to controls (false) or controls to members (true), signals blocked.
  bool UpdateData(bool save = true);
  QWidget* GetDlgItem(int id) const;
  // Moves the dialog focus into the control.
  void GotoDlgCtrl(int id);
  void SetReadOnly(int id, bool readOnly);

 protected:
  virtual void DoDataExchange(CDataExchange& dx) { (void)dx; }
  // An edit control lost the focus (EN_KILLFOCUS).
  virtual void OnKillFocus(int id) { (void)id; }
  // Adds a line edit with the id as object name; every content change sets modified.
  QLineEdit* AddEdit(int id);
  bool eventFilter(QObject* watched, QEvent* event) override;

  bool m_modified = false;

 private:
  friend class CPropertySheet;
  QString m_title;
  CPropertySheet* m_sheet = nullptr;
  bool m_hasWindow = false;
};

// Tabs of pages; leaving a page applies it (its OnKillActive), entering one activates it.
class CPropertySheet : public QTabWidget {
 public:
  explicit CPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CPropertySheet() override;
  void AddPage(CPropertyPage* page);
  CPropertyPage* GetActivePage() const;
  // Switches to the page: the active page is left first and stays when it refuses.
  bool SetActivePage(CPropertyPage* page);
  CAngebotsAbgabeDoc* Document() const { return m_document; }

 protected:
  // A key event for the sheet or one of its controls, before the control sees it; true when the
  // sheet handled it.
  virtual bool PreTranslateMessage(QEvent* event) {
    (void)event;
    return false;
  }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class CPropertyPage;
  void OnTabChanging(int index);
  CAngebotsAbgabeDoc* m_document;
  std::vector<CPropertyPage*> m_pages;
  int m_active = -1;
  bool m_switching = false;
};
