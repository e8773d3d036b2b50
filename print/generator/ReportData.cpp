/*
 * Reads a print-data XML file as a stream of SAX events and turns it into print calls on the
 * generator. StartElement pushes a state and opens the record an element needs, Characters fills
 * it, and EndElement acts on it before popping the state. The values of a body zone gather in
 * shared maps until the zone ends; the zone is then printed or, when its template ties it to its
 * neighbours, held back as a snapshot. Held-back zones can be measured together, so that a new
 * page starts before the group instead of within it. Headers and footers are built aside and
 * stored by name.
 */
#include "print/generator/ReportData.h"

#include <string_view>

#include "print/generator/ReportDataGenerator.h"
#include "print/report/Conversions.h"
#include "print/report/Metadata.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/ReportZone.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"

namespace {

const std::map<std::u16string_view, CReportData::SAXState>& StatesByName() {
  using S = CReportData;
  // Built once, on first use. The keys are views of string literals, which live as long as the
  // program, so a lookup needs no string copy.
  static const std::map<std::u16string_view, CReportData::SAXState> states = {
      {u"ReportData", S::StateReportData},
      {u"VersionNr", S::StateVersionNr},
      {u"Codepage", S::StateCodepage},
      {u"ReportHeader", S::StateReportHeader},
      {u"ReportFooter", S::StateReportFooter},
      {u"ReportZone", S::StateReportZone},
      {u"PageBreak", S::StatePageBreak},
      {u"PageBreakNoHeader", S::StatePageBreakNoHeader},
      {u"InternalKey", S::StateInternalKey},
      {u"EquivalentInternalKey", S::StateEquivalentInternalKey},
      {u"VH", S::StateVH},
      {u"StartToc", S::StateStartToc},
      {u"TocHeader", S::StateTocHeader},
      {u"TocTitle", S::StateTocTitle},
      {u"TocLevel", S::StateTocLevel},
      {u"WMI", S::StateWMI},
      {u"WMT", S::StateWMT},
      {u"Metadata", S::StateMetadata},
      {u"Title", S::StateTitle},
      {u"Author", S::StateAuthor},
      {u"Subject", S::StateSubject},
      {u"Creator", S::StateCreator},
      {u"Keyword", S::StateKeyword},
      {u"KeyValuePair", S::StateKeyValuePair},
      {u"Key", S::StateKey},
      {u"Value", S::StateValue},
      {u"Bookmark", S::StateBookmark},
      {u"BkDepth", S::StateBkDepth},
      {u"BkTitle", S::StateBkTitle},
      {u"BkNamedDestination", S::StateBkNamedDestination},
  };
  return states;
}

CReportData::SAXState StateOf(const char16_t* name) {
  auto it = StatesByName().find(name);
  // An unknown element gets a state of its own instead of an error; it still takes a place on the
  // stack, so that its end tag pops the right entry.
  return it == StatesByName().end() ? CReportData::StateOther : it->second;
}

const char16_t* Find(const std::map<std::u16string, std::u16string>& map, const char16_t* key) {
  if (!key) return nullptr;
  auto it = map.find(key);
  // The pointer leads into the map's own string and holds only until that entry is replaced or
  // removed. Null means the key is missing; a stored empty text comes back as an empty string.
  return it == map.end() ? nullptr : it->second.c_str();
}

void Replace(std::map<std::u16string, std::u16string>& map, const char16_t* key,
             const char16_t* text) {
  // The last text for a key wins here, whereas AddKeyValue keeps the first.
  if (key) map[key] = text ? text : u"";
}

// Stores the group in place of the one of its name; an active group that this deletes is no longer
// active.
void StoreGroup(std::map<std::u16string, std::unique_ptr<CHeaderData>>& groups,
                CHeaderData*& active, CHeaderData* group) {
  if (!group) return;
  std::unique_ptr<CHeaderData>& slot = groups[group->GetInternalKey()];
  // Storing the same object again must stop here: reset with the pointer it already holds would
  // delete the group and keep a dangling pointer.
  if (slot.get() == group) return;
  // Compared before the reset, while the old group still exists. With a new name both may be null,
  // and the assignment changes nothing.
  if (active == slot.get()) active = nullptr;
  slot.reset(group);
}

std::vector<std::u16string> KeepTogetherNames(const CReportZone& zone) {
  std::vector<std::u16string> names;
  for (int i = 0; i < zone.GetZonesKeepTogetherCount(); ++i)
    if (const char16_t* name = zone.GetZonesKeepTogetherAt(i)) names.emplace_back(name);
  return names;
}

}  // namespace

CReportData::CReportData(IReportDataGenerator* generator) : m_generator(generator) {}

CReportData::~CReportData() = default;

void CReportData::StartReportWithDataFile(const char16_t* path, bool printFirstHeader) {
  m_dataFile = path ? path : u"";
  m_printFirstHeader = printFirstHeader;
  // A file that failed midway can leave elements open. Stored headers and footers are not cleared
  // here, so an active header carries over into the next file.
  m_states.clear();
  try {
    orvoxmln::CXMLManager::GetInstance().LoadDocument(m_dataFile.c_str(), this, true, false,
                                                      nullptr, false, false);
  } catch (const orvoxmln::CXMLException& e) {
    // The library's text names file, line and column of the fault.
    CPFExceptionHandler::GetInstance().ThrowException(u"IncorrectReportDataFile", e.GetMessageW());
  }
}

void CReportData::ThrowIncorrectFile() const {
  CPFExceptionHandler::GetInstance().ThrowException(u"IncorrectReportDataFile", m_dataFile.c_str());
}

// Searches the whole stack, so it is true at any depth inside the element, not just directly below
// it.
bool CReportData::IsSAXState(SAXState state) const {
  for (SAXState open : m_states)
    if (open == state) return true;
  return false;
}

// Can return null although such an element is open: with a header nested in a header, the inner
// end tag has already released the record. Callers therefore test the result.
CHeaderData* CReportData::GroupUnderConstruction() const {
  if (IsSAXState(StateReportHeader)) return m_headerBuilt.get();
  if (IsSAXState(StateReportFooter)) return m_footerBuilt.get();
  if (IsSAXState(StateTocHeader)) return m_tocHeader.get();
  if (IsSAXState(StateTocTitle)) return m_tocTitle.get();
  return nullptr;
}

// Asks the open elements, not the records, so a zone inside a header never takes the body path,
// even when the header's record is gone.
bool CReportData::InGroupElement() const {
  return IsSAXState(StateReportHeader) || IsSAXState(StateReportFooter) ||
         IsSAXState(StateTocHeader) || IsSAXState(StateTocTitle);
}

void CReportData::EndDocument() { m_states.clear(); }

void CReportData::StartElement(const char16_t* /*uri*/, const char16_t* localName,
                               const char16_t* /*qName*/, orvoxmln::CXMLSaxAttribut** attributes) {
  if (!localName) return;
  // Tested before the push, so the stack never grows beyond MaxNesting entries, however deep the
  // file nests.
  if (static_cast<int>(m_states.size()) >= MaxNesting) ThrowIncorrectFile();
  const SAXState state = StateOf(localName);
  m_states.push_back(state);
  switch (state) {
    case StateReportZone:
      // The record is shared by all zones, so the flag of the previous zone is cleared first. Only
      // the first attribute is looked at: Header must come first and have the value 1.
      m_zoneRecord.SetHeader(false);
      if (attributes && attributes[0] &&
          std::u16string_view(attributes[0]->GetLocalName()) == u"Header" &&
          std::u16string_view(attributes[0]->GetValue()) == u"1")
        m_zoneRecord.SetHeader(true);
      // Inside a header, footer or table-of-contents group the values go into this record; a body
      // zone uses the shared maps instead.
      if (InGroupElement()) m_groupZone = std::make_unique<CReportZoneData>();
      break;
    case StateReportHeader:
      m_headerBuilt = std::make_unique<CHeaderData>();
      break;
    case StateReportFooter:
      m_footerBuilt = std::make_unique<CHeaderData>();
      break;
    case StateTocHeader:
      m_tocHeader = std::make_unique<CHeaderData>();
      break;
    case StateTocTitle:
      m_tocTitle = std::make_unique<CHeaderData>();
      break;
    case StateTocLevel:
      m_tocLevel = std::make_unique<CTocEntry>();
      break;
    case StateVH:
      ReadValueAttributes(attributes);
      break;
    case StateMetadata:
      // A further Metadata element starts an empty record and discards what the earlier one
      // collected.
      m_metadata = std::make_unique<CMetadata>();
      break;
    case StateBookmark:
      m_bookmarkTitle.clear();
      m_namedDestination.clear();
      // Stays -1 when the bookmark has no BkDepth element, and reaches CreateBookmark that way.
      m_bookmarkDepth = -1;
      break;
    default:
      break;
  }
}

void CReportData::ReadValueAttributes(orvoxmln::CXMLSaxAttribut** attributes) {
  // Attributes are optional, so those of the previous value must go first; otherwise its colour or
  // font would stick to this one.
  ClearValueHolder();
  // The attribute array ends with a null pointer; a null array counts as empty.
  for (auto** attribute = attributes; attribute && *attribute; ++attribute) {
    const std::u16string_view name = (*attribute)->GetLocalName();
    const char16_t* value = (*attribute)->GetValue();
    if (name == u"ID")
      m_value.id = value;
    else if (name == u"Num")
      m_value.num = value;
    else if (name == u"Rd")
      m_value.rd = value;
    else if (name == u"LogF")
      m_value.logF = value;
    else if (name == u"CRef")
      m_value.cRef = value;
    else if (name == u"GW")
      m_value.gw = StringToInt(value);
    else if (name == u"GH")
      m_value.gh = StringToInt(value);
    else if (name == u"Toc")
      m_value.toc = StringToInt(value);
    else if (name == u"GS")
      m_value.gs = StringToFiniteFloat(value);
  }
}

void CReportData::ClearValueHolder() { m_value = CurrentValue(); }

// Text is assigned, not appended, so the content of an element has to arrive in one call. States
// without a case of their own fall through to MetadataText, which ignores the ones it does not
// know.
void CReportData::Characters(const char16_t* text) {
  if (!text) return;
  const SAXState state = TopState();
  switch (state) {
    case StateVersionNr:
      m_versionNr = StringToInt(text);
      break;
    case StateCodepage:
      m_codepage = text;
      break;
    case StateInternalKey:
      InternalKeyText(text);
      break;
    case StateEquivalentInternalKey:
      // Takes the place of the name that an earlier InternalKey gave the zone; the zone is then
      // looked up under this one.
      m_zoneName = text;
      break;
    case StateVH:
      // The attributes were read at the start tag, so the kind of value is known by now.
      if (m_value.num == u"D")
        m_value.number = StringToFiniteDouble(text);
      else
        m_value.text = text;
      break;
    case StateStartToc:
      m_startToc = StringToInt(text);
      break;
    case StateWMI:
      m_waterMarkImageOn = StringToInt(text) != 0;
      break;
    case StateWMT:
      m_waterMarkTextOn = StringToInt(text) != 0;
      break;
    case StateBkDepth:
      m_bookmarkDepth = StringToInt(text);
      break;
    case StateBkTitle:
      m_bookmarkTitle = text;
      break;
    case StateBkNamedDestination:
      m_namedDestination = text;
      break;
    default:
      MetadataText(state, text);
      break;
  }
}

void CReportData::InternalKeyText(const char16_t* text) {
  // The zone is tested first because zones nest inside headers and footers: for a ReportZone
  // within a ReportHeader both states are open, and the other order would overwrite the header's
  // name with the zone's.
  if (IsSAXState(StateReportZone))
    m_zoneName = text;
  else if (IsSAXState(StateReportHeader) && m_headerBuilt)
    m_headerBuilt->SetInternalKey(text);
  else if (IsSAXState(StateReportFooter) && m_footerBuilt)
    m_footerBuilt->SetInternalKey(text);
  else if (IsSAXState(StateTocHeader) && m_tocHeader)
    m_tocHeader->SetInternalKey(text);
  else if (IsSAXState(StateTocTitle) && m_tocTitle)
    m_tocTitle->SetInternalKey(text);
  else if (IsSAXState(StateTocLevel) && m_tocLevel)
    m_tocLevel->SetInternalKey(text);
}

// Document information is written only into a record that "Metadata" opened; elsewhere these
// elements are passed over.
void CReportData::MetadataText(SAXState state, const char16_t* text) {
  if (!m_metadata || !IsSAXState(StateMetadata)) return;
  switch (state) {
    case StateTitle:
      m_metadata->SetTitle(text);
      break;
    case StateAuthor:
      m_metadata->SetAuthor(text);
      break;
    case StateSubject:
      m_metadata->SetSubject(text);
      break;
    case StateCreator:
      m_metadata->SetCreator(text);
      break;
    case StateKeyword:
      m_metadata->AddKeyword(text);
      break;
    case StateKey:
      if (IsSAXState(StateKeyValuePair)) m_pairKey = text;
      break;
    case StateValue:
      if (IsSAXState(StateKeyValuePair)) {
        m_pairValue = text;
        // The pair is added when its value arrives, so Key has to precede Value in the file.
        m_metadata->AddKeyValuePair(m_pairKey.c_str(), m_pairValue.c_str());
      }
      break;
    default:
      break;
  }
}

void CReportData::EndElement(const char16_t* /*uri*/, const char16_t* localName,
                             const char16_t* /*qName*/) {
  if (!localName || m_states.empty()) return;
  // The closing element is still on the stack while its case runs, so the state queries below see
  // it as open; the pop comes last.
  switch (StateOf(localName)) {
    case StateReportData:
      // Zones still held back are printed as a page break would print them.
      FlushPending();
      break;
    case StateReportHeader:
      if (m_headerBuilt) {
        CHeaderData* header = m_headerBuilt.release();
        // The map takes ownership. Storing may clear the active pointer when a header of the same
        // name is replaced, so the new one is made active only afterwards.
        AddReportHeaderZone(header);
        m_activeHeader = header;
        m_headerChanged = true;
      }
      break;
    case StateReportFooter:
      if (m_footerBuilt) {
        CHeaderData* footer = m_footerBuilt.release();
        AddReportFooterZone(footer);
        m_activeFooter = footer;
        m_footerChanged = true;
        // A footer goes to the generator as soon as it is complete. A header is only remembered
        // here: the first body zone or a page break prints it.
        m_generator->PrintFooterXML(m_activeFooter);
      }
      break;
    case StateTocLevel:
      // The move leaves the pointer null, so a stray further end tag adds nothing.
      if (m_tocLevel) m_tocLevels.push_back(std::move(m_tocLevel));
      break;
    case StateReportZone:
      if (InGroupElement()) {
        CHeaderData* group = GroupUnderConstruction();
        if (m_groupZone && group) {
          m_groupZone->SetInternalKey(m_zoneName.c_str());
          group->AddReportZoneData(m_groupZone.release());
        }
        // Also discards a zone whose group no longer exists.
        m_groupZone.reset();
      } else {
        EndBodyZone();
      }
      break;
    case StatePageBreak:
      PrintBreak(true);
      break;
    case StatePageBreakNoHeader:
      PrintBreak(false);
      break;
    case StateStartToc:
      // The record is reused for each print call, so the flag is raised for this one call and
      // lowered again.
      m_zoneRecord.SetStartToc(true);
      m_generator->PrintZoneXML(m_zoneRecord);
      m_zoneRecord.SetStartToc(false);
      break;
    case StateVH:
      EndValue();
      break;
    case StateWMI:
      m_generator->SetWaterMarkImageOnOff(m_waterMarkImageOn);
      break;
    case StateWMT:
      m_generator->SetWaterMarkTextOnOff(m_waterMarkTextOn);
      break;
    case StateBookmark:
      m_generator->CreateBookmark(m_bookmarkTitle.c_str(), m_bookmarkDepth,
                                  m_namedDestination.c_str());
      break;
    default:
      break;
  }
  m_states.pop_back();
}

// Sends the finished value to one of three places: the zone of a group under construction, the
// open table-of-contents level, or the maps of the current body zone. Colour, font, size and
// table-of-contents level are kept for body zones only.
void CReportData::EndValue() {
  const char16_t* id = m_value.id.c_str();
  const bool isNumber = m_value.num == u"D";
  // Without an Rd attribute a number gets precision 2; with Rd="3" it gets 3.
  const int precision = m_value.rd.empty() ? 2 : StringToInt(m_value.rd.c_str());
  if (InGroupElement()) {
    if (!m_groupZone) return;
    if (isNumber)
      m_groupZone->AddKeyDouble(id, m_value.number, precision);
    else
      m_groupZone->AddKeyValue(id, m_value.text.c_str());
    return;
  }
  if (IsSAXState(StateTocLevel)) {
    if (m_tocLevel) m_tocLevel->AddEntry(id, m_value.text.c_str());
    return;
  }
  if (isNumber) {
    AddKeyDouble(id, m_value.number, precision);
  } else {
    // An explicit size needs both dimensions and wins over a scale: GW=120 with GH=40 is stored as
    // "120,40", while a scale is stored as its number behind an "@". The sign tells the two forms
    // apart.
    if (m_value.gw > 0 && m_value.gh > 0) {
      // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes eleven and the
      // terminator.
      char16_t width[16], height[16];
      IntToString(m_value.gw, width);
      IntToString(m_value.gh, height);
      AddKeyAdditionalData(id, (std::u16string(width) + u"," + height).c_str());
    } else if (m_value.gs != 0) {
      char16_t scale[64];
      FloatToString(m_value.gs, scale);
      AddKeyAdditionalData(id, (u"@" + std::u16string(scale)).c_str());
    }
    AddKeyValue(id, m_value.text.c_str());
  }
  if (!m_value.cRef.empty()) AddKeyColorref(id, m_value.cRef.c_str());
  if (!m_value.logF.empty()) AddKeyLogfont(id, m_value.logF.c_str());
  // Zero is not stored, since GetTocAt returns it for a key without a level.
  if (m_value.toc > 0) AddKeyToc(id, m_value.toc);
}

void CReportData::PrintBreak(bool printHeader) {
  // Held-back zones belong before the break, so they are printed first. The header follows the
  // break and so lands on the new page.
  FlushPending();
  m_zoneRecord.SetPageBreak(true);
  m_generator->PrintZoneXML(m_zoneRecord);
  m_zoneRecord.SetPageBreak(false);
  if (printHeader && m_activeHeader) m_generator->PrintHeaderXML(m_activeHeader);
}

void CReportData::FlushPending() {
  if (!m_keepTogetherPending && !m_notLastPending) return;
  // Prints without measuring: no following zone will complete the group, so nothing is left to
  // keep it together with.
  PrintZoneMapData();
  ClearZoneMapData();
  m_keepTogetherPending = m_notLastPending = false;
}

void CReportData::PrintNamedZone(const char16_t* name) {
  m_zoneRecord.SetZoneName(name);
  m_generator->PrintZoneXML(m_zoneRecord);
  // Page breaks and the table-of-contents start send the same record; clearing the name keeps this
  // zone from travelling along with them.
  m_zoneRecord.SetZoneName(u"");
}

void CReportData::ClearZoneValues() {
  ClearMap();
  ClearDoubleMap();
  ClearTocMap();
}

void CReportData::EndBodyZone() {
  // The first header waits for the first body zone. While no header is active the request stays
  // open, and once served it is not repeated.
  if (m_printFirstHeader && m_activeHeader) {
    m_generator->PrintHeaderXML(m_activeHeader);
    m_printFirstHeader = false;
  }
  CReportZone* zone = m_generator->FindReportZone(m_zoneName.c_str());
  if (!zone) {
    // A zone the templates do not hold is skipped with its values, so that they do not print
    // under the next zone.
    ClearZoneValues();
    return;
  }
  // True when the zone held back last lists this one among the zones it must stay with. Only the
  // last one is asked, so a chain such as A with B, B with C grows link by link.
  const bool inGroup = m_keepTogetherPending && !m_pending.empty() &&
                       m_pending.back()->FindZoneName(zone->GetInternalReportZoneName());
  // A zone with neither setting ends whatever is held back. If A must stay with B, A waits; when B
  // arrives, both are measured, a new page is started if they do not fit, and both are printed.
  if (zone->GetZonesKeepTogetherCount() == 0 && !zone->GetPageBreakNotLastZone()) {
    int breakInside = 0, breakBefore = 0;
    if (m_keepTogetherPending) {
      AddMapDataEntry(*zone);
      if (inGroup) {
        TestZoneMapData(breakInside, breakBefore);
        if (breakInside > 0 || breakBefore > 0) m_generator->CreateNextPage(true);
      }
      PrintZoneMapData();
      m_keepTogetherPending = false;
      ClearZoneMapData();
    } else if (m_notLastPending) {
      AddMapDataEntry(*zone);
      TestZoneMapData(breakInside, breakBefore);
      // With three zones, a break inside the third is accepted, as breakInside 3 exceeds count -
      // 1. A break inside the second starts a new page, and so does a break before the third,
      // which would otherwise stand alone on the next page.
      const int count = static_cast<int>(m_pending.size());
      // Only the last zone of the group may be split by the page end.
      if ((breakBefore >= 1 && breakBefore <= count) ||
          (breakInside >= 1 && breakInside <= count - 1))
        m_generator->CreateNextPage(true);
      PrintZoneMapData();
      m_notLastPending = false;
      ClearZoneMapData();
    } else {
      PrintNamedZone(m_zoneName.c_str());
    }
  } else {
    EndGroupedZone(*zone, inGroup);
  }
  // Needed because AddKeyValue and AddKeyDouble keep the first entry of a key: a leftover value
  // would win over the next zone's own.
  ClearZoneValues();
}

void CReportData::EndGroupedZone(const CReportZone& zone, bool inGroup) {
  const bool keeps = zone.GetZonesKeepTogetherCount() > 0;
  const bool notLast = zone.GetPageBreakNotLastZone();
  // Measures and prints the held-back group; this zone's values are kept aside meanwhile.
  auto endGroup = [&](bool withThisZone) {
    // Measuring and printing load each snapshot's values into the live maps, which still hold the
    // values of the zone that has just ended.
    BackupZoneMapData(zone);
    if (withThisZone) AddMapDataEntry(zone);
    int breakInside = 0, breakBefore = 0;
    TestZoneMapData(breakInside, breakBefore);
    if (breakInside > 0 || breakBefore > 0) m_generator->CreateNextPage(true);
    // The zone was measured with the group it closes, but opens the next group: printed there.
    if (withThisZone) m_pending.pop_back();
    PrintZoneMapData();
    ClearZoneMapData();
    RestoreZoneMapData();
  };
  if (m_keepTogetherPending && keeps) {
    // This zone is not on the last one's list, so the old group is finished without it and a new
    // one starts with it.
    if (!inGroup) endGroup(false);
    AddMapDataEntry(zone);
  } else if (m_notLastPending && notLast) {
    AddMapDataEntry(zone);
  } else {
    if (keeps) m_keepTogetherPending = true;
    if (notLast) {
      m_notLastPending = true;
      // Covers a keep-together group that meets a not-last zone. With nothing held back, a zone
      // with both settings also comes here; endGroup then finds an empty list, prints nothing, and
      // the zone counts as not-last only.
      if (m_keepTogetherPending) {
        endGroup(inGroup);
        m_keepTogetherPending = false;
      }
    }
    AddMapDataEntry(zone);
  }
}

void CReportData::AddMapDataEntry(const CReportZone& zone) {
  auto snapshot = std::make_unique<CZoneMapData>();
  snapshot->SetZoneName(zone.GetInternalReportZoneName());
  snapshot->SetValueMapData(m_values);
  snapshot->SetValueDoubleData(m_doubles);
  // EndBodyZone later asks this list whether the next zone belongs to the group.
  snapshot->CopyKeepZones(KeepTogetherNames(zone));
  m_pending.push_back(std::move(snapshot));
}

// Leaves the list filled and the live maps holding the last snapshot's values; callers clear the
// list themselves and restore the values where they still need them.
void CReportData::PrintZoneMapData() {
  for (const auto& snapshot : m_pending) {
    snapshot->GetValueMapData(m_values);
    snapshot->GetValueDoubleData(m_doubles);
    PrintNamedZone(snapshot->GetZoneName());
  }
}

// A trial run over the held-back zones. It stops at the first break and reports the zone's
// position counted from 1, so at most one output is non-zero: if the second of three zones would
// be split, breakInside is 2 and breakBefore 0. An empty list gives 0 for both.
void CReportData::TestZoneMapData(int& breakInside, int& breakBefore) {
  breakInside = breakBefore = 0;
  // Paired with RestorePosition below. The loop is left by break, not by return, so that the
  // position is put back on that path too.
  m_generator->FreezePosition();
  int position = 0;
  for (const auto& snapshot : m_pending) {
    ++position;
    snapshot->GetValueMapData(m_values);
    snapshot->GetValueDoubleData(m_doubles);
    bool inside = false, before = false;
    m_generator->CalcZone(snapshot->GetZoneName(), inside, before);
    if (inside) {
      breakInside = position;
      break;
    }
    if (before) {
      breakBefore = position;
      break;
    }
  }
  m_generator->RestorePosition();
}

// There is one spare record, so backups do not nest: a second one before the restore would
// overwrite the first.
void CReportData::BackupZoneMapData(const CReportZone& zone) {
  m_spare.SetZoneName(zone.GetInternalReportZoneName());
  m_spare.SetValueMapData(m_values);
  m_spare.SetValueDoubleData(m_doubles);
}

void CReportData::RestoreZoneMapData() {
  m_spare.GetValueMapData(m_values);
  m_spare.GetValueDoubleData(m_doubles);
}

const char16_t* CReportData::GetValueAt(const char16_t* key) const { return Find(m_values, key); }

CDoubleElement* CReportData::GetDoubleAt(const char16_t* key) const {
  if (!key) return nullptr;
  auto it = m_doubles.find(key);
  // The map keeps ownership; the pointer must not be used after the zone's values are cleared.
  return it == m_doubles.end() ? nullptr : it->second.get();
}

int CReportData::GetTocAt(const char16_t* key) const {
  if (!key) return 0;
  auto it = m_tocs.find(key);
  return it == m_tocs.end() ? 0 : it->second;
}

const char16_t* CReportData::GetAdditionalDataAt(const char16_t* key) const {
  return Find(m_additionalData, key);
}
const char16_t* CReportData::GetKeyColorref(const char16_t* key) const {
  return Find(m_colours, key);
}
const char16_t* CReportData::GetKeyLogfont(const char16_t* key) const { return Find(m_fonts, key); }

CHeaderData* CReportData::GetReportHeaderAt(const char16_t* name) const {
  if (!name) return nullptr;
  auto it = m_headers.find(name);
  return it == m_headers.end() ? nullptr : it->second.get();
}

CHeaderData* CReportData::GetReportFooterAt(const char16_t* name) const {
  if (!name) return nullptr;
  auto it = m_footers.find(name);
  return it == m_footers.end() ? nullptr : it->second.get();
}

CTocEntry* CReportData::GetTocLevelAt(int index) const {
  if (m_tocLevels.empty() || index < 0) return nullptr;
  // Beyond the stored levels the last one serves: with three entries, index 5 yields the third. A
  // negative index or an empty list gives null.
  return index < GetTocLevelCount() ? m_tocLevels[index].get() : m_tocLevels.back().get();
}

void CReportData::AddKeyValue(const char16_t* key, const char16_t* text) {
  // try_emplace leaves an existing entry alone, so the first text for a key in a zone wins.
  if (key) m_values.try_emplace(key, text ? text : u"");
}

void CReportData::AddKeyDouble(const char16_t* key, double value, int precision) {
  if (key && !m_doubles.count(key))
    m_doubles.emplace(key, std::make_unique<CDoubleElement>(value, precision));
}

void CReportData::AddKeyToc(const char16_t* key, int level) {
  if (!key) return;
  // The lookup creates a missing entry as 0, which counts as not set. A level of 2 followed by 3
  // therefore stays 2.
  int& stored = m_tocs[key];
  if (stored == 0) stored = level;
}

void CReportData::AddKeyAdditionalData(const char16_t* key, const char16_t* text) {
  Replace(m_additionalData, key, text);
}
void CReportData::AddKeyColorref(const char16_t* key, const char16_t* text) {
  Replace(m_colours, key, text);
}
void CReportData::AddKeyLogfont(const char16_t* key, const char16_t* text) {
  Replace(m_fonts, key, text);
}

void CReportData::AddReportHeaderZone(CHeaderData* header) {
  // Ownership passes to the map. Replacing the active header clears the active pointer, so no
  // later page break prints a deleted group.
  StoreGroup(m_headers, m_activeHeader, header);
}
void CReportData::AddReportFooterZone(CHeaderData* footer) {
  StoreGroup(m_footers, m_activeFooter, footer);
}
