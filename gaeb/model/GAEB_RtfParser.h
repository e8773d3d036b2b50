// The RTF reader of long texts: turns an RTF long text into plain text, keeping paragraph marks
// as line breaks and turning the bookmarks that tendering programs put around text complements
// into the "[TA01...]" marks that GAEB_TextComplements parses.
//
// Everything that is not body text is dropped: font, colour and style tables, pictures, headers
// and footers, information groups, field instructions and every destination marked "\*" that the
// reader does not know. The reader is iterative and keeps one small saved state per open group;
// nesting is limited to kMaxDepth groups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_String.h"

// Answers of GAEB_RtfParser::Parse.
enum GAEB_RtfResult : int {
  GAEB_RTF_OK = 0,
  GAEB_RTF_UNBALANCED_CLOSE = 1,  // a group closed that was not open
  GAEB_RTF_TOO_DEEP = 2,          // more than GAEB_RtfParser::kMaxDepth open groups
  GAEB_RTF_UNCLOSED_GROUP = 3,    // a group left open at the end
  GAEB_RTF_BAD_HEX = 4,           // a character other than a hexadecimal digit after "\'"
  GAEB_RTF_END_AFTER_BACKSLASH = 7,
};

class GAEB_RtfParser {
 public:
  // Deeper nesting than any writer produces; it bounds the saved states and the work per group.
  static constexpr int kMaxDepth = 256;

  GAEB_RtfParser() = default;
  virtual ~GAEB_RtfParser() = default;
  GAEB_RtfParser(const GAEB_RtfParser&) = delete;
  GAEB_RtfParser& operator=(const GAEB_RtfParser&) = delete;

  // Parses `input` (a narrow text is read in its code page) and on success replaces `output`
  // with the plain text (wide form) and answers GAEB_RTF_OK. On an error the answer is its code
  // and `output` is left unchanged; GetTextSoFar() then holds what was read before the error.
  // With `crBeforeLf` every line break is written as CR LF, else as LF.
  int Parse(const GAEB_String& input, GAEB_String& output, bool crBeforeLf = true);
  int Parse(std::u16string_view input, GAEB_String& output, bool crBeforeLf = true);
  int Parse(const char16_t* input, GAEB_String& output, bool crBeforeLf = true) {
    return Parse(input ? std::u16string_view(input) : std::u16string_view(), output, crBeforeLf);
  }
  // Reads bytes of the ANSI code page as Parse reads their wide form, without making it; the
  // plain text is left in GetTextSoFar(), also on success.
  int ParseAnsi(std::string_view bytes, bool crBeforeLf = true);

  // A bookmark name with "B" or "b" behind its "T" was rewritten by the last Parse.
  bool HasBidderMark() const { return m_bidderMark; }
  // The plain text the last Parse produced, complete or up to its error.
  const std::u16string& GetTextSoFar() const { return m_text; }
  // Index in the input where the last Parse stopped: the end, or the character that failed.
  std::size_t GetPosition() const { return m_pos; }

 protected:
  // Hooks for readers that keep more than the plain text (the converter kit keeps formatting).
  // They see body text only: nothing of skipped destinations reaches them.
  // A control word of the body; true takes it over, false leaves it to this reader.
  virtual bool OnControlWord(std::u16string_view /*word*/, bool /*hasParam*/, int /*param*/) {
    return false;
  }
  // One character of body text, control words like "\par" included, "\'xx" and "\uN" decoded.
  virtual void OnText(char16_t ch) {
    if (ch == u'\n' && m_crBeforeLf) AppendChar(u'\r');
    AppendChar(ch);
  }
  // A run of plain body text as it stands in the input: no line ends, braces, backslashes or
  // NULs in it. Readers that can take it whole save the call per character.
  virtual void OnTextRun(std::u16string_view run);
  // Every group, also of skipped destinations: after its "{" and before its "}" restores.
  virtual void OnGroupOpen() {}
  virtual void OnGroupClose() {}
  // Within OnControlWord: a hash of its word, h = h * 33 + c over the characters from h = 0,
  // so that a reader that looks words up in a table of its own need not go over them again.
  std::uint32_t WordHash() const { return m_wordHash; }

  struct Checkpoint;
  // Within OnTextRun of ParseAnsi: what the reader had made of its input where `run` begins.
  // Another input that begins with the same bytes (and the two behind them, which the reader
  // may have looked at) can be read on from there with ParseAnsiFrom, as ParseAnsi would;
  // the hooks are not called again for what came before.
  void SaveCheckpoint(std::u16string_view run, Checkpoint& checkpoint) const;
  int ParseAnsiFrom(std::string_view bytes, const Checkpoint& checkpoint);

 private:
  enum class Destination : unsigned char { Normal, Skip, BookmarkName, BookmarkEnd };
  enum class InputState : unsigned char { Normal, Binary, Hex };

  // What a group saves and its closing brace restores.
  struct GroupState {
    Destination destination = Destination::Normal;
    InputState inputState = InputState::Normal;
    int unicodeSkip = 1;  // \ucN: fallback characters behind each \uN
  };

  // Reads `source` (the input as wide units, see the .cpp); one loop for both forms. From the
  // start, or on from a checkpoint.
  template <class Source>
  int Run(const Source& source, const Checkpoint* from = nullptr);
  template <class Source>
  int ReadControlWord(const Source& source);
  int OpenGroup();
  int CloseGroup();
  // `keyword`: the entry of the reader's table for `word`, or null.
  int DispatchControlWord(std::u16string_view word, const void* keyword, bool hasParam,
                          int param, unsigned lastParam);
  void EmitChar(char16_t ch);
  void AppendChar(char16_t ch) { m_text.push_back(ch); }
  void RewriteBookmarkName();
  void Reset();

  std::size_t m_pos = 0;
  std::uint32_t m_wordHash = 0;
  GroupState m_state;
  std::vector<GroupState> m_stack;  // never more than kMaxDepth entries
  long long m_binaryCount = 0;
  int m_hexDigits = 0;
  unsigned m_hexValue = 0;
  int m_fallbackToSkip = 0;  // fallback characters of the last \uN still to drop
  bool m_skipNext = false;   // "\*": an unknown control word behind it skips its group
  bool m_semicolonFallback = false;  // the last "\uN" ended with ";", its fallback
  std::size_t m_bookmarkOpen = 0;  // output index of the "[" of the bookmark name being read
  std::size_t m_bookmarkChars = 0;
  std::u16string m_text;
  std::u16string m_wide;  // a word or text run of a narrow input, widened for the hooks
  bool m_crBeforeLf = true;
  bool m_bidderMark = false;

 protected:
  struct Checkpoint {
    std::size_t pos = 0;  // the input before it is the same as the one it was saved from
    GroupState state;
    std::vector<GroupState> stack;
    long long binaryCount = 0;
    int hexDigits = 0;
    unsigned hexValue = 0;
    int fallbackToSkip = 0;
    bool skipNext = false;
    bool semicolonFallback = false;
    std::size_t bookmarkOpen = 0;
    std::size_t bookmarkChars = 0;
    std::u16string text;
    bool crBeforeLf = true;
    bool bidderMark = false;
    std::uint32_t wordHash = 0;
  };
};

// True when the text is longer than 4 characters and "{\rtf1" (any case of the letters)
// begins at one of its positions 0 to 4.
bool GAEB_IsRtfText(std::u16string_view text);
bool GAEB_IsRtfText(const char16_t* text);
// The same for a narrow text, each byte one character.
bool GAEB_IsRtfText(std::string_view text);

// A complement mark's number as marks write it: three digits or more as "KN<number>;", fewer
// filled to two with zeros.
void GAEB_AppendMarkNumber(std::u16string& out, std::u16string_view number);

// The plain text of a long-text value: a value that is not RTF comes back unchanged; an RTF
// value loses leading CR and LF and is parsed with CR LF line breaks. A slightly broken RTF text
// (a missing final "}", a stray one) keeps the text read before the fault instead of becoming
// empty. `bidderMark`, when given, tells whether a bidder complement mark was met.
GAEB_String GAEB_RtfToPlainText(const char16_t* value, bool* bidderMark = nullptr);
// The same of an RTF value held as bytes of the ANSI code page, read from the bytes as from their
// wide form (the text converter leaves its RTF so; widening it first cost more than the reading).
GAEB_String GAEB_AnsiRtfToPlainText(std::string_view bytes, bool* bidderMark = nullptr);
// A quick reading of the same bytes for callers that look for marks only: `tail` gets the plain
// text GAEB_AnsiRtfToPlainText makes of them from its first "[" on (empty without one) and
// `bidderMark` what it tells. False, with nothing answered, where the bytes hold what this
// reading leaves to the full one: "\uN", "\bin", "\'" without two hex digits right behind it,
// a group closed that was not open or nested too deep, a backslash at the end.
bool GAEB_AnsiRtfMarkedTail(std::string_view bytes, std::u16string& tail, bool& bidderMark);
// The same reading keeping the whole plain text: where it answers, `text` is that of
// GAEB_AnsiRtfToPlainText.
bool GAEB_AnsiRtfQuickPlainText(std::string_view bytes, std::u16string& text, bool& bidderMark);

// The plain text of a long-text value on one line: line feeds become blanks, carriage returns
// are removed, both ends trimmed. The answer lives in a buffer of this function (per thread)
// and stays valid until the next call.
const char16_t* GAEB_PlainTextLine(const char16_t* text);
