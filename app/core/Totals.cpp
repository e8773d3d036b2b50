#include "app/core/Totals.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/ProductChild.h"
#include "app/core/NumberTexts.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Check.h"

using namespace core;

namespace {

double Round2(double value) { return RoundValue(value, 2); }

// Amounts are added and multiplied in whole cents read exactly from the texts: a double loses
// cents beyond 2^53 and rounds a half that lies a hair below in its binary form the wrong way.
using Cents = __int128;

// The member's value in cents (rounded); 0 when it is missing or no plain number.
Cents CentsOf(GXML_Object* member) {
  GAEB_Decimal value;
  if (!Present(member) || !GAEB_ReadDecimal(member->GetText(), value)) return 0;
  return GAEB_RoundDecimal(value.mantissa, value.scale, 2);
}

// The product of two mantissas; none when it does not fit 128 bits (thirty digits each can be
// read, and a field's width bounds only the digits before the point).
std::optional<Cents> Product(Cents a, Cents b) {
  Cents product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

// `percent` % of `cents`, rounded to the cent; 0 for a missing or invalid percentage.
Cents PercentOf(GXML_Object* percent, Cents cents) {
  GAEB_Decimal value;
  if (!Present(percent) || !GAEB_ReadDecimal(percent->GetText(), value)) return 0;
  const std::optional<Cents> product = Product(value.mantissa, cents);
  return product ? GAEB_RoundDecimal(*product, value.scale + 2, 0) : 0;
}

std::u16string CentsText(Cents cents) { return GAEB_FormatDecimal(cents, 2); }
double CentsValue(Cents cents) { return static_cast<double>(cents) / 100; }

template <class Member>
void SetCents(Member* member, Cents cents) {
  member->SetText(CentsText(cents).c_str());
}
#define CORE_SET_CENTS(owner, Name, cents) SetCents(CORE_ENSURE(owner, Name), cents)

constexpr const char16_t* kTotalBeforeDiscount = u"orvo:GBvorNachlass";
constexpr const char16_t* kHours = u"orvo:Stunden";

void RemoveProductChild(GXML_Object* element, const char16_t* name) { Remove(FindProductChild(element, name)); }

// What an item's total reads and writes among its children, told in one pass: whether one is of
// a foreign namespace (FindProductChild asks that before it looks for a product child: without
// one there is none to find), and whether one has the number of a member the total reads or
// removes.
struct ItemTotalChildren {
  bool foreign = false;
  bool figures = false;  // UP, IT, TimeQu or SumDescr
};

ItemTotalChildren ScanItemTotalChildren(GXML_Object* item) {
  ItemTotalChildren found;
  const GAEB_ChildArray* children = item->GetChildArray();
  if (!children) return found;
  for (GAEB_ObjectBase* node : children->Items()) {
    if (!node) continue;
    switch (node->NodeNumber()) {
      case GXML_NO_UP:
      case GXML_NO_IT:
      case GXML_NO_TimeQu:
      case GXML_NO_SumDescr: found.figures = true; break;
      default: break;
    }
    if (node->IsXmlNode() && GXML_NamespaceKind(node) == 1) found.foreign = true;
  }
  return found;
}

// A Totals element without any child goes.
template <class Owner>
void RemoveEmptyTotals(Owner* owner) {
  if (owner->Totals() && ChildCount(owner->Totals()) == 0) Remove(owner->Totals());
}

template <class T>
bool IsBase(T* owner) {
  return (!Present(owner->ALNSerNo()) && Present(owner->ALNGroupNo())) ||
         (Present(owner->ALNSerNo()) && IntegerOf(owner->ALNSerNo()) == 0);
}

template <class T>
bool IsAlternative(T* owner) {
  return Present(owner->ALNSerNo()) && IntegerOf(owner->ALNSerNo()) != 0;
}

// Whether a child of the owner has the number of a member the counting rule reads. Without one
// every member it reads is missing, and the owner counts: most items of a bill.
bool HasCountingMember(GXML_Object* owner) {
  const GAEB_ChildArray* children = owner->GetChildArray();
  if (!children) return false;
  for (GAEB_ObjectBase* node : children->Items()) {
    switch (node->NodeNumber()) {
      case GXML_NO_NotAppl:
      case GXML_NO_ALNSerNo:
      case GXML_NO_ALNGroupNo:
      case GXML_NO_Accepted:
      case GXML_NO_Provis:
      case GXML_NO_AlterBidStatus: return true;
      default: break;
    }
  }
  return false;
}

// The counting rule shared by items and markup items.
template <class T>
bool Counted(T* owner) {
  if (!HasCountingMember(owner)) return true;
  if (Is(owner->NotAppl(), u"Yes")) return false;
  if (IsBase(owner) && Is(owner->Accepted(), u"BasReject")) return false;
  if (IsAlternative(owner) && !Is(owner->Accepted(), u"AltAccept")) return false;
  if (Is(owner->Provis(), u"WithoutTotal")) return false;
  if (Is(owner->Provis(), u"WithTotal")) return true;
  return !Is(owner->AlterBidStatus(), u"N/A");
}

// ---------------------------------------------------------------- references

}  // namespace

struct ReferenceIndexScope::Index {
  GXML_Object* root = nullptr;
  bool built = false;  // at the first look-up: most recalculations resolve no reference at all
  std::unordered_map<std::u16string, GXML_Object*> first;  // folded trimmed ID, document order
};

namespace {

using IdIndex = ReferenceIndexScope::Index;
IdIndex* g_currentIndex = nullptr;

std::u16string FoldId(const char16_t* text, bool trim) {
  const std::u16string_view given = text ? text : u"";
  std::u16string id(trim ? SpaceTrimmed(given) : given);
  for (char16_t& c : id)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return id;
}

void IndexIds(GXML_Object* node, IdIndex& index) {
  if (!node) return;
  // A node without the attribute answers "": nothing to fold then.
  const char16_t* id = node->GetAttribute(u"ID");
  if (id && *id) {
    std::u16string key = FoldId(id, true);
    if (!key.empty()) index.first.emplace(std::move(key), node);
  }
  for (int i = 0; i < ChildCount(node); ++i) IndexIds(ChildAt(node, i), index);
}

// ---------------------------------------------------------------- markup items

enum class MarkupKind { AllInCat, IdentAsMark, ListInSubQty, Other };

MarkupKind KindOf(GXML_MarkupItem* markup) {
  if (Is(markup->MarkupType(), u"AllInCat")) return MarkupKind::AllInCat;
  if (Is(markup->MarkupType(), u"IdentAsMark")) return MarkupKind::IdentAsMark;
  if (Is(markup->MarkupType(), u"ListInSubQty")) return MarkupKind::ListInSubQty;
  return MarkupKind::Other;
}

// The base of an "AllInCat" or "IdentAsMark" markup item at `index` of its parent: the walk back
// over the lines above it.
Cents WalkBackBase(GXML_Object* parent, int index, MarkupKind kind) {
  Cents base = 0;
  bool found = false;
  for (int i = index - 1; i >= 0; --i) {
    GXML_Object* line = ChildAt(parent, i);
    if (auto* item = As<GXML_Item>(line)) {
      found = true;
      if (kind == MarkupKind::AllInCat || Is(item->MarkupIt(), u"Yes")) base += CentsOf(item->IT());
    } else if (auto* markup = As<GXML_MarkupItem>(line)) {
      const MarkupKind other = KindOf(markup);
      if (kind == MarkupKind::IdentAsMark) {
        if (found) break;
      } else if (other == MarkupKind::IdentAsMark || other == MarkupKind::ListInSubQty) {
        base += CentsOf(markup->IT());
        found = true;
      } else if (other == MarkupKind::AllInCat && found) {
        break;
      }
    }
  }
  return base;
}

// The item's unit price times the listed sub-quantity, less the item's discount, in cents; 0 when
// either is no plain number (the checks name it) or the product does not fit.
Cents SubQuantityCents(GXML_Item* item, GXML_Object* subQty) {
  GAEB_Decimal up, quantity;
  if (!Present(item->UP()) || !GAEB_ReadDecimal(item->UP()->GetText(), up) ||
      !GAEB_ReadDecimal(subQty->GetText(), quantity))
    return 0;
  const std::optional<Cents> product = Product(up.mantissa, quantity.mantissa);
  if (!product) return 0;
  const Cents part = GAEB_RoundDecimal(*product, up.scale + quantity.scale, 2);
  return part - PercentOf(item->DiscountPcnt(), part);
}

Cents ListedSubQuantityBase(GXML_MarkupItem* markup) {
  Cents base = 0;
  GXML_Object* searchRoot = markup->GetXmlRoot();
  for (GXML_Object* node = markup->MarkupSubQty(); node; node = node->NextSibling()) {
    auto* entry = static_cast<GXML_MarkupSubQty*>(node);
    auto* item = As<GXML_Item>(FindReferencedItem(searchRoot, entry->RefItem()));
    if (!item) continue;
    if (Present(entry->SubQty()) && Number(entry->SubQty()) != 0)
      base += SubQuantityCents(item, entry->SubQty());
    else
      base += CentsOf(item->IT());
  }
  return base;
}

void WriteMarkupTotals(GXML_MarkupItem* markup, Cents base) {
  CORE_SET_CENTS(markup, ITMarkup, base);
  if (Present(markup->Markup()))
    CORE_SET_CENTS(markup, IT, PercentOf(markup->Markup(), base));
  else
    Remove(markup->IT());
}

// Bases of the walks back, kept while RecalcMarkupItems goes down a list: a markup item whose
// walk would pass over nothing but lines that walk skips up to the previous markup item of its
// kind has that item's base. Runs of markup items then cost one walk, not one each.
struct WalkCache {
  bool allInCatValid = false;
  Cents allInCatBase = 0;
  bool identValid = false;
  Cents identBase = 0;
};

void RecalcMarkupAt(GXML_MarkupItem* markup, GXML_Object* parent, int index, WalkCache* cache) {
  switch (KindOf(markup)) {
    case MarkupKind::AllInCat: {
      Cents base;
      if (cache && cache->allInCatValid) {
        base = cache->allInCatBase;
      } else {
        base = WalkBackBase(parent, index, MarkupKind::AllInCat);
        if (cache) cache->allInCatValid = true, cache->allInCatBase = base;
      }
      WriteMarkupTotals(markup, base);
      break;
    }
    case MarkupKind::IdentAsMark: {
      Cents base;
      if (cache && cache->identValid) {
        base = cache->identBase;
      } else {
        base = WalkBackBase(parent, index, MarkupKind::IdentAsMark);
        if (cache) cache->identValid = true, cache->identBase = base;
      }
      WriteMarkupTotals(markup, base);
      if (cache) cache->allInCatValid = false;  // its IT is a line of the next "AllInCat"
      break;
    }
    case MarkupKind::ListInSubQty:
      WriteMarkupTotals(markup, ListedSubQuantityBase(markup));
      if (cache) cache->allInCatValid = false;
      break;
    case MarkupKind::Other:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- counting rules

bool IsBaseCategory(GXML_Object* node) {
  auto* category = As<GXML_BoQCtgy>(node);
  if (!category) return false;
  return (!Present(category->ALNBSerNo()) && Present(category->ALNBGroupNo())) ||
         (Present(category->ALNBSerNo()) && IntegerOf(category->ALNBSerNo()) == 0);
}

bool IsAlternativeCategory(GXML_Object* node) {
  auto* category = As<GXML_BoQCtgy>(node);
  return category && Present(category->ALNBSerNo()) && IntegerOf(category->ALNBSerNo()) != 0;
}

bool IsBaseItem(GXML_Object* node) {
  if (auto* item = As<GXML_Item>(node)) return IsBase(item);
  if (auto* markup = As<GXML_MarkupItem>(node)) return IsBase(markup);
  return false;
}

bool IsAlternativeItem(GXML_Object* node) {
  if (auto* item = As<GXML_Item>(node)) return IsAlternative(item);
  if (auto* markup = As<GXML_MarkupItem>(node)) return IsAlternative(markup);
  return false;
}

bool IsCategoryCounted(GXML_Object* node) {
  auto* category = As<GXML_BoQCtgy>(node);
  if (!category) return false;
  if (Is(category->NotApplBoQ(), u"Yes")) return false;
  // Only a category with ALNBSerNo is tested on Accepted.
  if (Present(category->ALNBSerNo())) {
    if (IntegerOf(category->ALNBSerNo()) != 0) {
      if (!Is(category->Accepted(), u"AltAccept")) return false;
    } else if (Is(category->Accepted(), u"BasReject")) {
      return false;
    }
  }
  return !Is(category->AlterBidStatus(), u"N/A");
}

bool IsItemCounted(GXML_Object* node) {
  auto* item = As<GXML_Item>(node);
  return item && Counted(item);
}

bool IsMarkupItemCounted(GXML_Object* node) {
  auto* markup = As<GXML_MarkupItem>(node);
  return markup && Counted(markup);
}

int IsInCountedCategories(GXML_Object* element) {
  for (GXML_Object* node = element; node && !IsType(node, GXML_BoQ::kTypeId); node = Parent(node))
    if (IsType(node, GXML_BoQCtgy::kTypeId) && !IsCategoryCounted(node)) return 0;
  return 1;
}

// ---------------------------------------------------------------- items

void SumSubDescrPrices(GXML_Object* node) {
  auto* item = As<GXML_Item>(node);
  if (!item || !item->SubDescr()) return;
  const bool breakdown = Is(item->UPBkdn(), u"Yes");
  double upSum = 0;
  bool upPresent = false;
  double shareSum[7] = {};
  bool sharePresent[7] = {};
  for (GXML_Object* n = item->SubDescr(); n; n = n->NextSibling()) {
    auto* sub = static_cast<GXML_SubDescr*>(n);
    if (Present(sub->UP())) upSum += Number(sub->UP()), upPresent = true;
    if (!breakdown) continue;
    for (int k = 1; k <= 6; ++k)
      if (Present(PriceShare(sub, k))) shareSum[k] += Number(PriceShare(sub, k)), sharePresent[k] = true;
  }
  GXML_BoQInfo* info = FirstBoQInfo(item);
  const int n = info ? IntegerOf(info->NoUPComps()) : 0;
  if (upPresent)
    CORE_SET_NUMBER(item, UP, upSum);
  else
    Remove(item->UP());
  for (int k = 1; k <= 6 && k <= n; ++k) {
    if (sharePresent[k])
      EnsurePriceShare(item, k)->SetDouble(shareSum[k]);
    else
      Remove(PriceShare(item, k));
  }
}

namespace {
// The items CalcItemTotal kept their carried total for; -1 while no scope lives.
int g_carriedTotalsKept = -1;
}  // namespace

CarriedItemTotalsScope::CarriedItemTotalsScope() { g_carriedTotalsKept = 0; }
CarriedItemTotalsScope::~CarriedItemTotalsScope() { g_carriedTotalsKept = -1; }
int CarriedItemTotalsScope::Kept() const { return g_carriedTotalsKept; }

void CalcItemTotal(GXML_Object* node) {
  auto* item = As<GXML_Item>(node);
  if (!item) return;
  // Without a price, a total, hours or sub-descriptions that sum up, and without a product child,
  // there is nothing to work out and nothing to take away: an unpriced item of a tender.
  const ItemTotalChildren children = ScanItemTotalChildren(item);
  if (!children.figures && !children.foreign) return;
  if (SyncSubDescrUPBkdn(item)) SumSubDescrPrices(item);
  // A price or quantity that is no allowed number gives no total at all: the checks name it.
  GAEB_Decimal up, qty;
  std::optional<Cents> product;
  if (Present(item->UP()) && Present(item->Qty()) && GXML_IsAllowedDecimal(item->UP()) &&
      GXML_IsAllowedDecimal(item->Qty()) && GAEB_ReadDecimal(item->UP()->GetText(), up) &&
      GAEB_ReadDecimal(item->Qty()->GetText(), qty))
    product = Product(up.mantissa, qty.mantissa);
  const bool both = product.has_value();
  const Cents total = both ? GAEB_RoundDecimal(*product, up.scale + qty.scale, 2) : 0;
  const bool foreign = children.foreign;  // the sums of the sub-descriptions add none
  if (both)
    SetProductChild(item, kTotalBeforeDiscount, CentsText(total).c_str());
  else if (foreign)
    RemoveProductChild(item, kTotalBeforeDiscount);
  if (both && IsInCountedCategories(item) && IsItemCounted(item)) {
    CORE_SET_CENTS(item, IT, total - PercentOf(item->DiscountPcnt(), total));
  } else if (g_carriedTotalsKept >= 0 && !Present(item->Qty()) && Present(item->IT()) &&
             GXML_IsAllowedDecimal(item->IT())) {
    ++g_carriedTotalsKept;  // a bid's own total: nothing here to form it anew from
  } else {
    Remove(item->IT());
  }
  if (Present(item->TimeQu())) {
    const std::u16string hours =
        LocaleToPlainNumber(FormatAmountText(FormatXmlDecimal(Number(item->TimeQu()) * Number(item->Qty()))));
    SetProductChild(item, kHours, hours.c_str());
  } else if (foreign || both) {  // the total before discount may have come as the first
    RemoveProductChild(item, kHours);
  }
}

namespace {

int CountWithoutTotal(GXML_Object* firstItem) {
  int count = 0;
  for (GXML_Object* node = As<GXML_Item>(firstItem); node; node = node->NextSibling()) {
    auto* item = As<GXML_Item>(node);
    if (!item || !IsItemCounted(item)) continue;
    for (GXML_Object* member : {static_cast<GXML_Object*>(item->UP()), static_cast<GXML_Object*>(item->Qty()),
                                static_cast<GXML_Object*>(item->IT())})
      if (Present(member) && !GXML_IsAllowedDecimal(member)) {
        ++count;
        break;
      }
  }
  return count;
}

int CountCategoriesWithoutTotal(GXML_Object* firstCategory) {
  int count = 0;
  for (GXML_Object* node = As<GXML_BoQCtgy>(firstCategory); node; node = node->NextSibling()) {
    if (!IsCategoryCounted(node)) continue;
    GXML_BoQBody* body = static_cast<GXML_BoQCtgy*>(node)->BoQBody();
    if (!body) continue;
    count += body->Itemlist() ? CountWithoutTotal(body->Itemlist()->Item()) : CountCategoriesWithoutTotal(body->BoQCtgy());
  }
  return count;
}

}  // namespace

int CountItemsWithoutTotal(GXML_Object* node) {
  GXML_BoQ* boq = FirstBoQ(node);
  if (!boq || !boq->BoQBody()) return 0;
  GXML_BoQBody* body = boq->BoQBody();
  return body->Itemlist() ? CountWithoutTotal(body->Itemlist()->Item()) : CountCategoriesWithoutTotal(body->BoQCtgy());
}

void RecalcItemList(GXML_Object* firstItem) {
  for (GXML_Object* item = As<GXML_Item>(firstItem); item; item = item->NextSibling()) CalcItemTotal(item);
}

void RecalcCategories(GXML_Object* firstCategory) {
  for (GXML_Object* node = As<GXML_BoQCtgy>(firstCategory); node; node = node->NextSibling()) {
    GXML_BoQBody* body = static_cast<GXML_BoQCtgy*>(node)->BoQBody();
    if (!body) continue;
    if (body->Itemlist()) {
      RecalcItemList(body->Itemlist()->Item());
      RecalcMarkupItemsOfParent(body->Itemlist()->MarkupItem());
    } else {
      RecalcCategories(body->BoQCtgy());
    }
  }
}

void RecalcAllTotals(GXML_Object* node) {
  GXML_BoQ* boq = FirstBoQ(node);
  if (!boq || !boq->BoQBody()) return;
  ReferenceIndexScope references(node->GetXmlRoot());
  GXML_BoQBody* body = boq->BoQBody();
  if (body->Itemlist()) {
    RecalcItemList(body->Itemlist()->Item());
    RecalcMarkupItemsOfParent(body->Itemlist()->MarkupItem());
  } else {
    RecalcCategories(body->BoQCtgy());
  }
}

namespace {

Cents ItemCents(GXML_Object* firstItem, bool& reported) {
  Cents sum = 0;
  for (GXML_Object* node = As<GXML_Item>(firstItem); node; node = node->NextSibling()) {
    auto* item = static_cast<GXML_Item*>(node);
    if (!Counted(item)) {
      if (item->IT()) item->IT()->SetText(u"");
    } else if (Present(item->IT())) {
      sum += CentsOf(item->IT());
      reported = true;
    }
  }
  return sum;
}

Cents MarkupItemCents(GXML_Object* firstMarkupItem, bool& reported) {
  Cents sum = 0;
  for (GXML_Object* node = As<GXML_MarkupItem>(firstMarkupItem); node; node = node->NextSibling()) {
    auto* markup = static_cast<GXML_MarkupItem*>(node);
    if (Counted(markup) && Present(markup->IT())) {
      sum += CentsOf(markup->IT());
      reported = true;
    }
  }
  return sum;
}

}  // namespace

double SumItemTotals(GXML_Object* firstItem, bool& reported) {
  return CentsValue(ItemCents(firstItem, reported));
}

double SumMarkupItemTotals(GXML_Object* firstMarkupItem, bool& reported) {
  return CentsValue(MarkupItemCents(firstMarkupItem, reported));
}

// ---------------------------------------------------------------- categories and the bill

void CalcCategoryNetTotal(GXML_Object* node) {
  auto* category = As<GXML_BoQCtgy>(node);
  if (!category) return;
  GXML_Totals* totals = CORE_ENSURE(category, Totals);
  // At category level the absolute discount goes before the percentage.
  const Cents total = CentsOf(totals->Total());
  if (Present(totals->DiscountAmt())) {
    CORE_SET_CENTS(totals, TotAfterDisc, total - CentsOf(totals->DiscountAmt()));
  } else if (Present(totals->DiscountPcnt())) {
    CORE_SET_CENTS(totals, TotAfterDisc, total - PercentOf(totals->DiscountPcnt(), total));
  } else if (Present(totals->Total())) {
    CORE_SET_CENTS(totals, TotAfterDisc, total);
  } else {
    Remove(totals->TotAfterDisc());
  }
  RemoveEmptyTotals(category);
}

namespace {

// Step b of a category pass: the item list's items and markup items into Total.
void AddItemlistTotals(GXML_BoQCtgy* category, GXML_Itemlist* list, bool& reported, bool addWhenTotalPresent) {
  GXML_Totals* totals = CORE_ENSURE(category, Totals);
  bool items = false;
  const Cents itemSum = ItemCents(list->Item(), items);
  if (items || (addWhenTotalPresent && Present(totals->Total()))) {
    CORE_SET_CENTS(totals, Total, CentsOf(totals->Total()) + itemSum);
    if (items) reported = true;
  }
  RecalcMarkupItemsOfParent(list->MarkupItem());
  bool markups = false;
  const Cents markupSum = MarkupItemCents(list->MarkupItem(), markups);
  if (markups || (addWhenTotalPresent && Present(totals->Total()))) {
    CORE_SET_CENTS(totals, Total, CentsOf(totals->Total()) + markupSum);
    if (markups) reported = true;
  }
}

Cents CategoryListCents(GXML_Object* firstCategory, bool& reported) {
  Cents sum = 0;
  for (GXML_Object* node = As<GXML_BoQCtgy>(firstCategory); node; node = node->NextSibling()) {
    auto* category = static_cast<GXML_BoQCtgy*>(node);
    Remove(CORE_ENSURE(category, Totals)->Total());
    if (GXML_BoQBody* body = category->BoQBody()) {
      bool below = false;
      const Cents sub = CategoryListCents(body->BoQCtgy(), below);
      if (below) {
        CORE_SET_CENTS(CORE_ENSURE(category, Totals), Total, sub);
        reported = true;
      }
      if (body->Itemlist()) AddItemlistTotals(category, body->Itemlist(), reported, false);
      CalcCategoryNetTotal(category);
      if (IsCategoryCounted(category) && category->Totals()) {
        if (Present(category->Totals()->TotalLSUM()))
          sum += CentsOf(category->Totals()->TotalLSUM());
        else if (Present(category->Totals()->TotAfterDisc()))
          sum += CentsOf(category->Totals()->TotAfterDisc());
      }
    }
    RemoveEmptyTotals(category);
  }
  return sum;
}

Cents BoQCents(GXML_BoQ* boq, bool& reported) {
  GXML_BoQBody* body = boq->BoQBody();
  Cents sum = CategoryListCents(body->BoQCtgy(), reported);
  for (GXML_Object* list = body->Itemlist(); list; list = list->NextSibling()) {
    sum += ItemCents(static_cast<GXML_Itemlist*>(list)->Item(), reported);
    sum += MarkupItemCents(static_cast<GXML_Itemlist*>(list)->MarkupItem(), reported);
  }
  return sum;
}

}  // namespace

double SumCategoryList(GXML_Object* firstCategory, bool& reported) {
  return CentsValue(CategoryListCents(firstCategory, reported));
}

double RecalcCategoryTotals(GXML_Object* node, bool& reported) {
  auto* category = As<GXML_BoQCtgy>(node);
  if (!category) return 0;
  GXML_Totals* totals = CORE_ENSURE(category, Totals);
  if (Present(totals->Total())) Remove(totals->Total());
  if (GXML_BoQBody* body = category->BoQBody()) {
    ReferenceIndexScope references(category->GetXmlRoot());
    bool below = false;
    const Cents sub = CategoryListCents(body->BoQCtgy(), below);
    if (below) {
      CORE_SET_CENTS(CORE_ENSURE(category, Totals), Total, sub);
      reported = true;
    }
    if (body->Itemlist()) AddItemlistTotals(category, body->Itemlist(), reported, true);
  }
  CalcCategoryNetTotal(category);
  if (!category->Totals()) return 0;
  if (Present(category->Totals()->TotalLSUM())) return Round2(Number(category->Totals()->TotalLSUM()));
  if (Present(category->Totals()->TotAfterDisc())) return Round2(Number(category->Totals()->TotAfterDisc()));
  return 0;
}

double SumBoQTotal(GXML_Object* node, bool& reported) {
  auto* boq = As<GXML_BoQ>(node);
  if (!boq || !boq->BoQBody()) return 0;
  return CentsValue(BoQCents(boq, reported));
}

namespace {

// The bill's figures from the sum of its lines: total, discount, lump sum and VAT.
int FinishBoQTotals(GXML_BoQInfo* info, Cents total, bool reported) {
  if (!reported) {
    RemoveEmptyTotals(info);
    return 1;
  }
  GXML_Totals* totals = CORE_ENSURE(info, Totals);
  CORE_SET_CENTS(totals, Total, total);
  // At bill level the percentage goes before the absolute discount.
  Cents base = total;
  if (Present(totals->DiscountPcnt())) {
    base = total - PercentOf(totals->DiscountPcnt(), total);
    CORE_SET_CENTS(totals, TotAfterDisc, base);
  } else if (Present(totals->DiscountAmt())) {
    base = total - CentsOf(totals->DiscountAmt());
    CORE_SET_CENTS(totals, TotAfterDisc, base);
  } else {
    Remove(totals->TotAfterDisc());
  }
  if (Present(totals->TotalLSUM())) {
    Remove(totals->DiscountPcnt());
    Remove(totals->DiscountAmt());
    Remove(totals->TotAfterDisc());
    base = CentsOf(totals->TotalLSUM());
  }
  CORE_SET_CENTS(totals, TotalGross, base + PercentOf(totals->VAT(), base));
  RemoveEmptyTotals(info);
  return 1;
}

// What a category that is up to date adds to its parent's total, and whether anything below it
// reported a figure (its Total is present exactly then).
Cents StoredCategoryCents(GXML_Object* firstCategory, bool& reported) {
  Cents sum = 0;
  for (GXML_Object* node = As<GXML_BoQCtgy>(firstCategory); node; node = node->NextSibling()) {
    GXML_Totals* totals = static_cast<GXML_BoQCtgy*>(node)->Totals();
    if (!totals) continue;
    if (Present(totals->Total())) reported = true;
    if (!IsCategoryCounted(node)) continue;
    if (Present(totals->TotalLSUM()))
      sum += CentsOf(totals->TotalLSUM());
    else if (Present(totals->TotAfterDisc()))
      sum += CentsOf(totals->TotAfterDisc());
  }
  return sum;
}

// One category of the full pass, with the categories below it taken as they stand.
void RecalcCategoryFromStored(GXML_BoQCtgy* category) {
  Remove(CORE_ENSURE(category, Totals)->Total());
  if (GXML_BoQBody* body = category->BoQBody()) {
    bool below = false;
    const Cents sub = StoredCategoryCents(body->BoQCtgy(), below);
    if (below) CORE_SET_CENTS(CORE_ENSURE(category, Totals), Total, sub);
    bool reported = false;
    if (body->Itemlist()) AddItemlistTotals(category, body->Itemlist(), reported, false);
    CalcCategoryNetTotal(category);
  }
  RemoveEmptyTotals(category);
}

// Whether a "ListInSubQty" markup item of the list refers to the ID.
bool ListRefersTo(GXML_Itemlist* list, const std::u16string& id) {
  for (GXML_Object* node = list->MarkupItem(); node; node = node->NextSibling()) {
    auto* markup = static_cast<GXML_MarkupItem*>(node);
    if (KindOf(markup) != MarkupKind::ListInSubQty) continue;
    for (GXML_Object* entry = markup->MarkupSubQty(); entry; entry = entry->NextSibling()) {
      GXML_Object* reference = static_cast<GXML_MarkupSubQty*>(entry)->RefItem();
      if (reference && FoldId(reference->GetAttribute(u"IDRef"), false) == id) return true;
    }
  }
  return false;
}

// The item lists of the bill whose "ListInSubQty" markup items refer to the ID.
void CollectReferringLists(GXML_BoQBody* body, const std::u16string& id, std::vector<GXML_Object*>& lists) {
  if (!body) return;
  for (GXML_Object* list = body->Itemlist(); list; list = list->NextSibling())
    if (ListRefersTo(static_cast<GXML_Itemlist*>(list), id)) lists.push_back(list);
  for (GXML_Object* category = body->BoQCtgy(); category; category = category->NextSibling())
    CollectReferringLists(static_cast<GXML_BoQCtgy*>(category)->BoQBody(), id, lists);
}

int DepthOf(GXML_Object* node) {
  int depth = 0;
  for (; node; node = Parent(node)) ++depth;
  return depth;
}

}  // namespace

int UpdateBoQTotals(GXML_Object* node) {
  GXML_BoQ* boq = FirstBoQ(node);
  if (!boq || !boq->BoQInfo()) return 0;
  ReferenceIndexScope references(node->GetXmlRoot());
  bool reported = false;
  const Cents total = boq->BoQBody() ? BoQCents(boq, reported) : 0;
  return FinishBoQTotals(boq->BoQInfo(), total, reported);
}

int UpdateTotalsAfterEdit(GXML_Object* element) {
  GXML_BoQ* boq = FirstBoQ(element);
  if (!boq || !boq->BoQInfo()) return 0;
  if (IsType(element, GXML_SubDescr::kTypeId)) element = Parent(element);
  // The lines whose figures may have changed: the element's own list (or the category itself),
  // and every list with a markup item that lists the item.
  std::vector<GXML_Object*> changed;
  if (IsType(element, GXML_Item::kTypeId) || IsType(element, GXML_MarkupItem::kTypeId)) {
    if (GXML_Object* list = Parent(element)) changed.push_back(list);
  } else if (IsType(element, GXML_BoQCtgy::kTypeId)) {
    changed.push_back(element);
  }
  if (IsType(element, GXML_Item::kTypeId)) {
    const char16_t* id = element->GetAttribute(u"ID");
    const std::u16string folded = FoldId(id, true);
    if (!folded.empty()) CollectReferringLists(boq->BoQBody(), folded, changed);
  }
  // Their categories up to the bill, each once, the deepest first.
  std::vector<std::pair<int, GXML_BoQCtgy*>> categories;
  for (GXML_Object* node : changed)
    for (GXML_Object* up = node; up && !IsType(up, GXML_BoQ::kTypeId); up = Parent(up))
      if (auto* category = As<GXML_BoQCtgy>(up)) categories.emplace_back(DepthOf(category), category);
  std::sort(categories.begin(), categories.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
  for (const auto& entry : categories) RecalcCategoryFromStored(entry.second);

  bool reported = false;
  Cents total = 0;
  if (GXML_BoQBody* body = boq->BoQBody()) {
    total = StoredCategoryCents(body->BoQCtgy(), reported);
    for (GXML_Object* list = body->Itemlist(); list; list = list->NextSibling()) {
      total += ItemCents(static_cast<GXML_Itemlist*>(list)->Item(), reported);
      total += MarkupItemCents(static_cast<GXML_Itemlist*>(list)->MarkupItem(), reported);
    }
  }
  return FinishBoQTotals(boq->BoQInfo(), total, reported);
}

double GetBoQNetTotal(GXML_Object* node) {
  auto* boq = As<GXML_BoQ>(node);
  if (!boq || !boq->BoQInfo()) return 0;
  GXML_Totals* totals = CORE_ENSURE(boq->BoQInfo(), Totals);
  const double total = Number(totals->Total());
  double net;
  if (Present(totals->DiscountPcnt()))
    net = Round2(total) - Round2(total) * Number(totals->DiscountPcnt()) * 0.01;
  else if (Present(totals->DiscountAmt()))
    net = Round2(total) - Round2(Number(totals->DiscountAmt()));
  else if (Present(totals->TotalLSUM()))
    net = Number(totals->TotalLSUM());
  else
    net = total;
  RemoveEmptyTotals(boq->BoQInfo());
  return Round2(net);
}

void ScaleItemTimes(GXML_Object* element, double factor) {
  for (int i = 0; i < ChildCount(element); ++i) {
    GXML_Object* child = ChildAt(element, i);
    if (auto* item = As<GXML_Item>(child)) {
      if (Present(item->TimeQu())) item->TimeQu()->SetDouble(factor * Number(item->TimeQu()));
    } else if (child) {
      ScaleItemTimes(child, factor);
    }
  }
}

// ---------------------------------------------------------------- markup items

void RecalcMarkupItem(GXML_Object* node) {
  auto* markup = As<GXML_MarkupItem>(node);
  GXML_Object* parent = Parent(markup);
  const int index = markup ? markup->GetIndexInParent() : -1;
  if (!parent || index < 0) return;
  RecalcMarkupAt(markup, parent, index, nullptr);
}

void RecalcMarkupItems(GXML_Object* element) {
  WalkCache cache;
  for (int i = 0; i < ChildCount(element); ++i) {
    GXML_Object* child = ChildAt(element, i);
    if (IsType(child, GXML_Item::kTypeId)) {
      cache.allInCatValid = cache.identValid = false;
    } else if (auto* markup = As<GXML_MarkupItem>(child)) {
      RecalcMarkupAt(markup, element, i, &cache);
    }
  }
}

void RecalcMarkupItemsOfParent(GXML_Object* element) {
  GXML_Object* parent = Parent(element);
  if (IsType(parent, GXML_Itemlist::kTypeId) || IsType(parent, GXML_BoQ::kTypeId) ||
      IsType(parent, GXML_BoQCtgy::kTypeId))
    RecalcMarkupItems(parent);
}

GXML_Object* FindNodeById(GXML_Object* searchRoot, const char16_t* id) {
  if (!searchRoot || !id) return nullptr;
  if (g_currentIndex && g_currentIndex->root == searchRoot) {
    if (!g_currentIndex->built) {
      IndexIds(searchRoot, *g_currentIndex);
      g_currentIndex->built = true;
    }
    const auto it = g_currentIndex->first.find(FoldId(id, false));
    return it == g_currentIndex->first.end() ? nullptr : it->second;
  }
  return searchRoot->FindById(id);
}

GXML_Object* FindReferencedItem(GXML_Object* searchRoot, GXML_Object* reference) {
  if (!searchRoot || !reference) return nullptr;
  GXML_Object* found = FindNodeById(searchRoot, reference->GetAttribute(u"IDRef"));
  return IsType(found, GXML_Item::kTypeId) ? found : nullptr;
}

ReferenceIndexScope::ReferenceIndexScope(GXML_Object* root) : m_index(nullptr), m_previous(g_currentIndex) {
  if (!root || (g_currentIndex && g_currentIndex->root == root)) return;
  m_index = new Index;
  m_index->root = root;
  g_currentIndex = m_index;
}

ReferenceIndexScope::~ReferenceIndexScope() {
  if (!m_index) return;
  g_currentIndex = m_previous;
  delete m_index;
}
