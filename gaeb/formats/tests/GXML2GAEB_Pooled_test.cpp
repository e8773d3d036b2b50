// A bid's output model made in pooled memory where its caller keeps it to the end: its objects lie
// in the pool's blocks, behave as the heap's objects of the same model read from a file, through
// edits after the conversion, and give their blocks back wherever and in whatever order the models
// go. A model nobody keeps (a window run's) stays on the heap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

constexpr const char* kRange = "Vergabe/LV/LVBereich/LVBereich";

class Gxml2GaebPooled : public testing::Test {
 protected:
  void SetUp() override {
    GXML_SetConverterKitSearchPath(GXML_TempFolder());
    m_folder = G2K_TempFolder();
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }

  std::unique_ptr<GAEB_GAEB> Convert(bool kept = true) {
    GXML_GAEB xml;
    EXPECT_TRUE(xml.ReadFile(Wide(kData + "/tender-3.1.x83").c_str()));
    if (kept) xml.keepOutputModel = [](std::unique_ptr<GAEB_GAEB>) {};
    auto model = std::make_unique<GAEB_GAEB>();
    EXPECT_TRUE(GXML2GAEB_Convert(*model, xml));
    return model;
  }
  std::unique_ptr<GAEB_GAEB> ReadBack(const std::string& path) {
    auto back = std::make_unique<GAEB_GAEB>();
    EXPECT_TRUE(back->ReadFile(Wide(path).c_str())) << G2K_MessageList(*back);
    return back;
  }
  std::string m_folder;
};

TEST_F(Gxml2GaebPooled, OutputModelBehavesAsTheHeapModelAndGivesItsBlocksBack) {
  const std::size_t start = GAEB_NodePool::BlocksInUse();
  auto pooled = Convert();
  auto* item = static_cast<GAEB_Position*>(G2K_Find(pooled.get(), std::string(kRange) + "/Position"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(GAEB_NodePool::Owns(item));
  EXPECT_TRUE(GAEB_NodePool::Owns(&item->OZ()));
  const std::string path = m_folder + "/pooled.p83";
  ASSERT_TRUE(pooled->WriteFile(Wide(path).c_str()));
  auto heap = ReadBack(path);
  EXPECT_FALSE(GAEB_NodePool::Owns(G2K_Find(heap.get(), std::string(kRange) + "/Position")));
  ASSERT_EQ(G2K_ModelDifference(*pooled, *heap), "");

  // Edits after the conversion: an item freed outside the scope it was made in, new objects
  // from the heap among the pooled ones.
  for (GAEB_GAEB* model : {pooled.get(), heap.get()}) {
    auto* range = static_cast<GAEB_LVBereich*>(G2K_Find(model, kRange));
    ASSERT_NE(range, nullptr);
    ASSERT_EQ(G2K_Find(model, std::string(kRange) + "/Position")->RemoveFromParent(), 1);
    GAEB_Position* added = range->AddPosition();
    added->OZ() = u"0099";
    added->AddBeschreibung()->Kurztext() = u"Added after the conversion";
    EXPECT_FALSE(GAEB_NodePool::Owns(added));
  }
  EXPECT_EQ(G2K_ModelDifference(*pooled, *heap), "");

  // Another conversion while the first model lives, and the models dropped in turn.
  auto again = Convert();
  pooled.reset();
  EXPECT_EQ(G2K_ModelDifference(*again, *ReadBack(path)), "");
  heap.reset();
  again.reset();
  // Only the blocks this thread still carves from (one per use) remain.
  EXPECT_LE(GAEB_NodePool::BlocksInUse(), start + 2);
}

TEST_F(Gxml2GaebPooled, AModelNobodyKeepsStaysOnTheHeap) {
  auto model = Convert(false);
  const GAEB_ObjectBase* item = G2K_Find(model.get(), std::string(kRange) + "/Position");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(GAEB_NodePool::Owns(item));
  EXPECT_FALSE(GAEB_NodePool::Owns(model->Vergabe));
}

}  // namespace
