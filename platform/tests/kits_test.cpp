/*
 * Checks how kits, libraries opened by a bare name, are found along a colon-separated list of
 * folders and how their entry points are looked up. The search path is one setting for the whole
 * process, so each test holds a guard that puts the former one back.
 */
#include "platform/kits.h"

#include <gtest/gtest.h>

namespace {

// Must be declared before the test sets its own path, as the path in force at that moment is the
// one restored.
struct SearchPathGuard {
  std::string saved = platform::KitSearchPath();
  ~SearchPathGuard() { platform::SetKitSearchPath(saved); }
};

TEST(Kits, SearchPathFoldersInOrderEmptyEntriesDropped) {
  SearchPathGuard guard;
  platform::SetKitSearchPath("/a::/b/c:");
  EXPECT_EQ(platform::KitSearchFolders(), (std::vector<std::string>{"/a", "/b/c"}));
}

TEST(Kits, WithoutSearchPathTheProgramFolderAndItsLibraryFolder) {
  SearchPathGuard guard;
  platform::SetKitSearchPath("");
  const std::vector<std::string> folders = platform::KitSearchFolders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[1], folders[0] + "/../lib");
  EXPECT_EQ(folders[0].front(), '/');
}

TEST(Kits, FoundInALaterFolderAndEntryPointsResolved) {
  SearchPathGuard guard;
  platform::SetKitSearchPath(std::string("/nonexistent-folder:") + PLATFORM_TEST_KIT);
  void* kit = platform::OpenKit("probe");
  ASSERT_NE(kit, nullptr);
  auto answer = reinterpret_cast<int (*)()>(platform::KitSymbol(kit, "ProbeAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(platform::KitSymbol(kit, "Missing"), nullptr);
  platform::CloseKit(kit);
}

TEST(Kits, AbsentRelativeOrPathLikeNamesOpenNothing) {
  SearchPathGuard guard;
  platform::SetKitSearchPath(PLATFORM_TEST_KIT);
  EXPECT_EQ(platform::OpenKit("absent"), nullptr);
  EXPECT_EQ(platform::OpenKit(""), nullptr);
  // A name that carries folder parts is refused, so a kit comes only from the listed folders.
  EXPECT_EQ(platform::OpenKit("../testkit/libprobe"), nullptr);
  // A relative folder is never handed to the loader, even when it would hold the kit.
  platform::SetKitSearchPath("testkit");
  EXPECT_EQ(platform::OpenKit("probe"), nullptr);
  EXPECT_EQ(platform::KitSymbol(nullptr, "ProbeAnswer"), nullptr);
  platform::CloseKit(nullptr);
}

}  // namespace
