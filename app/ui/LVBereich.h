// The form of a bill-of-quantities category: OZ, label, kind, totals, discount (percentage or
// amount), lump sum and, when the tender permits alternative bids, the category's status in the
// alternative bid. The figures go into the category's Totals when the pending edits are committed;
// a status change is committed at once.
#pragma once

#include <string>

#include "app/ui/SummaryForm.h"

class GXML_Object;
class QComboBox;
class QLabel;

class CLVBereich : public CSummaryForm {
 public:
  explicit CLVBereich(CAngebotsAbgabeDoc& document, QWidget* parent = nullptr);

  // Fills the form from the document's current element.
  void Refresh();
  // Writes the form into the current category when a field changed since the last refresh.
  void CommitEdits() override;
  void Reload() override { Refresh(); }

  QComboBox* StatusList() const { return m_status; }
  bool IsCounted() const { return m_counted; }

  void OnChangeDiscountAmount();
  void OnChangeDiscountPercent();
  void OnChangeLumpSum();
  void OnKillFocusDiscountAmount();
  void OnKillFocusLumpSum();
  void OnKillFocusLabel();
  void OnSelChangeAlterBidStatus();

 private:
  // The total after a discount, or empty when neither the total nor the discount is given.
  void ShowTotalAfterDiscount(const std::u16string& discountText, double after);
  void ReformatAmount(std::u16string& member);
  std::u16string KindText(GXML_Object* category) const;
  void FillStatusList(GXML_Object* category);

  std::u16string m_oz;
  std::u16string m_label;
  std::u16string m_kind;
  std::u16string m_total;
  std::u16string m_percent;
  std::u16string m_amount;
  std::u16string m_after;
  std::u16string m_lumpSum;
  std::u16string m_currency;
  std::u16string m_shownLabel;  // the label as the last refresh showed it
  QComboBox* m_status;
  QLabel* m_statusLabel;
  bool m_counted = true;
  bool m_showStatus = false;
};
