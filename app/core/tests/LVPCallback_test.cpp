// The print data of priced bills: zones, value holders and their order, read back from the
// written file with a parser the builder does not share.
#include "app/core/LVPCallback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/NumberTexts.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/PrintDataReader.h"
#include "gaeb/model/GAEB_Root.h"
#include "platform/codepage.h"
#include "platform/locale.h"

namespace {

struct PrintOptions {
  bool longText = false;  // long texts need the text converter; most cases look at other values
  bool shortText = true;
  bool prices = true;
  bool signature = true;
  bool items = true;
  bool summary = true;
  bool pageBreakPerCategory = false;
  bool shortOz = false;
  bool projectPage = true;
  bool preambleTexts = true;
  bool contents = true;
  bool filterPriceShares = false;
  bool filterSubcontractor = false;
};

class RecordingProgress : public GAEB_Progress {
 public:
  int SetRange(int, int) override { return 100; }
  int SetPos(int position) override {
    positions.push_back(position);
    return 1;
  }
  std::vector<int> positions;
};

struct PrintRun {
  PrintData list;
  PrintData titlePage;
  bool unreadable = false;
  std::string listPath;
};

std::string TempFolder() {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/lvp-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(folder);
  return folder;
}

void NameWorkTree(GXML_GAEB& tree) {
  tree.SetNamespace(2, GAEB_String(u""));
  tree.SetName(u"ReportData");
  tree.ParseInnerXml(u"<VersionNr>1</VersionNr><Codepage>unicode</Codepage>");
}

// One print run as the print job drives the builder: count, title page, contents, walk,
// summary, closing zones, both trees written.
PrintRun Print(GXML_GAEB* root, const PrintOptions& o, GAEB_Progress* progress = nullptr) {
  PrintRun run;
  if (!root) return run;
  CountLVBereich counter;
  root->Walk(&counter);
  LVPCallback builder(o.longText, o.shortText, o.prices, o.signature, u"Angebot A&B", o.items, o.summary,
                      o.pageBreakPerCategory, o.shortOz, o.projectPage, o.preambleTexts, progress, counter.count,
                      o.filterPriceShares, o.filterSubcontractor);
  NameWorkTree(builder.MainTree());
  NameWorkTree(builder.TitleTree());
  if (o.projectPage) builder.WriteTitlePage(root);
  if (o.contents) builder.WriteContents(root);
  root->Walk(&builder);
  builder.WriteSummaryOnce(root, builder.title);
  builder.WriteClosingZones(root);
  run.unreadable = builder.HasUnreadableFragment();
  const std::string folder = TempFolder();
  run.listPath = folder + "/tendiro.prn";
  const std::string titlePath = folder + "/tendiroD.prn";
  EXPECT_TRUE(builder.MainTree().WriteFile(platform::FromUtf8(run.listPath).c_str()));
  EXPECT_TRUE(builder.TitleTree().WriteFile(platform::FromUtf8(titlePath).c_str()));
  run.list = ReadPrintData(run.listPath);
  run.titlePage = ReadPrintData(titlePath);
  EXPECT_TRUE(run.list.ok) << run.list.error;
  EXPECT_TRUE(run.titlePage.ok) << run.titlePage.error;
  return run;
}

std::string Dump(const PrintData& data) {
  std::string out;
  for (const std::string& line : CanonicalLines(data.root)) out += line + "\n";
  return out;
}

}  // namespace

TEST(LVPCallback, ExploreItemKinds) {
  auto root = ReadFixture("print/item-kinds.x84");
  ASSERT_TRUE(root);
  const PrintRun run = Print(root.get(), PrintOptions{});
  std::printf("%s\n", Dump(run.list).c_str());
  std::printf("%s\n", Dump(run.titlePage).c_str());
}
