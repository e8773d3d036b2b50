/*
 * Fills font metrics from Type 1 font files: AFM text, binary PFM, and the font program itself as
 * PFB or PFA. Each public reader opens the file through OpenForReading, loads it whole into memory
 * and closes it before parsing, so the parsers work on bytes and offsets alone. The AFM parsers
 * share one AfmReader and must run in file order, because each starts at the word where the one
 * before stopped. The PFB and PFA parsers instead split the program into three parts and add up a
 * length for each. Damaged input leaves through Raise, which does not return.
 */
#include "print/report/fonts/PostscriptFontMetrics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "print/report/Conversions.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/fonts/EncodingTables.h"
#include "print/report/TextChars.h"
#include "print/report/fonts/FontData.h"

using orvoreport::HexValue;
using orvoreport::IsHexDigit;
using orvoreport::TextView;

namespace {

// The AFM keywords in table order; the position is the keyword's number.
constexpr const char16_t* kAfmKeywords[] = {
    u"Ascender",       u"B",
    u"C",              u"CC",
    u"CapHeight",      u"CharWidth",
    u"Characters",     u"CharacterSet",
    u"Comment",        u"Descender",
    u"EncodingScheme", u"EndCharMetrics",
    u"EndComposites",  u"EndFontMetrics",
    u"EndKernData",    u"EndKernPairs",
    u"EndTrackKern",   u"FamilyName",
    u"FontBBox",       u"FontName",
    u"FullName",       u"IsFixedPitch",
    u"ItalicAngle",    u"KP",
    u"KPX",            u"L",
    u"N",              u"Notice",
    u"PCC",            u"StartCharMetrics",
    u"StartComposites", u"StartFontMetrics",
    u"StartKernData",  u"StartKernPairs",
    u"StartTrackKern", u"StdHW",
    u"StdVW",          u"TrackKern",
    u"UnderlinePosition", u"UnderlineThickness",
    u"Version",        u"W",
    u"WX",             u"Weight",
    u"XHeight",
};
static_assert(std::size(kAfmKeywords) == 45);

// The enumerators must follow the table's order exactly, since a keyword's index is cast to
// nothing and compared directly: "Ascender" is 0, "B" is 1. The assertion above checks only the
// table's length, so a keyword added there needs its enumerator at the same place here.
enum AfmKey {
  kNoKey = -1,
  kAscender, kB, kC, kCC, kCapHeight, kCharWidth, kCharacters, kCharacterSet, kComment, kDescender,
  kEncodingScheme, kEndCharMetrics, kEndComposites, kEndFontMetrics, kEndKernData, kEndKernPairs,
  kEndTrackKern, kFamilyName, kFontBBox, kFontName, kFullName, kIsFixedPitch, kItalicAngle, kKP, kKPX,
  kL, kN, kNotice, kPCC, kStartCharMetrics, kStartComposites, kStartFontMetrics, kStartKernData,
  kStartKernPairs, kStartTrackKern, kStdHW, kStdVW, kTrackKern, kUnderlinePosition, kUnderlineThickness,
  kVersion, kW, kWX, kWeight, kXHeight,
};

// More character-metrics entries than any font can have codes: a larger count is a damaged file,
// not a reason to make millions of empty records.
constexpr int kMaxCharMetrics = 65536;
// The AFM width for codes without a glyph when the file describes no "space".
constexpr int kDefaultWidth = 250;
constexpr uint16_t kPfmWidthDefault = 250;
// Covers the fixed header fields ReadPFM reads, the last of them two bytes at 181, and ends where
// the device name must start.
constexpr std::size_t kPfmMinimumSize = 199;

[[noreturn]] void Raise(const char16_t* key) { CPFExceptionHandler::GetInstance().ThrowException(key); }


// Closes the file on every way out of a read.
class FileHandleGuard {
 public:
  // Holds a reference, so closing also resets the caller's variable to -1. OpenForReading refuses
  // to open while the member is anything else.
  explicit FileHandleGuard(int& handle) : m_handle(handle) {}
  ~FileHandleGuard() { Close(); }
  FileHandleGuard(const FileHandleGuard&) = delete;
  FileHandleGuard& operator=(const FileHandleGuard&) = delete;
  void Close() {
    if (m_handle != -1) ::close(m_handle);
    m_handle = -1;
  }

 private:
  int& m_handle;
};

// The whole file behind the handle; "ReadFileFailure" when its size cannot be found or a read fails.
std::vector<unsigned char> ReadAll(int handle) {
  // Seeking to the end yields the size, and the second seek rewinds for the read. The INT_MAX
  // limit lets later code cast sizes and counts to int.
  const off_t size = ::lseek(handle, 0, SEEK_END);
  if (size < 0 || size > INT_MAX || ::lseek(handle, 0, SEEK_SET) != 0) Raise(PFKey::ReadFileFailure);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // A read may deliver less than asked for, so the loop continues behind what has arrived. Getting
  // 0 before the buffer is full means the file became shorter, which counts as a failure.
  while (done < bytes.size()) {
    const ssize_t got = ::read(handle, bytes.data() + done, bytes.size() - done);
    if (got <= 0) Raise(PFKey::ReadFileFailure);
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

// Reads an optional sign and the digits after it and ignores the rest: "-12.7" gives -12, while an
// empty word or one without leading digits gives 0. Larger magnitudes stop at INT_MAX, before the
// sum could overflow.
int LeadingInt(std::u16string_view word) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == u'-' || word[i] == u'+')) negative = word[i++] == u'-';
  long long value = 0;
  for (; i < word.size() && word[i] >= u'0' && word[i] <= u'9'; ++i) {
    value = value * 10 + (word[i] - u'0');
    if (value > INT_MAX) {
      value = INT_MAX;
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

bool IsPfaSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Puts the bytes together low one first, whatever the machine's own byte order or the pointer's
// alignment: FA 00 gives 250.
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

AFMKeys::AFMKeys() {
  for (int i = 0; i < static_cast<int>(std::size(kAfmKeywords)); ++i) m_keys.emplace(kAfmKeywords[i], i);
}

AFMKeys::~AFMKeys() = default;

namespace {

// One table for every reader: a font list makes metrics for each of its built-in fonts.
const AFMKeys& KeywordTable() {
  // Built on the first call and constant afterwards, so all readers can share it.
  static const AFMKeys keys;
  return keys;
}

}  // namespace

// The -1 for an unknown word equals kNoKey and falls into the default branch of the parsers'
// switches.
int AFMKeys::GetKeyNumber(const char16_t* keyword) const {
  const auto found = m_keys.find(TextView(keyword));
  return found == m_keys.end() ? -1 : found->second;
}

// The word and line reader of an AFM file; each byte is one character.
class CPostscriptFontMetrics::AfmReader {
 public:
  // Keeps references only: the bytes and the table must outlive the reader.
  AfmReader(const std::vector<unsigned char>& bytes, const AFMKeys& keys) : m_bytes(bytes), m_keys(keys) {}

  // The next word; empty at the end of the file. Separators before it are skipped; the character
  // that ends it stays for the next read, except ":", which is consumed (and is a word of its own
  // where a word should start).
  const std::u16string& Word() {
    // The returned reference is to this one buffer, which the next Word, Key, Int or Real
    // overwrites. A caller that needs two words at once has to copy the first.
    m_word.clear();
    while (m_pos < m_bytes.size() && IsWordSkip(m_bytes[m_pos])) ++m_pos;
    if (m_pos >= m_bytes.size()) return m_word;
    if (m_bytes[m_pos] == ':') {
      ++m_pos;
      m_word = u":";
      return m_word;
    }
    // A comma is skipped before a word but does not end one, so "a,b" is a single word.
    for (; m_pos < m_bytes.size() && !IsWordEnd(m_bytes[m_pos]); ++m_pos) {
      // Characters beyond the limit are consumed but dropped; a long word is cut short and its
      // tail does not turn up as the next word.
      if (m_word.size() < kBufferSize - 1) m_word += static_cast<char16_t>(m_bytes[m_pos]);
    }
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == ':') ++m_pos;
    return m_word;
  }
  int Key() { return m_keys.GetKeyNumber(Word().c_str()); }
  int Int() { return LeadingInt(Word()); }
  float Real() { return StringToFloat(Word().c_str()); }

  // The rest of the line after blanks and tabs; its line end stays. Nothing when the file ends
  // before a line end.
  const std::u16string& Line() {
    m_line.clear();
    while (m_pos < m_bytes.size() && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t')) ++m_pos;
    for (; m_pos < m_bytes.size() && m_bytes[m_pos] != '\r' && m_bytes[m_pos] != '\n'; ++m_pos) {
      if (m_line.size() < kBufferSize - 1) m_line += static_cast<char16_t>(m_bytes[m_pos]);
    }
    if (m_pos >= m_bytes.size()) m_line.clear();
    return m_line;
  }

 private:
  static bool IsWordSkip(unsigned char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == ',' || c == '\t' || c == ';';
  }
  static bool IsWordEnd(unsigned char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == ':' || c == ';';
  }

  const std::vector<unsigned char>& m_bytes;
  const AFMKeys& m_keys;
  std::size_t m_pos = 0;
  std::u16string m_word;
  std::u16string m_line;
};

CPostscriptFontMetrics::CPostscriptFontMetrics() = default;
CPostscriptFontMetrics::~CPostscriptFontMetrics() = default;

void CPostscriptFontMetrics::OpenForReading(const char16_t* path) {
  // Only one file can be open at a time: a handle other than -1 is refused instead of being
  // overwritten and lost.
  if (TextView(path).empty() || m_fileHandle != -1) Raise(PFKey::WrongParameter);
  m_fileHandle = ::open(platform::PathFromUtf16(TextView(path)).c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fileHandle == -1) Raise(PFKey::ReadFileFailure);
}

// ------------------------------------------------------------------------------------------ AFM

void CPostscriptFontMetrics::ReadAFM(const char16_t* path) {
  OpenForReading(path);
  std::vector<unsigned char> bytes;
  {
    // The inner block ends the guard before parsing starts, so the handle is closed and back at -1
    // whatever the parsers raise later.
    FileHandleGuard guard(m_fileHandle);
    bytes = ReadAll(m_fileHandle);
  }
  InitFontInformation();
  SetWinAnsiEncoding();  // the glyph names the widths are looked up by
  SetFontType(Type1Font);
  // A second file read into these metrics describes its own characters only.
  RemoveAllFontCharMetricsInfo();
  AfmReader reader(bytes, KeywordTable());
  // The header parser stops right behind StartCharMetrics, where the next one expects the entry
  // count.
  ReadAFMHeader(reader);
  ReadAFMCharMetrics(reader);
  SkipAFMTrailer(reader);
  // Has to come before SetAFMWidths, which decides by the scheme whether widths are assigned by
  // code or by glyph name.
  if (TextView(GetEncodingScheme()).empty()) SetEncodingScheme(orvoreport::fonts::kFontSpecificPDFName);
  if (GetFontCharMetricsCount() == 0) Raise(PFKey::NoCharMetrics);
  SetAFMWidths();
  BuildFontDescriptorFlag();
}

void CPostscriptFontMetrics::ReadAFMHeader(AfmReader& reader) {
  // Kept until the header is complete, because StdVW may come after Weight and the stem width is
  // estimated only when none is set.
  std::u16string weight;
  bool endedByKeyword = false;
  while (!endedByKeyword) {
    const std::u16string& word = reader.Word();
    if (word.empty()) break;
    switch (KeywordTable().GetKeyNumber(word.c_str())) {
      case kAscender: SetAscender(reader.Int()); break;
      case kCapHeight: SetCapHeight(reader.Int()); break;
      case kDescender: SetDescender(reader.Int()); break;
      case kXHeight: SetXHeight(reader.Int()); break;
      case kStdHW: SetStemHW(reader.Int()); break;
      case kStdVW: SetStemVW(reader.Int()); break;
      case kUnderlinePosition: SetUnderlinePosition(reader.Int()); break;
      case kUnderlineThickness: SetUnderlineThickness(reader.Int()); break;
      case kItalicAngle: SetItalicAngle(reader.Real()); break;
      case kFontBBox:
        // The four values are read in the file's order: left, bottom, right, top.
        SetBBoxLLX(reader.Real());
        SetBBoxLLY(reader.Real());
        SetBBoxURX(reader.Real());
        SetBBoxURY(reader.Real());
        break;
      case kFontName: SetBaseFont(reader.Word().c_str()); break;
      case kEncodingScheme: {
        const std::u16string& scheme = reader.Word();
        SetEncodingScheme(scheme == u"StandardEncoding" ? u"AdobeStandardEncoding" : scheme.c_str());
        break;
      }
      // Any word but "false" counts as fixed pitch.
      case kIsFixedPitch: SetFixedPitch(reader.Word() != u"false"); break;
      // The two numbers are consumed but not kept; the keyword alone marks the font as fixed
      // pitch.
      case kCharWidth:
        reader.Word();
        reader.Word();
        SetFixedPitch(true);
        break;
      case kCharacters:
      case kCharacterSet:
      case kStartFontMetrics: reader.Word(); break;
      // Free text is taken as a whole line. Read word by word, it would reach the default branch
      // and raise.
      case kComment:
      case kFamilyName:
      case kFullName:
      case kNotice:
      case kVersion: reader.Line(); break;
      case kWeight: weight = reader.Line(); break;
      // When EndFontMetrics ends the header and nothing follows, the count read next is an empty
      // word and so 0, and ReadAFM raises NoCharMetrics.
      case kStartCharMetrics:
      case kEndFontMetrics: endedByKeyword = true; break;
      // Raises for unknown words and also for known ones that have no place in the header, such as
      // KPX.
      default: Raise(PFKey::WrongGlobalIndentifier);
    }
  }
  // A stem width other than 0 stays. Otherwise the weight picks one by exact comparison of the
  // whole line: "Bold" gives 165, while "Medium", no weight, or "Bold" with a trailing blank gives
  // 109.
  if (!endedByKeyword || GetStemVW() != 0) return;
  static constexpr std::pair<std::u16string_view, int> kStems[] = {
      {u"Light", 71}, {u"SemiBold", 135}, {u"Bold", 165}, {u"ExtraBold", 201}, {u"Black", 241}};
  int stem = 109;
  for (const auto& [name, value] : kStems) {
    if (weight == name) stem = value;
  }
  SetStemVW(stem);
}

void CPostscriptFontMetrics::ReadAFMCharMetrics(AfmReader& reader) {
  const int count = reader.Int();
  if (count <= 0) return;
  if (count > kMaxCharMetrics) Raise(PFKey::TooManyCharacterCodes);
  // All announced records are made and added up front, and this vector merely indexes them. If the
  // file has fewer C entries than announced, the remaining records stay in the list unfilled.
  std::vector<CFontCharMetricsInfo*> entries(static_cast<std::size_t>(count));
  for (CFontCharMetricsInfo*& entry : entries) {
    entry = new CFontCharMetricsInfo;
    AddFontCharMetricsInfo(entry);
  }
  // Fields that come before the first C land in record 0 instead of going through an unset
  // pointer; the first C then selects that same record.
  CFontCharMetricsInfo* current = entries[0];
  int started = 0;
  for (;;) {
    const std::u16string& word = reader.Word();
    if (word.empty()) return;
    switch (KeywordTable().GetKeyNumber(word.c_str())) {
      case kC:
        // The announced count is a hard limit: with a count of 2 the third C raises before the
        // vector is read past its end.
        if (started >= count) Raise(PFKey::TooManyCharacterCodes);
        current = entries[static_cast<std::size_t>(started++)];
        current->SetCharCode(reader.Int());
        break;
      case kWX: current->SetWX(reader.Int()); break;
      case kW:
        current->SetWX(reader.Int());
        current->SetWY(reader.Int());
        break;
      case kN: current->SetCharName(reader.Word().c_str()); break;
      case kB: {
        // Read into locals because C++ leaves the evaluation order of call arguments open; four
        // reads inside the call could swap the edges.
        const int left = reader.Int();
        const int bottom = reader.Int();
        const int right = reader.Int();
        const int top = reader.Int();
        current->SetBBox(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                         static_cast<float>(top));
        break;
      }
      case kL: {
        // A copy, not a reference: the second Word in the next statement reuses the reader's
        // buffer and would overwrite the successor's name.
        const std::u16string successor = reader.Word();
        current->AddLigature(successor.c_str(), reader.Word().c_str());
        break;
      }
      case kComment: reader.Line(); break;
      case kEndCharMetrics:
      case kEndFontMetrics: return;
      default: Raise(PFKey::WrongGlobalIndentifier);
    }
  }
}

void CPostscriptFontMetrics::SkipAFMTrailer(AfmReader& reader) {
  // Kerning and composite characters are not kept: each block is passed over to its end.
  auto skipTo = [&reader](std::initializer_list<int> ends) {
    // Passes over words until one of the given keywords. The lists also name the enclosing end
    // keywords, so a block without its own end stops at EndKernData or EndFontMetrics instead of
    // running on to the end of the file.
    for (;;) {
      const std::u16string& word = reader.Word();
      if (word.empty()) return;
      const int key = KeywordTable().GetKeyNumber(word.c_str());
      if (std::find(ends.begin(), ends.end(), key) != ends.end()) return;
    }
  };
  for (;;) {
    const std::u16string& word = reader.Word();
    if (word.empty()) return;
    switch (KeywordTable().GetKeyNumber(word.c_str())) {
      case kStartKernData:
      case kEndKernData: break;
      case kStartKernPairs:
        // With a count of 0 nothing is skipped; an EndKernPairs that follows then reaches the
        // default branch and ends the trailer.
        if (reader.Int() > 0) skipTo({kEndKernPairs, kEndKernData, kEndFontMetrics});
        break;
      case kStartTrackKern:
        if (reader.Int() > 0) skipTo({kEndTrackKern, kEndKernData, kEndFontMetrics});
        break;
      case kStartComposites:
        if (reader.Int() > 0) skipTo({kEndComposites, kEndFontMetrics});
        break;
      // Unlike the header and the character metrics, the trailer does not raise on other words;
      // reading just stops.
      default: return;
    }
  }
}

// Gives every code a default width first and then overwrites those whose glyph is known, so no
// code keeps a width from an earlier file.
void CPostscriptFontMetrics::SetAFMWidths() {
  int defaultWidth = kDefaultWidth;
  for (int i = 0; i < GetFontCharMetricsCount(); ++i) {
    const CFontCharMetricsInfo* entry = GetFontCharMetricsAt(i);
    if (std::u16string_view(entry->GetCharName()) == u"space") {
      defaultWidth = entry->GetWX();
      break;
    }
  }
  for (int code = 0; code < kSingleByteCodes; ++code) SetWidthAt(code, static_cast<uint16_t>(defaultWidth));
  if (TextView(GetEncodingScheme()) == orvoreport::fonts::kFontSpecificPDFName) {
    // A symbol font's glyph names are no WinAnsi names: its codes say where each glyph sits.
    bool set[kSingleByteCodes] = {};
    for (int i = 0; i < GetFontCharMetricsCount(); ++i) {
      const CFontCharMetricsInfo* entry = GetFontCharMetricsAt(i);
      const int code = entry->GetCharCode();
      // Skips glyphs without a code in the single-byte range, such as those listed with -1. Where
      // two entries share a code, the first one counts.
      if (code < 0 || code >= kSingleByteCodes || set[code]) continue;
      set[code] = true;
      SetWidthAt(code, static_cast<uint16_t>(entry->GetWX()));
    }
    return;
  }
  // Spares a search through all entries for each code. The keys are views of the names held by the
  // entries, so the entries must not change while the map is in use. try_emplace keeps the first
  // width of a repeated name.
  std::unordered_map<std::u16string_view, int> widthOfName;
  for (int i = 0; i < GetFontCharMetricsCount(); ++i) {
    const CFontCharMetricsInfo* entry = GetFontCharMetricsAt(i);
    widthOfName.try_emplace(entry->GetCharName(), entry->GetWX());
  }
  for (int code = 0; code < kSingleByteCodes; ++code) {
    // The name comes from the WinAnsi encoding set in ReadAFM. Codes without a name, or whose
    // glyph the file lacks, keep the default width.
    const std::u16string_view name = GetCharNameAt(code);
    if (name.empty()) continue;
    const auto found = widthOfName.find(name);
    if (found != widthOfName.end()) SetWidthAt(code, static_cast<uint16_t>(found->second));
  }
}

// ------------------------------------------------------------------------------------------ PFM

void CPostscriptFontMetrics::ReadPFM(const char16_t* path) {
  OpenForReading(path);
  std::vector<unsigned char> file;
  {
    FileHandleGuard guard(m_fileHandle);
    file = ReadAll(m_fileHandle);
  }
  const unsigned char* p = file.data();
  const std::size_t size = file.size();
  static constexpr std::string_view kDevice = "PostScript";
  // Tests a range without adding offset and count, which come from the file. The offset is
  // compared first, so the subtraction cannot wrap: with size 700, offset 690 and count 20, 20
  // exceeds the remaining 10 and the range is refused.
  auto holds = [size](uint64_t offset, uint64_t count) { return offset <= size && count <= size - offset; };
  // The order matters: the size test must come first, as the version and the device name are read
  // only once their bytes are known to exist.
  if (!holds(0, kPfmMinimumSize) || (Le16(p) != 0x0100 && Le16(p) != 0x0200) || !holds(199, kDevice.size()) ||
      std::string_view(reinterpret_cast<const char*>(p + 199), kDevice.size()) != kDevice)
    Raise(PFKey::IncorrectPFMFile);
  const int first = p[95];
  const int last = p[96];
  const uint32_t extentOffset = Le32(p + 123);
  const uint32_t driverOffset = Le32(p + 139);
  // The width table takes two bytes per code: codes 32 to 255 need 224 entries, or 448 bytes. For
  // the name only the start is checked here; its length is bounded where it is read.
  if (last < first || !holds(extentOffset, 2ull * static_cast<unsigned>(last - first + 1)) || driverOffset >= size)
    Raise(PFKey::IncorrectPFMFile);
  const int family = p[90] & 0xF0;
  // Family 0x50 is treated as charset 2 whatever the charset byte says.
  const int charset = family == 0x50 ? 2 : p[85];
  if (charset != 0 && charset != 2) Raise(PFKey::IncorrectPFMFile);

  // The checks that reject a file all stand above this line, so a refused PFM leaves the earlier
  // metrics untouched.
  InitFontInformation();
  SetFontType(Type1Font);
  SetAscender(Le16(p + 74));
  // The slant is signed and in tenths of a degree: -120 becomes -12.0. It is used only if the
  // italic byte is set.
  const int16_t slant = static_cast<int16_t>(Le16(p + 169));
  SetItalicAngle(p[80] != 0 ? static_cast<float>(slant) / 10 : 0.0f);
  // Estimates the stem width from the weight: 400 gives 6.15 squared plus 50, cut to 87, and 700
  // gives 165.
  const float quotient = static_cast<float>(Le16(p + 83)) / 65;
  SetStemVW(static_cast<int>(quotient * quotient + 50));
  if (charset == 0) {
    SetWinAnsiEncoding();
    SetEncodingScheme(u"AdobeStandardEncoding");
  } else {
    SetEncoding(orvoreport::fonts::kFontSpecificName);
    SetEncodingScheme(orvoreport::fonts::kFontSpecificPDFName);
  }
  int flags = GetFlags();
  if (family == 0x10) flags |= 2;
  if (family == 0x40) flags |= 8;
  SetFlags(flags);
  const int maxWidth = Le16(p + 93);
  // The name runs to its zero or to the end of the file.
  const auto* nameStart = reinterpret_cast<const char*>(p + driverOffset);
  const std::string name(nameStart, strnlen(nameStart, size - driverOffset));
  // One element more than the name has bytes, for the closing zero.
  std::vector<char16_t> wide(name.size() + 1);
  AnsiToUnicode(name.c_str(), wide.data(), wide.size());
  SetBaseFont(wide.data());
  SetCapHeight(static_cast<int16_t>(Le16(p + 161)));
  SetXHeight(static_cast<int16_t>(Le16(p + 163)));
  // The file holds the depth as a positive number, so 212 becomes -212. The negation is done in
  // int, where even -32768 fits, and a result above the base line is set to 0.
  const int descender = -static_cast<int16_t>(Le16(p + 167));
  SetDescender(descender > 0 ? 0 : descender);
  SetUnderlinePosition(-static_cast<int16_t>(Le16(p + 179)));
  SetUnderlineThickness(static_cast<int16_t>(Le16(p + 181)));

  // Codes outside first to last keep this width; the loop below overwrites the others.
  for (int code = 0; code < kSingleByteCodes; ++code) SetWidthAt(code, kPfmWidthDefault);
  bool equal = true;
  const uint16_t firstWidth = Le16(p + extentOffset);
  for (int code = first; code <= last; ++code) {
    const uint16_t width = Le16(p + extentOffset + 2 * static_cast<std::size_t>(code - first));
    SetWidthAt(code, width);
    equal = equal && width == firstWidth;
  }
  // Only ever switches fixed pitch on. A range of a single code counts as equal too.
  if (equal) SetFixedPitch(true);

  // The box is put together from other fields, so ascender and descender must be set before this
  // point.
  SetBBoxLLX(-200);
  SetBBoxLLY(static_cast<float>(GetDescender()));
  SetBBoxURX(static_cast<float>(maxWidth));
  SetBBoxURY(static_cast<float>(GetAscender()));
  if (GetBBoxURY() < GetBBoxLLY()) SetBBoxURY(GetBBoxLLY() + 200);
  if (GetBBoxURX() < GetBBoxLLX()) SetBBoxURX(1000);
  BuildFontDescriptorFlag();
}

// ---------------------------------------------------------------------------------- PFB and PFA

void CPostscriptFontMetrics::ReadPFBPFA(const char16_t* path) {
  OpenForReading(path);
  std::vector<unsigned char> file;
  {
    FileHandleGuard guard(m_fileHandle);
    file = ReadAll(m_fileHandle);
  }
  // The file's size is an upper bound for what either parser adds: PFB drops its segment headers,
  // and PFA turns two hex digits into one byte and does not lengthen line ends.
  SetFontData(new CFontData(static_cast<int>(file.size()), false), true);
  // The marker byte 0x80 selects PFB. An empty file goes to ReadPFA, which returns at once.
  if (!file.empty() && file[0] == 0x80)
    ReadPFB(file.data(), file.size());
  else
    ReadPFA(file.data(), file.size());
}

void CPostscriptFontMetrics::ReadPFB(const unsigned char* bytes, std::size_t size) {
  // Clear text, binary part, trailer: segments of one kind in a row are one part.
  enum Part { ClearText, Binary, Trailer } part = ClearText;
  CFontData* data = GetFontDataOfFont();
  std::size_t pos = 0;
  while (pos < size) {
    // Both the marker and the type byte must exist before they are read; the six-byte header is
    // checked once the type is known, because the end segment has no length.
    if (bytes[pos] != 0x80 || size - pos < 2) Raise(PFKey::IncorrectPFAPFBFile);
    const int type = bytes[pos + 1];
    // Bytes after the end segment are ignored. A file that stops exactly after a complete segment
    // is accepted without one.
    if (type == 3) return;
    if ((type != 1 && type != 2) || size - pos < 6) Raise(PFKey::IncorrectPFAPFBFile);
    const uint32_t length = Le32(bytes + pos + 2);
    pos += 6;
    if (length > size - pos || length > INT_MAX) Raise(PFKey::IncorrectPFAPFBFile);
    const int count = static_cast<int>(length);
    // Text before any binary segment is part one, text after it part three. Types 1, 2, 2, 1 with
    // lengths 100, 300, 200, 530 give 100, 500 and 530. A binary segment after the trailer raises.
    if (type == 2) {
      if (part == Trailer) Raise(PFKey::IncorrectPFAPFBFile);
      part = Binary;
      data->AddToLength2(count);
    } else if (part == ClearText) {
      data->AddToLength1(count);
    } else {
      part = Trailer;
      data->AddToLength3(count);
    }
    if (count > 0) data->AddFontMemData(bytes + pos, count);
    pos += length;
  }
}

// Walks the text line by line. Clear text and trailer are stored as they stand apart from leading
// blanks and line ends, and the lines in between are decoded from hex.
void CPostscriptFontMetrics::ReadPFA(const unsigned char* bytes, std::size_t size) {
  enum Part { ClearText, Binary, Trailer } part = ClearText;
  static constexpr std::string_view kEexec = "currentfile eexec";
  CFontData* data = GetFontDataOfFont();
  std::vector<unsigned char> decoded;
  std::size_t pos = 0;
  for (;;) {
    while (pos < size && (bytes[pos] == ' ' || bytes[pos] == '\t')) ++pos;
    std::size_t end = pos;
    while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    if (end >= size) return;  // a last line without a line end is not read
    const std::string_view line(reinterpret_cast<const char*>(bytes + pos), end - pos);
    // A carriage return with its line feed counts as one line end; either alone counts as well.
    pos = end + (bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n' ? 2 : 1);

    // A line of zeros only starts the trailer. The test stands before the hex branch so that this
    // line is stored as text and not decoded to zero bytes.
    if (!line.empty() && line.find_first_not_of('0') == std::string_view::npos) part = Trailer;
    if (part == Binary) {
      decoded.clear();
      // Holds the first digit of a pair, or -1 when none is waiting: "4A 6f" gives the bytes 4A
      // and 6F. Pairs do not continue across lines.
      int high = -1;
      for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPfaSpace(byte)) continue;
        if (!IsHexDigit(byte)) Raise(PFKey::IncorrectPFAPFBFile);
        if (high < 0) {
          high = HexValue(byte);
        } else {
          decoded.push_back(static_cast<unsigned char>(high << 4 | HexValue(byte)));
          high = -1;
        }
      }
      // An odd last digit has no byte.
      if (!decoded.empty()) data->AddFontMemData(decoded.data(), static_cast<int>(decoded.size()));
      data->AddToLength2(static_cast<int>(decoded.size()));
    } else {
      if (!line.empty()) data->AddFontMemData(line.data(), static_cast<int>(line.size()));
      // Every line end is stored as a single line feed, which is the 1 added to the count below;
      // the length must match the bytes really stored.
      data->AddFontMemData("\n", 1);
      const int count = static_cast<int>(line.size()) + 1;
      if (part == ClearText)
        data->AddToLength1(count);
      else
        data->AddToLength3(count);
      // Switches only after the line has been counted, so the eexec line itself still belongs to
      // the part before the binary one.
      if (line.starts_with(kEexec)) part = Binary;
    }
  }
}
