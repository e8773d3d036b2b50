// The form of the bill of quantities itself: name, label, date, the labels of the six unit-price
// shares, the totals, and the bidder's time unit, discount (percentage or amount), lump sum and
// VAT. The total after discount and the gross amount follow the typing; the figures go into the
// Totals of the bill's BoQInfo when the pending edits are committed, the lump sum at once.
#pragma once

#include <string>

#include "app/ui/SummaryForm.h"

class GXML_BoQ;
class QLabel;

class LVInfoView : public CSummaryForm {
 public:
  explicit LVInfoView(CAngebotsAbgabeDoc& document, QWidget* parent = nullptr);

  // Fills the form from the document's current element (the bill or its BoQInfo).
  void Refresh();
  // Writes the form into the bill's BoQInfo when a field changed since the last refresh.
  void CommitEdits() override;
  void Reload() override { Refresh(); }

  void OnChangeVat();
  void OnChangeDiscountPercent();
  void OnChangeDiscountAmount();
  void OnChangeLumpSum();
  void OnKillFocusDiscountAmount();
  void OnKillFocusLumpSum();
  void OnKillFocusTimeUnit();
  void OnKillFocusVat();
  // The note under the totals that names the items without a total; hidden when there are none.
  QLabel* WithoutTotalNote() const { return m_withoutTotal; }

 private:
  // The BoQInfo of the current element, with m_boq set to its bill; null when there is none.
  GXML_Object* CurrentBoQInfo();
  void ShowTotalAfterDiscount(double after);
  void TrimAndReformat(std::u16string& member);

  std::u16string m_name;
  std::u16string m_label;
  std::u16string m_date;
  std::u16string m_shareLabels[6];
  std::u16string m_timeUnit;
  std::u16string m_total;
  std::u16string m_percent;
  std::u16string m_amount;
  std::u16string m_after;
  std::u16string m_lumpSum;
  std::u16string m_vat;
  std::u16string m_gross;
  std::u16string m_currency;
  GXML_BoQ* m_boq = nullptr;
  QLabel* m_withoutTotal = nullptr;
};
