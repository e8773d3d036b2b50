// Document information, project, award with its information and records, the parties, addresses,
// bank accounts, catalogue assignments (which declare their catalogues in the first bill's
// information) and orders.
#include <ctime>

#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_Classes.h"

namespace {
using C = GAEB2GXML_Converter;

// Catalogue ids are numbered over the whole run, like the element ids.
int& CatalogueCounter() {
  // One int per process, handed out by reference so that the reset and the increment in
  // CatalogueId work on the same number, whichever converter is running.
  static int counter = 0;
  return counter;
}
}  // namespace

// GAEB2GXML_ResetCounters calls this together with resetting the element id counter. CatalogueId
// increments before it formats, so the next catalogue declared after a reset is IK1.
void GAEB2GXML_ResetCatalogueCounter() { CatalogueCounter() = 0; }

// ---------------------------------------------------------------- document information

void C::ConvertGAEBInfo(GXML_Object* target, GAEB_Object* source) {
  // The class ids are checked before the static_casts below, which check nothing themselves; a
  // pair of other classes leaves the target untouched.
  if (!target || !source || target->GetTypeId() != GXML_GAEBInfo::kTypeId ||
      source->GetTypeId() != GAEB_GAEBInfo::kTypeId)
    return;
  auto* t = static_cast<GXML_GAEBInfo*>(target);
  auto* s = static_cast<GAEB_GAEBInfo*>(source);
  // The document information describes this conversion, not the source file.
  t->AddVersion()->SetText(u"3.1");
  t->AddVersDate()->SetText(u"2007-06");
  // The clock is read once for both elements, so the date and the time cannot fall on different
  // sides of midnight.
  const std::tm now = GAEB_LocalNow();
  GAEB_String stamp;
  // std::tm counts years from 1900 and months from 0: tm_year 107, tm_mon 5 and tm_mday 9 give
  // "2007-06-09".
  stamp.Format("%04d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  t->AddDate()->SetText(stamp);
  stamp.Format("%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  t->AddTime()->SetText(stamp);
  Apply(kGXP_GAEBInfo, t, s);
  // With false, ConvertUnknowns carries over only the unknown elements and objects among the
  // children; the known ones are left to the mapping table. It does nothing when the source's
  // options switch unknown data off.
  ConvertUnknowns(t, s, false);
}

// Has the signature Apply needs for a Step row. Apply has already turned away null pointers, so a
// call from there needs only the class check.
void C::StepProgSystem(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() != GXML_GAEBInfo::kTypeId ||
      source->GetTypeId() != GAEB_GAEBInfo::kTypeId)
    return;
  const char16_t* system = static_cast<GAEB_GAEBInfo*>(source)->ProgSystem().GetWideValue();
  static_cast<GXML_GAEBInfo*>(target)->AddProgSystem()->SetText(GXP_ProgramSystem(system));
}

// Needs no null check of its own, as Apply and ConvertUnknowns both return on a null target or
// source. The other plain table-driven operations below rely on the same.
void C::ConvertPrjInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_PrjInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertAward(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_Award, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertAwardInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_AwardInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertCOInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_COInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertMaintInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_MaintInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertMastAgrInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_MastAgrInfo, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertContrValCode(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_ContrValCode, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertOWN(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_OWN, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertCTR(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_CTR, target, source);
  ConvertUnknowns(target, source, false);
}

// Three dispatch rows share this operation, so the class of the source picks the table. The null
// check comes first because the class is read before Apply could turn a null away.
void C::ConvertSiteParty(GXML_Object* target, GAEB_Object* source) {
  if (!source) return;
  switch (source->GetTypeId()) {
    case GAEB_Bedarfstraeger::kTypeId:
      Apply(kGXP_Requester, target, source);
      break;
    case GAEB_AusfOrt::kTypeId:
      Apply(kGXP_CnstSite, target, source);
      break;
    case GAEB_BenachOrt::kTypeId:
      Apply(kGXP_NotifSite, target, source);
      break;
    // Returns instead of breaking, so that a source of another class does not get its unknown data
    // copied either.
    default:
      return;
  }
  ConvertUnknowns(target, source, false);
}

void C::ConvertInsAs(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_InsAs, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertAddress(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_Address, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertBank(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_Bank, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertCtlgAssign(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_CtlgAssign, target, source);
  ConvertUnknowns(target, source, false);
}

// Writes the reference to a catalogue, while CatalogueId makes sure the catalogue is declared.
// KatNam decides the catalogue's type and KatBez its label. If CatalogueId has no place to declare
// it, the CtlgID element is still added, with an empty text.
void C::StepCatalogue(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() != GXML_CtlgAssign::kTypeId ||
      source->GetTypeId() != GAEB_KatZuord::kTypeId)
    return;
  auto* s = static_cast<GAEB_KatZuord*>(source);
  GAEB_String id = CatalogueId(target, GAEB_String(s->KatNam().GetTextObject()),
                               GAEB_String(s->KatBez().GetTextObject()));
  static_cast<GXML_CtlgAssign*>(target)->AddCtlgID()->SetText(id);
}

// Shared by the CPV code and communication rows of the dispatcher; every source class other than
// GAEB_CPVSchl takes the communication table.
void C::ConvertPair(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source) return;
  Apply(source->GetTypeId() == GAEB_CPVSchl::kTypeId ? kGXP_CPVCode : kGXP_Communication, target,
        source);
  ConvertUnknowns(target, source, false);
}

// Finds the catalogue with the same label and a fitting type, or declares a new one. With the
// counter at 0 and none declared, "KatLkt" with label "A" declares IK1 as "locality"; the same
// pair again answers IK1, while "KatKtr" with label "A" differs in type and declares IK2.
GAEB_String C::CatalogueId(GXML_Object* node, const GAEB_String& name,
                           const GAEB_String& designation) {
  GXML_GAEB* root = node ? node->GetXmlRoot() : nullptr;
  GXML_Award* award = root ? root->Award() : nullptr;
  GXML_BoQ* boq = award ? award->BoQ() : nullptr;
  GXML_BoQInfo* info = boq ? boq->BoQInfo() : nullptr;
  // Catalogues are declared in the target's BoQInfo. As long as the target has none, the answer is
  // an empty id and the counter does not move.
  if (!info) return GAEB_String(u"");
  // The parameters are const, so the wide texts are taken from copies. `catalogue` and `label`
  // point into these copies, which must live as long as the pointers are used.
  GAEB_String nameCopy(name);
  GAEB_String designationCopy(designation);
  const char16_t* catalogue = nameCopy.GetWide();
  const char16_t* label = designationCopy.GetWide();
  const bool costGroups = GAEB_StrEqualNoCase(catalogue, u"KatKgr");
  const char16_t* type = u"miscellaneous";
  if (GAEB_StrEqualNoCase(catalogue, u"KatLkt"))
    type = u"locality";
  else if (GAEB_StrEqualNoCase(catalogue, u"KatLB"))
    type = u"work category";
  else if (GAEB_StrEqualNoCase(catalogue, u"KatKtr"))
    type = u"cost unit";
  // The order matters: the declaration below picks entries 1 and 2 by label and falls back to
  // entry 0.
  static const char16_t* const kCostGroupTypes[] = {
      u"cost group DIN 276-93", u"cost group DIN 276-81", u"cost group DIN 276-06"};
  for (GXML_Object* p = info->Ctlg(); p; p = p->NextSibling()) {
    auto* ctlg = static_cast<GXML_Ctlg*>(p);
    // A missing name or type is read as empty text, so an entry without a name matches an empty
    // label.
    const char16_t* ctlgName = ctlg->CtlgName() ? ctlg->CtlgName()->GetText() : u"";
    const char16_t* ctlgType = ctlg->CtlgType() ? ctlg->CtlgType()->GetText() : u"";
    if (!GAEB_StrEqualNoCase(ctlgName, label)) continue;
    bool typeMatches = false;
    if (costGroups) {
      // For cost groups any of the three types will do, since the label has already matched.
      for (const char16_t* t : kCostGroupTypes) typeMatches |= GAEB_StrEqualNoCase(ctlgType, t);
    } else {
      typeMatches = GAEB_StrEqualNoCase(ctlgType, type);
    }
    // A match ends the search even when the entry has no id; the answer is then empty and no
    // second entry is declared.
    if (typeMatches) return GAEB_String(ctlg->CtlgID() ? ctlg->CtlgID()->GetText() : u"");
  }
  GAEB_String id;
  id.Format("IK%d", ++CatalogueCounter());
  // Only these exact spellings select the 81 and 06 editions. Any other label, an empty one
  // included, is declared as DIN 276-93.
  if (costGroups) {
    if (GAEB_StrEqual(label, u"DIN 276-81"))
      type = kCostGroupTypes[1];
    else if (GAEB_StrEqual(label, u"DIN 276-06"))
      type = kCostGroupTypes[2];
    else
      type = kCostGroupTypes[0];
  }
  GXML_Ctlg* ctlg = info->AddCtlg();
  ctlg->AddCtlgID()->SetText(id);
  ctlg->AddCtlgType()->SetText(type);
  ctlg->AddCtlgName()->SetText(designation);
  return id;
}

// ---------------------------------------------------------------- orders

void C::ConvertOrder(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_Order, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertOrderInfo(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_OrderInfo, target, source);
  ConvertUnknowns(target, source, false);
}

// Customer, supplier and delivery place share this operation without a switch, because Apply
// resolves the table rows by the class ids of both source and target.
void C::ConvertOrderParty(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_OrderParty, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertOrderItem(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_OrderItem, target, source);
  ConvertUnknowns(target, source, false);
}

void C::StepOrderAddText(GXML_Object* target, GAEB_Object* source) {
  if (target->GetTypeId() != GXML_OrderInfo::kTypeId ||
      source->GetTypeId() != GAEB_BestInfo::kTypeId)
    return;
  auto* s = static_cast<GAEB_BestInfo*>(source);
  // Tested before AddAddText, so that an order without this text gets no empty element.
  if (s->m_BestZusText.IsEmpty()) return;
  GXML_AddText* text = static_cast<GXML_OrderInfo*>(target)->AddAddText();
  ConvertFText(text->AddDetailAddText(), &s->BestZusText());
}

namespace {
// Gives the order item steps their typed pointers. If either class differs, `fn` is not run and
// the step does nothing.
template <class Fn>
void WithOrderItem(GXML_Object* target, GAEB_Object* source, Fn fn) {
  if (target->GetTypeId() == GXML_OrderItem::kTypeId &&
      source->GetTypeId() == GAEB_BestPosition::kTypeId)
    fn(static_cast<GXML_OrderItem*>(target), static_cast<GAEB_BestPosition*>(source));
}
}  // namespace

void C::StepOrderItemId(GXML_Object* target, GAEB_Object* source) {
  WithOrderItem(target, source, [](GXML_OrderItem* t, GAEB_BestPosition* s) {
    GAEB_String id;
    // A running number of 7 gives "ID7". The capitals keep it apart from the "id7" of the id pass,
    // as XML ids are case-sensitive.
    id.Format("ID%d", s->LfdNr().GetInt());
    t->SetAttribute(u"ID", id.GetWide());
  });
}

void C::StepOrderRefItems(GXML_Object* target, GAEB_Object* source) {
  WithOrderItem(target, source, [](GXML_OrderItem* t, GAEB_BestPosition* s) {
    // Without an OZ the sub-number is left out too, as it is only written inside this reference.
    if (s->m_OZ.IsEmpty()) return;
    GXML_OrderRefItem* refs = t->AddRefItems();
    refs->AddCostumer()->SetText(s->OZ().GetTextObject());
    if (!s->m_UnterPosNr.IsEmpty())
      refs->AddCostumerSubNo()->GXML_Object::SetValue(s->UnterPosNr().GetInt());
  });
}

// Captures `this` because ConvertDescription is a member; the other order item steps need no
// converter state.
void C::StepOrderDescription(GXML_Object* target, GAEB_Object* source) {
  WithOrderItem(target, source, [this](GXML_OrderItem* t, GAEB_BestPosition* s) {
    if (s->m_ArtKurztext.IsEmpty() && s->m_ArtLangtext.IsEmpty()) return;
    // The article texts take the shape of a description for the conversion only.
    GAEB_Beschreibung temporary;
    if (!s->m_ArtKurztext.IsEmpty())
      temporary.Kurztext().SetValue(GAEB_String(s->ArtKurztext().GetTextObject()));
    if (!s->m_ArtLangtext.IsEmpty())
      temporary.Langtext().SetValue(GAEB_String(s->ArtLangtext().GetTextObject()));
    ConvertDescription(t->AddDescription(), &temporary);
  });
}

// The note travels as a name and value pair under the fixed name "Hinweis"; an empty note adds no
// element.
void C::StepOrderUserValue(GXML_Object* target, GAEB_Object* source) {
  WithOrderItem(target, source, [](GXML_OrderItem* t, GAEB_BestPosition* s) {
    if (s->m_ArtHinweis.IsEmpty()) return;
    GXML_UserValue* value = t->AddUserValue();
    value->AddName()->SetText(u"Hinweis");
    value->AddValue()->SetText(s->ArtHinweis().GetTextObject());
  });
}
