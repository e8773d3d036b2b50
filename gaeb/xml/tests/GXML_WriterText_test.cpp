// The writer's wide-text output: ToXmlString and GetInnerXml, as the text converter and the
// application take XML texts out of the model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Writer.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

std::string Utf8(const GAEB_String& text) {
  GAEB_String copy(text);
  return platform::ToUtf8(copy.GetWide());
}

// A long text as the reader builds it from XML: mixed content, attributes, sections.
constexpr char16_t kDetail[] =
    u"<Text><p style=\"x\">Boden &amp; Fels<br/>lösen, <span>Klasse 3&lt;5</span> nach "
    u"DIN.</p><p><![CDATA[a < b ]]><!-- intern --></p><orvo:Note/></Text>";

struct WrittenDocument {
  std::unique_ptr<GXML_GAEB> root = std::make_unique<GXML_GAEB>();
  GXML_Object* detail = nullptr;
  WrittenDocument() {
    GXML_BoQ* boq = root->AddAward()->AddBoQ();
    GXML_Object* body = boq->AddBoQBody()->AddItemlist()->AddItem()->AddDescription()
                            ->AddCompleteText()->AddDetailTxt();
    detail = body;
    EXPECT_TRUE(detail->ParseInnerXml(kDetail));
  }
};

TEST(GxmlWriterText, ToXmlStringWritesMixedContentSectionsAndEscapes) {
  WrittenDocument doc;
  GAEB_String out;
  doc.detail->ToXmlString(out);
  EXPECT_EQ(Utf8(out),
            "<DetailTxt><Text><p style=\"x\">Boden &#x26; Fels<br/>lösen, <span>Klasse "
            "3&#x3c;5</span> nach DIN.</p><p><![CDATA[a < b ]]><!--  intern  --></p>"
            "<orvo:Note/></Text></DetailTxt>");
}

TEST(GxmlWriterText, DeclarationAndNamespacesGoIntoTheFirstStartTag) {
  WrittenDocument doc;
  doc.root->SetAttribute(u"xmlns:orvo", u"urn:tendiro");
  GAEB_String out;
  doc.detail->ToXmlString(out, true, true, false);
  const std::string text = Utf8(out);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n\n<DetailTxt "
                       "xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\" "
                       "xmlns:orvo=\"urn:tendiro\"><Text>",
                       0),
            0u)
      << text;
  // The document root keeps a declaration of every prefix in the list.
  EXPECT_EQ(std::u16string(doc.root->GetAttribute(u"xmlns:orvo")), u"urn:tendiro");

  // An empty element takes the declarations in front of "/>"; a prefix declared nowhere is
  // its own namespace name.
  GXML_Object* note = doc.detail->FindChild(u"Text", 0)->FindChild(u"Note", 0);
  ASSERT_NE(note, nullptr);
  GXML_GAEB bare;
  GXML_Object* lone = bare.CreateQualifiedChild(u"x:Lone", nullptr);
  lone->ToXmlString(out, false, true, false);
  EXPECT_EQ(Utf8(out), "<x:Lone xmlns=\"unknown\" xmlns:x=\"x\"/>");
}

TEST(GxmlWriterText, GaebOnlyLeavesOutForeignElements) {
  WrittenDocument doc;
  GAEB_String out;
  doc.detail->ToXmlString(out, false, false, true);
  EXPECT_EQ(Utf8(out).find("orvo"), std::string::npos);
  EXPECT_NE(Utf8(out).find("<p style"), std::string::npos);
}

TEST(GxmlWriterText, InnerXmlIsTheChildrenWithoutTheNodesOwnTags) {
  WrittenDocument doc;
  GXML_Object* text = doc.detail->FindChild(u"Text", 0);
  GAEB_String inner = doc.detail->GetInnerXml(false);
  GAEB_String whole;
  text->ToXmlString(whole);
  EXPECT_EQ(Utf8(inner), Utf8(whole));

  // Only foreign children: nothing when they are omitted.
  GXML_Object holder;
  holder.CreateQualifiedChild(u"orvo:ItemUndo", u"1");
  holder.CreateChildByName(u"Unknown", u"2");
  EXPECT_EQ(Utf8(holder.GetInnerXml(true)), "");
  EXPECT_EQ(Utf8(holder.GetInnerXml(false)), "<orvo:ItemUndo>1</orvo:ItemUndo><Unknown>2</Unknown>");
}

TEST(GxmlWriterText, TheInnerXmlOfANodeParsesBackIntoTheSameTree) {
  WrittenDocument doc;
  GAEB_String inner = doc.detail->GetInnerXml(false);
  GXML_GAEB other;
  GXML_Object* copy = other.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddItem()
                          ->AddDescription()->AddCompleteText()->AddDetailTxt();
  ASSERT_TRUE(copy->ParseInnerXml(inner));
  // The comment's blanks are the writer's: the comment is read back with them.
  std::string expected = GXML_Dump(doc.detail);
  std::string actual = GXML_Dump(copy);
  const std::string was = "\" intern \"", now = "\"  intern  \"";
  const std::size_t at = expected.find(was);
  ASSERT_NE(at, std::string::npos) << expected;
  expected.replace(at, was.size(), now);
  EXPECT_EQ(actual, expected);
}

TEST(GxmlWriterText, PrettyPrintEndsLinesAsTheWideFormDoes) {
  GXML_GAEB root;
  root.SetOptions(u"xmlPrettyPrintOn");
  GXML_Object* a = root.CreateChildByName(u"A", nullptr);
  a->CreateChildByName(u"B", u"b");
  a->CreateChildByName(u"C", nullptr);
  a->AddComment()->SetText(u"c");
  GAEB_String out;
  a->ToXmlString(out);
  EXPECT_EQ(Utf8(out), "<A>\r\n<B>b</B>\r\n<C/>\r\n<!-- c -->\n</A>\n");
}

// Characters XML does not allow leave the text with a warning; the text stays well-formed.
TEST(GxmlWriterText, ControlCharactersAreDroppedWithAWarning) {
  GXML_GAEB root;
  GXML_Object* a = root.CreateChildByName(u"A", nullptr);
  a->SetText(u"x\x01y\tz\x1f");
  a->SetAttribute(u"k", u"v\x02");
  GXML_Object* cdata = a->AddCDATA();
  cdata->SetText(u"]]>\x0b");
  GXML_Object* comment = a->AddComment();
  comment->SetText(u"a--b---c\x7");
  GAEB_String out;
  a->ToXmlString(out);
  EXPECT_EQ(Utf8(out), "<A k=\"v\">xy\tz<![CDATA[]]]]><![CDATA[>]]><!-- a- -b- - -c --></A>");
  EXPECT_EQ(GXML_MessageList(root),
            "2 18 149 0:0 | 0x02\n"
            "2 18 149 0:0 | 0x0B\n"
            "2 18 149 0:0 | 0x07\n");
}

}  // namespace
