// The GAEB 90 reader: 80-column records into the GAEB 90/2000 model. Reached through the GAEB 2000
// reader's ReadFile when the file is GAEB 90 and the root's option "enableGaeb90" is on.
#pragma once

#include <utility>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>
#include <cstdio>
#include <string>
#include <string_view>

#include "gaeb/formats/G90_Records.h"
#include "gaeb/formats/GAEB_ObjectTable.h"
#include "gaeb/model/GAEB_Error.h"

class GAEB_GAEB;
class GAEB_GAEB_Root;
class GAEB_ObjectBase;
class GAEB_NumAlphanum;
class GAEB_Progress;
class GAEB_LV;
class GAEB_LVInfo;
class GAEB_LVBereich;
class GAEB_Vergabe;
class GAEB_Position;
class GAEB_ZuschlPosition;
class GAEB_Beschreibung;

// One OZ split by the LVGlied entries: the counted (non-index) levels, and per slot where in the
// OZ the part up to and including the level ends and where the level's own characters lie. The
// index lands in the slot after the last counted level. Slots not reached stay empty.
struct G90_OzParts {
  static constexpr int kMaxLevels = 10;
  int levels = 0;
  std::array<std::size_t, kMaxLevels> prefixEnd{};
  std::array<std::size_t, kMaxLevels> partStart{};
  std::array<std::size_t, kMaxLevels> partLength{};

  std::u16string_view Prefix(std::u16string_view oz, int slot) const {
    return oz.substr(0, prefixEnd[static_cast<std::size_t>(slot)]);
  }
  std::u16string_view Part(std::u16string_view oz, int slot) const {
    const auto at = static_cast<std::size_t>(slot);
    return partLength[at] == 0 ? std::u16string_view() : oz.substr(partStart[at], partLength[at]);
  }
};

// Physical-line limit of the reader: a longer line is cut there and its rest read as the next.
inline constexpr int G90_LINE_BUFFER = 200;
// Characters of one text the reader builds from lines (long text, designation, contract text,
// STLB values); later lines of that text are dropped and reported once per file.
inline constexpr std::size_t G90_MAX_TEXT = 100000;

// The order in which the reader made its groups and items: a number per object, the next one for
// each object added first.
class G90_CreationOrder {
 public:
  // Numbers `object` next unless it has a number.
  void Add(const GAEB_ObjectBase* object) { m_numbers.Insert(object, m_numbers.Count()); }
  // The number of `object`, null when it has none.
  const std::size_t* Find(const GAEB_ObjectBase* object) const { return m_numbers.Find(object); }
  // Asks for the slot Add(object) will look at first.
  void Prefetch(const GAEB_ObjectBase* object) const { m_numbers.Prefetch(object); }

 private:
  GAEB_ObjectTable<std::size_t> m_numbers;
};

// Objects by OZ key (blanks as the digit 0, letters folded), in the order they were added under
// each key; looked up by a whole key or by every start of one. Open addressing over a table of at
// least twice its keys, with the keys' units in one buffer and no block per key: a node-based map
// with a string block per key missed the caches at every item of a large bill.
class G90_OzIndex {
 public:
  // The unit as it stands in a key.
  static char16_t Fold(char16_t ch) {
    if (ch == u' ') return u'0';
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
  }
  // Whether the two OZs have the same key.
  static bool SameKey(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
  }

  // Adds `object` behind the objects of the key of `oz`.
  void Add(std::u16string_view oz, GAEB_ObjectBase* object) { Add(oz, object, Hash(oz)); }
  // The same with Hash(oz) known: a record asks for the key's slot first (Prefetch) and adds
  // once it has made its object, as the table of a large bill has left the caches.
  void Add(std::u16string_view oz, GAEB_ObjectBase* object, std::uint32_t hash);
  static std::uint32_t Hash(std::u16string_view oz) {
    std::uint64_t state = kSeed;
    for (const char16_t ch : oz) state = Step(state, ch);
    return Finish(state, oz.size());
  }
  // A hint only: the table may still grow before the key is added.
  void Prefetch(std::uint32_t hash) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash >> m_shift], 1);
  }
  // Objects added so far.
  std::size_t Count() const { return m_count; }
  // Calls f(object) for the objects of the key of `oz` in the order they were added.
  template <class F>
  void ForEach(std::u16string_view oz, F f) const {
    std::uint64_t state = kSeed;
    for (const char16_t ch : oz) state = Step(state, ch);
    Visit(FindEntry(oz, Finish(state, oz.size())), f);
  }
  // The same for the key of every start of `oz` that is not empty, the shortest first.
  template <class F>
  void ForEachStart(std::u16string_view oz, F f) const {
    std::uint64_t state = kSeed;
    for (std::size_t length = 1; length <= oz.size(); ++length) {
      state = Step(state, oz[length - 1]);
      Visit(FindEntry(oz.substr(0, length), Finish(state, length)), f);
    }
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::uint64_t kSeed = 0xCBF29CE484222325ull;
  // One unit more of a key's hash, so that every start of a key is hashed on the way.
  static std::uint64_t Step(std::uint64_t state, char16_t ch) { return (state ^ Fold(ch)) * 0x100000001B3ull; }
  static std::uint32_t Finish(std::uint64_t state, std::size_t length) {
    state ^= length;
    state ^= state >> 31;
    state *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(state >> 32);
  }
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = kNone;
  };
  struct Entry {
    std::uint32_t keyStart;
    std::uint32_t keyLength;
    GAEB_ObjectBase* first;
    // Objects after the first as a chain through m_more, from its head to its tail: one key
    // rarely has more than one.
    std::uint32_t moreHead;
    std::uint32_t moreTail;
  };
  struct More {
    GAEB_ObjectBase* object;
    std::uint32_t next;
  };
  // The entry of the key of `oz` with that hash, else kNone.
  std::uint32_t FindEntry(std::u16string_view oz, std::uint32_t hash) const;
  // The slot of the key of `oz`, or the empty one where it would go.
  std::size_t SlotIndex(std::u16string_view oz, std::uint32_t hash) const;
  template <class F>
  void Visit(std::uint32_t entry, F& f) const {
    if (entry == kNone) return;
    const Entry& e = m_entries[entry];
    f(e.first);
    for (std::uint32_t more = e.moreHead; more != kNone; more = m_more[more].next) f(m_more[more].object);
  }
  void Grow();
  std::vector<Slot> m_slots;
  int m_shift = 32;
  std::vector<Entry> m_entries;
  std::u16string m_units;  // the keys, folded, one after the other
  std::vector<More> m_more;
  std::size_t m_count = 0;
};

class GAEB90Import {
 public:
  GAEB90Import(GAEB_GAEB& root, GAEB_Progress* progress);
  GAEB90Import(const GAEB90Import&) = delete;
  GAEB90Import& operator=(const GAEB90Import&) = delete;

  bool ReadLines(const char16_t* path);
  // The records of an open stream, read from its start and left open; `path` names it in
  // messages.
  bool ReadLines(std::FILE* file, const char16_t* path);
  // Steps after the last record, run also when reading failed.
  void Finish();
  bool SawClosingRecord() const { return m_closingRecord; }

 private:
  // The record handlers answer whether the record was taken over.
  using Handler = bool (GAEB90Import::*)();
  struct HandlerEntry {
    std::string_view type;
    Handler handler;
  };
  static const HandlerEntry kHandlers[];

  // `stored` receives the number of characters the line holds (NUL bytes included), the rest of
  // the buffer zeros; `plain` whether they are 80 columns without NUL, CR or LF (false where
  // that was not looked at).
  bool ReadLine(std::array<char, G90_LINE_BUFFER>& buffer, int& stored, bool& plain);
  // The next byte of m_file, or EOF; the file is read in blocks.
  int NextByte() {
    if (m_blockNext == m_blockFilled && !RefillBlock()) return EOF;
    return m_block[m_blockNext++];
  }
  bool RefillBlock();
  // The offset in the file of the next byte to be read.
  long Position() const { return m_blockStart + static_cast<long>(m_blockNext); }
  bool NextLine();
  // With "gaeb90useZA77": the value of a following record 77 whose keyword is `keyword`
  // (columns 20 to `last`), else `own`. The record 77 is still read as a line of its own.
  std::u16string ContinuedValue(const char16_t* keyword, int last, std::u16string own);
  // The bytes IsNonEmptyLine looks at: the record and the line break behind it.
  static constexpr int kLineScan = 82;
  bool IsNonEmptyLine();
  // Whether the line's 80 columns hold no NUL and no line break: then the frame checks find
  // nothing to repair in a line of exactly 80 characters.
  bool IsPlainRecord() const;
  // Whether the field holds digits only (blanks around them allowed); else an error names the
  // value with its line and column, and the caller leaves the number out.
  bool IsNumberField(G90_Field field, const char16_t* object, const char16_t* element);
  // Stores the field's text into a number field whose value it is not (reported already).
  void KeepNoNumber(GAEB_NumAlphanum& target, G90_Field field);
  void DispatchRecord();
  [[gnu::cold]] void UndefinedType(int number, bool everyTime);
  [[gnu::cold]] void NotTakenOver(const std::string& type, int number);

  // Columns of the current record, 1-based and inclusive, as wide text read from code page 850
  // (up to a NUL in the column). Only while a record is dispatched: the views point into the
  // record's wide form and last until the next record.
  std::u16string_view ColumnView(int first, int last) const;
  std::u16string Column(int first, int last) const { return std::u16string(ColumnView(first, last)); }
  // A field of the current record; empty when the record has none. A message that follows is
  // about the field (its column becomes the current one).
  std::u16string_view FieldView(G90_Field field) const;
  std::u16string Field(G90_Field field) const { return std::u16string(FieldView(field)); }
  // Without blanks at either end.
  std::u16string_view TrimmedView(G90_Field field) const;
  std::u16string Trimmed(G90_Field field) const { return std::u16string(TrimmedView(field)); }
  // ReadLong of Column(first, last), read from the bytes.
  long ColumnLong(int first, int last) const;
  // ColumnLong of the record number's columns.
  long RecordNumber() const;
  // The record's bytes as wide text, once per record: every field is a view into it.
  void DecodeRecord();
  // Sets the field to the text (up to a NUL in it, as a C string would end).
  void SetText(GAEB_NumAlphanum& field, std::u16string_view text);
  // GAEB_ToDouble of the text.
  double ToDouble(std::u16string_view text);

  // Cold: the paths to a message (and the texts made for it) leave the handlers' hot code, which
  // every record of a large file runs through anew.
  [[gnu::cold]] void Report(int severity, GAEB_ObjectBase* object, int index, const std::u16string& a1 = {},
              const std::u16string& a2 = {}, const std::u16string& a3 = {});
  std::u16string LineText() const;

  GAEB_Vergabe* EnsureVergabe();
  GAEB_LV* EnsureLv(bool warn);
  void ResetCurrentObjects();

  bool ReadRecord00();
  bool ReadRecord01();
  bool ReadRecord02();
  bool ReadRecord03();
  bool ReadRecord04();
  bool ReadRecord06();
  bool ReadRecord08();
  bool ReadRecord10();
  bool ReadRecord11();
  bool ReadRecord12();
  bool ReadRecord20();
  bool ReadRecord21();
  bool ReadRecord22() { return ReadItemData(false); }
  bool ReadRecord23() { return ReadItemData(true); }
  bool ReadItemData(bool offer);
  bool ReadRecord25() { return ReadTextLine(false); }
  bool ReadRecord26() { return ReadTextLine(true); }
  bool ReadTextLine(bool longText);
  void CloseTextComplements();
  bool EnsureDescription();
  bool ReadRecord07();
  bool ReadRecord24();
  bool ReadRecord27();
  bool ReadRecord28();
  bool ReadRecord29();
  bool ReadRecord32();
  bool ReadRecord34();
  bool ReadRecord35();
  bool ReadRecord41();
  bool ReadRecord42();
  bool ReadRecord75();
  bool ReadRecord79();
  void ConvertStlbParameters(GAEB_ObjectBase* object);
  void ConvertStlbParameter(GAEB_Beschreibung& description, const std::u16string& name);
  bool ReadRecord30();
  bool ReadRecord31();
  bool ReadRecord33();
  bool ReadRecordT0();
  bool ReadRecordT1();
  bool ReadRecordT2();
  bool ReadRecordT9();
  void StoreContractTexts(bool beforeOpening);
  // Totals of records 33, 34 and 99 onto a Los group, LosGr or LVInfo.
  template <class Target>
  void ReadTotals(Target& target);
  double Amount(G90_Field field, G90_Field sign, double scale) const;
  double DiscountAmount() const;
  bool ReadRecord99();
  bool ReadFreeRecord();
  bool ReadAddress(bool client);
  using NameLines = std::pair<std::u16string, std::u16string>;
  static NameLines SplitName(const std::u16string& name);

  // OZ machinery.
  std::u16string PrefixOz(std::u16string oz) const;
  void SplitOz(std::u16string_view oz, G90_OzParts& parts) const;
  // The LVGlied entries as SplitOz walks them: read once and again after a record 00 or for
  // another LVInfo (only the record 00 adds entries).
  struct OzLevel {
    std::size_t length;
    bool index;
  };
  const std::vector<OzLevel>& OzLevels() const;
  mutable std::vector<OzLevel> m_levels;
  mutable const GAEB_LVInfo* m_levelsInfo = nullptr;
  mutable bool m_levelsKnown = false;
  std::u16string NormalizeOz(std::u16string_view oz) const;
  void NormalizeOzInto(std::u16string_view oz, std::u16string& result) const;
  // The OZ of the record 21 being read, its block kept for the next item's.
  std::u16string m_itemOz;
  std::u16string JoinOzLevels(std::u16string_view oz);
  // The item of the wanted kind (positions or surcharge items) below the container, as a walk in
  // child order finds it: the first child that is a group whose OZ starts the OZ is descended into
  // for good, the first item with the OZ is the answer.
  GAEB_ObjectBase* FindItem(bool surcharge, GAEB_ObjectBase* container, std::u16string_view oz) const;
  void Register(GAEB_ObjectBase* object) { m_sequence.Add(object); }
  std::vector<std::size_t> SequencePath(GAEB_ObjectBase* object) const;
  GAEB_LVBereich* FindGroup(GAEB_ObjectBase* container, std::u16string_view oz) const;
  GAEB_LVBereich* FindGroupIn(GAEB_ObjectBase* container, std::u16string_view oz) const;
  GAEB_LVBereich* EnsureGroupPath(std::u16string_view oz);
  GAEB_LVBereich* AddGroup(GAEB_ObjectBase* parent, std::u16string_view oz);
  GAEB_ObjectBase* ItemParent(GAEB_ObjectBase* container, std::u16string_view oz, bool& noLevel);
  void NoteLetters(std::u16string_view oz);
  // Adds a description to the object, applies the STLB number and the TA/TB flags of the record
  // and drops it again when it stayed empty.
  void OpenDescription(GAEB_Beschreibung* description, bool trimStlb);
  // The same for a new holder: a description the record leaves empty is not made at all (a
  // text line makes it later, behind what the holder has by then, as a dropped one would be).
  template <class Holder>
  void OpenNewDescription(Holder& holder, bool trimStlb);
  // Whether the record gives a description any value (reads the fields OpenDescription reads).
  bool RecordFillsDescription(bool trimStlb) const;
  // Basic ("G") and alternative ("A") numbering of groups and items into the owner's two
  // numbering fields; false for any other kind, which leaves the fields unmade.
  template <class Owner, class GroupNr, class LfdNr>
  bool ReadAlternative(std::u16string_view kind, Owner& owner, GroupNr& (Owner::*groupNr)(),
                       LfdNr& (Owner::*lfdNr)(), int& counter, const std::u16string& oz,
                       int missingBasic, int missingAlternative, const char16_t* basicKey,
                       const char16_t* alternativeKey);

  GAEB_GAEB& m_root;
  GAEB_Progress* m_progress;
  bool m_openingRecord = false;
  bool m_phase84 = false;
  bool m_closingRecord = false;
  bool m_useZA77, m_useZA75, m_useT2;
  std::u16string m_losPrefix;
  std::u16string m_shortPrefix;
  int m_shareCount = 0;
  int m_line = 0;
  // Column (from 1) of what a message of the current record is about: the record's start, or
  // the field read last.
  mutable int m_column = 1;
  std::string m_type;  // the current record's type as "00".."99" or "T0".."T9"
  const G90_RecordLayout* m_record = nullptr;  // the layout of m_type; null for none
  // Per field id of m_record its first and last column, 0 for none.
  const unsigned char* m_fieldColumns = nullptr;
  int m_slot = -1;  // RecordSlot of m_type
  std::array<char16_t, G90_RECORD_LENGTH> m_wide{};  // the current record read as wide text
  bool m_wideHasNul = false;
  bool m_recordPlain = false;  // the record being dispatched is known to hold no NUL
  GAEB_MessageCap m_cap;  // a damaged file of many lines must not flood the model's list
  bool m_textLimitReported = false;
  bool m_stlbParameters = false;  // a record 79 was read
  // False (and reported once) when appending `added` characters to `text` passes G90_MAX_TEXT.
  bool TextRoom(const std::u16string& text, std::size_t added);
  std::array<char, G90_LINE_BUFFER> m_buffer{};
  std::array<char, G90_LINE_BUFFER> m_peek{};
  int m_stored = 0;  // characters of m_buffer and m_peek as read
  int m_peekStored = 0;
  bool m_plain = false, m_peekPlain = false;
  bool m_hasPeek = false;
  // Whether bytes behind the first 88 of m_buffer, m_peek may be other than zero.
  bool m_bufferLong = true, m_peekLong = true;
  std::FILE* m_file = nullptr;
  static constexpr std::size_t kBlock = 1 << 16;
  std::vector<unsigned char> m_block;
  std::size_t m_blockNext = 0;
  std::size_t m_blockFilled = 0;
  long m_blockStart = 0;  // file offset of m_block[0]
  std::array<bool, 100> m_undefinedReported{};
  std::array<bool, 100> m_notTakenOverReported{};
  GAEB_LV* m_lv = nullptr;
  GAEB_LVInfo* m_lvInfo = nullptr;
  GAEB_LVBereich* m_group = nullptr;
  GAEB_Position* m_position = nullptr;
  GAEB_ZuschlPosition* m_surcharge = nullptr;
  GAEB_Beschreibung* m_description = nullptr;
  GAEB_ObjectBase* m_note = nullptr;
  GAEB_ObjectBase* m_subDescription = nullptr;
  GAEB_ObjectBase* m_execution = nullptr;
  bool m_record42 = false;
  bool m_lettersInOz = false;
  // Counters of alternatives: per reader, so that files do not depend on what was read before.
  int m_groupAlternatives = 0, m_positionAlternatives = 0, m_surchargeAlternatives = 0;
  // Groups by OZ key in creation order: FindGroup looks here instead of walking the tree, then
  // picks the candidate first in child order below the container.
  G90_OzIndex m_groupIndex;
  // Positions and surcharge items by OZ key in creation order.
  G90_OzIndex m_itemIndex;
  // FindGroup's last answer.
  struct FoundGroup {
    const GAEB_ObjectBase* container = nullptr;
    std::size_t groupCount = 0;
    std::u16string oz;
    GAEB_LVBereich* group = nullptr;
  };
  mutable FoundGroup m_lastFoundGroup;
  // Creation order of groups and items; the reader only appends, so among siblings it is the
  // child order.
  G90_CreationOrder m_sequence;
  std::u16string m_t1Text, m_t2Text;
  // Text complement state per text kind (0 short text, 1 long text).
  struct TextState {
    std::uint64_t lastKey = 0;  // units from bit 0, 16 each, and their number from bit 48
    GAEB_Beschreibung* owner = nullptr;
    int line = 0;
    bool markOpened = false;
    bool bodyClosed = true;
    // The text being built, written into `field` when another field is started or reading
    // ends, so that a text of many lines is not copied once per line.
    GAEB_NumAlphanum* field = nullptr;
    std::u16string pending;
  };
  void FlushText(TextState& state);
  std::array<TextState, 2> m_text;
  // A field value or number being handed on as a C string, kept for its block.
  std::u16string m_cText;
};

// "d.m.y" as "dd.mm.yyyy"; a two-digit year up to 80 is 20yy, a larger one 19yy. Empty when
// fewer than three numbers can be read.
std::u16string G90_ConvertDate(std::u16string_view text);
