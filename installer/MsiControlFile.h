// The control file of the installation package: an INI text in the package's Binary table that
// names what most actions do, copied into a temporary file and read through the profile
// functions; and the key files it names, read line by line: "[?<PROP>,key]" headers and
// "name=KEYWORDS,...,type,value" lines with conditions, keywords and repeated value names.
// Temporary files are files of this machine (their paths are not Windows paths).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace msiactions {

// Copies a Binary stream into a file; true when the file was written.
bool StreamFileFromBinary(std::u16string_view key, const std::string& path);
// Creates an empty file with a unique name beginning with "Orvo" in the user's temporary folder.
bool CreateTempFile(std::string& path);
// The section named by the override property (under its upper-case name, then as written), else
// the default.
void ResolveSectionName(std::u16string_view overrideProperty, std::u16string_view defaultName, std::u16string& section);
// Replaces "<name>" by the property's value (read with its references expanded and one trailing
// backslash removed); "<>", a property that cannot be read and a value that would not fit the
// 2048-character buffer leave the reference as written.
void ExpandAngleReferences(std::u16string& text);
// Profile read of another ini file (a local path), as the control file's reads are logged.
int ReadProfileText(const std::string& file, std::u16string_view section, std::u16string_view key,
                    std::u16string& value, bool expand);
// The same for an ini file named by a Windows path of the installation; a path that names no file
// of ours reads as empty.
int ReadIniFile(std::u16string_view path, std::u16string_view section, std::u16string_view key, std::u16string& value,
                bool expand);
// The run of keys prefix+"1", prefix+"2", ... read by `read` up to the first missing or empty one.
std::vector<std::u16string> ReadNumberedList(
    const std::function<int(std::u16string_view key, std::u16string& value)>& read, std::u16string_view prefix);

// One accepted value line of a key file.
struct KeyFileValue {
  std::u16string key;    // name of the key section
  std::u16string name;   // value name
  char16_t type = u'S';  // S, E, N or B
  std::u16string value;
  bool registry = false;       // "HKLM": to the registry instead of the configuration
  int neverOverwrite = 0;      // 1 "NEVEROVERWRITE", 2 "!NEVEROVERWRITE!"
};

class ControlFile {
 public:
  ControlFile() = default;
  ~ControlFile() { Close(); }
  ControlFile(const ControlFile&) = delete;
  ControlFile& operator=(const ControlFile&) = delete;

  // Copies the stream into a new temporary file.
  bool Extract(std::u16string_view key = u"RegInf");
  const std::string& Path() const { return m_path; }

  // Reads section and key into 2048 characters; the number of characters read (before the
  // references are expanded).
  int Read(std::u16string_view section, std::u16string_view key, std::u16string& value, bool expand);
  bool SectionExists(std::u16string_view section);
  // The run of keys prefix+"1", prefix+"2", ... up to the first missing or empty one.
  std::vector<std::u16string> NumberedList(std::u16string_view section, std::u16string_view prefix, bool expand);

  // The line reader of key files.
  bool OpenLines();
  void Rewind();
  bool NextValue(KeyFileValue& value);

  // Closes the line reader and deletes the temporary file.
  void Close();

 private:
  bool ReadLine(std::u16string& line);
  // A value line's result: accepted (true) or not.
  bool ParseLine(std::u16string_view line, KeyFileValue& value);

  std::FILE* m_file = nullptr;
  bool m_utf16 = false;
  bool m_skipSection = false;
  std::u16string m_key;
  std::u16string m_previousName;
  std::string m_path;
};

// Bound of the numbered lists: a list of the control file holds at most this many entries.
inline constexpr int MSI_MAX_LIST_ENTRIES = 10000;

}  // namespace msiactions
