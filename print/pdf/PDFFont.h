// The fonts of a PDF document. As look-up records (the layouter's own list, the content streams)
// a font is its number, names, weight and slant, and the font entry whose metrics measure its
// text; a font's number is its position in the font list and names it in content streams
// ("/F<n>"). The writer's fonts also write themselves when the file is closed: a simple font
// (Type 1, TrueType, symbol) as a font dictionary with widths, encoding, descriptor and program,
// a Unicode font as a Type0 font over one CID font with a CMap, embedded whole, as a subset of
// the glyphs the document used, or not at all. Every object of a font takes its number only when
// it is first referred to, so the cross-reference table has no gaps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFObject.h"

class CEncodingInformation;
class CFontData;
class CFontInformation;
class CFontMetrics;

// An object a font writes from its font entry's metrics.
class ORVOPDF_API CPDFFontPart : public CPDFObject {
 public:
  CPDFFontPart() = default;
  explicit CPDFFontPart(bool unnumbered) : CPDFObject(unnumbered) {}
  void SetFontInformation(CFontInformation* information) { m_pFontInformation = information; }

 protected:
  // Null while no entry is set: the object then writes nothing.
  CFontMetrics* Metrics() const;
  // The object as a stream of `body` (compressed or not), with further dictionary lines.
  void WriteStreamObject(const CPDFStreamBody& body, const std::vector<std::string>& keys);

  CFontInformation* m_pFontInformation = nullptr;  // the handler's entry, not owned
};

// The widths array of a simple font: every code from its first to its last.
class ORVOPDF_API CPDFFontWidths : public CPDFFontPart {
 public:
  CPDFFontWidths() = default;
  explicit CPDFFontWidths(bool unnumbered) : CPDFFontPart(unnumbered) {}
  bool DumpData() override;
};

// The encoding object of a simple font: a "/Differences" array naming the glyph of each of the
// 256 codes, from an encoding of the font handler or, when the handler lacks the encoding the
// font was read in, from the font's own glyph names.
class ORVOPDF_API CPDFFontEncoding : public CPDFObject {
 public:
  CPDFFontEncoding() = default;
  explicit CPDFFontEncoding(bool unnumbered) : CPDFObject(unnumbered) {}
  void SetEncodingInformation(CEncodingInformation* encoding) { m_pEncoding = encoding; }
  void SetGlyphNamesOf(const CFontMetrics* metrics) { m_pGlyphNames = metrics; }
  bool DumpData() override;

 private:
  CEncodingInformation* m_pEncoding = nullptr;  // not owned
  const CFontMetrics* m_pGlyphNames = nullptr;  // not owned; used without an encoding
};

// An embedded font program: FontFile (Type 1, three segment lengths), FontFile2 (TrueType) or
// FontFile3 (compact font program).
class ORVOPDF_API CPDFFontFile : public CPDFFontPart {
 public:
  CPDFFontFile() = default;
  explicit CPDFFontFile(bool unnumbered) : CPDFFontPart(unnumbered) {}
  bool DumpData() override;
};

class ORVOPDF_API CPDFFontDescriptor : public CPDFFontPart {
 public:
  CPDFFontDescriptor() = default;
  explicit CPDFFontDescriptor(bool unnumbered) : CPDFFontPart(unnumbered) {}
  // The subset tag written in front of the font name; empty for a font that is no subset.
  void SetFontSubsetPrefix(const char* prefix) { m_strSubsetPrefix = prefix ? prefix : ""; }
  bool DumpData() override;
  // Writes the font program the descriptor refers to, if it has one.
  bool DumpFontFile();

 private:
  std::unique_ptr<CPDFFontFile> m_pFontFile;
  std::string m_strSubsetPrefix;
};

// The map from the CIDs of a wholly embedded Unicode font (its character codes) to its glyphs.
class ORVOPDF_API CPDFCIDToGIDStream : public CPDFFontPart {
 public:
  // Two bytes for each of the 65536 codes.
  static constexpr int kMapLength = 0x20000;

  CPDFCIDToGIDStream() = default;
  explicit CPDFCIDToGIDStream(bool unnumbered) : CPDFFontPart(unnumbered) {}
  // Never compressed.
  bool DumpData() override;
};

// The ToUnicode CMap of a subset font: each subset glyph the document showed back to the
// character it was shown for, so that text can be searched and copied out of the file.
class ORVOPDF_API CPDFToUnicodeStream : public CPDFFontPart {
 public:
  CPDFToUnicodeStream() = default;
  explicit CPDFToUnicodeStream(bool unnumbered) : CPDFFontPart(unnumbered) {}
  bool DumpData() override;
  // The CMap program for the metrics' used glyphs.
  static std::string MakeCMap(const CFontMetrics& metrics);
};

// The descendant of a Type0 font.
class ORVOPDF_API CPDFCIDFont : public CPDFFontPart {
 public:
  enum CIDFontType { CIDFontType0 = 0, CIDFontType2 = 1 };

  // Numbered at once, with its CIDToGIDMap stream.
  CPDFCIDFont();
  // Unnumbered; the map stream is made when a wholly embedded font is written.
  explicit CPDFCIDFont(bool unnumbered) : CPDFFontPart(unnumbered) {}
  ~CPDFCIDFont() override;

  void SetFontType(CIDFontType type) { m_nFontType = type; }
  CIDFontType GetFontType() const { return m_nFontType; }
  void SetFontDescriptor(CPDFFontDescriptor* descriptor) { m_pFontDescriptor = descriptor; }
  void SetFontSubsetPrefix(const char* prefix) { m_strSubsetPrefix = prefix ? prefix : ""; }
  // The CMap of the parent font.
  void SetEncoding(const char* cmap) { m_strCMap = cmap ? cmap : ""; }
  // The dictionary, then the map stream (whole font) and the descriptor.
  bool DumpData() override;

 private:
  CIDFontType m_nFontType = CIDFontType2;
  CPDFFontDescriptor* m_pFontDescriptor = nullptr;  // the parent font's
  std::string m_strSubsetPrefix;
  std::string m_strCMap;
  std::unique_ptr<CPDFCIDToGIDStream> m_pCIDToGIDMap;
};

class ORVOPDF_API CPDFFont : public CPDFObject {
 public:
  // A font of the document: numbered at once, with its widths, encoding, descriptor and
  // descendant objects (unnumbered until referred to).
  CPDFFont();
  // A look-up record (the layouter's own list): never numbered, never written.
  explicit CPDFFont(bool lookUpOnly) : CPDFObject(lookUpOnly) {}
  ~CPDFFont() override;

  // Writes the font's objects; a look-up record writes nothing.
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
  // The subset tag and "+" once the subset was written, else empty.
  const char* GetSubsetTag() const { return m_strSubsetTag.c_str(); }

  // The descendant font; null for a look-up record.
  CPDFCIDFont* GetCIDFont() const { return m_pCIDFont.get(); }
  // A built-in CJK font (CIDFontType0 descendant) without an encoding name takes the UCS-2 CMap
  // of its character collection.
  void SetCJKEncodingScheme();

  // The tag of the n-th subset of the process: six upper-case letters counting n in base 26
  // (AAAAAA, AAAAAB, ...) and "+"; unique for 26^6 subsets.
  static std::string MakeSubsetTag(int counter);
  // Where the process's subset tags stand; tests start again from 0.
  static int GetUniqueCounter() { return m_nUniqueCounter; }
  static void ResetUniqueCounterForTests() { m_nUniqueCounter = 0; }

 private:
  bool DumpSimpleFont(CFontMetrics& metrics);
  bool DumpUnicodeFont(CFontMetrics& metrics);

  std::string m_strBaseFont;
  std::string m_strSubsetTag;
  int m_nFontNumber = -1;
  std::unique_ptr<CPDFFontEncoding> m_pEncoding;
  std::unique_ptr<CPDFFontDescriptor> m_pFontDescriptor;
  std::unique_ptr<CPDFFontWidths> m_pWidths;
  std::unique_ptr<CPDFCIDFont> m_pCIDFont;
  std::unique_ptr<CPDFToUnicodeStream> m_pToUnicode;
  CFontInformation* m_pFontInformation = nullptr;  // the handler's entry, not owned
  std::string m_strEncoding;
  std::string m_strFamilyName;
  int m_nWeight = 400;
  bool m_bItalic = false;

  static int m_nUniqueCounter;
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
