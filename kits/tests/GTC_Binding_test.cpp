// The binding builds converted text from the kit's markup events: over the whole RTF corpus the
// nodes, their texts (also whether held narrow or wide), positions and the messages must be
// exactly those that reading the kit's markup text gives, in each way the program converts.
// A plain long text handed to the kit as its parts must give what its RTF gives, also where the
// binding builds it from the parts without the kit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_TextComplements.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "kits/tests/GTC_RtfCorpus.h"
#include "platform/codepage.h"

namespace {

std::string Everything(GXML_Object* node) {
  GAEB_String xml;
  node->ToXmlString(xml, false, false, false);
  return GXML_Dump(node) + GXML_PositionsDump(node) + "\n" + platform::ToUtf8(xml.GetWide());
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

// A part of a plain long text: text, or a complement.
struct PlainSpec {
  bool complement = false;
  bool bidder = false;
  std::u16string text, label, caption, tail;
};
using PlainLayout = std::vector<PlainSpec>;

PlainSpec PlainText(std::u16string text) { return {false, false, std::move(text), {}, {}, {}}; }
PlainSpec Complement(bool bidder, std::u16string label, std::u16string caption, std::u16string body,
                     std::u16string tail) {
  return {true, bidder, std::move(body), std::move(label), std::move(caption), std::move(tail)};
}

// Texts with what the RTF of a plain text escapes or takes apart: line ends, blanks, tabs, the
// RTF reserves, umlauts, the bytes the code page reads otherwise, characters beyond it (one half
// of a pair alone too), control characters, long lines. Those from `few` on go into two layouts
// only (PlainLayouts 0 and 3).
std::vector<std::u16string> PlainTexts(std::size_t& few) {
  std::vector<std::u16string> texts = {u"",
                                       u"Beton C25/30",
                                       u"Zeile 1\r\nZeile 2\r\nZeile 3",
                                       u"\n",
                                       u"\r\n\r\n",
                                       u"\r",
                                       u"a\n\nb\r\n\r\n\r\nc",
                                       u"a\rb",
                                       u"x\r\n",
                                       u"\r\ny",
                                       u"  vorn und hinten  ",
                                       u" ",
                                       u"\t",
                                       u"\tTab\tmitten\t",
                                       u"C:\\Bau\\{Pos}\\",
                                       u"{",
                                       u"}",
                                       u"\\",
                                       u"\\line",
                                       u"\\u8364;",
                                       u"{\\rtf1\\ansi x}",
                                       u"Ma\u00DFe \u00E4\u00F6\u00FC \u00C4\u00D6\u00DC",
                                       u"\u20AC 5 \u2013 \u201EZoll\u201C \u2264 3 \u4E2D",
                                       u"\x0080\x0081\x008D\x008F\x0090\x009D\x009F\x00A0\x00FF",
                                       u"\x0001\x0002\x001F x \x007F",
                                       u"\xD83D\xDE00 Smiley",
                                       u"\xD800 halb",
                                       u"\xFFFF\xFFFE",
                                       u"\x0085\x000B\x000C",
                                       u"1;2 \x0100; 3",
                                       u"a & b < c > d \"q\" 'e'",
                                       u"   \n \r\n\r  \n",
                                       u"x\r\r\ny\r",
                                       u"\x007F\x00A0\x00A4\x00FF\x0100 \x00AD"};
  few = texts.size();
  std::u16string line;
  for (int i = 0; i < 6000; ++i) line += static_cast<char16_t>(u"Ab\u00E4{ \\}\u20AC\t9"[i % 10]);
  texts.push_back(line);
  texts.push_back(std::u16string(70000, u'x') + u"\r\n" + std::u16string(3000, u'\u00FC'));
  for (const char16_t c : {u'\\', u'{', u'}', u'\u00E4', u'\u20AC', u'\x0085', u'\t', u'\x0001',
                           u'\x001F', u'\u4E2D', u'\xD83D', u'\n', u'\r', u' '}) {
    const std::u16string one(1, c);
    texts.push_back(one + u"Text");
    texts.push_back(u"Te" + one + u"xt");
    texts.push_back(u"Text" + one);
  }
  return texts;
}

// Layouts of the parts around a text, with complements of both kinds: labels with awkward
// characters (kept as they are from 100 on), longer than the reader keeps or just as long,
// empty captions and tails, complements side by side, at the start and at the end, text parts
// side by side.
std::vector<PlainLayout> PlainLayouts(const std::u16string& t) {
  const std::u16string longLabel = u"100" + std::u16string(80, u'\u00E4') + u"{x}";
  const std::u16string label62 = u"5" + std::u16string(60, u'\u00E4') + u"\u20AC";
  return {
      {PlainText(t)},
      {PlainText(t), PlainText(t)},
      {Complement(false, u"1", t, t, t)},
      {PlainText(t), Complement(false, u"01", u"Farbe ", t, u" Ende"), PlainText(t),
       Complement(true, u"2", t, u"Angebot", u""), PlainText(t)},
      {Complement(false, u"100\\{}\u00E4\u20AC\t x", u"", t, u""),
       Complement(true, u"123\u00DF\u4E2D\xD800", u"", u"", u""), PlainText(u"\n")},
      {PlainText(u"Vorher\r\n"), Complement(true, longLabel, t, u"", t),
       Complement(false, u"101\r5", u"", u"", u""), PlainText(t)},
      {PlainText(t), Complement(false, u"102\nx", t, t, t), PlainText(t)},
      {Complement(false, u"", u"", u"", u""), Complement(true, u"A", u"\n", u"\n", u"\n")},
      {PlainText(u"an"), PlainText(t), PlainText(u"  "), Complement(true, u"4\r", u" ", t, u"  "),
       Complement(false, label62 + u"x", u"", t, u""), Complement(true, label62, t, u"", t),
       PlainText(u"\r"), PlainText(t)},
      {PlainText(t), Complement(false, u"3\"&<>", t, t, t)},
  };
}

// Sets the parts of a plain long-text field, which must hold text for the conversion to take it.
void SetPlainParts(GAEB_LVText& field, const PlainLayout& layout) {
  field = u"x";
  GAEB_TextComplements& list = field.GetTextComplements();
  list.ClearParts();
  for (const PlainSpec& spec : layout) {
    if (!spec.complement) {
      list.SetText(list.AddTextPart(), spec.text.c_str());
      continue;
    }
    const int i = list.AddComplement();
    list.SetKind(i, spec.bidder ? 'B' : 'A');
    list.SetMarkLabel(i, spec.label.c_str());
    list.SetCaption(i, spec.caption.c_str());
    list.SetText(i, spec.text.c_str());
    list.SetTail(i, spec.tail.c_str());
  }
}

enum class PlainForm { Detail, Outline, Both, RtfOutline };

std::string ConvertPlain(Way& way, bool plain, bool events, PlainForm form,
                         const PlainLayout& layout) {
  GXML_UseConverterKitPlainTexts(plain);
  GXML_UseConverterKitEvents(events);
  GXML_Object* target = way.body->CreateChildByName(u"Description", nullptr);
  GAEB_Beschreibung text;
  if (form != PlainForm::Outline) SetPlainParts(text.Langtext(), layout);
  if (form == PlainForm::Outline || form == PlainForm::Both) SetPlainParts(text.Kurztext(), layout);
  if (form == PlainForm::RtfOutline) text.Kurztext() = u"{\\rtf1\\ansi {\\b fett} {\\i x}}";
  way.converter.DescriptionRtfToXml(target, &text);
  return Everything(target);
}

class GtcBinding : public ::testing::Test {
 protected:
  void SetUp() override { GXML_SetConverterKitSearchPath(GTC_KIT_DIR); }
  void TearDown() override {
    GXML_UseConverterKitEvents(true);
    GXML_UseConverterKitPlainTexts(true);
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

TEST_F(GtcBinding, OurKitTakesPlainTextsAsTheirParts) {
  GXML_ConverterKit kit;
  ASSERT_TRUE(kit.Load());
  EXPECT_TRUE(kit.HasPlainAdd());
}

TEST_F(GtcBinding, PlainPartsGiveWhatTheirRtfGives) {
  std::size_t few = 0;
  const std::vector<std::u16string> texts = PlainTexts(few);
  GXML_ConverterKit kit;
  ASSERT_TRUE(kit.Load());
  const int handle = kit.ConvCreate(0);
  ASSERT_NE(handle, 0);
  int taken = 0, refused = 0;
  for (const bool preserve : {true, false}) {
    Way rtf(preserve), parts(preserve);
    ASSERT_TRUE(rtf.converter.Open(&rtf.root, u"3.1"));
    ASSERT_TRUE(parts.converter.Open(&parts.root, u"3.1"));
    for (std::size_t t = 0; t < texts.size(); ++t) {
      const std::vector<PlainLayout> layouts = PlainLayouts(texts[t]);
      for (std::size_t l = 0; l < layouts.size(); ++l) {
        if (t >= few && l != 0 && l != 3) continue;
        // The kit takes the parts unless a label holds a line feed, which ends its bookmark.
        bool feed = false;
        std::vector<gtcPlainPart> given;
        for (const PlainSpec& spec : layouts[l]) {
          feed = feed || spec.label.find(u'\n') != std::u16string::npos;
          given.push_back({spec.complement, spec.bidder, spec.text.c_str(), spec.label.c_str(),
                           spec.caption.c_str(), spec.tail.c_str()});
        }
        EXPECT_EQ(kit.PlainAdd(handle, 1, given.data(), static_cast<int>(given.size())),
                  feed ? 0 : 1)
            << "text " << t << ", layout " << l;
        (feed ? refused : taken) += 1;
        for (const PlainForm form :
             {PlainForm::Detail, PlainForm::Outline, PlainForm::Both, PlainForm::RtfOutline}) {
          for (const bool events : {true, false}) {
            const std::string expected = ConvertPlain(rtf, false, events, form, layouts[l]);
            const std::string actual = ConvertPlain(parts, true, events, form, layouts[l]);
            ASSERT_EQ(expected, actual)
                << "text " << t << ", layout " << l << ", form " << static_cast<int>(form)
                << (events ? ", events" : ", markup text") << (preserve ? "" : ", blanks not kept");
          }
        }
      }
    }
    EXPECT_EQ(GXML_MessageList(rtf.root), GXML_MessageList(parts.root));
  }
  kit.ConvFree(handle);
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0);
}

// A plain value held as the field's own text, its one part not made (the reader's way): read in
// place, it gives what its RTF gives, held wide or as narrow bytes, with either text plain.
TEST_F(GtcBinding, PlainValuesGiveWhatTheirRtfGives) {
  std::size_t few = 0;
  const std::vector<std::u16string> texts = PlainTexts(few);
  for (const bool preserve : {true, false}) {
    Way rtf(preserve), parts(preserve);
    ASSERT_TRUE(rtf.converter.Open(&rtf.root, u"3.1"));
    ASSERT_TRUE(parts.converter.Open(&parts.root, u"3.1"));
    const auto convert = [](Way& way, bool plain, const std::u16string& value, bool narrow,
                            PlainForm form) {
      GXML_UseConverterKitPlainTexts(plain);
      GXML_Object* target = way.body->CreateChildByName(u"Description", nullptr);
      GAEB_Beschreibung text;
      const auto set = [&](GAEB_LVText& field) {
        if (!narrow) {
          field = value.c_str();
          return;
        }
        std::string bytes;
        for (const char16_t c : value) bytes += static_cast<char>(c);
        field.SetText(GAEB_String(bytes.c_str()));
      };
      if (form != PlainForm::Outline) set(text.Langtext());
      if (form == PlainForm::Outline || form == PlainForm::Both) set(text.Kurztext());
      if (form == PlainForm::RtfOutline) text.Kurztext() = u"{\\rtf1\\ansi {\\b fett} {\\i x}}";
      way.converter.DescriptionRtfToXml(target, &text);
      return Everything(target);
    };
    for (std::size_t t = 0; t < texts.size(); ++t) {
      const std::u16string& value = texts[t];
      const bool latin1 = std::all_of(value.begin(), value.end(),
                                      [](char16_t c) { return c != 0 && c <= 0xFF; });
      for (const bool narrow : {false, true}) {
        if (narrow && !latin1) continue;
        for (const PlainForm form :
             {PlainForm::Detail, PlainForm::Outline, PlainForm::Both, PlainForm::RtfOutline}) {
          const std::string expected = convert(rtf, false, value, narrow, form);
          const std::string actual = convert(parts, true, value, narrow, form);
          ASSERT_EQ(expected, actual) << "text " << t << ", form " << static_cast<int>(form)
                                      << (narrow ? ", narrow" : ", wide")
                                      << (preserve ? "" : ", blanks not kept");
        }
      }
    }
    EXPECT_EQ(GXML_MessageList(rtf.root), GXML_MessageList(parts.root));
  }
}

}  // namespace
