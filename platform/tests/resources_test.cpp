/*
 * Checks string lookup by number over several tables: the table added later wins for number 2, the
 * earlier one still answers for 1, and an unknown number gives the caller's fallback.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

namespace {

TEST(Resources, LookupOverrideAndFallback) {
  platform::ResetStringTables();
  static const platform::StringResource first[] = {{1, u"eins"}, {2, u"zwei"}};
  static const platform::StringResource second[] = {{2, u"Zwei"}};
  platform::AddStringTable(first);
  platform::AddStringTable(second);
  EXPECT_EQ(std::u16string(platform::LoadString(1, u"x")), u"eins");
  EXPECT_EQ(std::u16string(platform::LoadString(2, u"x")), u"Zwei");
  EXPECT_EQ(std::u16string(platform::LoadString(3, u"Ersatz")), u"Ersatz");
  EXPECT_EQ(platform::FindString(3), nullptr);
  // The tables are shared state, so the test clears up after itself.
  platform::ResetStringTables();
  EXPECT_EQ(platform::FindString(1), nullptr);
}

}  // namespace
