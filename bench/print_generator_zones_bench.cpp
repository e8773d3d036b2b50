// The whole print of a bill through the facade (print-data reader, zone placement, layouter and
// PDF writer): generated print data shaped like a bill of quantities (five category levels with a
// heading and a sum line each, items of two to six lines under a header and a footer group) at
// growing zone counts. Prints per size: pages, wall time, pages per second, peak memory of the run,
// PDF size, the zone passes by kind and the paragraphs made (of one run), and t(2N)/t(N) where a
// size is double an earlier one (of processor time). Times are the fastest of three runs.
//
//   print_generator_zones_bench [-k] [-fo] [-nopdf] [-r] [zones ...]   (default 5000 10000 20000 25000 50000)
//
// With -k the PDF of each size stays in the working folder as "LV-<zones>.pdf". With -fo each size
// is printed also as XSL-FO (the generator's own FO output), in a row of its own beside the PDF
// row; pages are then those of the PDF, the output size that of the FO file. -nopdf leaves the PDF
// rows out (for the peak resident set of the FO print alone). With -r every item's long text is a
// rich text of five lines in "Arial" with a few bold runs; a second line per size then tells the
// rich texts read per item zone against the item zone's passes, and the installed-font lookups of
// the print.
//
// Run one size per process under `/usr/bin/time -v` for the peak resident set of the process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "print/generator/PrintGeneratorXML.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/TextCreator.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Geometry.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"

using orvogenerator::test::AddZoneText;
using orvogenerator::test::AddZoneValueHolder;
using orvogenerator::test::Relate;
using orvoxmln::test::Utf16;

namespace {

constexpr int kLevels = 5;
constexpr int kCategoriesPerCategory = 4;
constexpr int kItemsPerCategory = 10;

CValueHolder* Amount(CReportZone& zone, const char16_t* key, float width, float size) {
  CValueHolder* holder = AddZoneValueHolder(zone, key, width, size);
  holder->SetValueHolderType(CValueHolder::Number);
  holder->SetOrientation(DOMOrientationRight);
  return holder;
}

// Column layout of the body (170 mm): OZ 22, text 78, quantity 20, unit 10, unit price 18, total 22.
orvogenerator::test::TemplateFiles SaveBillTemplate(const orvoxmln::test::TempFolder& folder) {
  auto* document = new CReportDocument();

  auto* head = new CReportZone();
  head->SetInternalReportZoneName(u"lvKopf");
  CValueHolder* project = AddZoneValueHolder(*head, u"PL.Projekt", 170, 11);
  project->SetFontName(u"Helvetica-Bold");
  Relate(project, UpperLeft, UpperLeft, 0, 0, nullptr);
  CPlaceable* previous = nullptr;
  struct Heading {
    const char16_t* text;
    float width;
    DOMOrientation orientation;
  };
  const Heading headings[] = {{u"OZ", 22, DOMOrientationLeft},     {u"Leistung", 78, DOMOrientationLeft},
                              {u"Menge", 20, DOMOrientationRight}, {u"ME", 10, DOMOrientationLeft},
                              {u"EP", 18, DOMOrientationRight},    {u"GB", 22, DOMOrientationRight}};
  for (const auto& [text, width, orientation] : headings) {
    CText* heading = AddZoneText(*head, text, width, 8);
    heading->SetOrientation(orientation);
    if (previous)
      Relate(heading, UpperLeft, UpperRight, 0, 0, previous);
    else
      Relate(heading, UpperLeft, LowerLeft, 0, 1, project);
    previous = heading;
  }
  document->AddReportZone(head);

  auto* carry = new CReportZone();
  carry->SetInternalReportZoneName(u"uebertrag");
  Relate(AddZoneValueHolder(*carry, u"PL.UebertragText", 100, 9), UpperLeft, UpperLeft, 0, 0, nullptr);
  Relate(Amount(*carry, u"PL.Uebertrag", 22, 9), UpperLeft, UpperLeft, -148, 0, nullptr);
  document->AddReportZone(carry);

  for (int level = 1; level <= kLevels; ++level) {
    const std::u16string suffix(1, static_cast<char16_t>(u'0' + level));
    auto* heading = new CReportZone();
    heading->SetInternalReportZoneName((u"hierarchie" + suffix).c_str());
    heading->SetZoneCanBreak(false);
    CValueHolder* oz = AddZoneValueHolder(*heading, u"PL.OZ", 22, 12 - level);
    oz->SetFontName(u"Helvetica-Bold");
    Relate(oz, UpperLeft, UpperLeft, 0, 2, nullptr);
    CValueHolder* title = AddZoneValueHolder(*heading, u"PL.Kurztext", 100, 12 - level);
    title->SetFontName(u"Helvetica-Bold");
    Relate(title, UpperLeft, UpperRight, 0, 0, oz);
    CValueHolder* note = AddZoneValueHolder(*heading, u"PL.Bemerkung", 100, 8);
    Relate(note, UpperLeft, LowerLeft, 0, 0, title);
    document->AddReportZone(heading);

    auto* sum = new CReportZone();
    sum->SetInternalReportZoneName((u"summe" + suffix).c_str());
    CValueHolder* label = AddZoneValueHolder(*sum, u"PL.Kurztext", 100, 9);
    label->SetAlternativeTextBeforeVH(u"Summe ");
    Relate(label, UpperLeft, UpperLeft, -22, 0, nullptr);
    CValueHolder* total = Amount(*sum, u"PL.GB", 22, 9);
    auto* rule = new CBorder();
    rule->SetWidths(0, 0.3f, 0, 0);
    rule->SetBaseLineToUpperDistance(9);
    rule->SetBaseLineToLowerDistance(3);
    total->SetBorder(rule);
    // Elements related to the zone without vertical offset stack downwards: the amount hangs on the text.
    Relate(total, UpperLeft, UpperRight, -26, 0, label);
    document->AddReportZone(sum);
  }

  auto* item = new CReportZone();
  item->SetInternalReportZoneName(u"position");
  item->SetPageBreakNrLinesKeep(2);
  CValueHolder* oz = AddZoneValueHolder(*item, u"PL.OZ", 22, 9);
  Relate(oz, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* shortText = AddZoneValueHolder(*item, u"PL.Kurztext", 78, 9);
  shortText->SetFontName(u"Helvetica-Bold");
  shortText->SetCharacterLimit(60);
  Relate(shortText, UpperLeft, UpperRight, 0, 0, oz);
  shortText->GetPlaceableRelation()->SetAdjustHeight(true);  // a height group measured in every zone
  CValueHolder* longText = AddZoneValueHolder(*item, u"PL.Langtext", 78, 8);
  Relate(longText, UpperLeft, LowerLeft, 0, 0, shortText);
  CValueHolder* quantity = Amount(*item, u"PL.Menge", 20, 9);
  Relate(quantity, UpperLeft, UpperRight, 0, 0, shortText);
  CValueHolder* unit = AddZoneValueHolder(*item, u"PL.Einheit", 10, 9);
  Relate(unit, UpperLeft, UpperRight, -1, 0, quantity);
  CValueHolder* price = Amount(*item, u"PL.EP", 18, 9);
  Relate(price, UpperLeft, UpperRight, 1, 0, unit);
  CValueHolder* total = Amount(*item, u"PL.GB", 22, 9);
  Relate(total, UpperLeft, UpperRight, 0, 0, price);
  CValueHolder* optional = AddZoneValueHolder(*item, u"PL.Bedarf", 40, 7);
  optional->SetValueHolderType(CValueHolder::YesNo);
  optional->SetAlternativeTextBeforeVH(u"Bedarfsposition");
  Relate(optional, UpperLeft, LowerLeft, 0, 0, oz);
  document->AddReportZone(item);

  return orvogenerator::test::SaveTemplate(folder, "LV.xml", document);
}

const char* const kWords[] = {"Mauerwerk", "der", "Außenwand", "aus", "Kalksandstein,", "Wanddicke", "24", "cm,",
                              "einschließlich", "Mörtel", "und", "Abdichtung", "nach", "DIN", "18533,",
                              "Oberflächen", "geglättet,", "Fugen", "verfüllt."};

// Roughly `lines` lines of eight-point text in a 78 mm column.
std::string LongText(int item, int lines) {
  std::string text;
  const std::size_t length = static_cast<std::size_t>(lines) * 52 - 20;
  for (int word = item; text.size() < length; word += 7) {
    text += kWords[word % (sizeof kWords / sizeof *kWords)];
    text += ' ';
  }
  text.pop_back();
  return text;
}

bool g_richLongTexts = false;

// The long text as the text converter writes it: five lines with every fifth word bold.
std::string RichLongText(int item) {
  std::string words = LongText(item, 5);
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\plain\\f0\\fs16 ";
  int word = 0;
  for (std::size_t from = 0; from < words.size(); ++word) {
    const std::size_t end = std::min(words.find(' ', from), words.size());
    const std::string piece = words.substr(from, end - from);
    rtf += word % 5 == 2 ? "{\\b " + piece + "}" : piece;
    if (end < words.size()) rtf += ' ';
    from = end + 1;
  }
  return rtf + "\\par}";
}

std::string Money(long cents) {
  return std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
}

// The print data: a header and a footer group, then categories five levels deep (four child
// categories each, ten items in the lowest), each with its heading and sum line, until `zones`
// body zones are written; the categories still open are closed with their sum lines.
class BillWriter {
 public:
  BillWriter(const std::string& path, int zones) : m_out(path, std::ios::binary), m_limit(zones) {}

  int Items() const { return m_items; }

  int Write() {
    m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReportData><VersionNr>1</VersionNr>"
             "<Codepage>unicode</Codepage>\n"
             "<ReportHeader><InternalKey>Kopf</InternalKey><ReportZone><InternalKey>lvKopf</InternalKey>"
             "<VH ID=\"PL.Projekt\">Neubau Verwaltungsgeb&#228;ude, Leistungsverzeichnis Rohbau</VH>"
             "</ReportZone></ReportHeader>\n"
             "<ReportFooter><InternalKey>Fuss</InternalKey><ReportZone><InternalKey>uebertrag</InternalKey>"
             "<VH ID=\"PL.UebertragText\">&#220;bertrag</VH><VH ID=\"PL.Uebertrag\" Num=\"D\" Rd=\"2\">"
             "1234567.89</VH></ReportZone></ReportFooter>\n";
    while (m_written < m_limit) Category(1, "");
    m_out << "</ReportData>\n";
    return m_written;
  }

 private:
  long Category(int level, const std::string& parent) {
    const std::string oz = parent + std::to_string(1 + m_numbers[level]++ % 9) + ".";
    for (int deeper = level + 1; deeper <= kLevels; ++deeper) m_numbers[deeper] = 0;
    const std::string suffix = std::to_string(level);
    m_out << "<ReportZone><InternalKey>hierarchie" << suffix << "</InternalKey><VH ID=\"PL.OZ\">" << oz
          << "</VH><VH ID=\"PL.Kurztext\">Bauabschnitt " << oz << " Rohbauarbeiten</VH>"
          << (m_numbers[level] % 3 == 0 ? "<VH ID=\"PL.Bemerkung\">Ausf&#252;hrung nach Vorgabe der Bauleitung</VH>"
                                        : "")
          << "</ReportZone>\n";
    ++m_written;
    long cents = 0;
    for (int child = 0; child < (level < kLevels ? kCategoriesPerCategory : kItemsPerCategory); ++child) {
      if (m_written >= m_limit - level) break;  // room for the sum lines still open
      cents += level < kLevels ? Category(level + 1, oz) : Item(oz);
    }
    m_out << "<ReportZone><InternalKey>summe" << suffix << "</InternalKey><VH ID=\"PL.Kurztext\">" << oz
          << " Bauabschnitt</VH><VH ID=\"PL.GB\" Num=\"D\" Rd=\"2\">" << Money(cents) << "</VH></ReportZone>\n";
    ++m_written;
    return cents;
  }

  long Item(const std::string& parent) {
    const int item = ++m_items;
    const long quantity = 1000L + (item * 7919L) % 250000;  // thousandths
    const long price = 500L + (item * 104729L) % 40000;     // cents
    const long total = quantity * price / 1000;
    // The item's number within its category: every size prints numbers of one length.
    m_out << "<ReportZone><InternalKey>position</InternalKey><VH ID=\"PL.OZ\">" << parent
          << (item - 1) % kItemsPerCategory + 1 << "</VH><VH ID=\"PL.Kurztext\">" << kWords[item % 19] << ' '
          << kWords[(item + 3) % 19] << " Position " << item << "</VH><VH ID=\"PL.Langtext\">"
          << (g_richLongTexts ? RichLongText(item) : LongText(item, 1 + item % 5)) << "</VH><VH ID=\"PL.Menge\" Num=\"D\" Rd=\"3\">" << quantity / 1000 << '.'
          << std::to_string(1000 + quantity % 1000).substr(1) << "</VH><VH ID=\"PL.Einheit\">m2</VH>"
          << "<VH ID=\"PL.EP\" Num=\"D\" Rd=\"2\">" << Money(price) << "</VH><VH ID=\"PL.GB\" Num=\"D\" Rd=\"2\">"
          << Money(total) << "</VH><VH ID=\"PL.Bedarf\">" << (item % 11 == 0 ? 1 : 0) << "</VH></ReportZone>\n";
    ++m_written;
    return total;
  }

  std::ofstream m_out;
  int m_limit;
  int m_written = 0;
  int m_items = 0;
  std::map<int, int> m_numbers;
};

struct Run {
  int zones = 0;
  int pages = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMiB = 0;
  double pdfMiB = 0;
  CReportGenerator::ZonePassCounts passes;
  long paragraphs = 0;
  int items = 0;
  long richTexts = 0;
  long fontLookups = 0;
};

// The process's processor time: on a shared machine it says more about the work than the wall time.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Run PrintBill(const orvogenerator::test::TemplateFiles& files, const std::string& folder, int zones, bool keep,
              bool fo) {
  Run run;
  const std::string data = folder + "/tendiro-" + std::to_string(zones) + ".prn";
  {
    BillWriter writer(data, zones);  // closed before the print reads the file
    run.zones = writer.Write();
    run.items = writer.Items();
  }
  const std::string pool = folder + "/pool";
  std::filesystem::create_directories(pool);

  const long paragraphsBefore = CParagraphFormatter::GetCreatedParagraphCount();
  const long richTextsBefore = CTextCreator::GetCreatedCount();
  const long fontLookupsBefore = CTextCreator::GetInstalledFontLookupCount();
  const long base = BenchResetPeak();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  CPrintGeneratorXML facade;
  facade.LoadReport(files.report.c_str(), files.layout.c_str(), Utf16(pool).c_str(), Utf16(ORVOREPORT_DATA_DIR).c_str(),
                    fo);
  facade.SetLocale(u',', u'.');
  facade.SetOutputPath(Utf16(folder).c_str());
  facade.SetOutputFile(fo ? u"LV.fo" : u"LV.pdf");
  CPrintGeneratorOptions options;
  options.SetPrintFirstHeader(true);
  facade.StartPrinting(Utf16(data).c_str(), options);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = CpuSeconds() - cpuStart;
  run.peakMiB = BenchPeakMiBSince(base);
  // The FO output drops its pages after each zone.
  run.pages = fo ? 0 : facade.GetReportGenerator()->GetLayouter()->GetActivePageNr() + 1;
  run.passes = facade.GetReportGenerator()->GetZonePassCounts();
  run.paragraphs = CParagraphFormatter::GetCreatedParagraphCount() - paragraphsBefore;
  run.richTexts = CTextCreator::GetCreatedCount() - richTextsBefore;
  run.fontLookups = CTextCreator::GetInstalledFontLookupCount() - fontLookupsBefore;
  const std::string output = folder + (fo ? "/LV.fo" : "/LV.pdf");
  run.pdfMiB = static_cast<double>(std::filesystem::file_size(output)) / (1024.0 * 1024.0);
  if (keep)
    std::filesystem::rename(output, "LV-" + std::to_string(zones) + (fo ? ".fo" : ".pdf"));
  else
    std::filesystem::remove(output);
  std::filesystem::remove(data);
  // The pictures of the FO file's head line.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("ExternalGraphic", 0) == 0) std::filesystem::remove(entry.path());
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  bool keep = false;
  bool withFO = false;
  bool withPDF = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "-k")
      keep = true;
    else if (std::string(argv[i]) == "-fo")
      withFO = true;
    else if (std::string(argv[i]) == "-nopdf")
      withPDF = false;
    else if (std::string(argv[i]) == "-r")
      g_richLongTexts = true;
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {5000, 10000, 20000, 25000, 50000};
  const orvoxmln::test::TempFolder folder;
  CPFExceptionHandler::GetInstance().SetExceptionPathName(Utf16(ORVOREPORT_DATA_DIR).c_str());
  const orvogenerator::test::TemplateFiles files = SaveBillTemplate(folder);

  std::printf("%4s %7s %7s %9s %8s %8s %9s %8s %9s %9s %9s %9s %9s %11s %10s\n", "out", "zones", "pages", "seconds",
              "cpu s", "pages/s", "peak MiB", "out MiB", "real", "trial", "counting", "header", "footer", "paragraphs",
              "t(2N)/t(N)");
  std::map<std::pair<bool, int>, double> seconds;
  int pdfPages = 0;
  for (int zones : sizes) {
    std::vector<bool> outputs;
    if (withPDF) outputs.push_back(false);
    if (withFO) outputs.push_back(true);
    for (const bool fo : outputs) {
      // The fastest of three runs: the machine is shared, and a slow run says nothing about the print.
      Run run = PrintBill(files, folder.Path(), zones, false, fo);
      for (int again = 1; again < 3; ++again) {
        const Run next = PrintBill(files, folder.Path(), zones, keep && again == 2, fo);
        run.seconds = std::min(run.seconds, next.seconds);
        run.cpuSeconds = std::min(run.cpuSeconds, next.cpuSeconds);
        run.peakMiB = std::max(run.peakMiB, next.peakMiB);
      }
      if (!fo) pdfPages = run.pages;
      seconds[{fo, zones}] = run.cpuSeconds;
      std::printf("%4s %7d %7d %9.2f %8.2f %8.1f %9.1f %8.1f %9ld %9ld %9ld %9ld %9ld %11ld", fo ? "fo" : "pdf",
                  run.zones, fo ? pdfPages : run.pages, run.seconds, run.cpuSeconds,
                  (fo ? pdfPages : run.pages) / run.seconds, run.peakMiB, run.pdfMiB, run.passes.real, run.passes.trial,
                  run.passes.counting, run.passes.header, run.passes.footer, run.paragraphs);
      if (zones % 2 == 0 && seconds.count({fo, zones / 2}))
        std::printf(" %10.2f", run.cpuSeconds / seconds[{fo, zones / 2}]);
      std::printf("\n");
      if (g_richLongTexts && run.items > 0) {
        // Only item zones hold rich texts; every body pass of the print is set against them.
        const long bodyPasses = run.passes.real + run.passes.trial + run.passes.counting;
        std::printf("        rich texts read %ld (%.2f per item zone), body passes per zone %.2f, "
                    "installed-font lookups %ld\n",
                    run.richTexts, static_cast<double>(run.richTexts) / run.items,
                    static_cast<double>(bodyPasses) / run.zones, run.fontLookups);
      }
      std::fflush(stdout);
    }
  }
  return 0;
}
