/*
 * Collects an overall error and log entries in memory and writes them, in the order added, as
 * children of one XML root.
 */
#include "print/report/ProtocolData.h"

#include "print/report/Conversions.h"
#include "print/report/OwnedList.h"
#include "print/report/ReportXML.h"

void CProtocolData::SetError(int number, const char16_t* message) {
  m_errorNr = number;
  // A null message is stored as empty text, because a string cannot be assigned from null.
  m_errorMessage = message ? message : u"";
}

void CProtocolData::AddLogEntry(int level, const char16_t* message) {
  m_entries.push_back(std::make_unique<CLogEntry>(level, message));
}

CLogEntry* CProtocolData::GetLogEntryAt(int index) const {
  return orvoreport::OwnedAt(m_entries, index);
}

void CProtocolData::SaveProtocolData(const char16_t* path) {
  orvoreport::WriteReportModelFile(path, u"ProtocolData", [this](orvoxmln::CXMLNode* root) {
    orvoreport::AddIntChild(root, u"VersionNr", m_version);
    orvoreport::AddIntChild(root, u"ErrorNr", m_errorNr);
    orvoreport::AddTextChild(root, u"ErrorMessage", m_errorMessage.c_str());
    for (const auto& entry : m_entries) {
      orvoxmln::CXMLNode* element =
          orvoreport::AddTextChild(root, u"LogEntry", entry->GetMessage());
      // Sixteen units hold any 32-bit level: "-2147483648" takes 11, plus the terminator.
      char16_t level[16];
      IntToString(entry->GetLevel(), level);
      element->SetAttribute(u"Level", level);
    }
  });
}
