// A stand-in for the report generator that records, in call order, what the print-data reader
// hands it. Template zones are declared by the test; CalcZone answers are scripted per zone.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/generator/ReportData.h"
#include "print/generator/ReportDataGenerator.h"
#include "print/report/ReportZone.h"

namespace orvogenerator::test {

enum class Fit { Fits, BreakInside, BreakBefore };

class RecordingGenerator : public IReportDataGenerator {
 public:
  // A plain template zone; returns it for keep-together names and the not-last switch.
  CReportZone& AddZone(const std::string& name);
  // The next answers of CalcZone for the zone, oldest first; a zone without answers fits.
  void ScriptCalcZone(const std::string& name, std::vector<Fit> answers);
  // Also logs the values the reader holds for a printed zone ("name k=v d=1.5/3").
  void LogValuesOf(const CReportData* reader) { m_reader = reader; }
  // Template zones are looked up for any name.
  void KnowEveryZone() { m_knowAll = true; }

  std::vector<std::string> log;

  void PrintZoneXML(CNextZoneData& zone) override;
  void PrintHeaderXML(CHeaderData* header) override;
  void PrintFooterXML(CHeaderData* footer) override;
  CReportZone* FindReportZone(const char16_t* name) override;
  void CreateNextPage(bool printHeader) override;
  void FreezePosition() override { log.push_back("freeze"); }
  void RestorePosition() override { log.push_back("restore"); }
  void CalcZone(const char16_t* zoneName, bool& breakInside, bool& breakBefore) override;
  void SetWaterMarkImageOnOff(bool on) override {
    log.push_back(std::string("wmi ") + (on ? "on" : "off"));
  }
  void SetWaterMarkTextOnOff(bool on) override {
    log.push_back(std::string("wmt ") + (on ? "on" : "off"));
  }
  void CreateBookmark(const char16_t* title, int depth, const char16_t* namedDestination) override;

 private:
  std::string Values() const;

  std::map<std::string, std::unique_ptr<CReportZone>> m_zones;
  std::map<std::string, std::deque<Fit>> m_answers;
  const CReportData* m_reader = nullptr;
  bool m_knowAll = false;
};

// Writes the text into a file of the test's temporary folder and answers its path.
std::u16string WriteDataFile(const std::string& name, const std::string& xml);
// Points the exception handler at the built message file.
void UseMessageFile();

}  // namespace orvogenerator::test
