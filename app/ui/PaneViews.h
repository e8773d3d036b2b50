// The views of the main window's panes: what the frame and the right-hand pane ask of every view,
// and the view that stands in place of the element views and the long-text editor until those are
// built.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class CAngebotsAbgabeDoc;
class GXML_Object;

class CPaneView : public QWidget {
 public:
  explicit CPaneView(QWidget* parent = nullptr) : QWidget(parent) {}
  // A command the view handles itself; true when it did. Views are asked before the frame.
  virtual bool OnCommand(int id) {
    (void)id;
    return false;
  }
  // Reloads the view from the document's current element.
  virtual void Reload() {}
  // Writes pending edits into the model.
  virtual void CommitEdits() {}
  // Puts the keyboard focus into the view's input field.
  virtual void FocusInput() { setFocus(); }
  // The document replaced its model (new, open, import): what the view filled in is stale.
  virtual void OnModelReplaced() {}
  // The frame's active view changes: false for the view left, true for the view entered.
  virtual void OnActivateView(bool activate) { (void)activate; }
};

// A pane whose view is not built yet: it names the view and shows the document's current element.
class CPlaceholderView : public CPaneView {
 public:
  CPlaceholderView(const QString& viewName, CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  const QString& ViewName() const { return m_name; }
  void Reload() override;

 private:
  QString m_name;
  CAngebotsAbgabeDoc* m_document;
  QLabel* m_label;
};
