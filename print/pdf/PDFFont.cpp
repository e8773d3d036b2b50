/*
 * Writes a document's fonts as PDF objects, drawing on the metrics of each font entry.
 * CPDFFont::DumpData writes the common head of the font dictionary, then branches to a simple font
 * or to a Type0 font with one descendant. A dictionary first mentions its parts by object number
 * and, after its own "endobj", hands them the font entry and has them write themselves, since
 * indirect objects cannot nest. The font program comes after the descriptor, because writing the
 * descriptor is what decides whether a program object exists. Subset tags are drawn from a counter
 * shared by all fonts of the process.
 */
#include "print/pdf/PDFFont.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>
#include <string_view>

#include "print/pdf/OrvoPDFLib.h"
#include "print/report/PFException.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/TrueTypeFile.h"

// Starts at 0, so the first subset of the process is tagged "AAAAAA+". Only DumpUnicodeFont
// advances it, once for each subset written.
int CPDFFont::m_nUniqueCounter = 0;

namespace {

// Both names are compared without regard to case. They are kept out of the look-up of named
// encodings in DumpSimpleFont, which treats them separately.
constexpr std::string_view kWinAnsi1252 = "winansi1252";
constexpr std::string_view kFontSpecific = "fontspecific";
constexpr int kLastSingleByteCode = 255;

// The result has one unit for each byte of the text, so this relies on AnsiToUnicode never
// producing more units than there are bytes.
std::u16string Widen(const std::string& text) {
  std::u16string wide(text.size(), u'\0');
  COrvoPDFLib::AnsiToUnicode(text.c_str(), wide.data());
  return wide;
}

// Names from fonts and report files go into the file as names, so they are escaped.
std::string Name(std::string_view bytes) {
  std::string escaped;
  EscapePDFName(bytes, escaped);
  return escaped;
}
// Only the low byte of each unit survives the narrowing, and a null pointer gives an empty name.
std::string Name(const char16_t* text) { return Name(NarrowPDFText(text)); }

// A missing entry and an entry without metrics look the same to callers: both give null, on which
// the dumping methods below test.
CFontMetrics* MetricsOf(const CFontInformation* information) {
  return information ? information->GetFontMetrics() : nullptr;
}

bool Embedded(const CFontMetrics& metrics) { return metrics.GetFontEmbedding() != CFontMetrics::EmbedNone; }

// The codes of a simple font's widths array. A symbol font's codes carry the private-use high
// byte, which the single-byte codes of the PDF font drop. The codes are single bytes: the
// PostScript readers leave the last code one past them, which no simple font may name.
struct CodeRange {
  // Both ends are inclusive, so a range always holds at least one code.
  int first;
  int last;
};
// The widths array and the "/FirstChar" and "/LastChar" lines of the font dictionary both take
// their codes from here. They must agree, because a reader finds a width by its distance from the
// first code.
CodeRange SimpleFontCodes(const CFontMetrics& metrics) {
  int first = metrics.GetFirstChar();
  int last = metrics.GetLastChar();
  if (metrics.GetSymbolFont()) {
    // A symbol font running from 0xF020 to 0xF0FF becomes 32 to 255.
    first &= 0xFF;
    last &= 0xFF;
  }
  // The first code is limited before the last, because it is the lower bound of the next clamp,
  // and std::clamp is undefined when its lower bound exceeds the upper. A last code of 256 comes
  // out as 255, and one below the first is raised to the first.
  first = std::clamp(first, 0, kLastSingleByteCode);
  last = std::clamp(last, first, kLastSingleByteCode);
  return {first, last};
}

// The UCS-2 CMaps of the character collections, in collection order.
constexpr const char* kCollectionCMaps[] = {"UniGB-UCS2-H", "UniCNS-UCS2-H", "UniJIS-UCS2-H", "UniKS-UCS2-H",
                                            "Identity-H"};

}  // namespace

CFontMetrics* CPDFFontPart::Metrics() const { return MetricsOf(m_pFontInformation); }

// Each key is a complete dictionary line. The length and the bytes come from the same body, so
// "/Length" counts what is really written, after compression if there was any; callers that need
// the uncompressed size pass it as a key.
void CPDFFontPart::WriteStreamObject(const CPDFStreamBody& body, const std::vector<std::string>& keys) {
  // Comes before the object's first line, since the cross-reference table has to point at "N 0
  // obj".
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  if (body.IsCompressed()) WriteData("/Filter /FlateDecode");
  WriteData("/Length %d", body.GetLength());
  // The key goes through "%s" rather than serving as the format, so a percent sign in it would
  // stay plain text.
  for (const std::string& key : keys) WriteData("%s", key);
  WriteData(">>");
  WriteData("stream");
  WriteBinData(body.GetData(), body.GetLength());
  WriteData("endstream");
  WriteData("endobj");
}

// ---- widths, encoding ---------------------------------------------------------------------------

bool CPDFFontWidths::DumpData() {
  const CFontMetrics* metrics = Metrics();
  if (!metrics) return true;
  const CodeRange codes = SimpleFontCodes(*metrics);
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteDataInLine("[");
  for (int code = codes.first; code <= codes.last; ++code) {
    const unsigned width = metrics->GetWidthAt(code);
    // Each line ends with the width of a code that is a multiple of 16.
    if (code == codes.first || code % 16 != 0) {
      // The first code stays on the line even when it is a multiple of 16. With a first code of
      // 32, the first line holds the widths of 32 to 48 and the next those of 49 to 64.
      WriteDataInLine("%d ", width);
    } else {
      WriteData("%d", width);
    }
  }
  WriteData("]");
  WriteData("endobj");
  return true;
}

// The array starts at code 0 and gives names only, so a name's position is its code. An encoding
// set from the handler wins over the font's glyph names, and with neither source each code is
// written as ".notdef".
bool CPDFFontEncoding::DumpData() {
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /Encoding");
  WriteData("/Differences[0");
  for (int code = 0; code < CEncodingInformation::kCodeCount; ++code) {
    const char16_t* glyph = m_pEncoding ? m_pEncoding->GetCharNameAt(code)
                            : m_pGlyphNames ? m_pGlyphNames->GetCharNameAt(code)
                                            : u"";
    const std::string name = Name(glyph);
    // A code without a glyph name still needs an entry: leaving it out would shift the names of
    // all later codes down by one.
    WriteData("/%s", name.empty() ? ".notdef" : name);
  }
  WriteData("]");
  WriteData(">>");
  WriteData("endobj");
  return true;
}

// ---- font program, descriptor -------------------------------------------------------------------

bool CPDFFontFile::DumpData() {
  // Without metrics nothing is written. With metrics but no font data an empty stream still goes
  // out, because the descriptor has already referred to this object's number.
  CFontMetrics* metrics = Metrics();
  if (!metrics) return true;
  const CFontMetrics::FontType type = metrics->GetFontType();
  CFontData* data = metrics->GetFontData();
  // A face read from a collection holds the whole collection, which is no font program: the face
  // goes in as a font of its own.
  std::unique_ptr<CFontData> face;
  const CTrueTypeFile* tables = metrics->GetTTFile();
  if (type == CFontMetrics::TrueTypeFont && data && tables && CTrueTypeFile::IsCollection(*data)) {
    try {
      auto single = std::make_unique<CFontData>(data->GetLength(), true);
      // Copies into a separate object that replaces `data` only once the copy is complete, so an
      // exception leaves `data` on the font as it was read.
      tables->WriteSingleFont(*data, *single);
      face = std::move(single);
      // `data` now points into `face`, which is why `face` is declared outside this block and
      // lives until the stream is written.
      data = face.get();
    } catch (const CPFException&) {
      // The tables were checked against the data when the font was read; should copying still
      // fail, the font goes in as it was read rather than not at all.
    }
  }
  // Read after the possible switch to the single face, so both the stream and "/Length1" describe
  // the font that is embedded, not the collection.
  const int length = data ? data->GetLength() : 0;
  const CPDFStreamBody body(data ? data->GetData() : nullptr, length);
  std::vector<std::string> keys;
  if (type == CFontMetrics::Type1Font && data) {
    keys = {"/Length1 " + std::to_string(data->GetLength1()), "/Length2 " + std::to_string(data->GetLength2()),
            "/Length3 " + std::to_string(data->GetLength3())};
  } else if (type == CFontMetrics::OpenTypeFont) {
    keys = {"/Subtype /Type1C"};
  } else if (type == CFontMetrics::TrueTypeFont) {
    // The size before compression; "/Length" gives the size as stored.
    keys = {"/Length1 " + std::to_string(length)};
  }
  WriteStreamObject(body, keys);
  return true;
}

// Besides writing the dictionary, this settles whether there is a font program to write. It
// therefore has to run before DumpFontFile, which does nothing until a program object has been
// made here.
bool CPDFFontDescriptor::DumpData() {
  const CFontMetrics* metrics = Metrics();
  if (!metrics) return true;
  const CFontMetrics& m = *metrics;
  const CFontMetrics::FontType type = m.GetFontType();
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /FontDescriptor");
  WriteData("/Ascent %d", m.GetAscender());
  WriteData("/CapHeight %d", m.GetCapHeight());
  WriteData("/Descent %d", m.GetDescender());
  WriteData("/Flags %d", m.GetFlags());
  WriteData("/FontWeight %d", m.GetBold());
  WriteData("/FontBBox[%d %d %d %d]", static_cast<int>(m.GetBBoxLLX()), static_cast<int>(m.GetBBoxLLY()),
            static_cast<int>(m.GetBBoxURX()), static_cast<int>(m.GetBBoxURY()));
  const bool trueTypeName = type == CFontMetrics::TrueTypeFont || type == CFontMetrics::KnownFont;
  // The prefix already ends in "+", so a subset reads "AAAAAB+Name"; for other fonts it is empty.
  WriteData("/FontName /%s%s", m_strSubsetPrefix, Name(trueTypeName ? m.GetTTName() : m.GetBaseFont()));
  WriteData("/ItalicAngle %d", static_cast<int>(m.GetItalicAngle()));
  WriteData("/StemV %d", m.GetStemVW());
  WriteData("/MissingWidth 500");
  // Only the three program kinds have a key; a program object no key names would stand alone.
  const char* key = type == CFontMetrics::Type1Font      ? "FontFile"
                    : type == CFontMetrics::TrueTypeFont ? "FontFile2"
                    : type == CFontMetrics::OpenTypeFont ? "FontFile3"
                                                         : nullptr;
  // Both conditions are needed: an embedded font of a kind without a key gets no program object,
  // so no number is taken for one that would never be written.
  if (Embedded(m) && key) {
    if (!m_pFontFile) m_pFontFile = std::make_unique<CPDFFontFile>();
    m_pFontFile->SetFontInformation(m_pFontInformation);
    WriteData("/%s %d 0 R", key, m_pFontFile->GetObjectID());
  }
  WriteData(">>");
  WriteData("endobj");
  return true;
}

bool CPDFFontDescriptor::DumpFontFile() { return m_pFontFile ? m_pFontFile->DumpData() : true; }

// ---- text extraction ---------------------------------------------------------------------------

std::string CPDFToUnicodeStream::MakeCMap(const CFontMetrics& metrics) {
  // Glyph numbers are the source side of the map, because they are the codes a subset font's text
  // is written in. The character code is the target.
  std::vector<std::pair<uint16_t, uint16_t>> pairs;
  metrics.GetUsedGlyphCodes().ForEach([&](uint16_t glyph, uint16_t code) { pairs.emplace_back(glyph, code); });
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // A CMap block holds at most 100 mappings.
  constexpr std::size_t kBlock = 100;
  // An entry takes 14 characters and the terminator, as both numbers are 16 bits wide and print as
  // exactly four digits.
  char entry[24];
  // With 250 pairs the blocks hold 100, 100 and 50 mappings, each announcing its own count.
  // Without pairs the loop writes no block, and the CMap has only its frame.
  for (std::size_t from = 0; from < pairs.size(); from += kBlock) {
    const std::size_t to = std::min(pairs.size(), from + kBlock);
    cmap += std::to_string(to - from) + " beginbfchar\n";
    for (std::size_t i = from; i < to; ++i) {
      std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", pairs[i].first, pairs[i].second);
      cmap += entry;
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return cmap;
}

bool CPDFToUnicodeStream::DumpData() {
  const CFontMetrics* metrics = Metrics();
  if (!metrics) return true;
  const std::string cmap = MakeCMap(*metrics);
  WriteStreamObject(CPDFStreamBody(reinterpret_cast<const unsigned char*>(cmap.data()), static_cast<int>(cmap.size())),
                    {});
  return true;
}

// ---- CID fonts ----------------------------------------------------------------------------------

bool CPDFCIDToGIDStream::DumpData() {
  // Code c has its glyph number in bytes 2c and 2c + 1. Without metrics the map is still written,
  // all zeros, so that a reference to it has an object to find.
  auto map = std::make_unique<unsigned char[]>(kMapLength);  // zeros: codes without a glyph
  if (const CFontMetrics* metrics = Metrics()) metrics->ConvertAllCodesToGlyphIDs(map.get(), kMapLength);
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<< /Length %d >>", kMapLength);
  WriteData("stream");
  WriteBinData(map.get(), kMapLength);
  WriteData("endstream");
  WriteData("endobj");
  return true;
}

CPDFCIDFont::CPDFCIDFont() : m_pCIDToGIDMap(std::make_unique<CPDFCIDToGIDStream>()) {}

CPDFCIDFont::~CPDFCIDFont() = default;

// The parent font must have set the font entry, the descriptor and the CMap name, and for a subset
// the prefix, since all of them are written here. The descriptor is written from here too, but the
// font program is left to the parent.
bool CPDFCIDFont::DumpData() {
  CFontMetrics* metrics = Metrics();
  if (!metrics || !m_pFontDescriptor) return true;
  const CFontMetrics& m = *metrics;
  const CFontMetrics::FontEmbedding embedding = m.GetFontEmbedding();
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /Font");
  if (m_nFontType == CIDFontType2) {
    WriteData("/Subtype /CIDFontType2");
    // A bold weight asked of a program that is not itself bold: the viewer emboldens it.
    const bool emboldened = m.GetBold() >= 700 && !m.GetBoldFont();
    // With a weight of 700 and a program that is not bold, the name reads "/Name,Bold".
    WriteData(emboldened ? "/BaseFont /%s%s,Bold" : "/BaseFont /%s%s", m_strSubsetPrefix, Name(m.GetTTName()));
  } else {
    WriteData("/Subtype /CIDFontType0");
    WriteData("/BaseFont /%s-%s", Name(m.GetBaseFont()), Name(m_strCMap));
  }
  if (embedding == CFontMetrics::EmbedSubset) {
    // The codes of a subset are its own glyph numbers and belong to no character collection, so
    // the entry's collection is not consulted.
    WriteData("/CIDSystemInfo <</Registry(Adobe)/Ordering(UCS)/Supplement 0>>");
  } else {
    const CPDFCharCollName* collection = m_pFontInformation->GetCharCollNameAt(m.GetCharColl());
    std::string ordering;
    // The ordering stands inside a literal string, so it takes string escapes, not the "#" escapes
    // of a name. An entry without a collection is written as "Identity" with supplement 0.
    EscapePDFString(collection ? NarrowPDFText(collection->GetOrdering()) : std::string("Identity"), ordering);
    WriteData("/CIDSystemInfo <</Registry(Adobe)/Ordering(%s)/Supplement %d>>", ordering,
              collection ? collection->GetSupplement() : 0);
  }
  WriteData("/FontDescriptor %d 0 R", m_pFontDescriptor->GetObjectID());
  if (embedding == CFontMetrics::EmbedSubset) {
    // The glyphs of a subset are numbered from 0 without gaps, so one run starting at CID 0 lists
    // all their widths. Glyphs with widths 500, 600 and 700 give "/W [ 0 [500 600 700 ] ]".
    WriteData("/DW 0");
    WriteDataInLine("/W [ 0 [");
    const int used = m.GetUsedGlyphsCount();
    for (int glyph = 0; glyph < used; ++glyph) WriteDataInLine("%d ", m.GetWidthOfUsedGlyph(static_cast<uint16_t>(glyph)));
    WriteData("] ]");
  } else if (embedding == CFontMetrics::EmbedNone && m_strCMap == "GB-EUC-H") {
    // CIDs 1 to 95, 814 to 939, 7712 and 7716 are half an em wide. With no "/DW" written, the
    // others have the format's default width of 1000.
    WriteData("/W [ 1 95 500 814 939 500 7712 [ 500 ] 7716 [ 500 ] ]");
  } else if (embedding == CFontMetrics::EmbedWhole) {
    // A CID font made unnumbered has no map stream until a wholly embedded font needs one, so no
    // object number is spent on other fonts.
    if (!m_pCIDToGIDMap) m_pCIDToGIDMap = std::make_unique<CPDFCIDToGIDStream>();
    m_pCIDToGIDMap->SetFontInformation(m_pFontInformation);
    WriteData("/CIDToGIDMap %d 0 R", m_pCIDToGIDMap->GetObjectID());
  }
  WriteData(">>");
  WriteData("endobj");
  // Same condition as for the reference above, so the map is written exactly when the dictionary
  // names it, and only after that dictionary is closed.
  if (embedding == CFontMetrics::EmbedWhole) m_pCIDToGIDMap->DumpData();
  m_pFontDescriptor->SetFontInformation(m_pFontInformation);
  // The descriptor repeats the tag, so its font name carries the same prefix as the "/BaseFont" of
  // the font. An empty prefix clears an earlier one.
  m_pFontDescriptor->SetFontSubsetPrefix(m_strSubsetPrefix.c_str());
  return m_pFontDescriptor->DumpData();
}

// ---- the font -----------------------------------------------------------------------------------

CPDFFont::CPDFFont()
    : m_pEncoding(std::make_unique<CPDFFontEncoding>(true)),
      m_pFontDescriptor(std::make_unique<CPDFFontDescriptor>(true)),
      m_pWidths(std::make_unique<CPDFFontWidths>(true)),
      m_pCIDFont(std::make_unique<CPDFCIDFont>(true)) {}

CPDFFont::~CPDFFont() = default;

// Fills the tag from its last letter backwards. For 27, the remainder 1 gives "B" and the quotient
// 1 gives another "B", so the tag is "AAAABB+".
std::string CPDFFont::MakeSubsetTag(int counter) {
  constexpr int kLetters = 26;
  constexpr int kTagLength = 6;
  auto n = static_cast<unsigned>(counter);
  std::string tag(kTagLength, 'A');
  for (int i = kTagLength - 1; i >= 0; --i) {
    tag[static_cast<std::size_t>(i)] = static_cast<char>('A' + n % kLetters);
    n /= kLetters;
  }
  return tag + "+";
}

// An encoding name that is already set is kept, so calling this again changes nothing. The
// descendant's type has to be set beforehand, because it decides whether a CMap is chosen at all.
void CPDFFont::SetCJKEncodingScheme() {
  const CFontMetrics* metrics = MetricsOf(m_pFontInformation);
  if (!metrics || !m_pCIDFont || m_pCIDFont->GetFontType() != CPDFCIDFont::CIDFontType0 || !m_strEncoding.empty())
    return;
  // As an unsigned value a negative collection number becomes huge, so the single test against the
  // table's size covers both ends. Collection 2 gives "UniJIS-UCS2-H"; a number past the table
  // leaves the name empty.
  const auto collection = static_cast<std::size_t>(metrics->GetCharColl());
  if (collection < std::size(kCollectionCMaps)) m_strEncoding = kCollectionCMaps[collection];
}

bool CPDFFont::DumpData() {
  // A look-up record has no objects to write.
  CFontMetrics* metrics = MetricsOf(m_pFontInformation);
  // Only the constructor for document fonts creates the widths object, so its absence marks a
  // look-up record.
  if (!m_pWidths || !metrics) return true;
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /Font");
  // The dictionary is still open here; the chosen method adds the rest and closes it.
  return metrics->GetUnicodeFont() ? DumpUnicodeFont(*metrics) : DumpSimpleFont(*metrics);
}

// A base-14 font is written without widths, descriptor or program, since viewers have metrics for
// those fonts built in. For any other font these objects follow the dictionary that names them.
bool CPDFFont::DumpSimpleFont(CFontMetrics& m) {
  const CFontMetrics::FontType type = m.GetFontType();
  const bool base14 = m.GetBase14Font();
  if (type == CFontMetrics::Type1Font || type == CFontMetrics::OpenTypeFont) WriteData("/Subtype /Type1");
  if (type == CFontMetrics::TrueTypeFont) WriteData("/Subtype /TrueType");
  if (!base14) {
    const CodeRange codes = SimpleFontCodes(m);
    WriteData("/FirstChar %d", codes.first);
    WriteData("/LastChar %d", codes.last);
    WriteData("/Widths %d 0 R", m_pWidths->GetObjectID());
  }

  bool encodingObject = false;
  // Notes the reference as it is made, so the encoding object is written later if, and only if,
  // the dictionary points to it.
  auto referToEncoding = [&] {
    encodingObject = true;
    WriteData("/Encoding %d 0 R", m_pEncoding->GetObjectID());
  };
  if (!m_strEncoding.empty() && !EqualsIgnoringASCIICase(m_strEncoding, kWinAnsi1252) &&
      !EqualsIgnoringASCIICase(m_strEncoding, kFontSpecific)) {
    // The handler is asked first, then the font's own encoding name is tried, and WinAnsi is the
    // last resort.
    if (CEncodingInformation* encoding = m_pFontInformation->GetEncodingInformation(Widen(m_strEncoding).c_str())) {
      m_pEncoding->SetEncodingInformation(encoding);
      referToEncoding();
    } else if (EqualsIgnoringASCIICase(NarrowPDFText(m.GetEncoding()), m_strEncoding)) {
      // An encoding the handler does not list (a font read in code page 1250 while the handler
      // has only the built-in encodings): the font's own glyph names describe it.
      m_pEncoding->SetGlyphNamesOf(&m);
      referToEncoding();
    } else {
      WriteData("/Encoding /WinAnsiEncoding");
    }
  } else if (EqualsIgnoringASCIICase(NarrowPDFText(m.GetEncoding()), kWinAnsi1252)) {
    // A handler entry with a PDF name can be written as that name. One without needs an object
    // listing its glyphs. If neither this branch nor the one before applies, no "/Encoding" is
    // written and the font's built-in encoding holds.
    CEncodingInformation* encoding = m_pFontInformation->GetEncodingInformation(Widen(std::string(kWinAnsi1252)).c_str());
    if (encoding && *encoding->GetPDFName()) {
      WriteData("/Encoding /%s", Name(encoding->GetPDFName()));
    } else if (encoding) {
      m_pEncoding->SetEncodingInformation(encoding);
      referToEncoding();
    } else {
      WriteData("/Encoding /WinAnsiEncoding");
    }
  }

  // Must be the number under which content streams select the font.
  WriteData("/Name /F%d", m_nFontNumber);
  WriteData("/BaseFont /%s", type == CFontMetrics::Type1Font ? Name(m_strBaseFont) : Name(m.GetTTName()));
  if (!base14) WriteData("/FontDescriptor %d 0 R", m_pFontDescriptor->GetObjectID());
  WriteData(">>");
  WriteData("endobj");

  if (!base14) {
    m_pWidths->SetFontInformation(m_pFontInformation);
    // The same font entry served for "/FirstChar" and "/LastChar" above, so the array has as many
    // widths as they promise.
    m_pWidths->DumpData();
    m_pFontDescriptor->SetFontInformation(m_pFontInformation);
    m_pFontDescriptor->DumpData();
  }
  if (encodingObject) m_pEncoding->DumpData();
  if (base14) return true;
  // Follows the descriptor's own DumpData, which created the program object and gave it its
  // number.
  if (Embedded(m)) m_pFontDescriptor->DumpFontFile();
  return true;
}

// Runs when the file is closed. The subset has to be made first, because the widths, the CMap and
// the font program all describe its glyph numbering.
bool CPDFFont::DumpUnicodeFont(CFontMetrics& m) {
  const bool subset = m.GetFontEmbedding() == CFontMetrics::EmbedSubset;
  if (subset) {
    // Every page has used the font by now: the subset holds each glyph the document shows.
    m.CreateSubsetFont();
    m_strSubsetTag = MakeSubsetTag(m_nUniqueCounter++);
  }
  WriteData("/Subtype /Type0");
  WriteData("/Name /F%d", m_nFontNumber);
  // A font that is not CJK keeps the descendant's default type, CIDFontType2.
  if (m.GetCJKFont()) {
    m_pCIDFont->SetFontType(m.GetFontType() == CFontMetrics::CJKFont ? CPDFCIDFont::CIDFontType0
                                                                     : CPDFCIDFont::CIDFontType2);
  }
  // Has to stand between the choice of the descendant's type, which it tests, and the names below,
  // which use the CMap it may fill in.
  SetCJKEncodingScheme();
  if (m_pCIDFont->GetFontType() == CPDFCIDFont::CIDFontType2) {
    WriteData("/BaseFont /%s%s", m_strSubsetTag, Name(m.GetTTName()));
  } else {
    WriteData("/BaseFont /%s-%s", Name(m_strBaseFont), Name(m_strEncoding));
  }
  // An encoding name counts as a CMap only for a CJK font; other fonts take the scheme from their
  // metrics.
  const bool ownCMap = m.GetCJKFont() && !m_strEncoding.empty();
  WriteData("/Encoding /%s", ownCMap ? Name(m_strEncoding) : Name(m.GetEncodingScheme()));
  WriteData("/DescendantFonts [%d 0 R]", m_pCIDFont->GetObjectID());
  // The codes of a subset are glyph numbers of its own, which say nothing about the characters.
  const bool toUnicode = subset && m_pCIDFont->GetFontType() == CPDFCIDFont::CIDFontType2;
  if (toUnicode) {
    if (!m_pToUnicode) m_pToUnicode = std::make_unique<CPDFToUnicodeStream>();
    m_pToUnicode->SetFontInformation(m_pFontInformation);
    WriteData("/ToUnicode %d 0 R", m_pToUnicode->GetObjectID());
  }
  WriteData(">>");
  WriteData("endobj");

  // The descendant reads everything set here while it writes itself, so all of it must be in place
  // before its DumpData.
  m_pCIDFont->SetFontInformation(m_pFontInformation);
  m_pCIDFont->SetFontDescriptor(m_pFontDescriptor.get());
  m_pCIDFont->SetEncoding(m_strEncoding.c_str());
  if (subset) m_pCIDFont->SetFontSubsetPrefix(m_strSubsetTag.c_str());
  m_pCIDFont->DumpData();
  // The descendant has written the descriptor by now, so the program object exists if the font
  // needs one.
  if (Embedded(m)) m_pFontDescriptor->DumpFontFile();
  // The dictionary took this stream's number under the same flag, so the reference and the object
  // appear together.
  if (toUnicode) m_pToUnicode->DumpData();
  return true;
}
