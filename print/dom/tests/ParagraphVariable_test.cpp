/*
 * Checks the settings object for a paragraph and the variable element that keeps a copy of it. The
 * first tests fix the defaults and what a reset spares, using one shared list of expectations,
 * then the setters that influence each other: font size with leading, and width with variable
 * width. SetValues is then tested as a bulk setter that overwrites some fields, resets others and
 * leaves the rest. The last two tests cover which of these settings reach the element's own copy,
 * and the element's keys, paper relation and paper size.
 */
#include <gtest/gtest.h>

#include <string>

#include "print/dom/ParagraphDescription.h"
#include "print/dom/VariableElement.h"
#include "print/report/rtf/RTFRecords.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

// Shared by the tests of a new and of a reset description. Encoding and font handler are left out
// on purpose, because a reset keeps them and the two callers expect different values.
void ExpectDefaults(const CParagraphDescription& description) {
  EXPECT_FLOAT_EQ(description.GetWidth(), 595.28f);
  EXPECT_FALSE(description.GetVariableWidth());
  EXPECT_EQ(description.GetWidthFirstLine(), 0);
  EXPECT_EQ(description.GetOrientation(), DOM_LEFT);
  // Wrapped in a string because the getter returns a character pointer, and comparing pointers
  // would compare addresses instead of names.
  EXPECT_EQ(std::u16string(description.GetFontName()), u"Helvetica");
  EXPECT_EQ(description.GetFontSize(), 11);
  EXPECT_EQ(description.GetLeading(), 11);
  EXPECT_EQ(description.GetWordSpacing(), 0);
  EXPECT_EQ(description.GetCharSpacing(), 0);
  EXPECT_EQ(description.GetHorizontalScaling(), 1);
  EXPECT_EQ(description.GetRising(), 0);
  EXPECT_EQ(description.GetTextMatrixA(), 1);
  EXPECT_EQ(description.GetTextMatrixC(), 0);
  EXPECT_FALSE(description.GetUnderline() || description.GetOverline() || description.GetStrikeout());
  EXPECT_EQ(description.GetTextColor(), nullptr);
  EXPECT_EQ(description.GetBackgroundColor(), nullptr);
  EXPECT_EQ(description.GetBold(), 400);
  EXPECT_FALSE(description.GetItalic());
  EXPECT_EQ(description.GetLeftIndentFirstLine(), 0);
  EXPECT_EQ(description.GetLeftIndent(), 0);
  EXPECT_EQ(description.GetRightIndent(), 0);
  EXPECT_EQ(description.GetDefaultTabStop(), 0);
  EXPECT_EQ(description.GetTabStopCount(), 0);
  EXPECT_EQ(description.GetTabStops(), nullptr);
  EXPECT_TRUE(description.GetEnlargeWidth());
  EXPECT_FALSE(description.GetSplitWords());
  EXPECT_TRUE(description.GetCanBreak());
}

TEST(ParagraphDescription, NewDescriptionHasTheDefaults) {
  const CParagraphDescription description;
  ExpectDefaults(description);
  EXPECT_EQ(std::u16string(description.GetTextEncoding()), u"");
  EXPECT_EQ(description.GetFontHandler(), nullptr);
}

// Nearly every setting is moved off its default first, so a field forgotten by the reset shows up
// in ExpectDefaults. The 0 passed as width also switches variable width on, which the reset has to
// undo.
TEST(ParagraphDescription, ResetKeepsEncodingAndFontHandler) {
  CGlobalFontHandler handler;
  CParagraphDescription description;
  description.SetTextEncoding(u"winansi1252");
  description.SetFontHandler(&handler);
  description.SetValues(0, 50, DOM_CENTERED, u"Times-Roman", 8, 1, 2, 0.9f, 3, 0.5f, 0.1f, 12, true, true, true,
                        nullptr, nullptr);
  const DOMColor red(1, 0, 0);
  description.SetTextColor(&red);
  description.SetBackgroundColor(&red);
  description.SetBold(700);
  description.SetItalic(true);
  description.SetLeftIndent(5);
  description.SetSplitWords(true);
  description.SetCanBreak(false);
  description.SetEnlargeWidth(false);
  description.ResetValues();
  ExpectDefaults(description);
  EXPECT_EQ(std::u16string(description.GetTextEncoding()), u"winansi1252");
  EXPECT_EQ(description.GetFontHandler(), &handler);
}

// Size and leading both start at 11, so setting the size to 9 takes the leading along. Once the
// leading is 14 the two differ, and the size of 10 no longer moves it.
TEST(ParagraphDescription, LeadingFollowsTheFontSizeWhileTheyAreEqual) {
  CParagraphDescription description;
  description.SetFontSize(9);
  EXPECT_EQ(description.GetFontSize(), 9);
  EXPECT_EQ(description.GetLeading(), 9);
  description.SetLeading(14);
  description.SetFontSize(10);
  EXPECT_EQ(description.GetFontSize(), 10);
  EXPECT_EQ(description.GetLeading(), 14);
}

TEST(ParagraphDescription, WidthZeroMeansVariableWidth) {
  CParagraphDescription description;
  description.SetWidth(0);
  EXPECT_TRUE(description.GetVariableWidth());
  description.SetWidth(200);
  EXPECT_FALSE(description.GetVariableWidth());
  // Switching the flag by hand leaves the stored width of 200 as it is, whereas SetWidth decides
  // the flag anew with every value.
  description.SetVariableWidth(true);
  EXPECT_TRUE(description.GetVariableWidth());
  EXPECT_EQ(description.GetWidth(), 200);
}

// Three groups of fields behave differently here: those passed in are overwritten, indents and tab
// stops go back to zero, and bold, italic, word splitting and encoding, which the call does not
// take, survive.
TEST(ParagraphDescription, SetValuesKeepsColoursNotGivenAndResetsIndentsAndTabs) {
  CParagraphDescription description;
  const DOMColor red(1, 0, 0);
  const DOMColor blue(0, 0, 1);
  description.SetTextColor(&red);
  description.SetBold(700);
  description.SetItalic(true);
  description.SetSplitWords(true);
  description.SetTextEncoding(u"cp1250");
  description.SetLeftIndentFirstLine(1);
  description.SetLeftIndent(2);
  description.SetRightIndent(3);
  description.SetDefaultTabStop(36);
  CTabStop first{720, 0};
  // The description keeps the pointer and makes no copy, so the array has to stay alive while the
  // description may still hand it out. The count is set separately and is not derived from the
  // array.
  CTabStop* tabStops[] = {&first, nullptr};
  description.SetTabStops(tabStops);
  description.SetTabStopCount(1);
  EXPECT_EQ(description.GetTabStops(), tabStops);  // the caller's array itself
  // The spacing, matrix and flag arguments are easily swapped. After the font size come word
  // spacing, character spacing, horizontal scaling, rising, matrix A, matrix C and leading, then
  // underline, overline, strikeout, text colour and background colour.
  description.SetValues(0, 120, DOM_RIGHT, u"Courier", 9, 1, 0.5f, 0.8f, 2, 1.1f, 0.2f, 10, true, false, true,
                        nullptr, &blue);
  // A null colour means "not given": the red set earlier stays, while the blue background is taken
  // over.
  EXPECT_EQ(*description.GetTextColor(), red);
  EXPECT_EQ(*description.GetBackgroundColor(), blue);
  EXPECT_TRUE(description.GetVariableWidth());
  EXPECT_EQ(description.GetWidthFirstLine(), 120);
  EXPECT_EQ(description.GetOrientation(), DOM_RIGHT);
  EXPECT_EQ(std::u16string(description.GetFontName()), u"Courier");
  EXPECT_EQ(description.GetFontSize(), 9);
  EXPECT_EQ(description.GetCharSpacing(), 0.5f);
  EXPECT_EQ(description.GetHorizontalScaling(), 0.8f);
  EXPECT_EQ(description.GetRising(), 2);
  EXPECT_EQ(description.GetTextMatrixA(), 1.1f);
  EXPECT_EQ(description.GetTextMatrixC(), 0.2f);
  EXPECT_EQ(description.GetLeading(), 10);
  EXPECT_TRUE(description.GetUnderline());
  EXPECT_FALSE(description.GetOverline());
  EXPECT_TRUE(description.GetStrikeout());
  EXPECT_EQ(description.GetLeftIndentFirstLine(), 0);
  EXPECT_EQ(description.GetLeftIndent(), 0);
  EXPECT_EQ(description.GetRightIndent(), 0);
  EXPECT_EQ(description.GetDefaultTabStop(), 0);
  EXPECT_EQ(description.GetTabStopCount(), 0);
  EXPECT_EQ(description.GetTabStops(), nullptr);
  EXPECT_EQ(description.GetBold(), 700);
  EXPECT_TRUE(description.GetItalic());
  EXPECT_TRUE(description.GetSplitWords());
  EXPECT_EQ(std::u16string(description.GetTextEncoding()), u"cp1250");
  // As null keeps a colour in SetValues, these calls are the way to remove one.
  description.ClearTextColor();
  description.ClearBackgroundColor();
  EXPECT_EQ(description.GetTextColor(), nullptr);
  EXPECT_EQ(description.GetBackgroundColor(), nullptr);
}

// The element takes the values that SetValues covers. Bold, italic, encoding, left indent and word
// splitting are set on the source so that the copy can be seen to hold the defaults instead.
TEST(VariableElement, CopiesTheTextSettingsOfADescriptionOnly) {
  CGlobalFontHandler handler;
  CParagraphDescription source;
  source.SetFontHandler(&handler);
  const DOMColor grey(0.5f, 0.5f, 0.5f);
  source.SetValues(150, 0, DOM_CENTERED, u"Helvetica-Bold", 8, 0, 0, 1, 0, 1, 0, 9, false, false, false, &grey,
                   nullptr);
  source.SetBold(700);
  source.SetItalic(true);
  source.SetTextEncoding(u"winansi1252");
  source.SetLeftIndent(4);
  source.SetSplitWords(true);

  IDOMVariableElement element;
  EXPECT_EQ(element.GetParagraphDescription(), nullptr);
  EXPECT_EQ(element.GetPaperRel(), nullptr);
  EXPECT_TRUE(element.GetPaperDim().IsNull());
  element.SetParagraphDescription(&source);
  const CParagraphDescription* copy = element.GetParagraphDescription();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &source);
  EXPECT_EQ(copy->GetWidth(), 150);
  EXPECT_EQ(copy->GetOrientation(), DOM_CENTERED);
  EXPECT_EQ(std::u16string(copy->GetFontName()), u"Helvetica-Bold");
  EXPECT_EQ(copy->GetFontSize(), 8);
  EXPECT_EQ(copy->GetLeading(), 9);
  ASSERT_NE(copy->GetTextColor(), nullptr);
  EXPECT_EQ(*copy->GetTextColor(), grey);
  // The colour is duplicated, so the copy does not depend on the source's lifetime. The font
  // handler is shared as a pointer and must outlive both.
  EXPECT_NE(copy->GetTextColor(), source.GetTextColor());
  EXPECT_EQ(copy->GetFontHandler(), &handler);
  EXPECT_EQ(copy->GetBold(), 400);
  EXPECT_FALSE(copy->GetItalic());
  EXPECT_EQ(std::u16string(copy->GetTextEncoding()), u"");
  EXPECT_EQ(copy->GetLeftIndent(), 0);
  EXPECT_FALSE(copy->GetSplitWords());

  element.SetParagraphDescription(nullptr);
  EXPECT_EQ(element.GetParagraphDescription(), nullptr);
}

TEST(VariableElement, KeyPaperRelationAndDimension) {
  IDOMVariableElement element;
  element.SetKey(u"Layout.PageNr");
  EXPECT_EQ(std::u16string(element.GetKey()), u"Layout.PageNr");
  // The variable element has a key of its own that hides the one in its base class, so the base
  // key is reached through a cast. The two are stored separately, and setting one leaves the other
  // untouched.
  static_cast<IDOMGraphicalElement&>(element).SetKey(u"Fuss");
  EXPECT_EQ(std::u16string(element.GetKey()), u"Layout.PageNr");
  EXPECT_EQ(std::u16string(static_cast<IDOMGraphicalElement&>(element).GetKey()), u"Fuss");
  auto* relation = new IDOMRelation;
  relation->SetSrcVertex(DOM_LOWER_RIGHT);
  element.SetPaperRel(relation);
  // The element keeps the very object it was given and takes over its ownership, so the test does
  // not delete it.
  EXPECT_EQ(element.GetPaperRel(), relation);
  element.SetPaperRel(new IDOMRelation);  // the previous one is freed
  element.SetPaperDim({210, 297});
  EXPECT_EQ(element.GetPaperDim().GetHeight(), 297);
}

}  // namespace
