// Message records, the per-root severity overrides and message table, and the report entry of
// the GAEB 90/2000 model. A report is stored twice: on the object it concerns and in the list of
// the model root, so the application can show a whole import protocol or one object's findings.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_String.h"

class GAEB_ObjectBase;

inline constexpr int GAEB_SEVERITY_ERROR = 1;
inline constexpr int GAEB_SEVERITY_WARNING = 2;
inline constexpr int GAEB_SEVERITY_HINT = 3;
inline constexpr int GAEB_SEVERITY_LOGIC = 4;

class GAEB_Error;

// Why a read stopped before the end of its input: the file ends early (cut short, a block or an
// element left open, no closing record) or a reader's limit ended it. What was read up to there is
// no bill of quantities, so callers refuse the whole file. Empty while the read went to the end.
struct GAEB_ReadStop {
  std::u16string reason;  // German, naming line and column where they are known
  int line = 0;           // from 1; 0 when unknown
  int column = 0;
  bool IsSet() const { return !reason.empty(); }
  // The first stop counts: what a reader says after it follows from it.
  void Set(std::u16string text, int atLine, int atColumn) {
    if (IsSet()) return;
    reason = std::move(text);
    line = atLine;
    column = atColumn;
  }
  void Clear() { *this = GAEB_ReadStop(); }
};

// The path or an argument of a record as a string. A record keeps its texts packed in its own
// block and makes the strings on the first read: most records of a large import are deleted
// unread, and making five strings for each cost more than the rest of the report.
class GAEB_ErrorText {
 public:
  explicit GAEB_ErrorText(const GAEB_Error* record) : m_record(record) {}
  GAEB_ErrorText(const GAEB_ErrorText&) = delete;
  GAEB_ErrorText& operator=(const GAEB_ErrorText&) = delete;
  operator const GAEB_String&() const { return Get(); }
  const GAEB_String& Get() const;
  unsigned GetLength() const { return Get().GetLength(); }
  bool HasText() const { return Get().HasText(); }
  bool Equals(const char* text, bool exact = true) const { return Get().Equals(text, exact); }
  bool Equals(const char16_t* text, bool exact = true) const { return Get().Equals(text, exact); }
  bool Equals(const GAEB_String& other, bool exact = true) const { return Get().Equals(other, exact); }

 private:
  const GAEB_Error* m_record;
};

// The four arguments of a record, read as an array of strings (made on the first read).
class GAEB_ErrorArgs {
 public:
  explicit GAEB_ErrorArgs(GAEB_Error* record) : m_record(record) {}
  GAEB_ErrorArgs(const GAEB_ErrorArgs&) = delete;
  GAEB_ErrorArgs& operator=(const GAEB_ErrorArgs&) = delete;
  GAEB_String& operator[](int i) { return begin()[i]; }
  const GAEB_String& operator[](int i) const { return begin()[i]; }
  GAEB_String* begin();
  GAEB_String* end() { return begin() + 4; }
  const GAEB_String* begin() const;
  const GAEB_String* end() const { return begin() + 4; }
  operator const GAEB_String*() const { return begin(); }

 private:
  GAEB_Error* m_record;
};

class GAEB_Error {
 public:
  // Line and column are stored one higher, so the "unknown" -1 becomes 0.
  GAEB_Error(GAEB_ObjectBase* root, int severity, int code, int line, int column,
             const GAEB_String& path, int index, const GAEB_String& a1, const GAEB_String& a2,
             const GAEB_String& a3, const GAEB_String& a4, GAEB_ObjectBase* parent,
             GAEB_ObjectBase* object);
  // Copies a record of a temporary root for another root and object; the parent becomes the
  // object's parent.
  GAEB_Error(const GAEB_Error& other, GAEB_ObjectBase* root, GAEB_ObjectBase* object);
  GAEB_Error(const GAEB_Error&) = delete;
  GAEB_Error& operator=(const GAEB_Error&) = delete;
  // A record that dies unlinks its twin, so the other copy never points at a dead record or,
  // when the object's own record dies with the object, at a dead object.
  ~GAEB_Error();

  // Called on the first record of a list: links `record` behind the tail.
  void Append(GAEB_Error* record);
  // Deletes the records of a chain one by one from `first`.
  static void DeleteChain(GAEB_Error* first);

  // The display text: the root's table entry of `index` with the arguments in its "%s" places;
  // index 159 answers argument 1 unchanged.
  GAEB_String& FormatText(GAEB_String& out) const;

  GAEB_Error* next = nullptr;
  GAEB_Error* head = nullptr;
  GAEB_Error* tail = nullptr;
  int severity = 0;
  int code = 0;
  int line = 0;
  int column = 0;
  GAEB_ErrorText path{this};
  int index = 0;
  GAEB_ErrorArgs args{this};
  GAEB_ObjectBase* parent = nullptr;
  GAEB_ObjectBase* object = nullptr;
  GAEB_ObjectBase* root = nullptr;
  // The other copy of the same report: the object's record and the root's record point at each
  // other while both live.
  GAEB_Error* twin = nullptr;
  bool onObject = false;  // this is the record in the object's own chain

 private:
  friend class GAEB_ErrorText;
  friend class GAEB_ErrorArgs;
  static constexpr int kTexts = 5;  // the path, then the four arguments
  // A text as it came: none, narrow (Windows-1252 or, flagged, code page 850; a byte per unit)
  // or wide, ending at its first NUL as a copy of the string would.
  enum class Form : unsigned char { None, Narrow, NarrowOem, Wide };
  struct Span {
    unsigned offset = 0;
    unsigned length = 0;
    Form form = Form::None;
  };
  // Room in the record for the texts of a usual report, so it takes a single allocation.
  static constexpr unsigned kInlineUnits = 96;

  void Pack(const GAEB_String* const texts[kTexts]);
  void PackFromRecord(const GAEB_Error& other);
  // The strings, made on the first call; a read through a const record makes them too.
  GAEB_String* Made() const;

  Span m_spans[kTexts];
  char16_t* m_units = m_inline;  // m_inline or a block of the heap
  mutable std::atomic<GAEB_String*> m_made{nullptr};
  char16_t m_inline[kInlineUnits];
};

// Fills "%s" places of a template with the arguments in order ("%%" is one "%"); any other
// "%" is copied. An argument is never read as a format, and one longer than
// GAEB_MAX_QUOTED_VALUE characters is cut (GAEB_CutQuotedValue).
GAEB_String GAEB_FormatMessage(const char16_t* templ, const GAEB_String* args, int count);

// A value quoted in a message is cut to this many characters and "…", so a huge value from a
// file cannot blow up the protocol or the log; a literal message text gets room for four.
inline constexpr unsigned GAEB_MAX_QUOTED_VALUE = 300;
inline constexpr unsigned GAEB_MAX_LITERAL_TEXT = 4 * GAEB_MAX_QUOTED_VALUE + 400;
// The text itself when it has at most `limit` characters; else its first ones (a surrogate pair
// is never split) followed by "…".
GAEB_String GAEB_CutQuotedValue(const GAEB_String& text, unsigned limit = GAEB_MAX_QUOTED_VALUE);

// Severity overrides a root applies to reported messages.
class GAEB_SeverityTable {
 public:
  bool SetSeverity(int severity, int code, int typeId, int elementId);
  int Find(int severity, int code, int typeId, int elementId) const;
  int FindByType(int severity, int code, int typeId) const;
  // Element fields are looked up by their owner's type and their element id, other objects by
  // their type; null answers `severity`.
  int ForGaebObject(int severity, int code, GAEB_ObjectBase* object) const;
  int ForXmlObject(int severity, int code, GAEB_ObjectBase* object) const;
  int Count() const { return static_cast<int>(m_entries.size()); }

 private:
  struct Entry {
    int severity, code, typeId, elementId;
  };
  std::vector<Entry> m_entries;
};

// The 158 message templates of a root, chosen on construction. The texts are static, so only
// where they stand is taken then; the strings are made on the first message, which most roots
// (a text converter's scratch roots among them) never report, and once for all tables that
// chose the same texts: a root per input, as a batch run or a fuzzer makes them, builds none.
class GAEB_MessageTable {
 public:
  using Entries = std::array<GAEB_String, 158>;
  GAEB_MessageTable();
  GAEB_MessageTable(const GAEB_MessageTable& other) : m_texts(other.m_texts), m_entries(other.m_entries) {}
  GAEB_MessageTable& operator=(const GAEB_MessageTable& other) {
    m_texts = other.m_texts;
    m_entries = other.m_entries;
    return *this;
  }
  // Entries 0..157; any other index (negative ones too) answers entry 0, the empty text. The
  // strings are shared and answer their wide text without change; copy one to change it.
  const GAEB_String& Entry(int index) const;

 private:
  std::array<const char16_t*, 158> m_texts;
  mutable std::shared_ptr<const Entries> m_entries;
};

// Report on the GAEB model: `line` -1 takes the position from the object (or its parent).
void GAEB_ReportMessage(GAEB_ObjectBase* root, GAEB_ObjectBase* object, int severity, int code,
                        int line, int column, const GAEB_String& path, int index,
                        const GAEB_String& a1, const GAEB_String& a2 = GAEB_String(),
                        const GAEB_String& a3 = GAEB_String(), const GAEB_String& a4 = GAEB_String());

// Findings per read of a file; beyond the limit one note stands for the rest. Shared by the
// GAEB 2000, GAEB 90 and XML readers.
inline constexpr int GAEB_MAX_READER_MESSAGES = 10000;
inline constexpr char16_t GAEB_TEXT_TOO_MANY_MESSAGES[] =
    u"Zu viele Meldungen: weitere Meldungen dieser Datei werden nicht ausgegeben.";

class GAEB_MessageCap {
 public:
  // True while a finding may be reported. The first finding past the limit hands the note's text
  // to `reportNote` and answers false, as every later one does.
  template <class ReportNote>
  bool Take(ReportNote reportNote) {
    if (m_count > GAEB_MAX_READER_MESSAGES) return false;
    if (m_count++ < GAEB_MAX_READER_MESSAGES) return true;
    reportNote(GAEB_String(GAEB_TEXT_TOO_MANY_MESSAGES));
    return false;
  }
  void Reset() { m_count = 0; }

 private:
  int m_count = 0;
};
