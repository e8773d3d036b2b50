// The print data of generated bills of 5,000 to 50,000 items: five category levels, long texts,
// performance descriptions, markup items of all three types with references (RefRNo, RefPerfNo,
// MarkupSubQty) anywhere in the bill. Prints time, size of "tendiro.prn", peak memory and the
// time ratio t(2N)/t(N), which must stay near 2 for a linear builder.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/LVPCallback.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "bench/PrintBill.h"
#include "gaeb/xml/GXML_Classes.h"

namespace {

void NameWorkTree(GXML_GAEB& tree) {
  tree.SetNamespace(2, GAEB_String(u""));
  tree.SetName(u"ReportData");
  tree.ParseInnerXml(u"<VersionNr>1</VersionNr><Codepage>unicode</Codepage>");
}

// One whole print-data run as the print job drives it, written to `path`.
void BuildPrintData(GXML_GAEB* root, const std::string& path) {
  CountLVBereich counter;
  root->Walk(&counter);
  LVPCallback builder(true, true, true, true, u"Angebot", true, true, false, false, true, true, nullptr, counter.count,
                      false, false);
  NameWorkTree(builder.MainTree());
  NameWorkTree(builder.TitleTree());
  builder.WriteTitlePage(root);
  builder.WriteContents(root);
  root->Walk(&builder);
  builder.WriteSummaryOnce(root, builder.title);
  builder.WriteClosingZones(root);
  builder.MainTree().SetOptions(u"xmlPrettyPrintOff");
  if (!builder.MainTree().WriteFile(platform::FromUtf8(path).c_str())) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

}  // namespace

int main() {
  const std::string path = (std::filesystem::temp_directory_path() / "tendiro-bench.prn").string();
  const int sizes[] = {5000, 10000, 20000, 25000, 50000};
  double times[5] = {};
  std::printf("%8s %10s %12s %12s %14s %12s\n", "items", "ms", "us/item", "prn MiB", "peak MiB", "KiB/item");
  for (int k = 0; k < 5; ++k) {
    auto root = PrintBillModel(sizes[k]);
    if (!root) {
      std::fprintf(stderr, "cannot build the bill of %d items\n", sizes[k]);
      return 1;
    }
    times[k] = BenchMedianMs([&] { BuildPrintData(root.get(), path); }, 3);
    const double bytes = static_cast<double>(std::filesystem::file_size(path));
    const double peak = BenchPeakMiBOf([&] { BuildPrintData(root.get(), path); });
    std::printf("%8d %10.1f %12.2f %12.2f %14.1f %12.2f\n", sizes[k], times[k], times[k] * 1000 / sizes[k],
                bytes / (1 << 20), peak, peak * 1024 / sizes[k]);
  }
  std::printf("t(10k)/t(5k) = %.2f, t(50k)/t(25k) = %.2f (linear: <= 2.2)\n", times[1] / times[0], times[4] / times[3]);
  std::filesystem::remove(path);
  return 0;
}
