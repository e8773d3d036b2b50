// An outcome as one overall error and a list of log entries, saved as a protocol file (root
// "ProtocolData"). There is no reader; a protocol owns its entries and is not copied.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"

class ORVOREPORT_API CLogEntry {
 public:
  CLogEntry(int level, const char16_t* message) : m_level(level), m_message(message ? message : u"") {}
  virtual ~CLogEntry() = default;

  int GetLevel() const { return m_level; }
  const char16_t* GetMessage() const { return m_message.c_str(); }

 private:
  int m_level;
  std::u16string m_message;
};

class ORVOREPORT_API CProtocolData {
 public:
  CProtocolData() = default;
  CProtocolData(const CProtocolData&) = delete;
  CProtocolData& operator=(const CProtocolData&) = delete;
  virtual ~CProtocolData() = default;

  void SetError(int number, const char16_t* message);
  int GetErrorNr() const { return m_errorNr; }
  const char16_t* GetErrorMessage() const { return m_errorMessage.c_str(); }
  void AddLogEntry(int level, const char16_t* message);
  int GetLogEntryCount() const { return static_cast<int>(m_entries.size()); }
  // Null outside the count.
  CLogEntry* GetLogEntryAt(int index) const;
  // Writes the protocol file (formatted, through a replacing write); a failure of the XML library
  // raises CPFXMLException with its number and message.
  void SaveProtocolData(const char16_t* path);

 private:
  int m_errorNr = 0;
  std::u16string m_errorMessage = u"Keine Fehler aufgetreten";
  std::vector<std::unique_ptr<CLogEntry>> m_entries;
  int m_version = 1;
};
