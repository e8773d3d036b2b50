// The reader of the print data ("ReportData"): an event-driven handler that hands every finished
// zone, page break and group to the generator while the file is parsed, so that a print never holds
// the file as a tree. Zones of keep-together and page-break-not-last groups are held back until the
// generator has measured whether the group fits on the page. After the parse the generator keeps
// asking the reader for headers, footers, the contents definition and the document information.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/generator/GeneratorExport.h"
#include "print/generator/ZoneData.h"
#include "print/xml/XMLSaxHandler.h"

class CMetadata;
class CReportZone;
class IReportDataGenerator;

class ORVOGENERATOR_API CReportData : public orvoxmln::CXMLSaxHandler {
 public:
  enum SAXState {
    StateOther,
    StateReportData,
    StateVersionNr,
    StateCodepage,
    StateReportHeader,
    StateReportFooter,
    StateReportZone,
    StatePageBreak,
    StatePageBreakNoHeader,
    StateInternalKey,
    StateEquivalentInternalKey,
    StateVH,
    StateStartToc,
    StateTocHeader,
    StateTocTitle,
    StateTocLevel,
    StateWMI,
    StateWMT,
    StateMetadata,
    StateTitle,
    StateAuthor,
    StateSubject,
    StateCreator,
    StateKeyword,
    StateKeyValuePair,
    StateKey,
    StateValue,
    StateBookmark,
    StateBkDepth,
    StateBkTitle,
    StateBkNamedDestination,
  };
  // Deeper nesting than this makes the file unreadable print data; the grammar needs four levels.
  static constexpr int MaxNesting = 64;

  explicit CReportData(IReportDataGenerator* generator);
  CReportData(const CReportData&) = delete;
  CReportData& operator=(const CReportData&) = delete;
  ~CReportData() override;

  // Reads the whole file, handing zones to the generator as they end. A file that cannot be read
  // or is no well-formed print data raises "IncorrectReportDataFile"; what the generator raises
  // passes unchanged.
  void StartReportWithDataFile(const char16_t* path, bool printFirstHeader);

  void EndDocument() override;
  void StartElement(const char16_t* uri, const char16_t* localName, const char16_t* qName,
                    orvoxmln::CXMLSaxAttribut** attributes) override;
  void EndElement(const char16_t* uri, const char16_t* localName, const char16_t* qName) override;
  void Characters(const char16_t* text) override;

  // Values of the body zone being printed; null (0) for an unknown key.
  const char16_t* GetValueAt(const char16_t* key) const;
  CDoubleElement* GetDoubleAt(const char16_t* key) const;
  int GetTocAt(const char16_t* key) const;
  // Held for the whole file: the last picture size, colour and font given for a key.
  const char16_t* GetAdditionalDataAt(const char16_t* key) const;
  const char16_t* GetKeyColorref(const char16_t* key) const;
  const char16_t* GetKeyLogfont(const char16_t* key) const;
  int GetKeyValueCount() const { return static_cast<int>(m_values.size()); }
  int GetKeyDoubleCount() const { return static_cast<int>(m_doubles.size()); }

  CHeaderData* GetActiveHeader() const { return m_activeHeader; }
  CHeaderData* GetActiveFooter() const { return m_activeFooter; }
  bool GetHeaderChange() const { return m_headerChanged; }
  void SetHeaderChange(bool changed) { m_headerChanged = changed; }
  bool GetFooterChange() const { return m_footerChanged; }
  void SetFooterChange(bool changed) { m_footerChanged = changed; }
  CHeaderData* GetReportHeaderAt(const char16_t* name) const;
  CHeaderData* GetReportFooterAt(const char16_t* name) const;
  CHeaderData* GetTocHeader() const { return m_tocHeader.get(); }
  CHeaderData* GetTocTitle() const { return m_tocTitle.get(); }
  int GetTocLevelCount() const { return static_cast<int>(m_tocLevels.size()); }
  // The level at the index, the last level past the end, null when there is none.
  CTocEntry* GetTocLevelAt(int index) const;
  int GetStartToc() const { return m_startToc; }
  const char16_t* GetCodepage() const { return m_codepage.c_str(); }
  void SetCodepage(const char16_t* codepage) { m_codepage = codepage ? codepage : u""; }
  int GetVersionNr() const { return m_versionNr; }
  void SetVersionNr(int versionNr) { m_versionNr = versionNr; }
  // Owned by the reader; null when the file had no "Metadata".
  CMetadata* GetMetadata() const { return m_metadata.get(); }
  bool GetWaterMarkImageOn() const { return m_waterMarkImageOn; }
  bool GetWaterMarkTextOn() const { return m_waterMarkTextOn; }

  void ClearMap() { m_values.clear(); }
  void ClearDoubleMap() { m_doubles.clear(); }
  void ClearTocMap() { m_tocs.clear(); }
  // The first value of a key wins.
  void AddKeyValue(const char16_t* key, const char16_t* text);
  void AddKeyDouble(const char16_t* key, double value, int precision);
  // Ignored when the key already has a level.
  void AddKeyToc(const char16_t* key, int level);
  // The last entry of a key wins.
  void AddKeyAdditionalData(const char16_t* key, const char16_t* text);
  void AddKeyColorref(const char16_t* key, const char16_t* text);
  void AddKeyLogfont(const char16_t* key, const char16_t* text);
  // Stores the group under its name in place of an earlier one of that name.
  void AddReportHeaderZone(CHeaderData* header);
  void AddReportFooterZone(CHeaderData* footer);
  void ClearValueHolder();

  // Held-back zones.
  void AddMapDataEntry(const CReportZone& zone);
  void ClearZoneMapData() { m_pending.clear(); }
  void PrintZoneMapData();
  // Measures the held-back zones one after the other; the 1-based position of the first one that
  // the page end would split, or of the first that has to start on the next page, else 0.
  void TestZoneMapData(int& breakInside, int& breakBefore);
  void BackupZoneMapData(const CReportZone& zone);
  void RestoreZoneMapData();

 private:
  struct CurrentValue {
    std::u16string id, text, num, rd, logF, cRef;
    double number = 0;
    int gw = 0, gh = 0, toc = 0;
    float gs = 0;
  };

  bool IsSAXState(SAXState state) const;
  SAXState TopState() const { return m_states.empty() ? StateOther : m_states.back(); }
  [[noreturn]] void ThrowIncorrectFile() const;
  // Inside a header, footer, contents-header or contents-title group.
  bool InGroupElement() const;
  CHeaderData* GroupUnderConstruction() const;
  void ReadValueAttributes(orvoxmln::CXMLSaxAttribut** attributes);
  void InternalKeyText(const char16_t* text);
  void MetadataText(SAXState state, const char16_t* text);
  void EndValue();
  void EndBodyZone();
  void EndGroupedZone(const CReportZone& zone, bool inGroup);
  void FlushPending();
  void PrintBreak(bool printHeader);
  void PrintNamedZone(const char16_t* name);
  void ClearZoneValues();

  CTextValueMap m_values;
  std::map<std::u16string, std::u16string> m_additionalData;
  std::map<std::u16string, std::u16string> m_colours;
  std::map<std::u16string, std::u16string> m_fonts;
  CDoubleValueMap m_doubles;
  std::map<std::u16string, int> m_tocs;
  std::u16string m_dataFile;
  int m_versionNr = 1;
  std::u16string m_codepage;
  std::map<std::u16string, std::unique_ptr<CHeaderData>> m_headers;
  bool m_headerChanged = false;
  CHeaderData* m_activeHeader = nullptr;
  std::unique_ptr<CHeaderData> m_headerBuilt;
  std::unique_ptr<CReportZoneData> m_groupZone;
  std::map<std::u16string, std::unique_ptr<CHeaderData>> m_footers;
  bool m_footerChanged = false;
  CHeaderData* m_activeFooter = nullptr;
  std::unique_ptr<CHeaderData> m_footerBuilt;
  IReportDataGenerator* m_generator;
  std::vector<SAXState> m_states;
  std::u16string m_zoneName;
  CNextZoneData m_zoneRecord;
  CurrentValue m_value;
  bool m_printFirstHeader = false;
  std::vector<std::unique_ptr<CZoneMapData>> m_pending;
  bool m_keepTogetherPending = false;
  bool m_notLastPending = false;
  CZoneMapData m_spare;
  std::unique_ptr<CHeaderData> m_tocHeader;
  std::unique_ptr<CHeaderData> m_tocTitle;
  std::vector<std::unique_ptr<CTocEntry>> m_tocLevels;
  std::unique_ptr<CTocEntry> m_tocLevel;
  int m_startToc = 0;
  bool m_waterMarkImageOn = false;
  bool m_waterMarkTextOn = false;
  std::unique_ptr<CMetadata> m_metadata;
  std::u16string m_pairKey;
  std::u16string m_pairValue;
  std::u16string m_bookmarkTitle;
  std::u16string m_namedDestination;
  int m_bookmarkDepth = -1;
};
