// The converter's bill of quantities: bill, information, breakdown, lot groups, bodies,
// categories, items, quantity splits, sub-descriptions, markup items, products and articles.
// Ordinal numbers are composed from the breakdown (GXML_Object::GetOZ), not copied.
#include "gaeb/formats/GXML2GAEB_Converter.h"

#include <utility>

#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Error.h"

namespace {

// Compares exact type ids. ConvertItemlist uses it to turn away targets that are neither a bill
// nor a range.
bool IsBillOrRange(GAEB_Object* target) {
  const int type = target->GetTypeId();
  return type == GAEB_LV::kTypeId || type == GAEB_LVBereich::kTypeId;
}

}  // namespace

// ---------------------------------------------------------------- bill

void GXML2GAEB_Converter::ConvertBoQ(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_BoQ);
  ConvertForeignChildren(element, target, false);
}

// A missing body is accepted silently here, whereas ConvertBoQCtgy reports it as an error.
void GXML2GAEB_Converter::ConvertBoQBodyMember(GXML_Object* element, GAEB_Object* target) {
  if (GXML_Object* body = element->FindMember(GXML_NO_BoQBody)) ConvertBoQBody(body, target);
}

// Lot groups are not in the dispatch table: a lot group inside a foreign element stays foreign.
void GXML2GAEB_Converter::ConvertLotGroups(GXML_Object* element, GAEB_Object* target) {
  for (GXML_Object* group = element->FindMember(GXML_NO_LotGrp); group;
       group = group->NextSibling())
    if (GAEB_Object* object = target->AddLosGr()) ConvertLotGrp(group, object);
}

// Applies the rows only. The foreign children of the totals are left out so that the caller can
// place them itself; ConvertTotals does both at once.
void GXML2GAEB_Converter::ConvertTotalsRows(GXML_Object* element, GAEB_Object* target) {
  if (GXML_Object* totals = element->FindMember(GXML_NO_Totals))
    ApplyRows(totals, target, kGXP_Totals);
}

void GXML2GAEB_Converter::ConvertTotals(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* totals = element->FindMember(GXML_NO_Totals);
  if (!totals) return;
  ApplyRows(totals, target, kGXP_Totals);
  ConvertForeignChildren(totals, target, false);
}

// Fills in 1 only where no value is present, so it must run after anything that may set KurzLang.
// The cast is unchecked: target has to be a GAEB_LVInfo.
void GXML2GAEB_Converter::DefaultOutlCompl(GXML_Object*, GAEB_Object* target) {
  auto* info = static_cast<GAEB_LVInfo*>(target);
  if (!info->m_KurzLang.HasValue()) info->KurzLang().SetInt(1);
}

// Writes an explicit 0 for a missing count and keeps a count that is already there, which again
// requires the real value to be set first.
void GXML2GAEB_Converter::DefaultNoUPComps(GXML_Object*, GAEB_Object* target) {
  auto* info = static_cast<GAEB_LVInfo*>(target);
  if (!info->m_AnzEPAnteile.HasValue()) info->AnzEPAnteile().SetInt(0);
}

// The information's own foreign children come before those of its totals.
void GXML2GAEB_Converter::ConvertBoQInfo(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_BoQInfo);
  ConvertForeignChildren(element, target, false);
  if (GXML_Object* totals = element->FindMember(GXML_NO_Totals))
    ConvertForeignChildren(totals, target, false);
}

// An absent or empty Num leaves the format untouched. Otherwise "no" in any letter case gives A
// and all other text gives N, so "No" becomes A and "Yes" becomes N.
void GXML2GAEB_Converter::ConvertBkdnNum(GXML_Object* element, GAEB_Object* target) {
  GXML_Object* num = element->FindMember(GXML_NO_Num);
  if (!num || !num->HasText()) return;
  static_cast<GAEB_LVGlied*>(target)->Format().SetText(
      GAEB_StrEqualNoCase(num->GetText(), u"no") ? u"A" : u"N");
}

void GXML2GAEB_Converter::ConvertBoQBkdn(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_BoQBkdn);
  ConvertForeignChildren(element, target, false);
}

// Replaces each id reference by the ordinal number of the lot it points to. References that
// resolve to nothing are dropped: three references with one unknown id append two values.
void GXML2GAEB_Converter::ConvertRefLotNos(GXML_Object* element, GAEB_Object* target) {
  auto* group = static_cast<GAEB_LosGr*>(target);
  for (GXML_Object* ref = element->FindMember(GXML_NO_RefLotNo); ref; ref = ref->NextSibling())
    if (GXML_Object* lot = FindById(ref->GetAttribute(u"IDRef")))
      group->LosNr().AppendValue(OzOf(lot));
}

void GXML2GAEB_Converter::ConvertLotGrp(GXML_Object* element, GAEB_Object* target) {
  // The lot group's own foreign children are not carried, only those of its totals.
  ApplyRows(element, target, kGXP_LotGrp);
}

// ---------------------------------------------------------------- bodies and categories

void GXML2GAEB_Converter::ConvertBoQBody(GXML_Object* element, GAEB_Object* target, int from) {
  // Starting at an index lets StreamRange resume a body at the very child where it was left. The
  // array may be null for an element without children.
  const GAEB_ChildArray* array = element->GetChildArray();
  for (int i = from; array && i < array->Count(); ++i) {
    GXML_Object* child = GXML_AsXml(array->GetAt(i));
    if (!child || GXML_NamespaceKind(child) != 0) continue;
    GAEB_Object* made = nullptr;
    switch (child->GetTypeId()) {
      case GXML_Remark::kTypeId:
        if ((made = target->AddHinweis())) ConvertRemark(child, made);
        break;
      case GXML_PerfDescr::kTypeId:
        if ((made = target->AddAusfBeschr())) ConvertPerfDescr(child, made);
        break;
      case GXML_BoQCtgy::kTypeId:
        if ((made = target->AddLVBereich())) ConvertBoQCtgy(child, made);
        break;
      case GXML_Itemlist::kTypeId:
        // In a range, the walk stops at the first item list and notes its index. With remarks at 0
        // and 1 and the list at 2, the remarks are converted now and index 2 is stored; everything
        // from there on waits for StreamRange. The flag must be off by then, or the same list
        // would be put back in the queue. Lists directly under the bill are never left.
        if (m_leaveRangeItems && target->GetTypeId() == GAEB_LVBereich::kTypeId) {
          m_leftBodies.push_back({target, element, i});
          return;
        }
        ConvertItemlist(child, target);
        // An item list sets no made object, so the check below the switch cannot notice a stop
        // that happened inside the list.
        if (m_streamStopped) return;
        break;
      default:
        break;
    }
    // Runs after the child is fully converted, so the receiver gets a complete object. Children of
    // a nested range have a different target and are not handed over singly.
    if (made && m_made && target == m_streamRange && !HandOver(made)) return;
  }
}

void GXML2GAEB_Converter::ConvertItemlist(GXML_Object* element, GAEB_Object* target) {
  if (!IsBillOrRange(target)) return;
  const GAEB_ChildArray* array = element->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    GXML_Object* child = GXML_AsXml(array->GetAt(i));
    if (!child || GXML_NamespaceKind(child) != 0) continue;
    GAEB_Object* made = nullptr;
    switch (child->GetTypeId()) {
      case GXML_Remark::kTypeId:
        if ((made = target->AddHinweis())) ConvertRemark(child, made);
        break;
      case GXML_PerfDescr::kTypeId:
        if ((made = target->AddAusfBeschr())) ConvertPerfDescr(child, made);
        break;
      case GXML_Item::kTypeId:
        if ((made = target->AddPosition())) ConvertItem(child, made);
        break;
      case GXML_MarkupItem::kTypeId:
        if ((made = target->AddZuschlPosition())) ConvertMarkupItem(child, made);
        break;
      default:
        break;
    }
    // A stop leaves at once, skipping the remaining items and also the list's foreign children.
    if (made && m_made && target == m_streamRange && !HandOver(made)) return;
  }
  ConvertForeignChildren(element, target, false);
}

// The stop is sticky: once the receiver answers false, m_streamStopped stays set and the enclosing
// walks end too.
bool GXML2GAEB_Converter::HandOver(GAEB_Object* object) {
  if (!(*m_made)(object)) m_streamStopped = true;
  return !m_streamStopped;
}

// Converts what ConvertBoQBody left of this range and passes each finished object to made. False
// means the receiver asked to stop; true also covers a range with nothing left.
bool GXML2GAEB_Converter::StreamRange(GAEB_Object* range, const std::function<bool(GAEB_Object*)>& made) {
  // The walk reaches the ranges' ends in the order their bodies were left: a range met out of
  // turn (one with no body left, or one converted whole) has none.
  if (m_nextLeft == m_leftBodies.size() || m_leftBodies[m_nextLeft].range != range) return true;
  // Taken as a copy, since the walk below may append to m_leftBodies and move its entries. The
  // index advances first, so an entry counts as used even if the walk is stopped.
  const LeftBody left = m_leftBodies[m_nextLeft++];
  // Only what is made right in the range is handed over: a range made there comes whole.
  const auto* outerMade = std::exchange(m_made, &made);
  // The previous receiver and range are put back after the walk, which allows a call made while
  // another range is being streamed.
  GAEB_Object* const outerRange = std::exchange(m_streamRange, range);
  ConvertBoQBody(left.body, range, left.from);
  m_made = outerMade;
  m_streamRange = outerRange;
  return !m_streamStopped;
}

void GXML2GAEB_Converter::ConvertBoQCtgy(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_BoQCtgy);
  ConvertForeignChildren(element, target, false);
  if (GXML_Object* body = element->FindMember(GXML_NO_BoQBody)) {
    ConvertBoQBody(body, target);
  } else {
    GXML_ReportMessage(element->GetXmlRoot(), element, GAEB_SEVERITY_ERROR, 103, -1, -1,
                       GAEB_String(u"BoQCtgy"), GAEB_MSG_MISSING_ELEMENT, GAEB_String(u"BoQCtgy"),
                       GAEB_String(u"BoQBody"));
    // A missing body does not end the conversion: the error is remembered and the totals are still
    // converted.
    m_error = true;
  }
  // When the range's items were left for streaming, the totals are set here before those items
  // exist.
  ConvertTotals(element, target);
  ReportProgress();
}

// ---------------------------------------------------------------- items

void GXML2GAEB_Converter::ConvertRefPerfNo(GXML_Object* element, GAEB_Object* target) {
  // Without a reference, or when it leads to something other than a PerfDescr, the field stays
  // untouched. A description found without a number gives 0. Any target that is not a
  // GAEB_Position is cast to GAEB_ZuschlPosition unchecked.
  GXML_Object* ref = element->FindMember(GXML_NO_RefPerfNo);
  if (!ref) return;
  GXML_Object* found = FindById(ref->GetAttribute(u"IDRef"));
  if (!found || found->GetTypeId() != GXML_PerfDescr::kTypeId) return;
  GXML_Object* number = found->FindMember(GXML_NO_PerfNo);
  const int value = number && number->HasText() ? GAEB_StringToInt(number->GetTextObject()) : 0;
  // Items and markup items keep BezugAusfNr under the same name.
  GAEB_NumAlphanum& field = target->GetTypeId() == GAEB_Position::kTypeId
                                ? static_cast<GAEB_NumAlphanum&>(
                                      static_cast<GAEB_Position*>(target)->BezugAusfNr())
                                : static_cast<GAEB_ZuschlPosition*>(target)->BezugAusfNr();
  field.SetInt(value);
}

void GXML2GAEB_Converter::ConvertItem(GXML_Object* element, GAEB_Object* target) {
  m_unpinnedTexts = UnpinnedTexts();  // only a description of this item may be passed by
  ApplyRows(element, target, kGXP_Item);
  ConvertForeignChildren(element, target, false);
  // Has to stay last, because the rows and the foreign children are still read from element above.
  if (m_releaseTexts) ReleaseDescription(element);
}

void GXML2GAEB_Converter::ConvertQtySplit(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_QtySplit);
  ConvertForeignChildren(element, target, false);
}

// Leaves m_unpinnedTexts alone and releases nothing; both are done once per item, by ConvertItem
// and ConvertMarkupItem.
void GXML2GAEB_Converter::ConvertSubDescr(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_SubDescr);
  ConvertForeignChildren(element, target, false);
}

// Follows the same order as ConvertItem: reset the text state, convert, then release. A change to
// one usually belongs in both.
void GXML2GAEB_Converter::ConvertMarkupItem(GXML_Object* element, GAEB_Object* target) {
  m_unpinnedTexts = UnpinnedTexts();  // only a description of this item may be passed by
  ApplyRows(element, target, kGXP_MarkupItem);
  ConvertForeignChildren(element, target, false);
  if (m_releaseTexts) ReleaseDescription(element);
}

void GXML2GAEB_Converter::ConvertMarkupSubQty(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_MarkupSubQty);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertProduct(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_Product);
  ConvertForeignChildren(element, target, false);
}

// Foreign children stay with the article's own target, not with that of an enclosing element.
void GXML2GAEB_Converter::ConvertArticle(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_Article);
  ConvertForeignChildren(element, target, false);
}
