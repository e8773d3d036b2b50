// Through the shared library alone: the tracker is exported, the placement geometry stays inside.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "print/layouter/MinMaxIdentifier.h"

namespace {

// The boxes start 20 apart and are 12 high, so together they span 32; without the second, 12
// remains.
TEST(LayouterSharedLibrary, TracksBoxesThroughTheExportedInterface) {
  CMinMaxIdentifier tracker;
  tracker.AddObject(DOMDimension(40, 700), DOMDimension(100, 12));
  tracker.AddObject(DOMDimension(40, 680), DOMDimension(60, 12));
  EXPECT_TRUE(tracker.LastObjectInNewLine());
  EXPECT_FLOAT_EQ(tracker.GetHeight(), 32);
  tracker.RemoveLastObject();
  EXPECT_FLOAT_EQ(tracker.GetHeight(), 12);
}

TEST(LayouterSharedLibrary, KeepsPlacementGeometryInside) {
  // RTLD_NOLOAD yields a handle only if the library is already in the process, so the test has to
  // be linked against it. That handle is released by dlclose.
  void* library = dlopen("libOrvoLayouterU.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(dlsym(library, "_ZN17CMinMaxIdentifier9AddObjectERK12DOMDimensionS2_"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN12orvolayouter13BoxStartPointE9STARTMODERK12DOMDimensionRKNS_8PageBodyE"), nullptr);
  dlclose(library);
}

}  // namespace
