/*
 * Loads a TrueType or OpenType font from a file, from the installed fonts or from data already
 * held, and turns its tables into the metrics used for PDF output. ReadTrueTypeFont runs the steps
 * in order: get the bytes and the position of the face's directory, parse the tables, test the
 * embedding permission, then fill names, heights, encoding and widths. The helpers share the font
 * data buffer and the parsed table file, which must both be in place before ReadTables runs.
 * Failures leave ReadTrueTypeFont as result codes; the framework exceptions of the table readers
 * are turned into one there.
 */
#include "print/report/fonts/TrueTypeFontMetrics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "print/report/PFException.h"
#include "print/report/fonts/EncodingTables.h"
#include "print/report/TextChars.h"
#include "print/report/fonts/FontData.h"

using orvoreport::TextView;

namespace {

constexpr int kMaxFaceNameLength = 31;  // LF_FACESIZE without its terminating zero
// The same value that the weight formula in FillMetrics gives for weight 700: 700 / 65 squared is
// 115.98, plus 50 and cut to an integer 165.
constexpr int kNotBoldStemV = 165;
constexpr uint16_t kFsSelectionItalic = 0x0001;
constexpr uint16_t kFsSelectionBold = 0x0020;
// fsType: restricted-licence embedding, unless preview-and-print or editable embedding is allowed too.
constexpr uint16_t kFsTypeRestricted = 0x0002;
constexpr uint16_t kFsTypePrintable = 0x0004 | 0x0008;


bool IsCodePage1250(const char16_t* codePage) { return TextView(codePage) == u"1250"; }

// Closes the font file on every way out of the read.
class FileHandleGuard {
 public:
  // The guard holds a reference to the member, not a copy, so that closing also sets the member
  // back to -1. ReadFile refuses to start while the member has another value.
  explicit FileHandleGuard(int& handle) : m_handle(handle) {}
  ~FileHandleGuard() {
    if (m_handle != -1) ::close(m_handle);
    m_handle = -1;
  }
  FileHandleGuard(const FileHandleGuard&) = delete;
  FileHandleGuard& operator=(const FileHandleGuard&) = delete;

 private:
  int& m_handle;
};

}  // namespace

CTrueTypeFontMetrics::~CTrueTypeFontMetrics() = default;

int CTrueTypeFontMetrics::ReadFile(const char16_t* filePath) {
  // A handle other than -1 means that a read on this object is still under way.
  if (TextView(filePath).empty() || m_fileHandle != -1) return WrongParameter;
  m_fileHandle = ::open(platform::PathFromUtf16(filePath).c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fileHandle == -1) return ReadFileFailure;
  FileHandleGuard guard(m_fileHandle);
  const off_t size = ::lseek(m_fileHandle, 0, SEEK_END);
  // Positions in the buffer are ints, which sets the upper limit, and an empty file is no font.
  // Finding the size moved the file position to the end, so it must go back to the start before
  // the bytes are read.
  if (size < 1 || size > INT32_MAX || ::lseek(m_fileHandle, 0, SEEK_SET) != 0) return ReadFileFailure;
  m_ttFile = std::make_unique<CTrueTypeFile>();
  // A provisional type: ReadTables changes it to OpenTypeFont when it finds a CFF table.
  SetFontType(TrueTypeFont);
  // The table offsets count from the start of the file: the bytes go into a buffer of their own.
  auto data = std::make_unique<CFontData>(static_cast<int>(size), false);
  try {
    data->AddFontData(m_fileHandle, static_cast<int>(size));
  } catch (const CPFException&) {
    return ReadFileFailure;
  }
  // Until this point the unique_ptr frees the buffer on a failed read; with release() the
  // responsibility passes to the metrics.
  SetFontData(data.release(), true);
  return ReadOk;
}

// On success `directory` receives the position of the face's table directory: 0 for a single font,
// the face's offset for a collection.
int CTrueTypeFontMetrics::ReadInstalled(const char16_t* fontName, const char16_t* codePage, int weight, bool italic,
                                        uint32_t& directory) {
  const std::u16string_view name = TextView(fontName);
  if (name.empty() || name.size() > kMaxFaceNameLength) return WrongParameter;
  platform::InstalledFontRequest request;
  request.faceName = std::u16string(name);
  request.weight = weight;
  request.italic = italic;
  request.charset = IsCodePage1250(codePage) ? platform::CharsetOfCodePage(1250) : 1;
  platform::InstalledFont font = platform::FindInstalledFont(request);
  if (font.result == platform::InstalledFont::NoMemory) return NoMemory;
  // The limit on the size is needed because the buffer takes its length as an int.
  if (font.result != platform::InstalledFont::Found || font.bytes.size() > INT32_MAX) return CreationFailed;
  const bool collection = font.bytes.size() >= 4 && std::memcmp(font.bytes.data(), "ttcf", 4) == 0;
  FontType type = TrueTypeFont;
  // A single font is told by its first four bytes: "OTTO" means OpenType, 0 1 0 0 TrueType, and
  // other signatures are refused. A collection skips this test and has its face looked up below.
  if (!collection) {
    if (font.bytes.size() < 10) return CreationFailed;
    static constexpr unsigned char kTrueType[4] = {0, 1, 0, 0};
    if (std::memcmp(font.bytes.data(), "OTTO", 4) == 0) type = OpenTypeFont;
    else if (std::memcmp(font.bytes.data(), kTrueType, 4) != 0) return IncorrectFile;
  }
  m_ttFile = std::make_unique<CTrueTypeFile>();
  SetFontType(type);
  auto data = std::make_unique<CFontData>(static_cast<int>(font.bytes.size()), false);
  data->AddFontMemData(font.bytes.data(), static_cast<int>(font.bytes.size()));
  SetFontData(data.release(), true);
  directory = 0;
  if (collection) {
    // The search reads the collection header from the current position, so the buffer must be at
    // its start.
    GetFontDataOfFont()->ResetFontPos();
    const long found = FindFontInCollection(fontName, *GetFontDataOfFont());
    // Both failure results end here: 0 for a collection without the face and -1 for data that is
    // no collection.
    if (found < 1) return CreationFailed;
    directory = static_cast<uint32_t>(found);
  }
  return ReadOk;
}

// Returns the offset of the face whose full name matches, 0 when the collection has no such face,
// and -1 when the data is no collection. The position is put back to the start only in the last
// case, so callers must seek before they read on.
long CTrueTypeFontMetrics::FindFontInCollection(const char16_t* fontName, CFontData& data) {
  char tag[4] = {};
  if (data.GetLength() - data.Tell() < 4) {
    data.ResetFontPos();
    return -1;
  }
  data.ReadBytes(tag, 4);
  if (std::memcmp(tag, "ttcf", 4) != 0) {
    data.ResetFontPos();
    return -1;
  }
  data.GetUInt();  // version
  const uint32_t count = data.GetUInt();
  // Each offset takes 4 bytes: a count the data cannot hold is no collection of ours.
  if (count > static_cast<uint32_t>(data.GetLength() - data.Tell()) / 4) return 0;
  // The count has been checked against the bytes left, so the file cannot ask for a list larger
  // than its own data: 100 remaining bytes allow at most 25 offsets.
  std::vector<uint32_t> offsets(count);
  // The offsets are read in one go, because reading a face's directory and names moves the
  // position.
  for (uint32_t& offset : offsets) offset = data.GetUInt();
  std::u16string_view name = TextView(fontName);
  // Windows puts '@' before a face name to ask for the vertical-writing variant; the sign is not
  // part of the name in the font.
  if (!name.empty() && name.front() == u'@') name.remove_prefix(1);
  if (name.empty()) return 0;
  const uint16_t language = platform::GetSystemDefaultLangID();
  for (uint32_t offset : offsets) {
    // Offset 0 would point back at the collection header and could not be told from the result for
    // "not found". An offset above the int range cannot be sought.
    if (offset == 0 || offset > INT32_MAX) continue;
    CTrueTypeFile face;
    // A malformed directory or name table raises here and ends the whole search, even if a later
    // face would match.
    face.ReadDirectory(data, offset);
    const CTrueTypeDirEnt* nameEntry = face.FindTable("name");
    if (!nameEntry) continue;
    CTrueTypeTabName names;
    data.Seek(static_cast<int>(nameEntry->offset));
    names.Read(data, nameEntry->offset, nameEntry->length, language);
    // Name 4 is the full font name. The English or the system-language form may match, without
    // regard to case, and the first matching face wins.
    if (platform::EqualsNoCase(names.english[4], name) || platform::EqualsNoCase(names.localized[4], name))
      return static_cast<long>(offset);
  }
  return 0;
}

int CTrueTypeFontMetrics::ReadTables(CFontData& data, uint32_t directory) {
  CTrueTypeFile& file = *m_ttFile;
  file.ReadDirectory(data, directory);
  // This test comes before the one for required tables, so that a bitmap-only font gets its own
  // result instead of CreationFailed.
  if (file.FindTable("bhed")) return BitmapMacFont;
  if (const CTrueTypeDirEnt* cff = file.FindTable("CFF ")) {
    file.hasCff = true;
    file.cffOffset = cff->offset;
    file.cffLength = cff->length;
    SetFontType(OpenTypeFont);
  }
  // glyf and loca are required even when a CFF table was found. After this loop the code below may
  // use FindTable on these tags without a null test.
  for (const char* tag : {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post", "OS/2"}) {
    if (!file.FindTable(tag)) return CreationFailed;
  }
  // The fields the subset builder rewrites must lie inside the tables it copies.
  if (file.FindTable("head")->length < 54 || file.FindTable("hhea")->length < 36 ||
      file.FindTable("maxp")->length < 6)
    return IncorrectFile;
  // Looks up a table and places the buffer at its start. It dereferences the entry unchecked, so
  // it is only for the tags tested above; the optional PCLT table is handled apart.
  auto at = [&](const char* tag) -> const CTrueTypeDirEnt& {
    const CTrueTypeDirEnt& entry = *file.FindTable(tag);
    data.Seek(static_cast<int>(entry.offset));
    return entry;
  };
  // The records that read themselves from their table's start alone.
  auto parse = [&](const char* tag, auto& record) {
    at(tag);
    // The record's type is derived from the unique_ptr passed in, so a single lambda serves the
    // differing table types.
    record = std::make_unique<typename std::remove_reference_t<decltype(record)>::element_type>();
    record->Read(data);
  };
  // These come first because later tables depend on them: hmtx needs the counts from hhea and
  // maxp, loca the offset format from head.
  parse("head", file.head);
  parse("hhea", file.hhea);
  parse("maxp", file.maxp);
  parse("post", file.post);
  parse("OS/2", file.os2);
  if (const CTrueTypeDirEnt* pclt = file.FindTable("PCLT")) {
    file.pclt = std::make_unique<CTrueTypeTabPCLT>();
    file.pclt->Read(data, pclt->offset);
  }
  const CTrueTypeDirEnt& cmap = at("cmap");
  file.cmap = std::make_unique<CTrueTypeTabCMap>();
  file.cmap->Read(data, cmap.offset, cmap.length);
  const CTrueTypeDirEnt& hmtx = at("hmtx");
  file.hmtx = std::make_unique<CTrueTypeTabHMtx>();
  file.hmtx->Read(data, hmtx.offset, hmtx.length, file.hhea->numberOfHMetrics, file.maxp->numGlyphs);
  const CTrueTypeDirEnt& name = at("name");
  file.name = std::make_unique<CTrueTypeTabName>();
  file.name->Read(data, name.offset, name.length, platform::GetSystemDefaultLangID());
  const CTrueTypeDirEnt& loca = at("loca");
  file.loca = std::make_unique<CTrueTypeTabLoca>();
  // The offset format is long only for the value 1; other values are read as short. The offsets go
  // into the hmtx entries, so hmtx must already be there.
  file.loca->Read(data, loca.offset, loca.length, file.head->indexToLocFormat == 1, *file.hmtx,
                  file.FindTable("glyf")->length);
  // The flag and the offset must be set before the composite check, which otherwise returns
  // without looking at a glyph.
  file.hasGlyf = true;
  file.glyfOffset = file.FindTable("glyf")->offset;
  file.CheckComposites(data);
  return ReadOk;
}

int CTrueTypeFontMetrics::ReadTrueTypeFont(const char16_t* fontName, const char16_t* filePath,
                                           const char16_t* codePage, bool unicode, bool reuseData, int weight,
                                           bool italic) {
  try {
    // With reuseData the font information already held stays; only the encoding and the values
    // read below are set again.
    if (!reuseData) InitFontInformation();
    if (IsCodePage1250(codePage)) {
      if (TextView(GetEncoding()) != orvoreport::fonts::kWinAnsi1250Name) SetCP1250Encoding();
    } else if (TextView(GetEncoding()) != orvoreport::fonts::kWinAnsi1252Name) {
      SetWinAnsiEncoding();
    }

    uint32_t directory = 0;
    // A file path takes precedence over the other two sources, even when reuseData is set.
    if (filePath) {
      const int result = ReadFile(filePath);
      if (result != ReadOk) return result;
    } else if (TextView(fontName).empty() && !reuseData) {
      return WrongParameter;
    } else if (reuseData) {
      // The bytes held are parsed afresh into a new table file, so nothing of a previously
      // selected face remains in it.
      m_ttFile = std::make_unique<CTrueTypeFile>();
      CFontData& data = *GetFontDataOfFont();
      data.ResetFontPos();
      const long found = FindFontInCollection(fontName, data);
      if (found == 0) return CreationFailed;
      // A negative result means a single font, whose directory is at the start of the data. Only
      // 0, a collection without this face, is a failure.
      directory = found < 0 ? 0 : static_cast<uint32_t>(found);
      SetFontType(TrueTypeFont);
    } else {
      const int result = ReadInstalled(fontName, codePage, weight, italic, directory);
      if (result != ReadOk) return result;
    }
    SetFontEmbedding(unicode ? EmbedSubset : EmbedWhole);

    CFontData& data = *GetFontDataOfFont();
    const int tables = ReadTables(data, directory);
    if (tables != ReadOk) return tables;
    // A restricted licence allows embedding only together with preview-and-print or editable
    // embedding; the other bits do not lift it.
    const uint16_t fsType = m_ttFile->os2->fsType;
    // For example, 0x0002 is refused, while 0x0006 and 0x000A pass because bit 0x0004 or 0x0008 is
    // set as well.
    if ((fsType & kFsTypeRestricted) && !(fsType & kFsTypePrintable)) return EmbeddingNotAllowed;
    const CTrueTypeCMap4* windows = m_ttFile->cmap->windows.get();
    // Without a Windows cmap, units per em or (for Unicode) a code range, no width can be had.
    if (!windows || m_ttFile->head->unitsPerEm == 0 || (unicode && windows->SegmentCount() < 2))
      return IncorrectFile;
    FillMetrics(codePage, unicode, weight, italic);
    // The buffer is left at its start for the next reader.
    data.ResetFontPos();
    return ReadOk;
  } catch (const CPFException&) {
    // The table readers report bad data by raising; the caller gets the same result for all of
    // these cases.
    return IncorrectFile;
  } catch (const std::bad_alloc&) {
    return NoMemory;
  }
}

void CTrueTypeFontMetrics::FillMetrics(const char16_t* codePage, bool unicode, int weight, bool italic) {
  const CTrueTypeFile& file = *m_ttFile;
  const CTrueTypeTabOS2& os2 = *file.os2;
  const CTrueTypeTabName& names = *file.name;
  SetBaseFont(names.english[4].c_str());
  SetFontFamilyName(names.english[1].c_str());
  // Name 6 is the PostScript name; a font without it falls back to the full name.
  SetTTName(names.english[names.english[6].empty() ? 4 : 6].c_str());
  AddLocalizedFontName(names.localized[4].c_str());

  // The stem width is estimated from the weight class: 400 / 65 squared is 37.87, plus 50 gives 87
  // after cutting.
  const float quotient = static_cast<float>(os2.usWeightClass / 65.0);
  SetStemVW(static_cast<int>(quotient * quotient + 50));
  SetItalicAngle(file.post->italicAngle);
  SetFixedPitch(file.post->isFixedPitch != 0);
  SetUnitsPerEm(file.head->unitsPerEm);
  // A request for 400 keeps the font's own values. For another weight, the bold stem width is set
  // unless at least 700 was asked for and the font itself is marked bold.
  if (weight != 400) {
    if (weight < 700 || !(os2.fsSelection & kFsSelectionBold)) {
      SetStemVW(kNotBoldStemV);
      SetBoldFont(false);
    }
    SetBold(weight);
  }
  if (italic) {
    // Italic was asked for but the font is upright, so a slant of -12 degrees stands in for the
    // angle from post.
    if (!(os2.fsSelection & kFsSelectionItalic)) {
      SetItalicAngle(-12);
      SetItalicFont(false);
    }
    SetItalic(true);
  }

  SetBBoxLLX(static_cast<float>(ConvertTTToPDF(file.head->xMin)));
  SetBBoxLLY(static_cast<float>(ConvertTTToPDF(file.head->yMin)));
  SetBBoxURX(static_cast<float>(ConvertTTToPDF(file.head->xMax)));
  SetBBoxURY(static_cast<float>(ConvertTTToPDF(file.head->yMax)));
  SetUnderlinePosition(ConvertTTToPDF(file.post->underlinePosition));
  SetUnderlineThickness(ConvertTTToPDF(file.post->underlineThickness));

  // The OS/2 value is preferred, and 0 counts as not given, which makes the hhea value step in.
  // The descender follows the same rule.
  const int ascender = ConvertTTToPDF(os2.sTypoAscender != 0 ? os2.sTypoAscender : file.hhea->ascender);
  SetAscender(ascender);
  SetDescender(ConvertTTToPDF(os2.sTypoDescender != 0 ? os2.sTypoDescender : file.hhea->descender));
  // The cap height exists in OS/2 only from version 2. Without it the PCLT table is asked, and
  // failing that the ascender is used.
  if (os2.version > 1 && os2.sCapHeight != 0) SetCapHeight(ConvertTTToPDF(os2.sCapHeight));
  else if (file.pclt) SetCapHeight(ConvertTTToPDF(file.pclt->capHeight));
  else SetCapHeight(ascender);
  // The order of sources is the same, but the last resort is 0.66 of the ascender: 905 gives 597.
  if (os2.version > 1 && os2.sxHeight != 0) SetXHeight(ConvertTTToPDF(os2.sxHeight));
  else if (file.pclt) SetXHeight(ConvertTTToPDF(file.pclt->xHeight));
  else SetXHeight(static_cast<int>(static_cast<float>(ascender) * 0.66f));

  const CTrueTypeCMap4& cmap = *file.cmap->windows;
  int flags = GetFlags();
  // A symbol cmap takes precedence over the wish for Unicode: the encoding becomes "fontspecific"
  // here, and the test at the end of the method then does not mark the font as Unicode.
  if (cmap.encodingId == 0) {
    flags += 4;
    SetEncoding(u"fontspecific");
    SetEncodingScheme(u"FontSpecific");
    SetSymbolFont(true);
  } else if (unicode) {
    SetEncoding(u"cid");
    SetEncodingScheme(u"Identity-H");
    SetCharColl(Identity);
  } else if (!codePage || TextView(codePage) == orvoreport::fonts::kWinAnsi1252Name) {
    SetEncoding(orvoreport::fonts::kWinAnsi1252Name);
    SetEncodingScheme(u"AdobeStandardEncoding");
  } else if (IsCodePage1250(codePage)) {
    SetEncoding(orvoreport::fonts::kWinAnsi1250Name);
    SetEncodingScheme(u"AdobeStandardEncoding");
  }

  // Single-byte fonts cover codes 0 to 255. Unicode fonts run from the first segment's start to
  // the end of the last segment before the terminator.
  int first = 0;
  int last = unicode ? 0xFFFF : 255;
  if (unicode) {
    first = cmap.GetFirstCode();
    last = cmap.GetLastCode();
  }
  SetFirstChar(first);
  SetLastChar(last);
  const bool symbolic = (flags & 4) != 0;
  const int glyphCount = static_cast<int>(file.hmtx->glyphs.size());
  const uint16_t unitsPerEm = file.head->unitsPerEm;
  int segment = 0;  // Unicode codes ascend: the segment search goes on where it stopped
  // Runs of codes share a glyph (glyph 0 between the segments): one division per run.
  int widthGlyph = -1;
  uint16_t width = 0;
  for (int c = first; c <= last; ++c) {
    uint16_t code = static_cast<uint16_t>(c);
    int glyph = 0;
    if (unicode) {
      glyph = cmap.GetGlyphIndexFrom(code, segment);
    } else {
      // Symbol fonts keep their codes in a range of their own, whose high byte comes from
      // usFirstCharIndex: 0xF020 gives 0xF000, so code 65 is looked up as 0xF041. Other fonts go
      // through the Unicode value of the code in the current encoding.
      code = symbolic ? static_cast<uint16_t>((os2.usFirstCharIndex & 0xFF00) + c) : GetUnicodeAt(c);
      glyph = cmap.GetGlyphIndex(code);
    }
    // A cmap may name a glyph the font does not have; the last glyph stands in for it. The hmtx
    // reader guarantees at least one glyph, so the index is never -1.
    if (glyph >= glyphCount) glyph = glyphCount - 1;
    // A symbol font read single-byte keeps its codes where its widths and glyphs are looked up.
    const int at = !unicode && symbolic ? kSymbolCodeBase + c : c;
    if (glyph != widthGlyph) {
      // Widths are stored in thousandths of the em and cut: 1139 units at 2048 per em give 556.
      // ReadTrueTypeFont has ruled out a unitsPerEm of 0.
      width = static_cast<uint16_t>(file.hmtx->glyphs[glyph].advanceWidth * 1000 / unitsPerEm);
      widthGlyph = glyph;
    }
    SetWidthAt(at, width);
    if (unicode && glyph == 0) {
      // Most Unicode codes lie between the segments: their run takes glyph 0's width at once.
      const int gapEnd = std::min(last, cmap.GapEndFrom(code, segment));
      // The loop moves the outer counter itself. At the start of a gap from 0x80 to 0x9F it sets
      // 0x81 to 0x9F and stops at 0x9F, and the outer step goes on with 0xA0. For a code inside a
      // segment gapEnd lies below the code, and nothing is skipped.
      for (; c < gapEnd; ++c) SetWidthAt(c + 1, width);
    }
    // Codes without a glyph get a width but no entry in the map.
    if (glyph != 0) AddUnicodeToGlyphIndex(static_cast<uint16_t>(at), static_cast<uint16_t>(glyph));
  }
  SetFlags(flags);
  BuildFontDescriptorFlag();
  SetUnicodeFont(unicode && TextView(GetEncoding()) == u"cid");
}

// This and the following getters return the table values in font units, not scaled to thousandths
// like the metrics above, and 0 while the table has not been read.
uint16_t CTrueTypeFontMetrics::GetWinAscent() const { return m_ttFile && m_ttFile->os2 ? m_ttFile->os2->usWinAscent : 0; }
uint16_t CTrueTypeFontMetrics::GetWinDescent() const {
  return m_ttFile && m_ttFile->os2 ? m_ttFile->os2->usWinDescent : 0;
}
int16_t CTrueTypeFontMetrics::GetHheaAscender() const { return m_ttFile && m_ttFile->hhea ? m_ttFile->hhea->ascender : 0; }
int16_t CTrueTypeFontMetrics::GetHheaDescender() const {
  return m_ttFile && m_ttFile->hhea ? m_ttFile->hhea->descender : 0;
}
int16_t CTrueTypeFontMetrics::GetHheaLineGap() const { return m_ttFile && m_ttFile->hhea ? m_ttFile->hhea->lineGap : 0; }
