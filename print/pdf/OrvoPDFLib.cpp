#include "print/pdf/OrvoPDFLib.h"

#include <vector>

COrvoPDFLib::COrvoPDFLib() {
  CPDFObject::SetPDFLib(this);
  m_pObjectOffsets = std::make_unique<CObjectOffsets>();
  m_pFontCache = std::make_unique<CFontCache>();
  m_pColorSpaceResources = std::make_unique<CPDFColorSpaceResources>();
  m_pPatternHandler = std::make_unique<CPDFPatternHandler>();
}

COrvoPDFLib::~COrvoPDFLib() {
  m_pPatternHandler.reset();
  m_pColorSpaceResources.reset();
  m_pFontCache.reset();
  if (CPDFObject::GetPDFLib() == this) CPDFObject::SetPDFLib(nullptr);
}

void COrvoPDFLib::CalcObjectOffset(int number) {
  if (IsWritable()) m_pObjectOffsets->SetOffset(number, m_pOutputStream->tell());
}

bool COrvoPDFLib::WriteData(std::string_view format, std::span<const PDFArg> args, bool lineFeed) {
  if (!IsWritable()) return false;
  FormatPDFData(m_FormatBuffer, format, args);
  if (lineFeed) m_FormatBuffer += '\n';
  const auto length = static_cast<int>(m_FormatBuffer.size());
  return m_pOutputStream->write(m_FormatBuffer.data(), length) == length;
}

bool COrvoPDFLib::WriteBinData(const unsigned char* bytes, int length) {
  if (!IsWritable()) return false;
  if (length <= 0) return true;
  return m_pOutputStream->write(bytes, length) == length;
}

bool COrvoPDFLib::WriteCrossReference(int infoNumber, int rootNumber) {
  if (!IsWritable()) return false;
  const long start = m_pOutputStream->tell();
  // Numbers never written (a refused outline item, pages of a reserved node never placed) are
  // free entries, linked as a list from entry 0; an in-use entry would point at the header.
  std::vector<int> free;
  for (int number = 1; number <= m_nLastObjectNr; ++number) {
    if (!m_pObjectOffsets->IsRecorded(number)) free.push_back(number);
  }
  std::size_t nextFree = 0;  // index in `free` of the entry the last free entry names
  auto followingFree = [&] { return nextFree < free.size() ? free[nextFree++] : 0; };
  bool ok = WriteData("xref");
  ok = WriteData("0 %d", m_nLastObjectNr + 1) && ok;
  ok = WriteData("%010ld 65535 f ", followingFree()) && ok;
  for (int number = 1; number <= m_nLastObjectNr; ++number) {
    if (m_pObjectOffsets->IsRecorded(number)) {
      ok = WriteData("%010ld 00000 n ", m_pObjectOffsets->GetOffset(number)) && ok;
    } else {
      ok = WriteData("%010ld 00000 f ", followingFree()) && ok;
    }
  }
  ok = WriteData("trailer") && ok;
  ok = WriteData("<<") && ok;
  ok = WriteData("/Size %d", m_nLastObjectNr + 1) && ok;
  ok = WriteData("/Info %d 0 R", infoNumber) && ok;
  ok = WriteData("/Root %d 0 R", rootNumber) && ok;
  ok = WriteData(">>") && ok;
  ok = WriteData("startxref") && ok;
  ok = WriteData("%d", start) && ok;
  ok = WriteData("%%EOF") && ok;
  return ok;
}

void COrvoPDFLib::UnicodeToAnsi(const char16_t* source, char* target) {
  if (!target) return;
  std::size_t i = 0;
  if (source) {
    for (; source[i]; ++i) target[i] = static_cast<char>(source[i] & 0xFF);
  }
  target[i] = '\0';
}

void COrvoPDFLib::AnsiToUnicode(const char* source, char16_t* target) {
  if (!target) return;
  std::size_t i = 0;
  if (source) {
    for (; source[i]; ++i) target[i] = static_cast<unsigned char>(source[i]);
  }
  target[i] = u'\0';
}
