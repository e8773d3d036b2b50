// The converter's texts: descriptions with short and long text, text complements, STLB-Bau
// references, remarks and performance descriptions. With the text converter kit the markup
// becomes RTF; without it the texts are rebuilt as plain texts with the complements in their
// GAEB 2000 bracket form.
#include "gaeb/formats/GXML2GAEB_Converter.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Support.h"
#include "platform/codepage.h"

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

// Whether the walk of the text kit carries the character: every one XML allows (a character
// left out is reported on the node). With `noBracket` a "[" fails it too: the only character of
// a text that opens a mark of a complement.
constexpr bool Carried(char16_t c, bool noBracket) {
  if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
  if (c == u'[') return !noBracket;
  return c < 0xD800 || (c >= 0xE000 && c < 0xFFFE);  // surrogates, even paired, are refused
}

// Carried() of the character of each byte of a code page, looked up rather than converted byte
// by byte, and whether every byte from 0x80 on is carried.
struct CarriedByteTable {
  bool carried[256];
  bool highCarried;
};

const CarriedByteTable& CarriedBytes(platform::CodePage page, bool noBracket) {
  static const auto* tables = [] {
    auto* all = new CarriedByteTable[2][2];
    for (const int oem : {0, 1})
      for (const int bracket : {0, 1}) {
        CarriedByteTable& table = all[oem][bracket];
        table.highCarried = true;
        for (unsigned b = 0; b < 256; ++b) {
          const char16_t c =
              b < 0x80 ? char16_t(b)
                       : platform::ByteToUnicode(oem ? platform::CodePage::Oem : platform::CodePage::Ansi,
                                                 static_cast<unsigned char>(b));
          table.carried[b] = Carried(c, bracket != 0);
          if (b >= 0x80 && !table.carried[b]) table.highCarried = false;
        }
      }
    return all;
  }();
  return tables[page == platform::CodePage::Oem ? 1 : 0][noBracket ? 1 : 0];
}

// Whether the kit's walk carries the node's text unchanged (see Carried). Long texts are
// checked in blocks: one in which nothing can fail passes whole, the units of any other one by
// one; the last block of a text ends at its end and may overlap the one before.
bool CarriedWhole(GAEB_String& text, bool noBracket) {
  const unsigned n = text.GetLength();
  if (n == 0) return true;
  if (text.IsWide()) {
    const char16_t* w = text.GetWide();
#if defined(__SSE2__)
    if (n >= 8) {
      // None below the blank, no "[" (with `noBracket`) and none from the surrogates on: unsigned
      // order by the signed compare of the units with their top bit flipped.
      const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
      const __m128i low = _mm_set1_epi16(static_cast<short>(0x20 ^ 0x8000));
      const __m128i high = _mm_set1_epi16(static_cast<short>((0xD800 ^ 0x8000) - 1));
      const __m128i open = _mm_set1_epi16(noBracket ? static_cast<short>(u'[') : 0);
      auto check = [&](unsigned i) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
        const __m128i flipped = _mm_xor_si128(units, flip);
        const __m128i odd = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi16(flipped, low), _mm_cmpgt_epi16(flipped, high)),
            _mm_cmpeq_epi16(units, open));
        if (_mm_movemask_epi8(odd))
          for (unsigned k = i; k < i + 8; ++k)
            if (!Carried(w[k], noBracket)) return false;
        return true;
      };
      unsigned i = 0;
      for (; i + 8 <= n; i += 8)
        if (!check(i)) return false;
      return i == n || check(n - 8);
    }
#endif
    for (unsigned i = 0; i < n; ++i)
      if (!Carried(w[i], noBracket)) return false;
    return true;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(text.GetNarrow());
  const CarriedByteTable& table =
      CarriedBytes(text.IsOem() ? platform::CodePage::Oem : platform::CodePage::Ansi, noBracket);
#if defined(__SSE2__)
  if (n >= 16) {
    // A byte below the blank, a "[" (with `noBracket`) and, where the code page has bytes from
    // 0x80 on that are not carried, any such byte send the block to the table.
    const __m128i control = _mm_set1_epi8(0x1F);
    const __m128i open = _mm_set1_epi8(noBracket ? '[' : 0);
    const int highMask = table.highCarried ? 0 : 0xFFFF;
    auto check = [&](unsigned i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      const __m128i odd = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, control), bytes),
                                       _mm_cmpeq_epi8(bytes, open));
      if (_mm_movemask_epi8(odd) | (_mm_movemask_epi8(bytes) & highMask))
        for (unsigned k = i; k < i + 16; ++k)
          if (!table.carried[b[k]]) return false;
      return true;
    };
    unsigned i = 0;
    for (; i + 16 <= n; i += 16)
      if (!check(i)) return false;
    return i == n || check(n - 16);
  }
#endif
  for (unsigned i = 0; i < n; ++i)
    if (!table.carried[b[i]]) return false;
  return true;
}

// An element name the kit's walk takes as it is: ASCII letters, digits and "_", not a digit
// first, and far shorter than the longest tag the kit reads.
bool PlainName(const char16_t* name) {
  if (!name || !*name || (*name >= u'0' && *name <= u'9')) return false;
  int length = 0;
  for (; *name; ++name)
    if (++length > 1024 || !((*name >= u'a' && *name <= u'z') || (*name >= u'A' && *name <= u'Z') ||
                             (*name >= u'0' && *name <= u'9') || *name == u'_'))
      return false;
  return true;
}

// A text complement as the kit tells elements apart: by the name in any case.
bool ComplementName(const char16_t* name) {
  static constexpr char16_t kName[] = u"textcomplement";
  std::size_t i = 0;
  for (; kName[i]; ++i)
    if (!name[i] || (name[i] | 0x20) != kName[i]) return false;
  return name[i] == 0;
}

// The first child that is member `number`, as GXML_Object::FindMember answers, in one pass over
// the child array: a description asks for some of its few members over and again.
GXML_Object* MemberOf(GXML_Object* node, int number) {
  if (const GAEB_ChildArray* array = node->GetChildArray())
    for (GAEB_ObjectBase* each : array->Items())
      // The number first: it needs no call to the node's class.
      if (each->NodeNumber() == number && each->IsXmlNode()) return static_cast<GXML_Object*>(each);
  return nullptr;
}

// A node the walk below takes for a complement with `unmarked`.
bool ComplementElement(GXML_Object* node) {
  const int type = node->GetTypeId();
  return type != GXML_TextNode::kTypeId && type != GXML_CDDATA::kTypeId && type != GXML_Comment::kTypeId &&
         ComplementName(GAEB_NameOf(node));
}

// Names found plain and not a complement's, by address: element names live in the
// process-wide pool, unchanged for good, and a text has the same few.
using PlainNames = std::array<const char16_t*, 8>;

// Whether the kit converts the subtree without a report: no attributes, no namespace prefix,
// plain names, every character carried, and far from the kit's depth limit. With `unmarked`
// the kit's text can hold no mark of a complement either: no complement element and no "[".
bool ConvertsSilently(GXML_Object* node, int depth, PlainNames& plain, bool unmarked = false) {
  if (depth > 16) return false;
  // Attributes and the namespace both live in the extension, which few text nodes have.
  if (const GAEB_ObjectExt* extension = node->GetExtension();
      extension && (extension->attributes.Count() != 0 || extension->NamespaceKind() != 0))
    return false;
  const int type = node->GetTypeId();
  const bool named = type != GXML_TextNode::kTypeId && type != GXML_CDDATA::kTypeId &&
                     type != GXML_Comment::kTypeId;
  if (named) {
    const char16_t* name = GAEB_NameOf(node);
    if (std::find(plain.begin(), plain.end(), name) == plain.end()) {
      if (!PlainName(name)) return false;
      // A complement's name stays out of the list, which so passes in either walk.
      if (ComplementName(name)) {
        if (unmarked) return false;
      } else {
        std::rotate(plain.rbegin(), plain.rbegin() + 1, plain.rend());
        plain[0] = name;
      }
    }
  }
  // No class of the XML model has a text of its own: the node's is read without the virtual call.
  if (!CarriedWhole(node->GXML_Object::GetTextObject(), unmarked)) return false;
  if (const GAEB_ChildArray* array = node->GetChildArray())
    for (GAEB_ObjectBase* each : array->Items())
      if (GXML_Object* child = GXML_AsXml(each); child && !ConvertsSilently(child, depth + 1, plain, unmarked))
        return false;
  return true;
}

}  // namespace

// A bid written as GAEB 90 carries of an item, a surcharge item or a sub-description only the
// bidder's complements of the long text; notes and execution descriptions are written by other
// rules. Whether `target` is such a description of a phase-84 bid. The data phase is that of
// the award above the target, set before its bill (and never again: the document has one
// award).
bool GXML2GAEB_Converter::Bid90ItemDescription(GAEB_Object* target) {
  GAEB_GAEB* model = m_bid90Model;
  // A text converted before may have given the root namespace declarations, and a conversion
  // updates those of a root that has any.
  if (!model || !model->Vergabe || m_source.GetAttributeCount() != 0) return false;
  GAEB_ObjectBase* owner = target->GetParent();
  if (!owner) return false;
  const int kind = owner->GetTypeId();
  if (kind != GAEB_Position::kTypeId && kind != GAEB_ZuschlPosition::kTypeId &&
      kind != GAEB_UnterBeschr::kTypeId)
    return false;
  GAEB_ObjectBase* up = owner;
  while (up && up != model->Vergabe) up = up->GetParentPointer();
  if (!up) return false;
  if (m_bid90Award != model->Vergabe) {
    m_bid90Award = model->Vergabe;
    num_2_0* phase = model->Vergabe->m_DP.Peek();
    m_bid90Phase84 = phase && phase->GetInt() == 84;
  }
  return m_bid90Phase84;
}

// The output check of a description looks at its short text only when it is not empty, and then
// at the mark of the short text and at the text as a long text that need not be there: nothing
// to report without the mark, which only the short texts' own rows set.
bool GXML2GAEB_Converter::ShortTextUnread(GXML_Object* element, GXML_Object* outline,
                                          GAEB_Object* target) {
  if (!Bid90ItemDescription(target)) return false;
  if (const auto* mark = static_cast<GAEB_Beschreibung*>(target)->m_KurztextTA.Peek(); mark && mark->HasValue())
    return false;
  for (GXML_Object* holder : {MemberOf(element, GXML_NO_CompleteText), element})
    if (GXML_Object* own = holder ? MemberOf(holder, GXML_NO_OutlineText) : nullptr)
      if (MemberOf(own, GXML_NO_OutlTSA)) return false;
  return ConvertsSilently(outline, 0, m_plainNames);
}

// The long text of such a description is read after the conversion through its complements
// alone: the output check reports broken marks and complements without their flag, and a text
// without complement tries the STLB-Bau decode, which needs the description's STLB-Bau records;
// the writer of the bid takes the bidder's complements (and only with LangtextTB "J", which does
// not depend on the converted text). The member checks of "LangtextTA".."Langtext" find an
// optional long text with or without value alike. The kit's text holds a mark only from a
// complement element or a "[" in the text: without those and without STLB-Bau records, every
// reader finds a long text without complement, as it finds one not converted.
bool GXML2GAEB_Converter::LongTextUnread(GXML_Object* complete, GAEB_Object* target) {
  if (!Bid90ItemDescription(target) || static_cast<GAEB_Beschreibung*>(target)->STLBBau) return false;
  // The kit's long text, found as the kit finds it: by the pool's name.
  static const char16_t* const kDetail = GAEB_NamePool::Intern(u"DetailTxt");
  GXML_Object* detail = complete ? complete->FindChild(kDetail, 0) : nullptr;
  if (!detail) return true;
  // Complements follow the text: looked for among the children before the text is walked.
  if (const GAEB_ChildArray* array = detail->GetChildArray())
    for (GAEB_ObjectBase* each : array->Items())
      if (GXML_Object* child = GXML_AsXml(each); child && ComplementElement(child)) return false;
  return ConvertsSilently(detail, 0, m_plainNames, true);
}

void GXML2GAEB_Converter::ConvertDescription(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_Description);
  bool unread = false;
  bool skipped = false;
  if (m_bid90Model && m_textConverter) {
    // The kit's short text: that of the complete text, else the description's own. Names from
    // the pool are found by address.
    static const char16_t* const kComplete = GAEB_NamePool::Intern(u"CompleteText");
    static const char16_t* const kOutline = GAEB_NamePool::Intern(u"OutlineText");
    GXML_Object* complete = element->FindChild(kComplete, 0);
    GXML_Object* outline = complete ? complete->FindChild(kOutline, 0) : nullptr;
    if (!outline) outline = element->FindChild(kOutline, 0);
    unread = outline && ShortTextUnread(element, outline, target);
    // Neither text read: the kit has nothing to do (its conversion would be made, not failed).
    skipped = (unread || !outline) && LongTextUnread(complete, target);
  }
  // A conversion the kit could not make leaves the plain-text rebuild to do.
  const bool rtf =
      m_textConverter && (skipped || m_textConverter->DescriptionXmlToRtf(element, target, !unread));
  if (GXML_Object* complete = MemberOf(element, GXML_NO_CompleteText)) {
    ApplyRows(complete, target, kGXP_CompleteText);
    if (!rtf)
      if (GXML_Object* detail = complete->FindMember(GXML_NO_DetailTxt))
        BuildLongTextComplements(detail, target);
    if (GXML_Object* outline = MemberOf(complete, GXML_NO_OutlineText)) {
      if (GXML_Object* body = MemberOf(outline, GXML_NO_OutlTxt)) {
        ApplyRows(outline, target, kGXP_OutlineText);
        if (!rtf) BuildShortTextComplements(body, target);
      }
    }
    if (!MemberOf(complete, GXML_NO_ComplTSB) && complete->HasBidderTextComplement())
      static_cast<GAEB_Beschreibung*>(target)->LangtextTB().SetText(u"J");
  }
  if (GXML_Object* outline = MemberOf(element, GXML_NO_OutlineText)) {
    ApplyRows(outline, target, kGXP_OutlineText);
    if (!rtf)
      if (GXML_Object* body = MemberOf(outline, GXML_NO_OutlTxt))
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
