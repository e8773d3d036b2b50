// The fonts of a font handler: CFontInformation is one font as the framework knows it, with
// PostScript metrics (read from AFM, PFM and Type 1 files) or TrueType metrics (read from a file, an
// installed font or the font pool); CFonts is the handler's ordered list of them, which starts with
// the 14 standard PDF fonts and 11 CJK fonts built in. Entries persist as "FontInformation" elements
// of report templates and layouts; their programs go to the font pool instead.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"
#include "print/report/fonts/FontMetrics.h"

class CEncodingInformation;
class CGlobalFontHandler;
class CIDManager;
class CPDFCharCollName;
class CPostscriptFontMetrics;
class CTrueTypeFontMetrics;
class CFonts;

namespace orvoxmln {
class CXMLNode;
}

class ORVOREPORT_API CFontInformation {
 public:
  // A PostScript entry with empty metrics, belonging to `fonts` (not owned).
  explicit CFontInformation(CFonts* fonts);
  virtual ~CFontInformation();
  CFontInformation(const CFontInformation&) = delete;
  CFontInformation& operator=(const CFontInformation&) = delete;

  // Reads a "FontInformation" element. The program comes from the element, else from the font
  // pool, else (TrueType) from the installed font, which is then pooled; when that fails too,
  // "FontPoolIncomplete" with the base font name. Always true.
  virtual bool Load(orvoxmln::CXMLNode* node, CIDManager& ids);
  // Appends a "FontInformation" child to `parent` and pools the program; a built-in font writes
  // nothing. Always true.
  virtual bool Save(orvoxmln::CXMLNode* parent, CIDManager& ids);

  CFontMetrics* GetFontMetrics() const { return m_current; }
  CEncodingInformation* GetEncodingInformation(const char16_t* name) const;
  CPDFCharCollName* GetCharCollNameAt(CFontMetrics::CharColl charColl) const;
  CFonts* GetFonts() const { return m_fonts; }

  // The PostScript readers; the entry stays (or becomes again) a PostScript entry.
  void ReadAFM(const char16_t* path);
  void ReadPFM(const char16_t* path);
  void ReadPFBPFA(const char16_t* path);
  // Makes the entry a TrueType entry for good and reads the font (see CTrueTypeFontMetrics::
  // ReadTrueTypeFont); a failed read raises its message key. An entry whose read failed is only
  // fit to be destroyed.
  void ReadTT(const char16_t* fontName, const char16_t* filePath, const char16_t* codePage, bool unicode,
              bool reuseData, int weight, bool italic);

  // A base-14 or built-in CJK font.
  bool IsBuiltIn() const;

 private:
  // A list that takes an entry over becomes its owner.
  friend class CFonts;

  CPostscriptFontMetrics& PostscriptMetrics();
  CTrueTypeFontMetrics& MakeTrueType();
  void TakeProgram(bool loaded);

  CFontMetrics* m_current = nullptr;
  std::unique_ptr<CPostscriptFontMetrics> m_postscript;
  std::unique_ptr<CTrueTypeFontMetrics> m_trueType;
  CFonts* m_fonts;
};

class ORVOREPORT_API CFonts {
 public:
  // The built-in fonts first: the 14 standard fonts, then the 11 CJK fonts.
  explicit CFonts(CGlobalFontHandler* handler);
  virtual ~CFonts();
  CFonts(const CFonts&) = delete;
  CFonts& operator=(const CFonts&) = delete;

  // Each adds its fonts once in the list's life.
  void AddBase14FontInformations();
  void AddCJKFontInformations();

  // The list takes the entry over (null is ignored).
  void AddFont(CFontInformation* entry);
  int GetFontCount() const { return static_cast<int>(m_entries.size()); }
  // Null for an index outside the list.
  CFontInformation* GetFontAt(int index) const;
  // Takes the entry out without destroying it: the caller owns it now. Null outside the list.
  CFontInformation* RemoveFontAt(int index);

  // One leading "@" skipped. First an entry whose base font name equals the name (no case) and
  // differs from its family name, or whose family name equals it with the same weight and italic
  // flag; then one that lists the name among its localized names. Null for a null or empty name.
  CFontInformation* FindFont(const char16_t* name, int weight, bool italic) const;

  CEncodingInformation* GetEncodingInformation(const char16_t* name) const;
  CPDFCharCollName* GetCharCollNameAt(CFontMetrics::CharColl charColl) const;
  CGlobalFontHandler* GetFontHandler() const { return m_handler; }

  // Name in a report file to the name the user's system shows, and back. Null means no
  // replacement; the text belongs to the list (or the pool) and is kept, answers being cached.
  const char16_t* GetLocalizedFontName(const char16_t* name, int weight, bool italic);
  const char16_t* GetUniqueFontName(const char16_t* name, int weight, bool italic);

 private:
  static const char16_t* Cache(std::map<std::u16string, std::u16string>& cache, const std::u16string& key,
                               std::u16string_view value);

  std::vector<std::unique_ptr<CFontInformation>> m_entries;
  CGlobalFontHandler* m_handler;
  bool m_base14Added = false;
  bool m_cjkAdded = false;
  std::map<std::u16string, std::u16string> m_localizedNames;
  std::map<std::u16string, std::u16string> m_uniqueNames;
};
