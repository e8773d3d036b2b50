// Totals, markup items and the checks before export on generated bills of N and 2N items: each
// must grow linearly. A bill has categories of 100 lines; every 20th line is a markup item
// ("IdentAsMark", "AllInCat" or "ListInSubQty" in turn, several in a row now and then), and the
// "ListInSubQty" items refer to items anywhere in the bill, so that about 5 % of the items are
// referenced.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/Totals.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

std::string Bill(int items) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">"
      "<Award><DP>84</DP><AwardInfo><Cur>EUR</Cur></AwardInfo><CTR><Address><Name1>Bau</Name1></Address></CTR>"
      "<BoQ ID=\"B\"><BoQInfo><Name>LV</Name>"
      "<BoQBkdn><Type>BoQLevel</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>"
      "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>"
      "<Totals><DiscountPcnt>3</DiscountPcnt><VAT>19</VAT></Totals></BoQInfo><BoQBody>";
  int line = 0;
  int markups = 0;
  for (int item = 0; item < items;) {
    xml += "<BoQCtgy ID=\"C" + std::to_string(line) + "\" RNoPart=\"" + std::to_string(line / 100 + 1) +
           "\"><BoQBody><Itemlist>";
    for (int inCategory = 0; inCategory < 100 && item < items; ++inCategory, ++line) {
      const std::string number = std::to_string(inCategory + 1);
      if (line % 20 == 19 || (line % 400 == 20)) {
        const char* types[] = {"IdentAsMark", "AllInCat", "ListInSubQty"};
        const char* type = types[markups++ % 3];
        xml += "<MarkupItem ID=\"M" + std::to_string(line) + "\" RNoPart=\"" + number + "\"><MarkupType>" + type +
               "</MarkupType>";
        if (type[0] == 'L') {
          // Three references to items spread over the whole bill.
          for (int r = 0; r < 3; ++r) {
            const int target = static_cast<int>((static_cast<long long>(line) * 7919 + r * 104729) % (item + 1));
            xml += "<MarkupSubQty><RefItem IDRef=\"I" + std::to_string(target) + "\"/><SubQty>" +
                   std::to_string(r) + "</SubQty></MarkupSubQty>";
          }
        }
        xml += "<Markup>5</Markup></MarkupItem>";
        continue;
      }
      xml += "<Item ID=\"I" + std::to_string(item) + "\" RNoPart=\"" + number + "\">";
      if (item % 7 == 0) xml += "<MarkupIt>Yes</MarkupIt>";
      xml += "<Qty>" + std::to_string(item % 13 + 1) + "</Qty><QU>m2</QU><UP>" + std::to_string(item % 97) +
             ".25</UP><DiscountPcnt>2</DiscountPcnt></Item>";
      ++item;
    }
    xml += "</Itemlist></BoQBody></BoQCtgy>";
  }
  xml += "</BoQBody></BoQ></Award></GAEB>";
  return xml;
}

std::unique_ptr<GXML_GAEB> Model(int items) {
  auto root = std::make_unique<GXML_GAEB>();
  const std::u16string text = platform::FromUtf8(Bill(items));
  if (!root->ParseXmlText(GAEB_String(text.c_str()))) return nullptr;
  return root;
}

void BM_RecalcAndCheck(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  auto root = Model(items);
  if (!root) {
    state.SkipWithError("cannot build the bill");
    return;
  }
  TheApp().checkVat = true;
  std::size_t findings = 0;
  for (auto _ : state) {
    RecalcAllTotals(root.get());
    UpdateBoQTotals(root.get());
    findings = CheckBidData(84, root.get()).size();
  }
  state.counters["items"] = items;
  state.counters["finding_chars"] = static_cast<double>(findings);
  state.SetComplexityN(items);
}
BENCHMARK(BM_RecalcAndCheck)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);

}  // namespace
