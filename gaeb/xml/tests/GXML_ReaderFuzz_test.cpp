// Random damage to well-formed tenders, with a fixed seed and a bounded count: every read ends,
// explains a failure with a message, keeps its depth bound, and leaves a tree that the checks,
// walks and text collection can take.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Visitor.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

constexpr unsigned kSeed = 20240301;
constexpr int kRounds = 300;

struct Counter : GXML_Callback {
  int OnComment(GXML_Object*, const char16_t*) override { return 0; }
  int OnStart(GXML_Object*, const char16_t*) override { return ++nodes; }
  int OnEnd(GXML_Object*, const char16_t*) override { return 0; }
  int nodes = 0;
};

TEST(GxmlReaderFuzz, DamagedTendersNeverBreakTheReader) {
  const std::vector<std::string> seeds = {
      GXML_ReadBytes(std::string(GXML_TEST_DATA) + "/x83-mixed-content.x83"),
      GXML_GenerateTender(12),
  };
  ASSERT_FALSE(seeds[0].empty());
  const std::string path = GXML_TempFolder() + "/damaged.x83";
  std::mt19937 random(kSeed);
  int failures = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::string bytes = seeds[round % seeds.size()];
    for (int d = 1 + round % 3; d > 0; --d) bytes = GXML_DamageBytes(bytes, random);
    GXML_GAEB root;
    bool ok;
    if (round % 2 == 0) {
      ASSERT_TRUE(GXML_WriteBytes(path, bytes));
      ok = root.ReadFile(platform::FromUtf8(path).c_str(), u"");
    } else {
      // As a text: the bytes taken as ANSI characters, so every byte value arrives.
      ok = root.ParseXmlText(
          GAEB_String(platform::ToUtf16(platform::CodePage::Ansi, bytes).c_str()));
    }
    if (!ok) {
      ++failures;
      EXPECT_NE(root.GetMessages(), nullptr) << "round " << round << ": a failure is explained";
    }
    Counter counter;
    root.Walk(&counter);
    int deepest = 0;
    std::vector<GXML_Object*> stack{&root};
    while (!stack.empty()) {
      GXML_Object* n = stack.back();
      stack.pop_back();
      deepest = std::max(deepest, n->GetDepth());
      if (const GAEB_ChildArray* children = n->GetChildArray())
        for (int i = 0; i < children->Count(); ++i)
          stack.push_back(static_cast<GXML_Object*>(children->GetAt(i)));
    }
    EXPECT_LE(deepest, GAEB_MAX_TREE_DEPTH) << "round " << round;
    // Every position lies inside the input (lines count from 1; 0 is "no position").
    const long lines = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    for (const GAEB_Error* e = root.GetMessages(); e; e = e->next) {
      EXPECT_LE(e->line, lines) << "round " << round;
      EXPECT_LE(e->column, static_cast<long>(bytes.size()) + 1) << "round " << round;
    }
    root.Check(1);
    GXML_Visitor visitor;
    root.Accept(&visitor);
    root.GetPlainText(3);
  }
  // The damage is real: a good part of the rounds must fail, and some must still succeed.
  EXPECT_GT(failures, kRounds / 5);
  EXPECT_LT(failures, kRounds);
}

}  // namespace
