// The converter's texts: descriptions with short and long text, text complements, STLB-Bau
// references, remarks and performance descriptions. With the text converter kit the markup
// becomes RTF; without it the texts are rebuilt as plain texts with the complements in their
// GAEB 2000 bracket form.
#include "gaeb/formats/GXML2GAEB_Converter.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

#if defined(__SSE2__)
// The units of a block of eight the walk may not carry as they are, as a lane mask: below the
// blank or from the surrogates on (the unit less the blank in unsigned order past 0xD7DF: with
// the top bit flipped, a signed compare) and, with `noBracket`, a "[". A lane of a character
// Carried() lets pass, a tab say, only sends the text to the unit-by-unit check.
template <bool noBracket>
__m128i OddUnits(__m128i units) {
  const __m128i odd = _mm_cmpgt_epi16(_mm_add_epi16(units, _mm_set1_epi16(0x8000 - 0x20)),
                                      _mm_set1_epi16(static_cast<short>(0xD7DF ^ 0x8000)));
  if constexpr (noBracket) return _mm_or_si128(odd, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'[')));
  return odd;
}

// The same for sixteen bytes: below the blank, a "[" with `noBracket`, and from 0x80 on where
// `high` holds 0x80 (a code page with such bytes it does not carry).
template <bool noBracket>
__m128i OddBytes(__m128i bytes, __m128i high) {
  __m128i odd = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes),
                             _mm_and_si128(bytes, high));
  if constexpr (noBracket) odd = _mm_or_si128(odd, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('[')));
  return odd;
}

template <class T>
T CarriedLoad(const void* at) {
  T value;
  __builtin_memcpy(&value, at, sizeof value);
  return value;
}

// Whether any of the n (> 0) units may fail. Blocks overlap rather than read past the text: the
// last block ends at its end, and a text shorter than a block fills one with its first and last
// units (most text nodes hold a line or less). Leaves: the walk calls them for most lines.
template <bool noBracket>
[[gnu::noinline]] bool WideMayFail(const char16_t* w, unsigned n) {
  const auto block = [](const char16_t* at) {
    return OddUnits<noBracket>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
  };
  __m128i odd;
  if (n >= 8) {
    const char16_t* last = w + n - 8;
    odd = block(last);
    for (; w + 8 < last; w += 16) odd = _mm_or_si128(odd, _mm_or_si128(block(w), block(w + 8)));
    if (w < last) odd = _mm_or_si128(odd, block(w));
  } else if (n >= 4) {
    odd = OddUnits<noBracket>(_mm_set_epi64x(static_cast<long long>(CarriedLoad<uint64_t>(w + n - 4)),
                                             static_cast<long long>(CarriedLoad<uint64_t>(w))));
  } else if (n >= 2) {
    const uint64_t both = CarriedLoad<uint32_t>(w) | uint64_t{CarriedLoad<uint32_t>(w + n - 2)} << 32;
    odd = OddUnits<noBracket>(_mm_set1_epi64x(static_cast<long long>(both)));
  } else {
    odd = OddUnits<noBracket>(_mm_set1_epi16(static_cast<short>(w[0])));
  }
  return _mm_movemask_epi8(odd) != 0;
}

template <bool noBracket>
[[gnu::noinline]] bool NarrowMayFail(const unsigned char* b, unsigned n, __m128i high) {
  const auto block = [high](const unsigned char* at) {
    return OddBytes<noBracket>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), high);
  };
  __m128i odd;
  if (n >= 16) {
    const unsigned char* last = b + n - 16;
    odd = block(last);
    for (; b + 16 < last; b += 32) odd = _mm_or_si128(odd, _mm_or_si128(block(b), block(b + 16)));
    if (b < last) odd = _mm_or_si128(odd, block(b));
  } else if (n >= 8) {
    odd = OddBytes<noBracket>(_mm_set_epi64x(static_cast<long long>(CarriedLoad<uint64_t>(b + n - 8)),
                                             static_cast<long long>(CarriedLoad<uint64_t>(b))),
                              high);
  } else if (n >= 4) {
    const uint64_t both = CarriedLoad<uint32_t>(b) | uint64_t{CarriedLoad<uint32_t>(b + n - 4)} << 32;
    odd = OddBytes<noBracket>(_mm_set1_epi64x(static_cast<long long>(both)), high);
  } else {
    const uint32_t all = b[0] | uint32_t{b[n / 2]} << 8 | uint32_t{b[n - 1]} << 16 | uint32_t{b[0]} << 24;
    odd = OddBytes<noBracket>(_mm_set1_epi32(static_cast<int>(all)), high);
  }
  return _mm_movemask_epi8(odd) != 0;
}
#endif

// CarriedWhole for a text some unit of which may fail: unit by unit.
[[gnu::noinline]] bool CarriedUnitByUnit(GAEB_String& text, bool noBracket) {
  const unsigned n = text.GetLength();
  if (text.IsWide()) {
    const char16_t* w = text.GetWide();
    for (unsigned i = 0; i < n; ++i)
      if (!Carried(w[i], noBracket)) return false;
    return true;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(text.GetNarrow());
  const CarriedByteTable& table =
      CarriedBytes(text.IsOem() ? platform::CodePage::Oem : platform::CodePage::Ansi, noBracket);
  for (unsigned i = 0; i < n; ++i)
    if (!table.carried[b[i]]) return false;
  return true;
}

// Whether the kit's walk carries the text unchanged (see Carried): all units are looked at
// together first, one by one only where some may fail.
inline bool CarriedWhole(GAEB_String& text, bool noBracket) {
  const unsigned n = text.GetLength();
  if (n == 0) return true;
#if defined(__SSE2__)
  bool mayFail;
  if (text.IsWide()) {
    const char16_t* w = text.GetWide();
    mayFail = noBracket ? WideMayFail<true>(w, n) : WideMayFail<false>(w, n);
  } else {
    const bool oem = text.IsOem();
    const auto* b = reinterpret_cast<const unsigned char*>(text.GetNarrow());
    // Either code page carries every byte from 0x80 on, so far: the table says so once.
    static const bool kHighCarried[2] = {CarriedBytes(platform::CodePage::Ansi, false).highCarried,
                                         CarriedBytes(platform::CodePage::Oem, false).highCarried};
    const __m128i high = _mm_set1_epi8(static_cast<char>(kHighCarried[oem ? 1 : 0] ? 0 : 0x80));
    mayFail = noBracket ? NarrowMayFail<true>(b, n, high) : NarrowMayFail<false>(b, n, high);
  }
  if (!mayFail) return true;
#endif
  return CarriedUnitByUnit(text, noBracket);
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

// The texts of a description by member number, as MemberOf answers them: the complete text,
// its short text and the description's own short text.
GXML2GAEB_Converter::TextMembers TextMembersOf(GXML_Object* element) {
  GXML2GAEB_Converter::TextMembers found;
  if (const GAEB_ChildArray* array = element->GetChildArray())
    for (GAEB_ObjectBase* each : array->Items()) {
      const int number = each->NodeNumber();
      GXML_Object*& slot = number == GXML_NO_CompleteText ? found.complete : found.outline;
      if ((number == GXML_NO_CompleteText || number == GXML_NO_OutlineText) && !slot && each->IsXmlNode())
        slot = static_cast<GXML_Object*>(each);
    }
  if (found.complete) found.completeOutline = MemberOf(found.complete, GXML_NO_OutlineText);
  return found;
}

// complete->HasBidderTextComplement() for a complete text whose children `silent` (null: none)
// hold no attribute anywhere (their walk below found none), so no complement's kind: those
// children are passed by.
bool BidderComplementBeside(GXML_Object* complete, const GXML_Object* const (&silent)[2]) {
  if ((!silent[0] && !silent[1]) || complete->GetTypeId() == GXML_TextComplement::kTypeId)
    return complete->HasBidderTextComplement();
  // The search of each other child as the whole search makes it: formatted texts below the
  // start are not searched, and a node with neither extension nor children holds no kind.
  if (const GAEB_ChildArray* array = complete->GetChildArray())
    for (GAEB_ObjectBase* each : array->Items())
      if (each != silent[0] && each != silent[1] && (each->GetExtension() || each->GetChildArray()) &&
          each->IsXmlNode()) {
        auto* child = static_cast<GXML_Object*>(each);
        if (child->GetTypeId() != GXML_FText::kTypeId && child->HasBidderTextComplement()) return true;
      }
  return false;
}

// A node the walk below takes for a complement with `unmarked`.
bool ComplementElement(GXML_Object* node) {
  const int type = node->GetTypeId();
  return type != GXML_TextNode::kTypeId && type != GXML_CDDATA::kTypeId && type != GXML_Comment::kTypeId &&
         ComplementName(GAEB_NameOf(node));
}

// Names found plain and not a complement's, by address, the last one found first: element
// names live in the process-wide pool, unchanged for good, and a text has the same few, mostly
// two in turn.
using PlainNames = std::array<const char16_t*, 8>;

bool KnownPlain(const char16_t* name, PlainNames& plain) {
  if (!name) return false;
  if (plain[0] == name) return true;
  for (std::size_t i = 1; i < plain.size(); ++i)
    if (plain[i] == name) {
      plain[i] = plain[0];
      plain[0] = name;
      return true;
    }
  return false;
}

// The name part of the walk below for a node whose name is not known plain: a text, CDATA or
// comment node passes by its class alone (so a known name lets any node pass); the others need
// a plain name.
[[gnu::noinline]] bool NamePasses(GXML_Object* node, PlainNames& plain, bool unmarked) {
  const int type = node->GetTypeId();
  if (type == GXML_TextNode::kTypeId || type == GXML_CDDATA::kTypeId || type == GXML_Comment::kTypeId)
    return true;
  const char16_t* name = GAEB_NameOf(node);
  if (!PlainName(name)) return false;
  // A complement's name stays out of the list, which so passes in either walk.
  if (ComplementName(name)) return !unmarked;
  std::rotate(plain.rbegin(), plain.rbegin() + 1, plain.rend());
  plain[0] = name;
  return true;
}

// The walk below for the node alone: no attributes, no namespace, the name, the text.
// `metExtension` is set for a node with an extension record.
inline bool NodePasses(GXML_Object* node, PlainNames& plain, bool unmarked, bool& metExtension) {
  // Attributes and the namespace both live in the extension, which few text nodes have.
  if (const GAEB_ObjectExt* extension = node->GetExtension()) {
    if (extension->attributes.Count() != 0 || extension->NamespaceKind() != 0) return false;
    metExtension = true;
  }
  if (!KnownPlain(node->GetNamePointer(), plain) && !NamePasses(node, plain, unmarked)) return false;
  // No class of the XML model has a text of its own: the node's is read without the virtual call.
  GAEB_String& text = node->OwnTextObject();
  return text.GetLength() == 0 || CarriedWhole(text, unmarked);
}

// Whether the kit converts the subtree without a report: no attributes, no namespace prefix,
// plain names, every character carried, and far from the kit's depth limit. With `unmarked`
// the kit's text can hold no mark of a complement either: no complement element and no "[".
bool ConvertsSilently(GXML_Object* node, int depth, PlainNames& plain, bool unmarked, bool& metExtension) {
  if (depth > 16 || !NodePasses(node, plain, unmarked, metExtension)) return false;
  if (const GAEB_ChildArray* array = node->GetChildArray())
    for (GAEB_ObjectBase* each : array->Items()) {
      GXML_Object* child = GXML_AsXml(each);
      if (!child) continue;
      // Most nodes of a text (its lines and breaks) have no children: checked here.
      if (child->HasChildArray() ? !ConvertsSilently(child, depth + 1, plain, unmarked, metExtension)
                                 : depth >= 16 || !NodePasses(child, plain, unmarked, metExtension))
        return false;
    }
  return true;
}

// Whether the output check of a GAEB 90 model could change what its writer reads of the
// description. Apart from its findings, the check parses the complements of a description's long
// text: a bidder's mark found there sets LangtextTB, STLB-Bau records may be decoded into the
// text, and without the check's shortcut the long-text field is made. So only a description with
// STLB-Bau, or with a long text and LangtextTB not "J" as the mark would set it, can be changed.
bool DescriptionCheckMayChange(GAEB_Beschreibung& description) {
  if (description.STLBBau) return true;
  if (!description.m_Langtext.Peek()) return false;
  alphanum* mark = description.m_LangtextTB.Peek();
  const GAEB_String* value = mark ? mark->GetValue() : nullptr;
  return !value || !value->Equals(u"J", true);
}

}  // namespace

bool GXML2GAEB_TextCarried(GAEB_String& text, bool noBracket) { return CarriedWhole(text, noBracket); }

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
bool GXML2GAEB_Converter::ShortTextUnread(const TextMembers& members, GXML_Object* outline,
                                          GAEB_Object* target) {
  if (const auto* mark = static_cast<GAEB_Beschreibung*>(target)->m_KurztextTA.Peek(); mark && mark->HasValue())
    return false;
  for (GXML_Object* own : {members.completeOutline, members.outline})
    if (own && MemberOf(own, GXML_NO_OutlTSA)) return false;
  return ConvertsSilently(outline, 0, m_plainNames, false, m_walkMetExtension);
}

// The long text of such a description is read after the conversion through its complements
// alone: the output check reports broken marks and complements without their flag, and a text
// without complement tries the STLB-Bau decode, which needs the description's STLB-Bau records;
// the writer of the bid takes the bidder's complements (and only with LangtextTB "J", which does
// not depend on the converted text). The member checks of "LangtextTA".."Langtext" find an
// optional long text with or without value alike. The kit's text holds a mark only from a
// complement element or a "[" in the text: without those and without STLB-Bau records, every
// reader finds a long text without complement, as it finds one not converted.
bool GXML2GAEB_Converter::LongTextUnread(GXML_Object* complete, GAEB_Object* target, GXML_Object*& detail) {
  detail = nullptr;
  if (static_cast<GAEB_Beschreibung*>(target)->STLBBau) return false;
  // The kit's long text, found as the kit finds it: by the pool's name.
  static const char16_t* const kDetail = GAEB_NamePool::Intern(u"DetailTxt");
  detail = complete ? complete->FindChild(kDetail, 0) : nullptr;
  if (!detail) return true;
  // Complements follow the text: looked for among the children before the text is walked.
  if (const GAEB_ChildArray* array = detail->GetChildArray())
    for (GAEB_ObjectBase* each : array->Items())
      if (GXML_Object* child = GXML_AsXml(each); child && ComplementElement(child)) return false;
  return ConvertsSilently(detail, 0, m_plainNames, true, m_walkMetExtension);
}

void GXML2GAEB_Converter::ConvertDescription(GXML_Object* element, GAEB_Object* target) {
  // The items still to come follow this description in memory (see GXML2GAEB_FetchAhead).
  m_fetchAhead.Fetch(element);
  ApplyRows(element, target, kGXP_Description);
  bool unread = false;
  bool skipped = false;
  // The texts by member number, found for the short text's check and kept unless the kit
  // converts, which may change the description.
  TextMembers members;
  bool membersFound = false;
  GXML_Object* silentOutline = nullptr;  // the short text unread, without attributes
  GXML_Object* detail = nullptr;         // the long text walked
  m_walkMetExtension = false;
  if (m_bid90Model && m_textConverter && Bid90ItemDescription(target)) {
    // The kit's short text: that of the complete text, else the description's own. Names from
    // the pool are found by address.
    static const char16_t* const kComplete = GAEB_NamePool::Intern(u"CompleteText");
    static const char16_t* const kOutline = GAEB_NamePool::Intern(u"OutlineText");
    GXML_Object* complete = element->FindChild(kComplete, 0);
    GXML_Object* outline = complete ? complete->FindChild(kOutline, 0) : nullptr;
    if (!outline) outline = element->FindChild(kOutline, 0);
    if (outline) {
      members = TextMembersOf(element);
      membersFound = true;
      unread = ShortTextUnread(members, outline, target);
      if (unread) silentOutline = outline;
    }
    // Neither text read: the kit has nothing to do (its conversion would be made, not failed).
    skipped = (unread || !outline) && LongTextUnread(complete, target, detail);
  }
  // Neither text converted, both walked whole (or absent): nothing in them pins the description.
  if (skipped && !m_walkMetExtension) m_unpinnedTexts = {element, {silentOutline, detail}};
  // A conversion the kit could not make leaves the plain-text rebuild to do.
  const bool rtf =
      m_textConverter && (skipped || m_textConverter->DescriptionXmlToRtf(element, target, !unread));
  if (!membersFound || !skipped) {
    members = TextMembersOf(element);
    silentOutline = nullptr;
  }
  // A long text left out was walked whole: it holds no attribute either.
  const GXML_Object* const silent[2] = {silentOutline, skipped ? detail : nullptr};
  if (GXML_Object* complete = members.complete) {
    ApplyRows(complete, target, kGXP_CompleteText);
    if (!rtf)
      if (GXML_Object* detail = complete->FindMember(GXML_NO_DetailTxt))
        BuildLongTextComplements(detail, target);
    if (GXML_Object* outline = members.completeOutline) {
      if (GXML_Object* body = MemberOf(outline, GXML_NO_OutlTxt)) {
        ApplyRows(outline, target, kGXP_OutlineText);
        if (!rtf) BuildShortTextComplements(body, target);
      }
    }
    if (!MemberOf(complete, GXML_NO_ComplTSB) && BidderComplementBeside(complete, silent))
      static_cast<GAEB_Beschreibung*>(target)->LangtextTB().SetText(u"J");
  }
  if (GXML_Object* outline = members.outline) {
    ApplyRows(outline, target, kGXP_OutlineText);
    if (!rtf)
      if (GXML_Object* body = MemberOf(outline, GXML_NO_OutlTxt))
        BuildShortTextComplements(body, target);
  }
  ConvertForeignChildren(element, target, false);
  // Every description of the target is made here and changed nowhere else: noted once done, while
  // it is at hand.
  if (!m_checkMayChange) m_checkMayChange = DescriptionCheckMayChange(*static_cast<GAEB_Beschreibung*>(target));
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
