// Profile (INI) files as the system's profile functions read and write them: "[section]" lines
// and "key=value" lines, the first section and the first key of a name win, blanks around names
// and values are dropped, one pair of matching quotes around a value is removed. A file is ANSI
// (Windows-1252) text, or UTF-16 little-endian when it begins with the byte-order mark FF FE.
// Other lines (comments, blank lines) are kept as they stand when the file is written again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class ProfileEncoding { Ansi, Utf16Le };
// Section and key names compare case-blind as the system's profile functions do; a profile of
// our own may ask for exact names (installer properties differ by case).
enum class ProfileNames { CaseBlind, Exact };

// A larger file is read only this far, so a hostile file cannot take all memory.
inline constexpr std::size_t PROFILE_MAX_FILE = 16u << 20;

class Profile {
 public:
  explicit Profile(ProfileNames names = ProfileNames::CaseBlind) : m_names(names) {}

  // Reads a file; false when it cannot be read whole (what could be read is kept; a missing
  // file gives an empty ANSI profile).
  bool Load(const std::string& path);
  // Parses the bytes of a file.
  void Parse(std::string_view bytes);
  // Writes through a temporary file and a rename. An ANSI profile that holds a character the
  // ANSI code page lacks is written as UTF-16 instead, so that nothing is lost.
  bool Save(const std::string& path) const;
  std::string Bytes() const;

  ProfileEncoding Encoding() const { return m_encoding; }
  void SetEncoding(ProfileEncoding encoding) { m_encoding = encoding; }

  std::optional<std::u16string> Get(std::u16string_view section, std::u16string_view key) const;
  std::vector<std::u16string> Sections() const;
  // Names of the keys of the first section of that name; empty when there is none.
  std::vector<std::u16string> Keys(std::u16string_view section) const;
  // Keys and values (as Get gives them) of the first section of that name, in file order, a
  // repeated key each time: one pass for callers that take a whole section. The views hold
  // until the profile changes.
  std::vector<std::pair<std::u16string_view, std::u16string_view>> Entries(std::u16string_view section) const;
  bool HasSection(std::u16string_view section) const;

  // Sets a value, adding the section and the key when missing. False (and nothing changed) for
  // names or values a profile line cannot hold: line breaks, a key with "=" or beginning with
  // "[" or ";", a section name with "]", an empty key or section name.
  bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // Removes the key; false when it was not there.
  bool Remove(std::u16string_view section, std::u16string_view key);
  // Removes the section with all its lines; false when it was not there.
  bool RemoveSection(std::u16string_view section);

 private:
  struct Line {
    std::u16string key;    // empty: a line without key (comment, blank)
    std::u16string value;  // as written, quotes included
    std::u16string text;   // the whole line as read, for lines without key
  };
  struct Section {
    std::u16string name;
    std::vector<Line> lines;
  };

  bool Same(std::u16string_view a, std::u16string_view b) const;
  const Section* FindSection(std::u16string_view name) const;
  Section* FindSection(std::u16string_view name);
  void ParseText(std::u16string_view text);
  std::u16string Text() const;

  ProfileNames m_names;
  ProfileEncoding m_encoding = ProfileEncoding::Ansi;
  std::vector<Line> m_preamble;  // lines before the first section
  std::vector<Section> m_sections;
};

// The profile functions by file name (UTF-8 path), for callers that touch one value at a time.
// An unreadable file or a missing key reads as `fallback`.
std::u16string ReadProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                                 std::u16string_view fallback = {});
// Sets a value, or removes the key when `value` is none; the file keeps its encoding (a new file
// is ANSI). False when the file could not be written.
bool WriteProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        const std::optional<std::u16string>& value);

}  // namespace platform
