// The surcharge-item view: OZ and short text of the selected surcharge item above a sheet with one
// page, which describes the item kind in words, names the markup kind, shows the base and the
// amount that the recomputation of the item list gives, and takes the percentage and the
// subcontractor flag. The percentage reaches the model while it is typed.
#pragma once

#include <memory>
#include <string>

#include "app/ui/ItemPage.h"
#include "app/ui/PaneViews.h"
#include "app/ui/TextViews.h"

class CAngebotsAbgabeDoc;
class GXML_MarkupItem;
class QLineEdit;
class QPlainTextEdit;

class CZuschlPositionGrunddaten : public CItemPage {
 public:
  explicit CZuschlPositionGrunddaten(QWidget* parent = nullptr);
  bool OnSetActive() override;
  bool OnApply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  GXML_MarkupItem* CurrentMarkupItem() const;
  std::u16string ItemKindText(GXML_MarkupItem* item) const;
  void OnPercentageChange();

  bool m_guard = false;
  bool m_counted = true;
  std::u16string m_total, m_itemKind, m_percentage, m_markupKind, m_base, m_currency2, m_currency1;
  bool m_subContractor = false;
};

class CZuschlPositionPropertySheet : public CPropertySheet {
 public:
  explicit CZuschlPositionPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CZuschlPositionPropertySheet() override { blockSignals(true); }
  bool ApplyPage() { return m_page.OnApply(); }
  bool RefreshPage() { return m_page.OnSetActive(); }
  CZuschlPositionGrunddaten& Page() { return m_page; }

 private:
  CZuschlPositionGrunddaten m_page;
};

class CZuschlPositionView : public CSheetHostView {
 public:
  explicit CZuschlPositionView(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CZuschlPositionView() override;
  void Refresh();
  void Reload() override { Refresh(); }
  void CommitEdits() override;
  void FocusInput() override;
  CZuschlPositionPropertySheet* Sheet() const { return m_sheet.get(); }

 private:
  std::unique_ptr<CZuschlPositionPropertySheet> m_sheet;
};
