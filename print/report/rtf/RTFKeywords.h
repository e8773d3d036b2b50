// The RTF reader's vocabulary: the control-word table and the property list. Both are constant;
// the reader looks a word up through an index that gives the table's first match.
#pragma once

#include <string_view>

namespace orvoreport::rtf {

// Tells TranslateKeyword how to read an entry's index: as a byte for ParseChar, a destination for
// ChangeDest, a row of kProperties for ApplyPropChange, a number for ParseSpecialKeyword, or a
// UTF-16 unit for PrintUnicodeChar. The last kind is needed beside kChar because ParseChar takes
// an unsigned char: 0x2019 would be cut to 0x19 there.
enum KeywordKind : int { kChar = 0, kDest = 1, kProp = 2, kSpec = 3, kUnicodeChar = 4 };

struct SymbolEntry {
  // The word without its backslash and number, matched with case. For a control symbol it is the
  // single character after the backslash. The views point at string literals, so FindSymbol can
  // use them as map keys without copying the text.
  std::string_view keyword;
  // Taken when the document gives no number: \fs alone sets 22, \fs28 sets 28. It is read for
  // kProp entries; the other kinds ignore it.
  int defaultValue;
  // When true, a number in the document is ignored: \qc5 still stores 2. Words that stand for one
  // value of a shared property need this, as a stray number would otherwise pick a different
  // value.
  bool alwaysDefault;
  // Holds a KeywordKind. A value outside that enum makes TranslateKeyword return 5, which ends the
  // parse.
  int kind;
  // Character code, destination, property or special-keyword number by kind.
  int index;
};

// How ApplyPropChange stores a value. kActSpecial hands the property number to
// ParseSpecialProperty; kActByte writes the low eight bits through ByteField; kActInt writes the
// whole number through IntField. The action has to fit the field's type: ByteField knows no int
// fields and IntField no byte fields, so a wrong pairing gives a null pointer and error 5.
enum PropAction : int { kActSpecial = 0, kActByte = 1, kActInt = 2 };
// Selects which of the parser's current property sets a row writes to. ApplyPropChange checks the
// range from kRecChar to kRecFont, so a record added behind kRecFont is refused until that check
// is widened as well.
enum PropRecord : int { kRecChar = 0, kRecPara = 1, kRecSect = 2, kRecDoc = 3, kRecFont = 4 };

// Where the value of one property number goes. A row is found by position alone, so it carries no
// number of its own.
struct PropEntry {
  // A PropAction. With kActSpecial the next two members are not read; the handling hangs on the
  // property number.
  int action;
  // A PropRecord. ByteField and IntField switch on it first and on the field second, so equal
  // field numbers of different records do not collide.
  int record;
  // Position of the field inside its record (see the accessors of the reader).
  int field;
};

// Field positions of the records, in declaration order.
namespace field {
// These numbers are labels for the switches in ByteField and IntField, not memory offsets, so the
// property classes may be laid out differently. cNumberingText has an accessor case but no row in
// kProperties: ChangeDest sets that flag directly when \pntext opens.
enum Char : int {
  cBold, cUnderline, cItalic, cSuper, cSub, cFontSize, cFontNumber, cUc, cJpeg, cEmf, cPng, cShading,
  cPatternColor, cPatternBack, cPicW, cPicH, cPicWGoal, cPicHGoal, cScaleX, cScaleY, cNumberingText, cCount
};
// pTabs, pTabCount and pInTable have no row in kProperties. The \tx handler fills the tab stops
// and their count, and the table handling keeps the in-table flag. pNextTabKind does have a row,
// so that \tqr, \tqc or \tqdec can leave the kind for the \tx that follows.
enum Para : int {
  pLeft, pRight, pFirst, pJust, pTabs, pTabCount, pNextTabKind, pInTable, pShading, pPatternColor,
  pPatternBack, pBulletLevel, pDecimal, pCount
};
// sBreak and sPgnFormat are byte fields, the other three are ints; the rows in kProperties must
// use the matching action.
enum Sect : int { sCols, sBreak, sPgnX, sPgnY, sPgnFormat, sCount };
// The seven positions from dRows to dCellIndex, leaving out none between them, have no accessor
// case: the table code works on those members directly. Margins stand here as left, top, right,
// bottom but in kProperties as left, right, top, bottom, which is harmless because the rows name
// the field.
enum Doc : int {
  dPaperW, dPaperH, dMargL, dMargT, dMargR, dMargB, dPgnStart, dFacing, dLandscape, dDeff, dRtf,
  dDefTab, dTrLeft, dTrHdr, dRows, dCurRow, dCurCell, dRowSide, dCellSide, dRowIndex, dCellIndex,
  dAnsiCpg, dCount
};
// The four font fields are ints and are reached through IntField; ByteField has no case for this
// record.
enum Font : int { fNumber, fCharSet, fColor, fBackColor, fCount };
}  // namespace field

// The upper bound that ApplyPropChange tests before it indexes kProperties. A surplus row fails to
// compile, but a lacking one does not: the array's tail is then zero-filled and reads as
// kActSpecial on kRecChar. Raise this number together with the rows.
inline constexpr int kPropertyCount = 106;

// Property numbers with their own handling that the reader refers to by name.
enum SpecialProp : int {
  // The values are row positions in kProperties and the index numbers in kSymbols, so the three
  // have to change together. ParseSpecialProperty also tests ranges between some of these names,
  // which makes the order inside such a range matter.
  ipropNoSuperSub = 5, ipropPard = 24, ipropPlain = 27, ipropSectd = 28, ipropPar = 35, ipropU = 36,
  // Red, green and blue are accepted inside the colour table; in another destination that is not
  // skipped they give error 5.
  ipropLine = 37, ipropStyle = 38, ipropRed = 41, ipropGreen = 42, ipropBlue = 43, ipropTx = 45,
  // 51 to 54 are the row's top, bottom, left and right borders. TableProperty stores prop - 51 + 1
  // as the side, so \trbrdrl (53) becomes side 3.
  ipropIntbl = 47, ipropTrowd = 48, ipropTrbrdrt = 51, ipropTrbrdrr = 54, ipropTrbrdrh = 55,
  // 57 to 60 repeat the same side order for a cell, so \clbrdrb (58) becomes side 2. The
  // horizontal and vertical inner borders, 55 and 56, lie between the two ranges and are accepted
  // without effect.
  ipropTrbrdrv = 56, ipropClbrdrt = 57, ipropClbrdrr = 60, ipropRow = 61, ipropCell = 62,
  // The distance from ipropClvertalt is stored as the alignment: 64 gives 0, 65 gives 1, 66 gives
  // 2. The middle one has no name here and is reached as ipropClvertalt + 1.
  ipropCellx = 63, ipropClvertalt = 64, ipropClvertalb = 66, ipropBrdrs = 67, ipropBrdrw = 68,
  ipropShppict = 72, ipropNonshppict = 73, ipropList = 74, ipropListSimple = 75, ipropListHybrid = 76,
  // From here to ipropIlvl (90) the numbers form one range that ParseSpecialProperty passes to
  // ListProperty. A property unrelated to lists must not be put inside it.
  ipropLevelnfc = 77, ipropLevelnfcn = 78, ipropLeveljc = 79, ipropLeveljcn = 80, ipropLevelfollow = 81,
  // ipropListName (85) lies within the list range but is answered earlier, in the switch of
  // ParseSpecialProperty, and so never reaches ListProperty.
  ipropLevelstartat = 82, ipropLevelspace = 83, ipropLevelindent = 84, ipropListName = 85,
  ipropListId = 86, ipropListOverride = 87, ipropListOverrideCount = 88, ipropLs = 89, ipropIlvl = 90,
  // These two lie behind the list range and are accepted without effect. Without their cases in
  // the switch they would fall through to error 5.
  ipropListOverrideFormat = 91, ipropListOverrideStartAt = 92
};

// The row number is the property number. Inserting a row in the middle shifts the later ones and
// breaks the indexes in kSymbols, the names in SpecialProp and the plain numbers in
// PropCanChangeContext, so new rows belong at the end. As an example, \fs24 finds index 30, whose
// row says int, character record, cFontSize, and 24 lands in the character properties' font size.
inline constexpr PropEntry kProperties[kPropertyCount] = {
    {kActByte, kRecChar, field::cBold},            // 0
    {kActByte, kRecChar, field::cItalic},          // 1
    {kActByte, kRecChar, field::cUnderline},       // 2
    {kActByte, kRecChar, field::cSuper},           // 3
    {kActByte, kRecChar, field::cSub},             // 4
    {kActSpecial, kRecChar, 0},                    // 5 \nosupersub
    {kActInt, kRecPara, field::pLeft},             // 6
    {kActInt, kRecPara, field::pRight},            // 7
    {kActInt, kRecPara, field::pFirst},            // 8
    {kActInt, kRecSect, field::sCols},             // 9
    {kActInt, kRecSect, field::sPgnX},             // 10
    {kActInt, kRecSect, field::sPgnY},             // 11
    {kActInt, kRecDoc, field::dPaperW},            // 12
    {kActInt, kRecDoc, field::dPaperH},            // 13
    {kActInt, kRecDoc, field::dMargL},             // 14
    {kActInt, kRecDoc, field::dMargR},             // 15
    {kActInt, kRecDoc, field::dMargT},             // 16
    {kActInt, kRecDoc, field::dMargB},             // 17
    {kActInt, kRecDoc, field::dPgnStart},          // 18
    {kActByte, kRecSect, field::sBreak},           // 19
    {kActByte, kRecSect, field::sPgnFormat},       // 20
    {kActByte, kRecDoc, field::dFacing},           // 21
    {kActByte, kRecDoc, field::dLandscape},        // 22
    {kActByte, kRecPara, field::pJust},            // 23
    {kActSpecial, kRecPara, 0},                    // 24 \pard
    {kActByte, kRecPara, field::pDecimal},         // 25
    {kActByte, kRecPara, field::pBulletLevel},     // 26
    {kActSpecial, kRecChar, 0},                    // 27 \plain
    {kActSpecial, kRecSect, 0},                    // 28 \sectd
    {kActInt, kRecDoc, field::dDeff},              // 29
    {kActInt, kRecChar, field::cFontSize},         // 30
    {kActInt, kRecFont, field::fCharSet},          // 31
    {kActInt, kRecFont, field::fNumber},           // 32
    {kActByte, kRecDoc, field::dRtf},              // 33
    {kActByte, kRecChar, field::cUc},              // 34
    {kActSpecial, kRecPara, 0},                    // 35 \par
    {kActSpecial, kRecChar, 0},                    // 36 \u
    {kActSpecial, kRecPara, 0},                    // 37 \line
    {kActSpecial, kRecPara, 0},                    // 38 \s
    {kActInt, kRecFont, field::fColor},            // 39
    {kActInt, kRecFont, field::fBackColor},        // 40
    {kActSpecial, kRecChar, 0},                    // 41 \red
    {kActSpecial, kRecChar, 0},                    // 42 \green
    {kActSpecial, kRecChar, 0},                    // 43 \blue
    {kActInt, kRecDoc, field::dDefTab},            // 44
    {kActSpecial, kRecPara, 0},                    // 45 \tx
    {kActInt, kRecPara, field::pNextTabKind},      // 46
    {kActSpecial, kRecPara, 0},                    // 47 \intbl
    {kActSpecial, kRecPara, 0},                    // 48 \trowd
    {kActInt, kRecDoc, field::dTrLeft},            // 49
    {kActInt, kRecDoc, field::dTrHdr},             // 50
    {kActSpecial, kRecDoc, 0},                     // 51
    {kActSpecial, kRecDoc, 0},                     // 52
    {kActSpecial, kRecDoc, 0},                     // 53
    {kActSpecial, kRecDoc, 0},                     // 54
    {kActSpecial, kRecDoc, 0},                     // 55
    {kActSpecial, kRecDoc, 0},                     // 56
    {kActSpecial, kRecDoc, 0},                     // 57
    {kActSpecial, kRecDoc, 0},                     // 58
    {kActSpecial, kRecDoc, 0},                     // 59
    {kActSpecial, kRecDoc, 0},                     // 60
    {kActSpecial, kRecPara, 0},                    // 61 \row
    {kActSpecial, kRecPara, 0},                    // 62 \cell
    {kActSpecial, kRecPara, 0},                    // 63 \cellx
    {kActSpecial, kRecPara, 0},                    // 64
    {kActSpecial, kRecPara, 0},                    // 65
    {kActSpecial, kRecPara, 0},                    // 66
    {kActSpecial, kRecDoc, 0},                     // 67 \brdrs
    {kActSpecial, kRecDoc, 0},                     // 68 \brdrw
    {kActByte, kRecChar, field::cJpeg},            // 69
    {kActByte, kRecChar, field::cEmf},             // 70
    {kActByte, kRecChar, field::cPng},             // 71
    {kActSpecial, kRecChar, 0},                    // 72 \shppict
    {kActSpecial, kRecChar, 0},                    // 73 \nonshppict
    {kActSpecial, kRecDoc, 0},                     // 74
    {kActSpecial, kRecDoc, 0},                     // 75
    {kActSpecial, kRecDoc, 0},                     // 76
    {kActSpecial, kRecDoc, 0},                     // 77
    {kActSpecial, kRecDoc, 0},                     // 78
    {kActSpecial, kRecDoc, 0},                     // 79
    {kActSpecial, kRecDoc, 0},                     // 80
    {kActSpecial, kRecDoc, 0},                     // 81
    {kActSpecial, kRecDoc, 0},                     // 82
    {kActSpecial, kRecDoc, 0},                     // 83
    {kActSpecial, kRecDoc, 0},                     // 84
    {kActSpecial, kRecDoc, 0},                     // 85
    {kActSpecial, kRecDoc, 0},                     // 86
    {kActSpecial, kRecDoc, 0},                     // 87
    {kActSpecial, kRecDoc, 0},                     // 88
    {kActSpecial, kRecDoc, 0},                     // 89
    {kActSpecial, kRecDoc, 0},                     // 90
    {kActSpecial, kRecDoc, 0},                     // 91
    {kActSpecial, kRecDoc, 0},                     // 92
    {kActByte, kRecChar, field::cShading},         // 93
    {kActByte, kRecChar, field::cPatternColor},    // 94
    {kActByte, kRecChar, field::cPatternBack},     // 95
    {kActByte, kRecPara, field::pShading},         // 96
    {kActByte, kRecPara, field::pPatternColor},    // 97
    {kActByte, kRecPara, field::pPatternBack},     // 98
    {kActInt, kRecChar, field::cPicW},             // 99
    {kActInt, kRecChar, field::cPicH},             // 100
    {kActInt, kRecChar, field::cPicWGoal},         // 101
    {kActInt, kRecChar, field::cPicHGoal},         // 102
    {kActInt, kRecChar, field::cScaleX},           // 103
    {kActInt, kRecChar, field::cScaleY},           // 104
    {kActInt, kRecDoc, field::dAnsiCpg},           // 105
};

// The classic table's entries come first and in their order; the words after them are additions,
// so no first match of an older word changes.
inline constexpr int kClassicSymbolCount = 176;

// For kProp entries the last number is a row of kProperties; \ql, \qr, \qc and \qj all name row 23
// and store 0, 1, 2 and 3. For kDest it is cast to the reader's destination enum, where the many
// words with 1 are skipped with their whole group. A backslash before a real line break gives
// character 10. A word entered twice takes effect through its first entry, so an addition cannot
// override an older one.
inline constexpr SymbolEntry kSymbols[] = {
    {"b", 1, false, kProp, 0},
    {"i", 1, false, kProp, 1},
    {"ul", 1, false, kProp, 2},
    {"ulnone", 0, true, kProp, 2},
    {"super", 1, false, kProp, 3},
    {"up", 1, false, kProp, 3},
    {"sub", 1, false, kProp, 4},
    {"dn", 1, false, kProp, 4},
    {"nosupersub", 0, false, kProp, 5},
    {"li", 0, false, kProp, 6},
    {"ri", 0, false, kProp, 7},
    {"fi", 0, false, kProp, 8},
    {"cols", 1, false, kProp, 9},
    {"sbknone", 0, true, kProp, 19},
    {"sbkcol", 1, true, kProp, 19},
    {"sbkeven", 2, true, kProp, 19},
    {"sbkodd", 3, true, kProp, 19},
    {"sbkpage", 4, true, kProp, 19},
    {"pgnx", 0, false, kProp, 10},
    {"pgny", 0, false, kProp, 11},
    {"pgndec", 0, true, kProp, 20},
    {"pgnucrm", 1, true, kProp, 20},
    {"pgnlcrm", 2, true, kProp, 20},
    {"pgnucltr", 3, true, kProp, 20},
    {"pgnlcltr", 4, true, kProp, 20},
    {"qc", 2, true, kProp, 23},
    {"ql", 0, true, kProp, 23},
    {"qr", 1, true, kProp, 23},
    {"qj", 3, true, kProp, 23},
    {"paperw", 12240, false, kProp, 12},
    {"paperh", 15480, false, kProp, 13},
    {"margl", 1800, false, kProp, 14},
    {"margr", 1800, false, kProp, 15},
    {"margt", 1440, false, kProp, 16},
    {"margb", 1440, false, kProp, 17},
    {"pgnstart", 1, true, kProp, 18},
    {"facingp", 1, true, kProp, 21},
    {"landscape", 1, true, kProp, 22},
    {"par", 0, false, kProp, 35},
    {"pard", 0, false, kProp, 24},
    {"pn", 0, false, kDest, 7},
    {"pntext", 1, false, kDest, 10},
    {"pntxtb", 1, false, kDest, 11},
    {"pntxta", 1, false, kDest, 12},
    {"pndec", 1, false, kProp, 25},
    {"pnlvlblt", 1, false, kProp, 26},
    {"\n", 0, false, kChar, 10},
    {"\r", 0, false, kChar, 10},
    {"tab", 0, false, kChar, 9},
    {"ldblquote", 0, false, kChar, 34},
    {"rdblquote", 0, false, kChar, 34},
    {"bin", 0, false, kSpec, 0},
    {"*", 0, false, kSpec, 2},
    {"'", 0, false, kSpec, 1},
    {"author", 0, false, kDest, 1},
    {"buptim", 0, false, kDest, 1},
    {"comment", 0, false, kDest, 1},
    {"creatim", 0, false, kDest, 1},
    {"doccomm", 0, false, kDest, 1},
    {"footer", 0, false, kDest, 1},
    {"footerf", 0, false, kDest, 1},
    {"footerl", 0, false, kDest, 1},
    {"footerr", 0, false, kDest, 1},
    {"footnote", 0, false, kDest, 1},
    {"ftncn", 0, false, kDest, 1},
    {"ftnsep", 0, false, kDest, 1},
    {"ftnsepc", 0, false, kDest, 1},
    {"header", 0, false, kDest, 1},
    {"headerf", 0, false, kDest, 1},
    {"headerl", 0, false, kDest, 1},
    {"headerr", 0, false, kDest, 1},
    {"info", 0, false, kDest, 1},
    {"keywords", 0, false, kDest, 1},
    {"operator", 0, false, kDest, 1},
    {"printim", 0, false, kDest, 1},
    {"private1", 0, false, kDest, 1},
    {"revtim", 0, false, kDest, 1},
    {"rxe", 0, false, kDest, 1},
    {"subject", 0, false, kDest, 1},
    {"tc", 0, false, kDest, 1},
    {"title", 0, false, kDest, 1},
    {"txe", 0, false, kDest, 1},
    {"xe", 0, false, kDest, 1},
    {"colortbl", 0, false, kDest, 6},
    {"fonttbl", 0, false, kDest, 2},
    {"pict", 0, false, kDest, 0},
    {"stylesheet", 0, false, kDest, 4},
    {"{", 0, false, kChar, 123},
    {"}", 0, false, kChar, 125},
    {"\\", 0, false, kChar, 92},
    {"deff", 0, false, kProp, 29},
    {"fs", 22, false, kProp, 30},
    {"fcharset", 0, false, kProp, 31},
    {"f", 0, false, kProp, 32},
    {"rtf", 0, false, kProp, 33},
    {"uc", 0, false, kProp, 34},
    {"u", 0, false, kProp, 36},
    {"line", 0, false, kProp, 37},
    {"s", 0, false, kProp, 38},
    {"cf", 0, false, kProp, 39},
    {"cb", 0, false, kProp, 40},
    {"red", 0, false, kProp, 41},
    {"green", 0, false, kProp, 42},
    {"blue", 0, false, kProp, 43},
    {"deftab", 720, true, kProp, 44},
    {"tx", 0, false, kProp, 45},
    {"tqr", 1, true, kProp, 46},
    {"tqc", 2, true, kProp, 46},
    {"tqdec", 3, true, kProp, 46},
    {"intbl", 1, true, kProp, 47},
    {"trowd", 0, false, kProp, 48},
    {"trleft", 0, false, kProp, 49},
    {"trhdr", 1, true, kProp, 50},
    {"trbrdrt", 1, true, kProp, 51},
    {"trbrdrb", 1, true, kProp, 52},
    {"trbrdrl", 1, true, kProp, 53},
    {"trbrdrr", 1, true, kProp, 54},
    {"trbrdrh", 1, true, kProp, 55},
    {"trbrdrv", 1, true, kProp, 56},
    {"clbrdrt", 1, true, kProp, 57},
    {"clbrdrb", 1, true, kProp, 58},
    {"clbrdrl", 1, true, kProp, 59},
    {"clbrdrr", 1, true, kProp, 60},
    {"row", 0, false, kProp, 61},
    {"cell", 0, false, kProp, 62},
    {"cellx", 0, false, kProp, 63},
    {"clvertalt", 1, false, kProp, 64},
    {"clvertalc", 1, false, kProp, 65},
    {"clvertalb", 1, false, kProp, 66},
    {"brdrs", 0, false, kProp, 67},
    {"brdrw", 0, false, kProp, 68},
    {"jpegblip", 1, true, kProp, 69},
    {"emfblip", 1, true, kProp, 70},
    {"pngblip", 1, true, kProp, 71},
    {"shppict", 0, false, kProp, 72},
    {"nonshppict", 0, false, kProp, 73},
    {"bkmkstart", 0, false, kDest, 8},
    {"bkmkend", 0, false, kDest, 9},
    {"listtable", 0, false, kDest, 13},
    {"list", 0, false, kProp, 74},
    {"listsimple", 0, false, kProp, 75},
    {"listhybrid", 0, false, kProp, 76},
    {"listlevel", 0, false, kDest, 14},
    {"levelnfc", 0, false, kProp, 77},
    {"levelnfcn", 0, false, kProp, 78},
    {"leveljc", 0, false, kProp, 79},
    {"leveljcn", 0, false, kProp, 80},
    {"levelfollow", 0, false, kProp, 81},
    {"levelstartat", 0, false, kProp, 82},
    {"levelspace", 0, false, kProp, 83},
    {"levelindent", 0, false, kProp, 84},
    {"leveltext", 0, false, kDest, 15},
    {"levelnumbers", 0, false, kDest, 16},
    {"listname", 0, false, kProp, 85},
    {"listid", 0, false, kProp, 86},
    {"listoverridetable", 0, false, kDest, 17},
    {"listoverride", 0, false, kProp, 87},
    {"listoverridecount", 0, false, kProp, 88},
    {"ls", 0, false, kProp, 89},
    {"ilvl", 0, false, kProp, 90},
    {"listtext", 0, false, kDest, 18},
    {"listoverrideformat", 0, false, kProp, 91},
    {"listoverridestartat", 0, false, kProp, 92},
    {"chshdng", 0, false, kProp, 93},
    {"chcfpat", 0, false, kProp, 94},
    {"chcbpat", 0, false, kProp, 95},
    {"shading", 0, false, kProp, 96},
    {"cfpat", 0, false, kProp, 97},
    {"cbpat", 0, false, kProp, 98},
    {"picw", 0, false, kProp, 99},
    {"pich", 0, false, kProp, 100},
    {"picwgoal", 0, false, kProp, 101},
    {"pichgoal", 0, false, kProp, 102},
    {"picscalex", 0, false, kProp, 103},
    {"picscaley", 0, false, kProp, 104},
    {"ansicpg", 0, false, kProp, 105},
    // Additions: the resets that writers put at every paragraph, and the symbols whose characters
    // lie beyond one byte.
    {"plain", 0, false, kProp, ipropPlain},
    {"sectd", 0, false, kProp, ipropSectd},
    {"~", 0, false, kUnicodeChar, 0x00A0},
    {"_", 0, false, kUnicodeChar, 0x002D},
    {"lquote", 0, false, kUnicodeChar, 0x2018},
    {"rquote", 0, false, kUnicodeChar, 0x2019},
    {"endash", 0, false, kUnicodeChar, 0x2013},
    {"emdash", 0, false, kUnicodeChar, 0x2014},
    {"bullet", 0, false, kUnicodeChar, 0x2022},
};

// Computed from the array, so an added word is counted without a second edit. FindSymbol runs to
// this bound when it builds its index.
inline constexpr int kSymbolCount = static_cast<int>(sizeof(kSymbols) / sizeof(kSymbols[0]));

// Index into kSymbols of the first entry with this keyword, or -1.
int FindSymbol(std::string_view keyword);

}  // namespace orvoreport::rtf
