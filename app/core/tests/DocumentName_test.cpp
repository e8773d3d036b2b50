/*
 * Checks the name proposed for a new document: the extension becomes ".tdx" and a number is raised
 * until no such file exists. The taken names are real files in a temporary folder.
 */
#include "app/core/DocumentName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "platform/resources.h"

namespace {

TEST(DocumentName, UniqueNameCountsUpWhileTheNameIsTaken) {
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char tmpl[] = "/tmp/tendiro-docname-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string folder = std::string(tmpl) + "/";
  for (const char* taken : {"Los.tdx", "Los_1.tdx", "Los9.tdx", "Los_9.tdx", "Los_10.tdx", "Los_19.tdx",
                            "unbekannt.tdx", "A8.tdx"})
    std::ofstream(folder + taken) << "x";
  struct Case {
    const char* path;
    const char* unique;
  };
  // Los_9 finds Los_10 taken too and ends at Los_11. For Los_19 just the last digit counts, 9 to
  // 10 behind "Los_1", giving Los_110.
  const Case cases[] = {
      {"Los.d83", "Los_2.tdx"},  {"Los9.x83", "Los10.tdx"},    {"Los_9.p83", "Los_11.tdx"},
      {"Los_19", "Los_110.tdx"}, {"Neu.d83", "Neu.tdx"},       {".d83", "unbekannt_1.tdx"},
      {"A8.x83", "A9.tdx"},      {"Los.tdx", "Los_2.tdx"},     {"a.b.x83", "a.b.tdx"},
  };
  for (const Case& c : cases) {
    const std::u16string path = platform::FromUtf8(folder + c.path);
    EXPECT_EQ(platform::ToUtf8(UniqueDocumentPath(path)), folder + c.unique) << c.path;
  }
  // Without a folder the name stays relative.
  EXPECT_EQ(UniqueDocumentPath(u"Tendiro-Unbelegt-42.x83"), u"Tendiro-Unbelegt-42.tdx");
  std::filesystem::remove_all(tmpl);
}

}  // namespace
