// The item view: OZ and short text of the selected item above its property sheet with the
// basic-data, unit-price shares and comments pages.
#pragma once

#include <memory>
#include <string>

#include "app/ui/PaneViews.h"
#include "app/ui/PositionEPAnteile.h"
#include "app/ui/PositionGrunddaten.h"
#include "app/ui/PropertyPages.h"

class CAngebotsAbgabeDoc;
class COZEdit;
class GXML_Object;
class QPlainTextEdit;

// Edits one comment of the item at a time; the step and delete handlers move m_current through the
// siblings.
class CPositionKommentare : public CPropertyPage {
 public:
  explicit CPositionKommentare(QWidget* parent = nullptr);
  bool OnSetActive() override;
  // OnApply runs first, so a failed apply keeps the page active.
  bool OnKillActive() override { return OnApply() && CPropertyPage::OnKillActive(); }
  bool OnApply() override;
  void OnPrevious();
  void OnNext();
  void OnNew();
  void OnDelete();

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  GXML_Object* CurrentItem() const;
  void Show();
  void UpdateButtons();
  void Commit(bool final);
  void RemoveCurrent();

  // Readable text of the current comment, with CR LF line breaks.
  std::u16string m_text;
  // Points into the item's tree without owning the node; null when there is no comment.
  // OnSetActive sets it anew for each item.
  GXML_Object* m_current = nullptr;
};

class CPositionPropertySheet : public CPropertySheet {
 public:
  explicit CPositionPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  // The pages are members and die before the base destructor runs. Blocking here keeps their
  // removal from the tabs from reaching OnTabChanging.
  ~CPositionPropertySheet() override { blockSignals(true); }
  bool RefreshPages();
  void ApplyActivePage();
  void FocusInput();
  CPositionGrunddaten& Grunddaten() { return m_grunddaten; }
  CPositionEPAnteile& EPAnteile() { return m_anteile; }
  CPositionKommentare& Kommentare() { return m_kommentare; }

 protected:
  bool PreTranslateMessage(QEvent* event) override;

 private:
  CPositionGrunddaten m_grunddaten;
  CPositionEPAnteile m_anteile;
  CPositionKommentare m_kommentare;
};

class CPositionView : public CPaneView {
 public:
  CPositionView(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CPositionView() override;

  void Refresh();
  void Reload() override { Refresh(); }
  void CommitEdits() override;
  void FocusInput() override;
  void SetEditable(bool editable);
  void ReloadTexts();
  void OnActivateView(bool activate) override;
  CPositionPropertySheet* Sheet() const { return m_sheet.get(); }
  bool IsEditable() const { return m_editable; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GXML_Object* CurrentItem() const;
  void UpdateData(bool save);
  void OnShortTextKillFocus();

  CAngebotsAbgabeDoc* m_document;
  COZEdit* m_ozEdit;
  QPlainTextEdit* m_shortEdit;
  QWidget* m_placeholder;
  std::u16string m_ozText;
  std::u16string m_shortText;
  // Null until the first Refresh. Destroyed before the view's child widgets, so its Qt parent does
  // not delete it again.
  std::unique_ptr<CPositionPropertySheet> m_sheet;
  // Covers the OZ and short text; long text and pages track their own changes.
  bool m_modified = false;
  bool m_editable = false;
};
