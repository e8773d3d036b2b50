// The document information dictionary: the creation date with the local time-zone offset, the
// producer, and from the report's metadata the title, author, subject, creator, keywords and free
// key/value pairs.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFObject.h"

class ORVOPDF_API CPDFInfo : public CPDFObject {
 public:
  static constexpr const char16_t* kProducer = u"Orvo PDFLib 4.0 Unicode";

  // Numbered at once; the creation time and the time-zone offset are taken now.
  CPDFInfo();

  void SetTitle(const char16_t* text) { m_strTitle = text ? text : u""; }
  void SetAuthor(const char16_t* text) { m_strAuthor = text ? text : u""; }
  void SetSubject(const char16_t* text) { m_strSubject = text ? text : u""; }
  void SetCreator(const char16_t* text) { m_strCreator = text ? text : u""; }
  void ClearKeywords() { m_Keywords.clear(); }
  void AddKeyword(const char16_t* keyword) { m_Keywords.emplace_back(keyword ? keyword : u""); }
  void ClearKeyValuePairs() { m_Pairs.clear(); }
  // A key already there keeps its value.
  void AddKeyValuePair(const char16_t* key, const char16_t* value) {
    m_Pairs.emplace(key ? key : u"", value ? value : u"");
  }
  // The date text of the dictionary ("20260114093000+01'00'"); empty before it was written.
  const char16_t* GetCreationDate() const { return m_strCreationDate.c_str(); }
  int GetTimeZoneOffset() const { return m_nTimeZoneOffset; }

  bool DumpData() override;

  // The date text of a time with the given offset in minutes east of UTC; empty when the time
  // cannot be converted.
  static std::u16string FormatCreationDate(std::time_t time, int offsetMinutes);

 private:
  std::u16string m_strTitle, m_strAuthor, m_strSubject;
  std::vector<std::u16string> m_Keywords;
  std::u16string m_strCreator;
  std::u16string m_strProducer = kProducer;
  std::time_t m_nCreationTime;
  int m_nTimeZoneOffset;
  std::u16string m_strCreationDate;
  std::map<std::u16string, std::u16string> m_Pairs;
};
