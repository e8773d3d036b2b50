// The encoding list of a font handler and its entries. CEncodingInformation describes one encoding
// that texts and fonts can name: a single-byte encoding (a glyph name and a Unicode value for each
// code 0..255) or a predefined CJK character map (its name and character collection only).
// CEncodings holds the built-in entries from its construction on, and those a report brings along;
// CPDFCharCollName gives a CID font's character collection its ordering and supplement.
//
// Report files keep the non-built-in encodings as "EncodingInformation" elements.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"
#include "print/report/fonts/EncodingTables.h"
#include "print/report/fonts/FontMetrics.h"

class CEncodings;
class CGlobalFontHandler;
class CIDManager;

namespace orvoxmln {
class CXMLNode;
}

class ORVOREPORT_API CEncodingInformation {
 public:
  static constexpr int kCodeCount = 256;

  // Empty names and glyph names, Unicode values 0, not a built-in encoding.
  explicit CEncodingInformation(CEncodings* owner);
  CEncodingInformation(const CEncodingInformation&) = default;
  CEncodingInformation& operator=(const CEncodingInformation&) = default;
  virtual ~CEncodingInformation();

  // Reads an "EncodingInformation" element: "InternalName" if it comes first, "PDFName" if it
  // comes next, then a run of "Unicodes" and a run of "CharNames" from code 0 on. The first child
  // out of this order ends the reading; children beyond 256 in a run are passed over. Always true.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  // Appends an "EncodingInformation" child to `parent` with both names and all 256 values and
  // names; a built-in encoding writes nothing. Always true.
  virtual bool Save(orvoxmln::CXMLNode* parent, CIDManager& ids);

  void SetInternalName(const char16_t* name) { m_internalName = name ? name : u""; }
  const char16_t* GetInternalName() const { return m_internalName.c_str(); }
  void SetPDFName(const char16_t* name) { m_pdfName = name ? name : u""; }
  const char16_t* GetPDFName() const { return m_pdfName.c_str(); }
  // Codes outside 0..255 do nothing and answer 0 or "".
  void SetUnicodeAt(int code, unsigned short value);
  unsigned short GetUnicodeAt(int code) const;
  void SetCharNameAt(int code, const char16_t* name);
  const char16_t* GetCharNameAt(int code) const;
  // Every code's Unicode value and glyph name from the static table; the names are not copied
  // until one of them is set on its own.
  void SetGlyphTable(const orvoreport::fonts::GlyphTable& table);
  void SetStandardEncoding(bool standard) { m_standard = standard; }
  bool GetStandardEncoding() const { return m_standard; }
  void SetCharColl(CFontMetrics::CharColl charColl) { m_charColl = charColl; }
  CFontMetrics::CharColl GetCharColl() const { return m_charColl; }
  CEncodings* GetOwner() const { return m_owner; }

 private:
  // A list that takes an encoding over becomes its owner.
  friend class CEncodings;
  static bool ValidCode(int code) { return code >= 0 && code < kCodeCount; }

  std::u16string m_internalName;
  std::u16string m_pdfName;
  std::array<unsigned short, kCodeCount> m_unicodes{};
  // Empty until a name is set: most entries are character maps, which have none, and the
  // built-in single-byte encodings name their glyphs through m_glyphTable (every font handler
  // makes them, and 256 copied names cost more than the rest of the handler).
  std::vector<std::u16string> m_charNames;
  const orvoreport::fonts::GlyphTable* m_glyphTable = nullptr;
  CFontMetrics::CharColl m_charColl = CFontMetrics::GB1;
  CEncodings* m_owner;
  bool m_standard = false;
};

class ORVOREPORT_API CPDFCharCollName {
 public:
  CPDFCharCollName() = default;

  void SetCharColl(CFontMetrics::CharColl charColl) { m_charColl = charColl; }
  CFontMetrics::CharColl GetCharColl() const { return m_charColl; }
  void SetOrdering(const char16_t* ordering) { m_ordering = ordering ? ordering : u""; }
  const char16_t* GetOrdering() const { return m_ordering.c_str(); }
  void SetSupplement(int supplement) { m_supplement = supplement; }
  int GetSupplement() const { return m_supplement; }

 private:
  CFontMetrics::CharColl m_charColl = CFontMetrics::GB1;
  std::u16string m_ordering;
  int m_supplement = 0;
};

class ORVOREPORT_API CEncodings {
 public:
  // Holds the 53 predefined CMaps, "winansi1252" and "fontspecific", in this order, and the five
  // character-collection names.
  explicit CEncodings(CGlobalFontHandler* owner);
  CEncodings(const CEncodings&) = delete;
  CEncodings& operator=(const CEncodings&) = delete;
  virtual ~CEncodings();

  // Each built-in group is added once in the list's life, even when its entries were removed since.
  void AddWinAnsiEncoding();
  void AddCP1250Encoding();
  void AddFontSpecificEncoding();
  void AddCharCollNames();
  void AddCMaps();

  // The list takes the entry over (null is ignored); a name already present is not looked for.
  void AddEncoding(CEncodingInformation* encoding);
  // Takes the entry out without deleting it: the caller owns it now. Null for an index outside
  // the list.
  CEncodingInformation* RemoveEncodingAt(int index);
  int GetEncodingCount() const { return static_cast<int>(m_encodings.size()); }
  // An empty list first gets the WinAnsi encoding (unless it had it once). Null for an index
  // outside the list.
  CEncodingInformation* GetEncodingAt(int index);
  // The first entry whose internal name equals `name` exactly, or null; an empty list first gets
  // the WinAnsi encoding as above.
  CEncodingInformation* FindEncoding(const char16_t* name);
  CPDFCharCollName* GetCharCollNameAt(CFontMetrics::CharColl charColl) const;
  int GetCharCollNameCount() const { return static_cast<int>(m_charCollNames.size()); }
  CGlobalFontHandler* GetOwner() const { return m_owner; }

 private:
  CEncodingInformation* AddStandard(const char16_t* internalName, const char16_t* pdfName);
  void AddGlyphTableEncoding(const char16_t* internalName, const char16_t* pdfName, bool cp1250);

  std::vector<std::unique_ptr<CEncodingInformation>> m_encodings;
  std::vector<std::unique_ptr<CPDFCharCollName>> m_charCollNames;
  CGlobalFontHandler* m_owner;
  bool m_winAnsiAdded = false;
  bool m_cp1250Added = false;
  bool m_fontSpecificAdded = false;
  bool m_charCollNamesAdded = false;
  bool m_cmapsAdded = false;
};
