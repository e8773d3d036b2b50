// Texts: descriptions with short and long text and text complements, text additions, remarks,
// performance descriptions and STLB-Bau references. Rich texts go through the text converter
// kit when it is there; otherwise a plain-text fallback keeps the words and the complements.
#include "gaeb/formats/GAEB2GXML_Tables.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"

namespace {
using C = GAEB2GXML_Converter;

const G2X_Row kDescriptionRows[] = {
    G2X_Children(u"STLBBau", u"STLBBau", &C::ConvertSTLBBau),
    G2X_Text(u"StLNr", u"StLNo"),
    G2X_Text(u"TLKNr", u"WICNo"),
};

const G2X_Row kCompleteTextRows[] = {
    G2X_Values(u"LangtextTA", u"ComplTSA", kG2X_Yes),
    G2X_Values(u"LangtextTB", u"ComplTSB", kG2X_Yes),
};

const G2X_Row kOutlineTextRows[] = {
    G2X_Values(u"KurztextTA", u"OutlTSA", kG2X_Yes),
};

const G2X_Row kRemarkRows[] = {
    G2X_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    G2X_Step(&C::StepId),
};

const G2X_Row kPerfDescrRows[] = {
    G2X_Integer(u"AusfNr", u"PerfNo"),
    G2X_Text(u"AusfBez", u"PerfLbl"),
    G2X_Children(u"Beschreibung", u"Description", &C::ConvertDescription),
    G2X_Step(&C::StepId),
};

const G2X_Row kSTLBBauRows[] = {
    G2X_Children(u"STLBBauKat", u"STLBBauCtlg", &C::ConvertSTLBBauCtlg),
    G2X_Children(u"STLBBauIdent", u"STLBBauID", &C::ConvertSTLBBauID),
};

const G2X_Row kSTLBBauCtlgRows[] = {
    G2X_Text(u"KatName", u"CtlgName"),
    G2X_Step(&C::StepVersDate),
    G2X_Text(u"LB", u"WCtg"),
    G2X_Integer(u"Gruppe", u"Group"),
    G2X_Text(u"Kgr", u"CostGrp"),
};

const G2X_Row kSTLBBauIDRows[] = {
    G2X_Integer(u"SmeId", u"ArtChrIdent"),
    G2X_Integer(u"SmtSmi", u"ArtChIdx"),
    G2X_Integer(u"AprId", u"ChVIdent"),
};

const int kBeschreibung[] = {GAEB_Beschreibung::kTypeId};
const int kHinweis[] = {GAEB_Hinweis::kTypeId};
const int kAusfBeschr[] = {GAEB_AusfBeschr::kTypeId};
const int kSTLBBau[] = {GAEB_STLBBau::kTypeId};
const int kSTLBBauKat[] = {GAEB_STLBBauKat::kTypeId};
const int kSTLBBauIdent[] = {GAEB_STLBBauIdent::kTypeId};
const int kXDescription[] = {GXML_Description::kTypeId};
const int kXCompleteText[] = {GXML_CompleteText::kTypeId};
const int kXOutlineText[] = {GXML_OutlineText::kTypeId};
const int kXRemark[] = {GXML_Remark::kTypeId};
const int kXPerfDescr[] = {GXML_PerfDescr::kTypeId};
const int kXSTLBBau[] = {GXML_STLBBau::kTypeId};
const int kXSTLBBauCtlg[] = {GXML_STLBBauCtlg::kTypeId};
const int kXSTLBBauID[] = {GXML_STLBBauID::kTypeId};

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

const G2X_Map kG2X_DescriptionTail = {"ConvertDescription", kBeschreibung, kXDescription,
                                      kDescriptionRows};
const G2X_Map kG2X_CompleteTextMarks = {"ConvertDescription (CompleteText)", kBeschreibung,
                                        kXCompleteText, kCompleteTextRows};
const G2X_Map kG2X_OutlineTextMarks = {"ConvertDescription (OutlineText)", kBeschreibung,
                                       kXOutlineText, kOutlineTextRows};
const G2X_Map kG2X_Remark = {"ConvertRemark", kHinweis, kXRemark, kRemarkRows};
const G2X_Map kG2X_PerfDescr = {"ConvertPerfDescr", kAusfBeschr, kXPerfDescr, kPerfDescrRows};
const G2X_Map kG2X_STLBBau = {"ConvertSTLBBau", kSTLBBau, kXSTLBBau, kSTLBBauRows};
const G2X_Map kG2X_STLBBauCtlg = {"ConvertSTLBBauCtlg", kSTLBBauKat, kXSTLBBauCtlg,
                                  kSTLBBauCtlgRows};
const G2X_Map kG2X_STLBBauID = {"ConvertSTLBBauID", kSTLBBauIdent, kXSTLBBauID, kSTLBBauIDRows};

void C::ConvertDescription(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source || source->GetTypeId() != GAEB_Beschreibung::kTypeId ||
      target->GetTypeId() != GXML_Description::kTypeId)
    return;
  auto* s = static_cast<GAEB_Beschreibung*>(source);
  auto* t = static_cast<GXML_Description*>(target);
  if (m_keepRawTexts) {
    KeepRawText(t, s, u"_GAEB2000_KURZTEXT", u"KURZTEXT", s->Kurztext);
    KeepRawText(t, s, u"_GAEB2000_LANGTEXT", u"LANGTEXT", s->Langtext);
  }
  if (m_textConverter) {
    m_textConverter->DescriptionRtfToXml(t, s);
    ConvertUnknowns(t, s, false);  // right behind the converted text
  }
  Apply(kG2X_DescriptionTail, t, s);
  if (m_textConverter) {
    GXML_Object* text = t->CompleteText;
    if (!text) text = t->OutlineText;
    if (!text) {
      t->ReportError(25, -1, -1, 145, t->GetPathName());
    } else {
      // The text stands behind the STLB-Bau reference and the standard-text numbers.
      for (GXML_Object* before : {static_cast<GXML_Object*>(t->STLBBau),
                                  static_cast<GXML_Object*>(t->StLNo),
                                  static_cast<GXML_Object*>(t->WICNo)})
        if (before) t->MoveChildAfter(text, before);
    }
    if (t->IsEmpty()) t->RemoveFromParent();
    return;
  }
  // Plain-text fallback: the words and complements of both texts, no formatting.
  GXML_CompleteText* complete = t->AddCompleteText();
  Apply(kG2X_CompleteTextMarks, complete, s);
  ConvertLongText(complete->AddDetailTxt(), &s->Langtext);
  GXML_OutlineText* outline = complete->AddOutlineText();
  Apply(kG2X_OutlineTextMarks, outline, s);
  GXML_OutlTxt* outlTxt = outline->AddOutlTxt();
  ConvertLongText(outlTxt, &s->Kurztext);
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
  if (m_keepRawTexts) KeepRawText(t, s, u"_GAEB2000_TextRTF", u"TextRTF", s->TextRTF);
  if (m_textConverter && m_textConverter->AddTextRtfToXml(t, s)) {
    ConvertUnknowns(t, s, false);
    return;
  }
  if (!s->Text.IsEmpty()) ConvertTextToNode(t->AddOutlineAddText(), &s->Text);
  if (!s->TextRTF.IsEmpty()) ConvertFText(t->AddDetailAddText(), &s->TextRTF);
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
  Apply(kG2X_Remark, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertPerfDescr(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_PerfDescr, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSTLBBau(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_STLBBau, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSTLBBauCtlg(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_STLBBauCtlg, target, source);
  ConvertUnknowns(target, source, false);
}

void C::ConvertSTLBBauID(GXML_Object* target, GAEB_Object* source) {
  Apply(kG2X_STLBBauID, target, source);
  ConvertUnknowns(target, source, false);
}

void C::StepVersDate(GXML_Object* target, GAEB_Object* source) {
  if (source->GetTypeId() != GAEB_STLBBauKat::kTypeId ||
      target->GetTypeId() != GXML_STLBBauCtlg::kTypeId)
    return;
  auto* s = static_cast<GAEB_STLBBauKat*>(source);
  if (s->VersJahr.IsEmpty() && s->VersMonat.IsEmpty()) return;
  GAEB_String date;
  date.Format("%04d-%02d", s->VersJahr.GetInt(),
              GAEB_StringToInt(GAEB_String(s->VersMonat.GetTextObject())));
  static_cast<GXML_STLBBauCtlg*>(target)->AddVersDate()->SetText(date);
}
