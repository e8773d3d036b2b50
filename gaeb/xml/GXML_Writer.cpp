#include "gaeb/xml/GXML_Writer.h"

#include <algorithm>
#include <cstdint>

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/GAEB_UpperLayers.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Error.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

// No complement search reaches the node and no description below it is recorded.
constexpr int kComplementUnrecorded = -2;

constexpr std::size_t kFlushAt = 1 << 16;
constexpr int kWriterCode = 18;
constexpr char16_t kFailedText[] = u"**** Fehler ****";

// The prefix of a prefixed element (namespace kind 1), null otherwise.
GAEB_String* PrefixOf(GXML_Object* node) {
  GAEB_ObjectExt* ext = node->GetExtension();
  if (!ext || ext->NamespaceKind() != 1 || ext->cold->namespacePrefix.GetLength() == 0) return nullptr;
  return &ext->cold->namespacePrefix;
}

bool Contains(const char16_t* text, const char16_t* part) {
  return text && std::u16string_view(text).find(part) != std::u16string_view::npos;
}

bool IsCharacterAllowed(char32_t c) {
  if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
  return c != 0xFFFE && c != 0xFFFF;
}

const char* EscapeOf(char32_t c) {
  switch (c) {
    case u'"':
      return "&#x22;";
    case u'&':
      return "&#x26;";
    case u'\'':
      return "&#x27;";
    case u'<':
      return "&#x3c;";
    case u'>':
      return "&#x3e;";
    default:
      return nullptr;
  }
}

bool IsNameStartChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0xFFFE && c != 0xFFFF);
}

bool IsNameChar(char16_t c) {
  return IsNameStartChar(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7;
}


// Walks the UTF-16 characters of a text in either of its forms without converting the string
// (a narrow text is read in its code page). `put` gets each character; unpaired surrogates
// come as U+FFFD with `replaced` set.
template <class Put>
void ForEachWideChar(std::u16string_view text, Put put) {
  const char16_t* w = text.data();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = w[i];
    bool replaced = false;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
      replaced = true;
    }
    put(c, replaced);
  }
}

template <class Put>
void ForEachChar(std::u16string_view text, Put put) {
  ForEachWideChar(text, put);
}

template <class Put>
void ForEachChar(GAEB_String& text, Put put) {
  const unsigned n = text.GetLength();
  if (n == 0) return;
  if (text.IsWide()) {
    ForEachWideChar(std::u16string_view(text.GetWide(), n), put);
    return;
  }
  const char* b = text.GetNarrow();  // the narrow form exists: no conversion
  const platform::CodePage page = text.IsOem() ? platform::CodePage::Oem : platform::CodePage::Ansi;
  for (unsigned i = 0; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(b[i]);
    put(byte < 0x80 ? char32_t(byte) : char32_t(platform::ByteToUnicode(page, byte)), false);
  }
}

// Puts one text through the filter of its mode into `emit` (one character at a time, or an
// ASCII run); answers the first character dropped or replaced, 0 when none.
template <class Text, class Emit, class EmitAscii>
char16_t FilterText(Text& text, GXML_TextKind mode, Emit emit, EmitAscii emitAscii) {
  char16_t dropped = 0;
  char32_t last = 0, beforeLast = 0;
  ForEachChar(text, [&](char32_t c, bool replaced) {
    if (replaced && !dropped) dropped = 0xFFFD;
    if (!IsCharacterAllowed(c)) {
      if (!dropped) dropped = static_cast<char16_t>(c);
      return;
    }
    switch (mode) {
      case GXML_TextKind::Escaped:
        if (const char* escaped = EscapeOf(c)) {
          emitAscii(escaped);
          return;
        }
        break;
      case GXML_TextKind::Comment:
        if (c == u'-' && last == u'-') emit(u' ');
        break;
      case GXML_TextKind::Cdata:
        if (c == u'>' && last == u']' && beforeLast == u']') emitAscii("]]><![CDATA[");
        break;
    }
    emit(c);
    beforeLast = last;
    last = c;
  });
  return dropped;
}

GAEB_String HexOf(char16_t c) {
  GAEB_String text;
  text.Format(c < 0x100 ? "0x%02X" : "0x%04X", static_cast<unsigned>(c));
  return text;
}


}  // namespace


// ---------------------------------------------------------------- the write context

GXML_WriteContext::GXML_WriteContext(bool prettyPrintOn, bool bidOn, bool allNamespacesOn)
    : prettyPrint(prettyPrintOn), bid(bidOn), allNamespaces(allNamespacesOn) {}

GXML_WriteContext::~GXML_WriteContext() = default;

void GXML_WriteContext::AddNamespace(const char16_t* prefix, const char16_t* name, int used) {
  if (!prefix) return;
  if (!name) {
    for (GXML_NamespaceEntry& entry : m_namespaces) {
      if (entry.prefix.Equals(prefix)) {
        entry.used = std::max(entry.used, used);
        return;
      }
    }
    name = prefix;
  }
  GXML_NamespaceEntry entry;
  entry.prefix = prefix;
  entry.name = name;
  entry.used = used;
  m_namespaces.push_back(std::move(entry));
}

void GXML_WriteContext::CollectNamespaces(GXML_Object* node) {
  if (!node) return;
  for (int i = 0; i < node->GetAttributeCount(); ++i) {
    std::u16string name(node->GetAttributeName(i));
    const std::size_t at = name.find(u"xmlns:");
    if (at == std::u16string::npos) continue;
    name.erase(at, 6);
    std::u16string buffer;
    char16_t bad = 0;
    const std::u16string prefix(GXML_NcName(name, buffer, bad));
    AddNamespace(prefix.c_str(), node->GetAttributeValue(i), 0);
    m_namespaces.back().declared = true;
  }
}

void GXML_WriteContext::MarkPrefixesOf(GXML_Object* n) {
  std::u16string buffer;
  char16_t bad = 0;
  if (GAEB_String* prefix = PrefixOf(n)) {
    const std::u16string name(GXML_NcName(prefix->GetWide(), buffer, bad));
    AddNamespace(name.c_str(), nullptr, 1);
  }
  for (int i = 0; i < n->GetAttributeCount(); ++i) {
    const std::u16string_view name(n->GetAttributeName(i));
    const std::size_t colon = GXML_PrefixColon(name);
    if (colon == std::u16string_view::npos) continue;
    const std::u16string prefix(GXML_NcName(name.substr(0, colon), buffer, bad));
    // "xmlns" declares and "xml" is bound by definition: neither may be declared.
    if (GAEB_StrEqualNoCase(prefix.c_str(), u"xmlns") || GAEB_StrEqualNoCase(prefix.c_str(), u"xml"))
      continue;
    AddNamespace(prefix.c_str(), nullptr, 2);
  }
}

int GXML_WriteContext::MarkUsedPrefixes(GXML_Object* node) {
  return Walk(node, nullptr, true, nullptr);
}

int GXML_WriteContext::SortAndMarkBelow(GXML_Object* node, GXML_BidderComplements* answers) {
  GXML_SchemaSorter sorter;
  return Walk(node, &sorter, false, answers);
}

int GXML_WriteContext::Walk(GXML_Object* node, GXML_SchemaSorter* sorter, bool markTop,
                            GXML_BidderComplements* answers) {
  if (!node) return 0;
  // The walk also counts what CountObjects counts, so that a file write need not walk the
  // model once more for its progress total: compound children of counted nodes, and below a
  // compound child that is no XML node, its own count.
  struct Pending {
    GXML_Object* node;
    bool counted;
    bool sorted;  // reached by the schema sort
    // The innermost description whose complement search reaches the node; -1: none, and
    // kComplementUnrecorded below formatted text and complements, where no description is recorded.
    int owner;
  };
  int count = 0;
  std::vector<Pending> stack{{node, true, sorter != nullptr, answers ? -1 : kComplementUnrecorded}};
  std::vector<GXML_Object*> next;
  while (!stack.empty()) {
    const Pending n = stack.back();
    stack.pop_back();
    // The sort runs on a node before its children are looked at, as it would in a walk of its own.
    next.clear();
    if (n.sorted) sorter->SortOwnChildren(n.node, next);
    if (n.node != node || markTop) MarkPrefixesOf(n.node);
    const int owner = answers && n.owner != kComplementUnrecorded ? answers->Visit(n.node, n.owner) : kComplementUnrecorded;
    const GAEB_ChildArray* array = n.node->GetChildArray();
    if (!array) continue;
    // `next` is in child order: matched from its end while the children go on the stack
    // from theirs.
    std::size_t sortedLeft = next.size();
    for (int i = array->Count() - 1; i >= 0; --i) {
      GAEB_ObjectBase* child = array->GetAt(i);
      const bool compound = n.counted && child->IsCompound();
      if (GXML_Object* xml = GXML_AsXml(child)) {
        const bool sorted = sortedLeft > 0 && next[sortedLeft - 1] == xml;
        if (sorted) --sortedLeft;
        stack.push_back({xml, compound, sorted, owner});
      } else if (compound) {
        count += child->CountObjects();
      }
      count += compound ? 1 : 0;
    }
  }
  return count;
}

// ---------------------------------------------------------------- known complement answers

namespace {
thread_local const GXML_BidderComplements* t_knownComplements = nullptr;

std::size_t SlotOf(const GXML_Object* node, std::size_t mask) {
  const auto key = reinterpret_cast<std::uintptr_t>(node) >> 4;
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}
}  // namespace

int GXML_BidderComplements::Visit(GXML_Object* node, int owner) {
  const int type = node->GetTypeId();
  if (type == GXML_TextComplement::kTypeId) {
    // A complement answers from its own "Kind" and is not searched into.
    if (owner >= 0 && GAEB_StrEqualNoCase(node->GetAttribute(u"Kind"), u"Bidder"))
      for (int d = owner; d >= 0 && !m_found[static_cast<std::size_t>(d)].answer;
           d = m_found[static_cast<std::size_t>(d)].outer)
        m_found[static_cast<std::size_t>(d)].answer = true;
    return kComplementUnrecorded;
  }
  if (type == GXML_Description::kTypeId) {
    // Its own search starts here; the search of a description around it goes on through it.
    m_found.push_back({node, owner, false});
    return static_cast<int>(m_found.size()) - 1;
  }
  // Formatted text is searched into only from where a search starts, and that is a description.
  // Nor is what lies below it, the bulk of a document, looked at for descriptions: one there is
  // not recorded and searches for itself.
  return type == GXML_FText::kTypeId ? kComplementUnrecorded : owner;
}

void GXML_BidderComplements::Finish() {
  std::size_t size = 16;
  while (size < 2 * m_found.size()) size *= 2;
  m_slots.assign(size, 0);
  for (const Found& found : m_found) {
    const std::size_t mask = size - 1;
    std::size_t at = SlotOf(found.node, mask);
    while (m_slots[at]) at = (at + 1) & mask;
    m_slots[at] = reinterpret_cast<std::uintptr_t>(found.node) | (found.answer ? 1 : 0);
  }
  m_found.clear();
  m_found.shrink_to_fit();
}

int GXML_BidderComplements::Answer(const GXML_Object* node) const {
  if (m_slots.empty()) return -1;
  const std::size_t mask = m_slots.size() - 1;
  const auto key = reinterpret_cast<std::uintptr_t>(node);
  for (std::size_t at = SlotOf(node, mask); m_slots[at]; at = (at + 1) & mask)
    if ((m_slots[at] & ~std::uintptr_t{1}) == key) return static_cast<int>(m_slots[at] & 1);
  return -1;
}

GXML_BidderComplements::Active::Active(const GXML_BidderComplements& answers)
    : m_previous(t_knownComplements) {
  t_knownComplements = &answers;
}

GXML_BidderComplements::Active::~Active() { t_knownComplements = m_previous; }

int GXML_KnownBidderTextComplement(const GXML_Object* node) {
  return t_knownComplements ? t_knownComplements->Answer(node) : -1;
}

void GXML_WriteContext::SetNamespaceAttributes(GXML_Object* node) {
  if (!node) return;
  for (GXML_NamespaceEntry& entry : m_namespaces) {
    std::u16string name(u"xmlns:");
    name += entry.prefix.GetWide();
    node->SetAttribute(name.c_str(), entry.name.GetWide());
  }
}

bool GXML_WriteContext::Flush() {
  if (m_failed) return false;
  if (m_buffer.empty()) return true;
  if (!m_sink || !m_sink->Write(m_buffer.data(), m_buffer.size())) m_failed = true;
  m_buffer.clear();
  return !m_failed;
}

void GXML_WriteContext::PutChar(char c) {
  if (c == '\n')
    m_buffer += "\r\n";
  else
    m_buffer += c;
}

void GXML_WriteContext::PutMarkup(const char* text) {
  for (; *text; ++text) PutChar(*text);
}

void GXML_WriteContext::PutMarkup(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80)
      PutChar(static_cast<char>(c));
    else
      PutUtf8(c);
  }
}

void GXML_WriteContext::PutUtf8(char32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    PutChar(static_cast<char>(cp));
  } else if (cp < 0x800) {
    m_buffer += static_cast<char>(0xC0 | (cp >> 6));
    m_buffer += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    m_buffer += static_cast<char>(0xE0 | (cp >> 12));
    m_buffer += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    m_buffer += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    m_buffer += static_cast<char>(0xF0 | (cp >> 18));
    m_buffer += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    m_buffer += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    m_buffer += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {
void AppendWide(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}
}  // namespace

char16_t GXML_WriteContext::PutText(GAEB_String& text, GXML_TextKind kind) {
  const char16_t dropped = FilterText(
      text, kind, [this](char32_t c) { PutUtf8(c); },
      [this](const char* ascii) { m_buffer += ascii; });
  if (m_buffer.size() >= kFlushAt) Flush();
  return dropped;
}

char16_t GXML_WriteContext::PutWideText(GAEB_String& text, GXML_TextKind kind) {
  return FilterText(
      text, kind, [this](char32_t c) { AppendWide(m_wide, c); },
      [this](const char* ascii) {
        for (; *ascii; ++ascii) m_wide += static_cast<char16_t>(*ascii);
      });
}

char16_t GXML_WriteContext::PutText(std::u16string_view text, GXML_TextKind kind) {
  const char16_t dropped = FilterText(
      text, kind, [this](char32_t c) { PutUtf8(c); },
      [this](const char* ascii) { m_buffer += ascii; });
  if (m_buffer.size() >= kFlushAt) Flush();
  return dropped;
}

char16_t GXML_WriteContext::PutWideText(std::u16string_view text, GXML_TextKind kind) {
  return FilterText(
      text, kind, [this](char32_t c) { AppendWide(m_wide, c); },
      [this](const char* ascii) {
        for (; *ascii; ++ascii) m_wide += static_cast<char16_t>(*ascii);
      });
}

void GXML_WriteContext::ReportDropped(GXML_Object* node, char16_t ch) {
  if (!node || !ch) return;
  GXML_ReportWarning(node, kWriterCode, -1, -1, GAEB_MSG_WRONG_CHARACTER, HexOf(ch));
}

void GXML_WriteContext::CountNode() {
  ++nodesWritten;
  if (m_buffer.size() >= kFlushAt) Flush();
  if (!progress || (nodesWritten & 10) != 0) return;
  // A document of one node has no descendants to count.
  const long long total = totalNodes > 0 ? totalNodes : 1;
  const int percent = static_cast<int>(std::min<long long>(100, nodesWritten * 100LL / total));
  if (percent == m_progressShown) return;
  m_progressShown = percent;
  progress->SetPos(percent);
}

// ---------------------------------------------------------------- free helpers

std::size_t GXML_PrefixColon(std::u16string_view name) {
  const std::size_t colon = name.find(u':');
  return colon == 0 || colon + 1 >= name.size() ? std::u16string_view::npos : colon;
}

std::u16string_view GXML_NcName(std::u16string_view name, std::u16string& buffer, char16_t& bad) {
  bad = 0;
  bool valid = !name.empty() && IsNameStartChar(name[0]);
  for (std::size_t i = 1; valid && i < name.size(); ++i) valid = IsNameChar(name[i]);
  if (valid) return name;
  buffer.assign(name);
  if (buffer.empty()) buffer = u"_";
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (i == 0 ? IsNameStartChar(buffer[i]) : IsNameChar(buffer[i])) continue;
    if (!bad) bad = buffer[i];
    // A digit, hyphen or point may follow a first "_"; any other character is replaced.
    if (i == 0 && IsNameChar(buffer[i]))
      buffer.insert(0, 1, u'_');
    else
      buffer[i] = u'_';
  }
  return buffer;
}

void GXML_RemoveNamespaceAttributes(GXML_Object* node) {
  if (!node) return;
  for (int i = node->GetAttributeCount() - 1; i >= 0; --i) {
    const char16_t* name = node->GetAttributeName(i);
    if (Contains(name, u"xmlns:") || GAEB_StrEqualNoCase(name, u"xmlns")) node->RemoveAttribute(i);
  }
}

void GXML_WriteIndent(GXML_WriteContext& context) {
  for (int i = 0; i < context.depth; ++i) context.PutChar(' ');
}

void GXML_InsertIntoFirstTag(std::u16string& xml, const std::u16string& text, int skip) {
  std::size_t at = 0;
  for (int i = 0;; ++i) {
    at = xml.find(u'>', at);
    if (at == std::u16string::npos) return;
    if (i == skip) break;
    ++at;
  }
  if (at > 0 && xml[at - 1] == u'/') --at;
  xml.insert(at, text);
  xml.insert(at, 1, u' ');
}


GAEB_String GXML_AttributeTextWide(GXML_Object* node) {
  GXML_WriteContext context(false, false, true);
  const int count = node ? node->GetAttributeCount() : 0;
  for (int i = 0; i < count; ++i) {
    context.Wide() += u' ';
    context.Wide() += node->GetAttributeName(i);
    context.Wide() += u"=\"";
    context.PutWideText(std::u16string_view(node->GetAttributeValue(i)));
    context.Wide() += u'"';
  }
  return GAEB_String(context.Wide().c_str());
}

GAEB_String GXML_AttributeText(GXML_Object* node) {
  GAEB_String wide = GXML_AttributeTextWide(node);
  return GAEB_String(platform::ToUtf8(wide.GetWide()).c_str());
}

// ---------------------------------------------------------------- writing a node

namespace {

// The written name of an element: prefix (namespace kind 1) and local name, each an NCName.
struct ElementName {
  std::u16string prefixBuffer, localBuffer;
  std::u16string_view prefix, local;
  char16_t bad = 0;
  explicit ElementName(GXML_Object* node) {
    char16_t b = 0;
    if (GAEB_String* p = PrefixOf(node)) {
      prefix = GXML_NcName(p->GetWide(), prefixBuffer, b);
      bad = b;
    }
    local = GXML_NcName(GAEB_NameOf(node), localBuffer, b);
    if (!bad) bad = b;
  }
};

// The written name of an attribute: an optional prefix, then an NCName.
struct AttributeName {
  std::u16string prefixBuffer, localBuffer, whole;
  std::u16string_view name;
  char16_t bad = 0;
  explicit AttributeName(std::u16string_view raw) {
    char16_t b = 0;
    const std::size_t colon = GXML_PrefixColon(raw);
    if (colon == std::u16string_view::npos) {
      name = GXML_NcName(raw, localBuffer, bad);
      return;
    }
    const std::u16string_view prefix = GXML_NcName(raw.substr(0, colon), prefixBuffer, bad);
    const std::u16string_view local = GXML_NcName(raw.substr(colon + 1), localBuffer, b);
    if (!bad) bad = b;
    if (!bad) {
      name = raw;
      return;
    }
    whole.assign(prefix);
    whole += u':';
    whole += local;
    name = whole;
  }
};

void PutQualifiedName(GXML_WriteContext& context, const ElementName& name) {
  if (!name.prefix.empty()) {
    context.PutMarkup(name.prefix);
    context.PutChar(':');
  }
  context.PutMarkup(name.local);
}

void PutQualifiedNameWide(std::u16string& out, const ElementName& name) {
  if (!name.prefix.empty()) {
    out += name.prefix;
    out += u':';
  }
  out += name.local;
}

// The attributes into either sink: `putName` and `putValue` write one pair. A name made
// valid that meets the name of another attribute is left out: the attribute that bears the
// name as it was stored, or the first made valid, stays.
template <class PutName, class PutValue>
char16_t PutAttributes(GXML_Object* node, PutName putName, PutValue putValue) {
  const int count = node->GetAttributeCount();
  char16_t dropped = 0;
  std::vector<std::u16string> written;
  for (int i = 0; i < count; ++i) {
    const AttributeName name(node->GetAttributeName(i));
    if (name.bad) {
      if (!dropped) dropped = name.bad;
      if (written.empty())
        for (int k = 0; k < count; ++k) written.emplace_back(node->GetAttributeName(k));
      std::u16string key(name.name);
      if (std::find(written.begin(), written.end(), key) != written.end()) continue;
      written.push_back(std::move(key));
    }
    const char16_t d = putValue(putName(name.name), std::u16string_view(node->GetAttributeValue(i)));
    if (!dropped) dropped = d;
  }
  return dropped;
}

char16_t PutFileAttributes(GXML_WriteContext& context, GXML_Object* node) {
  return PutAttributes(
      node,
      [&](std::u16string_view name) {
        context.PutChar(' ');
        context.PutMarkup(name);
        context.PutMarkup("=\"");
        return 0;
      },
      [&](int, std::u16string_view value) {
        const char16_t d = context.PutText(value);
        context.PutChar('"');
        return d;
      });
}

char16_t PutWideAttributes(GXML_WriteContext& context, GXML_Object* node) {
  std::u16string& out = context.Wide();
  return PutAttributes(
      node,
      [&](std::u16string_view name) {
        out += u' ';
        out += name;
        out += u"=\"";
        return 0;
      },
      [&](int, std::u16string_view value) {
        const char16_t d = context.PutWideText(value);
        out += u'"';
        return d;
      });
}

// A comment's text without the blanks and line breaks around it.
GAEB_String TrimmedComment(GXML_Object* node) {
  GAEB_String copy(node->GetTextObject());
  std::u16string_view text(copy.GetWide());
  auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return GAEB_String(std::u16string(text).c_str());
}

// The banner of an earlier write, which the reader kept as a comment.
bool IsOldBanner(GXML_Object* node) {
  GAEB_String copy(node->GetTextObject());
  return Contains(copy.GetWide(), GXML_BANNER_DOMAIN);
}

// The file form (kind 5): UTF-8 bytes with indentation, old banners left out, comments trimmed,
// progress counted per node.
class FileOutput {
 public:
  explicit FileOutput(GXML_WriteContext& context) : m_context(context) {}
  static constexpr int kKind = GXML_OUTPUT_FILE;
  void Markup(const char* text) { m_context.PutMarkup(text); }
  void Name(const ElementName& name) { PutQualifiedName(m_context, name); }
  char16_t Text(GAEB_String& text, GXML_TextKind kind) { return m_context.PutText(text, kind); }
  char16_t Attributes(GXML_Object* node) { return PutFileAttributes(m_context, node); }
  // Pretty print ends every line with CR LF.
  void LineEnd() { m_context.PutChar('\n'); }
  void ElementLineEnd() { m_context.PutChar('\n'); }
  void Indent() { GXML_WriteIndent(m_context); }
  void Deeper(int step) { m_context.depth += step; }
  // Comment text is never entity-decoded by a reader: written as it is, not escaped.
  bool SkipsComment(GXML_Object* node) const { return IsOldBanner(node); }
  GAEB_String CommentText(GXML_Object* node) const { return TrimmedComment(node); }
  int Finish(int result) {
    m_context.CountNode();
    return m_context.Failed() ? GXML_WRITE_FAILED : result;
  }

 private:
  GXML_WriteContext& m_context;
};

// The wide form (kind 7): no indentation, no progress, comments as they are.
class WideOutput {
 public:
  explicit WideOutput(GXML_WriteContext& context) : m_context(context), m_out(context.Wide()) {}
  static constexpr int kKind = GXML_OUTPUT_WIDE;
  void Markup(const char* text) {
    for (; *text; ++text) m_out += static_cast<char16_t>(*text);
  }
  void Name(const ElementName& name) { PutQualifiedNameWide(m_out, name); }
  char16_t Text(GAEB_String& text, GXML_TextKind kind) { return m_context.PutWideText(text, kind); }
  char16_t Attributes(GXML_Object* node) { return PutWideAttributes(m_context, node); }
  // Pretty print ends element lines with CR LF, comments and end tags with LF.
  void LineEnd() { m_out += u'\n'; }
  void ElementLineEnd() { m_out += u"\r\n"; }
  void Indent() {}
  void Deeper(int) {}
  bool SkipsComment(GXML_Object*) const { return false; }
  GAEB_String CommentText(GXML_Object* node) const { return node->GetTextObject(); }
  int Finish(int result) { return result; }

 private:
  GXML_WriteContext& m_context;
  std::u16string& m_out;
};

// One node in either form: the node, its children in child order, its end tag.
template <class Output>
int WriteNode(GXML_Object* node, GXML_WriteContext& context) {
  Output out(context);
  const bool pretty = context.prettyPrint;
  if (pretty) out.Indent();
  out.Deeper(1);
  GAEB_String& text = node->GetTextObject();
  const int type = node->GetTypeId();
  const bool isElement =
      type != GXML_TextNode::kTypeId && type != GXML_CDDATA::kTypeId && type != GXML_Comment::kTypeId;
  const bool hasText = node->HasText();
  const bool open = node->HasChildArray();
  const ElementName name(node);
  char16_t dropped = 0;
  auto note = [&dropped](char16_t d) {
    if (!dropped) dropped = d;
  };
  switch (type) {
    case GXML_TextNode::kTypeId:
      note(out.Text(text, GXML_TextKind::Escaped));
      break;
    case GXML_CDDATA::kTypeId:
      out.Markup("<![CDATA[");
      note(out.Text(text, GXML_TextKind::Cdata));
      out.Markup("]]>");
      break;
    case GXML_Comment::kTypeId:
      if (!out.SkipsComment(node)) {
        GAEB_String comment = out.CommentText(node);
        out.Markup("<!-- ");
        note(out.Text(comment, GXML_TextKind::Comment));
        out.Markup(" -->");
        if (pretty) out.LineEnd();
      }
      break;
    default:
      note(name.bad);
      out.Markup("<");
      out.Name(name);
      note(out.Attributes(node));
      if (!hasText && !open) {
        out.Markup("/>");
        if (pretty) out.ElementLineEnd();
      } else {
        out.Markup(">");
        if (hasText) {
          note(out.Text(text, GXML_TextKind::Escaped));
        } else if (pretty) {
          out.ElementLineEnd();
        }
        if (!open) {
          out.Markup("</");
          out.Name(name);
          out.Markup(">");
          if (pretty) out.ElementLineEnd();
        }
      }
  }
  if (dropped) context.ReportDropped(node, dropped);
  int result = GXML_WRITE_OK;
  // Writing changes no child array (a message goes to a node's own record list), so the
  // children are taken from the array itself rather than from a snapshot per node.
  if (const GAEB_ChildArray* children = node->GetChildArray()) {
    for (int i = 0; i < children->Count(); ++i) {
      GXML_Object* child = GXML_AsXml(children->GetAt(i));
      if (child && child->Output(Output::kKind, context) == GXML_WRITE_FAILED) {
        result = GXML_WRITE_FAILED;
        break;
      }
    }
  }
  out.Deeper(-1);
  if (result == GXML_WRITE_OK && isElement && open) {
    if (pretty && !hasText) out.Indent();
    out.Markup("</");
    out.Name(name);
    out.Markup(">");
    if (pretty) out.LineEnd();
  }
  return out.Finish(result);
}

}  // namespace

int GXML_Object::Output(int kind, GXML_WriteContext& context) {
  if (kind != GXML_OUTPUT_FILE && kind != GXML_OUTPUT_WIDE) return GXML_WRITE_FAILED;
  if (GXML_NamespaceKind(this) != 0 && !context.allNamespaces && this != context.documentNode)
    return GXML_WRITE_OK;
  if (kind == GXML_OUTPUT_WIDE) return WriteNode<WideOutput>(this, context);
  if (context.Failed()) return GXML_WRITE_FAILED;
  if (context.schema30 && !GXML_IsAllowedIn30(this)) return GXML_WRITE_LEFT_OUT;
  if (context.bid && GXML_BidOutputRule(this, context.bidVersion) == 1) return GXML_WRITE_LEFT_OUT;
  return WriteNode<FileOutput>(this, context);
}

// ---------------------------------------------------------------- texts

namespace {

const GAEB_Options& OptionsOf(GXML_GAEB* root) {
  static const GAEB_Options defaults = GXML_DefaultOptions();
  return root ? root->GetOptions() : defaults;
}

// Appends "=" and the quoted, escaped value (appends, not sums: GCC 12 warns wrongly on some
// string sums).
void AppendValue(std::u16string& out, const char16_t* text) {
  GAEB_String value(text ? text : u"");
  GXML_WriteContext context(false, false, true);
  context.PutWideText(value);
  out += u"=\"";
  out += context.Wide();
  out += u'"';
}

}  // namespace

GAEB_String& GXML_Object::ToXmlString(GAEB_String& out, bool declaration, bool namespaces,
                                      bool gaebOnly) {
  GXML_GAEB* root = GetXmlRoot();
  const GAEB_Options& options = OptionsOf(root);
  GXML_WriteContext context(options.xmlPrettyPrint, false, !gaebOnly);
  context.CollectNamespaces(root);
  GXML_RemoveNamespaceAttributes(this);
  if (!gaebOnly) context.MarkUsedPrefixes(this);
  std::u16string namespaceText;
  if (options.xmlSchemaNameOutput) {
    GAEB_String name = GXML_DocumentNamespaceText(this, u"unknown");
    namespaceText = u"xmlns";
    AppendValue(namespaceText, name.GetWide());
  }
  for (const GXML_NamespaceEntry& entry : context.Namespaces()) {
    GAEB_String prefix(entry.prefix), name(entry.name);
    namespaceText += u" xmlns:";
    namespaceText += prefix.GetWide();
    AppendValue(namespaceText, name.GetWide());
  }
  std::u16string& xml = context.Wide();
  if (declaration) xml = u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n\n";
  Output(GXML_OUTPUT_WIDE, context);
  context.SetNamespaceAttributes(root);
  if (namespaces && !namespaceText.empty())
    GXML_InsertIntoFirstTag(xml, namespaceText, declaration ? 1 : 0);
  out = xml.c_str();
  return out;
}

GAEB_String GXML_Object::GetInnerXml(bool omitForeign) {
  GXML_WriteContext context(OptionsOf(GetXmlRoot()).xmlPrettyPrint, false, !omitForeign);
  GAEB_ChildList children(this, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GXML_Object* child = GXML_AsXml(children.GetAt(i));
    if (child && child->Output(GXML_OUTPUT_WIDE, context) == GXML_WRITE_FAILED)
      return GAEB_String(kFailedText);
  }
  return GAEB_String(context.Wide().c_str());
}

// ---------------------------------------------------------------- stamping

void GXML_StampGAEBInfo(GXML_GAEBInfo* info, int version) {
  if (!info) return;
  if (version == 31 || version == 30) {
    GXML_Object* v = info->Version() ? info->Version() : info->AddVersion();
    GXML_Object* d = info->VersDate() ? info->VersDate() : info->AddVersDate();
    v->SetText(version == 31 ? u"3.1" : u"3.0");
    // 3.0 files name 2004-08 although the 3.0 namespace carries 2004-07.
    d->SetText(version == 31 ? u"2007-06" : u"2004-08");
  }
  const std::tm now = GAEB_LocalNow();
  GAEB_String text;
  text.Format("%04d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  (info->Date() ? info->Date() : info->AddDate())->SetText(text.GetWide());
  text.Format("%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  (info->Time() ? info->Time() : info->AddTime())->SetText(text.GetWide());

  GXML_Object* prog = info->ProgSystem() ? info->ProgSystem() : info->AddProgSystem();
  std::u16string own(prog->GetText());
  const std::size_t slash = own.find(u'/');
  if (slash != std::u16string::npos) own.resize(slash);
  const std::size_t room = 60 - (sizeof(GXML_PROGSYSTEM_SUFFIX) / sizeof(char16_t) - 1);
  if (own.size() >= room) own.resize(room);
  own += GXML_PROGSYSTEM_SUFFIX;
  prog->SetText(own.c_str());
}

// ---------------------------------------------------------------- files

namespace {

void ReportFileFailure(GXML_Root& root, int index) {
  GXML_ReportMessage(&root, nullptr, GAEB_SEVERITY_ERROR, kWriterCode, -1, -1,
                     GAEB_String(u""), index, GAEB_String());
}

// Whether the document is a bid: its award's DP reads 84.
bool IsBid(GXML_Root& root) {
  if (root.GetTypeId() != GXML_GAEB::kTypeId) return false;
  GXML_Award* award = static_cast<GXML_GAEB&>(root).Award();
  if (!award || !award->DP() || !award->DP()->HasText()) return false;
  return GAEB_StringToInt(award->DP()->GetTextObject()) == 84;
}

}  // namespace

// Writes a document file of version 31 or 30; `writeTree` writes the root element.
bool GXML_WriteDocumentFile(GXML_Root& root, const char16_t* path, int version,
                            const GAEB_Options& options, GAEB_Progress* progress,
                            const std::function<int(GXML_WriteContext&)>& writeTree,
                            GXML_WriteContext** live) {
  const bool isGaeb = GAEB_StrEqualNoCase(GAEB_NameOf(&root), u"GAEB");
  GXML_GAEB* document =
      root.GetTypeId() == GXML_GAEB::kTypeId ? static_cast<GXML_GAEB*>(&root) : nullptr;
  if (isGaeb && document)
    GXML_StampGAEBInfo(document->GAEBInfo() ? document->GAEBInfo() : document->AddGAEBInfo(), version);
  // One walk puts the tree into schema order, notes the prefixes used below the root and
  // counts the nodes for the progress; the root's own prefixes are noted once its namespace
  // declarations are gone.
  // A bid's rule asks each description whether it holds a bidder's complement: the walk finds
  // the answers while it passes the descriptions anyway, not once more in the cold write.
  GXML_WriteContext below(false, false, true);
  GXML_BidderComplements answers;
  const int nodes = below.SortAndMarkBelow(&root, IsBid(root) ? &answers : nullptr);
  answers.Finish();

  GXML_WriteContext context(options.xmlPrettyPrint, IsBid(root), true);
  context.progress = progress;
  context.bidVersion = version;
  context.schema30 = version == 30;
  context.documentNode = &root;

  const GAEB_FileWrite outcome = GAEB_WriteWholeFile(path, [&](GAEB_ByteSink& sink) {
    context.SetSink(&sink);

    // The head: declaration and banner.
    context.PutMarkup("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- ");
    context.PutMarkup(GXML_BANNER_LIBRARY);
    context.PutMarkup(";  ");
    context.PutMarkup(GXML_BANNER_ADDRESS);
    context.PutChar(' ');
    GAEB_String kit(GXML_ConverterKit::VersionText);
    if (kit.GetLength() > 0) {
      GAEB_String note(u"\n gtcConverter.dll used version ");
      note += kit;
      note += u" ";
      context.PutText(note, GXML_TextKind::Comment);
    }
    context.PutMarkup(" -->\n");

    // Namespace declarations: the root declares the document's namespace and every prefix used.
    context.CollectNamespaces(&root);
    GXML_RemoveNamespaceAttributes(&root);
    context.MarkPrefixesOf(&root);
    // In the order of first use and with the highest use, as marking each node here would give.
    for (const GXML_NamespaceEntry& entry : below.Namespaces()) {
      GAEB_String prefix(entry.prefix);
      context.AddNamespace(prefix.GetWide(), nullptr, entry.used);
    }
    if (isGaeb && options.xmlSchemaNameOutput) {
      const GAEB_String name =
          version == 30 ? GAEB_String(document && document->Award() ? GXML_NAMESPACE_30 : u"unknown")
                        : GXML_DocumentNamespaceText(&root, u"unknown");
      root.SetAttribute(u"xmlns", GAEB_String(name).GetWide());
    }
    // Without the other namespaces' elements, a prefix is declared only for the attributes
    // that carry it ("xsi:schemaLocation"), which are written all the same.
    context.allNamespaces = options.xmlAllSchemas;
    auto declare = [&root](const GXML_NamespaceEntry& entry) {
      GAEB_String prefix(entry.prefix), name(entry.name);
      std::u16string attribute(u"xmlns:");
      attribute += prefix.GetWide();
      root.SetAttribute(attribute.c_str(), name.GetWide());
    };
    for (const GXML_NamespaceEntry& entry : context.Namespaces())
      if (entry.used == 2 || (entry.used && context.allNamespaces)) declare(entry);

    context.totalNodes = nodes;
    if (progress) progress->SetRange(0, 100);
    if (live) *live = &context;
    int result;
    {
      const GXML_BidderComplements::Active known(answers);
      result = writeTree(context);
    }
    if (live) *live = nullptr;
    // The document keeps the declarations that it had and this file did not need.
    if (!context.allNamespaces)
      for (const GXML_NamespaceEntry& entry : context.Namespaces())
        if (entry.declared && entry.used != 2) declare(entry);
    return result != GXML_WRITE_FAILED && context.Flush();
  });
  if (outcome == GAEB_FileWrite::NotOpened) {
    ReportFileFailure(root, GAEB_MSG_CANNOT_OPEN_FILE);
    root.progress = nullptr;
    return false;
  }
  // The old file is replaced only by a complete new one.
  const bool written = outcome == GAEB_FileWrite::Written;
  if (!written) ReportFileFailure(root, GAEB_MSG_CANNOT_WRITE_FILE);
  if (progress) progress->SetPos(100);
  root.progress = nullptr;
  return written;
}

bool GXML_Root::WriteFile(const char16_t* path) {
  if (!path || !path[0]) return false;
  const GAEB_Options& options = GetOptions();
  if (options.gaeb2000 || options.gaeb90) return GXML_WriteGaebFormatFile(*this, path);
  if (options.gaebXml30) {
    GXML_Writer30 writer;
    writer.Setup(this, options, progress);
    return writer.WriteFile(path);
  }
  return GXML_WriteDocumentFile(
      *this, path, 31, options, progress,
      [this](GXML_WriteContext& context) { return Output(GXML_OUTPUT_FILE, context); }, nullptr);
}
