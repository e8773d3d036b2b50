#include <gtest/gtest.h>

#include "print/dom/GraphicalElement.h"

namespace {

TEST(DOMDimension, IsNullOnlyWhenBothAreZero) {
  EXPECT_TRUE(DOMDimension().IsNull());
  EXPECT_FALSE(DOMDimension(0, 1).IsNull());
}

}  // namespace
