// CIDMapping: one CMap read from CMap text, a mapping from character codes to values (CIDs, or
// Unicode characters for a CID-to-Unicode CMap) and the same mapping read backwards. Only the
// mapping blocks fill it; header entries, code-space ranges and "usecmap" are passed over.
#pragma once

#include <map>

#include "print/report/ReportExport.h"

class ORVOREPORT_API CIDMapping {
 public:
  CIDMapping() = default;
  CIDMapping(const CIDMapping&) = default;
  CIDMapping& operator=(const CIDMapping&) = default;
  virtual ~CIDMapping() = default;

  // Adds the mappings of the CMap text; malformed entries are skipped, a truncated text keeps what
  // came before its end. Raises nothing.
  void LoadCMap(const unsigned char* data, int length);
  // Codes first..last map to value, value + 1, ...; the first value stored for a key wins.
  void AddCIDs(int first, int last, int value);
  int GetCIDFromCode(int code) const;
  int GetCodeFromCID(int value) const;

 private:
  std::map<int, int> m_forward;
  std::map<int, int> m_reverse;
};
