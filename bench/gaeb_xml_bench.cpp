// Sibling steps through one item list of the GAEB DA XML model must stay linear: each step
// starts at the node's own position instead of searching or copying the parent's children.
#include <benchmark/benchmark.h>

#include "gaeb/xml/GXML_Classes.h"

namespace {

// An item list of n items; with `remarks` a remark stands after every item, so every step has
// a child of another member to pass over.
GXML_Itemlist* BuildList(GXML_GAEB& root, int n, bool remarks) {
  auto* list = static_cast<GXML_Itemlist*>(root.CreateChildByName(u"Itemlist", nullptr));
  for (int i = 0; i < n; ++i) {
    list->AddItem();
    if (remarks) list->AddRemark();
  }
  return list;
}

void BM_NextSibling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GXML_GAEB root;
  GXML_Itemlist* list = BuildList(root, n, state.range(1) != 0);
  for (auto _ : state) {
    int seen = 0;
    for (GXML_Object* item = list->Item(); item; item = item->NextSibling()) ++seen;
    if (seen != n) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(seen);
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NextSibling)
    ->ArgsProduct({{12500, 25000, 50000, 100000}, {0}})
    ->Complexity(benchmark::oN);
BENCHMARK(BM_NextSibling)
    ->ArgsProduct({{12500, 25000, 50000, 100000}, {1}})
    ->Complexity(benchmark::oN);

void BM_PrevSibling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GXML_GAEB root;
  GXML_Itemlist* list = BuildList(root, n, false);
  GXML_Object* last = list->Item();
  while (GXML_Object* next = last->NextSibling()) last = next;
  for (auto _ : state) {
    int seen = 0;
    for (GXML_Object* item = last; item; item = item->PrevSibling()) ++seen;
    benchmark::DoNotOptimize(seen);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_PrevSibling)->RangeMultiplier(2)->Range(12500, 100000)->Complexity(benchmark::oN);

// Building, walking with a callback and destroying a whole list.
void BM_BuildWalkDestroy(benchmark::State& state) {
  struct Count : GXML_Callback {
    int OnComment(GXML_Object*, const char16_t*) override { return 0; }
    int OnStart(GXML_Object*, const char16_t*) override { return ++nodes; }
    int OnEnd(GXML_Object*, const char16_t*) override { return 0; }
    int nodes = 0;
  };
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto* root = new GXML_GAEB;
    BuildList(*root, n, false);
    Count count;
    root->Walk(&count);
    benchmark::DoNotOptimize(count.nodes);
    delete root;
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_BuildWalkDestroy)->RangeMultiplier(2)->Range(12500, 100000)->Complexity(benchmark::oN);

}  // namespace
