// What one row of the item table shows: which nodes become rows, the text and the edit right of
// each of the 37 columns by the kind of node, and the model changes a fill makes for a row.
#pragma once

#include <array>
#include <bitset>
#include <string>

class GXML_Object;

inline constexpr int kTableIds = 38;  // ids 0 to 37

// Product elements of an item that the table shows.
inline constexpr char16_t kTotalBeforeDiscount[] = u"orvo:GBvorNachlass";
inline constexpr char16_t kHours[] = u"orvo:Stunden";

struct TableRowTexts {
  std::array<std::u16string, kTableIds> text;
  std::bitset<kTableIds> editable;
};

// Whether the node gets a row of its own (a Description only below a performance description).
bool IsTableRowNode(GXML_Object* node);
// What a fill changes in the model before the row is shown: the item's total (and the
// sub-descriptions' sums where the unit price comes from them), and the original quantity of an
// item whose quantity the bidder may set. True when the item's total changed.
bool PrepareTableRow(GXML_Object* node);
// The row's texts and edit rights; `priceShares` is the bill's number of unit-price shares.
TableRowTexts ComputeTableRow(GXML_Object* node, int priceShares, bool showTimeColumns);

// Price share k (1 to 6) of an item or a sub-description.
template <class T>
GXML_Object* PriceShare(T* owner, int k) {
  GXML_Object* shares[] = {owner->UPComp1(), owner->UPComp2(), owner->UPComp3(), owner->UPComp4(), owner->UPComp5(), owner->UPComp6()};
  return k >= 1 && k <= 6 ? shares[k - 1] : nullptr;
}

// Shared with the row refresh after an edit.
std::u16string AmountOf(GXML_Object* member);
std::u16string QuantityOf(GXML_Object* member);
std::u16string UnitPriceOf(GXML_Object* member);
std::u16string YesNoText(bool yes);
std::u16string AlterBidStatusText(GXML_Object* element);
