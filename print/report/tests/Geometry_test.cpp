// The parts of an element's box: border, colour, points. Records as tables of {setup or record,
// expected fields, expected saved record}.
#include "print/report/Geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "print/report/IDManager.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::Dump;
using orvoxmln::test::LoadTree;

// The part saved into a new element `holder`, as one line.
template <class Part>
std::string Saved(Part& part, const char16_t* holder) {
  // Document and ID manager are new for each call, so the result does not depend on parts saved
  // before.
  auto document = orvoxmln::test::NewDocument();
  CIDManager ids;
  EXPECT_TRUE(part.Save(document->CreateRoot(holder), ids));
  return Dump(document->GetRoot());
}

// The part loaded from a record text, and the same part saved again and loaded back.
template <class Part>
Part Loaded(const std::string& record) {
  const auto document = LoadTree(record);
  Part part;
  CIDManager ids;
  EXPECT_TRUE(part.Load(document->GetRoot(), ids));
  return part;
}

// to_string writes six decimals and the cut keeps four characters: 1.5 becomes 1.50 and 10 becomes
// 10.0. The order is that of the saved record, so the position in the line tells the field.
std::string Values(const CBorder& b) {
  std::string out;
  for (float v : {b.GetLeftBorderWidth(), b.GetUpperBorderWidth(), b.GetRightBorderWidth(), b.GetLowerBorderWidth(),
                  b.GetLeftTextDistance(), b.GetUpperTextDistance(), b.GetRightTextDistance(),
                  b.GetLowerTextDistance(), b.GetBaseLineToUpperDistance(), b.GetBaseLineToLowerDistance()})
    out += std::to_string(v).substr(0, 4) + " ";
  return out;
}

TEST(Border, WritesTheValuesThatAreNotZeroInTableOrder) {
  struct Case {
    const char* name;
    std::function<void(CBorder&)> setup;
    const char* saved;
    bool hasBorder, hasDistances, isDefault;
  };
  // The three flags look at different fields: HasBorder at the widths, HasTextDistances at the
  // distances, where one from the base line alone is enough, and IsDefaultBorder holds only for
  // the border left untouched.
  const Case cases[] = {
      {"new", [](CBorder&) {}, "Border", false, false, true},
      {"base line below only", [](CBorder& b) { b.SetBaseLineToLowerDistance(2.5f); },
       "Border(BaseLower(\"2.5\"))", false, true, false},
      {"one width", [](CBorder& b) { b.SetUpperBorderWidth(0.3f); }, "Border(UpperWidth(\"0.3\"))", true, false,
       false},
      {"distances leave the base lines",
       [](CBorder& b) {
         b.SetBaseLineToUpperDistance(4);
         b.SetAllDistances(1);
       },
       "Border(LeftDistance(\"1.0\"),UpperDistance(\"1.0\"),RightDistance(\"1.0\"),LowerDistance(\"1.0\"),"
       "BaseUpper(\"4.0\"))",
       false, true, false},
      {"all ten",
       [](CBorder& b) {
         b.SetWidths(1, 2, 3, 4);
         b.SetDistances(5, 6, 7, 8);
         b.SetBaseLineToUpperDistance(9);
         b.SetBaseLineToLowerDistance(10);
       },
       "Border(LeftWidth(\"1.0\"),UpperWidth(\"2.0\"),RightWidth(\"3.0\"),LowerWidth(\"4.0\"),"
       "LeftDistance(\"5.0\"),UpperDistance(\"6.0\"),RightDistance(\"7.0\"),LowerDistance(\"8.0\"),"
       "BaseUpper(\"9.0\"),BaseLower(\"10.0\"))",
       true, true, false},
  };
  for (const Case& c : cases) {
    // A new border per case, so no setting is left over from the case before.
    CBorder border;
    c.setup(border);
    const std::string saved = Saved(border, u"Border");
    EXPECT_EQ(saved, c.saved) << c.name;
    EXPECT_EQ(border.HasBorder(), c.hasBorder) << c.name;
    EXPECT_EQ(border.HasTextDistances(), c.hasDistances) << c.name;
    EXPECT_EQ(border.IsDefaultBorder(), c.isDefault) << c.name;
    // And back.
    auto document = orvoxmln::test::NewDocument();
    CIDManager ids;
    // Saved a second time because the helper returns only the dump, while reading back needs a
    // document that can be written as XML text.
    border.Save(document->CreateRoot(u"Border"), ids);
    // The qualified Saved writes the document's text; it is not the helper of the same name above.
    const CBorder reread = Loaded<CBorder>(orvoxmln::test::Saved(*document, false));
    EXPECT_EQ(Values(reread), Values(border)) << c.name;
  }
}

TEST(Border, ReadsByTheWalkRule) {
  // "BaseUpper" after "BaseLower" is never reached; "LeftWidth" out of place ends nothing before it.
  const CBorder border = Loaded<CBorder>(
      "<Border><UpperWidth>1.5</UpperWidth><BaseLower>2</BaseLower><BaseUpper>3</BaseUpper>"
      "<LeftWidth>7</LeftWidth></Border>");
  // Fields are taken in table order, moving only forward through the children. UpperWidth is
  // found, the fields between it and BaseLower are missing, and BaseLower takes the 2. BaseUpper
  // and LeftWidth stand earlier in the table than BaseLower, so their 3 and 7 are not taken up.
  EXPECT_EQ(Values(border), "0.00 1.50 0.00 0.00 0.00 0.00 0.00 0.00 0.00 2.00 ");
}

TEST(Color, ReadsComponentsAndScalesThoseOfA255Scale) {
  struct Case {
    const char* holder;
    float red, green, blue;
  };
  // 255 is scaled to 1 and 128 to 128 / 255, while 1.5 stays as it is although it is above 1.
  // Green before red leaves red at 0, since the components are read in a fixed order too. Without
  // a Color element the result is black, and Load still reports success.
  const Case cases[] = {
      {"<TextColor><Color><RGBRed>255</RGBRed><RGBGreen>128</RGBGreen></Color></TextColor>", 1, 128.0f / 255, 0},
      {"<TextColor><Color><RGBRed>1.5</RGBRed></Color></TextColor>", 1.5f, 0, 0},
      {"<TextColor><Color><RGBGreen>0.5</RGBGreen><RGBRed>0.2</RGBRed></Color></TextColor>", 0, 0.5f, 0},
      {"<TextColor><Color/></TextColor>", 0, 0, 0},
      {"<TextColor><Farbe><RGBRed>1</RGBRed></Farbe></TextColor>", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const CRGBColor color = Loaded<CRGBColor>(c.holder);
    EXPECT_FLOAT_EQ(color.GetRed(), c.red) << c.holder;
    EXPECT_FLOAT_EQ(color.GetGreen(), c.green) << c.holder;
    EXPECT_FLOAT_EQ(color.GetBlue(), c.blue) << c.holder;
  }
}

TEST(Color, WritesAColorElementWithTheComponentsNotZero) {
  CRGBColor color;
  // A new colour is black, which is the default for text but not for a background, whose default
  // is white.
  EXPECT_TRUE(color.IsDefaultTextColor());
  EXPECT_FALSE(color.IsDefaultBackgroundColor());
  // Components that are 0 are left out, but the Color element itself is written even when it is
  // empty.
  EXPECT_EQ(Saved(color, u"BackgroundColor"), "BackgroundColor(Color)");
  color.SetValues(1, 1, 1);
  EXPECT_TRUE(color.IsDefaultBackgroundColor());
  EXPECT_EQ(Saved(color, u"BackgroundColor"),
            "BackgroundColor(Color(RGBRed(\"1.0\"),RGBGreen(\"1.0\"),RGBBlue(\"1.0\")))");
  color.SetValues(0.25f, 0, 0.5f);
  EXPECT_EQ(Saved(color, u"TextColor"), "TextColor(Color(RGBRed(\"0.25\"),RGBBlue(\"0.5\")))");
}

TEST(Points, WriteAndReadTheirRecords) {
  CSimplePoint point;
  // Unlike the fields of a border, coordinates are written even when they are 0.
  EXPECT_EQ(Saved(point, u"RefOffsetPt"), "RefOffsetPt(SimplePt(PtX(\"0.0\"),PtY(\"0.0\")))");
  point.SetX(-12.5f);
  point.SetY(3);
  EXPECT_EQ(Saved(point, u"RefOffsetPt"), "RefOffsetPt(SimplePt(PtX(\"-12.5\"),PtY(\"3.0\")))");
  // A missing PtX leaves x at 0 and does not keep PtY from being read.
  const CSimplePoint reread = Loaded<CSimplePoint>("<RefOffsetPt><SimplePt><PtY>2</PtY></SimplePt></RefOffsetPt>");
  EXPECT_EQ(reread.GetX(), 0);
  EXPECT_EQ(reread.GetY(), 2);

  CRelationPoint relationPoint;
  relationPoint.SetRelationPoint(BaseLineRight);
  // The enumerator is stored as its number, here 5, so renumbering the enumeration would change
  // the meaning of saved records.
  EXPECT_EQ(Saved(relationPoint, u"SrcRelPt"), "SrcRelPt(RelPt(\"5\"))");
  EXPECT_EQ(Loaded<CRelationPoint>("<DestRelPt><RelPt>3</RelPt></DestRelPt>").GetRelationPoint(), LowerRight);
  // With no RelPt element to read, the result is UpperLeft and loading still succeeds.
  EXPECT_EQ(Loaded<CRelationPoint>("<DestRelPt><Pt>3</Pt></DestRelPt>").GetRelationPoint(), UpperLeft);
}

}  // namespace
}  // namespace orvoreport
