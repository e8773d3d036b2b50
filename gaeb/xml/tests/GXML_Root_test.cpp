/*
 * Checks how keywords in an option text change the settings of a root, and what a reset clears or
 * keeps. Small probe functions turn a setting into text, so one table can pair a keyword text with
 * the probe to read and the result to expect. The probes of that table later serve as a snapshot,
 * to show that a text without a keyword leaves the settings alone. The reset tests cover a
 * document root, a plain root and the shared default root, which differ in what survives.
 */
#include "gaeb/xml/GXML_Root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaeb/xml/GXML_Classes.h"

namespace {

// One observable effect of the options, as text.
using Probe = std::string (*)(GXML_Root& root);

// The member pointer is a template argument, not a function argument, so each instantiation is a
// plain function whose address fits Probe.
template <bool GAEB_Options::*Field>
std::string Flag(GXML_Root& root) {
  return root.GetOptions().*Field ? "on" : "off";
}
// Shows both flags at once because the two keywords exclude each other: after "decodeStlbBau
// encodeStlbBau" the table expects "decode off, encode on", which a probe of one flag could not
// show.
std::string Stlb(GXML_Root& root) {
  return std::string("decode ") + Flag<&GAEB_Options::decodeStlbBau>(root) + ", encode " +
         Flag<&GAEB_Options::encodeStlbBau>(root);
}
std::string NarrowOrNone(GAEB_String text) {
  return text.HasText() ? GAEB_String(text).GetNarrow() : "<none>";
}
// The keyword fills two fields with the same value, so both are printed with a bar between them:
// "ABC|ABC" for "shortGaeb90:ABC DEF", where the value ends at the space.
std::string ShortGaeb90(GXML_Root& root) {
  const GAEB_Options& o = root.GetOptions();
  return NarrowOrNone(o.shortGaeb90) + "|" + NarrowOrNone(o.shortGaeb90Copy);
}
// Adds the short text to the flag because switching gaeb90 either way also empties that text:
// "shortGaeb90:AB" followed by enableGaeb90 must read "on |", not "on AB|AB".
std::string Gaeb90(GXML_Root& root) {
  return Flag<&GAEB_Options::gaeb90>(root) + " " + ShortGaeb90(root);
}
std::string Encoding(GXML_Root& root) { return std::to_string(root.GetOptions().outputEncoding); }
// This switch sits in the reader hook and not in GAEB_Options, so Flag cannot reach it.
std::string Version1999(GXML_Root& root) {
  return root.GetReaderHook().switches.version1999 ? "on" : "off";
}
std::string FontName(GXML_Root& root) { return NarrowOrNone(root.GetOptions().converterFontName); }
std::string FontSizeHundredths(GXML_Root& root) {
  return std::to_string(static_cast<int>(root.GetOptions().converterFontSize * 100.0f + 0.5f));
}

using O = GAEB_Options;
constexpr Probe kGaeb2000 = Flag<&O::gaeb2000>, kXml30 = Flag<&O::gaebXml30>,
                kTotals = Flag<&O::gaeb90Totals>, kZA12 = Flag<&O::gaeb90Record12>,
                kZA77 = Flag<&O::gaeb90Record77>, kZA75 = Flag<&O::gaeb90Record75>,
                kT2 = Flag<&O::gaeb90T2>, kSoftBreak = Flag<&O::gaeb90SoftBreaks>,
                kModifyDate = Flag<&O::modifyDate>, kAnyElement = Flag<&O::anyElement>,
                kAnyObject = Flag<&O::anyObject>, kComma = Flag<&O::decimalComma>,
                kLowerTaTb = Flag<&O::lowerTaTb>, kWmf = Flag<&O::rtfImagesWithWmf>,
                kPreserve = Flag<&O::xmlPreserve>, kPretty = Flag<&O::xmlPrettyPrint>,
                kUnknown = Flag<&O::xmlUnknownObjects>, kSchemaName = Flag<&O::xmlSchemaNameOutput>,
                kAllSchemas = Flag<&O::xmlAllSchemas>, kRawTexts = Flag<&O::saveGaeb2000RtfTexts>,
                kGaebXml = Flag<&O::gaebXml>;

// One row: bring a new root to a known state, apply the text, then compare what the probe returns
// with the expected text. A row proves something only if the probe would give a different answer
// without the text.
struct OptionCase {
  const char16_t* before;  // applied first, null for a new root
  const char16_t* text;
  Probe probe;
  const char* expected;
};

// Every keyword, each from a state where it makes a difference.
const OptionCase kOptionCases[] = {
    {nullptr, u"enableGaeb2000", kGaeb2000, "on"},
    {u"enableGaeb2000", u"disableGaeb2000", kGaeb2000, "off"},
    {nullptr, u"enableGaebXml30", kXml30, "on"},
    {u"enableGaebXml30", u"disableGaebXml30", kXml30, "off"},
    {u"shortGaeb90:AB", u"enableGaeb90", Gaeb90, "on |"},
    {u"enableGaeb90 shortGaeb90:AB", u"disableGaeb90", Gaeb90, "off |"},
    {nullptr, u"shortGaeb90:ABC DEF", ShortGaeb90, "ABC|ABC"},
    {nullptr, u"shortGaeb90::A:B:", ShortGaeb90, "AB|AB"},
    {nullptr, u"shortGaeb90", ShortGaeb90, "|"},
    {u"noCalcGaeb90GB", u"calcGaeb90GB", kTotals, "on"},
    {nullptr, u"noCalcGaeb90GB", kTotals, "off"},
    {nullptr, u"gaeb90mustWriteZA12", kZA12, "on"},
    {u"gaeb90mustWriteZA12", u"gaeb90canWriteZA12", kZA12, "off"},
    {nullptr, u"gaeb90useZA77", kZA77, "on"},
    {u"gaeb90useZA77", u"gaeb90noUseZA77", kZA77, "off"},
    {nullptr, u"gaeb90useZA75", kZA75, "on"},
    {u"gaeb90useZA75", u"gaeb90noUseZA75", kZA75, "off"},
    {nullptr, u"gaeb90useT2", kT2, "on"},
    {u"gaeb90useT2", u"gaeb90noUseT2", kT2, "off"},
    {nullptr, u"gaeb90useWordSoftBreak", kSoftBreak, "on"},
    {u"gaeb90useWordSoftBreak", u"gaeb90noUseWordSoftBreak", kSoftBreak, "off"},
    {u"encodeStlbBau", u"decodeStlbBau", Stlb, "decode on, encode off"},
    {u"decodeStlbBau", u"noDecodeStlbBau", Stlb, "decode off, encode off"},
    {u"decodeStlbBau", u"encodeStlbBau", Stlb, "decode off, encode on"},
    {u"encodeStlbBau", u"noEncodeStlbBau", Stlb, "decode off, encode off"},
    {nullptr, u"decodeStlbBau encodeStlbBau", Stlb, "decode off, encode on"},
    {u"noModifyDate", u"modifyDate", kModifyDate, "on"},
    {nullptr, u"noModifyDate", kModifyDate, "off"},
    {nullptr, u"anyElement", kAnyElement, "on"},
    {u"anyElement", u"gaebElement", kAnyElement, "off"},
    {nullptr, u"anyObject", kAnyObject, "on"},
    {u"anyObject", u"gaebObject", kAnyObject, "off"},
    {u"useDecimalPoint", u"useDecimalComma", kComma, "on"},
    {nullptr, u"useDecimalPoint", kComma, "off"},
    {nullptr, u"enableLowerTaTb", kLowerTaTb, "on"},
    {u"enableLowerTaTb", u"disableLowerTaTb", kLowerTaTb, "off"},
    {nullptr, u"enableVersion1999Compatibility", Version1999, "on"},
    {u"enableVersion1999Compatibility", u"disableVersion1999Compatibility", Version1999, "off"},
    {nullptr, u"utf16", Encoding, "3"},
    {u"utf16", u"utf8", Encoding, "4"},
    {nullptr, u"rtfImgWithWMFOn", kWmf, "on"},
    {u"rtfImgWithWMFOn", u"rtfImgWithWMFOff", kWmf, "off"},
    {u"xmlPreserveOff", u"xmlPreserveOn", kPreserve, "on"},
    {nullptr, u"xmlPreserveOff", kPreserve, "off"},
    {nullptr, u"xmlPrettyPrintOn", kPretty, "on"},
    {u"xmlPrettyPrintOn", u"xmlPrettyPrintOff", kPretty, "off"},
    {u"xmlNotUseUnknownObjects", u"xmlUseUnknownObjects", kUnknown, "on"},
    {nullptr, u"xmlNotUseUnknownObjects", kUnknown, "off"},
    {nullptr, u"xmlKonverterDefaultFontName:Times New Roman", FontName, "Times New Roman"},
    {nullptr, u"xmlKonverterDefaultFontName", FontName, ""},
    {nullptr, u"xmlKonverterDefaultFontSize:10.5", FontSizeHundredths, "1050"},
    {nullptr, u"xmlKonverterDefaultFontSize:abc", FontSizeHundredths, "0"},
    {u"xmlNoSchemaNameOutput", u"xmlSchemaNameOutput", kSchemaName, "on"},
    {nullptr, u"xmlNoSchemaNameOutput", kSchemaName, "off"},
    {nullptr, u"xmlOnlyGaebSchemaOut", kAllSchemas, "off"},
    {u"xmlOnlyGaebSchemaOut", u"xmlAllSchemaOut", kAllSchemas, "on"},
    {u"SaveGaeb2000RtfTexte", u"NoSaveGaeb2000RtfTexte", kRawTexts, "off"},
    {nullptr, u"SaveGaeb2000RtfTexte", kRawTexts, "on"},
    // Contained in a longer keyword it does not count; standing alone behind it, it does.
    {u"SaveGaeb2000RtfTexte", u"NoSaveGaeb2000RtfTexte", kRawTexts, "off"},
    {nullptr, u"NoSaveGaeb2000RtfTexte,SaveGaeb2000RtfTexte", kRawTexts, "on"},
    // Several keywords in one text, any separators; later table rows win.
    {u"enableGaeb90 enableGaeb2000", u"disableGaeb90 disableGaeb2000", Gaeb90, "off |"},
    {u"enableGaeb2000", u"disableGaeb90 disableGaeb2000", kGaeb2000, "off"},
    {nullptr, u"xmlPrettyPrintOff;xmlPrettyPrintOn", kPretty, "off"},
};

// A new root for each row keeps rows independent of their order. For the row "utf16" then "utf8",
// the first text moves the encoding from 4 to 3, so the expected 4 can come only from the second.
TEST(GxmlOptions, EveryKeyword) {
  for (const OptionCase& c : kOptionCases) {
    GXML_GAEB root;
    if (c.before) {
      // The preparing text must be recognised too, or the row would start from the wrong state.
      // ASSERT leaves the whole test here, so later rows do not run, while the EXPECT checks below
      // let the loop go on.
      ASSERT_TRUE(root.SetOptions(c.before));
    }
    // The text is printed on failure because the loop reports no row number of its own.
    EXPECT_TRUE(root.SetOptions(c.text)) << testing::PrintToString(std::u16string(c.text));
    EXPECT_EQ(c.probe(root), c.expected) << testing::PrintToString(std::u16string(c.text));
  }
}

// Table rows without a preparing text start from these values, so a changed default can also make
// such a row pass without proving its keyword.
TEST(GxmlOptions, DefaultsOfANewRoot) {
  struct Case {
    Probe probe;
    const char* expected;
  };
  const Case cases[] = {
      {kGaeb2000, "off"},
      {kXml30, "off"},
      {Gaeb90, "off <none>|<none>"},
      {kTotals, "on"},
      {kZA12, "off"},
      {kZA77, "off"},
      {kZA75, "off"},
      {kT2, "off"},
      {kSoftBreak, "off"},
      {Stlb, "decode off, encode off"},
      {kModifyDate, "on"},
      {kAnyElement, "off"},
      {kAnyObject, "off"},
      {kComma, "on"},
      {kLowerTaTb, "off"},
      {Version1999, "off"},
      {Encoding, "4"},
      {kWmf, "off"},
      {kPreserve, "on"},
      {kPretty, "off"},
      {kUnknown, "on"},
      {FontName, "<none>"},
      {FontSizeHundredths, "0"},
      {kSchemaName, "on"},
      {kAllSchemas, "on"},
      {kRawTexts, "off"},
      {kGaebXml, "on"},
  };
  // One root is enough for all cases, since the probes only read.
  GXML_GAEB root;
  for (const Case& c : cases) EXPECT_EQ(c.probe(root), c.expected);
}

// Everything the options show, to see that a text changed nothing.
std::vector<std::string> AllProbes(GXML_Root& root) {
  std::vector<std::string> out;
  // Gives one entry per table row, in table order, so two snapshots can be compared directly.
  // Probes used by several rows simply repeat.
  for (const OptionCase& c : kOptionCases) out.push_back(c.probe(root));
  // No table row uses this probe, so it has to be added by hand.
  out.push_back(kGaebXml(root));
  return out;
}

TEST(GxmlOptions, TextWithoutKeywordChangesNothing) {
  // The texts cover near misses: enableGaebXml is only the beginning of the keyword
  // enableGaebXml30, and ENABLEGAEB2000 differs from a keyword in case alone.
  for (const char16_t* text : {u"enableGaebXml", u"disableGaebXml", u"", u"ENABLEGAEB2000", u"x"}) {
    GXML_GAEB root;
    // Starts away from the defaults, so a text that wrongly put the settings back to their
    // defaults would show up as well.
    root.SetOptions(u"utf16 anyObject xmlPrettyPrintOn");
    const std::vector<std::string> before = AllProbes(root);
    EXPECT_FALSE(root.SetOptions(text)) << testing::PrintToString(std::u16string(text));
    EXPECT_EQ(AllProbes(root), before);
  }
  GXML_GAEB root;
  // A null text is accepted and reported as containing no keyword.
  EXPECT_FALSE(root.SetOptions(nullptr));
}

TEST(GxmlRoot, ResetEmptiesTheDocumentAndKeepsItsSettings) {
  GXML_GAEB root;
  root.SetOptions(u"utf16");
  // Adds the one severity entry that must still be counted after the reset.
  root.GetSeverityTable().SetSeverity(3, 100, 20052, 0);
  root.AddAward();
  root.AddAddText();
  root.SetAttribute(u"xmlns", u"http://www.gaeb.de/GAEB_DA_XML/200407");
  root.SetNamespace(1, GAEB_String(u"g"));
  root.AddMessage(2, 1, 5, GAEB_String(u"x"), GAEB_String(), GAEB_String(), GAEB_String());
  root.Award()->AddMessage(2, 1, 5, GAEB_String(u"y"), GAEB_String(), GAEB_String(), GAEB_String());
  // One message was added at the root and one at its Award child; both count in the root's list.
  ASSERT_EQ(root.CountMessages(), 2);

  // From here on the content must be gone: messages, children, attributes and namespace. The
  // element name, type id, options and severity table must remain.
  EXPECT_EQ(root.Reset(), 1);
  EXPECT_EQ(root.GetFirstMessage(), nullptr);
  EXPECT_FALSE(root.HasChildArray());
  EXPECT_EQ(root.GetAttributeCount(), 0);
  EXPECT_EQ(GXML_NamespaceKind(&root), 0);
  EXPECT_EQ(root.Award(), nullptr);
  EXPECT_EQ(root.AddText(), nullptr);
  EXPECT_EQ(std::u16string(root.GetNamePointer()), u"GAEB");
  // 3 is the value utf16 set above; a new root would show 4.
  EXPECT_EQ(root.GetOptions().outputEncoding, 3);
  EXPECT_EQ(root.GetSeverityTable().Count(), 1);
  EXPECT_EQ(root.GetTypeId(), 20004);
}

// Unlike the document root in the test above, a plain GXML_Root loses its children and attributes
// on Reset but keeps its messages.
TEST(GxmlRoot, PlainRootResetKeepsTheMessageList) {
  GXML_Root root;
  EXPECT_EQ(root.GetTypeId(), 20000);
  EXPECT_EQ(std::u16string(root.GetNamePointer()), u"GAEB");
  root.SetAttribute(u"a", u"1");
  root.CreateChildByName(u"x", nullptr);
  // The record is created with new and handed to the list; the test does not delete it itself.
  root.AppendMessage(new GAEB_Error(&root, 1, 1, -1, -1, GAEB_String(u"p"), 3, GAEB_String(),
                                    GAEB_String(), GAEB_String(), GAEB_String(), nullptr, nullptr));
  root.Reset();
  EXPECT_FALSE(root.HasChildArray());
  EXPECT_EQ(root.GetAttributeCount(), 0);
  // The count shows that the message is still there, although GetFirstMessage answers null on this
  // type. A null first message therefore does not mean an empty list here.
  EXPECT_EQ(root.CountMessages(), 1);
  EXPECT_EQ(root.GetFirstMessage(), nullptr) << "only a document root answers with its list";
  // Reset left the list alone, so the messages need this separate call.
  root.ReleaseMessages();
  EXPECT_EQ(root.CountMessages(), 0);
}

// The default root is shared by everything in the process, so what one test sets here would reach
// the next. GXML_ResetDefaultRoot therefore goes further than Reset: options, reader switches and
// severity table return to their initial state too.
TEST(GxmlRoot, DefaultRootResetsForTests) {
  GXML_GAEB* root = GXML_DefaultRoot();
  root->SetOptions(u"anyObject utf16 enableVersion1999Compatibility");
  root->GetSeverityTable().SetSeverity(1, 2, 3, 0);
  // This node belongs to no tree, yet its message is expected in the default root's list, as the
  // ASSERT below checks.
  GXML_Object loose;
  loose.AddMessage(2, 7, 3, GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String());
  root->AddAward();
  ASSERT_NE(root->GetFirstMessage(), nullptr);

  GXML_ResetDefaultRoot();
  EXPECT_EQ(GXML_DefaultRoot(), root) << "the same object: records may point at it";
  EXPECT_EQ(root->GetFirstMessage(), nullptr);
  EXPECT_EQ(root->Award(), nullptr);
  EXPECT_FALSE(root->GetOptions().anyObject);
  EXPECT_EQ(root->GetOptions().outputEncoding, 4);
  EXPECT_FALSE(root->GetReaderHook().switches.version1999);
  EXPECT_EQ(root->GetSeverityTable().Count(), 0);
  // Clearing the default root's list must not take away the record the node holds, nor the
  // record's pointer back to the node.
  EXPECT_EQ(loose.GetFirstMessage()->object, &loose) << "the node's own record stays whole";
}

}  // namespace
