/*
 * Pins the placement arithmetic with points worked out by hand: where a flow starts, how a box is
 * stacked at a side of a reference, how two corners are tied together, and when a box still clears
 * the lower limit. Heights count upwards and a position is a box's upper left corner, so a lower
 * edge is top minus height. Tables of named cases feed the parameterized tests, which cast plain
 * numbers to the enums and can therefore also hold unknown values. The plain tests follow one
 * situation through, some by passing one call's result to the next.
 */
#include "print/layouter/BoxPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using orvolayouter::BoxFitsAboveBottom;
using orvolayouter::BoxStartPoint;
using orvolayouter::KeptExtentHeight;
using orvolayouter::PageBody;
using orvolayouter::RelationElementPosition;
using orvolayouter::RelationTargetCorner;
using orvolayouter::StackBox;
using orvolayouter::StackedBox;

struct Point {
  float x;
  float y;
};

// DOMDimension serves for both points and extents: width carries x, height carries y.
DOMDimension Dim(const Point& point) { return DOMDimension(point.x, point.y); }

// Both checks are non-fatal, so one run reports a wrong x and a wrong y together. The float
// comparison allows for rounding in the last places.
void ExpectAt(const DOMDimension& actual, const Point& expected) {
  EXPECT_FLOAT_EQ(actual.GetWidth(), expected.x);
  EXPECT_FLOAT_EQ(actual.GetHeight(), expected.y);
}

// GoogleTest builds the test's name from this, so within one suite the names must be unique and
// made of letters and digits, without blanks. Every case type used with it needs a `name` member.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// A4 with borders 40 left, 50 top, 60 bottom.
constexpr PageBody kBody{40, 50, 60, 842};

// An empty `expected` means that the mode gives no start point at all, which differs from a start
// at (0, 0).
struct StartCase {
  std::string name;
  int mode;
  std::optional<Point> expected;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of the
// case type. Without it a failing case would be printed as raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class BoxStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(BoxStart, TakesReferenceOrPageBody) {
  const std::optional<DOMDimension> start =
      BoxStartPoint(static_cast<STARTMODE>(GetParam().mode), DOMDimension(30, 500), kBody);
  // Must be the fatal form: it ends the test when only one side has a value, so the dereference of
  // `expected` below is reached only when both have one.
  ASSERT_EQ(start.has_value(), GetParam().expected.has_value());
  if (start) {
    ExpectAt(*start, *GetParam().expected);
  }
}

// The body's top is the page height less the upper border, 842 - 50 = 792; its bottom is the lower
// border itself, 60. Both start at the left border, 40.
INSTANTIATE_TEST_SUITE_P(Modes, BoxStart,
                         ::testing::Values(StartCase{"Reference", 0, Point{30, 500}},
                                           StartCase{"BodyTop", 1, Point{40, 792}},
                                           StartCase{"BodyBottom", 2, Point{40, 60}},
                                           StartCase{"UnknownAbove", 3, std::nullopt},
                                           StartCase{"UnknownNegative", -1, std::nullopt}),
                         CaseName<StartCase>);

struct StackCase {
  std::string name;
  int side;
  int start;
  Point startExtent;  // the reference's extent as the placement read it
  Point offset;
  Point position;
  Point referenceExtent;
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class Stacking : public ::testing::TestWithParam<StackCase> {};

// Reference at (100, 700), 50 wide and 20 high; the element is 30 wide and 40 high.
TEST_P(Stacking, PlacesElementAndGrowsReference) {
  const StackCase& c = GetParam();
  // The reference's extent goes in twice: first as the placement read it, which decides where the
  // element goes, then the real one (50, 20), from which the new extent grows.
  const StackedBox box = StackBox(static_cast<DOMAdjustment>(c.side), static_cast<STARTMODE>(c.start),
                                  DOMDimension(100, 700), Dim(c.startExtent), DOMDimension(50, 20),
                                  DOMDimension(30, 40), Dim(c.offset));
  ExpectAt(box.position, c.position);
  ExpectAt(box.referenceExtent, c.referenceExtent);
}

// Sideways the widths add up and the larger height wins: 50 + 30 = 80 and max(20, 40) = 40. Up and
// down it is the reverse: max(50, 30) = 50 and 20 + 40 = 60. To the left, x is 100 - 30 = 70; to
// the right, 100 + 50 = 150. Starting from the body's bottom lifts a sideways element by its own
// height, 700 + 40 = 740, so that its lower edge stands at 700. An unknown side applies the offset
// only and leaves the extent as it was.
INSTANTIATE_TEST_SUITE_P(
    Sides, Stacking,
    ::testing::Values(StackCase{"LeftFromReference", 0, 0, {50, 20}, {0, 0}, {70, 700}, {80, 40}},
                      StackCase{"LeftFromBodyBottom", 0, 2, {50, 20}, {0, 0}, {70, 740}, {80, 40}},
                      StackCase{"RightFromBodyTop", 1, 1, {50, 20}, {0, 0}, {150, 700}, {80, 40}},
                      StackCase{"RightFromBodyBottom", 1, 2, {50, 20}, {0, 0}, {150, 740}, {80, 40}},
                      StackCase{"UpFromReference", 2, 0, {50, 20}, {0, 0}, {100, 720}, {50, 60}},
                      StackCase{"UpFromBodyBottom", 2, 2, {50, 20}, {0, 0}, {100, 720}, {50, 60}},
                      StackCase{"DownFromReference", 3, 0, {50, 20}, {0, 0}, {100, 660}, {50, 60}},
                      StackCase{"DownFromBodyBottom", 3, 2, {50, 20}, {0, 0}, {100, 660}, {50, 60}},
                      // The offset moves right and down.
                      StackCase{"RightWithOffset", 1, 0, {50, 20}, {10, 5}, {160, 695}, {80, 40}},
                      // A reference on an earlier page is read with height 0; it still grows from
                      // its real extent.
                      StackCase{"UpFromEarlierPage", 2, 0, {50, 0}, {0, 0}, {100, 700}, {50, 60}},
                      StackCase{"UnknownSide", 4, 0, {50, 20}, {10, 5}, {110, 695}, {50, 20}}),
    CaseName<StackCase>);

// The reference point stays at the first cell while its extent grows with each step, so each new
// cell lands at the right end of the row so far.
TEST(Stacking, RightOfFirstCellBuildsRow) {
  const DOMDimension first(40, 700);
  DOMDimension row(60, 20);
  const std::vector<Point> cells{{80, 30}, {50, 15}, {25, 10}};
  std::vector<float> lefts;
  for (const Point& cell : cells) {
    const StackedBox box = StackBox(ADJUST_RIGHT, START_AT_REFERENCE, first, row, row, Dim(cell), DOMDimension());
    EXPECT_FLOAT_EQ(box.position.GetHeight(), 700);
    lefts.push_back(box.position.GetWidth());
    // Feeding the grown extent back in is what moves the next cell on: the widths run 60, 140,
    // 190, 215, giving the left edges 40 + 60 = 100, 40 + 140 = 180 and 40 + 190 = 230.
    row = box.referenceExtent;
  }
  EXPECT_EQ(lefts, (std::vector<float>{100, 180, 230}));
  // The height is that of the tallest cell, 30; the later cells of 15 and 10 do not shrink it.
  ExpectAt(row, {215, 30});
}

struct CornerCase {
  std::string name;
  int point;
  Point expected;
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class TargetCorner : public ::testing::TestWithParam<CornerCase> {};

// Reference at (100, 700), 50 wide, 20 high, base line 8 below its top.
TEST_P(TargetCorner, IsCornerOfReference) {
  ExpectAt(RelationTargetCorner(static_cast<RelationPoint>(GetParam().point), DOMDimension(100, 700),
                                DOMDimension(50, 20), 8),
           GetParam().expected);
}

// Right corners add the width, 100 + 50 = 150; lower ones subtract the height, 700 - 20 = 680; the
// base line lies at 700 - 8 = 692. The stacking value and unknown numbers name no corner and give
// (0, 0).
INSTANTIATE_TEST_SUITE_P(Points, TargetCorner,
                         ::testing::Values(CornerCase{"UpperLeft", 0, {100, 700}},
                                           CornerCase{"LowerLeft", 1, {100, 680}},
                                           CornerCase{"UpperRight", 2, {150, 700}},
                                           CornerCase{"LowerRight", 3, {150, 680}},
                                           CornerCase{"BaseLineLeft", 4, {100, 692}},
                                           CornerCase{"BaseLineRight", 5, {150, 692}},
                                           CornerCase{"Stacking", 6, {0, 0}},
                                           CornerCase{"Unknown", 9, {0, 0}}),
                         CaseName<CornerCase>);

// Shares CornerCase with the test above, but here `expected` is the upper left position of the
// element whose named corner is tied to the target.
class ElementPosition : public ::testing::TestWithParam<CornerCase> {};

// Target (200, 500), offset (10, 5); the element is 30 wide, 12 high, base line 9 below its top.
TEST_P(ElementPosition, PutsElementCornerAtTargetMinusOffset) {
  ExpectAt(RelationElementPosition(static_cast<RelationPoint>(GetParam().point), DOMDimension(200, 500),
                                   DOMDimension(30, 12), DOMDimension(10, 5), 9),
           GetParam().expected);
}

// The offset is subtracted from both coordinates, 200 - 10 = 190 and 500 - 5 = 495, whereas
// stacking adds its x. From there a right corner takes off the width, 190 - 30 = 160, a lower
// corner adds the height, 495 + 12 = 507, and a base line adds its depth, 495 + 9 = 504.
INSTANTIATE_TEST_SUITE_P(Points, ElementPosition,
                         ::testing::Values(CornerCase{"UpperLeft", 0, {190, 495}},
                                           CornerCase{"LowerLeft", 1, {190, 507}},
                                           CornerCase{"UpperRight", 2, {160, 495}},
                                           CornerCase{"LowerRight", 3, {160, 507}},
                                           CornerCase{"BaseLineLeft", 4, {190, 504}},
                                           CornerCase{"BaseLineRight", 5, {160, 504}},
                                           CornerCase{"Stacking", 6, {0, 0}},
                                           CornerCase{"Unknown", -1, {0, 0}}),
                         CaseName<CornerCase>);

// With upper left corners on both sides neither extent matters: only the offset separates the two,
// 120 - 10 = 110 and 640 - 5 = 635.
TEST(RelationPoints, UpperLeftToUpperLeftWithOffset) {
  const DOMDimension reference(120, 640);
  const DOMDimension target = RelationTargetCorner(UpperLeft, reference, DOMDimension(200, 80), 0);
  ExpectAt(RelationElementPosition(UpperLeft, target, DOMDimension(40, 10), DOMDimension(10, 5), 0), {110, 635});
}

TEST(RelationPoints, LowerRightUnderLowerRightSharesCorner) {
  // Right-bound under the reference: the element's lower right corner meets the reference's.
  const DOMDimension target = RelationTargetCorner(LowerRight, DOMDimension(100, 700), DOMDimension(50, 20), 0);
  const DOMDimension position =
      RelationElementPosition(LowerRight, target, DOMDimension(30, 12), DOMDimension(0, 0), 0);
  // Goes back from the element's upper left position, (120, 692), to its lower right corner by
  // adding the width and subtracting the height.
  ExpectAt(DOMDimension(position.GetWidth() + 30, position.GetHeight() - 12), {150, 680});
}

TEST(KeptHeight, KeepsLowerEdge) {
  // 100 high with its top at 700: the lower edge stays at 600 wherever the top goes.
  for (const float top : {700.0F, 650.0F, 620.0F}) {
    // The kept height shrinks by as much as the top sinks: 100 at 700, 50 at 650, 20 at 620.
    EXPECT_FLOAT_EQ(top - KeptExtentHeight(100, 700, top), 600) << top;
  }
}

struct FitCase {
  std::string name;
  float top;
  float height;
  float reserve;
  bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitAboveBottom : public ::testing::TestWithParam<FitCase> {};

// Lower border 50.
TEST_P(FitAboveBottom, ComparesLowerEdgeWithLimit) {
  EXPECT_EQ(BoxFitsAboveBottom(GetParam().top, GetParam().height, 50, GetParam().reserve), GetParam().fits);
}

// The limit is border plus reserve, 50 + 10 = 60, and touching it still fits: 100 - 40 = 60
// passes, 100 - 41 = 59 does not. A reserve of 10.5 raises the limit to 60.5, above the same edge.
// A top of zero or less is reported as fitting without any comparison.
INSTANTIATE_TEST_SUITE_P(Cases, FitAboveBottom,
                         ::testing::Values(FitCase{"LowerEdgeOnLimit", 100, 40, 10, true},
                                           FitCase{"LowerEdgeBelowLimit", 100, 41, 10, false},
                                           FitCase{"ReserveTakesRoom", 100, 40, 10.5F, false},
                                           FitCase{"WellAbove", 400, 40, 30, true},
                                           FitCase{"TopAtZeroNotTested", 0, 40, 10, true},
                                           FitCase{"NegativeTopNotTested", -5, 40, 10, true}),
                         CaseName<FitCase>);

}  // namespace
