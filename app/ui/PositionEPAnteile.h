// The item's unit-price shares page: up to six shares that add up to the unit price, and the
// time per unit with the time for the whole quantity.
#pragma once

#include <array>
#include <string>

#include "app/ui/ItemPage.h"

class GXML_Item;

class CPositionEPAnteile : public CItemPage {
 public:
  // Share fields in share order.
  static constexpr std::array<int, 6> kShareIds = {1118, 1044, 1043, 1119, 1041, 1042};

  explicit CPositionEPAnteile(QWidget* parent = nullptr);
  bool OnSetActive() override;
  bool OnKillActive() override { return OnApply() && CPropertyPage::OnKillActive(); }
  bool OnApply() override;
  void RefreshTreeIfChanged();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnKillFocus(int id) override;

 private:
  void OnShareChanged();
  void OnUnitPriceChanged();
  void OnTimeChanged();
  void OnSplitClicked();
  // Writes the unit-price text into UP (empty removes it); false for no number.
  bool WriteUnitPrice(GXML_Item* item, const std::u16string& text);

  std::u16string m_quantity;
  bool m_refreshTree = false;
  std::array<std::u16string, 6> m_shares;
  std::u16string m_unitPrice;
  std::array<std::u16string, 6> m_shareLabels;
  std::u16string m_timePerUnit, m_timeTotal, m_timeLabel, m_timeTotalLabel, m_timePerUnitLabel;
  bool m_split = false;
};
