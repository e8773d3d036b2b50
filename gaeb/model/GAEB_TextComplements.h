// Text complements of a long text: places the client (kind A) or the bidder (kind B) fills in,
// written in the plain form of a long text as
//   "[T" + kind letter + number + caption + "[" + body + "]" + tail + "]"
// with a two-digit number or "KN" + number + ";". A GAEB_TextComplements list splits the plain
// text of its long-text field into text parts and complements, lets callers read and edit them
// and rebuilds the long text (always plain, marks normalised) with BuildText().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_String.h"

class GAEB_LVText;
class GAEB_Object;
class GAEB_TextComplements;

inline constexpr int GAEB_PART_TEXT = 1;
inline constexpr int GAEB_PART_COMPLEMENT = 2;

// One part: a run of plain text, or a complement with its mark.
struct GAEB_TextPart {
  int kind = 0;             // GAEB_PART_TEXT or GAEB_PART_COMPLEMENT
  std::u16string text;      // the text of a text part, the body of a complement
  char16_t kindLetter = u'A';  // "A"/"B" as written ("a"/"b" with lower-case marks allowed)
  std::u16string markLabel;  // the complement's number as text
  std::u16string caption;   // between the number and the inner "["
  std::u16string tail;      // between the inner "]" and the closing "]"
};

// The parts of a list in blocks that never move, so that answered texts survive appending. A
// parse that knows how many parts it makes puts them all in one block: a long text's parts
// were one allocation each, and an empty list is one word.
class GAEB_TextPartList {
 public:
  GAEB_TextPartList() = default;
  ~GAEB_TextPartList() { clear(); }
  GAEB_TextPartList(const GAEB_TextPartList&) = delete;
  GAEB_TextPartList& operator=(const GAEB_TextPartList&) = delete;

  bool empty() const { return m_head == nullptr; }
  std::size_t size() const { return m_head ? m_head->total : 0; }
  // Part i, which must exist.
  GAEB_TextPart& operator[](std::size_t i) const {
    Block* block = m_head;
    while (i >= block->count) {
      i -= block->count;
      block = block->next;
    }
    return block->Parts()[i];
  }
  // Appends a part as GAEB_TextPart{} makes it. Where a new block is needed it takes room for
  // `expectedSize` parts in all (at least twice as many as held, at least one).
  GAEB_TextPart& emplace_back(std::size_t expectedSize = 0);
  void clear() {
    if (m_head) Release();
  }

 private:
  // A block's head, followed by room for `capacity` parts.
  struct Block {
    Block* next = nullptr;
    std::size_t count = 0;  // parts made in this block
    std::size_t capacity = 0;
    std::size_t total = 0;  // the first block's: parts in all blocks
    Block* last = nullptr;  // the first block's: the block appended to
    GAEB_TextPart* Parts() { return reinterpret_cast<GAEB_TextPart*>(this + 1); }
  };
  void Release();
  Block* m_head = nullptr;
};

// Seams to the places that live with the description element and the STLB-Bau texts. They
// start as GAEB_MarkBidderDescription and GAEB_DecodeStlbBau (GAEB_Stlb.h); null members do
// nothing. They are process-wide; tests that replace them restore them.
struct GAEB_TextComplementsHooks {
  // The long text of a description (type id 119) holds a bidder complement: the description
  // records it in its member "LangtextTB" ("J").
  void (*markBidderDescription)(GAEB_Object& description) = nullptr;
  // Tried when a parse found no complement: may replace the list's parts by complements built
  // from the description's STLB-Bau records; true when it applied.
  bool (*decodeStlbBau)(GAEB_TextComplements& list) = nullptr;
};
GAEB_TextComplementsHooks& GAEB_GetTextComplementsHooks();

// Hands a long-text field whose text holds a bidder complement to the description hook when the
// field's parent is a description (type id 119).
void GAEB_NoteBidderText(GAEB_LVText& field);

class GAEB_TextComplements {
 public:
  GAEB_TextComplements() = default;
  ~GAEB_TextComplements() { Clear(); }
  GAEB_TextComplements(const GAEB_TextComplements&) = delete;
  GAEB_TextComplements& operator=(const GAEB_TextComplements&) = delete;

  // The long-text field the list belongs to; set once by the field.
  void SetOwner(GAEB_LVText* owner) { m_owner = owner; }
  GAEB_LVText* GetOwner() const { return m_owner; }

  // Drops all parts and both flags; the next getter parses the owner's text again. Every change
  // of the owner's value calls it.
  void Clear();
  // Drops all parts and both flags but counts as parsed: for a decode that fills the list.
  void ClearParts();
  // Parses the owner's plain text (an empty text without owner) unless already parsed.
  void EnsureParsed();
  bool IsParsed() const { return m_parsed; }
  // The parts are those of a getter's parse of the owner's text that reported nothing and
  // changed nothing else (no STLB-Bau decode, no bidder mark handed on) and no setter changed
  // since: dropping them (Clear) loses nothing, the next getter's parse gives them again.
  bool IsPlainParse() const { return m_plainParse; }
  // Appends the parts of a plain text. Broken marks are reported on the owner (warnings 47 and
  // 48, code 111); they never stop the parse. Marks "[Ta"/"[Tb" count while the owner's root
  // allows lower-case marks. A text without complements then tries the STLB-Bau decode.
  void Parse(const char16_t* text);

  // Only the flags: a long text held as ANSI RTF bytes whose quick reading shows well-formed
  // complements gets them (and hands a bidder mark on) without its parts; its parts are made
  // when first asked for, as the parse would have made them.
  bool HasBidderComplements();
  bool HasOwnerComplements();
  int GetCount();
  // The whole text of a list whose one text part is not made yet (a plain text that cannot hold
  // a mark), read from the owner's value in place: what GetText(0) would answer, without the
  // copy the part is. False where the parts are needed; valid while the owner's value stays.
  bool PendingText(std::u16string_view& text);
  // GAEB_PART_TEXT or GAEB_PART_COMPLEMENT; 0 out of range.
  int GetPartKind(int i);
  bool IsComplement(int i) { return GetPartKind(i) == GAEB_PART_COMPLEMENT; }
  // Texts of part i, valid until the part changes or the list is cleared; empty out of range.
  const char16_t* GetText(int i);
  // A blank out of range.
  char16_t GetKindLetter(int i);
  bool IsBidder(int i);
  // A label whose value is below 100 is first rewritten as two digits ("7" -> "07", a label
  // without digits "00").
  const char16_t* GetMarkLabel(int i);
  const char16_t* GetCaption(int i);
  const char16_t* GetTail(int i);

  // Append a part (kind letter "A", empty texts), mark the list parsed, answer its index.
  int AddPart(int kind);
  int AddTextPart() { return AddPart(GAEB_PART_TEXT); }
  int AddComplement() { return AddPart(GAEB_PART_COMPLEMENT); }

  // Setters answer false out of range. "B"/"b" sets the bidder flag, "A"/"a" the owner flag.
  bool SetKind(int i, char letter);
  bool SetBidder(int i) { return SetKind(i, 'B'); }
  bool SetText(int i, const char16_t* text);
  bool SetMarkLabel(int i, const char16_t* label);
  bool SetMarkLabel(int i, int number);
  bool SetCaption(int i, const char16_t* caption);
  bool SetTail(int i, const char16_t* tail);

  // Rebuilds the plain long text from the parts with normalised marks and stores it as the
  // owner's value, which clears this list (it is parsed anew when next used). A list without
  // parts answers an empty text and leaves the owner alone. A bidder complement under a
  // description is handed to the description hook.
  [[nodiscard]] GAEB_String BuildText();

  // The STLB-Bau decode (through the hook); false when it does not apply.
  bool DecodeStlbBau();

 private:
  GAEB_TextPart* Part(int i);
  // The parse of a text that cannot hold a mark: no complement and no report, and its one text
  // part is made only when a caller asks for the parts.
  void ParseUnmarked();
  void MakePendingPart();
  // Part(i) for a setter: the parts no longer come from the text alone.
  GAEB_TextPart* EditPart(int i);
  void Report(int index);
  // Parse of a text of known length (up to a NUL within it), lower-case marks as told;
  // `expectedParts`, where known, is how many parts it adds.
  void ParseText(std::u16string_view text, bool lowerAllowed, std::size_t expectedParts = 0);
  bool LowerCaseMarksAllowed() const;
  // The parse of the owner's text; with `flagsOnly` it may stop at the flags (see
  // HasBidderComplements).
  void ParseOwner(bool flagsOnly);
  // The flags, reports and side effects of a full parse from a quick reading of ANSI RTF bytes
  // already known to be RTF; false, with nothing changed, where it cannot tell them.
  bool ParseFlagsOnly(std::string_view bytes);
  // What a scan of the plain text from the first "[" on found (the quick reading of ANSI RTF).
  struct MarkedTail {
    bool bidderMark = false;
    bool lowerAllowed = false;
    bool sawOwner = false;
    bool sawBidder = false;
    bool broken = false;
    int complements = 0;
    std::size_t end = 0;  // behind the last complement's closing "]"
  };
  // Reads that tail into `tail` and scans its marks unless it is empty; false where the quick
  // reading cannot take the bytes.
  bool ScanMarkedTail(std::string_view bytes, std::u16string& tail, MarkedTail& scan);
  // The full parse of a text whose flags ParseFlagsOnly answered: it reports nothing and decodes
  // nothing, and its bidder mark was handed on then.
  void MakeDeferredParts();
  // The full parse of ANSI RTF bytes already known to be RTF from the quick reading of their
  // plain text from its first "[" on, where that holds a complement: the text before that "["
  // is left to MakeHead. False, with nothing changed, where it cannot tell.
  bool ParseMarkedTail(std::string_view bytes);
  // Puts the text before the first "[" in front of the first part's text.
  void MakeHead();

  bool m_parsed = false;
  GAEB_LVText* m_owner = nullptr;
  bool m_hasBidder = false;
  bool m_hasOwner = false;
  bool m_plainParse = false;
  bool m_sideEffects = false;  // the running parse reported or decoded
  // The parts end with the owner's plain text as a text part (none when it is empty), still to
  // be made: reading a long text's RTF is the dear part of a parse, and a check asks only
  // whether complements exist.
  bool m_pendingPart = false;
  // The flags come from ParseFlagsOnly; the parts are still to be made by a full parse, which
  // reads lower-case marks as the flags did.
  bool m_deferredParts = false;
  bool m_deferredLowerAllowed = false;
  // The first part (a text part) lacks the plain text before the first "[", still to be read:
  // the output check of a converted long text asks for its complements, not for its text.
  bool m_headPending = false;
  GAEB_TextPartList m_parts;
};
