// The font pool: a folder of "*.fd" files, one per font program, that the framework fills by
// itself. Report files keep only their fonts' metrics; a font entry that comes without its program
// takes it from here, and a saved font whose program is not pooled yet is written here. The pool
// also knows which stored font a localized family name belongs to. One pool per process.
//
// A pool file is an XML document with the root "FontPoolData" and, in this order, "VersionNr",
// "FontFamilyName", "FontName", "Bold", "Italic", any number of "LocalizedFontNames" and
// "FontData" (the program as Base64 in a CDATA section).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"

class CFontData;

namespace orvoxmln {
class CXMLDocument;
}

class ORVOREPORT_API CFontPoolEntry {
 public:
  CFontPoolEntry();
  virtual ~CFontPoolEntry();
  CFontPoolEntry(const CFontPoolEntry&) = delete;
  CFontPoolEntry& operator=(const CFontPoolEntry&) = delete;

  CFontData* GetFontData() const { return m_fontData.get(); }
  // The entry owns the buffer from now on; an earlier one is destroyed.
  void SetFontData(CFontData* data);
  // A font weight (400 normal, 700 bold), not a flag.
  int GetBold() const { return m_weight; }
  void SetBold(int weight) { m_weight = weight; }
  bool GetItalic() const { return m_italic; }
  void SetItalic(bool italic) { m_italic = italic; }
  const char16_t* GetFontName() const { return m_fontName.c_str(); }
  void SetFontName(const char16_t* name) { m_fontName = name ? name : u""; }
  const char16_t* GetFontFamilyName() const { return m_familyName.c_str(); }
  void SetFontFamilyName(const char16_t* name) { m_familyName = name ? name : u""; }
  void AddLocalizedFontName(const char16_t* name) { m_localizedNames.emplace_back(name ? name : u""); }
  int GetLocalizedFontNameCount() const { return static_cast<int>(m_localizedNames.size()); }
  const char16_t* GetLocalizedFontNameAt(int index) const { return m_localizedNames[index].c_str(); }

 private:
  std::unique_ptr<CFontData> m_fontData;
  int m_weight = 400;
  bool m_italic = false;
  std::u16string m_fontName;
  std::u16string m_familyName;
  std::vector<std::u16string> m_localizedNames;
};

class ORVOREPORT_API CFontPool {
 public:
  // The one pool, made on first use; its entries die with the process.
  static CFontPool& GetInstance();
  CFontPool(const CFontPool&) = delete;
  CFontPool& operator=(const CFontPool&) = delete;

  // Stores the folder ending in "/" (a final "\" becomes one, a missing one is appended). An empty
  // text leaves the pool without a folder: it then neither reads nor writes.
  void SetFontPoolPath(const char16_t* folder);
  const char16_t* GetFontPoolPath() const { return m_folder.c_str(); }

  // The program of the font, from memory or read from its pool file; null when neither has it.
  // The buffer stays the pool's: it lives until DeleteFontPool.
  CFontData* GetFontData(const char16_t* fontName);
  // Stores a program in memory and in its pool file, unless the pool has no folder or already
  // holds the font (a pool file holding it is never replaced).
  void SetFontData(const char16_t* fontName, const char16_t* familyName, int weight, bool italic,
                   const uint8_t* bytes, int length, const std::vector<std::u16string>& localizedNames);
  // The font name of the first entry in memory (ascending font name) that has `localizedName`
  // among its localized names, compared without regard to case, one leading "@" skipped; null
  // when none has, and for a null or empty name.
  const char16_t* FindUniqueName(const char16_t* localizedName) const;
  // Destroys every entry; later requests read the pool files again. Folder and version stay.
  void DeleteFontPool();

  // Reads every "*.fd" file of the folder.
  void ReadAvailableFonts();
  // Reads one pool file into an entry under the font name it holds; a missing or unreadable file,
  // or one without a font name, adds nothing. The file's version number becomes the pool's.
  void ReadFontData(const char16_t* path);
  // Writes the entry's pool file through a temporary file; a failure leaves no file behind and is
  // dropped (the entry stays in memory).
  void WriteFontData(const char16_t* path, CFontPoolEntry* entry);
  // Takes the entry over under the name; when the name is taken already the entry is destroyed.
  void AddFontDataEntry(const char16_t* fontName, CFontPoolEntry* entry);

  // The same from the bytes of a pool file.
  void ReadFontData(const unsigned char* bytes, uint32_t count);
  // The pool file of a font: folder, font name and ".fd". Path separators, control characters,
  // "%" and a leading "." of the name are written as "%" and two hexadecimal digits, so that no
  // name reaches outside the folder and two names never share a file.
  std::u16string PoolFilePath(const char16_t* fontName) const;
  int GetVersionNr() const { return m_versionNr; }
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }

  // Forgets entries, folder and version (tests).
  void Reset();

 protected:
  CFontPool() = default;
  virtual ~CFontPool();

 private:
  void ReadFontDocument(const std::function<orvoxmln::CXMLDocument*()>& load);

  std::map<std::u16string, std::unique_ptr<CFontPoolEntry>> m_entries;
  std::u16string m_folder;
  int m_versionNr = 1;
};
