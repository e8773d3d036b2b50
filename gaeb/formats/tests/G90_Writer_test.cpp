#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gaeb/formats/G90_Reader.h"
#include "gaeb/formats/G90_Writer.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

std::string Data(const std::string& name) { return std::string(G2K_TEST_DATA) + "/" + name; }
std::u16string Wide(const std::string& utf8) { return platform::FromUtf8(utf8); }

bool Read90(GAEB_GAEB& root, const std::string& path) {
  root.ResetCharsetConversion();
  return G90_ReadGaeb90(root, Wide(path).c_str(), nullptr);
}

TEST(G90WriterSmoke, Dump) {
  GAEB_GAEB root;
  Read90(root, Data("tender-lose-two-levels-index.d83"));
  root.SetOptions(u"enableGaeb90");
  EXPECT_TRUE(root.WriteFile(u"/tmp/g90w/out.d83"));
  std::printf("%s\n%s", G2K_ReadBytes("/tmp/g90w/out.d83").c_str(), G2K_MessageList(root).c_str());
}

}  // namespace
