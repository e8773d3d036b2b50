// The RTF reader on small texts: result codes, the runs a recording handler receives, the tables
// it builds, and the limits that hostile input meets.
#include "print/report/rtf/RTFParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/report/rtf/tests/RTFTestSupport.h"

namespace orvoreport::rtf {
namespace {

using test::Parse;
using test::RecordingHandler;
using test::Render;

// Feeds short RTF texts to the parser and compares what reaches a recording handler. Two tables
// drive most checks: RunCase compares the result code and the rendered runs, PropCase reads one
// stored value from the state of the last run. The other tests look at fonts, colours, styles,
// pictures, bookmarks and limits, and those that query the parser's tables keep the parser alive
// after RtfParse, because runs point to entries in them.
struct RunCase {
  const char* name;
  std::string rtf;
  int result;
  std::string runs;
};

class RtfRuns : public ::testing::TestWithParam<RunCase> {};

// Both checks are EXPECT, so the runs are compared for failing texts too. OpenGroup shows why that
// matters: its result is 3 and the pending Hello is never handed out.
TEST_P(RtfRuns, ResultAndRuns) {
  RecordingHandler handler;
  EXPECT_EQ(Parse(GetParam().rtf, handler), GetParam().result);
  EXPECT_EQ(Render(handler.runs), GetParam().runs);
}

const RunCase kRunCases[] = {
    {"Empty", "", 0, ""},
    {"OneRun", "{\\rtf1 Hello}", 0, "Hello"},
    {"OpenGroup", "{\\rtf1 Hello", 3, ""},
    {"CloseWithoutOpen", "}", 1, ""},
    {"BadHexDigit", "{\\rtf1 \\'4g}", 4, ""},
    {"FinalBackslash", "{\\rtf1 a\\", 7, ""},
    {"EndAfterMinus", "{\\rtf1 \\li-", 7, ""},
    {"BoldSplitsRuns", "{\\rtf1 a\\b b\\b0 c}", 0, "a|b{b}|c"},
    // One blank ends a control word; the blanks after it are text.
    {"OneBlankEndsTheWord", "{\\rtf1 \\b   x}", 0, "  x{b}"},
    {"BlankInAGroupOfItsOwn", "{\\rtf1 Wandst\\'e4rke{\\i  }24 cm}", 0, "Wandst<00E4>rke| |24 cm"},
    {"BlankAfterAParameter", "{\\rtf1 \\b Summe\\b0  100}", 0, "Summe{b}| 100"},
    {"BlankAfterASymbolIsText", "{\\rtf1 a\\~ b}", 0, "a<00A0> b"},
    {"EscapedSymbols", "{\\rtf1 \\{\\}\\\\}", 0, "{}\\"},
    {"UnicodeEuro", "{\\rtf1 \\u8364?}", 0, "<20AC>"},
    {"UnicodeNegative", "{\\rtf1 \\u-4064?}", 0, "<F020>"},
    // The fallback after \u may be an escape, as word processors write it: one per \uc (1 unset).
    {"UnicodeEscapeFallback", "{\\rtf1 Ma\\u223\\'dfnahme}", 0, "Ma<00DF>nahme"},
    {"UnicodeTwoEscapeFallback", "{\\rtf1 \\uc2\\u21834\\'b0\\'a1\\'e4}", 0, "<554A><00E4>"},
    {"UnicodeQuestionThenEscape", "{\\rtf1 \\u8364?\\'e4}", 0, "<20AC><00E4>"},
    {"UnicodeEscapeThenEscape", "{\\rtf1 \\u8364\\'80\\'e4}", 0, "<20AC><00E4>"},
    // A \pard after the last row ends the table where the text after it begins: that text is a
    // paragraph of its own, not part of the table's end.
    {"TableEndsBeforeTheTextAfterIt", "{\\rtf1 \\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard after\\par}", 0,
     "A|{T}|after{P}"},
    {"HexLatin", "{\\rtf1 \\'e8}", 0, "<00E8>"},
    {"UnknownSkippedWithStar", "{\\rtf1 {\\*\\unknownword text}}", 0, ""},
    {"UnknownReported", "{\\rtf1 {\\unknownword text}}", 0, "text"},
    {"HeaderSilent", "{\\rtf1 {\\header x}}", 0, ""},
    {"InfoSilent", "{\\rtf1 {\\info{\\title t}}}", 0, ""},
    {"RepeatedBoldNoRun", "{\\rtf1 a\\b\\b b}", 0, "a|b{b}"},
    {"Paragraphs", "{\\rtf1 a\\par b\\line c}", 0, "a{P}|b{L}|c"},
    {"BackslashNewline", "{\\rtf1 a\\\nb}", 0, "a<000A>b"},
    {"Tab", "{\\rtf1 a\\tab b}", 0, "a<0009>b"},
    {"StraightQuotes", "{\\rtf1 \\ldblquote x\\rdblquote}", 0, "\"x\""},
    {"NonBreakingSpace", "{\\rtf1 5\\~m}", 0, "5<00A0>m"},
    {"EnDash", "{\\rtf1 10\\endash 20}", 0, "10<2013>20"},
    {"Quotes", "{\\rtf1 \\lquote x\\rquote}", 0, "<2018>x<2019>"},
    {"DashesAndBullet", "{\\rtf1 \\emdash\\bullet\\_}", 0, "<2014><2022>-"},
    {"PlainEndsBold", "{\\rtf1 \\b a\\par\\pard\\plain b}", 0, "a{b}{P}|b"},
    {"RedOutsideColourTable", "{\\rtf1 \\red5 x}", 5, ""},
    {"ListOverrideStartAtIgnored", "{\\rtf1 {\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat1}\\ls1}}x}", 0, "x"},
    {"LsWithoutOverride", "{\\rtf1 \\ls2 a\\par}", 0, "a{P}"},
    {"LongWordReadWhole", "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefgh x}", 0, "x"},
    {"LongParameterClamped", "{\\rtf1 \\fs99999999999999999999999999 x}", 0, "x"},
    {"BinTakesRawBytes", "{\\rtf1 \\bin3 {}\\x}", 0, "{}\\x"},
    {"BinHugeCountClamped", "{\\rtf1 \\bin99999999999999 ab", 3, ""},
    {"ZeroByteEnds", std::string("{\\rtf1 a}\0}", 11), 0, "a"},
    // Found by the fuzzer: a level begun again frees the first while a saved state still points to
    // it, and the run after the group reads it (AddressSanitizer).
    {"LevelBegunAgainInAGroup", "{\\r\n{\\listlevel\\l25\n{\\fonttbl{}\n{\\listlevel\\lme:}\n\\par \\h", 3, "{P}"},
};

// The name field becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RtfRuns, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With a null handler the parser gathers the text itself. \par gives one newline, and the end of
// the text adds another after b although no \par stands there.
TEST(RtfParser, WithoutHandlerTextKeepsBreaks) {
  const std::string rtf = "{\\rtf1 a\\par b}";
  CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), nullptr, nullptr);
  EXPECT_EQ(parser.RtfParse(), 0);
  EXPECT_EQ(parser.GetTextContent(), u"a\nb\n");
}

// rtf is only the fragment between the opening \rtf1 and a closing x. read picks the value to
// compare, so one table can cover character, paragraph, section and document properties.
struct PropCase {
  const char* rtf;
  int (*read)(const CRTFState&);
  int expected;
};

class RtfProperty : public ::testing::TestWithParam<PropCase> {};

TEST_P(RtfProperty, StoredValue) {
  RecordingHandler handler;
  // The x after the fragment makes sure that a run is reported, carrying the state the fragment
  // left behind.
  ASSERT_EQ(Parse(std::string("{\\rtf1 ") + GetParam().rtf + " x}", handler), 0);
  // Must be an ASSERT, because back() on an empty vector is undefined.
  ASSERT_FALSE(handler.runs.empty());
  EXPECT_EQ(GetParam().read(handler.runs.back().state), GetParam().expected) << GetParam().rtf;
}

int Bold(const CRTFState& s) { return s.charProps.bold; }
int Underline(const CRTFState& s) { return s.charProps.underline; }
int Just(const CRTFState& s) { return s.parProps.justification; }
int DefTab(const CRTFState& s) { return s.docProps.defaultTabWidth; }
int PgnStart(const CRTFState& s) { return s.docProps.firstPageNumber; }
int FontSize(const CRTFState& s) { return s.charProps.fontSize; }
int LeftIndent(const CRTFState& s) { return s.parProps.leftIndent; }
int Columns(const CRTFState& s) { return s.secProps.columnCount; }

const PropCase kPropCases[] = {
    {"\\b", Bold, 1},
    {"\\b1", Bold, 1},
    {"\\b\\b0", Bold, 0},
    {"\\ul\\ulnone5", Underline, 0},
    {"\\qc7", Just, 2},
    {"\\deftab360", DefTab, 720},
    {"\\pgnstart5", PgnStart, 1},
    {"\\fs", FontSize, 22},
    {"\\fs300", FontSize, 300},
    {"\\fs99999999999999999999", FontSize, 2147483647},
    {"\\fs-99999999999999999999", FontSize, -2147483647 - 1},
    {"\\li-360", LeftIndent, -360},
    {"\\b\\fs30\\plain", FontSize, 24},
    {"\\b\\plain", Bold, 0},
    {"\\cols3\\sectd", Columns, 0},
    {"\\li200\\pard", LeftIndent, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfProperty, ::testing::ValuesIn(kPropCases));

TEST(RtfParser, TabStopsTakeTheNextKindAndStopAtTheirRoom) {
  RecordingHandler handler;
  // \tqr stands once but both stops come out as kind 1, so \tx does not set the kind back.
  ASSERT_EQ(Parse("{\\rtf1 \\tqr\\tx1000\\tx2000 x}", handler), 0);
  const CParagraphProperties& p = handler.runs.at(0).state.parProps;
  ASSERT_EQ(p.tabStopCount, 2);
  EXPECT_EQ(p.tabStops[0].position, 1000);
  EXPECT_EQ(p.tabStops[0].kind, 1);
  EXPECT_EQ(p.tabStops[1].position, 2000);
  EXPECT_EQ(p.tabStops[1].kind, 1);

  std::string many = "{\\rtf1 ";
  // Writes stops at 10, 20 and so on up to 1500, more than the array has room for.
  for (int i = 1; i <= 150; ++i) many += "\\tx" + std::to_string(i * 10);
  many += " x}";
  RecordingHandler full;
  ASSERT_EQ(Parse(many, full), 0);
  const CParagraphProperties& q = full.runs.at(0).state.parProps;
  EXPECT_EQ(q.tabStopCount, CParagraphProperties::kMaxTabStops);
  // Index 99 is the hundredth stop, 100 * 10 = 1000, so the surplus stops were dropped and did not
  // overwrite it.
  EXPECT_EQ(q.tabStops[99].position, 1000);
}

TEST(RtfParser, FontTableAndHexByCharacterSet) {
  // Font 1 is defined twice, and the checks below expect the first definition to stay. Font 4 has
  // an empty name but must still get an entry.
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset0 Arial;}{\\f1\\fcharset2 Other;}{\\f2\\fcharset238 EE;}"
      "{\\f3\\fcharset134 GB;}{\\f4 ;}}\\f2 \\'e8\\f1 \\'e8\\f3 \\'b0\\'a1}";
  RecordingHandler handler;
  CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &handler, nullptr);
  ASSERT_EQ(parser.RtfParse(), 0);
  const CRTFFont* arial = parser.GetFontAtID(1);
  ASSERT_NE(arial, nullptr);
  EXPECT_EQ(std::u16string(arial->GetFontFaceName()), u"Arial");
  EXPECT_EQ(arial->GetFontCharSet(), 0);
  EXPECT_EQ(arial->GetFontWidth(), 0);
  EXPECT_EQ(arial->GetFontFamily(), 0);
  ASSERT_NE(parser.GetFontAtID(4), nullptr);
  EXPECT_EQ(std::u16string(parser.GetFontAtID(4)->GetFontFaceName()), u"");
  // The byte E8 follows the character set of the current font: 010D under 238, 00E8 under 0. Under
  // 134 the bytes B0 and A1 join into one unit that keeps the raw code B0A1; it is not turned into
  // the Unicode character 554A here.
  EXPECT_EQ(Render(handler.runs), "<010D>|<00E8>|<B0A1>");
  ASSERT_EQ(handler.runs.size(), 3u);
  // Compared by address: the run refers to the parser's own table entry, so it is usable only
  // while the parser lives.
  EXPECT_EQ(handler.runs[0].font, parser.GetFontAtID(2));
}

TEST(RtfParser, GbkFontNamesAreReadAgainAndCut) {
  std::string longName;
  // Each round adds one two-byte character, 400 bytes in all, well over the room for a name.
  for (int i = 0; i < 200; ++i) longName += "\\'cb\\'ce";
  const std::string rtf = "{\\rtf1\\ansicpg936{\\fonttbl{\\f1\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f2\\fcharset134 " +
                          longName + ";}{\\f3 Arial;}}x}";
  RecordingHandler handler;
  test::Reader reader(rtf, handler);
  ASSERT_EQ(reader.parser().RtfParse(), 0);
  ASSERT_NE(reader.parser().GetFontAtID(1), nullptr);
  EXPECT_EQ(std::u16string(reader.parser().GetFontAtID(1)->GetFontFaceName()), u"\u5B8B\u4F53");
  ASSERT_NE(reader.parser().GetFontAtID(2), nullptr);
  // The name is cut to 127 whole characters; the pairs are converted, and no half of a pair is
  // left at the end.
  EXPECT_EQ(std::u16string(reader.parser().GetFontAtID(2)->GetFontFaceName()), std::u16string(127, u'\u5B8B'));
  EXPECT_EQ(std::u16string(reader.parser().GetFontAtID(3)->GetFontFaceName()), u"Arial");
}

// In body text \f2 changes the font and so ends a run. Inside the font table it names the entry
// being defined, and an extra run there would show up before x.
TEST(RtfParser, FontChangeInsideFontTableReportsNoRun) {
  RecordingHandler handler;
  ASSERT_EQ(Parse("{\\rtf1{\\fonttbl{\\f2\\fcharset0 A;}}x}", handler), 0);
  EXPECT_EQ(Render(handler.runs), "x");
}

TEST(RtfParser, ColourTableAndRunColour) {
  const std::string rtf = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 x}";
  RecordingHandler handler;
  CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &handler, nullptr);
  ASSERT_EQ(parser.RtfParse(), 0);
  // The lone semicolon at the start of the table makes entry 0, so the red written after it has
  // number 1. The closing semicolon starts no further entry, hence the null for 2.
  ASSERT_NE(parser.GetColorAtID(0), nullptr);
  EXPECT_EQ(parser.GetColorAtID(0)->GetRed(), 0);
  ASSERT_NE(parser.GetColorAtID(1), nullptr);
  EXPECT_EQ(parser.GetColorAtID(1)->GetRed(), 255);
  EXPECT_EQ(parser.GetColorAtID(2), nullptr);
  ASSERT_EQ(handler.runs.size(), 1u);
  EXPECT_EQ(handler.runs[0].textColor, parser.GetColorAtID(1));
}

TEST(RtfParser, StylesApplyAndMissingStyleChangesNothing) {
  // \s3 is used but never defined, and \s2 comes after the first letter, so one text covers both
  // the missing and the known style.
  const std::string rtf = "{\\rtf1{\\stylesheet{\\s2\\b\\fs40 Heading;}}\\s3 a\\s2 b}";
  RecordingHandler handler;
  CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &handler, nullptr);
  ASSERT_EQ(parser.RtfParse(), 0);
  const CRTFStyleSheet* style = parser.GetStyleSheetAtID(2);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(std::u16string(style->GetStyleSheetName()), u"Heading");
  EXPECT_EQ(style->GetCharProps().fontSize, 40);
  EXPECT_EQ(parser.GetStyleSheetAtID(3), nullptr);
  ASSERT_EQ(handler.runs.size(), 1u);  // \s reports no run
  EXPECT_EQ(handler.runs[0].text, u"ab");
  // A run carries the state at the time it is reported. The letter a was read before \s2, yet it
  // shares the run with b and so its size 40.
  EXPECT_EQ(handler.runs[0].state.charProps.fontSize, 40);
}

// The same kind of picture group is tried twice. Without \shppict around it no run arrives; inside
// it the hex digits become bytes, two digits each, and the goal width travels in the character
// properties of the run.
TEST(RtfParser, PictureOnlyInsideShapePicture) {
  RecordingHandler alone;
  ASSERT_EQ(Parse("{\\rtf1 {\\pict\\pngblip 8950}}", alone), 0);
  EXPECT_TRUE(alone.runs.empty());

  RecordingHandler shape;
  ASSERT_EQ(Parse("{\\rtf1 {\\*\\shppict{\\pict\\pngblip\\picwgoal300 89504E47}}}", shape), 0);
  ASSERT_EQ(shape.runs.size(), 1u);
  EXPECT_TRUE(shape.runs[0].hasPicture);
  EXPECT_EQ(shape.runs[0].picture, (std::vector<unsigned char>{0x89, 0x50, 0x4E, 0x47}));
  EXPECT_EQ(shape.runs[0].state.charProps.pictureGoalWidth, 300);
}

// Writers store a picture twice, for readers that know \shppict and for those that do not. Once
// the first has been taken the second must be skipped, or the picture would appear twice; when
// only \nonshppict exists, its picture is used.
TEST(RtfParser, AlternativePictureOnlyWithoutShapePicture) {
  RecordingHandler both;
  ASSERT_EQ(Parse("{\\rtf1 {\\*\\shppict{\\pict\\jpegblip FFD8}}{\\nonshppict{\\pict\\wmetafile8 0102}}}", both), 0);
  ASSERT_EQ(both.runs.size(), 1u);
  EXPECT_EQ(both.runs[0].picture, (std::vector<unsigned char>{0xFF, 0xD8}));

  RecordingHandler alternative;
  ASSERT_EQ(Parse("{\\rtf1 {\\nonshppict{\\pict\\wmetafile8 0102}}}", alternative), 0);
  ASSERT_EQ(alternative.runs.size(), 1u);
  EXPECT_EQ(alternative.runs[0].picture, (std::vector<unsigned char>{0x01, 0x02}));
}

TEST(RtfParser, Bookmarks) {
  RecordingHandler handler;
  ASSERT_EQ(Parse("{\\rtf1 a{\\*\\bkmkstart mark}b{\\*\\bkmkend mark}}", handler), 0);
  // The handler notes a start with + and an end with -, so the vector checks the order as well as
  // the names.
  EXPECT_EQ(handler.bookmarks, (std::vector<std::u16string>{u"+mark", u"-mark"}));
  // A bookmark ends the current run although no property changes, which keeps its place between a
  // and b. Its name does not leak into the text.
  EXPECT_EQ(Render(handler.runs), "a|b");
}

TEST(RtfParser, GroupDepthIsBoundedAndEarlierRunsStay) {
  std::string rtf = "{\\rtf1 a{\\b b}";
  // One group is still open from the line above, so the text reaches 11 levels beyond the limit.
  rtf += std::string(CRTFParser::kMaxGroupDepth + 10, '{');
  RecordingHandler handler;
  EXPECT_EQ(Parse(rtf, handler), 2);
  // Both runs were handed over before the depth error, a when the bold group changed the state and
  // b when that group closed, and the error does not take them back.
  EXPECT_EQ(Render(handler.runs), "a|b{b}");

  RecordingHandler deepest;
  // Exactly kMaxGroupDepth open groups must still pass; the limit itself is allowed.
  const std::string ok = std::string(CRTFParser::kMaxGroupDepth, '{') + "x" + std::string(CRTFParser::kMaxGroupDepth, '}');
  EXPECT_EQ(Parse(ok, deepest), 0);
  EXPECT_EQ(Render(deepest.runs), "x");
}

TEST(RtfParser, WrapperForwards) {
  const std::string rtf = "{\\rtf1 Hello}";
  RecordingHandler handler;
  // Takes the same arguments as CRTFParser, so a plain text is enough to show that the result code
  // and the handler's runs come through unchanged.
  CRTFParserWrapper wrapper(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &handler,
                            nullptr);
  EXPECT_EQ(wrapper.RtfParse(), 0);
  EXPECT_EQ(Render(handler.runs), "Hello");
}

}  // namespace
}  // namespace orvoreport::rtf
