/*
 * Reads and changes bill items and their neighbours in the model tree: flags kept in product
 * children, price completeness, short and long texts, and the OZ. Text lookups search depth first
 * and take the first usable hit. An OZ is made in steps: the breakdown gives the fields, a walk up
 * the tree gives the category parts, the fields are padded and joined with dots, and the result is
 * trimmed. A caller that numbers many items keeps the breakdown and an OZLevelParts between calls,
 * so that items of one parent share the work for their common beginning.
 */
#include "app/core/ItemFunctions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "app/core/Application.h"
#include "app/core/ModelAccess.h"
#include "app/core/ProductChild.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_TextConverter.h"

using namespace core;

namespace {

constexpr const char16_t* kItemEditable = u"orvo:ItemEditable";
constexpr const char16_t* kSubContractor = u"orvo:SubContractor";
constexpr const char16_t* kUpIncluded = u"orvo:UpIncluded";
// Keep the spelling: children are stored and looked up under exactly this name.
constexpr const char16_t* kOriginalQuantity = u"orvo:OrginalMenge";
constexpr const char16_t* kUpFromSubDescr = u"orvo:UPFromSubDescr";

// While this is false, no element counts as an editable or new alternative bid, and marking one
// does nothing.
bool AlterBidsPermitted() { return TheApp().alterBidPermitted; }

bool IsItemOrMarkup(GXML_Object* node) { return IsType(node, GXML_Item::kTypeId) || IsType(node, GXML_MarkupItem::kTypeId); }

// A missing attribute reads like an empty one. The view points at the attribute's own text and
// must not outlive it.
std::u16string_view OZAttribute(GXML_Object* element, const char16_t* name) {
  const char16_t* value = element->GetAttribute(name);
  return value ? std::u16string_view(value) : std::u16string_view();
}

// SpaceTrimmed for the OZ being put together: made of C strings, digits, blanks and dots, it
// holds no NUL to cut at.
std::u16string_view OZTrimmed(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  return text;
}

bool IsBlank16(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A text of blanks only comes back empty: `start` runs to the end and `end` cannot go below it.
std::u16string TrimBlanks(std::u16string text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank16(text[start])) ++start;
  std::size_t end = text.size();
  while (end > start && IsBlank16(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// Depth-first search in document order (the node itself first); `descend` decides whether the
// children of a node that did not match are searched.
template <class Match, class Descend>
GXML_Object* Search(GXML_Object* node, Match match, Descend descend) {
  // A null node simply finds nothing, so the searches built on this accept a null element.
  if (!node) return nullptr;
  if (match(node)) return node;
  if (!descend(node)) return nullptr;
  for (int i = 0; i < ChildCount(node); ++i)
    if (GXML_Object* found = Search(ChildAt(node, i), match, descend)) return found;
  return nullptr;
}

template <class Match>
GXML_Object* Search(GXML_Object* node, Match match) {
  return Search(node, match, [](GXML_Object*) { return true; });
}

std::u16string PlainText(GXML_Object* node) { return node ? std::u16string(node->GetPlainText(0).GetWide()) : u""; }

// Outline text comes in two forms: an OutlTxt element, or the OutlineAddText member of an AddText.
// The member number counts only together with the parent's type.
bool IsOutlineTextNode(GXML_Object* node) {
  return IsType(node, GXML_OutlTxt::kTypeId) ||
         (node->GetMemberNumber() == GXML_NO_OutlineAddText && IsType(Parent(node), GXML_AddText::kTypeId));
}

bool IsDetailTextNode(GXML_Object* node) {
  return (node->GetMemberNumber() == GXML_NO_DetailTxt && IsType(Parent(node), GXML_CompleteText::kTypeId)) ||
         (node->GetMemberNumber() == GXML_NO_DetailAddText && IsType(Parent(node), GXML_AddText::kTypeId));
}

// The first text of that kind (depth first) whose plain text is not empty.
template <class IsKind>
std::u16string FirstPlainText(GXML_Object* element, IsKind isKind) {
  std::u16string text;
  // A node of the right kind with an empty text is refused as a match, so the search goes on to
  // the next one. When none has text, `text` ends up empty.
  Search(element, [&](GXML_Object* node) {
    if (!isKind(node)) return false;
    text = PlainText(node);
    return !text.empty();
  });
  return text;
}

// Gives the number of the first missing price share, PRICE_COMPLETE, or 0 when only the unit price
// is missing. With UPBkdn "Yes", NoUPComps 3 and only the first share present, the result is 2.
// When the shares asked for are all there, or no breakdown applies, the unit price alone decides.
int PriceState(GXML_Object* owner, GXML_Object* upBkdn, GXML_Object* up, GXML_Object* const (&shares)[6]) {
  GXML_BoQInfo* info = FirstBoQInfo(owner);
  if (Is(upBkdn, u"Yes") && info && Present(info->NoUPComps())) {
    const int n = IntegerOf(info->NoUPComps());
    // There are six share elements, so a larger NoUPComps is checked up to the sixth only.
    for (int k = 1; k <= 6 && k <= n; ++k)
      if (!Present(shares[k - 1])) return k;
  }
  return Present(up) ? PRICE_COMPLETE : 0;
}

}  // namespace

// ---------------------------------------------------------------- product children

bool IsAlterBidEditable(GXML_Object* element) {
  if (!element || !AlterBidsPermitted()) return false;
  return GAEB_StrEqual(Text(ProductChild(element, kItemEditable)), u"1");
}

void MarkAlterBidEditable(GXML_Object* element) {
  if (element && AlterBidsPermitted()) SetProductChild(element, kItemEditable, u"1");
}

bool IsAlterBidNew(GXML_Object* element) {
  if (!element || !AlterBidsPermitted()) return false;
  if (auto* category = As<GXML_BoQCtgy>(element)) return Is(category->AlterBidStatus(), u"New");
  if (auto* item = As<GXML_Item>(element)) return Is(item->AlterBidStatus(), u"New");
  return false;
}

bool HasOriginalQuantity(GXML_Object* element) { return ProductChild(element, kOriginalQuantity) != nullptr; }

void SetOriginalQuantity(GXML_Object* element, const std::u16string& text) {
  SetProductChild(element, kOriginalQuantity, text.c_str());
}

std::u16string GetOriginalQuantityText(GXML_Object* element) {
  GXML_Object* child = ProductChild(element, kOriginalQuantity);
  if (!child) return {};
  // Setting the quantity converts nothing; the stored text is read as a number in the locale's
  // notation only here.
  return FormatQuantityText(LocaleToPlainNumber(Text(child)));
}

bool SetSubContractor(GXML_Object* element, bool flag) {
  if (!element) return false;
  // Clearing the flag writes "No" instead of removing the child. IsSubContractor asks for "Yes",
  // so "No" and any other text read alike.
  SetProductChild(element, kSubContractor, flag ? u"Yes" : u"No");
  return true;
}

bool IsSubContractor(GXML_Object* element) { return Is(ProductChild(element, kSubContractor), u"Yes"); }

bool SetUpIncluded(GXML_Object* element, bool flag) {
  if (!element) return false;
  SetProductChild(element, kUpIncluded, flag ? u"Yes" : u"No");
  return true;
}

bool IsUpIncluded(GXML_Object* element) { return Is(FindProductChild(element, kUpIncluded), u"Yes"); }

// Carries the item's UPBkdn over to its sub descriptions, but only when the item has SumDescr
// "Yes", has sub descriptions and takes its unit price from them by the product child. False means
// the item does not qualify; true is given even when nothing had to change.
bool SyncSubDescrUPBkdn(GXML_Object* element) {
  auto* item = As<GXML_Item>(element);
  if (!item || !Is(item->SumDescr(), u"Yes") || !item->SubDescr() || !Is(ProductChild(item, kUpFromSubDescr), u"Yes"))
    return false;
  const bool breakdown = Is(item->UPBkdn(), u"Yes");
  for (GXML_Object* node = item->SubDescr(); node; node = node->NextSibling()) {
    // The cast is unchecked and relies on the sibling chain from SubDescr() holding sub
    // descriptions only.
    auto* sub = static_cast<GXML_SubDescr*>(node);
    if (breakdown) {
      if (!Is(sub->UPBkdn(), u"Yes")) CORE_ENSURE(sub, UPBkdn)->SetText(u"Yes");
    } else if (Is(sub->UPBkdn(), u"Yes")) {
      // Switching the breakdown off removes a "Yes" instead of writing "No"; an element with
      // another value is left as it is.
      Remove(sub->UPBkdn());
    }
  }
  return true;
}

// ---------------------------------------------------------------- price state

int FindMissingItemPrice(GXML_Object* element) {
  auto* item = As<GXML_Item>(element);
  // An element that is no item gives 0, the same as a missing unit price, so IsItemPriceMissing
  // answers true for it.
  if (!item) return 0;
  // The order matters: PriceState reports the position in this array, counted from 1, as the
  // number of the missing share.
  GXML_Object* const shares[6] = {item->UPComp1(), item->UPComp2(), item->UPComp3(),
                                  item->UPComp4(), item->UPComp5(), item->UPComp6()};
  return PriceState(item, item->UPBkdn(), item->UP(), shares);
}

int FindMissingSubDescrPrice(GXML_Object* element) {
  auto* sub = As<GXML_SubDescr>(element);
  if (!sub) return 0;
  GXML_Object* const shares[6] = {sub->UPComp1(), sub->UPComp2(), sub->UPComp3(), sub->UPComp4(), sub->UPComp5(), sub->UPComp6()};
  return PriceState(sub, sub->UPBkdn(), sub->UP(), shares);
}

bool IsItemPriceMissing(GXML_Object* item) { return FindMissingItemPrice(item) != PRICE_COMPLETE; }
bool IsSubDescrPriceMissing(GXML_Object* subDescr) { return FindMissingSubDescrPrice(subDescr) != PRICE_COMPLETE; }
// An item whose price is included elsewhere counts as complete without a price of its own.
bool IsItemPriceComplete(GXML_Object* item) { return IsUpIncluded(item) || !IsItemPriceMissing(item); }

// ---------------------------------------------------------------- texts

bool HasBidderTextComplement(GXML_Object* element) {
  if (!element) return false;
  // A complement answers for itself by its Kind; what stands below it is not searched.
  if (IsType(element, GXML_TextComplement::kTypeId))
    return GAEB_StrEqualNoCase(element->GetAttribute(u"Kind"), u"Bidder");
  // The subtree of an FText is left out, so a bidder complement inside one does not count.
  if (IsType(element, GXML_FText::kTypeId)) return false;
  for (int i = 0; i < ChildCount(element); ++i)
    if (HasBidderTextComplement(ChildAt(element, i))) return true;
  return false;
}

// Something that is no complement, or a complement without a body, counts as empty.
bool IsComplementBodyEmpty(GXML_Object* complement) {
  auto* tc = As<GXML_TextComplement>(complement);
  if (!tc || !tc->ComplBody()) return true;
  for (const char16_t c : PlainText(tc->ComplBody())) {
    // These characters are only the frame and the dotted line to write on: "....." in quotes is
    // still empty, while "..5.." is filled in. A tab is not among them and counts as content.
    if (c == u'"' || c == u'\'' || c == u'\r' || c == u'\n' || c == u'.' || c == u' ') continue;
    return false;
  }
  return true;
}

// Looks only at the direct children of the description's DetailTxt, while HasBidderTextComplement
// searches the whole subtree. An element that is no description gives false.
bool HasEmptyBidderTextComplement(GXML_Object* element) {
  auto* description = As<GXML_Description>(element);
  if (!description || !description->CompleteText() || !description->CompleteText()->DetailTxt()) return false;
  GXML_Object* detail = description->CompleteText()->DetailTxt();
  for (int i = 0; i < ChildCount(detail); ++i) {
    GXML_Object* child = ChildAt(detail, i);
    if (IsType(child, GXML_TextComplement::kTypeId) && GAEB_StrEqualNoCase(child->GetAttribute(u"Kind"), u"Bidder") &&
        IsComplementBodyEmpty(child))
      return true;
  }
  return false;
}

GXML_Object* FindDescription(GXML_Object* element) {
  return Search(element, [](GXML_Object* node) { return IsType(node, GXML_Description::kTypeId); });
}

std::u16string FindWICNo(GXML_Object* element) {
  // A description without a WICNo does not end the search, so the number may come from a later
  // description below the element.
  GXML_Object* found = Search(element, [](GXML_Object* node) {
    auto* d = As<GXML_Description>(node);
    return d && Present(d->WICNo());
  });
  return found ? Text(static_cast<GXML_Description*>(found)->WICNo()) : u"";
}

std::u16string FindStLNo(GXML_Object* element) {
  GXML_Object* found = Search(element, [](GXML_Object* node) {
    auto* d = As<GXML_Description>(node);
    return d && Present(d->StLNo());
  });
  return found ? Text(static_cast<GXML_Description*>(found)->StLNo()) : u"";
}

std::u16string GetOutlineText(GXML_Object* element) { return FirstPlainText(element, IsOutlineTextNode); }

std::u16string GetDetailText(GXML_Object* element) { return FirstPlainText(element, IsDetailTextNode); }

std::u16string GetElementText(GXML_Object* element) { return PlainText(element); }

// Gives markup for the first detail text found below the element. An element that is itself a
// detail text gives its own XML, and the recursion stops at the first child that yields something.
std::u16string GetDetailTextXml(GXML_Object* element) {
  if (!element) return {};
  if (IsDetailTextNode(element)) {
    GAEB_String xml;
    return element->ToXmlString(xml).GetWide();
  }
  if (auto* category = As<GXML_BoQCtgy>(element)) {
    // A category has a label instead of a detail text. Its content is wrapped in the same
    // elements, so that callers get one form of markup for both.
    if (!category->LblTx()) return {};
    return u"<DetailTxt><Text>" + std::u16string(category->LblTx()->GetInnerXml(false).GetWide()) +
           u"</Text></DetailTxt>";
  }
  // Cuts off the whole subtree, also when the element asked for is the PerfDescr itself.
  // GetDetailText has no such exception and may find text where this gives none.
  if (IsType(element, GXML_PerfDescr::kTypeId)) return {};
  for (int i = 0; i < ChildCount(element); ++i) {
    std::u16string markup = GetDetailTextXml(ChildAt(element, i));
    if (!markup.empty()) return markup;
  }
  return {};
}

std::u16string GetDetailTextRtf(GXML_Object* element, const std::u16string& fontName, double fontSize) {
  if (!element) return {};
  GXML_TextConverter* converter = TheApp().LoadTextConverter();
  // Without a converter the caller gets plain text, not RTF, and must be able to show either.
  if (!converter) return GetDetailText(element);
  const std::u16string markup = GetDetailTextXml(element);
  if (markup.empty()) return {};
  // The defaults have to be set before the conversion that uses them; each call brings its own
  // font and size.
  converter->SetDefaults(GAEB_String(fontName.c_str()), fontSize);
  return converter->XmlToRtf(GAEB_String(markup.c_str())).GetWide();
}

std::u16string GetElementRtf(const std::u16string& fontName, double fontSize, GXML_Object* element) {
  if (!element) return {};
  GXML_TextConverter* converter = TheApp().LoadTextConverter();
  if (!converter) return PlainText(element);
  converter->SetDefaults(GAEB_String(fontName.c_str()), fontSize);
  // Converts the content of the element as it stands, without looking for a detail text first as
  // GetDetailTextRtf does.
  return converter->XmlToRtf(element->GetInnerXml(false)).GetWide();
}

bool SetItemShortText(GXML_Object* element, const std::u16string& text) {
  auto* item = As<GXML_Item>(element);
  if (!item) return false;
  // The text is turned into span markup before it goes between the tags, since the result is
  // parsed as XML below.
  GAEB_String span = GAEB_String(text.c_str()).ToSpanMarkup();
  const std::u16string markup =
      u"<OutlTxt><TextOutlTxt>" + std::u16string(span.GetWide()) + u"</TextOutlTxt></OutlTxt>";
  GXML_Description* description = CORE_ENSURE(item, Description);
  GXML_CompleteText* complete = CORE_ENSURE(description, CompleteText);
  // The old outline text goes before the new one is added, so that the item does not end up with
  // two. Description and CompleteText are created above if the item lacks them.
  Remove(complete->OutlineText());
  complete->AddOutlineText()->ParseInnerXml(markup.c_str());
  return true;
}

bool SetDescriptionDetailText(GXML_Object* element, const std::u16string& markup) {
  auto* description = As<GXML_Description>(element);
  if (!description) return false;
  GXML_CompleteText* complete = CORE_ENSURE(description, CompleteText);
  Remove(complete->DetailTxt());
  // Parsed as content of CompleteText, so the markup must bring its own DetailTxt element, in the
  // form GetDetailTextXml returns. The old one is already removed here.
  complete->ParseInnerXml(markup.c_str());
  return true;
}

std::u16string GetDisplayShortText(GXML_Object* element, const std::u16string& shortText) {
  auto trim = [](std::u16string text) {
    text = TrimBlanks(std::move(text));
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    return TrimBlanks(std::move(text));
  };
  std::u16string text = trim(shortText);
  if (!text.empty()) return text;
  std::u16string longText;
  // Only these types fall back on their long text; another element without a short text, such as a
  // category, shows nothing.
  static constexpr int kWithLongText[] = {GXML_Item::kTypeId,    GXML_MarkupItem::kTypeId, GXML_Remark::kTypeId,
                                          GXML_SubDescr::kTypeId, GXML_PerfDescr::kTypeId,  GXML_Description::kTypeId};
  for (const int type : kWithLongText)
    if (IsType(element, type)) longText = GetDetailText(element);
  // An editable alternative bid shows its own short text or nothing, never a beginning borrowed
  // from its long text.
  if (IsAlterBidEditable(element)) return {};
  longText = trim(longText);
  if (longText.empty()) return {};
  std::u16string shown = ResourceText(57688) + u" " + longText.substr(0, 35);
  // The limit counts the leading resource text and the blank too: a lead of 6 characters, the
  // blank and 35 of the long text make 42, so the dots follow.
  if (shown.size() > 41) shown += u"...";
  return shown;
}

std::u16string COStatusWord(GXML_Object* status) {
  struct Word {
    const char16_t* value;
    unsigned id;
    const char16_t* text;
  };
  static constexpr Word kWords[] = {
      {u"Recog", 21709, u"erkannt"},        {u"Filed", 21710, u"angemeldet"},
      {u"Offered", 21711, u"angeboten"},    {u"Withdrawn", 21712, u"zurückgezogen"},
      {u"Rejected", 21713, u"abgelehnt"},   {u"ObjToRecj", 21714, u"Widerspruch zur Ablehnung"},
      {u"FormAckn", 21715, u"sachlich anerkannt"}, {u"Approved", 21716, u"genehmigt"},
  };
  for (const Word& w : kWords)
    if (Is(status, w.value)) return LoadResString(w.id, w.text);
  return LoadResString(21717, u"??");
}

// ---------------------------------------------------------------- OZ

std::u16string GetOZPart(GXML_Object* element) {
  if (IsType(element, GXML_BoQCtgy::kTypeId)) return std::u16string(SpaceTrimmed(OZAttribute(element, u"RNoPart")));
  if (!IsItemOrMarkup(element)) return {};
  std::u16string part(SpaceTrimmed(OZAttribute(element, u"RNoPart")));
  const std::u16string_view index = SpaceTrimmed(OZAttribute(element, u"RNoIndex"));
  // The dot comes only with an index: part "0010" and index "A" give "0010.A", without an index
  // just "0010".
  if (!index.empty()) part.append(u".").append(index);
  return part;
}

// Without a BoQInfo or breakdown entries the result has no fields, and an OZ made with it is
// empty.
OZBreakdown ReadOZBreakdown(GXML_Object* anyNode) {
  OZBreakdown breakdown;
  GXML_BoQInfo* info = FirstBoQInfo(anyNode);
  for (GXML_Object* node = info ? info->BoQBkdn() : nullptr; node; node = node->NextSibling()) {
    auto* entry = static_cast<GXML_BoQBkdn*>(node);
    OZBreakdown::Field field;
    field.numeric = Is(entry->Num(), u"Yes");
    // Numeric fields are right aligned whatever the entry says; for the others only "left" turns
    // it off.
    field.rightAligned = field.numeric || !Is(entry->Alignment(), u"left");
    field.width = IntegerOf(entry->Length());
    const char16_t* type = Text(entry->Type());
    if (GAEB_StrEqualNoCase(type, u"Item"))
      field.kind = OZBreakdown::Kind::Item;
    else if (GAEB_StrEqualNoCase(type, u"Index"))
      field.kind = OZBreakdown::Kind::Index;
    else if (GAEB_StrEqualNoCase(type, u"Lot") || GAEB_StrEqualNoCase(type, u"BoQLevel"))
      field.kind = OZBreakdown::Kind::Level;
    // An entry of an unknown type is kept too: AppendFields uses the position in this list as the
    // category level, so leaving one out would shift the levels after it.
    breakdown.fields.push_back(field);
  }
  return breakdown;
}

std::u16string FormatOZ(GXML_Object* element) {
  if (!element) return {};
  // Reads the breakdown anew on each call. To number many elements, read it once and use the
  // overloads that take it.
  return FormatOZ(element, ReadOZBreakdown(element));
}

namespace {

// Categories stand at depth 5, 7, 9, 11, 13: their "RNoPart" by level, read from `node` (at
// `depth`) up the tree.
void ReadLevelParts(const GAEB_ObjectBase* node, int depth, std::u16string_view (&parts)[OZLevelParts::kLevels]) {
  for (const GAEB_ObjectBase* p = node; p && depth >= 5; p = p->GetParentPointer(), --depth) {
    // Nodes between the categories are passed over. A category at depth 7 gives (7 - 5) / 2 =
    // level 1; one at depth 5 gives level 0.
    if (p->GetTypeId() != GXML_BoQCtgy::kTypeId || (depth - 5) % 2 != 0) continue;
    const int level = (depth - 5) / 2;
    // Levels not met on the way up are not written, so `parts` must be empty beforehand.
    if (level < OZLevelParts::kLevels) {
      const char16_t* value = p->GetAttribute(u"RNoPart");
      parts[level] = value ? std::u16string_view(value) : std::u16string_view();
    }
  }
}

// The level parts of one element, read in one walk up the tree on first use.
class LevelParts {
 public:
  explicit LevelParts(GXML_Object* element) : m_element(element) {}
  std::u16string_view At(int level) {
    // A breakdown may have more fields than there are levels; such a position reads as an empty
    // part.
    if (level < 0 || level >= OZLevelParts::kLevels) return {};
    if (!m_read) {
      m_read = true;
      ReadLevelParts(m_element, m_element->GetDepth(), m_parts);
    }
    return m_parts[level];
  }

 private:
  GXML_Object* m_element;
  bool m_read = false;
  std::u16string_view m_parts[OZLevelParts::kLevels];
};

// The level parts a caller keeps for the items of one parent.
class KeptLevelParts {
 public:
  // Has the same At() as LevelParts, so that AppendFields takes either. It only refers to the kept
  // parts, which must outlive it.
  explicit KeptLevelParts(const OZLevelParts& kept) : m_kept(kept) {}
  std::u16string_view At(int level) const {
    return level < 0 || level >= OZLevelParts::kLevels ? std::u16string_view() : m_kept.parts[level];
  }

 private:
  const OZLevelParts& m_kept;
};

std::u16string_view ViewOf(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The field as "%ld" writes the integer it starts with, in `number` when that differs from the
// field: plain digits stand as they are, less their leading zeros.
std::u16string_view NumericField(std::u16string_view field, std::array<char16_t, 24>& number) {
  // Short cut for the usual field: "0010" becomes "10" and "000" becomes "0", as a view of the
  // field itself.
  if (field.size() <= 9 && std::all_of(field.begin(), field.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    while (field.size() > 1 && field.front() == u'0') field.remove_prefix(1);
    return field;
  }
  // Read as "%ld" reads, but on the text: a number of more digits than an integer holds stands as
  // it was read, never as the largest integer.
  std::size_t at = 0;
  while (at < field.size() && (field[at] == u' ' || (field[at] >= u'\t' && field[at] <= u'\r'))) ++at;
  const std::size_t sign = at;
  const bool negative = at < field.size() && field[at] == u'-';
  if (at < field.size() && (field[at] == u'-' || field[at] == u'+')) ++at;
  const std::size_t first = at;
  while (at < field.size() && field[at] >= u'0' && field[at] <= u'9') ++at;
  // Leading zeros are skipped up to the last digit: " -0042b" has the digits "0042", keeps "42"
  // and comes out as "-42". A field without digits in front, such as "A1", gives "0".
  std::size_t significant = first;
  while (significant + 1 < at && field[significant] == u'0') ++significant;
  if (significant == at || (at - significant == 1 && field[significant] == u'0')) return u"0";  // no digits, or zero
  const std::u16string_view digits = field.substr(significant, at - significant);
  if (!negative) return digits;
  // The buffer holds the minus and 23 digits. A longer negative number is returned as a view of
  // the field from its sign on, leading zeros included.
  if (digits.size() + 1 > number.size()) return field.substr(sign, at - sign);
  number[0] = u'-';
  std::copy(digits.begin(), digits.end(), number.begin() + 1);
  // This view points into the caller's `number` and lasts only until that is filled again.
  return std::u16string_view(number.data(), digits.size() + 1);
}

// The OZ being put together in a buffer on the stack; a longer one than it holds (a breakdown of
// wide fields) is made in the string instead.
class StackOZ {
 public:
  bool Add(char16_t c) { return Fill(1, c); }
  bool Fill(std::size_t count, char16_t c) {
    // When there is no room the text stays unchanged and false is returned. m_size never exceeds
    // the capacity, so the subtraction cannot wrap.
    if (count > kCapacity - m_size) return false;
    std::fill_n(m_text + m_size, count, c);
    m_size += count;
    return true;
  }
  bool Add(std::u16string_view text) {
    if (text.size() > kCapacity - m_size) return false;
    std::copy(text.begin(), text.end(), m_text + m_size);
    m_size += text.size();
    return true;
  }
  std::u16string_view View() const { return {m_text, m_size}; }
  // Keeps only `part`, a part of the text.
  void Keep(std::u16string_view part) {
    // The part lies in this same buffer. Copying towards the front, first character first, reads
    // each one before it can be overwritten.
    std::copy(part.begin(), part.end(), m_text);
    m_size = part.size();
  }

 private:
  static constexpr std::size_t kCapacity = 96;
  char16_t m_text[kCapacity];
  std::size_t m_size = 0;
};

// Offers the same calls as StackOZ, but its Add and Fill always return true. The constructor
// empties the string, so nothing added later may be a view into it.
class StringOZ {
 public:
  explicit StringOZ(std::u16string& text) : m_text(text) { m_text.clear(); }
  bool Add(char16_t c) { return m_text += c, true; }
  bool Fill(std::size_t count, char16_t c) { return m_text.append(count, c), true; }
  bool Add(std::u16string_view text) { return m_text += text, true; }
  std::u16string_view View() const { return m_text; }
  void Keep(std::u16string_view part) {
    // The offset is taken before the erasing, and the tail goes first so that the offset still
    // holds for the second erase.
    const std::size_t start = static_cast<std::size_t>(part.data() - m_text.data());
    m_text.erase(start + part.size());
    m_text.erase(0, start);
  }

 private:
  std::u16string& m_text;
};

// The breakdown's fields [from, to) appended to `text`; false when `text` could not hold them.
template <class Text, class Levels>
bool AppendFields(Text& text, std::size_t from, std::size_t to, bool itemOrMarkup, std::u16string_view part,
                  std::u16string_view index, Levels& levels, const OZBreakdown& breakdown) {
  std::array<char16_t, 24> number;
  for (std::size_t i = from; i < to; ++i) {
    const OZBreakdown::Field& entry = breakdown.fields[i];
    std::u16string_view field;
    bool dot = true;
    switch (entry.kind) {
      case OZBreakdown::Kind::Item:
        // For a category the field stays empty, but its dot and padding are still written; TrimOZ
        // takes them off the end.
        if (itemOrMarkup) field = part;
        break;
      case OZBreakdown::Kind::Index: {
        if (itemOrMarkup) field = index;
        // The blanks an empty padded field left behind are dropped before the index is appended.
        // An empty index also brings no dot.
        const std::u16string_view made = text.View();
        const std::u16string_view trimmed = OZTrimmed(made);
        if (trimmed.size() != made.size()) text.Keep(trimmed);
        if (field.empty()) dot = false;
        break;
      }
      case OZBreakdown::Kind::Level:
        // The field's position in the breakdown is the level asked for.
        field = levels.At(static_cast<int>(i));
        break;
      case OZBreakdown::Kind::Other: break;
    }
    if (entry.numeric && !field.empty()) field = NumericField(field, number);
    // `i` counts in the whole breakdown, so a call that begins at a later field still puts the dot
    // in front of it.
    if (i > 0 && dot && !text.Add(u'.')) return false;
    // Only right aligned fields are padded; a field wider than its width stands in full. Numeric
    // fields "01" of width 2 and "0010" of width 4 give " 1.  10", which TrimOZ makes "1.  10".
    if (entry.rightAligned && entry.width > 0 && static_cast<int>(field.size()) < entry.width &&
        !text.Fill(static_cast<std::size_t>(entry.width) - field.size(), u' '))
      return false;
    if (!text.Add(field)) return false;
  }
  return true;
}

// The whole number trimmed of blanks and of dots at its end.
template <class Text>
void TrimOZ(Text& text) {
  std::u16string_view oz = text.View();
  // Dots and blanks may alternate at the end, so one pass is not enough. A top category in a bill
  // with widths 2, 2 and 4 gives " 1.  .    "; the first round leaves "1.  ", the second "1", and
  // the third changes nothing.
  for (int round = 0; round < 6; ++round) {
    const std::size_t before = oz.size();
    oz = OZTrimmed(oz);
    while (!oz.empty() && oz.back() == u'.') oz.remove_suffix(1);
    if (oz.size() == before) break;  // a round that changes nothing leaves the rest unchanged too
  }
  oz = OZTrimmed(oz);
  if (oz.size() != text.View().size()) text.Keep(oz);
}

// The OZ into `result`, its first fields given as `start`: made on the stack and copied once, or,
// when longer, in `result` itself.
template <class Levels>
void MakeOZ(std::u16string& result, std::u16string_view start, std::size_t from, bool itemOrMarkup,
            std::u16string_view part, std::u16string_view index, Levels& levels, const OZBreakdown& breakdown) {
  const std::size_t to = breakdown.fields.size();
  StackOZ made;
  // If the start or one of the fields does not fit, the partial text is given up and the whole OZ
  // is made again below.
  if (made.Add(start) && AppendFields(made, from, to, itemOrMarkup, part, index, levels, breakdown)) {
    TrimOZ(made);
    result.assign(made.View());
    return;
  }
  // This empties `result` before `start` is added, so `start` must not be a view of `result`.
  StringOZ text(result);
  text.Add(start);
  AppendFields(text, from, to, itemOrMarkup, part, index, levels, breakdown);
  TrimOZ(text);
}

}  // namespace

std::u16string FormatOZ(GXML_Object* element, const OZBreakdown& breakdown) {
  std::u16string result;
  if (!element) return result;
  result.reserve(32);  // one allocation for any usual OZ
  FormatOZ(result, element, breakdown);
  return result;
}

void FormatOZ(std::u16string& result, GXML_Object* element, const OZBreakdown& breakdown) {
  result.clear();
  if (!element) return;
  LevelParts levels(element);
  const bool itemOrMarkup = IsItemOrMarkup(element);
  // For an element that is no item or markup item both stay empty, so its OZ ends with its
  // category parts.
  MakeOZ(result, {}, 0, itemOrMarkup, itemOrMarkup ? OZAttribute(element, u"RNoPart") : std::u16string_view(),
         itemOrMarkup ? OZAttribute(element, u"RNoIndex") : std::u16string_view(), levels, breakdown);
}

void FormatOZ(std::u16string& result, GXML_Object* itemOrMarkup, const char16_t* part, const char16_t* index,
              const OZBreakdown& breakdown, OZLevelParts& kept) {
  const GAEB_ObjectBase* parent = itemOrMarkup->GetParentPointer();
  // Parent and breakdown are compared by address, so a changed RNoPart of a category or a
  // breakdown altered in place is not noticed here. An item without a parent is always read anew.
  if (!parent || kept.parent != parent || kept.breakdown != &breakdown) {
    kept.parent = parent;
    kept.breakdown = &breakdown;
    for (std::u16string_view& level : kept.parts) level = {};
    // The item itself is no category: its parent's ancestors hold every level part.
    if (parent) ReadLevelParts(parent, parent->GetDepth(), kept.parts);
    kept.shared = 0;
    // Counts the fields before the first Item or Index field, which are the same for all items of
    // the parent. With Level, Level, Item, Index that is 2.
    while (kept.shared < breakdown.fields.size() && breakdown.fields[kept.shared].kind != OZBreakdown::Kind::Item &&
           breakdown.fields[kept.shared].kind != OZBreakdown::Kind::Index)
      ++kept.shared;
    StringOZ start(kept.start);
    KeptLevelParts levels(kept);
    // Part and index can be empty, since no field in this range asks for them. The start is kept
    // untrimmed, such as " 1. 2", because the padding may only go once the item's fields follow.
    AppendFields(start, 0, kept.shared, true, {}, {}, levels, breakdown);
  }
  KeptLevelParts levels(kept);
  MakeOZ(result, kept.start, kept.shared, true, ViewOf(part), ViewOf(index), levels, breakdown);
}

bool IsOZLevelNumeric(GXML_Object* element) {
  auto* entry = element ? static_cast<GXML_BoQBkdn*>(element->FindBoQBkdn()) : nullptr;
  return entry && Is(entry->Num(), u"Yes");
}

int GetOZLevelLength(GXML_Object* element) {
  auto* entry = element ? static_cast<GXML_BoQBkdn*>(element->FindBoQBkdn()) : nullptr;
  // 0 stands both for a missing entry and for a Length of 0.
  return entry ? IntegerOf(entry->Length()) : 0;
}

int GetOZIndexLength(GXML_Object* element) {
  auto* entry = element ? static_cast<GXML_BoQBkdn*>(element->FindBoQBkdnIndex()) : nullptr;
  return entry ? IntegerOf(entry->Length()) : 0;
}

std::u16string FindCatalogName(GXML_Object* element, const std::u16string& catalogId) {
  GXML_BoQInfo* info = FirstBoQInfo(element);
  for (GXML_Object* node = info ? info->Ctlg() : nullptr; node; node = node->NextSibling()) {
    auto* catalogue = static_cast<GXML_Ctlg*>(node);
    // The id is compared without regard to case, and the first catalogue that matches gives the
    // name. An unknown id gives an empty text.
    if (GAEB_StrEqualNoCase(Text(catalogue->CtlgID()), catalogId.c_str())) return Text(catalogue->CtlgName());
  }
  return {};
}
