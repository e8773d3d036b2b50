// The records that cross the boundary between the RTF reader and its callers: table entries (fonts,
// colours, styles, lists), the formatting records with the table state, the formatting state that a
// group saves and a run carries, the run record and the callback interfaces. The print generator
// compiles against these layouts, so field order, widths and signedness are part of the interface.
// Positions and widths are twips, font sizes half-points.
#pragma once

#include <string>
#include <vector>

#include "print/report/ReportExport.h"

// Forward declarations are enough here because only pointers to the two classes are used.
// RTFParser.h itself includes this header, so including it back would make a circle.
class CFontData;
class CRTFParser;

class ORVOREPORT_API CRTFColor {
 public:
  unsigned char GetRed() const { return m_red; }
  unsigned char GetGreen() const { return m_green; }
  unsigned char GetBlue() const { return m_blue; }
  void SetRed(unsigned char value) { m_red = value; }
  void SetGreen(unsigned char value) { m_green = value; }
  void SetBlue(unsigned char value) { m_blue = value; }

 private:
  unsigned char m_red = 0;
  unsigned char m_green = 0;
  unsigned char m_blue = 0;
};

class ORVOREPORT_API CRTFFont {
 public:
  // The pointer leads into this record's own string: it ends with the font and may dangle once the
  // name is set again.
  const char16_t* GetFontFaceName() const { return m_faceName.c_str(); }
  // A null name is stored as an empty string, so the getter has text to point at in either case.
  void SetFontFaceName(const char16_t* name) { m_faceName = name ? name : u""; }
  int GetFontCharSet() const { return m_charSet; }
  void SetFontCharSet(int value) { m_charSet = value; }
  int GetFontWidth() const { return m_width; }
  void SetFontWidht(int value) { m_width = value; }
  int GetFontHeight() const { return m_height; }
  void SetFontHeight(int value) { m_height = value; }
  char GetFontFamily() const { return m_family; }
  void SetFontFamily(char value) { m_family = value; }
  char GetFontPitch() const { return m_pitch; }
  void SetFontPitch(char value) { m_pitch = value; }
  char GetAttributes() const { return m_attributes; }
  void SetFontAttributes(char value) { m_attributes = value; }

 private:
  std::u16string m_faceName;
  int m_charSet = 0;
  int m_width = 0;
  int m_height = 0;
  char m_family = 0;
  char m_pitch = 0;
  char m_attributes = 0;
};

// The picture format flags, sizes and scales sit beside bold and italic, so a group that saves
// this record saves and restores them too.
struct ORVOREPORT_API CCharacterProperties {
  signed char bold = 0;
  signed char underline = 0;
  signed char italic = 0;
  signed char superscript = 0;
  signed char subscript = 0;
  // 24 half-points, which is 12 points, until a size is set.
  int fontSize = 24;
  int fontNumber = 0;
  signed char unicodeFallbackCount = 0;
  signed char jpegPicture = 0;
  signed char emfPicture = 0;
  signed char pngPicture = 0;
  signed char shading = 0;
  signed char patternColor = 0;
  signed char patternBackgroundColor = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
  int pictureGoalWidth = 0;
  int pictureGoalHeight = 0;
  int pictureScaleX = 0;
  int pictureScaleY = 0;
  signed char numberingText = 0;
};

struct ORVOREPORT_API CTabStop {
  int position = 0;
  int kind = 0;
};

// The tab stops are a fixed array inside the record, so every copy carries all 100 whatever the
// count says. With 4-byte ints that is 800 bytes for each saved group, run snapshot, style and
// list level.
struct ORVOREPORT_API CParagraphProperties {
  static constexpr int kMaxTabStops = 100;
  int leftIndent = 0;
  int rightIndent = 0;
  int firstIndent = 0;
  signed char justification = 0;
  CTabStop tabStops[kMaxTabStops] = {};
  // Number of leading entries of tabStops in use. It has to stay within 0 to kMaxTabStops, because
  // code that walks the array by this count would otherwise run past its end.
  int tabStopCount = 0;
  int nextTabKind = 0;
  signed char inTable = 0;
  signed char shading = 0;
  signed char patternColor = 0;
  signed char patternBackgroundColor = 0;
  signed char bulletLevel = 0;
  signed char decimalNumbering = 0;
};

struct ORVOREPORT_API CSectionProperties {
  int columnCount = 0;
  signed char sectionBreak = 0;
  int pageNumberX = 0;
  int pageNumberY = 0;
  signed char pageNumberFormat = 0;
};

struct ORVOREPORT_API CFontProperties {
  int fontNumber = 0;
  int charSet = 0;
  int colorNumber = 0;
  int backgroundColorNumber = 0;
};

// A cell stores the position of its right edge and has no width field, so a width has to be worked
// out from neighbouring edges.
struct ORVOREPORT_API CRTFTableCell {
  int borderTop = 0;
  int borderBottom = 0;
  int borderLeft = 0;
  int borderRight = 0;
  int rightEdge = 0;
  int verticalAlignment = 0;
};

struct ORVOREPORT_API CRTFTableRow {
  // Pointers without ownership: the row has no destructor to free them, and a copied row shares
  // its cells with the original, so a change to a cell shows through both.
  std::vector<CRTFTableCell*> cells;
  int borderTop = 0;
  int borderBottom = 0;
  int borderLeft = 0;
  int borderRight = 0;
};

// Copying copies the row pointers only; rows and cells belong to the reader.
struct ORVOREPORT_API CDocumentProperties {
  int paperWidth = 0;
  int paperHeight = 0;
  int marginLeft = 0;
  int marginTop = 0;
  int marginRight = 0;
  int marginBottom = 0;
  int firstPageNumber = 0;
  signed char facingPages = 0;
  signed char landscape = 0;
  // Starts at -1 because 0 is itself a usable font number and could not be told from "none given".
  int defaultFont = -1;
  signed char rtfVersion = 0;
  // 720 twips is half an inch, at 1440 twips to the inch.
  int defaultTabWidth = 720;
  int rowLeftEdge = 0;
  int headerRow = 0;
  // Each copy of this record copies the vector. At the reader's limit of 4096 rows that is 4096
  // pointers, or 32 KB with 8-byte pointers, for every state copied.
  std::vector<CRTFTableRow*> rows;
  // Both current pointers are null until a row or cell is made, so a handler has to check them
  // before use.
  CRTFTableRow* currentRow = nullptr;
  CRTFTableCell* currentCell = nullptr;
  int rowBorderSide = 0;
  int cellBorderSide = 0;
  // -1 means no current row, since 0 is the index of the first one; the cell index below follows
  // the same rule.
  int currentRowIndex = -1;
  int currentCellIndex = -1;
  int ansiCodePage = 0;
};

// The property getters return copies. To change one field of a style, get the record, change it
// and set it back; changing the returned value alone leaves the style as it was.
class ORVOREPORT_API CRTFStyleSheet {
 public:
  CCharacterProperties GetCharProps() const { return m_charProps; }
  void SetCharProps(CCharacterProperties value) { m_charProps = value; }
  CSectionProperties GetSecProps() const { return m_secProps; }
  void SetSecProps(CSectionProperties value) { m_secProps = value; }
  CParagraphProperties GetParProps() const { return m_parProps; }
  void SetParProps(CParagraphProperties value) { m_parProps = value; }
  CFontProperties GetFontProps() const { return m_fontProps; }
  void SetFontProps(CFontProperties value) { m_fontProps = value; }
  int GetStyleSheetIndex() const { return m_index; }
  void SetStyleSheetIndex(int value) { m_index = value; }
  const char16_t* GetStyleSheetName() const { return m_name.c_str(); }
  void SetStyleSheetName(const char16_t* name) { m_name = name ? name : u""; }

 private:
  CCharacterProperties m_charProps;
  CSectionProperties m_secProps;
  CParagraphProperties m_parProps;
  CFontProperties m_fontProps;
  int m_index = 0;
  std::u16string m_name;
};

// Joins two kinds of data: the definition of a level, and the list text with its font that the
// reader takes from the document and stores on the level. There is room for one list text at a
// time, so a later one replaces it, and a handler that needs the text has to copy it during the
// call.
class ORVOREPORT_API CRTFListLevelEntry {
 public:
  unsigned char GetLevelnfc() const { return m_nfc; }
  void SetLevelnfc(unsigned char value) { m_nfc = value; }
  unsigned char GetLeveljc() const { return m_jc; }
  void SetLeveljc(unsigned char value) { m_jc = value; }
  unsigned char GetLevelfollow() const { return m_follow; }
  void SetLevelfollow(unsigned char value) { m_follow = value; }
  unsigned short GetLevelstartat() const { return m_startAt; }
  // An int argument is narrowed to the 16 bits of the field on the call: 65537 is stored as 1 and
  // -1 as 65535.
  void SetLevelstartat(unsigned short value) { m_startAt = value; }
  int GetLevelspace() const { return m_space; }
  void SetLevelspace(int value) { m_space = value; }
  int GetLevelindent() const { return m_indent; }
  void SetLevelindent(int value) { m_indent = value; }
  const char16_t* GetLeveltext() const { return m_levelText.c_str(); }
  void SetLeveltext(const char16_t* text) { m_levelText = text ? text : u""; }
  const char16_t* GetLevelnumbers() const { return m_levelNumbers.c_str(); }
  void SetLevelnumbers(const char16_t* text) { m_levelNumbers = text ? text : u""; }
  CCharacterProperties GetCharProps() const { return m_charProps; }
  void SetCharProps(CCharacterProperties value) { m_charProps = value; }
  CParagraphProperties GetParProps() const { return m_parProps; }
  void SetParProps(CParagraphProperties value) { m_parProps = value; }
  const char16_t* GetListText() const { return m_listText.c_str(); }
  void SetListText(const char16_t* text) { m_listText = text ? text : u""; }
  CFontProperties GetFontListText() const { return m_listTextFont; }
  void SetFontListText(CFontProperties value) { m_listTextFont = value; }

 private:
  unsigned char m_nfc = 0;
  unsigned char m_jc = 0;
  unsigned char m_follow = 0;
  unsigned short m_startAt = 0;
  int m_space = 0;
  int m_indent = 0;
  std::u16string m_levelText;
  std::u16string m_levelNumbers;
  CCharacterProperties m_charProps;
  CParagraphProperties m_parProps;
  std::u16string m_listText;
  CFontProperties m_listTextFont;
};

// One list definition or one list override. It owns its levels and is never copied.
class ORVOREPORT_API CRTFListTableEntry {
 public:
  static constexpr int kMaxLevels = 9;
  CRTFListTableEntry() = default;
  // A memberwise copy would hold the same raw level pointers, and both destructors would then
  // delete them.
  CRTFListTableEntry(const CRTFListTableEntry&) = delete;
  CRTFListTableEntry& operator=(const CRTFListTableEntry&) = delete;
  virtual ~CRTFListTableEntry();

  // Null for an index outside 0 to 8.
  CRTFListLevelEntry* GetListLevelEntryAt(int index) const;
  // Takes the level; an index outside 0 to 8 frees it instead. A level already in the slot is freed.
  void SetListLevelEntryAt(int index, CRTFListLevelEntry* level);
  // Puts the level into the next free slot and takes it; a tenth level is freed, and false says so.
  bool AddListLevelEntry(CRTFListLevelEntry* level);
  int GetLevelCount() const { return m_levelCount; }
  void SetLevelCount(int value) { m_levelCount = value; }
  const char16_t* GetListName() const { return m_name.c_str(); }
  void SetListName(const char16_t* name) { m_name = name ? name : u""; }
  int GetListId() const { return m_listId; }
  void SetListId(int value) { m_listId = value; }
  int GetLs() const { return m_ls; }
  void SetLs(int value) { m_ls = value; }

 private:
  // Owned; an empty slot is null. Slots can be filled by index in any order, so code that walks
  // them has to expect gaps.
  CRTFListLevelEntry* m_levels[kMaxLevels] = {};
  // A stated number, independent of the slots: it starts at 1 and adding levels does not change
  // it. A loop up to this count still needs the null check on each level.
  int m_levelCount = 1;
  std::u16string m_name;
  int m_listId = 0;
  // The slot that AddListLevelEntry fills next. Setting a level by index does not move it, so
  // after a set at index 0 the first add also goes to slot 0 and frees the level placed there.
  int m_levelsAdded = 0;
  int m_ls = 0;
};

// What a group saves and what a run carries as its formatting snapshot.
struct ORVOREPORT_API CRTFState {
  // The state saved before this one, null at the bottom of the stack.
  CRTFState* link = nullptr;
  CCharacterProperties charProps;
  CParagraphProperties parProps;
  CSectionProperties secProps;
  CDocumentProperties docProps;
  CFontProperties fontProps;
  // Destination and input state are plain ints because the parser's enum is nested in a class that
  // is only declared here and cannot be named. The default 0 equals rdsNorm.
  int destination = 0;
  int inputState = 0;
  // The list and level pointers do not own their targets. Dropping a state frees neither, and the
  // reader has to keep both alive as long as a saved state may point to them.
  CRTFListTableEntry* currentList = nullptr;
  CRTFListLevelEntry* currentListLevel = nullptr;
};

// The record of one run; made for one NewContext call and destroyed after it.
struct ORVOREPORT_API CContextChangedOptions {
  // The fuzz handler reads the state without a check but tests font, colour, picture, list and
  // level first, since those start as null and stay so when a run has none.
  CRTFState* state = nullptr;
  CRTFFont* font = nullptr;
  CRTFColor* textColor = nullptr;
  CRTFColor* backgroundColor = nullptr;
  bool newParagraph = false;
  bool lineBreak = false;
  bool tableEnd = false;
  CFontData* picture = nullptr;
  CRTFListTableEntry* list = nullptr;
  CRTFListLevelEntry* listLevel = nullptr;
};

class ORVOREPORT_API CContextChangedHandler {
 public:
  CContextChangedHandler() = default;
  CContextChangedHandler(const CContextChangedHandler&) = default;
  CContextChangedHandler& operator=(const CContextChangedHandler&) = default;
  // One run in document order: NUL-terminated UTF-16 text (possibly empty when only a flag or a
  // picture goes out). Everything passed is valid only during the call.
  virtual void NewContext(const char16_t* text, const CContextChangedOptions* options) = 0;
  virtual char ConvertUnicodeToChar(char16_t ch) = 0;
  // Does nothing unless overridden, so a handler without interest in bookmarks can leave it out.
  // The name comes by value and may be kept after the call, unlike the pointers given to
  // NewContext.
  virtual void OnBookmark(std::u16string name, bool start);
  virtual ~CContextChangedHandler() = default;
};

class ORVOREPORT_API CPictureConvertHandler {
 public:
  // The values are written out and 1 is not used. Callers compile against them, so a new format
  // must not renumber the others.
  enum PictureFormat { JPEG = 0, PNG = 2, BMP = 3, WMF = 4, EMF = 5 };
  virtual bool ConvertPicture(PictureFormat from, const unsigned char* data, unsigned length, PictureFormat to,
                              unsigned char* out, unsigned* outLength) = 0;
  virtual ~CPictureConvertHandler() = default;
};

class ORVOREPORT_API CRTFParserWrapper {
 public:
  // The parser keeps pointers into the buffer instead of copying it, so data has to stay alive and
  // unchanged until RtfParse returns. The handler is kept as a pointer too and has to outlive the
  // parse.
  CRTFParserWrapper(const unsigned char* data, int length, CContextChangedHandler* handler,
                    CPictureConvertHandler* pictureHandler);
  CRTFParserWrapper(const CRTFParserWrapper&) = delete;
  CRTFParserWrapper& operator=(const CRTFParserWrapper&) = delete;
  virtual ~CRTFParserWrapper();
  // Passes on the parser's result unchanged, 0 for success and 1 to 7 for the errors listed at
  // CRTFParser::RtfParse.
  int RtfParse();

 private:
  // Owned and deleted by the destructor, which is why copying the wrapper is ruled out.
  CRTFParser* m_parser;
};
