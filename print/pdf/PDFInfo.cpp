/*
 * Writes the document information dictionary as one indirect object. The constructor fixes the
 * time and its offset; DumpData turns them into the date text that GetCreationDate hands out, so
 * that text has to be read after DumpData. Standard entries without text are left out, and custom
 * pairs follow in key order.
 */
#include "print/pdf/PDFInfo.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"

// The offset is computed from the stored time, which works because m_nCreationTime is declared
// before m_nTimeZoneOffset.
CPDFInfo::CPDFInfo()
    : m_nCreationTime(platform::CurrentTime()), m_nTimeZoneOffset(platform::UtcOffsetMinutes(m_nCreationTime)) {}

std::u16string CPDFInfo::FormatCreationDate(std::time_t time, int offsetMinutes) {
  std::tm local{};
  if (!localtime_r(&time, &local)) return {};
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  if (length == 0) return {};
  // The sign is taken first and the division works on the absolute value: -330 gives "-05'30'".
  // Zero gives "Z00'00'", which keeps the 21 characters XMPDateFromPDFDate expects.
  const char sign = offsetMinutes < 0 ? '-' : offsetMinutes > 0 ? '+' : 'Z';
  const int minutes = std::abs(offsetMinutes);
  std::snprintf(text + length, sizeof text - length, "%c%02d'%02d'", sign, minutes / 60, minutes % 60);
  std::u16string date;
  for (const char* c = text; *c; ++c) date += static_cast<char16_t>(static_cast<unsigned char>(*c));
  return date;
}

bool CPDFInfo::DumpData() {
  m_strCreationDate = FormatCreationDate(m_nCreationTime, m_nTimeZoneOffset);
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/CreationDate (D:%u)", m_strCreationDate);
  struct Entry {
    const char* format;
    const std::u16string& text;
  };
  for (const Entry& entry : {Entry{"/Title (%u)", m_strTitle}, Entry{"/Creator (%u)", m_strCreator},
                             Entry{"/Producer (%u)", m_strProducer}, Entry{"/Author (%u)", m_strAuthor},
                             Entry{"/Subject (%u)", m_strSubject}}) {
    if (!entry.text.empty()) WriteData(entry.format, entry.text);
  }
  if (!m_Keywords.empty()) {
    // joined first, so one encoding holds for the whole string
    std::u16string keywords;
    for (std::size_t i = 0; i < m_Keywords.size(); ++i) {
      if (i > 0) keywords += u"\r\n";
      keywords += m_Keywords[i];
    }
    WriteDataInLine("/Keywords (%u)", keywords);
  }
  std::string name;
  for (const auto& [key, value] : m_Pairs) {
    EscapePDFNameUTF8(key, name);
    WriteDataInLine("/%s(%u)", name, value);
  }
  WriteData(">>");
  WriteData("endobj");
  return true;
}
