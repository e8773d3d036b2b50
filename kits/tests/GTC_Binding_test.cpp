// The binding builds converted text from the kit's markup events: over the whole RTF corpus the
// nodes, their texts (also whether held narrow or wide), positions and the messages must be
// exactly those that reading the kit's markup text gives, in each way the program converts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "kits/tests/GTC_RtfCorpus.h"
#include "platform/codepage.h"

namespace {

// What GXML_Dump leaves out: each node's position and whether its text is held wide.
std::string Positions(GXML_Object* node) {
  std::string out;
  std::vector<GXML_Object*> stack{node};
  while (!stack.empty()) {
    GXML_Object* n = stack.back();
    stack.pop_back();
    out += std::to_string(n->GetLine()) + ":" + std::to_string(n->GetColumn()) +
           (n->GetTextObject().IsWide() ? "w " : "n ");
    if (const GAEB_ChildArray* children = n->GetChildArray())
      for (int i = children->Count() - 1; i >= 0; --i)
        if (GXML_Object* child = GXML_AsXml(children->GetAt(i))) stack.push_back(child);
  }
  return out;
}

std::string Everything(GXML_Object* node) {
  GAEB_String xml;
  node->ToXmlString(xml, false, false, false);
  return GXML_Dump(node) + Positions(node) + "\n" + platform::ToUtf8(xml.GetWide());
}

// One way of converting: its own document and converter, the events on or off for its calls.
struct Way {
  explicit Way(bool preserve) : converter(0) {
    root.GetOptions().xmlPreserve = preserve;
    body = root.CreateChildByName(u"BoQBody", nullptr);
  }
  GXML_GAEB root;
  GXML_TextConverter converter;
  GXML_Object* body;
};

enum class Form { Detail, Outline, AddText };

std::string Convert(Way& way, bool events, Form form, const std::string& rtf) {
  GXML_UseConverterKitEvents(events);
  const GAEB_String source(rtf.c_str());
  if (form == Form::AddText) {
    GXML_Object* target = way.body->CreateChildByName(u"AddText", nullptr);
    GAEB_ZusText text;
    text.Text() = GAEB_String(source).GetWide();
    text.TextRTF() = GAEB_String(source).GetWide();
    way.converter.AddTextRtfToXml(target, &text);
    return Everything(target);
  }
  GXML_Object* target = way.body->CreateChildByName(u"Description", nullptr);
  GAEB_Beschreibung text;
  if (form == Form::Detail) {
    text.Langtext() = GAEB_String(source).GetWide();
  } else {
    text.Kurztext() = GAEB_String(source).GetWide();
    text.Langtext() = u"Stahlbeton C25/30";
  }
  way.converter.DescriptionRtfToXml(target, &text);
  return Everything(target);
}

class GtcBinding : public ::testing::Test {
 protected:
  void SetUp() override { GXML_SetConverterKitSearchPath(GTC_KIT_DIR); }
  void TearDown() override {
    GXML_UseConverterKitEvents(true);
    GXML_SetConverterKitSearchPath("");
  }
};

TEST_F(GtcBinding, OurKitHandsOverEvents) {
  GXML_ConverterKit kit;
  ASSERT_TRUE(kit.Load());
  EXPECT_TRUE(kit.HasRtf2gxmlEvents());
}

TEST_F(GtcBinding, EventsBuildWhatReadingTheMarkupBuilds) {
  const std::vector<std::string> inputs = gtc_test::RtfCorpus();
  for (const bool preserve : {true, false}) {
    Way read(preserve), built(preserve);
    ASSERT_TRUE(read.converter.Open(&read.root, u"3.1"));
    ASSERT_TRUE(built.converter.Open(&built.root, u"3.1"));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      for (const Form form : {Form::Detail, Form::Outline, Form::AddText}) {
        const std::string expected = Convert(read, false, form, inputs[i]);
        const std::string actual = Convert(built, true, form, inputs[i]);
        ASSERT_EQ(expected, actual) << "input " << i << ", form " << static_cast<int>(form)
                                    << (preserve ? "" : ", blanks not kept") << ":\n"
                                    << inputs[i].substr(0, 2000);
        ASSERT_EQ(read.root.CountMessages(), built.root.CountMessages())
            << "input " << i << ", form " << static_cast<int>(form) << ":\n"
            << inputs[i].substr(0, 2000);
      }
    }
    // Bad texts are among them: their messages are the same, word for word and in order.
    EXPECT_GT(read.root.CountMessages(), 10);
    EXPECT_EQ(GXML_MessageList(read.root), GXML_MessageList(built.root));
  }
}

}  // namespace
