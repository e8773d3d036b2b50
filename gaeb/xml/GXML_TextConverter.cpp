#include "gaeb/xml/GXML_TextConverter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_ObjectBase.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/GAEB_TextComplements.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_ConverterKitApi.h"
#include "gaeb/xml/GXML_Element.h"
#include "gaeb/xml/GXML_Error.h"
#include "gaeb/xml/GXML_Reader.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_Writer.h"
#include "platform/codepage.h"
#include "platform/kits.h"

GAEB_String GXML_ConverterKit::VersionText;

namespace {

// The entry points in the order the binding resolves them; all but gtcGetBuildVersion and our
// own kit's four are required, also the two the program never calls.
#define GXML_KIT_ENTRIES(X)                                         \
  X(gtcConvCreate, gtcConvCreate_t, true)                           \
  X(gtcConvCreateEx, gtcConvCreateEx_t, true)                       \
  X(gtcConvFree, gtcConvFree_t, true)                               \
  X(gtcRtfAddK, gtcRtfAdd_t, true)                                  \
  X(gtcRtfAddL, gtcRtfAdd_t, true)                                  \
  X(gtcRtfAddA, gtcRtfAdd_t, true)                                  \
  X(gtcRtfAddAK, gtcRtfAdd_t, true)                                 \
  X(gtcRtf2gxml, gtcRtf2gxml_t, true)                               \
  X(gtcGxml2RtfL, gtcGxml2RtfL_t, true)                             \
  X(gtcGxml2RtfK, gtcGxml2RtfK_t, true)                             \
  X(gtcGxml2RtfSetDefaults, gtcGxml2RtfSetDefaults_t, true)         \
  X(gtcRtf2gxmlSetInner, gtcRtf2gxmlSetInner_t, true)               \
  X(gtcRtfAddF, gtcRtfAddF_t, true)                                 \
  X(gtcGxml2RtfF, gtcGxml2RtfF_t, true)                             \
  X(gtcGetVersion, gtcGetVersion_t, true)                           \
  X(gtcGetBuildVersion, gtcGetBuildVersion_t, false)                \
  X(gtcConvSetGaebDaXmlVersion, gtcConvSetGaebDaXmlVersion_t, true) \
  X(gtcRtf2gxmlEvents, gtcRtf2gxmlEvents_t, false)                  \
  X(gtcGxml2RtfWalk, gtcGxml2RtfWalk_t, false)                      \
  X(gtcPlainAdd, gtcPlainAdd_t, false)                              \
  X(gtcGxml2RtfItems, gtcGxml2RtfItems_t, false)

std::string& SearchPathSetting() {
  static std::string folders;
  return folders;
}

bool& MarkupEventsSetting() {
  static bool use = true;
  return use;
}

bool& ItemsSetting() {
  static bool use = true;
  return use;
}

bool& PlainTextsSetting() {
  static bool use = true;
  return use;
}

// The newer name in every folder first, then the older one.
void* OpenKitModule() {
  const std::vector<std::string> folders = platform::KitSearchFolders(SearchPathSetting());
  for (const char* name : GXML_CONVERTER_KIT_NAMES)
    if (void* module = platform::OpenKit(name, folders)) return module;
  return nullptr;
}

template <class F, class... Args>
int Guarded(F entry, Args... args) {
  if (!entry) return 0;
  try {
    return entry(args...);
  } catch (...) {
    return 0;
  }
}

}  // namespace

struct GXML_ConverterKit::Entries {
#define GXML_KIT_MEMBER(Name, Type, Required) Type Name = nullptr;
  GXML_KIT_ENTRIES(GXML_KIT_MEMBER)
#undef GXML_KIT_MEMBER
};

void GXML_SetConverterKitSearchPath(const std::string& folders) { SearchPathSetting() = folders; }
std::string GXML_ConverterKitSearchPath() { return SearchPathSetting(); }
void GXML_UseConverterKitEvents(bool use) { MarkupEventsSetting() = use; }
void GXML_UseConverterKitPlainTexts(bool use) { PlainTextsSetting() = use; }
void GXML_UseConverterKitItems(bool use) { ItemsSetting() = use; }

// ---------------------------------------------------------------- the binding

GXML_ConverterKit::GXML_ConverterKit() : m_entries(std::make_unique<Entries>()) {}

GXML_ConverterKit::~GXML_ConverterKit() { Unload(); }

bool GXML_ConverterKit::Load() {
  if (m_tried) return m_module != nullptr;
  m_module = OpenKitModule();
  *m_entries = Entries();
  if (!m_module) {
    m_tried = true;
    return false;
  }
  bool complete = true;
#define GXML_KIT_RESOLVE(Name, Type, Required)                          \
  m_entries->Name = reinterpret_cast<Type>(platform::KitSymbol(m_module, #Name));     \
  if (Required && !m_entries->Name) complete = false;
  GXML_KIT_ENTRIES(GXML_KIT_RESOLVE)
#undef GXML_KIT_RESOLVE
  m_tried = true;
  // An incomplete kit stays loaded until Unload; it is never called.
  if (!complete) return false;
  const int v = GetVersion();
  VersionText.Format("%d.%d.%d", v / 100, (v / 10) % 10, v % 10);
  return true;
}

void GXML_ConverterKit::Unload() {
  if (m_tried && m_module) {
    platform::CloseKit(m_module);
    m_module = nullptr;
    *m_entries = Entries();
  }
}

bool GXML_ConverterKit::HasBuildVersion() const { return m_entries->gtcGetBuildVersion != nullptr; }
bool GXML_ConverterKit::HasRtf2gxmlEvents() const {
  return m_entries->gtcRtf2gxmlEvents != nullptr;
}

int GXML_ConverterKit::ConvCreate(int flags) { return Guarded(m_entries->gtcConvCreate, flags); }
int GXML_ConverterKit::ConvFree(int handle) { return Guarded(m_entries->gtcConvFree, handle); }
int GXML_ConverterKit::RtfAddK(int handle, const char* rtf) {
  return Guarded(m_entries->gtcRtfAddK, handle, rtf);
}
int GXML_ConverterKit::RtfAddL(int handle, const char* rtf) {
  return Guarded(m_entries->gtcRtfAddL, handle, rtf);
}
int GXML_ConverterKit::RtfAddA(int handle, const char* rtf) {
  return Guarded(m_entries->gtcRtfAddA, handle, rtf);
}
int GXML_ConverterKit::RtfAddAK(int handle, const char* rtf) {
  return Guarded(m_entries->gtcRtfAddAK, handle, rtf);
}
int GXML_ConverterKit::RtfAddF(int handle, const char* rtf, const char16_t* element) {
  return Guarded(m_entries->gtcRtfAddF, handle, rtf, element);
}
int GXML_ConverterKit::Rtf2gxmlSetInner(int handle, int inner) {
  return Guarded(m_entries->gtcRtf2gxmlSetInner, handle, inner);
}
int GXML_ConverterKit::Rtf2gxml(int handle, const char16_t** xml, const char16_t** errors,
                                int inner) {
  return Guarded(m_entries->gtcRtf2gxml, handle, xml, errors, inner);
}
int GXML_ConverterKit::Rtf2gxmlEvents(int handle, const gtcMarkupEvents* events,
                                      const char16_t** errors, int form) {
  return Guarded(m_entries->gtcRtf2gxmlEvents, handle, events, errors, form);
}
bool GXML_ConverterKit::HasPlainAdd() const { return m_entries->gtcPlainAdd != nullptr; }
int GXML_ConverterKit::PlainAdd(int handle, int part, const gtcPlainPart* parts, int count) {
  return Guarded(m_entries->gtcPlainAdd, handle, part, parts, count);
}
bool GXML_ConverterKit::HasGxml2RtfWalk() const { return m_entries->gtcGxml2RtfWalk != nullptr; }
int GXML_ConverterKit::Gxml2RtfWalk(int handle, gtcElementWalk_t walk, void* walkContext,
                                    const char** rtf, const char16_t** errors) {
  return Guarded(m_entries->gtcGxml2RtfWalk, handle, walk, walkContext, rtf, errors);
}
bool GXML_ConverterKit::HasGxml2RtfItems() const { return m_entries->gtcGxml2RtfItems != nullptr; }
int GXML_ConverterKit::Gxml2RtfItems(int handle, const gtcTextItem* items, int count,
                                     const char** rtf, const char16_t** errors) {
  return Guarded(m_entries->gtcGxml2RtfItems, handle, items, count, rtf, errors);
}
int GXML_ConverterKit::Gxml2RtfL(int handle, const char16_t* xml, const char** rtf,
                                 unsigned char images, const char16_t** errors) {
  return Guarded(m_entries->gtcGxml2RtfL, handle, xml, rtf, images, errors);
}
int GXML_ConverterKit::Gxml2RtfK(int handle, const char16_t* xml, const char** rtf,
                                 const char16_t** errors) {
  return Guarded(m_entries->gtcGxml2RtfK, handle, xml, rtf, errors);
}
int GXML_ConverterKit::Gxml2RtfSetDefaults(int handle, const char16_t* defaults) {
  return Guarded(m_entries->gtcGxml2RtfSetDefaults, handle, defaults);
}
int GXML_ConverterKit::GetVersion() { return Guarded(m_entries->gtcGetVersion); }
int GXML_ConverterKit::GetBuildVersion(int handle, const char** version) {
  return Guarded(m_entries->gtcGetBuildVersion, handle, version);
}
int GXML_ConverterKit::ConvSetGaebDaXmlVersion(int handle, const char* version) {
  return Guarded(m_entries->gtcConvSetGaebDaXmlVersion, handle, version);
}

// ---------------------------------------------------------------- RTF preparation

bool GXML_IsRtfText(const char16_t* text) { return GAEB_IsRtfText(text); }

namespace {
// The mark is looked for in the first ten characters, the length compared with at most ten.
constexpr std::size_t kRtfLook = 12;
}  // namespace

bool GXML_IsRtfStart(const char16_t* text) {
  if (!text) return false;
  std::size_t length = 0;
  while (length < kRtfLook && text[length]) ++length;
  return GAEB_IsRtfText(std::u16string_view(text, length));
}

bool GXML_IsNarrowRtfStart(const char* text) {
  if (!text) return false;
  std::size_t length = 0;
  while (length < kRtfLook && text[length]) ++length;
  return GAEB_IsRtfText(std::string_view(text, length));
}

namespace {

// One character of plain text as RTF: the three characters RTF reserves are escaped, so text
// such as "C:\Bau" or "{Pos}" stays text instead of becoming markup.
void AppendRtfChar(std::string& out, char16_t ch) {
  if (ch == u'\r') return;
  if (ch == u'\n') {
    out += "}\\line{";
  } else if (ch == u'\\' || ch == u'{' || ch == u'}') {
    out += '\\';
    out += static_cast<char>(ch);
  } else if (ch <= 0xFF) {
    // The narrow form takes the byte as it is (Latin-1 code = Windows-1252 byte there).
    out += static_cast<char>(ch);
  } else {
    out += "\\u";
    out += std::to_string(static_cast<unsigned>(ch));
    out += ';';
  }
}

// The characters of plain text that go into RTF as they are: up to 0xFF but the three RTF
// reserves and the line breaks.
struct PlainRtfBytes {
  bool plain[256];
  constexpr PlainRtfBytes() : plain() {
    for (int c = 1; c < 256; ++c)
      plain[c] = c != '\r' && c != '\n' && c != '\\' && c != '{' && c != '}';
  }
};
constexpr PlainRtfBytes kPlainRtfBytes;

// Long texts of a plain bill pass here once per text on import: past the first aligned block
// the end of a run is searched eight units at once. An aligned load never crosses a page, so
// reading beyond the NUL within the block is safe; address-checked builds take the plain loop,
// which reads no further.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GXML_PLAIN_RUN_SCALAR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__SSE2__)
#define GXML_PLAIN_RUN_SCALAR 1
#endif

#if !defined(GXML_PLAIN_RUN_SCALAR)
// Two bits for each of the eight units that ends a run: beyond Latin-1, the three RTF reserves
// and the NUL and line breaks, with the control characters up to CR, which go as they are
// either way (AppendRtfChar): the range is one test.
inline unsigned PlainRtfStops(__m128i units) {
  // Units from 14 to 0xFF map to 0..0xF1; the others to more.
  const __m128i shifted = _mm_sub_epi16(units, _mm_set1_epi16(14));
  const __m128i inRange = _mm_cmpeq_epi16(
      _mm_subs_epu16(shifted, _mm_set1_epi16(static_cast<short>(0xFF - 14))),
      _mm_setzero_si128());
  const __m128i reserved =
      _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('\\')),
                   _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('{')),
                                _mm_cmpeq_epi16(units, _mm_set1_epi16('}'))));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(reserved, inRange))) ^ 0xFFFFu;
}
#endif

// Appends the run of characters that go into RTF as they are, from `p` on, narrowed; answers
// its end. The units are narrowed as they are looked at, eight at once, into a chunk that goes
// into `out` whole.
const char16_t* AppendPlainRun(std::string& out, const char16_t* p) {
  char chunk[256];
  std::size_t n = 0;
#if !defined(GXML_PLAIN_RUN_SCALAR)
  for (; reinterpret_cast<std::uintptr_t>(p) & 15; ++p) {
    if (!(*p <= 0xFF && kPlainRtfBytes.plain[*p])) {
      out.append(chunk, n);
      return p;
    }
    chunk[n++] = static_cast<char>(*p);
  }
  for (;; p += 8) {
    const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    if (n + 8 > sizeof chunk) {
      out.append(chunk, n);
      n = 0;
    }
    // Units beyond Latin-1 saturate; they lie behind the run's end and are not taken.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(chunk + n), _mm_packus_epi16(units, units));
    if (const unsigned stops = PlainRtfStops(units)) {
      const unsigned taken = static_cast<unsigned>(__builtin_ctz(stops)) / 2;
      out.append(chunk, n + taken);
      return p + taken;
    }
    n += 8;
  }
#else
  for (; *p <= 0xFF && kPlainRtfBytes.plain[*p]; ++p) {
    if (n == sizeof chunk) {
      out.append(chunk, n);
      n = 0;
    }
    chunk[n++] = static_cast<char>(*p);
  }
  out.append(chunk, n);
  return p;
#endif
}

// A group of plain text, written straight behind what `out` holds.
void AppendPlainGroup(std::string& out, const char16_t* text) {
  out += '{';
  for (const char16_t* p = text; p && *p;) {
    p = AppendPlainRun(out, p);
    // A line break of the text's own, CR LF as a rule, is the usual end of a run.
    while (*p == u'\r') ++p;
    if (*p == u'\n') {
      out.append("}\\line{", 7);
      ++p;
      continue;
    }
    if (!*p) break;
    AppendRtfChar(out, *p++);
  }
  out += '}';
}

// A group's bytes are put together first and appended at once: appending them one by one costs
// many times the conversion itself.
void AppendPlainGroup(GAEB_String& out, const char16_t* text) {
  thread_local std::string group;
  group.clear();
  AppendPlainGroup(group, text);
  out.Append(group.c_str());
}

// The complement layout of a text (GXML_TextComplementsToRtf) into `out`.
void AppendComplementsRtf(std::string& out, GAEB_LVText& field) {
  GAEB_TextComplements& parts = field.GetTextComplements();
  out += "{\\rtf1\\ansi ";
  int number = 0;
  const int count = parts.GetCount();
  for (int i = 0; i < count; ++i) {
    if (!parts.IsComplement(i)) {
      AppendPlainGroup(out, parts.GetText(i));
      continue;
    }
    ++number;
    const std::string n = std::to_string(number);
    const char* kind = parts.IsBidder(i) ? "TB" : "TA";
    // The label goes through the same escaping: it is text of the tender.
    std::string label;
    for (const char16_t* p = parts.GetMarkLabel(i); p && *p; ++p) AppendRtfChar(label, *p);
    out += "{\\bkmkstart ";
    out += kind;
    out += label;
    out += "}";
    AppendPlainGroup(out, parts.GetCaption(i));
    out += "{\\bkmkstart Feld";
    out += n;
    out += "}";
    AppendPlainGroup(out, parts.GetText(i));
    out += "{\\bkmkend Feld";
    out += n;
    out += "}";
    AppendPlainGroup(out, parts.GetTail(i));
    out += "{\\bkmkend ";
    out += kind;
    out += label;
    out += "}";
  }
  out += "}";
}

}  // namespace

GAEB_String GXML_PlainTextToRtf(const GAEB_String& text) {
  GAEB_String source(text);
  GAEB_String out("{\\rtf1\\ansi ");
  AppendPlainGroup(out, source.GetWide());
  out.Append("}");
  return out;
}

GAEB_String GXML_PlainTextToRtfGroup(const GAEB_String& text) {
  GAEB_String source(text);
  GAEB_String out("");
  AppendPlainGroup(out, source.GetWide());
  return out;
}

GAEB_String GXML_TextComplementsToRtf(GAEB_LVText& field) {
  std::string out;
  AppendComplementsRtf(out, field);
  return GAEB_String(out.c_str());
}

// ---------------------------------------------------------------- names of the markup

inline bool GXML_MarkupNames::Holds(const Key& key, const void* info, const char16_t* name,
                                    bool constant) {
  if (key.address != name || key.info != info) return false;
  // Both times a constant name: the address has held these characters all along.
  if (constant && key.constant) return true;
  // Four at a time; each character is read only behind equal ones, never past the name's end.
  std::size_t i = 0;
  for (; i + 4 <= key.length; i += 4) {
    if (name[i] != key.text[i] || name[i + 1] != key.text[i + 1] ||
        name[i + 2] != key.text[i + 2] || name[i + 3] != key.text[i + 3])
      return false;
  }
  for (; i < key.length; ++i)
    if (name[i] != key.text[i]) return false;
  return name[key.length] == 0;
}

bool GXML_MarkupNames::Remember(Key& key, const void* info, const char16_t* name, bool constant) {
  key.address = nullptr;  // what the slot held goes, also when the name is not kept
  std::size_t length = 0;
  while (name[length] != 0) {
    if (length == kMaxName) return false;
    key.text[length] = name[length];
    ++length;
  }
  key.text[length] = 0;
  key.length = length;
  key.constant = constant;
  key.info = info;
  key.address = name;
  return true;
}

template <class Slot, std::size_t N>
inline Slot& GXML_MarkupNames::Find(Slot (&slots)[N], const void* info, const char16_t* name,
                                    bool constant, bool& found) {
  constexpr std::size_t kWays = 4;
  static_assert(N % kWays == 0 && ((N / kWays) & (N / kWays - 1)) == 0);
  const auto mixed = (reinterpret_cast<std::uintptr_t>(info) >> 3) * 0x9E3779B97F4A7C15ull ^
                     (reinterpret_cast<std::uintptr_t>(name) >> 1) * 0xC2B2AE3D27D4EB4Full;
  Slot* place = slots + (static_cast<std::size_t>(mixed >> 40) & (N / kWays - 1)) * kWays;
  for (std::size_t i = 0; i < kWays; ++i) {
    if (Holds(place[i].key, info, name, constant)) {
      found = true;
      return place[i];
    }
  }
  found = false;
  for (std::size_t i = 0; i < kWays; ++i)
    if (!place[i].key.address) return place[i];
  return place[m_turn++ % kWays];
}

const GXML_MemberInfo* GXML_MarkupNames::Member(GXML_Object* parent, const char16_t* name,
                                                bool constant) {
  const GXML_ClassInfo* info = parent->Info();
  if (!info || !name) return nullptr;
  bool found = false;
  MemberSlot& slot = Find(m_members, info, name, constant, found);
  if (found) return slot.member;
  const GXML_MemberInfo* member = GXML_FindMemberByName(*info, name);
  if (Remember(slot.key, info, name, constant)) slot.member = member;
  return member;
}

GXML_MarkupNames::AttributeFacts GXML_MarkupNames::Attribute(GXML_Object* node,
                                                              const char16_t* name,
                                                              bool constant) {
  if (!name) return {};
  // LookupAttribute answers from the node's class alone.
  const GXML_ClassInfo* info = node->Info();
  bool found = false;
  AttributeSlot& slot = Find(m_attributes, info, name, constant, found);
  if (found) return slot.facts;
  AttributeFacts facts;
  facts.pooled = GAEB_NamePool::Intern(name);
  facts.declared = node->LookupAttribute(name) != nullptr;
  facts.xmlns = GAEB_StrEqualNoCase(name, u"xmlns");
  facts.mentionsXmlns = std::u16string_view(name).find(u"xmlns") != std::u16string_view::npos;
  if (Remember(slot.key, info, name, constant)) slot.facts = facts;
  return facts;
}

// ---------------------------------------------------------------- the markup builder

// Builds the nodes of a converted text straight from the converter kit's markup events: the
// nodes, texts, positions and messages that reading the kit's markup text into the node would
// give (GXML_Object::ParseInnerXml), without the text. The kit's markup is well-formed, on one
// line, and its texts hold no control character but the tab; the builder relies on that.
class GXML_MarkupBuilder {
 public:
  // The events fill `target` (at `depth`, its GetDepth) as further content of it.
  GXML_MarkupBuilder(GXML_Object* target, int depth);
  ~GXML_MarkupBuilder();
  GXML_MarkupBuilder(const GXML_MarkupBuilder&) = delete;
  GXML_MarkupBuilder& operator=(const GXML_MarkupBuilder&) = delete;

  const gtcMarkupEvents& Events() const { return m_events; }

 private:
  struct Frame {
    GXML_Object* node;
    int depth;
    bool elementSeen;  // a text behind an element child is a text node of its own
  };
  // The builder's buffers, kept with their room from one text to the next on a thread: a
  // builder lives for one text, and allocating them anew cost more than the nodes' texts.
  struct Room {
    std::vector<Frame> frames;
    std::u16string value;
    std::u16string wide;  // a wide text's units; its size only grows, kept as room
    std::string narrow;
    GXML_MarkupNames names;
    bool inUse = false;
  };
  static Room& SharedRoom();

  static void OnStart(void* self, const char16_t* name, const gtcMarkupAttribute* attributes,
                      int count, int column, int tagEnd, int empty);
  static void OnEnd(void* self);
  static void OnText(void* self, const char16_t* text, int length, int column, int references);
  static void OnConstantNames(void* self);

  void Start(const char16_t* name, const gtcMarkupAttribute* attributes, int count, int column,
             int tagEnd, bool empty);
  void Text(std::u16string_view text, int column, bool references);
  // `count` above 0.
  bool SetAttributes(GXML_Object* node, const gtcMarkupAttribute* attributes, int count,
                     int tagEnd);
  bool TakeReport(GXML_Object* node, int column);
  void ReportLiteral(GXML_Object* node, int severity, int column, const char16_t* templ,
                     std::initializer_list<GAEB_String> args);

  gtcMarkupEvents m_events;
  bool m_preserve;
  bool m_constantNames = false;  // the kit's names are constant texts (OnConstantNames)
  std::unique_ptr<Room> m_own;  // only while another builder holds the shared room
  Room& m_room;
  std::vector<Frame>& m_frames;
  long m_skipping = 0;  // open elements of one skipped for its depth
  GAEB_MessageCap m_cap;
  std::u16string& m_value;
  std::u16string& m_wide;
  std::string& m_narrow;
  GXML_MarkupNames& m_names;
};

namespace {

constexpr int kMarkupSyntaxCode = 20;  // the reader's syntax messages

// Narrows `length` units of a text into `out`, a tab as a blank with `blankTabs`; false at the
// first unit beyond ASCII (`out` holds anything then). Eight units at a time: a converted
// text's runs pass here one by one.
bool GXML_NarrowAsciiRun(const char16_t* from, std::size_t length, bool blankTabs, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi16(u'\t');
  const __m128i tabToBlank = _mm_set1_epi16(blankTabs ? u' ' - u'\t' : 0);
  for (; i + 8 <= length; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    // Nonzero where a unit is beyond ASCII.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)),
                                          _mm_setzero_si128())) != 0xFFFF)
      return false;
    v = _mm_add_epi16(v, _mm_and_si128(_mm_cmpeq_epi16(v, tab), tabToBlank));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
  }
#endif
  for (; i < length; ++i) {
    const char16_t c = from[i];
    if (c >= 0x80) return false;
    out[i] = static_cast<char>(blankTabs && c == u'\t' ? u' ' : c);
  }
  return true;
}

// Tabs become blanks in `length` units, eight at a time: a text beyond ASCII passes here whole.
void GXML_BlankTabs(char16_t* text, std::size_t length) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi16(u'\t');
  const __m128i tabToBlank = _mm_set1_epi16(u' ' - u'\t');
  for (; i + 8 <= length; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i tabs = _mm_cmpeq_epi16(v, tab);
    if (_mm_movemask_epi8(tabs) == 0) continue;
    v = _mm_add_epi16(v, _mm_and_si128(tabs, tabToBlank));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + i), v);
  }
#endif
  for (; i < length; ++i)
    if (text[i] == u'\t') text[i] = u' ';
}

// The namespace text of the reader's messages.
GAEB_String MarkupNamespaceText(GXML_Object* node) {
  std::u16string both(GXML_NAMESPACE_30);
  both += u' ';
  both += GXML_NAMESPACE_31;
  return GXML_DocumentNamespaceText(node, both.c_str());
}

}  // namespace

GXML_MarkupBuilder::Room& GXML_MarkupBuilder::SharedRoom() {
  thread_local Room room;
  return room;
}

GXML_MarkupBuilder::GXML_MarkupBuilder(GXML_Object* target, int depth)
    : m_own(SharedRoom().inUse ? std::make_unique<Room>() : nullptr),
      m_room(m_own ? *m_own : SharedRoom()),
      m_frames(m_room.frames),
      m_value(m_room.value),
      m_wide(m_room.wide),
      m_narrow(m_room.narrow),
      m_names(m_room.names) {
  m_room.inUse = true;
  m_frames.clear();
  m_events.context = this;
  m_events.start = &GXML_MarkupBuilder::OnStart;
  m_events.end = &GXML_MarkupBuilder::OnEnd;
  m_events.text = &GXML_MarkupBuilder::OnText;
  m_events.constantNames = &GXML_MarkupBuilder::OnConstantNames;
  GXML_GAEB* root = target ? target->GetXmlRoot() : nullptr;
  m_preserve = root ? root->GetOptions().xmlPreserve : true;
  if (target) m_frames.push_back(Frame{target, depth, false});
}

GXML_MarkupBuilder::~GXML_MarkupBuilder() {
  m_frames.clear();
  // A rare long text's room is not kept for the short ones after it.
  constexpr std::size_t kKept = 1 << 16;
  if (m_value.capacity() > kKept) std::u16string().swap(m_value);
  if (m_wide.capacity() > kKept) std::u16string().swap(m_wide);
  if (m_narrow.capacity() > kKept) std::string().swap(m_narrow);
  m_room.inUse = false;
}

void GXML_MarkupBuilder::OnStart(void* self, const char16_t* name,
                                 const gtcMarkupAttribute* attributes, int count, int column,
                                 int tagEnd, int empty) {
  static_cast<GXML_MarkupBuilder*>(self)->Start(name ? name : u"", attributes, count, column,
                                                tagEnd, empty != 0);
}

void GXML_MarkupBuilder::OnEnd(void* self) {
  auto* builder = static_cast<GXML_MarkupBuilder*>(self);
  if (builder->m_skipping > 0) {
    --builder->m_skipping;
    return;
  }
  // The target itself is never ended: its content is all the events give.
  if (builder->m_frames.size() > 1) builder->m_frames.pop_back();
}

void GXML_MarkupBuilder::OnConstantNames(void* self) {
  static_cast<GXML_MarkupBuilder*>(self)->m_constantNames = true;
}

void GXML_MarkupBuilder::OnText(void* self, const char16_t* text, int length, int column,
                                int references) {
  if (!text || length <= 0) return;
  static_cast<GXML_MarkupBuilder*>(self)->Text(
      std::u16string_view(text, static_cast<std::size_t>(length)), column, references != 0);
}

void GXML_MarkupBuilder::ReportLiteral(GXML_Object* node, int severity, int column,
                                       const char16_t* templ,
                                       std::initializer_list<GAEB_String> args) {
  GAEB_String list[4];
  int count = 0;
  for (const GAEB_String& a : args)
    if (count < 4) list[count++] = a;
  const GAEB_String text = GAEB_FormatMessage(templ, list, count);
  GXML_ReportMessage(node->GetXmlRoot(), node, severity, kMarkupSyntaxCode, 0, column,
                     GAEB_String(GAEB_NameOf(node)), GAEB_MESSAGE_LITERAL, text);
}

// The reader's cap of findings per text; its note stands where the reader stood, at the ">" of
// the tag concerned.
bool GXML_MarkupBuilder::TakeReport(GXML_Object* node, int column) {
  return m_cap.Take([&](const GAEB_String&) {
    ReportLiteral(node, GAEB_SEVERITY_WARNING, column, GAEB_TEXT_TOO_MANY_MESSAGES, {});
  });
}

bool GXML_MarkupBuilder::SetAttributes(GXML_Object* node, const gtcMarkupAttribute* attributes,
                                       int count, int tagEnd) {
  bool hadXmlns = false;
  // What the second round needs of the first few; the kit gives no more than that. Set before
  // it is read: the room is not cleared for each element.
  constexpr int kKept = 8;
  struct Kept {
    bool declared, mentionsXmlns;
  } kept[kKept];
  for (int i = 0; i < count && i < GXML_MAX_ATTRIBUTES; ++i) {
    const gtcMarkupAttribute& a = attributes[i];
    if (!a.name) continue;
    const GXML_MarkupNames::AttributeFacts facts = m_names.Attribute(node, a.name, m_constantNames);
    if (i < kKept) kept[i] = {facts.declared, facts.mentionsXmlns};
    m_value.assign(a.value, static_cast<std::size_t>(a.valueLength));
    node->SetPooledAttribute(facts.pooled, m_value.c_str());
    if (facts.xmlns) {
      hadXmlns = true;
      if (m_value != GXML_NAMESPACE_30 && m_value != GXML_NAMESPACE_31)
        node->SetNamespace(2, GAEB_String(u""));
    }
  }
  if (GXML_NamespaceKind(node) != 0) return hadXmlns;
  for (int i = 0; i < count && i < GXML_MAX_ATTRIBUTES; ++i) {
    const char16_t* name = attributes[i].name;
    if (!name) continue;
    Kept facts;
    if (i < kKept) {
      facts = kept[i];
    } else {
      const GXML_MarkupNames::AttributeFacts asked = m_names.Attribute(node, name, m_constantNames);
      facts = {asked.declared, asked.mentionsXmlns};
    }
    if (facts.mentionsXmlns) continue;
    if (!facts.declared && TakeReport(node, tagEnd))
      GXML_ReportWarning(node, 23, -1, -1, GAEB_MSG_XML_UNKNOWN_ATTRIBUTE, GAEB_String(name),
                         MarkupNamespaceText(node), node->GetPathName());
  }
  return hadXmlns;
}

void GXML_MarkupBuilder::Start(const char16_t* name, const gtcMarkupAttribute* attributes,
                               int count, int column, int tagEnd, bool empty) {
  if (m_skipping > 0) {
    if (!empty) ++m_skipping;
    return;
  }
  if (m_frames.empty()) return;
  Frame& frame = m_frames.back();
  frame.elementSeen = true;
  GXML_Object* parent = frame.node;
  if (frame.depth + 1 > GAEB_MAX_TREE_DEPTH) {
    if (TakeReport(parent, tagEnd)) {
      GAEB_String limit;
      limit.Format("%d", GAEB_MAX_TREE_DEPTH);
      ReportLiteral(parent, GAEB_SEVERITY_ERROR, column, GXML_TEXT_TOO_DEEP,
                    {GAEB_String(name), limit});
    }
    if (!empty) m_skipping = 1;
    return;
  }
  const GXML_MemberInfo* member = m_names.Member(parent, name, m_constantNames);
  GXML_Object* child = member ? member->add(parent) : nullptr;
  if (child) {
    if (GXML_NamespaceKind(parent) != 0) child->SetNamespace(2, GAEB_String(u""));
    child->SetPosition(0, column);
    if (count > 0) SetAttributes(child, attributes, count, tagEnd);
  } else {
    child = GXML_CreateReadChild(parent, name);
    child->SetPosition(0, column);
    const bool ownNamespace = count > 0 && SetAttributes(child, attributes, count, tagEnd);
    if (GXML_NamespaceKind(parent) == 0 && !ownNamespace && TakeReport(child, tagEnd))
      GXML_ReportWarning(child, 22, -1, -1, GAEB_MSG_XML_UNKNOWN_ELEMENT, GAEB_String(name),
                         MarkupNamespaceText(parent), parent->GetPathName());
  }
  if (empty) return;
  const int depth = frame.depth + 1;  // `frame` may move with the push
  m_frames.push_back(Frame{child, depth, false});
}

void GXML_MarkupBuilder::Text(std::u16string_view text, int column, bool references) {
  if (m_skipping > 0 || m_frames.empty()) return;
  Frame& frame = m_frames.back();
  // What the reader keeps of the markup of this text. Character references stand for
  // themselves; blanks and tabs alone count only where text is mixed with elements; otherwise
  // without preserving, tabs become blanks and blanks at either end go.
  const char16_t* const chars = text.data();
  const std::size_t size = text.size();
  std::size_t first = 0;
  while (first < size && (chars[first] == u' ' || chars[first] == u'\t')) ++first;
  const bool visible = references || first < size;
  if (!visible && !GXML_HoldsMixedText(frame.node)) return;
  const bool blankTabs = !references && !m_preserve;
  std::size_t begin = 0, end = size;
  if (blankTabs && visible) {
    begin = first;
    while (end > begin && (chars[end - 1] == u' ' || chars[end - 1] == u'\t')) --end;
  }
  const std::size_t length = end - begin;
  const char16_t* const from = chars + begin;
  GXML_Object* node = frame.node;
  GXML_Object* holder = node;
  if (frame.elementSeen || node->HasText()) {
    holder = node->AddTextNode();
    holder->SetPosition(0, column);
  }
  // The text goes straight into the node's string. Narrow holds ASCII exactly, as the reader
  // stores it. What lies outside [begin, end) is blanks and tabs: the kept part alone tells
  // whether the text is ASCII, found while it is narrowed.
  if (length + 1 > m_narrow.size()) m_narrow.resize(std::max<std::size_t>(length + 1, 256));
  if (GXML_NarrowAsciiRun(from, length, blankTabs, m_narrow.data())) {
    m_narrow[length] = '\0';
    holder->GetTextObject().SetNarrow(m_narrow.data());
  } else {
    // Copied by hand into room kept as it is: assign's general way costs more than the copy.
    if (length + 1 > m_wide.size()) m_wide.resize(std::max<std::size_t>(length + 1, 256));
    std::memcpy(m_wide.data(), from, length * sizeof(char16_t));
    m_wide[length] = u'\0';
    if (blankTabs) GXML_BlankTabs(m_wide.data(), length);
    holder->GetTextObject().SetWide(m_wide.data(), length);
  }
}

// ---------------------------------------------------------------- the converter

GXML_TextConverter::GXML_TextConverter(unsigned char rtfImages)
    : m_rtfImages(rtfImages), m_kit(std::make_unique<GXML_ConverterKit>()) {}

GXML_TextConverter::~GXML_TextConverter() {
  if (m_handle != 0 && m_kit) m_kit->ConvFree(m_handle);
  m_handle = 0;
  if (m_kit) m_kit->Unload();
  m_kit.reset();
}

bool GXML_TextConverter::Open(GXML_Object* reportNode, const char16_t* version) {
  bool usable = m_kit && m_kit->Load();
  if (usable && m_handle != 0) return true;
  if (usable) {
    m_handle = m_kit->ConvCreate(0);
    // A handle of 0 is a converter the kit could not make: as good as no kit at all.
    if (m_handle == 0) usable = false;
  }
  if (!usable) {
    if (m_kit) m_kit->Unload();
    m_kit.reset();
    if (reportNode) reportNode->ReportError(24, -1, -1, GAEB_MSG_CONVERTER_NOT_LOADED);
    return false;
  }
  GAEB_String narrowVersion(version ? version : u"");
  m_kit->ConvSetGaebDaXmlVersion(m_handle, narrowVersion.GetNarrow());
  if (m_kit->HasBuildVersion()) {
    const char* build = nullptr;
    m_kit->GetBuildVersion(m_handle, &build);
    GXML_ConverterKit::VersionText = build ? build : "";
  }
  return true;
}

namespace {

// The field's value in the ANSI code page. RTF is ASCII as a rule (other characters go as \'xx
// or \u): a wide ASCII text is narrowed here without the code page's conversion, which gives
// the same bytes.
GAEB_String NarrowValue(GAEB_NumAlphanum& field) {
  GAEB_String* value = field.GetValue();
  if (!value || !value->IsWide()) return GAEB_String(field.GetNarrowValue());
  const char16_t* wide = value->GetWide();
  std::string narrow(value->GetLength(), '\0');
  for (std::size_t i = 0; i < narrow.size(); ++i) {
    if (wide[i] >= 0x80) return GAEB_String(field.GetNarrowValue());
    narrow[i] = static_cast<char>(wide[i]);
  }
  // The text ends at a NUL, as the conversion's does.
  return GAEB_String(narrow.c_str());
}

// The same bytes without a copy into a text of their own: the field's own narrow value, or the
// narrowed ASCII in `buffer`. Valid until the field or `buffer` changes.
const char* NarrowValueIn(GAEB_NumAlphanum& field, std::string& buffer) {
  GAEB_String* value = field.GetValue();
  if (!value || !value->IsWide()) return field.GetNarrowValue();
  if (!GAEB_NarrowAscii(std::u16string_view(value->GetWide(), value->GetLength()), buffer))
    return field.GetNarrowValue();
  return buffer.c_str();  // the kit reads up to the first NUL, as the conversion's text ends
}

// Whether a long-text field that is not empty holds RTF. A wide value is asked in place: the
// question needs its first characters only, not its length. A narrow one goes the field's way,
// which makes its wide form.
bool HoldsRtf(GAEB_LVText& field) {
  GAEB_String* value = field.GetValue();
  if (value && value->IsNarrow()) return GXML_IsNarrowRtfStart(value->GetNarrow());
  return value && value->IsWide() ? GXML_IsRtfStart(value->GetWide()) : field.IsRtf();
}

// The narrow RTF of such a field (`rtf`: HoldsRtf) as the kit takes it: as held, a plain text
// through the complement layout so that its complements arrive as bookmarks.
const char* StagedLongText(GAEB_LVText& field, bool rtf, std::string& buffer) {
  if (rtf) return NarrowValueIn(field, buffer);
  buffer.clear();
  AppendComplementsRtf(buffer, field);
  return buffer.c_str();
}

// A plain text's parts as the kit takes them (gtcPlainAdd), asked of the list in the order
// AppendComplementsRtf asks them.
const std::vector<gtcPlainPart>& PlainParts(GAEB_LVText& field) {
  thread_local std::vector<gtcPlainPart> parts;
  parts.clear();
  GAEB_TextComplements& list = field.GetTextComplements();
  const int count = list.GetCount();
  for (int i = 0; i < count; ++i) {
    gtcPlainPart& part = parts.emplace_back();
    if (!list.IsComplement(i)) {
      part = {0, 0, list.GetText(i), nullptr, nullptr, nullptr};
      continue;
    }
    part.complement = 1;
    part.bidder = list.IsBidder(i) ? 1 : 0;
    part.label = list.GetMarkLabel(i);
    part.caption = list.GetCaption(i);
    part.text = list.GetText(i);
    part.tail = list.GetTail(i);
  }
  return parts;
}

// Long texts are staged for the kit through a buffer each, kept from text to text.
struct StagingBuffers {
  std::string outline, detail;
};
StagingBuffers& Staging() {
  thread_local StagingBuffers buffers;
  return buffers;
}

GAEB_String StagedPlainOrRtf(GAEB_NumAlphanum& field) {
  if (field.IsEmpty()) return GAEB_String("");
  GAEB_String text(field.GetWideValue());
  if (!GXML_IsRtfText(text.GetWide())) return GXML_PlainTextToRtf(text);
  return NarrowValue(field);
}

// Removes `needle` until it no longer occurs, a new occurrence formed by a removal too. Such an
// occurrence overlaps the place of the removal, so the search goes on just before it.
void RemoveAll(std::u16string& text, std::u16string_view needle) {
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(needle, from)) != std::u16string::npos;) {
    text.erase(at, needle.size());
    from = at >= needle.size() ? at - needle.size() + 1 : 0;
  }
}

// The deepest nesting of converted text below its target (Description, CompleteText, DetailTxt,
// Text, table, tr, td, p, span), with room to spare.
constexpr int kMaxConvertedDepth = 16;

// Keeps what lies between the first "<name>" and the first "</name>" behind it.
void KeepInside(GAEB_String& xml, const char16_t* open, const char16_t* close) {
  int start = xml.Find(open);
  if (start >= 0) {
    xml = xml.Mid(static_cast<unsigned>(start) + std::char_traits<char16_t>::length(open));
    xml.GetWide();
  }
  const int end = xml.Find(close);
  if (end >= 0) {
    xml = xml.Left(static_cast<unsigned>(end));
    xml.GetWide();
  }
}

// ---------------------------------------------------------------- plain texts built directly
//
// A plain long text that our kit takes as its parts (gtcPlainAdd) comes back as events of a
// fixed small shape: per text piece "Text"/"TextOutlTxt" with spans and line breaks, per
// complement its caption, body and tail as one paragraph each. Where every unit of the text is
// one the kit hands over unchanged and the markup writes as it is, those events are made here
// straight from the parts, without the kit's staging, document and markup passes; any other
// text goes the kit's way.

// Units the kit hands over as they are and the markup writes unescaped: the code page reads
// the byte as itself, and it is neither a control character nor one of "&<>". Units beyond
// 0xFF are all such. In a label a quote would be escaped too.
struct GXML_PlainUnits {
  enum Kind : unsigned char { kPlain, kReturn, kFeed, kOther };
  Kind kinds[256];
  bool quote[256];  // kPlain units that an attribute value escapes
  bool candidatesCover = true;  // every unit but kPlain is a Candidate
  GXML_PlainUnits() {
    for (unsigned b = 0; b < 256; ++b) {
      const bool itself =
          b >= 0x20 && platform::ByteToUnicode(platform::CodePage::Ansi,
                                               static_cast<unsigned char>(b)) == b;
      kinds[b] = itself && b != u'&' && b != u'<' && b != u'>' ? kPlain : kOther;
      quote[b] = b == u'"';
      if (kinds[b] != kPlain && !Candidate(b)) candidatesCover = false;
    }
    kinds[static_cast<unsigned char>('\r')] = kReturn;
    kinds[static_cast<unsigned char>('\n')] = kFeed;
  }
  Kind Of(char16_t unit) const { return unit > 0xFF ? kPlain : kinds[unit]; }
  // Whether a unit may be other than kPlain: a control character, "&<>", or from DEL to 0x9F,
  // where the code page puts its own characters. Stretches are searched for them eight units at
  // once.
  static constexpr bool Candidate(unsigned unit) {
    return unit < 0x20 || unit == u'&' || unit == u'<' || unit == u'>' ||
           (unit >= 0x7F && unit <= 0x9F);
  }

  // The first unit from `p` on that is not kPlain. An aligned load never crosses a page, so
  // reading beyond the NUL within the block is safe.
  const char16_t* PlainEnd(const char16_t* p) const {
#if !defined(GXML_PLAIN_RUN_SCALAR)
    if (candidatesCover) {
      for (; reinterpret_cast<std::uintptr_t>(p) & 15; ++p)
        if (Of(*p) != kPlain) return p;
      const __m128i zero = _mm_setzero_si128();
      for (;; p += 8) {
        const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(units, _mm_set1_epi16(0x1F)), zero);
        const __m128i high = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(0x7F)), _mm_set1_epi16(0x20)),
            zero);
        const __m128i markup =
            _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'&')),
                         _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'<')),
                                      _mm_cmpeq_epi16(units, _mm_set1_epi16(u'>'))));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, high), markup)));
        while (mask != 0) {
          const unsigned at = static_cast<unsigned>(__builtin_ctz(mask)) / 2;
          if (Of(p[at]) != kPlain) return p + at;
          mask &= ~(3u << (2 * at));  // both bytes of the unit
        }
      }
    }
#endif
    while (Of(*p) == kPlain) ++p;
    return p;
  }
};

const GXML_PlainUnits& PlainUnits() {
  static const GXML_PlainUnits units;
  return units;
}

// The kit's document of a plain text, flat: runs and line breaks, each flow at most one open
// paragraph of them, the texts in one buffer.
class GXML_PlainPlan {
 public:
  struct Inline {
    std::uint32_t start, length;  // length 0: a line break (runs are never empty)
  };
  struct Flow {
    std::uint32_t first = 0, count = 0;
  };
  struct Piece {
    bool complement = false, bidder = false;
    std::uint32_t labelStart = 0, labelLength = 0;
    Flow flow, caption, body, tail;
  };
  struct Text {
    std::uint32_t firstPiece, pieceCount;
  };

  void Clear() {
    m_chars.clear();
    m_inlines.clear();
    m_pieces.clear();
  }

  // The pieces of one text, as the kit's PlainBuilder makes them; false where the text is not
  // one for this way.
  bool Add(GAEB_TextComplements& list, Text& text) {
    const std::size_t firstPiece = m_pieces.size();
    m_open = static_cast<std::uint32_t>(m_inlines.size());
    m_pieces.emplace_back();
    // A text without marks is read in place: its one part would be a copy of the whole text.
    std::u16string_view whole;
    const bool pending = list.PendingText(whole);
    if (pending && !Group(whole.data())) return false;
    const int count = pending ? 0 : list.GetCount();
    for (int i = 0; i < count; ++i) {
      if (!list.IsComplement(i)) {
        if (!Group(list.GetText(i))) return false;
        continue;
      }
      const std::uint32_t labelStart = static_cast<std::uint32_t>(m_chars.size());
      if (!Label(list.GetMarkLabel(i))) return false;
      Flush(m_pieces.back().flow);
      Piece& piece = m_pieces.emplace_back();
      piece.complement = true;
      piece.bidder = list.IsBidder(i);
      piece.labelStart = labelStart;
      piece.labelLength = static_cast<std::uint32_t>(m_chars.size()) - labelStart;
      if (!Group(list.GetCaption(i))) return false;
      Flush(m_pieces.back().caption);
      if (!Group(list.GetText(i))) return false;
      Flush(m_pieces.back().body);
      if (!Group(list.GetTail(i))) return false;
      Flush(m_pieces.back().tail);
      m_pieces.emplace_back();
    }
    Flush(m_pieces.back().flow);
    // Text pieces that stayed empty carry nothing.
    const auto kept =
        std::remove_if(m_pieces.begin() + static_cast<std::ptrdiff_t>(firstPiece), m_pieces.end(),
                       [](const Piece& p) { return !p.complement && p.flow.count == 0; });
    m_pieces.erase(kept, m_pieces.end());
    text = {static_cast<std::uint32_t>(firstPiece),
            static_cast<std::uint32_t>(m_pieces.size() - firstPiece)};
    return true;
  }

  const Piece& PieceAt(std::uint32_t i) const { return m_pieces[i]; }
  const Inline& InlineAt(std::uint32_t i) const { return m_inlines[i]; }
  std::u16string_view Chars(std::uint32_t start, std::uint32_t length) const {
    return std::u16string_view(m_chars.data() + start, length);
  }

 private:
  // One group's text: runs between line feeds, carriage returns left out; the open paragraph
  // goes on across groups.
  bool Group(const char16_t* text) {
    if (!text) return true;
    const GXML_PlainUnits& units = PlainUnits();
    for (const char16_t* p = text;;) {
      const char16_t* const from = p;
      p = units.PlainEnd(p);
      const GXML_PlainUnits::Kind kind = units.Of(*p);
      if (p != from) {
        const auto length = static_cast<std::uint32_t>(p - from);
        if (m_inlines.size() == m_open || m_inlines.back().length == 0)
          m_inlines.push_back({static_cast<std::uint32_t>(m_chars.size()), 0});
        m_inlines.back().length += length;
        m_chars.append(from, length);
      }
      if (kind == GXML_PlainUnits::kReturn) {
        ++p;
      } else if (kind == GXML_PlainUnits::kFeed) {
        m_inlines.push_back({0, 0});
        ++p;
      } else {
        return *p == 0;
      }
    }
  }

  // The bookmark's name as the reader keeps it, 64 characters with its "TA"/"TB".
  bool Label(const char16_t* label) {
    constexpr std::size_t kMaxLabel = 62;
    const GXML_PlainUnits& units = PlainUnits();
    std::size_t kept = 0;
    for (const char16_t* p = label; p && *p; ++p) {
      const GXML_PlainUnits::Kind kind = units.Of(*p);
      if (kind == GXML_PlainUnits::kReturn) continue;
      if (kind != GXML_PlainUnits::kPlain || (*p <= 0xFF && units.quote[*p])) return false;
      if (kept < kMaxLabel) {
        m_chars.push_back(*p);
        ++kept;
      }
    }
    return true;
  }

  void Flush(Flow& flow) {
    const auto end = static_cast<std::uint32_t>(m_inlines.size());
    flow = {m_open, end - m_open};
    m_open = end;
  }

  std::u16string m_chars;
  std::vector<Inline> m_inlines;
  std::vector<Piece> m_pieces;
  std::uint32_t m_open = 0;  // the first inline of the open paragraph
};

// The kit's markup events of a plan, with the columns its markup text would have.
class GXML_PlainEvents {
 public:
  GXML_PlainEvents(const gtcMarkupEvents& events, const GXML_PlainPlan& plan)
      : m_events(events), m_plan(plan) {}

  void Start(std::u16string_view name, const gtcMarkupAttribute* attributes = nullptr,
             int count = 0) {
    std::size_t length = 1 + name.size();  // "<name"
    for (int i = 0; i < count; ++i)         // ' name="value"'
      length += std::char_traits<char16_t>::length(attributes[i].name) + 4 +
                static_cast<std::size_t>(attributes[i].valueLength);
    const int column = m_column;
    m_column += static_cast<int>(length + 1);
    m_events.start(m_events.context, name.data(), count ? attributes : nullptr, count, column,
                   m_column - 1, 0);
  }
  void End(std::u16string_view name) {
    m_column += static_cast<int>(name.size() + 3);  // "</name>"
    m_events.end(m_events.context);
  }

  // DetailTxt's content (`multiLine` false) or OutlTxt's.
  void Content(const GXML_PlainPlan::Text& text, bool multiLine) {
    const std::u16string_view textName = multiLine ? u"TextOutlTxt" : u"Text";
    for (std::uint32_t i = 0; i < text.pieceCount; ++i) {
      const GXML_PlainPlan::Piece& piece = m_plan.PieceAt(text.firstPiece + i);
      if (!piece.complement) {
        Start(textName);
        Inlines(piece.flow);
        End(textName);
        continue;
      }
      const std::u16string_view kind = piece.bidder ? u"Bidder" : u"Owner";
      const gtcMarkupAttribute attributes[2] = {
          {u"MarkLbl", m_plan.Chars(piece.labelStart, 0).data(),
           static_cast<int>(piece.labelLength)},
          {u"Kind", kind.data(), static_cast<int>(kind.size())}};
      Start(u"TextComplement", attributes, 2);
      // Caption and tail only when they hold something; the body always.
      if (piece.caption.count) Part(u"ComplCaption", piece.caption);
      Part(u"ComplBody", piece.body);
      if (piece.tail.count) Part(u"ComplTail", piece.tail);
      End(u"TextComplement");
    }
  }

 private:
  void Part(std::u16string_view name, const GXML_PlainPlan::Flow& flow) {
    Start(name);
    if (flow.count) {
      Start(u"p");
      Inlines(flow);
      End(u"p");
    }
    End(name);
  }

  void Inlines(const GXML_PlainPlan::Flow& flow) {
    for (std::uint32_t i = 0; i < flow.count; ++i) {
      const GXML_PlainPlan::Inline& item = m_plan.InlineAt(flow.first + i);
      if (item.length == 0) {
        const int column = m_column;
        m_column += 5;  // "<br/>"
        m_events.start(m_events.context, u"br", nullptr, 0, column, m_column - 1, 1);
        continue;
      }
      Start(u"span");
      Text(m_plan.Chars(item.start, item.length));
      End(u"span");
    }
  }

  // A text of blanks only goes as character references, five units each.
  void Text(std::u16string_view text) {
    const bool blanks = text.find_first_not_of(u' ') == std::u16string_view::npos;
    const int column = m_column;
    m_column += static_cast<int>(blanks ? 5 * text.size() : text.size());
    m_events.text(m_events.context, text.data(), static_cast<int>(text.size()), column,
                  blanks ? 1 : 0);
  }

  const gtcMarkupEvents& m_events;
  const GXML_PlainPlan& m_plan;
  int m_column = 0;
};

GXML_PlainPlan& PlainPlan() {
  thread_local GXML_PlainPlan plan;
  return plan;
}

// What a long-text field holds, asked once for both ways of converting it.
struct LongTextKind {
  bool empty, rtf;
};
LongTextKind KindOf(GAEB_LVText& field) {
  const bool empty = field.IsEmpty();
  return {empty, !empty && HoldsRtf(field)};
}

// Builds the description's converted text this way when both its texts are plain ones for it.
bool BuildPlainDescription(GXML_ConverterKit& kit, GXML_Object* target, GAEB_LVText& outline,
                           LongTextKind outlineKind, GAEB_LVText& detail,
                           LongTextKind detailKind) {
  if (outlineKind.rtf || detailKind.rtf || !MarkupEventsSetting() || !PlainTextsSetting() ||
      !target || !kit.HasRtf2gxmlEvents() || !kit.HasPlainAdd())
    return false;
  const int depth = target->GetDepth();
  if (depth + kMaxConvertedDepth >= GAEB_MAX_TREE_DEPTH) return false;
  const bool hasOutline = !outlineKind.empty, hasDetail = !detailKind.empty;
  GXML_PlainPlan& plan = PlainPlan();
  plan.Clear();
  GXML_PlainPlan::Text outlineText{}, detailText{};
  if (hasOutline && !plan.Add(outline.GetTextComplements(), outlineText)) return false;
  if (hasDetail && !plan.Add(detail.GetTextComplements(), detailText)) return false;
  GXML_MarkupBuilder builder(target, depth);
  const gtcMarkupEvents& events = builder.Events();
  events.constantNames(events.context);
  GXML_PlainEvents out(events, plan);
  out.Start(u"CompleteText");
  if (hasDetail) {
    out.Start(u"DetailTxt");
    out.Content(detailText, false);
    out.End(u"DetailTxt");
  }
  if (hasOutline) {
    out.Start(u"OutlineText");
    out.Start(u"OutlTxt");
    out.Content(outlineText, true);
    out.End(u"OutlTxt");
    out.End(u"OutlineText");
  }
  out.End(u"CompleteText");
  return true;
}

// Stages `field` as outline (`part` 0) or long text (1), of the kind found: a plain text as its
// parts where the kit takes them, else as RTF.
void StageText(GXML_ConverterKit& kit, int handle, int part, GAEB_LVText& field,
               LongTextKind kind, std::string& buffer) {
  const char* rtf = "";
  if (!kind.empty) {
    if (!kind.rtf && PlainTextsSetting() && kit.HasPlainAdd()) {
      const std::vector<gtcPlainPart>& parts = PlainParts(field);
      if (kit.PlainAdd(handle, part, parts.data(), static_cast<int>(parts.size())) != 0) return;
    }
    rtf = StagedLongText(field, kind.rtf, buffer);
  }
  if (part == 0)
    kit.RtfAddK(handle, rtf);
  else
    kit.RtfAddL(handle, rtf);
}

}  // namespace

GXML_Object* GXML_TextConverter::DescriptionRtfToXml(GXML_Object* target,
                                                     GAEB_Beschreibung* source) {
  if (!m_kit || !source) return target;
  if (source->m_Kurztext.IsEmpty() && source->m_Langtext.IsEmpty()) return target;
  GAEB_LVText& outline = source->Kurztext();
  GAEB_LVText& detail = source->Langtext();
  const LongTextKind outlineKind = KindOf(outline), detailKind = KindOf(detail);
  if (BuildPlainDescription(*m_kit, target, outline, outlineKind, detail, detailKind))
    return target;
  StagingBuffers& staging = Staging();
  StageText(*m_kit, m_handle, 0, outline, outlineKind, staging.outline);
  StageText(*m_kit, m_handle, 1, detail, detailKind, staging.detail);
  const char16_t* xml = nullptr;
  const char16_t* errors = nullptr;
  if (BuildFromEvents(target, 0, &errors)) {
    if (HasErrors(errors)) ReportRtfToXmlError(target);
    return target;
  }
  m_kit->Rtf2gxmlSetInner(m_handle, 0);
  m_kit->Rtf2gxml(m_handle, &xml, &errors, 0);
  std::u16string content(xml ? xml : u"");
  GAEB_String errorText(errors ? errors : u"");
  RemoveAll(content, u"<Description>");
  RemoveAll(content, u"</Description>");
  if (target) target->ParseInnerXml(std::move(content));
  if (HasErrors(errors ? errorText.GetWide() : nullptr)) ReportRtfToXmlError(target);
  return target;
}

void GXML_TextConverter::StageLongText(int part, GAEB_LVText& field, std::string& buffer) {
  StageText(*m_kit, m_handle, part, field, KindOf(field), buffer);
}

bool GXML_TextConverter::AddTextRtfToXml(GXML_Object* target, GAEB_ZusText* source) {
  if (!m_kit || !target || !source) return false;
  GAEB_String outline = StagedPlainOrRtf(source->Text());
  GAEB_String detail = StagedPlainOrRtf(source->TextRTF());
  m_kit->RtfAddAK(m_handle, outline.GetNarrow());
  m_kit->RtfAddA(m_handle, detail.GetNarrow());
  const char16_t* xml = nullptr;
  const char16_t* errors = nullptr;
  if (BuildFromEvents(target, 1, &errors)) {
    if (HasErrors(errors)) ReportRtfToXmlError(target);
    return true;
  }
  m_kit->Rtf2gxmlSetInner(m_handle, 1);
  m_kit->Rtf2gxml(m_handle, &xml, &errors, 1);
  GAEB_String errorText(errors ? errors : u"");
  target->ParseInnerXml(std::u16string(xml ? xml : u""));
  if (HasErrors(errors ? errorText.GetWide() : nullptr)) ReportRtfToXmlError(target);
  return true;
}

bool GXML_TextConverter::BuildFromEvents(GXML_Object* target, int form, const char16_t** errors) {
  // The builder takes the kit's content as the reader would take it into the target; a target
  // so deep that the reader's depth limit could matter is read from the text instead.
  if (!MarkupEventsSetting() || !target || !m_kit->HasRtf2gxmlEvents()) return false;
  const int depth = target->GetDepth();
  if (depth + kMaxConvertedDepth >= GAEB_MAX_TREE_DEPTH) return false;
  GXML_MarkupBuilder builder(target, depth);
  m_kit->Rtf2gxmlEvents(m_handle, &builder.Events(), errors, form);
  return true;
}

bool GXML_TextConverter::DetailAddTextRtfToXml(GXML_Object* target, const GAEB_String& text) {
  if (!m_kit) return false;
  GAEB_String staged(text);
  if (!GXML_IsRtfText(staged.GetWide())) staged = GXML_PlainTextToRtf(staged);
  m_kit->RtfAddK(m_handle, "");
  m_kit->RtfAddA(m_handle, staged.GetNarrow());
  const char16_t* xml = nullptr;
  const char16_t* errors = nullptr;
  m_kit->Rtf2gxmlSetInner(m_handle, 0);
  m_kit->Rtf2gxml(m_handle, &xml, &errors, 1);
  GAEB_String content(xml ? xml : u"");
  GAEB_String errorText(errors ? errors : u"");
  if (target) {
    target->Reset();
    KeepInside(content, u"<DetailAddText>", u"</DetailAddText>");
    target->ParseInnerXml(content);
  }
  if (HasErrors(errors ? errorText.GetWide() : nullptr)) ReportRtfToXmlError(target);
  return true;
}

namespace {

// The XML text the kit takes of an element: no declaration, no namespace declarations, foreign
// elements included.
GAEB_String XmlTextOf(GXML_Object* node) {
  GAEB_String xml;
  node->ToXmlString(xml, false, false, false);
  xml.GetWide();
  return xml;
}

// ---------------------------------------------------------------- the tree walked for the kit
//
// What the kit would read of XmlTextOf's markup, told without the markup: the walk follows the
// writer of that text node by node (names made valid, attributes, own text, text runs,
// sections, comments, the pretty print's line breaks) and hands over each part as the kit's
// reader takes it back from the text. Its side effects are the writer's too: the namespace
// bookkeeping on the node and the root, and the message on a node with a character left out.

constexpr std::u16string_view kFTextName = u"FText";

bool IsAllowedInXml(char32_t c) {
  if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
  return c != 0xFFFE && c != 0xFFFF;
}

// Whether all `length` bytes lie between 0x20 and 0x7F, sixteen at a time.
bool GXML_IsPrintableAscii(const char* bytes, std::size_t length) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= length; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // Signed bytes: those from 0x80 on are negative.
    if (_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F))) != 0xFFFF) return false;
  }
  // The rest with the sixteen that end the text, the bytes before it known already.
  if (i < length && length >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + length - 16));
    return _mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F))) == 0xFFFF;
  }
#endif
  for (; i < length; ++i)
    if (static_cast<signed char>(bytes[i]) <= 0x1F) return false;
  return true;
}

bool IsEscapedInXml(char32_t c) {
  return c == u'"' || c == u'&' || c == u'\'' || c == u'<' || c == u'>';
}

// The characters the markup carries of a text, references resolved: those XML does not allow
// left out, an unpaired surrogate as U+FFFD, a narrow text read in its code page. `view` is
// the text itself where nothing changes, else `buffer`. Answers the first character left out
// or replaced, 0 when none; `escapes` counts the characters written as references.
// CarriedWide takes a wide text as it is (an attribute value), CarriedText a node's text.
char16_t CarriedWide(std::u16string_view text, std::u16string& buffer, std::u16string_view& view,
                     std::size_t* escapes = nullptr) {
  const std::size_t n = text.size();
  view = {};
  if (n == 0) return 0;
  char16_t dropped = 0;
  std::size_t escaped = 0;
  const char16_t* w = text.data();
  std::size_t i = 0;
  // Most texts need no change: they are handed over as they are.
#if defined(__SSE2__)
  // Eight characters at a time while all stand between the blank and the surrogates, where
  // every character is carried; the escaped ones among them counted. Where nothing is
  // counted, sixteen at a time first.
  if (!escapes) {
    const __m128i blank = _mm_set1_epi16(0x20), flip = _mm_set1_epi16(-0x8000);
    const __m128i limit = _mm_set1_epi16(0xD7E0 - 0x8000);
    for (; i + 16 <= n; i += 16) {
      const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
      const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i + 8));
      const __m128i carried0 = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(v0, blank), flip), limit);
      const __m128i carried1 = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(v1, blank), flip), limit);
      if (_mm_movemask_epi8(_mm_and_si128(carried0, carried1)) != 0xFFFF) break;
    }
  }
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
    // c - 0x20 below 0xD7E0 unsigned, as a signed compare with the sign bit flipped.
    const __m128i shifted =
        _mm_xor_si128(_mm_sub_epi16(v, _mm_set1_epi16(0x20)), _mm_set1_epi16(-0x8000));
    const __m128i carried = _mm_cmplt_epi16(shifted, _mm_set1_epi16(0xD7E0 - 0x8000));
    if (_mm_movemask_epi8(carried) != 0xFFFF) break;
    if (escapes) {
      const __m128i escaped8 = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')), _mm_cmpeq_epi16(v, _mm_set1_epi16('&'))),
          _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\'')),
                       _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('<')),
                                    _mm_cmpeq_epi16(v, _mm_set1_epi16('>')))));
      // Mostly none: no count made (without a popcount instruction it is a call).
      if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(escaped8)))
        escaped += static_cast<std::size_t>(__builtin_popcount(mask)) / 2;
    }
  }
  // Where nothing is counted, the last fewer than eight with the eight that end the text.
  if (!escapes && i < n && n - i < 8 && n >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + n - 8));
    const __m128i shifted =
        _mm_xor_si128(_mm_sub_epi16(v, _mm_set1_epi16(0x20)), _mm_set1_epi16(-0x8000));
    if (_mm_movemask_epi8(_mm_cmplt_epi16(shifted, _mm_set1_epi16(0xD7E0 - 0x8000))) == 0xFFFF) i = n;
  }
#endif
  for (; i < n; ++i) {
    const char16_t c = w[i];
    if (c < 0x20 ? !IsAllowedInXml(c) : (c >= 0xD800 && (c <= 0xDFFF || c >= 0xFFFE))) break;
    if (escapes && IsEscapedInXml(c)) ++escaped;
  }
  if (i == n) {
    view = std::u16string_view(w, n);
    if (escapes) *escapes = escaped;
    return 0;
  }
  buffer.assign(w, i);
  for (; i < n; ++i) {
    char32_t c = w[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      buffer += w[i];
      buffer += w[i + 1];
      ++i;
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (!dropped) dropped = 0xFFFD;
      c = 0xFFFD;
    }
    if (!IsAllowedInXml(c)) {
      if (!dropped) dropped = static_cast<char16_t>(c);
      continue;
    }
    if (escapes && IsEscapedInXml(c)) ++escaped;
    buffer += static_cast<char16_t>(c);
  }
  view = buffer;
  if (escapes) *escapes = escaped;
  return dropped;
}

char16_t CarriedText(GAEB_String& text, std::u16string& buffer, std::u16string_view& view,
                     std::size_t* escapes = nullptr) {
  if (text.IsWide())
    return CarriedWide(std::u16string_view(text.GetWide(), text.GetLength()), buffer, view, escapes);
  const unsigned n = text.GetLength();
  view = {};
  if (n == 0) return 0;
  char16_t dropped = 0;
  std::size_t escaped = 0;
  const char* b = text.GetNarrow();  // the narrow form exists: no conversion
  const platform::CodePage page = text.IsOem() ? platform::CodePage::Oem : platform::CodePage::Ansi;
  buffer.resize(n);
  std::size_t length = 0;
  unsigned i = 0;
  char16_t* const out = buffer.data();
  while (i < n) {
#if defined(__SSE2__)
    // Sixteen bytes at a time while all are ASCII from the blank on: each is its character.
    // German texts hold an umlaut every few words: the blocks resume right behind it.
    if (!escapes) {
      const __m128i zero = _mm_setzero_si128();
      while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Signed bytes: those from 0x80 on are negative.
        const unsigned plain =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F))));
        // All sixteen go out; those behind the first other byte are written over after it.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length + 8), _mm_unpackhi_epi8(v, zero));
        if (plain == 0xFFFF) {
          i += 16;
          length += 16;
          continue;
        }
        const unsigned run = static_cast<unsigned>(__builtin_ctz(~plain));
        i += run;
        length += run;
        break;
      }
      if (i == n) break;
    }
#endif
    const auto byte = static_cast<unsigned char>(b[i++]);
    const char16_t c = byte < 0x80 ? char16_t(byte) : platform::ByteToUnicode(page, byte);
    if (!IsAllowedInXml(c)) {
      if (!dropped) dropped = c;
      continue;
    }
    if (escapes && IsEscapedInXml(c)) ++escaped;
    out[length++] = c;
  }
  buffer.resize(length);
  view = buffer;
  if (escapes) *escapes = escaped;
  return dropped;
}

// The walk's buffers, kept with their room from one text to the next on a thread.
struct GXML_TreeWalkRoom {
  // Element names found valid as they are, by address: names live in the process-wide pool,
  // unchanged for good, and the few kinds of a text's elements recur in every text.
  struct ValidName {
    const char16_t* name = nullptr;
    std::size_t length = 0;
    bool prefixed = false;  // an attribute's prefix other than "xml" and "xmlns"
  };
  std::array<ValidName, 64> validNames, validAttributeNames;
  std::u16string text, prefix, local, attributePrefix, attributeLocal;
  std::vector<std::u16string> names, values, written;
  std::vector<gtcMarkupAttribute> pairs;
  bool inUse = false;
};

class GXML_TreeWalk {
 public:
  GXML_TreeWalk(GXML_GAEB* root, bool pretty)
      : m_root(root),
        m_pretty(pretty),
        m_own(Shared().inUse ? std::make_unique<GXML_TreeWalkRoom>() : nullptr),
        m_room(m_own ? *m_own : Shared()),
        m_text(m_room.text),
        m_names(m_room.names),
        m_values(m_room.values),
        m_written(m_room.written),
        m_pairs(m_room.pairs) {
    m_room.inUse = true;
  }
  ~GXML_TreeWalk() { m_room.inUse = false; }
  GXML_TreeWalk(const GXML_TreeWalk&) = delete;
  GXML_TreeWalk& operator=(const GXML_TreeWalk&) = delete;

  // The nodes to walk, one after another; with `inFText` inside an "FText" of their own.
  void Take(GXML_Object* const* nodes, std::size_t count, bool inFText) {
    m_nodes = nodes;
    m_count = count;
    m_inFText = inFText;
  }

  static void Walk(void* self, const gtcElementSink* sink) {
    static_cast<GXML_TreeWalk*>(self)->Run(*sink);
  }

 private:
  void Run(const gtcElementSink& sink) {
    m_sink = &sink;
    // Element names are the pool's (a name made valid is put there too), and "FText" a
    // constant of the program: all stay as they are for good.
    if (sink.constantNames) sink.constantNames(sink.context);
    if (m_inFText)
      sink.start(sink.context, nullptr, 0, kFTextName.data(), static_cast<int>(kFTextName.size()),
                 nullptr, 0, 0, static_cast<long>(kFTextName.size()));
    for (std::size_t i = 0; i < m_count; ++i) Top(m_nodes[i]);
    if (m_inFText) sink.end(sink.context, static_cast<long>(kFTextName.size()) + 1);
  }

  // One node as XmlTextOf takes it, with the namespace bookkeeping that goes with it.
  // Without attributes on the root and prefixes in the tree the bookkeeping finds nothing.
  void Top(GXML_Object* node) {
    const bool rootDeclares = m_root && m_root->GetAttributeCount() > 0;
    std::optional<GXML_WriteContext> context;
    if (rootDeclares) {
      context.emplace(m_pretty, false, true);
      context->CollectNamespaces(m_root);
    }
    GXML_RemoveNamespaceAttributes(node);
    m_prefixSeen = false;
    Node(node);
    if (!rootDeclares && !m_prefixSeen) return;
    if (!context) {
      context.emplace(m_pretty, false, true);
      context->CollectNamespaces(m_root);
    }
    if (m_prefixSeen) context->MarkUsedPrefixes(node);
    context->SetNamespaceAttributes(m_root);
  }

  void Text(std::u16string_view text) {
    if (!text.empty())
      m_sink->text(m_sink->context, text.data(), static_cast<int>(text.size()));
  }

  void Node(GXML_Object* node) {
    const int type = node->GetTypeId();
    GAEB_String& text = node->GetTextObject();
    std::u16string_view carried;
    if (type == GXML_TextNode::kTypeId) {
      if (AsciiText(text)) return;
      Report(node, CarriedText(text, m_text, carried));
      Text(carried);
      return;
    }
    if (type == GXML_CDDATA::kTypeId) {
      Report(node, CarriedText(text, m_text, carried));
      Sections(carried);
      return;
    }
    if (type == GXML_Comment::kTypeId) {
      Report(node, CarriedText(text, m_text, carried));
      m_sink->other(m_sink->context);
      if (m_pretty) Text(u"\n");
      return;
    }
    // The extension holds the attributes and a prefix, the child array too once there is one.
    const GAEB_ObjectExt* const ext = node->GetExtension();
    char16_t dropped = Name(node, ext);
    long tagLength = static_cast<long>(m_prefix.size() + (m_prefix.empty() ? 0 : 1) + m_local.size());
    const long endLength = tagLength + 1;
    const char16_t d = ext ? Attributes(node, ext->attributes, tagLength) : NoAttributes();
    if (!dropped) dropped = d;
    const bool hasText = text.GetLength() > 0;  // HasText of an XML node
    const GAEB_ChildArray* const children = node->GetChildArray();
    const bool open = children != nullptr;
    const bool empty = !hasText && !open;
    if (empty) ++tagLength;
    m_sink->start(m_sink->context, m_prefix.data(), static_cast<int>(m_prefix.size()),
                  m_local.data(), static_cast<int>(m_local.size()), m_pairs.data(),
                  static_cast<int>(m_pairs.size()), empty ? 1 : 0, tagLength);
    if (empty) {
      if (m_pretty) Text(u"\r\n");
    } else {
      if (hasText) {
        if (!AsciiText(text)) {
          const char16_t t = CarriedText(text, m_text, carried);
          if (!dropped) dropped = t;
          Text(carried);
        }
      } else if (m_pretty) {
        Text(u"\r\n");
      }
      if (!open) {
        m_sink->end(m_sink->context, endLength);
        if (m_pretty) Text(u"\r\n");
      }
    }
    if (dropped) Report(node, dropped);
    if (open) {
      for (GAEB_ObjectBase* const child : children->Items())
        if (GXML_Object* xml = GXML_AsXml(child)) Node(xml);
      m_sink->end(m_sink->context, endLength);
      if (m_pretty) Text(u"\n");
    }
  }

  // A text held narrow of the characters 0x20 to 0x7F only goes to a kit that takes such texts
  // as its bytes: each is carried as it is. False when it goes the common way.
  bool AsciiText(GAEB_String& text) {
    if (!m_sink->asciiText || !text.IsNarrow()) return false;
    const unsigned length = text.GetLength();
    const char* bytes = text.GetNarrow();  // the narrow form exists: no conversion
    if (length == 0 || !GXML_IsPrintableAscii(bytes, length)) return false;
    m_sink->asciiText(m_sink->context, bytes, static_cast<int>(length));
    return true;
  }

  // A section's text: where it holds "]]>", the writer ends the section after "]]" and opens
  // another one.
  void Sections(std::u16string_view text) {
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(u"]]>", from)) != std::u16string_view::npos;) {
      m_sink->section(m_sink->context, text.data() + from, static_cast<int>(at + 2 - from));
      from = at + 2;
    }
    m_sink->section(m_sink->context, text.data() + from, static_cast<int>(text.size() - from));
  }

  // The element's name as written, prefix and local name apart, each made valid (m_prefix,
  // m_local); answers the first character that had to be replaced.
  char16_t Name(GXML_Object* node, const GAEB_ObjectExt* ext) {
    char16_t bad = 0, b = 0;
    m_prefix = {};
    GAEB_ObjectCold* cold = ext ? ext->cold.get() : nullptr;
    if (cold && cold->namespaceKind == 1 && cold->namespacePrefix.GetLength() != 0) {
      m_prefix = GXML_NcName(cold->namespacePrefix.GetWide(), m_room.prefix, bad);
      m_prefixSeen = true;
    }
    const char16_t* name = GAEB_NameOf(node);
    GXML_TreeWalkRoom::ValidName& valid =
        m_room.validNames[(reinterpret_cast<std::uintptr_t>(name) >> 4) % m_room.validNames.size()];
    if (valid.name == name) {
      m_local = std::u16string_view(name, valid.length);
      return bad;
    }
    m_local = GXML_NcName(name, m_room.local, b);
    if (m_local.data() == name)
      valid = {name, m_local.size()};
    else  // the kit may know names by their address: the one made valid goes to the pool
      m_local = std::u16string_view(GAEB_NamePool::Intern(m_room.local.c_str()), m_local.size());
    return bad ? bad : b;
  }

  // The attributes as the writer writes them (a name made valid that meets another's is left
  // out), their values as the reader gets them back; their written length is added to
  // `tagLength`. Answers the first character left out or replaced.
  char16_t NoAttributes() {
    m_pairs.clear();
    return 0;
  }
  char16_t Attributes(GXML_Object* node, const GAEB_AttributeList& list, long& tagLength) {
    m_pairs.clear();
    const std::size_t count = static_cast<std::size_t>(list.Count());
    if (count == 0) return 0;
    char16_t dropped = 0;
    m_written.clear();
    if (m_names.size() < count) m_names.resize(count);
    if (m_values.size() < count) m_values.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      // Attribute names live in the name pool as element names do.
      const char16_t* const pooled = list.At(static_cast<int>(k)).name;
      GXML_TreeWalkRoom::ValidName& known = m_room.validAttributeNames[
          (reinterpret_cast<std::uintptr_t>(pooled) >> 4) % m_room.validAttributeNames.size()];
      const char16_t* written = pooled;
      std::size_t writtenLength = 0;
      if (known.name == pooled) {
        writtenLength = known.length;
        if (known.prefixed) m_prefixSeen = true;
      } else {
        const std::u16string_view raw(pooled);
        std::u16string& name = m_names[k];
        char16_t bad = 0;
        bool prefixed = false;
        const std::size_t colon = GXML_PrefixColon(raw);
        if (colon != std::u16string_view::npos) {
          const std::u16string_view prefix = raw.substr(0, colon);
          if (!GAEB_StrEqualNoCase(std::u16string(prefix).c_str(), u"xmlns") &&
              !GAEB_StrEqualNoCase(std::u16string(prefix).c_str(), u"xml"))
            m_prefixSeen = prefixed = true;
          char16_t b = 0;
          const std::u16string_view p = GXML_NcName(prefix, m_room.attributePrefix, bad);
          name.assign(p);
          const std::u16string_view l = GXML_NcName(raw.substr(colon + 1), m_room.attributeLocal, b);
          if (!bad) bad = b;
          if (bad) {
            name += u':';
            name += l;
          } else {
            name.assign(raw);
          }
        } else {
          name.assign(GXML_NcName(raw, m_room.attributeLocal, bad));
        }
        if (bad) {
          if (!dropped) dropped = bad;
          if (m_written.empty())
            for (std::size_t a = 0; a < count; ++a)
              m_written.emplace_back(node->GetAttributeName(static_cast<int>(a)));
          if (std::find(m_written.begin(), m_written.end(), name) != m_written.end()) continue;
          m_written.push_back(name);
          written = name.c_str();
          writtenLength = name.size();
        } else {
          known = {pooled, raw.size(), prefixed};
          writtenLength = raw.size();
        }
      }
      std::size_t escapes = 0;
      std::u16string_view value;
      const char16_t d = CarriedWide(list.At(static_cast<int>(k)).value, m_values[k], value, &escapes);
      if (!dropped) dropped = d;
      tagLength += static_cast<long>(1 + writtenLength + 2 + value.size() + 5 * escapes + 1);
      m_pairs.push_back(gtcMarkupAttribute{written, value.data(), static_cast<int>(value.size())});
    }
    return dropped;
  }

  static void Report(GXML_Object* node, char16_t dropped) {
    if (!dropped) return;
    GAEB_String hex;
    hex.Format(dropped < 0x100 ? "0x%02X" : "0x%04X", static_cast<unsigned>(dropped));
    GXML_ReportWarning(node, 18, -1, -1, GAEB_MSG_WRONG_CHARACTER, hex);
  }

  static GXML_TreeWalkRoom& Shared() {
    thread_local GXML_TreeWalkRoom room;
    return room;
  }

  GXML_GAEB* m_root;
  const bool m_pretty;
  std::unique_ptr<GXML_TreeWalkRoom> m_own;
  GXML_TreeWalkRoom& m_room;
  GXML_Object* const* m_nodes = nullptr;
  std::size_t m_count = 0;
  bool m_inFText = false;
  const gtcElementSink* m_sink = nullptr;
  bool m_prefixSeen = false;
  std::u16string& m_text;
  std::u16string_view m_prefix, m_local;
  std::vector<std::u16string>& m_names;
  std::vector<std::u16string>& m_values;
  std::vector<std::u16string>& m_written;
  std::vector<gtcMarkupAttribute>& m_pairs;
};

// A plain text tree as one array for the kit (gtcTextItem), what the walk would tell of it: the
// common text elements of their names as the pool holds them, without prefix, with no attribute
// but "style", texts carried unchanged and no two of them in a row, no pretty print. Any other
// tree is refused and goes the walk's way; refusing has no side effects.
struct GXML_TextItemsRoom {
  std::vector<gtcTextItem> items;  // sized ahead: the first `GXML_TextItems::m_count` are the tree's
  std::vector<std::pair<std::size_t, GAEB_String*>> texts;  // item, the node's text
  std::vector<std::pair<std::size_t, std::size_t>> stored;  // item, offset in `store`
  std::u16string store, buffer;
};

class GXML_TextItems {
 public:
  GXML_TextItems() : m_room(Room()) {
    m_room.texts.clear();
    m_room.stored.clear();
    m_room.store.clear();
  }

  // False when the tree is none of those. The elements are looked at first, the texts once
  // they all pass.
  bool Take(GXML_Object* node) {
    // Another element (a complement, a table) mostly stands right below the top one: such a
    // tree is refused before the content ahead of it is looked at.
    if (const GAEB_ChildArray* const children = node->GetChildArray())
      for (GAEB_ObjectBase* const child : children->Items())
        if (GXML_Object* xml = GXML_AsXml(child))
          if (xml->GetTypeId() != GXML_TextNode::kTypeId && ElementOf(GAEB_NameOf(xml)) < 0)
            return false;
    if (!Node(node, 0)) return false;
    for (const auto& [item, text] : m_room.texts)
      if (!Text(item, *text)) return false;
    for (const auto& [item, at] : m_room.stored)
      m_room.items[item].text = m_room.store.data() + at;
    return true;
  }

  const gtcTextItem* Items() const { return m_room.items.data(); }
  int Count() const { return static_cast<int>(m_count); }

 private:
  // Well below the depth at which the kit stops reading.
  static constexpr int kMaxDepth = 128;
  // Far below the longest tag the kit reads.
  static constexpr std::size_t kMaxStyle = 4096;

  static GXML_TextItemsRoom& Room() {
    thread_local GXML_TextItemsRoom room;
    return room;
  }

  struct Names {
    const char16_t* p = GAEB_NamePool::Intern(u"p");
    const char16_t* span = GAEB_NamePool::Intern(u"span");
    const char16_t* br = GAEB_NamePool::Intern(u"br");
    const char16_t* div = GAEB_NamePool::Intern(u"div");
    const char16_t* page = GAEB_NamePool::Intern(u"page");
    const char16_t* style = GAEB_NamePool::Intern(u"style");
    const char16_t* kind = GAEB_NamePool::Intern(u"Kind");
    const char16_t* label = GAEB_NamePool::Intern(u"MarkLbl");
    const char16_t* complement = GAEB_NamePool::Intern(u"TextComplement");
    // In the order of gtcItemCaption on.
    const char16_t* parts[5] = {
        GAEB_NamePool::Intern(u"ComplCaption"), GAEB_NamePool::Intern(u"ComplBody"),
        GAEB_NamePool::Intern(u"ComplBodyDec"), GAEB_NamePool::Intern(u"ComplBodyInt"),
        GAEB_NamePool::Intern(u"ComplTail")};
    const char16_t* wrappers[5] = {
        GAEB_NamePool::Intern(u"Text"), GAEB_NamePool::Intern(u"DetailTxt"),
        GAEB_NamePool::Intern(u"OutlineText"), GAEB_NamePool::Intern(u"OutlTxt"),
        GAEB_NamePool::Intern(u"TextOutlTxt")};
  };
  static const Names& PooledNames() {
    static const Names names;
    return names;
  }

  // The kind of an element of that pooled name; -1 for any other name.
  int ElementOf(const char16_t* name) const {
    if (name == m_names.p) return gtcItemP;
    if (name == m_names.span) return gtcItemSpan;
    if (name == m_names.br) return gtcItemBr;
    if (name == m_names.div) return gtcItemDiv;
    if (name == m_names.page) return gtcItemPage;
    for (const char16_t* wrapper : m_names.wrappers)
      if (name == wrapper) return gtcItemWrapper;
    if (name == m_names.complement) return gtcItemComplement;
    for (int i = 0; i < 5; ++i)
      if (name == m_names.parts[i]) return gtcItemCaption + i;
    return -1;
  }

  // Room for the items of a node ahead of its children (start and a text, or start and two
  // values) and for its end is made by Reserve; the items go in without a check of their own.
  static constexpr std::size_t kItemsPerNode = 5;
  void Reserve() {
    if (m_count + kItemsPerNode > m_limit) Grow();
  }
  [[gnu::noinline]] void Grow() {
    m_room.items.resize(std::max<std::size_t>(64, 2 * m_room.items.size()));
    m_items = m_room.items.data();
    m_limit = m_room.items.size();
  }
  void Add(int kind, int element, const void* text, std::size_t length) {
    m_items[m_count++] = gtcTextItem{kind, element, text, static_cast<int>(length)};
  }

  // A text left for later, where the walk hands one over: no two in a row (the kit reads them
  // as one). A text that is no longer empty once carried is left out by the walk only where it
  // drops a character, and then refused.
  bool PendingText(GAEB_String& text) {
    if (text.GetLength() == 0) return true;
    if (m_count != 0 && m_items[m_count - 1].kind == gtcItemText) return false;
    // Its characters are read once the whole tree has passed, from a block of their own that a
    // large document keeps far out of the caches: asked for now, they come in meanwhile. The
    // text is not empty, so either form is there and answered as it is.
    if (text.IsWide())
      __builtin_prefetch(text.GetWide());
    else
      __builtin_prefetch(text.GetNarrow());
    m_room.texts.emplace_back(m_count, &text);
    Add(gtcItemText, 0, nullptr, 0);
    return true;
  }

  // Where an element stands: in the text, right below a complement, or in a complement's part.
  enum class Place { Text, Complement, Part };

  // An attribute value the kit reads as the walk hands it over: no character below the blank
  // (the kit reads those otherwise) or one the walk replaces.
  static bool Stops(char16_t c) { return c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE; }
  static bool PlainValue(const char16_t* value, std::size_t& length) {
    std::size_t n = 0;
#if !defined(GXML_PLAIN_RUN_SCALAR)
    // Past the first aligned block eight units at once, as AppendPlainRun reads.
    for (; reinterpret_cast<std::uintptr_t>(value + n) & 15; ++n)
      if (Stops(value[n])) return value[n] == 0 && (length = n, true);
    for (;; n += 8) {
      if (n > kMaxStyle) return false;
      const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(value + n));
      // Below the blank, a surrogate, or 0xFFFE and 0xFFFF: each a range made to start at 0.
      const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(units, _mm_set1_epi16(0x1F)), _mm_setzero_si128());
      const __m128i surrogate = _mm_cmpeq_epi16(
          _mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(static_cast<short>(0xD800))),
                         _mm_set1_epi16(0x7FF)),
          _mm_setzero_si128());
      const __m128i last = _mm_cmpeq_epi16(
          _mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(static_cast<short>(0xFFFE))),
                         _mm_set1_epi16(1)),
          _mm_setzero_si128());
      if (const unsigned stops = static_cast<unsigned>(
              _mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(surrogate, last))))) {
        n += static_cast<unsigned>(__builtin_ctz(stops)) / 2;
        break;
      }
    }
    if (value[n] != 0 || n > kMaxStyle) return false;
#else
    for (char16_t c; (c = value[n]) != 0; ++n)
      if (Stops(c) || n >= kMaxStyle) return false;
#endif
    length = n;
    return true;
  }

  // No XML class has a text of its own kind: the node's text without a call.
  static GAEB_String& TextOf(GXML_Object* node) { return node->OwnTextObject(); }

  bool Node(GXML_Object* node, int depth, Place place = Place::Text) {
    Reserve();
    const int type = node->GetTypeId();
    if (type == GXML_TextNode::kTypeId)
      return place != Place::Complement && PendingText(TextOf(node));
    if (type == GXML_CDDATA::kTypeId || type == GXML_Comment::kTypeId) return false;
    const int element = ElementOf(GAEB_NameOf(node));
    if (element < 0 || depth > kMaxDepth) return false;
    const bool isPart = element >= gtcItemCaption;
    const bool complement = element == gtcItemComplement;
    // Parts right below a complement only, complements in the text only.
    if (isPart != (place == Place::Complement) || (complement && place != Place::Text))
      return false;
    const GAEB_ObjectExt* const ext = node->GetExtension();
    const char16_t* values[3] = {};  // style, Kind, MarkLbl
    std::size_t lengths[3] = {};
    if (ext) {
      if (ext->NamespaceKind() == 1 && ext->NamespacePrefix()->GetLength() != 0) return false;
      const GAEB_AttributeList& attributes = ext->attributes;
      const int count = attributes.Count();
      if (count > (complement ? 3 : 1)) return false;
      for (int k = 0; k < count; ++k) {
        const GAEB_AttributeEntry& a = attributes.At(k);
        const int slot = a.name == m_names.style                  ? 0
                         : complement && a.name == m_names.kind  ? 1
                         : complement && a.name == m_names.label ? 2
                                                                 : -1;
        if (slot < 0 || values[slot] || !a.value || !PlainValue(a.value, lengths[slot]))
          return false;
        values[slot] = a.value;
      }
    }
    GAEB_String& text = TextOf(node);
    const GAEB_ChildArray* const children = node->GetChildArray();
    if (element == gtcItemBr || element == gtcItemPage) {
      // A break with content is left to the walk.
      if (text.GetLength() > 0 || children) return false;
      Add(gtcItemStart, element, nullptr, 0);
      return true;
    }
    Add(gtcItemStart, element, values[0], lengths[0]);
    if (complement) {
      Add(gtcItemValue, 0, values[1], lengths[1]);
      Add(gtcItemValue, 0, values[2], lengths[2]);
      if (text.GetLength() > 0) return false;
    } else if (!PendingText(text)) {
      return false;
    }
    const Place inside = complement ? Place::Complement : isPart ? Place::Part : place;
    if (children)
      for (GAEB_ObjectBase* const child : children->Items())
        if (GXML_Object* xml = GXML_AsXml(child))
          if (!Node(xml, depth + 1, inside)) return false;
    Reserve();  // the children may have taken the room
    Add(gtcItemEnd, element, nullptr, 0);
    return true;
  }

  // The text item `item` as the walk carries the text; refused where that leaves a character
  // out or replaces one.
  bool Text(std::size_t item, GAEB_String& text) {
    gtcTextItem& to = m_room.items[item];
    const unsigned length = text.GetLength();
    if (text.IsNarrow()) {
      const char* bytes = text.GetNarrow();  // the narrow form exists: no conversion
      if (GXML_IsPrintableAscii(bytes, length)) {
        to = gtcTextItem{gtcItemAsciiText, 0, bytes, static_cast<int>(length)};
        return true;
      }
    }
    std::u16string_view carried;
    if (CarriedText(text, m_room.buffer, carried) != 0 || carried.empty()) return false;
    to.length = static_cast<int>(carried.size());
    if (carried.data() == m_room.buffer.data()) {
      m_room.stored.emplace_back(item, m_room.store.size());
      m_room.store.append(carried);
    } else {  // the node's own wide text
      to.text = carried.data();
    }
    return true;
  }

  GXML_TextItemsRoom& m_room;
  std::size_t m_count = 0;  // items of the tree so far
  gtcTextItem* m_items = m_room.items.data();
  std::size_t m_limit = m_room.items.size();  // the items there is room for
  const Names& m_names = PooledNames();
};

}  // namespace

bool GXML_IsPlainTextTree(GXML_Object* node) { return node && GXML_TextItems().Take(node); }

bool GXML_TextConverter::WalkToRtf(GXML_GAEB* root, GXML_Object* const* nodes, std::size_t count,
                                   bool inFText, const char** rtf, const char16_t** errors) {
  if (!MarkupEventsSetting() || !m_kit->HasGxml2RtfWalk()) return false;
  const bool pretty = root ? root->GetOptions().xmlPrettyPrint : GXML_DefaultOptions().xmlPrettyPrint;
  if (!inFText && count == 1 && !pretty && ItemsSetting() && m_kit->HasGxml2RtfItems()) {
    GXML_TextItems items;
    if (items.Take(nodes[0]) &&
        m_kit->Gxml2RtfItems(m_handle, items.Items(), items.Count(), rtf, errors) != 0) {
      // The walk's namespace bookkeeping: the node holds no namespace attribute to remove and
      // no prefix, the root's declarations are set again.
      if (root && root->GetAttributeCount() > 0) {
        GXML_WriteContext context(pretty, false, true);
        context.CollectNamespaces(root);
        context.SetNamespaceAttributes(root);
      }
      return true;
    }
  }
  GXML_TreeWalk walk(root, pretty);
  walk.Take(nodes, count, inFText);
  m_kit->Gxml2RtfWalk(m_handle, &GXML_TreeWalk::Walk, &walk, rtf, errors);
  return true;
}

bool GXML_TextConverter::DescriptionXmlToRtf(GXML_Description* source, GAEB_Beschreibung* target,
                                             bool shortText) {
  if (!m_kit) return false;
  ApplyDefaults();
  if (!source || !target) return true;
  // The pool's names: a child of that name is found by its name pointer.
  static const char16_t* const kComplete = GAEB_NamePool::Intern(u"CompleteText");
  static const char16_t* const kDetail = GAEB_NamePool::Intern(u"DetailTxt");
  static const char16_t* const kOutline = GAEB_NamePool::Intern(u"OutlineText");
  GXML_Object* complete = source->FindChild(kComplete, 0);
  GXML_Object* detail = complete ? complete->FindChild(kDetail, 0) : nullptr;
  // Both texts hang in the same document: its root is looked up once.
  GXML_GAEB* root = nullptr;
  bool rootFound = false;
  auto rootOf = [&](GXML_Object* node) {
    if (!rootFound) root = node->GetXmlRoot();
    rootFound = true;
    return root;
  };
  if (detail) {
    const char* rtf = nullptr;
    const char16_t* errors = nullptr;
    if (!WalkToRtf(rootOf(detail), &detail, 1, false, &rtf, &errors)) {
      GAEB_String xml = XmlTextOf(detail);
      m_kit->Gxml2RtfL(m_handle, xml.GetWide(), &rtf, m_rtfImages, &errors);
    }
    target->Langtext().SetNarrowValue(rtf ? rtf : "");
    if (HasErrors(errors)) ReportXmlToRtfError(target);
  }
  GXML_Object* outline = complete ? complete->FindChild(kOutline, 0) : nullptr;
  if (!outline) outline = source->FindChild(kOutline, 0);
  if (outline && shortText) {
    const char* rtf = nullptr;
    const char16_t* errors = nullptr;
    if (!WalkToRtf(rootOf(outline), &outline, 1, false, &rtf, &errors)) {
      GAEB_String xml = XmlTextOf(outline);
      m_kit->Gxml2RtfK(m_handle, xml.GetWide(), &rtf, &errors);
    }
    target->Kurztext().SetNarrowValue(rtf ? rtf : "");
    if (HasErrors(errors)) ReportXmlToRtfError(target);
  }
  return true;
}

bool GXML_TextConverter::AddTextXmlToRtf(GXML_AddText* source, GAEB_ZusText* target) {
  if (!m_kit) return false;
  ApplyDefaults();
  if (!source || !target) return true;
  if (GXML_Object* detail = source->FindChild(u"DetailAddText", 0)) {
    std::vector<GXML_Object*> parts;
    const GAEB_ChildArray* children = detail->GetChildArray();
    for (int i = 0; children && i < children->Count(); ++i) {
      GAEB_ObjectBase* child = children->GetAt(i);
      if (!child || !child->IsXmlNode() || GXML_NamespaceKind(child) != 0) continue;
      parts.push_back(static_cast<GXML_Object*>(child));
    }
    const char* rtf = nullptr;
    const char16_t* errors = nullptr;
    GXML_GAEB* root = parts.empty() ? nullptr : parts[0]->GetXmlRoot();
    if (!WalkToRtf(root, parts.data(), parts.size(), true, &rtf, &errors)) {
      GAEB_String xml(u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n\n<FText>");
      for (GXML_Object* part : parts) xml += XmlTextOf(part);
      xml += u"</FText>";
      m_kit->Gxml2RtfL(m_handle, xml.GetWide(), &rtf, m_rtfImages, &errors);
    }
    target->TextRTF().SetText(GAEB_String(rtf ? rtf : ""));
    if (HasErrors(errors)) ReportXmlToRtfError(target);
  }
  if (GXML_Object* outline = source->FindChild(u"OutlineAddText", 0))
    target->Text().SetText(outline->GetPlainText(0));
  return true;
}

void GXML_TextConverter::ApplyDefaults() {
  if (m_defaultsSet) m_kit->Gxml2RtfSetDefaults(m_handle, m_defaultsXml.GetWide());
}

GAEB_String GXML_TextConverter::XmlToRtf(const GAEB_String& xml) {
  if (!m_kit) return GAEB_String("");
  ApplyDefaults();
  GAEB_String source(xml);
  const char* rtf = nullptr;
  const char16_t* errors = nullptr;
  m_kit->Gxml2RtfL(m_handle, source.GetWide(), &rtf, m_rtfImages, &errors);
  return GAEB_String(rtf ? rtf : "");
}

GAEB_String GXML_TextConverter::RtfToXml(const GAEB_String& rtf, const char16_t* element) {
  if (!m_kit) return GAEB_String(u"");
  GAEB_String source(rtf);
  m_kit->RtfAddF(m_handle, source.GetNarrow(), element ? element : u"");
  const char16_t* xml = nullptr;
  const char16_t* errors = nullptr;
  m_kit->Rtf2gxmlSetInner(m_handle, 1);
  m_kit->Rtf2gxml(m_handle, &xml, &errors, 0);
  return GAEB_String(xml ? xml : u"");
}

void GXML_TextConverter::SetDefaults(const GAEB_String& fontName, double fontSize) {
  m_fontName = fontName;
  m_fontSize.Format("%d", static_cast<int>(fontSize));
  m_fontSize.Replace(',', '.');
  m_defaultsXml = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<gtcdefaults><gxml2rtf>";
  m_defaultsXml += u"<fontsize>";
  m_defaultsXml += m_fontSize;
  m_defaultsXml += u"</fontsize><fontname>";
  // The name is text inside an element: "&" or "<" in it must not break the defaults XML.
  GAEB_String name(fontName);
  m_defaultsXml += GAEB_XmlEscape(name.GetWide());
  m_defaultsXml += u"</fontname></gxml2rtf></gtcdefaults>";
  m_defaultsXml.GetWide();
  m_defaultsSet = true;
}

bool GXML_TextConverter::HasErrors(const char16_t* errors) {
  if (!errors) return false;
  GXML_GAEB scratch;
  GAEB_String document(u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>");
  document += errors;
  scratch.ParseXmlText(document);
  // The reader makes the document element the root itself, named as written.
  GAEB_String rootName;
  if (scratch.GetName(rootName).Equals(u"errors", false)) return true;
  const GAEB_ChildArray* children = scratch.GetChildArray();
  for (int i = 0; children && i < children->Count(); ++i) {
    GAEB_ObjectBase* child = children->GetAt(i);
    GAEB_String name;
    if (child && child->GetName(name).Equals(u"errors", false)) return true;
  }
  return false;
}

void GXML_TextConverter::ReportRtfToXmlError(GXML_Object* node) {
  if (!node) return;
  if (m_rtfToXmlReported && m_lastRtfToXmlNode == node) return;
  GXML_ReportWarning(node, 24, -1, -1, GAEB_MSG_RTF_TO_XML_FAILED, node->GetPathName());
  m_lastRtfToXmlNode = node;
  m_rtfToXmlReported = true;
}

void GXML_TextConverter::ReportXmlToRtfError(GAEB_Object* object) {
  if (!object) return;
  if (m_xmlToRtfReported && m_lastXmlToRtfObject == object) return;
  GAEB_String path;
  object->GetPathName(path);
  object->AddMessage(GAEB_SEVERITY_ERROR, 24, GAEB_MSG_XML_TO_RTF_FAILED, path, GAEB_String(), GAEB_String(),
                     GAEB_String());
  m_lastXmlToRtfObject = object;
  m_xmlToRtfReported = true;
}
