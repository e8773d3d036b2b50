/*
 * Checks a tracker that joins boxes, added one after another, into one enclosing box and tells
 * whether the last one began a new line. Y grows upwards and a position is a box's upper left
 * corner, so {10, 100, 50, 20} covers 10 to 60 across and 80 to 100 up. Add feeds in a box, and
 * ExpectState compares the tracker's getters with one row of numbers. The parameterized cases
 * cover adding; the single tests cover undo by one step, reset, adjusting and copying.
 */
#include "print/layouter/MinMaxIdentifier.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Box {
  float x;
  float y;
  float width;
  float height;
};

// An undefined edge reads as 0, and the width or height that depends on it is 0 too. So the size
// can't always be worked out from the edges: with xMin -1 and xMax 0 the expected width is 0, not
// 1.
struct Expected {
  float xMin;
  float xMax;
  float yMin;
  float yMax;
  float width;
  float height;
  bool heightUndefined;
  bool newLine;
};

void Add(CMinMaxIdentifier& tracker, const Box& box) {
  tracker.AddObject(DOMDimension(box.x, box.y), DOMDimension(box.width, box.height));
}

void ExpectState(const CMinMaxIdentifier& tracker, const Expected& expected) {
  EXPECT_FLOAT_EQ(tracker.GetXMin(), expected.xMin);
  EXPECT_FLOAT_EQ(tracker.GetXMax(), expected.xMax);
  EXPECT_FLOAT_EQ(tracker.GetYMin(), expected.yMin);
  EXPECT_FLOAT_EQ(tracker.GetYMax(), expected.yMax);
  EXPECT_FLOAT_EQ(tracker.GetWidth(), expected.width);
  EXPECT_FLOAT_EQ(tracker.GetHeight(), expected.height);
  EXPECT_EQ(tracker.IsHeightUndefined(), expected.heightUndefined);
  EXPECT_EQ(tracker.LastObjectInNewLine(), expected.newLine);
}

constexpr Expected kEmpty{0, 0, 0, 0, 0, 0, true, false};

TEST(MinMaxIdentifier, FreshTrackerIsEmpty) { ExpectState(CMinMaxIdentifier(), kEmpty); }

struct AddCase {
  std::string name;
  std::vector<Box> boxes;
  Expected expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in AddCase's
// namespace; a failed case is then shown by name, not as raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class MinMaxAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(MinMaxAdd, CollectsBoxAndNewLineFlag) {
  CMinMaxIdentifier tracker;
  for (const Box& box : GetParam().boxes) {
    Add(tracker, box);
  }
  ExpectState(tracker, GetParam().expected);
}

// The flag compares with the whole box so far, not with the last element: after 80 to 100 and 50
// to 70, a third box at 50 to 70 lies within 50 to 100 and stays on the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinMaxAdd,
    ::testing::Values(
        AddCase{"OneElement", {{10, 100, 50, 20}}, {10, 60, 80, 100, 50, 20, false, false}},
        AddCase{"SameLineToTheRight", {{10, 100, 50, 20}, {60, 100, 30, 20}}, {10, 90, 80, 100, 80, 20, false, false}},
        AddCase{"TallerOnSameLine", {{10, 100, 50, 20}, {60, 100, 30, 45}}, {10, 90, 55, 100, 80, 45, false, false}},
        // A top exactly on the lower edge touches the box: still the same line.
        AddCase{"TopOnLowerEdge", {{10, 100, 50, 20}, {10, 80, 50, 12}}, {10, 60, 68, 100, 50, 32, false, false}},
        AddCase{"TopBelowLowerEdge", {{10, 100, 50, 20}, {10, 79, 50, 12}}, {10, 60, 67, 100, 50, 33, false, true}},
        AddCase{"OverlapsLowerPart", {{10, 100, 50, 20}, {10, 90, 50, 20}}, {10, 60, 70, 100, 50, 30, false, false}},
        AddCase{"WhollyAboveBox", {{10, 100, 50, 20}, {10, 130, 50, 20}}, {10, 60, 80, 130, 50, 50, false, true}},
        AddCase{"LowerEdgeOnUpperEdge", {{10, 100, 50, 20}, {10, 120, 50, 20}}, {10, 60, 80, 120, 50, 40, false, false}},
        AddCase{"NextOnNewLineStaysOnIt",
                {{10, 100, 50, 20}, {10, 70, 50, 20}, {60, 70, 10, 20}},
                {10, 70, 50, 100, 60, 50, false, false}},
        AddCase{"LeftOfBoxWidens", {{100, 100, 50, 20}, {20, 100, 30, 20}}, {20, 150, 80, 100, 130, 20, false, false}},
        // A zero height still defines both vertical edges.
        AddCase{"FlatElement", {{10, 100, 50, 0}}, {10, 60, 100, 100, 50, 0, false, false}},
        // Undefined-edge markers: such an element leaves its edges undefined.
        AddCase{"RightEdgeAtMinusOne", {{-1, 100, 0, 20}}, {-1, 0, 80, 100, 0, 20, false, false}},
        AddCase{"LowerEdgeAt1e8", {{10, 1e8F, 50, 0}}, {10, 60, 0, 1e8F, 50, 0, true, false}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return info.param.name; });

TEST(MinMaxIdentifier, RemovingTheOnlyElementMakesTrackerEmptyAgain) {
  CMinMaxIdentifier tracker;
  Add(tracker, {10, 100, 50, 20});
  tracker.RemoveLastObject();
  ExpectState(tracker, kEmpty);
}

TEST(MinMaxIdentifier, RemoveRestoresBoxAndFlagBeforeLastAddition) {
  CMinMaxIdentifier tracker;
  Add(tracker, {10, 100, 50, 20});
  Add(tracker, {10, 70, 50, 20});  // new line
  ExpectState(tracker, {10, 60, 50, 100, 50, 50, false, true});
  Add(tracker, {60, 70, 40, 30});  // same line, lower and wider
  ExpectState(tracker, {10, 100, 40, 100, 90, 60, false, false});

  // The flag comes back with the edges: true again, as the second box had set it.
  tracker.RemoveLastObject();
  ExpectState(tracker, {10, 60, 50, 100, 50, 50, false, true});
  // Only one step is kept: a second undo changes nothing.
  tracker.RemoveLastObject();
  ExpectState(tracker, {10, 60, 50, 100, 50, 50, false, true});
}

TEST(MinMaxIdentifier, ResetForgetsBoxAndUndoState) {
  CMinMaxIdentifier tracker;
  Add(tracker, {10, 100, 50, 20});
  Add(tracker, {10, 60, 50, 20});
  tracker.Reset();
  ExpectState(tracker, kEmpty);
  // Had Reset kept the saved step, this would bring back the first box, 80 to 100.
  tracker.RemoveLastObject();
  ExpectState(tracker, kEmpty);
}

TEST(MinMaxIdentifier, AdjustSetsFarEdgesFromNearOnes) {
  CMinMaxIdentifier tracker;
  Add(tracker, {10, 100, 50, 20});
  // The left and upper edges stay put: 10 + 120 = 130 on the right, 100 - 45 = 55 at the bottom.
  tracker.AdjustWidth(120);
  tracker.AdjustHeight(45);
  ExpectState(tracker, {10, 130, 55, 100, 120, 45, false, false});
}

TEST(MinMaxIdentifier, CopyCarriesUndoState) {
  CMinMaxIdentifier tracker;
  Add(tracker, {10, 100, 50, 20});
  Add(tracker, {10, 70, 50, 20});
  CMinMaxIdentifier copy;
  // Both ways of copying come before the undo, so each copy needs the saved step to get from 50 to
  // 100 back to 80 to 100.
  copy = tracker;
  CMinMaxIdentifier constructed(tracker);
  copy.RemoveLastObject();
  constructed.RemoveLastObject();
  ExpectState(copy, {10, 60, 80, 100, 50, 20, false, false});
  ExpectState(constructed, {10, 60, 80, 100, 50, 20, false, false});
  // The original is untouched.
  ExpectState(tracker, {10, 60, 50, 100, 50, 50, false, true});
}

}  // namespace
