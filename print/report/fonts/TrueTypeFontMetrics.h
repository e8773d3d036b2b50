// CTrueTypeFontMetrics: font metrics read from a TrueType font or collection, given as a file, as
// the bytes the metrics already hold (a pooled font) or as an installed face found by name. The
// parsed tables stay for the subset builder and the CIDToGIDMap.
#pragma once

#include <cstdint>
#include <memory>

#include "print/report/ReportExport.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/TrueTypeFile.h"

class ORVOREPORT_API CTrueTypeFontMetrics : public CFontMetrics {
 public:
  // Results of ReadTrueTypeFont; the font entry raises the message key named beside each.
  enum Result {
    ReadOk = 1,
    WrongParameter = -1,          // "WrongParameter"
    ReadFileFailure = -2,         // "ReadFileFailure"
    CreationFailed = -3,          // "TrueTypeCreationFailed"
    NoMemory = -4,                // "NoMoreMemoryLeft"
    IncorrectFile = -5,           // "IncorrectTrueTypeFile"
    BitmapMacFont = -6,           // "BitmapMACFontUnsupported"
    EmbeddingNotAllowed = -7,     // "FontEmbeddingNotAllowed"
  };

  CTrueTypeFontMetrics() = default;
  ~CTrueTypeFontMetrics() override;

  CTrueTypeFile* GetTTFile() const override { return m_ttFile.get(); }

  // Reads the font from `filePath` when given, else from the font data when `reuseData`, else the
  // installed face `fontName` with `weight` and `italic`. `codePage` is null, "winansi1252" or
  // "1250"; `unicode` writes the font as a CID font with Identity-H and embeds a subset. Afterwards
  // the font data holds the whole font or collection file, at position 0.
  int ReadTrueTypeFont(const char16_t* fontName, const char16_t* filePath, const char16_t* codePage, bool unicode,
                       bool reuseData, int weight, bool italic);

  // The offset of the face's table directory in a collection; -1 when `data` is no collection (its
  // position is then 0); 0 when no face of that name (one leading "@" ignored) is in it.
  static long FindFontInCollection(const char16_t* fontName, CFontData& data);

  // The font's vertical metrics in design units; 0 while no font is read.
  uint16_t GetWinAscent() const;
  uint16_t GetWinDescent() const;
  int16_t GetHheaAscender() const;
  int16_t GetHheaDescender() const;
  int16_t GetHheaLineGap() const;

 private:
  int ReadFile(const char16_t* filePath);
  int ReadInstalled(const char16_t* fontName, const char16_t* codePage, int weight, bool italic, uint32_t& directory);
  int ReadTables(CFontData& data, uint32_t directory);
  void FillMetrics(const char16_t* codePage, bool unicode, int weight, bool italic);

  std::unique_ptr<CTrueTypeFile> m_ttFile;
};
