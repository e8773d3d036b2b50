// The text class of the GAEB library and its free text helpers.
//
// A GAEB_String holds its text in one of two forms: narrow 8-bit text (Windows-1252, or code
// page 850 while the OEM flag is set) or wide UTF-16 text. Asking for the other form converts
// in place and frees the old block, so a string never carries both forms for long. "No text"
// (both blocks null) differs from "empty text": comparisons answer false for the former.
//
// Blocks come from the C heap (malloc/free). Pointers answered by GetNarrow()/GetWide() point
// into the string and stay valid until the string changes; asking for the other form changes
// it. Not safe for concurrent use (the code-page routines share static buffers).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

class GAEB_String {
 public:
  GAEB_String() = default;
  GAEB_String(const char* text);      // narrow copy; null gives an empty text
  GAEB_String(const char16_t* text);  // wide copy; null gives an empty text
  GAEB_String(const GAEB_String& other);
  GAEB_String(GAEB_String&& other) noexcept;  // steals the blocks; `other` is left without text
  // Inline: most strings (a node's text above all) die without a block, and a subtree's
  // teardown passes here once per node.
  ~GAEB_String() {
    if (m_narrow || m_wide) Empty(true);
  }

  // true: frees both blocks, capacities 0 (no text). false: NUL at the start of the existing
  // blocks, which stay. Both: length 0, OEM flag clear.
  void Empty(bool freeBlocks = true);
  // Frees both blocks, then copies the source's forms, length and OEM flag exactly.
  void Copy(const GAEB_String& other);
  // Empty text (blocks kept); null stops there, else the text becomes the only form.
  void SetNarrow(const char* text);
  void SetWide(const char16_t* text);
  // The same for a caller that knows the length: `length` units without a NUL among them, and
  // text[length] the NUL that ends them.
  void SetWide(const char16_t* text, std::size_t length);
  // When every unit of `text` is in 1..0x7F: the text becomes a narrow copy of it (its bytes
  // read the same in either code page; capacity length + 1, OEM flag clear) and true. Else
  // false with nothing changed. One pass instead of narrowing into a buffer and copying that.
  bool TakeAsciiCopy(std::u16string_view text);

  GAEB_String& operator=(const char* text);
  GAEB_String& operator=(const char16_t* text);
  // Takes the source's wide form, else its narrow form with its OEM flag; a source without
  // text leaves this an empty text.
  GAEB_String& operator=(const GAEB_String& other);
  GAEB_String& operator=(GAEB_String&& other) noexcept;
  // As operator= but a source without text leaves this string unchanged.
  void Assign(const GAEB_String& other);
  void SetChar(char ch);
  GAEB_String& operator=(char ch);
  // Converts UTF-8 to the wide form.
  void SetUtf8(const char* text);

  // --- Access and conversion between the forms ---
  // Makes the narrow form (from the wide one through ANSI, flag cleared) when needed; no text
  // gives an empty narrow text. An OEM-flagged narrow text is answered unchanged.
  const char* GetNarrow();
  // Makes the wide form (from OEM when flagged, else from ANSI) when needed; no text gives an
  // empty wide text.
  const char16_t* GetWide();
  operator const char16_t*() { return GetWide(); }

  unsigned GetLength() const { return m_length; }
  // The unit at `pos` in the current form (a narrow byte as 0-255); 0 past the end.
  char16_t GetAt(unsigned pos) const;
  // Below the length stores the character (its low byte in the narrow form); else SetAtExtend.
  void SetAt(unsigned pos, char16_t ch);
  // At or past the end pads with spaces up to `pos` and ends the text after the character.
  // Afterwards the length is that of the text up to the first NUL and the capacity length + 1.
  void SetAtExtend(unsigned pos, char16_t ch);

  // Code-page conversions of element values (modes 1 to 6 of the character-set conversion);
  // a string without text stays so.
  void ToOem();              // narrow ANSI -> OEM in place, flag set
  void ConvertToOem();       // through the wide form to narrow OEM, flag set
  void FromOem();            // narrow OEM -> ANSI in place, flag clear
  void ConvertToAnsi();      // through the wide form to narrow ANSI, flag clear
  void ConvertAnsiToWide();  // reads the narrow text as ANSI whatever the flag
  void ConvertOemToWide();   // reads the narrow text as OEM whatever the flag

  // State, for callers and tests that must know which form holds the text.
  bool HasText() const { return m_narrow != nullptr || m_wide != nullptr; }
  bool IsWide() const { return m_wide != nullptr; }
  bool IsNarrow() const { return m_narrow != nullptr && m_wide == nullptr; }
  bool IsOem() const { return m_oem; }
  unsigned GetNarrowCapacity() const { return BlockCapacity(m_narrow); }  // bytes, NUL included
  unsigned GetWideCapacity() const { return BlockCapacity(m_wide); }      // units, NUL included

  // Bytes in front of a block's text that hold its capacity.
  static constexpr std::size_t kBlockHeader = sizeof(uint32_t);

  // --- Appending (capacity doubles: twice length + added + 2 when that exceeds it) ---
  void Append(const char16_t* text);  // switches to the wide form
  void Append(char16_t ch);
  // Narrow form: appends the bytes; wide form: appends the text read as ANSI; no text: starts
  // from an empty narrow text.
  void Append(const char* text);
  void Append(char ch);
  void AppendAnsiChar(char ch);  // wide form: converted from ANSI; else Append(char)
  void AppendOemChar(char ch);   // converted from OEM to the current form
  GAEB_String& operator+=(const char16_t* text);
  GAEB_String& operator+=(const char* text);
  GAEB_String& operator+=(char ch);
  // Appends the other string's wide form when it has one, else its narrow bytes.
  GAEB_String& operator+=(const GAEB_String& other);

  // --- Editing, searching and parts ---
  // In the wide form only characters below 0x80 are found.
  void Replace(char from, char to);
  // Removes trailing spaces (U+0020) and, with `leading`, leading ones; clears the OEM flag.
  void Trim(bool leading);
  // In the narrow form only characters below 0x80 are found.
  void Remove(char16_t ch);
  // Switches to the wide form first (no text gives an empty wide text).
  void RemoveWide(char16_t ch);
  // LF becomes a space, CR is removed, then both ends are trimmed.
  void RemoveLineBreaks();
  // Removes the substring from the start until it no longer occurs (so removals that form a
  // new occurrence remove that too); true when something was removed.
  bool RemoveAll(const char16_t* text);
  // Switches to narrow ANSI and removes the character at `index` (none at or past the end).
  const char* DeleteAt(int index);
  // Index of the first occurrence at or after `start`; -1 when absent, start past the end,
  // or no text.
  int Find(const char16_t* text, unsigned start = 0) const;
  int Find(char16_t ch, unsigned start = 0) const;
  // New strings in the form of the source; no text gives an empty narrow text.
  GAEB_String Left(unsigned count) const;
  GAEB_String Mid(unsigned start, unsigned count) const;
  GAEB_String Mid(unsigned start) const;

  // --- Comparing: `exact` false ignores the case of A-Z only; false without text ---
  bool Equals(const char* text, bool exact = true) const;
  bool Equals(const char16_t* text, bool exact = true) const;
  bool Equals(const GAEB_String& other, bool exact = true) const;

  // --- Formatting, XML ---
  // Replaces the text with the printf-style formatted narrow (ANSI) text. The result is
  // measured first, so it is never cut. Numbers get a decimal point whatever the process
  // locale (formatting runs under this thread's "C" locale). A null format leaves the string
  // unchanged. Never pass text from a file or a user as the format.
  void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Switches to the wide form and answers the text with the five XML special characters
  // written as "&#x..;".
  GAEB_String XmlEscaped();
  // The same converted to UTF-8, as a narrow string; no text gives an empty narrow text.
  GAEB_String XmlEscapedUtf8();
  // New string with character references (decimal and hexadecimal) and the five predefined
  // entities decoded, in the form of this string. A reference that names no character is
  // kept as written and reported; control characters other than TAB, LF and CR are dropped
  // and reported (context GAEB_CONTEXT_XML_UNESCAPE, error GAEB_ERR_CONTROL_CHAR). A decoded
  // character the ANSI code page lacks turns a narrow result wide. No text gives an empty
  // narrow text.
  GAEB_String XmlUnescaped() const;
  GAEB_String XmlUnescapedNarrow() const;
  GAEB_String XmlUnescapedWide() const;
  // Value of the hexadecimal digits at `digits` (either case), up to ";": at most two digits
  // of a narrow text, four of a wide one. 0 when there are none.
  static unsigned HexValue(const char* digits);
  static unsigned HexValue(const char16_t* digits);

  // The text as GAEB DA XML paragraph markup: "<span>...</span>", LF written as
  // "</span><br></br><span>", CR dropped, "&", "<", ">" escaped. No text gives an empty
  // narrow text.
  GAEB_String ToSpanMarkup() const;

 private:
  // Grows the block of the current form to at least `units` (copying the content).
  bool ReallocateNarrow(uint32_t bytes);
  bool ReallocateWide(uint32_t units);
  // Room for `added` more units by the doubling rule.
  bool GrowNarrowFor(uint32_t added);
  bool GrowWideFor(uint32_t added);
  void FreeNarrow();
  void FreeWide();
  // Replaces the text by a heap copy of the given form (capacity length + 1).
  void TakeNarrowCopy(const char* text);
  void TakeWideCopy(const char16_t* text);
  // Makes `block` (`len` bytes and room for the NUL) the text's one form.
  void TakeNarrowBlock(char* block, std::size_t len);

  static unsigned BlockCapacity(const void* block) {
    if (!block) return 0;
    uint32_t capacity;
    __builtin_memcpy(&capacity, static_cast<const char*>(block) - kBlockHeader, sizeof capacity);
    return capacity;
  }

  // The capacities stand in front of the blocks rather than here: a string is a member of every
  // node of both models, most of them without text, and at three words a node's heap chunk is
  // a size class smaller.
  char* m_narrow = nullptr;
  char16_t* m_wide = nullptr;
  uint32_t m_length = 0;
  bool m_oem = false;
};

// Exact equality; false when either text is null. A narrow byte is compared with a wide unit
// as a signed 8-bit value, so bytes from 0x80 up never equal a wide character.
bool GAEB_StrEqual(const char* a, const char* b);
bool GAEB_StrEqual(const char* a, const char16_t* b);
bool GAEB_StrEqual(const char16_t* a, const char* b);
bool GAEB_StrEqual(const char16_t* a, const char16_t* b);
// Equality ignoring the case of A-Z only (umlauts compare exactly).
bool GAEB_StrEqualNoCase(const char* a, const char* b);
bool GAEB_StrEqualNoCase(const char16_t* a, const char* b);
bool GAEB_StrEqualNoCase(const char* a, const char16_t* b);
// Wide against wide compares element and attribute names wherever a tree is searched: inline.
inline bool GAEB_StrEqualNoCase(const char16_t* a, const char16_t* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    const char16_t ca = *a;
    const char16_t cb = *b;
    if (ca == cb) {
      if (ca == 0) return true;
      continue;
    }
    const char16_t fa = ca >= u'A' && ca <= u'Z' ? char16_t(ca + 32) : ca;
    const char16_t fb = cb >= u'A' && cb <= u'Z' ? char16_t(cb + 32) : cb;
    if (fa != fb) return false;
  }
}
// True when the first n characters agree ignoring the case of A-Z; a text shorter than n
// equals only a text that ends at the same place.
bool GAEB_StrNEqualNoCase(const char* a, const char* b, int n);
bool GAEB_StrNEqualNoCase(const char16_t* a, const char16_t* b, int n);
bool GAEB_StrNEqualNoCase(const char16_t* a, const char* b, int n);

// New wide string with double quote, "&", "'", "<" and ">" written as "&#x22;", "&#x26;",
// "&#x27;", "&#x3c;", "&#x3e;"; an empty or null input gives a string without text.
GAEB_String GAEB_XmlEscape(const char16_t* text);

// The value of a decimal text with a point, read as atof reads (leading white space, sign,
// digits, point, exponent; stops at the first other character; no number gives 0), but never
// by the C locale: "1.25" is 1.25 under any LC_NUMERIC.
double GAEB_ToDouble(const char16_t* text);
double GAEB_ToDouble(GAEB_String text);

// Creates the directory and, when needed, its parents ("/" separates). True when the
// directory was created; false when it already existed or could not be made.
bool GAEB_CreateDirectories(GAEB_String path);

// Records at start-up whether the C run time reads "0.9" with a decimal comma. Kept for
// diagnostics only: GAEB_ToDouble never depends on it.
class GAEB_DecimalCommaProbe {
 public:
  GAEB_DecimalCommaProbe();
  bool RunTimeUsesDecimalComma() const { return m_decimalComma; }
  // The process-wide probe, made by a static initialiser.
  static const GAEB_DecimalCommaProbe& Instance();

 private:
  bool m_decimalComma = false;
};
