// Texts through the binding both ways as the program converts them, against recorded results:
// RTF -> nodes from the kit's markup events (the nodes, their texts and whether held narrow or
// wide, positions, messages) and those nodes walked back -> RTF, with and without blanks
// preserved; element trees of every kind walked -> RTF. The table covers styles, fonts and
// sizes, line and page breaks, tables, lists, pictures, complements, the characters the markup
// or RTF escape, blanks and tabs, and characters beyond ASCII and the code page; the RTF corpus
// comes on top. The recorded file holds one hash per case and result; any changed byte of the
// nodes, the RTF or a message shows here.
//
// After an intended change of the output, record anew with
//   GTC_RECORD_GOLDEN=1 ./gtc_tests --gtest_filter='GtcBindingRoundTrip.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "kits/gtc/GTC_XmlToRtf.h"
#include "kits/tests/GTC_RtfCorpus.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoundTripGolden =
    fs::path(GTC_SOURCE_DIR) / "kits/tests/data/binding-round-trip.golden";

std::string RoundTripUtf8(const char16_t* text) { return platform::ToUtf8(text ? text : u""); }

// The node as a text: its dump, each node's position and whether its text is held wide, and
// the markup written of it.
std::string RoundTripNodes(GXML_Object* node) {
  // In this order: the dump may widen a text the positions then show as wide.
  std::string out = GXML_Dump(node);
  out += GXML_PositionsDump(node);
  GAEB_String xml;
  node->ToXmlString(xml, false, false, false);
  return out + "\n" + RoundTripUtf8(xml.GetWide());
}

std::string RoundTripMessages(GAEB_ObjectBase& object) {
  std::string out;
  for (GAEB_Error* e = object.GetFirstMessage(); e; e = e->next) {
    GAEB_String text;
    e->FormatText(text);
    out += std::to_string(e->severity) + " " + std::to_string(e->code) + " " +
           RoundTripUtf8(text.GetWide()) + "\n";
  }
  return out;
}

std::uint64_t RoundTripHash(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// One result of a case: what it is, for the failure's report, and its text.
struct RoundTripResult {
  std::string what;
  std::string text;
};

// A document with a converter, as the program holds them for an import or an export.
struct RoundTripDocument {
  explicit RoundTripDocument(bool preserve) : converter(0) {
    root.GetOptions().xmlPreserve = preserve;
    body = root.CreateChildByName(u"BoQBody", nullptr);
    EXPECT_TRUE(converter.Open(&root, u"3.1"));
    converter.SetDefaults(GAEB_String(u"Times New Roman"), 11);
  }
  GXML_GAEB root;
  GXML_TextConverter converter;
  GXML_Object* body;
};

// The description's RTF texts after the nodes went back.
std::string RoundTripExport(RoundTripDocument& document, GXML_Object* description) {
  GAEB_Beschreibung back;
  document.converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(description), &back);
  return RoundTripUtf8(back.Langtext().GetWideValue()) + "|" +
         RoundTripUtf8(back.Kurztext().GetWideValue()) + "\n" + RoundTripMessages(back);
}

// An RTF text as long text, as outline text and as the two texts of an additional text, into
// nodes and back.
void RoundTripRtf(const std::string& name, const std::string& rtf,
                  std::vector<RoundTripResult>& results) {
  const std::u16string wide = GAEB_String(rtf.c_str()).GetWide();
  for (const bool preserve : {false, true}) {
    const std::string way = name + (preserve ? " preserved" : "");
    RoundTripDocument document(preserve);
    for (const bool outline : {false, true}) {
      GXML_Object* description = document.body->CreateChildByName(u"Description", nullptr);
      GAEB_Beschreibung text;
      if (outline) {
        text.Kurztext() = wide.c_str();
        text.Langtext() = u"{\\rtf1\\ansi Langtext}";
      } else {
        text.Langtext() = wide.c_str();
      }
      document.converter.DescriptionRtfToXml(description, &text);
      const std::string what = way + (outline ? " outline" : " detail");
      results.push_back({what + " -> nodes", RoundTripNodes(description)});
      results.push_back({what + " -> back", RoundTripExport(document, description)});
    }
    GXML_Object* add = document.body->CreateChildByName(u"AddText", nullptr);
    GAEB_ZusText text;
    text.Text() = wide.c_str();
    text.TextRTF() = wide.c_str();
    document.converter.AddTextRtfToXml(add, &text);
    results.push_back({way + " add text -> nodes", RoundTripNodes(add)});
    GAEB_ZusText back;
    document.converter.AddTextXmlToRtf(static_cast<GXML_AddText*>(add), &back);
    results.push_back({way + " add text -> back",
                       RoundTripUtf8(back.TextRTF().GetWideValue()) + "|" +
                           RoundTripUtf8(back.Text().GetWideValue()) + "\n" +
                           RoundTripMessages(back)});
    results.push_back({way + " messages", GXML_MessageList(document.root)});
  }
}

// RTF texts of every kind the import meets.
struct RtfCase {
  const char* name;
  const char* rtf;
};
const RtfCase kRtfCases[] = {
    {"plain", "{\\rtf1\\ansi Beton liefern und einbauen.\\par}"},
    {"no rtf", "Beton C25/30"},
    {"empty group", "{\\rtf1\\ansi }"},
    {"styles",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}"
     "{\\f2 Courier New;}}\\pard\\plain\\f0\\fs20 normal {\\b fett} {\\i kursiv} {\\ul unter} "
     "{\\uldb doppelt}{\\ulnone aus} {\\b\\i\\ul alles} {\\f1 Times} {\\f2\\fs28 Courier gross} "
     "{\\fs16 klein}\\b fett\\b0  normal\\plain  schlicht\\par}"},
    {"paragraphs and breaks",
     "{\\rtf1\\ansi erste\\par zweite\\line neue Zeile\\par\\par leer davor\\page nach Seite"
     "\\sect Abschnitt\\par offen am Ende}"},
    {"blanks and tabs",
     "{\\rtf1\\ansi   vorn\\tab Tab\tund  zwei  Blanks   \\par \\tab \\par    \\par\t\\par "
     "{\\b  } {\\i \t}x}"},
    {"markup characters",
     "{\\rtf1\\ansi a & b < c > d \" e ' f \\\\ g \\{ h \\} i &amp; &#32; ]]> <!-- -->\\par}"},
    {"beyond ascii",
     "{\\rtf1\\ansi\\ansicpg1252 Ma\\'dfe \\'e4\\'f6\\'fc \\'c4\\'d6\\'dc \\'80 \\'85 \\'a0 \\'ff "
     "\\u8364? \\u8211? \\u-3?\\u20013? \\u55357?\\u56832? \\emdash\\endash\\bullet\\ldblquote"
     "x\\rdblquote\\lquote y\\rquote\\par}"},
    {"beyond ascii in every run",
     "{\\rtf1\\ansi Abcdefgh\\'e4Abcdefghijklmno\\'fcAb{\\b Abcdefghijklmnopq\\u8364?}"
     "Abcdefghijklmnopqrstuvw\\'df\\par}"},
    {"long run",
     "{\\rtf1\\ansi Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
     "tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis "
     "nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat.\\tab Duis "
     "aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla "
     "pariatur.  Excepteur sint occaecat cupidatat non proident.\\par}"},
    {"control characters", "{\\rtf1\\ansi a\x01" "b\\'01c\\'1fd\\'7f e\\u1? f\\par}"},
    {"table",
     "{\\rtf1\\ansi vor\\par\\trowd\\cellx2000\\cellx4000\\intbl {\\b Kopf}\\cell zwei\\cell\\row"
     "\\trowd\\cellx2000\\cellx4000\\intbl a\\par b\\cell \\'e4\\cell\\row\\pard nach\\par}"},
    {"table without end", "{\\rtf1\\ansi\\trowd\\cellx100\\intbl a\\cell b\\cell\\intbl c}"},
    {"complements",
     "{\\rtf1\\ansi Fabrikat: {\\*\\bkmkstart TB01}Typ {\\*\\bkmkstart Feld1}....{\\*\\bkmkend "
     "Feld1} nach Wahl{\\*\\bkmkend TB01} und {\\*\\bkmkstart TA02}{\\*\\bkmkstart Feld2}{\\b "
     "C25/30}{\\*\\bkmkend Feld2}{\\*\\bkmkend TA02}\\par Ende{\\bkmkstart TB3}{\\bkmkstart "
     "Feld3}x\\par y{\\bkmkend Feld3}{\\bkmkend TB3}\\par}"},
    {"complement labels",
     "{\\rtf1\\ansi {\\*\\bkmkstart TA\\'e4<&>\"}{\\*\\bkmkstart Feld1}w{\\*\\bkmkend Feld1}"
     "{\\*\\bkmkend TA\\'e4<&>\"}{\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}\\par}"},
    {"pictures",
     "{\\rtf1\\ansi Bild:{\\*\\shppict{\\pict\\pngblip\\picw2\\pich3 "
     "89504e470d0a1a0a0000000d4948445200000002000000030806000000b9eade810000000e49444154789c63"
     "6060606060000000050001a5f645400000000049454e44ae426082}}{\\nonshppict{\\pict\\wmetafile8 "
     "0102}} danach{\\pict\\jpegblip ffd8ffe0}{\\pict\\emfblip 0a0b}\\par}"},
    {"hidden text", "{\\rtf1\\ansi sichtbar {\\v versteckt} wieder\\v  weg\\v0  da\\par}"},
    {"nested groups",
     "{\\rtf1\\ansi {{{\\b a{\\i b{\\ul c}}}}} d{\\*\\unknown skip}{\\fonttbl{\\f9 X;}}e\\par}"},
    {"broken", "{\\rtf1\\ansi offen {\\b fett \\par"},
    {"too many closed", "{\\rtf1\\ansi a}}}b\\par}"},
    {"bad hex", "{\\rtf1\\ansi a\\'zz b\\par}"},
    {"only blanks", "{\\rtf1\\ansi     }"},
};

// Element trees as a program may hold them, each read into a long text and walked back.
const char16_t* const kTreeCases[] = {
    u"<Text><p><span>a</span><span style=\"font-weight:bold\">b</span> <span>c</span></p></Text>",
    u"<Text><p>own<span>s</span>tail<br/>after</p><p/><p>  blanks  \t</p></Text>",
    u"<Text><p><span style=\"font-family:Courier New;font-size:14pt;font-style:italic;"
    u"text-decoration:underline\">fmt</span><span style=\"font-family:Arial\">a</span></p></Text>",
    u"<Text><ul><li>eins</li><li><p>zwei</p><p>drei</p></li><ol><li>n1</li><li>n2</li></ol>"
    u"</ul><ol style=\"font-weight:bold\"><li>x</li></ol></Text>",
    u"<Text><table><tr><td><p>a</p><p>b</p></td><td>c<br/>d</td></tr><tr><th>h</th></tr>"
    u"</table><page/><p>nach</p></Text>",
    u"<Text><p>&amp; &lt; &gt; &quot; &apos; &#9; &#x20AC; \u00E4\u00F6\u00FC \u4E2D {\\}</p></Text>",
    u"<Text><p><![CDATA[sec]]>own<!-- c -->tail<![CDATA[a]]>b]]&gt;</p></Text>",
    u"<Text><x:p xmlns:x=\"urn:x\">fremd</x:p><p xmlns=\"urn:other\">anders</p><p>da</p></Text>",
    u"<Text><p><span style=\"font-weight:bold\r\nfont-size:9pt\">cr</span></p></Text>",
    u"<Text><p><image Type=\"png\">iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAADklEQVR4nGNgY"
    u"GBgYGAAAAAFAAFRqV3PAAAAAElFTkSuQmCC</image></p></Text>",
    u"<Text><p>a</p></Text><TextComplement Kind=\"Bidder\" MarkLbl=\"01\"><ComplCaption><p>Typ "
    u"</p></ComplCaption><ComplBody><p><span style=\"font-weight:bold\">....</span></p>"
    u"</ComplBody><ComplTail><p> Ende</p></ComplTail></TextComplement><Text><p>b</p></Text>",
    u"<TextComplement Kind=\"Owner\" MarkLbl=\"a{b}\\\"><ComplBody>x</ComplBody></TextComplement>",
    u"<Text><Unknown>weg<p>?</p></Unknown><p>da</p></Text>",
};

// Nodes made by hand, with what the reader never makes: characters XML does not allow, a
// name to be made valid, text held narrow in the code page.
void RoundTripHandTrees(std::vector<RoundTripResult>& results) {
  for (const bool pretty : {false, true}) {
    GXML_GAEB root;
    root.GetOptions().xmlPrettyPrint = pretty;
    GXML_TextConverter converter(0);
    ASSERT_TRUE(converter.Open(&root, u"3.1"));
    GXML_Object* description = root.CreateChildByName(u"BoQBody", nullptr)
                                   ->CreateChildByName(u"Description", nullptr);
    GXML_Object* text = description->CreateChildByName(u"CompleteText", nullptr)
                            ->CreateChildByName(u"DetailTxt", nullptr)
                            ->CreateChildByName(u"Text", nullptr);
    GXML_Object* p = text->CreateChildByName(u"p", nullptr);
    p->SetText(u"a\u0001b\uFFFEc\xD800" u"d\re");
    GXML_Object* span = p->CreateChildByName(u"span", nullptr);
    span->SetAttribute(u"style", u"font-weight:bold\u0002");
    span->GetTextObject().SetNarrow("Ma\xDF" "e \xE4\x80\x01\tx");
    p->CreateChildByName(u"bad name", nullptr)->SetText(u"n");
    GAEB_Beschreibung back;
    converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(description), &back);
    results.push_back({std::string("hand tree") + (pretty ? " pretty" : ""),
                       RoundTripUtf8(back.Langtext().GetWideValue()) + "\n" +
                           RoundTripMessages(back) + GXML_MessageList(root) + GXML_Dump(description)});
  }
}

std::vector<RoundTripResult> RoundTripResults() {
  std::vector<RoundTripResult> results;
  for (const RtfCase& c : kRtfCases) RoundTripRtf(c.name, c.rtf, results);
  for (std::size_t i = 0; i < std::size(kTreeCases); ++i) {
    for (const bool preserve : {false, true}) {
      RoundTripDocument document(preserve);
      GXML_Object* description = document.body->CreateChildByName(u"Description", nullptr);
      std::u16string xml = u"<CompleteText><DetailTxt>";
      xml += kTreeCases[i];
      xml += u"</DetailTxt><OutlineText><OutlTxt><TextOutlTxt><span>kurz</span></TextOutlTxt>"
             u"</OutlTxt></OutlineText></CompleteText>";
      EXPECT_TRUE(description->ParseInnerXml(xml.c_str()));
      results.push_back({"tree " + std::to_string(i) + (preserve ? " preserved" : ""),
                         RoundTripExport(document, description) +
                             GXML_MessageList(document.root)});
    }
  }
  RoundTripHandTrees(results);
  const std::vector<std::string> corpus = gtc_test::RtfCorpus();
  for (std::size_t i = 0; i < corpus.size(); i += 7)
    RoundTripRtf("corpus " + std::to_string(i), corpus[i], results);
  return results;
}

class GtcBindingRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { GXML_SetConverterKitSearchPath(GTC_KIT_DIR); }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
};

TEST_F(GtcBindingRoundTrip, EveryTextGivesItsRecordedNodesAndRtf) {
  const std::vector<RoundTripResult> results = RoundTripResults();
  std::vector<std::uint64_t> hashes;
  for (const RoundTripResult& r : results) hashes.push_back(RoundTripHash(r.text));
  bool written = false;
  const std::vector<std::uint64_t> recorded =
      gtc_test::GoldenHashes(kRoundTripGolden, hashes, written);
  if (written) GTEST_SKIP() << "recorded " << hashes.size() << " hashes";
  ASSERT_EQ(recorded.size(), hashes.size()) << "the cases changed: record anew";
  for (std::size_t i = 0; i < hashes.size(); ++i)
    EXPECT_EQ(hashes[i], recorded[i]) << results[i].what << ":\n" << results[i].text.substr(0, 4000);
}

// The cases reach what they are meant to: text held narrow and wide, messages, both kinds of
// complement, tables, lists and pictures in the RTF written back.
TEST_F(GtcBindingRoundTrip, TheCasesCoverWhatTheyName) {
  const std::vector<RoundTripResult> results = RoundTripResults();
  auto any = [&](const std::string& what, const std::string& needle) {
    for (const RoundTripResult& r : results)
      if (r.what.find(what) != std::string::npos && r.text.find(needle) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(any("beyond ascii detail -> nodes", "w "));
  EXPECT_TRUE(any("plain detail -> nodes", "n "));
  EXPECT_TRUE(any("complements detail -> back", "\\bkmkstart TB01"));
  EXPECT_TRUE(any("complements detail -> nodes", "Kind=\"Owner\""));
  EXPECT_TRUE(any("table detail -> back", "\\cell"));
  EXPECT_TRUE(any("tree 3", "\\bullet"));
  EXPECT_TRUE(any("pictures detail -> back", "\\pngblip"));
  EXPECT_TRUE(any("styles detail -> nodes", "font-weight:bold"));
  EXPECT_TRUE(any("blanks and tabs preserved detail -> nodes", "\t"));
  EXPECT_TRUE(any("hand tree", "0x01"));
  EXPECT_TRUE(any("broken messages", "2 24 "));
}

// A walk may hand every name in one buffer that it rewrites: the kit's answers for a name are
// kept by its address, yet a name of the same length at the same address must be read anew.
struct RoundTripNameWalk {
  bool shared = false;
  std::u16string buffer = std::u16string(64, u' ');

  static void Walk(void* self, const gtcElementSink* sink) {
    auto& walk = *static_cast<RoundTripNameWalk*>(self);
    const auto start = [&](const char16_t* name, bool empty) {
      const std::u16string_view text(name);
      const char16_t* handed = name;
      if (walk.shared) {
        std::copy(text.begin(), text.end(), walk.buffer.begin());
        walk.buffer[text.size()] = u'\0';
        handed = walk.buffer.data();
      }
      const int length = static_cast<int>(text.size());
      sink->start(sink->context, nullptr, 0, handed, length, nullptr, 0, empty ? 1 : 0,
                  length + (empty ? 1 : 0));
    };
    const auto text = [&](const char16_t* t) {
      sink->text(sink->context, t, static_cast<int>(std::u16string_view(t).size()));
    };
    const auto end = [&] { sink->end(sink->context, 2); };
    start(u"p", false);
    start(u"span", false);
    text(u"a");
    end();
    start(u"page", true);
    start(u"span", false);
    text(u"b");
    end();
    start(u"br", true);
    for (const char16_t* list : {u"ol", u"ul"}) {
      start(list, false);
      start(u"li", false);
      text(u"x");
      end();
      end();
    }
    start(u"td", false);
    text(u"z");
    end();
    end();
  }
};

TEST(GtcBindingRoundTripNames, NamesHandedThroughOneBufferAreReadAsWritten) {
  const std::string expected =
      gtc::WriteRtf(u"<p><span>a</span><page/><span>b</span><br/><ol><li>x</li></ol>"
                    u"<ul><li>x</li></ul><td>z</td></p>",
                    gtc::RtfDefaults{})
          .rtf;
  ASSERT_NE(expected.find("\\page"), std::string::npos);
  for (const bool shared : {false, true, false, true}) {
    RoundTripNameWalk walk;
    walk.shared = shared;
    std::string rtf;
    EXPECT_TRUE(gtc::WriteRtf(&RoundTripNameWalk::Walk, &walk, gtc::RtfDefaults{}, rtf).empty());
    EXPECT_EQ(rtf, expected) << (shared ? "one buffer" : "names of their own");
  }
}

// A walk may promise that its names keep their characters for good; the kit then knows them
// by address. The promise holds for that walk: a later walk without it that hands other
// characters at the same address gets them read anew.
struct RoundTripOneNameWalk {
  const char16_t* name;
  bool constant;

  static void Walk(void* self, const gtcElementSink* sink) {
    auto& walk = *static_cast<RoundTripOneNameWalk*>(self);
    if (walk.constant && sink->constantNames) sink->constantNames(sink->context);
    const int length = static_cast<int>(std::u16string_view(walk.name).size());
    sink->start(sink->context, nullptr, 0, walk.name, length, nullptr, 0, 0, length);
    sink->text(sink->context, u"a", 1);
    sink->end(sink->context, length + 1);
  }
};

TEST(GtcBindingRoundTripNames, ConstantNamesAreKnownByAddressOnlyUnderThePromise) {
  std::u16string buffer = u"span";
  const char16_t* const address = buffer.c_str();
  for (const bool constant : {true, false}) {
    for (const char16_t* name : {u"span", u"page", u"Span", u"spam"}) {
      SCOPED_TRACE(std::string(constant ? "promised, " : "") + platform::ToUtf8(name));
      const std::string expected =
          gtc::WriteRtf(std::u16string(u"<") + name + u">a</" + name + u">", gtc::RtfDefaults{})
              .rtf;
      // Under the promise the buffer keeps one name for good: asked once with "span" first.
      buffer = constant ? u"span" : name;
      ASSERT_EQ(buffer.c_str(), address);
      RoundTripOneNameWalk walk{address, constant};
      std::string rtf;
      EXPECT_TRUE(gtc::WriteRtf(&RoundTripOneNameWalk::Walk, &walk, gtc::RtfDefaults{}, rtf).empty());
      const std::string promised =
          gtc::WriteRtf(u"<span>a</span>", gtc::RtfDefaults{}).rtf;
      EXPECT_EQ(rtf, constant ? promised : expected);
    }
  }
}

}  // namespace
