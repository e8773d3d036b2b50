// The list of placed elements: positions, inserts and walks agree with a plain vector also after
// its blocks split.
#include "print/report/OrderedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "print/report/Placeable.h"

namespace orvoreport {
namespace {

// Each insert goes to the list and to a plain vector at the same position, so the vector tells
// what At, Find and Walk must give afterwards.
TEST(OrderedList, AgreesWithAVectorThroughManyInserts) {
  std::vector<std::unique_ptr<CPlaceable>> elements;
  for (int i = 0; i < 3000; ++i) elements.push_back(std::make_unique<CPlaceable>());
  OrderedList list;
  std::vector<CPlaceable*> model;
  // The fixed seed gives the same positions on each run, so a failure can be repeated.
  std::mt19937 random(48);
  for (const auto& element : elements) {
    // Front, end and anywhere, as the placement order inserts.
    const int kind = static_cast<int>(random() % 3);
    // The remainder is taken of size + 1, which makes the end a possible position and avoids a
    // division by zero while the model is empty.
    const int position = kind == 0 ? 0 : kind == 1 ? static_cast<int>(model.size())
                                                   : static_cast<int>(random() % (model.size() + 1));
    list.Insert(position, element.get());
    model.insert(model.begin() + position, element.get());
  }
  list.Insert(0, model[5]);  // already listed: not again
  list.Insert(-1, elements[0].get());
  ASSERT_EQ(list.Size(), static_cast<int>(model.size()));
  for (int i = 0; i < list.Size(); ++i) {
    ASSERT_EQ(list.At(i), model[static_cast<std::size_t>(i)]) << i;
    ASSERT_EQ(list.Find(model[static_cast<std::size_t>(i)]), i) << i;
  }
  CPlaceable outsider;
  EXPECT_EQ(list.Find(&outsider), -1);
  EXPECT_EQ(list.At(list.Size()), nullptr);

  for (const bool backwards : {false, true}) {
    const int start = 1000;
    std::vector<CPlaceable*> walked;
    // Returning false ends the walk after the current element, so the forward walk holds exactly
    // 1500 elements, positions 1000 to 2499.
    list.Walk(start, backwards, [&](int position, CPlaceable* element) {
      EXPECT_EQ(model[static_cast<std::size_t>(position)], element);
      walked.push_back(element);
      return walked.size() < 1500;
    });
    std::vector<CPlaceable*> expected;
    if (backwards) {
      // Backwards the front comes before the limit: rend() - 1001 points at position 1000, so 1001
      // elements are expected, from 1000 down to 0.
      expected.assign(model.rend() - start - 1, model.rend());
    } else {
      expected.assign(model.begin() + start, model.begin() + start + 1500);
    }
    EXPECT_EQ(walked, expected) << backwards;
  }
  list.Clear();
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.Find(model[0]), -1);
}

}  // namespace
}  // namespace orvoreport
