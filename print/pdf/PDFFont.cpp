#include "print/pdf/PDFFont.h"

#include <string>

#include "print/pdf/OrvoPDFLib.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"

bool CPDFFont::DumpData() {
  if (!HasObjectID() || !m_pFontInformation) return true;
  const CFontMetrics* metrics = m_pFontInformation->GetFontMetrics();
  if (!metrics) return true;
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /Font");
  const CFontMetrics::FontType type = metrics->GetFontType();
  if (type == CFontMetrics::Type1Font || type == CFontMetrics::OpenTypeFont) {
    WriteData("/Subtype /Type1");
  } else if (type == CFontMetrics::TrueTypeFont) {
    WriteData("/Subtype /TrueType");
  }
  // A font-specific font (Symbol, ZapfDingbats) keeps its built-in encoding.
  if (EqualsIgnoringASCIICase(NarrowPDFText(metrics->GetEncoding()), "winansi1252")) {
    const CEncodingInformation* encoding = m_pFontInformation->GetEncodingInformation(u"winansi1252");
    const std::string pdfName = encoding ? NarrowPDFText(encoding->GetPDFName()) : std::string();
    if (!pdfName.empty()) WriteData("/Encoding /%s", pdfName);
  }
  WriteData("/Name /F%d", m_nFontNumber);
  std::string name;
  EscapePDFName(type == CFontMetrics::Type1Font ? m_strBaseFont : NarrowPDFText(metrics->GetTTName()), name);
  WriteData("/BaseFont /%s", name);
  WriteData(">>");
  WriteData("endobj");
  return true;
}
