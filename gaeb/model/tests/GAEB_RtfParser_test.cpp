/*
 * Checks how long texts in RTF become plain text in which client and bidder complements appear as
 * bracketed marks. The first tests compare GAEB_RtfParser with tables of expected texts, error
 * codes and stop positions; the next ones cover the helpers that put a text on one line or keep
 * what was read before an error. The last part concerns the quick reading of ANSI bytes, which
 * answers or declines: there the parser itself supplies the expected text through ReaderPlainText.
 * Since the quick reading keeps beginnings of earlier texts, repeated and alternating calls are
 * part of what is tested.
 */
#include "gaeb/model/GAEB_RtfParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "gaeb/model/tests/ModelTestSupport.h"
#include "platform/codepage.h"

namespace {

// result is 0 for a text read to its end. The table shows 1 for a group closed twice, 3 for one
// left open, 4 for a bad hexadecimal digit and 7 for an end behind a backslash. bidderMark is
// expected for a bookmark name with TB; TA names give a mark without setting it.
struct ParseCase {
  const char* name;
  std::u16string input;
  int result;
  std::u16string text;  // the plain text, or what was read before the error
  bool bidderMark = false;
  // Chooses what \par and \line become: CR LF when true, LF alone when false.
  bool crBeforeLf = true;
};

// RTF as tendering programs and word processors write long texts, and the faults they contain.
const ParseCase kParseCases[] = {
    {"font table skipped, blank behind a control word consumed",
     u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hallo\\par Welt}", 0, u"Hallo\r\nWelt"},
    {"line breaks as LF only", u"{\\rtf1 Hallo\\par Welt\\line x}", 0, u"Hallo\nWelt\nx", false,
     false},
    {"colour table, style sheet and information group skipped",
     u"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
     u"{\\info{\\title Titel}{\\author Planer}}Text}",
     0, u"Text"},
    {"bold, italic, line, tab and quotes",
     u"{\\rtf1 \\b fett\\b0 , \\i kursiv\\i0\\line a\\tab b \\ldblquote x\\rdblquote}", 0,
     u"fett, kursiv\r\na\tb \"x\""},
    {"line breaks of the file are no text", u"{\\rtf1 Hallo\r\nWelt\\par\r\nx}", 0,
     u"HalloWelt\r\nx"},
    {"escaped braces and backslash", u"{\\rtf1 a\\{b\\}c\\\\d}", 0, u"a{b}c\\d"},
    {"hexadecimal character of the ANSI code page", u"{\\rtf1 a\\'e4b\\'80}", 0, u"a\u00E4b\u20AC"},
    {"a NUL byte is no text", u"{\\rtf1 a\\'00b}", 0, u"ab"},
    {"bad hexadecimal digit", u"{\\rtf1 a\\'g1}", 4, u"a"},
    {"bad hexadecimal digit inside a skipped table is not read",
     u"{\\rtf1{\\fonttbl{\\f0 Arial\\'zz;}}x}", 0, u"x"},
    {"\\u skips one fallback character", u"{\\rtf1 \\u8364? x}", 0, u"\u20AC x"},
    {"\\u8364; has its \";\" as fallback", u"{\\rtf1 \\u8364; 20\\u8364;x}", 0,
     u"\u20AC 20\u20ACx"},
    {"\\u with a negative parameter", u"{\\rtf1 \\u-3913?}", 0, u"\uF0B7"},
    {"a \\'xx fallback counts as one character", u"{\\rtf1 \\u8364\\'80 x}", 0, u"\u20AC x"},
    {"\\uc2 skips two fallback characters", u"{\\rtf1\\uc2 \\u8364 ab c}", 0, u"\u20AC c"},
    {"\\uc0 skips none", u"{\\rtf1\\uc0 \\u8364 x}", 0, u"\u20ACx"},
    {"\\uc is restored when its group closes", u"{\\rtf1 {\\uc2 \\u8364 ab}\\u8364 ab}", 0,
     u"\u20AC\u20ACb"},
    {"a group ends the fallback", u"{\\rtf1\\uc3 \\u8364{x}y}", 0, u"\u20ACxy"},
    {"\\u in a font table is no text", u"{\\rtf1{\\fonttbl{\\f0 \\u1234 A;}}x}", 0, u"x"},
    {"\\u in an unknown \\* group is no text", u"{\\rtf1{\\*\\foo \\u8364?}x}", 0, u"x"},
    {"\\u beyond UTF-16 is dropped with its fallback",
     u"{\\rtf1 \\u99999999999999999999?x}", 0, u"x"},
    {"bidder bookmark becomes a complement mark",
     u"{\\rtf1 {\\*\\bkmkstart TB5}Menge{\\*\\bkmkend TB5}}", 0, u"[TB05Menge]", true},
    {"bookmark name cut at F", u"{\\rtf1 {\\*\\bkmkstart TA12F}x{\\*\\bkmkend TA12F}}", 0,
     u"[TA12x]"},
    {"three-digit bookmark number", u"{\\rtf1 {\\*\\bkmkstart TA123}x{\\*\\bkmkend TA123}}", 0,
     u"[TAKN123;x]"},
    {"bookmark without number", u"{\\rtf1 {\\*\\bkmkstart TA}x{\\*\\bkmkend TA}}", 0,
     u"[TA00x]"},
    {"complement with caption, body and tail as tendering programs write it",
     u"{\\rtf1\\ansi {\\bkmkstart TA01}{ Menge }{\\bkmkstart Feld1}{12,5}{\\bkmkend Feld1}"
     u"{m3}{\\bkmkend TA01}}",
     0, u"[TA01 Menge [12,5]m3]"},
    {"a group inside a bookmark name is no part of it",
     u"{\\rtf1 {\\*\\bkmkstart TA{x}5}t{\\*\\bkmkend TA5}}", 0, u"[TA05t]"},
    {"hidden bookmarks of word processors leave no mark",
     u"{\\rtf1 a{\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}b}", 0, u"ab"},
    {"unknown \\* destination skipped", u"{\\rtf1 {\\*\\unknownword text}body}", 0, u"body"},
    {"unknown word without \\* is ignored", u"{\\rtf1 {\\unknownword text}body}", 0,
     u"textbody"},
    {"field instruction skipped, field result kept",
     u"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt Link}}}", 0, u"Link"},
    {"binary data of a picture, braces included",
     u"{\\rtf1 {\\pict\\bin3 {}\\}y}", 0, u"y"},
    {"non-breaking space and hyphen", u"{\\rtf1 5\\~m\\_x}", 0, u"5\u00A0m-x"},
    {"over-long control word and parameter",
     u"{\\rtf1 \\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa x\\b123456789012345678901234 y}",
     0, u"xy"},
    {"text before the RTF group", u"abc{\\rtf1 x}", 0, u"abcx"},
    {"group left open", u"{\\rtf1 a", 3, u"a"},
    {"group closed twice", u"{\\rtf1 a}}", 1, u"a"},
    {"text ends behind a backslash", u"{\\rtf1 a\\", 7, u"a"},
};

TEST(RtfParser, ParsesLongTexts) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.name);
    GAEB_RtfParser parser;
    // The start value shows whether Parse wrote to the output: on an error it must still read
    // unchanged, while the partial text is available from GetTextSoFar.
    GAEB_String output(u"unchanged");
    EXPECT_EQ(parser.Parse(c.input, output, c.crBeforeLf), c.result);
    EXPECT_EQ(Utf8(parser.GetTextSoFar()), Utf8(c.text));
    EXPECT_EQ(Utf8(output.GetWide()), Utf8(c.result == 0 ? c.text : u"unchanged"));
    EXPECT_EQ(parser.HasBidderMark(), c.bidderMark);
  }
}

TEST(RtfParser, ReportsWhereItStopped) {
  const struct {
    std::u16string input;
    // Counted from 0 in units of the input. In the first text the brace is 0, \rtf1 takes 1 to 5,
    // the blank 6, a 7, the backslash 8 and the apostrophe 9, so the bad digit g is at 10. A text
    // read completely stops at its length, as does one with a group left open.
    std::size_t position;
  } cases[] = {
      {u"{\\rtf1 a\\'g1}", 10},  // the bad digit
      {u"{\\rtf1 a}}", 9},        // the second "}"
      {u"{\\rtf1 a", 8},          // the end
      {u"{\\rtf1 a}", 9},
  };
  for (const auto& c : cases) {
    GAEB_RtfParser parser;
    GAEB_String output;
    parser.Parse(c.input, output);
    EXPECT_EQ(parser.GetPosition(), c.position) << Utf8(c.input);
  }
}

TEST(RtfParser, ReadsANarrowTextInItsCodePage) {
  GAEB_RtfParser parser;
  GAEB_String output;
  // DF and 80 are the ANSI bytes for ß and €.
  GAEB_String ansi("{\\rtf1 Ma\xDF \x80}");
  EXPECT_EQ(parser.Parse(ansi, output), 0);
  EXPECT_EQ(Utf8(output.GetWide()), Utf8(u"Ma\u00DF \u20AC"));
  EXPECT_TRUE(ansi.IsNarrow());  // the input is not converted in place
}

// Bytes of the ANSI code page read as their wide form reads: the same answer, text, stop
// position and bidder mark, and no output of its own.
TEST(RtfParser, ReadsAnsiBytesAsTheirWideForm) {
  std::vector<std::string> inputs;
  for (const ParseCase& c : kParseCases) {
    std::string bytes;
    // Stays false once a character has no ANSI byte. The loop still appends a byte for it, but the
    // string is then left out.
    bool representable = true;
    for (char16_t ch : c.input) {
      unsigned char byte = 0;
      representable = representable && platform::UnicodeToByte(platform::CodePage::Ansi, ch, byte);
      bytes += static_cast<char>(byte);
    }
    if (representable) inputs.push_back(bytes);
  }
  inputs.push_back("{\\rtf1 Ma\xDF \x80\x81\xFF\\'9f}");
  // The length has to be given: built from the literal alone, the string would end at the NUL. The
  // 11 bytes are 7 for {\rtf1 with its blank, then a, NUL, b and the closing brace.
  inputs.push_back(std::string("{\\rtf1 a\0b}", 11));  // a NUL is no text and no end
  for (const std::string& bytes : inputs) {
    SCOPED_TRACE(bytes);
    std::u16string wide;
    // One byte becomes one 16-bit unit, so both parsers must report the same position.
    for (char b : bytes)
      wide += platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(b));
    GAEB_RtfParser fromBytes, fromWide;
    GAEB_String output;
    EXPECT_EQ(fromBytes.ParseAnsi(bytes, false), fromWide.Parse(wide, output, false));
    EXPECT_EQ(Utf8(fromBytes.GetTextSoFar()), Utf8(fromWide.GetTextSoFar()));
    EXPECT_EQ(fromBytes.GetPosition(), fromWide.GetPosition());
    EXPECT_EQ(fromBytes.HasBidderMark(), fromWide.HasBidderMark());
  }
  // Guards against a loop over next to nothing: more than half as many texts as the table has must
  // have come through.
  EXPECT_GT(inputs.size(), std::size(kParseCases) / 2);
  GAEB_RtfParser parser;
  // The second argument chooses the line ends: true turns \par into CR LF. The blank behind \par
  // is used up by the control word.
  EXPECT_EQ(parser.ParseAnsi("{\\rtf1 Ma\xDF\\par \x80}", true), 0);
  EXPECT_EQ(Utf8(parser.GetTextSoFar()), Utf8(u"Ma\u00DF\r\n\u20AC"));
}

TEST(RtfParser, NestingIsLimited) {
  const int limit = GAEB_RtfParser::kMaxDepth;
  // As many open groups as kMaxDepth allows, each closed again, still make a valid text.
  const std::u16string atLimit =
      std::u16string(limit, u'{') + u"x" + std::u16string(limit, u'}');
  GAEB_RtfParser parser;
  GAEB_String output;
  EXPECT_EQ(parser.Parse(atLimit, output), 0);
  EXPECT_EQ(Utf8(output.GetWide()), "x");

  // A hostile text of many open groups stops at the limit, quickly and without recursion.
  const std::u16string deep = std::u16string(200000, u'{') + u"x";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(parser.Parse(deep, output), GAEB_RTF_TOO_DEEP);
  // The brace at index limit is the first one too many, since indexes 0 to limit - 1 hold the
  // allowed ones.
  EXPECT_EQ(parser.GetPosition(), static_cast<std::size_t>(limit));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Still the answer of the parse at the limit, as a failed parse does not touch the output.
  EXPECT_EQ(Utf8(output.GetWide()), "x");
}

TEST(RtfParser, IsRtfText) {
  // The mark is an opening brace, \rtf in either case and an ASCII digit. It may begin at
  // positions 0 to 4, so four letters before it are accepted, while five umlauts push it to
  // position 5 and out of range.
  const struct {
    const char16_t* text;
    bool rtf;
  } cases[] = {
      {nullptr, false},
      {u"", false},
      {u"{\\rtf", false},             // 5 characters, the mark incomplete
      {u"{\\rtf1 x}", true},
      {u"{\\RTF1 x}", true},           // the case of the letters does not matter
      {u"abc{\\rtf1 x}", true},        // begins at position 3
      {u"abcd{\\rtf1}", true},         // position 4
      {u"abcdef{\\rtf1 x}", false},    // position 6 is too far
      {u"abcd{\\rtf", false},
      {u"\r\n{\\rtf1 x}", true},
      {u"Plain [TA01 x[y]z]", false},
      {u"\u00e4\u00f6{\\rtf1 x}", true},                 // bytes beyond ASCII in the narrow form
      {u"\u00c4\u00d6\u00dc\u00e4\u00df{\\rtf1 x}", false},  // position 5
      {u"{\\rtf\u00b9 x}", false},                      // a superscript one is no digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GAEB_IsRtfText(c.text), c.rtf) << (c.text ? Utf8(c.text) : "null");
    if (!c.text) continue;
    // The narrow (ANSI) form of the same text answers alike.
    GAEB_String narrow(c.text);
    // The umlauts are single bytes above 7F here, and the superscript one is B9. Neither may
    // change the answer.
    EXPECT_EQ(GAEB_IsRtfText(std::string_view(narrow.GetNarrow())), c.rtf) << Utf8(c.text) << " narrow";
  }
}

TEST(RtfPlainText, OfLongTextValues) {
  // Unlike Parse, the helper returns the text read up to an error. A missing brace keeps Hallo and
  // Welt, and a stray one ends the reading, so Rest is lost.
  const struct {
    const char* name;
    const char16_t* value;
    std::u16string plain;
    bool bidder;
  } cases[] = {
      {"plain text unchanged", u"Beton C20/25\r\n[TA01 x[y]z]", u"Beton C20/25\r\n[TA01 x[y]z]",
       false},
      {"no value", nullptr, u"", false},
      {"RTF", u"{\\rtf1 Hallo\\par Welt}", u"Hallo\r\nWelt", false},
      {"line break before the RTF", u"\r\n{\\rtf1 Hallo}", u"Hallo", false},
      // A text cut before its last brace keeps its text instead of becoming empty.
      {"missing final brace", u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Hallo\\par Welt",
       u"Hallo\r\nWelt", false},
      {"stray closing brace", u"{\\rtf1 Hallo}} Rest", u"Hallo", false},
      {"bidder mark", u"{\\rtf1 {\\*\\bkmkstart TB1}x{\\*\\bkmkend TB1}}", u"[TB01x]", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as the opposite of the expected value, so the helper has to write the flag, false
    // included.
    bool bidder = !c.bidder;
    GAEB_String plain = GAEB_RtfToPlainText(c.value, &bidder);
    EXPECT_EQ(Utf8(plain.GetWide()), Utf8(c.plain));
    EXPECT_EQ(bidder, c.bidder);
  }
}

TEST(RtfPlainText, OnOneLine) {
  // \par becomes a line break, and on one line that break turns into a single blank. Blanks at
  // both ends are dropped.
  EXPECT_EQ(Utf8(GAEB_PlainTextLine(u"{\\rtf1 Hallo\\par Welt }")), "Hallo Welt");
  EXPECT_EQ(Utf8(GAEB_PlainTextLine(u"  a\r\nb  ")), "a b");
  EXPECT_EQ(Utf8(GAEB_PlainTextLine(nullptr)), "");
  // The previous answer may be handed in again.
  const char16_t* first = GAEB_PlainTextLine(u"{\\rtf1  x\\par y}");
  EXPECT_EQ(Utf8(GAEB_PlainTextLine(first)), "x y");
}

// A long text as a tendering program stores it: header tables, formatting, umlauts as \'xx,
// the euro as \u with fallback, and client and bidder complements as bookmarks.
const char16_t kTenderingLongText[] =
    u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    u"{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    u"{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
    u"{\\*\\generator Tendering 5.1;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
    u"\\b Stahlbeton\\'e4nde\\b0  C25/30, Preis in \\u8364\\'80.\\par\r\n"
    u"Dicke {\\bkmkstart TA01}{ in cm }{\\bkmkstart Feld1}{24}{\\bkmkend Feld1}{}{\\bkmkend TA01}"
    u"\\par\r\nFabrikat {\\bkmkstart TB02}{}{\\bkmkstart Feld2}{ }{\\bkmkend Feld2}{ (Bieter)}"
    u"{\\bkmkend TB02}\\par\r\n}\r\n";

TEST(RtfPlainText, TenderingProgramLongText) {
  bool bidder = false;
  GAEB_String plain = GAEB_RtfToPlainText(kTenderingLongText, &bidder);
  EXPECT_EQ(Utf8(plain.GetWide()),
            Utf8(u"Stahlbeton\u00E4nde C25/30, Preis in \u20AC.\r\n"
                 u"Dicke [TA01 in cm [24]]\r\nFabrikat [TB02[ ] (Bieter)]\r\n"));
  // Set by TB02, the bidder's complement; TA01 alone would leave it false.
  EXPECT_TRUE(bidder);
}

// Random and truncated texts never crash, never hang, and the output stays within a small
// multiple of the input; a failed parse leaves the output alone.
TEST(RtfFuzz, RandomAndTruncatedTextsAreBounded) {
  // Whole control words, torn ones and marks, so that random joins reach states a purely random
  // text would hardly meet: \' without digits, \bin with a count far beyond the end, bookmarks
  // that are never closed.
  const std::u16string tokens[] = {
      u"{", u"}", u"\\", u"\\par ", u"\\u8364?", u"\\u-1", u"\\uc2 ", u"\\'e4", u"\\'",
      u"\\bin3 ", u"\\bin999999 ", u"\\*", u"\\bkmkstart TA1", u"\\bkmkstart TB123F",
      u"\\bkmkstart _x", u"\\bkmkend TA1", u"\\fonttbl", u"\\fldinst", u"x", u" ", u"\r\n",
      u"\\b1234567890123456789012", u"[", u"]", u"\\\n", u"\\{", u"\\~", u"-",
  };
  // The fixed seed makes each run produce the same texts, so a failure can be repeated.
  std::mt19937 random(20240613);
  auto check = [](const std::u16string& input) {
    GAEB_RtfParser parser;
    GAEB_String output(u"keep");
    const int result = parser.Parse(input, output);
    EXPECT_TRUE(result == 0 || result == 1 || result == 2 || result == 3 || result == 4 ||
                result == 7)
        << result;
    // The constant 2 leaves room for very short inputs; for an empty one the bound is 2 and not 0.
    EXPECT_LE(parser.GetTextSoFar().size(), 2 * input.size() + 2);
    // A \bin count beyond the end must not carry the position past the input.
    EXPECT_LE(parser.GetPosition(), input.size());
    if (result != 0) {
      EXPECT_EQ(Utf8(output.GetWide()), "keep");
    }
  };
  for (int round = 0; round < 3000; ++round) {
    std::u16string input;
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      if (random() % 8 == 0) {
        // About one piece in eight is an arbitrary 16-bit unit, which can be a NUL or half of a
        // surrogate pair.
        input.push_back(static_cast<char16_t>(random() % 0x10000));
      } else {
        input += tokens[random() % std::size(tokens)];
      }
    }
    check(input);
  }
  const std::u16string full = kTenderingLongText;
  // Cuts the long text at each place, from nothing to the whole text, so its control words and
  // escapes are also met half finished.
  for (std::size_t length = 0; length <= full.size(); ++length) check(full.substr(0, length));
}

// The plain text the reader makes of ANSI RTF bytes, as GAEB_AnsiRtfToPlainText reads them
// (leading line breaks dropped, the text read up to an error kept).
std::u16string ReaderPlainText(std::string_view bytes, bool& bidderMark) {
  GAEB_RtfParser parser;
  // find_first_not_of gives npos for bytes that are empty or hold only line breaks. Limited to the
  // size, substr then yields an empty text instead of throwing.
  const std::size_t start = std::min(bytes.find_first_not_of("\r\n"), bytes.size());
  parser.ParseAnsi(bytes.substr(start));
  bidderMark = parser.HasBidderMark();
  // A copy, since the parser and its text end with this function.
  return parser.GetTextSoFar().c_str();
}

// The same from its first "[" on.
std::u16string PlainTailOf(std::string_view bytes, bool& bidderMark) {
  const std::u16string text = ReaderPlainText(bytes, bidderMark);
  const std::size_t open = text.find(u'[');
  // Without a bracket the tail is empty, not the whole text.
  return open == std::u16string::npos ? std::u16string() : text.substr(open);
}

// The quick reading's whole text where it answers, else the reader's; and the plain text
// helper, which takes it, answers the same.
void ExpectQuickPlainTextAsReader(std::string_view bytes, bool answers) {
  // The word stale cannot be mistaken for an expected text, so an answer of true without a written
  // text is noticed.
  std::u16string text = u"stale";
  bool bidder = true;
  EXPECT_EQ(GAEB_AnsiRtfQuickPlainText(bytes, text, bidder), answers);
  bool readerBidder = false;
  const std::u16string expected = ReaderPlainText(bytes, readerBidder);
  // When the quick reading declines, its outputs mean nothing and are not compared.
  if (answers) {
    EXPECT_EQ(Utf8(text), Utf8(expected));
    EXPECT_EQ(bidder, readerBidder);
  }
  // Opposite of the expected flag, so the helper must write it in both directions.
  bool helperBidder = !readerBidder;
  // Checked for declined texts as well: the helper then has to fall back on the full reading and
  // reach the same text.
  GAEB_String plain = GAEB_AnsiRtfToPlainText(bytes, &helperBidder);
  EXPECT_EQ(Utf8(plain.GetWide()), Utf8(expected));
  EXPECT_EQ(helperBidder, readerBidder);
}

// The quick reading answers what the reader makes of the same bytes, or declines: where it must
// answer it does, where it leaves the text to the reader it declines.
TEST(RtfMarkedTail, SameAsThePlainTextFromItsFirstBracket) {
  const struct {
    const char* name;
    std::string_view bytes;
    bool answers;
  } cases[] = {
      {"long text of a generated tender",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\pard\\plain"
       "\\f0\\fs24 {\\b Stahlbetonwand C30/37} herstellen.\\par Bewehrung verg\\'fctet, Fl\\'e4che in "
       "m\\'b2.\\par {\\*\\bkmkstart TB01}Fabrikat:{\\*\\bkmkstart Feld1}{\\*\\bkmkend Feld1}"
       "{\\*\\bkmkend TB01}}",
       true},
      {"complements as the converter lays them out",
       "{\\rtf1\\ansi {Dicke }{\\bkmkstart TA07}{ in cm }{\\bkmkstart Feld1}{24}{\\bkmkend Feld1}"
       "{}{\\bkmkend TA07}{ und }{\\bkmkstart TBKN123}{}{\\bkmkstart Feld2}{x}{\\bkmkend Feld2}"
       "{ (Bieter)}{\\bkmkend TBKN123}}",
       true},
      {"long bookmark number becomes a KN mark", "{\\rtf1 a{\\*\\bkmkstart TB123}b{\\*\\bkmkend TB123}}",
       true},
      {"lower-case bookmark", "{\\rtf1 {\\*\\bkmkstart Tb4}x{\\*\\bkmkend Tb4}}", true},
      {"marks written as text", "{\\rtf1\\ansi Vor [TA01 Menge[12,5]m3] nach\\par [TB02[x]]}", true},
      {"brackets as escapes", "{\\rtf1\\ansi \\'5bTB01 x\\'5by\\'5dz\\'5d und \\'5B}", true},
      {"bracket in a skipped table", "{\\rtf1{\\fonttbl{\\f0 Ar[TB01[x]]ial;}}Text}", true},
      {"bracket in a destination marked \\*", "{\\rtf1{\\*\\unknown [TB01 x[y]z]} Text [TA01[a]b]}",
       true},
      {"bracket in the body after a skipped one", "{\\rtf1{\\*\\x [}a [TB01[b]c]{\\*\\y ]}d}", true},
      {"bracket glued to a control word", "{\\rtf1\\f0[TA01[x]y]\\par[}", true},
      {"bracket behind a control word with parameter and semicolon", "{\\rtf1\\f12;[TA01[x]y]}", true},
      {"lone minus behind a control word", "{\\rtf1\\li-[TB01[x]y]\\fi-20 z}", true},
      {"control symbols in the text", "{\\rtf1 \\{[TB01\\~x[\\\\y]\\}z]\\_\\tab\\line}", true},
      {"hidden bookmark drops its mark", "{\\rtf1 a{\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}b}", true},
      {"hidden bookmark after a bracket", "{\\rtf1 [x {\\*\\bkmkstart _Toc1}{\\*\\bkmkend _Toc1}]}", true},
      {"bookmark name with a group and a paragraph",
       "{\\rtf1 {\\*\\bkmkstart T{\\b x}A\\par 2}y{\\*\\bkmkend TA2}}", true},
      {"bookmark name holding a bracket", "{\\rtf1 {\\*\\bkmkstart T[B01}y{\\*\\bkmkend T[B01}}", true},
      {"bookmark end without a name", "{\\rtf1 {\\*\\bkmkstart TA01}y{\\bkmkend}z}", true},
      {"bookmark inside a skipped table", "{\\rtf1{\\fonttbl{\\bkmkstart TB01}x}y}", true},
      {"umlauts behind the first bracket", "{\\rtf1\\ansi [TB01 \xe4\\'fc[\xf6]\xdf]}", true},
      {"no bracket at all", "{\\rtf1\\ansi Beton C25/30\\par}", true},
      {"line breaks before and inside", "\r\n{\\rtf1\r\n [TA01\r\n[x]\ny]}", true},
      {"group left open at the end", "{\\rtf1 [TB01[x]y] {\\b offen", true},
      {"NUL byte in the text", std::string_view("{\\rtf1 [TA01[x\0y]z]}", 21), true},
      {"character by its code", "{\\rtf1 \\u91?TB01[x]y]}", false},
      {"binary data", "{\\rtf1 [TB01[x]y]{\\bin3 a[b}}", false},
      {"hex escape without its digits", "{\\rtf1 [TB01[x]y] \\'5}", false},
      {"hex escape split by a line break", "{\\rtf1 [TB01[x]y] \\'5\r\nb}", false},
      {"group closed that was not open", "{\\rtf1 [TB01[x]y]}} [TA01[a]b]", false},
      {"backslash at the end", "{\\rtf1 [TB01[x]y]\\", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string tail = u"stale";
    bool bidder = true;
    // Gives the plain text from its first bracket on, while the flag is the one for the whole
    // text.
    const bool answered = GAEB_AnsiRtfMarkedTail(c.bytes, tail, bidder);
    EXPECT_EQ(answered, c.answers);
    ExpectQuickPlainTextAsReader(c.bytes, c.answers);
    if (!answered) continue;
    bool fullBidder = false;
    EXPECT_EQ(Utf8(tail), Utf8(PlainTailOf(c.bytes, fullBidder)));
    EXPECT_EQ(bidder, fullBidder);
  }
}

// Texts that begin alike are read on from where the one before met its first words: read one
// after another, each answers as the reader reads it alone. The pairs differ just behind that
// place, where a control word may still take a parameter, a minus or its blank; and more
// beginnings than are kept take turns.
TEST(RtfMarkedTail, TextsThatBeginAlikeAnswerAsReadAlone) {
  // The first five texts share this header and can be continued from a kept beginning. Others part
  // right behind the minus or the number of a control word: \li-x and \li-5, or \fs24x, \fs24 x
  // and \fs24;x.
  const char* const header = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\plain\\f0\\fs24 ";
  const std::vector<std::string> texts = {
      std::string(header) + "{\\b Beton} [TB01[x]y]\\par}",
      std::string(header) + "{\\b Stahl} [TA02[a]b]\\par}",
      std::string(header) + "Mauerwerk [TB03[x]y]}",
      std::string(header) + "Mauerwerk\\'5bTB04[x]y]}",
      std::string(header) + "{\\b Beton}",
      "{\\rtf1\\li-x[TB01[a]b]}",
      "{\\rtf1\\li-5[TB01[a]b]}",
      "{\\rtf1\\li-x[TB01[a]b]}",
      "{\\rtf1\\fs24x [TA01[a]b]}",
      "{\\rtf1\\fs24 x[TA01[a]b]}",
      "{\\rtf1\\fs24;x[TA01[a]b]}",
      "{\\rtf1\\fs24 x[TA01[a]b]}",
      "{\\rtf1{\\*\\bkmkstart TB05}Feld{\\*\\bkmkend TB05}}",
      "{\\rtf1{\\*\\bkmkstart TB05}Wert{\\*\\bkmkend TB05}}",
      "{\\rtf1 \\'e4x [TB06[a]b]}",
      "{\\rtf1 \\'e4y [TB06[a]b]}",
      "{\\rtf1 \\'5bx [TB06[a]b]}",
      "{\\rtf1\\par x[TA07[a]b]}",
      "{\\rtf1\\par y}",
      "{\\rtf1 x",
      "{\\rtf1 x[TB08[a]b]}",
  };
  // The second round meets beginnings the first one left behind, so a wrongly kept state would
  // change an answer the second time.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& bytes : texts) {
      SCOPED_TRACE(bytes);
      // These texts are of the kind the quick reading must answer, so true is expected throughout.
      ExpectQuickPlainTextAsReader(bytes, true);
      std::u16string tail;
      bool bidder = false;
      ASSERT_TRUE(GAEB_AnsiRtfMarkedTail(bytes, tail, bidder));
      bool fullBidder = false;
      EXPECT_EQ(Utf8(tail), Utf8(PlainTailOf(bytes, fullBidder)));
      EXPECT_EQ(bidder, fullBidder);
    }
  }
}

// Random texts of RTF pieces: wherever the quick reading answers, it answers as the reader.
TEST(RtfMarkedTail, RandomTextsAnswerAsTheFullReading) {
  // Pieces that are half of something matter most: [TB0 and 1 can join into a mark, \'5 may take
  // its missing digit from the next piece, and \li- may or may not get a number.
  const std::string tokens[] = {
      "{", "}", "\\par ", "\\'e4", "\\'5b", "\\'5d", "\\'3b", "\\'5", "\\*", "\\bkmkstart TA1",
      "\\bkmkstart TB123", "\\bkmkstart Tb7", "\\bkmkstart _x", "\\bkmkstart Feld1", "\\bkmkend TA1",
      "\\bkmkend _x", "\\bkmkend", "\\fonttbl", "\\fldinst", "\\unknown", "x", " ", "\r\n", "[",
      "]", ";", "[T", "[TA", "[TB0", "1", "KN", "-", "\\\n", "\\{", "\\}", "\\\\", "\\~", "\\f0;",
      "\\li-", "\xe4", "F", "_", "\\uc1 ", "\\u91?", "\\bin2 ", "\\b0",
  };
  std::mt19937 random(20261215);
  int answered = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = "{\\rtf1 ";
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) bytes += tokens[random() % std::size(tokens)];
    // About half the texts get a last brace, which may also be one too many.
    if (random() % 2) bytes += "}";
    std::u16string tail;
    bool bidder = false;
    // Declining is allowed anywhere here; only answers are held against the parser.
    if (!GAEB_AnsiRtfMarkedTail(bytes, tail, bidder)) continue;
    ++answered;
    bool fullBidder = false;
    ASSERT_EQ(Utf8(tail), Utf8(PlainTailOf(bytes, fullBidder))) << bytes;
    ASSERT_EQ(bidder, fullBidder) << bytes;
    std::u16string whole;
    // A text whose tail was answered may not be declined as a whole.
    ASSERT_TRUE(GAEB_AnsiRtfQuickPlainText(bytes, whole, bidder)) << bytes;
    ASSERT_EQ(Utf8(whole), Utf8(ReaderPlainText(bytes, fullBidder))) << bytes;
    ASSERT_EQ(bidder, fullBidder) << bytes;
  }
  // Most texts are of the kind it reads.
  EXPECT_GT(answered, 4000) << answered;
}

// The quick reading takes a control word's letters and the text it passes over a block at a
// time: wherever a piece stands (right behind the header, across a block's edge, among the last
// bytes of the text), it answers as the reader, or declines where it must.
TEST(RtfMarkedTail, PiecesWhereverTheyStandAnswerAsTheReader) {
  const struct {
    const char* name;
    std::string_view piece;
    // Expected at every placement, so whether the quick reading answers may depend on the piece
    // alone, not on where it stands.
    bool answers;
  } pieces[] = {
      {"paragraph, then a mark", "\\par x[TB01[a]b]", true},
      {"bookmark",
       "{\\*\\bkmkstart TB01}x{\\*\\bkmkstart Feld1}y{\\*\\bkmkend Feld1}{\\*\\bkmkend TB01}",
       true},
      {"longest word of the table skips its group", "{\\stylesheet [TA01[x]y]}z[TB02[a]b]", true},
      {"word one letter longer is none of the table", "{\\stylesheets [x]}y[TB01[a]b]", true},
      {"word of nine letters", "\\landscape\\ldblquote [TA01[x]y]\\rdblquote", true},
      {"word behind a star that only begins as one of the table",
       "{\\*\\bkmkstartx TB01}y[TA01[a]b]", true},
      {"table word with a letter more is not skipped", "{\\fonttblx [TA01[a]b]}", true},
      {"words of 8, 15, 16 and 17 letters",
       "\\abcdefgh\\abcdefghijklmno\\abcdefghijklmnop\\abcdefghijklmnopq [TA01[a]b]", true},
      {"word of 16 letters right before a bracket", "\\abcdefghijklmnop[TA01[a]b]", true},
      {"word in capitals", "\\PAR [TA01[a]b]\\Par", true},
      {"parameters", "\\li-[TB01[x]y]\\fi-20 z\\f12;[TA01[x]y]\\sa0\\b0 ", true},
      {"escapes", "\\'5bTB01 \\'e4[\\'fc]\\'5B\\'5d", true},
      {"control symbols", "\\{[TB01\\~x[\\\\y]\\}z]\\_\\tab\\line\\-", true},
      {"line ends and NUL in text before a bracket",
       std::string_view("ab\r\ncd\0ef\n[TB01[x]y]", 20), true},
      {"line end before a control word", "ab\r\n\\par[TA01[x]y]", true},
      {"closing brackets and bars in text", "a]b|c\\par x|]y{\\*\\x ]|[}z|[TB01[a]b]|]", true},
      {"brackets in a skipped group",
       "{\\*\\unknown abcdefghijklmnopqrstuvwxyz[TB01[x]y] and more}z[TA01[a]b]", true},
      {"group in a bookmark name", "{\\*\\bkmkstart T{\\b x}A\\par 2}y{\\*\\bkmkend TA2}", true},
      {"bookmark names with NUL, underscore and F",
       std::string_view(
           "{\\*\\bkmkstart T\0B0_1}x{\\*\\bkmkend TB01}{\\bkmkstart TA0F2}{\\bkmkstart _a}", 72),
       true},
      {"bookmark name with a bracket and a line end",
       "{\\*\\bkmkstart T[A\r\n01 x}y{\\*\\bkmkend _}z", true},
      {"character by its code", "\\u91?TB01[x]y]", false},
      {"binary data", "{\\bin3 a[b}", false},
      {"escape with a letter that is no digit", "\\'g0[TA01[a]b]", false},
  };
  const std::string head = "{\\rtf1\\ansi ";
  for (const auto& piece : pieces) {
    // The header is 12 bytes long, so the piece starts at each offset from 12 to 52 and meets
    // every alignment within blocks of up to 41 bytes.
    for (std::size_t before = 0; before <= 40; ++before) {
      // The lengths around 16 decide whether a piece has a full 16 bytes behind it or stands among
      // the last ones.
      for (const std::size_t after : {0, 1, 2, 5, 15, 16, 17, 30}) {
        // The y may attach to a control word at the end of the piece, so \Par becomes \Pary. That
        // is why the expected text comes from the parser and not from the table.
        const std::string bytes = head + std::string(before, 'x') + std::string(piece.piece) +
                                  std::string(after, 'y') + "}";
        SCOPED_TRACE(std::string(piece.name) + ", " + std::to_string(before) + " before, " +
                     std::to_string(after) + " after");
        std::u16string tail = u"stale";
        bool bidder = true;
        // ASSERT ends the whole test at the first wrong placement, as each piece is read at 328 of
        // them, 41 offsets times 8 endings.
        ASSERT_EQ(GAEB_AnsiRtfMarkedTail(bytes, tail, bidder), piece.answers);
        ExpectQuickPlainTextAsReader(bytes, piece.answers);
        if (!piece.answers) continue;
        bool fullBidder = false;
        EXPECT_EQ(Utf8(tail), Utf8(PlainTailOf(bytes, fullBidder)));
        EXPECT_EQ(bidder, fullBidder);
      }
    }
  }
}

}  // namespace
