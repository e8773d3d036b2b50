/*
 * Reads the fuzz bytes as a print-data file through `CReportData` and aborts when a call to the
 * generator or a later lookup breaks a promise. `CheckingGenerator` makes template zones on demand
 * and keeps one frozen flag: `CalcZone` needs it set, the print and page calls need it clear.
 * Input over the size limit is skipped, and a `CPFException` with a nonzero number ends the run as
 * a valid answer.
 */
#include "print/generator/fuzz/PrintDataFuzzInput.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "print/generator/ReportData.h"
#include "print/generator/ReportDataGenerator.h"
#include "print/report/PFException.h"
#include "print/report/ReportZone.h"
#include "print/report/fuzz/FuzzInputFile.h"

namespace orvogenerator {
namespace {

constexpr std::size_t kMaxInput = 1u << 20;

// Aborts instead of throwing, so the catch around the read cannot swallow a broken promise.
void Require(bool promise) {
  if (!promise) std::abort();
}

// Template zones follow from their names: "u…" is unknown, "k…" keeps every "k…" and "p…" zone
// with it, "n…" must not be the last on a page. CalcZone answers vary with name and call.
class CheckingGenerator : public IReportDataGenerator {
 public:
  void PrintZoneXML(CNextZoneData& zone) override {
    Require(!m_frozen);
    // An empty name passes only once `FindReportZone` has made a zone under it.
    Require(zone.GetPageBreak() || zone.GetStartToc() ||
            !std::u16string_view(zone.GetZoneName()).empty() || m_zones.count(u""));
  }
  void PrintHeaderXML(CHeaderData* header) override { Require(header && !m_frozen); }
  void PrintFooterXML(CHeaderData* footer) override { Require(footer && !m_frozen); }
  CReportZone* FindReportZone(const char16_t* name) override {
    Require(name != nullptr);
    const std::u16string key = name;
    if (!key.empty() && key[0] == u'u') return nullptr;
    // One zone per name, owned here, so repeated lookups return the same pointer. `CalcZone`
    // accepts only names entered here.
    auto& zone = m_zones[key];
    if (!zone) {
      zone = std::make_unique<CReportZone>();
      zone->SetInternalReportZoneName(name);
      if (!key.empty() && key[0] == u'k') {
        zone->AddZonesKeepTogether(u"k");
        zone->AddZonesKeepTogether(u"p");
        zone->AddZonesKeepTogether(name);
      }
      zone->SetPageBreakNotLastZone(!key.empty() && key[0] == u'n');
    }
    return zone.get();
  }
  void CreateNextPage(bool) override { Require(!m_frozen); }
  void FreezePosition() override {
    Require(!m_frozen);
    m_frozen = true;
  }
  void RestorePosition() override {
    Require(m_frozen);
    m_frozen = false;
  }
  // Never sets both flags. For "k1" as the first three calls the sums 3, 4 and 5 give no break, a
  // break inside, then a break before.
  void CalcZone(const char16_t* zoneName, bool& breakInside, bool& breakBefore) override {
    Require(m_frozen && zoneName && m_zones.count(zoneName));
    const std::size_t answer = (std::u16string_view(zoneName).size() + ++m_calls) % 3;
    breakInside = answer == 1;
    breakBefore = answer == 2;
  }
  void SetWaterMarkImageOnOff(bool) override {}
  void SetWaterMarkTextOnOff(bool) override {}
  void CreateBookmark(const char16_t* title, int, const char16_t* destination) override {
    Require(title && destination);
  }
  bool Frozen() const { return m_frozen; }

 private:
  std::map<std::u16string, std::unique_ptr<CReportZone>> m_zones;
  bool m_frozen = false;
  std::size_t m_calls = 0;
};

}  // namespace

void RunPrintDataFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return;
  const std::u16string& path = orvoreport::WriteFuzzInputFile(data, size);
  CheckingGenerator generator;
  CReportData reader(&generator);
  try {
    reader.StartReportWithDataFile(path.c_str(), true);
  } catch (const CPFException& e) {
    Require(e.GetErrorNr() != 0);
    return;
  }
  // Checked only after a full read; an exception may leave the position frozen.
  Require(!generator.Frozen());
  // What the generator asks after the file.
  const int levels = reader.GetTocLevelCount();
  // An index past the end must still yield a level if there is one: with two levels, index 7 is
  // not null.
  Require((reader.GetTocLevelAt(levels + 5) == nullptr) == (levels == 0));
  if (CHeaderData* header = reader.GetActiveHeader())
    Require(reader.GetReportHeaderAt(header->GetInternalKey()) == header);
  if (CHeaderData* footer = reader.GetActiveFooter())
    Require(reader.GetReportFooterAt(footer->GetInternalKey()) == footer);
}

}  // namespace orvogenerator
