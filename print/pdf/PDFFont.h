// The fonts of a PDF document as the writer and the layouter look them up: a font's number, its
// names, weight and slant, and the font entry whose metrics measure its text. A font's number is
// its position in the font list and names it in content streams ("/F<n>").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFObject.h"

class CFontInformation;

class ORVOPDF_API CPDFFont : public CPDFObject {
 public:
  // A font of the document: numbered at once.
  CPDFFont() = default;
  // A look-up record (the layouter's own list): never numbered, never written.
  explicit CPDFFont(bool lookUpOnly) : CPDFObject(lookUpOnly) {}

  // The font dictionary of a standard (base-14) font: subtype, encoding, resource name and base
  // font. A look-up record, or a font without its entry, writes nothing.
  bool DumpData() override;

  void SetBaseFont(const char* name) { m_strBaseFont = name ? name : ""; }
  const char* GetBaseFont() const { return m_strBaseFont.c_str(); }
  void SetEncoding(const char* name) { m_strEncoding = name ? name : ""; }
  const char* GetEncoding() const { return m_strEncoding.c_str(); }
  void SetFontFamilyName(const char* name) { m_strFamilyName = name ? name : ""; }
  const char* GetFontFamilyName() const { return m_strFamilyName.c_str(); }
  void SetBold(int weight) { m_nWeight = weight; }
  int GetBold() const { return m_nWeight; }
  void SetItalic(bool italic) { m_bItalic = italic; }
  bool GetItalic() const { return m_bItalic; }
  void SetFontNumber(int number) { m_nFontNumber = number; }
  int GetFontNumber() const { return m_nFontNumber; }
  void SetFontInformation(CFontInformation* information) { m_pFontInformation = information; }
  CFontInformation* GetFontInformation() const { return m_pFontInformation; }

 private:
  std::string m_strBaseFont;
  int m_nFontNumber = -1;
  CFontInformation* m_pFontInformation = nullptr;  // the handler's entry, not owned
  std::string m_strEncoding;
  std::string m_strFamilyName;
  int m_nWeight = 400;
  bool m_bItalic = false;
};

// The fonts in the order of addition; owns them.
class ORVOPDF_API CFontCache {
 public:
  CFontCache() = default;
  CFontCache(const CFontCache&) = delete;
  CFontCache& operator=(const CFontCache&) = delete;
  virtual ~CFontCache() { Clear(); }

  void Add(CPDFFont* font) { m_Fonts.emplace_back(font); }
  // The font at `index`, which must be below Size().
  CPDFFont* GetAt(int index) const { return m_Fonts[static_cast<std::size_t>(index)].get(); }
  int Size() const { return static_cast<int>(m_Fonts.size()); }
  void Clear() { m_Fonts.clear(); }

 private:
  std::vector<std::unique_ptr<CPDFFont>> m_Fonts;
};
