// The converter's texts: descriptions with short and long text, text complements, STLB-Bau
// references, remarks and performance descriptions. With the text converter kit the markup
// becomes RTF; without it the texts are rebuilt as plain texts with the complements in their
// GAEB 2000 bracket form.
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_Support.h"

namespace {

// Rebuilds a long or short text from the children of a DetailTxt or OutlTxt: complements and
// the text parts of member `textMember`, in document order.
void BuildComplements(GXML_Object* source, int textMember, GAEB_LVText& field) {
  GAEB_TextComplements& list = field.GetTextComplements();
  list.ClearParts();
  const GAEB_ChildArray* array = source->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    GXML_Object* child = GXML_AsXml(array->GetAt(i));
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
  ApplyRows(element, target, kGXP_Description);
  // A conversion the kit could not make leaves the plain-text rebuild to do.
  const bool rtf = m_textConverter && m_textConverter->DescriptionXmlToRtf(element, target);
  if (GXML_Object* complete = element->FindMember(GXML_NO_CompleteText)) {
    ApplyRows(complete, target, kGXP_CompleteText);
    if (!rtf)
      if (GXML_Object* detail = complete->FindMember(GXML_NO_DetailTxt))
        BuildLongTextComplements(detail, target);
    if (GXML_Object* outline = complete->FindMember(GXML_NO_OutlineText)) {
      if (GXML_Object* body = outline->FindMember(GXML_NO_OutlTxt)) {
        ApplyRows(outline, target, kGXP_OutlineText);
        if (!rtf) BuildShortTextComplements(body, target);
      }
    }
    if (!complete->FindMember(GXML_NO_ComplTSB) && complete->HasBidderTextComplement())
      static_cast<GAEB_Beschreibung*>(target)->LangtextTB().SetText(u"J");
  }
  if (GXML_Object* outline = element->FindMember(GXML_NO_OutlineText)) {
    ApplyRows(outline, target, kGXP_OutlineText);
    if (!rtf)
      if (GXML_Object* body = outline->FindMember(GXML_NO_OutlTxt))
        BuildShortTextComplements(body, target);
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::BuildLongTextComplements(GXML_Object* detail, GAEB_Object* description) {
  BuildComplements(detail, GXML_NO_Text, static_cast<GAEB_Beschreibung*>(description)->Langtext());
}

void GXML2GAEB_Converter::BuildShortTextComplements(GXML_Object* outline,
                                                    GAEB_Object* description) {
  BuildComplements(outline, GXML_NO_TextOutlTxt,
                   static_cast<GAEB_Beschreibung*>(description)->Kurztext());
}

void GXML2GAEB_Converter::ConvertSTLBBau(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_STLBBau);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertSTLBBauCtlg(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_STLBBauCtlg);
  ConvertForeignChildren(element, target, false);
}

// Year and month of "%d-%d", always set; what cannot be read counts 0.
void GXML2GAEB_Converter::ConvertVersDate(GXML_Object* element, GAEB_Object* target) {
  auto* catalogue = static_cast<GAEB_STLBBauKat*>(target);
  int numbers[3] = {0, 0, 0};
  if (GXML_Object* date = element->FindMember(GXML_NO_VersDate))
    GAEB_ScanDateNumbers(date->GetText() ? date->GetText() : u"", numbers, u'-');
  catalogue->VersJahr().SetInt(numbers[0]);
  GAEB_String month;
  month.Format("%02d", numbers[1]);
  catalogue->VersMonat().SetText(month.GetWide());
}

void GXML2GAEB_Converter::ConvertSTLBBauID(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_STLBBauID);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertRemark(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_Remark);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertPerfDescr(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_PerfDescr);
  ConvertForeignChildren(element, target, false);
}
