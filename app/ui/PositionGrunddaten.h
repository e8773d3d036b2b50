// The item's basic-data page: unit price, quantity, discount, the live total, the item kind, the
// alternative-bid status with its undo copy, and the subcontractor and "price included" flags.
#pragma once

#include <string>

#include "app/ui/ItemPage.h"

class GXML_Item;
class GXML_Object;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CPositionGrunddaten : public CItemPage {
  Q_OBJECT

 public:
  explicit CPositionGrunddaten(QWidget* parent = nullptr);

  bool OnSetActive() override;
  bool OnKillActive() override { return OnApply() && CPropertyPage::OnKillActive(); }
  bool OnApply() override;
  void ShowFreeQuantity(GXML_Object* item);
  void ShowControl(int id, bool show) { ShowDlgItem(this, id, show); }
  void FocusUnitPrice() { GotoDlgCtrl(1114); }
  void RecalcTotalDisplay();
  bool IsModified() const { return m_modified; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnKillFocus(int id) override;

 private:
  // False, after the message and with the focus back in the field, for a text that is no number.
  void OnStatusChanged();
  void OnUpIncludedClicked();
  void RefreshTree(GXML_Object* item);
  std::u16string ItemKindText(GXML_Item* item);

  bool m_countedArea = true;
  bool m_statusEditable = false;
  bool m_refreshTree = false;
  QComboBox* m_statusCombo = nullptr;
  std::u16string m_unit, m_unitPrice, m_itemKind, m_discount, m_currency, m_total, m_quantity,
      m_freeQuantity, m_freeUnit;
  bool m_subContractor = false;
  bool m_upIncluded = false;
};
