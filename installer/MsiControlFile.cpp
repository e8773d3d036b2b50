/*
 * Copies a Binary stream of the installer database into a temporary file and reads it in two ways.
 * Read, SectionExists and NumberedList load it as a profile on each call and do not depend on a
 * position. NextValue goes through it line by line, with ParseLine keeping the current key, the
 * skip state and the last returned name between calls. Extract must come first, and Rewind starts
 * the line reading over. Conditions and "<name>" references are resolved from installer properties
 * during reading, so results depend on the properties at that moment.
 */
#include "installer/MsiControlFile.h"

#include <unistd.h>

#include <cstdlib>

#include "installer/MsiFrame.h"
#include "installer/MsiSystem.h"
#include "installer/MsiText.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace msiactions {
namespace {

// Result codes of the stream copy.
enum StreamCode { kStreamOk = 0, kNoDatabase = 1, kNoRecord = 4, kCreateFailed = 5, kReadFailed = 6 };

// MatchList gives the position in this list counted from 1, and 0 for no match. The Keyword values
// follow the same order, so a new word needs the same place in both.
constexpr std::u16string_view kKeywords = u"LAST_KEYWORD,HKLM,NEVEROVERWRITE,!NEVEROVERWRITE!,?<*>,?!<*>,NEWINST,SINGLE";
enum Keyword { kLastKeyword = 1, kHklm, kNeverOverwrite, kNeverEverOverwrite, kIfSet, kIfNotSet, kNewInst, kSingle };
// Position 1 is the plain condition and 2 the negated one, the numbers that ConditionProperty
// takes as its kind.
constexpr std::u16string_view kConditions = u"?<*>,?!<*>";
constexpr std::u16string_view kTypes = u"S,E,N,B";
// A line is read in parts of at most this many characters.
constexpr std::size_t kLinePart = MSI_PROPERTY_BUFFER - 1;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view text, std::u16string_view trailing) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && trailing.find(text.back()) != std::u16string_view::npos) text.remove_suffix(1);
  return text;
}

// The property named inside a condition token "?<name>" or "?!<name>" reads as non-zero.
bool ConditionProperty(std::u16string_view token, int kind) {
  // Skips "?<" or "?!<" and leaves out the closing ">": "?<ABC>" has 6 characters, so 6 - 2 - 1 =
  // 3 are taken from position 2, "ABC".
  const std::size_t start = kind == 1 ? 2 : 3;
  int value = 0;
  MsiGetProperty_Int(token.substr(start, token.size() - start - 1), value, 0);
  return value != 0;
}

}  // namespace

bool StreamFileFromBinary(std::u16string_view key, const std::string& path) {
  int code = kStreamOk;
  if (!Installer()) {
    code = kNoDatabase;
  } else if (const auto stream = Installer()->BinaryStream(key); !stream) {
    code = kNoRecord;
  } else if (std::FILE* file = std::fopen(path.c_str(), "wb"); !file) {
    code = kCreateFailed;
  } else {
    if (std::fwrite(stream->data(), 1, stream->size(), file) != stream->size()) code = kReadFailed;
    // Buffered data may reach the disk only on closing, so a full disk can show up here after a
    // successful write.
    if (std::fclose(file) != 0) code = kReadFailed;
  }
  const std::u16string target = platform::FromUtf8(path);
  WriteLog(u"StreamFileFromBinary: Key=%s, Path=%s, rc=%i", key, target, code);
  if (code == kStreamOk && ::access(path.c_str(), F_OK) == 0) return true;
  Message(MB_ICONWARNING, u"StreamOut %s to %s failed (Error-Code %i).", key, target, code);
  return false;
}

// The file itself is created, empty, which reserves its name; the caller has to delete it. On
// failure the path is empty.
bool CreateTempFile(std::string& path) {
  path.clear();
  const std::string folder = TempFolder();
  if (folder.empty()) {
    Message(MB_ICONWARNING, u"GetTempPath failed.");
    return false;
  }
  std::string pattern = folder + "OrvoXXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    Message(MB_ICONWARNING, u"GetTempFileName failed.");
    return false;
  }
  ::close(fd);
  path = pattern;
  return true;
}

void ResolveSectionName(std::u16string_view overrideProperty, std::u16string_view defaultName, std::u16string& section) {
  // The upper-case name is tried first, since only upper-case (public) properties can be set on
  // the installer's command line. Config_Section is thus looked up as CONFIG_SECTION, then as
  // written, and then the default applies.
  if (!GetProperty(Upper(overrideProperty), section) || section.empty()) GetProperty(overrideProperty, section);
  if (section.empty()) section = defaultName;
}

// Replaces each "<name>" in one pass from left to right; an opening bracket without a closing one
// ends the work.
void ExpandAngleReferences(std::u16string& text) {
  std::size_t pos = 0;
  while (text.size() >= pos + 2) {
    const std::size_t open = text.find(u'<', pos);
    if (open == std::u16string::npos) break;
    const std::size_t close = text.find(u'>', open + 1);
    if (close == std::u16string::npos) break;
    const std::size_t length = close + 1 - open;
    std::u16string value;
    // "<>", an unreadable property and a value that would not fit stay as written.
    if (length == 2 || !GetProperty(std::u16string_view(text).substr(open + 1, length - 2), value, true, false, true) ||
        text.size() - length + value.size() >= MSI_PROPERTY_BUFFER) {
      pos = close + 1;
      continue;
    }
    text.replace(open, length, value);
    // Continues behind the inserted value, so brackets inside it are not expanded and a value
    // naming itself cannot loop. With A = "C:\P", "<A>\x" becomes "C:\P\x" and the search resumes
    // at 4.
    pos = open + value.size();
  }
}

namespace {

// Reads from a file of this machine; `shown` is the name the log gives it.
int ReadProfile(const std::string& file, std::u16string_view shown, std::u16string_view section,
                std::u16string_view key, std::u16string& value, bool expand) {
  platform::Profile profile;
  // An empty file name, as ReadIniFile passes for an unmapped path, leaves the profile empty, and
  // the key reads as missing.
  if (!file.empty()) profile.Load(file);
  value = profile.Get(section, key).value_or(u"");
  if (value.size() > kLinePart) value.resize(kLinePart);
  // Counted before expansion, so "<A>" returns 3 whatever the property holds. Zero means a missing
  // or empty entry, which is what ends a numbered list.
  const int count = static_cast<int>(value.size());
  if (expand) ExpandAngleReferences(value);
  WriteLog(u"GetPrivateProfileString: Section=%s, Key=%s, File=%s, Buffer=%s", section, key, shown, value);
  return count;
}

}  // namespace

int ReadProfileText(const std::string& file, std::u16string_view section, std::u16string_view key,
                    std::u16string& value, bool expand) {
  return ReadProfile(file, platform::FromUtf8(file), section, key, value, expand);
}

int ReadIniFile(std::u16string_view path, std::u16string_view section, std::u16string_view key, std::u16string& value,
                bool expand) {
  const auto mapped = Installer() ? Installer()->MapPath(path) : std::nullopt;
  return ReadProfile(mapped.value_or(std::string()), path, section, key, value, expand);
}

std::vector<std::u16string> ReadNumberedList(
    const std::function<int(std::u16string_view key, std::u16string& value)>& read, std::u16string_view prefix) {
  std::vector<std::u16string> entries;
  for (int i = 1; i <= MSI_MAX_LIST_ENTRIES; ++i) {
    std::u16string value;
    // The first gap ends the list: with entries 1, 2 and 4 present, two are returned.
    if (read(std::u16string(prefix) + platform::DecimalText(i), value) == 0) break;
    entries.push_back(std::move(value));
  }
  return entries;
}

// An earlier temporary file is removed first. If the copy fails the path is kept, so that Close
// can still delete the file.
bool ControlFile::Extract(std::u16string_view key) {
  Close();
  return CreateTempFile(m_path) && StreamFileFromBinary(key, m_path);
}

int ControlFile::Read(std::u16string_view section, std::u16string_view key, std::u16string& value, bool expand) {
  return ReadProfileText(m_path, section, key, value, expand);
}

// A section header without any keys below it counts as absent.
bool ControlFile::SectionExists(std::u16string_view section) {
  platform::Profile profile;
  profile.Load(m_path);
  return !profile.Keys(section).empty();
}

std::vector<std::u16string> ControlFile::NumberedList(std::u16string_view section, std::u16string_view prefix,
                                                      bool expand) {
  return ReadNumberedList([&](std::u16string_view key, std::u16string& value) { return Read(section, key, value, expand); },
                          prefix);
}

bool ControlFile::OpenLines() {
  if (m_file) return true;
  m_file = std::fopen(m_path.c_str(), "rb");
  if (!m_file) {
    Message(MB_ICONWARNING, u"Error opening %s", platform::FromUtf8(m_path));
    return false;
  }
  const int first = std::fgetc(m_file);
  const int second = std::fgetc(m_file);
  // FF FE is the byte order mark of little-endian UTF-16; anything else, including a file shorter
  // than two bytes, is read in the ANSI code page.
  m_utf16 = first == 0xFF && second == 0xFE;
  // The file is open by now, so Rewind does not call back into OpenLines. It moves behind the
  // mark, or back to the two bytes just read.
  Rewind();
  return true;
}

void ControlFile::Rewind() {
  if (!m_file && !OpenLines()) return;
  std::fseek(m_file, m_utf16 ? 2 : 0, SEEK_SET);
  m_skipSection = false;
  m_previousName.clear();
  m_key.clear();
}

bool ControlFile::ReadLine(std::u16string& line) {
  if (m_utf16) return platform::ReadLineUtf16(m_file, line, kLinePart);
  std::string bytes;
  if (!platform::ReadLineBytes(m_file, bytes, kLinePart)) return false;
  line = platform::ToUtf16(platform::CodePage::Ansi, bytes);
  return true;
}

// Of neighbouring lines with the same name in a section, the first whose conditions hold wins.
// With "P=?<A>,S,x" followed by "P=S,y", a non-zero A gives x and drops y; otherwise the first
// line is rejected and y is returned. The contents of `value` count only when the result is true.
bool ControlFile::NextValue(KeyFileValue& value) {
  if (!m_file && !OpenLines()) return false;
  std::u16string line;
  while (ReadLine(line)) {
    if (ParseLine(line, value) && !EqualsNoCase(value.name, m_previousName)) {
      m_previousName = value.name;
      return true;
    }
  }
  return false;
}

// Returns true only for a line that yields a value; a header changes the reading state and returns
// false.
bool ControlFile::ParseLine(std::u16string_view raw, KeyFileValue& value) {
  const std::u16string_view line = Trim(raw, u"\r\n\t ");
  if (line.empty()) return false;
  if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
    std::u16string_view name = line.substr(1, line.size() - 2);
    bool skip = false;
    TokenCursor cursor = name;
    std::u16string first;
    NextToken(cursor, first, true, u',');
    if (const int condition = MatchList(first, kConditions, true)) {
      // "?<A>" skips the section when A is zero, "?!<A>" when it is not. The rest after the comma
      // becomes the key, so "[?<A>,Key\Sub]" gives "Key\Sub".
      skip = ConditionProperty(first, condition) != (condition == 1);
      // A header of a condition alone names the key with the empty name.
      name = cursor ? *cursor : std::u16string_view();
    }
    m_key = name;
    ExpandAngleReferences(m_key);
    // Sections starting with "#" hold steps, not values. The test follows the expansion, so a "#"
    // that comes from a property counts too.
    m_skipSection = skip || m_key.starts_with(u'#');
    // The same name may occur again under another key, so the duplicate check starts afresh.
    m_previousName.clear();
    return false;
  }
  // The first "=" ends the name; later ones belong to the value.
  const std::size_t equals = line.find(u'=');
  if (m_skipSection || equals == std::u16string_view::npos) return false;
  value = {};
  value.key = m_key;
  value.name = Trim(line.substr(0, equals), u"\t ");
  TokenCursor cursor = line.substr(equals + 1);
  bool keywords = true, typed = false;
  while (true) {
    // Remembers the uncut rest before each token, because the value may contain commas: "N=S,a,b"
    // takes type S and then the text "a,b".
    const TokenCursor start = cursor;
    std::u16string token;
    if (!NextToken(cursor, token, true, u',')) return false;  // only keywords: no value
    // After LAST_KEYWORD, words such as HKLM are ordinary text, so "N=LAST_KEYWORD,HKLM" has the
    // value "HKLM".
    const int keyword = keywords ? MatchList(token, kKeywords, true) : 0;
    switch (keyword) {
      case kLastKeyword: keywords = false; continue;
      case kHklm: value.registry = true; continue;
      case kNeverOverwrite: value.neverOverwrite = 1; continue;
      case kNeverEverOverwrite: value.neverOverwrite = 2; continue;
      case kIfSet:
      case kIfNotSet:
        // One failed condition drops the whole line, so several conditions on a line must all
        // hold.
        if (ConditionProperty(token, keyword == kIfSet ? 1 : 2) != (keyword == kIfSet)) return false;
        continue;
      case kNewInst:
        if (IsInstalled()) return false;
        continue;
      case kSingle:
        if (!IsSingle()) return false;
        continue;
      default: break;
    }
    // Only the first type letter counts as a type: "N=S,S" is the text "S". Keywords are still
    // recognised after it.
    if (!typed && MatchList(token, kTypes, true)) {
      value.type = token[0];
      typed = true;
      continue;
    }
    value.value = *start;
    ExpandAngleReferences(value.value);
    return true;
  }
}

// The temporary file goes with the handle. Clearing both members makes a second call harmless and
// lets Extract start anew.
void ControlFile::Close() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_path.empty()) {
    ::unlink(m_path.c_str());
    m_path.clear();
  }
}

}  // namespace msiactions
