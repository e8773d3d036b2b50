// The converter's texts: descriptions with short and long text, text complements, STLB-Bau
// references, remarks and performance descriptions. With the text converter kit the markup
// becomes RTF; without it the texts are rebuilt as plain texts with the complements in their
// GAEB 2000 bracket form.
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/GXML2GAEB_Rows.h"

using namespace GXML2GAEB_Tables;

namespace {

GXML_Object* AsXml(GAEB_ObjectBase* node) {
  return node && node->IsXmlNode() ? static_cast<GXML_Object*>(node) : nullptr;
}

// Yes flag of a member into a field; any other text leaves the field alone.
void YesFlag(GXML_Object* element, int member, GAEB_NumAlphanum& field) {
  GXML_Object* flag = element->FindMember(member);
  if (flag && flag->HasText() && GXML2GAEB_Converter::IsKeyword(flag->GetText(), kYesFlag))
    field.SetText(GXML2GAEB_Converter::MapKeyword(flag->GetText(), kYesFlag).GetWide());
}

// Rebuilds a long or short text from the children of a DetailTxt or OutlTxt: complements and
// the text parts of member `textMember`, in document order.
void BuildComplements(GXML_Object* source, int textMember, GAEB_LVText& field) {
  GAEB_TextComplements& list = field.GetTextComplements();
  list.ClearParts();
  const GAEB_ChildArray* array = source->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    GXML_Object* child = AsXml(array->GetAt(i));
    if (!child) continue;
    if (child->GetTypeId() == GXML_TextComplement::kTypeId) {
      const int part = list.AddComplement();
      list.SetMarkLabel(part, child->GetAttribute(u"MarkLbl"));
      if (GAEB_StrEqualNoCase(child->GetAttribute(u"Kind"), u"Bidder")) list.SetBidder(part);
      if (GXML_Object* caption = child->FindMember(GXML_NO_ComplCaption))
        list.SetCaption(part, caption->GetPlainText(3).GetWide());
      if (GXML_Object* body = child->FindMember(GXML_NO_ComplBody))
        list.SetText(part, body->GetPlainText(3).GetWide());
      if (GXML_Object* tail = child->FindMember(GXML_NO_ComplTail))
        list.SetTail(part, tail->GetPlainText(3).GetWide());
    } else if (child->GetMemberNumber() == textMember && GXML_NamespaceKind(child) == 0) {
      const int part = list.AddTextPart();
      list.SetText(part, child->GetPlainText(0).GetWide());
    }
  }
  // Stores the rebuilt text in the field; a bidder complement marks the description.
  (void)list.BuildText();
}

}  // namespace

void GXML2GAEB_Converter::ConvertDescription(GXML_Object* element, GAEB_Object* target) {
  auto* description = static_cast<GAEB_Beschreibung*>(target);
  static const GXML2GAEB_Row rows[] = {
      X2G::Each(GXML_NO_STLBBau),
      X2G::Text(GXML_NO_StLNo, X2G_FIELD(Beschreibung, StLNr)),
      X2G::Text(GXML_NO_WICNo, X2G_FIELD(Beschreibung, TLKNr)),
  };
  ApplyRows(element, target, rows);
  // A conversion the kit could not make leaves the plain-text rebuild to do.
  const bool rtf = m_textConverter && m_textConverter->DescriptionXmlToRtf(element, target);
  if (GXML_Object* complete = element->FindMember(GXML_NO_CompleteText)) {
    YesFlag(complete, GXML_NO_ComplTSA, description->LangtextTA);
    YesFlag(complete, GXML_NO_ComplTSB, description->LangtextTB);
    if (!rtf)
      if (GXML_Object* detail = complete->FindMember(GXML_NO_DetailTxt))
        BuildLongTextComplements(detail, target);
    if (GXML_Object* outline = complete->FindMember(GXML_NO_OutlineText)) {
      if (GXML_Object* body = outline->FindMember(GXML_NO_OutlTxt)) {
        YesFlag(outline, GXML_NO_OutlTSA, description->KurztextTA);
        if (!rtf) BuildShortTextComplements(body, target);
      }
    }
    if (!complete->FindMember(GXML_NO_ComplTSB) && complete->HasBidderTextComplement())
      description->LangtextTB.SetText(u"J");
  }
  if (GXML_Object* outline = element->FindMember(GXML_NO_OutlineText)) {
    YesFlag(outline, GXML_NO_OutlTSA, description->KurztextTA);
    if (!rtf)
      if (GXML_Object* body = outline->FindMember(GXML_NO_OutlTxt))
        BuildShortTextComplements(body, target);
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::BuildLongTextComplements(GXML_Object* detail, GAEB_Object* description) {
  BuildComplements(detail, GXML_NO_Text, static_cast<GAEB_Beschreibung*>(description)->Langtext);
}

void GXML2GAEB_Converter::BuildShortTextComplements(GXML_Object* outline,
                                                    GAEB_Object* description) {
  BuildComplements(outline, GXML_NO_TextOutlTxt,
                   static_cast<GAEB_Beschreibung*>(description)->Kurztext);
}

void GXML2GAEB_Converter::ConvertSTLBBau(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {X2G::Each(GXML_NO_STLBBauCtlg), X2G::Each(GXML_NO_STLBBauID)};
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertSTLBBauCtlg(GXML_Object* element, GAEB_Object* target) {
  auto* catalogue = static_cast<GAEB_STLBBauKat*>(target);
  static const GXML2GAEB_Row name[] = {X2G::Text(GXML_NO_CtlgName, X2G_FIELD(STLBBauKat, KatName))};
  ApplyRows(element, target, name);
  // Year and month of "%d-%d"; what cannot be read counts 0.
  int numbers[3] = {0, 0, 0};
  if (GXML_Object* date = element->FindMember(GXML_NO_VersDate))
    GXML2GAEB_ReadNumbers(date->GetText(), u'-', numbers);
  const int month = numbers[1];
  catalogue->VersJahr.SetInt(numbers[0]);
  GAEB_String monthText;
  monthText.Format("%02d", month);
  catalogue->VersMonat.SetText(monthText.GetWide());
  static const GXML2GAEB_Row rows[] = {
      X2G::Text(GXML_NO_WCtg, X2G_FIELD(STLBBauKat, LB)),
      X2G::Int(GXML_NO_Group, X2G_FIELD(STLBBauKat, Gruppe)),
      X2G::Text(GXML_NO_CostGrp, X2G_FIELD(STLBBauKat, Kgr)),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertSTLBBauID(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_ArtChrIdent, X2G_FIELD(STLBBauIdent, SmeId)),
      X2G::Int(GXML_NO_ArtChIdx, X2G_FIELD(STLBBauIdent, SmtSmi)),
      X2G::Int(GXML_NO_ChVIdent, X2G_FIELD(STLBBauIdent, AprId)),
      X2G::Key(GXML_NO_OutlTextPart),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertRemark(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {X2G::Each(GXML_NO_Description),
                                       X2G::Key(GXML_NO_AlterBidStatus)};
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertPerfDescr(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Int(GXML_NO_PerfNo, X2G_FIELD(AusfBeschr, AusfNr)),
      X2G::Text(GXML_NO_PerfLbl, X2G_FIELD(AusfBeschr, AusfBez)),
      X2G::Each(GXML_NO_Description),
      X2G::Key(GXML_NO_AlterBidStatus),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}
