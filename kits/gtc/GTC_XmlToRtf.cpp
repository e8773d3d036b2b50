#include "kits/gtc/GTC_XmlToRtf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_Attributes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "kits/gtc/GTC_Format.h"
#include "platform/codepage.h"

namespace gtc {

namespace {

// ---------------------------------------------------------------- reading the markup
//
// The text is read in one pass as the program's XML reader reads a fragment below a holder of a
// foreign element: every element is a plain element of its own name, prefixed ones are foreign,
// the first text of an element before any child element is its own text (written ahead of its
// sections), a run of blanks counts only in the formatting elements, an end tag closes the
// innermost element whatever its name, and the first end tag on the top level ends the text.

constexpr std::u16string_view kHolderEnd = u"</internaldata>";
constexpr std::u16string_view kIncomplete =
    u"Der XML-Text ist nicht vollst\u00E4ndig oder zu tief geschachtelt.";
constexpr int kMaxTagLength = 1 << 20;  // characters of one tag
constexpr int kMaxAttributes = 64;      // per element
constexpr int kMaxDepth = 256;          // of the tree the text hangs in
constexpr int kHolderDepth = 2;         // the holder's depth in that tree
constexpr std::u16string_view kGaebNamespace30 = u"http://www.gaeb.de/GAEB_DA_XML/200407";
constexpr std::u16string_view kGaebNamespace31 = u"http://www.gaeb.de/GAEB_DA_XML/200706";

constexpr int kTableWidth = 9000;  // twips shared by the cells of a row
constexpr int kListIndent = 360;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

std::u16string_view Trimmed(std::u16string_view v) {
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
  return v;
}

std::size_t FirstSpace(std::u16string_view v) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (IsSpace(v[i])) return i;
  return std::u16string_view::npos;
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool IsDroppedControl(char32_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

int DigitValue(char16_t c, int base) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (base == 16 && c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (base == 16 && c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Entity and character references resolved, control characters dropped; a reference that
// names no character stays as written.
void AppendUnescaped(std::u16string& out, std::u16string_view s) {
  static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
      {u"lt;", u'<'}, {u"gt;", u'>'}, {u"amp;", u'&'}, {u"quot;", u'"'}, {u"apos;", u'\''}};
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const char16_t c = s[i];
    if (c != u'&') {
      if (!IsDroppedControl(c)) out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && s[i + 1] == u'#') {
      std::size_t j = i + 2;
      int base = 10;
      if (j < n && (s[j] == u'x' || s[j] == u'X')) {
        base = 16;
        ++j;
      }
      const std::size_t digitsStart = j;
      char32_t value = 0;
      for (int d; j < n && (d = DigitValue(s[j], base)) >= 0; ++j)
        value = value > 0x10FFFF ? 0x110000 : value * base + static_cast<char32_t>(d);
      const bool hasDigits = j > digitsStart;
      const bool closed = j < n && s[j] == u';';
      if (closed) ++j;
      const bool namesChar = hasDigits && closed && value != 0 && value <= 0x10FFFF &&
                             !(value >= 0xD800 && value <= 0xDFFF);
      if (!namesChar) {
        out.append(s.substr(i, j - i));
      } else if (!IsDroppedControl(value)) {
        if (value > 0xFFFF) {
          value -= 0x10000;
          out += static_cast<char16_t>(0xD800 + (value >> 10));
          out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
          out += static_cast<char16_t>(value);
        }
      }
      i = j;
      continue;
    }
    bool matched = false;
    for (const auto& [name, value] : kEntities) {
      if (n - (i + 1) >= name.size() && SameNoCase(s.substr(i + 1, name.size()), name)) {
        out += value;
        i += 1 + name.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      out += c;
      ++i;
    }
  }
}

bool NeedsDecoding(std::u16string_view text) {
  for (char16_t c : text)
    if (c == u'&' || IsDroppedControl(c)) return true;
  return false;
}

using gxml::RawAttribute;

// The pairs of a tag as the document reader splits them; at most kMaxAttributes are read.
template <class Sink>
void SplitAttributes(std::u16string_view text, Sink sink) {
  int count = 0;
  gxml::SplitAttributes(text, [&](const RawAttribute& a) {
    if (++count > kMaxAttributes) return false;
    sink(a);
    return true;
  });
}

// The element names the writer tells apart, found once per element.
enum class Tag : unsigned char {
  Other, P, Div, Br, Page, Span, TextComplement, Table, Ul, Ol, Image, Tr, Td, Th, Li,
  ComplCaption, ComplBody, ComplBodyDec, ComplBodyInt, ComplTail, Wrapper,
};

// Elements whose content is text: the text classes, their wrappers on the way from a
// description or a text addition, and a complement's parts. Every other element (flags such as
// "OutlTSA", numbers, STLB-Bau references, attachments, images) carries no text of the markup.
constexpr std::pair<std::u16string_view, Tag> kTags[] = {
    {u"p", Tag::P}, {u"div", Tag::Div}, {u"br", Tag::Br}, {u"page", Tag::Page},
    {u"span", Tag::Span}, {u"textcomplement", Tag::TextComplement}, {u"table", Tag::Table},
    {u"ul", Tag::Ul}, {u"ol", Tag::Ol}, {u"image", Tag::Image}, {u"tr", Tag::Tr},
    {u"td", Tag::Td}, {u"th", Tag::Th}, {u"li", Tag::Li}, {u"complcaption", Tag::ComplCaption},
    {u"complbody", Tag::ComplBody}, {u"complbodydec", Tag::ComplBodyDec},
    {u"complbodyint", Tag::ComplBodyInt}, {u"compltail", Tag::ComplTail},
    {u"description", Tag::Wrapper}, {u"completetext", Tag::Wrapper},
    {u"detailtxt", Tag::Wrapper}, {u"outlinetext", Tag::Wrapper}, {u"outltxt", Tag::Wrapper},
    {u"textoutltxt", Tag::Wrapper}, {u"text", Tag::Wrapper}, {u"ftext", Tag::Wrapper},
    {u"mltext", Tag::Wrapper}, {u"addtext", Tag::Wrapper}, {u"detailaddtext", Tag::Wrapper},
    {u"outlineaddtext", Tag::Wrapper}, {u"lbltx", Tag::Wrapper}, {u"bidcomm", Tag::Wrapper},
    {u"artoutline", Tag::Wrapper}, {u"descrip", Tag::Wrapper}, {u"coreas", Tag::Wrapper}};

// The most names of the table that share their first letter and length.
constexpr std::size_t MostTagsOfOneLetterAndLength() {
  std::size_t most = 0;
  for (const auto& a : kTags) {
    std::size_t same = 0;
    for (const auto& b : kTags) same += a.first[0] == b.first[0] && a.first.size() == b.first.size();
    most = same > most ? same : most;
  }
  return most;
}

constexpr std::size_t kLongestTag = 16;

// The table's entries by first letter and length, in table order: at most a few candidates.
struct TagCandidates {
  unsigned char count = 0;
  unsigned char index[4] = {};
};
using TagIndex = std::array<std::array<TagCandidates, kLongestTag + 1>, 26>;

constexpr bool TagNamesAreLowerLetters() {
  for (const auto& t : kTags) {
    if (t.first.empty() || t.first.size() > kLongestTag) return false;
    for (char16_t c : t.first)
      if (c < u'a' || c > u'z') return false;
  }
  return true;
}

constexpr TagIndex MakeTagIndex() {
  TagIndex index{};
  for (std::size_t i = 0; i < std::size(kTags); ++i) {
    TagCandidates& c = index[kTags[i].first[0] - u'a'][kTags[i].first.size()];
    c.index[c.count++] = static_cast<unsigned char>(i);
  }
  return index;
}

Tag TagOf(std::u16string_view name) {
  static_assert(MostTagsOfOneLetterAndLength() <= std::size(TagCandidates{}.index));
  static_assert(std::size(kTags) < 256);
  // Names of lower-case letters only: a character matches one of them ignoring case exactly
  // when it does with the blank's bit set.
  static_assert(TagNamesAreLowerLetters());
  static constexpr TagIndex kByLetterAndLength = MakeTagIndex();
  const std::size_t size = name.size();
  if (size == 0 || size > kLongestTag) return Tag::Other;
  const char16_t first = static_cast<char16_t>(name[0] | 0x20);
  if (first < u'a' || first > u'z') return Tag::Other;
  const TagCandidates& c = kByLetterAndLength[first - u'a'][size];
  for (unsigned k = 0; k < c.count; ++k) {
    const auto& entry = kTags[c.index[k]];
    std::size_t i = 1;
    while (i < size && static_cast<char16_t>(name[i] | 0x20) == entry.first[i]) ++i;
    if (i == size) return entry.second;
  }
  return Tag::Other;
}

// Wrappers: their text counts, their tags do not.
bool IsTextWrapper(Tag tag) { return tag >= Tag::Tr; }

// An element as the writer sees it: its name without prefix, whether it is foreign, and its
// attributes: the attribute text of its tag (read on demand), or, from a walked tree, the
// range of its pairs in the writer's store of them.
struct Element {
  std::u16string_view name;
  std::u16string_view attributes;
  Tag tag = Tag::Other;
  bool foreign = false;
  bool pairs = false;
  std::uint32_t firstPair = 0;
  std::uint32_t pairCount = 0;
};

// The value of an attribute as an element's attribute list answers it: the first name that
// matches ignoring case, with the last value given under exactly that name.
template <class Pair>
void FindAttribute(std::u16string_view name, const Pair& a, bool& found,
                   std::u16string_view& exact, std::u16string_view& value) {
  if (!found && SameNoCase(a.name, name)) {
    found = true;
    exact = a.name;
    value = a.value;
  } else if (found && a.name == exact) {
    value = a.value;
  }
}

std::u16string_view Attribute(const Element& element, std::u16string_view name,
                              std::u16string& decoded) {
  std::u16string_view exact;
  std::u16string_view value;
  bool found = false;
  SplitAttributes(element.attributes,
                  [&](const RawAttribute& a) { FindAttribute(name, a, found, exact, value); });
  if (!NeedsDecoding(value)) return value;
  decoded.clear();
  AppendUnescaped(decoded, value);
  return decoded;
}

// A pair of a walked tree's element, its texts in the writer's store of pairs.
struct PairAt {
  std::uint32_t nameAt, nameLength, valueAt, valueLength;
};

// A declaration of another namespace makes an element foreign no longer.
bool DeclaresOtherNamespace(std::u16string_view attributes, std::u16string& decoded) {
  bool other = false;
  SplitAttributes(attributes, [&](const RawAttribute& a) {
    if (!SameNoCase(a.name, u"xmlns")) return;
    std::u16string_view value = a.value;
    if (NeedsDecoding(value)) {
      decoded.clear();
      AppendUnescaped(decoded, value);
      value = decoded;
    }
    if (value != kGaebNamespace30 && value != kGaebNamespace31) other = true;
  });
  return other;
}

// What the writer is told, in document order.
struct Event {
  enum Kind : unsigned char { Start, End, Text, Section, ChildSkipped } kind;
  Element element;             // Start
  std::size_t textAt = 0;      // Text, Section: in the writer's store of kept texts
  std::size_t textLength = 0;
};

// Where block content stands: in the text flow, in a table cell, or in a complement's part.
enum class Mode : unsigned char { Flow, Cell, Part };

// The byte of a character in Windows-1252, 0 when it has none; a table instead of a search
// per character.
unsigned char AnsiByte(char16_t c) {
  static const std::array<unsigned char, 65536> table = [] {
    std::array<unsigned char, 65536> bytes{};
    for (unsigned b = 0xFF; b >= 0x80; --b) {
      const char16_t u = platform::ByteToUnicode(platform::CodePage::Ansi,
                                                 static_cast<unsigned char>(b));
      if (u >= 0x80) bytes[u] = static_cast<unsigned char>(b);
    }
    return bytes;
  }();
  return table[c];
}

// Bytes of the characters 0x20 to 0x7F into a wide text.
void AppendWidened(std::u16string& out, std::string_view text) {
  char16_t wide[64];
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = std::min<std::size_t>(text.size() - i, std::size(wide));
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + k), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + k + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; k < n; ++k) wide[k] = static_cast<char16_t>(static_cast<unsigned char>(text[i + k]));
    out.append(wide, n);
    i += n;
  }
}

// The writer's stack of frames: one is pushed and popped for nearly every element, so the push
// is inline and only the growth is not. For items that are copied as bytes and need no
// destruction.
template <class T>
class FrameStack {
 public:
  T& back() { return m_end[-1]; }
  std::size_t size() const { return static_cast<std::size_t>(m_end - m_items.get()); }
  void clear() { m_end = m_items.get(); }
  void reserve(std::size_t n) {
    if (n > m_capacity) Grow(n);
  }
  template <class... Args>
  [[gnu::always_inline]] void emplace_back(Args&&... args) {
    if (m_end == m_limit) [[unlikely]]
      Grow(m_capacity * 2 + 16);
    ::new (static_cast<void*>(m_end)) T(std::forward<Args>(args)...);
    ++m_end;
  }
  void push_back(const T& item) { emplace_back(item); }
  void pop_back() { --m_end; }

 private:
  [[gnu::noinline]] void Grow(std::size_t n) {
    std::unique_ptr<T[]> items(new T[n]);
    const std::size_t count = size();
    std::copy(m_items.get(), m_end, items.get());
    m_items = std::move(items);
    m_end = m_items.get() + count;
    m_limit = m_items.get() + n;
    m_capacity = n;
  }

  std::unique_ptr<T[]> m_items;
  T* m_end = nullptr;
  T* m_limit = nullptr;
  std::size_t m_capacity = 0;
};

// A name's tag as the writer last found it (Writer::TagOfName).
struct KeptTag {
  const char16_t* name = nullptr;
  std::size_t size = 0;
  char16_t text[kLongestTag] = {};
  Tag tag = Tag::Other;
  bool lower = false;  // no letter A-Z in the name
  bool constant = false;  // found for a walk that promised constant names
};

// Whether a name holds no letter A-Z: of the mixed elements only those written so count as such.
bool NoUpperLetter(std::u16string_view name) {
  for (const char16_t c : name)
    if (c >= u'A' && c <= u'Z') return false;
  return true;
}

// The RTF of the events: the text flow as paragraphs and runs, tables, lists and pictures, and
// a complement, once read whole, as its bookmarks around caption, body and tail.
class Writer {
 public:
  Writer(const RtfDefaults& defaults, std::size_t inputSize)
      : Writer(defaults, inputSize, SharedRoom(), true) {}
  // A writer of an item array (TakeItems), which leaves the stores of markup and walks alone.
  struct ItemsOnly {};
  Writer(const RtfDefaults& defaults, ItemsOnly) : Writer(defaults, 1024, SharedRoom(), false) {}
  ~Writer() { m_room.inUse = false; }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

 private:
  struct Room;
  // `shared` is the thread's room, looked up once.
  Writer(const RtfDefaults& defaults, std::size_t inputSize, Room& shared, bool markup)
      : m_defaults(defaults),
        m_own(shared.inUse ? std::make_unique<Room>() : nullptr),
        m_room(m_own ? *m_own : shared) {
    m_room.inUse = true;
    m_room.body.clear();
    m_room.frames.clear();
    m_room.formats.clear();
    if (markup) {
      m_room.store.clear();
      m_room.asciiStore.clear();
      m_room.pairText.clear();
      m_room.pairs.clear();
      m_room.sections.clear();
      m_room.captured.clear();
      m_room.store.reserve(inputSize);
      m_room.asciiStore.reserve(inputSize);
    }
    m_room.body.reserve(inputSize);
    m_room.frames.reserve(16);
    // The default font stays from the last text: no name is built for every text.
    const bool headServes = HeadServes(m_room, defaults);
    if (FirstFontIs(m_room, DefaultFont(defaults))) {
      m_room.fonts.resize(1);
    } else {
      m_room.headFonts.clear();
      m_room.fonts.clear();
      m_room.fonts.emplace_back(DefaultFont(defaults));
    }
    m_room.formats.emplace_back();
    m_room.frames.push_back(Frame{});  // the holder: text flow in the default format
    // The body starts with the head for the default font, and the document is the body: the
    // head is replaced at the end in the rare text whose runs named fonts of their own.
    if (!headServes) MakeHead();
    m_room.body.append(m_room.head);
    m_headSize = m_room.head.size();
  }

 public:

  // The store that Text and Section events point into.
  std::u16string& Store() { return m_room.store; }
  // The store of texts of the characters 0x20 to 0x7F only (TakeText), a byte each.
  std::string& AsciiStore() { return m_room.asciiStore; }
  // A stack for the reader of the tree, empty, with the room of earlier texts.
  std::vector<unsigned char>& OpenStack() {
    m_room.open.clear();
    return m_room.open;
  }

  // Keeps the attributes of a walked tree's element (the first kMaxAttributes, as the markup's
  // reader reads them) with their values as that reader decodes them: a carriage return in a
  // tag is a blank, control characters are dropped.
  void KeepPairs(const gtcMarkupAttribute* attributes, int count, Element& element) {
    element.pairs = true;
    element.firstPair = static_cast<std::uint32_t>(m_room.pairs.size());
    count = std::min(count, kMaxAttributes);
    for (int i = 0; i < count; ++i) {
      const gtcMarkupAttribute& a = attributes[i];
      PairAt pair;
      pair.nameAt = static_cast<std::uint32_t>(m_room.pairText.size());
      m_room.pairText.append(a.name ? a.name : u"");
      pair.nameLength = static_cast<std::uint32_t>(m_room.pairText.size() - pair.nameAt);
      pair.valueAt = static_cast<std::uint32_t>(m_room.pairText.size());
      const std::u16string_view value(a.value ? a.value : u"", a.value ? std::max(a.valueLength, 0) : 0);
      std::size_t from = 0;
      std::size_t k = 0;
#if defined(__SSE2__)
      // Eight characters at a time while none is below the blank.
      for (; k + 8 <= value.size(); k += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data() + k));
        const __m128i below = _mm_subs_epu16(_mm_set1_epi16(0x20), v);  // nonzero: c < ' '
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(below, _mm_setzero_si128())) != 0xFFFF) break;
      }
#endif
      for (; k < value.size(); ++k) {
        const char16_t c = value[k];
        if (c >= u' ' || c == u'\t' || c == u'\n') continue;
        m_room.pairText.append(value.data() + from, k - from);
        if (c == u'\r') m_room.pairText += u' ';
        from = k + 1;
      }
      m_room.pairText.append(value.data() + from, value.size() - from);
      pair.valueLength = static_cast<std::uint32_t>(m_room.pairText.size() - pair.valueAt);
      m_room.pairs.push_back(pair);
    }
    element.pairCount = static_cast<std::uint32_t>(m_room.pairs.size()) - element.firstPair;
  }

  // The value as FindAttribute answers it of a walked element's pairs, read in the store where
  // they stand: the first name that matches ignoring case, the last value under exactly that name.
  std::u16string_view AttributeOf(const Element& element, std::u16string_view name,
                                  std::u16string& decoded) const {
    if (!element.pairs) {
      if (element.attributes.empty()) return {};
      return Attribute(element, name, decoded);
    }
    const char16_t* const text = m_room.pairText.data();
    const PairAt* pair = m_room.pairs.data() + element.firstPair;
    const PairAt* const end = pair + element.pairCount;
    // Names are mostly written as asked for: compared as they are before ignoring case.
    while (pair != end &&
           !(pair->nameLength == name.size() &&
             (std::memcmp(text + pair->nameAt, name.data(), name.size() * sizeof(char16_t)) == 0 ||
              SameNoCase(std::u16string_view(text + pair->nameAt, pair->nameLength), name))))
      ++pair;
    if (pair == end) return {};
    const std::u16string_view exact(text + pair->nameAt, pair->nameLength);
    std::u16string_view value(text + pair->valueAt, pair->valueLength);
    for (++pair; pair != end; ++pair)
      if (std::u16string_view(text + pair->nameAt, pair->nameLength) == exact)
        value = std::u16string_view(text + pair->valueAt, pair->valueLength);
    return value;
  }

  // TagOf a walked element's name. A walk names its elements with the same few texts, mostly
  // at the same addresses, text after text: the answer is kept by address, checked against the
  // characters it was found for.
  // `lower` tells NoUpperLetter(name), kept with the tag. With `constant` the name's address
  // holds these characters for good: a tag kept for it under the same promise is taken as it is.
  Tag TagOfName(std::u16string_view name, bool& lower, bool constant) {
    const std::size_t size = name.size();
    if (size == 0 || size > kLongestTag) {
      lower = NoUpperLetter(name);
      return TagOf(name);
    }
    KeptTag& kept =
        m_room.tags[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) % m_room.tags.size()];
    if (kept.name == name.data() && kept.size == size &&
        ((constant && kept.constant) ||
         std::memcmp(kept.text, name.data(), size * sizeof(char16_t)) == 0)) {
      lower = kept.lower;
      return kept.tag;
    }
    kept.name = name.data();
    kept.size = size;
    std::copy(name.begin(), name.end(), kept.text);
    kept.tag = TagOf(name);
    kept.lower = NoUpperLetter(name);
    kept.constant = constant;
    lower = kept.lower;
    return kept.tag;
  }

  // Take of a start or an end without the event made first: a walked tree's elements pass here.
  [[gnu::always_inline]] void TakeStart(const Element& element) {
    if (m_capturing)
      Capture(Event{Event::Start, element});
    else
      Start(element);
  }
  [[gnu::always_inline]] void TakeEnd() {
    if (m_capturing)
      Capture(Event{Event::End, {}});
    else
      End();
  }
  // TakeStart and TakeEnd of an element without content. The lines and pages of a text are
  // such elements, and most empty ones open a skipped frame only for their end to close it:
  // those write what their start writes and open nothing.
  void TakeEmpty(const Element& element) {
    if (!m_capturing) {
      Frame& parent = m_room.frames.back();
      if (parent.role == Role::Skip) return;  // opened and closed inside a skipped element
      if (parent.role == Role::Content && !element.foreign &&
          (element.tag == Tag::Br || element.tag == Tag::Page)) {
        ChildSeen();
        if (element.tag == Tag::Br || parent.mode != Mode::Flow)
          Put("\\line ");
        else
          Put("\\page ");
        return;
      }
    }
    TakeStartAndEnd(element);
  }
  [[gnu::noinline]] void TakeStartAndEnd(const Element& element) {
    TakeStart(element);
    TakeEnd();
  }

  // Take of a Text event without the event made first: the reader of a walked tree passes here,
  // `ascii` for a text in the ascii store. Where that becomes a run of the body it goes as its
  // bytes, else (captured, a picture's data, held back) as the same text in the wide store.
  void TakeText(std::size_t at, std::size_t length, bool ascii) {
    if (ascii) {
      const std::string_view text(m_room.asciiStore.data() + at, length);
      Frame& frame = m_room.frames.back();
      if (!m_capturing && frame.role == Role::Content) {
        ContentText(frame, text);
        return;
      }
      at = m_room.store.size();
      AppendWidened(m_room.store, text);
    }
    if (m_capturing) {
      Event event{Event::Text, {}};
      event.textAt = at;
      event.textLength = length;
      Capture(event);
      return;
    }
    Text(std::u16string_view(m_room.store.data() + at, length));
  }

  // The commonest short text as TakeItems and Document write it without a writer made: one
  // paragraph of one text in the default format, only in unstyled wrappers around it and unstyled
  // spans in it. The document is then the head the thread's last text began with, the text's run
  // and the paragraph's end. False where the items are of another shape, that head is not this
  // text's (or a writer is at work), or the text holds a character below the blank: `rtf` holds
  // anything then.
  static bool OneParagraph(const gtcTextItem* items, std::size_t count, const RtfDefaults& defaults,
                           std::string& rtf) {
    const auto unstyled = [](const gtcTextItem& item) { return !item.text || item.length == 0; };
    std::size_t i = 0;
    // Wrappers outside a paragraph change nothing (TakeItems counts them only).
    while (i < count && items[i].kind == gtcItemStart && items[i].element == gtcItemWrapper &&
           unstyled(items[i]))
      ++i;
    const std::size_t wrappers = i;
    if (i == count || items[i].kind != gtcItemStart ||
        (items[i].element != gtcItemP && items[i].element != gtcItemDiv) || !unstyled(items[i]))
      return false;
    ++i;
    // Nor do spans inside one: the paragraph's runs stay those of a formatting element.
    while (i < count && items[i].kind == gtcItemStart && items[i].element == gtcItemSpan &&
           unstyled(items[i]))
      ++i;
    const std::size_t opened = i - wrappers;  // the paragraph and its spans
    const gtcTextItem* text = nullptr;
    if (i < count && (items[i].kind == gtcItemText || items[i].kind == gtcItemAsciiText)) {
      if (items[i].length < 0 || (!items[i].text && items[i].length != 0)) return false;
      text = &items[i++];
    }
    // Every element closed, and nothing behind.
    if (count - i != opened + wrappers) return false;
    for (; i < count; ++i)
      if (items[i].kind != gtcItemEnd) return false;
    Room& room = SharedRoom();
    if (room.inUse || !HeadServes(room, defaults)) return false;
    rtf.assign(room.head);
    if (text && text->length > 0) {
      const auto length = static_cast<std::size_t>(text->length);
      if (text->kind == gtcItemAsciiText)
        AppendText(rtf, std::string_view(static_cast<const char*>(text->text), length));
      else if (!AppendText(rtf, std::u16string_view(static_cast<const char16_t*>(text->text), length),
                           true))
        return false;  // TakeItems looks at such a text first
    }
    static constexpr std::string_view kEnd = "\\par }";
    rtf.append(kEnd.data(), kEnd.size());
    return true;
  }

  // A plain text tree handed over whole (gtcTextItem): what TreeReader and Start, End, Text
  // and the complements make of its parts, for these elements alone. No element of it opens a
  // table, a list or a picture, nothing is skipped but the breaks; a complement stands in the
  // text flow and its parts are content outside it.
  void TakeItems(const gtcTextItem* items, std::size_t count) {
    m_room.itemsOpen.clear();
    m_room.itemsOpen.push_back(ItemOpen{m_room.frames.back().format, false, false, false});
    ItemRange(items, 0, count, false);
    m_room.itemsOpen.clear();
  }

 private:
  // The items [from, to) below the innermost open element, `part` in a complement's part.
  void ItemRange(const gtcTextItem* items, std::size_t from, std::size_t to, bool part) {
    std::vector<ItemOpen>& open = m_room.itemsOpen;
    const gtcTextItem* const end = items + to;
    for (const gtcTextItem* at = items + from; at < end; ++at) {
      const gtcTextItem& item = *at;
      switch (item.kind) {
        case gtcItemStart: {
          if (item.element == gtcItemBr || item.element == gtcItemPage) {
            if (item.element == gtcItemBr || part)
              Put("\\line ");
            else
              Put("\\page ");
            break;
          }
          const bool paragraph = item.element == gtcItemP || item.element == gtcItemDiv;
          // A later paragraph of a part: the earlier "\\par " stays.
          if (paragraph && part) open.back().lastPar = std::string::npos;
          const std::u16string_view style(static_cast<const char16_t*>(item.text),
                                          item.text ? static_cast<std::size_t>(item.length) : 0);
          if (item.element == gtcItemComplement) {
            at = items + ItemComplement(items, static_cast<std::size_t>(at - items), to, style);
            break;
          }
          // A wrapper or a span without a style, whose texts count as those of the element
          // around it, outside a part (where the last paragraph's place is kept per element):
          // its start and end change nothing, they are only counted.
          ItemOpen& around = open.back();
          if (style.empty() && !part &&
              (item.element == gtcItemWrapper ? !around.mixed
                                              : item.element == gtcItemSpan && around.mixed)) {
            ++around.passed;
            break;
          }
          std::uint32_t format = around.format;
          const bool own = !style.empty();
          if (own) {
            m_room.formats.push_back(m_room.formats[format]);
            Style(style, m_room.formats.back());
            format = static_cast<std::uint32_t>(m_room.formats.size() - 1);
          }
          open.push_back(ItemOpen{format, own, paragraph,
                                  paragraph || item.element == gtcItemSpan});
          break;
        }
        case gtcItemEnd:
          if (open.back().passed != 0)
            --open.back().passed;
          else if (open.size() > 1)
            ItemEnd(part);
          break;
        case gtcItemAsciiText: {
          const std::string_view text(static_cast<const char*>(item.text),
                                      static_cast<std::size_t>(item.length));
          // Blanks alone count only in the formatting elements.
          if (text.empty() ||
              (!open.back().mixed && text.find_first_not_of(' ') == std::string_view::npos))
            break;
          TextRun(text, m_room.formats[open.back().format]);
          break;
        }
        case gtcItemText:
          ItemText(std::u16string_view(static_cast<const char16_t*>(item.text),
                                       static_cast<std::size_t>(item.length)),
                   open.back().mixed, m_room.formats[open.back().format]);
          break;
        default:
          break;
      }
    }
  }

  // End of the innermost open element.
  void ItemEnd(bool part) {
    std::vector<ItemOpen>& open = m_room.itemsOpen;
    const ItemOpen ended = open.back();
    open.pop_back();
    if (ended.lastPar != std::string::npos) m_room.body.erase(ended.lastPar, 5);
    if (ended.own) m_room.formats.pop_back();
    if (!ended.par) return;
    if (part) open.back().lastPar = m_room.body.size();
    Put("\\par ");
  }

  static std::u16string_view ItemValue(const gtcTextItem& item) {
    if (item.kind != gtcItemValue || !item.text) return {};
    return std::u16string_view(static_cast<const char16_t*>(item.text),
                               static_cast<std::size_t>(item.length));
  }

  // The complement starting at `at`, as Complement writes it: its bookmarks around the first
  // caption, body and tail whatever order they stand in. Answers the index of its end.
  std::size_t ItemComplement(const gtcTextItem* items, std::size_t at, std::size_t to,
                             std::u16string_view style) {
    Format format = m_room.formats[m_room.itemsOpen.back().format];
    Style(style, format);
    const std::u16string_view kind = at + 1 < to ? ItemValue(items[at + 1]) : std::u16string_view();
    const std::u16string_view label = at + 2 < to ? ItemValue(items[at + 2]) : std::u16string_view();
    // The first part of each name: where its content starts and ends.
    std::pair<std::size_t, std::size_t> parts[gtcItemTail - gtcItemCaption + 1] = {};
    std::size_t i = at + 1;
    int depth = 0;
    for (; i < to; ++i) {
      const gtcTextItem& item = items[i];
      if (item.kind == gtcItemStart && item.element != gtcItemBr && item.element != gtcItemPage) {
        if (depth++ == 0 && item.element >= gtcItemCaption && item.element <= gtcItemTail &&
            parts[item.element - gtcItemCaption].first == 0)
          parts[item.element - gtcItemCaption].first = i + 1;
      } else if (item.kind == gtcItemEnd) {
        if (depth == 0) break;
        if (--depth == 0)
          for (auto& part : parts)
            if (part.first != 0 && part.second == 0) part.second = i;
      }
    }
    ComplementFrame(SameNoCase(kind, u"Bidder"), label, [&](int part) {
      const auto& range = parts[part];
      if (range.first == 0) return false;
      m_room.formats.push_back(format);
      m_room.itemsOpen.push_back(
          ItemOpen{static_cast<std::uint32_t>(m_room.formats.size() - 1), true, false, false});
      ItemRange(items, range.first, range.second, true);
      ItemEnd(true);
      return true;
    });
    return i;
  }

 public:
  void Take(const Event& event) {
    if (m_capturing) {
      Capture(event);
      return;
    }
    switch (event.kind) {
      case Event::Start: Start(event.element); break;
      case Event::End: End(); break;
      case Event::Text: Text(View(event)); break;
      case Event::Section: Section(View(event)); break;
      case Event::ChildSkipped: ChildSeen(); break;
    }
  }

  std::string Document() {
    FinishDocument();
    return m_room.body;  // a copy: the body keeps its room for the next text
  }

  // The document into `out`, whose room the writer's next body takes.
  void Document(std::string& out) {
    FinishDocument();
    out.swap(m_room.body);
  }

 private:
  enum class Role : unsigned char { Content, Table, Row, List, Image, Skip };
  // What the end of an element writes behind its content.
  enum class After : unsigned char { Nothing, Par, PartPar, Cell };

  struct Frame {
    Frame() = default;
    Frame(Role r, Mode m, std::uint32_t f, After a) : role(r), mode(m), after(a), format(f) {}

    // Small: a frame is made and dropped for nearly every element. An image's type is the
    // writer's (m_imageType): images hold no elements, so no other image opens meanwhile.
    Role role = Role::Content;
    Mode mode = Mode::Flow;
    After after = After::Nothing;
    bool ownFormat = false;  // its format is its own, else its parent's
    bool elementSeen = false;  // own text comes only before the first child element
    bool ownText = false;
    bool numbered = false;
    std::uint32_t format = 0;  // in the writer's stack of formats
    std::uint32_t pendingSections = 0;  // sections held back until the own text is known
    // Row: its cells. List: its level and number.
    int count = 0;
    int level = 0;
    // Content outside the flow: where the "\par " of the last paragraph stands, to be taken
    // back when no paragraph follows.
    std::size_t lastPar = std::string::npos;
    // Row: where its definition goes once its cells are counted.
    std::size_t rowStart = 0;
  };
  static_assert(std::is_trivially_copyable_v<Frame> && std::is_trivially_destructible_v<Frame>);

  std::u16string_view View(const Event& event) const {
    return std::u16string_view(m_room.store.data() + event.textAt, event.textLength);
  }

  [[gnu::always_inline]] std::u16string_view StyleOf(const Element& element) {
    static constexpr std::u16string_view kStyle = u"style";
    // Most elements have no attribute at all.
    if (element.pairs ? element.pairCount == 0 : element.attributes.empty()) return {};
    return AttributeOf(element, kStyle, m_decoded);
  }

  // Format's == with the fonts compared last, mostly both empty. Style copies the same members.
  struct FormatMembers {
    bool bold, italic, underline;
    std::u16string font;
    int halfPoints;
  };
  static_assert(sizeof(Format) == sizeof(FormatMembers), "a member of Format not compared here");
  static bool SameFormat(const Format& a, const Format& b) {
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.halfPoints == b.halfPoints && a.font.size() == b.font.size() &&
           std::equal(a.font.begin(), a.font.end(), b.font.begin());
  }

  // The style applied to `format`. Runs mostly share a few styles: the last ones applied are
  // kept with their results.
  void Style(std::u16string_view style, Format& format) {
    if (style.empty()) return;
    const std::size_t kept = std::min(m_room.stylesKept, m_room.styles.size());
    for (std::size_t i = 0; i < kept; ++i) {
      const StyleKept& k = m_room.styles[i];
      if (k.style.size() == style.size() &&
          std::equal(style.begin(), style.end(), k.style.begin()) && SameFormat(k.before, format)) {
        // Mostly neither names a font: the font is left as it is.
        if (!format.font.empty() || !k.after.font.empty()) format.font = k.after.font;
        format.bold = k.after.bold;
        format.italic = k.after.italic;
        format.underline = k.after.underline;
        format.halfPoints = k.after.halfPoints;
        return;
      }
    }
    StyleKept& k = m_room.styles[m_room.stylesKept++ % m_room.styles.size()];
    k.style.assign(style);
    k.before = format;
    ApplyStyle(style, format);
    k.after = format;
  }

  // The head for the fonts and size of the text, kept for the next text of the same.
  void MakeHead() {
    std::string& head = m_room.head;
    head.clear();
    head += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    char number[16];
    for (std::size_t i = 0; i < m_room.fonts.size(); ++i) {
      head += "{\\f";
      head.append(number,
                  static_cast<std::size_t>(std::to_chars(number, number + 16, i).ptr - number));
      head += "\\fnil\\fcharset0 ";
      AppendText(head, m_room.fonts[i]);
      head += ";}";
    }
    head += "}\\pard\\plain\\f0\\fs";
    head.append(number, static_cast<std::size_t>(
                            std::to_chars(number, number + 16, DefaultHalfPoints()).ptr - number));
    head += ' ';
    m_room.headFonts = m_room.fonts;
    m_room.headHalfPoints = DefaultHalfPoints();
  }

  // What stands open is closed; the head the body started with is replaced when the runs
  // added fonts to the table.
  void FinishDocument() {
    while (m_room.frames.size() > 1) End();
    Flush(m_room.frames.back());
    if (m_room.headFonts.size() != m_room.fonts.size()) {
      MakeHead();
      m_room.body.replace(0, m_headSize, m_room.head);
    }
    m_room.body += '}';
  }

  // A control word into the body, its length known here.
  template <std::size_t N>
  void Put(const char (&word)[N]) {
    m_room.body.append(word, N - 1);
  }

  int DefaultHalfPoints() const { return DefaultHalfPoints(m_defaults); }
  static int DefaultHalfPoints(const RtfDefaults& defaults) {
    return defaults.halfPoints > 0 ? defaults.halfPoints : 24;
  }

  // The font of the runs without one of their own.
  static std::u16string_view DefaultFont(const RtfDefaults& defaults) {
    static constexpr std::u16string_view kArial = u"Arial";
    return defaults.fontName.empty() ? kArial : std::u16string_view(defaults.fontName);
  }

  // Whether the last text's fonts began with `font`: its default font, kept for the next text.
  static bool FirstFontIs(const Room& room, std::u16string_view font) {
    return !room.fonts.empty() && room.fonts.front().size() == font.size() &&
           std::memcmp(room.fonts.front().data(), font.data(), font.size() * sizeof(char16_t)) == 0;
  }

  // Whether the kept head, that of the fonts and size the last text ended with (MakeHead), is
  // the one a text of these defaults starts with: that of the default font alone, the same one.
  static bool HeadServes(const Room& room, const RtfDefaults& defaults) {
    return room.headFonts.size() == 1 && room.headHalfPoints == DefaultHalfPoints(defaults) &&
           FirstFontIs(room, DefaultFont(defaults));
  }

  const Format& FormatOf(const Frame& frame) const { return m_room.formats[frame.format]; }

  // A frame in a format of its own.
  void Push(Role role, Mode mode, const Format& format) {
    m_room.formats.push_back(format);
    m_room.frames.emplace_back(role, mode, static_cast<std::uint32_t>(m_room.formats.size() - 1),
                          After::Nothing);
    m_room.frames.back().ownFormat = true;
  }

  // A frame in the format at `format` with the element's style applied: most elements have
  // none and share their parent's.
  [[gnu::always_inline]] void PushStyled(const Element& element, Role role, Mode mode, std::uint32_t format,
                  After after = After::Nothing) {
    const std::u16string_view style = StyleOf(element);
    const bool own = !style.empty();
    if (own) {
      m_room.formats.push_back(m_room.formats[format]);
      Style(style, m_room.formats.back());
      format = static_cast<std::uint32_t>(m_room.formats.size() - 1);
    }
    m_room.frames.emplace_back(role, mode, format, after);
    m_room.frames.back().ownFormat = own;
  }

  void PushSkip() {
    if (m_room.frames.back().role == Role::Skip) {
      ++m_skipDepth;
      return;
    }
    Frame frame;
    frame.role = Role::Skip;
    m_room.frames.push_back(std::move(frame));
  }

  // Sections read before the element's own text follow it. Mostly there are none: that is
  // told without a call.
  void Flush(Frame& frame) {
    if (frame.pendingSections != 0) FlushSections(frame);
  }

  [[gnu::noinline]] void FlushSections(Frame& frame) {
    const std::size_t first = m_room.sections.size() - frame.pendingSections;
    for (std::size_t i = first; i < m_room.sections.size(); ++i)
      TextRun(std::u16string_view(m_room.store).substr(m_room.sections[i].first,
                                                       m_room.sections[i].second),
              FormatOf(frame));
    m_room.sections.resize(first);
    frame.pendingSections = 0;
  }

  [[gnu::always_inline]] void ChildSeen() {
    Frame& frame = m_room.frames.back();
    if (frame.role != Role::Content && frame.role != Role::Image) return;
    if (!frame.elementSeen) Flush(frame);
    frame.elementSeen = true;
  }

  void Text(std::u16string_view text) {
    Frame& frame = m_room.frames.back();
    if (frame.role == Role::Image) {
      if (!frame.elementSeen && !frame.ownText && !text.empty()) {
        m_imageText.assign(text);
        frame.ownText = true;
      }
      return;
    }
    if (frame.role == Role::Content) ContentText(frame, text);
  }

  // A text of a content element: its own first text is a run written at once, later ones follow
  // the element's children.
  template <class View>
  void ContentText(Frame& frame, View text) {
    if (!frame.elementSeen && !frame.ownText) {
      if (text.empty()) return;
      frame.ownText = true;
      TextRun(text, FormatOf(frame));
      Flush(frame);
      return;
    }
    TextRun(text, FormatOf(frame));
  }

  // A text item as TreeReader::Text and FlushText take it: carriage returns and control
  // characters left out; blanks, tabs and line feeds alone do not count, blanks and tabs in a
  // formatting element do.
  void ItemText(std::u16string_view text, bool mixed, const Format& format) {
    // Blanks alone: nothing, as no character stands below the blank.
    if (text.empty() || (!mixed && text.find_first_not_of(u' ') == std::u16string_view::npos))
      return;
    // Mostly no character stands below the blank: the text counts as it is, and the run is
    // written right away, in the one pass over it. Where one does, what the run wrote is
    // taken back and the text looked at first.
    const std::size_t body = m_room.body.size();
    const std::size_t fonts = m_room.fonts.size();
    if (TextRun(text, format, true)) return;
    m_room.body.resize(body);
    m_room.fonts.resize(fonts);
    bool visible = false, any = false, blank = true, kept = true;
    for (const char16_t c : text) {
      if (c > u' ') {
        visible = any = true;
        blank = false;
        continue;
      }
      if (c == u'\r') {
        kept = false;
        continue;
      }
      any = true;
      if (c == u' ' || c == u'\t') continue;
      blank = false;
      if (c == u'\n') continue;
      visible = true;
      kept = false;
    }
    if (!visible && !(any && blank && mixed)) return;
    if (kept) {
      TextRun(text, format);
      return;
    }
    std::u16string& left = m_room.itemText;
    left.clear();
    for (const char16_t c : text)
      if (c >= u' ' || c == u'\t' || c == u'\n') left += c;
    TextRun(std::u16string_view(left), format);
  }

  void Section(std::u16string_view text) {
    Frame& frame = m_room.frames.back();
    if (frame.role != Role::Content) return;
    if (!frame.elementSeen && !frame.ownText) {
      m_room.sections.emplace_back(static_cast<std::size_t>(text.data() - m_room.store.data()),
                              text.size());
      ++frame.pendingSections;
      return;
    }
    TextRun(text, FormatOf(frame));
  }

  [[gnu::always_inline]] void Start(const Element& element) {
    Frame& parent = m_room.frames.back();
    switch (parent.role) {
      case Role::Skip:
        ++m_skipDepth;
        return;
      case Role::Image:
        ChildSeen();
        PushSkip();
        return;
      case Role::Table:
        if (element.tag == Tag::Tr) {
          PushStyled(element, Role::Row, Mode::Flow, parent.format);
          m_room.frames.back().rowStart = m_room.body.size();
        } else {
          PushSkip();
        }
        return;
      case Role::Row:
        if ((element.tag == Tag::Td || element.tag == Tag::Th) && parent.count < kMaxCellsPerRow) {
          ++parent.count;
          Put("\\pard\\intbl ");
          PushStyled(element, Role::Content, Mode::Cell, parent.format, After::Cell);
        } else {
          PushSkip();
        }
        return;
      case Role::List:
        ListChild(element);
        return;
      case Role::Content:
        break;
    }
    ChildSeen();
    const Mode mode = parent.mode;
    if (mode != Mode::Flow && (element.tag == Tag::P || element.tag == Tag::Div))
      parent.lastPar = std::string::npos;  // a later paragraph: the earlier "\par " stays
    // Elements of other namespaces (kept raw texts, product data) are no part of the text.
    if (element.foreign) {
      PushSkip();
      return;
    }
    // The element's style is applied on the frame it opens; a skipped element needs none.
    const std::uint32_t format = parent.format;
    if (element.tag == Tag::Br) {
      Put("\\line ");
      PushSkip();
    } else if (element.tag == Tag::Page) {
      if (mode == Mode::Flow)
        Put("\\page ");
      else
        Put("\\line ");
      PushSkip();
    } else if (element.tag == Tag::P || element.tag == Tag::Div) {
      // The paragraphs of a cell or a part are separated, not ended, by "\par".
      PushStyled(element, Role::Content, mode == Mode::Flow ? Mode::Flow : Mode::Part, format,
                 mode == Mode::Flow ? After::Par : After::PartPar);
    } else if (element.tag == Tag::Span) {
      PushStyled(element, Role::Content, mode, format);
    } else if (element.tag == Tag::TextComplement && mode == Mode::Flow) {
      Format styled = m_room.formats[format];
      Style(StyleOf(element), styled);
      StartComplement(element, styled);
    } else if (element.tag == Tag::Table && mode == Mode::Flow) {
      PushStyled(element, Role::Table, mode, format);
    } else if (element.tag == Tag::Ul || element.tag == Tag::Ol) {
      PushStyled(element, Role::List, mode, format);
      m_room.frames.back().level = 1;
      m_room.frames.back().numbered = element.tag == Tag::Ol;
    } else if (element.tag == Tag::Image) {
      PushStyled(element, Role::Image, mode, format);
      const std::u16string_view type = AttributeOf(element, u"Type", m_imageType);
      if (type.data() != m_imageType.data()) m_imageType.assign(type);
      m_imageText.clear();
    } else if (IsTextWrapper(element.tag) || element.tag == Tag::Table || element.tag == Tag::TextComplement) {
      // Wrappers: their text counts, their tags do not. A table or complement stands here
      // only where it cannot be one: its words stay.
      PushStyled(element, Role::Content, mode, format);
    } else {
      PushSkip();
    }
  }

  // A list becomes indented paragraphs behind a bullet or a number.
  void ListChild(const Element& element) {
    Frame& list = m_room.frames.back();
    if (element.tag == Tag::Ul || element.tag == Tag::Ol) {
      if (list.level >= 8) {
        PushSkip();
        return;
      }
      const std::uint32_t format = list.format;
      const int level = list.level + 1;
      m_room.frames.emplace_back(Role::List, Mode::Flow, format, After::Nothing);
      m_room.frames.back().level = level;
      m_room.frames.back().numbered = element.tag == Tag::Ol;
      return;
    }
    if (element.tag != Tag::Li) {
      PushSkip();
      return;
    }
    m_room.body += "\\pard\\li" + std::to_string(kListIndent * list.level) + "\\fi-" +
              std::to_string(kListIndent) + " ";
    m_room.body += list.numbered ? std::to_string(++list.count) + ".\\tab "
                            : std::string("\\bullet\\tab ");
    PushStyled(element, Role::Content, Mode::Part, list.format, After::Par);
  }

  [[gnu::always_inline]] void End() {
    if (m_skipDepth > 0) {
      --m_skipDepth;
      return;
    }
    if (m_room.frames.size() <= 1) return;  // the holder ends with the document
    Frame& frame = m_room.frames.back();
    switch (frame.role) {
      case Role::Content:
        Flush(frame);
        if (frame.lastPar != std::string::npos) m_room.body.erase(frame.lastPar, 5);
        break;
      case Role::Table:
      case Role::List:
        Put("\\pard ");
        break;
      case Role::Row:
        if (frame.count > 0) {
          std::string definition = "\\trowd\\trgaph108";
          const int width = kTableWidth / frame.count;
          for (int i = 1; i <= frame.count; ++i)
            definition += "\\cellx" + std::to_string(width * i);
          m_room.body.insert(frame.rowStart, definition);
          Put("\\row ");
        }
        break;
      case Role::Image:
        Picture(m_imageType, frame.ownText ? std::u16string_view(m_imageText)
                                               : std::u16string_view());
        break;
      case Role::Skip:
        break;
    }
    const After after = frame.after;
    if (frame.ownFormat) m_room.formats.pop_back();  // its own is the last: later ones went before
    m_room.frames.pop_back();
    switch (after) {
      case After::Nothing: break;
      case After::Par: Put("\\par "); break;
      case After::PartPar:
        m_room.frames.back().lastPar = m_room.body.size();
        Put("\\par ");
        break;
      case After::Cell: Put("\\cell "); break;
    }
  }

  // ------------------------------------------------------------ complements
  //
  // Text complements write caption, body and tail in this order whatever order they stand in:
  // the complement's events are kept until its end.

  void StartComplement(const Element& element, const Format& format) {
    m_complementFormat = format;
    m_complementBidder = SameNoCase(AttributeOf(element, u"Kind", m_decoded), u"Bidder");
    m_complementLabel.assign(AttributeOf(element, u"MarkLbl", m_decoded));
    m_capturing = true;
    m_captureDepth = 0;
    m_room.captured.clear();
  }

  void Capture(const Event& event) {
    if (event.kind == Event::End && m_captureDepth == 0) {
      m_capturing = false;
      Complement();
      return;
    }
    if (event.kind == Event::Start) ++m_captureDepth;
    if (event.kind == Event::End) --m_captureDepth;
    m_room.captured.push_back(event);
  }

  void Complement() {
    // Nothing is captured while the parts are written: they stand outside the text flow.
    const std::vector<Event>& events = m_room.captured;
    const Format format = m_complementFormat;
    static constexpr Tag kParts[] = {Tag::ComplCaption, Tag::ComplBody, Tag::ComplBodyDec, Tag::ComplBodyInt,
                                     Tag::ComplTail};
    ComplementFrame(m_complementBidder, m_complementLabel,
                    [&](int part) { return Part(events, kParts[part], format); });
    m_room.captured.clear();
  }

  // A complement's marks around its parts, numbered as a complement's items are from the
  // caption on (caption, body, decimal body, integer body, tail): `part` writes one and answers
  // whether the complement has it. The first body found is the field's content.
  template <class WritePart>
  void ComplementFrame(bool bidder, std::u16string_view label, WritePart&& part) {
    std::string& mark = m_room.mark;
    mark.assign(bidder ? "TB" : "TA");
    AppendText(mark, label);
    char field[24] = "Feld";
    const auto number = std::to_chars(field + 4, field + sizeof(field), ++m_complements);
    const std::string_view fieldName(field, static_cast<std::size_t>(number.ptr - field));
    auto bookmark = [this](std::string_view word, std::string_view name) {
      m_room.body += word;
      m_room.body += name;
      m_room.body += '}';
    };
    bookmark("{\\*\\bkmkstart ", mark);
    part(0);
    bookmark("{\\*\\bkmkstart ", fieldName);
    if (!part(1) && !part(2)) part(3);
    bookmark("{\\*\\bkmkend ", fieldName);
    part(4);
    bookmark("{\\*\\bkmkend ", mark);
  }

  // The first child of the complement of that name, written as content of a part (its own
  // style does not count).
  bool Part(const std::vector<Event>& events, Tag tag, const Format& format) {
    int depth = 0;
    std::size_t i = 0;
    for (; i < events.size(); ++i) {
      if (events[i].kind == Event::Start && depth == 0 && events[i].element.tag == tag) break;
      if (events[i].kind == Event::Start) ++depth;
      if (events[i].kind == Event::End) --depth;
    }
    if (i == events.size()) return false;
    Push(Role::Content, Mode::Part, format);
    depth = 0;
    for (++i; i < events.size(); ++i) {
      const Event& event = events[i];
      if (event.kind == Event::End && depth-- == 0) break;
      if (event.kind == Event::Start) ++depth;
      Take(event);
    }
    End();
    return true;
  }

  // ------------------------------------------------------------ pictures

  // An image of a type RTF takes becomes a picture; its pixel size comes from the data.
  void Picture(std::u16string_view type, std::u16string_view data) {
    const PictureType* kind = nullptr;
    for (const PictureType& t : kPictureTypes)
      if (SameNoCase(type, t.type)) kind = &t;
    if (!kind) return;
    const std::string bytes = Base64Decode(data);
    if (bytes.empty()) return;
    // As Word writes it: readers of rich text for printing take a picture only as a shape picture.
    m_room.body += "{\\*\\shppict{\\pict\\";
    for (char16_t c : kind->rtfWord) m_room.body += static_cast<char>(c);
    if (kind->rtfWord == u"wmetafile") m_room.body += "8";
    int width = 0, height = 0;
    if (PixelSize(bytes, width, height)) {
      m_room.body += "\\picw" + std::to_string(width) + "\\pich" + std::to_string(height) +
                "\\picwgoal" + std::to_string(width * 15) + "\\pichgoal" +
                std::to_string(height * 15);
    }
    m_room.body += " ";
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      m_room.body += kHex[byte >> 4];
      m_room.body += kHex[byte & 15];
      if (i % 64 == 63) m_room.body += "\r\n";
    }
    m_room.body += "}}";
  }

  // Width and height in pixels of a PNG (IHDR) or JPEG (first SOFn segment).
  static bool PixelSize(const std::string& data, int& width, int& height) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() >= 24 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
      width = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
      height = byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23);
      return width > 0 && height > 0;
    }
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return false;
    std::size_t i = 2;
    while (i + 9 < data.size() && byte(i) == 0xFF) {
      const unsigned marker = byte(i + 1);
      const std::size_t length = byte(i + 2) << 8 | byte(i + 3);
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
          marker != 0xCC) {
        height = byte(i + 5) << 8 | byte(i + 6);
        width = byte(i + 7) << 8 | byte(i + 8);
        return width > 0 && height > 0;
      }
      if (length < 2) return false;
      i += 2 + length;
    }
    return false;
  }

  // ------------------------------------------------------------ runs

  // `Text` is a wide text or one of the ascii store. With `stopBelowBlank` (wide texts) the
  // run stops at a character below the blank and answers false, the body then holding part of
  // it (and the fonts perhaps the run's own): the caller takes both back.
  template <class Text>
  bool TextRun(Text text, const Format& format, bool stopBelowBlank = false) {
    if (text.empty()) return true;
    // Most runs are in the default format: no control words.
    if (!format.bold && !format.italic && !format.underline && format.font.empty() &&
        (format.halfPoints <= 0 || format.halfPoints == DefaultHalfPoints()))
      return AppendText(m_room.body, text, stopBelowBlank);
    // The group's opening brace, its control words and the blank after them, appended at once.
    char controls[64] = {'{'};
    std::size_t length = 1;
    auto put = [&](const char* word) {
      while (*word) controls[length++] = *word++;
    };
    if (format.bold) put("\\b");
    if (format.italic) put("\\i");
    if (format.underline) put("\\ul");
    if (!format.font.empty()) {
      put("\\f");
      put(std::to_string(FontIndex(format.font)).c_str());
    }
    if (format.halfPoints > 0 && format.halfPoints != DefaultHalfPoints()) {
      put("\\fs");
      put(std::to_string(format.halfPoints).c_str());
    }
    const std::string_view words(controls + 1, length - 1);
    if (words.empty() || words == "\\f0") return AppendText(m_room.body, text, stopBelowBlank);
    controls[length++] = ' ';
    m_room.body.append(controls, length);
    if (!AppendText(m_room.body, text, stopBelowBlank)) return false;
    m_room.body += '}';
    return true;
  }

  std::size_t FontIndex(const std::u16string& name) {
    auto it = std::find(m_room.fonts.begin(), m_room.fonts.end(), name);
    if (it != m_room.fonts.end()) return static_cast<std::size_t>(it - m_room.fonts.begin());
    if (m_room.fonts.size() >= kMaxFonts) return 0;
    m_room.fonts.push_back(name);
    return m_room.fonts.size() - 1;
  }

#if defined(__SSE2__)
  // All ones where a character does not go into RTF as it is, of characters packed into bytes
  // with unsigned saturation: below the blank, beyond ASCII, or reserved. Characters beyond
  // 0xFF pack to 0xFF, those of the upper half of UTF-16 (negative as signed) to 0; a signed
  // compare takes the bytes from 0x80 up as below the blank too.
  static __m128i NotAsIs(__m128i packed) {
    return _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(packed, _mm_set1_epi8(0x20)),
                     _mm_cmpeq_epi8(packed, _mm_set1_epi8('\\'))),
        _mm_or_si128(_mm_cmpeq_epi8(packed, _mm_set1_epi8('{')),
                     _mm_cmpeq_epi8(packed, _mm_set1_epi8('}'))));
  }
#endif

  // A text of the characters 0x20 to 0x7F into RTF: as AppendText takes them, each as it is
  // but the three characters RTF reserves, which are escaped. None of them is below the blank.
  static bool AppendText(std::string& out, std::string_view text, bool = false) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t from = 0, i = 0;
    while (i < size) {
#if defined(__SSE2__)
      // Sixteen at a time up to the block that holds a reserved one.
      for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i reserved =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('{')),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('}'))));
        if (_mm_movemask_epi8(reserved) != 0) break;
      }
      // The last fewer than sixteen: the sixteen that end the text are looked at, those
      // before `i` left out of the answer.
      if (size - i < 16 && size >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + size - 16));
        const __m128i reserved =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('{')),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('}'))));
        if ((static_cast<unsigned>(_mm_movemask_epi8(reserved)) >> (16 - (size - i))) == 0) break;
      }
#endif
      const std::size_t stop = size - i > 16 ? i + 16 : size;
      for (; i < stop; ++i) {
        const char c = bytes[i];
        if (c != '\\' && c != '{' && c != '}') continue;
        out.append(bytes + from, i - from);
        out += '\\';
        from = i;  // the character itself goes with the rest
      }
    }
    out.append(bytes + from, size - from);
    return true;
  }

  // Text into RTF: the three characters RTF reserves are escaped, the upper half of
  // Windows-1252 goes as "\'xx", everything else as "\uN?". Put together in a block on the
  // stack and appended a block at a time. With `stopBelowBlank` it stops at a character below
  // the blank and answers false, what went before it in `out`.
  static bool AppendText(std::string& out, std::u16string_view text, bool stopBelowBlank = false) {
    static const char kHex[] = "0123456789abcdef";
    char block[512];
    std::size_t n = 0;
    const char16_t* const chars = text.data();
    const std::size_t size = text.size();
    // The block keeps room for sixteen characters written as they are and 16 bytes behind
    // them for whatever character ends their run.
    constexpr std::size_t kRoom = 32;
    for (std::size_t i = 0; i < size; ++i) {
      if (n + kRoom > sizeof(block)) {
        out.append(block, n);
        n = 0;
      }
#if defined(__SSE2__)
      // Runs of characters written as they are, sixteen (at the end eight) at a time.
      for (;;) {
        if (i + 16 <= size) {
          const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
          const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i + 8));
          const __m128i packed = _mm_packus_epi16(v0, v1);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(block + n), packed);
          const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(NotAsIs(packed)));
          if (mask != 0) {
            const auto plain = static_cast<std::size_t>(__builtin_ctz(mask));
            n += plain;
            i += plain;
            break;
          }
          n += 16;
          i += 16;
          if (n + kRoom > sizeof(block)) break;
          continue;
        }
        if (i + 8 <= size) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
          const __m128i packed = _mm_packus_epi16(v, v);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(block + n), packed);
          const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(NotAsIs(packed)));
          if (mask != 0) {
            const std::size_t plain = static_cast<std::size_t>(__builtin_ctz(mask));
            n += plain;
            i += plain;
            break;
          }
          n += 8;
          i += 8;
        }
        // The last fewer than eight: the eight that end the text are read, those before `i`
        // shifted out.
        if (const std::size_t left = size - i; left != 0 && size >= 8) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + size - 8));
          const __m128i packed = _mm_srl_epi64(_mm_packus_epi16(v, v),
                                               _mm_cvtsi32_si128(static_cast<int>(8 * (8 - left))));
          _mm_storel_epi64(reinterpret_cast<__m128i*>(block + n), packed);
          const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(NotAsIs(packed))) &
                                ((1u << left) - 1);
          const std::size_t plain = mask != 0 ? static_cast<std::size_t>(__builtin_ctz(mask)) : left;
          n += plain;
          i += plain;
        }
        break;
      }
      if (i >= size) break;
      if (n + kRoom > sizeof(block)) {
        out.append(block, n);
        n = 0;
      }
#endif
      const char16_t c = chars[i];
      if (c >= 0x20 && c < 0x80) {
        if (c == u'\\' || c == u'{' || c == u'}') block[n++] = '\\';
        block[n++] = static_cast<char>(c);
      } else if (c < 0x20 && stopBelowBlank) {
        out.append(block, n);
        return false;
      } else if (c == u'\t') {
        std::memcpy(block + n, "\\tab ", 5);
        n += 5;
      } else if (c == u'\n') {
        block[n++] = ' ';
      } else if (c >= 0x80) {
        if (const unsigned char byte = AnsiByte(c)) {
          block[n++] = '\\';
          block[n++] = '\'';
          block[n++] = kHex[byte >> 4];
          block[n++] = kHex[byte & 15];
        } else {
          block[n++] = '\\';
          block[n++] = 'u';
          char digits[8];  // "-32768" at most
          const auto r = std::to_chars(digits, digits + sizeof(digits), static_cast<int16_t>(c));
          const auto length = static_cast<std::size_t>(r.ptr - digits);
          std::memcpy(block + n, digits, length);
          n += length;
          block[n++] = '?';
        }
      }
    }
    out.append(block, n);
    return true;
  }

  // The styles applied last, with the format before and after; ApplyStyle answers the same
  // for the same, so they are kept from one text to the next.
  struct StyleKept {
    std::u16string style;
    Format before, after;
  };

  // An element of TakeItems open.
  struct ItemOpen {
    std::uint32_t format;  // the format its content is written in
    bool own;              // that format is its own, the last of the stack
    bool par;              // its end ends a paragraph
    bool mixed;            // a run of blanks in it counts
    std::uint32_t passed = 0;  // elements open in it that change nothing (ItemRange)
    // In a part: where the "\\par " of its last paragraph stands, taken back at its end.
    std::size_t lastPar = std::string::npos;
  };

  // What the writer keeps between the texts it converts on one thread: its buffers with their
  // room, and the styles applied. A writer made while another one lives gets a room of its own.
  struct Room {
    std::vector<std::u16string> fonts;
    std::string body;
    std::u16string store, pairText;
    std::string asciiStore;
    std::vector<PairAt> pairs;
    FrameStack<Frame> frames;
    std::vector<Format> formats;  // of the open frames, the holder's first
    std::vector<std::pair<std::size_t, std::size_t>> sections;
    std::vector<Event> captured;
    std::vector<unsigned char> open;
    std::string mark;
    std::string head;  // of the last document, for these fonts and this size
    std::vector<std::u16string> headFonts;
    int headHalfPoints = 0;
    std::array<StyleKept, 4> styles;
    std::size_t stylesKept = 0;
    std::array<KeptTag, 64> tags;
    std::vector<ItemOpen> itemsOpen;  // TakeItems' open elements
    std::u16string itemText;
    bool inUse = false;
  };

  static Room& SharedRoom() {
    thread_local Room room;
    return room;
  }

  const RtfDefaults& m_defaults;
  std::unique_ptr<Room> m_own;
  Room& m_room;
  std::size_t m_headSize = 0;  // of the head the body starts with
  int m_skipDepth = 0;  // elements open inside the innermost skipped one
  std::u16string m_decoded;
  std::u16string m_imageType;
  std::u16string m_imageText;
  bool m_capturing = false;
  int m_captureDepth = 0;
  Format m_complementFormat;
  bool m_complementBidder = false;
  std::u16string m_complementLabel;
  int m_complements = 0;
};

// Reads the markup and tells the writer what it finds. The input is the writer's own copy:
// carriage returns inside tags become blanks in place, as the XML reader reads them.
class MarkupReader {
 public:
  MarkupReader(std::u16string& input, Writer& writer)
      : m_in(input), m_writer(writer), m_hasCr(input.find(u'\r') != std::u16string::npos) {}

  // False when the text ended inside an element or nested too deep.
  bool Run() {
    bool complete = Content();
    // What stands open is written as far as it was read.
    for (std::size_t i = m_open.size(); i > 0; --i) m_writer.Take(Event{Event::End, {}});
    m_open.clear();
    return complete && !m_tooDeep;
  }

 private:
  enum class Markup { Tag, Section, Other, End };

  bool Content() {
    for (;;) {
      const bool more = TextUpToMarkup(true);
      if (!more) return false;
      const Markup kind = ReadMarkup();
      if (kind == Markup::End) return false;
      if (kind == Markup::Section) {
        Event event{Event::Section, {}};
        event.textAt = m_writer.Store().size();
        event.textLength = m_section.size();
        m_writer.Store().append(m_section);
        m_writer.Take(event);
        continue;
      }
      if (kind == Markup::Other) continue;
      std::u16string_view tag = Trimmed(m_tag);
      if (tag.empty() || tag.front() == u'/') {  // "<>" too ends the element
        if (m_open.empty()) return true;  // the first end on the top level ends the text
        m_open.pop_back();
        m_writer.Take(Event{Event::End, {}});
        continue;
      }
      if (tag.front() == u'?') continue;
      const bool empty = tag.back() == u'/';
      if (empty) tag = Trimmed(tag.substr(0, tag.size() - 1));
      std::u16string_view prefix;
      const std::size_t colon = tag.find(u':');
      if (colon != std::u16string_view::npos && colon != 0) {
        const std::size_t space = FirstSpace(tag);
        if (space == std::u16string_view::npos || colon < space) {
          prefix = tag.substr(0, colon);
          tag.remove_prefix(colon + 1);
        }
      }
      const std::size_t space = FirstSpace(tag);
      Element element;
      element.name = tag.substr(0, space);
      element.tag = TagOf(element.name);
      if (space != std::u16string_view::npos) element.attributes = tag.substr(space);
      if (kHolderDepth + static_cast<int>(m_open.size()) + 1 > kMaxDepth) {
        m_tooDeep = true;
        m_writer.Take(Event{Event::ChildSkipped, {}});
        if (!empty && !SkipElement()) return false;
        continue;
      }
      element.foreign = !prefix.empty() && !DeclaresOtherNamespace(element.attributes, m_decoded);
      m_writer.Take(Event{Event::Start, element});
      if (empty) {
        m_writer.Take(Event{Event::End, {}});
        continue;
      }
      // A run of blanks between two formatting elements is text; elsewhere indentation.
      static constexpr std::u16string_view kMixed[] = {u"p", u"span", u"div", u"li", u"td", u"th"};
      bool mixed = false;
      if (!element.foreign)
        for (std::u16string_view name : kMixed) mixed = mixed || element.name == name;
      m_open.push_back(mixed);
    }
  }

  // The text up to the next "<" (false when there is none), to the writer when it counts.
  bool TextUpToMarkup(bool keep) {
    const std::size_t at = m_in.find(u'<', m_pos);
    const bool more = at != std::u16string::npos;
    const std::u16string_view raw =
        std::u16string_view(m_in).substr(m_pos, (more ? at : m_in.size()) - m_pos);
    m_pos = more ? at : m_in.size();
    if (!keep || raw.empty()) return more;
    bool visible = false, decode = false, cr = false, blank = true, any = false;
    for (const char16_t c : raw) {
      if (c == u'\r') {
        cr = true;
        continue;
      }
      any = true;
      if (c > u' ') {
        visible = true;
        if (c == u'&') decode = true;
      } else if (c != u' ' && c != u'\t' && c != u'\n') {
        visible = decode = true;
      }
      if (c != u' ' && c != u'\t') blank = false;
    }
    const bool mixed = !m_open.empty() && m_open.back();
    if (!visible && !(any && blank && mixed)) return more;
    std::u16string_view text = raw;
    if (cr) {
      m_text.clear();
      for (const char16_t c : raw)
        if (c != u'\r') m_text += c;
      text = m_text;
    }
    std::u16string& store = m_writer.Store();
    Event event{Event::Text, {}};
    event.textAt = store.size();
    if (decode)
      AppendUnescaped(store, text);
    else
      store.append(text);
    event.textLength = store.size() - event.textAt;
    m_writer.Take(event);
    return more;
  }

  // The markup at "<": a tag (its text between "<" and ">" in m_tag), a CDATA section (its
  // text in m_section), a comment, declaration or unclosed section, or the end of the input.
  Markup ReadMarkup() {
    const std::u16string_view in(m_in);
    std::size_t p = m_pos + 1;
    if (p < in.size() && in[p] == u'!') {
      ++p;
      if (in.substr(p, 7) == u"[CDATA[") {
        p += 7;
        const std::size_t end = in.find(u"]]>", p);
        m_section = in.substr(p, end == std::u16string_view::npos ? in.size() - p : end - p);
        m_pos = end == std::u16string_view::npos ? in.size() : end + 3;
        return Markup::Section;
      }
      if (in.substr(p, 7) == u"DOCTYPE") {
        m_pos = DoctypeEnd(p + 7);
        return Markup::Other;
      }
      if (in.substr(p, 2) == u"--") {
        const std::size_t end = in.find(u"-->", p + 2);
        m_pos = end == std::u16string_view::npos ? in.size() : end + 3;
        return Markup::Other;
      }
      // Any other declaration is read as a tag; the "!" is dropped.
    }
    char16_t quote = 0;
    bool afterEquals = false;  // only a quote right behind "=" opens a value
    const std::size_t limit = std::min(in.size(), p + kMaxTagLength);
    for (std::size_t i = p; i < limit; ++i) {
      char16_t c = in[i];
      if (c > u'>') {  // letters and most other characters of names and values
        afterEquals = false;
        continue;
      }
      if (quote) {
        // A quoted value runs to its quote; a carriage return in it becomes a blank.
        const std::size_t end = std::min(in.find(quote, i), limit);
        for (; m_hasCr && i < end; ++i)
          if (in[i] == u'\r') m_in[i] = u' ';
        i = end;
        if (i == limit) break;
        quote = 0;
        continue;
      }
      if (c == u'\r') m_in[i] = c = u' ';  // separates like any blank
      if (c == u'>') {
        m_tag = in.substr(p, i - p);
        m_pos = i + 1;
        return Markup::Tag;
      }
      if ((c == u'"' || c == u'\'') && afterEquals) quote = c;
      if (c == u'=')
        afterEquals = true;
      else if (!IsSpace(c))
        afterEquals = false;
    }
    m_pos = in.size();  // no end of the tag, or a tag beyond the longest one read
    return Markup::End;
  }

  // Behind "<!DOCTYPE": the end is a ">" outside the internal subset and outside quotes.
  std::size_t DoctypeEnd(std::size_t p) const {
    int brackets = 0;
    char16_t quote = 0;
    for (; p < m_in.size(); ++p) {
      const char16_t c = m_in[p];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'[') {
        ++brackets;
      } else if (c == u']') {
        if (brackets > 0) --brackets;
      } else if (c == u'>' && brackets == 0) {
        return p + 1;
      }
    }
    return p;
  }

  // An element too deep to keep is read over to its end.
  bool SkipElement() {
    long open = 1;
    for (;;) {
      if (!TextUpToMarkup(false)) return false;
      const Markup kind = ReadMarkup();
      if (kind == Markup::End) return false;
      if (kind != Markup::Tag) continue;
      const std::u16string_view t = Trimmed(m_tag);
      if (t.empty() || t.front() == u'/')
        --open;
      else if (t.front() != u'?' && t.back() != u'/')
        ++open;
      if (open == 0) return true;
    }
  }

  std::u16string& m_in;
  Writer& m_writer;
  std::size_t m_pos = 0;
  std::u16string_view m_tag;
  std::u16string_view m_section;
  std::u16string m_text;
  std::u16string m_decoded;
  std::vector<unsigned char> m_open;  // per open element: whether it holds mixed text
  const bool m_hasCr;
  bool m_tooDeep = false;
};

// Takes a walked element tree as MarkupReader takes the markup text of the same tree: the same
// rules on the same parts, without the text. Texts reported one after another are one text
// until the next tag, section or comment; an over-long tag ends the reading as it ends that of
// the markup.
class TreeReader {
 public:
  explicit TreeReader(Writer& writer) : m_writer(writer), m_open(writer.OpenStack()) {
    m_sink.context = this;
    m_sink.start = [](void* c, const char16_t* prefix, int prefixLength, const char16_t* name,
                      int nameLength, const gtcMarkupAttribute* attributes, int count, int empty,
                      long tagLength) {
      static_cast<TreeReader*>(c)->Start(
          std::u16string_view(prefix ? prefix : u"", prefix ? std::max(prefixLength, 0) : 0),
          std::u16string_view(name ? name : u"", name ? std::max(nameLength, 0) : 0),
          attributes, attributes ? std::max(count, 0) : 0, empty != 0, tagLength);
    };
    m_sink.end = [](void* c, long tagLength) { static_cast<TreeReader*>(c)->End(tagLength); };
    m_sink.text = [](void* c, const char16_t* text, int length) {
      if (text && length > 0) static_cast<TreeReader*>(c)->Text(std::u16string_view(text, length));
    };
    m_sink.section = [](void* c, const char16_t* text, int length) {
      static_cast<TreeReader*>(c)->Section(
          std::u16string_view(text ? text : u"", text ? std::max(length, 0) : 0));
    };
    m_sink.other = [](void* c) { static_cast<TreeReader*>(c)->FlushText(); };
    m_sink.constantNames = [](void* c) { static_cast<TreeReader*>(c)->m_constantNames = true; };
    m_sink.asciiText = [](void* c, const char* text, int length) {
      if (text && length > 0) static_cast<TreeReader*>(c)->AsciiText(std::string_view(text, length));
    };
  }

  const gtcElementSink& Sink() const { return m_sink; }

  // False when the tree ended inside an element, nested too deep or held an over-long tag.
  bool Finish() {
    FlushText();
    for (std::size_t i = m_open.size(); i > 0; --i) m_writer.Take(Event{Event::End, {}});
    m_open.clear();
    return !m_stopped && !m_tooDeep;
  }

 private:
  bool Ignoring() const { return m_stopped || m_ended; }

  [[gnu::always_inline]] void Start(std::u16string_view prefix, std::u16string_view name,
                                    const gtcMarkupAttribute* attributes, int count, bool empty,
                                    long tagLength) {
    if (Ignoring()) return;
    if (m_pending) FlushText();
    if (TagTooLong(tagLength)) return;
    if (m_skipping > 0) {
      if (!empty) ++m_skipping;
      return;
    }
    if (kHolderDepth + static_cast<int>(m_open.size()) + 1 > kMaxDepth) {
      m_tooDeep = true;
      m_writer.Take(Event{Event::ChildSkipped, {}});
      if (!empty) m_skipping = 1;
      return;
    }
    Element element;  // the name is the caller's: the writer keeps only its tag
    bool lower = false;
    element.tag = m_writer.TagOfName(name, lower, m_constantNames);
    element.foreign = !prefix.empty() && !DeclaresOtherNamespace(attributes, count);
    if (count > 0) m_writer.KeepPairs(attributes, count, element);
    if (empty) {
      m_writer.TakeEmpty(element);
      return;
    }
    m_writer.TakeStart(element);
    // Those of the mixed elements' tags that are written exactly so.
    const bool mixed = !element.foreign && lower &&
                       (element.tag == Tag::P || element.tag == Tag::Span || element.tag == Tag::Div ||
                        element.tag == Tag::Li || element.tag == Tag::Td || element.tag == Tag::Th);
    m_open.push_back(mixed);
  }

  [[gnu::always_inline]] void End(long tagLength) {
    if (Ignoring()) return;
    if (m_pending) FlushText();
    if (TagTooLong(tagLength)) return;
    if (m_skipping > 0) {
      --m_skipping;
      return;
    }
    if (m_open.empty()) {  // the first end on the top level ends the text
      m_ended = true;
      return;
    }
    m_open.pop_back();
    m_writer.TakeEnd();
  }

  // Kept in the writer's store as it comes (carriage returns and control characters left out,
  // as the markup's reader leaves them out); what does not count is taken back at its end.
  void Text(std::u16string_view text) {
    if (Ignoring() || m_skipping > 0) return;
    std::u16string& store = m_writer.Store();
    if (m_pending && m_pendingAscii) {
      // The text goes on beyond the plain characters: it moves to the wide store.
      std::string& ascii = m_writer.AsciiStore();
      const std::size_t at = store.size();
      AppendWidened(store, std::string_view(ascii).substr(m_pendingAt));
      ascii.resize(m_pendingAt);
      m_pendingAt = at;
      m_pendingAscii = false;
    }
    if (!m_pending) {
      m_pending = true;
      m_pendingAt = store.size();
      m_visible = m_any = false;
      m_blank = true;
    }
    bool visible = m_visible, any = m_any, blank = m_blank;
    std::size_t from = 0;
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
#if defined(__SSE2__)
      // Sixteen characters at a time while none is below the blank; blanks among them count
      // as the loop below counts them, and only until a text is known to count.
      const __m128i space = _mm_set1_epi16(0x20);
      const __m128i zero = _mm_setzero_si128();
      for (; i + 16 <= size; i += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + 8));
        // Nonzero where a character is below the blank.
        const __m128i below = _mm_or_si128(_mm_subs_epu16(space, v0), _mm_subs_epu16(space, v1));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(below, zero)) != 0xFFFF) break;
        any = true;
        if (!visible) {
          const __m128i blanks = _mm_and_si128(_mm_cmpeq_epi16(v0, space), _mm_cmpeq_epi16(v1, space));
          if (_mm_movemask_epi8(blanks) != 0xFFFF) {
            visible = true;
            blank = false;
          }
        }
      }
      // Eight more the same way: most texts end in fewer than sixteen.
      if (i + 8 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(space, v), zero)) == 0xFFFF) {
          any = true;
          if (!visible && _mm_movemask_epi8(_mm_cmpeq_epi16(v, space)) != 0xFFFF) {
            visible = true;
            blank = false;
          }
          i += 8;
          continue;
        }
      }
      // The last fewer than eight with the eight that end the text: those seen again before
      // `i` change nothing of what is known.
      if (i < size && size - i < 8 && size >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + size - 8));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(space, v), zero)) == 0xFFFF) {
          any = true;
          if (!visible && _mm_movemask_epi8(_mm_cmpeq_epi16(v, space)) != 0xFFFF) {
            visible = true;
            blank = false;
          }
          break;
        }
      }
#endif
      // One by one: the block that holds a character below the blank, or the rest.
      const std::size_t stop = size - i > 16 ? i + 16 : size;
      for (; i < stop; ++i) {
        const char16_t c = text[i];
        if (c > u' ') {
          visible = any = true;
          blank = false;
          continue;
        }
        if (c == u'\r') {
          store.append(text.substr(from, i - from));
          from = i + 1;
          continue;
        }
        any = true;
        if (c == u' ' || c == u'\t') continue;
        blank = false;
        if (c == u'\n') continue;
        visible = true;  // a control character: left out, but the text counts
        store.append(text.substr(from, i - from));
        from = i + 1;
      }
    }
    store.append(text.substr(from));
    m_visible = visible;
    m_any = any;
    m_blank = blank;
  }

  // Text as Text takes it, of the characters 0x20 to 0x7F only: none is left out, each counts,
  // and one beyond the blank makes the text visible. A text of such characters alone stays in
  // the writer's store of them.
  void AsciiText(std::string_view text) {
    if (Ignoring() || m_skipping > 0) return;
    if (!m_pending) {
      m_pending = true;
      m_pendingAscii = true;
      m_pendingAt = m_writer.AsciiStore().size();
      m_visible = m_any = false;
      m_blank = true;
    }
    m_any = true;
    if (!m_visible && text.find_first_not_of(' ') != std::string_view::npos) {
      m_visible = true;
      m_blank = false;
    }
    if (m_pendingAscii)
      m_writer.AsciiStore().append(text);
    else
      AppendWidened(m_writer.Store(), text);
  }

  void FlushText() {
    if (!m_pending) return;
    m_pending = false;
    const bool ascii = m_pendingAscii;
    m_pendingAscii = false;
    const bool mixed = !m_open.empty() && m_open.back();
    const std::size_t size = ascii ? m_writer.AsciiStore().size() : m_writer.Store().size();
    if (!m_visible && !(m_any && m_blank && mixed)) {
      if (ascii)
        m_writer.AsciiStore().resize(m_pendingAt);
      else
        m_writer.Store().resize(m_pendingAt);
      return;
    }
    m_writer.TakeText(m_pendingAt, size - m_pendingAt, ascii);
  }

  void Section(std::u16string_view text) {
    if (Ignoring()) return;
    FlushText();
    if (m_skipping > 0) return;
    Event event{Event::Section, {}};
    event.textAt = m_writer.Store().size();
    event.textLength = text.size();
    m_writer.Store().append(text);
    m_writer.Take(event);
  }

  bool TagTooLong(long tagLength) {
    if (tagLength < kMaxTagLength) return false;
    m_stopped = true;
    return true;
  }

  bool DeclaresOtherNamespace(const gtcMarkupAttribute* attributes, int count) {
    count = std::min(count, kMaxAttributes);
    for (int i = 0; i < count; ++i) {
      if (!attributes[i].name || !SameNoCase(attributes[i].name, u"xmlns")) continue;
      m_value.clear();
      for (int k = 0; k < attributes[i].valueLength; ++k) {
        const char16_t c = attributes[i].value[k];
        if (c == u'\r')
          m_value += u' ';
        else if (!IsDroppedControl(c))
          m_value += c;
      }
      if (m_value != kGaebNamespace30 && m_value != kGaebNamespace31) return true;
    }
    return false;
  }

  Writer& m_writer;
  std::vector<unsigned char>& m_open;  // per open element: whether it holds mixed text
  gtcElementSink m_sink{};
  long m_skipping = 0;       // open elements inside one too deep to keep
  bool m_tooDeep = false;
  bool m_stopped = false;  // an over-long tag: nothing more is read
  bool m_ended = false;    // an end on the top level: the text is over
  bool m_constantNames = false;  // the walk's element names are constant texts
  bool m_pending = false;
  bool m_pendingAscii = false;  // the pending text is in the writer's ascii store
  std::size_t m_pendingAt = 0;
  bool m_visible = false, m_any = false, m_blank = true;
  std::u16string m_value;
};

std::u16string_view OwnText(GXML_Object* node) {
  if (!node->HasText()) return {};
  const char16_t* text = node->GetText();
  return text ? std::u16string_view(text) : std::u16string_view();
}

// The XML text without its declaration; the kit's callers send one before an "FText".
std::u16string_view WithoutDeclaration(std::u16string_view xml) {
  std::size_t start = xml.find_first_not_of(u" \t\r\n\uFEFF");
  if (start == std::u16string_view::npos) return {};
  xml.remove_prefix(start);
  if (xml.substr(0, 5) == u"<?xml") {
    const std::size_t end = xml.find(u"?>");
    xml.remove_prefix(end == std::u16string_view::npos ? xml.size() : end + 2);
  }
  return xml;
}

}  // namespace

bool ReadDefaults(std::u16string_view xml, RtfDefaults& defaults) {
  GXML_GAEB scratch;
  GXML_Object* holder = scratch.CreateChildByName(u"gtcdefaults-input", nullptr);
  if (!holder->ParseInnerXml(GAEB_String(std::u16string(WithoutDeclaration(xml)).c_str())))
    return false;
  GXML_Object* settings = holder->FindChild(u"gtcdefaults", 0);
  if (settings) settings = settings->FindChild(u"gxml2rtf", 0);
  if (!settings) return false;
  if (GXML_Object* name = settings->FindChild(u"fontname", 0))
    defaults.fontName.assign(OwnText(name).substr(0, kMaxFontName));
  if (GXML_Object* size = settings->FindChild(u"fontsize", 0)) {
    const double points = GAEB_ToDouble(std::u16string(OwnText(size)).c_str());
    const int halfPoints = static_cast<int>(points * 2 + 0.5);
    defaults.halfPoints = halfPoints > 0 ? std::min(halfPoints, kMaxHalfPoints) : 0;
  }
  return true;
}

std::u16string_view WriteRtf(gtcElementWalk_t walk, void* walkContext,
                             const RtfDefaults& defaults, std::string& rtf) {
  Writer writer(defaults, 1024);
  TreeReader reader(writer);
  if (walk) walk(walkContext, &reader.Sink());
  const bool complete = reader.Finish();
  writer.Document(rtf);
  return complete ? std::u16string_view() : kIncomplete;
}

void WriteRtf(const gtcTextItem* items, std::size_t count, const RtfDefaults& defaults,
              std::string& rtf) {
  if (!Writer::OneParagraph(items, count, defaults, rtf)) WriteRtfInFull(items, count, defaults, rtf);
}

bool WriteOneParagraphRtf(const gtcTextItem* items, std::size_t count, const RtfDefaults& defaults,
                          std::string& rtf) {
  return Writer::OneParagraph(items, count, defaults, rtf);
}

void WriteRtfInFull(const gtcTextItem* items, std::size_t count, const RtfDefaults& defaults,
                    std::string& rtf) {
  Writer writer(defaults, Writer::ItemsOnly{});
  writer.TakeItems(items, count);
  writer.Document(rtf);
}

RtfResult WriteRtf(std::u16string_view xml, const RtfDefaults& defaults) {
  RtfResult result;
  // Read as a C string: up to a NUL, the end of the text then. The holder's end tag closes
  // the innermost open element, as it does when the text is read into a document.
  xml = WithoutDeclaration(xml);
  std::u16string input(xml.substr(0, xml.find(u'\0')));
  input += kHolderEnd;
  Writer writer(defaults, input.size());
  if (!MarkupReader(input, writer).Run()) result.error = kIncomplete;
  result.rtf = writer.Document();
  return result;
}

}  // namespace gtc
