// The font handler: its lists, the merge of another handler, and the text distances.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fonts.h"
#include "print/report/Geometry.h"
#include "print/report/Text.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/fonts/tests/FontTestSupport.h"
#include "print/report/fonts/tests/TrueTypeTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using orvoxmln::test::Utf8;
using test::Raised;

// The entry is created for the same list it is then added to. Returning the pointer lets the merge
// tests check that the very same object moved, not a copy of it.
CFontInformation* AddNamed(CGlobalFontHandler& handler, const char16_t* name) {
  auto* entry = new CFontInformation(handler.GetFonts());
  entry->GetFontMetrics()->SetBaseFont(name);
  handler.GetFonts()->AddFont(entry);
  return entry;
}

// The tests below build on these counts: 25 built-in fonts take the indexes 0 to 24, so the first
// font a test adds stands at 25.
TEST(GlobalFontHandler, NewHandlerHoldsTheBuiltIns) {
  CGlobalFontHandler handler;
  EXPECT_EQ(handler.GetFonts()->GetFontCount(), 25);
  EXPECT_EQ(handler.GetEncodings()->GetEncodingCount(), 55);
  EXPECT_EQ(handler.GetFonts()->GetFontHandler(), &handler);
  EXPECT_NE(handler.GetFonts()->GetFontAt(0)->GetEncodingInformation(u"winansi1252"), nullptr);
  EXPECT_NE(handler.GetFonts()->GetFontAt(0)->GetCharCollNameAt(CFontMetrics::Japan1), nullptr);
}

TEST(GlobalFontHandler, MergeMovesWhatTheTargetLacks) {
  CGlobalFontHandler target;
  CGlobalFontHandler source;
  AddNamed(target, u"B");
  CFontInformation* a = AddNamed(source, u"A");
  CFontInformation* b = AddNamed(source, u"B");
  CFontInformation* c = AddNamed(source, u"C");
  auto* encoding = new CEncodingInformation(source.GetEncodings());
  encoding->SetInternalName(u"custom");
  source.GetEncodings()->AddEncoding(encoding);

  // Fonts are matched by base font name. The target holds 25 built-ins and B, so A and C are
  // appended at 26 and 27, which makes 28. The source keeps what the target already had, its 25
  // built-ins and its own B, which makes 26.
  target.AddAnotherFontHandler(&source);
  // An assertion, not an expectation, because the index accesses below need this many entries.
  ASSERT_EQ(target.GetFonts()->GetFontCount(), 28);
  EXPECT_EQ(target.GetFonts()->GetFontAt(26), a);
  EXPECT_EQ(target.GetFonts()->GetFontAt(27), c);
  ASSERT_EQ(source.GetFonts()->GetFontCount(), 26);
  EXPECT_EQ(source.GetFonts()->GetFontAt(25), b);
  EXPECT_EQ(Utf8(source.GetFonts()->GetFontAt(0)->GetFontMetrics()->GetBaseFont()), "Courier");
  EXPECT_EQ(target.GetEncodings()->FindEncoding(u"custom"), encoding);
  // The custom encoding was number 56 here and has left the list, not been copied.
  EXPECT_EQ(source.GetEncodings()->GetEncodingCount(), 55);
}

// A font moved to another handler looks up its encodings there, so it outlives the handler it
// came from (a print keeps the fonts of a replaced template this way).
TEST(GlobalFontHandler, AMovedFontBelongsToItsNewHandler) {
  CGlobalFontHandler target;
  // Held by pointer so that the source can be destroyed in the middle of the test.
  auto source = std::make_unique<CGlobalFontHandler>();
  CFontInformation* moved = AddNamed(*source, u"Bewegt");
  auto* encoding = new CEncodingInformation(source->GetEncodings());
  encoding->SetInternalName(u"eigene");
  source->GetEncodings()->AddEncoding(encoding);
  target.AddAnotherFontHandler(source.get());
  // Must come before the checks: a font or encoding still pointing at its old lists would now be
  // using freed memory.
  source.reset();
  EXPECT_EQ(moved->GetFonts(), target.GetFonts());
  EXPECT_EQ(encoding->GetOwner(), target.GetEncodings());
  // The font finds the encoding by name through its new handler, so both had to move in the same
  // merge.
  EXPECT_EQ(moved->GetEncodingInformation(u"eigene"), encoding);
  EXPECT_NE(moved->GetCharCollNameAt(CFontMetrics::Japan1), nullptr);
}

class TextDistances : public ::testing::Test {
 protected:
  void SetUp() override { test::UseTestFonts(); }

  // The text's upper and lower base-line distances and its line spacing, in the font at size 10.
  std::array<float, 3> Distances(const char16_t* font, bool forTables = false) {
    // The text gets no border here, so one found after the call was made by the handler.
    CText text;
    text.SetFontName(font);
    text.SetBold(400);
    // Font metrics count in thousandths of the size, so at size 10 a height of 931 becomes 9.31.
    text.SetFontSize(10);
    if (forTables)
      m_handler.CalculateOptimalTextDistancesForTables(&text);
    else
      m_handler.CalculateOptimalTextDistances(&text);
    // -1 marks a missing border; the distances expected in these tests are all positive.
    if (!text.GetBorder()) return {-1, -1, text.GetLineSpacing()};
    return {text.GetBorder()->GetBaseLineToUpperDistance(), text.GetBorder()->GetBaseLineToLowerDistance(),
            text.GetLineSpacing()};
  }
  // ASSERT_EQ returns from the enclosing function, which must therefore be void. On failure it
  // leaves only this helper, before the font is added to the list, and the calling test goes on.
  void AddInstalled(const char16_t* face) {
    auto* entry = new CFontInformation(m_handler.GetFonts());
    ASSERT_EQ(Raised([&] { entry->ReadTT(face, nullptr, nullptr, false, false, 400, false); }), 0);
    m_handler.GetFonts()->AddFont(entry);
  }

  // New for each test, so installed fonts added by one test are not found by another.
  CGlobalFontHandler m_handler;
};

TEST_F(TextDistances, FromTrueTypeMetricsAndFromTheBox) {
  AddInstalled(u"Liberation Sans");
  AddInstalled(u"DejaVu Sans");
  struct Case {
    const char16_t* font;
    bool forTables;
    float upper, lower, lineSpacing;
  };
  // In each case the line spacing is the sum of the two distances, such as 9.38 + 2.12 = 11.5.
  // Helvetica is not added by this test, so it comes from the built-in fonts: its box reaches from
  // -225 to 931, which gives 2.25 and 9.31 at size 10. The table variant gives the same values for
  // it.
  const Case cases[] = {
      {u"Liberation Sans", false, 9.38f, 2.12f, 11.5f},
      {u"DejaVu Sans", false, 9.28f, 2.36f, 11.64f},
      {u"Helvetica", false, 9.31f, 2.25f, 11.56f},
      {u"Helvetica", true, 9.31f, 2.25f, 11.56f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.font));
    const auto [upper, lower, lineSpacing] = Distances(c.font, c.forTables);
    EXPECT_NEAR(upper, c.upper, 1e-4);
    EXPECT_NEAR(lower, c.lower, 1e-4);
    EXPECT_NEAR(lineSpacing, c.lineSpacing, 1e-4);
  }
}

TEST_F(TextDistances, UnknownFontChangesNothingAndKnownOnesKeepTheBorder) {
  const auto unknown = Distances(u"Nowhere Sans");
  EXPECT_EQ(unknown[0], -1);  // no border made
  // The line spacing is as it was before the call.
  EXPECT_EQ(unknown[2], 10);
  CText text;
  text.SetFontName(u"Courier");
  text.SetFontSize(10);
  // Set before the call: the handler has to write its distances into this border and leave the
  // widths alone, not put a new border in its place.
  auto* border = new CBorder;
  border->SetAllWidths(0.5f);
  text.SetBorder(border);
  m_handler.CalculateOptimalTextDistances(&text);
  EXPECT_EQ(text.GetBorder(), border);
  EXPECT_EQ(border->GetLeftBorderWidth(), 0.5f);
  // The top of Courier's box is 805, so 805 * 10 / 1000 = 8.05.
  EXPECT_NEAR(border->GetBaseLineToUpperDistance(), 8.05f, 1e-4);
}

}  // namespace
}  // namespace orvoreport::fonts
