// Our converter kit loaded by the binding, as the import, the export and the application use it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_TextComplements.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// Each test gets its own root and an opened converter. Members are destroyed in reverse order, so
// the converter goes before the root.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path has to be set before Open, which loads the kit from it. If Open fails, the fatal
    // assertion keeps the test body from running, while TearDown still runs.
    GXML_SetConverterKitSearchPath(GTC_KIT_DIR);
    ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }

  // A Description holding the given content, parsed as the reader would.
  GXML_Object* Description(const char16_t* content) {
    GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and so compiles only
    // in functions returning void. After a failed parse the test goes on with what the object
    // holds.
    EXPECT_TRUE(description->ParseInnerXml(content));
    return description;
  }

  GXML_GAEB root;
  GXML_TextConverter converter{0};
};

TEST_F(KitTest, OpensWithItsBuildVersion) {
  // VersionText is a static member of the kit class, read after the fixture has opened the
  // converter.
  EXPECT_TRUE(GXML_ConverterKit::VersionText.Equals("3.1.1 Tendiro"));
}

// The import: a plain long text with complements and an RTF outline text.
TEST_F(KitTest, DescriptionOfAnImport) {
  GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
  GAEB_Beschreibung text;
  // In this plain-text notation TB gives a bidder complement and 01 its label. What stands before
  // the inner brackets becomes the caption, what they enclose the body, and the rest up to the
  // outer bracket the tail, blanks included: " Fabrikat: ", "......" and " ". The line feed
  // becomes a br, and {2} stays text because this is not RTF.
  text.Langtext() = u"Beton C [TB01 Fabrikat: [......] ] einbauen\nZeile {2}";
  // The blank after \b only ends the control word and is dropped. The one after the closing brace
  // is text and opens the second span, " liefern".
  text.Kurztext() = u"{\\rtf1\\ansi {\\b Beton} liefern}";
  converter.DescriptionRtfToXml(description, &text);
  // The complement splits the long text, so one Text element stands before it and another after
  // it. The dump covers structure, attributes and texts at once; it is streamed again so that a
  // failure shows it unescaped.
  EXPECT_EQ(GXML_Dump(description),
            "Description #0 (20039)\n"
            "  CompleteText #172 (20041)\n"
            "    DetailTxt #176 (20064)\n"
            "      Text #256 (20066)\n"
            "        span #80 (20069) \"Beton C \"\n"
            "      TextComplement #187 (20065) MarkLbl=\"01\" Kind=\"Bidder\"\n"
            "        ComplCaption #258 (20067)\n"
            "          p #78 (20130)\n"
            "            span #80 (20069) \" Fabrikat: \"\n"
            "        ComplBody #259 (20067)\n"
            "          p #78 (20130)\n"
            "            span #80 (20069) \"......\"\n"
            "        ComplTail #260 (20067)\n"
            "          p #78 (20130)\n"
            "            span #80 (20069) \" \"\n"
            "      Text #256 (20066)\n"
            "        span #80 (20069) \" einbauen\"\n"
            "        br #84 (20070)\n"
            "        span #80 (20069) \"Zeile {2}\"\n"
            "    OutlineText #173 (20083)\n"
            "      OutlTxt #268 (20045)\n"
            "        TextOutlTxt #186 (20067)\n"
            "          span #80 (20069) style=\"font-weight:bold;\" \"Beton\"\n"
            "          span #80 (20069) \" liefern\"\n")
      << GXML_Dump(description);
  EXPECT_EQ(root.CountMessages(), 0);
}

TEST_F(KitTest, TextAdditionOfAnImport) {
  GXML_Object* addText = root.CreateChildByName(u"AddText", nullptr);
  GAEB_ZusText source;
  // Two separate sources: Text becomes the outline part and TextRTF the detail part.
  source.Text() = u"Vorbemerkung";
  // Each \par ends a paragraph, so the last one does not open an empty third: two \par, two p
  // elements.
  source.TextRTF() = u"{\\rtf1 Absatz 1\\par {\\i Absatz} 2\\par}";
  EXPECT_TRUE(converter.AddTextRtfToXml(addText, &source));
  EXPECT_EQ(GXML_Dump(addText),
            "AddText #0 (20019)\n"
            "  OutlineAddText #87 (20067)\n"
            "    span #80 (20069) \"Vorbemerkung\"\n"
            "  DetailAddText #86 (20066)\n"
            "    p #78 (20068)\n"
            "      span #80 (20069) \"Absatz 1\"\n"
            "    p #78 (20068)\n"
            "      span #80 (20069) style=\"font-style:italic;\" \"Absatz\"\n"
            "      span #80 (20069) \" 2\"\n")
      << GXML_Dump(addText);

  GXML_Object* text = root.CreateChildByName(u"MLText", nullptr);
  // Here the text is passed directly instead of in a GAEB_ZusText. Plain text gives spans and a br
  // straight under the element, without a p.
  EXPECT_TRUE(converter.DetailAddTextRtfToXml(text, GAEB_String(u"eine\nZeile")));
  EXPECT_EQ(GXML_Dump(text),
            "MLText #0 (20067)\n"
            "  span #80 (20069) \"eine\"\n"
            "  br #84 (20070)\n"
            "  span #80 (20069) \"Zeile\"\n")
      << GXML_Dump(text);
}

TEST_F(KitTest, BrokenRtfIsReportedAndWhatWasReadKept) {
  GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
  GAEB_Beschreibung text;
  // Two groups are opened and neither is closed, so the text ends in the middle of the bold one.
  text.Langtext() = u"{\\rtf1 Aushub {\\b tief";
  converter.DescriptionRtfToXml(description, &text);
  // Fatal, because the next line goes through this pointer. The message is expected on the
  // description being filled.
  ASSERT_NE(description->GetFirstMessage(), nullptr);
  EXPECT_EQ(description->GetFirstMessage()->index, 147);
  // An error does not throw the text away: the last word before the break is still in the tree.
  EXPECT_NE(GXML_Dump(description).find("\"tief\""), std::string::npos)
      << GXML_Dump(description);
}

// The export: a bidder complement of a long text reaches the GAEB long-text field as the
// bookmarks that GAEB_TextComplements reads back as a complement.
TEST_F(KitTest, ExportedComplementIsFoundAgain) {
  const GAEB_String rtf = converter.XmlToRtf(GAEB_String(
      u"<DetailTxt><Text><p><span>Beton</span></p></Text>"
      u"<TextComplement Kind=\"Bidder\" MarkLbl=\"01\"><ComplCaption><p><span>Fabrikat: "
      u"</span></p></ComplCaption><ComplBody><p><span>Muster AG</span></p></ComplBody>"
      u"</TextComplement><Text><span>einbauen</span></Text></DetailTxt>"));
  GAEB_LVText field;
  // The field takes the RTF as wide text and has to recognise it as RTF by itself, which is
  // checked before the complements are read from it.
  field = GAEB_String(rtf).GetWide();
  ASSERT_TRUE(field.IsRtf()) << GAEB_String(rtf).GetNarrow();
  GAEB_TextComplements& parts = field.GetTextComplements();
  // Three parts in document order: the text "Beton", the complement, the text "einbauen". The
  // complement is therefore part 1. The check is fatal because the lines below read that part.
  ASSERT_EQ(parts.GetCount(), 3) << GAEB_String(field.GetPlainText()).GetNarrow();
  EXPECT_TRUE(parts.IsComplement(1));
  EXPECT_TRUE(parts.IsBidder(1));
  EXPECT_EQ(std::u16string(parts.GetMarkLabel(1)), u"01");
  EXPECT_EQ(std::u16string(parts.GetCaption(1)), u"Fabrikat: ");
  EXPECT_EQ(std::u16string(parts.GetText(1)), u"Muster AG");
  EXPECT_TRUE(parts.HasBidderComplements());
}

// The same through the export of a description, as the P84 and D84 exports use it.
TEST_F(KitTest, DescriptionExportKeepsTheBidderComplement) {
  // The label is "1" here and "01" in the test above; both come back as "01", so the export brings
  // a one-digit label to two digits.
  GXML_Object* description = Description(
      u"<CompleteText><DetailTxt><Text><p><span>Beton C25/30 liefern,</span></p></Text>"
      u"<TextComplement Kind=\"Bidder\" MarkLbl=\"1\"><ComplCaption><p><span>Fabrikat: "
      u"</span></p></ComplCaption><ComplBody><p><span>....</span></p></ComplBody>"
      u"</TextComplement></DetailTxt><OutlineText><OutlTxt><TextOutlTxt><p><span>Beton"
      u"</span></p></TextOutlTxt></OutlTxt></OutlineText></CompleteText>");
  GAEB_Beschreibung text;
  // The cast is not checked at run time. It relies on CreateChildByName having made a
  // GXML_Description for the name "Description".
  ASSERT_TRUE(
      converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(description), &text));
  ASSERT_TRUE(text.Langtext().IsRtf());
  GAEB_TextComplements& parts = text.Langtext().GetTextComplements();
  // Two parts and not three, since no text follows the complement.
  ASSERT_EQ(parts.GetCount(), 2) << GAEB_String(text.Langtext().GetPlainText()).GetNarrow();
  // The end of a paragraph shows as "\r\n" in ordinary text. The caption and body below were
  // paragraphs too but come back without it.
  EXPECT_EQ(std::u16string(parts.GetText(0)), u"Beton C25/30 liefern,\r\n");
  EXPECT_TRUE(parts.IsBidder(1));
  EXPECT_EQ(std::u16string(parts.GetMarkLabel(1)), u"01");
  EXPECT_EQ(std::u16string(parts.GetCaption(1)), u"Fabrikat: ");
  EXPECT_EQ(std::u16string(parts.GetText(1)), u"....");
  EXPECT_EQ(std::u16string(text.Kurztext().GetPlainText()), u"Beton\r\n");
  // The export puts its messages on the target object; a null first message means there were none.
  EXPECT_EQ(text.GetFirstMessage(), nullptr);
}

// XML -> RTF -> XML gives the same tree for the markup the kit carries.
TEST_F(KitTest, XmlThroughRtfGivesTheSameTree) {
  // Covers what has to survive the way through RTF: several styles in one paragraph, a line break,
  // a font and size, characters outside Latin-1, escaped signs, an empty paragraph, a table with
  // an empty cell, loose text beside paragraphs, complements with and without caption and tail,
  // and a page break.
  GXML_Object* original = Description(
      u"<CompleteText><DetailTxt>"
      u"<Text><p><span>Aushub </span><span style=\"font-weight:bold;\">Boden</span>"
      u"<span style=\"font-style:italic;text-decoration:underline;\"> Klasse 3</span></p>"
      u"<p><span>mit</span><br/><span style=\"font-family:Courier New;font-size:9pt;\">"
      u"Zeilenumbruch \u00E4\u20AC\u03A9 &lt;{\\}&gt;</span></p><p></p>"
      u"<table><tr><td><p><span>a</span></p></td><td></td></tr></table>"
      u"<span>Beton</span></Text>"
      u"<TextComplement MarkLbl=\"01\" Kind=\"Bidder\"><ComplCaption><p><span>F: </span></p>"
      u"</ComplCaption><ComplBody><p><span>....</span></p></ComplBody><ComplTail><p>"
      u"<span>tail</span></p></ComplTail></TextComplement>"
      u"<TextComplement MarkLbl=\"02\" Kind=\"Owner\"><ComplBody><p><span>C25</span></p>"
      u"</ComplBody></TextComplement>"
      u"<Text><p><span>einbauen</span></p><page/><p><span>Ende</span></p></Text>"
      u"</DetailTxt></CompleteText>");
  GXML_Object* detail = GXML_Find(original, "CompleteText/DetailTxt");
  ASSERT_NE(detail, nullptr);
  // The expected side comes from the parsed tree and not from a string, so both sides go through
  // the same reader and the same dump.
  const std::string before = GXML_Dump(detail);
  // The same markup as above, this time with DetailTxt as its outermost element. A change to one
  // literal has to be made in the other as well, or the trees differ without any fault in the
  // conversion.
  const GAEB_String xml(u"<DetailTxt>"
                        u"<Text><p><span>Aushub </span><span style=\"font-weight:bold;\">Boden"
                        u"</span><span style=\"font-style:italic;text-decoration:underline;\"> "
                        u"Klasse 3</span></p><p><span>mit</span><br/><span style=\"font-family:"
                        u"Courier New;font-size:9pt;\">Zeilenumbruch \u00E4\u20AC\u03A9 &lt;{\\}"
                        u"&gt;</span></p><p></p><table><tr><td><p><span>a</span></p></td><td>"
                        u"</td></tr></table><span>Beton</span></Text>"
                        u"<TextComplement MarkLbl=\"01\" Kind=\"Bidder\"><ComplCaption><p><span>"
                        u"F: </span></p></ComplCaption><ComplBody><p><span>....</span></p>"
                        u"</ComplBody><ComplTail><p><span>tail</span></p></ComplTail>"
                        u"</TextComplement><TextComplement MarkLbl=\"02\" Kind=\"Owner\">"
                        u"<ComplBody><p><span>C25</span></p></ComplBody></TextComplement>"
                        u"<Text><p><span>einbauen</span></p><page/><p><span>Ende</span></p>"
                        u"</Text></DetailTxt>");
  GAEB_Beschreibung text;
  text.Langtext() = GAEB_String(converter.XmlToRtf(xml)).GetWide();
  // A second Description under the same root, so the message count at the end covers reading the
  // original as well as the conversion.
  GXML_Object* converted = root.CreateChildByName(u"Description", nullptr);
  converter.DescriptionRtfToXml(converted, &text);
  GXML_Object* back = GXML_Find(converted, "CompleteText/DetailTxt");
  ASSERT_NE(back, nullptr) << GXML_Dump(converted);
  EXPECT_EQ(GXML_Dump(back), before);
  EXPECT_EQ(root.CountMessages(), 0);
}

TEST_F(KitTest, RichEditTextBecomesTextContent) {
  // The element name tells the kit which kind of content to write; the result holds only that
  // content, without a DetailTxt tag around it. The closing \par again adds no empty paragraph.
  const GAEB_String xml =
      converter.RtfToXml(GAEB_String("{\\rtf1 a\\par {\\b b}\\par}"), u"DetailTxt");
  EXPECT_TRUE(xml.Equals(u"<p><span>a</span></p><p><span style=\"font-weight:bold;\">b</span>"
                         u"</p>"))
      << GAEB_String(xml).GetNarrow();
}

TEST_F(KitTest, DefaultsChooseFontAndSize) {
  // The size is given in points, while RTF counts in half points: 12 becomes \fs24. The font name
  // becomes the only entry of the font table, \f0, which the text then selects.
  converter.SetDefaults(GAEB_String(u"Arial"), 12);
  const GAEB_String rtf = converter.XmlToRtf(GAEB_String(u"<p>x</p>"));
  EXPECT_TRUE(rtf.Equals("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 "
                         "Arial;}}\\pard\\plain\\f0\\fs24 x\\par }"))
      << GAEB_String(rtf).GetNarrow();
}

// A session's staged texts are used up by each conversion, however long the texts before them
// were: every answer is that of a new session given the same texts.
TEST(KitSessionTest, StagedTextsAreUsedUpByEachConversion) {
  // These tests use the kit without the converter and its fixture, so they set the path themselves
  // before Load and replace it at the end.
  GXML_SetConverterKitSearchPath(GTC_KIT_DIR);
  GXML_ConverterKit kit;
  ASSERT_TRUE(kit.Load());
  // The texts staged for one conversion. Null means the text is not staged at all, while an empty
  // string is passed on to the kit, and the two are tested separately.
  struct Step {
    const char* outline;
    const char* detail;
    const char* addOutline;
    const char* addDetail;
    const char* free;
    int form;
  };
  // Lengths far apart, 3019 and 80018 characters with the RTF around them, so that buffers have to
  // grow and are then used for short texts. Both strings must outlive `steps`, which holds only
  // pointers into them.
  const std::string longer = "{\\rtf1 Aushub " + std::string(3000, 'x') + "\\par}";
  const std::string longest = "{\\rtf1 Beton " + std::string(80000, 'y') + "\\par}";
  // The order matters: short texts follow long ones, and a text left out follows a step that had
  // it, so anything the session kept would show in the next answer. The last step stages nothing
  // and must still convert.
  const Step steps[] = {
      {"{\\rtf1 Kurz}", longer.c_str(), nullptr, nullptr, nullptr, 0},
      {nullptr, "{\\rtf1 lang}", nullptr, nullptr, nullptr, 0},  // no outline left over
      {"", "{\\rtf1 lang}", nullptr, nullptr, nullptr, 0},       // an empty text stays out
      {nullptr, nullptr, "{\\rtf1 A}", longer.c_str(), nullptr, 1},
      {nullptr, nullptr, nullptr, "{\\rtf1 B}", nullptr, 1},
      {nullptr, nullptr, nullptr, nullptr, "{\\rtf1 frei}", 0},
      {nullptr, "{\\rtf1 lang}", nullptr, nullptr, nullptr, 0},  // no free text left over
      {longest.c_str(), longest.c_str(), nullptr, nullptr, nullptr, 0},
      {"{\\rtf1 K}", "{\\rtf1 L}", nullptr, nullptr, nullptr, 0},
      {nullptr, nullptr, nullptr, nullptr, nullptr, 0},
  };
  // Stages the texts of a step, converts, and returns XML and errors in one string. Null answers
  // are read as empty, so the comparison does not tell the two apart.
  const auto convert = [&kit](int handle, const Step& step) {
    if (step.outline) kit.RtfAddK(handle, step.outline);
    if (step.detail) kit.RtfAddL(handle, step.detail);
    if (step.addOutline) kit.RtfAddAK(handle, step.addOutline);
    if (step.addDetail) kit.RtfAddA(handle, step.addDetail);
    if (step.free) kit.RtfAddF(handle, step.free, u"FText");
    const char16_t* xml = nullptr;
    const char16_t* errors = nullptr;
    EXPECT_EQ(kit.Rtf2gxml(handle, &xml, &errors, step.form), 1);
    // Copied at once, because the pointers come from the kit and the fresh session is freed before
    // its answer is compared. The bar keeps XML and errors apart, so text moving from one to the
    // other counts as a difference.
    return std::u16string(xml ? xml : u"") + u"|" + (errors ? errors : u"");
  };
  // One session runs through all the steps, while each step also gets a fresh one that has no past
  // to carry over.
  const int session = kit.ConvCreate(0);
  ASSERT_NE(session, 0);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const int fresh = kit.ConvCreate(0);
    ASSERT_NE(fresh, 0);
    const std::u16string expected = convert(fresh, steps[i]);
    kit.ConvFree(fresh);
    // Compares inside EXPECT_TRUE, so a failure prints the step and not two texts of up to 80000
    // characters.
    EXPECT_TRUE(convert(session, steps[i]) == expected) << "step " << i;
  }
  kit.ConvFree(session);
  GXML_SetConverterKitSearchPath("");
}

// Handles used in turn keep their own texts, and a freed handle has no session left, also
// when it was the handle asked last.
TEST(KitSessionTest, HandlesKeepTheirOwnTextsAndAFreedOneIsGone) {
  GXML_SetConverterKitSearchPath(GTC_KIT_DIR);
  GXML_ConverterKit kit;
  ASSERT_TRUE(kit.Load());
  const int first = kit.ConvCreate(0);
  const int second = kit.ConvCreate(0);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  // Returns the result code along with the XML, so a refused call, "0:", can be told from a
  // successful one.
  const auto convert = [&kit](int handle) {
    const char16_t* xml = nullptr;
    const char16_t* errors = nullptr;
    const int done = kit.Rtf2gxml(handle, &xml, &errors, 0);
    return std::to_string(done) + ":" + GAEB_String(xml ? xml : u"").GetNarrow();
  };
  // Both texts are staged before either is converted, so each call goes to another handle than the
  // one before. The second round repeats this on sessions that have already converted once.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(kit.RtfAddL(first, "{\\rtf1 eins}"), 1);
    EXPECT_EQ(kit.RtfAddL(second, "{\\rtf1 zwei}"), 1);
    const std::string one = convert(first);
    const std::string two = convert(second);
    EXPECT_NE(one.find("eins"), std::string::npos) << one;
    EXPECT_EQ(one.find("zwei"), std::string::npos) << one;
    EXPECT_NE(two.find("zwei"), std::string::npos) << two;
  }
  // The text is still staged when its handle is freed, and no other handle is used in between, so
  // a session remembered from the last call would still be at hand.
  EXPECT_EQ(kit.RtfAddL(second, "{\\rtf1 drei}"), 1);
  EXPECT_EQ(kit.ConvFree(second), 1);
  // Staging, converting and freeing again all answer 0 for a handle that is gone.
  EXPECT_EQ(kit.RtfAddL(second, "{\\rtf1 vier}"), 0);
  EXPECT_EQ(convert(second), "0:");
  EXPECT_EQ(kit.ConvFree(second), 0);
  // The other session is untouched by this and still takes and converts texts. It is then freed
  // and checked the same way.
  EXPECT_EQ(kit.RtfAddL(first, "{\\rtf1 eins}"), 1);
  EXPECT_NE(convert(first).find("eins"), std::string::npos);
  EXPECT_EQ(kit.ConvFree(first), 1);
  EXPECT_EQ(convert(first), "0:");
  GXML_SetConverterKitSearchPath("");
}

}  // namespace
