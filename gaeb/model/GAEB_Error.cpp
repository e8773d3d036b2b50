/*
 * Builds the message records of a model, keeps their texts packed until someone reads them, and
 * turns them into display text. GAEB_ReportMessage settles the position, applies the root's
 * severity overrides and makes up to two records, one for the object and one for the root's list,
 * linked as twins. A record packs its path and arguments into one block; Made turns them into
 * strings on the first read, and FormatText puts the arguments into a template from the root's
 * message table. The destructor unlinks the twin, so either copy may die first.
 */
#include "gaeb/model/GAEB_Error.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_Object.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/model/GAEB_UpperLayers.h"

GAEB_Error::GAEB_Error(GAEB_ObjectBase* root_, int severity_, int code_, int line_, int column_,
                       const GAEB_String& path_, int index_, const GAEB_String& a1,
                       const GAEB_String& a2, const GAEB_String& a3, const GAEB_String& a4,
                       GAEB_ObjectBase* parent_, GAEB_ObjectBase* object_)
    : severity(severity_), code(code_), line(line_ + 1), column(column_ + 1), index(index_),
      parent(parent_), object(object_), root(root_) {
  // With the header's constants this is 4 * 300 + 400 = 1600 for a literal text and 300 for any
  // other argument.
  const unsigned limit = index == GAEB_MESSAGE_LITERAL ? GAEB_MAX_LITERAL_TEXT : GAEB_MAX_QUOTED_VALUE;
  // Only a value above the limit is cut, into a string of its own; the rest are packed as given.
  const GAEB_String* given[kTexts] = {&path_, &a1, &a2, &a3, &a4};
  // The cut strings must outlive the loop, because `given` points to them until Pack has copied
  // their units.
  std::optional<GAEB_String> cut[kTexts];
  // Slot 0 is the path, which is never cut.
  for (int i = 1; i < kTexts; ++i) {
    if (given[i]->GetLength() <= limit) continue;
    given[i] = &cut[i].emplace(GAEB_CutQuotedValue(*given[i], limit));
  }
  Pack(given);
}

GAEB_Error::GAEB_Error(const GAEB_Error& other, GAEB_ObjectBase* root_, GAEB_ObjectBase* object_)
    : severity(other.severity), code(other.code), line(other.line), column(other.column),
      index(other.index), parent(object_ ? object_->GetParentPointer() : nullptr), object(object_),
      root(root_) {
  // Strings made and perhaps changed since (a read of the wide form converts) are copied as
  // they are now.
  if (GAEB_String* made = other.m_made.load(std::memory_order_acquire)) {
    const GAEB_String* texts[kTexts];
    for (int i = 0; i < kTexts; ++i) texts[i] = &made[i];
    Pack(texts);
  } else {
    PackFromRecord(other);
  }
}

GAEB_Error::~GAEB_Error() {
  if (GAEB_String* made = m_made.load(std::memory_order_relaxed)) delete[] made;
  if (m_units != m_inline) delete[] m_units;
  if (!twin) return;
  // The object's own record dies with its object (or its reset): the root's copy keeps the
  // report but forgets the object.
  if (onObject) {
    twin->object = nullptr;
    twin->parent = nullptr;
  }
  // When the root's copy dies first, only this link is cleared; the object's record keeps its
  // object and parent.
  twin->twin = nullptr;
}

void GAEB_Error::Pack(const GAEB_String* const texts[kTexts]) {
  // The lengths bound the room; a text ends at its first NUL, as a copy of it would.
  unsigned room = 0;
  for (int i = 0; i < kTexts; ++i)
    if (texts[i]->HasText()) room += texts[i]->GetLength() + 1;
  // Each text needs one more unit for its closing NUL: a path of 20 and one argument of 10 take 21
  // + 11 = 32 units and fit into m_inline, which has 96.
  if (room > kInlineUnits) m_units = new char16_t[room];
  unsigned used = 0;
  for (int i = 0; i < kTexts; ++i) {
    const GAEB_String& text = *texts[i];
    Span& span = m_spans[i];
    // A skipped text keeps Form::None and takes no room; Made then leaves its string as
    // constructed.
    if (!text.HasText()) continue;
    span.form = text.IsWide() ? Form::Wide : text.IsOem() ? Form::NarrowOem : Form::Narrow;
    span.offset = used;
    const unsigned length = text.GetLength();
    unsigned n = 0;
    for (char16_t unit; n < length && (unit = text.GetAt(n)) != 0; ++n) m_units[used + n] = unit;
    m_units[used + n] = 0;
    span.length = n;
    used += n + 1;
  }
}

void GAEB_Error::PackFromRecord(const GAEB_Error& other) {
  unsigned room = 0;
  // Pack lays the texts out at rising offsets, so the last span with a text gives the end of the
  // used units: offset 5 and length 2 make 5 + 2 + 1 = 8. The block is copied whole, so the
  // offsets stay valid.
  for (const Span& span : other.m_spans)
    if (span.form != Form::None) room = span.offset + span.length + 1;
  if (room > kInlineUnits) m_units = new char16_t[room];
  std::copy(other.m_units, other.m_units + room, m_units);
  std::copy(std::begin(other.m_spans), std::end(other.m_spans), std::begin(m_spans));
}

GAEB_String* GAEB_Error::Made() const {
  if (GAEB_String* made = m_made.load(std::memory_order_acquire)) return made;
  auto* strings = new GAEB_String[kTexts];
  for (int i = 0; i < kTexts; ++i) {
    const Span& span = m_spans[i];
    const char16_t* units = m_units + span.offset;
    switch (span.form) {
      case Form::None:
        break;
      case Form::Wide:
        strings[i] = GAEB_String(units);
        break;
      case Form::Narrow:
      case Form::NarrowOem: {
        std::string bytes(span.length, '\0');
        for (unsigned n = 0; n < span.length; ++n) bytes[n] = static_cast<char>(units[n]);
        strings[i] = GAEB_String(span.form == Form::Narrow ? bytes.c_str() : "");
        if (span.form == Form::NarrowOem) {
          // The flag comes with an empty text; the bytes are then appended unconverted.
          strings[i].ToOem();
          strings[i].Append(bytes.c_str());
        }
        break;
      }
    }
  }
  // Another thread reading the same record may have been first; its strings are kept.
  GAEB_String* expected = nullptr;
  // The release half of the exchange makes the finished strings visible to readers that load the
  // pointer with acquire. If the exchange fails, `expected` holds the other thread's array.
  if (m_made.compare_exchange_strong(expected, strings, std::memory_order_acq_rel)) return strings;
  delete[] strings;
  return expected;
}

// Slot 0 is the path and slots 1 to 4 are the arguments, in the order the constructor packs them.
// The reference lives as long as the record.
const GAEB_String& GAEB_ErrorText::Get() const { return m_record->Made()[0]; }

GAEB_String* GAEB_ErrorArgs::begin() { return m_record->Made() + 1; }

const GAEB_String* GAEB_ErrorArgs::begin() const { return m_record->Made() + 1; }

// Only the first record's `tail` is kept current, so calling this on a later one would link at the
// wrong place. `record` must come without followers, as it becomes the tail itself.
void GAEB_Error::Append(GAEB_Error* record) {
  if (!record) return;
  if (!head) head = this;
  GAEB_Error* last = tail ? tail : this;
  last->next = record;
  tail = record;
  record->head = this;
}

void GAEB_Error::DeleteChain(GAEB_Error* first) {
  while (first) {
    // Read before the delete, since `first` is gone afterwards; the destructor does not follow
    // `next`.
    GAEB_Error* next = first->next;
    delete first;
    first = next;
  }
}

// With limit 300 and the first half of a pair at position 299, 299 units are kept. Cutting twice
// is harmless: 300 units plus the mark are 301, which are cut back to the same 300 and marked
// again.
GAEB_String GAEB_CutQuotedValue(const GAEB_String& text, unsigned limit) {
  if (text.GetLength() <= limit) return text;
  unsigned keep = limit;
  const char16_t last = text.GetAt(keep - 1);
  if (keep > 1 && last >= 0xD800 && last <= 0xDBFF) --keep;  // the pair's first half
  GAEB_String cut = text.Left(keep);
  cut.Append(u"\u2026");
  return cut;
}

// The template "%s: 100%% %x" with the argument "A" gives "A: 100% %x". A null template gives an
// empty text.
GAEB_String GAEB_FormatMessage(const char16_t* templ, const GAEB_String* args, int count) {
  GAEB_String out(u"");
  if (!templ) return out;
  int used = 0;
  std::u16string text;
  for (const char16_t* p = templ; *p; ++p) {
    if (p[0] == u'%' && p[1] == u's') {
      if (used < count) {
        GAEB_String arg = GAEB_CutQuotedValue(args[used]);
        text += arg.GetWide();
      }
      // Counted even without an argument left, so a surplus "%s" disappears from the text.
      ++used;
      ++p;
    } else if (p[0] == u'%' && p[1] == u'%') {
      text += u'%';
      ++p;
    } else {
      text += *p;
    }
  }
  out = text.c_str();
  return out;
}

GAEB_String& GAEB_Error::FormatText(GAEB_String& out) const {
  if (index == GAEB_MESSAGE_LITERAL) {
    // Not run through GAEB_FormatMessage, so a "%" in a literal text stays as it is.
    out = args[0];
    return out;
  }
  GAEB_String templ;
  if (root && root->IsGaebNode() && root->GetRoot())
    templ = root->GetRoot()->GetMessageTable().Entry(index);
  else  // an XML root's table, or the default XML root's for a record without root
    templ = GXML_MessageTableOf(root).Entry(index);
  out = GAEB_FormatMessage(templ.GetWide(), args, 4);
  return out;
}

// ---------------------------------------------------------------- severity table

bool GAEB_SeverityTable::SetSeverity(int severity, int code, int typeId, int elementId) {
  // Code, type and element id together form the key; setting it again replaces the severity, so no
  // key occurs twice.
  for (auto& e : m_entries) {
    if (e.code == code && e.typeId == typeId && e.elementId == elementId) {
      e.severity = severity;
      return true;
    }
  }
  m_entries.push_back({severity, code, typeId, elementId});
  return true;
}

int GAEB_SeverityTable::Find(int severity, int code, int typeId, int elementId) const {
  for (const auto& e : m_entries)
    if (e.code == code && e.typeId == typeId && e.elementId == elementId) return e.severity;
  return severity;
}

// The element id is not compared: among several entries for the same code and type, the one added
// first answers.
int GAEB_SeverityTable::FindByType(int severity, int code, int typeId) const {
  for (const auto& e : m_entries)
    if (e.code == code && e.typeId == typeId) return e.severity;
  return severity;
}

int GAEB_SeverityTable::ForGaebObject(int severity, int code, GAEB_ObjectBase* object) const {
  if (!object || m_entries.empty()) return severity;
  if (object->IsElement()) {
    GAEB_ObjectBase* owner = object->GetParentPointer();
    if (!owner) return severity;
    // Objects that are not GAEB nodes have no element id to ask for and are looked up with 0.
    const int elementId = object->IsGaebNode() ? static_cast<GAEB_Object*>(object)->GetElementId() : 0;
    return Find(severity, code, owner->GetTypeId(), elementId);
  }
  return FindByType(severity, code, object->GetTypeId());
}

int GAEB_SeverityTable::ForXmlObject(int severity, int code, GAEB_ObjectBase* object) const {
  if (!object || m_entries.empty()) return severity;
  return FindByType(severity, code, object->GetTypeId());
}

// ---------------------------------------------------------------- message table

GAEB_MessageTable::GAEB_MessageTable() {
  for (int i = 0; i < GAEB_MESSAGE_TABLE_SIZE; ++i) m_texts[static_cast<std::size_t>(i)] = GAEB_MessageTableText(i);
}

const GAEB_String& GAEB_MessageTable::Entry(int index) const {
  if (!m_entries) {
    // The strings of the texts last asked for; other texts (a changed language) get their own.
    static std::mutex lock;
    static std::array<const char16_t*, 158> sharedTexts{};
    static std::shared_ptr<const Entries> shared;
    const std::lock_guard<std::mutex> guard(lock);
    // This compares the pointers, not the characters. Tables that already hold the older set keep
    // it alive through their own shared_ptr.
    if (!shared || sharedTexts != m_texts) {
      auto entries = std::make_shared<Entries>();
      for (std::size_t i = 0; i < m_texts.size(); ++i) (*entries)[i] = m_texts[i];
      shared = std::move(entries);
      sharedTexts = m_texts;
    }
    m_entries = shared;
  }
  // As unsigned, a negative index becomes a huge one, so a single comparison catches both ends.
  const auto i = static_cast<unsigned>(index);
  return (*m_entries)[i < m_entries->size() ? i : 0];
}

// ---------------------------------------------------------------- reporting

void GAEB_ReportMessage(GAEB_ObjectBase* root, GAEB_ObjectBase* object, int severity, int code,
                        int line, int column, const GAEB_String& path, int index,
                        const GAEB_String& a1, const GAEB_String& a2, const GAEB_String& a3,
                        const GAEB_String& a4) {
  GAEB_ObjectBase* parent = object ? object->GetParentPointer() : nullptr;
  // If object and parent have no position either, -1 remains and the record stores 0.
  if (line == -1 && object) {
    if (object->GetLine() != -1) {
      line = object->GetLine();
      column = object->GetColumn();
    } else if (parent) {
      line = parent->GetLine();
      column = parent->GetColumn();
    }
  }
  // Looked up before either record is made, so both carry the same severity.
  if (root && object && root->GetRoot())
    severity = root->GetRoot()->GetSeverityTable().ForGaebObject(severity, code, object);
  GAEB_Error* own = nullptr;
  if (object) {
    own = new GAEB_Error(root, severity, code, line, column, path, index, a1, a2, a3, a4, parent,
                         object);
    // A refused record still belongs to this function; clearing `own` also keeps it from being
    // linked as a twin below.
    if (!object->AttachMessage(own)) {
      delete own;
      own = nullptr;
    }
  }
  if (root && root->GetRoot()) {
    // A report without an object names the root as its object, while its parent stays null.
    auto* record = new GAEB_Error(root, severity, code, line, column, path, index, a1, a2, a3, a4,
                                  parent, object ? object : root);
    root->GetRoot()->AppendMessage(record);
    if (own) {
      own->twin = record;
      own->onObject = true;
      record->twin = own;
    }
  }
}
