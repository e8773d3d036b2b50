/*
 * Moves fonts and encodings between handlers and turns font metrics into a text's distances.
 * Merging transfers list entries one by one instead of copying them, so both lists change. The
 * distance methods look the font up by name, weight and italic flag, scale metrics given in
 * thousandths of the font size, and store the results through SetDistances. The TrueType path
 * falls back to the bounding-box path, which looks the font up again on its own.
 */
#include "print/report/fonts/GlobalFontHandler.h"

#include <cmath>

#include "print/report/Geometry.h"
#include "print/report/Text.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/TrueTypeFontMetrics.h"

namespace {

CBorder& BorderOf(CText& text) {
  if (!text.GetBorder()) text.SetBorder(new CBorder);
  return *text.GetBorder();
}

void SetDistances(CText& text, double upper, double lower, double lineSpacing) {
  CBorder& border = BorderOf(text);
  border.SetBaseLineToUpperDistance(static_cast<float>(upper));
  border.SetBaseLineToLowerDistance(static_cast<float>(lower));
  text.SetLineSpacing(static_cast<float>(lineSpacing));
}

}  // namespace

CGlobalFontHandler::CGlobalFontHandler() : m_fonts(new CFonts(this)), m_encodings(new CEncodings(this)) {}

CGlobalFontHandler::~CGlobalFontHandler() {
  delete m_fonts;
  delete m_encodings;
}

void CGlobalFontHandler::AddAnotherFontHandler(CGlobalFontHandler* other) {
  if (!other || other == this) return;
  CFonts& theirs = *other->GetFonts();
  // The index advances only past entries that stay. Of two equal fonts in the other list the first
  // moves and the second is then found here, so it stays behind.
  for (int i = 0; i < theirs.GetFontCount();) {
    CFontInformation* entry = theirs.GetFontAt(i);
    const CFontMetrics& m = *entry->GetFontMetrics();
    if (entry->IsBuiltIn() || m_fonts->FindFont(m.GetBaseFont(), m.GetBold(), m.GetItalic())) {
      ++i;
      continue;
    }
    m_fonts->AddFont(theirs.RemoveFontAt(i));  // the next entry moves up to i
  }
  CEncodings& encodings = *other->GetEncodings();
  for (int i = 0; i < encodings.GetEncodingCount();) {
    CEncodingInformation* encoding = encodings.GetEncodingAt(i);
    if (m_encodings->FindEncoding(encoding->GetInternalName())) {
      ++i;
      continue;
    }
    m_encodings->AddEncoding(encodings.RemoveEncodingAt(i));
  }
}

const char16_t* CGlobalFontHandler::GetLocalizedFontName(const char16_t* name, int weight, bool italic) {
  return m_fonts->GetLocalizedFontName(name, weight, italic);
}

const char16_t* CGlobalFontHandler::GetUniqueFontName(const char16_t* name, int weight, bool italic) {
  return m_fonts->GetUniqueFontName(name, weight, italic);
}

void CGlobalFontHandler::CalculateOptimalTextDistances(CText* text) {
  if (!text) return;
  const CFontInformation* entry = m_fonts->FindFont(text->GetFontName(), text->GetBold(), text->GetItalic());
  if (!entry) return;
  const auto* trueType = dynamic_cast<const CTrueTypeFontMetrics*>(entry->GetFontMetrics());
  if (!trueType || !trueType->GetTTFile()) {
    CalculateOptimalTextDistancesForTables(text);
    return;
  }
  const double winAscent = trueType->ConvertTTToPDF(trueType->GetWinAscent());
  const double winDescent = trueType->ConvertTTToPDF(trueType->GetWinDescent());
  const double ascender = trueType->ConvertTTToPDF(trueType->GetHheaAscender());
  const double descender = trueType->ConvertTTToPDF(trueType->GetHheaDescender());
  const double lineGap = trueType->ConvertTTToPDF(trueType->GetHheaLineGap());
  // The line gap counts only as far as the win height has not used it up already. With win 900 and
  // 200, hhea 800 and -200 and gap 150, extra is 150 - (1100 - 1000) = 50; at size 10 that gives
  // upper 9.5, lower 2 and spacing 11.5.
  double extra = lineGap - ((winAscent + winDescent) - (ascender - descender));
  if (extra < 0) extra = 0;
  const double size = text->GetFontSize();
  SetDistances(*text, (winAscent + extra) / 1000 * size, winDescent / 1000 * size,
               (winAscent + winDescent + extra) / 1000 * size);
}

void CGlobalFontHandler::CalculateOptimalTextDistancesForTables(CText* text) {
  if (!text) return;
  const CFontInformation* entry = m_fonts->FindFont(text->GetFontName(), text->GetBold(), text->GetItalic());
  if (!entry) return;
  // A box bottom below the base line is negative, hence the absolute value: -200 and 900 at size
  // 10 give lower 2, upper 9 and spacing 11.
  const double lower = entry->GetFontMetrics()->GetBBoxLLY();
  const double upper = entry->GetFontMetrics()->GetBBoxURY();
  const double size = text->GetFontSize();
  SetDistances(*text, upper / 1000 * size, std::fabs(lower / 1000 * size), (upper + std::fabs(lower)) / 1000 * size);
}
