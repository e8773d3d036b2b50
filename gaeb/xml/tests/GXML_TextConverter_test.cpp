// The binding of the text converter kit against fake kits (gaeb/xml/tests/fakekit): absent,
// incomplete, failing to make a converter, and a recording kit whose answers the test sets.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Element.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// The folder of the fake kits comes from the build as a macro. Each kit has its own subfolder,
// which Use names.
const std::string kFakes = GXML_FAKE_KITS;

// Makes texts printable in failure messages; units outside ASCII become "?", so the result is no
// basis for a comparison.
std::string Ascii(GAEB_String text) {
  std::string out;
  for (const char16_t* p = text.GetWide(); *p; ++p) out += *p < 0x80 ? static_cast<char>(*p) : '?';
  return out;
}

// The loader points at one folder of fakes; the test's own handle on the recording kit keeps
// it loaded across converters, so its log survives their destruction.
class TextConverterTest : public ::testing::Test {
 protected:
  // Opens the kit by the same path the converter will find. The dynamic loader then hands both the
  // same loaded library, so the log and answers set here are those the converter meets. m_module
  // becomes null when the folder has no kit of that name. A handle held from an earlier call must
  // be closed first, as it is overwritten.
  void Use(const std::string& folder) {
    GXML_SetConverterKitSearchPath(kFakes + "/" + folder);
    const std::string path = kFakes + "/" + folder + "/libgtcConverterV31.so";
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Clears what an earlier test may have left in a library that stayed loaded.
    if (m_module) reinterpret_cast<void (*)()>(dlsym(m_module, "fakeKitReset"))();
  }
  // The search path and VersionText are shared by the whole process, so they are set back for the
  // next test. The handle is closed last, which balances the dlopen in Use.
  void TearDown() override {
    GXML_SetConverterKitSearchPath("");
    GXML_ConverterKit::VersionText = "";
    if (m_module) dlclose(m_module);
  }
  // Needs a loaded kit: dlsym on a null module would not look in the fake. The text is copied, so
  // later calls of the kit do not change a log already taken.
  std::string Log() {
    return reinterpret_cast<const char* (*)()>(dlsym(m_module, "fakeKitLog"))();
  }
  // Sets what the kit will hand out: xml for conversions to XML, rtf for those to RTF, and the
  // error text, where null means none. The answer stays in force for later conversions until it is
  // set again.
  void Answer(const char16_t* xml, const char* rtf, const char16_t* errors) {
    using F = void (*)(const char16_t*, const char*, const char16_t*);
    reinterpret_cast<F>(dlsym(m_module, "fakeKitAnswer"))(xml, rtf, errors);
  }
  // Names the kit entry that is to throw when it is called.
  void ThrowIn(const char* entry) {
    reinterpret_cast<void (*)(const char*)>(dlsym(m_module, "fakeKitThrowIn"))(entry);
  }

  void* m_module = nullptr;
};

// Kits that are not there or not whole: no converter, message 156 on the report node, and
// every conversion answers "not done".
TEST_F(TextConverterTest, UnusableKitsGiveMessage156AndNoConversions) {
  // Three ways to fail: no library at all, a library lacking an entry the binding needs, and one
  // that loads but gives no converter handle.
  for (const char* folder : {"absent", "no-set-version", "zero-handle"}) {
    SCOPED_TRACE(folder);
    Use(folder);
    // A fresh root for each kit, so the message list compared below holds this round's message and
    // no other.
    GXML_GAEB root;
    GXML_Object* node = root.CreateChildByName(u"Description", nullptr);
    GXML_TextConverter converter(0);
    EXPECT_FALSE(converter.Open(node, u"3.1"));
    // Read by the format of GXML_MessageList: severity 1, code 24, index 156, position 0:0 and no
    // arguments.
    EXPECT_EQ(GXML_MessageList(root), "1 24 156 0:0\n");
    ASSERT_NE(node->GetFirstMessage(), nullptr);
    EXPECT_EQ(node->GetFirstMessage()->index, 156);
    EXPECT_FALSE(converter.Open(node, u"3.1")) << "the binding is gone for good";

    GAEB_Beschreibung text;
    text.Langtext() = u"Aushub";
    // The description call answers with the node it was given even when nothing was done, so the
    // missing child array is the real proof that nothing was added.
    EXPECT_EQ(converter.DescriptionRtfToXml(node, &text), node);
    EXPECT_EQ(node->GetChildArray(), nullptr);
    GAEB_ZusText add;
    EXPECT_FALSE(converter.AddTextRtfToXml(node, &add));
    EXPECT_FALSE(converter.DetailAddTextRtfToXml(node, GAEB_String(u"x")));
    EXPECT_TRUE(converter.XmlToRtf(GAEB_String(u"<p/>")).Equals(""));
    EXPECT_TRUE(converter.RtfToXml(GAEB_String("{\\rtf1 x}"), u"DetailTxt").Equals(u""));
    // With "absent" there is no module and so no log to read. For the others the log shows that
    // neither a text nor the XML version reached the kit.
    if (m_module) {
      EXPECT_EQ(Log().find("gtcRtf"), std::string::npos) << Log();
      EXPECT_EQ(Log().find("gtcConvSetGaebDaXmlVersion"), std::string::npos) << Log();
    }
    // Use overwrites m_module in the next round and TearDown closes one handle at most, so each
    // round closes its own. Setting it to null keeps TearDown from closing the last one twice.
    if (m_module) dlclose(m_module);
    m_module = nullptr;
  }
}

// The report node may be null: a failed Open then just answers false, with no place for message
// 156.
TEST_F(TextConverterTest, OpenWithoutReportNodeReportsNothing) {
  Use("absent");
  GXML_TextConverter converter(0);
  EXPECT_FALSE(converter.Open(nullptr, u"3.1"));
}

TEST_F(TextConverterTest, VersionTextFromTheKitThenFromItsBuild) {
  Use("no-build-version");
  {
    // The inner scope ends the converter before the next check, which shows that VersionText
    // outlives it.
    GXML_TextConverter converter(0);
    ASSERT_TRUE(converter.Open(nullptr, u"3.0"));
    EXPECT_TRUE(GXML_ConverterKit::VersionText.Equals("3.0.1"));
    // The whole log is compared, so the order counts: version, creation, then the XML version set
    // on handle 7, which the fake kit gave out.
    EXPECT_EQ(Log(), "gtcGetVersion()\ngtcConvCreate(0)\ngtcConvSetGaebDaXmlVersion(7,3.0)\n");
  }
  EXPECT_TRUE(GXML_ConverterKit::VersionText.Equals("3.0.1")) << "kept after the converter";
  // Releases the first kit before Use replaces the handle.
  dlclose(m_module);
  Use("recording");
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  EXPECT_TRUE(GXML_ConverterKit::VersionText.Equals("3.1.0.42"));
  EXPECT_TRUE(converter.Open(nullptr, u"3.1")) << "a second Open keeps the handle";
  // Two calls of Open, yet one creation in the log: the second call found the handle in place and
  // asked the kit nothing.
  EXPECT_EQ(Log(),
            "gtcGetVersion()\ngtcConvCreate(0)\ngtcConvSetGaebDaXmlVersion(7,3.1)\n"
            "gtcGetBuildVersion(7)\n");
}

TEST_F(TextConverterTest, SecondNameIsTriedWhenTheFirstIsMissing) {
  // The search path takes several folders separated by colons and goes through them in order. Use
  // is not called here, so m_module stays null and there is no log.
  GXML_SetConverterKitSearchPath(kFakes + "/absent:" + kFakes + "/second-name");
  GXML_TextConverter converter(0);
  EXPECT_TRUE(converter.Open(nullptr, u"3.1"));
}

TEST_F(TextConverterTest, RelativeFoldersAreNeverSearched) {
  // A relative folder would depend on the working directory of the process, so the binding must
  // not load a library from there.
  GXML_SetConverterKitSearchPath("fakekits/recording");
  GXML_TextConverter converter(0);
  EXPECT_FALSE(converter.Open(nullptr, u"3.1"));
}

TEST_F(TextConverterTest, DestructorFreesTheHandle) {
  Use("recording");
  {
    GXML_TextConverter converter(0);
    ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  }
  // The handle freed must be the one the kit gave out, 7. The log is read after the converter's
  // scope has ended, since the call comes from its destructor.
  EXPECT_NE(Log().find("gtcConvFree(7)\n"), std::string::npos) << Log();
}

TEST_F(TextConverterTest, DescriptionStagesBothTextsAndParsesTheAnswer) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(description, u"3.1"));
  // The answer has to be set before the conversion, as the kit hands it out while the conversion
  // runs.
  Answer(u"<Description><CompleteText><DetailTxt><Text><p><span>Lang</span></p></Text>"
         u"</DetailTxt></CompleteText></Description>",
         "", nullptr);
  GAEB_Beschreibung text;
  // The short text is plain and must be wrapped into RTF with its braces escaped, while the long
  // text is RTF already and must reach the kit unchanged.
  text.Kurztext() = u"Kurz {1}";
  text.Langtext() = u"{\\rtf1 Lang}";
  EXPECT_EQ(converter.DescriptionRtfToXml(description, &text), description);
  const std::string log = Log();
  // One connected string checks the order too: both texts are staged first, then the inner switch
  // is set, and the conversion runs last.
  EXPECT_NE(log.find("gtcRtfAddK(7,{\\rtf1\\ansi {Kurz \\{1\\}}})\n"
                     "gtcRtfAddL(7,{\\rtf1 Lang})\n"
                     "gtcRtf2gxmlSetInner(7,0)\ngtcRtf2gxml(7,0)\n"),
            std::string::npos)
      << log;
  // The path starts below the description: the outer Description of the answer is not nested into
  // the target, and its content becomes the target's own.
  GXML_Object* span = GXML_Find(description, "CompleteText/DetailTxt/Text/p/span");
  ASSERT_NE(span, nullptr) << GXML_Dump(description);
  EXPECT_TRUE(GAEB_String(span->GetText()).Equals(u"Lang"));
  EXPECT_EQ(root.CountMessages(), 0);
}

// The kit takes RTF in the ANSI code page, whether the text is held wide or narrow and whether
// it is ASCII or not.
TEST_F(TextConverterTest, LongTextIsStagedInTheAnsiCodePage) {
  Use("recording");
  struct Case {
    GAEB_String text;
    const char* staged;
  };
  // The sharp s is byte 0xDF and the euro sign byte 0x80 in code page 1252. Wide and narrow forms
  // of one text must reach the kit as the same bytes.
  const Case cases[] = {
      {GAEB_String(u"{\\rtf1 Lang}"), "{\\rtf1 Lang}"},
      {GAEB_String("{\\rtf1 Lang}"), "{\\rtf1 Lang}"},
      {GAEB_String(u"{\\rtf1 Ma\u00DF \u20AC}"), "{\\rtf1 Ma\xDF \x80}"},
      {GAEB_String("{\\rtf1 Ma\xDF}"), "{\\rtf1 Ma\xDF}"},
  };
  for (const Case& c : cases) {
    GXML_GAEB root;
    GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
    GXML_TextConverter converter(0);
    ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
    GAEB_Beschreibung text;
    // SetText takes the string as the case built it, so both the wide and the narrow way into the
    // converter are tried.
    text.Langtext().SetText(c.text);
    converter.DescriptionRtfToXml(description, &text);
    // The comma in front ends the handle and the bracket ends the argument, so the staged text has
    // to match from its first byte to its last and be the last one staged before the conversion.
    const std::string expected = std::string(",") + c.staged + ")\ngtcRtf2gxmlSetInner";
    EXPECT_NE(Log().find(expected), std::string::npos) << Log();
    // The first two cases stage the same bytes; without the reset the second could pass on the log
    // of the first.
    reinterpret_cast<void (*)()>(dlsym(m_module, "fakeKitReset"))();
  }
}

// With both texts empty the kit is not asked, and the description comes back without children.
TEST_F(TextConverterTest, EmptyDescriptionCallsNothing) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  GAEB_Beschreibung text;
  EXPECT_EQ(converter.DescriptionRtfToXml(description, &text), description);
  EXPECT_EQ(Log().find("gtcRtf"), std::string::npos);
  EXPECT_EQ(description->GetChildArray(), nullptr);
}

// Message 147 goes on a node once in a row; another node gets its own.
TEST_F(TextConverterTest, FailedRtfToXmlIsReportedOncePerNodeInARow) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* first = root.CreateChildByName(u"Description", nullptr);
  GXML_Object* second = root.CreateChildByName(u"Description", nullptr);
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  // The kit gives a usable result and an error text together, which lets the test tell reporting
  // an error from dropping the result.
  Answer(u"<Description><CompleteText/></Description>", "",
         u"<errors><error>kaputt</error></errors>");
  GAEB_Beschreibung text;
  text.Langtext() = u"x";
  converter.DescriptionRtfToXml(first, &text);
  converter.DescriptionRtfToXml(first, &text);
  // Two failures on the same node in direct succession count as one message.
  EXPECT_EQ(root.CountMessages(), 1);
  converter.DescriptionRtfToXml(second, &text);
  converter.DescriptionRtfToXml(first, &text);
  // The second node brings the count to 2. The first is then no longer the node reported last, so
  // its renewed failure is the third message.
  EXPECT_EQ(root.CountMessages(), 3);
  ASSERT_NE(first->GetFirstMessage(), nullptr);
  EXPECT_EQ(first->GetFirstMessage()->index, 147);
  EXPECT_EQ(first->GetFirstMessage()->severity, 2);
  EXPECT_NE(first->FindChild(u"CompleteText", 0), nullptr) << "the result is kept all the same";

  // Error texts without an "errors" element are no failure.
  Answer(u"", "", u"<warnings/>");
  // The same node and text as before, but now the error text has no "errors" element, so the count
  // stays at 3.
  converter.DescriptionRtfToXml(second, &text);
  EXPECT_EQ(root.CountMessages(), 3);
}

// Null, an empty text and other elements mean no errors. An "errors" element counts even when
// empty, and its name is compared ignoring case.
TEST_F(TextConverterTest, HasErrorsLooksForTheErrorsElement) {
  Use("recording");
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  EXPECT_FALSE(converter.HasErrors(nullptr));
  EXPECT_FALSE(converter.HasErrors(u""));
  EXPECT_FALSE(converter.HasErrors(u"<ok/>"));
  EXPECT_TRUE(converter.HasErrors(u"<errors/>"));
  EXPECT_TRUE(converter.HasErrors(u"<ERRORS><error>1</error></ERRORS>"));
}

TEST_F(TextConverterTest, AddTextStagesOutlineAndFullText) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* addText = root.CreateChildByName(u"AddText", nullptr);
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  // The answer is two elements side by side without a common root, and both have to arrive as
  // children of the target.
  Answer(u"<OutlineAddText><span>k</span></OutlineAddText>"
         u"<DetailAddText><p><span>v</span></p></DetailAddText>",
         "", nullptr);
  GAEB_ZusText source;
  source.Text() = u"k";
  source.TextRTF() = u"{\\rtf1 v}";
  EXPECT_TRUE(converter.AddTextRtfToXml(addText, &source));
  // The short form goes to gtcRtfAddAK, wrapped into RTF, and the RTF text goes to gtcRtfAddA as
  // it is. Both the inner switch and the conversion kind are 1 here, against 0 for a description.
  EXPECT_NE(Log().find("gtcRtfAddAK(7,{\\rtf1\\ansi {k}})\ngtcRtfAddA(7,{\\rtf1 v})\n"
                       "gtcRtf2gxmlSetInner(7,1)\ngtcRtf2gxml(7,1)\n"),
            std::string::npos)
      << Log();
  EXPECT_NE(GXML_Find(addText, "OutlineAddText/span"), nullptr) << GXML_Dump(addText);
  EXPECT_NE(GXML_Find(addText, "DetailAddText/p/span"), nullptr) << GXML_Dump(addText);
  // Without a target node the answer is false, even though the kit is ready and the texts are
  // filled.
  EXPECT_FALSE(converter.AddTextRtfToXml(nullptr, &source));
}

TEST_F(TextConverterTest, DetailAddTextKeepsTheInsideOfItsElement) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* text = root.CreateChildByName(u"FText", nullptr);
  text->CreateChildByName(u"p", nullptr);  // replaced: the target is reset first
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  Answer(u"<AddText><DetailAddText><span>neu</span></DetailAddText></AddText>", "", nullptr);
  EXPECT_TRUE(converter.DetailAddTextRtfToXml(text, GAEB_String(u"neu")));
  // An empty short text is staged ahead of the full one. The inner switch is 0, so the answer
  // comes with its outer elements, and the converter takes what lies inside DetailAddText.
  EXPECT_NE(Log().find("gtcRtfAddK(7,)\ngtcRtfAddA(7,{\\rtf1\\ansi {neu}})\n"
                       "gtcRtf2gxmlSetInner(7,0)\ngtcRtf2gxml(7,1)\n"),
            std::string::npos)
      << Log();
  // The dump writes a blank after each element name, so "p " would turn up if the old paragraph
  // were still there.
  EXPECT_EQ(GXML_Dump(text).find("p "), std::string::npos) << GXML_Dump(text);
  GXML_Object* span = text->FindChild(u"span", 0);
  ASSERT_NE(span, nullptr) << GXML_Dump(text);
  EXPECT_TRUE(GAEB_String(span->GetText()).Equals(u"neu"));
}

TEST_F(TextConverterTest, XmlToRtfHandsDefaultsFirstAndTheImagesSwitch) {
  Use("recording");
  // The constructor argument 1 is the images switch; it comes back as the last argument of
  // gtcGxml2RtfL in the log.
  GXML_TextConverter converter(1);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  // The error text is there on purpose: the RTF must be returned all the same.
  Answer(u"", "{\\rtf1 ok}", u"<errors/>");
  EXPECT_TRUE(converter.XmlToRtf(GAEB_String(u"<p/>")).Equals("{\\rtf1 ok}"));
  // Set after a first conversion, so that the log holds one call without defaults and one with
  // them. The size 10.5 reaches the kit as the whole number 10, and the font name has its markup
  // characters written as character references, "&" as "&#x26;".
  converter.SetDefaults(GAEB_String(u"Arial & <Co>"), 10.5);
  EXPECT_TRUE(converter.XmlToRtf(GAEB_String(u"<p/>")).Equals("{\\rtf1 ok}"));
  const std::string log = Log();
  const std::size_t first = log.find("gtcGxml2RtfL(7,<p/>,1)\n");
  ASSERT_NE(first, std::string::npos) << log;
  const std::string defaults =
      "gtcGxml2RtfSetDefaults(7,<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
      "<gtcdefaults><gxml2rtf><fontsize>10</fontsize>"
      "<fontname>Arial &#x26; &#x3c;Co&#x3e;</fontname></gxml2rtf></gtcdefaults>)\n"
      "gtcGxml2RtfL(7,<p/>,1)\n";
  // Searching behind the first conversion makes sure that the defaults belong to the second one
  // and come directly before it.
  EXPECT_NE(log.find(defaults, first + 1), std::string::npos) << log;
  // The first mention of the defaults is the one just found, so none were sent before SetDefaults
  // was called.
  EXPECT_EQ(log.find("gtcGxml2RtfSetDefaults"), log.find(defaults, first + 1));
}

TEST_F(TextConverterTest, RtfToXmlStagesTheElement) {
  Use("recording");
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  Answer(u"<p><span>a</span></p>", "", u"<errors/>");
  // The answer is handed back as text, not parsed into nodes, and it is kept although the kit
  // reported errors.
  EXPECT_TRUE(converter.RtfToXml(GAEB_String("{\\rtf1 a}"), u"DetailTxt")
                  .Equals(u"<p><span>a</span></p>"));
  // The element name travels with the RTF in gtcRtfAddF. The inner switch is 1 while the
  // conversion kind is 0.
  EXPECT_NE(Log().find("gtcRtfAddF(7,{\\rtf1 a},DetailTxt)\ngtcRtf2gxmlSetInner(7,1)\n"
                       "gtcRtf2gxml(7,0)\n"),
            std::string::npos)
      << Log();
}

TEST_F(TextConverterTest, DescriptionExportConvertsLongAndOutlineText) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
  // The description holds two outline texts, "K" inside the complete text and "X" beside it, so
  // the log can show which one was converted.
  ASSERT_TRUE(description->ParseInnerXml(
      u"<CompleteText><DetailTxt><Text><p><span>L</span></p></Text></DetailTxt>"
      u"<OutlineText><OutlTxt><TextOutlTxt><span>K</span></TextOutlTxt></OutlTxt></OutlineText>"
      u"</CompleteText><OutlineText><OutlTxt><TextOutlTxt><span>X</span></TextOutlTxt></OutlTxt>"
      u"</OutlineText>"));
  GXML_TextConverter converter(1);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  // Both conversions get the same RTF, so the fields cannot tell them apart; the log has to show
  // which text went in.
  Answer(u"", "{\\rtf1 R}", nullptr);
  GAEB_Beschreibung text;
  EXPECT_TRUE(converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(description), &text));
  const std::string log = Log();
  EXPECT_NE(log.find("gtcGxml2RtfL(7,<DetailTxt>"), std::string::npos) << log;
  EXPECT_NE(log.find("<span>L</span>"), std::string::npos) << log;
  // The "1" closing the long-text call is the images switch. The outline call follows directly,
  // with no other kit call in between.
  EXPECT_NE(log.find(",1)\ngtcGxml2RtfK(7,<OutlineText>"), std::string::npos) << log;
  EXPECT_NE(log.find("<span>K</span>"), std::string::npos) << "the complete text's outline first";
  EXPECT_EQ(log.find("<span>X</span>"), std::string::npos) << log;
  EXPECT_STREQ(text.Langtext().GetNarrowValue(), "{\\rtf1 R}");
  EXPECT_STREQ(text.Kurztext().GetNarrowValue(), "{\\rtf1 R}");

  // Without a complete text the description's own outline text is taken.
  GXML_Object* outlineOnly = root.CreateChildByName(u"Description", nullptr);
  ASSERT_TRUE(outlineOnly->ParseInnerXml(
      u"<OutlineText><OutlTxt><TextOutlTxt><span>X</span></TextOutlTxt></OutlTxt></OutlineText>"));
  GAEB_Beschreibung other;
  EXPECT_TRUE(converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(outlineOnly), &other));
  EXPECT_NE(Log().find("gtcGxml2RtfK(7,<OutlineText><OutlTxt><TextOutlTxt><span>X</span>"),
            std::string::npos)
      << Log();
  // There is no DetailTxt here, so the long text must stay empty even though the kit still holds
  // an RTF answer.
  EXPECT_TRUE(other.m_Langtext.IsEmpty());
}

// Message 148 goes on the GAEB object once in a row; the RTF is used all the same.
TEST_F(TextConverterTest, FailedXmlToRtfIsReportedOnTheGaebObject) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
  ASSERT_TRUE(description->ParseInnerXml(
      u"<CompleteText><DetailTxt><Text><span>L</span></Text></DetailTxt></CompleteText>"));
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  Answer(u"", "{\\rtf1 R}", u"<errors><error>x</error></errors>");
  GAEB_Beschreibung owned;
  GAEB_Beschreibung* text = &owned;
  // The same conversion runs twice on one object; the loop below must then find a single message.
  converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(description), text);
  converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(description), text);
  int count = 0;
  // Walks the list of the GAEB object, not of the XML root: this direction reports on the object
  // that receives the text.
  for (const GAEB_Error* e = text->GetFirstMessage(); e; e = e->next) {
    ++count;
    EXPECT_EQ(e->index, 148);
    EXPECT_EQ(e->severity, 1);
    EXPECT_EQ(e->code, 24);
  }
  EXPECT_EQ(count, 1);
  // The error does not hold back the result: the long text carries the kit's RTF.
  EXPECT_STREQ(text->Langtext().GetNarrowValue(), "{\\rtf1 R}");
}

TEST_F(TextConverterTest, TextAdditionExportLeavesForeignChildrenOut) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* addText = root.CreateChildByName(u"AddText", nullptr);
  // The foreign element sits inside the detail text, between nodes that are converted, so it has
  // to be left out while its neighbours are kept.
  ASSERT_TRUE(addText->ParseInnerXml(
      u"<OutlineAddText><p><span>Kurz</span></p></OutlineAddText>"
      u"<DetailAddText><p><span>Lang</span></p><orvo:Notiz>intern</orvo:Notiz></DetailAddText>"));
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  converter.SetDefaults(GAEB_String(u"Arial"), 12);
  Answer(u"", "{\\rtf1 R}", nullptr);
  GAEB_ZusText text;
  EXPECT_TRUE(converter.AddTextXmlToRtf(static_cast<GXML_AddText*>(addText), &text));
  const std::string log = Log();
  // The content of DetailAddText goes to the kit under an FText root behind an XML declaration,
  // not under its own element name.
  const std::size_t call = log.find(
      "gtcGxml2RtfL(7,<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n\n<FText><p><span>Lang");
  ASSERT_NE(call, std::string::npos) << log;
  // The font defaults were set before this first conversion, so they must reach the kit ahead of
  // it.
  EXPECT_LT(log.find("gtcGxml2RtfSetDefaults"), call);
  EXPECT_EQ(log.find("intern"), std::string::npos) << log;
  EXPECT_EQ(log.find("Kurz"), std::string::npos) << "the outline text is not converted";
  EXPECT_STREQ(text.TextRTF().GetNarrowValue(), "{\\rtf1 R}");
  // The outline text becomes plain text without the kit, which explains why the log has no trace
  // of it.
  EXPECT_EQ(std::u16string(text.Text().GetWideValue()), u"Kurz");
}

// A kit call that throws answers 0 and leaves the out-parameters null: the conversion goes on
// with empty texts.
TEST_F(TextConverterTest, ThrowingKitCallsCountAsEmptyAnswers) {
  Use("recording");
  GXML_GAEB root;
  GXML_Object* description = root.CreateChildByName(u"Description", nullptr);
  GXML_TextConverter converter(0);
  ASSERT_TRUE(converter.Open(nullptr, u"3.1"));
  // A full answer with errors is set, so that the empty results below can come only from the
  // exception.
  Answer(u"<CompleteText/>", "{\\rtf1 x}", u"<errors/>");
  ThrowIn("gtcRtf2gxml");
  GAEB_Beschreibung text;
  text.Langtext() = u"x";
  EXPECT_EQ(converter.DescriptionRtfToXml(description, &text), description);
  EXPECT_EQ(description->GetChildArray(), nullptr);
  // The error text of the answer is not reported either, because the call that would have
  // delivered it threw.
  EXPECT_EQ(root.CountMessages(), 0);
  // The same rule in the other direction: XmlToRtf returns an empty text instead of the RTF that
  // was set.
  ThrowIn("gtcGxml2RtfL");
  EXPECT_TRUE(converter.XmlToRtf(GAEB_String(u"<p/>")).Equals(""));
}

// ---------------------------------------------------------------- plain text into RTF

TEST(TextConverterRtf, PlainTextToRtf) {
  struct Case {
    const char16_t* text;
    const char* rtf;
    const char16_t* readBack;  // what the long-text reader makes of the RTF
  };
  const Case cases[] = {
      {u"a\nb", "{\\rtf1\\ansi {a}\\line{b}}", u"a\r\nb"},
      {u"a\r\nb", "{\\rtf1\\ansi {a}\\line{b}}", u"a\r\nb"},
      {u"20 \u20AC", "{\\rtf1\\ansi {20 \\u8364;}}", u"20 \u20AC"},
      {u"\u20AC 20", "{\\rtf1\\ansi {\\u8364; 20}}", u"\u20AC 20"},
      {u"C:\\Bau {Pos}", "{\\rtf1\\ansi {C:\\\\Bau \\{Pos\\}}}", u"C:\\Bau {Pos}"},
      {u"", "{\\rtf1\\ansi {}}", u""},
  };
  for (const Case& c : cases) {
    GAEB_String rtf = GXML_PlainTextToRtf(GAEB_String(c.text));
    EXPECT_STREQ(rtf.GetNarrow(), c.rtf);
    // The way back goes through the model's reader, so the escapes are checked for meaning as well
    // as for spelling.
    GAEB_String back = GAEB_RtfToPlainText(GAEB_String(rtf).GetWide());
    EXPECT_EQ(std::u16string(back.GetWide()), std::u16string(c.readBack)) << c.rtf;
  }
  // A character of the upper half of Latin-1 is one byte.
  GAEB_String umlaut = GXML_PlainTextToRtfGroup(GAEB_String(u"\u00FC"));
  EXPECT_STREQ(umlaut.GetNarrow(), "{\xFC}");
}

// Runs of plain characters between reserved ones, wherever those stand: first, last, side by
// side, alone; the last byte of Latin-1 and the first character past it.
TEST(TextConverterRtf, PlainGroupsEscapeReservedCharactersWhereverTheyStand) {
  const struct {
    const char16_t* text;
    const char* group;
  } cases[] = {
      {u"{", "{\\{}"},
      {u"}x", "{\\}x}"},
      {u"x\\", "{x\\\\}"},
      {u"\\{}", "{\\\\\\{\\}}"},
      {u"\r", "{}"},
      {u"\r\r\n", "{}\\line{}"},
      {u"\n\n", "{}\\line{}\\line{}"},
      {u"ab\ncd\n", "{ab}\\line{cd}\\line{}"},
      {u"\tTab\t", "{\tTab\t}"},
      {u"\u00FF\u0100", "{\xFF\\u256;}"},
      {u"\u0100\u0100x", "{\\u256;\\u256;x}"},
      {u"a{b}c\\d\ne\u20ACf", "{a\\{b\\}c\\\\d}\\line{e\\u8364;f}"},
  };
  for (const auto& c : cases) {
    GAEB_String group = GXML_PlainTextToRtfGroup(GAEB_String(c.text));
    EXPECT_STREQ(group.GetNarrow(), c.group) << Ascii(GAEB_String(c.text));
  }
  // A long text of many runs: each byte once, in order.
  std::u16string text;
  // Each line feed closes one group and opens the next. The text ends with a line feed, so the
  // last group is empty and gets its closing brace after the loop.
  std::string expected = "{";
  for (int i = 0; i < 500; ++i) {
    text += u"Beton C25/30 {Pos}\n";
    expected += "Beton C25/30 \\{Pos\\}}\\line{";
  }
  expected += "}";
  EXPECT_EQ(std::string(GXML_PlainTextToRtfGroup(GAEB_String(text.c_str())).GetNarrow()), expected);
}

// The group read in blocks of units gives what one character at a time gives, wherever a run
// ends within a block or at its edge: a run begins behind each special unit, so the specials
// at each of 24 places start runs at every place of a block too.
TEST(TextConverterRtf, PlainGroupsReadInBlocksAsCharacterByCharacter) {
  // The plain rule as a yardstick, one unit at a time: drop CR, split at LF, escape the three
  // reserved characters, copy units up to 0xFF as one byte and write higher ones as decimal
  // numbers.
  const auto byCharacter = [](std::u16string_view text) {
    std::string out = "{";
    for (const char16_t c : text) {
      if (c == u'\r') continue;
      if (c == u'\n') {
        out += "}\\line{";
      } else if (c == u'\\' || c == u'{' || c == u'}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c <= 0xFF) {
        out += static_cast<char>(c);
      } else {
        out += "\\u" + std::to_string(static_cast<unsigned>(c)) + ";";
      }
    }
    return out + "}";
  };
  // Each special unit lands on every place of a block of eight, alone and in pairs.
  const char16_t specials[] = {u'\r', u'\n', u'\\', u'{', u'}', 0x0100, 0x20AC, 0xFF00, 0x5C7B};
  // Units that must pass through as single bytes although some lie close to a special one: "z" and
  // "|" are the direct neighbours of "{" in the code table, and 0x00FF is the highest that fits
  // into a byte.
  const char16_t plains[] = {u'x', 0x00FF, 0x0080, 0x007F, u'\t', 0x0001, u'|', u'z'};
  std::vector<std::u16string> texts;
  for (const char16_t special : specials) {
    for (std::size_t at = 0; at < 24; ++at) {
      std::u16string text(40, u'a');
      text[at] = special;
      texts.push_back(text);
      // Nine places on is one block of eight and one place more, so the second special falls on
      // another place in a later block. The largest index is 23 + 9 = 32, inside the 40 units.
      text[at + 9] = special;
      texts.push_back(text);
      // Cut right behind the first special unit, so the text ends with it and no run follows. The
      // lengths go from 1 to 24.
      texts.push_back(text.substr(0, at + 1));
    }
  }
  for (const char16_t plain : plains) texts.push_back(std::u16string(37, plain) + u"}" + std::u16string(9, plain));
  texts.push_back(u"");
  // Nothing but reserved characters: every unit is escaped and no plain run lies between them.
  texts.push_back(std::u16string(64, u'{'));
  // Runs longer than the converter's pieces, and line ends of CR alone, CR LF and CR CR LF.
  texts.push_back(std::u16string(300, u'\u00E4') + u"\r\n" + std::u16string(520, u'b') + u"\r");
  // The lone CR between "b" and "c" vanishes without a line break, so they stand together as "bc",
  // while the CR LF pairs give one break each.
  texts.push_back(u"a\r\r\nb\rc\n\r\n\r" + std::u16string(257, u'd'));
  for (const std::u16string& text : texts) {
    EXPECT_EQ(std::string(GXML_PlainTextToRtfGroup(GAEB_String(text.c_str())).GetNarrow()),
              byCharacter(text))
        << Ascii(GAEB_String(text.c_str()));
  }
}

TEST(TextConverterRtf, IsRtfText) {
  EXPECT_TRUE(GXML_IsRtfText(u"{\\rtf1\\ansi x}"));
  // The mark may stand behind up to four other characters, and case does not matter: here CR, LF
  // and two blanks come first. Five blanks in the next line are one too many, and "{\rtf" without
  // a digit is no mark.
  EXPECT_TRUE(GXML_IsRtfText(u"\r\n  {\\RTF1 x}"));
  EXPECT_FALSE(GXML_IsRtfText(u"     {\\rtf1 x}"));
  EXPECT_FALSE(GXML_IsRtfText(u"{\\rtf"));
  EXPECT_FALSE(GXML_IsRtfText(nullptr));
}

// The answer from the first characters is the answer from the whole text: short texts, marks
// at each place the search reaches and one past it, case, line breaks and long texts behind.
TEST(TextConverterRtf, RtfStartAnswersAsTheWholeText) {
  const std::u16string tail(3000, u'x');
  const std::u16string starts[] = {u"",          u"{",          u"{\\rtf",        u"{\\rtf1",
                                   u"{\\RtF1",    u"x{\\rtf1",    u"\r\n{\\rtf1",    u"1234{\\rtf1",
                                   u"12345{\\rtf1", u"    {\\rtf1", u"     {\\rtf1",   u"{\\rtf2",
                                   u"{{\\rtf1",    u"\t{\\rtf1 x", u"{\\rtf1\\ansi}", u"\u00e4{\\rtf1"};
  // Counts the texts taken as RTF, so that the comparison cannot pass by both functions answering
  // no to everything.
  int rtf = 0;
  for (const std::u16string& start : starts) {
    // Each start is tried alone, with one blank behind it and with 3000 characters behind it; a
    // short look at the beginning must not depend on what follows or read past a text that ends
    // early.
    for (const std::u16string& text : {start, start + u" ", start + tail}) {
      EXPECT_EQ(GXML_IsRtfStart(text.c_str()), GXML_IsRtfText(text.c_str())) << Ascii(GAEB_String(text.c_str()));
      rtf += GXML_IsRtfText(text.c_str());
      // The same text held narrow, as a long-text field answers for it.
      GAEB_String narrow(text.c_str());
      GAEB_LVText field;
      field.SetNarrowValue(narrow.GetNarrow());
      // Makes sure the field really holds the text narrow; otherwise the narrow function would get
      // no narrow text to judge.
      ASSERT_TRUE(field.GetValue() && field.GetValue()->IsNarrow());
      EXPECT_EQ(GXML_IsNarrowRtfStart(field.GetValue()->GetNarrow()), field.IsRtf())
          << Ascii(GAEB_String(text.c_str()));
    }
  }
  EXPECT_GT(rtf, 10);
  EXPECT_FALSE(GXML_IsRtfStart(nullptr));
  EXPECT_FALSE(GXML_IsNarrowRtfStart(nullptr));
}

// The complement layout: "TB" + label around the complement, "Feld" + number around its body,
// which the long-text reader turns back into the bracket form.
TEST(TextConverterRtf, ComplementsBecomeBookmarks) {
  GAEB_LVText field;
  field = u"Beton [TB01 Fabrikat: [.....] liefern] und [TA02 [C25/30] ]einbauen";
  GAEB_String rtf = GXML_TextComplementsToRtf(field);
  const std::string text = rtf.GetNarrow();
  // Each complement is one bookmark pair around its caption, body and tail, with a second pair
  // around the body alone. The Feld numbers count the complements in order and do not follow the
  // labels: TB01 holds Feld1 and TA02 holds Feld2.
  EXPECT_EQ(text,
            "{\\rtf1\\ansi {Beton }{\\bkmkstart TB01}{ Fabrikat: }{\\bkmkstart Feld1}{.....}"
            "{\\bkmkend Feld1}{ liefern}{\\bkmkend TB01}{ und }{\\bkmkstart TA02}{ }"
            "{\\bkmkstart Feld2}{C25/30}{\\bkmkend Feld2}{ }{\\bkmkend TA02}{einbauen}}");
  bool bidder = false;
  GAEB_String plain = GAEB_RtfToPlainText(GAEB_String(rtf).GetWide(), &bidder);
  // One bidder's complement in the text, TB01, is enough to set the flag.
  EXPECT_TRUE(bidder);
  GAEB_LVText back;
  back = plain.GetWide();
  GAEB_TextComplements& parts = back.GetTextComplements();
  // Plain text and complements alternate: "Beton ", TB01, " und ", TA02, "einbauen". That makes
  // five parts, with the complements at 1 and 3.
  ASSERT_EQ(parts.GetCount(), 5) << Ascii(plain);
  EXPECT_TRUE(parts.IsBidder(1));
  EXPECT_EQ(std::u16string(parts.GetMarkLabel(1)), u"01");
  EXPECT_EQ(std::u16string(parts.GetText(1)), u".....");
  EXPECT_FALSE(parts.IsBidder(3));
  EXPECT_EQ(std::u16string(parts.GetMarkLabel(3)), u"02");
  EXPECT_EQ(std::u16string(parts.GetText(3)), u"C25/30");
}

// The answers remembered for the kit's names are those of the lookups they stand for, for
// every element class and its members (long names included), names in other case and unknown
// ones: asked from names of their own, asked again, asked as constant names, and asked from one
// buffer rewritten for every name, as a kit that copies each name to the same place hands them
// over. An answer kept for a constant name is taken by address only when asked as such again.
TEST(TextConverterNames, AnswersAreThoseOfTheLookupsByName) {
  GXML_MarkupNames names;
  std::u16string buffer;
  // Room for 256 units up front lets the buffer take each name without moving, so different names
  // appear at one address.
  buffer.reserve(256);
  const char16_t* const shared = buffer.c_str();
  // Changes ASCII letters only, which gives each name a second spelling for the lookups that
  // ignore case.
  const auto upper = [](std::u16string text) {
    for (char16_t& c : text)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return text;
  };
  int members = 0, attributes = 0;
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    // Classes that are no elements or cannot be created have no node to ask with and are passed
    // over.
    if (!info->isElement || !info->create) continue;
    std::unique_ptr<GXML_Object> node(info->create());
    std::vector<std::u16string> asked{u"Unknown", u"p", u"span", u"Text"};
    for (const GXML_MemberInfo& member : info->members) {
      asked.emplace_back(member.name);
      asked.push_back(upper(member.name));
    }
    // The second round asks for names already answered, so it checks the remembered answers
    // against fresh lookups.
    for (int round = 0; round < 2; ++round) {
      for (const std::u16string& name : asked) {
        const GXML_MemberInfo* expected = GXML_FindMemberByName(*info, name.c_str());
        EXPECT_EQ(names.Member(node.get(), name.c_str(), false), expected) << Ascii(name.c_str());
        // The last argument is the caller's promise that the name at this address does not change.
        // The answer must be the same with and without it.
        EXPECT_EQ(names.Member(node.get(), name.c_str(), true), expected) << Ascii(name.c_str());
        buffer = name;
        // If the buffer had moved, the test would no longer show one address carrying changing
        // names.
        ASSERT_EQ(buffer.c_str(), shared);
        EXPECT_EQ(names.Member(node.get(), shared, false), expected) << Ascii(name.c_str());
        members += expected != nullptr;
      }
    }
    std::vector<std::u16string> attributeNames{u"xmlns", u"XmlNS", u"xmlns:x", u"style",
                                               u"Unknown"};
    for (const char16_t* declared : info->attributes) {
      attributeNames.emplace_back(declared);
      attributeNames.push_back(upper(declared));
    }
    for (const std::u16string& name : attributeNames) {
      // First from the name's own address, then from the shared buffer, then from its own address
      // again, by which time the buffer has been asked in between.
      for (const bool inBuffer : {false, true, false}) {
        buffer = name;
        const char16_t* asked = inBuffer ? shared : name.c_str();
        const GXML_MarkupNames::AttributeFacts facts = names.Attribute(node.get(), asked, false);
        EXPECT_EQ(facts.pooled, GAEB_NamePool::Intern(name.c_str())) << Ascii(name.c_str());
        EXPECT_EQ(facts.declared, node->LookupAttribute(name.c_str()) != nullptr)
            << Ascii(name.c_str());
        // The two facts differ on purpose. "XmlNS" is the xmlns attribute ignoring case but does
        // not contain the lower-case text; "xmlns:x" contains it but is not the attribute itself.
        EXPECT_EQ(facts.xmlns, upper(name) == u"XMLNS") << Ascii(name.c_str());
        EXPECT_EQ(facts.mentionsXmlns, name.find(u"xmlns") != std::u16string::npos)
            << Ascii(name.c_str());
        attributes += facts.declared;
      }
    }
  }
  // The table was walked: members and declared attributes were found.
  EXPECT_GT(members, 0);
  EXPECT_GT(attributes, 0);
  // A node without class (a foreign element) has no members and declares no attribute.
  GXML_Object foreign;
  EXPECT_EQ(names.Member(&foreign, u"p", true), nullptr);
  EXPECT_FALSE(names.Attribute(&foreign, u"style", true).declared);
  // A buffer asked once as a constant name and then rewritten: asked without that promise, its
  // characters are read again.
  GXML_p p;
  // The lookup table of the class p gives the expected answer for "span" below.
  const GXML_ClassInfo& info = *p.Info();
  // The same sequence for members and for attributes, as each has its own remembered answers to go
  // stale.
  for (const bool attribute : {false, true}) {
    buffer = attribute ? u"style" : u"span";
    if (attribute)
      EXPECT_TRUE(names.Attribute(&p, shared, true).declared);
    else
      EXPECT_EQ(names.Member(&p, shared, true), GXML_FindMemberByName(info, u"span"));
    // Same length and same address, with only the last letter changed: an answer remembered by
    // address alone would still say that "span" or "style" was asked.
    buffer = attribute ? u"stylo" : u"spam";
    ASSERT_EQ(buffer.c_str(), shared);
    if (attribute)
      EXPECT_FALSE(names.Attribute(&p, shared, false).declared);
    else
      EXPECT_EQ(names.Member(&p, shared, false), nullptr);
  }
}

}  // namespace
