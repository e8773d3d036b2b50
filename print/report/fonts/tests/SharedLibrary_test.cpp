// The font classes through the shared library alone, as the PDF writer and the layouter link them:
// they are exported, and what they raise is caught by the library's exception classes.
#include <gtest/gtest.h>

#include <string>

#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

TEST(FontsSharedLibrary, ListsEncodingsAndMeasures) {
  CEncodings encodings(nullptr);
  ASSERT_NE(encodings.FindEncoding(u"winansi1252"), nullptr);
  EXPECT_EQ(encodings.FindEncoding(u"winansi1252")->GetUnicodeAt(0x80), 0x20AC);
  CFontMetrics metrics;
  metrics.SetUnitsPerEm(2048);
  EXPECT_EQ(metrics.ConvertTTToPDF(1024), 500);
}

TEST(FontsSharedLibrary, ABufferReadOutsideItsBytesRaisesAFrameworkException) {
  std::u16string folder;
  for (const char* p = ORVOREPORT_DATA_DIR; *p; ++p) folder += static_cast<char16_t>(*p);
  CPFExceptionHandler::GetInstance().SetExceptionPathName(folder.c_str());
  CFontData data;
  EXPECT_THROW(data.GetUShort(), CPFReportDocumentException);
  CPFExceptionHandler::GetInstance().Reset();
}

TEST(FontsSharedLibrary, AHandlerWithItsBuiltInFonts) {
  CGlobalFontHandler handler;
  const CFontInformation* helvetica = handler.GetFonts()->FindFont(u"Helvetica", 400, false);
  ASSERT_NE(helvetica, nullptr);
  EXPECT_EQ(helvetica->GetFontMetrics()->GetWidthAt('A'), 667);
  EXPECT_EQ(handler.GetFonts()->GetFontCount(), 25);
}

}  // namespace
