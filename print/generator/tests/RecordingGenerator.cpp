/*
 * Takes the place of the real generator and writes each printing call as one line to a log, so a
 * test can compare the order of calls and the values that came with them. Values come from the
 * reader of the print data at the moment of the call. Zones and scripted answers to CalcZone are
 * set up by the test before the run. The free functions at the end supply the data file and the
 * message folder.
 */
#include "print/generator/tests/RecordingGenerator.h"

#include <gtest/gtest.h>

#include "print/report/PFExceptionHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {

using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// The map owns the zone. Adding the same name again destroys the earlier zone, and a reference to
// it is then no longer valid.
CReportZone& RecordingGenerator::AddZone(const std::string& name) {
  auto zone = std::make_unique<CReportZone>();
  zone->SetInternalReportZoneName(Utf16(name).c_str());
  return *(m_zones[name] = std::move(zone));
}

// Replaces answers left from an earlier script. CalcZone uses them up from the front, one per
// call.
void RecordingGenerator::ScriptCalcZone(const std::string& name, std::vector<Fit> answers) {
  m_answers[name].assign(answers.begin(), answers.end());
}

std::string RecordingGenerator::Values() const {
  std::string values;
  if (!m_reader) return values;
  // The keys a test uses are the letters a to e.
  for (const char16_t* key : {u"a", u"b", u"c", u"d", u"e"}) {
    if (const char16_t* text = m_reader->GetValueAt(key))
      values += " " + Utf8(key) + "=" + Utf8(text);
    if (const CDoubleElement* number = m_reader->GetDoubleAt(key))
      values += " " + Utf8(key) + "=" + std::to_string(number->GetDouble()).substr(0, 4) + "/" +
                std::to_string(number->GetPrecision());
    // Level 0 means that the key has no contents entry, and nothing is written.
    if (int level = m_reader->GetTocAt(key))
      values += " toc" + Utf8(key) + "=" + std::to_string(level);
  }
  return values;
}

// The kinds are tested in this order, so a page break is logged as such whatever else the zone
// carries. A zone with a header logs as "print Name H a=x".
void RecordingGenerator::PrintZoneXML(CNextZoneData& zone) {
  if (zone.GetPageBreak())
    log.push_back("break");
  else if (zone.GetStartToc())
    log.push_back("toc " + std::to_string(m_reader ? m_reader->GetStartToc() : 0));
  else
    log.push_back("print " + Utf8(zone.GetZoneName()) + (zone.GetHeader() ? " H" : "") + Values());
}

// A null header is logged too, so a test can tell a call without a header from no call.
void RecordingGenerator::PrintHeaderXML(CHeaderData* header) {
  log.push_back("header " + (header ? Utf8(header->GetInternalKey()) : std::string("<null>")));
}

void RecordingGenerator::PrintFooterXML(CHeaderData* footer) {
  log.push_back("footer " + (footer ? Utf8(footer->GetInternalKey()) : std::string("<null>")));
}

// With m_knowAll an unknown name gets an empty zone that is kept, so asking again gives the same
// object. Otherwise the result is null.
CReportZone* RecordingGenerator::FindReportZone(const char16_t* name) {
  const std::string key = Utf8(name);
  auto it = m_zones.find(key);
  if (it != m_zones.end()) return it->second.get();
  return m_knowAll ? &AddZone(key) : nullptr;
}

void RecordingGenerator::CreateNextPage(bool printHeader) {
  log.push_back(printHeader ? "next" : "next nohead");
}

// A zone without a script, or with its answers used up, fits: both flags become false. At most one
// of them is ever set.
void RecordingGenerator::CalcZone(const char16_t* zoneName, bool& breakInside, bool& breakBefore) {
  const std::string name = Utf8(zoneName);
  log.push_back("calc " + name + Values());
  Fit fit = Fit::Fits;
  auto it = m_answers.find(name);
  if (it != m_answers.end() && !it->second.empty()) {
    fit = it->second.front();
    it->second.pop_front();
  }
  breakInside = fit == Fit::BreakInside;
  breakBefore = fit == Fit::BreakBefore;
}

void RecordingGenerator::CreateBookmark(const char16_t* title, int depth,
                                        const char16_t* namedDestination) {
  log.push_back("bookmark " + Utf8(title) + "|" + std::to_string(depth) + "|" +
                Utf8(namedDestination));
}

std::u16string WriteDataFile(const std::string& name, const std::string& xml) {
  // One folder per process, as ctest runs the tests side by side; removed when the program ends.
  static const orvoxmln::test::TempFolder folder;
  const std::string path = folder.File(name);
  orvoxmln::test::WriteFile(path, xml);
  return Utf16(path);
}

// The handler is a single object for the process, so the folder stays set for later tests as well.
void UseMessageFile() {
  CPFExceptionHandler::GetInstance().SetExceptionPathName(Utf16(ORVOREPORT_DATA_DIR).c_str());
}

}  // namespace orvogenerator::test
