// Both directions of the converter over a broad corpus against recorded outputs.
//
// XML -> RTF: every text element of the GAEB fixtures, the markup of the RTF corpus in each
// element form, hand-written edge cases of the XML reading (sections, entities, broken nesting,
// limits), random markup, and cut-off and damaged copies of all of them. RTF -> XML: the RTF
// corpus, Word-like and random RTF and damaged copies, in every element form. The recorded
// files hold one hash per input and form of the output and the error the converter answered;
// any change of a byte of either shows here.
//
// After an intended change of the output, record anew with
//   GTC_RECORD_GOLDEN=1 ./gtc_tests --gtest_filter='Gtc*Golden.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kits/gtc/GTC_RtfToXml.h"
#include "kits/gtc/GTC_XmlToRtf.h"
#include "kits/tests/GTC_RtfCorpus.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

// Runs a large set of inputs through the converter in both directions and compares hashes of the
// results with golden files in the source tree. For XML to RTF, Corpus collects fixed,
// fixture-derived and random markup, and WriteRtf converts each input under two sets of defaults.
// For RTF to XML, the shared RTF corpus is read by ReadRtf and written in four markup forms. Both
// tests hand their hashes to GoldenHashes, which records them or returns the stored ones. Hashes
// are matched by position alone, so inputs, random draws and forms must keep their order.
const fs::path kSource = GTC_SOURCE_DIR;
// Needs kSource to be defined above it: such objects in one file are initialised in the order of
// their definitions.
const fs::path kGolden = kSource / "kits/tests/data/xml-to-rtf.golden";

using gtc_test::FilesUnder;
using gtc_test::ReadBytes;

// Every "<name ...>...</name>" of an XML file, as the program hands such an element over.
void TextElements(const std::u16string& xml, std::u16string_view name,
                  std::vector<std::u16string>& out) {
  const std::u16string open = u"<" + std::u16string(name);
  const std::u16string close = u"</" + std::u16string(name) + u">";
  // Going on at `at + 1` instead of behind the element finds nested elements of the same name too.
  // The outer match then ends at the inner closing tag, and the inner element is added as a second
  // match.
  for (std::size_t at = xml.find(open); at != std::u16string::npos; at = xml.find(open, at + 1)) {
    const std::size_t end = xml.find(close, at);
    if (end == std::u16string::npos) break;
    out.push_back(xml.substr(at, end + close.size() - at));
  }
}

// These come first in Corpus, so a low input number in a failure message is the index of the entry
// here, with the empty text as 0. Neighbouring literals without a comma between them form one
// entry. A new entry shifts the inputs behind it.
const char16_t* const kEdgeCases[] = {
    u"",
    u"plain words",
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<FText><p>a</p></FText>",
    u"\uFEFF <?xml version=\"1.0\"?><p>decl</p>",
    u"<?xml never closed",
    u"<![CDATA[first]]>own<b>x</b>",
    u"<p><![CDATA[c1]]><!-- c --><![CDATA[c2]]>own text<span>s</span>tail<![CDATA[c3]]></p>",
    u"<p>\x01<![CDATA[c]]>after control</p>",
    u"<p>a</p></x><p>after the end</p>",
    u"<p>a<>b</p>c",
    u"<p>a<?pi x?>b<!DOCTYPE d [<!ENTITY e \"x\">]>c<!foo>d</foo></p>",
    u"<p>unclosed <span>span",
    u"<p>mismatch</span>rest</p>",
    u"<p>&amp;&lt;&gt;&quot;&apos;&AMP;&#65;&#x42;&#X43;&#0;&#x110000;&#xD800;&bogus; & &#9;&#13;&#10;&#7;</p>",
    u"<p>\r\nline\rfeeds\n</p><p>  </p><P> \t </P><span>\t</span><span>\n</span><div> </div>",
    u"<p><span>a</span> <span>b</span>\t<span>c</span></p><Text><span>a</span> <span>b</span></Text>",
    u"<span style=\"font-weight:bold\" Style=\"font-style:italic\" style=\"font-size:20pt\">dup</span>",
    u"<span STYLE='font-family:\"Times New Roman\", serif; font-size:15px'>q</span>",
    u"<span style=font-weight:bold>unquoted</span><span style = \"text-decoration:underline\">sp</span>",
    u"<span style=\"font-weight:&#x62;old\">ref</span><span style=\"a\r\nfont-weight:700\">cr</span>",
    u"<x:p>foreign</x:p><p xmlns=\"urn:other\">other ns</p><x:p xmlns=\"urn:o\">both</x:p>"
    u"<x:p xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200706\">gaeb ns</x:p>",
    u"<table><tr><td><p>a</p><p>b</p><x:p>f</x:p></td><td><p>c</p>tail<br/></td></tr></table>",
    u"<table><tr><td><p>a</p>x<p>b</p>y</td></tr><tr></tr><tr>t<th>h</th><x:td>xt</x:td></tr>"
    u"text<x:tr><td>in foreign row</td></x:tr></table>after",
    u"<table style=\"font-weight:bold\"><tr style=\"font-style:italic\"><td style=\"font-size:8pt\">"
    u"fmt</td></tr></table>",
    u"<Text><table><tr><td>in text</td></tr></table></Text><p><table><tr><td>in p</td></tr></table></p>",
    u"<ul><li>a</li>text<li><p>b</p><p>c</p></li><ol><li>n1</li><li>n2</li></ol><x:li>f</x:li></ul>",
    u"<ol style=\"font-weight:bold\"><li style=\"font-style:italic\">i</li><ul style=\"font-size:9pt\">"
    u"<li>nested</li></ul></ol>",
    u"<ul><ul><ul><ul><ul><ul><ul><ul><ul><li>deep</li></ul></ul></ul></ul></ul></ul></ul></ul></ul>",
    u"<TextComplement Kind=\"Bidder\" MarkLbl=\"01\"><ComplTail><span style=\"font-family:T\">t"
    u"</span></ComplTail><ComplBody><span style=\"font-family:B\">b</span></ComplBody>"
    u"<ComplCaption><span style=\"font-family:C\">c</span></ComplCaption></TextComplement>",
    u"<Text>x</Text><TextComplement Kind=\"owner\" MarkLbl=\"a{b}\\\"><ComplBodyInt>1</ComplBodyInt>"
    u"<ComplBodyDec>2</ComplBodyDec><complcaption>c1</complcaption><ComplCaption>c2</ComplCaption>"
    u"</TextComplement><TextComplement><ComplBody/></TextComplement>",
    u"<TextComplement Kind=\"Bidder\"><x:ComplBody><p>p1</p><p>p2</p>t</x:ComplBody>"
    u"<ComplCaption style=\"font-weight:bold\">own<![CDATA[cd]]></ComplCaption></TextComplement>",
    u"<p><TextComplement><ComplBody>in p</ComplBody></TextComplement></p>",
    u"<TextComplement Kind=\"Bidder\" MarkLbl=\"9\"><ComplBody>unclosed",
    u"<p>a<br>b</br>c<page/>d<page>e</page></p><td><page/></td>",
    u"<image Type=\"png\">iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAADklEQVR4nGNgYGBg"
    u"YGAAAAAFAAFRqV3PAAAAAElFTkSuQmCC</image>",
    u"<Image type=\"JPEG\">/9j/4AAQSkZJRgABAQEASABIAAD/wAARCAACAAMDASIAAhEBAxEB/9k=</Image>",
    u"<image Type=\"wmf\">AQIDBA==</image><image Type=\"gif\">R0lGOD</image><image Type=\"emf\">"
    u"<b>x</b>AQID</image><image Type=\"png\">  </image>",
    u"<p>\u00E4\u00F6\u00FC\u00DF\u20AC\u2014\u0100\uFFFF{\\}\t</p>",
    u"<span style=\"font-family:F1\">1</span><span style=\"font-family:F2\">2</span>"
    u"<span style=\"font-family:F1\">1</span><span style=\"font-family:Arial\">a</span>",
    u"<p a b= c=\"1\" =\"x\" 'q' d='2\">3'>attrs</p><p/><p / ><p  />",
    u"<p\r\nstyle=\"font-weight:bold\"\r\n>cr in tag</p>",
    u"<a:b:c>two colons</a:b:c><:p>colon first</:p><p x:y=\"1\">attr prefix</p>",
    u"<DetailTxt><Text><p>a</p></Text><TextComplement Kind=\"Owner\" MarkLbl=\"1\"><ComplCaption>"
    u"<p>c</p></ComplCaption><ComplBody><p>b</p></ComplBody></TextComplement></DetailTxt>",
    u"<unknown>hidden<p>visible?</p></unknown><Description><p>d</p></Description>",
    u"<!-- open comment",
    u"<![CDATA[open section",
    u"<p>open tag <span",
    u"<p>text < lone</p>",
};

// Text markup of random pieces (the kit's fuzz pieces and more).
std::u16string RandomMarkup(std::mt19937& random) {
  // Pieces are drawn independently, so opening and closing tags balance only by chance. The choice
  // is by index: adding or moving a piece changes the random texts.
  static const char16_t* const kPieces[] = {
      u"<p>", u"</p>", u"<span>", u"</span>", u"<span style=\"font-weight:bold;font-size:9pt\">",
      u"<br/>", u"<page/>", u"<table>", u"</table>", u"<tr>", u"</tr>", u"<td>", u"</td>",
      u"<ul>", u"</ul>", u"<ol>", u"</ol>", u"<li>", u"</li>",
      u"<TextComplement Kind=\"Bidder\" MarkLbl=\"1\">", u"</TextComplement>", u"<ComplBody>",
      u"</ComplBody>", u"<ComplCaption>", u"</ComplCaption>", u"<ComplTail>", u"</ComplTail>",
      u"<Text>", u"</Text>", u"x", u" ", u"\t", u"\u20AC\u00E4{\\}", u"&amp;", u"&#x0;",
      u"<!-- c -->", u"<![CDATA[c]]>", u"<", u">", u"<Image>AAAA</Image>", u"<x:p>", u"</x:p>",
      u"<image Type=\"png\">iVBORw0KGgo=</image>", u"<div>", u"</div>", u"<th>", u"</th>",
      u"<span style=\"font-family:Courier\">", u"<>", u"</x>", u"<?pi?>", u"\r\n"};
  std::u16string out;
  const unsigned count = 1 + random() % 40;
  for (unsigned i = 0; i < count; ++i) out += kPieces[random() % std::size(kPieces)];
  return out;
}

// Goes from fixed inputs to random ones and ends with copies of those before. An absent fixture
// folder adds nothing; if that changes the number of inputs, the size check in the test stops it.
std::vector<std::u16string> Corpus() {
  std::vector<std::u16string> inputs;
  for (const char16_t* text : kEdgeCases) inputs.emplace_back(text);
  // Nesting beyond the reader's limit, a NUL, a tag beyond the longest one read.
  for (int depth : {254, 255, 256, 300}) {
    // The paragraph inside adds one level, so a depth of 255 nests 256 elements. The one behind
    // the closing tags lets the output also depend on how reading goes on after the deep part.
    std::u16string deep;
    for (int i = 0; i < depth; ++i) deep += u"<span>";
    deep += u"deep<p>x</p>";
    for (int i = 0; i < depth; ++i) deep += u"</span>";
    inputs.push_back(deep + u"<p>after</p>");
  }
  // kEdgeCases cannot hold this text: its entries are plain pointers, and a string made from one
  // ends at the first NUL. Appending to a std::u16string keeps what follows the NUL.
  std::u16string nul = u"<p>a</p>";
  nul += u'\0';
  inputs.push_back(nul + u"<p>after NUL</p>");
  inputs.push_back(u"<p>" + std::u16string(1 << 20, u'a') + u"</p><p " +
                   std::u16string((1 << 20) + 5, u'b') + u">x</p>");

  // Markup of the RTF corpus in each element form.
  for (const fs::path& file : FilesUnder(kSource / "fuzz/corpus/rtf_text")) {
    const std::string rtf = ReadBytes(file);
    // The markup comes from the converter's own RTF reading, so a change in ReadRtf or the markup
    // writers alters these inputs and can fail this golden test even if WriteRtf is unchanged.
    const gtc::RtfDocument flat = gtc::ReadRtf(rtf, false);
    const gtc::RtfDocument structured = gtc::ReadRtf(rtf, true);
    inputs.push_back(u"<FText>" + gtc::FTextMarkup(flat) + u"</FText>");
    inputs.push_back(u"<DetailTxt>" + gtc::DetailTxtMarkup(structured) + u"</DetailTxt>");
    inputs.push_back(u"<OutlTxt>" + gtc::OutlTxtMarkup(structured) + u"</OutlTxt>");
    inputs.push_back(gtc::MLTextMarkup(flat));
  }

  // The text elements of GAEB DA XML files.
  for (const char* folder : {"fuzz/corpus/gxml_read", "fuzz/corpus/gxml_check",
                             "fuzz/corpus/tdx_export", "app/ui/tests/data"}) {
    for (const fs::path& file : FilesUnder(kSource / folder)) {
      const std::u16string xml = platform::FromUtf8(ReadBytes(file));
      // Matches are grouped by name within a file. A TextComplement inside a DetailTxt is added
      // twice, once within the whole element and once by itself.
      for (std::u16string_view name : {u"DetailTxt", u"OutlineText", u"OutlTxt", u"FText",
                                       u"DetailAddText", u"TextComplement"})
        TextElements(xml, name, inputs);
    }
  }

  // One generator serves both the random markup and the damage below, so another number of draws
  // changes what follows. std::mt19937 gives the same values everywhere for a seed, while the
  // results of the standard distributions may differ between libraries.
  std::mt19937 random(20261214);
  for (int i = 0; i < 400; ++i) inputs.push_back(RandomMarkup(random));

  // Cut-off and damaged copies.
  const std::size_t whole = inputs.size();
  for (std::size_t i = 0; i < whole; ++i) {
    const std::u16string& text = inputs[i];
    // An empty text would make the remainders below divide by zero. The upper bound leaves out the
    // megabyte input, whose copies could add millions of characters.
    if (text.empty() || text.size() > 100000) continue;
    // `text` refers into `inputs`, which push_back may move, so both copies are made before the
    // first one is appended.
    std::u16string cut = text.substr(0, random() % text.size());
    std::u16string damaged = text;
    for (int k = 0; k < 3; ++k) {
      // Drawn before the character. In a single assignment the right side would be evaluated
      // first, which would swap the two draws and change the corpus.
      const std::size_t at = random() % damaged.size();
      // The literal has exactly eight characters, so its closing NUL is not picked. A character
      // may replace itself, so a damaged copy can equal its source.
      damaged[at] = u"<>/&\"= x"[random() % 8];
    }
    inputs.push_back(std::move(cut));
    inputs.push_back(std::move(damaged));
  }
  return inputs;
}

// Xors in each value and then multiplies, modulo 2^64, so the order of the values counts. Since
// the error is included, a changed message fails the test even where the RTF stays the same.
std::uint64_t Hash(const gtc::RtfResult& result) {
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&hash](unsigned value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  // Without the cast, a byte such as 0xE4 would become 0xFFFFFFE4 where char is signed, and the
  // hashes would differ between platforms.
  for (char c : result.rtf) add(static_cast<unsigned char>(c));
  // Separates the two parts. No byte reaches 0x100, so RTF "ab" with error "c" gives another
  // sequence than "a" with "bc".
  add(0x100);
  for (char16_t c : result.error) add(c);
  return hash;
}

TEST(GtcXmlToRtfGolden, EveryInputGivesItsRecordedRtf) {
  const std::vector<std::u16string> inputs = Corpus();
  ASSERT_GT(inputs.size(), 1000u);
  gtc::RtfDefaults defaults;
  defaults.fontName = u"Courier New";
  defaults.halfPoints = 20;
  std::vector<std::uint64_t> hashes;
  for (const std::u16string& input : inputs) {
    // Each input gives two neighbouring hashes, first with default-constructed settings, then with
    // Courier New at 20 half-points, which is 10 pt.
    hashes.push_back(Hash(gtc::WriteRtf(input, gtc::RtfDefaults{})));
    hashes.push_back(Hash(gtc::WriteRtf(input, defaults)));
  }
  bool written = false;
  const std::vector<std::uint64_t> recorded = gtc_test::GoldenHashes(kGolden, hashes, written);
  if (written) GTEST_SKIP() << "recorded " << hashes.size() << " hashes";
  // Keeps recorded[i] below in range; a missing golden file reads as empty and stops here as well.
  ASSERT_EQ(recorded.size(), hashes.size()) << "the corpus changed: record anew";
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    // Stops at the first difference. Index 7, for example, is input 3 (7 / 2) with the Courier
    // settings (7 % 2 = 1).
    ASSERT_EQ(hashes[i], recorded[i])
        << "input " << i / 2 << (i % 2 ? " with defaults" : "") << ":\n"
        << platform::ToUtf8(inputs[i / 2].substr(0, 2000));
  }
}

// RTF -> XML the same way: the RTF corpus, Word-like texts, random RTF and damaged copies, each
// read flat and with complements and written in every element form.
const fs::path kRtfGolden = kSource / "kits/tests/data/rtf-to-xml.golden";

using gtc_test::RtfCorpus;

// The separator has to be larger than in the overload above: markup consists of 16-bit units,
// which can be 0x100 but not 0x10000.
std::uint64_t Hash(std::u16string_view markup, std::u16string_view error) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char16_t c : markup) hash = (hash ^ c) * 1099511628211ull;
  hash = (hash ^ 0x10000) * 1099511628211ull;
  for (char16_t c : error) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

TEST(GtcRtfToXmlGolden, EveryInputGivesItsRecordedMarkup) {
  const std::vector<std::string> inputs = RtfCorpus();
  std::vector<std::uint64_t> hashes;
  for (const std::string& rtf : inputs) {
    const gtc::RtfDocument flat = gtc::ReadRtf(rtf, false);
    const gtc::RtfDocument structured = gtc::ReadRtf(rtf, true);
    // The order of these four calls gives the form numbers 0 to 3 in the failure message. Each
    // hash includes the error of the reading its markup came from.
    hashes.push_back(Hash(gtc::FTextMarkup(flat), flat.error));
    hashes.push_back(Hash(gtc::MLTextMarkup(flat), flat.error));
    hashes.push_back(Hash(gtc::DetailTxtMarkup(structured), structured.error));
    hashes.push_back(Hash(gtc::OutlTxtMarkup(structured), structured.error));
  }
  bool written = false;
  const std::vector<std::uint64_t> recorded = gtc_test::GoldenHashes(kRtfGolden, hashes, written);
  if (written) GTEST_SKIP() << "recorded " << hashes.size() << " hashes";
  ASSERT_EQ(recorded.size(), hashes.size()) << "the corpus changed: record anew";
  // Index 10, for example, is input 2 (10 / 4) in form 2 (10 % 4), the DetailTxt markup.
  for (std::size_t i = 0; i < hashes.size(); ++i)
    ASSERT_EQ(hashes[i], recorded[i]) << "input " << i / 4 << ", form " << i % 4 << ":\n"
                                      << inputs[i / 4].substr(0, 2000);
}

}  // namespace
