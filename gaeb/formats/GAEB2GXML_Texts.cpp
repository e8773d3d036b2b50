// Texts: descriptions with short and long text and text complements, text additions, remarks,
// performance descriptions and STLB-Bau references. Rich texts go through the text converter
// kit when it is there; otherwise a plain-text fallback keeps the words and the complements.
#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"

namespace {
using C = GAEB2GXML_Converter;

// The raw GAEB 2000 text kept beside the converted one, so it can be written back unchanged. A
// stale mark of an earlier round trip goes first: the node then exists once, with the current
// text.
void KeepRawText(GXML_Object* target, GAEB_Object* source, const char16_t* mark,
                 const char16_t* name, GAEB_NumAlphanum& field) {
  if (GAEB_ObjectBase* stale = source->GetUnknownElement(mark, 0))
    source->RemoveUnknownElement(stale);
  GXML_Object* node = target->CreateChildByName(name, nullptr);
  if (!node) return;
  node->SetNamespace(1, GAEB_String(u"GAEB2000"));
  node->SetText(GAEB_String(field.GetTextObject()));
}

// The text of a field or value as plain text: RTF is reduced to its words.
GAEB_String PlainText(const GAEB_String& text) {
  GAEB_LVText probe;
  probe.SetValue(text);
  if (!probe.IsRtf()) return text;
  return GAEB_String(probe.GetPlainText());
}

// An empty text leaves the node empty rather than holding an empty span.
void ParseSpans(GXML_Object* target, const GAEB_String& text) {
  if (text.GetLength() > 0) target->ParseInnerXml(text.ToSpanMarkup());
}
}  // namespace

void C::ConvertDescription(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source || source->GetTypeId() != GAEB_Beschreibung::kTypeId ||
      target->GetTypeId() != GXML_Description::kTypeId)
    return;
  auto* s = static_cast<GAEB_Beschreibung*>(source);
  auto* t = static_cast<GXML_Description*>(target);
  if (m_keepRawTexts) {
    KeepRawText(t, s, u"_GAEB2000_KURZTEXT", u"KURZTEXT", s->Kurztext());
    KeepRawText(t, s, u"_GAEB2000_LANGTEXT", u"LANGTEXT", s->Langtext());
  }
  if (m_textConverter) {
    {
      // The text tree is made and, in a batch export, freed as one.
      GAEB_NodePool::Scope pooled;
      m_textConverter->DescriptionRtfToXml(t, s);
    }
    ConvertUnknowns(t, s, false);  // right behind the converted text
  }
  Apply(kGXP_Description, t, s);
  if (m_textConverter) {
    GXML_Object* text = t->CompleteText();
    if (!text) text = t->OutlineText();
    if (!text) {
      t->ReportError(25, -1, -1, GAEB_MSG_NO_TEXTS_FOUND, t->GetPathName());
    } else {
      // The text stands behind the STLB-Bau reference and the standard-text numbers.
      for (GXML_Object* before : {static_cast<GXML_Object*>(t->STLBBau()),
                                  static_cast<GXML_Object*>(t->StLNo()),
                                  static_cast<GXML_Object*>(t->WICNo())})
        if (before) t->MoveChildAfter(text, before);
    }
    if (t->IsEmpty()) t->RemoveFromParent();
    return;
  }
  // Plain-text fallback: the words and complements of both texts, no formatting.
  GXML_CompleteText* complete = t->AddCompleteText();
  Apply(kGXP_CompleteText, complete, s);
  ConvertLongText(complete->AddDetailTxt(), &s->Langtext());
  GXML_OutlineText* outline = complete->AddOutlineText();
  Apply(kGXP_OutlineText, outline, s);
  GXML_OutlTxt* outlTxt = outline->AddOutlTxt();
  ConvertLongText(outlTxt, &s->Kurztext());
  if (outlTxt->IsEmpty()) outlTxt->RemoveFromParent();
  if (outline->IsEmpty()) outline->RemoveFromParent();
  if (complete->IsEmpty()) complete->RemoveFromParent();
  ConvertUnknowns(t, s, false);
  if (t->IsEmpty()) t->RemoveFromParent();
}

void C::ConvertLongText(GXML_Object* target, GAEB_Object* field) {
  if (!target || !field || field->GetTypeId() != GAEB_TYPE_LVTEXT) return;
  auto* text = static_cast<GAEB_LVText*>(field);
  if (text->IsEmpty()) return;
  const GXML_ClassInfo* info = target->Info();
  // The first member takes the text parts, the second the complements (BoQText, OutlTxt).
  if (!info || info->members.size() < 2) return;
  const GXML_MemberInfo& textMember = info->members[0];
  const GXML_MemberInfo& complementMember = info->members[1];
  GAEB_TextComplements& parts = text->GetTextComplements();
  const int count = parts.GetCount();
  for (int i = 0; i < count; ++i) {
    if (!parts.IsComplement(i)) {
      ParseSpans(textMember.add(target), GAEB_String(parts.GetText(i)));
      continue;
    }
    GXML_Object* node = complementMember.add(target);
    if (node->GetTypeId() != GXML_TextComplement::kTypeId) continue;
    auto* complement = static_cast<GXML_TextComplement*>(node);
    complement->SetAttribute(u"MarkLbl", parts.GetMarkLabel(i));
    complement->SetAttribute(u"Kind", parts.IsBidder(i) ? u"Bidder" : u"Owner");
    ParseSpans(complement->AddComplCaption(), GAEB_String(parts.GetCaption(i)));
    ParseSpans(complement->AddComplBody(), GAEB_String(parts.GetText(i)));
    ParseSpans(complement->AddComplTail(), GAEB_String(parts.GetTail(i)));
  }
}

void C::ConvertAddText(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source || source->GetTypeId() != GAEB_ZusText::kTypeId ||
      target->GetTypeId() != GXML_AddText::kTypeId)
    return;
  auto* s = static_cast<GAEB_ZusText*>(source);
  auto* t = static_cast<GXML_AddText*>(target);
  if (m_keepRawTexts) KeepRawText(t, s, u"_GAEB2000_TextRTF", u"TextRTF", s->TextRTF());
  if (m_textConverter && m_textConverter->AddTextRtfToXml(t, s)) {
    ConvertUnknowns(t, s, false);
    return;
  }
  if (!s->m_Text.IsEmpty()) ConvertTextToNode(t->AddOutlineAddText(), &s->Text());
  if (!s->m_TextRTF.IsEmpty()) ConvertFText(t->AddDetailAddText(), &s->TextRTF());
  ConvertUnknowns(t, s, false);
}

void C::ConvertTextToNode(GXML_Object* target, GAEB_Object* field) {
  if (!target || !field || !field->IsElement()) return;
  ConvertRichText(target, GAEB_String(static_cast<GAEB_NumAlphanum*>(field)->GetTextObject()));
}

void C::ConvertFText(GXML_Object* target, GAEB_Object* field) {
  if (!field || !field->IsElement() || static_cast<GAEB_NumAlphanum*>(field)->IsEmpty()) return;
  ConvertTextToNode(target, field);
}

void C::ConvertRichText(GXML_Object* target, GAEB_String text) {
  if (!target) return;
  if (text.GetLength() > 0 && m_textConverter &&
      m_textConverter->DetailAddTextRtfToXml(target, text))
    return;
  // Without the kit an RTF text keeps its words only: its control words are no text.
  ParseSpans(target, PlainText(text));
}

void C::ConvertRemark(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_Remark, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertPerfDescr(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_PerfDescr, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSTLBBau(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_STLBBau, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSTLBBauCtlg(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_STLBBauCtlg, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSTLBBauID(GXML_Object* target, GAEB_Object* source) {
  Apply(kGXP_STLBBauID, target, source);
  ConvertUnknowns(target, source, false);
}

void C::StepVersDate(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_STLBBauKat::kTypeId ||
      target->GetTypeId() != GXML_STLBBauCtlg::kTypeId)
    return;
  auto* s = static_cast<GAEB_STLBBauKat*>(source);
  if (s->m_VersJahr.IsEmpty() && s->m_VersMonat.IsEmpty()) return;
  GAEB_String date;
  date.Format("%04d-%02d", s->VersJahr().GetInt(),
              GAEB_StringToInt(GAEB_String(s->VersMonat().GetTextObject())));
  static_cast<GXML_STLBBauCtlg*>(target)->AddVersDate()->SetText(date);
}
