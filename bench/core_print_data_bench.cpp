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
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

constexpr int kLinesPerList = 50;

std::string LongText(int n) {
  std::string text = "<p>Position " + std::to_string(n) + ": ";
  for (int i = 0; i < 8; ++i) text += "Boden lösen, laden und abfahren, Bodenklasse 3 bis 5, Tiefe bis 1,25 m. ";
  return text + "</p>";
}

std::string Bill(int items) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">"
      "<PrjInfo><NamePrj>Halle</NamePrj></PrjInfo>"
      "<Award><DP>84</DP><AwardInfo><Cur>EUR</Cur></AwardInfo><CTR><Address><Name1>Bau</Name1></Address></CTR>"
      "<BoQ ID=\"B\"><BoQInfo><Name>LV</Name><LblBoQ>Generiert</LblBoQ>";
  for (int level = 0; level < 5; ++level) xml += "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>";
  xml += "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>"
         "<Totals><Total>1000</Total><DiscountPcnt>3</DiscountPcnt><TotAfterDisc>970</TotAfterDisc><VAT>19</VAT>"
         "</Totals></BoQInfo><BoQBody>";
  int item = 0;
  int line = 0;
  int list = 0;
  while (item < items) {
    // One top-level category with a chain of levels 2 to 4 and two item lists on level 5.
    const std::string top = std::to_string(list / 2 % 99 + 1);
    xml += "<BoQCtgy RNoPart=\"" + top + "\"><LblTx><p>Bereich " + top + "</p></LblTx><BoQBody>";
    for (int level = 2; level <= 4; ++level)
      xml += "<BoQCtgy RNoPart=\"1\"><LblTx><p>Stufe " + std::to_string(level) + "</p></LblTx><BoQBody>";
    for (int half = 0; half < 2 && item < items; ++half, ++list) {
      xml += "<BoQCtgy RNoPart=\"" + std::to_string(half + 1) + "\"><LblTx><p>Liste</p></LblTx><BoQBody><Itemlist>";
      xml += "<PerfDescr ID=\"P" + std::to_string(list) + "\"><PerfNo>" + std::to_string(list) +
             "</PerfNo><PerfLbl>Ausführung</PerfLbl></PerfDescr>";
      for (int inList = 0; inList < kLinesPerList && item < items; ++inList, ++line) {
        const std::string number = std::to_string((inList + 1) * 10);
        if (line % 25 == 24) {
          const char* types[] = {"IdentAsMark", "AllInCat", "ListInSubQty"};
          const char* type = types[line / 25 % 3];
          xml += "<MarkupItem ID=\"M" + std::to_string(line) + "\" RNoPart=\"" + number + "\"><RefRNo IDRef=\"I" +
                 std::to_string(item / 2) + "\"/><MarkupType>" + type + "</MarkupType>";
          if (type[0] == 'L')
            for (int r = 0; r < 3; ++r)
              xml += "<MarkupSubQty><RefItem IDRef=\"I" +
                     std::to_string((static_cast<long long>(line) * 7919 + r * 104729) % (item + 1)) +
                     "\"/></MarkupSubQty>";
          xml += "<ITMarkup>1000.00</ITMarkup><Markup>5</Markup><IT>50.00</IT>"
                 "<Description><CompleteText><DetailTxt><Text>" + LongText(line) +
                 "</Text></DetailTxt></CompleteText></Description></MarkupItem>";
          continue;
        }
        xml += "<Item ID=\"I" + std::to_string(item) + "\" RNoPart=\"" + number + "\">";
        if (item % 10 == 5) xml += "<RefRNo IDRef=\"I" + std::to_string(item * 7 % (item + 1)) + "\"/>";
        if (item % 10 == 6) xml += "<RefPerfNo IDRef=\"P" + std::to_string(list) + "\"/>";
        if (item % 7 == 0) xml += "<MarkupIt>Yes</MarkupIt>";
        xml += "<Qty>" + std::to_string(item % 13 + 1) + "</Qty><QU>m2</QU><UP>" + std::to_string(item % 97) +
               ".25</UP><IT>10.00</IT><TimeQu>30</TimeQu><Description><CompleteText><DetailTxt><Text>" + LongText(item) +
               "</Text></DetailTxt><OutlineText><OutlTxt><TextOutlTxt><p>Kurztext " + std::to_string(item) +
               "</p></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description></Item>";
        ++item;
      }
      xml += "</Itemlist></BoQBody></BoQCtgy>";
    }
    for (int level = 2; level <= 4; ++level) xml += "</BoQBody></BoQCtgy>";
    xml += "</BoQBody></BoQCtgy>";
  }
  return xml + "</BoQBody></BoQ></Award></GAEB>";
}

std::unique_ptr<GXML_GAEB> Model(int items) {
  auto root = std::make_unique<GXML_GAEB>();
  const std::u16string text = platform::FromUtf8(Bill(items));
  if (!root->ParseXmlText(GAEB_String(text.c_str()))) return nullptr;
  return root;
}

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
    auto root = Model(sizes[k]);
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
