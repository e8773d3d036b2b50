// The right half of the main window: a splitter with the view of the selected element above and
// the long-text editor below. The upper view is chosen by name; views with a share keep the
// height share (in tenths) that the user last gave the upper row.
#pragma once

#include <QPointer>
#include <QSplitter>
#include <vector>

#include "app/ui/PaneViews.h"

class CAngebotsAbgabeApp;
class CAngebotsAbgabeDoc;

class CRightView : public QSplitter {
 public:
  CRightView(CAngebotsAbgabeApp& app, CAngebotsAbgabeDoc& document, QWidget* parent = nullptr);
  ~CRightView() override;

  // Starts with the general view at full height and an upper share of 6 tenths.
  void Initialize();
  // Shows the named view ("Allgemein", "Tabelle", "Position", ...); true when it is shown
  // afterwards, false for a name it does not know. The view already shown stays as it is.
  bool ShowView(const char* name);
  // Reloads the shown view from the document's current element.
  void UpdateActiveView();
  CPaneView* GetActiveView() const { return m_view; }
  // The item table, null when another view is shown.
  CPaneView* GetTableView() const;
  // The name of the shown view.
  const char* ActiveViewName() const;
  int UpperShare() const { return m_upperShare; }
  CPaneView* EditorPane() const { return m_editor; }

 private:
  struct ViewKind {
    const char* name;
    bool hasShare;  // false: the upper row takes the whole height, the editor is hidden
  };
  static const ViewKind kViews[];
  void SaveUpperShare();
  // The view of that name; a placeholder for a view not built yet.
  CPaneView* CreateView(const char* name);

  CAngebotsAbgabeApp& m_app;
  CAngebotsAbgabeDoc& m_document;
  QPointer<CPaneView> m_view;
  int m_kind = 0;  // index into kViews of the shown view
  CPaneView* m_editor = nullptr;
  int m_upperShare = 6;
  std::vector<QPointer<QWidget>> m_retired;  // replaced views whose deferred delete is pending
};
