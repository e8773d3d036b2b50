// Random inputs for both directions: the kit never crashes, its XML is always well-formed for
// the GAEB DA XML reader and its RTF always balanced for the RTF reader.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "kits/gtc/GTC_RtfToXml.h"
#include "kits/gtc/GTC_XmlToRtf.h"

namespace {

// Pieces RTF is made of, drawn at random.
const char* const kRtfPieces[] = {
    "{", "}", "\\par ", "\\line ", "\\b ", "\\b0 ", "\\i ", "\\ul ", "\\ulnone ", "\\plain ",
    "\\pard ", "\\intbl ", "\\cell ", "\\row ", "\\trowd\\cellx100 ", "\\page ", "\\f1 ",
    "\\fs20 ", "{\\fonttbl{\\f1 Arial;}}", "{\\*\\bkmkstart TB01}", "{\\*\\bkmkend TB01}",
    "{\\*\\bkmkstart Feld1}", "{\\*\\bkmkend Feld1}", "{\\bkmkstart TA7}", "{\\bkmkend TA7}",
    "\\'e4", "\\'", "\\u8364?", "\\u-1 ", "\\uc2 ", "\\", "\\bin3 ", "{\\*\\x ", "a", "b c",
    "<&>\"", "{\\pict\\pngblip 0a1b}", "{\\*\\shppict{\\pict\\jpegblip ff",
    "{\\nonshppict ", "\\{", "\\}", "\\\\", "{\\pict 0a1b}", "\\emdash ", "\x01", "\xE4",
};

// Pieces of GAEB DA XML text markup.
const char16_t* const kXmlPieces[] = {
    u"<p>", u"</p>", u"<span>", u"</span>", u"<span style=\"font-weight:bold;font-size:9pt\">",
    u"<br/>", u"<page/>", u"<table>", u"</table>", u"<tr>", u"</tr>", u"<td>", u"</td>",
    u"<ul>", u"</ul>", u"<li>", u"</li>", u"<TextComplement Kind=\"Bidder\" MarkLbl=\"1\">",
    u"</TextComplement>", u"<ComplBody>", u"</ComplBody>", u"<Text>", u"</Text>", u"x",
    u"\u20AC\u00E4{\\}", u"&amp;", u"&#x0;", u"<!-- c -->", u"<![CDATA[c]]>", u"<", u">",
    u"<Image>AAAA</Image>", u"\t", u"<image Type=\"png\">iVBORw0KGgo=</image>",
    u"<Image Type=\"JPG\">/9j/4AAQ</Image>",
};

// The fixed seed makes each run draw the same 1500 documents, so a failure can be repeated; the
// sequence of std::mt19937 is laid down by the C++ standard. Adding a piece or another draw
// changes the documents that follow.
TEST(GtcFuzz, RandomRtfGivesWellFormedMarkup) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 1500; ++round) {
    std::string rtf = "{\\rtf1 ";
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) rtf += kRtfPieces[random() % std::size(kRtfPieces)];
    // About half the documents lack the closing brace of the outer group. Pieces that open or
    // close a group of their own can unbalance the others too.
    if (random() % 2) rtf += "}";
    // Each document is read without and with complements, and each reading goes through four
    // markup writers: eight markups a round, 12000 in all.
    for (bool complements : {false, true}) {
      const gtc::RtfDocument document = gtc::ReadRtf(rtf, complements);
      for (const std::u16string& markup :
           {gtc::FTextMarkup(document), gtc::MLTextMarkup(document),
            gtc::DetailTxtMarkup(document), gtc::OutlTxtMarkup(document)}) {
        // A new root for each markup keeps the message count to that markup alone.
        GXML_GAEB root;
        GXML_Object* holder = root.CreateChildByName(u"holder", nullptr);
        ASSERT_TRUE(holder->ParseInnerXml(GAEB_String(markup.c_str()))) << rtf;
        // Parsing is not enough: markup that the reader accepts but reports a message about fails
        // here.
        EXPECT_EQ(root.CountMessages(), 0) << rtf;
      }
    }
  }
}

TEST(GtcFuzz, RandomMarkupGivesBalancedRtf) {
  std::mt19937 random(1213);
  for (int round = 0; round < 1500; ++round) {
    std::u16string xml;
    const int count = static_cast<int>(random() % 40);
    // Tags are joined without regard to nesting, so ends without starts and starts without ends
    // reach the writer. A count of 0 gives it an empty text.
    for (int i = 0; i < count; ++i) xml += kXmlPieces[random() % std::size(kXmlPieces)];
    const gtc::RtfResult result = gtc::WriteRtf(xml, {});
    GAEB_RtfParser parser;
    GAEB_String plain;
    // The parser's result code is the whole check. The plain text is only there because the call
    // needs somewhere to put it.
    EXPECT_EQ(parser.Parse(GAEB_String(result.rtf.c_str()), plain), GAEB_RTF_OK) << result.rtf;
  }
}

}  // namespace
