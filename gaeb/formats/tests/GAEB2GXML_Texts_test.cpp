// Texts: the plain-text fallback without the kit, the kit's path with a fake kit, raw GAEB 2000
// texts and STLB-Bau references.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/tests/GAEB2GXML_TestSupport.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// Puts one item around the description. The itemLines go before the description, as fields of the
// item itself.
std::string Described(const std::string& description, const std::string& itemLines = "") {
  return G2X_Tender(G2X_Bill("#begin[Position]\r\n[OZ]000010[end]\r\n" + itemLines +
                             "#begin[Beschreibung]\r\n" + description +
                             "#end[Beschreibung]\r\n#end[Position]\r\n"));
}

GXML_Object* DescriptionOf(G2X_Converted& c) {
  // The path has no category in it, because the bill made by Described holds its item directly.
  return GXML_Find(c.target.get(), "Award/BoQ/BoQBody/Itemlist/Item/Description");
}

// Works without a kit, so the tests below see the converter's own plain-text form. The class with
// the fake kit derives from it and replaces both methods.
class ConverterTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    GAEB2GXML_ResetCounters();
    GXML_SetConverterKitSearchPath(G2X_KIT_ABSENT);
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
};

TEST_F(ConverterTexts, APlainLongTextBecomesSpansAndLineBreaks) {
  G2X_Converted c = G2X_Convert(Described("[Langtext]Aushub\r\nBoden[end]\r\n"));
  GXML_Object* description = DescriptionOf(c);
  // The line end in the field becomes a br between two spans and is not kept as a character.
  EXPECT_EQ(GXML_Dump(GXML_Find(description, "CompleteText/DetailTxt/Text")),
            "Text #256 (20066)\n  span #80 (20069) \"Aushub\"\n  br #84 (20070)\n"
            "  span #80 (20069) \"Boden\"\n");
  EXPECT_EQ(GXML_Find(description, "CompleteText/OutlineText"), nullptr) << "no short text";
}

TEST_F(ConverterTexts, ComplementMarksAndAnEmptyDescription) {
  G2X_Converted c = G2X_Convert(Described(
      "[LangtextTA]J[end]\r\n[LangtextTB]x[end]\r\n[KurztextTA]J[end]\r\n[Kurztext]K[end]\r\n"));
  GXML_Object* complete = GXML_Find(DescriptionOf(c), "CompleteText");
  // The mark J is translated to Yes. The value x has no translation and passes through unchanged,
  // so it is not lost.
  EXPECT_EQ(G2X_Text(GXML_Find(complete, "ComplTSA")), "Yes");
  EXPECT_EQ(G2X_Text(GXML_Find(complete, "ComplTSB")), "x");
  EXPECT_NE(GXML_Find(complete, "DetailTxt"), nullptr) << "made for every description";
  EXPECT_EQ(G2X_Text(GXML_Find(complete, "OutlineText/OutlTSA")), "Yes");
  EXPECT_EQ(G2X_Text(GXML_Find(complete, "OutlineText/OutlTxt/TextOutlTxt/span")), "K");
}

TEST_F(ConverterTexts, AnRtfTextAdditionKeepsItsWordsWithoutTheKit) {
  // Two RTF fields with formatting: the control words must vanish and the words stay, so "Kurz \\b
  // fett\\b0" ends as "Kurz fett" in one span. Text goes to the outline and TextRTF to the detail.
  const std::string text = G2X_Tender(
      "", "#begin[ZusText]\r\n[Text]{\\rtf1\\ansi Kurz \\b fett\\b0}[end]\r\n"
          "[TextRTF]{\\rtf1\\ansi Lang}[end]\r\n#end[ZusText]\r\n");
  G2X_Converted c = G2X_Convert(text);
  GXML_Object* add = GXML_Find(c.target.get(), "AddText");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(G2X_Text(GXML_Find(add, "OutlineAddText/span")), "Kurz fett");
  EXPECT_EQ(G2X_Text(GXML_Find(add, "DetailAddText/span")), "Lang");
}

TEST_F(ConverterTexts, RawTextsAreKeptOnceWithTheCurrentText) {
  const std::string text = Described("[Kurztext]neu[end]\r\n[_GAEB2000_KURZTEXT]alt[end]\r\n");
  // With this option the current texts are stored as raw elements beside the converted ones. The
  // old raw text "alt" must give way to "neu", or the two would contradict each other.
  G2X_Converted kept = G2X_Convert(text, u"SaveGaeb2000RtfTexte");
  GXML_Object* description = DescriptionOf(kept);
  EXPECT_EQ(GXML_Dump(GXML_Find(description, "KURZTEXT")),
            "KURZTEXT #0 (20000) ns1:GAEB2000 \"neu\"\n");
  // No second element: the old one was replaced, not joined.
  EXPECT_EQ(GXML_Find(description, "KURZTEXT#1"), nullptr);
  // Made although the item has no long text, and therefore empty.
  EXPECT_EQ(GXML_Dump(GXML_Find(description, "LANGTEXT")), "LANGTEXT #0 (20000) ns1:GAEB2000\n");
  // The old raw element is taken out of the source model too, so the conversion does change its
  // source here.
  EXPECT_EQ(kept.source->Vergabe->LV->Position->Beschreibung->GetUnknownElement(
                u"_GAEB2000_KURZTEXT", 0),
            nullptr);

  G2X_Converted stale = G2X_Convert(text);
  EXPECT_EQ(GXML_Dump(GXML_Find(DescriptionOf(stale), "KURZTEXT")),
            "KURZTEXT #0 (20000) ns1:GAEB2000 \"alt\"\n")
      << "the switch off: an unknown element like any other";
}

TEST_F(ConverterTexts, StlbBauReferences) {
  // The fields are split at the bars. The second and third of the catalogue, 4 and 2008, make the
  // date 2008-04 with the month padded, and the fifth is the group 12. The first field of the
  // ident is -5, and its sign must survive.
  G2X_Converted c = G2X_Convert(Described(
      "#begin[STLBBau]\r\n[STLBBauKat]STLB|4|2008|002|12|300[end]\r\n"
      "[STLBBauIdent]-5|2|3[end]\r\n#end[STLBBau]\r\n[StLNr]123[end]\r\n[TLKNr]T9[end]\r\n"));
  GXML_Object* description = DescriptionOf(c);
  EXPECT_EQ(G2X_Text(GXML_Find(description, "STLBBau/STLBBauCtlg/VersDate")), "2008-04");
  EXPECT_EQ(G2X_Text(GXML_Find(description, "STLBBau/STLBBauCtlg/Group")), "12");
  EXPECT_EQ(G2X_Text(GXML_Find(description, "STLBBau/STLBBauID/ArtChrIdent")), "-5");
  EXPECT_EQ(G2X_Text(GXML_Find(description, "StLNo")), "123");
  EXPECT_EQ(G2X_Text(GXML_Find(description, "WICNo")), "T9");
}

// The recording fake kit answers every conversion with the text the test sets.
class ConverterTextsWithKit : public ConverterTexts {
 protected:
  // Does not call the base method, which would point the path at a folder without a kit.
  void SetUp() override {
    GAEB2GXML_ResetCounters();
    GXML_SetConverterKitSearchPath(G2X_FAKE_KIT);
    // Opens the same library file that the converter finds by the path. dlopen gives one shared
    // module for one file, so an answer set through this handle reaches the converter's calls.
    m_module = dlopen((std::string(G2X_FAKE_KIT) + "/libgtcConverterV31.so").c_str(),
                      RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_module, nullptr);
    // The module can stay loaded between tests, so what the last test set must be cleared.
    reinterpret_cast<void (*)()>(dlsym(m_module, "fakeKitReset"))();
  }
  void TearDown() override {
    GXML_SetConverterKitSearchPath("");
    // Kept outside the test object, so it would carry over into the next test.
    GXML_ConverterKit::VersionText = "";
    // TearDown also runs when the ASSERT in SetUp failed, and the handle is null then.
    if (m_module) dlclose(m_module);
  }
  void Answer(const char16_t* xml) {
    using F = void (*)(const char16_t*, const char*, const char16_t*);
    // The pointer from dlsym has no type, so the signature F must agree with the function in the
    // fake kit. The compiler cannot check it.
    reinterpret_cast<F>(dlsym(m_module, "fakeKitAnswer"))(xml, "", nullptr);
  }
  void* m_module = nullptr;
};

TEST_F(ConverterTextsWithKit, TheConvertedTextStandsBehindTheStlbBauReference) {
  // The answer holds only the text part. The references come from the converter, which has to join
  // the two in the right order.
  Answer(u"<Description><CompleteText><DetailTxt><Text><p><span>Kit</span></p></Text>"
         u"</DetailTxt></CompleteText></Description>");
  G2X_Converted c = G2X_Convert(Described(
      "#begin[STLBBau]\r\n[STLBBauKat]STLB|4|2008|002|12|300[end]\r\n#end[STLBBau]\r\n"
      "[StLNr]123[end]\r\n[TLKNr]T9[end]\r\n[Langtext]{\\rtf1 Kit}[end]\r\n"));
  GXML_Object* description = DescriptionOf(c);
  ASSERT_NE(description, nullptr);
  std::string order;
  // Collects the names in the order of the children, since looking up each one by its path would
  // not show a wrong order.
  for (int i = 0; i < description->GetChildArray()->Count(); ++i) {
    GAEB_String name;
    description->GetChildArray()->GetAt(i)->GetName(name);
    order += std::string(name.GetNarrow()) + " ";
  }
  EXPECT_EQ(order, "STLBBau StLNo WICNo CompleteText ");
  EXPECT_EQ(G2X_Text(GXML_Find(description, "CompleteText/DetailTxt/Text/p/span")), "Kit");
  // With the kit found there is no message 156, and the text was accepted.
  EXPECT_EQ(GXML_MessageList(*c.target), "");
}

TEST_F(ConverterTextsWithKit, ADescriptionTheKitFindsNoTextInIsReported) {
  // The kit answers, but with nothing. This is reported as another message than a missing kit,
  // together with the path of the description.
  Answer(u"");
  G2X_Converted c = G2X_Convert(Described("[Langtext]x[end]\r\n"));
  EXPECT_EQ(DescriptionOf(c), nullptr) << "removed: nothing else in it";
  EXPECT_EQ(GXML_MessageList(*c.target),
            "1 25 145 0:0 | GAEB.Award.BoQ.BoQBody.Itemlist.Item(0010).Description\n");
}

TEST_F(ConverterTextsWithKit, RichTextsGoThroughTheKit) {
  // The answer has its own root, DetailAddText. Its content must end up directly under Descrip,
  // without that root in between.
  Answer(u"<DetailAddText><p><span>Projekt</span></p></DetailAddText>");
  G2X_Converted c = G2X_Convert(
      G2X_Tender("", "#begin[PrjInfo]\r\n[Name]P[end]\r\n[Beschreib]Projekt[end]\r\n#end[PrjInfo]\r\n"));
  EXPECT_EQ(G2X_Text(GXML_Find(c.target.get(), "PrjInfo/Descrip/p/span")), "Projekt");
}
}  // namespace
