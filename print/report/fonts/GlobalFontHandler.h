// The font handler: the unit in which the print framework passes a report's fonts around. It owns
// one font list (with the 25 built-in fonts) and one encoding list (with the built-in encodings),
// takes over the fonts and encodings of another handler, translates font names through its list,
// and fits a text element's base-line distances and line spacing to its font.
#pragma once

#include <memory>

#include "print/report/ReportExport.h"

class CEncodings;
class CFonts;
class CText;

class ORVOREPORT_API CGlobalFontHandler {
 public:
  CGlobalFontHandler();
  virtual ~CGlobalFontHandler();
  CGlobalFontHandler(const CGlobalFontHandler&) = delete;
  CGlobalFontHandler& operator=(const CGlobalFontHandler&) = delete;

  CFonts* GetFonts() const { return m_fonts; }
  CEncodings* GetEncodings() const { return m_encodings; }
  // Replace the pointer only: the previous list is neither destroyed nor handed back.
  void SetFonts(CFonts* fonts) { m_fonts = fonts; }
  void SetEncodings(CEncodings* encodings) { m_encodings = encodings; }

  // Moves the fonts of `other` that this handler does not find (by base font name, weight and
  // italic flag; built-in fonts stay) and the encodings whose internal name it lacks, in their
  // order, to the end of this handler's lists. What stays remains `other`'s.
  void AddAnotherFontHandler(CGlobalFontHandler* other);

  const char16_t* GetLocalizedFontName(const char16_t* name, int weight, bool italic);
  const char16_t* GetUniqueFontName(const char16_t* name, int weight, bool italic);

  // From a TrueType font's OS/2 and hhea metrics; for other fonts as the table variant. A text
  // without border gets one; a text whose font the handler does not know keeps its values.
  void CalculateOptimalTextDistances(CText* text);
  // From the font's bounding box.
  void CalculateOptimalTextDistancesForTables(CText* text);

 private:
  CFonts* m_fonts;
  CEncodings* m_encodings;
};
