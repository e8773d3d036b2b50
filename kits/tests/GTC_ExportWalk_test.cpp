// The binding hands the kit the element tree to convert into RTF as a walk instead of as markup
// text. Whatever the tree, the answer must be what writing the tree as markup and reading that
// back gives: the same RTF, the same errors, the same messages on the nodes (a character left
// out) and the same namespace bookkeeping on the document, in every way the program exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/GXML_Writer.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "kits/tests/GTC_RtfCorpus.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

// A null pointer turns into an empty string here, so null and empty texts compare as equal in the
// tests below.
std::string WalkUtf8(const char16_t* text) { return platform::ToUtf8(text ? text : u""); }

// Walks the object's linked list of messages in order and writes one line for each: severity, code
// and formatted text. An object without messages gives an empty string, which WalkExport reads as
// "no error".
std::string WalkMessagesOf(GAEB_ObjectBase& object) {
  std::string out;
  for (GAEB_Error* e = object.GetFirstMessage(); e; e = e->next) {
    GAEB_String text;
    e->FormatText(text);
    out += std::to_string(e->severity) + " " + std::to_string(e->code) + " " +
           WalkUtf8(text.GetWide()) + "\n";
  }
  return out;
}

// What an export leaves behind besides the RTF: the document's messages, the root's
// attributes and the converted node as it is now.
std::string WalkTraces(GXML_GAEB& root, GXML_Object* node) {
  // The dump shows the node at the moment of the call, so this has to run after the conversion to
  // catch what the export changed. The root's attributes are listed apart because namespace
  // declarations are kept there, outside the dumped node.
  return GXML_MessageList(root) + "\nroot:" + WalkUtf8(GXML_AttributeTextWide(&root).GetWide()) +
         "\n" + GXML_Dump(node);
}

// One text element filled by `build`, exported as the program exports it.
struct WalkCase {
  const char* name;
  bool addText;  // "AddText" (else "Description")
  // Called anew for every export on a fresh node, so it must make the same tree each time. If it
  // did not, the two exports being compared would start from different input.
  std::function<void(GXML_Object*)> build;
  bool error;  // whether the kit answers an error
};

struct WalkExported {
  // In rtf the long text comes first, then a "|" and the short or plain text, so a check on the
  // start of the string looks at the RTF of the long text. The traces begin with the messages of
  // the GAEB text object.
  std::string rtf, traces;
  bool error = false;
};

// Builds the case in a document of its own, converts it once and collects everything that can be
// compared. With walk false the tree goes to the kit as markup, which is the reference; with walk
// true the kit gets it as events. Since an export may leave traces on the document, two exports
// never share one.
WalkExported WalkExport(const WalkCase& c, bool walk, bool pretty) {
  GXML_GAEB root;
  root.GetOptions().xmlPrettyPrint = pretty;
  // This declares the prefix g for the whole document. The case with a bare g:style attribute uses
  // g without declaring it in its own markup, so it depends on this line.
  root.SetAttribute(u"xmlns:g", u"urn:g");
  GXML_Object* body = root.CreateChildByName(u"BoQBody", nullptr);
  GXML_Object* node = body->CreateChildByName(c.addText ? u"AddText" : u"Description", nullptr);
  c.build(node);
  GXML_TextConverter converter(0);
  // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this one
  // returns a value. If opening fails, the conversion below still runs and the test is already
  // marked as failed.
  EXPECT_TRUE(converter.Open(&root, u"3.1"));
  converter.SetDefaults(GAEB_String(u"Times New Roman"), 11);
  // The switch applies to the whole process, not to this converter. It is set only after the tree
  // is built, because a builder may run conversions of its own, as the corpus test's builders do,
  // and those should work the same for both sides of a comparison.
  GXML_UseConverterKitEvents(walk);
  WalkExported out;
  std::string messages;
  if (c.addText) {
    GAEB_ZusText text;
    // The cast is unchecked. It relies on CreateChildByName having made the class that belongs to
    // the name chosen above, so the name and the cast must be changed together.
    converter.AddTextXmlToRtf(static_cast<GXML_AddText*>(node), &text);
    out.rtf = WalkUtf8(text.TextRTF().GetWideValue()) + "|" + WalkUtf8(text.Text().GetWideValue());
    messages = WalkMessagesOf(text);
  } else {
    GAEB_Beschreibung text;
    converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(node), &text);
    out.rtf = WalkUtf8(text.Langtext().GetWideValue()) + "|" + WalkUtf8(text.Kurztext().GetWideValue());
    messages = WalkMessagesOf(text);
  }
  // Put back at once, so that the next builder and the next export start from the walk again.
  GXML_UseConverterKitEvents(true);
  // Any message on the GAEB text object counts as an error, whatever its severity. Messages on the
  // document's nodes do not count here; they reach the comparison through the traces.
  out.error = !messages.empty();
  out.traces = messages + WalkTraces(root, node);
  return out;
}

class GtcExportWalk : public ::testing::Test {
 protected:
  // The kit is loaded from the directory the build passes in, so the tests run against that kit
  // and not one found elsewhere.
  void SetUp() override { GXML_SetConverterKitSearchPath(GTC_KIT_DIR); }
  // Repeats the reset of the walk switch for the case that an export was left early, for instance
  // by an exception, before it reached its own reset. A switch left off would carry over into
  // later tests of the same process.
  void TearDown() override {
    GXML_UseConverterKitEvents(true);
    GXML_SetConverterKitSearchPath("");
  }
};

// The comparisons below say something about the walk only if the kit under test offers it, so this
// is checked on its own. Loading is an ASSERT because asking an unloaded kit for its abilities
// would tell nothing.
TEST_F(GtcExportWalk, OurKitTakesTheTreeWalked) {
  GXML_ConverterKit kit;
  ASSERT_TRUE(kit.Load());
  EXPECT_TRUE(kit.HasGxml2RtfWalk());
}

// ---------------------------------------------------------------- trees of every kind

// A description whose long text holds `markup` as read by the program's reader.
std::function<void(GXML_Object*)> WalkDetail(const char16_t* markup) {
  // The lambda keeps only the pointer, so the markup must outlive every use of the builder. String
  // literals do; a string put together at run time has to stay alive in the caller, as "deep" does
  // further down.
  return [markup](GXML_Object* node) {
    // The markup brings its own "Text" element, or leaves it out on purpose. The outline behind it
    // is the same for each case, so the short text has content too and a mix-up between long and
    // short text would show.
    std::u16string xml = u"<CompleteText><DetailTxt>";
    xml += markup;
    xml += u"</DetailTxt><OutlineText><OutlTxt><TextOutlTxt><span>kurz</span></TextOutlTxt>"
           u"</OutlTxt></OutlineText></CompleteText>";
    // Inside a lambda ASSERT_TRUE returns from the lambda alone. After markup that does not parse,
    // the export still runs on whatever the node holds, and the failure recorded here is the one
    // to look at first.
    ASSERT_TRUE(node->ParseInnerXml(xml.c_str()));
  };
}

std::function<void(GXML_Object*)> WalkAddDetail(const char16_t* markup) {
  return [markup](GXML_Object* node) {
    // Additional texts have no "Text" element in between: the markup lands right in DetailAddText,
    // so loose text and sections in it are direct children of the detail.
    std::u16string xml = u"<OutlineAddText><p>Vorbemerkung</p></OutlineAddText><DetailAddText>";
    xml += markup;
    xml += u"</DetailAddText>";
    ASSERT_TRUE(node->ParseInnerXml(xml.c_str()));
  };
}

// The long text's "Text" element, made by hand: what the reader never makes but a program may.
GXML_Object* WalkHandText(GXML_Object* node) {
  // A call adds a new CompleteText, so a builder calls this once and keeps the returned element.
  // No OutlineText is made, which leaves the short text without a source in these trees.
  GXML_Object* detail = node->CreateChildByName(u"CompleteText", nullptr)
                            ->CreateChildByName(u"DetailTxt", nullptr);
  return detail->CreateChildByName(u"Text", nullptr);
}

// Texts that put each awkward character behind 0 to 17 plain ones, so that it meets every
// place of a block of characters read at a time; one text per character.
std::vector<std::u16string> WalkAwkwardRuns() {
  static const std::u16string kAwkward[] = {
      u"\\", u"{", u"}", u"\t", u"\n", u"\r", u"\u0001", u"\u001F", u" ", u"\u007F",
      u"\u0080", u"\u00A0", u"\u00E4", u"\u20AC", u"\u4E2D", u"\uD7FF", u"\uE000",
      u"\uFFFD", u"\uFFFE", u"\uFFFF", u"\xD800", u"\xDC00", u"\U0001F600", u"<", u">", u"&",
      u"\"", u"'"};
  std::vector<std::u16string> texts;
  for (const std::u16string& awkward : kAwkward) {
    std::u16string text;
    // The plain stretches grow from 0 to 17 characters, and the awkward character follows each of
    // them. A character of one unit so stands at offsets 0, 2, 5, 9, 14, 20, 27 and so on, which
    // moves it through the blocks instead of hitting the same place again.
    for (std::size_t plain = 0; plain < 18; ++plain) {
      text.append(std::u16string(u"Abcdefghijklmnopq").substr(0, plain));
      text += awkward;
    }
    // The plain ending makes sure the text goes on behind the last awkward character, so reading
    // has to resume after it.
    text += u"Schluss.";
    texts.push_back(text);
  }
  return texts;
}

// The same as bytes of the code page, for texts the program keeps narrow.
std::vector<std::string> WalkAwkwardBytes() {
  std::vector<std::string> texts;
  // A zero byte is left out because the callers pass these texts on as C strings, which would end
  // there.
  for (const char awkward : {'\x01', '\t', '\n', '\r', ' ', '<', '&', '\x7F', '\x80', '\xE4', '\xFF'}) {
    std::string text;
    for (std::size_t plain = 0; plain < 18; ++plain) {
      text.append(std::string("Abcdefghijklmnopq").substr(0, plain));
      text += awkward;
    }
    text += "Schluss.";
    texts.push_back(text);
  }
  // The kinds one after another, a few plain bytes apart: each one close behind another.
  static const char kMixed[] = "\x01\t\xE4\n\x80\r<\xFF&\x7F";
  std::string mixed;
  // The ten kinds take turns while the stretch before them grows from 0 to 20 bytes and then
  // starts over at 0. The byte 0x01, for example, comes at steps 0, 10, 20 and 30, behind 0, 10,
  // 20 and 9 plain bytes.
  for (std::size_t plain = 0; plain < 40; ++plain) {
    mixed.append(std::string("Abcdefghijklmnopqrstu").substr(0, plain % 21));
    // The minus one drops the closing zero of the array, so the index runs over the ten bytes
    // alone.
    mixed += kMixed[plain % (sizeof(kMixed) - 1)];
  }
  texts.push_back(mixed + "Schluss.");
  return texts;
}

// A "span" whose style value, written with its references, ends `beyond` characters behind the
// longest tag the kit reads (at it or before it when not positive).
std::function<void(GXML_Object*)> WalkTagAtLimit(int beyond) {
  // With beyond = 0 the tag has 2^20 - 19 + 18 = 2^20 - 1 characters between its angle brackets
  // and is expected to pass. With beyond = 1 it has 2^20 and is expected to fail. The value in
  // memory is far shorter, so a length taken before the references are written would miss the
  // limit.
  return [beyond](GXML_Object* node) {
    GXML_Object* p = WalkHandText(node)->CreateChildByName(u"p", nullptr);
    p->SetText(u"davor");
    GXML_Object* span = p->CreateChildByName(u"span", nullptr);
    // Each unit is 7 characters, 5 of them written as 6-character references: 32 in the tag.
    std::u16string value;
    for (int i = 0; i < 32767; ++i) value += u"ab&<\"'>";
    // "span style=\"" and the closing quote around it: 13 + 32 * 32767 = 2^20 - 19.
    value.append(static_cast<std::size_t>(18 + beyond), u'z');
    span->SetAttribute(u"style", value.c_str());
    span->SetText(u"lang");
    // Text behind the tag shows whether both ways go on, or stop, at the same place once the tag
    // is over the limit.
    p->AddTextNode()->SetText(u"danach");
  };
}

// The table is built on the first call and then kept, so the builders can be run again for both
// pretty settings and both ways. An entry is name, kind of text, builder and whether an error is
// expected. A new case belongs here if its tree can be made on an empty node.
const std::vector<WalkCase>& WalkCases() {
  static const std::vector<WalkCase> cases = {
      {"formats, references and breaks", false,
       WalkDetail(u"<Text><p>Beton <span style=\"font-weight:bold;font-size:9pt\">C25/30</span> "
              u"&amp; Stahl &lt;BSt&gt; &#x20AC;&#9;&#32;<br/>Zeile</p><p/><page/>"
              u"<div><span style=\"font-style:italic;font-family:Courier New\">k</span></div>"
              u"</Text>"),
       false},
      {"blanks between and inside formatting elements", false,
       WalkDetail(u"<Text>\n  <p>a<span> </span> <span>b</span>\t<span style=\"text-decoration:"
              u"underline\">\t</span>  </p>\n  <div>  </div> <p>&#32;&#32;</p>\n</Text>"),
       false},
      {"foreign elements with and without their own namespace", false,
       WalkDetail(u"<Text><p>vor<x:note xmlns:x=\"urn:x\"><p>nicht</p></x:note>nach</p>"
              u"<y:p xmlns:y=\"urn:y\" xmlns=\"urn:other\">eigen</y:p>"
              u"<z:p xmlns:z=\"urn:z\" xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">fremd</z:p>"
              u"<p q:style=\"font-weight:bold\" xmlns:q=\"urn:q\">attr</p></Text>"),
       false},
      {"sections and comments between texts", false,
       WalkDetail(u"<Text><p>a<!-- c -->b<![CDATA[<c>]]>d<![CDATA[]]>e</p>"
              u"<p><![CDATA[erst]]>dann<span>s</span></p></Text>"),
       false},
      {"tables, lists, complements and pictures", false,
       WalkDetail(u"<Text><table><tr><td><p>1</p><p>2</p></td><th>k</th><x/></tr><tr/></table>"
              u"<ul><li>a</li><ol><li style=\"font-weight:bold\">b</li></ol></ul>"
              u"<p>Fabrikat <TextComplement Kind=\"Bidder\" MarkLbl=\"01&amp;\"><ComplTail>"
              u"t</ComplTail><ComplCaption>c</ComplCaption><ComplBody><p>....</p><p>x</p>"
              u"</ComplBody></TextComplement> <textcomplement kind=\"owner\"><complbodyint>4"
              u"</complbodyint></textcomplement></p>"
              u"<image Type=\"png\">iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42m"
              u"NkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==</image><image Type=\"gif\">R0lG</image>"
              u"</Text>"),
       false},
      {"empty elements in every place a text has", false,
       WalkDetail(u"<Text><p>a<br/>b<page/>c<br style=\"font-weight:bold\"/><x:br xmlns:x=\"urn:x\"/>"
              u"<q/><page></page>d</p><br/><page/><div><![CDATA[s]]><br/>t</div><p/><span/>"
              u"<table><br/><tr><td>z<br/><page/>y</td><br/><td/></tr></table>"
              u"<ul><br/><li>l<br/><page/></li><ol><li><page/></li></ol></ul>"
              u"<image Type=\"png\"><br/>iVBORw0KGgo=</image><image Type=\"png\">iVBORw0KGgo=<page/></image>"
              u"<p>f <TextComplement Kind=\"Owner\" MarkLbl=\"9\"><br/><ComplBody>k<br/><page/>m"
              u"</ComplBody><ComplTail><br/></ComplTail></TextComplement></p>"
              u"<foo><br/><page/><bar><br/>w</bar></foo><x:p xmlns:x=\"urn:x\"><br/></x:p></Text>"),
       false},
      {"attributes beside and before the ones the writer looks for", false,
       WalkDetail(u"<Text><p stylo=\"font-weight:bold\" style=\"font-style:italic\">a</p>"
              u"<p sTYLE=\"font-weight:bold\" style=\"text-decoration:underline\" "
              u"sTYLE=\"font-style:italic\">b</p><p styles=\"font-weight:bold\" styl=\"x\">c</p>"
              u"<p><span xtyle=\"font-weight:bold\" Style=\"font-size:20pt\">d</span></p>"
              u"<image Typo=\"png\" type=\"gif\" Type=\"png\">R0lG</image>"
              u"<image TYPE=\"png\" Type=\"gif\">iVBORw0KGgo=</image>"
              u"<p>e <TextComplement Kinx=\"Bidder\" kind=\"Bidder\" MarkLbx=\"1\" marklbl=\"2\">"
              u"<ComplBody>f</ComplBody></TextComplement></p></Text>"),
       false},
      {"text and outline without their usual wrappers", false,
       [](GXML_Object* node) {
         // The characters stand right in the wrappers, "nur Text" in DetailTxt beside an empty
         // Text, and the outline comes before CompleteText instead of inside it.
         ASSERT_TRUE(node->ParseInnerXml(
             u"<OutlineText><OutlTxt><TextOutlTxt>eigen<span>s</span></TextOutlTxt></OutlTxt>"
             u"</OutlineText><CompleteText><DetailTxt>nur Text<Text/></DetailTxt></CompleteText>"));
       },
       false},
      {"own text beside text runs and control characters", false,
       [](GXML_Object* node) {
         GXML_Object* text = WalkHandText(node);
         GXML_Object* p = text->CreateChildByName(u"p", nullptr);
         // An element's own text and its text runs are stored in different places. This paragraph
         // has both, so the walk must hand them over in the order in which the writer would put
         // them down.
         p->SetText(u"eigen\u0001 ");
         p->AddTextNode()->SetText(u" lauf\r\n");
         // An empty run produces no characters in markup, so its neighbours meet there as if it
         // did not exist.
         p->AddTextNode()->SetText(u"");
         p->AddTextNode()->SetText(u"\uFFFEweiter\xD800");
         // XML forbids "--" inside a comment and control characters anywhere in a document, so
         // this comment cannot be written down exactly as it is stored.
         p->AddComment()->SetText(u"a--b\u0002");
         p->AddTextNode()->SetText(u"  ");
         GXML_Object* span = p->CreateChildByName(u"span", nullptr);
         // A text held as bytes of the code page among wide ones, so both ways of storing
         // characters meet in one paragraph.
         span->SetText(GAEB_String("schmal \xE4"));
         // An XML reader turns a literal carriage return into a line feed and, in an attribute,
         // into a blank. The walk has no such reader behind it and must still arrive at the same
         // style value.
         span->SetAttribute(u"style", u"font-weight:\rbold\u0003");
         // "]]>" ends a CDATA section, so this text cannot stand in a single one. The second
         // piece, "]]]>", has one bracket more, to catch a search that loses its place on a run of
         // brackets.
         p->AddCDATA()->SetText(u"a]]>b]]]>c");
         p->AddTextNode()->SetText(u"\t");
         text->AddTextNode()->SetText(u"  \t ");
         text->AddTextNode()->SetText(u"\u00A0");
       },
       false},
      {"names and attributes made valid", false,
       [](GXML_Object* node) {
         GXML_Object* text = WalkHandText(node);
         GXML_Object* p = text->CreateChildByName(u"p", nullptr);
         // XML names cannot start with a digit, and a qualified name has at most one colon, so
         // "1style" here and "a:b:c" below cannot be written as they are. "_1style" stands beside
         // them as a name that is valid already.
         p->SetAttribute(u"1style", u"font-weight:bold");
         p->SetAttribute(u"_1style", u"font-style:italic");
         p->SetAttribute(u"a:b:c", u"x");
         // STYLE is set before style with a different format, so the result shows which of the two
         // spellings counts when both are present.
         p->SetAttribute(u"STYLE", u"text-decoration:underline");
         p->SetAttribute(u"style", u"font-size:20pt");
         p->SetAttribute(u"xmlns", u"urn:wrong");
         p->SetText(u"gemischt");
         // Nothing in the document declares the prefix w, nor the v of the attribute below. The
         // markup would not be well-formed under the namespace rules without some repair, and the
         // walk has to account for the same one.
         GXML_Object* foreign = p->CreateQualifiedChild(u"w:span", nullptr);
         foreign->SetText(u"fremd");
         foreign->SetAttribute(u"v:x", u"1");
         // Here the prefix itself is no valid name, because it starts with a digit, while the
         // element also carries a default namespace of its own.
         GXML_Object* declared = p->CreateQualifiedChild(u"9w:span", nullptr);
         declared->SetAttribute(u"xmlns", u"urn:own");
         declared->SetText(u"eigen");
         // The declaration is added to the parent after its children exist, so it must not matter
         // when an attribute was set.
         text->SetAttribute(u"xmlns:k", u"urn:k");
       },
       false},
      {"an element with an empty child list", false,
       [](GXML_Object* node) {
         GXML_Object* text = WalkHandText(node);
         GXML_Object* p = text->CreateChildByName(u"p", nullptr);
         // The child is created just to be removed. The paragraph is left with a child list that
         // holds nothing, which is a different state in memory from never having had a child.
         p->RemoveChild(p->CreateChildByName(u"span", nullptr));
         p->SetText(u"a");
         text->CreateChildByName(u"br", nullptr);
       },
       false},
      {"nesting deeper than the kit reads", false,
       [](GXML_Object* node) {
         GXML_Object* at = WalkHandText(node)->CreateChildByName(u"p", nullptr);
         at->SetText(u"oben");
         // 300 levels alternate between div and span, and each has text of its own and a run, so
         // there is something to hand over at every depth when the limit is reached.
         for (int i = 0; i < 300; ++i) {
           at = at->CreateChildByName(i % 2 ? u"span" : u"div", nullptr);
           at->SetText(u"x");
           at->AddTextNode()->SetText(u"y");
         }
       },
       true},
      {"a tag longer than the kit reads", false,
       [](GXML_Object* node) {
         GXML_Object* p = WalkHandText(node)->CreateChildByName(u"p", nullptr);
         p->SetText(u"davor");
         GXML_Object* span = p->CreateChildByName(u"span", nullptr);
         // Counted as stored, the tag has 13 + 2^20 - 20 = 2^20 - 7 characters and would still
         // fit. It is too long only because each ampersand is written as a reference of several
         // characters, and the error must come from that written length.
         span->SetAttribute(u"style", std::u16string((1 << 20) - 20, u'&').c_str());
         span->SetText(u"lang");
         p->AddTextNode()->SetText(u"danach");
       },
       true},
      {"awkward characters at every place of a long run", false,
       [](GXML_Object* node) {
         GXML_Object* text = WalkHandText(node);
         // Each awkward text is put in every place that has its own handling: own text, run,
         // nested element, section, style and label. One place treated differently in the walk is
         // enough to make the RTF differ.
         for (const std::u16string& run : WalkAwkwardRuns()) {
           GXML_Object* p = text->CreateChildByName(u"p", nullptr);
           p->SetText(run.c_str());
           p->AddTextNode()->SetText(run.c_str());
           p->CreateChildByName(u"span", nullptr)->SetText(run.c_str());
           p->AddCDATA()->SetText(run.c_str());
           GXML_Object* styled = p->CreateChildByName(u"span", nullptr);
           // The valid bold comes first and the awkward text sits in a property called x. The text
           // of the span can so still show its format while the value behind it is full of special
           // characters.
           styled->SetAttribute(u"style", (u"font-weight:bold;x:" + run).c_str());
           styled->SetText(u"s");
           // A complement's label goes into its bookmark as it is read.
           GXML_Object* complement = p->CreateChildByName(u"TextComplement", nullptr);
           complement->SetAttribute(u"Kind", u"Bidder");
           complement->SetAttribute(u"MarkLbl", run.c_str());
           complement->CreateChildByName(u"ComplBody", nullptr)->SetText(u"....");
         }
         // The same places again with texts stored as bytes, which take a different path from the
         // wide ones above.
         for (const std::string& bytes : WalkAwkwardBytes()) {
           GXML_Object* p = text->CreateChildByName(u"p", nullptr);
           p->SetText(GAEB_String(bytes.c_str()));
           p->AddTextNode()->SetText(GAEB_String(bytes.c_str()));
         }
       },
       false},
      {"narrow texts of every length up to 40 with one awkward byte at every place", false,
       [](GXML_Object* node) {
         // The last sixteen bytes of a text are looked at together, before and behind the
         // blocks of sixteen: every place of the byte meets every place of that window.
         GXML_Object* text = WalkHandText(node);
         // Lengths 1 to 40 with every place in them make 820 texts for a byte, so the eight bytes
         // give 6560 paragraphs.
         for (const char awkward : {'\\', '{', '}', '\x01', '\x1F', '\x80', '\xE4', ' '}) {
           for (std::size_t length = 1; length <= 40; ++length) {
             for (std::size_t at = 0; at < length; ++at) {
               std::string bytes = std::string("Abcdefghijklmnopqrstuvwxyz0123456789ABCDE").substr(0, length);
               bytes[at] = awkward;
               text->CreateChildByName(u"p", nullptr)->SetText(GAEB_String(bytes.c_str()));
             }
           }
         }
       },
       false},
      {"wide texts of every length up to 40 with one awkward character at every place", false,
       [](GXML_Object* node) {
         GXML_Object* text = WalkHandText(node);
         for (const char16_t awkward : {u'\\', u'}', u'\u0001', u'\t', u'\u00E4', u'\xD800', u'\uFFFE', u'&'}) {
           for (std::size_t length = 1; length <= 40; ++length) {
             for (std::size_t at = 0; at < length; ++at) {
               // A character beyond the narrow ones keeps the text wide.
               std::u16string chars = std::u16string(u"\u20ACbcdefghijklmnopqrstuvwxyz0123456789ABCDE").substr(0, length);
               chars[at] = awkward;
               text->CreateChildByName(u"p", nullptr)->SetText(chars.c_str());
             }
           }
         }
         // Blanks with one character beyond them: whether the text counts is known only there.
         for (const char16_t visible : {u'x', u'\u00E4', u'\u0001'}) {
           // The choice between blank and tab follows the place of the visible character, so
           // neighbouring places are tested with different fillers. Each text is used twice, loose
           // in the Text element and inside a paragraph, since blanks are judged by where they
           // stand.
           for (std::size_t length = 1; length <= 40; ++length) {
             for (std::size_t at = 0; at < length; ++at) {
               std::u16string chars(length, at % 2 ? u' ' : u'\t');
               chars[at] = visible;
               text->AddTextNode()->SetText(chars.c_str());
               text->CreateChildByName(u"p", nullptr)->AddTextNode()->SetText(chars.c_str());
             }
           }
         }
       },
       false},
      {"long runs of blanks and controls inside and outside formatting elements", false,
       [](GXML_Object* node) {
         GXML_Object* text = WalkHandText(node);
         // Every run goes loose into the Text, into a paragraph before and behind a span, into the
         // span and into an OutlTxt. Whether blanks count depends on the element around them, so
         // the same run has to be decided anew in each place.
         for (const char16_t* run :
              {u"        ", u"                 ", u"\t\t\t\t\t\t\t\t\t", u"        \t       ",
               u"        \n", u"         \u0001", u"                \r\n", u"\u0002        ",
               u"        x       "}) {
           text->AddTextNode()->SetText(run);
           GXML_Object* p = text->CreateChildByName(u"p", nullptr);
           p->AddTextNode()->SetText(run);
           GXML_Object* span = p->CreateChildByName(u"span", nullptr);
           span->SetText(run);
           p->AddTextNode()->SetText(run);
           text->CreateChildByName(u"OutlTxt", nullptr)->SetText(run);
         }
       },
       false},
      {"texts held narrow of plain characters only, beside wide ones", false,
       [](GXML_Object* node) {
         GXML_Object* text = WalkHandText(node);
         // Lengths around the blocks the kit reads at a time, blanks alone and with a
         // character behind them, in mixed elements and outside them.
         const std::string plain = "Abcdefghijklmnopqrstuvwxyz0123456789 {}\\<>&\"'~\x7F";
         // Six runs are made of blanks alone, or of one character with 70 blanks before or behind
         // it. With 70 blanks first, a reader working in blocks meets more than one block before
         // it learns that the text counts.
         std::vector<std::string> runs = {" ", "        ", std::string(70, ' '), "x",
                                          std::string(70, ' ') + "x", "x" + std::string(70, ' ')};
         // The plain characters are repeated until there are at least n and then cut to n. For 130
         // that takes three rounds of 47, so 141 characters cut back to 130. The lengths sit just
         // below, on and above 16 and 64.
         for (const std::size_t n : {1, 15, 16, 17, 63, 64, 65, 130}) {
           std::string run;
           while (run.size() < n) run += plain;
           runs.push_back(run.substr(0, n));
         }
         for (const std::string& run : runs) {
           text->AddTextNode()->SetText(GAEB_String(run.c_str()));
           GXML_Object* p = text->CreateChildByName(u"p", nullptr);
           p->SetText(GAEB_String(run.c_str()));
           p->AddTextNode()->SetText(GAEB_String(run.c_str()));
           // A wide text between narrow ones makes the way of reading change twice inside one
           // paragraph.
           p->AddTextNode()->SetText(u"breit \u00E4");
           p->AddTextNode()->SetText(GAEB_String(run.c_str()));
           GXML_Object* span = p->CreateChildByName(u"span", nullptr);
           span->SetText(GAEB_String(run.c_str()));
           // The conversion changes the string in place, so a copy is converted here and the run
           // itself stays in the Windows code page for the next uses.
           GAEB_String oem(run.c_str());
           oem.ToOem();
           p->AddTextNode()->SetText(oem);
           // The comment splits the texts around it into two runs, although nothing of it shows in
           // the RTF.
           p->AddComment()->SetText(u"c");
           p->AddTextNode()->SetText(GAEB_String(run.c_str()));
         }
         // Where the kit holds a text back or keeps it apart: sections before an own text,
         // a complement's parts, a picture's data, cells and list items.
         const auto narrow = [](GXML_Object* node, const char* bytes) {
           node->AddTextNode()->SetText(GAEB_String(bytes));
         };
         GXML_Object* p = text->CreateChildByName(u"p", nullptr);
         p->AddCDATA()->SetText(u"roh");
         // The characters that RTF reserves come right behind a section, so they must be escaped
         // also when the text is joined to something already read.
         narrow(p, "nach {dem} Abschnitt \\ ");
         p->AddCDATA()->SetText(u"noch");
         narrow(p, "  ");
         GXML_Object* complement = p->CreateChildByName(u"TextComplement", nullptr);
         complement->SetAttribute(u"Kind", u"Owner");
         complement->SetAttribute(u"MarkLbl", u"07");
         narrow(complement->CreateChildByName(u"ComplCaption", nullptr), "Fabrikat {x}");
         GXML_Object* body = complement->CreateChildByName(u"ComplBody", nullptr);
         narrow(body, "....");
         // The body has loose text and then a paragraph of its own, so its content arrives in more
         // than one piece.
         narrow(body->CreateChildByName(u"p", nullptr), "Typ ");
         narrow(complement->CreateChildByName(u"ComplTail", nullptr), " oder gleichwertig");
         narrow(p, " danach");
         GXML_Object* image = text->CreateChildByName(u"image", nullptr);
         image->SetAttribute(u"Type", u"png");
         // The picture's data arrives as an ordinary narrow text, so it must be collected as data
         // and not be written as words.
         narrow(image, "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
         GXML_Object* row = text->CreateChildByName(u"table", nullptr)->CreateChildByName(u"tr", nullptr);
         // Text right in the row, outside any cell, is a place where a table normally has none.
         narrow(row, "zwischen");
         narrow(row->CreateChildByName(u"td", nullptr), "Zelle {1}");
         GXML_Object* item = text->CreateChildByName(u"ul", nullptr)->CreateChildByName(u"li", nullptr);
         narrow(item, "Punkt");
         narrow(item->CreateChildByName(u"span", nullptr), " fett");
       },
       false},
      {"prefixes on attributes alone", false,
       WalkDetail(u"<Text><p g:style=\"font-weight:bold\">g</p><p xml:lang=\"de\">x</p>"
                  u"<p xmlns:q=\"urn:q\" q:style=\"font-style:italic\">q</p></Text>"),
       false},
      {"a tag of escaped characters just short of the longest the kit reads", false,
       WalkTagAtLimit(0), false},
      {"a tag of escaped characters just beyond the longest the kit reads", false,
       WalkTagAtLimit(1), true},
      {"additional text with runs, comments and foreign parts", true,
       WalkAddDetail(u"<p>a</p> zwischen <!-- c --><p><span style=\"font-weight:bold\">b</span></p>"
                 u"<f:x xmlns:f=\"urn:f\">weg</f:x><![CDATA[roh]]>"),
       false},
      {"additional text with parts made by hand", true,
       [](GXML_Object* node) {
         node->CreateChildByName(u"OutlineAddText", nullptr)->SetText(u"kurz");
         GXML_Object* detail = node->CreateChildByName(u"DetailAddText", nullptr);
         // In the hand-made detail the texts stand loose between comment, elements and section.
         // The control character cannot be part of XML, so leaving it out must be reported the
         // same way in both exports.
         detail->AddTextNode()->SetText(u"lose\u0001");
         detail->AddComment()->SetText(u"c");
         detail->CreateChildByName(u"p", nullptr)->SetText(u"p");
         detail->CreateQualifiedChild(u"f:p", nullptr)->SetText(u"fremd");
         detail->AddCDATA()->SetText(u"x");
         detail->AddTextNode()->SetText(u"  ");
       },
       false},
  };
  return cases;
}

TEST_F(GtcExportWalk, EveryKindOfTreeGivesWhatItsMarkupGives) {
  for (const WalkCase& c : WalkCases()) {
    // Pretty printing adds line breaks and indents to markup, which the walk does not produce as
    // text. Both settings must still give the same result, so the walk has to follow the option
    // too.
    for (const bool pretty : {false, true}) {
      const WalkExported read = WalkExport(c, false, pretty);
      const WalkExported walked = WalkExport(c, true, pretty);
      // These are EXPECT checks, so one differing case does not hide the ones after it, and the
      // case name tells which tree it was.
      EXPECT_EQ(read.rtf, walked.rtf) << c.name << (pretty ? ", pretty" : "");
      EXPECT_EQ(read.traces, walked.traces) << c.name << (pretty ? ", pretty" : "");
      // Checking the walked side is enough. The messages are the start of the traces compared just
      // above, so an error on one side alone has already failed there. The traces are printed to
      // show which message came.
      EXPECT_EQ(walked.error, c.error) << c.name << ":\n" << walked.traces;
      // A search backwards from position 0 can only match at the very start. This also holds for
      // the cases that expect an error: they must still deliver RTF, and two empty results would
      // not pass as equal.
      EXPECT_EQ(walked.rtf.rfind("{\\rtf1", 0), 0u) << c.name << ": " << walked.rtf;
    }
  }
}

// ---------------------------------------------------------------- the kit's own texts

// The RTF corpus imported into descriptions and additional texts, then exported again.
TEST_F(GtcExportWalk, ImportedCorpusExportsTheSameBothWays) {
  const std::vector<std::string> inputs = gtc_test::RtfCorpus();
  int paragraphs = 0, complements = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string& rtf = inputs[i];
    // The builder imports the RTF into the new node with a converter of its own. It runs once for
    // each export, so the import is repeated and both exports start from separate but equal trees.
    const auto description = [&rtf](GXML_Object* node) {
      GXML_TextConverter converter(0);
      ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
      GAEB_Beschreibung text;
      text.Langtext() = GAEB_String(rtf.c_str()).GetWide();
      text.Kurztext() = GAEB_String(rtf.c_str()).GetWide();
      converter.DescriptionRtfToXml(node, &text);
    };
    const auto addText = [&rtf](GXML_Object* node) {
      GXML_TextConverter converter(0);
      ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
      GAEB_ZusText text;
      // The same RTF goes into the plain and the RTF field of the additional text, so both fields
      // have content at the import.
      text.Text() = GAEB_String(rtf.c_str()).GetWide();
      text.TextRTF() = GAEB_String(rtf.c_str()).GetWide();
      converter.AddTextRtfToXml(node, &text);
    };
    for (const WalkCase& c : {WalkCase{"description", false, description, false},
                              WalkCase{"additional text", true, addText, false}}) {
      const WalkExported read = WalkExport(c, false, false);
      const WalkExported walked = WalkExport(c, true, false);
      // Fatal here, unlike in the table of cases: the inputs are many and a common cause would
      // fail most of them. The input is printed up to 2000 characters, enough to find it in the
      // corpus.
      ASSERT_EQ(read.rtf, walked.rtf) << "input " << i << ", " << c.name << ":\n"
                                      << rtf.substr(0, 2000);
      ASSERT_EQ(read.traces, walked.traces) << "input " << i << ", " << c.name;
      // The comparison gives a bool, so at most one is added per export, however many paragraphs
      // the text has. Each input is exported twice, once as description and once as additional
      // text.
      paragraphs += walked.rtf.find("\\par ") != std::string::npos;
      complements += walked.rtf.find("{\\*\\bkmkstart Feld1}") != std::string::npos;
    }
  }
  // The texts came back with their paragraphs and complements.
  EXPECT_GT(paragraphs, static_cast<int>(inputs.size()) / 4);
  EXPECT_GT(complements, 10);
}

// ---------------------------------------------------------------- the test data, exported

struct WalkFileExport {
  // The result owns the document and the model made from it, so both are still there for the
  // comparison after WalkExportFile has returned.
  std::unique_ptr<GXML_GAEB> xml = std::make_unique<GXML_GAEB>();
  std::unique_ptr<GAEB_GAEB> out = std::make_unique<GAEB_GAEB>();
};

// Accepts extensions of the form x8n, d8n and p8n in either case: ".X83" and ".d81" pass, ".x31"
// and ".xml" do not. The length is tested first, so the places 1 to 3 exist when they are read.
bool WalkIsTender(const fs::path& path) {
  std::string ext = path.extension().string();
  // The step through unsigned char is needed because tolower is undefined for negative values,
  // which a plain char can hold for letters beyond ASCII.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext.size() == 4 && (ext[1] == 'x' || ext[1] == 'd' || ext[1] == 'p') &&
         ext[2] == '8' && ext[3] >= '0' && ext[3] <= '9';
}

// The file read into a document (a GAEB 90/2000 file through the conversion into XML) and
// that document converted into the GAEB 90/2000 model, as the program exports.
WalkFileExport WalkExportFile(const fs::path& path, bool walk) {
  WalkFileExport result;
  const std::u16string file = platform::FromUtf8(path.string());
  // The counters outlive a single conversion. Resetting them before each one lets the second
  // export of a file start from the same numbers as the first; otherwise the two could differ for
  // a reason that has nothing to do with the walk.
  GAEB2GXML_ResetCounters();
  // Reads the letter behind the dot, so the path must have passed WalkIsTender. An x file is read
  // straight into the XML document, and a d or p file takes the way through the older model and
  // the conversion.
  if (std::tolower(static_cast<unsigned char>(path.extension().string()[1])) == 'x') {
    result.xml->ReadFile(file.c_str());
  } else {
    GAEB_GAEB source;
    source.SetOptions(u"enableGaeb90");
    source.ReadFile(file.c_str());
    GAEB2GXML_Convert(&source, result.xml.get(), nullptr);
  }
  // The switch covers only the conversion out of XML. Reading the file happens the same way for
  // both values, so a difference found later comes from the export.
  GXML_UseConverterKitEvents(walk);
  GXML2GAEB_Convert(*result.out, *result.xml);
  GXML_UseConverterKitEvents(true);
  return result;
}

TEST_F(GtcExportWalk, TestDataExportsTheSameBothWays) {
  const fs::path source = GTC_SOURCE_DIR;
  std::vector<fs::path> files;
  for (const char* folder : {"examples", "gaeb/formats/tests/data", "app/core/tests/data"})
    for (const fs::path& file : gtc_test::FilesUnder(source / folder))
      if (WalkIsTender(file)) files.push_back(file);
  // Guards against a moved or empty data folder, with which the loop below would pass without
  // comparing anything.
  ASSERT_GT(files.size(), 40u);
  int rtfTexts = 0;
  for (const fs::path& file : files) {
    // The file is read again for each way instead of converting one document twice, because the
    // export may leave messages and attributes on the document, and these are compared as well.
    const WalkFileExport read = WalkExportFile(file, false);
    const WalkFileExport walked = WalkExportFile(file, true);
    // The difference is given as text and is empty for equal models, so a failure prints where the
    // models part.
    EXPECT_EQ(G2K_ModelDifference(*read.out, *walked.out), "") << file;
    EXPECT_EQ(G2K_MessageList(*read.out), G2K_MessageList(*walked.out)) << file;
    // The first pair of messages belongs to the converted model. These are the ones on the XML
    // document the export started from.
    EXPECT_EQ(GXML_MessageList(*read.xml), GXML_MessageList(*walked.xml)) << file;
    EXPECT_EQ(WalkUtf8(GXML_AttributeTextWide(read.xml.get()).GetWide()),
              WalkUtf8(GXML_AttributeTextWide(walked.xml.get()).GetWide()))
        << file;
    // Adds one for a file whose value under this path starts as RTF. The path names one fixed
    // depth in the bill, so files built differently add nothing and the limit below stays low.
    rtfTexts += G2K_Value(walked.out.get(),
                          "Vergabe/LV/LVBereich/LVBereich/Position/Beschreibung/Langtext")
                    .rfind("{\\rtf1", 0) == 0;
  }
  // The bills' long texts went through the kit.
  EXPECT_GT(rtfTexts, 5);
}


// ---------------------------------------------------------------- plain trees as one array

// A plain text tree goes to the kit as one array instead of walked: whatever the tree, the
// RTF, the messages and the document afterwards are those of the walk.
WalkExported ItemsExport(const std::function<void(GXML_Object*)>& build, bool items,
                         bool* plain = nullptr) {
  // The events stay on for both values, since WalkExport is called with walk set. Only the choice
  // between array and walk differs, and like the other switch it applies to the whole process and
  // is put back right after the export.
  GXML_UseConverterKitItems(items);
  const WalkExported out = WalkExport(WalkCase{"", false, build, false}, true, false);
  GXML_UseConverterKitItems(true);
  // The tree is built once more in a separate document, so the question is put to a tree that no
  // export has touched. It is put to DetailTxt, the long text, and a tree without that element
  // counts as not plain.
  if (plain) {
    GXML_GAEB root;
    GXML_Object* node = root.CreateChildByName(u"Description", nullptr);
    build(node);
    GXML_Object* complete = node->FindChild(u"CompleteText", 0);
    GXML_Object* detail = complete ? complete->FindChild(u"DetailTxt", 0) : nullptr;
    *plain = detail && GXML_IsPlainTextTree(detail);
  }
  return out;
}

// Runs the builder three times: for the walk, for the array and for the question whether the tree
// is plain. It must therefore give the same tree on each call.
void ExpectItemsAsWalk(const char* name, const std::function<void(GXML_Object*)>& build,
                       bool plain) {
  bool taken = false;
  const WalkExported walked = ItemsExport(build, false);
  const WalkExported items = ItemsExport(build, true, &taken);
  // Without this check a tree meant for the array could quietly take the walk, and the comparison
  // below would set the walk against itself.
  EXPECT_EQ(taken, plain) << name;
  EXPECT_EQ(walked.rtf, items.rtf) << name;
  EXPECT_EQ(walked.traces, items.traces) << name;
  EXPECT_EQ(items.rtf.rfind("{\\rtf1", 0), 0u) << name << ": " << items.rtf;
}

TEST_F(GtcExportWalk, PlainTreesAsOneArrayGiveWhatTheWalkGives) {
  struct Case {
    const char* name;
    const char16_t* markup;
    bool plain;  // the long text goes as one array
  };
  const Case cases[] = {
      {"runs in every format", u"<Text><p><span style=\"font-weight:bold;\">fett</span> und "
       u"<span style=\"font-style:italic;\">kursiv</span><span style=\"text-decoration:underline\">"
       u"unter</span></p><p><span>Schalung gl\u00E4tten, Ma\u00DF \u20AC 5</span></p></Text>", true},
      {"nested formats, sizes and a font of its own",
       u"<Text><p style=\"font-size:9pt\">a<span style=\"font-weight:bold\">b<span "
       u"style=\"font-style:italic;font-family:Courier New\">c</span>d</span>e</p>"
       u"<div style=\"font-weight:bold\">f<span style=\"font-weight:normal\">g</span></div></Text>",
       true},
      {"breaks, pages and empty elements",
       u"<Text><p>a<br/>b<page/>c</p><br/><page/><p/><span/><div/><p><span></span></p>"
       u"<p style=\"font-weight:bold\"/><span style=\"\">x</span></Text>", true},
      {"blanks inside and outside the formatting elements",
       u"<Text>  <p> </p>\t<p>a<span> </span> <span>\t</span>b</p> <div>  </div>"
       u"<span>\n</span><p>\n \n</p></Text>", true},
      {"characters RTF reserves and characters beyond Windows-1252",
       u"<Text><p>\\ { } \\{\\} \u03A9 \u4E2D \U0001F600 \uFFFD \u0080 \u00FF \u007F</p>"
       u"<p><span style=\"font-weight:bold\">{\\rtf1 \u2013 \u201E\u201C}</span></p></Text>", true},
      {"own text beside text runs", u"<Text>eigen<p>p eigen<span>s</span>danach</p>nach</Text>",
       true},
      {"the outline's wrappers", u"<OutlineText><OutlTxt><TextOutlTxt><p>k</p></TextOutlTxt>"
       u"</OutlTxt></OutlineText>", true},
      {"a complement", u"<Text><p>a</p></Text><TextComplement Kind=\"Bidder\" MarkLbl=\"01\">"
       u"<ComplCaption><span>Fabrikat:</span></ComplCaption><ComplBody><span></span></ComplBody>"
       u"</TextComplement>", true},
      {"a complement inside a paragraph", u"<Text><p>a <TextComplement Kind=\"Owner\"><ComplBody>b"
       u"</ComplBody></TextComplement> c</p></Text>", true},
      {"complements with their parts in any order, twice, or missing",
       u"<Text><p style=\"font-weight:bold\">a <TextComplement Kind=\"bidder\" "
       u"MarkLbl=\"{\\x}\u00E4\u03A9\" style=\"font-style:italic\"><ComplTail> t</ComplTail>"
       u"<ComplBodyInt>i</ComplBodyInt><ComplBody style=\"font-weight:normal\">b<span "
       u"style=\"text-decoration:underline\">u</span></ComplBody><ComplCaption>c</ComplCaption>"
       u"<ComplBody>zwei</ComplBody></TextComplement></p><TextComplement/><TextComplement "
       u"MarkLbl=\"7\"><ComplBodyDec>d</ComplBodyDec><ComplBodyInt>n</ComplBodyInt>"
       u"</TextComplement><TextComplement><ComplBodyInt>n</ComplBodyInt><ComplCaption/>"
       u"</TextComplement></Text>", true},
      {"paragraphs, breaks and blanks in a complement's parts",
       u"<Text><TextComplement Kind=\"Owner\" MarkLbl=\"2\"><ComplCaption><p>1</p><p>2</p>"
       u"</ComplCaption><ComplBody><p>a</p>x<p/><br/><page/> <span> </span><span><p>s</p></span>"
       u"<div>d<p>e</p></div></ComplBody><ComplTail>  <p>t</p>\t</ComplTail></TextComplement>"
       u"<p>danach<page/></p></Text>", true},
      {"a text right in a complement", u"<Text><TextComplement>x<ComplBody>b</ComplBody>"
       u"</TextComplement></Text>", false},
      {"another element right in a complement", u"<Text><TextComplement><p>x</p><ComplBody>b"
       u"</ComplBody></TextComplement></Text>", false},
      {"a complement in a complement", u"<Text><TextComplement><ComplBody><TextComplement>"
       u"<ComplBody>b</ComplBody></TextComplement></ComplBody></TextComplement></Text>", false},
      {"a part outside a complement", u"<Text><p><ComplBody>b</ComplBody></p></Text>", false},
      {"a complement with another attribute", u"<Text><TextComplement Kind=\"Bidder\" "
       u"Lbl=\"1\"><ComplBody>b</ComplBody></TextComplement></Text>", false},
      {"a table", u"<Text><table><tr><td>1</td></tr></table></Text>", false},
      {"a list", u"<Text><ul><li>1</li></ul></Text>", false},
      {"an image", u"<Text><p>a</p><image Type=\"png\">iVBORw0KGgo=</image></Text>", false},
      {"a section", u"<Text><p>a<![CDATA[b]]></p></Text>", false},
      {"a comment", u"<Text><p>a<!-- c -->b</p></Text>", false},
      {"an element of another name", u"<Text><p>a<foo>b</foo></p></Text>", false},
      {"a prefixed element", u"<Text><p>a<x:span xmlns:x=\"urn:x\">b</x:span></p></Text>", false},
      {"an attribute besides the style", u"<Text><p class=\"x\">a</p></Text>", false},
      {"two attributes", u"<Text><p style=\"font-weight:bold\" lang=\"de\">a</p></Text>", false},
      {"a style written otherwise", u"<Text><p Style=\"font-weight:bold\">a</p></Text>", false},
      {"a break with content", u"<Text><p>a<br>b</br></p></Text>", false},
      {"a page with a child", u"<Text><p>a<page><span/></page></p></Text>", false},
  };
  // The trees marked false are compared too. For them the result shows that turning down the array
  // leaves the export as it was, and the flag shows that the tree really was turned down.
  for (const Case& c : cases) ExpectItemsAsWalk(c.name, WalkDetail(c.markup), c.plain);
}

// Wrappers and spans without a style that change nothing for their content, and those that do:
// a wrapper in a formatting element and a span right in a wrapper read a run of blanks
// otherwise than the element around them; in a complement's part each element keeps the place
// of its last paragraph.
TEST_F(GtcExportWalk, ElementsThatChangeNothingAsOneArrayGiveWhatTheWalkGives) {
  std::u16string deep = u"<Text><p>";
  // Every third level opens a span with a Text in it, so 60 steps give 80 nested elements around a
  // single blank. The second loop counts down so that the tags close in reverse order.
  for (int i = 0; i < 60; ++i) deep += i % 3 ? u"<span>" : u"<span><Text>";
  deep += u" ";
  for (int i = 59; i >= 0; --i) deep += i % 3 ? u"</span>" : u"</Text></span>";
  deep += u"</p></Text>";
  const char16_t* const markups[] = {
      u"<Text><p><span><Text> </Text>x</span></p></Text>",
      u"<Text><p><span>a<Text>\t</Text><Text>b</Text></span></p></Text>",
      u"<Text><span> </span>a<span><span>\t</span></span></Text>",
      u"<Text><Text><Text> </Text></Text><p> <span> </span></p></Text>",
      u"<Text><p><span style=\"\">x</span><span style=\"font-weight:bold\"><span> </span>"
      u"<Text> </Text></span></p></Text>",
      u"<Text><span><span><TextComplement Kind=\"Bidder\" MarkLbl=\"1\"><ComplBody><span>b"
      u"</span></ComplBody></TextComplement></span></span><Text><TextComplement><ComplCaption>"
      u"<Text>c</Text></ComplCaption></TextComplement></Text></Text>",
      u"<Text><TextComplement Kind=\"Owner\"><ComplBody><span><p>a</p></span><p>b</p><Text><p>c"
      u"</p></Text>x</ComplBody><ComplTail><Text><p>t</p><p>u</p></Text></ComplTail>"
      u"</TextComplement></Text>",
      deep.c_str(),
  };
  // The markup serves as its own name in a failure message. Every one of these trees is expected
  // to go as an array.
  for (const char16_t* markup : markups)
    ExpectItemsAsWalk(WalkUtf8(markup).c_str(), WalkDetail(markup), true);
  // Blanks alone as the reader never leaves them: in a wrapper inside a span, in a span right
  // in a wrapper, each behind a run.
  for (const bool wrapperInSpan : {true, false})
    for (const char16_t* blanks : {u" ", u"\t \t"})
      ExpectItemsAsWalk(wrapperInSpan ? "a wrapper in a span" : "a span in a wrapper",
                        [&](GXML_Object* node) {
                          GXML_Object* text = WalkHandText(node);
                          // The two shapes are Text, p, span, Text with the blanks innermost, and
                          // Text, span with the blanks in the span. The "a" set first puts a run
                          // before the blanks in both.
                          GXML_Object* around =
                              wrapperInSpan ? text->CreateChildByName(u"p", nullptr) : text;
                          if (wrapperInSpan) around = around->CreateChildByName(u"span", nullptr);
                          around->SetText(u"a");
                          around->CreateChildByName(wrapperInSpan ? u"Text" : u"span", nullptr)
                              ->SetText(blanks);
                        },
                        true);
}

// Trees made by hand: what the reader never makes but the model may hold.
TEST_F(GtcExportWalk, PlainTreesMadeByHandAsOneArrayGiveWhatTheWalkGives) {
  struct Case {
    const char* name;
    std::function<void(GXML_Object*)> build;
    bool plain;
  };
  // Makes the usual frame with one empty paragraph and returns the paragraph. A builder may call
  // it once, because a second call would start another CompleteText.
  const auto p = [](GXML_Object* node) { return WalkHandText(node)->CreateChildByName(u"p", nullptr); };
  const Case cases[] = {
      {"texts held narrow, in Windows-1252 and the OEM code page",
       [&](GXML_Object* node) {
         GXML_Object* at = p(node);
         // The literal is split because a hex escape takes every hex digit that follows, and the c
         // of "che" would be read as part of it. The b of "berall" below is split off for the same
         // reason.
         at->SetText(GAEB_String("Fl\xE4" "che {m\xB2} \\ "));
         GAEB_String oem("\x84" "berall");
         oem.ToOem();
         at->CreateChildByName(u"span", nullptr)->SetText(oem);
         at->AddTextNode()->SetText(GAEB_String("x \xFC"));
         at->CreateChildByName(u"span", nullptr)->SetText(GAEB_String(" "));
         at->CreateChildByName(u"br", nullptr);
         at->AddTextNode()->SetText(GAEB_String("   "));
       },
       true},
      {"carriage returns and line feeds in texts",
       [&](GXML_Object* node) {
         // A literal carriage return in markup would become a line feed when read, so these texts
         // are set by hand. In a text the array takes them, while the style with a carriage return
         // further down is refused.
         GXML_Object* at = p(node);
         at->SetText(u"a\r\nb\r");
         at->CreateChildByName(u"span", nullptr)->SetText(u"\r");
         at->CreateChildByName(u"span", nullptr)->SetText(u" \r ");
         at->AddTextNode()->SetText(u"\r\n\t");
       },
       true},
      {"a surrogate pair", [&](GXML_Object* node) { p(node)->SetText(u"a\U0001F600b\u00E4"); }, true},
      {"two texts in a row",
       [&](GXML_Object* node) {
         // Written as markup the two texts would run together into "ab" and be read back as one.
         // The array is expected to turn such neighbours down.
         GXML_Object* at = p(node);
         at->SetText(u"a");
         at->AddTextNode()->SetText(u"b");
       },
       false},
      {"two texts in a row, an empty one between",
       [&](GXML_Object* node) {
         GXML_Object* at = p(node);
         // The empty text in the middle does not separate the others. This matters for blanks: " "
         // alone may be dropped, while " b" as one text has a character that counts.
         at->AddTextNode()->SetText(u" ");
         at->AddTextNode()->SetText(u"");
         at->AddTextNode()->SetText(u"b");
       },
       false},
      {"a control character", [&](GXML_Object* node) { p(node)->SetText(u"a\u0001b"); }, false},
      {"a narrow control character", [&](GXML_Object* node) { p(node)->SetText(GAEB_String("a\x02\xE4")); },
       false},
      {"an unpaired surrogate", [&](GXML_Object* node) { p(node)->SetText(u"a\xD800" u"b"); }, false},
      {"a character XML does not allow", [&](GXML_Object* node) { p(node)->SetText(u"\uFFFEa"); },
       false},
      {"a style with a carriage return",
       [&](GXML_Object* node) {
         GXML_Object* at = p(node);
         at->SetAttribute(u"style", u"font-weight:\rbold");
         at->SetText(u"a");
       },
       false},
      {"a complement's label with a line feed",
       [&](GXML_Object* node) {
         GXML_Object* complement = p(node)->CreateChildByName(u"TextComplement", nullptr);
         // The label of a complement follows the same rule as a style here: a line feed in it
         // keeps the tree from going as an array.
         complement->SetAttribute(u"MarkLbl", u"a\nb");
         complement->CreateChildByName(u"ComplBody", nullptr)->SetText(u"b");
       },
       false},
      {"a complement's label with characters XML does not allow",
       [&](GXML_Object* node) {
         GXML_Object* complement = p(node)->CreateChildByName(u"TextComplement", nullptr);
         complement->SetAttribute(u"MarkLbl", u"a\uFFFF");
         complement->CreateChildByName(u"ComplBody", nullptr)->SetText(u"b");
       },
       false},
      {"a style with a tab",
       [&](GXML_Object* node) {
         GXML_Object* at = p(node);
         at->SetAttribute(u"style", u"font-weight:\tbold");
         at->SetText(u"a");
       },
       false},
      {"a very long style",
       [&](GXML_Object* node) {
         GXML_Object* at = p(node);
         // 17 characters and 5000 blanks make 5017, well beyond the 4096 whose exact edge is
         // tested further down.
         at->SetAttribute(u"style", (u"font-weight:bold;" + std::u16string(5000, u' ')).c_str());
         at->SetText(u"a");
       },
       false},
      {"an element with an empty child list",
       [&](GXML_Object* node) {
         GXML_Object* at = p(node);
         at->RemoveChild(at->CreateChildByName(u"span", nullptr));
         at->SetText(u"a");
       },
       true},
      {"a break with an empty child list",
       [&](GXML_Object* node) {
         GXML_Object* br = p(node)->CreateChildByName(u"br", nullptr);
         // The break has a child list without a child in it. It still counts as empty, unlike a
         // break that has text or an element inside.
         br->RemoveChild(br->CreateChildByName(u"span", nullptr));
       },
       true},
      {"nesting deeper than the kit reads",
       [&](GXML_Object* node) {
         GXML_Object* at = p(node);
         // The same depth that the kit refuses in the walk. The array is turned down beforehand,
         // so the error comes from the same way in both exports.
         for (int i = 0; i < 300; ++i) at = at->CreateChildByName(i % 2 ? u"span" : u"div", nullptr);
         at->SetText(u"tief");
       },
       false},
      {"nesting the array still takes",
       [&](GXML_Object* node) {
         GXML_Object* at = p(node);
         // 100 levels, each with a style and a single blank, so the formats pile up while the
         // array is still expected to take the tree.
         for (int i = 0; i < 100; ++i) {
           at = at->CreateChildByName(i % 2 ? u"span" : u"div", nullptr);
           at->SetAttribute(u"style", i % 3 ? u"font-weight:bold" : u"font-style:italic");
           at->SetText(u" ");
         }
       },
       true},
      // Larger than any tree before it: the array grows on the way, also while the ends of
      // a deep nesting come at the close.
      {"a long text whose array grows while it is read",
       [&](GXML_Object* node) {
         GXML_Object* text = WalkHandText(node);
         // 6000 paragraphs, each with a text and a span. The spans alternate between plain letters
         // and a text with an umlaut and braces, so the array has to grow in the middle of texts
         // that need different treatment.
         for (int i = 0; i < 6000; ++i) {
           GXML_Object* at = text->CreateChildByName(u"p", nullptr);
           at->SetText(u"Absatz ");
           at->CreateChildByName(u"span", nullptr)->SetText(i % 2 ? u"fett" : u"\u00E4{x}");
         }
         GXML_Object* at = text->CreateChildByName(u"p", nullptr);
         // 120 more levels at the very end, whose closing entries all come in one go when the
         // array is already large.
         for (int i = 0; i < 120; ++i) at = at->CreateChildByName(i % 2 ? u"span" : u"div", nullptr);
         at->SetText(u"tief");
       },
       true},
  };
  for (const Case& c : cases) ExpectItemsAsWalk(c.name, c.build, c.plain);
}

// A style's characters are looked at several at once past the first few: each character the
// array refuses, and its neighbours it takes, behind 0 to 17 plain ones; and the longest style
// it takes.
TEST_F(GtcExportWalk, StylesTheArrayRefusesWhereverTheCharacterStands) {
  struct Character {
    char16_t c;
    bool plain;
  };
  // The characters are chosen in pairs around the borders: 0x1F is refused and the blank taken,
  // 0xD7FF taken and 0xD800 refused, 0xDFFF refused and 0xE000 taken, 0xFFFD taken and 0xFFFE
  // refused. A comparison that is off by one changes the answer for one of them.
  const Character characters[] = {{u'\x1F', false}, {u' ', true},       {u'\x01', false},
                                  {u'\xD7FF', true}, {u'\xD800', false}, {u'\xDFFF', false},
                                  {u'\xE000', true}, {u'\xFFFD', true},  {u'\xFFFE', false},
                                  {u'\xFFFF', false}};
  for (const Character& character : characters)
    for (std::size_t before = 0; before < 18; ++before) {
      // The character stands at index "before", from 0 to 17, with more characters behind it, so
      // it is never at the very end of the value.
      const std::u16string style = std::u16string(before, u'x') + character.c + u"font-weight:bold";
      // The character is printed as its decimal number, so 0xD800 appears as 55296 in a failure
      // message.
      ExpectItemsAsWalk(("character " + std::to_string(character.c) + " behind " + std::to_string(before)).c_str(),
                        [&](GXML_Object* node) {
                          GXML_Object* at = WalkHandText(node)->CreateChildByName(u"p", nullptr);
                          at->SetAttribute(u"style", style.c_str());
                          at->SetText(u"a");
                        },
                        character.plain);
    }
  for (const std::size_t length : {4095, 4096, 4097, 4100, 4104}) {
    // The 17 taken off is the length of "font-weight:bold;", so the whole style has exactly the
    // wanted length. For 4096 that is 17 and 4079 blanks, the longest that is still taken; 4097 is
    // already refused.
    const std::u16string style = u"font-weight:bold;" + std::u16string(length - 17, u' ');
    ExpectItemsAsWalk(("a style of " + std::to_string(length)).c_str(),
                      [&](GXML_Object* node) {
                        GXML_Object* at = WalkHandText(node)->CreateChildByName(u"span", nullptr);
                        at->SetAttribute(u"style", style.c_str());
                        at->SetText(u"a");
                      },
                      length <= 4096);
  }
}

// The array's runs are written as their text is read and taken back where a character below
// the blank comes up: with a font the run named, behind blocks already written, inside the
// formatting elements and outside them. A run in a font of its own follows, numbered after the
// fonts kept.
TEST_F(GtcExportWalk, RunsTakenBackAtACharacterBelowTheBlankGiveWhatTheWalkGives) {
  // The short texts meet the low character at once or after a letter or two. The long ones put it
  // behind 600 plain characters, or between 300 braces that need escaping and 300 umlauts, so much
  // has been written before it comes up.
  const std::u16string texts[] = {
      u"\r", u"\r\n", u"\t", u"\n", u" \t ", u"a\rb", u"\u00E4\tb{",
      std::u16string(600, u'x') + u"\u00E4\r",
      std::u16string(300, u'{') + u"\n" + std::u16string(300, u'\u00FC')};
  const char16_t* styles[] = {nullptr, u"font-family:Courier New",
                              u"font-weight:bold;font-size:9pt;font-family:Arial Narrow"};
  for (std::size_t t = 0; t < std::size(texts); ++t)
    for (const char16_t* style : styles)
      for (const bool span : {true, false}) {
        const std::string name = "text " + std::to_string(t) + (style ? " styled" : "") +
                                 (span ? " in a span" : " in the wrapper");
        ExpectItemsAsWalk(name.c_str(),
                          [&](GXML_Object* node) {
                            GXML_Object* text = WalkHandText(node);
                            // Without the span the text and its style sit on the Text wrapper
                            // itself, so the same text is tried outside the formatting elements.
                            GXML_Object* at = span ? text->CreateChildByName(u"span", nullptr) : text;
                            if (style) at->SetAttribute(u"style", style);
                            at->SetText(texts[t].c_str());
                            // The span behind names a font too. If taking back a run left a wrong
                            // entry among the fonts, the number of this one would change and the
                            // RTF would differ.
                            GXML_Object* after = text->CreateChildByName(u"span", nullptr);
                            after->SetAttribute(u"style", u"font-family:Times New Roman");
                            after->SetText(u"z");
                          },
                          true);
      }
}

// Random trees of the plain elements, complements, styles and awkward texts: every one goes as
// one array.
TEST_F(GtcExportWalk, GeneratedPlainTreesAsOneArrayGiveWhatTheWalkGives) {
  const std::u16string texts[] = {
      u"Beton", u" ", u"  ", u"\t", u"\n", u" \t ", u"\u00E4\u00F6\u00FC\u00DF", u"\u20AC 12,50",
      u"\u03A9\u4E2D", u"\U0001F600", u"\\", u"{", u"}", u"a{b}c\\d", u"x ", u" y",
      std::u16string(300, u'z') + u"\u00E4" + std::u16string(40, u' ') + u"{}",
      u"Abrechnung nach Fl\u00E4che in m\u00B2. Anschl\u00FCsse sind dicht auszuf\u00FChren."};
  const char* narrow[] = {"Fl\xE4" "che", "m\xB2 {x}", "plain text \\ here", "  ", "\x80\x9F\xFF"};
  const char16_t* styles[] = {nullptr, u"font-weight:bold;", u"font-style:italic;",
                              u"text-decoration:underline;", u"font-weight:bold;font-style:italic",
                              u"font-size:14pt", u"font-family:Courier New", u"",
                              u"font-weight:normal"};
  // The span is listed twice, so it is picked in two of six cases and the trees nest formats more
  // often than anything else.
  const char16_t* names[] = {u"p", u"span", u"span", u"div", u"br", u"page"};
  // Null means that the attribute is not set at all, which is a different tree from one with an
  // empty value. The labels and styles work the same way.
  const char16_t* kinds[] = {nullptr, u"Bidder", u"Owner", u"bidder", u""};
  const char16_t* labels[] = {nullptr, u"01", u"", u"{a}\\b", u"\u00E4\u20AC\u03A9", u"Fabrikat 1"};
  const char16_t* parts[] = {u"ComplCaption", u"ComplBody", u"ComplBodyDec", u"ComplBodyInt",
                             u"ComplTail"};
  // A fixed seed makes a failing tree come back on the next run. The generator's numbers are fixed
  // by the C++ standard but those of the distribution are not, so another standard library may
  // build other trees.
  std::mt19937 random(4711);
  for (int tree = 0; tree < 300; ++tree) {
    const unsigned seed = static_cast<unsigned>(random());
    const auto build = [&, seed](GXML_Object* node) {
      // The generator is set up again from the tree's own seed on every call. ExpectItemsAsWalk
      // calls the builder three times, and a generator shared between the calls would give three
      // different trees.
      std::mt19937 r(seed);
      // Gives an index from 0 to n - 1, so n must be at least 1. With n = 2 it serves as a coin.
      const auto choose = [&r](std::size_t n) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(r));
      };
      // A text where the walk hands one over; never two in a row.
      const auto text = [&](GXML_Object* at, bool own) {
        // One number chooses from both lists: with 18 wide texts and 5 narrow ones, 0 to 17 are
        // wide and 20, for instance, is the third narrow one.
        const std::size_t k = choose(std::size(texts) + std::size(narrow));
        const GAEB_String value = k < std::size(texts) ? GAEB_String(texts[k].c_str())
                                                       : GAEB_String(narrow[k - std::size(texts)]);
        if (own)
          at->SetText(value);
        else
          at->AddTextNode()->SetText(value);
      };
      // A std::function and not auto, because the lambda calls itself. The flag inPart is passed
      // down to everything below a complement's part and keeps another complement from appearing
      // there, which the array would refuse.
      std::function<void(GXML_Object*, int, bool)> fill = [&](GXML_Object* at, int depth, bool inPart) {
        if (choose(2)) text(at, true);
        // Own text comes before the children, so a run as first child would be its neighbour. Two
        // texts in a row are refused, which is why this is tracked from here on.
        bool textLast = at->GetTextObject().GetLength() > 0;
        // Children stop below depth 3, so the recursion ends. An element at depth 4 gets at most
        // its own text.
        const std::size_t children = depth > 3 ? 0 : choose(5);
        for (std::size_t i = 0; i < children; ++i) {
          if (!textLast && choose(2)) {
            text(at, false);
            textLast = true;
            continue;
          }
          if (!inPart && choose(6) == 0) {
            GXML_Object* complement = at->CreateChildByName(u"TextComplement", nullptr);
            if (const char16_t* kind = kinds[choose(std::size(kinds))]) complement->SetAttribute(u"Kind", kind);
            if (const char16_t* label = labels[choose(std::size(labels))]) complement->SetAttribute(u"MarkLbl", label);
            if (const char16_t* style = styles[choose(std::size(styles))]) complement->SetAttribute(u"style", style);
            // Up to four parts in any order, with repeats, and possibly none. The count is drawn
            // once at the start of the loop.
            for (std::size_t k = choose(5); k > 0; --k) {
              GXML_Object* part = complement->CreateChildByName(parts[choose(std::size(parts))], nullptr);
              if (const char16_t* style = styles[choose(std::size(styles))]) part->SetAttribute(u"style", style);
              // Content goes into the parts and not into the complement itself, because text or
              // other elements right in a complement keep a tree from going as an array.
              fill(part, depth + 1, true);
            }
            textLast = false;
            continue;
          }
          GXML_Object* child = at->CreateChildByName(names[choose(std::size(names))], nullptr);
          if (const char16_t* style = styles[choose(std::size(styles))]) child->SetAttribute(u"style", style);
          textLast = false;
          const std::u16string name = GAEB_NameOf(child);
          // Breaks and pages stay bare, because one with content would be refused. The style is
          // the single attribute a child can have got above, so removing index 0 clears it.
          if (name != u"br" && name != u"page") fill(child, depth + 1, inPart);
          else if (child->GetAttributeCount() > 0) child->RemoveAttribute(0);
        }
      };
      fill(WalkHandText(node), 0, false);
    };
    // The true is a strong claim: all 300 trees must be taken by the array. Whoever adds a text, a
    // style or an element to the lists above has to keep to what the array accepts, or this check
    // fails even though the RTF agrees.
    ExpectItemsAsWalk(("generated tree " + std::to_string(tree)).c_str(), build, true);
  }
}

}  // namespace
