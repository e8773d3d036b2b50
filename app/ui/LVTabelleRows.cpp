/*
 * Turns one model node into the texts and edit rights of its grid row. ComputeTableRow picks a
 * filler by the kind of node; the fillers write into one TableRowTexts by column id, so a column
 * that a filler does not touch stays empty and locked. PrepareTableRow writes to the model and
 * belongs before ComputeTableRow: the item row reads the total and the original quantity that it
 * stores. The small formatters at namespace level are shared with the refresh after an edit.
 */
#include "app/ui/LVTabelleRows.h"

#include <algorithm>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/Totals.h"
#include "gaeb/xml/GXML_Classes.h"

using core::As;
using core::IsType;
using core::Present;
using core::Text;

namespace {

// A resource text with one "%d" filled.
std::u16string WithNumber(unsigned id, const char16_t* fallback, long number) {
  std::u16string text = LoadResString(id, fallback);
  // One placeholder is replaced, the first; a resource text without "%d" comes back unchanged and
  // the number is not shown.
  const std::size_t at = text.find(u"%d");
  if (at != std::u16string::npos) text.replace(at, 2, FormatIntText(number));
  return text;
}

// The number of the member (0 when missing) shown as quantity or unit price.
std::u16string QuantityNumber(GXML_Object* member) { return FormatQuantityText(FormatXmlDecimal(core::Number(member))); }

// A missing or different value gives an empty text, so the caller can append the complement mark
// directly.
std::u16string ProvisText(GXML_Object* provis) {
  if (core::Is(provis, u"WithTotal")) return LoadResString(21572, u"Bm");
  if (core::Is(provis, u"WithoutTotal")) return LoadResString(21573, u"Bo");
  return {};
}

std::u16string ComplementMark(GXML_Object* node) { return HasBidderTextComplement(node) ? LoadResString(21697, u"TB") : u""; }

// Column 7 is provisional here: ComputeTableRow passes it through GetDisplayShortText at the end.
void SetTextColumns(TableRowTexts& row, GXML_Object* node) {
  row.text[7] = GetOutlineText(node);
  row.text[31] = FindWICNo(node);
  row.text[30] = FindStLNo(node);
}

// G/W, ZZG, ZZA and OZ of a category, item or markup item.
void SetGroupColumns(TableRowTexts& row, GXML_Object* node, GXML_Object* groupNo, GXML_Object* serialNo, bool isCategory) {
  // Both tests can hold; the base mark is written second and then replaces the alternative mark in
  // column 3.
  const bool alternative = isCategory ? IsAlternativeCategory(node) : IsAlternativeItem(node);
  const bool base = isCategory ? IsBaseCategory(node) : IsBaseItem(node);
  if (alternative) row.text[3] = LoadResString(21567, u"W");
  if (base) row.text[3] = LoadResString(21568, u"G");
  if (alternative || base) {
    if (Present(groupNo) && core::IntegerOf(groupNo) >= 0) row.text[4] = FormatIntText(core::IntegerOf(groupNo));
    // A negative serial number is left out for items and markup items but shown for categories,
    // while a negative group number is left out for both.
    if (Present(serialNo) && (isCategory || core::IntegerOf(serialNo) >= 0))
      row.text[5] = FormatIntText(core::IntegerOf(serialNo));
  }
  row.text[6] = FormatOZ(node);
}

// A template, because it needs UP() and the UPComp accessors of the concrete class; items and
// sub-descriptions both have them.
template <class T>
void SetPriceColumns(TableRowTexts& row, T* owner) {
  row.text[20] = UnitPriceOf(owner->UP());
  // Share k goes to column 13 + k, so shares 1 to 6 fill columns 14 to 19. CommitPrices and the
  // edit rights depend on the same numbering.
  for (int k = 1; k <= 6; ++k) row.text[static_cast<std::size_t>(13 + k)] = UnitPriceOf(PriceShare(owner, k));
}

// A price has one place where it can be entered. Without a breakdown that is the unit price,
// column 20; with one it is the shares the bill uses, so priceShares = 3 opens columns 14, 15 and
// 16. If the price comes from the sub-descriptions, neither is opened, and the user edits the rows
// below instead. The cap of 6 keeps a larger count out of column 20 and beyond.
void EditablePrices(TableRowTexts& row, bool breakdown, bool fromSubDescriptions, int priceShares) {
  if (!breakdown && !fromSubDescriptions) row.editable.set(20);
  if (breakdown && !fromSubDescriptions)
    for (int k = 1; k <= std::min(priceShares, 6); ++k) row.editable.set(static_cast<std::size_t>(13 + k));
}

void ItemRow(TableRowTexts& row, GXML_Item* item, int priceShares, bool showTime) {
  const bool fromSub = SyncSubDescrUPBkdn(item);
  if (core::Is(item->SumDescr(), u"Yes")) row.text[1] = LoadResString(21690, u"L.-Beschr.");
  SetGroupColumns(row, item, item->ALNGroupNo(), item->ALNSerNo(), false);
  row.text[2] = ProvisText(item->Provis()) + ComplementMark(item);
  if (item->RefRNo()) {
    // The reference holds an id, so the referenced item is looked up from the root of the
    // document. Without a root, an id or a match, column 36 stays empty.
    GXML_Object* root = item->GetXmlRoot();
    const char16_t* idRef = item->RefRNo()->GetAttribute(u"IDRef");
    GXML_Object* found = root && idRef ? root->FindById(idRef) : nullptr;
    if (found) row.text[36] = FormatOZ(found);
  }
  const bool tbd = core::Is(item->QtyTBD(), u"Yes");
  // When the bidder may set the quantity, column 8 shows the original quantity and the editable
  // column 9 the current one. Otherwise column 8 shows the current quantity and column 9 stays
  // empty. PrepareTableRow stores the original on the first fill, before an edit can overwrite it.
  if (tbd) {
    row.editable.set(9);
    row.text[8] = FormatQuantityText(LocaleToPlainNumber(GetOriginalQuantityText(item)));
    row.text[9] = QuantityNumber(item->Qty());
  } else {
    row.text[8] = QuantityNumber(item->Qty());
  }
  row.text[11] = Text(item->QU());
  SetPriceColumns(row, item);
  row.text[24] = UnitPriceOf(item->UPFrom());
  row.text[25] = UnitPriceOf(item->UPTo());
  // Items that do not count towards the totals show no amounts, so the visible amounts agree with
  // the sums above them.
  if (IsInCountedCategories(item) && IsItemCounted(item)) {
    GXML_Object* before = core::ProductChild(item, kTotalBeforeDiscount);
    if (Present(before)) row.text[26] = AmountOf(before);
    row.text[29] = AmountOf(item->IT());
  }
  row.text[27] = AmountOf(item->DiscountPcnt());
  if (core::Is(item->NotAppl(), u"Yes")) row.text[32] = LoadResString(21689, u"Entfällt");
  const bool breakdown = core::Is(item->UPBkdn(), u"Yes");
  row.text[13] = YesNoText(breakdown);
  // The switch governs the text of column 23 and the edit right of column 22; the text of column
  // 22 is filled either way.
  if (showTime) {
    row.text[23] = Text(core::ProductChild(item, kHours));
    row.editable.set(22);
  }
  row.text[22] = AmountOf(item->TimeQu());
  SetTextColumns(row, item);
  row.text[37] = AlterBidStatusText(item);
  row.text[12] = YesNoText(IsSubContractor(item));
  row.text[21] = YesNoText(IsUpIncluded(item));
  row.editable.set(12);
  row.editable.set(21);
  row.editable.set(27);
  EditablePrices(row, breakdown, fromSub, priceShares);
  // The rights are nested: an editable alternative bid opens the short text, and a new one also
  // opens columns 6, 8, 11 and 13. The latter has no effect unless the first test holds.
  if (IsAlterBidEditable(item)) {
    row.editable.set(7);
    if (IsAlterBidNew(item))
      for (int id : {6, 8, 11, 13}) row.editable.set(static_cast<std::size_t>(id));
  }
}

// A markup item has a percentage in place of a unit price: column 20 holds the markup, column 11 a
// fixed percent sign, and column 8 the amount it is applied to.
void MarkupRow(TableRowTexts& row, GXML_MarkupItem* markup) {
  row.text[1] = LoadResString(21691, u"Z.-Pos.");
  SetGroupColumns(row, markup, markup->ALNGroupNo(), markup->ALNSerNo(), false);
  row.text[11] = u"%";
  row.text[2] = ProvisText(markup->Provis()) + ComplementMark(markup);
  row.text[8] = LoadResString(21692, u"Auf:") + u" " + QuantityNumber(markup->ITMarkup());
  row.text[20] = UnitPriceOf(markup->Markup());
  // There is no separate total before discount here, so columns 26 and 29 show the same amount.
  if (IsInCountedCategories(markup)) row.text[26] = row.text[29] = AmountOf(markup->IT());
  if (core::Is(markup->NotAppl(), u"Yes")) row.text[32] = LoadResString(21689, u"Entfällt");
  SetTextColumns(row, markup);
  row.text[12] = YesNoText(IsSubContractor(markup));
  row.editable.set(20);
  row.editable.set(12);
}

void SubDescrRow(TableRowTexts& row, GXML_SubDescr* sub, int priceShares) {
  // A missing number appears as 0, as in "U.-Beschr.(0)".
  row.text[1] = WithNumber(21694, u"U.-Beschr.(%d)", Present(sub->SubDNo()) ? core::IntegerOf(sub->SubDNo()) : 0);
  row.text[8] = QuantityNumber(sub->Qty());
  row.text[11] = Text(sub->QU());
  SetPriceColumns(row, sub);
  const bool breakdown = core::Is(sub->UPBkdn(), u"Yes");
  row.text[13] = YesNoText(breakdown);
  SetTextColumns(row, sub);
  // Unlike an item, a sub-description has no original quantity beside it, so a quantity left to
  // the bidder is edited in column 8 itself.
  if (core::Is(sub->QtyTBD(), u"Yes")) row.editable.set(8);
  EditablePrices(row, breakdown, false, priceShares);
}

// Without totals the four columns stay empty. An uncounted category hides its two sums but still
// shows its discount percentage and amount.
void TotalsColumns(TableRowTexts& row, GXML_Totals* totals, bool counted) {
  if (!totals) return;
  if (counted) {
    row.text[26] = AmountOf(totals->Total());
    row.text[29] = AmountOf(totals->TotAfterDisc());
  }
  row.text[27] = AmountOf(totals->DiscountPcnt());
  row.text[28] = AmountOf(totals->DiscountAmt());
}

void CategoryRow(TableRowTexts& row, GXML_BoQCtgy* category) {
  SetGroupColumns(row, category, category->ALNBGroupNo(), category->ALNBSerNo(), true);
  if (category->LblTx()) row.text[7] = category->LblTx()->GetPlainText(0).GetWide();
  if (core::Is(category->NotApplBoQ(), u"Yes")) row.text[32] = LoadResString(21689, u"Entfällt");
  TotalsColumns(row, category->Totals(), IsInCountedCategories(category) != 0);
  row.text[37] = AlterBidStatusText(category);
  // Both discount cells are open whether or not the category already has totals.
  row.editable.set(27);
  row.editable.set(28);
  if (IsAlterBidEditable(category)) {
    row.editable.set(7);
    if (IsAlterBidNew(category)) row.editable.set(6);
  }
}

void BoQRow(TableRowTexts& row, GXML_BoQ* boq) {
  if (boq->BoQInfo()) {
    row.text[7] = Text(boq->BoQInfo()->LblBoQ());
    // The bill itself has no counted state to test, so its sums are shown whenever totals exist.
    TotalsColumns(row, boq->BoQInfo()->Totals(), true);
  }
  row.editable.set(27);
  row.editable.set(28);
}

}  // namespace

// These three give an empty cell for a missing member, whereas QuantityNumber shows a missing one
// as 0.
std::u16string AmountOf(GXML_Object* member) { return Present(member) ? FormatAmountText(Text(member)) : u""; }
std::u16string QuantityOf(GXML_Object* member) { return Present(member) ? FormatQuantityText(Text(member)) : u""; }
std::u16string UnitPriceOf(GXML_Object* member) { return Present(member) ? FormatUnitPriceText(Text(member)) : u""; }
std::u16string YesNoText(bool yes) { return yes ? LoadResString(21699, u"Ja") : LoadResString(21727, u"Nein"); }

// No element, no status or an unlisted status gives an empty text.
std::u16string AlterBidStatusText(GXML_Object* element) {
  GXML_Object* status = element ? element->FindChild(u"AlterBidStatus", 0) : nullptr;
  if (core::Is(status, u"Identical")) return LoadResString(21767, u"Gleich");
  if (core::Is(status, u"N/A")) return LoadResString(21768, u"Entfällt");
  if (core::Is(status, u"Modified")) return LoadResString(21769, u"Modifiziert");
  if (core::Is(status, u"New")) return LoadResString(21770, u"Neu");
  return {};
}

// The kinds listed here match the branches of ComputeTableRow. A kind added here alone would get a
// row with no more than a short text.
bool IsTableRowNode(GXML_Object* node) {
  if (!node) return false;
  switch (node->GetTypeId()) {
    case GXML_BoQ::kTypeId:
    case GXML_BoQCtgy::kTypeId:
    case GXML_Item::kTypeId:
    case GXML_MarkupItem::kTypeId:
    case GXML_SubDescr::kTypeId:
    case GXML_Remark::kTypeId:
    case GXML_PerfDescr::kTypeId:
    case GXML_AddText::kTypeId: return true;
    case GXML_Description::kTypeId: return IsType(core::Parent(node), GXML_PerfDescr::kTypeId);
  }
  return false;
}

bool PrepareTableRow(GXML_Object* node) {
  auto* item = As<GXML_Item>(node);
  if (!item) return false;
  // The dash stands for a missing total, so a total that appears for the first time, even with an
  // empty text, counts as a change.
  const std::u16string before = Present(item->IT()) ? Text(item->IT()) : u"-";
  // The sums must come before CalcItemTotal, which would otherwise work with the old unit price.
  if (SyncSubDescrUPBkdn(item)) SumSubDescrPrices(item);
  CalcItemTotal(item);
  // The original quantity is stored once. Storing it again on a later fill would replace it with
  // the quantity the bidder entered.
  if (core::Is(item->QtyTBD(), u"Yes") && !HasOriginalQuantity(item)) SetOriginalQuantity(item, Text(item->Qty()));
  // The comparison is of texts, not values: "10.0" turning into "10.00" is reported as a change.
  return before != (Present(item->IT()) ? Text(item->IT()) : u"-");
}

TableRowTexts ComputeTableRow(GXML_Object* node, int priceShares, bool showTimeColumns) {
  TableRowTexts row;
  if (auto* item = As<GXML_Item>(node)) {
    ItemRow(row, item, priceShares, showTimeColumns);
  } else if (auto* markup = As<GXML_MarkupItem>(node)) {
    MarkupRow(row, markup);
  } else if (auto* sub = As<GXML_SubDescr>(node)) {
    SubDescrRow(row, sub, priceShares);
  } else if (auto* category = As<GXML_BoQCtgy>(node)) {
    CategoryRow(row, category);
  } else if (auto* boq = As<GXML_BoQ>(node)) {
    BoQRow(row, boq);
  } else if (IsType(node, GXML_Remark::kTypeId)) {
    row.text[1] = LoadResString(21695, u"Hinweis");
    SetTextColumns(row, node);
  } else if (auto* perf = As<GXML_PerfDescr>(node)) {
    row.text[1] = WithNumber(21696, u"A.-Beschr.(%d)", Present(perf->PerfNo()) ? core::IntegerOf(perf->PerfNo()) : 0);
    row.text[7] = Text(perf->PerfLbl());
  } else if (IsType(node, GXML_Description::kTypeId)) {
    row.text[1] = LoadResString(21693, u"Text");
    row.text[2] = ComplementMark(node);
    SetTextColumns(row, node);
  } else if (IsType(node, GXML_AddText::kTypeId)) {
    row.text[1] = LoadResString(21693, u"Text");
    row.text[2] = ComplementMark(node);
    // Added text takes its outline text directly; columns 30 and 31 stay empty, unlike for remarks
    // and descriptions.
    row.text[7] = GetOutlineText(node);
  }
  // Runs for every kind after its filler, because it takes the text found so far as input.
  row.text[7] = GetDisplayShortText(node, row.text[7]);
  return row;
}
