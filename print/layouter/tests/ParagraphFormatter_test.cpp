// The paragraph formatter: widths from the font metrics, line breaking, alignment, tabs,
// continued paragraphs and wrapping texts.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/TextElement.h"
#include "print/dom/VariableElement.h"
#include "print/layouter/Paragraph.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/rtf/RTFRecords.h"

namespace {

constexpr char16_t kShy = u'\u00AD';

// Helvetica's AFM widths of the characters the tests use, in thousandths of the size.
const std::map<char16_t, int> kHelvetica = {
    {u' ', 278}, {u'a', 556}, {u'b', 556}, {u'c', 500}, {u'd', 556}, {u'e', 556}, {u'i', 222},
    {u'l', 222}, {u'm', 833}, {u'x', 500}, {u'H', 722}, {u'M', 833}, {u'W', 944}, {u'\u00C6', 1000},
    {u'\u00D6', 778}, {u'\u00DF', 611}, {u'\u00FC', 556}, {kShy, 333}, {u'A', 667}, {u'B', 667},
    {u'P', 667}, {u'o', 556}, {u's', 500}, {u'7', 556}};
// Holds just the characters of the one text that is measured in both faces; a new character in
// that text needs an entry here.
const std::map<char16_t, int> kHelveticaBold = {{u' ', 278}, {u'a', 556}, {u'e', 556}, {u'l', 278}, {u'H', 722},
                                                {u'M', 833}, {u'\u00D6', 778}, {u'\u00DF', 611}, {u'\u00FC', 611}};

// Adds whole thousandths and converts once at the end, so rounding doesn't build up: "bbbb" at
// size 10 is 4 x 556 = 2224, or 22.24 points. A character without an entry makes at() throw
// instead of counting as 0.
float HandWidth(const std::u16string& text, const std::map<char16_t, int>& widths, float size) {
  int sum = 0;
  for (char16_t c : text) sum += widths.at(c);
  return static_cast<float>(sum) * size / 1000.0f;
}

class ParagraphFormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pools belong to the class, not to one text, so they would otherwise carry over from one
    // test to the next.
    IDOMText::ClearPools();
    m_description.SetFontHandler(&m_handler);
    m_description.SetFontName(u"Helvetica");
    // At size 10 a width of 556 thousandths is 5.56 points. Size and leading differ on purpose in
    // the expected heights: a formatted line counts 12, a line added by AddParagraph with line
    // height 0 counts 10.
    m_description.SetFontSize(10);
    m_description.SetLeading(12);
  }

  // Formats with whatever m_description holds at the moment of the call, so settings must be made
  // first. The caller owns the returned container. EXPECT is used because a GoogleTest ASSERT
  // can't stand in a function that returns a value.
  std::unique_ptr<IDOMContainer> Format(const std::u16string& text) {
    IDOMGraphicalElement* made = CParagraphFormatter::CreateParagraph(text.c_str(), &m_description);
    auto* container = dynamic_cast<IDOMContainer*>(made);
    EXPECT_NE(container, nullptr);
    return std::unique_ptr<IDOMContainer>(container);
  }

  // The container keeps the element, so the pointer is good only as long as the paragraph lives.
  // Null if the element is not a text.
  static IDOMText* Line(const IDOMContainer& container, int index) {
    return dynamic_cast<IDOMText*>(container.GetElementAt(index));
  }

  // Copies the texts out, which lets callers pass a temporary such as *Format(...) and still use
  // the strings after the paragraph is gone.
  static std::vector<std::u16string> Lines(const IDOMContainer& container) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < container.GetCount(); ++i) lines.emplace_back(Line(container, i)->GetText());
    return lines;
  }

  // Declared before the description, which holds a pointer to it: members are destroyed in reverse
  // order, so the handler outlives its user.
  CGlobalFontHandler m_handler;
  CParagraphDescription m_description;
};

// Brackets make empty lines and trailing blanks visible: "aa", "", "bb" becomes [aa][][bb].
// Everything beyond ASCII turns into '?', so a soft hyphen shows as [mm?] and two different such
// characters compare equal.
std::string Show(const std::vector<std::u16string>& lines) {
  std::string shown;
  for (const std::u16string& line : lines) {
    shown += '[';
    for (char16_t c : line) shown += c < 0x80 ? static_cast<char>(c) : '?';
    shown += ']';
  }
  return shown;
}

TEST_F(ParagraphFormatterTest, EdgeCasesOfLineBreaking) {
  struct Case {
    const char* name;
    std::u16string text;
    float width;
    // When true, a word too wide for a line is not cut at a character: "mmmmmmmm" is 66.64 points
    // wide, and the paragraph ends after "aa".
    bool splitWords;
    // When false, only the first line is made and the rest of the text is left out.
    bool canBreak;
    // Three "m" take 24.99 points and four 33.32, hence the cuts after three. In "mm aa" the
    // second "a" would end at 30.56, so the line breaks after the blank and keeps it.
    std::vector<std::u16string> lines;
  };
  // "aa bb " is 27.8 points wide, "aa bb cc" 38.92: a width of 30 holds two words and a blank.
  const Case cases[] = {
      {"break after the second blank", u"aa bb cc dd", 30, false, true, {u"aa bb ", u"cc dd"}},
      {"overflow at the text's end", u"aa bb ccccc", 30, false, true, {u"aa bb", u"ccccc"}},
      {"long word cut at a character", u"mmmmmmmm", 30, false, true, {u"mmm", u"mmm", u"mm"}},
      {"long word before words", u"mmmmmmmm aa bb", 30, false, true, {u"mmm", u"mmm", u"mm ", u"aa bb"}},
      {"long word before a break", u"mmmmmmm\r\naa", 30, false, true, {u"mmm", u"mmm", u"m", u"aa"}},
      {"long word with split words", u"aa mmmmmmmm", 30, true, true, {u"aa"}},
      {"soft hyphen shows a hyphen", u"mm\u00ADmmmm", 30, false, true, {u"mm\u00AD", u"mmm", u"m"}},
      {"CR LF is one break", u"aa\r\nbb\r\n", 100, false, true, {u"aa", u"bb"}},
      {"LF and an empty line", u"aa\n\nbb", 100, false, true, {u"aa", u"", u"bb"}},
      {"can break off", u"aa bb cc dd", 30, false, false, {u"aa bb "}},
  };
  // One description serves the whole table, so each round sets all three options again; otherwise
  // a case would inherit them from the one before.
  for (const Case& c : cases) {
    m_description.SetWidth(c.width);
    m_description.SetSplitWords(c.splitWords);
    m_description.SetCanBreak(c.canBreak);
    std::unique_ptr<IDOMContainer> paragraph = Format(c.text);
    // Compared as shown strings so that a failure prints readable lines.
    EXPECT_EQ(Show(Lines(*paragraph)), Show(c.lines)) << c.name;
    // Empty lines count as well: "aa", "", "bb" is 36 high.
    EXPECT_FLOAT_EQ(paragraph->GetDirection().GetHeight(), 12.0f * static_cast<float>(c.lines.size())) << c.name;
    // The description comes back as it was given.
    EXPECT_FLOAT_EQ(m_description.GetWidth(), c.width) << c.name;
    EXPECT_FLOAT_EQ(m_description.GetWordSpacing(), 0) << c.name;
  }
}

TEST_F(ParagraphFormatterTest, WidthsAreThoseOfTheFontMetrics) {
  const std::u16string text = u"H\u00FClle \u00D6l Ma\u00DF";
  struct Case {
    const char16_t* font;
    const std::map<char16_t, int>* widths;
  };
  // Measuring and formatting are each held against the sum done by hand, so a mistake common to
  // both would still be noticed.
  for (const Case& c : {Case{u"Helvetica", &kHelvetica}, Case{u"Helvetica-Bold", &kHelveticaBold}}) {
    m_description.SetFontName(c.font);
    // Wide enough for the text to stay on one line in either face; a break would make the
    // comparison of widths meaningless.
    m_description.SetWidth(500);
    CParagraph paragraph;
    paragraph.AttachFontHandler(&m_handler);
    const float expected = HandWidth(text, *c.widths, 10);
    EXPECT_NEAR(paragraph.MeasureText(text.c_str(), 0, &m_description), expected, 1e-3);
    std::unique_ptr<IDOMContainer> lines = Format(text);
    ASSERT_EQ(lines->GetCount(), 1);
    EXPECT_NEAR(Line(*lines, 0)->GetDirection().GetWidth(), expected, 1e-3);
    EXPECT_EQ(std::u16string(Line(*lines, 0)->GetFontName()), c.font);
  }
  // 58.34 and 60.57 points: the bold face is wider.
  EXPECT_NEAR(HandWidth(text, kHelvetica, 10), 58.34f, 1e-3);
  // Pins the tables themselves, so that a wrong entry shows up here and not just as a seeming
  // fault of the formatter.
  EXPECT_NEAR(HandWidth(text, kHelveticaBold, 10), 60.57f, 1e-3);
}

TEST_F(ParagraphFormatterTest, FontsAreFoundByBaseFamilyAndLocalizedName) {
  CParagraph paragraph;
  paragraph.AttachFontHandler(&m_handler);
  // The standard fonts are found by base font name; their style variants are fonts of their own.
  const int regular = paragraph.LookUpFont(u"Helvetica", u"", 10, 400, false);
  // The weight passed is 400 here too: the bold face is chosen by the font name alone.
  const int bold = paragraph.LookUpFont(u"Helvetica-Bold", u"", 10, 400, false);
  EXPECT_GE(regular, 0);
  EXPECT_GE(bold, 0);
  EXPECT_NE(regular, bold);
  // A leading '@' is ignored in the lookup, and no second entry is made for it.
  EXPECT_EQ(paragraph.LookUpFont(u"@Helvetica-Bold", u"", 10, 400, false), bold);
  // The cache compares exactly, the handler ignores case: another entry for the same face.
  const int lower = paragraph.LookUpFont(u"helvetica", u"", 10, 400, false);
  EXPECT_GE(lower, 0);
  EXPECT_EQ(paragraph.LookUpFont(u"Helvetica", u"", 10, 400, false), regular);
  // The size is not part of what tells entries apart, so 12 finds the entry made with 10.
  EXPECT_EQ(paragraph.LookUpFont(u"Helvetica", u"", 12, 400, false), regular);
  // Another encoding is another entry.
  EXPECT_NE(paragraph.LookUpFont(u"Helvetica", u"winansi1252", 10, 400, false), regular);
  // -1 means not found; valid results start at 0.
  EXPECT_EQ(paragraph.LookUpFont(u"Keine Schrift", u"", 10, 400, false), -1);
  // An unknown font measures nothing, so nothing wraps.
  m_description.SetFontName(u"Keine Schrift");
  // With a known font even "aa", at 11.12 points, would be wider than this. As each width is 0,
  // the whole text stays on one line.
  m_description.SetWidth(10);
  EXPECT_EQ(paragraph.MeasureText(u"aa bb", 0, &m_description), 0);
  EXPECT_EQ(Lines(*Format(u"aa bb cc dd")), std::vector<std::u16string>{u"aa bb cc dd"});
}

TEST_F(ParagraphFormatterTest, FontsStayFoundWhileTheHandlerIsUnchanged) {
  CParagraph first;
  first.AttachFontHandler(&m_handler);
  const int bold = first.LookUpFont(u"Helvetica-Bold", u"", 10, 400, false);
  const int times = first.LookUpFont(u"Times-Roman", u"", 10, 400, false);
  // The cache is shared between paragraphs with the same handler. Asking in the opposite order
  // shows it: a cache of its own would number the two fonts the other way round.
  CParagraph second;
  second.AttachFontHandler(&m_handler);
  EXPECT_EQ(second.LookUpFont(u"Times-Roman", u"", 10, 400, false), times);
  EXPECT_EQ(second.LookUpFont(u"Helvetica-Bold", u"", 10, 400, false), bold);
  // Another handler starts the cache again.
  CGlobalFontHandler other;
  CParagraph third;
  third.AttachFontHandler(&other);
  // Index 0, because this is the first font asked for after the handler changed. An index is
  // therefore only meaningful together with the handler it was looked up with.
  EXPECT_EQ(third.LookUpFont(u"Times-Roman", u"", 10, 400, false), 0);
}

// Not even one character fits on a later line: that line holds the unread rest, so every
// character of the text is printed once.
TEST_F(ParagraphFormatterTest, EnlargedLineTakesTheUnreadRest) {
  m_description.SetWidth(8);  // "ii" is 4.44 points wide, "W" 9.44
  std::unique_ptr<IDOMContainer> paragraph = Format(u"ii W");
  // The blank at the break is in neither line, though "ii " would fit with 7.22 points.
  EXPECT_EQ(Lines(*paragraph), (std::vector<std::u16string>{u"ii", u"W"}));
  EXPECT_FLOAT_EQ(m_description.GetWidth(), 8);
  // Without enlarging the paragraph stops there.
  m_description.SetEnlargeWidth(false);
  EXPECT_EQ(Lines(*Format(u"ii W")), std::vector<std::u16string>{u"ii"});
}

// A width of 0 means that no width is given: the lines are formatted first and then aligned to the
// widest. "bbbb" sets 22.24, so "aa" is moved by 11.12 and "b" by 16.68.
TEST_F(ParagraphFormatterTest, VariableWidthRightAlignedTakesTheLongestLine) {
  m_description.SetWidth(0);
  m_description.SetOrientation(DOM_RIGHT);
  std::unique_ptr<IDOMContainer> paragraph = Format(u"aa\nbbbb\nb");
  ASSERT_EQ(paragraph->GetCount(), 3);
  const float longest = HandWidth(u"bbbb", kHelvetica, 10);
  EXPECT_NEAR(paragraph->GetDirection().GetWidth(), longest, 1e-3);
  for (int i = 0; i < 3; ++i) {
    const IDOMText* line = Line(*paragraph, i);
    EXPECT_NEAR(line->GetXOffset() + line->GetDirection().GetWidth(), longest, 1e-3) << i;
  }
  // The width found must not be written into the description; the next paragraph made with it
  // would no longer be of variable width.
  EXPECT_EQ(m_description.GetWidth(), 0);
  EXPECT_TRUE(m_description.GetVariableWidth());
}

TEST_F(ParagraphFormatterTest, OrientationsAndIndentsSetTheXOffset) {
  struct Case {
    DOMOrientation orientation;
    // Applies to the first line only, while the other indent applies to the lines after it: 10 and
    // 5 put left-aligned lines at 10 and 5.
    float firstIndent;
    float indent;
    float firstX;  // of "aa bb " (27.8 wide) in a width of 60 minus the indents
    float otherX;  // of "cc" (10)
  };
  const Case cases[] = {
      {DOM_LEFT, 0, 0, 0, 0},
      {DOM_LEFT, 10, 5, 10, 5},
      {DOM_RIGHT, 0, 0, 60 - 27.8f, 60 - 10},
      {DOM_CENTERED, 0, 0, 30 - 13.9f, 30 - 5},
      {DOM_RIGHT, 4, 4, 4 + 52 - 27.8f, 4 + 52 - 10},
  };
  for (const Case& c : cases) {
    m_description.SetWidth(60);
    m_description.SetOrientation(c.orientation);
    m_description.SetLeftIndentFirstLine(c.firstIndent);
    m_description.SetLeftIndent(c.indent);
    std::unique_ptr<IDOMContainer> paragraph = Format(u"aa bb cc");
    // Without indents "aa bb cc" would fit in 60; the indents narrow the line.
    m_description.SetWidth(30 + std::max(c.firstIndent, c.indent));
    paragraph = Format(u"aa bb cc");
    ASSERT_EQ(paragraph->GetCount(), 2) << c.orientation;
    const float width = 30;
    // The element's width includes the blank at the break, so the alignment below is worked out
    // with 27.8 and not with 25.02.
    const float first = Line(*paragraph, 0)->GetDirection().GetWidth();
    const float other = Line(*paragraph, 1)->GetDirection().GetWidth();
    float firstX = c.firstIndent;
    float otherX = c.indent;
    if (c.orientation == DOM_RIGHT) {
      // The indent is added to the free room: with an indent of 4, the lines start at 4 + 30 -
      // 27.8 = 6.2 and 4 + 30 - 10 = 24.
      firstX += width - first;
      otherX += width - other;
    } else if (c.orientation == DOM_CENTERED) {
      // Half the free room goes to the left: 15 - 13.9 = 1.1 for the first line and 15 - 5 = 10
      // for the second.
      firstX += width / 2 - first / 2;
      otherX += width / 2 - other / 2;
    }
    EXPECT_NEAR(Line(*paragraph, 0)->GetXOffset(), firstX, 1e-3) << c.orientation << " " << c.firstIndent;
    EXPECT_NEAR(Line(*paragraph, 1)->GetXOffset(), otherX, 1e-3) << c.orientation << " " << c.firstIndent;
  }
}

// Justified lines reach both edges: the gaps between words take the room left over; the last line
// keeps its natural spacing.
TEST_F(ParagraphFormatterTest, JustifiedLinesAreFlushAtBothEdges) {
  m_description.SetWidth(100);
  m_description.SetOrientation(DOM_JUSTIFIED);
  std::unique_ptr<IDOMContainer> paragraph = Format(u"aa bb cc dd ee ff gg hh ii aa bb cc dd ee ff mmmmmmmm");
  // Makes sure that at least two lines come before the last one, so the loop really has spread
  // lines to look at.
  ASSERT_GE(paragraph->GetCount(), 3);
  CParagraph measure;
  measure.AttachFontHandler(&m_handler);
  for (int i = 0; i + 1 < paragraph->GetCount(); ++i) {
    // Blanks at the end are taken off before counting, since only the gaps between words are
    // widened to reach the right edge.
    std::u16string text = Line(*paragraph, i)->GetText();
    while (!text.empty() && text.back() == u' ') text.pop_back();
    const int gaps = static_cast<int>(std::count(text.begin(), text.end(), u' '));
    ASSERT_GT(gaps, 0);
    // This is the unspread width only because Format leaves the description's word spacing at 0.
    // The spacing of the line itself is added below, once per gap.
    const float natural = measure.MeasureText(text.c_str(), 0, &m_description);
    EXPECT_NEAR(natural + static_cast<float>(gaps) * Line(*paragraph, i)->GetWordSpacing(), 100, 1e-3) << i;
  }
  EXPECT_EQ(Line(*paragraph, paragraph->GetCount() - 1)->GetWordSpacing(), 0);
  // A justified line without a gap between words is not spread.
  m_description.SetWidth(30);
  // Each piece "mmm" leaves 5.01 points free, but there is no gap that could take them.
  std::unique_ptr<IDOMContainer> word = Format(u"mmmmmmmm");
  EXPECT_EQ(Line(*word, 0)->GetWordSpacing(), 0);
}

TEST_F(ParagraphFormatterTest, TabsMoveToTheStopsAndTheDefaultInterval) {
  // Positions are in twips, twenty to the point, whereas the offsets in the finished line are in
  // points.
  CTabStop first{720, 0};
  CTabStop second{2880, 0};
  // The description is given this array of pointers, so the array and the stops must stay alive
  // while paragraphs are formatted with it.
  CTabStop* stops[] = {&first, &second};
  struct Case {
    const char* name;
    std::u16string text;
    // How many entries of the array count. With 0 the stops are ignored even though the array is
    // still set.
    int stopCount;
    int defaultTab;
    // Each entry holds an index into the text without its tabs and the distance from there to the
    // stop. In the second case "x" ends at 36 + 5 = 41, so the next tab adds 144 - 41 = 103, at
    // index 3 because the first tab is not counted.
    std::vector<CTextPosOffset> offsets;
  };
  // "ÆÆ" is 20 points wide; 720 twips are 36 points, 2880 twips 144.
  const Case cases[] = {
      {"first stop", u"\u00C6\u00C6\tx", 2, 0, {{2, 16}}},
      {"second stop", u"\u00C6\u00C6\tx\tx", 2, 0, {{2, 16}, {3, 144 - 41}}},
      {"default interval", u"\u00C6\u00C6\u00C6\u00C6\tx", 0, 720, {{4, 72 - 40}}},
      {"default within the first interval", u"\u00C6\tx", 0, 720, {{1, 26}}},
      {"no stop left, no interval", u"\u00C6\u00C6\u00C6\u00C6\tx", 0, 0, {}},
  };
  for (const Case& c : cases) {
    m_description.SetWidth(400);
    m_description.SetTabStops(stops);
    m_description.SetTabStopCount(c.stopCount);
    m_description.SetDefaultTabStop(c.defaultTab);
    std::unique_ptr<IDOMContainer> paragraph = Format(c.text);
    ASSERT_EQ(paragraph->GetCount(), 1) << c.name;
    const IDOMText* line = Line(*paragraph, 0);
    // Has to stop the test on a mismatch, as the loop below reads an offset for each expected
    // entry.
    ASSERT_EQ(line->GetPosOffsetsCount(), static_cast<int>(c.offsets.size())) << c.name;
    float tabs = 0;
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
      EXPECT_EQ(line->GetPosOffsetAt(static_cast<int>(i)).m_index, c.offsets[i].m_index) << c.name;
      EXPECT_NEAR(line->GetPosOffsetAt(static_cast<int>(i)).m_offset, c.offsets[i].m_offset, 1e-3) << c.name;
      tabs += c.offsets[i].m_offset;
    }
    // Tabs are not stored; their distances widen the line.
    std::u16string stored = c.text;
    std::erase(stored, u'\t');
    EXPECT_EQ(std::u16string(line->GetText()), stored) << c.name;
    // For the first case that is 20 + 5 for the characters and 16 for the tab, 41 in all.
    EXPECT_NEAR(line->GetDirection().GetWidth(), HandWidth(stored, kHelvetica, 10) + tabs, 1e-3) << c.name;
  }
  // A tab at the line's end widens the element by its distance.
  m_description.SetTabStopCount(2);
  m_description.SetDefaultTabStop(0);
  std::unique_ptr<IDOMContainer> trailing = Format(u"\u00C6\u00C6\t");
  // Nothing follows the tab, yet the line still reaches the stop: 20 + 16 = 36.
  EXPECT_NEAR(Line(*trailing, 0)->GetDirection().GetWidth(), 36, 1e-3);
}

// Each line of a paragraph starts again at the first stop: a table of rows as lines of one
// paragraph puts every row's first tab at the same place.
TEST_F(ParagraphFormatterTest, TabsOfEveryLineStartAtTheFirstStop) {
  CTabStop first{720, 0};
  CTabStop second{2880, 0};
  CTabStop* stops[] = {&first, &second};
  m_description.SetWidth(400);
  m_description.SetTabStops(stops);
  m_description.SetTabStopCount(2);
  m_description.SetDefaultTabStop(0);
  std::unique_ptr<IDOMContainer> paragraph = Format(u"Pos\tMenge\r\nA\t5\r\nB\t7\tm");
  const struct {
    std::u16string before;  // the text in front of the first tab
    // Where the text behind each tab begins, in points from the start of the line.
    std::vector<float> stops;
  } lines[] = {{u"Pos", {36}}, {u"A", {36}}, {u"B", {36, 144}}};
  ASSERT_EQ(paragraph->GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const IDOMText* line = Line(*paragraph, i);
    ASSERT_EQ(line->GetPosOffsetsCount(), static_cast<int>(lines[i].stops.size())) << i;
    EXPECT_EQ(line->GetPosOffsetAt(0).m_index, static_cast<int>(lines[i].before.size())) << i;
    // Where the text after a tab starts: the text and the tabs before it.
    float at = HandWidth(lines[i].before, kHelvetica, 10);
    for (std::size_t t = 0; t < lines[i].stops.size(); ++t) {
      // In the last row "B" is 6.67 wide, so the first tab adds 29.33 to reach 36. "7" then ends
      // at 41.56, and the second tab adds 102.44 to reach 144.
      at += line->GetPosOffsetAt(static_cast<int>(t)).m_offset;
      EXPECT_NEAR(at, lines[i].stops[t], 1e-3) << i;
      // "7" is the only text that stands between two tabs; behind a row's last tab there is
      // nothing more to add.
      at += t + 1 < lines[i].stops.size() ? HandWidth(u"7", kHelvetica, 10) : 0;
    }
  }
}

// Sizes and widths that are not numbers measure nothing sensible: formatting still ends, with at
// most one line per character.
TEST_F(ParagraphFormatterTest, SizesAndWidthsThatAreNotFiniteEndTheFormatting) {
  // Comparisons such as "less than" or "greater than" are false with NaN on either side, so a loop
  // that waits for a width to be exceeded can't rely on them to end.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    float size;
    float width;
  } cases[] = {{"size nan", nan, 100}, {"width nan", 10, nan}, {"size infinite", inf, 100}};
  const std::u16string text = u"Wandst\u00E4rkemmmmmmmmmmmmmmmmmm 24 cm\r\nmmmmmmmmmmmmmmmmmmmm";
  // A character that doesn't fit is handled differently with and without enlarging, so both ways
  // have to come to an end.
  for (bool enlarge : {true, false}) {
    for (const auto& c : cases) {
      m_description.SetEnlargeWidth(enlarge);
      m_description.SetFontSize(c.size);
      m_description.SetWidth(c.width);
      std::unique_ptr<IDOMContainer> paragraph = Format(text);
      // Reaching this line is the main point; the bound also catches a formatter that keeps adding
      // lines without using up characters.
      EXPECT_LE(paragraph->GetCount(), static_cast<int>(text.size())) << c.name;
    }
  }
}

// A small hyphenator: soft hyphens where its table says.
class TableHyphenator : public CHyphenator {
 public:
  // Replaces each word of the table by its marked form and writes the result with a closing 0. The
  // search goes on behind the inserted form, so a replacement is not searched again. outputSize
  // has to be at least 1.
  void Hyphenate(const char16_t* text, char16_t* output, int outputSize) override {
    std::u16string result(text);
    for (const auto& [word, marked] : m_table)
      for (std::size_t at = result.find(word); at != std::u16string::npos; at = result.find(word, at + marked.size()))
        result.replace(at, word.size(), marked);
    // Leaves one place for the terminator; a longer result is cut off there.
    result.resize(std::min<std::size_t>(result.size(), static_cast<std::size_t>(outputSize - 1)));
    std::copy(result.begin(), result.end(), output);
    output[result.size()] = 0;
  }
  std::vector<std::pair<std::u16string, std::u16string>> m_table = {{u"mmmmmm", u"mm\u00ADmmmm"}};
};

TEST_F(ParagraphFormatterTest, HyphenatorMarksTheBreakPoints) {
  TableHyphenator hyphenator;
  // The hyphenator is set for the class, not for one call, and here it is a local object. It has
  // to be taken out again before the test ends, or later paragraphs would use a destroyed object.
  CParagraphFormatter::SetHyphenator(&hyphenator);
  m_description.SetWidth(30);
  const std::vector<std::u16string> lines = Lines(*Format(u"mmmmmm"));
  CParagraphFormatter::SetHyphenator(nullptr);
  // The mark splits the word into "mm" and "mmmm"; the second part is too wide for 30 and is cut
  // after three characters.
  EXPECT_EQ(Show(lines), Show({u"mm\u00AD", u"mmm", u"m"}));
  EXPECT_EQ(Show(Lines(*Format(u"mmmmmm"))), Show({u"mmm", u"mmm"}));
}

TEST_F(ParagraphFormatterTest, AddParagraphContinuesTheLastLine) {
  m_description.SetWidth(100);
  std::unique_ptr<IDOMContainer> paragraph = Format(u"aa bb");
  // Wide enough to keep the run to be added on one line; how it is broken is then decided by the
  // room in the first paragraph.
  m_description.SetWidth(400);
  m_description.SetBold(700);
  m_description.SetItalic(true);
  std::unique_ptr<IDOMContainer> more = Format(u"dd ee aa bb dd ee");
  IDOMGraphicalElement* result = CParagraphFormatter::AddParagraph(paragraph.get(), more.get(), &m_handler, 0);
  // The first paragraph is changed in place and handed back, so the result must not be deleted on
  // its own.
  ASSERT_EQ(result, paragraph.get());
  // 74.98 points are left: "dd ee aa bb dd" (66.72) fits, the whole run (80.62) does not.
  EXPECT_EQ(Lines(*paragraph), (std::vector<std::u16string>{u"aa bb", u"dd ee aa bb dd", u"ee"}));
  // Set on the text that goes on behind "aa bb" in the same line. Texts that start a line of their
  // own don't have it, and only those add height.
  EXPECT_TRUE(Line(*paragraph, 1)->GetPasteElement());
  EXPECT_FALSE(Line(*paragraph, 2)->GetPasteElement());
  EXPECT_EQ(Line(*paragraph, 1)->GetBold(), 700);
  EXPECT_TRUE(Line(*paragraph, 2)->GetItalic());
  // One line more than before.
  EXPECT_FLOAT_EQ(paragraph->GetDirection().GetHeight(), 12 + 10);
  // `more` is left as it was.
  EXPECT_EQ(more->GetCount(), 1);

  // A run of three lines adds two line heights.
  m_description.SetBold(400);
  m_description.SetItalic(false);
  m_description.SetWidth(100);
  std::unique_ptr<IDOMContainer> start = Format(u"aa bb");
  m_description.SetWidth(800);
  std::unique_ptr<IDOMContainer> longer = Format(u"aa aa aa aa aa aa aa aa aa aa aa aa aa aa aa");
  ASSERT_NE(CParagraphFormatter::AddParagraph(start.get(), longer.get(), &m_handler, 0), nullptr);
  // Five "aa" with their blanks take 69.5 of the 74.98 points left; a sixth would end at 80.62.
  // Later lines have the full 100, where seven end at 97.3, and the last three of the fifteen
  // follow.
  EXPECT_EQ(Lines(*start), (std::vector<std::u16string>{u"aa bb", u"aa aa aa aa aa ", u"aa aa aa aa aa aa aa ", u"aa aa aa"}));
  EXPECT_FLOAT_EQ(start->GetDirection().GetHeight(), 12 + 2 * 10);
}

TEST_F(ParagraphFormatterTest, AddParagraphMovesASplitWordToTheNextLine) {
  m_description.SetWidth(30);
  std::unique_ptr<IDOMContainer> paragraph = Format(u"aa bb");  // 25.02 of 30 used
  std::unique_ptr<IDOMContainer> more = Format(u"cc");
  ASSERT_NE(CParagraphFormatter::AddParagraph(paragraph.get(), more.get(), &m_handler, 14), nullptr);
  // No blank separates "bb" from "cc", so they form one word, which would end at 35.02. "bb" is
  // therefore taken out of the line already set and moved down with "cc".
  EXPECT_EQ(Lines(*paragraph), (std::vector<std::u16string>{u"aa ", u"bbcc"}));
  EXPECT_FALSE(Line(*paragraph, 1)->GetPasteElement());
  // A line height that is not 0 is used for the added line, here 14.
  EXPECT_FLOAT_EQ(paragraph->GetDirection().GetHeight(), 12 + 14);
}

TEST_F(ParagraphFormatterTest, AddParagraphGivesNoneWhenItCannotContinue) {
  m_description.SetWidth(30);
  std::unique_ptr<IDOMContainer> more = Format(u"cc");
  IDOMContainer empty;
  // Without an element there is no last line to continue.
  EXPECT_EQ(CParagraphFormatter::AddParagraph(&empty, more.get(), &m_handler, 0), nullptr);
  std::unique_ptr<IDOMContainer> full = Format(u"mmm");  // 24.99 of 25
  m_description.SetWidth(25);
  full = Format(u"mmm");
  // Leaves 0.01 points in the line, too little for the first "c" with its 5 points.
  full->GetDirection().SetWidth(25);
  EXPECT_EQ(CParagraphFormatter::AddParagraph(full.get(), more.get(), &m_handler, 0), nullptr);
  IDOMText notAContainer(u"x");
  // If the second argument is no container there is nothing to add: the first comes back, and null
  // is kept for a first argument that can't be continued.
  EXPECT_EQ(CParagraphFormatter::AddParagraph(full.get(), &notAContainer, &m_handler, 0), full.get());
  EXPECT_EQ(CParagraphFormatter::AddParagraph(&notAContainer, more.get(), &m_handler, 0), nullptr);
  // A word wider than the whole paragraph is broken on a line of its own instead of waiting.
  m_description.SetWidth(30);
  std::unique_ptr<IDOMContainer> start = Format(u"aa bb");
  std::unique_ptr<IDOMContainer> wide = Format(u"m");
  // Set directly on the finished element, to get a leading blank in front of a word of 66.64
  // points. Only 4.98 points are left behind "aa bb".
  dynamic_cast<IDOMText*>(wide->GetElementAt(0))->SetText(u" mmmmmmmm");
  ASSERT_NE(CParagraphFormatter::AddParagraph(start.get(), wide.get(), &m_handler, 0), nullptr);
  EXPECT_EQ(Lines(*start), (std::vector<std::u16string>{u"aa bb", u"", u"mmm", u"mmm", u"mm"}));
}

TEST_F(ParagraphFormatterTest, WrappingTextBreaksTheFirstLineAtTheFirstWidth) {
  // The strings are copied before the created element is freed at the end of the call. The
  // container's own width is expected to be 0, whatever the two line widths are.
  auto wrap = [&](const char16_t* text, float first, float other) {
    std::unique_ptr<IDOMGraphicalElement> made(
        CParagraphFormatter::CreateWrappingText(text, &m_description, first, other));
    auto* container = dynamic_cast<IDOMContainer*>(made.get());
    EXPECT_NE(container, nullptr);
    EXPECT_EQ(container->GetDirection().GetWidth(), 0);
    return Lines(*container);
  };
  m_description.SetWidth(200);
  // "aa bb " takes 27.8 of the first 30 points; the rest is 37.8 wide and fits into 50.
  EXPECT_EQ(wrap(u"aa bb cc dd ee", 30, 50), (std::vector<std::u16string>{u"aa bb ", u"cc dd ee"}));
  // The line break ends the first line early, and from there the second width applies. The blanks
  // that follow the break are dropped, and "cc dd " fills 26.68 of 30.
  EXPECT_EQ(wrap(u"aa bb\r\n  cc dd ee ff gg", 100, 30), (std::vector<std::u16string>{u"aa bb", u"cc dd ", u"ee ff", u"gg"}));
  // A first width already used up counts as none: the text goes on one enlarged line.
  EXPECT_EQ(wrap(u"aa bb", -5, 100), wrap(u"aa bb", 0, 100));
  EXPECT_EQ(wrap(u"aa bb", 0, 100), std::vector<std::u16string>{u"aa bb"});
  // A rest that gives no line empties the text.
  m_description.SetEnlargeWidth(false);
  // "aa bb " would fit, but "W" with 9.44 is wider than 5 and may not enlarge the line. The result
  // is then empty as a whole; the first line isn't kept alone.
  EXPECT_TRUE(wrap(u"aa bb WWWWW", 30, 5).empty());
  // The two widths are used for the call only; the description still has the 200 set above.
  EXPECT_FLOAT_EQ(m_description.GetWidth(), 200);
}

TEST_F(ParagraphFormatterTest, TextElementsTakeTheDescriptionsSettings) {
  const DOMColor red(1, 0, 0);
  const DOMColor grey(0.5f, 0.5f, 0.5f);
  // The description is given the address of a local colour, which has to live until the paragraph
  // is made.
  m_description.SetTextColor(&red);
  m_description.SetBackgroundColor(&grey);
  m_description.SetUnderline(true);
  m_description.SetItalic(true);
  m_description.SetTextEncoding(u"winansi1252");
  std::unique_ptr<IDOMContainer> paragraph = Format(u"aa");
  const IDOMText* line = Line(*paragraph, 0);
  EXPECT_EQ(std::u16string(line->GetFontName()), u"Helvetica");
  EXPECT_EQ(std::u16string(line->GetTextEncoding()), u"winansi1252");
  EXPECT_EQ(line->GetFontSize(), 10);
  EXPECT_TRUE(line->GetUnderline());
  EXPECT_TRUE(line->GetItalic());
  ASSERT_NE(line->GetColor(), nullptr);
  EXPECT_EQ(*line->GetColor(), red);
  // The background belongs to the container, while the text colour is on each line.
  ASSERT_NE(paragraph->GetBackgroundColor(), nullptr);
  EXPECT_EQ(*paragraph->GetBackgroundColor(), grey);
  // A line is as high as the leading, not as the font size of 10.
  EXPECT_FLOAT_EQ(line->GetDirection().GetHeight(), 12);
  // An empty text gives a container without elements, unlike an empty line between two breaks,
  // which does get one.
  EXPECT_EQ(Format(u"")->GetCount(), 0);
}

TEST_F(ParagraphFormatterTest, VariableElementKeepsKeyAndDescription) {
  m_description.SetWidth(123);
  std::unique_ptr<IDOMGraphicalElement> made(CParagraphFormatter::CreateVariableElement(u"Layout.PageNr", &m_description));
  auto* variable = dynamic_cast<IDOMVariableElement*>(made.get());
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(std::u16string(variable->GetKey()), u"Layout.PageNr");
  ASSERT_NE(variable->GetParagraphDescription(), nullptr);
  // The element has a description of its own with the values at the time of creation, so it
  // doesn't point to the one passed in.
  EXPECT_NE(variable->GetParagraphDescription(), &m_description);
  EXPECT_FLOAT_EQ(variable->GetParagraphDescription()->GetWidth(), 123);
  // The font handler, in contrast, is the same object and not a copy, so it has to outlive the
  // element's use of it.
  EXPECT_EQ(variable->GetParagraphDescription()->GetFontHandler(), &m_handler);
}

}  // namespace
