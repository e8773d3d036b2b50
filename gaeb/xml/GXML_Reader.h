// The reader of GAEB DA XML files, of the program's own documents and of XML texts. A tokenizer
// of its own (UTF-8, UTF-16 in either byte order, the ANSI code page, or a text) feeds a descent
// that builds the tree through the element classes' factories. It is lenient: a malformed
// construct is reported on the node concerned, with line and column, and reading goes on. It is
// also defensive: nesting, tag length, attributes per element and reports of bad characters are
// limited, and nothing outside the input is ever fetched (a DOCTYPE is kept as a comment).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_CatchError.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_String.h"

class GAEB_GAEB_Root;
class GAEB_Progress;
class GXML_Object;
class GXML_Root;

// Reading modes of NextToken, and the kinds of token it answers.
inline constexpr int GXML_READ_TEXT = 1;
inline constexpr int GXML_READ_TAG = 2;
inline constexpr int GXML_TOKEN_PLAIN = 0;  // the text or the tag that was asked for
inline constexpr int GXML_TOKEN_CDATA = 3;
inline constexpr int GXML_TOKEN_COMMENT = 4;
inline constexpr int GXML_TOKEN_DOCTYPE = 5;
inline constexpr int GXML_TOKEN_END = 6;

// Limits against hostile input. Elements nested deeper than GAEB_MAX_TREE_DEPTH (the root counts
// 1) are skipped with their content: every recursive walk of the model stays bounded.
inline constexpr int GXML_MAX_TAG_LENGTH = 1 << 20;  // characters of one tag
inline constexpr int GXML_MAX_ATTRIBUTES = 64;       // per element
inline constexpr int GXML_PUSH_BACK_MAX = 1024;
// Characters of one text or section. A long text of a bill is kilobytes, one with a picture a few
// megabytes; a text of hundreds of megabytes would take gigabytes to hold and convert.
inline constexpr std::size_t GXML_MAX_TEXT_LENGTH = std::size_t{32} << 20;

// Message texts of the reader that the message table does not hold (literal records).
inline constexpr char16_t GXML_TEXT_FILE_ENDS_EARLY[] =
    u"Die Datei endet vorzeitig (Zeile %s, Spalte %s).";
inline constexpr char16_t GXML_TEXT_TEXT_ENDS_EARLY[] =
    u"Der Text endet vorzeitig (Zeile %s, Spalte %s).";
inline constexpr char16_t GXML_TEXT_TOO_DEEP[] =
    u"Das Element \"%s\" liegt tiefer als %s Ebenen und wird mit seinem Inhalt übergangen.";
inline constexpr char16_t GXML_TEXT_TAG_TOO_LONG[] =
    u"Ein Tag ist länger als %s Zeichen; das Lesen wird abgebrochen.";
inline constexpr char16_t GXML_TEXT_TOO_MANY_ATTRIBUTES[] =
    u"Das Element \"%s\" hat mehr als %s Attribute; die weiteren werden übergangen.";
inline constexpr char16_t GXML_TEXT_DOCTYPE[] =
    u"Die Dokumenttypdeklaration wird nicht ausgewertet.";
inline constexpr char16_t GXML_TEXT_TEXT_TOO_LONG[] =
    u"Ein Text ist länger als %s Zeichen; das Lesen wird abgebrochen.";
inline constexpr char16_t GXML_STOP_TEXT_TOO_LONG[] = u"Ein Text ist länger als %s Zeichen (Zeile %s, Spalte %s).";
inline constexpr char16_t GXML_TEXT_DUPLICATE_ATTRIBUTE[] = u"Das Attribut \"%s\" steht zweimal im Element \"%s\".";
// Why a read stopped (GXML_Root::readStop); each ends in line and column.
inline constexpr char16_t GXML_STOP_DUPLICATE_ATTRIBUTE[] =
    u"Das Attribut \"%s\" steht zweimal im Element \"%s\" (Zeile %s, Spalte %s).";
inline constexpr char16_t GXML_STOP_TAG_TOO_LONG[] =
    u"Ein Tag ist länger als %s Zeichen (Zeile %s, Spalte %s).";
inline constexpr char16_t GXML_STOP_TOO_DEEP[] =
    u"Die Elemente sind tiefer als %s Ebenen geschachtelt (Zeile %s, Spalte %s).";
inline constexpr char16_t GXML_STOP_END_TAG_MISMATCH[] =
    u"Das Ende-Tag \"</%s>\" passt nicht zum Element \"%s\" (Zeile %s, Spalte %s).";
inline constexpr char16_t GXML_STOP_STRAY_END_TAG[] =
    u"Das Ende-Tag \"<%s>\" steht vor dem Wurzelelement (Zeile %s, Spalte %s).";
// What follows "XML Fehler: " and the invalid-input text when the input holds no markup.
inline constexpr char16_t GXML_TEXT_INPUT_EMPTY[] = u" Sie ist leer.";
inline constexpr char16_t GXML_TEXT_NO_ELEMENT[] = u" Sie enthält kein Element.";
inline constexpr char16_t GXML_TEXT_STRAY_END_TAG[] =
    u"Das Ende-Tag \"<%s>\" steht vor dem Wurzelelement und wird übergangen.";

// The state of one read. Lives on the caller's stack for one parse.
class GXML_Reader {
 public:
  // `preserveWhitespace`: texts keep line breaks, tabs and surrounding blanks.
  explicit GXML_Reader(bool preserveWhitespace);
  ~GXML_Reader();
  GXML_Reader(const GXML_Reader&) = delete;
  GXML_Reader& operator=(const GXML_Reader&) = delete;

  // --- input ---
  // The text becomes the input, read as characters (a narrow text in its code page).
  void SetInputText(const GAEB_String& text);
  // A wide text taken over as it is.
  void SetInputText(std::u16string&& text);
  // Opens the file and reads its byte-order mark; null when it cannot be opened.
  std::FILE* OpenFile(const char16_t* path, const char16_t* mode);
  // The bytes become the input, read as a file with these contents would be.
  void SetInputBytes(std::string_view bytes);
  // The namespace prefix read as none ("g" reads g:GAEB as GAEB); empty for none.
  void SetDefaultPrefix(const char16_t* prefix);
  // The next character, -1 at the end of the input.
  int ReadChar();
  // Puts a character back in front of the input; 0xFFFF when the push-back stack is full.
  int PushBack(int ch);

  // --- tokens ---
  // Reads one token: in text mode up to the next "<"; in tag mode one tag with its "<" and ">",
  // or the body of a CDATA section, comment or DOCTYPE (text in front is skipped).
  bool NextToken(std::u16string& token, int mode, int& kind);
  // Splits "prefix:name" (also "/prefix:name"); the default prefix is removed without being
  // handed out. Answers whether a prefix was found.
  bool SplitPrefix(std::u16string& tag, std::u16string& prefix) const;

  // --- parsing ---
  // Sets the attributes of a tag's attribute text on the node; with `check` an attribute the
  // node's class does not declare is reported. True when the tag had an "xmlns" attribute.
  bool ParseAttributes(GXML_Object* node, std::u16string_view attributes, bool check);
  // Reads the content of the element `name` into the node up to its end tag. False when the
  // input ended first or content was skipped for its depth.
  bool ParseContent(GXML_Object* node, const char16_t* name);
  // Reads a whole document into the root; the XML declaration may be missing. `invalidInputText`
  // names the kind of input in the message of input without any markup.
  bool ParseDocument(GXML_Root* root, GAEB_Progress* progress, const GAEB_String& invalidInputText);
  // `opened`, when given, tells whether the file could be opened at all.
  bool ParseFile(GXML_Root* root, const char16_t* path, GAEB_Progress* progress,
                 bool* opened = nullptr);

  // --- position and reporting ---
  // Line and column (from 0) of the last character read; message records count from 1.
  int Line() const { return m_last.line; }
  int Column() const { return m_last.column; }
  // The node that is being filled, and where a bad character found now is reported.
  GXML_Object* CurrentNode() const { return m_current; }
  int ReportLine() const { return m_reportLine; }
  int ReportColumn() const { return m_reportColumn; }
  // Counts one finding of the read; false once the limit is passed (the first time with a note
  // on the node).
  bool TakeReport(GXML_Object* node);

 private:
  struct Unit {
    int32_t ch;
    int32_t line;
    int32_t column;
  };
  enum class Decoding : uint8_t { Text, Utf8, Ansi, Utf16Le, Utf16Be };
  struct TextFacts {
    bool visible = false;  // holds something besides blanks, tabs and line feeds
    bool decode = false;   // holds "&" or a control character
    bool ascii = true;
  };
  struct Frame {
    GXML_Object* node;
    uint32_t nameStart;
    uint32_t nameLength;
    int depth;
    bool elementSeen;  // a text behind an element child is a text node of its own
  };

  // Characters and bytes.
  Unit NextUnit();
  void Unread(const Unit& unit);
  int32_t Decode();
  int32_t DecodeUtf8(int first);
  int NextByte();
  int PeekByte();
  bool FillBuffer();
  void ReadByteOrderMark();
  void ReportBadBytes(const unsigned char* bytes, int count);
  int64_t Consumed() const;

  // Tokens.
  bool ReadText(std::u16string& out, Unit& start, TextFacts& facts);
  // Whether NextUnit would answer the next characters straight from the input: nothing pushed
  // back, no pending half, a text or UTF-8 bytes at hand. Then TakeText and TakeTag read runs of
  // them in one go (no NUL; in UTF-8 only ASCII), counting lines and columns as NextUnit does.
  bool Direct() const;
  // Moves past `n` characters taken directly, the last being `last`.
  void Advance(std::size_t n, std::size_t breaks, std::size_t lastBreak,
               std::size_t previousBreak, char16_t last);
  // Appends text up to a "<" (left in the input, `markup` set); `first` gets the first character
  // looked at. Answers how many were taken.
  std::size_t TakeText(std::u16string& out, TextFacts& facts, bool& markup, char16_t& first);
  // Appends a tag's characters in ReadTag's states, at most up to the tag length limit; true
  // when its ">" was taken.
  bool TakeTag(std::u16string& out, char16_t& quote, bool& afterEquals);
  // What a character ReadText took tells of the text.
  static void NoteText(TextFacts& facts, char16_t c);
  int ReadMarkup(std::u16string& out, Unit& start);
  int ReadTag(std::u16string& out);
  int ReadSection(std::u16string& out, int kind);
  void Progress();

  // Parsing.
  bool RunContent(GXML_Object* node, std::u16string_view name, int depth);
  bool SkipElement();
  void StoreText(Frame& frame, std::u16string& text, const Unit& start, const TextFacts& facts);
  GAEB_String Decoded(std::u16string_view text, bool ascii, bool decode, const Unit& at);
  std::u16string_view SplitPrefixView(std::u16string_view& tag) const;
  void ApplyDeclaration(GXML_Root* root, std::u16string_view declaration, const Unit& at);
  void AddSection(GXML_Object* node, int kind, const Unit& at);
  void ReportEarlyEnd(GXML_Object* node);
  // Ends the read at a text or section longer than GXML_MAX_TEXT_LENGTH, reported at `at`; true.
  bool StopForLength(const Unit& at);
  // Notes on the document why its read stopped, once: the template's last two conversions take
  // line and column.
  void NoteStop(const Unit& at, const char16_t* templ, std::initializer_list<GAEB_String> args);
  void ReportLiteral(GXML_Object* node, int severity, int code, const Unit& at,
                     const char16_t* templ, std::initializer_list<GAEB_String> args);

  bool m_preserve;
  std::u16string m_defaultPrefix;

  // Input: a file through a byte buffer, or a text.
  std::FILE* m_file = nullptr;
  std::vector<unsigned char> m_buffer;
  std::size_t m_bufferPos = 0;
  std::size_t m_bufferLength = 0;
  int64_t m_bufferStart = 0;  // file offset of the buffer's first byte
  int64_t m_inputSize = 1;    // bytes of the file or characters of the text; at least 1
  std::u16string m_text;
  std::size_t m_textPos = 0;
  Decoding m_decoding = Decoding::Utf8;
  bool m_utf16 = false;       // the input is wide: a file with a UTF-16 mark, or a wide text
  int32_t m_pendingLow = -1;  // second half of a character beyond the 16-bit range
  char16_t m_ansi[256] = {};

  std::vector<Unit> m_pushBack;
  int32_t m_line = 0;  // where the next character read from the input stands
  int32_t m_column = 0;
  Unit m_last{-1, 0, 0};
  Unit m_tagStart{-1, 0, 0};  // the "<" of the markup being read

  GAEB_Progress* m_progress = nullptr;
  int m_progressShown = -1;

  GXML_Object* m_current = nullptr;
  // The root of the document being read: its list gets every report, also one on an element
  // below a nested root element, whose own list nobody shows.
  GXML_Root* m_document = nullptr;
  int32_t m_reportLine = 0;
  int32_t m_reportColumn = 0;
  GAEB_MessageCap m_cap;
  bool m_failed = false;   // content was skipped or the input ended early
  bool m_aborted = false;  // a limit ended the read: the input counts as ended
  bool m_endReported = false;

  // Buffers reused from token to token.
  std::u16string m_token;
  std::u16string m_tag;
  std::u16string m_name;
  std::u16string m_names;  // the open elements' names, back to back
  std::vector<Frame> m_frames;
  std::u16string m_attributeName;
  std::u16string m_attributeValue;
  std::string m_narrow;
  std::u16string m_wide;
};

// The reader's error catcher: while a document is read, text conversions deep in the library
// report their failures here, and they become message 149 on the node being read.
class Reader_GAEB_CatchError : public GAEB_CatchError {
 public:
  Reader_GAEB_CatchError(GXML_Object* node, GXML_Reader* reader);
  int Catch(int context, int error, std::u16string_view text) override;

 private:
  GXML_Object* m_node;
  GXML_Reader* m_reader;
};

// Whether runs of blanks or tabs between two children of the node are text: the formatting
// elements of long and short texts, complements and remarks hold mixed content ("Stärke" " "
// "45 mm", tab stops of text tables); elsewhere such runs are indentation. Prefixed elements
// belong to other vocabularies; unprefixed ones count wherever they stand (a text parsed on its
// own hangs below a generic holder).
bool GXML_HoldsMixedText(const GXML_Object* node);

// A child element read below `parent`, made as the reader makes it. A "GAEB" element inside a
// document would become a document root of its own, keeping the messages of its content out of the
// document's list (a cut-off file then failed without a word): it is made an unknown element.
GXML_Object* GXML_CreateReadChild(GXML_Object* parent, const char16_t* name);

// Appends a copy of every message record of the GAEB 90/2000 root to the target's list, in order.
void GXML_CopyMessages(GXML_Root& target, GAEB_GAEB_Root& source);

