/*
 * Holds an INI file as ordered lines, so that an edit changes one entry and the other lines
 * survive. Load reads the bytes, Parse picks the encoding, and ParseText sorts the lines into the
 * preamble or the latest section. Lookups scan these lists from the front, which is what makes the
 * first of several equal names win. Values stay in memory as written, quotes included: reading
 * strips the quotes and Set adds them where needed. Save runs the way back through Text and Bytes,
 * and the two functions by file name wrap load, edit and save around a single value.
 */
#include "platform/profile.h"

#include <unistd.h>

#include <cstdio>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A break inside a name or value would end its line in the file, and the rest would be read back
// as a line of its own.
bool HasLineBreak(std::u16string_view text) { return text.find_first_of(u"\r\n") != std::u16string_view::npos; }

// A value that would lose blanks or quotes when read back is written inside quotes.
std::u16string Written(std::u16string_view value) {
  // The length test keeps a lone quote character, which is its own front and back, from counting
  // as a pair. A value that already has a matching pair gets another one around it, because
  // Unquoted takes off exactly one.
  const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                      value.back() == value.front();
  if (quoted || (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()))))
    return u"\"" + std::u16string(value) + u"\"";
  return std::u16string(value);
}

// The result is a view into the argument, so it lives only as long as that text.
std::u16string_view Unquoted(std::u16string_view value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

bool Profile::Same(std::u16string_view a, std::u16string_view b) const {
  return m_names == ProfileNames::Exact ? a == b : EqualsNoCase(a, b);
}

const Profile::Section* Profile::FindSection(std::u16string_view name) const {
  for (const Section& section : m_sections)
    if (Same(section.name, name)) return &section;
  return nullptr;
}

Profile::Section* Profile::FindSection(std::u16string_view name) {
  // Dropping const is sound here because this overload runs only on a profile that is itself not
  // const.
  return const_cast<Section*>(static_cast<const Profile*>(this)->FindSection(name));
}

bool Profile::Load(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    // Parsing nothing clears what an earlier Load left and sets the encoding back to ANSI.
    Parse({});
    return false;
  }
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  // Read past the bound, so that a larger file is told from one of exactly that size.
  while (bytes.size() <= PROFILE_MAX_FILE && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  // This must be settled before the stream is closed and before the bytes are cut: after the cut
  // an oversized file would look like one that fits.
  const bool ok = !std::ferror(file) && bytes.size() <= PROFILE_MAX_FILE;
  std::fclose(file);
  if (bytes.size() > PROFILE_MAX_FILE) bytes.resize(PROFILE_MAX_FILE);
  Parse(bytes);
  return ok;
}

void Profile::Parse(std::string_view bytes) {
  m_preamble.clear();
  m_sections.clear();
  // The casts matter where char is signed: there the byte FF would compare as -1 and never equal
  // 0xFF.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    m_encoding = ProfileEncoding::Utf16Le;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Two bytes make one unit, low byte first; an odd byte at the end is left out. FF FE 41 00 42
    // gives just "A".
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    ParseText(text);
  } else {
    m_encoding = ProfileEncoding::Ansi;
    ParseText(ToUtf16(CodePage::Ansi, bytes));
  }
}

void Profile::ParseText(std::u16string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == u'\r') raw.remove_suffix(1);
    start = end + 1;
    const std::u16string_view line = Trim(raw);
    // This reference must not be used after a section is added, since the vector may move its
    // elements; the continue below sees to that.
    std::vector<Line>& lines = m_sections.empty() ? m_preamble : m_sections.back().lines;
    if (!line.empty() && line.front() == u'[') {
      // The name ends at the first "]". A line such as "[a=b", with no "]" at all, falls through
      // and becomes the key "[a".
      const std::size_t close = line.find(u']');
      if (close != std::u16string_view::npos) {
        m_sections.push_back({std::u16string(Trim(line.substr(1, close - 1))), {}});
        continue;
      }
    }
    // Only the first "=" separates, so "a=b=c" is the key "a" with the value "b=c". Calling
    // front() below is valid because a line with an "=" is not empty.
    const std::size_t equals = line.find(u'=');
    if (equals != std::u16string_view::npos && line.front() != u';' && !Trim(line.substr(0, equals)).empty()) {
      lines.push_back({std::u16string(Trim(line.substr(0, equals))), std::u16string(Trim(line.substr(equals + 1))), {}});
    } else {
      // The untrimmed line is stored, so the indentation of a comment survives a rewrite.
      lines.push_back({{}, {}, std::u16string(raw)});
    }
  }
}

// Lines with a key are rebuilt from their parts, so "a = 1" comes out as "a=1"; every line ends in
// CR LF, whatever ended it before.
std::u16string Profile::Text() const {
  std::u16string text;
  auto writeLines = [&text](const std::vector<Line>& lines) {
    for (const Line& line : lines) text += (line.key.empty() ? line.text : line.key + u"=" + line.value) + u"\r\n";
  };
  writeLines(m_preamble);
  for (const Section& section : m_sections) {
    text += u"[" + section.name + u"]\r\n";
    writeLines(section.lines);
  }
  return text;
}

std::string Profile::Bytes() const {
  const std::u16string text = Text();
  if (m_encoding == ProfileEncoding::Ansi) {
    std::string ansi = FromUtf16(CodePage::Ansi, text);
    // Converting back and comparing shows whether each character made it through the code page; if
    // not, the text goes out as UTF-16 below, while m_encoding stays as it was.
    if (ToUtf16(CodePage::Ansi, ansi) == text) return ansi;  // else a character would be lost
  }
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + text.size() * 2);
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

bool Profile::Save(const std::string& path) const {
  const std::string bytes = Bytes();
  ReplacingFile file;
  if (!file.Open(path)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) return false;
  return file.Commit();
}

// A key with nothing after its "=" gives an empty text, which differs from the none of a missing
// key.
std::optional<std::u16string> Profile::Get(std::u16string_view section, std::u16string_view key) const {
  const Section* found = FindSection(section);
  if (!found) return std::nullopt;
  for (const Line& line : found->lines)
    if (!line.key.empty() && Same(line.key, key)) return std::u16string(Unquoted(line.value));
  return std::nullopt;
}

std::vector<std::u16string> Profile::Sections() const {
  std::vector<std::u16string> names;
  for (const Section& section : m_sections) names.push_back(section.name);
  return names;
}

std::vector<std::u16string> Profile::Keys(std::u16string_view section) const {
  std::vector<std::u16string> keys;
  if (const Section* found = FindSection(section))
    for (const Line& line : found->lines)
      if (!line.key.empty()) keys.push_back(line.key);
  return keys;
}

std::vector<std::pair<std::u16string_view, std::u16string_view>> Profile::Entries(std::u16string_view section) const {
  std::vector<std::pair<std::u16string_view, std::u16string_view>> entries;
  if (const Section* found = FindSection(section)) {
    entries.reserve(found->lines.size());
    for (const Line& line : found->lines)
      if (!line.key.empty()) entries.emplace_back(line.key, Unquoted(line.value));
  }
  return entries;
}

bool Profile::HasSection(std::u16string_view section) const { return FindSection(section) != nullptr; }

bool Profile::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  const std::u16string_view cleanSection = Trim(section), cleanKey = Trim(key);
  if (cleanSection.empty() || cleanKey.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
      cleanSection.find(u']') != std::u16string_view::npos || cleanKey.find(u'=') != std::u16string_view::npos ||
      cleanKey.front() == u'[' || cleanKey.front() == u';')
    return false;
  // The checks above come first, so a refused call leaves the profile untouched.
  Section* found = FindSection(cleanSection);
  if (!found) {
    // A new section follows the last one after a blank line.
    std::vector<Line>& last = m_sections.empty() ? m_preamble : m_sections.back().lines;
    if (!m_sections.empty() || !m_preamble.empty())
      if (last.empty() || !last.back().key.empty() || !Trim(last.back().text).empty()) last.push_back({});
    // The blank line had to be added before this: growing m_sections can invalidate the reference
    // to the last section's lines. For the same reason the new section's address is taken
    // afterwards.
    m_sections.push_back({std::u16string(cleanSection), {}});
    found = &m_sections.back();
  }
  for (Line& line : found->lines) {
    if (!line.key.empty() && Same(line.key, cleanKey)) {
      // The key keeps the spelling it has in the file, even when the caller's differs in case.
      line.value = Written(value);
      return true;
    }
  }
  // New keys go after the section's last key, before the blank lines that end it.
  auto at = found->lines.end();
  while (at != found->lines.begin() && std::prev(at)->key.empty() && Trim(std::prev(at)->text).empty()) --at;
  // With the lines "a=1" and a blank one, the new key lands between them. A closing comment is not
  // blank, so the key goes after it.
  found->lines.insert(at, {std::u16string(cleanKey), Written(value), {}});
  return true;
}

// Takes out the first match, the one Get answers with. If the key is repeated further down, that
// later line becomes the visible value.
bool Profile::Remove(std::u16string_view section, std::u16string_view key) {
  Section* found = FindSection(section);
  if (!found) return false;
  for (auto it = found->lines.begin(); it != found->lines.end(); ++it) {
    if (!it->key.empty() && Same(it->key, key)) {
      found->lines.erase(it);
      return true;
    }
  }
  return false;
}

bool Profile::RemoveSection(std::u16string_view section) {
  for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
    if (Same(it->name, section)) {
      m_sections.erase(it);
      return true;
    }
  }
  return false;
}

std::u16string ReadProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view fallback) {
  Profile profile;
  // The result can be ignored: a file that does not open leaves an empty profile, where Get finds
  // nothing and the fallback applies.
  profile.Load(path);
  const auto value = profile.Get(section, key);
  return value ? *value : std::u16string(fallback);
}

bool WriteProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        const std::optional<std::u16string>& value) {
  Profile profile;
  // A file that is there but cannot be read whole is not replaced by what little was read.
  if (!profile.Load(path) && ::access(path.c_str(), F_OK) == 0) return false;
  if (value) {
    if (!profile.Set(section, key, *value)) return false;
  } else if (!profile.Remove(section, key)) {
    // Returning here also keeps a missing file from being created by a removal.
    return true;  // nothing to remove, nothing to write
  }
  return profile.Save(path);
}

}  // namespace platform
