/*
 * Reads a GAEB 90 file, a text of 80-column records with their type in columns 1 and 2, into the
 * object model below a GAEB_GAEB root. ReadLines takes line after line, repairs or reports what
 * deviates, and DispatchRecord decodes a record and calls its type's handler. The handlers share
 * state: the current group, item, markup, note or execution description decides where a later
 * record attaches, and the OZ levels from record 00 decide how OZs split. Text lines gather in a
 * pending buffer and reach the model when another field starts or reading ends. Finish must run
 * last; it stores leftover texts and converts gathered parameters.
 */
#include "gaeb/formats/G90_Reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <ctime>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_Support.h"
#include "platform/codepage.h"

namespace {

// Takes its text by value so that a temporary can be moved in and shortened in place. Only U+0020
// counts as a blank here; tabs and line breaks stay.
std::u16string TrimRight(std::u16string text) {
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

// The result points into the text passed in and lives no longer than that text. Nothing is copied,
// which is why the reading of text lines uses this form and not TrimRight.
std::u16string_view TrimRightView(std::u16string_view text) {
  std::size_t end = text.size();
#if defined(__SSE2__)
  // Eight units a step from the end: text fields are padded with blanks to their width.
  const __m128i blank = _mm_set1_epi16(u' ');
  // Stops with fewer than eight units left, or returns from inside; the plain loop below handles
  // the remainder and is the whole method where SSE2 is absent.
  for (; end >= 8; end -= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + end - 8));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, blank))) & 0xFFFFu;
    // The byte mask has two bits per unit, so the highest set bit halved is the index of the last
    // unit that is no blank. With that unit at index 2, bits 4 and 5 are set, clz gives 26, (31 -
    // 26) / 2 is 2, and end - 8 + 3 units remain.
    if (other) return text.substr(0, end - 8 + static_cast<std::size_t>(31 - __builtin_clz(other)) / 2 + 1);
  }
#endif
  while (end > 0 && text[end - 1] == u' ') --end;
  // A text of blanks only gives a default view, whose data pointer is null; callers must test for
  // empty before they touch the data.
  return end == 0 ? std::u16string_view() : text.substr(0, end);
}

// Trims the right side first: once the text is known to end in something other than a blank, the
// search from the left needs no bounds check.
std::u16string_view TrimBothView(std::u16string_view text) {
  text = TrimRightView(text);
  if (text.empty()) return {};
  std::size_t first = 0;
  while (text[first] == u' ') ++first;  // the last unit is no blank
  return text.substr(first);
}

// Appends a text line with its brackets as braces (brackets mark complements in the model),
// with `lineBreak` behind a CR LF.
void AppendLine(std::u16string& text, std::u16string_view part, bool lineBreak = false) {
  // Composed on the stack and appended in one step: a part is a field of one record.
  char16_t units[2 + G90_RECORD_LENGTH];
  // Counts the units already composed in the buffer. The buffer has room for a CR LF and one
  // record's width, and the loop for overlong parts keeps the rest within that.
  std::size_t n = 0;
  if (lineBreak) units[n++] = u'\r', units[n++] = u'\n';
  // The first round sends the waiting CR LF on its own, then a full piece. Afterwards n is 0 and
  // the remaining part is at most one record long, so the copy below fits the buffer.
  while (part.size() > G90_RECORD_LENGTH) {  // not from a record: in pieces
    AppendLine(text, std::u16string_view(units, n));
    n = 0;
    AppendLine(text, part.substr(0, G90_RECORD_LENGTH));
    part.remove_prefix(G90_RECORD_LENGTH);
  }
  const char16_t* const from = part.data();
  char16_t* const to = units + n;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight units a step: "[" and "]" differ from "{" and "}" in bit 5 alone.
  const __m128i open = _mm_set1_epi16(u'['), close = _mm_set1_epi16(u']'), flip = _mm_set1_epi16(0x20);
  for (; i + 8 <= part.size(); i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i bracket = _mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_xor_si128(v, _mm_and_si128(bracket, flip)));
  }
  // For a part of 13 units the loop above did 0 to 7 and stopped at i = 8. This step goes back to
  // i = 5 and converts 5 to 12, so units 5 to 7 are written twice with the same result. Parts
  // shorter than eight units are left to the plain loop.
  if (i < part.size() && part.size() >= 8) {  // the last eight again, overlapping: the source is unchanged
    i = part.size() - 8;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i bracket = _mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_xor_si128(v, _mm_and_si128(bracket, flip)));
    i = part.size();
  }
#endif
  for (; i < part.size(); ++i) {
    const char16_t ch = from[i];
    to[i] = ch == u'[' ? u'{' : ch == u']' ? u'}' : ch;
  }
  // The count hidden from the compiler: bounded by the buffer, the copy was inlined as a string
  // instruction whose start cost more than the library's copy of a line.
  std::size_t count = n + part.size();
  // Emits no instruction; it only tells the optimiser that the count may have changed, so that
  // nothing known about its upper bound is used for the append.
  __asm__("" : "+r"(count));
  text.append(units, count);
}

// TrimBoth of a text without blanks at its end, as a view into it.
std::u16string_view TrimLeftView(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(u' ');
  return first == std::u16string_view::npos ? std::u16string_view() : text.substr(first);
}

// Owning counterpart of TrimBothView, for callers that go on to change or keep the string.
std::u16string TrimBoth(std::u16string text) {
  text = TrimRight(std::move(text));
  const auto first = text.find_first_not_of(u' ');
  return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

// Reads a decimal integer the way atol does: blanks, an optional sign, digits; 0 without digits.
// Saturates instead of overflowing.
long ReadLong(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long value = 0;
  // The cap holds once it is reached, since 1000000000 times ten plus a digit is cut back to
  // 1000000000. Reading stops at the first unit that is no digit: "12X" gives 12 and "X12" gives
  // 0.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min(value * 10 + (text[i] - u'0'), 1000000000L);
  return negative ? -value : value;
}

// Hands over a pointer without a length, so a NUL inside the text would end the value there.
void Set(GAEB_NumAlphanum& field, const std::u16string& text) { field = text.c_str(); }

// A field without a value reads as an empty string. Callers that must tell an unset field from an
// empty one have to ask HasValue themselves.
std::u16string FieldText(GAEB_NumAlphanum& field) {
  return field.HasValue() ? std::u16string(field.GetText()) : std::u16string();
}

// FieldText(field) == text without the copy.
bool FieldIs(GAEB_NumAlphanum& field, std::u16string_view text) {
  return field.HasValue() ? std::u16string_view(field.GetText()) == text : text.empty();
}

// The field's GetInt (GAEB_StringToInt of its text) read in place: every OZ asks for the lengths
// of its levels, and digits and blanks read the same in either form of the text.
int LevelLength(GAEB_NumAlphanum& field) {
  const GAEB_String* value = field.GetValue();
  if (!value) return 0;
  unsigned i = 0;
  const auto unit = [value](unsigned at) { return value->GetAt(at); };  // 0 past the end
  while (unit(i) == u' ' || (unit(i) >= u'\t' && unit(i) <= u'\r')) ++i;
  const bool negative = unit(i) == u'-';
  if (unit(i) == u'-' || unit(i) == u'+') ++i;
  // A negative number may reach one more than a positive one: the limit is 2147483648 with a minus
  // sign and 2147483647 without, so the cast at the end fits an int in both cases.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; unit(i) >= u'0' && unit(i) <= u'9'; ++i) magnitude = std::min(magnitude * 10 + (unit(i) - u'0'), limit);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// An empty text counts as blank too, so a field that the record layout lacks is treated like one
// left blank.
bool IsBlank(std::u16string_view text) { return text.find_first_not_of(u' ') == std::u16string_view::npos; }

// The second argument has to be a capital letter, because the lower-case form is derived from it
// by adding 32. The code must be exactly one unit long, so an empty field or a two-column field
// does not match.
bool Is(std::u16string_view code, char16_t upper) {
  return code.size() == 1 && (code[0] == upper || code[0] == upper + (u'a' - u'A'));
}

// The first `unit` in the text, four units at a time: every text line is searched for
// apostrophes, and few hold one.
std::size_t FindUnit(std::u16string_view text, char16_t unit) {
  constexpr std::uint64_t kLow = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
  // Repeats the wanted unit in the four 16-bit lanes. After the XOR below a lane is zero exactly
  // where the text holds that unit.
  const std::uint64_t pattern = kLow * unit;
  std::size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    const std::uint64_t x = word ^ pattern;
    // The test says only that one of the four units matches, not which one. Leaving the loop
    // without advancing lets the loop below find the place: an apostrophe at index 6 ends this
    // loop at i = 4, and the units 4, 5 and 6 are then compared singly.
    if (((x - kLow) & ~x & kHigh) != 0) break;  // a unit of the four matches
  }
  for (; i < text.size(); ++i)
    if (text[i] == unit) return i;
  return std::u16string_view::npos;
}

// ReadLong of bytes up to their first NUL: ReadLong reads ASCII only (blanks, sign, digits), and
// no byte from 0x80 up is ASCII in code page 850, so the bytes give the number their wide text
// gives.
long ReadLongBytes(const char* bytes, std::size_t width) {
  // Record types and numbers: digits only, read straight.
  long digits = 0;
  // The difference is cast to unsigned char, so bytes below '0' wrap to large values and one
  // comparison covers both ends of the digit range.
  std::size_t n = 0;
  for (; n < width && static_cast<unsigned char>(bytes[n] - '0') <= 9; ++n)
    digits = std::min(digits * 10 + (bytes[n] - '0'), 1000000000L);
  // Only a field made up of digits over its full width ends here. Otherwise the count is dropped
  // and the field is read again from its start with blanks and sign, so " 12" gives 12 although
  // the quick loop stopped at once.
  if (n == width) return digits;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < width && (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r'))) ++i;
  bool negative = false;
  if (i < width && (at(i) == '-' || at(i) == '+')) negative = at(i++) == '-';
  long value = 0;
  for (; i < width && at(i) >= '0' && at(i) <= '9'; ++i) value = std::min(value * 10 + (at(i) - '0'), 1000000000L);
  return negative ? -value : value;
}

// Eight bytes of the line buffer as one word (the buffer is longer than a record).
std::uint64_t Word(const unsigned char* bytes) {
  // Copied with memcpy because the address need not be aligned for a 64-bit read. Byte order does
  // not matter to the callers, which only ask whether a byte of the word has some property.
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
constexpr std::uint64_t kLowBits = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
// Not zero exactly when a byte of the word is zero.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) { return (word - kLowBits) & ~word & kHighBits; }

// Code page 850 for every byte.
const std::array<char16_t, 256>& OemTable() {
  // Built at the first call and kept for the life of the program; a record of pure ASCII never
  // asks for it.
  static const auto table = [] {
    std::array<char16_t, 256> units{};
    for (int byte = 0; byte < 256; ++byte)
      units[static_cast<std::size_t>(byte)] = platform::ByteToUnicode(platform::CodePage::Oem, static_cast<unsigned char>(byte));
    return units;
  }();
  return table;
}

// Per record layout and field id the columns of the field (the first one with the id), first
// and last column in two bytes, 0 for none: every field of every record is looked up.
constexpr std::size_t kFieldIds = static_cast<std::size_t>(G90_Field::ValueWords) + 1;
// Built at compile time. The columns of field id k stand at 2 * k and 2 * k + 1, and file columns
// count from 1, which leaves 0 free to mean that the record has no such field.
constexpr auto kFieldColumns = [] {
  std::array<std::array<unsigned char, 2 * kFieldIds>, std::size(G90_RECORDS)> columns{};
  for (std::size_t r = 0; r < columns.size(); ++r) {
    const auto fields = G90_RECORDS[r].fields;
    // Runs backwards so that the first entry with an id is written last and wins, the same answer
    // LayoutOf gives with its forward search.
    for (std::size_t k = fields.size(); k-- > 0;)
      if (const auto id = static_cast<std::size_t>(fields[k].field); id < kFieldIds) {
        columns[r][2 * id] = static_cast<unsigned char>(fields[k].first);
        columns[r][2 * id + 1] = static_cast<unsigned char>(fields[k].last);
      }
  }
  return columns;
}();
// The table above stores columns in one byte each, so a record length of 256 or more would cut
// them off.
static_assert(G90_RECORD_LENGTH < 256);

// The width of a field, 0 for none; for checks at compile time (no pointers compared).
constexpr int FieldWidth(std::string_view type, G90_Field field) {
  // Returns the first match in table order. ReadTextLine relies on it at compile time to prove
  // that its complement key fits into one word.
  for (const G90_RecordLayout& record : G90_RECORDS)
    if (record.type == type)
      for (const G90_FieldLayout& f : record.fields)
        if (f.field == field) return f.Width();
  return 0;
}

// A null record is allowed and has no fields. FieldView comes here only when no column table is
// set or the field id lies outside it.
const G90_FieldLayout* LayoutOf(const G90_RecordLayout* record, G90_Field field) {
  if (record)
    for (const G90_FieldLayout& f : record->fields)
      if (f.field == field) return &f;
  return nullptr;
}

// The object itself counts as lying below the container, which FindGroupIn needs to accept the
// container as an answer. The walk goes up the parent chain, so its cost grows with the depth of
// the object.
bool IsBelow(GAEB_ObjectBase* object, GAEB_ObjectBase* container) {
  for (GAEB_ObjectBase* o = object; o; o = o->GetParentPointer())
    if (o == container) return true;
  return false;
}

// "00".."99" as 0..99, "T0".."T9" as 100..109; -1 for any other type.
constexpr int kRecordSlots = 110;
// Gives each type a small array index in place of a string comparison: "21" becomes 21 and "T1"
// becomes 101. A lower-case "t1" gives -1.
int RecordSlot(std::string_view type) {
  if (type.size() != 2 || type[1] < '0' || type[1] > '9') return -1;
  if (type[0] >= '0' && type[0] <= '9') return (type[0] - '0') * 10 + (type[1] - '0');
  if (type[0] == 'T') return 100 + (type[1] - '0');
  return -1;
}

}  // namespace

// G90_FindRecord by slot: every record of a file, read or written, asks.
const G90_RecordLayout* G90_RecordOfType(std::string_view type) {
  // Filled once from G90_RECORDS. Where two layouts share a type the first one keeps the slot.
  static const auto table = [] {
    std::array<const G90_RecordLayout*, kRecordSlots> slots{};
    for (const G90_RecordLayout& record : G90_RECORDS)
      if (const int slot = RecordSlot(record.type); slot >= 0 && !slots[static_cast<std::size_t>(slot)])
        slots[static_cast<std::size_t>(slot)] = &record;
    return slots;
  }();
  const int slot = RecordSlot(type);
  // Types without a slot go through the general search; a two-digit type with an empty slot gives
  // null, which DispatchRecord reports as undefined.
  return slot < 0 ? G90_FindRecord(type) : table[static_cast<std::size_t>(slot)];
}

// Returns the slot that holds the key, or the empty slot where it belongs. The probing ends only
// at a match or an empty slot, so the table must not be empty and must never fill up; Add keeps it
// at most half full.
std::size_t G90_OzIndex::SlotIndex(std::u16string_view oz, std::uint32_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t at = hash >> m_shift;; at = (at + 1) & mask) {
    const Slot& slot = m_slots[at];
    if (slot.entry == kNone) return at;
    // The stored hash is compared first, so the units of a key are looked at only when the full 32
    // bits agree.
    if (slot.hash != hash) continue;
    const Entry& entry = m_entries[slot.entry];
    if (entry.keyLength != oz.size()) continue;
    // Stored keys were folded when they were added, so only the searched OZ is folded here. Both
    // sides must use the same Fold, or equal OZs would be missed.
    const char16_t* key = m_units.data() + entry.keyStart;
    std::size_t i = 0;
    while (i < oz.size() && Fold(oz[i]) == key[i]) ++i;
    if (i == oz.size()) return at;
  }
}

// The check for an empty table is needed because SlotIndex computes its mask from the size and
// would read a slot that does not exist.
std::uint32_t G90_OzIndex::FindEntry(std::u16string_view oz, std::uint32_t hash) const {
  if (m_slots.empty()) return kNone;
  return m_slots[SlotIndex(oz, hash)].entry;
}

// Several objects may share one OZ. The first is held by the entry itself and later ones hang on a
// chain in m_more in the order they were added, so a duplicate replaces nothing.
void G90_OzIndex::Add(std::u16string_view oz, GAEB_ObjectBase* object, std::uint32_t hash) {
  // Grows before the slot is looked up, as growing moves the slots and would leave the reference
  // below dangling. The first call makes 1024 slots; with 512 entries, 513 * 2 = 1026 exceeds 1024
  // and the table doubles.
  if ((m_entries.size() + 1) * 2 > m_slots.size()) Grow();
  Slot& slot = m_slots[SlotIndex(oz, hash)];
  // Counts objects, duplicates included, and not keys. FindGroup compares this count to notice
  // that a group was added since its last answer.
  ++m_count;
  if (slot.entry == kNone) {
    slot = {hash, static_cast<std::uint32_t>(m_entries.size())};
    m_entries.push_back({static_cast<std::uint32_t>(m_units.size()), static_cast<std::uint32_t>(oz.size()), object, kNone, kNone});
    // The key goes to the end of one shared array and the entry keeps its start and length, so no
    // string is allocated per OZ.
    const std::size_t start = m_units.size();
    m_units.resize(start + oz.size());
    for (std::size_t i = 0; i < oz.size(); ++i) m_units[start + i] = Fold(oz[i]);
    return;
  }
  // The chain links are indexes and not pointers, because m_more may move its elements when it
  // grows. The tail index spares a walk along the chain for each further duplicate.
  Entry& entry = m_entries[slot.entry];
  const auto more = static_cast<std::uint32_t>(m_more.size());
  m_more.push_back({object, kNone});
  if (entry.moreTail == kNone) entry.moreHead = more;
  else m_more[entry.moreTail].next = more;
  entry.moreTail = more;
}

// Only the slots are laid out anew. Entries, keys and chains keep their indexes, and the hash kept
// in each slot spares reading the keys again.
void G90_OzIndex::Grow() {
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  // The size is a power of two, which the mask needs, and the shift keeps the top bits of the
  // hash: 1024 slots give 32 - 10 = 22, so hash >> 22 lies between 0 and 1023.
  m_shift = 32 - std::countr_zero(m_slots.size());
  const std::size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == kNone) continue;
    std::size_t at = slot.hash >> m_shift;  // the keys differ: the first empty slot
    while (m_slots[at].entry != kNone) at = (at + 1) & mask;
    m_slots[at] = slot;
  }
}

// Reads day, month and a two-digit year separated by points and writes them with leading zeros and
// a full year: "1. 2.95" becomes "01.02.1995". Blanks may stand in front of a number but not
// between a number and its point. Text that does not fit this form gives an empty string; day and
// month are not checked against the calendar.
std::u16string G90_ConvertDate(std::u16string_view text) {
  int parts[3] = {0, 0, 0};
  std::size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (i >= text.size() || text[i] != u'.') return {};
      ++i;
    }
    while (i < text.size() && text[i] == u' ') ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - digits < 9) ++i;
    // A part needs at least one digit; a sign alone or a missing part makes the whole date empty.
    if (i == digits) return {};
    // The scan above takes at most nine digits, so the number fits an int and adding 1900 or 2000
    // to the year cannot overflow.
    parts[k] = static_cast<int>(ReadLong(text.substr(start, i - start)));
  }
  // The century is chosen at 80: year 80 becomes 2080 and year 81 becomes 1981.
  const int year = parts[2] <= 80 ? 2000 + parts[2] : 1900 + parts[2];
  char out[48];  // three bounded ints: fits
  std::snprintf(out, sizeof out, "%02d.%02d.%4d", parts[0], parts[1], year);
  return std::u16string(out, out + std::strlen(out));
}

// Record types and their handlers; 45 to 47 have none and count as not taken over.
const GAEB90Import::HandlerEntry GAEB90Import::kHandlers[] = {
    {"00", &GAEB90Import::ReadRecord00}, {"01", &GAEB90Import::ReadRecord01},
    {"02", &GAEB90Import::ReadRecord02}, {"03", &GAEB90Import::ReadRecord03},
    {"04", &GAEB90Import::ReadRecord04}, {"06", &GAEB90Import::ReadRecord06},
    {"08", &GAEB90Import::ReadRecord08}, {"20", &GAEB90Import::ReadRecord20},
    {"10", &GAEB90Import::ReadRecord10}, {"11", &GAEB90Import::ReadRecord11},
    {"12", &GAEB90Import::ReadRecord12}, {"21", &GAEB90Import::ReadRecord21},
    {"07", &GAEB90Import::ReadRecord07}, {"24", &GAEB90Import::ReadRecord24},
    {"27", &GAEB90Import::ReadRecord27}, {"28", &GAEB90Import::ReadRecord28},
    {"29", &GAEB90Import::ReadRecord29}, {"32", &GAEB90Import::ReadRecord32},
    {"34", &GAEB90Import::ReadRecord34}, {"35", &GAEB90Import::ReadRecord35},
    {"41", &GAEB90Import::ReadRecord41}, {"42", &GAEB90Import::ReadRecord42},
    {"75", &GAEB90Import::ReadRecord75}, {"79", &GAEB90Import::ReadRecord79},
    {"25", &GAEB90Import::ReadRecord25}, {"26", &GAEB90Import::ReadRecord26},
    {"22", &GAEB90Import::ReadRecord22}, {"23", &GAEB90Import::ReadRecord23},
    {"30", &GAEB90Import::ReadRecord30}, {"31", &GAEB90Import::ReadRecord31},
    {"33", &GAEB90Import::ReadRecord33}, {"T0", &GAEB90Import::ReadRecordT0},
    {"T1", &GAEB90Import::ReadRecordT1}, {"T2", &GAEB90Import::ReadRecordT2},
    {"T9", &GAEB90Import::ReadRecordT9},
    {"99", &GAEB90Import::ReadRecord99},
};

GAEB90Import::GAEB90Import(GAEB_GAEB& root, GAEB_Progress* progress)
    : m_root(root),
      m_progress(progress),
      m_useZA77(root.GetOptions().gaeb90Record77),
      m_useZA75(root.GetOptions().gaeb90Record75),
      m_useT2(root.GetOptions().gaeb90T2) {
  // Later put in front of each OZ by PrefixOz. ReadRecord00 adds a group level of the same length,
  // so that the prefix falls into a level of its own.
  GAEB_String prefix = root.GetOptions().shortGaeb90Copy;
  if (prefix.GetLength() > 0) m_shortPrefix = prefix.GetWide();
  // An award read before may hold parameters of its own.
  m_stlbParameters = root.Vergabe != nullptr;
}

// Messages pass through here with the current m_line and m_column, so a caller that means another
// place has to set these two first and restore them afterwards. Both count from 1 in this class
// and are handed on counted from 0.
void GAEB90Import::Report(int severity, GAEB_ObjectBase* object, int index, const std::u16string& a1,
                        const std::u16string& a2, const std::u16string& a3) {
  // Take decides whether this message still goes out, and gets a callback through which it can put
  // a note of its own into the same message list.
  const bool take = m_cap.Take([&](const GAEB_String& note) {
    GAEB_ReportMessage(&m_root, nullptr, GAEB_SEVERITY_ERROR, G90_MESSAGE_CODE, m_line - 1, m_column - 1,
                       GAEB_String(u"gaeb90"), GAEB_MESSAGE_LITERAL, note);
  });
  if (!take) return;
  // Before the first line there is no position at all.
  GAEB_ReportMessage(&m_root, object, severity, G90_MESSAGE_CODE, m_line - 1, m_line > 0 ? m_column - 1 : -1, GAEB_String(u"gaeb90"), index,
                     GAEB_String(a1.c_str()), GAEB_String(a2.c_str()), GAEB_String(a3.c_str()));
}

// Returns false when the text would exceed G90_MAX_TEXT with the addition; the caller then drops
// the line. One message is given for the whole import, however many lines follow, and the callers
// treat such a record as taken over so that no second message appears.
bool GAEB90Import::TextRoom(const std::u16string& text, std::size_t added) {
  if (text.size() + added <= G90_MAX_TEXT) return true;
  if (!m_textLimitReported) {
    m_textLimitReported = true;
    Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MESSAGE_LITERAL,
           u"Text zu lang: weitere Zeilen ab Zeile " + LineText() + u" werden nicht übernommen.");
  }
  return false;
}

std::u16string GAEB90Import::LineText() const { return G90_Number(m_line); }

// Fills m_wide, from which the field views are cut, and notes in m_wideHasNul whether those views
// must stop at a NUL. It has to run before a handler reads a field, and it makes views from the
// record before show the new contents.
void GAEB90Import::DecodeRecord() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(m_buffer.data());
  static_assert(G90_RECORD_LENGTH % 8 == 0);
  std::uint64_t high = 0, zero = 0;
  if (m_recordPlain) {  // known to hold no NUL
    for (int at = 0; at < G90_RECORD_LENGTH; at += 8) high |= Word(bytes + at) & kHighBits;
  } else {
    for (int at = 0; at < G90_RECORD_LENGTH; at += 8) {
      const std::uint64_t word = Word(bytes + at);
      high |= word & kHighBits;
      zero |= ZeroBytes(word);
    }
  }
  m_wideHasNul = zero != 0;
  // Widens each byte as it stands, which is already right for ASCII. The code page table is used
  // afterwards and only for bytes from 0x80 up.
  for (int i = 0; i < G90_RECORD_LENGTH; ++i) m_wide[static_cast<std::size_t>(i)] = bytes[i];
  if (high == 0) return;
  // Only the bytes from 0x80 up differ from their ASCII reading.
  const std::array<char16_t, 256>& oem = OemTable();
  for (int at = 0; at < G90_RECORD_LENGTH; at += 8) {
    // Skips eight columns at a time where no byte has its high bit set, so a line with a single
    // umlaut looks up only the word that holds it.
    if ((Word(bytes + at) & kHighBits) == 0) continue;
    for (int i = at; i < at + 8; ++i)
      if (bytes[i] >= 0x80) m_wide[static_cast<std::size_t>(i)] = oem[bytes[i]];
  }
}

// Columns count from 1 and both ends are included, so columns 1 to 2 are the record type. A range
// outside the record gives an empty view instead of an error. Unlike FieldView it leaves m_column
// alone.
inline std::u16string_view GAEB90Import::ColumnView(int first, int last) const {
  if (first < 1 || last > G90_RECORD_LENGTH || last < first) return {};
  std::u16string_view column(m_wide.data() + first - 1, static_cast<std::size_t>(last - first + 1));
  // Up to the first NUL, as the code-page conversion of the column's C string would read it.
  if (m_wideHasNul) column = column.substr(0, std::min(column.find(u'\0'), column.size()));
  return column;
}

// Reads the raw bytes and not m_wide, so it also works before DecodeRecord has run, as the check
// of the record number needs.
long GAEB90Import::ColumnLong(int first, int last) const {
  if (first < 1 || last > G90_RECORD_LENGTH || last < first) return 0;
  const char* bytes = m_buffer.data() + first - 1;
  const auto width = static_cast<std::size_t>(last - first + 1);
  return ReadLongBytes(bytes, width);
}

long GAEB90Import::RecordNumber() const {
  // Six digits as a rule: read without the general loop.
  const auto* bytes = reinterpret_cast<const unsigned char*>(m_buffer.data()) + G90_NUMBER_FIRST - 1;
  constexpr int kWidth = G90_NUMBER_LAST - G90_NUMBER_FIRST + 1;
  static_assert(kWidth == 6);
  bool digits = true;
  long number = 0;
  // Runs through the six columns without an early exit. If one of them is no digit the sum is
  // meaningless and dropped, and ColumnLong reads the field again with blanks and sign.
  for (int i = 0; i < kWidth; ++i) {
    const unsigned value = static_cast<unsigned>(bytes[i]) - '0';
    digits &= value <= 9;
    number = number * 10 + static_cast<long>(value);
  }
  return digits ? number : ColumnLong(G90_NUMBER_FIRST, G90_NUMBER_LAST);
}

// Besides returning the field it moves m_column to the field's first column, so the order in which
// a handler reads its fields decides which column a following message names. The view points into
// m_wide and holds until the next record is decoded.
inline std::u16string_view GAEB90Import::FieldView(G90_Field field) const {
  const auto id = static_cast<std::size_t>(field);
  int first = 0, last = 0;
  if (m_fieldColumns && id < kFieldIds) {
    first = m_fieldColumns[2 * id], last = m_fieldColumns[2 * id + 1];
  } else if (const G90_FieldLayout* layout = LayoutOf(m_record, field)) {
    first = layout->first, last = layout->last;
  }
  // The layout of this record type has no such field. The result is empty and m_column stays at
  // the field read before.
  if (first == 0) return {};
  m_column = first;  // a message that follows is about this field
  // Inside the record's columns, as the table's check at compile time makes sure.
  std::u16string_view column(m_wide.data() + first - 1, static_cast<std::size_t>(last - first + 1));
  if (m_wideHasNul) column = column.substr(0, std::min(column.find(u'\0'), column.size()));
  return column;
}

std::u16string_view GAEB90Import::TrimmedView(G90_Field field) const { return TrimBothView(FieldView(field)); }

// The view has no NUL at its end, so the text is copied into m_cText first; that member is reused
// to spare an allocation per field.
void GAEB90Import::SetText(GAEB_NumAlphanum& field, std::u16string_view text) {
  m_cText.assign(text);
  field = m_cText.c_str();
}

double GAEB90Import::ToDouble(std::u16string_view text) {
  // A number field holds digits only: up to 15 of them are an integer a double holds exactly,
  // as the general reading gives it.
  if (!text.empty() && text.size() <= 15) {
    // 999999999999999, the largest number of 15 digits, lies below 2^53, so the conversion to
    // double is exact. A sign, point or blank ends the loop early, and the general reading then
    // takes the whole text.
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
    if (i == text.size()) return static_cast<double>(value);
  }
  m_cText.assign(text);
  return GAEB_ToDouble(m_cText.c_str());  // what the wide GAEB_String of it reads
}

// Reads the next block of the file and returns false at its end or on a read error; ReadLines
// tells the two apart with ferror afterwards. The bytes of the old block must have been used up,
// since they are overwritten.
bool GAEB90Import::RefillBlock() {
  if (!m_file) return false;
  if (m_block.size() != kBlock) m_block.resize(kBlock);
  // Must come before m_blockFilled is set anew: the length of the old block is what moves the
  // start of the new one forward in the file.
  m_blockStart += static_cast<long>(m_blockFilled);
  m_blockNext = 0;
  m_blockFilled = std::fread(m_block.data(), 1, m_block.size(), m_file);
  return m_blockFilled > 0;
}

// One line of at most 199 characters. A line feed ends a line only after 75 stored characters:
// shorter lines carry on into the next physical line (and are reported), as the format requires
// 80-column records and real files have stray line breaks inside records.
bool GAEB90Import::ReadLine(std::array<char, G90_LINE_BUFFER>& buffer, int& stored, bool& plain) {
  // Returns false only when nothing was left to read. On success stored holds the number of
  // characters in the buffer, and plain is true if the quick path has proved that the record holds
  // no NUL, CR or LF.
  stored = 0;
  plain = false;
  // The record buffer and the look-ahead buffer each have their own flag for leftovers far behind
  // column 80. NextLine therefore has to copy the flag together with the contents.
  bool& longLine = &buffer == &m_peek ? m_peekLong : m_bufferLong;
  // The usual line: 80 columns without CR or LF, ended by CR LF or LF. The loop below would
  // take it the same way.
  if (m_blockFilled - m_blockNext >= G90_RECORD_LENGTH + 2) {
    // Only tried when the block still holds a record and two more bytes, so that the line end can
    // be looked at without a refill. A line crossing the end of the block goes the long way.
    const unsigned char* const line = m_block.data() + m_blockNext;
    // Bytes below 0x0E hold NUL, CR and LF: one test per word, and a line with other control
    // characters goes the long way, which takes every line.
    std::uint64_t controls = 0;
    for (int at = 0; at < G90_RECORD_LENGTH; at += 8) {
      const std::uint64_t word = Word(line + at);
      // Marks bytes below 0x0E. A borrow may mark a neighbouring byte as well, but only when a
      // byte of the same word really is that small, so zero is proof and anything else merely
      // costs the slower path.
      controls |= (word - kLowBits * 0x0E) & ~word & kHighBits;
    }
    // The number of bytes to move on in the block: 82 with CR LF and 81 with LF. It is 0 when the
    // line is longer, shorter, holds control characters or ends in a lone CR, and the loop below
    // then decides.
    const std::size_t end = controls != 0                                             ? 0
                            : line[G90_RECORD_LENGTH] == '\r' && line[G90_RECORD_LENGTH + 1] == '\n' ? G90_RECORD_LENGTH + 2
                            : line[G90_RECORD_LENGTH] == '\n'                          ? G90_RECORD_LENGTH + 1
                                                                                     : 0;
    if (end != 0) {
      // Zeros behind the record only as far as a longer line before it wrote: a fill of the whole
      // buffer, a string instruction, took longer to start than the rest of the line's reading.
      std::memcpy(buffer.data(), line, G90_RECORD_LENGTH);
      std::memset(buffer.data() + G90_RECORD_LENGTH, 0, 8);
      if (longLine) std::memset(buffer.data() + G90_RECORD_LENGTH, 0, G90_LINE_BUFFER - G90_RECORD_LENGTH);
      longLine = false;
      stored = G90_RECORD_LENGTH;
      plain = true;
      m_blockNext += end;
      return true;
    }
  }
  // Cleared completely because a short line leaves the rest untouched, and ReadLines later takes
  // the length with strlen and counts zero bytes to recognise an empty line.
  buffer.fill(0);
  longLine = true;  // may write up to its end
  bool reported = false;
  // Reports at most one misplaced break per line, however many it holds.
  const auto misplacedBreak = [&] {
    if (stored < 76 && !reported) {
      reported = true;
      // The line being read is the one after m_line, both for the next record and for the
      // look-ahead, as ReadLines raises m_line only after the read. Line and column are put back
      // so that later messages of the current record keep their place.
      const int saved = m_line, savedColumn = m_column;
      m_line = saved + 1;
      m_column = stored + 1;
      Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_MISPLACED_LINE_BREAK, G90_Number(saved + 1));
      m_line = saved;
      m_column = savedColumn;
    }
  };
  for (;;) {
    // The bytes up to the next CR or LF straight from the block, as far as the line has room.
    {
      const unsigned char* const data = m_block.data();
      const std::size_t next = m_blockNext;
      // Leaves the last byte of the buffer unused, so the contents always end in a zero. The
      // subtraction cannot go below zero because the loop returns as soon as the line has filled
      // this room.
      const std::size_t room = static_cast<std::size_t>(G90_LINE_BUFFER - 1 - stored);
      const std::size_t limit = std::min(m_blockFilled, next + room);
      // The first CR or LF of the run: two library scans rather than a test per byte.
      std::size_t end = limit;
      if (limit > next) {
        const std::size_t span = limit - next;
        if (const void* cr = std::memchr(data + next, '\r', span))
          end = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - data);
        // Searches only in front of the CR found before, so end becomes the earlier of the two
        // characters.
        if (const void* lf = std::memchr(data + next, '\n', end - next))
          end = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - data);
      }
      if (end > next) std::memcpy(buffer.data() + stored, data + next, end - next);
      stored += static_cast<int>(end - next);
      m_blockNext = end;
      // The line is cut here without looking for its end; what is left of it comes back as the
      // next line.
      if (stored == G90_LINE_BUFFER - 1) return true;
    }
    // The run above ended at a CR or LF or with the block used up, so this byte is either the line
    // break or the first byte of the next block.
    const int ch = NextByte();
    if (ch == EOF) break;
    if (ch == '\r') {
      // A carriage return without a line feed ends a whole record as well (old Mac files).
      const int next = NextByte();
      // Takes back the byte that was read only to see whether a LF follows. It is the byte last
      // taken from the current block, even after a refill, so one step back stays inside the
      // block.
      if (next != EOF && next != '\n') --m_blockNext;  // read again as the next character
      // A lone CR ends the line only from 76 stored characters on, the same limit as for a LF. The
      // end of the file right behind the CR counts as a lone CR.
      if (next != '\n' && stored > 75) return true;
      misplacedBreak();
      if (next == '\n') {
        if (stored > 75) return true;
        // A CR LF inside a short line takes up one column, as its LF is stored and its CR dropped.
        // A lone CR there is dropped completely. The stored LF is turned into a zero by
        // IsNonEmptyLine and then into a blank.
        buffer[static_cast<std::size_t>(stored++)] = '\n';
        if (stored == G90_LINE_BUFFER - 1) return true;
      }
      continue;
    }
    if (ch == '\n') {
      if (stored > 75) return true;
      // The break is reported and then stored like any other character, so reading carries on with
      // the next physical line in the same record.
      misplacedBreak();
    }
    buffer[static_cast<std::size_t>(stored++)] = static_cast<char>(ch);
    if (stored == G90_LINE_BUFFER - 1) return true;
  }
  // The last line of a file needs no line break; it counts as soon as it holds one character.
  return stored > 0;
}

// Hands out a line that ContinuedValue has read ahead before it reads a new one, so no line is
// lost or taken twice. Buffer, length and both flags belong together and are copied as a set.
bool GAEB90Import::NextLine() {
  if (m_hasPeek) {
    m_buffer = m_peek;
    m_bufferLong = m_peekLong;
    m_stored = m_peekStored;
    m_plain = m_peekPlain;
    m_hasPeek = false;
    return true;
  }
  return ReadLine(m_buffer, m_stored, m_plain);
}

// Looks at the line after the current record and returns the longer value if its keyword column
// holds the given word; otherwise the current record's own value comes back. The line stays in
// m_peek and is delivered by the following NextLine, where DispatchRecord passes over a record 77
// as already read. The parameter last limits how many columns of the value are taken.
std::u16string GAEB90Import::ContinuedValue(const char16_t* keyword, int last, std::u16string own) {
  if (!m_useZA77 || !m_file) return own;
  // One record may ask more than once; the line is read only the first time and kept until
  // NextLine takes it.
  if (!m_hasPeek) m_hasPeek = ReadLine(m_peek, m_peekStored, m_peekPlain);
  if (!m_hasPeek) return own;
  const G90_FieldLayout* key = G90_FindField("77", G90_Field::Keyword);
  const G90_FieldLayout* value = G90_FindField("77", G90_Field::LongValue);
  {
    // Mostly the next line is no record 77: its keyword columns told from their bytes. The
    // keywords are ASCII, and no byte from 0x80 up reads as ASCII in code page 850.
    const char* bytes = m_peek.data() + key->first - 1;
    // Trims the keyword in the raw bytes, so the usual case of a different record ends without
    // building a string.
    std::size_t end = 0;
    while (end < static_cast<std::size_t>(key->Width()) && bytes[end] != 0) ++end;
    std::size_t begin = 0;
    while (begin < end && bytes[begin] == ' ') ++begin;
    while (end > begin && bytes[end - 1] == ' ') --end;
    const std::u16string_view wanted(keyword);
    if (wanted.size() != end - begin) return own;
    for (std::size_t i = 0; i < wanted.size(); ++i)
      if (static_cast<unsigned char>(bytes[begin + i]) != wanted[i]) return own;
  }
  // Going through c_str cuts the column at its first NUL before it is converted.
  const auto column = [&](int first, int end) {
    const std::string bytes(m_peek.data() + first - 1, static_cast<std::size_t>(end - first + 1));
    return std::u16string(GAEB_OemToWide(std::string(bytes.c_str()).c_str()));
  };
  if (TrimBoth(column(key->first, key->last)) != keyword) return own;
  // The smaller of the two ends is used, so a caller's limit cannot reach past the value field.
  return column(value->first, std::min(last, value->last));
}

// True if the trimmed field holds digits only; an empty field passes, so callers ask separately
// whether a value is given. The message names the field's column, since reading the field has just
// set m_column.
bool GAEB90Import::IsNumberField(G90_Field field, const char16_t* object, const char16_t* element) {
  const std::u16string_view value = TrimmedView(field);
  if (value.find_first_not_of(u"0123456789") == std::u16string_view::npos) return true;
  Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_INVALID_NUMBER, object, element, std::u16string(value));
  return false;
}

void GAEB90Import::KeepNoNumber(GAEB_NumAlphanum& target, G90_Field field) {
  // As it stands: left out, the item would go into the bid without it, and read as a number it
  // would become another value. Kept, the checks before an export name it.
  m_cText.assign(TrimmedView(field));
  target.SetText(m_cText.c_str());
}

bool GAEB90Import::IsPlainRecord() const {
  // Eight bytes at a time and without exits: most lines pass.
  const auto* line = reinterpret_cast<const unsigned char*>(m_buffer.data());
  std::uint64_t odd = 0;
  for (int at = 0; at < G90_RECORD_LENGTH; at += 8) {
    const std::uint64_t word = Word(line + at);
    // The XOR turns a byte equal to CR or LF into zero, so one test serves for three characters.
    odd |= ZeroBytes(word) | ZeroBytes(word ^ (kLowBits * '\r')) | ZeroBytes(word ^ (kLowBits * '\n'));
  }
  return odd == 0;
}

// Besides answering, it overwrites each CR and LF in the scanned range with zero. ReadLines must
// therefore look for the file's own NUL bytes before the call and turn the zeros into blanks after
// it.
bool GAEB90Import::IsNonEmptyLine() {
  // Counted first without writing: a line rarely holds a line break, and a loop that only
  // counts is one the compiler can vectorise.
  int empty = 0;
  int breaks = 0;
  unsigned char* const line = reinterpret_cast<unsigned char*>(m_buffer.data());
  for (int i = 0; i < kLineScan; ++i) {
    const unsigned char ch = line[i];
    const int lineBreak = (ch == '\r') | (ch == '\n');
    breaks += lineBreak;
    empty += lineBreak | (ch == 0);
  }
  if (breaks > 0)
    for (int i = 0; i < kLineScan; ++i)
      if (line[i] == '\r' || line[i] == '\n') line[i] = 0;
  return empty < 80;
}

// Opens and closes the file itself. If it cannot be opened, one message is reported and the result
// is false; the caller still runs Finish.
bool GAEB90Import::ReadLines(const char16_t* path) {
  std::FILE* file = GAEB_OpenFile(path, u"rb");
  if (!file) {
    Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_CANNOT_OPEN_FILE, path);
    CloseTextComplements();
    return false;
  }
  const bool result = ReadLines(file, path);
  std::fclose(file);
  return result;
}

// Reads an open file from its start and leaves it open for the caller to close. The result says
// only whether an opening record was accepted; damaged lines are reported on the way and do not
// stop the reading.
bool GAEB90Import::ReadLines(std::FILE* file, const char16_t* path) {
  m_line = 0;
  long size = 1;
  // At least 1, because the progress divides by it. If the file cannot be positioned at its end
  // the size stays 1.
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::max(std::ftell(file), 1L);
  std::fseek(file, 0, SEEK_SET);
  if (m_progress) m_progress->SetRange(0, 100);
  int sinceProgress = 0;
  // Moves the display about once in a hundred lines, as doing so for each line would cost more
  // than the reading gains from it.
  const auto progress = [&] {
    if (!m_progress) return;
    if (sinceProgress > 100) {
      m_progress->SetPos(static_cast<int>(Position() * 100LL / size));
      sinceProgress = 0;
    }
    ++sinceProgress;
  };

  m_file = file;
  // Forgets the contents of an earlier block, so the first read starts with a refill.
  m_blockNext = m_blockFilled = 0;
  m_blockStart = 0;
  while (NextLine()) {
    ++m_line;
    m_column = 1;
    if (m_stored == G90_RECORD_LENGTH && (m_plain || IsPlainRecord())) {
      // The usual record: 80 columns without NUL or line break, nothing to repair or report but
      // its number.
      const long number = RecordNumber();
      if (number != m_line) {
        m_column = G90_NUMBER_FIRST;
        Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_RECORD_NUMBER_WRONG, LineText(), G90_Number(number));
        m_line = static_cast<int>(number);
      }
      m_column = 1;
      // Tells DecodeRecord that it need not search for NUL. The flag must be off again before the
      // next line, which may hold one.
      m_recordPlain = true;
      DispatchRecord();
      m_recordPlain = false;
      progress();
      continue;
    }
    // NUL bytes of the file itself, before line breaks inside the line become 0 as well.
    const auto span = static_cast<std::size_t>(std::min(m_stored, G90_RECORD_LENGTH));
    const void* nul = std::memchr(m_buffer.data(), 0, span);
    const int firstNul = nul ? static_cast<int>(static_cast<const char*>(nul) - m_buffer.data()) + 1 : 0;
    // The line was counted before this test, so an empty line shifts the expected record number by
    // one.
    if (!IsNonEmptyLine()) {
      Report(GAEB_SEVERITY_WARNING, nullptr, GAEB_MSG_G90_EMPTY_LINE, LineText());
      continue;
    }
    // Only a whole record's number is compared: a line cut short (the last one of a cut file)
    // holds a part of it at most, and counting on from that part would misname every line.
    if (m_stored == G90_RECORD_LENGTH) {
      const long number = ColumnLong(G90_NUMBER_FIRST, G90_NUMBER_LAST);
      if (number != m_line) {
        m_column = G90_NUMBER_FIRST;
        Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_RECORD_NUMBER_WRONG, LineText(), G90_Number(number));
        m_line = static_cast<int>(number);
      }
    }
    // Zeros left by line breaks become blanks together with the file's own NUL bytes, so the
    // columns behind them keep their place. Only the latter are reported as NUL characters,
    // through firstNul.
    for (char *p = m_buffer.data(), *end = p + span; (p = static_cast<char*>(std::memchr(p, 0, end - p)));)
      *p++ = ' ';
    if (firstNul != 0) {
      m_column = firstNul;
      Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_NUL_CHARACTER, LineText());
    }
    // Lines of 76 to 79 characters end in a normal line break and can be padded. Shorter ones, as
    // at the end of a cut file, are left as they are and rejected by the length check below.
    if (m_stored >= 76 && m_stored < G90_RECORD_LENGTH) {
      // A short record is padded with blanks and read; its message says how short it is.
      for (int i = m_stored; i < G90_RECORD_LENGTH; ++i) m_buffer[static_cast<std::size_t>(i)] = ' ';
      m_column = m_stored + 1;
      Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MESSAGE_LITERAL,
             u"Satzlänge falsch: " + G90_Number(m_stored) + u" statt 80 Zeichen, der Satz wird mit "
             u"Leerzeichen aufgefüllt gelesen. Zeile " + LineText() + u".");
    }
    // After the repairs a usable record has exactly 80 characters. The reported column is where
    // the length goes wrong: 41 for a line of 40 characters, 81 for one of 85.
    const std::size_t length = std::strlen(m_buffer.data());
    if (length != static_cast<std::size_t>(G90_RECORD_LENGTH)) {
      m_column = static_cast<int>(std::min(length, static_cast<std::size_t>(G90_RECORD_LENGTH))) + 1;
      Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_RECORD_LENGTH_WRONG, LineText());
    } else {
      m_column = 1;
      DispatchRecord();
    }
    progress();
  }
  m_column = 1;  // what follows is about the file, not a field
  const bool result = m_openingRecord;
  if (!result) {
    Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_RECORD_00_MISSING);
    Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_PROCESSING_ABORTED);
  }
  progress();
  if (std::ferror(file)) Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_FILE_NOT_READ_COMPLETELY, path);
  m_progress = nullptr;
  // From here on ContinuedValue no longer tries to read ahead and gives back the record's own
  // value.
  m_file = nullptr;
  // The last text is still pending at the end of the file. A complement left open in it gets its
  // closing brackets first, and then both texts are written to the model.
  CloseTextComplements();
  for (TextState& state : m_text) FlushText(state);
  return result;
}

// Decodes the record and works out its type, then either keeps it whole as an unknown element,
// passes over a record 77, or calls its handler. A handler that returns false, and a known type
// without a handler, lead to a message that the record was not taken over.
void GAEB90Import::DispatchRecord() {
  DecodeRecord();
  const char first = m_buffer[0], second = m_buffer[1];
  int number = -1;
  // T2 counts as a contract record only with its option on. Without it the type is read as a
  // number, gives 0 and is reported as undefined.
  const bool contract = first == 'T' && (second == '0' || second == '1' || second == '9' || (second == '2' && m_useT2));
  char type[2];
  if (contract) {
    type[0] = first, type[1] = second;
  } else {
    // Any other type is read as a number, as atoi reads it (" 1" and "1X" are record 01). Only the
    // exact "00" opens, though: a text that merely reads as 0 ("0X", letters, blanks, "T2" without
    // its option) is an undefined type, reported on every record like a negative one.
    const auto digit = [](char ch) { return static_cast<unsigned char>(ch - '0') <= 9; };
    // Two columns give at most 99, and a sign followed by a digit gives a negative number such as
    // -1, which the next test rejects before it could be used as an index.
    number = digit(first) && digit(second) ? (first - '0') * 10 + (second - '0') : static_cast<int>(ColumnLong(1, 2));
    if (number < 0 || (number == 0 && !(first == '0' && second == '0'))) {
      UndefinedType(number, true);
      return;
    }
    // Brings a loosely written type into its normal form: " 1" gives the number 1 and from it
    // "01", so the tables below need only this spelling.
    type[0] = static_cast<char>('0' + number / 10), type[1] = static_cast<char>('0' + number % 10);
  }
  // Mostly the type of the record before, whose layout and slot are still set.
  if (m_type.size() != 2 || m_type[0] != type[0] || m_type[1] != type[1]) {
    m_type.assign(type, 2);
    m_slot = RecordSlot(m_type);
    m_record = G90_RecordOfType(m_type);
    // The position of the layout within G90_RECORDS is also its row in the column table, so the
    // pointer must come from that array.
    m_fieldColumns = m_record ? kFieldColumns[static_cast<std::size_t>(m_record - G90_RECORDS)].data() : nullptr;
  }
  const int slot = m_slot;
  const G90_RecordLayout* layout = m_record;
  if (!layout) {
    UndefinedType(number, false);
    return;
  }
  bool takenOver = false;
  // Records 75 and 77 are kept as raw text when their options are off; only otherwise are they
  // evaluated.
  if (layout->reading == G90_Reading::KeptWhole || (slot == 75 && !m_useZA75) || (slot == 77 && !m_useZA77)) {
    takenOver = ReadFreeRecord();
  } else if (slot == 77) {
    takenOver = true;  // read ahead by the record before it
  } else {
    // The handler of each type, looked up by its slot rather than by comparing every entry.
    static const auto handlers = [] {
      // Made once, at the first record that needs it. If a type were listed twice in kHandlers the
      // first entry would win, as in the layout table.
      std::array<Handler, kRecordSlots> table{};
      for (const HandlerEntry& entry : kHandlers)
        if (const int slot = RecordSlot(entry.type); slot >= 0 && !table[static_cast<std::size_t>(slot)])
          table[static_cast<std::size_t>(slot)] = entry.handler;
      return table;
    }();
    if (slot >= 0) {
      if (const Handler handler = handlers[static_cast<std::size_t>(slot)]) takenOver = (this->*handler)();
    } else {
      for (const HandlerEntry& entry : kHandlers)
        if (entry.type == m_type) takenOver = (this->*entry.handler)();
    }
  }
  if (!takenOver) NotTakenOver(m_type, number);
}

// With everyTime set the record is reported on each occurrence and the number is not used as an
// index, since it may be negative. Otherwise a type is reported once, followed by a message that
// no more will come for it.
void GAEB90Import::UndefinedType(int number, bool everyTime) {
  const std::u16string text = Column(1, 2);
  if (everyTime) {
    Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_UNDEFINED_RECORD_KIND, text, LineText());
    return;
  }
  if (m_undefinedReported[static_cast<std::size_t>(number)]) return;
  m_undefinedReported[static_cast<std::size_t>(number)] = true;
  Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_UNDEFINED_RECORD_KIND, text, LineText());
  Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_NO_MORE_FOR_RECORD_KIND, text);
}

// Contract records and numbers outside 1 to 99 are reported each time; other types only once per
// import. The text shown is the type as it stands in the file and not its normal form.
void GAEB90Import::NotTakenOver(const std::string& type, int number) {
  const std::u16string text = Column(1, 2);
  if (type[0] == 'T' || number < 1 || number > 99) {
    Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_RECORD_NOT_TAKEN, text, LineText());
    return;
  }
  if (m_notTakenOverReported[static_cast<std::size_t>(number)]) return;
  m_notTakenOverReported[static_cast<std::size_t>(number)] = true;
  const int index = number == 22   ? GAEB_MSG_G90_ESTIMATE_DATA_NOT_TAKEN
                    : number == 23 ? GAEB_MSG_G90_ITEM_BID_DATA_NOT_TAKEN
                    : number == 30 ? GAEB_MSG_G90_UNIT_PRICE_PARTS_NOT_TAKEN
                    : number == 32 ? GAEB_MSG_G90_GROUP_BID_DATA_NOT_TAKEN
                                   : GAEB_MSG_G90_RECORD_KIND_NOT_TAKEN;
  Report(GAEB_SEVERITY_ERROR, nullptr, index, text, LineText());
  Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_NO_MORE_FOR_RECORD_KIND, text);
}

GAEB_Vergabe* GAEB90Import::EnsureVergabe() {
  if (!m_root.Vergabe) m_root.AddVergabe();
  return m_root.Vergabe;
}

// Makes sure that the award and its LV exist and stores the LV in m_lv. The warning goes out only
// when the LV had to be made here, that is when a record arrives ahead of the opening record.
GAEB_LV* GAEB90Import::EnsureLv(bool warn) {
  GAEB_Vergabe* vergabe = EnsureVergabe();
  if (!vergabe) return nullptr;
  if (!vergabe->LV) {
    vergabe->AddLV();
    if (warn) Report(GAEB_SEVERITY_WARNING, vergabe, GAEB_MSG_G90_BOQ_RECORD_BEFORE_OPENING, LineText());
  }
  m_lv = vergabe->LV;
  return m_lv;
}

// Called when a record opens something new, so that following records cannot attach to the object
// before it. The group is kept on purpose: notes, items and execution descriptions that follow
// still belong to it.
void GAEB90Import::ResetCurrentObjects() {
  m_position = nullptr;
  m_surcharge = nullptr;
  m_note = nullptr;
  m_subDescription = nullptr;
  m_execution = nullptr;
  m_record42 = false;
  m_description = nullptr;
}

// Must come before the items it applies to, because ReadRecord21 accepts the price breakdown flag
// only while m_shareCount is above 0.
bool GAEB90Import::ReadRecord06() {
  GAEB_LV* lv = EnsureLv(true);
  GAEB_LVInfo* info = lv ? lv->LVInfo : nullptr;
  const std::u16string count = Trimmed(G90_Field::ShareCount);
  if (count.empty()) Report(GAEB_SEVERITY_WARNING, info, GAEB_MSG_G90_UNIT_PRICE_PART_COUNT_MISSING, LineText());
  m_shareCount = static_cast<int>(ReadLong(count));
  if (info) {
    info->AnzEPAnteile() = m_shareCount;
    Set(info->BezZeit(), Trimmed(G90_Field::BezZeit));
    GAEB_NumAlphanum* names[] = {&info->BezEPAnteil1(), &info->BezEPAnteil2(), &info->BezEPAnteil3(), &info->BezEPAnteil4()};
    const G90_Field fields[] = {G90_Field::BezShare1, G90_Field::BezShare2, G90_Field::BezShare3, G90_Field::BezShare4};
    for (int k = 0; k < 4; ++k) {
      const std::u16string name = Trimmed(fields[k]);
      // Names beyond the stated count are ignored: with a count of 2 the third and fourth name are
      // left out even if the record holds them.
      if (m_shareCount >= k + 1 && !name.empty()) Set(*names[k], name);
    }
  }
  return true;
}

// Opens a note in the current group, or in the LV if no group is open. The text records that
// follow go to it through m_note.
bool GAEB90Import::ReadRecord20() {
  ResetCurrentObjects();
  GAEB_Hinweis* note = nullptr;
  if (m_group) note = m_group->AddHinweis();
  else if (GAEB_LV* lv = EnsureLv(true)) note = lv->AddHinweis();
  m_note = note;
  if (!note) return false;
  OpenNewDescription(*note, true);
  return true;
}

bool GAEB90Import::ReadRecord00() {
  // The levels may have been cached from the same LVInfo before, and OzLevels notices only a
  // changed pointer, so the cache is dropped by hand.
  m_levelsKnown = false;  // the record adds levels
  const int phase = static_cast<int>(ReadLong(Field(G90_Field::Phase)));
  // The mask may be continued in a following record 77, which is read ahead here. Its characters
  // decide the OZ levels further down.
  std::u16string mask = ContinuedValue(u"MASKE", 33, Field(G90_Field::OzMask));
  const auto setDp = [&](auto* object) {
    if (object) object->DP() = phase;
  };
  // Phases outside the 80s get an object of their own kind that carries the phase number. The
  // record is still read to its end, and an award and LV are made for its levels as well.
  if (phase >= 40 && phase <= 49) setDp(m_root.AddLVKatalog());
  else if (phase >= 50 && phase <= 59) setDp(m_root.AddKostErm());
  else if (phase >= 60 && phase <= 69) setDp(m_root.AddRaumbuch());
  else if (phase >= 70 && phase <= 79) setDp(m_root.AddAblaufPlanung());
  else if (phase >= 87 && phase <= 89) setDp(m_root.AddRechnung());
  else if (phase >= 90 && phase <= 99) setDp(m_root.AddBestellung());
  if (phase >= 80 && phase <= 86) {
    if (phase != 83) {
      Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_PHASE_PARTLY_SUPPORTED, G90_Number(phase));
      Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_FILTER_FOR_D83);
      Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_TRYING_AS_D83);
    }
    setDp(EnsureVergabe());
    // Later handlers create groups and items from price records in this phase, where other phases
    // report an unknown OZ.
    if (phase == 84) m_phase84 = true;
  }
  // Returns before m_openingRecord is set, so a file with no other opening record fails as a
  // whole.
  if (phase <= 39 || phase > 100) {
    Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_UNKNOWN_PHASE, LineText());
    return false;
  }
  m_openingRecord = true;
  m_shareCount = 0;
  if (GAEB_Vergabe* vergabe = m_root.Vergabe) {
    // Client and bidder are created only when one of their numbers is given; records 03 and 04
    // make them later if an address follows.
    const std::u16string agNr = Trimmed(G90_Field::AgVergNr), agDv = Trimmed(G90_Field::AgDvNr);
    if (!agNr.empty() || !agDv.empty()) {
      vergabe->AddAG();
      if (vergabe->AG) Set(vergabe->AG->VergNr(), agNr), Set(vergabe->AG->DVNr(), agDv);
    }
    const std::u16string anNr = Trimmed(G90_Field::AnVergNr), anDv = Trimmed(G90_Field::AnDvNr);
    if (!anNr.empty() || !anDv.empty()) {
      vergabe->AddAN();
      if (vergabe->AN) Set(vergabe->AN->VergNr(), anNr), Set(vergabe->AN->DVNr(), anDv);
    }
  }
  // The number of times a character occurs in the mask is the length of its level. A mask of
  // "1122PPPPI" gives levels of length 2, 2, 4 and 1, so the OZ "01020030A" splits into 01, 02,
  // 0030 and the index A.
  const auto count = [&](char16_t ch) { return static_cast<int>(std::count(mask.begin(), mask.end(), ch)); };
  GAEB_LV* lv = EnsureLv(false);
  if (lv && !lv->LVInfo) lv->AddLVInfo();
  m_lvInfo = lv ? lv->LVInfo : nullptr;
  if (m_lvInfo) {
    const std::u16string kind = Field(G90_Field::TextKind);
    m_lvInfo->KurzLang() = (kind == u"K" || kind == u"k") ? 2 : 1;
    const auto level = [&](const char16_t* typ, const char16_t* bez, int length) {
      // A character missing from the mask adds no level.
      if (length <= 0) return;
      if (GAEB_LVGlied* glied = m_lvInfo->AddLVGlied()) {
        glied->Typ() = typ;
        glied->Bez() = bez;
        glied->Laenge() = length;
      }
    };
    // The lot level must come first and be two long, because ReadRecord10 puts a two-character lot
    // number in front of the OZs that follow. A configured prefix gets its level only when the
    // file has no lots.
    const std::u16string losFlag = Field(G90_Field::LosFlag);
    if (losFlag == u"X" || losFlag == u"x")
      level(u"Los", u"Los", 2);
    else if (!m_shortPrefix.empty())
      level(u"LVStufe", u"Bereich", static_cast<int>(m_shortPrefix.size()));
    level(u"LVStufe", u"Bereich", count(u'1'));
    level(u"LVStufe", u"Abschnitt", count(u'2'));
    level(u"LVStufe", u"Abschnitt", count(u'3'));
    level(u"LVStufe", u"Abschnitt", count(u'4'));
    for (const char16_t* deep : {u"5", u"6"}) {
      if (count(deep[0]) > 0) {
        Report(GAEB_SEVERITY_WARNING, m_lvInfo, GAEB_MSG_G90_TOO_MANY_LEVELS, deep);
        level(u"LVStufe", u"Abschnitt", count(deep[0]));
      }
    }
    level(u"Position", u"Position", count(u'P'));
    level(u"Index", u"Index", count(u'I'));
  }
  const std::u16string year = Field(G90_Field::VersionYear);
  // Comes after m_openingRecord was set: the record is reported as not taken over, but the reading
  // goes on and can still succeed.
  if (year != u"90") {
    Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_UNSUPPORTED_YEAR, LineText(), year);
    return false;
  }
  // Contract texts read before this record belong to the beginning of the award and are stored as
  // soon as the award exists.
  if (!m_t1Text.empty() || !m_t2Text.empty()) StoreContractTexts(true);
  return true;
}

bool GAEB90Import::ReadRecord01() {
  GAEB_LV* lv = EnsureLv(true);
  if (!lv) return true;
  if (!lv->LVInfo) lv->AddLVInfo();
  m_lvInfo = lv->LVInfo;
  const std::u16string designation = Field(G90_Field::LvBez);
  if (m_lvInfo) {
    // The first eight columns of the designation serve as the short name, while the full text
    // becomes the designation.
    Set(m_lvInfo->Name(), TrimBoth(designation.substr(0, 8)));
    Set(m_lvInfo->Bez(), TrimRight(designation));
    Set(m_lvInfo->Datum(), G90_ConvertDate(Field(G90_Field::LvDatum)));
  }
  GAEB_Vergabe* vergabe = m_root.Vergabe;
  // The award needs no null check here, as EnsureLv has returned an LV and that lives inside an
  // award.
  if (!vergabe->VergabeInfo) vergabe->AddVergabeInfo();
  if (GAEB_VergabeInfo* info = vergabe->VergabeInfo) {
    Set(info->ErDatum(), G90_ConvertDate(Field(G90_Field::ErDatum)));
    Set(info->ErUhrzeit(), Trimmed(G90_Field::ErUhrzeit));
    Set(info->ZusEnde(), G90_ConvertDate(Field(G90_Field::ZusEnde)));
  }
  return true;
}

bool GAEB90Import::ReadRecord02() {
  if (!m_root.PrjInfo) m_root.AddPrjInfo();
  if (GAEB_PrjInfo* info = m_root.PrjInfo) {
    info->Name() = u"GAEB 90";
    Set(info->Bez(), Trimmed(G90_Field::PrjBez));
  }
  return true;
}

// Without an award the record is passed over silently and still counts as taken. Client and bidder
// differ only in the object that receives the address.
bool GAEB90Import::ReadAddress(bool client) {
  GAEB_Vergabe* vergabe = m_root.Vergabe;
  if (!vergabe) return true;
  GAEB_Adresse* address = nullptr;
  if (client) {
    if (!vergabe->AG) vergabe->AddAG();
    if (vergabe->AG) address = vergabe->AG->AddAdresse();
  } else {
    if (!vergabe->AN) vergabe->AddAN();
    if (vergabe->AN) address = vergabe->AN->AddAdresse();
  }
  if (address) {
    // Trailing blanks are removed first; SplitName relies on this to find text behind each blank
    // it tries.
    const NameLines lines = SplitName(TrimRight(Field(G90_Field::NameField)));
    Set(address->Name1(), lines.first);
    if (!lines.second.empty()) Set(address->Name2(), lines.second);
  }
  return true;
}

// Name1 and Name2 hold 40 characters each; the writer joins them with one blank. Splitting at a
// blank gives the record's text back unchanged (a run of blanks there becomes one); only a name
// without a fitting blank is cut inside a word.
GAEB90Import::NameLines GAEB90Import::SplitName(const std::u16string& name) {
  constexpr std::size_t kLine = 40;
  if (name.size() <= kLine) return {name, {}};
  // Starts at index 40, as a blank there still leaves 40 characters in front of it, and goes down
  // to the last possible break. In a name of 50 characters with its last fitting blank at index
  // 37, the first line gets 37 characters and the second 12.
  for (std::size_t blank = kLine + 1; blank-- > 0;) {
    if (name[blank] != u' ') continue;
    const std::size_t first = name.find_last_not_of(u' ', blank);
    const std::size_t second = name.find_first_not_of(u' ', blank);
    if (first == std::u16string::npos) break;
    // Going further left would only make the second line longer, so the search ends and the name
    // is cut at 40 characters.
    if (name.size() - second > kLine) break;
    return {name.substr(0, first + 1), name.substr(second)};
  }
  return {name.substr(0, kLine), name.substr(kLine)};
}

bool GAEB90Import::ReadRecord03() { return ReadAddress(true); }
bool GAEB90Import::ReadRecord04() { return ReadAddress(false); }

bool GAEB90Import::ReadRecord08() {
  std::u16string code = Field(G90_Field::Wae);
  // An underscore in the first column stands for the euro sign here, which the code page of the
  // file may not offer as a character.
  if (!code.empty() && code[0] == u'_') code = u"\u20AC";
  code = TrimBoth(code);
  const std::u16string designation = Trimmed(G90_Field::WaeBez);
  // The currency goes only into objects that exist already, such as those made by records 01 and
  // 02; nothing is created here.
  if (m_root.Vergabe && m_root.Vergabe->VergabeInfo) {
    Set(m_root.Vergabe->VergabeInfo->Wae(), code);
    Set(m_root.Vergabe->VergabeInfo->WaeBez(), designation);
  }
  if (m_root.PrjInfo) {
    Set(m_root.PrjInfo->Wae(), code);
    Set(m_root.PrjInfo->WaeBez(), designation);
  }
  return true;
}

// Opens a lot as a group directly below the LV, whichever group was open before. Its number stays
// in m_losPrefix and is put in front of the OZs of the records that follow.
bool GAEB90Import::ReadRecord10() {
  GAEB_LV* lv = EnsureLv(true);
  ResetCurrentObjects();
  if (!lv) return true;
  std::u16string number = TrimRight(Field(G90_Field::LosNr));
  if (number.empty()) {
    Report(GAEB_SEVERITY_ERROR, lv, GAEB_MSG_G90_EMPTY_LOT_NUMBER, LineText());
    number = u"01";
  }
  m_group = lv->AddLVBereich();
  // The lot level is two characters wide. The blank in front keeps the following levels in their
  // columns: "1" becomes " 1", and the OZ "0203" becomes " 10203".
  if (number.size() == 1) number.insert(number.begin(), u' ');
  m_losPrefix = number;
  if (m_group) {
    Set(m_group->OZ(), number);
    Set(m_group->Bez(), Field(G90_Field::LosBez));
    // The index makes the group findable by its OZ and Register gives it its place in the creation
    // order. Lookups compare both, so a new group always needs the two calls.
    m_groupIndex.Add(number, m_group);
    Register(m_group);
  }
  return true;
}

// Continues the designation of the current group by one line, separated by CR LF unless the
// designation is still empty. Without an open group the record has nothing to add to and is passed
// over.
bool GAEB90Import::ReadRecord12() {
  if (m_group) {
    std::u16string text = m_group->m_Bez.HasValue() ? std::u16string(m_group->Bez().GetText()) : std::u16string();
    if (!TextRoom(text, 42)) return true;
    if (!text.empty()) text += u"\r\n";
    text += Field(G90_Field::Line);
    Set(m_group->Bez(), text);
  }
  return true;
}

bool GAEB90Import::ReadRecord07() {
  EnsureLv(true);
  GAEB_Vergabe* vergabe = m_root.Vergabe;
  if (!vergabe) return true;
  if (!vergabe->AusfOrt) vergabe->AddAusfOrt();
  GAEB_AusfOrt* place = vergabe->AusfOrt;
  if (!place) return true;
  const std::u16string name = Trimmed(G90_Field::PlaceField1), id = Trimmed(G90_Field::PlaceField2);
  const std::u16string cost = Trimmed(G90_Field::KostenNr), date = Trimmed(G90_Field::AssignDate),
                       lb = Trimmed(G90_Field::LbKey);
  if (!name.empty()) Set(place->AusfOrtName(), name);
  if (!id.empty()) Set(place->AusfOrtIdNr(), id);
  // The model has no field for cost number, date and key here, so they are kept as unknown
  // elements under their own names.
  if (!cost.empty()) place->NewUnknownElement(u"_GAEB90_KostenNr", cost.c_str());
  if (!date.empty()) place->NewUnknownElement(u"_GAEB90_Datum", date.c_str());
  if (!lb.empty()) place->NewUnknownElement(u"_GAEB90_LBKE", lb.c_str());
  // A place with data gets an address whose name and postcode are a blank, if it has none yet. One
  // without data is removed again if nothing else stands in it, so a blank record leaves no empty
  // object.
  const bool any = !(name.empty() && id.empty() && cost.empty() && date.empty() && lb.empty());
  if (any && !place->Adresse) {
    if (GAEB_Adresse* address = place->AddAdresse()) address->Name1() = u" ", address->PLZ() = u" ";
  } else if (!any && place->IsEmpty()) {
    place->RemoveFromParent();
  }
  return true;
}

// Adds a sub-description to the current item and makes it the target of the text lines that
// follow. Execution state is cleared first, so texts cannot run into an earlier record 41 or 42.
bool GAEB90Import::ReadRecord24() {
  m_execution = nullptr;
  m_record42 = false;
  if (!m_position) return false;
  GAEB_Position& position = *m_position;
  // An item with sub-descriptions has to be marked as leading. If it is not, the mark is set here,
  // with a warning unless the file is of phase 84.
  if (!FieldIs(position.LeitBeschr(), u"J")) {
    if (!m_phase84)
      Report(GAEB_SEVERITY_WARNING, &position, GAEB_MSG_G90_SUB_DESCRIPTION_ASSIGNED, LineText(), Trimmed(G90_Field::UbNr), FieldText(position.OZ()));
    position.LeitBeschr() = u"J";
  }
  GAEB_UnterBeschr* sub = position.AddUnterBeschr();
  m_subDescription = sub;
  if (!sub) return false;
  Set(sub->UbNr(), Trimmed(G90_Field::UbNr));
  const std::u16string unit = Trimmed(G90_Field::Unit);
  // A unit of four hyphens is treated as no unit; quantity and unit are then both left out.
  if (!unit.empty() && unit != u"----") {
    sub->Menge() = Amount(G90_Field::Menge, G90_Field::MengeSign, 0.001);
    Set(sub->ME(), unit);
  }
  OpenNewDescription(*sub, false);
  if (Is(FieldView(G90_Field::FrMengeFlag), u'X')) sub->FrMenge() = u"J";
  return true;
}

bool GAEB90Import::ReadRecord27() {
  if (!m_position) return true;
  GAEB_Position& position = *m_position;
  std::u16string key = Trimmed(G90_Field::KatSchl);
  GAEB_KatZuord* assignment = nullptr;
  // With a quantity the assignment goes into a new split of the item's quantity, and a missing key
  // is replaced by "0". With a key alone the assignment belongs to the item itself, and with
  // neither nothing is created.
  if (!Trimmed(G90_Field::Menge).empty()) {
    if (GAEB_Mengensplit* split = position.AddMengensplit()) {
      split->Menge() = Amount(G90_Field::Menge, G90_Field::MengeSign, 0.001);
      assignment = split->AddKatZuord();
    }
    if (key.empty()) key = u"0";
  } else if (!key.empty()) {
    assignment = position.AddKatZuord();
  }
  if (assignment) {
    assignment->KatNam() = u"KatKgr";
    Set(assignment->KatBez(), Trimmed(G90_Field::KatBez));
    Set(assignment->KatSchl(), key);
    for (const auto& [field, name] : {std::pair{G90_Field::Lokalit, u"_GAEB90_LOKALIT"},
                                      std::pair{G90_Field::AssignDate, u"_GAEB90_DATUM"},
                                      std::pair{G90_Field::LbKey, u"_GAEB90_LBKE"}}) {
      const std::u16string value = Trimmed(field);
      if (!value.empty()) assignment->NewUnknownElement(name, value.c_str());
    }
  }
  return true;
}

// Adds the reference to the current item, or else to the current markup item. ResetCurrentObjects
// clears both when a record 21 starts, so the reference goes to the last one opened.
bool GAEB90Import::ReadRecord28() {
  const std::u16string reference = TrimRight(PrefixOz(ContinuedValue(u"BEZUGOZ", 34, Field(G90_Field::BezugOz))));
  const std::u16string text = Field(G90_Field::KurzAnsprache);
  const std::u16string execution = Trimmed(G90_Field::BezugAusfNr);
  const bool given = !IsBlank(Field(G90_Field::BezugOz));
  if (m_position) {
    m_position->NewUnknownElement(u"_GAEB90_Kurzansprache", text.c_str());
    if (given) m_position->BezugBeschr() = u"W", Set(m_position->BezugOZ(), NormalizeOz(reference));
    if (!execution.empty()) Set(m_position->BezugAusfNr(), execution);
    return true;
  }
  if (m_surcharge) {
    m_surcharge->NewUnknownElement(u"_GAEB90_Kurzansprache", text.c_str());
    if (given) Set(m_surcharge->BezugOZ(), NormalizeOz(reference));
    if (!execution.empty()) Set(m_surcharge->BezugAusfNr(), execution);
    return true;
  }
  return false;
}

bool GAEB90Import::ReadRecord29() {
  // The record lists an item to which the current markup applies; without such a markup item it is
  // reported as not taken over.
  if (!m_surcharge) return false;
  const std::u16string oz = TrimRight(PrefixOz(ContinuedValue(u"ZTMOZ", 33, Field(G90_Field::Oz))));
  if (GAEB_ZuschlTMenge* part = m_surcharge->AddZuschlTMenge()) {
    Set(part->OZ(), NormalizeOz(oz));
    part->TMenge() = Amount(G90_Field::Menge, G90_Field::MengeSign, 0.001);
  }
  return true;
}

bool GAEB90Import::ReadRecord32() {
  const std::u16string oz = JoinOzLevels(PrefixOz(ContinuedValue(u"OZ", 33, Field(G90_Field::Oz))));
  // Searches below the root and not below the current group, because the totals of a group may
  // come after it was closed. Only in phase 84 is a missing group created.
  GAEB_LVBereich* group = FindGroup(&m_root, oz);
  if (!group && m_phase84) group = EnsureGroupPath(oz);
  if (!group) return false;
  // An amount is set only when its field is filled, so a blank field is not mistaken for zero.
  const auto given = [&](G90_Field field) { return !Trimmed(field).empty(); };
  if (given(G90_Field::Summe)) group->Summe() = Amount(G90_Field::Summe, G90_Field::SumSign, 0.01);
  if (given(G90_Field::DiscountFactor))
    group->NachlassProz() = 100.0 - GAEB_ToDouble(GAEB_String(Trimmed(G90_Field::DiscountFactor).c_str())) * 0.0001;
  if (given(G90_Field::DiscountAmount)) group->NachlassAbs() = DiscountAmount();
  if (given(G90_Field::SummePsch)) group->SummePsch() = Amount(G90_Field::SummePsch, G90_Field::PschSign, 0.01);
  return true;
}

bool GAEB90Import::ReadRecord34() {
  GAEB_LV* lv = EnsureLv(true);
  GAEB_LosGr* group = lv ? lv->AddLosGr() : nullptr;
  if (!group) return true;
  group->LosGrNr() = static_cast<int>(ReadLong(Field(G90_Field::LosGrNr)));
  Register(group);
  ReadTotals(*group);
  return true;
}

bool GAEB90Import::ReadRecord35() {
  GAEB_LV* lv = EnsureLv(true);
  if (!lv) return true;
  const long number = ReadLong(Field(G90_Field::LosGrNr));
  const G90_FieldLayout* lose = G90_FindField("35", G90_Field::LosNr1);
  // Lots are added to each lot group with this number; the group itself comes from an earlier
  // record 34. Without a match the record has no effect.
  for (GAEB_ObjectBase* o = lv->LosGr; o; o = o->GetNextSameType()) {
    auto* group = static_cast<GAEB_LosGr*>(o);
    if (group->LosGrNr().GetInt() != number) continue;
    for (int i = 0; i < G90_LOSE_PER_RECORD35; ++i) {
      // The lot numbers stand side by side in pairs of columns, counted from the first lot field
      // of the layout. Blank pairs are skipped.
      const std::u16string los = Column(lose->first + 2 * i, lose->first + 2 * i + 1);
      if (!IsBlank(los)) group->LosNr().AppendValue(los.c_str());
    }
  }
  return true;
}

// Opens an execution description in the current group or the LV. Text lines that follow without a
// record 42 are still attached to it, though ReadTextLine warns about them.
bool GAEB90Import::ReadRecord41() {
  ResetCurrentObjects();
  GAEB_AusfBeschr* execution = nullptr;
  if (m_group) execution = m_group->AddAusfBeschr();
  else if (GAEB_LV* lv = EnsureLv(true)) execution = lv->AddAusfBeschr();
  m_execution = execution;
  if (!execution) return false;
  execution->AusfNr() = static_cast<int>(ReadLong(Field(G90_Field::AusfNr)));
  Set(execution->AusfBez(), Trimmed(G90_Field::AusfBez));
  return true;
}

bool GAEB90Import::ReadRecord42() {
  auto* execution = dynamic_cast<GAEB_AusfBeschr*>(m_execution);
  if (!execution) {
    m_record42 = false;
    return true;
  }
  OpenDescription(execution->AddBeschreibung(), false);
  // Remembers that the texts were announced properly, which switches off that warning.
  m_record42 = true;
  return true;
}

bool GAEB90Import::ReadRecord75() {
  std::u16string oz = PrefixOz(ContinuedValue(u"OZ", 34, Field(G90_Field::Oz)));
  // Letters are noted before the OZ is normalized, which drops whatever stands behind the last
  // known level.
  NoteLetters(oz);
  oz = NormalizeOz(oz);
  GAEB_LV* lv = EnsureLv(true);
  // An existing item gets the three prices; an unknown one is created under the group its OZ
  // belongs to and entered in index and creation order, as ReadRecord21 does.
  auto* position = static_cast<GAEB_Position*>(FindItem(false, lv, oz));
  if (!position) {
    bool noLevel = false;
    GAEB_ObjectBase* parent = ItemParent(m_group, oz, noLevel);
    if (auto* inLv = dynamic_cast<GAEB_LV*>(parent)) position = inLv->AddPosition();
    else if (auto* range = dynamic_cast<GAEB_LVBereich*>(parent)) position = range->AddPosition(), m_group = range;
    if (!position) return true;
    Set(position->OZ(), oz);
    m_itemIndex.Add(oz, position);
    Register(position);
  }
  position->EPVon() = Amount(G90_Field::EpVon, G90_Field::EpVonSign, 0.01);
  position->EPMittel() = Amount(G90_Field::EpMittel, G90_Field::EpMittelSign, 0.01);
  position->EPBis() = Amount(G90_Field::EpBis, G90_Field::EpBisSign, 0.01);
  return true;
}

// Parameters are gathered as unknown elements here and converted after the last record.
bool GAEB90Import::ReadRecord79() {
  m_stlbParameters = true;
  EnsureDescription();
  if (!m_description) return true;
  GAEB_Beschreibung& description = *m_description;
  const std::u16string name = Trimmed(G90_Field::KatName);
  GAEB_ObjectBase* names = description.GetUnknownElement(u"_Gaeb90_StlPar_Par", 0);
  if (!names) names = description.NewUnknownElement(u"_Gaeb90_StlPar_Par", u"");
  if (names) {
    std::u16string list = names->GetText() ? std::u16string(names->GetText()) : std::u16string();
    // The element holds the names of the catalogues met so far, each followed by a blank, so that
    // several records for one catalogue add its name once.
    if (list.find(name) == std::u16string::npos && TextRoom(list, name.size() + 1)) names->SetText((list + name + u" ").c_str());
  }
  if (name.empty()) Report(GAEB_SEVERITY_WARNING, &description, GAEB_MSG_G90_STLB_CATALOGUE_NAME_MISSING, LineText());
  // Must be built exactly as in ConvertStlbParameter, which finds the values again by this name.
  const std::u16string key = u"_Gaeb90_" + name + u"_Wert";
  GAEB_ObjectBase* words = description.GetUnknownElement(key.c_str(), 0);
  if (!words) words = description.NewUnknownElement(key.c_str(), u"");
  if (words) {
    std::u16string list = words->GetText() ? std::u16string(words->GetText()) : std::u16string();
    // Appends the record's words with a blank behind them, so the words of two records cannot run
    // together.
    if (TextRoom(list, 63)) words->SetText((list + Field(G90_Field::ValueWords) + u" ").c_str());
  }
  return true;
}

namespace {

// The words of a text separated by blanks, CR or LF.
std::vector<std::u16string> Words(std::u16string_view text) {
  std::vector<std::u16string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\r' || text[i] == u'\n')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != u' ' && text[i] != u'\r' && text[i] != u'\n') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

// Turns the parameters gathered by ReadRecord79 into proper objects for each description below the
// given object. It may run only after the last record, because a later one can still add words to
// a catalogue.
void GAEB90Import::ConvertStlbParameters(GAEB_ObjectBase* object) {
  // Depth-first in child order with an explicit stack: the model's depth is the file's to choose.
  std::vector<GAEB_ObjectBase*> stack{object};
  while (!stack.empty()) {
    GAEB_ObjectBase* node = stack.back();
    stack.pop_back();
    if (auto* description = dynamic_cast<GAEB_Beschreibung*>(node)) {
      if (GAEB_ObjectBase* names = description->GetUnknownElement(u"_Gaeb90_StlPar_Par", 0)) {
        const std::u16string list = names->GetText() ? std::u16string(names->GetText()) : std::u16string();
        for (const std::u16string& name : Words(list)) ConvertStlbParameter(*description, name);
        // Removed before the children are listed below, so the walk does not meet the deleted
        // element.
        description->RemoveUnknownElement(names);
      }
    }
    const GAEB_ChildList children(node, 2);
    // Pushed in reverse order, so the first child lies on top of the stack and is taken next.
    for (int i = children.Count() - 1; i >= 0; --i) stack.push_back(children.GetAt(i));
  }
}

// Reads the gathered text as pairs of a keyword and its value: "VJ 2 VM 04 BM 123" sets the year
// to 2 and the month to "04" and opens an ident with the number 123. Keywords are compared in
// upper case, while the values keep their spelling.
void GAEB90Import::ConvertStlbParameter(GAEB_Beschreibung& description, const std::u16string& name) {
  const std::u16string key = u"_Gaeb90_" + name + u"_Wert";
  GAEB_ObjectBase* values = description.GetUnknownElement(key.c_str(), 0);
  const std::u16string text = values && values->GetText() ? std::u16string(values->GetText()) : std::u16string();
  GAEB_STLBBau* stlb = description.AddSTLBBau();
  GAEB_STLBBauKat* catalogue = stlb ? stlb->AddSTLBBauKat() : nullptr;
  if (catalogue) Set(catalogue->KatName(), name);
  GAEB_STLBBauIdent* ident = nullptr;
  // BMI and AP may come without a BM in front of them; the ident they belong to is then made at
  // the first of them and used for the following ones.
  const auto identNow = [&]() -> GAEB_STLBBauIdent* {
    if (!ident && stlb) ident = stlb->AddSTLBBauIdent();
    return ident;
  };
  const std::vector<std::u16string> words = Words(text);
  const auto upper = [](std::u16string word) {
    for (char16_t& ch : word)
      if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - (u'a' - u'A'));
    return word;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::u16string word = upper(words[i]);
    const std::u16string next = i + 1 < words.size() ? words[i + 1] : std::u16string();
    // Computed for each word, though only keywords with a numeric value use it. A word that is no
    // number gives 0, and so does a missing next word.
    const int number = static_cast<int>(ReadLong(next));
    bool consumed = true;
    if (word == u"VJ" && catalogue) catalogue->VersJahr() = number;
    else if (word == u"VM" && catalogue) Set(catalogue->VersMonat(), next);
    else if (word == u"LB" && catalogue) Set(catalogue->LB(), next);
    else if (word == u"TLG" && catalogue) catalogue->Gruppe() = number;
    else if (word == u"BM") {
      // Each BM starts a new ident, and the BMI and AP words that follow go into that one.
      ident = stlb ? stlb->AddSTLBBauIdent() : nullptr;
      if (ident) ident->SmeId() = number;
    } else if (word == u"BMI") {
      if (identNow()) ident->SmtSmi() = number;
    } else if (word == u"AP") {
      if (identNow()) ident->AprId() = number;
    } else {
      // Only the unknown word itself is skipped; the next word is again tried as a keyword. After
      // a known keyword its value is skipped as well.
      consumed = false;
      GAEB_String path;
      Report(GAEB_SEVERITY_WARNING, nullptr, GAEB_MSG_STLB_UNKNOWN_WORD, words[i], std::u16string(description.GetPathName(path).GetWide()));
    }
    if (consumed) ++i;
  }
  if (values) description.RemoveUnknownElement(values);
}

// Writes a pending text into its field and leaves the state without a field. Until this has run
// the model holds an older version of the text, so code that reads the field has to look at
// state.field too.
void GAEB90Import::FlushText(TextState& state) {
  if (state.field) Set(*state.field, state.pending);
  state.field = nullptr;
  state.pending.clear();
}

// Ends an open complement in both the short and the long text, and resets their state so that the
// next complement starts with a new mark. It runs whenever the description or the complement
// number changes.
void GAEB90Import::CloseTextComplements() {
  for (int kind = 0; kind < 2; ++kind) {
    TextState& state = m_text[static_cast<std::size_t>(kind)];
    // Only a body whose second apostrophe never came needs repair. The two brackets close the body
    // and the complement around it.
    if (state.markOpened && !state.bodyClosed && state.owner) {
      GAEB_NumAlphanum& text = kind == 0 ? static_cast<GAEB_NumAlphanum&>(state.owner->Kurztext())
                                         : static_cast<GAEB_NumAlphanum&>(state.owner->Langtext());
      // The text may still be pending or already written to its field, and the brackets must go to
      // whichever is current.
      if (state.field == &text) state.pending += u"]]";
      else Set(text, FieldText(text) + u"]]");
      // The message names the last line of that text and not the line being read now, so m_line is
      // exchanged for the call.
      const int saved = m_line;
      m_line = state.line;
      GAEB_String path;
      Report(GAEB_SEVERITY_ERROR, state.owner, GAEB_MSG_G90_TEXT_COMPLEMENT_INVALID, std::u16string(state.owner->GetPathName(path).GetWide()));
      m_line = saved;
    }
    state.bodyClosed = true;
    state.markOpened = false;
  }
}

// Makes the description only when a text or parameter asks for it, so objects without text stay
// without one. The innermost holder comes first: a sub-description is preferred to the item that
// contains it.
bool GAEB90Import::EnsureDescription() {
  if (m_description) return true;
  if (auto* sub = dynamic_cast<GAEB_UnterBeschr*>(m_subDescription)) m_description = sub->AddBeschreibung();
  else if (m_position) m_description = m_position->AddBeschreibung();
  else if (m_surcharge) m_description = m_surcharge->AddBeschreibung();
  else if (auto* note = dynamic_cast<GAEB_Hinweis*>(m_note)) m_description = note->AddBeschreibung();
  else if (auto* execution = dynamic_cast<GAEB_AusfBeschr*>(m_execution)) m_description = execution->AddBeschreibung();
  CloseTextComplements();
  return m_description != nullptr;
}

// Lines of records 25 (short text) and 26 (long text). A complement body stands between two
// apostrophes and may run over several lines of the same complement number; the reader rebuilds
// the model's "[TA01caption[body]tail]" markup from them.
bool GAEB90Import::ReadTextLine(bool longText) {
  TextState& state = m_text[longText ? 1 : 0];
  // Every line of a text comes through here: its fields are views into the record, and the
  // line's brackets become braces only as it is appended.
  const std::u16string_view number = FieldView(G90_Field::ComplementNr);
  // Short text has no column for the kind of complement, so it is treated as kind A throughout.
  const std::u16string_view kind = longText ? FieldView(G90_Field::ComplementKind) : std::u16string_view(u"A");
  // The complement key (number and kind, folded as OZs are) packed into one word with its
  // length: both fields are short.
  static_assert(FieldWidth("26", G90_Field::ComplementNr) + FieldWidth("26", G90_Field::ComplementKind) <= 3 &&
                FieldWidth("25", G90_Field::ComplementNr) <= 3);
  std::uint64_t key = 0;
  unsigned keyLength = 0;
  // Each character takes 16 bits. Number "01" with kind "A" puts '0', '1' and 'A' into the lowest
  // 48 bits and the length 3 above them; the length keeps a shorter key apart from a longer one.
  for (const char16_t ch : number) key |= std::uint64_t{G90_OzIndex::Fold(ch)} << (16 * keyLength++);
  if (longText)
    for (const char16_t ch : kind) key |= std::uint64_t{G90_OzIndex::Fold(ch)} << (16 * keyLength++);
  key |= std::uint64_t{keyLength} << 48;
  // Another number or kind means another complement, so one still open is closed before the new
  // line is added.
  if (key != state.lastKey) {
    CloseTextComplements();
    state.lastKey = key;
  }
  const std::u16string_view line = TrimRightView(FieldView(G90_Field::Line));
  // The first text line after a record 41 without its record 42 lands here: it is attached to the
  // execution description all the same, with a warning.
  if (!m_description) {
    if (auto* execution = dynamic_cast<GAEB_AusfBeschr*>(m_execution)) {
      m_description = execution->AddBeschreibung();
      CloseTextComplements();
      if (!m_record42)
        Report(GAEB_SEVERITY_WARNING, execution, longText ? GAEB_MSG_G90_LONG_TEXT_TO_EXECUTION_DESCRIPTION : GAEB_MSG_G90_SHORT_TEXT_TO_EXECUTION_DESCRIPTION, LineText(),
               G90_Number(execution->AusfNr().GetInt()));
    }
  }
  if (!EnsureDescription()) {
    state.owner = nullptr;
    state.line = m_line;
    // Nothing is open that could hold a text, so DispatchRecord reports the record as not taken
    // over.
    return false;
  }
  GAEB_Beschreibung& description = *m_description;
  // Long text names its kind in a column of its own, and kinds other than A and B are plain text.
  // In short text a filled number alone makes the line a complement.
  const bool complement = longText ? (Is(kind, u'A') || Is(kind, u'B')) : !IsBlank(number);
  if (longText) {
    if (Is(kind, u'A')) description.LangtextTA() = u"J";
    if (Is(kind, u'B')) description.LangtextTB() = u"J";
  } else if (complement) {
    description.KurztextTA() = u"J";
  }
  GAEB_NumAlphanum& field = longText ? static_cast<GAEB_NumAlphanum&>(description.Langtext())
                                     : static_cast<GAEB_NumAlphanum&>(description.Kurztext());
  // A different field means a new text. The old one is written to the model first, and what the
  // new field already holds is loaded so that the line is added behind it.
  if (state.field != &field) {
    FlushText(state);
    state.field = &field;
    // Into the block of the text before: a text grows line by line.
    if (field.HasValue()) state.pending.assign(field.GetText());
    else state.pending.clear();
  }
  std::u16string& text = state.pending;
  // The 16 units cover the line break, the mark with its number and the brackets added below. A
  // line without room is dropped, but still counts as taken over.
  if (!TextRoom(text, line.size() + 16)) return true;
  const bool wasEmpty = text.empty();
  if (!complement) {
    // The line of most texts: after a line break unless it is the first.
    state.markOpened = false;
    AppendLine(text, line, !wasEmpty);
    state.owner = m_description;
    state.line = m_line;
    return true;
  }
  if (!wasEmpty) text.append(u"\r\n", 2);
  // Starts the markup of a complement with its kind and number, for example "[TA01"; the matching
  // bracket is added by the branch that finishes the complement.
  const auto appendMark = [&] {
    text += longText && Is(kind, u'B') ? u"[TB" : u"[TA";
    text += number;
  };
  const std::u16string_view view(line);
  // The first apostrophe opens a body, or closes one that a previous line left open. With number
  // 01 and kind A the line Farbe 'rot' matt becomes "[TA01Farbe [rot] matt]".
  const std::size_t a = FindUnit(line, u'\'');
  if (state.bodyClosed) {
    if (a == std::u16string_view::npos) {
      if (wasEmpty) {
        AppendLine(text, line);
      } else if (!state.markOpened) {
        appendMark();
        AppendLine(text, line);
        state.markOpened = true;
      } else if (text.size() >= 3 && text[text.size() - 3] == u']') {
        // The line break was added just before, so the third unit from the end is the bracket that
        // closed the complement. It is taken out, the line joins the tail, and the bracket is set
        // again: "[rot] matt]" followed by "lang" ends as "[rot] matt", CR LF, "lang]".
        text.erase(text.size() - 3, 1);
        AppendLine(text, TrimLeftView(view));
        text += u']';
      } else {
        AppendLine(text, line);
      }
    } else {
      if (!state.markOpened) appendMark(), state.markOpened = true;
      AppendLine(text, view.substr(0, a));
      text += u'[';
      // Without a second apostrophe on this line the body stays open, and the following lines of
      // the same complement run into it until one brings the closing apostrophe.
      const std::size_t b = line.find(u'\'', a + 1);
      if (b == std::u16string_view::npos) {
        AppendLine(text, view.substr(a + 1));
        state.bodyClosed = false;
      } else {
        AppendLine(text, view.substr(a + 1, b - a - 1));
        text += u']';
        AppendLine(text, view.substr(b + 1));
        text += u']';
      }
    }
  } else if (a == std::u16string_view::npos) {
    // The body is still open, so the whole line belongs to it and needs no mark.
    AppendLine(text, line);
  } else {
    // Text up to the apostrophe ends the body and the rest becomes the tail, without its leading
    // blanks. Both brackets are then set and the complement is complete.
    AppendLine(text, view.substr(0, a));
    text += u']';
    AppendLine(text, TrimLeftView(view.substr(a + 1)));
    text += u']';
    state.bodyClosed = true;
  }
  // Kept for CloseTextComplements, which needs the description and the line to repair and report a
  // body left open.
  state.owner = m_description;
  state.line = m_line;
  return true;
}

double GAEB90Import::Amount(G90_Field field, G90_Field sign, double scale) const {
  // Only a hyphen makes the amount negative. The scale puts in the decimal point the file leaves
  // out: "12550" with a scale of 0.01 gives 125.5, and "12500" with 0.001 gives 12.5.
  const double factor = Field(sign) == u"-" ? -1.0 : 1.0;
  return GAEB_ToDouble(GAEB_String(Trimmed(field).c_str())) * scale * factor;
}

// Discount amounts carry the sign the other way round: blank means negative.
double GAEB90Import::DiscountAmount() const {
  const double factor = Field(G90_Field::DiscountSign) == u"-" ? 1.0 : -1.0;
  return GAEB_ToDouble(GAEB_String(Trimmed(G90_Field::DiscountAmount).c_str())) * 0.01 * factor;
}

// Shared by the records for lot groups, lots and the whole LV, whose targets offer the same
// fields. Blank fields leave the target untouched.
template <class Target>
void GAEB90Import::ReadTotals(Target& target) {
  const auto value = [&](G90_Field field) { return GAEB_ToDouble(GAEB_String(Trimmed(field).c_str())); };
  const auto given = [&](G90_Field field) { return !Trimmed(field).empty(); };
  if (given(G90_Field::Summe)) target.Summe() = value(G90_Field::Summe) * 0.01;
  // The file holds the factor that remains after the discount, with four decimals: 975000 * 0.0001
  // is 97.5, which gives a discount of 2.5 percent.
  if (given(G90_Field::DiscountFactor)) target.NachlassProz() = 100.0 - value(G90_Field::DiscountFactor) * 0.0001;
  if (given(G90_Field::Ust)) target.USt() = value(G90_Field::Ust) * 0.01;
  if (given(G90_Field::SummeBrutto)) target.SummeBrutto() = value(G90_Field::SummeBrutto) * 0.01;
  if (given(G90_Field::DiscountAmount)) target.NachlassAbs() = DiscountAmount();
  if (given(G90_Field::SummePsch)) target.SummePsch() = Amount(G90_Field::SummePsch, G90_Field::PschSign, 0.01);
  if (given(G90_Field::Skonto)) {
    // Two decimals with '.', whatever the C locale says; the field has four digits.
    char text[64];
    // One byte of the buffer is kept back for the NUL written behind the number.
    const auto end = std::to_chars(text, text + sizeof text - 1, value(G90_Field::Skonto) * 0.01,
                                   std::chars_format::fixed, 2).ptr;
    *end = 0;
    target.NewUnknownElement(u"_GAEB90_Skonto", GAEB_String(text).GetWide());
  }
  const std::u16string period = Trimmed(G90_Field::Zahlungsfrist);
  if (!period.empty()) target.NewUnknownElement(u"_GAEB90_Zahlungsfrist", period.c_str());
}

bool GAEB90Import::ReadRecord33() {
  if (!m_group) return true;
  std::u16string number = TrimRight(Field(G90_Field::LosNr));
  if (number.empty()) {
    Report(GAEB_SEVERITY_ERROR, m_group, GAEB_MSG_G90_EMPTY_LOT_NUMBER, LineText());
    number = u"01";
  }
  if (number.size() == 1) number.insert(number.begin(), u' ');
  // The group may lie deeper than the lot, so only the first two characters of its OZ, the lot
  // level, are compared. Totals are taken over only when they agree.
  const std::u16string los = FieldText(m_group->OZ()).substr(0, 2);
  if (G90_OzIndex::SameKey(number, los))
    ReadTotals(*m_group);
  else
    Report(GAEB_SEVERITY_ERROR, m_group, GAEB_MSG_G90_LOT_NUMBER_MISMATCH, number, los);
  return true;
}

// Takes the totals of the whole LV and marks the file as complete; without that mark Finish
// reports a file that ends too early.
bool GAEB90Import::ReadRecord99() {
  GAEB_LV* lv = EnsureLv(false);
  if (lv && !lv->LVInfo) lv->AddLVInfo();
  if (lv && lv->LVInfo) ReadTotals(*lv->LVInfo);
  m_closingRecord = true;
  return true;
}

bool GAEB90Import::ReadRecord30() {
  if (!m_position) return false;
  GAEB_Position& item = *m_position;
  // Times have four implied decimals, so 15000 becomes 1.5; the price shares below have two.
  if (!Trimmed(G90_Field::Zeit).empty())
    item.Zeit() = GAEB_ToDouble(GAEB_String(Trimmed(G90_Field::Zeit).c_str())) * 0.0001;
  GAEB_NumAlphanum* shares[] = {&item.EPAnteil1(), &item.EPAnteil2(), &item.EPAnteil3(), &item.EPAnteil4()};
  const G90_Field fields[] = {G90_Field::Share1, G90_Field::Share2, G90_Field::Share3, G90_Field::Share4};
  bool any = false;
  for (int k = 0; k < 4; ++k) {
    const std::u16string share = Trimmed(fields[k]);
    if (share.empty()) continue;
    *shares[k] = GAEB_ToDouble(GAEB_String(share.c_str())) * 0.01;
    any = true;
  }
  // The shares are stored in any case. The warning only says that the item was not flagged for a
  // breakdown in its own record.
  if (!m_phase84 && any && !FieldIs(item.EPAufgl(), u"J"))
    Report(GAEB_SEVERITY_WARNING, &item, GAEB_MSG_G90_UNIT_PRICE_BREAKDOWN_MISSING, LineText(), FieldText(item.OZ()));
  return true;
}

// Shared reading of price data for an item or markup item. It finds the object by its OZ, settles
// which one is current, and sets the values only if the current one really has this OZ; offer
// chooses between the two layouts of quantity and discount.
bool GAEB90Import::ReadItemData(bool offer) {
  std::u16string oz = PrefixOz(ContinuedValue(u"OZ", 34, Field(G90_Field::Oz)));
  NoteLetters(oz);
  oz = NormalizeOz(oz);
  GAEB_LV* lv = EnsureLv(true);
  auto* position = static_cast<GAEB_Position*>(FindItem(false, lv, oz));
  auto* surcharge = static_cast<GAEB_ZuschlPosition*>(FindItem(true, lv, oz));
  // Texts after this record belong to the item found below, so the description of the item before
  // must not be used any longer.
  m_description = nullptr;
  if (position || surcharge) {
    // In phase 84 the found item simply becomes the current one. In other phases the record has to
    // follow its own item, so an OZ that belongs to another one is reported and changes nothing.
    if (m_phase84) {
      if (position) m_position = position;
      if (surcharge) m_surcharge = surcharge;
    }
    if (position && position != m_position) Report(GAEB_SEVERITY_ERROR, position, GAEB_MSG_G90_ITEM_INVALID, LineText());
    if (surcharge && surcharge != m_surcharge) Report(GAEB_SEVERITY_ERROR, surcharge, GAEB_MSG_G90_MARKUP_INVALID, LineText());
  } else if (!m_phase84) {
    Report(GAEB_SEVERITY_ERROR, lv, GAEB_MSG_G90_OZ_NOT_FOUND, LineText(), oz);
  } else {
    // A bid may bring items without their record 21: made from the price record.
    bool noLevel = false;
    GAEB_ObjectBase* parent = ItemParent(m_group, oz, noLevel);
    auto* lvParent = dynamic_cast<GAEB_LV*>(parent);
    auto* range = dynamic_cast<GAEB_LVBereich*>(parent);
    // A filled percentage is the only sign that the unknown OZ is a markup item and not an
    // ordinary one.
    if (!Trimmed(G90_Field::Percent).empty()) {
      m_surcharge = lvParent ? lvParent->AddZuschlPosition() : range ? range->AddZuschlPosition() : nullptr;
      if (m_surcharge) Set(m_surcharge->OZ(), oz), m_itemIndex.Add(oz, m_surcharge), Register(m_surcharge);
    } else {
      m_position = lvParent ? lvParent->AddPosition() : range ? range->AddPosition() : nullptr;
      if (m_position) {
        Set(m_position->OZ(), oz), m_itemIndex.Add(oz, m_position), Register(m_position);
        if (range) m_group = range;
      }
    }
  }
  const auto given = [&](G90_Field field) { return !Trimmed(field).empty(); };
  // Guards against writing prices into the wrong item when the lookup above ended with a message
  // and the current item stayed as it was.
  if (m_position && G90_OzIndex::SameKey(FieldText(m_position->OZ()), oz)) {
    GAEB_Position& item = *m_position;
    if (given(G90_Field::Ep)) {
      // The price is put together from two fields: 1250 gives 12.50, and a third decimal of 5 adds
      // 0.005, together 12.505. If either field holds something other than digits, the text of the
      // price field is kept as it stands.
      if (IsNumberField(G90_Field::Ep, u"Position", u"EP") && IsNumberField(G90_Field::EpThirdDecimal, u"Position", u"EP"))
        item.EP() = (GAEB_ToDouble(GAEB_String(Trimmed(G90_Field::Ep).c_str())) * 0.01 +
                     GAEB_ToDouble(GAEB_String(Trimmed(G90_Field::EpThirdDecimal).c_str())) * 0.001) *
                    (Field(G90_Field::EpSign) == u"-" ? -1.0 : 1.0);
      else
        KeepNoNumber(item.EP(), G90_Field::Ep);
    }
    // The bidder may fill in a quantity only where the item allows it. Otherwise the quantity of
    // the record is ignored, and reported when offer is set.
    if (FieldIs(item.FrMenge(), u"J")) {
      if (given(G90_Field::Menge)) {
        if (IsNumberField(G90_Field::Menge, u"Position", u"Menge"))
          item.Menge() = Amount(G90_Field::Menge, G90_Field::MengeSign, 0.001);
        else
          KeepNoNumber(item.Menge(), G90_Field::Menge);
      }
    } else if (offer && given(G90_Field::Menge)) {
      Report(GAEB_SEVERITY_ERROR, &item, GAEB_MSG_G90_FREE_QUANTITY_WITHOUT_FLAG, LineText());
    }
    // The file gives a percentage to be added, while the model holds a discount, so the sign is
    // turned around.
    if (!offer && given(G90_Field::Percent)) item.NachlassProz() = -Amount(G90_Field::Percent, G90_Field::PercentSign, 0.01);
    if (offer && given(G90_Field::DiscountFactor))
      item.NachlassProz() = 100.0 - GAEB_ToDouble(GAEB_String(Trimmed(G90_Field::DiscountFactor).c_str())) * 0.0001;
    if (given(G90_Field::Gb)) {
      double total = Amount(G90_Field::Gb, G90_Field::GbSign, 0.01);
      // With the option on, the total is stored after the discount: 200.00 with 10 percent loses
      // 20.00, rounded to two decimals, and becomes 180.00. It has to come after the discount was
      // set above.
      if (m_root.GetOptions().gaeb90Totals && item.m_NachlassProz.HasValue())
        total -= RoundValue(total * item.NachlassProz().GetDouble() * 0.01, 2);
      item.GB() = total;
    }
    // May be null, in which case EnsureDescription makes a description when the first text line
    // arrives.
    m_description = item.Beschreibung;
    return true;
  }
  if (m_surcharge && G90_OzIndex::SameKey(FieldText(m_surcharge->OZ()), oz)) {
    GAEB_ZuschlPosition& item = *m_surcharge;
    if (given(G90_Field::Gb)) item.GB() = Amount(G90_Field::Gb, G90_Field::GbSign, 0.01);
    if (given(G90_Field::Percent)) item.Zuschlag() = Amount(G90_Field::Percent, G90_Field::PercentSign, 0.01);
    if (given(G90_Field::GbZuschl)) item.GBZuschl() = Amount(G90_Field::GbZuschl, G90_Field::GbZuschlSign, 0.01);
    m_description = item.Beschreibung;
    return true;
  }
  return false;
}

// Stores the gathered contract texts in the award when they stand before the opening record,
// otherwise at the root, and empties both buffers in either case. Calling it without a text leads
// to a warning instead of a stored text.
void GAEB90Import::StoreContractTexts(bool beforeOpening) {
  GAEB_LV* lv = EnsureLv(false);
  GAEB_Vergabe* vergabe = m_root.Vergabe;
  if (lv && vergabe) {
    GAEB_ZusText* text = beforeOpening ? vergabe->AddZusText() : m_root.AddZusText();
    const bool skip = beforeOpening ? (m_t1Text.empty() && !m_t2Text.empty()) : (m_t1Text.empty() && m_t2Text.empty());
    if (skip) {
      Report(GAEB_SEVERITY_WARNING, beforeOpening ? static_cast<GAEB_ObjectBase*>(vergabe) : nullptr, GAEB_MSG_G90_EMPTY_CONTRACT_TEXTS, LineText());
    } else if (text) {
      text->NewUnknownElement(u"_GAEB90_Vertragliche_Regelungen", beforeOpening ? u"Anfang" : u"Ende");
      // The lines of T2 become the plain text and those of T1 the formatted one.
      Set(text->Text(), m_t2Text);
      Set(text->TextRTF(), m_t1Text);
    }
  }
  m_t1Text.clear();
  m_t2Text.clear();
}

bool GAEB90Import::ReadRecordT0() {
  // A new contract block begins, so the texts of one that was not closed by a T9 are stored first
  // and do not mix with it.
  if (!m_t1Text.empty() || !m_t2Text.empty()) StoreContractTexts(!m_openingRecord);
  return true;
}

bool GAEB90Import::ReadRecordT1() {
  // The line and its CR LF are counted beforehand; the text grows until T9, the opening record or
  // Finish stores it.
  if (!TextRoom(m_t1Text, 74)) return true;
  m_t1Text += TrimRight(Field(G90_Field::Line)) + u"\r\n";
  return true;
}

bool GAEB90Import::ReadRecordT2() {
  if (!TextRoom(m_t2Text, 74)) return true;
  m_t2Text += TrimRight(Field(G90_Field::Line)) + u"\r\n";
  return true;
}

bool GAEB90Import::ReadRecordT9() {
  StoreContractTexts(!m_openingRecord);
  return true;
}

// Keeps the 80 columns unread under a name made from the record type, in the current group or else
// the LV. With neither of them there is nowhere to keep the record, and it passes without a
// message.
bool GAEB90Import::ReadFreeRecord() {
  GAEB_ObjectBase* holder = m_group ? static_cast<GAEB_ObjectBase*>(m_group) : m_lv;
  if (holder) {
    const std::u16string name = u"_GAEB90_ZA" + std::u16string(m_type.begin(), m_type.end());
    holder->NewUnknownElement(name.c_str(), Column(1, G90_RECORD_LENGTH).c_str());
  }
  return true;
}

// Remembered for the whole import; a single letter in an item's OZ makes Finish mark the levels as
// alphanumeric.
void GAEB90Import::NoteLetters(std::u16string_view oz) {
  for (char16_t ch : oz)
    if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')) m_lettersInOz = true;
}

// The order has to match the levels made by ReadRecord00, with the prefix in front of the level
// columns of the record. Without prefix and lot the OZ comes back unchanged.
std::u16string GAEB90Import::PrefixOz(std::u16string oz) const {
  if (m_shortPrefix.empty() && m_losPrefix.empty()) return oz;
  std::u16string out;
  out.reserve(m_shortPrefix.size() + m_losPrefix.size() + oz.size());
  out += m_shortPrefix;
  out += m_losPrefix;
  out += oz;
  return out;
}

// The cached list is used as long as it was built from the same LVInfo. Code that adds levels to
// an existing LVInfo must set m_levelsKnown to false, as ReadRecord00 does. Without an LVInfo the
// list is empty and OZs have no parts.
const std::vector<GAEB90Import::OzLevel>& GAEB90Import::OzLevels() const {
  GAEB_LVInfo* info = m_root.Vergabe && m_root.Vergabe->LV ? m_root.Vergabe->LV->LVInfo : nullptr;
  if (m_levelsKnown && info == m_levelsInfo) return m_levels;
  m_levels.clear();
  if (info)
    for (GAEB_ObjectBase* o = info->LVGlied; o; o = o->GetNextSameType()) {
      auto* glied = static_cast<GAEB_LVGlied*>(o);
      // A negative length counts as 0, and SplitOz then stops at that level.
      m_levels.push_back({static_cast<std::size_t>(std::max(LevelLength(glied->Laenge()), 0)), FieldIs(glied->Typ(), u"Index")});
    }
  m_levelsInfo = info;
  m_levelsKnown = true;
  return m_levels;
}

// Cuts an OZ into levels by their lengths. With lengths 2, 2 and 4 and an index of 1, "01020030A"
// gives parts starting at 0, 2 and 4, and levels is 3; the index part stands in the slot behind
// them and is not counted.
void GAEB90Import::SplitOz(std::u16string_view oz, G90_OzParts& parts) const {
  parts = G90_OzParts();
  std::size_t offset = 0;
  for (const OzLevel& level : OzLevels()) {
    // An OZ shorter than the levels ends early, so levels says how many of them it really reaches.
    if (offset >= oz.size()) break;
    const int slot = parts.levels;
    if (slot >= G90_OzParts::kMaxLevels) break;
    const std::size_t length = level.length;
    const auto at = static_cast<std::size_t>(slot);
    // Both clipped to the OZ; the level starts inside it (offset < size).
    parts.prefixEnd[at] = std::min(offset + length, oz.size());
    parts.partStart[at] = offset;
    parts.partLength[at] = std::min(length, oz.size() - offset);
    if (!level.index) ++parts.levels;
    offset += length;
    if (length == 0) break;  // a zero-length level would never reach the end of the OZ
  }
}

std::u16string GAEB90Import::NormalizeOz(std::u16string_view oz) const {
  std::u16string result;
  NormalizeOzInto(oz, result);
  return result;
}

// Joins the counted levels as they stand and adds the index without its blanks, so "01020030 " and
// "01020030" become the same key. Blanks inside the levels stay, since they hold the columns, and
// text behind the last known level is dropped.
void GAEB90Import::NormalizeOzInto(std::u16string_view oz, std::u16string& result) const {
  G90_OzParts parts;
  SplitOz(oz, parts);
  result.clear();
  for (int i = 0; i < parts.levels; ++i) result += parts.Part(oz, i);
  // The index part sits in the slot after the last counted level. Without an index that slot is
  // empty and adds nothing.
  if (parts.levels < G90_OzParts::kMaxLevels) result += TrimBothView(parts.Part(oz, parts.levels));
}

// Builds the OZ of a group from its levels without the index. A blank level followed by a filled
// one is reported but kept: with three levels of two characters "01  03" gives a message and still
// comes back as "01  03".
std::u16string GAEB90Import::JoinOzLevels(std::u16string_view oz) {
  G90_OzParts parts;
  SplitOz(oz, parts);
  std::u16string result;
  for (int i = 0; i < parts.levels; ++i) {
    const std::u16string_view part = parts.Part(oz, i);
    const std::u16string_view next = i + 1 < G90_OzParts::kMaxLevels ? parts.Part(oz, i + 1) : std::u16string_view();
    if (IsBlank(part) && i + 1 < G90_OzParts::kMaxLevels && !IsBlank(next))
      Report(GAEB_SEVERITY_ERROR, nullptr, GAEB_MSG_G90_SKIPPED_GROUP_LEVEL, LineText(),
             std::u16string(part) + std::u16string(next));
    result += part;
  }
  return TrimRight(result);
}

// Keeps its last answer, including the answer that there is no such group. The count of indexed
// groups is part of the comparison, so adding a group makes the answer invalid without further
// care.
GAEB_LVBereich* GAEB90Import::FindGroup(GAEB_ObjectBase* container, std::u16string_view oz) const {
  if (!container) return nullptr;
  // The items of a group ask for it one after the other; the answer holds until a group is added.
  FoundGroup& last = m_lastFoundGroup;
  if (last.container == container && last.groupCount == m_groupIndex.Count() && G90_OzIndex::SameKey(last.oz, oz))
    return last.group;
  last.group = FindGroupIn(container, oz);
  last.container = container;
  last.groupCount = m_groupIndex.Count();
  last.oz.assign(oz);
  return last.group;
}

// Among several groups with the same OZ below the container the one earliest in the tree's
// creation order is chosen, and the container itself comes before all of them.
GAEB_LVBereich* GAEB90Import::FindGroupIn(GAEB_ObjectBase* container, std::u16string_view oz) const {
  GAEB_LVBereich* best = nullptr;
  bool inside = false;  // the container itself has the key: the answer
  std::vector<std::size_t> bestPosition;  // made only when a second candidate is compared
  m_groupIndex.ForEach(oz, [&](GAEB_ObjectBase* object) {
    auto* group = static_cast<GAEB_LVBereich*>(object);  // only groups are added
    if (inside || !IsBelow(group, container)) return;
    if (group == container) {
      best = group, inside = true;
      return;
    }
    if (!best) {
      best = group;
      return;
    }
    // Paths are built only when there really are two candidates, as walking up to the root for
    // each lookup would be wasted on unique OZs.
    if (bestPosition.empty()) bestPosition = SequencePath(best);
    std::vector<std::size_t> position = SequencePath(group);
    if (position < bestPosition) best = group, bestPosition = std::move(position);
  });
  return best;
}

// The creation numbers from the topmost registered ancestor down to the object. Compared element
// by element they order objects as a walk through the tree would: {3, 5} comes before {4}, since
// group 3 was made before group 4.
std::vector<std::size_t> GAEB90Import::SequencePath(GAEB_ObjectBase* object) const {
  std::vector<std::size_t> path;
  for (GAEB_ObjectBase* o = object; o; o = o->GetParentPointer()) {
    const std::size_t* sequence = m_sequence.Find(o);
    if (!sequence) break;
    path.push_back(*sequence);
  }
  return {path.rbegin(), path.rend()};
}

// Walks down from the container. At each node it takes the earliest child that is either a group
// whose OZ starts the wanted one or an item of the wanted kind with this OZ, and continues inside
// if that child is a group. Returns null when a level offers neither.
GAEB_ObjectBase* GAEB90Import::FindItem(bool surcharge, GAEB_ObjectBase* container,
                                      std::u16string_view oz) const {
  for (GAEB_ObjectBase* node = container; node;) {
    // The first child (by creation order) that is a group starting the OZ or a wanted item.
    GAEB_ObjectBase* first = nullptr;
    std::size_t firstSequence = 0;
    const auto consider = [&](GAEB_ObjectBase* child) {
      if (child->GetParentPointer() != node) return;
      const std::size_t* found = m_sequence.Find(child);
      // Objects in the two indexes must have gone through Register by the time they are looked up;
      // one that was forgotten shows here at once instead of giving a random order.
      if (!found) throw std::out_of_range("GAEB90Import: an object without creation order");
      const std::size_t sequence = *found;
      if (!first || sequence < firstSequence) first = child, firstSequence = sequence;
    };
    m_groupIndex.ForEachStart(oz, consider);
    // Items and markup items share one index, so the type is checked to keep an ordinary item from
    // answering for a markup item with the same OZ.
    m_itemIndex.ForEach(oz, [&](GAEB_ObjectBase* item) {
      if ((dynamic_cast<GAEB_ZuschlPosition*>(item) != nullptr) == surcharge) consider(item);
    });
    if (!first || !dynamic_cast<GAEB_LVBereich*>(first)) return first;
    node = first;  // the search does not come back out of this group
  }
  return nullptr;
}

// The parent has to be an LV or a group; with another object nothing is added and null comes back.
// The new group is indexed and registered at once, because the next lookup already needs both.
GAEB_LVBereich* GAEB90Import::AddGroup(GAEB_ObjectBase* parent, std::u16string_view oz) {
  GAEB_LVBereich* group = nullptr;
  if (auto* lv = dynamic_cast<GAEB_LV*>(parent)) group = lv->AddLVBereich();
  else if (auto* range = dynamic_cast<GAEB_LVBereich*>(parent)) group = range->AddLVBereich();
  if (group) {
    SetText(group->OZ(), oz);
    m_groupIndex.Add(oz, group);
    Register(group);
  }
  return group;
}

// Walks the levels of the OZ from the outside in and creates the groups that are missing: for
// "0102" first "01" in the LV and then "0102" inside it. Returns the innermost group, or null if
// no level was filled.
GAEB_LVBereich* GAEB90Import::EnsureGroupPath(std::u16string_view oz) {
  GAEB_LV* lv = m_root.Vergabe ? m_root.Vergabe->LV : nullptr;
  if (!lv) return nullptr;
  G90_OzParts parts;
  SplitOz(oz, parts);
  GAEB_ObjectBase* parent = lv;
  GAEB_LVBereich* last = nullptr;
  for (int i = 0; i < std::min(parts.levels, 6); ++i) {
    // A blank level gets no group of its own; the next filled one hangs below the last group that
    // exists and carries the blanks in its OZ.
    if (IsBlank(parts.Part(oz, i))) continue;
    if (i >= 4 && !last) return nullptr;  // a fifth or sixth level below four blank ones
    GAEB_LVBereich* group = FindGroup(parent, parts.Prefix(oz, i));
    if (!group) group = AddGroup(parent, parts.Prefix(oz, i));
    if (!group) return last;
    parent = last = group;
  }
  return last;
}

// Where a new item of the OZ goes: the group of the level above the item, else the LV.
GAEB_ObjectBase* GAEB90Import::ItemParent(GAEB_ObjectBase* container, std::u16string_view oz, bool& noLevel) {
  G90_OzParts parts;
  SplitOz(oz, parts);
  noLevel = parts.levels == 0;
  if (noLevel) return nullptr;
  if (parts.levels >= 2) {
    // The last counted level is the item itself, so the group ends one level earlier: with the
    // parts 01, 02 and 0030 this is "0102". The current group is searched first, as most items
    // follow their group directly.
    const std::u16string_view above = parts.Prefix(oz, parts.levels - 2);
    GAEB_LVBereich* group = FindGroup(container, above);
    if (!group) group = EnsureGroupPath(above);
    if (group) return group;
  }
  // An OZ with a single level, or one whose group levels are blank, belongs directly into the LV.
  return EnsureLv(false);
}

// Makes the description current and fills it from the record's STLB fields and flags. The caller
// has already added it to its holder, so one that stays empty is removed again here and a later
// text line makes a new one.
void GAEB90Import::OpenDescription(GAEB_Beschreibung* description, bool trimStlb) {
  m_description = description;
  CloseTextComplements();
  if (!description) return;
  const std::u16string_view kind = FieldView(G90_Field::StlbKind);
  const std::u16string_view number = trimStlb ? TrimmedView(G90_Field::StlbNr) : FieldView(G90_Field::StlbNr);
  if ((kind == u"1" || kind == u"2") && !IsBlank(number)) SetText(description->StLNr(), number);
  if (Is(FieldView(G90_Field::TaFlag), u'X')) description->LangtextTA() = u"J";
  if (Is(FieldView(G90_Field::TbFlag), u'X')) description->LangtextTB() = u"J";
  if (description->IsEmpty()) {
    description->RemoveFromParent();
    m_description = nullptr;
  }
}

// Answers beforehand whether OpenDescription would find something to fill in. The two conditions
// must stay the same, or descriptions would be lost or left empty.
bool GAEB90Import::RecordFillsDescription(bool trimStlb) const {
  // The fields in OpenDescription's order, every one of them: the last one read is the column
  // of what follows.
  const std::u16string_view kind = FieldView(G90_Field::StlbKind);
  const std::u16string_view number = trimStlb ? TrimmedView(G90_Field::StlbNr) : FieldView(G90_Field::StlbNr);
  const bool stlb = (kind == u"1" || kind == u"2") && !IsBlank(number);
  const bool ta = Is(FieldView(G90_Field::TaFlag), u'X');
  const bool tb = Is(FieldView(G90_Field::TbFlag), u'X');
  return stlb || ta || tb;
}

template <class Holder>
void GAEB90Import::OpenNewDescription(Holder& holder, bool trimStlb) {
  // Most items start without STLB number and flags: their description would be made, found
  // empty and dropped again.
  m_description = nullptr;
  // Needed even when no description is opened, since the texts of the object before end here.
  CloseTextComplements();
  if (RecordFillsDescription(trimStlb)) OpenDescription(holder.AddBeschreibung(), trimStlb);
}

// Handles the markers for basic (G) and alternative (A) groups, markup items and items, which
// differ only in the members passed in. Returns false for other kinds, and the callers then decide
// whether those are valid.
template <class Owner, class GroupNr, class LfdNr>
bool GAEB90Import::ReadAlternative(std::u16string_view kind, Owner& owner, GroupNr& (Owner::*groupNr)(),
                                 LfdNr& (Owner::*lfdNr)(), int& counter, const std::u16string& oz,
                                 int missingBasic, int missingAlternative, const char16_t* basicKey,
                                 const char16_t* alternativeKey) {
  std::u16string_view zz = TrimmedView(G90_Field::ZzNr);
  const bool missing = zz.empty();
  // A missing group number is stored as -1 and also reported and marked by an unknown element.
  if (missing) zz = u"-1";
  GAEB_ObjectBase* const object = &owner;
  if (Is(kind, u'G')) {
    // A basic entry starts the numbering anew and the alternatives after it count up from 1. An
    // explicit number sets the counter: G, A, A with 5, A gives 0, 1, 5 and 6.
    counter = 0;
    (owner.*lfdNr)() = 0;
    (owner.*groupNr)() = static_cast<int>(ReadLong(zz));
    if (missing) {
      Report(GAEB_SEVERITY_ERROR, object, missingBasic, LineText(), oz);
      object->NewUnknownElement(basicKey, u"1");
    }
    return true;
  }
  if (Is(kind, u'A')) {
    std::u16string alternative = Trimmed(G90_Field::ZzLfdNr);  // zz stays: the record is the same
    ++counter;
    if (!alternative.empty()) counter = static_cast<int>(ReadLong(alternative));
    else alternative = G90_Number(counter);
    (owner.*lfdNr)() = GAEB_StringToInt(GAEB_String(alternative.c_str()));
    (owner.*groupNr)() = static_cast<int>(ReadLong(zz));
    if (missing) {
      Report(GAEB_SEVERITY_ERROR, object, missingAlternative, LineText(), oz);
      object->NewUnknownElement(alternativeKey, u"1");
    }
    return true;
  }
  return false;
}

// Opens a group and, where they are missing, the groups above it. Items, notes and texts that
// follow belong to it until a record 31 closes it or another group is opened.
bool GAEB90Import::ReadRecord11() {
  ResetCurrentObjects();
  std::u16string oz = PrefixOz(ContinuedValue(u"OZ", 33, Field(G90_Field::Oz)));
  m_group = EnsureGroupPath(oz);
  if (!m_group) {
    Report(GAEB_SEVERITY_WARNING, m_lv, GAEB_MSG_G90_EMPTY_OZ_IN_GROUP, LineText());
    return true;
  }
  const std::u16string kind = Field(G90_Field::GroupKind);
  const std::u16string groupOz = FieldText(m_group->OZ());
  if (!ReadAlternative(kind, *m_group, &GAEB_LVBereich::ZZVGruppeNr, &GAEB_LVBereich::ZZVLfdNr,
                       m_groupAlternatives, groupOz, GAEB_MSG_G90_BASE_GROUP_WITHOUT_ASSIGNMENT,
                       GAEB_MSG_G90_ALTERNATIVE_GROUP_WITHOUT_ASSIGNMENT, u"_GAEB90_Grundgruppe", u"_GAEB90_Alternativgruppe") &&
      !Is(kind, u'N'))
    Report(GAEB_SEVERITY_ERROR, m_group, GAEB_MSG_G90_GROUP_KIND_WRONG, LineText(), groupOz);
  m_group->NewUnknownElement(u"_GAEB90_Kennwort", Field(G90_Field::Kennwort).c_str());
  return true;
}

bool GAEB90Import::ReadRecord31() {
  const std::u16string oz = JoinOzLevels(PrefixOz(ContinuedValue(u"OZ", 33, Field(G90_Field::Oz))));
  if (m_group) {
    // A group closed under the wrong OZ leaves no group open, so the items that follow find theirs
    // through their own OZ.
    if (!G90_OzIndex::SameKey(FieldText(m_group->OZ()), oz)) {
      Report(GAEB_SEVERITY_WARNING, m_group, GAEB_MSG_G90_GROUP_CLOSED_WRONGLY, LineText(), oz);
      m_group = nullptr;
    }
  } else {
    Report(GAEB_SEVERITY_WARNING, m_lv, GAEB_MSG_G90_GROUP_CLOSED_WRONGLY, LineText(), oz);
  }
  // Closing goes back to the group around this one. The cast gives null when the parent is the LV,
  // and then no group is open any more.
  if (m_group) m_group = dynamic_cast<GAEB_LVBereich*>(m_group->GetParentPointer());
  return true;
}

bool GAEB90Import::ReadRecord21() {
  ResetCurrentObjects();
  // The string is a member and reused, so the OZ of most items needs no new allocation. It holds
  // the OZ of this item until the next record 21.
  std::u16string& oz = m_itemOz;
  if ((!m_useZA77 || !m_file) && m_shortPrefix.empty() && m_losPrefix.empty()) {
    // No record 77 to look at and nothing to put in front: the field as it stands.
    const std::u16string_view field = FieldView(G90_Field::Oz);
    NoteLetters(field);
    NormalizeOzInto(field, oz);
  } else {
    const std::u16string given = PrefixOz(ContinuedValue(u"OZ", 34, Field(G90_Field::Oz)));
    NoteLetters(given);
    NormalizeOzInto(given, oz);
  }
  // The index slot of the OZ and, once the item is made, its creation-order slot are asked for
  // ahead: both tables of a large bill have left the caches by the next item.
  const std::uint32_t ozHash = G90_OzIndex::Hash(oz);
  m_itemIndex.Prefetch(ozHash);
  const std::u16string_view itemKind = FieldView(G90_Field::ItemKind);
  const std::u16string_view posArt1 = FieldView(G90_Field::PosArt1), posArt2 = FieldView(G90_Field::PosArt2);
  // The kinds Z, A and Y make a markup item; the rest are ordinary items and continue below.
  const bool surcharge = Is(itemKind, u'Z') || Is(itemKind, u'A') || Is(itemKind, u'Y');
  bool noLevel = false;
  GAEB_ObjectBase* parent = ItemParent(m_group, oz, noLevel);
  // Happens when the OZ has no level, as without an opening record; the record is then reported as
  // not taken over.
  if (!parent) return false;
  // ItemParent answers the LV or a group.
  auto* lv = parent->GetTypeId() == GAEB_LV::kTypeId ? static_cast<GAEB_LV*>(parent) : nullptr;
  auto* range = parent->GetTypeId() == GAEB_LVBereich::kTypeId ? static_cast<GAEB_LVBereich*>(parent) : nullptr;
  if (surcharge) {
    m_surcharge = lv ? lv->AddZuschlPosition() : range ? range->AddZuschlPosition() : nullptr;
    if (!m_surcharge) return false;
    GAEB_ZuschlPosition& item = *m_surcharge;
    m_sequence.Prefetch(&item);
    Set(item.OZ(), oz);
    m_itemIndex.Add(oz, &item, ozHash);
    // Kind Y is stored as P in the model, while Z and A are kept as written in the file.
    if (Is(itemKind, u'Y')) item.ZuschlArt() = u"P";
    else SetText(item.ZuschlArt(), itemKind);
    if (!item.Beschreibung) OpenNewDescription(item, false);
    // The kinds S and N are valid too, but say nothing about alternatives, so only a letter
    // outside G, A, S and N is reported.
    if (!ReadAlternative(posArt1, item, &GAEB_ZuschlPosition::ZZGruppeNr, &GAEB_ZuschlPosition::ZZLfdNr,
                         m_surchargeAlternatives, oz,
                         GAEB_MSG_G90_BASE_MARKUP_WITHOUT_ASSIGNMENT,
                         GAEB_MSG_G90_ALTERNATIVE_MARKUP_WITHOUT_ASSIGNMENT,
                         u"_GAEB90_Grundposition", u"_GAEB90_Alternativposition") &&
        !Is(posArt1, u'S') && !Is(posArt1, u'N'))
      Report(GAEB_SEVERITY_ERROR, &item, GAEB_MSG_G90_MARKUP_KIND1_WRONG, LineText(), oz);
    if (Is(posArt2, u'E')) item.Bedarf() = u"E";
    else if (Is(posArt2, u'M')) item.Bedarf() = u"M";
    else if (!Is(posArt2, u'N')) Report(GAEB_SEVERITY_ERROR, &item, GAEB_MSG_G90_MARKUP_KIND2_INVALID, LineText(), std::u16string(posArt2), oz);
    if (Is(FieldView(G90_Field::LeadFlag), u'L')) Report(GAEB_SEVERITY_WARNING, &item, GAEB_MSG_G90_MARKUP_CANNOT_LEAD, LineText(), oz);
    const std::u16string_view supplement = TrimmedView(G90_Field::NachtrNr);
    if (!supplement.empty()) SetText(item.NachtrNr(), supplement);
    if (Is(FieldView(G90_Field::OmitFlag), u'R')) item.Entf() = u"J";
    Register(&item);  // nothing above registers objects: the numbering is as if it came first
    return true;
  }
  m_position = lv ? lv->AddPosition() : range ? range->AddPosition() : nullptr;
  if (!m_position) return false;
  // ItemParent may have found or made another group than the current one. It becomes current, so
  // the next item and its notes start from there.
  if (range) m_group = range;
  GAEB_Position& item = *m_position;
  m_sequence.Prefetch(&item);
  Set(item.OZ(), oz);
  m_itemIndex.Add(oz, &item, ozHash);
  if (Is(posArt1, u'S')) item.StPos() = u"J";
  if (Is(itemKind, u'E')) item.Bezuschl() = u"J";
  if (!item.Beschreibung) OpenNewDescription(item, true);
  const double sign = FieldView(G90_Field::MengeSign) == u"-" ? -1.0 : 1.0;
  const std::u16string_view quantity = TrimmedView(G90_Field::Menge), unit = TrimmedView(G90_Field::Unit);
  if (!quantity.empty()) {
    // Quantities have three implied decimals: "12500" becomes 12.5. Text that is no number is kept
    // as it stands instead of being read as a wrong value.
    if (IsNumberField(G90_Field::Menge, u"Position", u"Menge"))
      item.Menge() = ToDouble(quantity) * 0.001 * sign;
    else
      KeepNoNumber(item.Menge(), G90_Field::Menge);
  } else if (unit == u"psch") {
    // A lump-sum item often carries no quantity in the file, and counts as one unit.
    item.Menge() = 1.0;
  }
  if (!unit.empty()) SetText(item.ME(), unit);
  if (!ReadAlternative(posArt1, item, &GAEB_Position::ZZGruppeNr, &GAEB_Position::ZZLfdNr,
                       m_positionAlternatives, oz,
                       GAEB_MSG_G90_BASE_ITEM_WITHOUT_ASSIGNMENT,
                       GAEB_MSG_G90_ALTERNATIVE_ITEM_WITHOUT_ASSIGNMENT,
                       u"_GAEB90_Grundposition", u"_GAEB90_Alternativposition") &&
      !Is(posArt1, u'S') && !Is(posArt1, u'N'))
    Report(GAEB_SEVERITY_ERROR, &item, GAEB_MSG_G90_ITEM_KIND1_WRONG, LineText(), oz);
  if (Is(posArt2, u'E')) item.Bedarf() = u"E";
  else if (Is(posArt2, u'M')) item.Bedarf() = u"M";
  else if (!Is(posArt2, u'N')) Report(GAEB_SEVERITY_ERROR, &item, GAEB_MSG_G90_ITEM_KIND2_INVALID, LineText(), std::u16string(posArt2), oz);
  if (Is(FieldView(G90_Field::LeadFlag), u'L')) item.LeitBeschr() = u"J";
  // The breakdown flag has a meaning only if a record 06 announced price shares before, so it is
  // ignored otherwise.
  if (m_shareCount > 0 && Is(FieldView(G90_Field::EpAufglFlag), u'X')) item.EPAufgl() = u"J";
  const std::u16string_view wieVor = FieldView(G90_Field::WieVor);
  if (Is(wieVor, u'B')) item.BezugBeschr() = u"B";
  else if (Is(wieVor, u'W')) item.BezugBeschr() = u"W";
  else if (Is(wieVor, u'A')) item.NewUnknownElement(u"_GAEB90_WIEVOR", u"A"), item.BezugAusfNr() = -1;
  else if (!IsBlank(wieVor)) Report(GAEB_SEVERITY_ERROR, &item, GAEB_MSG_G90_AS_BEFORE_INVALID, LineText(), std::u16string(wieVor), oz);
  if (Is(FieldView(G90_Field::FrMengeFlag), u'X')) item.FrMenge() = u"J";
  const std::u16string_view supplement = TrimmedView(G90_Field::NachtrNr);
  if (!supplement.empty()) SetText(item.NachtrNr(), supplement);
  if (Is(FieldView(G90_Field::OmitFlag), u'R')) item.Entf() = u"J";
  // Comes last as in the markup branch; nothing between Add and this line may look the item up,
  // since FindItem needs its creation number.
  Register(&item);
  return true;
}

// The closing steps of an import, run once after the records. They also run when the reading
// failed, so the model always has its GAEBInfo and the message about a missing closing record.
void GAEB90Import::Finish() {
  m_column = 1;  // about the file as a whole
  if (!m_closingRecord) Report(GAEB_SEVERITY_ERROR, &m_root, GAEB_MSG_G90_CLOSING_RECORD_MISSING);
  if (!m_closingRecord && m_openingRecord) {
    // Without its closing record the file was cut short: what stands before is no whole bill.
    // (Without an opening record it is no GAEB 90 file at all, and the read fails as such.)
    const std::u16string line = G90_Number(m_line + 1);
    m_root.readStop.Set(u"Die Datei endet vorzeitig: der Schlusssatz 99 fehlt (Zeile " + line + u", Spalte 1).",
                        m_line + 1, 1);
  }
  if (!m_root.GAEBInfo) m_root.AddGAEBInfo();
  if (GAEB_GAEBInfo* info = m_root.GAEBInfo) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[48], time[48];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
    std::snprintf(date, sizeof date, "%02d.%02d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
    info->Version() = u"1.2";
    info->VersMon() = 3;
    info->VersJahr() = 2002;
    info->Datum() = GAEB_String(date).GetWide();
    info->Uhrzeit() = GAEB_String(time).GetWide();
    info->ProgSystem() = u"GAEB Kestrak V3.11 G90 R20090216";
    info->ProgName() = u"/ GAEB 90 Import";
    info->Zertifikat() = u"N";
    info->Zeichensatz() = m_root.GetOptions().targetOem ? u"OEM" : u"ANSI";
    info->NewUnknownElement(u"_Gaeb90", u"1");
  }
  // Texts not followed by a T9 are still waiting here and are stored as texts at the end of the
  // file.
  if (!m_t1Text.empty() || !m_t2Text.empty()) StoreContractTexts(false);
  // Only records 79 leave parameters to convert: without them the walk would find none.
  if (m_root.Vergabe && m_stlbParameters) ConvertStlbParameters(m_root.Vergabe);
  // Letters in an item OZ make every level alphanumeric.
  if (m_lettersInOz && m_root.Vergabe && m_root.Vergabe->LV && m_root.Vergabe->LV->LVInfo)
    for (GAEB_ObjectBase* o = m_root.Vergabe->LV->LVInfo->LVGlied; o; o = o->GetNextSameType())
      static_cast<GAEB_LVGlied*>(o)->Format() = u"A";
  // PrjInfo is moved first because GAEBInfo is then placed directly in front of it.
  if (m_root.PrjInfo) m_root.MoveChildBefore(m_root.PrjInfo, nullptr);
  if (m_root.GAEBInfo) m_root.MoveChildBefore(m_root.GAEBInfo, m_root.PrjInfo);
  if (GAEB_Vergabe* vergabe = m_root.Vergabe) {
    if (vergabe->VergabeInfo) vergabe->MoveChildBefore(vergabe->VergabeInfo, nullptr);
    if (vergabe->m_DP.HasValue()) vergabe->MoveChildBefore(&vergabe->DP(), nullptr);
    if (vergabe->LV && vergabe->LV->LVInfo) vergabe->LV->MoveChildBefore(vergabe->LV->LVInfo, nullptr);
  }
}

namespace {

// The import over the root's model: `read` reads the records, then the closing steps run.
template <class Read>
bool ImportGaeb90(GAEB_GAEB_Root& root, GAEB_Progress* progress, Read read) {
  // The root may be a model of another kind; in that case nothing is read and the result is false.
  auto* model = dynamic_cast<GAEB_GAEB*>(&root);
  if (!model) return false;
  // An earlier import into the same root may have left its note about a cut file, which would
  // otherwise seem to belong to this one.
  model->readStop.Clear();
  GAEB90Import reader(*model, progress);
  const bool result = read(reader);
  // Runs whatever the reading returned, and the result of the reading stays the result of the
  // import.
  reader.Finish();
  return result;
}

}  // namespace

bool GAEB_GAEB_Root::ReadGaeb90(const char16_t* path, GAEB_Progress* progress) {
  return ImportGaeb90(*this, progress, [&](GAEB90Import& reader) { return reader.ReadLines(path); });
}

// The caller keeps the file and closes it. The name appears only in messages, so null is allowed
// and becomes an empty text.
bool GAEB_GAEB_Root::ReadGaeb90(std::FILE* file, const char16_t* name, GAEB_Progress* progress) {
  return ImportGaeb90(*this, progress,
                      [&](GAEB90Import& reader) { return reader.ReadLines(file, name ? name : u""); });
}
