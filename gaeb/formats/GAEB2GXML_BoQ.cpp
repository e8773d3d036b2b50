// Bill of quantities: the bill, its information and breakdown, categories, items, markup items,
// quantity splits, sub-descriptions, products and lot groups. The ordinal-number parts are cut
// out of the OZ by the breakdown, references resolve to the ids of the id pass.
#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Error.h"

namespace {
using C = GAEB2GXML_Converter;

// num::GetDouble without its copies of the text for the common plain decimal.
double DoubleOf(num& field) {
  if (GAEB_String* text = field.GetValue()) {
    double value = 0.0;
    if (text->IsWide() ? GAEB_PlainDecimalValue(text->GetWide(), text->GetLength(), true, value)
                       : text->HasText() && GAEB_PlainDecimalValue(text->GetNarrow(), text->GetLength(), true, value))
      return value;
  }
  return field.GetDouble();
}
}  // namespace

// ---------------------------------------------------------------- operations

void C::ConvertBoQ(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_BoQ, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertBoQInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_BoQInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertBoQBkdn(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_BoQBkdn, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertBoQCtgy(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_BoQCtgy, target, source);
  ConvertUnknowns(target, source, false);
  StepProgress();
}

void C::ConvertLotGrp(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_LotGrp, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertItem(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_Item, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertMarkupItem(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_MarkupItem, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertMarkupSubQty(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_MarkupSubQty, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertQtySplit(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_QtySplit, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSubDescr(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_SubDescr, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertProduct(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_Product, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertArticle(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_Article, target, source);
  ConvertUnknowns(target, source, false);
}

namespace {
bool IsItemKind(int typeId) {
  return typeId == G2X_POSITION || typeId == G2X_ZUSCHLPOSITION;
}

// A dropped item or markup item: the format allows no item list beside categories.
void ReportDropped(GXML_Object* body, GAEB_ObjectBase* child) {
  GAEB_String oz(child->GetTypeId() == G2X_POSITION
                     ? static_cast<GAEB_Position*>(child)->OZ().GetWideValue()
                     : static_cast<GAEB_ZuschlPosition*>(child)->OZ().GetWideValue());
  GAEB_String text(child->GetTypeId() == G2X_POSITION ? u"Die Position " : u"Die Zuschlagsposition ");
  text.Append(oz.GetWide());
  text.Append(u" steht neben Unterabschnitten und wurde nicht übernommen.");
  GXML_ReportMessage(body->GetXmlRoot(), body, GAEB_SEVERITY_ERROR, 25, child->GetLine(),
                     child->GetColumn(), oz, GAEB_MESSAGE_LITERAL, text);
}
}  // namespace

void C::ConvertBoQBody(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source || target->GetTypeId() != GXML_BoQBody::kTypeId) return;
  auto* body = static_cast<GXML_BoQBody*>(target);
  if (!HasBoQCategory(source)) {
    ConvertItemlist(body->AddItemlist(), source);
    return;
  }
  const GAEB_ChildArray* array = source->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    auto* child = static_cast<GAEB_Object*>(array->GetAt(i));
    switch (child->GetTypeId()) {
      case G2X_HINWEIS:
        ConvertRemark(body->AddRemark(), child);
        break;
      case G2X_AUSFBESCHR:
        ConvertPerfDescr(body->AddPerfDescr(), child);
        break;
      case G2X_LVBEREICH:
        ConvertBoQCtgy(body->AddBoQCtgy(), child);
        break;
      default:
        if (IsItemKind(child->GetTypeId())) ReportDropped(body, child);
        break;
    }
  }
}

void C::ConvertItemlist(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source || target->GetTypeId() != GXML_Itemlist::kTypeId) return;
  auto* list = static_cast<GXML_Itemlist*>(target);
  const bool release = m_releaseItems && (source->GetTypeId() == G2X_LV || source->GetTypeId() == G2X_LVBEREICH);
  const GAEB_ChildArray* array = source->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    auto* child = static_cast<GAEB_Object*>(array->GetAt(i));
    switch (child->GetTypeId()) {
      case G2X_HINWEIS:
        ConvertRemark(list->AddRemark(), child);
        break;
      case G2X_AUSFBESCHR:
        ConvertPerfDescr(list->AddPerfDescr(), child);
        break;
      case G2X_POSITION: {
        // The item stays as long as the model; its pieces lie together, whatever the release
        // of the list before freed.
        GAEB_NodePool::Scope lasting(GAEB_NodePool::Use::Lasting);
        ConvertItem(list->AddItem(), child);
        if (release) ForgetId(child);
        break;
      }
      case G2X_ZUSCHLPOSITION: {
        GAEB_NodePool::Scope lasting(GAEB_NodePool::Use::Lasting);
        ConvertMarkupItem(list->AddMarkupItem(), child);
        if (release) ForgetId(child);
        break;
      }
      default:
        break;
    }
  }
  // Nothing reads a converted item again: references go through the ids of the index.
  if (release) {
    auto* owner = static_cast<GAEB_Element*>(source);
    owner->RemoveChildrenOfType(G2X_POSITION);
    owner->RemoveChildrenOfType(G2X_ZUSCHLPOSITION);
  }
}

// ---------------------------------------------------------------- steps

namespace {
// Runs `fn` with the typed item or markup item pair; other classes are left alone.
template <class Fn>
void WithItem(GXML_Object* target, GAEB_Object* source, Fn fn) {
  if (source->GetTypeId() == G2X_POSITION && target->GetTypeId() == GXML_Item::kTypeId)
    fn(static_cast<GXML_Item*>(target), static_cast<GAEB_Position*>(source));
  else if (source->GetTypeId() == G2X_ZUSCHLPOSITION &&
           target->GetTypeId() == GXML_MarkupItem::kTypeId)
    fn(static_cast<GXML_MarkupItem*>(target), static_cast<GAEB_ZuschlPosition*>(source));
}

bool EqualsJ(GAEB_NumAlphanum& field) { return GAEB_StrEqualNoCase(field.GetWideValue(), u"J"); }
// Read without making the field: a field not made holds no "J".
template <class T>
bool EqualsJ(const GAEB_MemberSlot<T>& member) {
  return member.Peek() && EqualsJ(*member.Peek());
}
}  // namespace

void C::StepItemRNo(GXML_Object* target, GAEB_Object* source) {
  WithItem(target, source, [&](auto* t, auto* s) {
    GAEB_String oz(s->OZ().GetTextObject());
    // A wide OZ is read in place; one held narrow through a copy, so that `oz` keeps its form
    // for the message below.
    GAEB_String wideCopy;
    const std::u16string_view ozText(oz.IsWide() ? oz.GetWide() : (wideCopy = oz).GetWide());
    if (!OzFitsMaskOf(s, ozText, oz.GetLength())) {
      // Cut to the mask, the OZ would turn into another one: it stays whole, and the bid check
      // refuses it as too long a part.
      GAEB_String text(u"Die OZ \"");
      text.Append(GAEB_CutQuotedValue(oz).GetWide());
      text.Append(u"\" passt nicht zur OZ-Maske des LV; sie wird nicht umgeschrieben.");
      // Where the OZ itself stands, else the item.
      const bool own = s->OZ().GetLine() != -1;
      const int line = own ? s->OZ().GetLine() : s->GetLine(), column = own ? s->OZ().GetColumn() : s->GetColumn();
      GXML_ReportMessage(t->GetXmlRoot(), t, GAEB_SEVERITY_ERROR, 25, line, column, oz, GAEB_MESSAGE_LITERAL, text);
      t->SetAttribute(u"RNoPart", oz.GetWide());
      t->SetPosition(line, column);  // so the checks of the part name the line too
      return;
    }
    const std::u16string part(TypedLevelPartOf(s->GetRoot(), u"Position", ozText));
    t->SetAttribute(u"RNoPart", part.c_str());
    const std::u16string index(TypedLevelPartOf(s->GetRoot(), u"Index", ozText));
    if (!index.empty()) t->SetAttribute(u"RNoIndex", index.c_str());
  });
}

void C::StepCategoryRNo(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != G2X_LVBEREICH) return;
  auto* s = static_cast<GAEB_LVBereich*>(source);
  GAEB_String part = CategoryRNoPart(s->GetRoot(), s->GetDepth(), GAEB_String(s->OZ().GetTextObject()));
  target->SetAttribute(u"RNoPart", part.GetWide());
}

// The lookup steps below (and StepRefLotNo, StepRefItem) are listed in AsksLookup, which tells
// the import's walk when to start the index they read.
void C::StepRefRNo(GXML_Object* target, GAEB_Object* source) {
  WithItem(target, source, [&](auto* t, auto* s) {
    if (s->m_BezugOZ.IsEmpty()) return;
    GAEB_String id = FindItemId(s->GetRoot(), GAEB_String(s->BezugOZ().GetTextObject()));
    t->AddRefRNo()->SetAttribute(u"IDRef", id.GetWide());
  });
}

void C::StepRefPerfNo(GXML_Object* target, GAEB_Object* source) {
  WithItem(target, source, [&](auto* t, auto* s) {
    if (s->m_BezugAusfNr.IsEmpty()) return;
    GAEB_String id = FindPerfDescrId(s->GetRoot(), s->BezugAusfNr().GetInt());
    t->AddRefPerfNo()->SetAttribute(u"IDRef", id.GetWide());
  });
}

void C::StepItemQty(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != G2X_POSITION || target->GetTypeId() != GXML_Item::kTypeId) return;
  auto* s = static_cast<GAEB_Position*>(source);
  auto* t = static_cast<GXML_Item*>(target);
  const bool toBeDetermined = EqualsJ(s->m_FrMenge);
  if (toBeDetermined) t->AddQtyTBD()->SetText(MapValue(s->FrMenge().GetWideValue(), kGXP_Yes));
  if (!s->m_Menge.IsEmpty()) {
    if (GAEB_IsNumberValue(s->Menge().GetTextObject()))
      t->AddQty()->SetDouble(DoubleOf(s->Menge()));
    else
      t->AddQty()->SetText(s->Menge().GetTextObject());  // no number: the checks name it
  }
  if (toBeDetermined) return;  // a quantity to be determined has no splits
  for (GAEB_ObjectBase* p = s->Mengensplit; p; p = p->GetNextSameType())
    ConvertQtySplit(t->AddQtySplit(), static_cast<GAEB_Object*>(p));
}

void C::StepSubDescrQty(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_UnterBeschr::kTypeId ||
      target->GetTypeId() != GXML_SubDescr::kTypeId)
    return;
  auto* s = static_cast<GAEB_UnterBeschr*>(source);
  auto* t = static_cast<GXML_SubDescr*>(target);
  if (EqualsJ(s->m_MeAng))
    t->AddQtySpec()->SetText(MapValue(s->MeAng().GetWideValue(), kGXP_Yes));
  else if (!s->m_FrMenge.IsEmpty())
    t->AddQtyTBD()->SetText(MapValue(s->FrMenge().GetWideValue(), kGXP_Yes));
}

void C::StepOutlComplDefault(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_LVInfo::kTypeId || target->GetTypeId() != GXML_BoQInfo::kTypeId)
    return;
  auto* t = static_cast<GXML_BoQInfo*>(target);
  if (!t->OutlCompl()) t->AddOutlCompl()->SetText(u"AllTxt");
}

void C::StepNoUPCompsDefault(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_LVInfo::kTypeId || target->GetTypeId() != GXML_BoQInfo::kTypeId)
    return;
  auto* s = static_cast<GAEB_LVInfo*>(source);
  if (s->m_AnzEPAnteile.IsEmpty()) s->AnzEPAnteile().SetInt(0);
}

void C::StepTotals(GXML_Object* target, GAEB_Object* source) {
  GXML_Object* totals = target->CreateMemberByName(u"Totals");
  if (!totals) return;
  Apply(kGXP_Totals, totals, source);
  if (totals->CountObjects() == 0) totals->RemoveFromParent();
}

void C::StepBkdnFormat(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_LVGlied::kTypeId || target->GetTypeId() != GXML_BoQBkdn::kTypeId)
    return;
  auto* s = static_cast<GAEB_LVGlied*>(source);
  auto* t = static_cast<GXML_BoQBkdn*>(target);
  const char16_t* format = s->Format().GetWideValue();
  if (!format[0] || GAEB_StrEqualNoCase(format, u"A")) {
    t->AddNum()->SetText(u"No");
    t->AddAlignment()->SetText(u"right");
  } else if (GAEB_StrEqualNoCase(format, u"N")) {
    t->AddNum()->SetText(u"Yes");
  }
}

void C::StepBoQBody(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() == GXML_BoQ::kTypeId)
    ConvertBoQBody(static_cast<GXML_BoQ*>(target)->AddBoQBody(), source);
}

void C::StepCategoryBody(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() == GXML_BoQCtgy::kTypeId)
    ConvertBoQBody(static_cast<GXML_BoQCtgy*>(target)->AddBoQBody(), source);
}

void C::StepRefLotNo(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != G2X_LOSGR || target->GetTypeId() != GXML_LotGrp::kTypeId) return;
  auto* s = static_cast<GAEB_LosGr*>(source);
  auto* t = static_cast<GXML_LotGrp*>(target);
  // Every field of the repeated element, the first one also when it is empty.
  for (GAEB_ObjectBase* f = &s->LosNr(); f; f = f->GetNextSameType()) {
    GAEB_String id = FindCategoryId(s->GetRoot(), GAEB_String(f->GetTextObject()));
    t->AddRefLotNo()->SetAttribute(u"IDRef", id.GetWide());
  }
}

void C::StepRefItem(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_ZuschlTMenge::kTypeId ||
      target->GetTypeId() != GXML_MarkupSubQty::kTypeId)
    return;
  auto* s = static_cast<GAEB_ZuschlTMenge*>(source);
  GAEB_String id = FindItemId(s->GetRoot(), GAEB_String(s->OZ().GetTextObject()));
  static_cast<GXML_MarkupSubQty*>(target)->AddRefItem()->SetAttribute(u"IDRef", id.GetWide());
}
