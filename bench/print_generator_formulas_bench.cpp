// Formulas and sums in a whole print, and the contents pages. First the bill of the zones bench
// (the same print data, each zone also telling its category level) through the facade with a
// template that works out every item's amount as quantity x price rounded to two decimals, totals
// the amounts at each of the five category levels in the sum lines, keeps a running total and
// shows the page's sum in the footer: zones, pages, processor and wall time, how often a formula
// text was scanned, t(2N)/t(N). Then the contents of growing numbers of entries: the time of the
// report's end, which lays the contents pages out twice and inserts them, and t(2N)/t(N). Times are
// the fastest of three runs, in processor time for the ratios.
//
//   print_generator_formulas_bench [-k] [zones ...] [-t entries ...]
//       (default 12500 25000 50000, and -t 2500 5000 10000)
//
// With -k the PDF of the bill of each size stays in the working folder as "LVFormeln-<zones>.pdf".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchBill.h"
#include "print/dom/DOMDocument.h"
#include "print/generator/PrintGeneratorXML.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Geometry.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"

using orvogenerator::test::AddZoneText;
using orvogenerator::test::AddZoneValueHolder;
using orvogenerator::test::NewSumValueHolder;
using orvogenerator::test::Relate;
using orvoxmln::test::Utf16;

namespace {

constexpr const char16_t* kFormula = u"Betrag";

// A value holder of the template's look, placed right of `left` (the zone's corner when null).
template <class Holder>
Holder* Place(CReportZone& zone, Holder* holder, float width, CPlaceable* left) {
  holder->SetFontName(u"Helvetica");
  holder->SetFontSize(9);
  holder->SetWidth(width);
  holder->SetHeight(5);
  holder->SetValueHolderType(CValueHolder::Number);
  holder->SetOrientation(DOMOrientationRight);
  if (left)
    Relate(holder, UpperLeft, UpperRight, 0, 0, left);
  else
    Relate(holder, UpperLeft, UpperLeft, -148, 0, nullptr);
  zone.AddValueHolder(holder);
  return holder;
}

orvogenerator::test::TemplateFiles SaveFormulaTemplate(const orvoxmln::test::TempFolder& folder) {
  auto* document = new CReportDocument();

  auto* head = new CReportZone();
  head->SetInternalReportZoneName(u"lvKopf");
  Relate(AddZoneValueHolder(*head, u"PL.Projekt", 170, 11), UpperLeft, UpperLeft, 0, 0, nullptr);
  document->AddReportZone(head);

  // The footer shows the sum of the page's amounts.
  auto* footer = new CReportZone();
  footer->SetInternalReportZoneName(u"uebertrag");
  footer->SetFooterZone(true);
  Relate(AddZoneText(*footer, u"Seitensumme", 100, 9), UpperLeft, UpperLeft, 0, 0, nullptr);
  CSumValueHolder* pageSum = NewSumValueHolder(u"Seite", false, u"PL.GB");
  pageSum->SetResetSumAfterPageEnd(true);
  Place(*footer, pageSum, 22, nullptr);
  document->AddReportZone(footer);

  for (int level = 1; level <= benchbill::kLevels; ++level) {
    const std::u16string suffix(1, static_cast<char16_t>(u'0' + level));
    auto* heading = new CReportZone();
    heading->SetInternalReportZoneName((u"hierarchie" + suffix).c_str());
    heading->SetZoneCanBreak(false);
    CValueHolder* oz = AddZoneValueHolder(*heading, u"PL.OZ", 22, 10);
    Relate(oz, UpperLeft, UpperLeft, 0, 2, nullptr);
    Relate(AddZoneValueHolder(*heading, u"PL.Kurztext", 100, 10), UpperLeft, UpperRight, 0, 0, oz);
    document->AddReportZone(heading);

    // The formula total of the level, started over once printed; the first level also the running total.
    auto* sum = new CReportZone();
    sum->SetInternalReportZoneName((u"summe" + suffix).c_str());
    CValueHolder* label = AddZoneValueHolder(*sum, u"PL.Kurztext", 100, 9);
    label->SetAlternativeTextBeforeVH(u"Summe ");
    Relate(label, UpperLeft, UpperLeft, -22, 0, nullptr);
    CSumValueHolder* total = Place(*sum, NewSumValueHolder(kFormula, false), 22, label);
    if (level == 1) Place(*sum, NewSumValueHolder(kFormula, true), 30, total);
    document->AddReportZone(sum);
  }

  auto* item = new CReportZone();
  item->SetInternalReportZoneName(u"position");
  item->SetPageBreakNrLinesKeep(2);
  CValueHolder* oz = AddZoneValueHolder(*item, u"PL.OZ", 22, 9);
  Relate(oz, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* shortText = AddZoneValueHolder(*item, u"PL.Kurztext", 78, 9);
  Relate(shortText, UpperLeft, UpperRight, 0, 0, oz);
  Relate(AddZoneValueHolder(*item, u"PL.Langtext", 78, 8), UpperLeft, LowerLeft, 0, 0, shortText);
  auto* quantity = Place(*item, new CValueHolder(), 20, shortText);
  quantity->SetInternalKey(u"PL.Menge");
  auto* price = Place(*item, new CValueHolder(), 18, quantity);
  price->SetInternalKey(u"PL.EP");
  // The data's amount goes into the page sum; the formula's into the category totals.
  auto* dataTotal = Place(*item, new CValueHolder(), 22, price);
  dataTotal->SetInternalKey(u"PL.GB");
  auto* formula = new CFormulaValueHolder();
  formula->SetName(kFormula);
  formula->SetFormula(u"[PL.Menge] * [PL.EP]");
  formula->InsertKeyAndType(u"PL.Menge", CValueHolder::Number);
  formula->InsertKeyAndType(u"PL.EP", CValueHolder::Number);
  formula->SetRoundVHKey(u"PL.Nks2");
  Place(*item, formula, 22, dataTotal);
  document->AddReportZone(item);

  return orvogenerator::test::SaveTemplate(folder, "LVFormeln.xml", document);
}

struct Run {
  int zones = 0;
  int pages = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  long parses = 0;
};

Run PrintBill(const orvogenerator::test::TemplateFiles& files, const std::string& folder, int zones, bool keep) {
  Run run;
  const std::string data = folder + "/formeln-" + std::to_string(zones) + ".prn";
  {
    benchbill::BillWriter writer(data, zones);  // closed before the print reads the file
    writer.SetHierarchyKeys(true);
    run.zones = writer.Write();
  }

  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = benchbill::CpuSeconds();
  CPrintGeneratorXML facade;
  benchbill::StartPrinting(facade, files.report, files.layout, folder, data, u"LVFormeln.pdf");
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = benchbill::CpuSeconds() - cpuStart;
  run.pages = facade.GetReportGenerator()->GetLayouter()->GetActivePageNr() + 1;
  run.parses = facade.GetReportGenerator()->GetFormulaParseCount();
  if (keep)
    std::filesystem::rename(folder + "/LVFormeln.pdf", "LVFormeln-" + std::to_string(zones) + ".pdf");
  else
    std::filesystem::remove(folder + "/LVFormeln.pdf");
  std::filesystem::remove(data);
  return run;
}

// ---- contents ------------------------------------------------------------------------------------

struct TocRun {
  int entries = 0;
  int contentsPages = 0;
  double seconds = 0;
  double cpuSeconds = 0;
};

// One line per entry in the report, one contents line per entry; the contents start at page 2.
TocRun PrintContents(const std::string& folder, int entries) {
  orvogenerator::test::ZoneTemplate t;
  CReportZone* kapitel = t.Zone(u"kapitel");
  Relate(AddZoneValueHolder(*kapitel, u"K.Text", 100), UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  CReportZone* level = t.Zone(u"ebene1");
  CValueHolder* text = AddZoneValueHolder(*level, u"K.Text", 100);
  Relate(text, UpperLeft, UpperLeft, 0, 0, &t.zoneObject);
  Relate(AddZoneValueHolder(*level, u"T.Seite", 20), UpperLeft, UpperRight, 0, 0, text);

  const std::string data = folder + "/inhalt-" + std::to_string(entries) + ".prn";
  {
    std::ofstream out(data, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReportData><VersionNr>1</VersionNr>"
           "<Codepage>unicode</Codepage>\n<TocLevel><InternalKey>ebene1</InternalKey><VH ID=\"PL.TocTextKey\">"
           "K.Text</VH><VH ID=\"PL.TocPageNrKey\">T.Seite</VH></TocLevel><StartToc>2</StartToc>\n";
    for (int i = 1; i <= entries; ++i)
      out << "<ReportZone><InternalKey>kapitel</InternalKey><VH ID=\"K.Text\" Toc=\"1\">Abschnitt " << i
          << " Rohbauarbeiten</VH></ReportZone>\n";
    out << "</ReportData>\n";
  }
  std::unique_ptr<CReportGenerator> generator = t.Bind();
  generator->SetOutputPath(Utf16(folder).c_str());
  generator->SetOutputFile(u"Inhalt.pdf");
  generator->StartReportWithDataFile(Utf16(data).c_str(), true);
  TocRun run;
  run.entries = entries;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = benchbill::CpuSeconds();
  generator->EndReport();
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = benchbill::CpuSeconds() - cpuStart;
  run.contentsPages = generator->GetDocument()->GetReservedPagesCount();
  std::filesystem::remove(data);
  return run;
}

// t(2N)/t(N) where a size is double an earlier one.
void PrintRatio(std::map<int, double>& times, int size, double time) {
  times[size] = time;
  if (size % 2 == 0 && times.count(size / 2)) std::printf(" %10.2f", time / times[size / 2]);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  std::vector<int> tocSizes;
  bool toc = false;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "-t")
      toc = true;
    else if (std::string(argv[i]) == "-k")
      keep = true;
    else
      (toc ? tocSizes : sizes).push_back(std::atoi(argv[i]));
  }
  if (sizes.empty() && !toc) sizes = {12500, 25000, 50000};
  if (tocSizes.empty()) tocSizes = {2500, 5000, 10000};
  const orvoxmln::test::TempFolder folder;
  CPFExceptionHandler::GetInstance().SetExceptionPathName(Utf16(ORVOREPORT_DATA_DIR).c_str());

  if (!sizes.empty()) {
    const orvogenerator::test::TemplateFiles files = SaveFormulaTemplate(folder);
    std::printf("%7s %7s %9s %8s %15s %10s\n", "zones", "pages", "seconds", "cpu s", "formula scans", "t(2N)/t(N)");
    std::map<int, double> times;
    for (int zones : sizes) {
      Run run = PrintBill(files, folder.Path(), zones, false);
      for (int again = 1; again < 3; ++again) {
        const Run next = PrintBill(files, folder.Path(), zones, keep && again == 2);
        run.seconds = std::min(run.seconds, next.seconds);
        run.cpuSeconds = std::min(run.cpuSeconds, next.cpuSeconds);
      }
      std::printf("%7d %7d %9.2f %8.2f %15ld", run.zones, run.pages, run.seconds, run.cpuSeconds, run.parses);
      PrintRatio(times, zones, run.cpuSeconds);
    }
  }

  std::printf("\n%8s %15s %9s %8s %10s\n", "entries", "contents pages", "seconds", "cpu s", "t(2N)/t(N)");
  std::map<int, double> times;
  for (int entries : tocSizes) {
    TocRun run = PrintContents(folder.Path(), entries);
    for (int again = 1; again < 3; ++again) {
      const TocRun next = PrintContents(folder.Path(), entries);
      run.seconds = std::min(run.seconds, next.seconds);
      run.cpuSeconds = std::min(run.cpuSeconds, next.cpuSeconds);
    }
    std::printf("%8d %15d %9.3f %8.3f", run.entries, run.contentsPages, run.seconds, run.cpuSeconds);
    PrintRatio(times, entries, run.cpuSeconds);
  }
  return 0;
}
