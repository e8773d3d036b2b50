// Texts read one after another into one document, as a session of the kit reads them. The
// reader keeps the room of a document and what it made of a text's beginning for the next text
// that begins with the same bytes; every text must still read as it reads on its own. The
// recorded readings were made by reading each text alone into a new document.
#include <gtest/gtest.h>

#include <string>

#include "kits/gtc/GTC_RtfToXml.h"
#include "platform/codepage.h"

namespace {

// Texts read one after another into one document, as a session of the kit reads them: the
// first ones share a beginning, the next go on differently right where their words begin.
#define H "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1 Times New Roman;}}\\pard\\plain\\f0\\fs24 "
const char* const kSequence[] = {
    H "{\\b Stahlbeton} liefern\\par Schalung glatt, verg\\'fctet.\\par }",
    H "Stahlbeton, Nr. 1\\par }",
    H "{\\b Stahlbeton} einbauen\\par {\\i Abrechnung} nach m\\'b2\\par }",
    H "Stahlbeton, Nr. 2\\par }",
    // The same bytes up to the words, then a parameter, a sign or a delimiter instead.
    "{\\rtf1 \\b-x}",
    "{\\rtf1 \\b-5 x}",
    "{\\rtf1 \\b-x}",
    "{\\rtf1 \\b- x}",
    "{\\rtf1 \\fs20x}",
    "{\\rtf1 \\fs20;x}",
    "{\\rtf1 \\fs201 x}",
    "{\\rtf1 \\fs20 x}",
    "{\\rtf1 \\fs20 5}",
    "{\\rtf1 \\fs20 x",
    "{\\rtf1 \\fs20 x}}",
    "{\\rtf1 \\fs20 \\'e4x}",
    "{\\rtf1 \\uc2 \\u8364 xyz}",
    "{\\rtf1 \\uc2 \\u8364 \\'80\\'81z}",
    "{\\rtf1 \\u8364;x}",
    "{\\rtf1 \\u8364;;x}",
    "{\\rtf1 \\bin2 ab x}",
    "{\\rtf1 \\bin2 abcx}",
    // Text that comes before the words or stands for none: hidden, pictures, tables, marks.
    "{\\rtf1 \\v hidden\\v0 shown}",
    "{\\rtf1 \\v hidden\\v0 other}",
    "{\\rtf1 {\\pict\\pngblip 0a0b}x\\par y}",
    "{\\rtf1 {\\pict\\pngblip 0a0b}x\\par z}",
    "{\\rtf1 \\trowd\\intbl a\\cell b\\cell\\row x}",
    "{\\rtf1 \\trowd\\intbl a\\cell b\\cell\\row y}",
    "{\\rtf1 {\\*\\bkmkstart TA01}Fabrikat: {\\*\\bkmkstart Feld1}x{\\*\\bkmkend Feld1}{\\*\\bkmkend TA01}}",
    "{\\rtf1 {\\*\\bkmkstart TA01}Typ: {\\*\\bkmkstart Feld1}y{\\*\\bkmkend Feld1}{\\*\\bkmkend TA01}}",
    "{\\rtf1 \\par x}",
    "{\\rtf1 \\par y}",
    "{\\rtf1 \\line x}",
    "{\\rtf1 \\tab x}",
    "{\\rtf1 \\tab y}",
    // Font tables that differ only behind the same bytes, and a run in another font.
    "{\\rtf1{\\fonttbl{\\f1 Arial;}}\\f1 x}",
    "{\\rtf1{\\fonttbl{\\f1 Arial Narrow;}}\\f1 x}",
    "{\\rtf1{\\fonttbl{\\f1 Arial;}}\\f1 y\\f2 z}",
    "{\\rtf1\\deff1{\\fonttbl{\\f1 Arial;}}\\f1 x}",
    // Many texts in turn, then the first ones again: the kept beginnings are used up and made anew.
    "{\\rtf1\\ansi a}", "{\\rtf1\\mac b}", "{\\rtf1\\pc c}", "{\\rtf1\\pca d}", "{\\rtf1 e}",
    H "{\\b Stahlbeton} liefern\\par }",
    H "Stahlbeton, Nr. 3\\par }",
    // Broken texts leave nothing behind for the next.
    "{\\rtf1 {\\b x}}}",
    "{\\rtf1 {\\b x}",
    "{\\rtf1 x\\'4",
    "{\\rtf1 x\\",
    "{\\rtf1 x}",
    "",
    "{\\rtf1 x}",
};
#undef H

// Per text: the error, the long-text markup with complements, the formatted text without.
const char* const kSequenceReadings[] = {
    "|<Text><p><span style=\"font-weight:bold;\">Stahlbeton</span><span> liefern</span></p><p><span>Schalung glatt, verg\xc3""\xbc""tet.</span></p></Text>|<p><span style=\"font-weight:bold;\">Stahlbeton</span><span> liefern</span></p><p><span>Schalung glatt, verg\xc3""\xbc""tet.</span></p>",
    "|<Text><p><span>Stahlbeton, Nr. 1</span></p></Text>|<p><span>Stahlbeton, Nr. 1</span></p>",
    "|<Text><p><span style=\"font-weight:bold;\">Stahlbeton</span><span> einbauen</span></p><p><span style=\"font-style:italic;\">Abrechnung</span><span> nach m\xc2""\xb2""</span></p></Text>|<p><span style=\"font-weight:bold;\">Stahlbeton</span><span> einbauen</span></p><p><span style=\"font-style:italic;\">Abrechnung</span><span> nach m\xc2""\xb2""</span></p>",
    "|<Text><p><span>Stahlbeton, Nr. 2</span></p></Text>|<p><span>Stahlbeton, Nr. 2</span></p>",
    "|<Text><span style=\"font-weight:bold;\">-x</span></Text>|<span style=\"font-weight:bold;\">-x</span>",
    "|<Text><span style=\"font-weight:bold;\">x</span></Text>|<span style=\"font-weight:bold;\">x</span>",
    "|<Text><span style=\"font-weight:bold;\">-x</span></Text>|<span style=\"font-weight:bold;\">-x</span>",
    "|<Text><span style=\"font-weight:bold;\">- x</span></Text>|<span style=\"font-weight:bold;\">- x</span>",
    "|<Text><span style=\"font-size:10pt;\">x</span></Text>|<span style=\"font-size:10pt;\">x</span>",
    "|<Text><span style=\"font-size:10pt;\">x</span></Text>|<span style=\"font-size:10pt;\">x</span>",
    "|<Text><span style=\"font-size:100.5pt;\">x</span></Text>|<span style=\"font-size:100.5pt;\">x</span>",
    "|<Text><span style=\"font-size:10pt;\">x</span></Text>|<span style=\"font-size:10pt;\">x</span>",
    "|<Text><span style=\"font-size:10pt;\">5</span></Text>|<span style=\"font-size:10pt;\">5</span>",
    "Eine Gruppe wird nicht geschlossen.|<Text><span style=\"font-size:10pt;\">x</span></Text>|<span style=\"font-size:10pt;\">x</span>",
    "Eine Gruppe wird geschlossen, die nicht offen ist.|<Text><span style=\"font-size:10pt;\">x</span></Text>|<span style=\"font-size:10pt;\">x</span>",
    "|<Text><span style=\"font-size:10pt;\">\xc3""\xa4""x</span></Text>|<span style=\"font-size:10pt;\">\xc3""\xa4""x</span>",
    "|<Text><span>\xe2""\x82""\xac""z</span></Text>|<span>\xe2""\x82""\xac""z</span>",
    "|<Text><span>\xe2""\x82""\xac""z</span></Text>|<span>\xe2""\x82""\xac""z</span>",
    "|<Text><span>\xe2""\x82""\xac""x</span></Text>|<span>\xe2""\x82""\xac""x</span>",
    "|<Text><span>\xe2""\x82""\xac"";x</span></Text>|<span>\xe2""\x82""\xac"";x</span>",
    "|<Text><span>ab x</span></Text>|<span>ab x</span>",
    "|<Text><span>abcx</span></Text>|<span>abcx</span>",
    "|<Text><span>shown</span></Text>|<span>shown</span>",
    "|<Text><span>other</span></Text>|<span>other</span>",
    "|<Text><p><image Type=\"png\" Encoding=\"base64\">Cgs=</image><span>x</span></p><span>y</span></Text>|<p><image Type=\"png\" Encoding=\"base64\">Cgs=</image><span>x</span></p><span>y</span>",
    "|<Text><p><image Type=\"png\" Encoding=\"base64\">Cgs=</image><span>x</span></p><span>z</span></Text>|<p><image Type=\"png\" Encoding=\"base64\">Cgs=</image><span>x</span></p><span>z</span>",
    "|<Text><table><tr><td><p><span>a</span></p></td><td><p><span>b</span></p></td></tr><tr><td><p><span>x</span></p></td></tr></table></Text>|<table><tr><td><p><span>a</span></p></td><td><p><span>b</span></p></td></tr><tr><td><p><span>x</span></p></td></tr></table>",
    "|<Text><table><tr><td><p><span>a</span></p></td><td><p><span>b</span></p></td></tr><tr><td><p><span>y</span></p></td></tr></table></Text>|<table><tr><td><p><span>a</span></p></td><td><p><span>b</span></p></td></tr><tr><td><p><span>y</span></p></td></tr></table>",
    "|<TextComplement MarkLbl=\"01\" Kind=\"Owner\"><ComplCaption><p><span>Fabrikat: </span></p></ComplCaption><ComplBody><p><span>x</span></p></ComplBody></TextComplement>|<span>Fabrikat: x</span>",
    "|<TextComplement MarkLbl=\"01\" Kind=\"Owner\"><ComplCaption><p><span>Typ: </span></p></ComplCaption><ComplBody><p><span>y</span></p></ComplBody></TextComplement>|<span>Typ: y</span>",
    "|<Text><p></p><span>x</span></Text>|<p></p><span>x</span>",
    "|<Text><p></p><span>y</span></Text>|<p></p><span>y</span>",
    "|<Text><br/><span>x</span></Text>|<br/><span>x</span>",
    "|<Text><span>\x09""x</span></Text>|<span>\x09""x</span>",
    "|<Text><span>\x09""y</span></Text>|<span>\x09""y</span>",
    "|<Text><span style=\"font-family:Arial;\">x</span></Text>|<span style=\"font-family:Arial;\">x</span>",
    "|<Text><span style=\"font-family:Arial Narrow;\">x</span></Text>|<span style=\"font-family:Arial Narrow;\">x</span>",
    "|<Text><span style=\"font-family:Arial;\">y</span><span>z</span></Text>|<span style=\"font-family:Arial;\">y</span><span>z</span>",
    "|<Text><span>x</span></Text>|<span>x</span>",
    "|<Text><span>a</span></Text>|<span>a</span>",
    "|<Text><span>b</span></Text>|<span>b</span>",
    "|<Text><span>c</span></Text>|<span>c</span>",
    "|<Text><span>d</span></Text>|<span>d</span>",
    "|<Text><span>e</span></Text>|<span>e</span>",
    "|<Text><p><span style=\"font-weight:bold;\">Stahlbeton</span><span> liefern</span></p></Text>|<p><span style=\"font-weight:bold;\">Stahlbeton</span><span> liefern</span></p>",
    "|<Text><p><span>Stahlbeton, Nr. 3</span></p></Text>|<p><span>Stahlbeton, Nr. 3</span></p>",
    "Eine Gruppe wird geschlossen, die nicht offen ist.|<Text><span style=\"font-weight:bold;\">x</span></Text>|<span style=\"font-weight:bold;\">x</span>",
    "Eine Gruppe wird nicht geschlossen.|<Text><span style=\"font-weight:bold;\">x</span></Text>|<span style=\"font-weight:bold;\">x</span>",
    "Eine Gruppe wird nicht geschlossen.|<Text><span>x</span></Text>|<span>x</span>",
    "Der RTF-Text endet nach einem \\.|<Text><span>x</span></Text>|<span>x</span>",
    "|<Text><span>x</span></Text>|<span>x</span>",
    "||",
    "|<Text><span>x</span></Text>|<span>x</span>",
};

static_assert(std::size(kSequence) == std::size(kSequenceReadings));

std::string SequenceReading(const gtc::RtfDocument& detail, const gtc::RtfDocument& flat) {
  return platform::ToUtf8(detail.error) + "|" + platform::ToUtf8(gtc::DetailTxtMarkup(detail)) +
         "|" + platform::ToUtf8(gtc::FTextMarkup(flat));
}

TEST(GtcRtfSequence, EachTextReadsAsAloneWhenTheDocumentIsKept) {
  // Twice through: the second round meets beginnings kept from the first.
  gtc::RtfDocument detail, flat;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(kSequence); ++i) {
      gtc::ReadRtf(kSequence[i], true, detail);
      gtc::ReadRtf(kSequence[i], false, flat);
      EXPECT_EQ(SequenceReading(detail, flat), kSequenceReadings[i])
          << "text " << i << " of round " << round << ": " << kSequence[i];
    }
  }
}

TEST(GtcRtfSequence, ANewDocumentReadsTheSameAfterAKeptOne) {
  gtc::RtfDocument kept;
  for (std::size_t i = 0; i < std::size(kSequence); ++i) {
    gtc::ReadRtf(kSequence[i], true, kept);
    const gtc::RtfDocument detail = gtc::ReadRtf(kSequence[i], true);
    const gtc::RtfDocument flat = gtc::ReadRtf(kSequence[i], false);
    EXPECT_EQ(SequenceReading(detail, flat), kSequenceReadings[i]) << "text " << i;
    EXPECT_EQ(platform::ToUtf8(gtc::DetailTxtMarkup(kept)),
              platform::ToUtf8(gtc::DetailTxtMarkup(detail)))
        << "text " << i;
  }
}

// A kept document holds the formats of earlier texts for the next; many texts of many formats
// in turn, each read again later, must give the styles of their own reading.
TEST(GtcRtfSequence, FormatsOfEarlierTextsGiveEachTextItsOwnStyles) {
  gtc::RtfDocument kept;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 45; ++i) {
      const std::string text = "{\\rtf1{\\fonttbl{\\f1 F" + std::to_string(i % 3) +
                               ";}}\\fs" + std::to_string(2 + 2 * ((i * 7 + round) % 45)) +
                               " a{\\b b}{\\f1 c}\\plain d\\par{\\i\\ul e}}";
      gtc::ReadRtf(text, false, kept);
      const gtc::RtfDocument alone = gtc::ReadRtf(text, false);
      EXPECT_EQ(platform::ToUtf8(gtc::FTextMarkup(kept)), platform::ToUtf8(gtc::FTextMarkup(alone)))
          << "text " << i << " of round " << round << ": " << text;
    }
  }
}

}  // namespace
