/*
 * Turns the bytes of an RTF document into runs of text that go, with the formatting in force, to a
 * CContextChangedHandler. RtfParse sends each byte to the group, keyword or text code, and a
 * control word passes through TranslateKeyword to a destination, a property or a special action.
 * The destination in m_rds decides where a character lands, the input state in m_ris how a byte is
 * read. An opening brace saves the property sets on a linked stack; the closing one stores what
 * the group defined and restores them. Collected text must be reported before its format changes,
 * or it would carry the new one. A nonzero return code ends the parse.
 */
#include "print/report/rtf/RTFParser.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/TextChars.h"
#include "print/report/fonts/FontData.h"
#include "print/report/rtf/RTFKeywords.h"

using orvoreport::HexValue;
using orvoreport::IsHexDigit;

namespace orvoreport::rtf {

// The index is built on the first call and then shared by all parsers; C++ makes the
// initialisation of a local static safe between threads. The lookup is exact, so \B does not find
// "b". The result is a position in kSymbols, -1 for an unknown word.
int FindSymbol(std::string_view keyword) {
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> map;
    for (int i = 0; i < kSymbolCount; ++i) map.emplace(kSymbols[i].keyword, i);  // keeps the first
    return map;
  }();
  const auto it = index.find(keyword);
  return it == index.end() ? -1 : it->second;
}

}  // namespace orvoreport::rtf

using namespace orvoreport::rtf;

namespace {

// Letters beyond this count are read but not stored. The longest word in kSymbols has 19 letters,
// so a longer table word than 29 would need a new limit here.
constexpr int kMaxKeywordLetters = 29;
// Output of a picture conversion.
constexpr unsigned kPictureBufferSize = 2097152;
// A GBK font name is re-read from at most this many bytes.
constexpr std::size_t kGbkNameBytes = 255;

// Narrows without wrapping round: 3000000000 becomes 2147483647 rather than a negative number.
int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Translates the Windows character set number of \fcharset into a code page for \'hh escapes, such
// as 204 into 1251 for Cyrillic. HexEscape calls it for sets from 161 upwards; the lower ones are
// dealt with there. A set not listed, such as 238, gets 1250.
int CodePageOfCharSet(int charSet) {
  switch (charSet) {
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: case 181: return 1255;
    case 178: case 179: case 180: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 254: case 255: return 850;
    default: return 1250;
  }
}

// Entries of the font table and the style sheet end with a semicolon that is not part of the name:
// "Arial;" becomes "Arial". One semicolon at most is taken off, and an empty name stays empty.
std::u16string WithoutTrailingSemicolon(const std::u16string& text) {
  if (!text.empty() && text.back() == u';') return text.substr(0, text.size() - 1);
  return text;
}

}  // namespace

// The bytes are not copied, so they must stay valid until parsing is done. Null data or a length
// of zero or less gives an empty range, and GetChar then reports the end at once. Both handlers
// are borrowed: the destructor does not delete them.
CRTFParser::CRTFParser(const unsigned char* data, int length, CContextChangedHandler* handler,
                       CPictureConvertHandler* pictureHandler)
    : m_pos(data),
      m_length(data && length > 0 ? length : 0),
      m_end(data ? data + (length > 0 ? length : 0) : data),
      m_handler(handler),
      m_pictureHandler(pictureHandler) {}

// A parse that stopped early leaves saved groups and half-defined entries behind, so these are
// freed along with the finished tables. Table rows, cells and unfinished list levels sit in smart
// pointers and need no line here.
CRTFParser::~CRTFParser() {
  while (m_saved) {
    CRTFState* next = m_saved->link;
    delete m_saved;
    m_saved = next;
  }
  for (auto& [id, font] : m_fonts) delete font;
  for (auto& [id, style] : m_styles) delete style;
  for (auto& [id, color] : m_colors) delete color;
  delete m_fontBeingDefined;
  // After \s applied a style, m_styleBeingDefined points at an object that m_styles owns and the
  // loop above has already deleted. The flag prevents a second delete.
  if (m_styleOwned) delete m_styleBeingDefined;
  delete m_colorBeingDefined;
  for (CRTFListTableEntry* list : m_lists) delete list;
  for (CRTFListTableEntry* entry : m_overrides) delete entry;
  delete m_picture;
}

// Returns null for a number the document did not define. The object stays with the parser, so a
// caller may not delete it or keep it longer than the parser.
CRTFFont* CRTFParser::GetFontAtID(int id) const {
  const auto it = m_fonts.find(id);
  return it == m_fonts.end() ? nullptr : it->second;
}

CRTFStyleSheet* CRTFParser::GetStyleSheetAtID(int id) const {
  const auto it = m_styles.find(id);
  return it == m_styles.end() ? nullptr : it->second;
}

// Colours are numbered by position from 0, as ParseChar closes an entry at each semicolon. In
// "{\colortbl;\red255;}" the entry before the first semicolon is 0 and the red one is 1.
CRTFColor* CRTFParser::GetColorAtID(int id) const {
  const auto it = m_colors.find(id);
  return it == m_colors.end() ? nullptr : it->second;
}

// Returns 0 at the end of the input, which looks the same as a zero byte in the data; callers
// treat both as the end. m_atEnd tells them apart, so that UnGetChar knows whether a byte was
// really taken.
unsigned char CRTFParser::GetChar() {
  if (!m_pos || m_pos >= m_end) {
    m_atEnd = true;
    return 0;
  }
  m_atEnd = false;
  return *m_pos++;
}

// Gives back the byte that the last GetChar took. If that call met the end it moved nothing, and
// stepping back would deliver the byte before it a second time.
void CRTFParser::UnGetChar() {
  if (!m_atEnd && m_pos) --m_pos;
}

// Runs until the input ends or a step fails. The order of the tests matters: the raw state comes
// first, because within \bin data braces, backslashes and line breaks are plain bytes.
int CRTFParser::RtfParse() {
  for (;;) {
    const unsigned char ch = GetChar();
    // 3 reports that the input ended with a group still open; 0 is a complete document.
    if (ch == 0) return m_groupDepth > 0 ? 3 : 0;
    int ec = 0;
    if (m_ris == 1) {
      ec = ParseChar(ch);
    } else if (ch == 10 || ch == 13) {
      continue;
    } else if (ch == '\\') {
      ec = ParseRtfKeyword();
    } else if (ch == '{') {
      ec = PushRtfState();
    } else if (ch == '}') {
      ec = PopRtfState();
    } else if (m_ris == 0) {
      ec = ParseChar(ch);
    } else if (m_ris == 2) {
      ec = HexEscape(ch);
    } else {
      ec = 6;
    }
    if (ec != 0) return ec;
  }
}

// Reads the second digit itself and builds the byte: "e4" gives 14 * 16 + 4 = 228. What that means
// depends on the current font's character set; with set 204, code page 1251 turns it into U+0434.
// Anything but two hex digits gives error 4.
int CRTFParser::HexEscape(unsigned char first) {
  if (!IsHexDigit(first)) return 4;
  const unsigned char second = GetChar();
  if (!IsHexDigit(second)) return 4;
  const unsigned char b = static_cast<unsigned char>(HexValue(first) * 16 + HexValue(second));
  // Back to normal input before anything is printed, since the escape covers exactly two digits.
  m_ris = 0;
  const CRTFFont* font = GetFontAtID(m_fontProps.fontNumber);
  // An undefined font counts as character set 0, so its bytes are taken as character codes
  // directly.
  const int charSet = font ? font->GetFontCharSet() : 0;
  // Sets 128 to 136 use two bytes for a character, and names in the font table are paired the same
  // way. The first escape is parked as lead byte and prints nothing; the second completes the
  // value, so \'cb\'ce gives 0xCBCE. EndGroupAction can split such a font name back into its
  // bytes.
  if ((charSet >= 128 && charSet <= 136) || m_rds == rdsFontEntry) {
    if (!m_leadPending) {
      m_leadByte = b;
      m_leadPending = true;
      return 0;
    }
    m_trailByte = b;
    const char16_t value = static_cast<char16_t>(m_leadByte * 256 + m_trailByte);
    m_leadByte = m_trailByte = 0;
    m_leadPending = false;
    return PrintUnicodeChar(value);
  }
  // Below 161 the byte itself is the character code, which fits Latin-1.
  if (charSet < 161) return PrintUnicodeChar(b);
  return PrintUnicodeChar(platform::SingleByteToUnicode(CodePageOfCharSet(charSet), b));
}

// Reads what follows a backslash: letters, an optional minus sign, digits and one optional blank.
// "\fi-360 Text" gives the word "fi" with -360 and leaves "Text". An end of input straight after
// the backslash or after the minus sign is error 7.
int CRTFParser::ParseRtfKeyword() {
  unsigned char ch = GetChar();
  if (ch == 0) return 7;
  char keyword[kMaxKeywordLetters + 2] = {};
  // A character other than a letter is a complete word by itself, such as \{ or \~. It takes
  // neither number nor closing blank, so a blank after it remains text.
  if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) {
    keyword[0] = static_cast<char>(ch);
    return TranslateKeyword(keyword, 0, 0);
  }
  // A longer word is read whole; an overlong word then matches no entry.
  int letters = 0;
  bool tooLong = false;
  while ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
    // The array is two longer than this limit and zero-filled, so the word stays terminated even
    // at full length.
    if (letters < kMaxKeywordLetters) {
      keyword[letters++] = static_cast<char>(ch);
    } else {
      tooLong = true;
    }
    ch = GetChar();
  }
  bool negative = false;
  if (ch == '-') {
    negative = true;
    ch = GetChar();
    if (ch == 0) return 7;
  }
  bool hasParameter = false;
  long long value = 0;
  while (ch >= '0' && ch <= '9') {
    hasParameter = true;
    // Growth stops once the value has passed INT_MAX + 1, however many digits follow, so the long
    // long cannot overflow. Up to there it is exact, which lets -2147483648 come through; larger
    // amounts are clamped below.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (ch - '0');
    ch = GetChar();
  }
  const int parameter = ClampToInt(negative ? -value : value);
  // Kept apart because ParseSpecialKeyword is given no value: \bin takes its byte count from here.
  // A word without a number leaves the earlier one in place.
  if (hasParameter) m_lastParam = parameter;
  // One blank ends the word and is dropped; the blanks after it are text.
  if (ch != ' ') UnGetChar();
  // No entry is empty, so an overlong word counts as unknown.
  return TranslateKeyword(tooLong ? "" : keyword, parameter, hasParameter ? 1 : 0);
}

// Looks the word up and hands it on according to its kind. An unknown word is ignored with its
// number, and the text after it is kept.
int CRTFParser::TranslateKeyword(const char* keyword, int value, char hasParameter) {
  const int index = FindSymbol(keyword);
  if (index < 0) {
    // After \* an unknown word marks a group that a reader may drop. In "{\*\generator X;}" the
    // word is not in the table, so the rest is skipped until the closing brace restores the old
    // destination.
    if (m_skipDestIfUnknown) m_rds = rdsSkip;
    m_skipDestIfUnknown = false;
    return 0;
  }
  // Cleared before the dispatch, not after it, because \* itself comes through here and sets the
  // flag again in ParseSpecialKeyword.
  m_skipDestIfUnknown = false;
  const SymbolEntry& entry = kSymbols[index];
  switch (entry.kind) {
    case kChar:
      return ParseChar(static_cast<unsigned char>(entry.index));
    case kDest:
      return ChangeDest(static_cast<IDEST>(entry.index));
    case kProp:
      return ApplyPropChange(entry.index, (!hasParameter || entry.alwaysDefault) ? entry.defaultValue : value);
    case kSpec:
      return ParseSpecialKeyword(entry.index);
    case kUnicodeChar:
      // PrintUnicodeChar has no test for a skipped group and would add the character to the body
      // text.
      if (m_rds == rdsSkip) return 0;
      return PrintUnicodeChar(static_cast<char16_t>(entry.index));
    default:
      return 5;
  }
}

// \bin is obeyed even in a skipped group: its raw bytes may contain braces, which would otherwise
// be counted as group limits. \' and \* mean nothing there.
int CRTFParser::ParseSpecialKeyword(int ipfn) {
  if (m_rds == rdsSkip && ipfn != ipfnBin) return 0;
  switch (ipfn) {
    case ipfnBin:
      // RtfParse now passes bytes on unread; ParseChar counts them down and returns to normal
      // input.
      m_ris = 1;
      m_rawCount = m_lastParam;
      return 0;
    case ipfnHex:
      m_ris = 2;
      return 0;
    case ipfnSkipDest:
      m_skipDestIfUnknown = true;
      return 0;
    default:
      return 5;
  }
}

// Gives the address of a byte-sized member of the current property sets, so a change lasts until
// the closing brace restores the saved set. Null means that the record has no byte field of that
// number, which ApplyPropChange answers with error 5. A field newly named in kProperties needs its
// case here or in IntField.
signed char* CRTFParser::ByteField(int record, int f) {
  using namespace field;
  switch (record) {
    case kRecChar:
      switch (f) {
        case cBold: return &m_charProps.bold;
        case cUnderline: return &m_charProps.underline;
        case cItalic: return &m_charProps.italic;
        case cSuper: return &m_charProps.superscript;
        case cSub: return &m_charProps.subscript;
        case cUc: return &m_charProps.unicodeFallbackCount;
        case cJpeg: return &m_charProps.jpegPicture;
        case cEmf: return &m_charProps.emfPicture;
        case cPng: return &m_charProps.pngPicture;
        case cShading: return &m_charProps.shading;
        case cPatternColor: return &m_charProps.patternColor;
        case cPatternBack: return &m_charProps.patternBackgroundColor;
        case cNumberingText: return &m_charProps.numberingText;
        default: return nullptr;
      }
    case kRecPara:
      switch (f) {
        case pJust: return &m_parProps.justification;
        case pInTable: return &m_parProps.inTable;
        case pShading: return &m_parProps.shading;
        case pPatternColor: return &m_parProps.patternColor;
        case pPatternBack: return &m_parProps.patternBackgroundColor;
        case pBulletLevel: return &m_parProps.bulletLevel;
        case pDecimal: return &m_parProps.decimalNumbering;
        default: return nullptr;
      }
    case kRecSect:
      switch (f) {
        case sBreak: return &m_secProps.sectionBreak;
        case sPgnFormat: return &m_secProps.pageNumberFormat;
        default: return nullptr;
      }
    case kRecDoc:
      switch (f) {
        case dFacing: return &m_docProps.facingPages;
        case dLandscape: return &m_docProps.landscape;
        case dRtf: return &m_docProps.rtfVersion;
        default: return nullptr;
      }
    default:
      return nullptr;
  }
}

// The counterpart for int members. It also covers the font record, which has no byte fields.
int* CRTFParser::IntField(int record, int f) {
  using namespace field;
  switch (record) {
    case kRecChar:
      switch (f) {
        case cFontSize: return &m_charProps.fontSize;
        case cFontNumber: return &m_charProps.fontNumber;
        case cPicW: return &m_charProps.pictureWidth;
        case cPicH: return &m_charProps.pictureHeight;
        case cPicWGoal: return &m_charProps.pictureGoalWidth;
        case cPicHGoal: return &m_charProps.pictureGoalHeight;
        case cScaleX: return &m_charProps.pictureScaleX;
        case cScaleY: return &m_charProps.pictureScaleY;
        default: return nullptr;
      }
    case kRecPara:
      switch (f) {
        case pLeft: return &m_parProps.leftIndent;
        case pRight: return &m_parProps.rightIndent;
        case pFirst: return &m_parProps.firstIndent;
        case pTabCount: return &m_parProps.tabStopCount;
        case pNextTabKind: return &m_parProps.nextTabKind;
        default: return nullptr;
      }
    case kRecSect:
      switch (f) {
        case sCols: return &m_secProps.columnCount;
        case sPgnX: return &m_secProps.pageNumberX;
        case sPgnY: return &m_secProps.pageNumberY;
        default: return nullptr;
      }
    case kRecDoc:
      switch (f) {
        case dPaperW: return &m_docProps.paperWidth;
        case dPaperH: return &m_docProps.paperHeight;
        case dMargL: return &m_docProps.marginLeft;
        case dMargT: return &m_docProps.marginTop;
        case dMargR: return &m_docProps.marginRight;
        case dMargB: return &m_docProps.marginBottom;
        case dPgnStart: return &m_docProps.firstPageNumber;
        case dDeff: return &m_docProps.defaultFont;
        case dDefTab: return &m_docProps.defaultTabWidth;
        case dTrLeft: return &m_docProps.rowLeftEdge;
        case dTrHdr: return &m_docProps.headerRow;
        case dAnsiCpg: return &m_docProps.ansiCodePage;
        default: return nullptr;
      }
    case kRecFont:
      switch (f) {
        case fNumber: return &m_fontProps.fontNumber;
        case fCharSet: return &m_fontProps.charSet;
        case fColor: return &m_fontProps.colorNumber;
        case fBackColor: return &m_fontProps.backgroundColorNumber;
        default: return nullptr;
      }
    default:
      return nullptr;
  }
}

// Carries out one property word by its row in kProperties. Rows marked special leave before the
// record is looked at, since their record and field are not used.
int CRTFParser::ApplyPropChange(IPROP prop, int value) {
  if (m_rds == rdsSkip) return 0;
  if (prop < 0 || prop >= kPropertyCount) return 5;
  const PropEntry& entry = kProperties[prop];
  if (entry.action == kActSpecial) return ParseSpecialProperty(prop, value);
  if (entry.record < kRecChar || entry.record > kRecFont) return 5;
  if (entry.action == kActByte) {
    signed char* target = ByteField(entry.record, entry.field);
    if (!target) return 5;
    // Byte fields hold flags and small numbers; the bits above the low eight are dropped.
    const signed char byte = static_cast<signed char>(value & 0xFF);
    // The report has to come before the write, so that the text collected so far goes out with its
    // old format. A word that repeats the current value starts no new run. In a table nothing is
    // reported here, because a cell's text goes out as a whole at \cell.
    if (PropCanChangeContext(prop) && *target != byte && !InTable()) ContextHasChanged(false, false, false);
    *target = byte;
    return 0;
  }
  if (entry.action == kActInt) {
    int* target = IntField(entry.record, entry.field);
    if (!target) return 5;
    if (PropCanChangeContext(prop) && *target != value && !InTable()) ContextHasChanged(false, false, false);
    *target = value;
    return 0;
  }
  return 5;
}

// Names the properties whose change splits a run: bold, italic, underline, super- and subscript (0
// to 5), font size (30), text and background colour (39, 40) and font number (32). Inside a font
// table entry \f numbers the font being defined and changes no text. These are plain row numbers
// of kProperties and must follow it.
bool CRTFParser::PropCanChangeContext(IPROP prop) const {
  if (prop >= 0 && prop <= 5) return true;
  if (prop == 30 || prop == 39 || prop == 40) return true;
  if (prop == 32) return m_rds != rdsFontEntry;
  return false;
}

// Handles the properties that do more than store one value. What the switch does not finish is
// sorted by number range into TableProperty or ListProperty; a number in neither gives error 5.
int CRTFParser::ParseSpecialProperty(IPROP prop, int value) {
  switch (prop) {
    case ipropNoSuperSub:
      // Reported before the flags are cleared, and not at all if neither was set.
      if ((m_charProps.superscript || m_charProps.subscript) && !InTable()) ContextHasChanged(false, false, false);
      m_charProps.superscript = 0;
      m_charProps.subscript = 0;
      return 0;
    case ipropPard:
      // Inside a list text the reset concerns the number's own format, not the list item.
      if (m_rds == rdsListText) return 0;
      if (InTable()) {
        // Word processors write a table's rows without a group around them and the paragraph after
        // it with \pard alone: a \pard between rows may still be followed by the next row.
        if (m_rowContentStarted || m_rds != rdsNorm) return 0;
        // The decision is put off: \intbl or \trowd takes the mark back and continues the table,
        // while text or \par ends it through EndPendingTable.
        m_tableEndPending = true;
      }
      m_parProps = CParagraphProperties();
      // The reset above cleared the flag; while the end is pending the paragraph still counts as
      // part of the table.
      m_parProps.inTable = m_tableEndPending ? 1 : 0;
      // List membership is a paragraph property too: a paragraph after a list is none of it.
      m_currentList = nullptr;
      m_currentListLevel = nullptr;
      m_paragraphLevel = -1;
      // The saved set is what the closing brace brings back. Clearing its indents too keeps the
      // old ones from returning after the group.
      if (m_saved) {
        m_saved->parProps.leftIndent = 0;
        m_saved->parProps.rightIndent = 0;
        m_saved->parProps.firstIndent = 0;
      }
      return 0;
    case ipropPlain:
      // Text before \plain still has the old format. Font number and colours live in m_fontProps
      // and are not touched by this reset.
      if (!InTable()) ContextHasChanged(false, false, false);
      m_charProps = CCharacterProperties();
      return 0;
    case ipropSectd:
      m_secProps = CSectionProperties();
      return 0;
    case ipropPar:
      // Has to come before the test below: after a table's \pard this paragraph lies outside, and
      // would otherwise become a line inside the last cell.
      EndPendingTable();
      // A list text whose paragraph named no list is not carried into the next one.
      m_listTextPending = false;
      m_pendingListText.clear();
      // Inside a cell a paragraph is just a line feed in the collected text, as the cell is
      // reported in one piece.
      if (InTable()) return PrintChar(10);
      ContextHasChanged(true, false, false);
      return 0;
    case ipropU: {
      // RTF writes the code as a signed 16-bit number, so values above 32767 arrive negative:
      // -3913 + 65536 = 61623, or 0xF0B7.
      const int ec = PrintUnicodeChar(static_cast<char16_t>(value < 0 ? value + 65536 : value));
      if (ec) return ec;
      // The fallback for readers without Unicode: '?' or ';', or the \uc count (1 when none is set)
      // of \'hh escapes, which Word and LibreOffice write after every character their code page
      // holds ("\u223\'df").
      auto escapeFollows = [this] {
        // The length is tested first, so the four bytes looked at lie inside the input.
        return m_end - m_pos >= 4 && m_pos[0] == '\\' && m_pos[1] == '\'' && IsHexDigit(m_pos[2]) &&
               IsHexDigit(m_pos[3]);
      };
      if (escapeFollows()) {
        for (int escapes = m_charProps.unicodeFallbackCount > 0 ? m_charProps.unicodeFallbackCount : 1;
             escapes > 0 && escapeFollows(); --escapes)
          m_pos += 4;
        return 0;
      }
      for (;;) {
        const unsigned char ch = GetChar();
        if (ch != '?' && ch != ';') {
          // This byte is not a fallback character and goes back to be parsed normally.
          UnGetChar();
          break;
        }
      }
      return 0;
    }
    case ipropLine:
      ContextHasChanged(false, true, false);
      return 0;
    case ipropStyle: {
      // In the style sheet \s numbers the entry being defined; elsewhere it applies the style of
      // that number. An unknown style changes nothing.
      if (m_rds == rdsStyleEntry) {
        if (m_styleBeingDefined) m_styleBeingDefined->SetStyleSheetIndex(value);
        return 0;
      }
      CRTFStyleSheet* style = GetStyleSheetAtID(value);
      if (!style) return 0;
      // The pointer is about to refer to a style that m_styles owns. An unfinished one of the
      // parser's own is freed first, and the flag then records that this one must not be.
      if (m_styleOwned) delete m_styleBeingDefined;
      m_styleBeingDefined = style;
      m_styleOwned = false;
      m_charProps = style->GetCharProps();
      m_secProps = style->GetSecProps();
      m_fontProps = style->GetFontProps();
      // Being in a table comes from the surrounding text, not from the style; without saving it, a
      // style applied in a cell would take the paragraph out of the table.
      const signed char inTable = m_parProps.inTable;
      m_parProps = style->GetParProps();
      m_parProps.inTable = inTable;
      return 0;
    }
    case ipropRed:
    case ipropGreen:
    case ipropBlue: {
      if (m_rds != rdsColorTable) return 5;
      if (!m_colorBeingDefined) return 0;
      const unsigned char byte = static_cast<unsigned char>(value & 0xFF);
      if (prop == ipropRed) m_colorBeingDefined->SetRed(byte);
      if (prop == ipropGreen) m_colorBeingDefined->SetGreen(byte);
      if (prop == ipropBlue) m_colorBeingDefined->SetBlue(byte);
      return 0;
    }
    case ipropTx:
      // Stops beyond the record's room are dropped.
      if (m_parProps.tabStopCount >= 0 && m_parProps.tabStopCount < CParagraphProperties::kMaxTabStops) {
        // The kind was left by an earlier word: "\tqr\tx5000" stores position 5000 with kind 1.
        m_parProps.tabStops[m_parProps.tabStopCount] = CTabStop{value, m_parProps.nextTabKind};
        ++m_parProps.tabStopCount;
      }
      return 0;
    case ipropShppict:
      // Exactly one of the two flags is on after either word. ParseChar uses them to choose
      // between a picture and the alternative written for older readers.
      m_inShapePicture = true;
      m_inAlternativePicture = false;
      return 0;
    case ipropNonshppict:
      m_inShapePicture = false;
      m_inAlternativePicture = true;
      return 0;
    case ipropTrbrdrh:
    case ipropTrbrdrv:
    case ipropBrdrs:
    case ipropListName:
    case ipropListOverrideFormat:
    case ipropListOverrideStartAt:
      // A restart value of an override changes nothing the reader keeps.
      return 0;
    default:
      break;
  }
  // Top to right row borders, then everything from the first cell border to the vertical
  // alignments, which takes in \row, \cell and \cellx, together with the words outside these
  // ranges that also belong to tables.
  if (prop == ipropIntbl || prop == ipropTrowd || (prop >= ipropTrbrdrt && prop <= ipropTrbrdrr) ||
      (prop >= ipropClbrdrt && prop <= ipropClvertalb) || prop == ipropBrdrw) {
    return TableProperty(prop, value);
  }
  if (prop >= ipropList && prop <= ipropIlvl) return ListProperty(prop, value);
  return 5;
}

// m_allRows owns the row while the document properties hold plain pointers. Those properties are
// copied for each open group, and the copies must go on pointing at the same living rows.
void CRTFParser::NewRow() {
  CDocumentProperties& d = m_docProps;
  // At the limit no row is added; further definitions fall on the last row.
  if (static_cast<int>(d.rows.size()) >= kMaxTableRows) {
    d.currentRow = d.rows.back();
    d.currentRowIndex = static_cast<int>(d.rows.size()) - 1;
    return;
  }
  m_allRows.push_back(std::make_unique<CRTFTableRow>());
  d.currentRow = m_allRows.back().get();
  d.rows.push_back(d.currentRow);
  d.currentRowIndex = static_cast<int>(d.rows.size()) - 1;
}

void CRTFParser::NewCell() {
  CDocumentProperties& d = m_docProps;
  if (!d.currentRow) NewRow();
  std::vector<CRTFTableCell*>& cells = d.currentRow->cells;
  // A full row likewise reuses its last cell.
  if (static_cast<int>(cells.size()) >= kMaxRowCells) {
    d.currentCell = cells.back();
    return;
  }
  m_allCells.push_back(std::make_unique<CRTFTableCell>());
  CRTFTableCell* cell = m_allCells.back().get();
  // A new cell starts as a copy of the one before it, so borders and alignment carry over until
  // its own words replace them; \cellx then sets its own right edge.
  if (!cells.empty()) *cell = *cells.back();
  cells.push_back(cell);
  d.currentCell = cell;
}

void CRTFParser::EndPendingTable() {
  if (!m_tableEndPending) return;
  // Cleared before the report below. Without a handler ContextHasChanged calls PrintChar, which
  // calls this method again, and the two would never finish.
  m_tableEndPending = false;
  m_parProps.inTable = 0;
  // The rows are still in place at this point, so the snapshot given to the handler contains the
  // finished table. They are dropped just afterwards.
  ContextHasChanged(false, false, true);
  // Groups opened since the last row belong to the paragraph after the table: closing them must
  // not bring the table back.
  const auto leave = [](CParagraphProperties& paragraph, CDocumentProperties& document) {
    paragraph.inTable = 0;
    document.rows.clear();
    document.currentRow = nullptr;
    document.currentCell = nullptr;
    document.currentRowIndex = -1;
    document.currentCellIndex = -1;
  };
  leave(m_parProps, m_docProps);
  for (CRTFState* state = m_saved; state; state = state->link) leave(state->parProps, state->docProps);
}

// Keeps the table's position: current row, current cell and the border side last named. Words that
// define a row count until its content starts; \row opens the way for the next definition.
int CRTFParser::TableProperty(IPROP prop, int value) {
  CDocumentProperties& d = m_docProps;
  // Either word shows that another row follows, so the \pard before it did not end the table.
  if (prop == ipropIntbl || prop == ipropTrowd) m_tableEndPending = false;
  // Handled ahead of the content test below, so an existing cell can still be aligned late; once
  // content has started, no new cell is made for it.
  if (prop == ipropClvertalt || prop == ipropClvertalt + 1 || prop == ipropClvertalb) {
    if (!m_rowContentStarted && !d.currentCell) NewCell();
    if (d.currentCell) d.currentCell->verticalAlignment = prop - ipropClvertalt;
    return 0;
  }
  if (prop == ipropRow) {
    // -1 makes the next \intbl begin at the row's first cell again.
    d.currentCellIndex = -1;
    d.currentCell = nullptr;
    m_rowContentStarted = false;
    return 0;
  }
  if (prop == ipropCell) {
    // The finished cell is reported while the index still names it; only then does the position
    // move on.
    ContextHasChanged(false, false, false);
    ++d.currentCellIndex;
    if (d.currentRow && d.currentCellIndex >= 0 &&
        d.currentCellIndex < static_cast<int>(d.currentRow->cells.size())) {
      d.currentCell = d.currentRow->cells[static_cast<std::size_t>(d.currentCellIndex)];
    } else {
      // Past the last defined cell there is nowhere to go, and the position counts as unset.
      d.currentCell = nullptr;
      d.currentCellIndex = -1;
    }
    return 0;
  }
  // \intbl stands in front of each paragraph of a cell. From the first one to \row, repeated
  // definitions are ignored, so the position is not set back.
  if (m_rowContentStarted) return 0;
  switch (prop) {
    case ipropIntbl:
      m_parProps.inTable = 1;
      // Text may be marked as in a table without \trowd; a row and a cell are then made for it.
      if (d.currentRowIndex == -1) {
        d.currentRowIndex = 0;
        if (d.rows.empty()) {
          NewRow();
        } else {
          d.currentRow = d.rows.front();
        }
      }
      if (d.currentCellIndex == -1) {
        d.currentCellIndex = 0;
        if (!d.currentRow || d.currentRow->cells.empty()) {
          NewCell();
        } else {
          d.currentCell = d.currentRow->cells.front();
        }
      }
      m_rowContentStarted = true;
      return 0;
    case ipropTrowd:
      NewRow();
      d.currentCellIndex = -1;
      return 0;
    case ipropBrdrw:
      // \brdrw names no side and belongs to the border word before it. "\clbrdrb\brdrs\brdrw10"
      // stores side 58 - 57 + 1 = 2 and then sets the open cell's bottom border to 10. With no
      // cell open the width goes to the row.
      if (d.currentCell) {
        switch (d.cellBorderSide) {
          case 1: d.currentCell->borderTop = value; break;
          case 2: d.currentCell->borderBottom = value; break;
          case 3: d.currentCell->borderLeft = value; break;
          case 4: d.currentCell->borderRight = value; break;
          default: break;
        }
      } else {
        if (!d.currentRow) NewRow();
        switch (d.rowBorderSide) {
          case 1: d.currentRow->borderTop = value; break;
          case 2: d.currentRow->borderBottom = value; break;
          case 3: d.currentRow->borderLeft = value; break;
          case 4: d.currentRow->borderRight = value; break;
          default: break;
        }
      }
      return 0;
    case ipropCellx:
      // \cellx ends a cell definition, and a plain one needs no other word. "\cellx2000\cellx4000"
      // gives two cells with right edges 2000 and 4000, as clearing the current cell makes the
      // next word start a new one.
      if (!d.currentCell) NewCell();
      d.currentCell->rightEdge = value;
      d.currentCell = nullptr;
      return 0;
    default:
      break;
  }
  if (prop >= ipropTrbrdrt && prop <= ipropTrbrdrr) {
    if (!d.currentRow) NewRow();
    d.rowBorderSide = prop - ipropTrbrdrt + 1;
    return 0;
  }
  if (prop >= ipropClbrdrt && prop <= ipropClbrdrr) {
    if (!d.currentCell) NewCell();
    d.cellBorderSide = prop - ipropClbrdrt + 1;
    return 0;
  }
  return 5;
}

// Called at the next \list and at the end of the table, and does nothing if no list is open. The
// id is read only now, because \listid may stand behind the levels. If two lists share an id,
// lookups find the first.
void CRTFParser::EndListTable() {
  if (m_listBeingDefined) {
    m_lists.push_back(m_listBeingDefined.release());
    m_listById.emplace(m_lists.back()->GetListId(), m_lists.back());
  }
}

// Works like EndListTable, but files the entry under the number that \ls uses in the text.
void CRTFParser::EndOverrideTable() {
  if (m_overrideBeingDefined) {
    m_overrides.push_back(m_overrideBeingDefined.release());
    m_overrideByLs.emplace(m_overrides.back()->GetLs(), m_overrides.back());
  }
}

// Stores a paragraph's ready-made number or bullet in its level, with the font it was written in.
void CRTFParser::StoreListText(CRTFListLevelEntry& level, std::u16string text, const CFontProperties& font) {
  level.SetFontListText(font);
  // LibreOffice writes "\plain" and two blanks in front of every list text; blanks before the
  // number or bullet are not part of it.
  text.erase(0, text.find_first_not_of(u' '));
  const unsigned char follow = level.GetLevelfollow();
  // The level says what separates number and text: 0 a tab, 1 a blank. "1." with 0 becomes "1."
  // plus a tab; an existing separator is not doubled, and an empty text gets none.
  if (!text.empty() && follow == 0 && text.back() != u'\t') text.push_back(u'\t');
  if (!text.empty() && follow == 1 && text.back() != u' ') text.push_back(u' ');
  level.SetListText(text.c_str());
}

// Needs m_currentList to be set. A list text read before the level was known is handed over here,
// once.
void CRTFParser::SetCurrentListLevel(int index) {
  m_currentListLevel = m_currentList->GetListLevelEntryAt(index);
  if (m_currentListLevel && m_listTextPending) {
    StoreListText(*m_currentListLevel, m_pendingListText, m_pendingListTextFont);
    m_listTextPending = false;
    m_pendingListText.clear();
  }
}

// The same word means different things by destination: it defines a list or level in the list
// table, ties a number to a list in the override table, and selects a list in the text. Elsewhere
// it is ignored.
int CRTFParser::ListProperty(IPROP prop, int value) {
  const unsigned char low = static_cast<unsigned char>(value & 0xFF);
  if (m_rds == rdsListTable || m_rds == rdsListLevel) {
    if (prop == ipropList && m_rds == rdsListTable) {
      EndListTable();
      m_listBeingDefined = std::make_unique<CRTFListTableEntry>();
      m_currentList = m_listBeingDefined.get();
      return 0;
    }
    if (prop == ipropListSimple || prop == ipropListHybrid) {
      // A simple list has one level, a hybrid one nine.
      if (m_listBeingDefined) m_listBeingDefined->SetLevelCount(prop == ipropListSimple ? 1 : 9);
      return 0;
    }
    if (prop == ipropListId) {
      if (m_listBeingDefined) m_listBeingDefined->SetListId(value);
      return 0;
    }
  }
  if (m_rds == rdsListLevel && m_levelBeingDefined) {
    CRTFListLevelEntry& level = *m_levelBeingDefined;
    switch (prop) {
      // The older and newer spelling of a word fill the same member, so the later of the two
      // counts.
      case ipropLevelnfc: case ipropLevelnfcn: level.SetLevelnfc(low); return 0;
      case ipropLeveljc: case ipropLeveljcn: level.SetLeveljc(low); return 0;
      case ipropLevelfollow: level.SetLevelfollow(low); return 0;
      case ipropLevelstartat: level.SetLevelstartat(static_cast<unsigned short>(value & 0xFFFF)); return 0;
      case ipropLevelspace: level.SetLevelspace(value); return 0;
      case ipropLevelindent: level.SetLevelindent(value); return 0;
      default: break;
    }
  }
  if (m_rds == rdsListOverrideTable) {
    if (prop == ipropListOverride) {
      // \listoverride opens an entry without closing the one before, which is therefore filed
      // first.
      EndOverrideTable();
      m_overrideBeingDefined = std::make_unique<CRTFListTableEntry>();
      m_currentList = m_overrideBeingDefined.get();
      return 0;
    }
    if (m_overrideBeingDefined) {
      if (prop == ipropListId) m_overrideBeingDefined->SetListId(value);
      if (prop == ipropListOverrideCount) m_overrideBeingDefined->SetLevelCount(value);
      if (prop == ipropLs) m_overrideBeingDefined->SetLs(value);
    }
    return 0;
  }
  if (m_rds == rdsNorm) {
    if (prop == ipropLs) {
      // A reference to a missing override or list leaves the paragraph without list.
      m_currentList = nullptr;
      m_currentListLevel = nullptr;
      // Two steps lead to the list: \ls3 finds the override numbered 3, whose list id then finds
      // the list itself.
      const auto over = m_overrideByLs.find(value);
      if (over == m_overrideByLs.end()) return 0;
      const auto list = m_listById.find(over->second->GetListId());
      if (list == m_listById.end()) return 0;
      m_currentList = list->second;
      // \ilvl may come before \ls, and its level was remembered for this moment; without one,
      // level 0 applies.
      SetCurrentListLevel(m_paragraphLevel >= 0 ? m_paragraphLevel : 0);
      return 0;
    }
    if (prop == ipropIlvl) {
      if (value >= 0 && value < CRTFListTableEntry::kMaxLevels) {
        m_paragraphLevel = value;
        if (m_currentList) SetCurrentListLevel(value);
      }
      return 0;
    }
  }
  return 0;
}

// Saves the state for the matching brace. The depth limit bounds the memory that nested braces can
// claim; reaching it, or running out of memory, gives error 2.
int CRTFParser::PushRtfState() {
  if (m_groupDepth >= kMaxGroupDepth) return 2;
  CRTFState* state = new (std::nothrow) CRTFState;
  if (!state) return 2;
  state->link = m_saved;
  state->charProps = m_charProps;
  state->parProps = m_parProps;
  state->secProps = m_secProps;
  state->docProps = m_docProps;
  state->fontProps = m_fontProps;
  state->destination = m_rds;
  state->inputState = m_ris;
  // Inside list definitions the current list is not saved, so what a nested group sets there
  // survives its closing brace. PopRtfState makes the same test on the restored destination and so
  // treats the same groups alike.
  if (m_rds != rdsListTable && m_rds != rdsListLevel && m_rds != rdsListOverrideTable) {
    state->currentList = m_currentList;
    state->currentListLevel = m_currentListLevel;
  }
  m_ris = 0;
  m_saved = state;
  ++m_groupDepth;
  // A brace directly inside the font table starts a font entry, and one in the style sheet a style
  // entry; no control word announces them.
  if (m_rds == rdsFontTable) return ChangeDest(idestFontEntry);
  if (m_rds == rdsStyleSheet) return ChangeDest(idestStyleEntry);
  return 0;
}

// Closes a group in a fixed order: report the text, finish the destination, then restore. The
// first two need the group's own properties. A closing brace without an open group is error 1.
int CRTFParser::PopRtfState() {
  if (!m_saved) return 1;
  if (!InTable()) ContextHasChanged(false, false, false);
  // If the destination is the same as outside, the group defined nothing of its own and there is
  // nothing to finish.
  if (m_saved->destination != m_rds) {
    const int ec = EndGroupAction(m_rds);
    if (ec) return ec;
  }
  // The text's outermost group ends every table: LibreOffice writes the paragraphs after a table with
  // \pard alone, which keeps them in it, and without an end their text would never be reported.
  const bool tableEnds = InTable() && (!m_saved->parProps.inTable || !m_saved->link);
  CRTFState* state = m_saved;
  m_charProps = state->charProps;
  m_parProps = state->parProps;
  m_secProps = state->secProps;
  m_docProps = state->docProps;
  m_fontProps = state->fontProps;
  // Restored before the list test below, which must see the same destination as the one in
  // PushRtfState.
  m_rds = static_cast<RDS>(state->destination);
  m_ris = state->inputState;
  if (m_rds != rdsListTable && m_rds != rdsListLevel && m_rds != rdsListOverrideTable) {
    m_currentList = state->currentList;
    m_currentListLevel = state->currentListLevel;
  }
  if (tableEnds) {
    ContextHasChanged(false, false, true);
    m_docProps.rows.clear();
    m_docProps.currentRow = nullptr;
    m_docProps.currentCell = nullptr;
  }
  m_saved = state->link;
  // The enclosing group's saved paragraph properties are replaced by these, so closing that group
  // too does not bring back older ones.
  if (m_saved) m_saved->parProps = m_parProps;
  --m_groupDepth;
  delete state;
  return 0;
}

// Files what a finished group has collected: m_nameText and the current property sets, which is
// why PopRtfState calls it before restoring them.
int CRTFParser::EndGroupAction(RDS rds) {
  switch (rds) {
    case rdsFontEntry:
      if (m_fontBeingDefined) {
        CRTFFont* font = m_fontBeingDefined;
        m_fontBeingDefined = nullptr;
        font->SetFontCharSet(m_fontProps.charSet);
        const std::u16string name = WithoutTrailingSemicolon(m_nameText);
        font->SetFontFaceName(name.c_str());
        // With \ansicpg936 a name read as byte pairs is taken apart and decoded as GBK: 0xCBCE
        // gives the bytes CB CE, which are U+5B8B. One character up to 255 means the name was not
        // made of pairs alone, and it stays as it is.
        if (m_docProps.ansiCodePage == 936 && !name.empty()) {
          bool allWide = true;
          for (char16_t c : name) allWide = allWide && c > 255;
          if (allWide) {
            std::string bytes;
            for (char16_t c : name) {
              // Two bytes are added at a time, so at most 254 of the 255 are used, that is 127
              // characters.
              if (bytes.size() + 2 > kGbkNameBytes) break;
              bytes.push_back(static_cast<char>(c >> 8));
              bytes.push_back(static_cast<char>(c & 0xFF));
            }
            const std::u16string gbk = platform::MultiByteToUtf16(936, bytes);
            if (!gbk.empty()) font->SetFontFaceName(gbk.c_str());
          }
        }
        // The first font with a number is kept. A later one was not taken over by the map and has
        // to be freed here.
        if (!m_fonts.emplace(m_fontProps.fontNumber, font).second) delete font;
      }
      m_nameText.clear();
      break;
    case rdsStyleEntry:
      // A style that was merely applied belongs to m_styles and must not be filled or filed again.
      if (m_styleBeingDefined && m_styleOwned) {
        CRTFStyleSheet* style = m_styleBeingDefined;
        m_styleBeingDefined = nullptr;
        m_styleOwned = false;
        style->SetCharProps(m_charProps);
        style->SetSecProps(m_secProps);
        style->SetParProps(m_parProps);
        style->SetFontProps(m_fontProps);
        style->SetStyleSheetName(WithoutTrailingSemicolon(m_nameText).c_str());
        if (!m_styles.emplace(style->GetStyleSheetIndex(), style).second) delete style;
      }
      m_nameText.clear();
      break;
    case rdsColorTable:
      // ParseChar starts a new colour after each semicolon, so one unused object is left when the
      // table closes.
      delete m_colorBeingDefined;
      m_colorBeingDefined = nullptr;
      break;
    case rdsListTable:
      EndListTable();
      break;
    case rdsListLevel:
      if (m_levelBeingDefined) {
        m_levelBeingDefined->SetCharProps(m_charProps);
        m_levelBeingDefined->SetParProps(m_parProps);
        // An empty last place means that the list still has room. A surplus level is kept in
        // m_discardedLevels instead of being freed, so pointers to it stay valid.
        if (m_listBeingDefined &&
            !m_listBeingDefined->GetListLevelEntryAt(CRTFListTableEntry::kMaxLevels - 1)) {
          m_listBeingDefined->AddListLevelEntry(m_levelBeingDefined.release());
        } else {
          m_discardedLevels.push_back(std::move(m_levelBeingDefined));
        }
      }
      m_currentListLevel = nullptr;
      break;
    case rdsLevelText:
    case rdsLevelNumbers:
      if (m_levelBeingDefined) {
        // Without a zero character find returns npos, and the whole text is kept.
        const std::u16string text = m_nameText.substr(0, m_nameText.find(u'\0'));
        if (rds == rdsLevelText) {
          m_levelBeingDefined->SetLeveltext(text.c_str());
        } else {
          m_levelBeingDefined->SetLevelnumbers(text.c_str());
        }
      }
      m_nameText.clear();
      break;
    case rdsListOverrideTable:
      EndOverrideTable();
      break;
    case rdsListText:
      // \listtext normally stands before the paragraph's \ls, when no level is known yet. Its text
      // and font then wait for SetCurrentListLevel.
      if (m_currentListLevel) {
        StoreListText(*m_currentListLevel, m_nameText, m_fontProps);
      } else {
        m_listTextPending = true;
        m_pendingListText = m_nameText;
        m_pendingListTextFont = m_fontProps;
      }
      m_nameText.clear();
      break;
    case rdsBookmarkStart:
    case rdsBookmarkEnd:
      // The name is complete only at the closing brace, so the bookmark is reported here and not
      // at its control word.
      if (m_handler) m_handler->OnBookmark(m_bookmarkName, rds == rdsBookmarkStart);
      m_bookmarkName.clear();
      break;
    case rdsNumberTextBefore:
      m_numberTextBefore.clear();
      break;
    case rdsNumberTextAfter:
      m_numberTextAfter.clear();
      break;
    default:
      break;
  }
  m_rds = rdsNorm;
  return 0;
}

// Switches where the following characters go. The closing brace undoes it, because the old
// destination was saved with the group.
int CRTFParser::ChangeDest(IDEST idest) {
  // Nothing inside a skipped group may switch the output back on.
  if (m_rds == rdsSkip) return 0;
  switch (idest) {
    case idestPict: m_rds = rdsPicture; return 0;
    case idestFontTable: m_rds = rdsFontTable; return 0;
    case idestFontEntry:
      // Entries are accepted straight inside their table only; this guards against a call from
      // another destination.
      if (m_rds != rdsFontTable) return 0;
      m_rds = rdsFontEntry;
      delete m_fontBeingDefined;
      m_fontBeingDefined = new CRTFFont;
      return 0;
    case idestStyleSheet: m_rds = rdsStyleSheet; return 0;
    case idestStyleEntry:
      if (m_rds != rdsStyleSheet) return 0;
      m_rds = rdsStyleEntry;
      if (m_styleOwned) delete m_styleBeingDefined;
      m_styleBeingDefined = new CRTFStyleSheet;
      m_styleOwned = true;
      return 0;
    case idestColorTable:
      m_rds = rdsColorTable;
      delete m_colorBeingDefined;
      // The first colour has to exist before the first word of the table, because \red and its
      // companions fill an object that is already there.
      m_colorBeingDefined = new CRTFColor;
      return 0;
    case idestListTable: m_rds = rdsListTable; return 0;
    case idestListLevel:
      m_rds = rdsListLevel;
      // A level whose group never finished is set aside rather than freed, as m_currentListLevel
      // may still point at it.
      if (m_levelBeingDefined) m_discardedLevels.push_back(std::move(m_levelBeingDefined));
      m_levelBeingDefined = std::make_unique<CRTFListLevelEntry>();
      m_currentListLevel = m_levelBeingDefined.get();
      return 0;
    case idestLevelText:
      if (m_rds == rdsListLevel) m_rds = rdsLevelText;
      return 0;
    case idestLevelNumbers:
      if (m_rds == rdsListLevel) m_rds = rdsLevelNumbers;
      return 0;
    case idestListOverrideTable: m_rds = rdsListOverrideTable; return 0;
    case idestPn: case idestBkmkStart: case idestBkmkEnd: case idestPnText: case idestPnTxtB:
    case idestPnTxtA: case idestListText: {
      // Bookmarks, number texts and list texts belong to body text; in another destination their
      // words are ignored.
      if (m_rds != rdsNorm) return 0;
      static constexpr RDS targets[] = {rdsParaNumbering, rdsBookmarkStart, rdsBookmarkEnd, rdsNumberingText,
                                        rdsNumberTextBefore, rdsNumberTextAfter};
      if (idest == idestListText) {
        m_rds = rdsListText;
      } else {
        // The array follows the order of the destination numbers from \pn on. By the index numbers
        // in kSymbols, \pntext is 10 - 7 = 3 and gets rdsNumberingText. \listtext lies outside
        // that run and is set separately.
        m_rds = targets[idest - idestPn];
      }
      if (idest == idestPnText) m_charProps.numberingText = 1;
      return 0;
    }
    default:
      // Destinations without a use here, such as headers, footers and document information, are
      // skipped as a whole.
      m_rds = rdsSkip;
      return 0;
  }
}

// Delivers one byte of plain text or raw data to the current destination.
int CRTFParser::ParseChar(unsigned char ch) {
  if (m_ris == 1) {
    if (--m_rawCount <= 0) m_ris = 0;
  }
  switch (m_rds) {
    case rdsNorm:
    case rdsListText:
      return PrintChar(ch);
    case rdsFontEntry:
    case rdsStyleEntry:
      m_nameText.push_back(ch);
      return 0;
    case rdsColorTable:
      if (ch == ';' && m_colorBeingDefined) {
        // The number of colours so far is the new entry's number. The map now owns the object, so
        // a fresh one takes its place.
        m_colors.emplace(static_cast<int>(m_colors.size()), m_colorBeingDefined);
        m_colorBeingDefined = new CRTFColor;
      }
      return 0;
    case rdsPicture:
      if (m_inShapePicture) {
        // The first digit of the picture has already been taken; ReadPictureData reads from m_pos
        // and needs it back.
        UnGetChar();
        ReadPictureData();
        // Remembered for the \nonshppict group that may follow with the same picture, which is
        // then not read again.
        m_pictureTaken = true;
        m_inShapePicture = false;
      } else if (m_inAlternativePicture) {
        if (!m_pictureTaken) {
          UnGetChar();
          ReadPictureData();
        }
        m_pictureTaken = false;
        m_inAlternativePicture = false;
      }
      return 0;
    case rdsBookmarkStart:
    case rdsBookmarkEnd:
      m_bookmarkName.push_back(ch);
      return 0;
    default:
      return 0;
  }
}

int CRTFParser::PrintChar(unsigned char ch) {
  switch (m_rds) {
    case rdsLevelText: case rdsLevelNumbers: case rdsListText: m_nameText.push_back(ch); return 0;
    case rdsBookmarkStart: case rdsBookmarkEnd: m_bookmarkName.push_back(ch); return 0;
    case rdsNumberTextBefore: m_numberTextBefore.push_back(ch); return 0;
    case rdsNumberTextAfter: m_numberTextAfter.push_back(ch); return 0;
    case rdsParaNumbering: return 0;
    default: break;
  }
  // Text after a pending \pard proves that the table is over. Its end must be reported before this
  // character joins the next run.
  EndPendingTable();
  m_runText.push_back(ch);
  // A cell is reported at \cell, by which time closed groups or \plain may have changed the
  // format. It is therefore noted with each character, and the last one's format stands for the
  // cell.
  if (InTable()) {
    m_captureFontNumber = static_cast<uint16_t>(m_fontProps.fontNumber);
    m_captureFontSize = static_cast<uint16_t>(m_charProps.fontSize);
    m_captureBold = m_charProps.bold;
    m_captureItalic = m_charProps.italic;
    m_captureSuper = m_charProps.superscript;
    m_captureSub = m_charProps.subscript;
  }
  return 0;
}

// Takes characters that do not fit in a byte, and unlike PrintChar also those of font and style
// names. Skipped groups must be sorted out by the caller.
int CRTFParser::PrintUnicodeChar(char16_t ch) {
  switch (m_rds) {
    case rdsLevelText: case rdsLevelNumbers: case rdsListText: case rdsFontEntry: case rdsStyleEntry:
      m_nameText.push_back(ch);
      return 0;
    case rdsBookmarkStart: case rdsBookmarkEnd: m_bookmarkName.push_back(ch); return 0;
    case rdsNumberTextBefore: m_numberTextBefore.push_back(ch); return 0;
    case rdsNumberTextAfter: m_numberTextAfter.push_back(ch); return 0;
    case rdsParaNumbering: return 0;
    default: m_runText.push_back(ch); return 0;
  }
}

// Hands the collected text to the handler with the format in force, then starts an empty run. Call
// it before changing a property that affects the text.
void CRTFParser::ContextHasChanged(bool newParagraph, bool lineBreak, bool tableEnd) {
  // Without a handler nothing can be reported; a line feed goes to the text instead.
  if (!m_handler) {
    PrintChar(10);
    return;
  }
  // A local copy, so the table values below can be put in without touching the parser's own state.
  // The handler's pointer to it is valid only during the call.
  CRTFState snapshot;
  snapshot.charProps = m_charProps;
  snapshot.parProps = m_parProps;
  snapshot.secProps = m_secProps;
  snapshot.docProps = m_docProps;
  snapshot.fontProps = m_fontProps;
  CContextChangedOptions options;
  options.font = GetFontAtID(m_fontProps.fontNumber);
  if (InTable()) {
    options.font = GetFontAtID(m_captureFontNumber);
    snapshot.charProps.bold = static_cast<signed char>(m_captureBold);
    snapshot.charProps.italic = m_captureItalic;
    snapshot.charProps.superscript = m_captureSuper;
    snapshot.charProps.subscript = m_captureSub;
    snapshot.charProps.fontSize = m_captureFontSize;
    snapshot.charProps.fontNumber = m_captureFontNumber;
  }
  // A colour set by \chcfpat wins over one from \cfpat, and both over \cf; 0 counts as not set.
  // With \cf2 and \chcfpat5 the text gets colour 5. The background below follows the same order.
  int color = m_fontProps.colorNumber;
  if (m_charProps.patternColor > 0) {
    color = m_charProps.patternColor;
  } else if (m_parProps.patternColor > 0) {
    color = m_parProps.patternColor;
  }
  int background = m_fontProps.backgroundColorNumber;
  if (m_charProps.patternBackgroundColor > 0) {
    background = m_charProps.patternBackgroundColor;
  } else if (m_parProps.patternBackgroundColor > 0) {
    background = m_parProps.patternBackgroundColor;
  }
  options.state = &snapshot;
  options.textColor = GetColorAtID(color);
  options.backgroundColor = GetColorAtID(background);
  options.newParagraph = newParagraph;
  options.lineBreak = lineBreak;
  options.tableEnd = tableEnd;
  options.picture = m_picture;
  options.list = m_currentList;
  options.listLevel = m_currentListLevel;
  // An empty run is passed on only when it has something else to tell: a paragraph, a line break,
  // a table's end or a picture.
  if (!m_runText.empty() || newParagraph || lineBreak || tableEnd || m_picture) {
    m_handler->NewContext(m_runText.c_str(), &options);
  }
  m_runText.clear();
  // The picture goes out with one report and is freed right after it, so a handler that needs it
  // longer has to copy it.
  delete m_picture;
  m_picture = nullptr;
}

// Decodes the hex digits at m_pos into m_picture and reports it together with the text collected
// before it. PNG and EMF data go through the picture handler to become JPEG first.
void CRTFParser::ReadPictureData() {
  m_leadByte = m_trailByte = 0;
  m_leadPending = false;
  delete m_picture;
  m_picture = nullptr;
  // The data ends at the first backslash or brace; its size is known before it is decoded, so the
  // buffer is made once instead of growing step by step.
  const unsigned char* scan = m_pos;
  std::size_t digits = 0;
  while (scan < m_end && *scan != 0 && *scan != '\\' && *scan != '{' && *scan != '}') {
    if (*scan != 10 && *scan != 13) ++digits;
    ++scan;
  }
  std::vector<unsigned char> bytes;
  // Two digits make one byte, so this is the final size and the vector does not grow while it is
  // filled.
  bytes.reserve(digits / 2);
  int high = -1;
  for (; m_pos < scan; ++m_pos) {
    const unsigned char c = *m_pos;
    if (c == 10 || c == 13) continue;
    const unsigned char up = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
    // Digits give 0 to 9, and capital letters minus 55 give 10 to 15, as 'A' is 65.
    const int value = (up >= '0' && up <= '9') ? up - '0' : up - 55;
    // -1 means that no first digit is waiting. "4E" gives 4 * 16 + 14 = 78; a single digit left at
    // the end makes no byte.
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<unsigned char>(high * 16 + value));
      high = -1;
    }
  }
  const int size = bytes.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes.size());
  // An empty picture still gets a buffer of one byte, but no data is added to it.
  m_picture = new CFontData(size > 0 ? size : 1, false);
  if (size > 0) m_picture->AddFontMemData(bytes.data(), size);
  const int kind = m_charProps.emfPicture ? 5 : (m_charProps.pngPicture ? 2 : 0);
  // Neither EMF nor PNG was named, so the data is passed on as it was read.
  if (kind == 0) {
    ContextHasChanged(false, false, false);
    return;
  }
  if (!m_pictureHandler) return;
  std::vector<unsigned char> out(kPictureBufferSize);
  unsigned outLength = kPictureBufferSize;
  if (m_pictureHandler->ConvertPicture(static_cast<CPictureConvertHandler::PictureFormat>(kind), bytes.data(),
                                       static_cast<unsigned>(size), CPictureConvertHandler::JPEG, out.data(),
                                       &outLength)) {
    // The converter sets this length; the limit keeps the copy inside the buffer.
    if (outLength > kPictureBufferSize) outLength = kPictureBufferSize;
    delete m_picture;
    m_picture = new CFontData(outLength > 0 ? static_cast<int>(outLength) : 1, false);
    if (outLength > 0) m_picture->AddFontMemData(out.data(), static_cast<int>(outLength));
    ContextHasChanged(false, false, false);
  }
}

// Reads a character map whole from the folder that holds the framework's messages. Folder and name
// are joined without a separator, so the path must end with one. A file that cannot be opened
// raises ReadFileFailure, and the code below relies on that call not returning.
void CRTFParser::ReadCMapFile(const char16_t* name, CIDMapping& mapping) {
  const std::u16string path = std::u16string(CPFExceptionHandler::GetInstance().GetExceptionNamePath()) + name;
  std::FILE* file = platform::OpenFile(path, u"rb");
  if (!file) CPFExceptionHandler::GetInstance().ThrowException(u"ReadFileFailure", path.c_str());
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  // The buffer lives only until this method returns.
  mapping.LoadCMap(bytes.data(), bytes.size() > INT_MAX ? INT_MAX : static_cast<int>(bytes.size()));
}

// Loads two maps that work as a pair: from GB codes to glyph numbers, and from these to Unicode.
// The flag is set last, so after a failed read the next call tries again.
void CRTFParser::ReadGB2312Mapping() {
  if (m_gbLoaded) return;
  ReadCMapFile(u"GB-EUC-H", m_cmaps[0]);
  ReadCMapFile(u"Adobe-GB1-UCS2", m_cmaps[1]);
  m_gbLoaded = true;
}

// The same pair for Big5, in the next two places of m_cmaps, with a flag of its own so that each
// script is loaded when first needed.
void CRTFParser::ReadBigFiveMapping() {
  if (m_big5Loaded) return;
  ReadCMapFile(u"ETen-B5-H", m_cmaps[2]);
  ReadCMapFile(u"Adobe-CNS1-UCS2", m_cmaps[3]);
  m_big5Loaded = true;
}
