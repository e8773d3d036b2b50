// The print-data reader against a generator that only counts: generated files of 5k, 20k and 50k
// body zones (the shape the bid printing writes: a heading now and then, items with a handful of
// values and a long text), time and peak memory beside a bare Xerces-C++ SAX2 parse of the same file,
// the floor of any read. Prints per size: reader ms, floor ms, their ratio, peak MiB, and t(2.5N)/t(N).
//
//   print_generator_data_bench [folder]
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "print/generator/ReportData.h"
#include "print/generator/ReportDataGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/report/ReportZone.h"

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Stands in for the real generator behind the reader: nearly every callback is empty, so a timed
// read holds parsing and the building of zone data but no layout. Only body zones are counted;
// headers and footers arrive through their own callbacks and leave the count alone.
class CountingGenerator : public IReportDataGenerator {
 public:
  void PrintZoneXML(CNextZoneData&) override { ++zones; }
  void PrintHeaderXML(CHeaderData*) override {}
  void PrintFooterXML(CHeaderData*) override {}
  // Any name is accepted: the first request creates the zone under that name, later ones get the
  // same object, so the result is never null. The map keeps ownership, and the returned pointer is
  // good only as long as this generator lives.
  CReportZone* FindReportZone(const char16_t* name) override {
    auto& zone = m_zones[name];
    if (!zone) {
      zone = std::make_unique<CReportZone>();
      zone->SetInternalReportZoneName(name);
    }
    return zone.get();
  }
  void CreateNextPage(bool) override {}
  void FreezePosition() override {}
  void RestorePosition() override {}
  // Both flags are references the caller reads back, so they have to be set even though nothing is
  // calculated here.
  void CalcZone(const char16_t*, bool& breakInside, bool& breakBefore) override {
    breakInside = breakBefore = false;
  }
  void SetWaterMarkImageOnOff(bool) override {}
  void SetWaterMarkTextOnOff(bool) override {}
  void CreateBookmark(const char16_t*, int, const char16_t*) override {}

  long zones = 0;

 private:
  std::map<std::u16string, std::unique_ptr<CReportZone>> m_zones;
};

// Counts start tags only; text and end tags fall through to the empty handlers of the base class,
// which keeps the floor close to pure parsing.
struct CountingHandler : xc::DefaultHandler {
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const xc::Attributes&) override { ++elements; }
  long elements = 0;
};

// A print-data file with `zones` body zones: every 25th a category heading, the others items.
void WriteFile(const std::string& path, int zones) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReportData>\n<VersionNr>1</VersionNr>\n"
         "<Codepage>unicode</Codepage>\n<ReportHeader><ReportZone><InternalKey>lvKopf</InternalKey>"
         "<VH ID=\"PL.PrjName\">Halle Nord</VH></ReportZone></ReportHeader>\n";
  for (int i = 0; i < zones; ++i) {
    // Zone 0 is a heading too, so 5000 zones make 200 headings and 4800 items; zone 50 becomes
    // heading 2.
    if (i % 25 == 0) {
      out << "<ReportZone><InternalKey>hierarchie1</InternalKey><VH ID=\"PL.OZ\" Toc=\"2\">" << i / 25
          << "</VH><VH ID=\"PL.Kurztext\" Toc=\"2\">Bauabschnitt " << i / 25 << "</VH></ReportZone>\n";
      continue;
    }
    // Umlauts are written as character references, so the file is plain ASCII and the parser also
    // has references to resolve.
    out << "<ReportZone><InternalKey>position</InternalKey><VH ID=\"PL.OZ\">01." << i
        << "</VH><VH ID=\"PL.Kurztext\">Mauerwerk der Au&#223;enwand</VH>"
           "<VH ID=\"PL.Menge\" Num=\"d\" Rd=\"3\">125.500</VH><VH ID=\"PL.Einheit\">m2</VH>"
           "<VH ID=\"PL.EP\" Num=\"d\" Rd=\"2\">48.20</VH><VH ID=\"PL.GB\" Num=\"d\" Rd=\"2\">6049.10</VH>"
           "<VH ID=\"PL.Langtext\">Mauerwerk der Au&#223;enwand aus Kalksandstein, Wanddicke 24 cm, "
           "einschlie&#223;lich Stoffe und M&#246;rtel, Abdichtung der erdber&#252;hrten Bauteile nach "
           "DIN 18533 herstellen und gegen eindringendes Oberfl&#228;chenwasser sch&#252;tzen.</VH>"
           "</ReportZone>\n";
  }
  out << "</ReportData>\n";
}

double ReaderMs(const std::u16string& path, long& zones) {
  CountingGenerator generator;
  const double ms = BenchMedianMs(
      [&] {
        // A fresh generator and reader for each call, so no zone found in an earlier call is
        // reused.
        CountingGenerator run;
        CReportData reader(&run);
        reader.StartReportWithDataFile(path.c_str(), true);
        // Assigned, not added: the count handed out is that of the last call alone, however often
        // the lambda runs.
        generator.zones = run.zones;
      },
      5);
  zones = generator.zones;
  return ms;
}

double FloorMs(const std::string& path, long& elements) {
  return BenchMedianMs(
      [&] {
        // The factory hands over ownership of the parser. Creating it lies inside the timed part,
        // as creating the reader does in ReaderMs.
        std::unique_ptr<xc::SAX2XMLReader> parser(xc::XMLReaderFactory::createXMLReader());
        parser->setFeature(xc::XMLUni::fgSAX2CoreValidation, false);
        parser->setFeature(xc::XMLUni::fgXercesLoadExternalDTD, false);
        CountingHandler handler;
        parser->setContentHandler(&handler);
        parser->parse(path.c_str());
        elements = handler.elements;
      },
      5);
}

}  // namespace

int main(int argc, char** argv) {
  // The folder must already exist, as opening the output file creates no directories. A file of
  // the same name there is overwritten and later removed.
  const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  // Has to come before the first parser is created; Terminate follows the loop, when every parser
  // made in it is already destroyed.
  xc::XMLPlatformUtils::Initialize();
  std::printf("%8s %10s %10s %10s %8s %10s %12s\n", "zones", "MiB file", "reader ms", "floor ms", "ratio",
              "peak MiB", "t/t(prev)");
  double previous = 0;
  for (int zones : {5000, 20000, 50000}) {
    const std::string path = (folder / ("print-data-" + std::to_string(zones) + ".prn")).string();
    WriteFile(path, zones);
    const std::u16string wide(path.begin(), path.end());
    long printed = 0;
    long elements = 0;
    const double reader = ReaderMs(wide, printed);
    const double floor = FloorMs(path, elements);
    // Memory is taken over one more read with its own generator and reader, apart from the timed
    // ones.
    const double peak = BenchPeakMiBOf([&] {
      CountingGenerator generator;
      CReportData data(&generator);
      data.StartReportWithDataFile(wide.c_str(), true);
    });
    const double size = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    std::printf("%8d %10.1f %10.1f %10.1f %8.2f %10.1f", zones, size, reader, floor, reader / floor, peak);
    // The first row has no predecessor and stays without a ratio. Linear time would give about 4
    // for 20000 against 5000 zones and 2.5 for 50000 against 20000.
    if (previous > 0) std::printf(" %12.2f", reader / previous);
    std::printf("\n");
    // The lvKopf zone sits in the report header and is not part of `zones`. A mismatch goes to
    // stderr, leaving the table on stdout intact, and the run carries on.
    if (printed != zones) std::fprintf(stderr, "reader printed %ld of %d zones\n", printed, zones);
    previous = reader;
    std::filesystem::remove(path);
  }
  xc::XMLPlatformUtils::Terminate();
  return 0;
}
