// Importing a generated tender whose items already carry unit prices (every item recalculated
// with a warning, markup items recalculated once per list), saving it as the own document and
// opening that again, on N and 2N items: each must grow linearly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "platform/codepage.h"

namespace {

std::string Folder() {
  static const std::string folder = [] {
    const std::string path = std::filesystem::temp_directory_path().string() + "/core_document_bench";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// The generated tender with a unit price on every item.
std::u16string PricedTender(int items) {
  std::string xml = GXML_GenerateTender(items);
  for (std::size_t at = xml.find("</QU>"); at != std::string::npos; at = xml.find("</QU>", at + 1))
    xml.insert(at + 5, "<UP>12.50</UP>");
  const std::string path = Folder() + "/tender-" + std::to_string(items) + ".x83";
  std::ofstream(path, std::ios::binary) << xml;
  return platform::FromUtf8(path);
}

void Quiet() {
  static BatchUserInterface ui(BatchPolicy{}, nullptr);
  TheApp().SetUserInterface(&ui);
  if (!TheApp().GetModelRoot()) TheApp().CreateModelRoot();
}

void BM_ImportTender(benchmark::State& state) {
  Quiet();
  const std::u16string path = PricedTender(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(TheApp().ImportTender(path, false));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveAndOpen(benchmark::State& state) {
  Quiet();
  CAngebotsAbgabeDoc document(TheApp());
  TheApp().ImportTender(PricedTender(static_cast<int>(state.range(0))), false);
  const std::u16string own = platform::FromUtf8(Folder() + "/own-" + std::to_string(state.range(0)) + ".tdx");
  for (auto _ : state) {
    document.OnSaveDocument(own);
    document.OnOpenDocument(own);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ImportTender)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndOpen)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
