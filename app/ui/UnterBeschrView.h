// The sub-description view: number and short text of the selected sub-description above its
// property sheet with the basic-data page (quantity and unit shown, unit price) and the unit-price
// shares page. The unit price reaches the model at once, the shares when the page is applied;
// applying a page after a change recomputes the parent item.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/ui/ItemPage.h"
#include "app/ui/PaneViews.h"
#include "app/ui/TextViews.h"

class CAngebotsAbgabeDoc;
class GXML_Object;
class GXML_SubDescr;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// What both pages share: the sub-description they show.
class CUnterBeschrPage : public CItemPage {
 public:
  using CItemPage::CItemPage;

 protected:
  GXML_SubDescr* CurrentSubDescr() const;
  void RefreshTreeLabel() const;
};

class CUnterBeschrGrunddaten : public CUnterBeschrPage {
 public:
  explicit CUnterBeschrGrunddaten(QWidget* parent = nullptr);
  bool OnSetActive() override;
  bool OnKillActive() override { return OnApply() && CPropertyPage::OnKillActive(); }
  bool OnApply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnKillFocus(int id) override;

 private:
  void OnQuantityChange();
  void OnUnitPriceChange();

  bool m_guard = false;
  std::u16string m_unit, m_quantity, m_unitPrice, m_currency;
};

class CUnterBeschrEPAnteile : public CUnterBeschrPage {
 public:
  explicit CUnterBeschrEPAnteile(QWidget* parent = nullptr);
  bool OnSetActive() override;
  bool OnKillActive() override { return OnApply() && CPropertyPage::OnKillActive(); }
  bool OnApply() override;

  // Control ids of shares 1 to 6.
  static constexpr std::array<int, 6> kShareIds = {1118, 1044, 1043, 1119, 1041, 1042};

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnKillFocus(int id) override;

 private:
  void OnShareChange();
  void OnUnitPriceChange();

  bool m_unitPriceChanged = false;
  std::array<std::u16string, 6> m_shares, m_labels;
  std::u16string m_unitPrice;
  bool m_split = false;
};

class CUnterBeschrPropertySheet : public CPropertySheet {
 public:
  explicit CUnterBeschrPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CUnterBeschrPropertySheet() override { blockSignals(true); }
  bool Refresh();
  CUnterBeschrGrunddaten& Grunddaten() { return m_grunddaten; }
  CUnterBeschrEPAnteile& EPAnteile() { return m_anteile; }

 private:
  CUnterBeschrGrunddaten m_grunddaten;
  CUnterBeschrEPAnteile m_anteile;
};

class CUnterBeschrView : public CSheetHostView {
 public:
  explicit CUnterBeschrView(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CUnterBeschrView() override;
  void Refresh();
  void Reload() override { Refresh(); }
  void CommitEdits() override;
  void FocusInput() override;
  CUnterBeschrPropertySheet* Sheet() const { return m_sheet.get(); }

 private:
  std::unique_ptr<CUnterBeschrPropertySheet> m_sheet;
};
