// Writing a GAEB 90 bid (D84) of N and 2N items: time and memory must stay linear. Peak memory is
// the high-water mark of the resident set during one write, above what the process held before
// it, measured in a forked child (Linux: /proc/self/clear_refs resets the mark).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchMemory.h"
#include "gaeb/formats/G90_Reader.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/formats/tests/G90_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

// The generated tender of `items` items read and priced as a bid: every item gets a unit price.
std::unique_ptr<GAEB_GAEB> Bid(int items, std::string& folder) {
  folder = G2K_TempFolder();
  const std::string tender = folder + "/tender.d83";
  if (!G90_WriteSyntheticTender(tender, items)) std::abort();
  auto root = std::make_unique<GAEB_GAEB>();
  root->ResetCharsetConversion();
  if (!root->ReadGaeb90(platform::FromUtf8(tender).c_str(), nullptr)) std::abort();
  root->Vergabe->DP() = 84;
  int n = 0;
  for (GAEB_ObjectBase* g = root->Vergabe->LV->LVBereich; g; g = g->GetNextSameType())
    for (GAEB_ObjectBase* p = static_cast<GAEB_LVBereich*>(g)->Position; p; p = p->GetNextSameType())
      static_cast<GAEB_Position*>(p)->EP() = 10.0 + (n++ % 1000) * 0.125;
  root->SetOptions(u"enableGaeb90");
  return root;
}

void BM_WriteD84(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  std::string folder;
  std::unique_ptr<GAEB_GAEB> root = Bid(items, folder);
  const std::u16string out = platform::FromUtf8(folder + "/bid.d84");
  for (auto _ : state)
    if (!root->WriteFile(out.c_str())) state.SkipWithError("write failed");
  state.counters["items"] = items;
  state.counters["file_MiB"] = G2K_ReadBytes(platform::ToUtf8(out)).size() / 1048576.0;
  state.counters["peak_MiB"] = BenchPeakMiBOf([&] { root->WriteFile(out.c_str()); });
  state.SetComplexityN(items);
}
BENCHMARK(BM_WriteD84)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);

}  // namespace
