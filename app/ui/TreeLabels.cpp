/*
 * Turns a model element into what the tree needs for it: whether it gets a node, its label, its
 * image and the name of its view. The functions choose by the element's type; labels of items,
 * markup items and categories join the OZ part, a bracketed list of marks and one line of text.
 * The mark texts come in through TreeMarkTexts. A new element type needs a case in each switch, or
 * it falls to the defaults: no node, an empty label, the root image and DumpView.
 */
#include "app/ui/TreeLabels.h"

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/Totals.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/xml/GXML_Classes.h"

using core::As;
using core::Is;
using core::IsType;
using core::Present;

namespace {

std::u16string PlainLine(const std::u16string& text) {
  const char16_t* line = GAEB_PlainTextLine(text.c_str());
  return line ? line : u"";
}

std::u16string PlainLine(GXML_Object* member) { return PlainLine(std::u16string(core::Text(member))); }

// A list of marks joined by commas; empty marks are left out.
class MarkList {
 public:
  // "W", "" and "Bm" added in turn give "W,Bm", bracketed "[W,Bm]"; with no mark the brackets are
  // dropped too.
  void Add(const std::u16string& mark) {
    if (mark.empty()) return;
    if (!m_text.empty()) m_text += u',';
    m_text += mark;
  }
  std::u16string Bracketed() const { return m_text.empty() ? std::u16string() : u"[" + m_text + u"]"; }

 private:
  std::u16string m_text;
};

// The marks an item and a markup item share: alternative or base, provisional, not applicable.
void AddCommonItemMarks(GXML_Object* element, GXML_Object* provis, GXML_Object* notAppl, const TreeMarkTexts& texts,
                        MarkList& marks) {
  // An element that passes both tests gets the alternative mark alone.
  if (IsAlternativeItem(element))
    marks.Add(texts.alternative);
  else if (IsBaseItem(element))
    marks.Add(texts.base);
  if (Is(provis, u"WithTotal")) marks.Add(texts.provisWithTotal);
  if (Is(provis, u"WithoutTotal")) marks.Add(texts.provisWithoutTotal);
  if (Is(notAppl, u"Yes")) marks.Add(texts.notApplicable);
}

// The end of an item's or markup item's label: with a description the separator, the marks (with
// "TB" for a bidder complement) and the outline text; without one the marks right after the OZ part.
std::u16string FinishItemLabel(std::u16string label, char16_t separator, GXML_Object* element, bool hasDescription,
                               MarkList& marks, const TreeMarkTexts& texts) {
  // With OZ part 0010 and the mark W, an item without a description reads "0010[W]", one with a
  // description and a complement "0010 [W,TB] Text". Without marks the separator and the blank
  // before the text meet, which gives an item two blanks.
  if (!hasDescription) return label + marks.Bracketed();
  label += separator;
  if (HasBidderTextComplement(element)) marks.Add(texts.textComplement);
  return label + marks.Bracketed() + u' ' + PlainLine(GetOutlineText(element));
}

// A remark, a description or a sub-description: the short text, or what stands in for it.
std::u16string ShortTextLine(GXML_Object* element) {
  // Differs from FinishItemLabel, which uses the outline text alone and puts nothing in its place
  // when it is empty.
  return PlainLine(GetDisplayShortText(element, GetOutlineText(element)));
}

std::u16string IntegerText(GXML_Object* member) {
  return FormatIntText(Present(member) ? GAEB_StringToInt(GAEB_String(core::Text(member))) : 0);
}

}  // namespace

// The marks added and editable are not set in this list and keep what the class declaration gives
// them.
TreeMarkTexts::TreeMarkTexts()
    : alternative(LoadResString(21567, u"W")),
      base(LoadResString(21568, u"G")),
      notApplicable(LoadResString(21569, u"Entf")),
      sumDescription(LoadResString(21570, u"L")),
      markupIt(LoadResString(21571, u"Z")),
      provisWithTotal(LoadResString(21572, u"Bm")),
      provisWithoutTotal(LoadResString(21573, u"Bo")),
      textComplement(LoadResString(21574, u"TB")) {}

std::u16string FormatItemLabel(GXML_Object* element, const TreeMarkTexts& texts) {
  auto* item = As<GXML_Item>(element);
  if (!item) return {};
  std::u16string label = GetOZPart(item);
  MarkList marks;
  // The order of the Add calls is the order in the label. An item that passes IsAlterBidEditable
  // gets one of two marks, the added one if it is also new.
  if (IsAlterBidEditable(item)) marks.Add(IsAlterBidNew(item) ? texts.added : texts.editable);
  AddCommonItemMarks(item, item->Provis(), item->NotAppl(), texts, marks);
  if (Is(item->SumDescr(), u"Yes")) marks.Add(texts.sumDescription);
  if (Is(item->MarkupIt(), u"Yes")) marks.Add(texts.markupIt);
  return FinishItemLabel(std::move(label), u' ', item, item->Description() != nullptr, marks, texts);
}

std::u16string FormatMarkupItemLabel(GXML_Object* element, const TreeMarkTexts& texts) {
  auto* markup = As<GXML_MarkupItem>(element);
  if (!markup) return {};
  std::u16string label = GetOZPart(markup);
  MarkList marks;
  // The sumDescription and markupIt marks and those for IsAlterBidEditable belong to items and are
  // left out here.
  AddCommonItemMarks(markup, markup->Provis(), markup->NotAppl(), texts, marks);
  // A point where the item's label has a blank.
  return FinishItemLabel(std::move(label), u'.', markup, markup->Description() != nullptr, marks, texts);
}

std::u16string FormatCategoryLabel(GXML_Object* element, const TreeMarkTexts& texts) {
  auto* category = As<GXML_BoQCtgy>(element);
  if (!category) return {};
  std::u16string label = GetOZPart(category) + u' ';
  MarkList marks;
  if (IsAlternativeCategory(category))
    marks.Add(texts.alternative);
  else if (IsBaseCategory(category))
    marks.Add(texts.base);
  if (Is(category->NotApplBoQ(), u"Yes")) marks.Add(texts.notApplicable);
  // Blanks stand on both sides of the marks even when there are none: 01 with W gives "01 [W]
  // Text", without a mark "01", two blanks and the text.
  label += marks.Bracketed() + u' ';
  if (category->LblTx()) label += PlainLine(category->LblTx()->GetPlainText(3).GetWide());
  return label;
}

bool IsTreeElement(GXML_Object* node) {
  if (!node) return false;
  switch (node->GetTypeId()) {
    case GXML_AddText::kTypeId:
    case GXML_Remark::kTypeId:
    case GXML_PerfDescr::kTypeId:
    case GXML_BoQCtgy::kTypeId:
    case GXML_Item::kTypeId:
    case GXML_SubDescr::kTypeId:
    case GXML_MarkupItem::kTypeId: return true;
    // A Description gets a node of its own under a GXML_PerfDescr or a parent of type
    // GXML_TYPE_OBJECT. Under other parents, such as an item, it gets none, and the parent's label
    // carries the short text.
    case GXML_Description::kTypeId: {
      GXML_Object* parent = core::Parent(node);
      return IsType(parent, GXML_PerfDescr::kTypeId) || IsType(parent, GXML_TYPE_OBJECT);
    }
  }
  return false;
}

std::u16string TreeItemLabel(GXML_Object* element, const TreeMarkTexts& texts) {
  if (!element) return {};
  switch (element->GetTypeId()) {
    case GXML_TYPE_GAEB: return LoadResString(21564, u"Allgemein");
    case GXML_BoQ::kTypeId: {
      GXML_BoQInfo* info = static_cast<GXML_BoQ*>(element)->BoQInfo();
      if (!info) return {};
      std::u16string label = PlainLine(info->Name());
      // The blank follows a name that is not empty, so a BoQ without a name starts directly with
      // its label.
      if (!label.empty()) label += u' ';
      return label + PlainLine(info->LblBoQ());
    }
    case GXML_AddText::kTypeId: {
      // The cut to 30 characters comes before the reduction to one line, so the label can turn out
      // shorter. substr from 0 also accepts a shorter text.
      std::u16string text = element->GetPlainText(0).GetWide();
      return PlainLine(text.substr(0, 30));
    }
    case GXML_Remark::kTypeId:
    case GXML_Description::kTypeId: {
      std::u16string label;
      if (HasBidderTextComplement(element)) label = u"[" + texts.textComplement + u"]";
      return label + u' ' + ShortTextLine(element);
    }
    case GXML_PerfDescr::kTypeId: {
      auto* perf = static_cast<GXML_PerfDescr*>(element);
      return IntegerText(perf->PerfNo()) + u' ' + PlainLine(perf->PerfLbl());
    }
    case GXML_BoQCtgy::kTypeId: return FormatCategoryLabel(element, texts);
    case GXML_Item::kTypeId: return FormatItemLabel(element, texts);
    case GXML_MarkupItem::kTypeId: return FormatMarkupItemLabel(element, texts);
    case GXML_SubDescr::kTypeId: {
      auto* sub = static_cast<GXML_SubDescr*>(element);
      // Number 3 with a complement reads "(3) [TB] Text", without one "(3) Text".
      std::u16string label = u"(" + IntegerText(sub->SubDNo()) + u")";
      if (HasBidderTextComplement(sub)) label += u" [" + texts.textComplement + u"]";
      return label + u' ' + ShortTextLine(sub);
    }
  }
  return {};
}

bool HasMarkupValue(GXML_Object* element) {
  auto* markup = As<GXML_MarkupItem>(element);
  return markup && Present(markup->Markup());
}

// Items and markup items have two images, chosen by their current values, so the image has to be
// asked for again after a price or markup changes.
int TreeItemImage(GXML_Object* element) {
  if (!element) return kImageRoot;
  switch (element->GetTypeId()) {
    case GXML_AddText::kTypeId:
    case GXML_Description::kTypeId: return kImageText;
    case GXML_Remark::kTypeId: return kImageRemark;
    case GXML_PerfDescr::kTypeId: return kImagePerfDescr;
    case GXML_BoQCtgy::kTypeId: return kImageCategory;
    case GXML_Item::kTypeId: return IsItemPriceComplete(element) ? kImageItemComplete : kImageItemIncomplete;
    case GXML_SubDescr::kTypeId: return kImageSubDescr;
    case GXML_MarkupItem::kTypeId: return HasMarkupValue(element) ? kImageMarkupComplete : kImageMarkupIncomplete;
  }
  return kImageRoot;
}

// AusfBeschr, Beschreibung and Hinweis are the same strings that the views in TextViews.cpp set as
// their object names. The results are string literals and stay valid for the whole run.
const char* ViewNameOfElement(GXML_Object* element) {
  if (!element) return "DumpView";
  switch (element->GetTypeId()) {
    case GXML_GAEBInfo::kTypeId: return "GAEBInfo";
    case GXML_PrjInfo::kTypeId: return "PrjInfo";
    case GXML_AwardInfo::kTypeId: return "VergabeInfo";
    case GXML_OWN::kTypeId: return "AG";
    case GXML_CTR::kTypeId: return "AN";
    case GXML_BoQ::kTypeId: return "LV";
    case GXML_BoQCtgy::kTypeId: return "LVBereich";
    case GXML_Item::kTypeId: return "Position";
    case GXML_SubDescr::kTypeId: return "UnterBeschr";
    case GXML_MarkupItem::kTypeId: return "ZuschlPosition";
    case GXML_Remark::kTypeId: return "Hinweis";
    case GXML_PerfDescr::kTypeId: return "AusfBeschr";
    // CAusfBeschrView shows both a GXML_PerfDescr and a Description below it, so both lead to that
    // view.
    case GXML_Description::kTypeId:
      return IsType(core::Parent(element), GXML_PerfDescr::kTypeId) ? "AusfBeschr" : "DumpView";
    case GXML_AddText::kTypeId: return "Beschreibung";
  }
  return "DumpView";
}
