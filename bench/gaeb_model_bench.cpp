// Children of one node: append, sibling steps and destruction must stay linear.
#include <benchmark/benchmark.h>

#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

// Times a root node's whole life, from appending n children through two walks to deletion, and
// reports the static size of a node and of a field.
struct Item : GAEB_Object {
  Item() { SetName(u"Position"); }
  int GetTypeId() const override { return 210; }
};

void BM_AppendWalkDestroy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto* root = new GAEB_GAEB;
    for (int i = 0; i < n; ++i) root->AddChild(new Item);
    int seen = 0;
    for (GAEB_ObjectBase* p = root->GetChildArray()->GetAt(0); p; p = p->GetNextSameType()) ++seen;
    GAEB_ChildIterator it(root->NewChildList());
    while (it.Current()) {
      ++seen;
      it.Next();
    }
    benchmark::DoNotOptimize(seen);
    // Inside the timed loop, so teardown counts towards the linear fit.
    delete root;
  }
  state.SetComplexityN(state.range(0));
}
// Range adds powers of two between its bounds: 12500, 16384, 32768, 65536, 100000.
BENCHMARK(BM_AppendWalkDestroy)->RangeMultiplier(2)->Range(12500, 100000)->Complexity(benchmark::oN);

// The loop only evaluates a constant; the counters carry the result, without heap memory a node
// holds.
void BM_NodeSize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sizeof(Item));
  state.counters["bytes_per_node"] = sizeof(Item);
  state.counters["bytes_per_field"] = sizeof(alphanum);
}
BENCHMARK(BM_NodeSize);

}  // namespace
