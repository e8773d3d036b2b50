/*
 * Plays an installer session from a description file, without an installer behind it. Load reads
 * the sections into maps, the queries answer from those maps, and the setters change them and note
 * the changed names, which Save writes back to the loaded path. Message boxes are not shown: they
 * take their answers from a script in the description, then from the default button, and are
 * logged like the progress texts. Drive letters lead to host folders through MapPath, and Load
 * must run first because relative files are resolved against the description's folder.
 */
#include "platform/msi.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::u16string_view kProperties = u"Properties";
constexpr std::u16string_view kDirectories = u"Directories";

struct DriveTypeName {
  std::u16string_view name;
  DriveType type;
};
// Compared exactly, in lower case; another word leaves the type that a new Drive starts with.
constexpr std::array<DriveTypeName, 5> kDriveTypes = {{{u"fixed", DriveType::Fixed},
                                                       {u"removable", DriveType::Removable},
                                                       {u"remote", DriveType::Remote},
                                                       {u"cdrom", DriveType::CdRom},
                                                       {u"ramdisk", DriveType::RamDisk}}};

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Decimal numbers separated by `separator`, as many as there are; a part that is no number is 0.
std::vector<long> Numbers(std::u16string_view text, char16_t separator) {
  // The result is never empty, as even an empty text gives one 0; callers therefore read element 0
  // without a check. "3,x" gives 3 and 0.
  std::vector<long> numbers;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::string part = ToUtf8(text.substr(start, end - start));
    // std::from_chars does not skip blanks itself, so "1, 2" needs this to give 1 and 2.
    std::size_t skip = part.find_first_not_of(' ');
    long number = 0;
    // On a failure or an overflow number keeps its 0; text after the digits is ignored, so "5abc"
    // gives 5.
    if (skip != std::string::npos) std::from_chars(part.data() + skip, part.data() + part.size(), number);
    numbers.push_back(number);
    start = end + 1;
  }
  return numbers;
}

// Accepts a drive with a backslash ("C:\") or a double backslash followed by a name; "C:App" and
// "\App" are refused.
bool IsFullPath(std::u16string_view path) {
  if (path.size() >= 3 && IsLetter(path[0]) && path[1] == u':' && path[2] == u'\\') return true;
  return path.size() >= 3 && path.starts_with(u"\\\\") && path[2] != u'\\';
}

// Only the first count answers are buttons; the zeros behind them are padding.
struct ButtonSet {
  std::array<int, 3> answers;
  std::size_t count;
};

// Buttons of the box types MB_OK ... MB_CANCELTRYCONTINUE, left to right.
constexpr std::array<ButtonSet, 7> kButtons = {{{{IDOK, 0, 0}, 1},
                                                {{IDOK, IDCANCEL, 0}, 2},
                                                {{IDABORT, IDRETRY, IDIGNORE}, 3},
                                                {{IDYES, IDNO, IDCANCEL}, 3},
                                                {{IDYES, IDNO, 0}, 2},
                                                {{IDRETRY, IDCANCEL, 0}, 2},
                                                {{IDCANCEL, 10, 11}, 3}}};

}  // namespace

// The low four bits choose the box and the next four of the second byte its default button: 0x104
// is box 4 (Yes, No) with button 1, so IDNO. An unknown box is taken as OK alone, and a button the
// box does not have as its first one.
int DefaultButtonAnswer(unsigned type) {
  const unsigned kind = type & 0xFu;
  const ButtonSet& set = kButtons[kind < kButtons.size() ? kind : 0];
  const std::size_t button = (type >> 8) & 0xFu;  // MB_DEFBUTTON2 is 0x100, MB_DEFBUTTON3 0x200
  return set.answers[button < set.count ? button : 0];
}

// An absolute or empty path comes back unchanged; others are taken from the description's folder,
// not from the working directory.
std::string PackageSession::Resolve(std::u16string_view file) const {
  const std::string path = ToUtf8(file);
  if (path.empty() || path.front() == '/') return path;
  return m_folder + "/" + path;
}

bool PackageSession::Load(const std::string& descriptionPath) {
  m_path = descriptionPath;
  const std::size_t slash = descriptionPath.rfind('/');
  // "/pkg/setup.ini" gives "/pkg", "setup.ini" gives "." and "/setup.ini" gives "/".
  m_folder = slash == std::string::npos ? "." : descriptionPath.substr(0, slash == 0 ? 1 : slash);
  // A failure is only remembered for the return value; the sections are still read from whatever
  // the description holds.
  const bool ok = m_description.Load(descriptionPath);
  // One pass over each section: a description may hold hundreds of thousands of properties.
  // The first key of a name is the one read; the maps keep it by taking only new names.
  auto section = [this](std::u16string_view name, auto apply) {
    for (const auto& [key, value] : m_description.Entries(name)) apply(key, value);
  };
  const auto properties = m_description.Entries(kProperties);
  m_properties.reserve(properties.size());
  std::vector<std::u16string_view> undefined;  // named first with an empty value
  // An empty value takes its name too, so a later repeat of the key cannot define the property.
  // Such names are removed only after the loop for that reason.
  for (const auto& [key, value] : properties)
    if (m_properties.try_emplace(std::u16string(key), value).second && value.empty()) undefined.push_back(key);
  // This has to come before the directories: a property left empty is then free to take the path
  // of the directory with its name.
  for (const std::u16string_view key : undefined) m_properties.erase(std::u16string(key));
  section(kDirectories, [this](std::u16string_view key, std::u16string_view value) {
    // "C:\App" is stored as "C:\App\". An empty path stays empty and defines no property.
    std::u16string path(value);
    if (!path.empty() && path.back() != u'\\') path += u'\\';
    if (!m_directories.try_emplace(std::u16string(key), path).second) return;
    if (!path.empty()) m_properties.try_emplace(std::u16string(key), path);  // an explicit property wins
  });
  section(u"Features", [this](std::u16string_view key, std::u16string_view value) {
    // Two states, installed and requested: "3" alone gives 3 and INSTALLSTATE_UNKNOWN.
    const std::vector<long> states = Numbers(value, u',');
    m_features.emplace(key, std::pair<int, int>(static_cast<int>(states[0]),
                                                states.size() > 1 ? static_cast<int>(states[1]) : INSTALLSTATE_UNKNOWN));
  });
  section(u"Binary", [this](std::u16string_view key, std::u16string_view value) { m_binary.emplace(key, value); });
  std::u16string drivesSeen;  // a repeated key is passed over; "c" after "C" is another key and wins
  section(u"Drives", [this, &drivesSeen](std::u16string_view key, std::u16string_view value) {
    if (key.size() != 1 || !IsLetter(key[0]) || drivesSeen.find(key[0]) != std::u16string::npos) return;
    drivesSeen += key[0];
    // "fixed,disk" is a fixed drive whose files lie in "disk" beside the description. With no
    // folder named the type is still known, but MapPath finds no path there.
    const std::size_t comma = value.find(u',');
    const std::u16string_view type = value.substr(0, comma);
    Drive drive;
    for (const DriveTypeName& known : kDriveTypes)
      if (type == known.name) drive.type = known.type;
    if (comma != std::u16string_view::npos) drive.folder = Resolve(value.substr(comma + 1));
    m_drives[UpperChar(key[0])] = drive;
  });
  section(u"System", [this](std::u16string_view key, std::u16string_view value) { m_system.emplace(key, value); });
  std::unordered_map<std::u16string_view, std::u16string_view> answers;
  section(u"MessageBoxes",
          [&answers](std::u16string_view key, std::u16string_view value) { answers.emplace(key, value); });
  // Answers are numbered from 1 without gaps: with keys 1, 2 and 4 only the first two are taken,
  // and an empty answer ends the list as well.
  for (std::size_t i = 1;; ++i) {
    const auto answer = answers.find(DecimalText(static_cast<long long>(i)));
    if (answer == answers.end() || answer->second.empty()) break;
    m_answers.push_back(static_cast<int>(Numbers(answer->second, u',')[0]));
  }
  return ok;
}

bool PackageSession::Save() {
  bool ok = true;
  // A changed name that is no longer in the map was set to empty, so its key is removed from the
  // description.
  for (const std::u16string& name : m_changedProperties) {
    const auto value = m_properties.find(name);
    if (value == m_properties.end()) m_description.Remove(kProperties, name);
    else ok = m_description.Set(kProperties, name, value->second) && ok;
  }
  // The names come from existing entries in SetTargetPath, so the lookup adds none.
  for (const std::u16string& name : m_changedDirectories) ok = m_description.Set(kDirectories, name, m_directories[name]) && ok;
  // The file is saved even when a Set failed; the result is true only when every step worked.
  return m_description.Save(m_path) && ok;
}

std::optional<std::u16string> PackageSession::Property(std::u16string_view name) const {
  const auto found = m_properties.find(std::u16string(name));
  if (found == m_properties.end()) return std::nullopt;
  return found->second;
}

std::optional<std::u16string> PackageSession::TargetPath(std::u16string_view directory) const {
  const auto found = m_directories.find(std::u16string(directory));
  if (found == m_directories.end()) return std::nullopt;
  return found->second;
}

// An undefined property is no error: it gives MSI_SUCCESS with an empty value.
unsigned PackageSession::GetProperty(std::u16string_view name, std::u16string& value, std::size_t capacity) {
  value.clear();
  const auto found = m_properties.find(std::u16string(name));
  if (found == m_properties.end()) return MSI_SUCCESS;
  // capacity includes the closing zero: five characters need a capacity of 6. When it is too
  // small, value stays empty.
  if (found->second.size() >= capacity) return MSI_MORE_DATA;
  value = found->second;
  return MSI_SUCCESS;
}

unsigned PackageSession::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (name.empty()) return MSI_INVALID_PARAMETER;
  const std::u16string key(name);
  // An empty value means undefined, as in Load, so the map never holds an empty property from
  // here.
  if (value.empty()) m_properties.erase(key);
  else m_properties[key] = std::u16string(value);
  // Each name is noted once, in the order of first change; Save looks up its latest value.
  if (std::find(m_changedProperties.begin(), m_changedProperties.end(), key) == m_changedProperties.end())
    m_changedProperties.push_back(key);
  return MSI_SUCCESS;
}

// Changes only directories the description names, and checks the path before anything is touched.
unsigned PackageSession::SetTargetPath(std::u16string_view directory, std::u16string_view path) {
  const auto found = m_directories.find(std::u16string(directory));
  if (found == m_directories.end()) return MSI_DIRECTORY;
  if (!IsFullPath(path)) return MSI_INVALID_PARAMETER;
  std::u16string target(path);
  if (target.back() != u'\\') target += u'\\';
  found->second = target;
  if (std::find(m_changedDirectories.begin(), m_changedDirectories.end(), found->first) == m_changedDirectories.end())
    m_changedDirectories.push_back(found->first);
  // The property of the same name follows the directory, even where the description gave it a
  // value of its own.
  return SetProperty(directory, target);
}

// For an unknown feature both output values are left as they were.
unsigned PackageSession::GetFeatureState(std::u16string_view feature, int& installed, int& requested) {
  const auto found = m_features.find(std::u16string(feature));
  if (found == m_features.end()) return MSI_UNKNOWN_FEATURE;
  installed = found->second.first;
  requested = found->second.second;
  return MSI_SUCCESS;
}

void PackageSession::LogInfo(std::u16string_view line) {
  m_log.emplace_back(line);
  if (m_logStream) {
    const std::string text = ToUtf8(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), m_logStream);
    // Flushed line by line, so the lines written so far are not lost in the buffer if the process
    // ends abruptly.
    std::fflush(m_logStream);
  }
}

// An empty file gives an empty text; std::nullopt stands for an unknown name, a file that cannot
// be read or one larger than MSI_MAX_STREAM.
std::optional<std::string> PackageSession::BinaryStream(std::u16string_view name) {
  const auto found = m_binary.find(std::u16string(name));
  if (found == m_binary.end()) return std::nullopt;
  std::FILE* file = std::fopen(Resolve(found->second).c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while (bytes.size() <= MSI_MAX_STREAM && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  // The loop stops once the limit is passed, at most one buffer beyond it, so an oversized file is
  // noticed without being read whole. Exactly MSI_MAX_STREAM bytes are still accepted.
  const bool ok = !std::ferror(file) && bytes.size() <= MSI_MAX_STREAM;
  std::fclose(file);
  if (!ok) return std::nullopt;
  return bytes;
}

int PackageSession::MessageBox(std::u16string_view text, std::u16string_view caption, unsigned type) {
  // Scripted answers are used up in order, one per box whatever its type; after the last one each
  // box takes its default button.
  const bool scripted = m_nextAnswer < m_answers.size();
  const int answer = scripted ? m_answers[m_nextAnswer++] : DefaultButtonAnswer(type);
  LogInfo(u"MessageBox: Caption=" + std::u16string(caption) + u", Type=" + DecimalText(type) + u", Text=" +
          std::u16string(text) + u", Answer=" + DecimalText(answer) + (scripted ? u" (script)" : u" (default button)"));
  return answer;
}

void PackageSession::ShowProgress(std::u16string_view caption, std::u16string_view text) {
  LogInfo(u"ProgressWindow: Caption=" + std::u16string(caption) + u", Text=" + std::u16string(text));
}

void PackageSession::HideProgress() { LogInfo(u"ProgressWindow: hidden"); }

std::optional<std::u16string> PackageSession::ComputerName() {
  // An entry in the description wins over the host's name, and an empty one stands for a name that
  // cannot be found.
  if (const auto found = m_system.find(u"ComputerName"); found != m_system.end())
    return found->second.empty() ? std::nullopt : std::optional(found->second);
  char host[256] = {};
  // The last byte of host is kept out of the call, so the text ends in a zero even if the name was
  // cut.
  if (::gethostname(host, sizeof host - 1) != 0 || !*host) return std::nullopt;
  return FromUtf8(host);
}

std::optional<WindowsVersion> PackageSession::Version() {
  const auto version = m_system.find(u"WindowsVersion");
  if (version == m_system.end() || version->second.empty()) return std::nullopt;
  // "6.1.7601" gives major 6, minor 1 and build 7601; missing parts are 0.
  const std::vector<long> parts = Numbers(version->second, u'.');
  WindowsVersion result;
  result.major = static_cast<uint32_t>(parts[0]);
  result.minor = parts.size() > 1 ? static_cast<uint32_t>(parts[1]) : 0;
  result.build = parts.size() > 2 ? static_cast<uint32_t>(parts[2]) : 0;
  if (const auto sp = m_system.find(u"ServicePack"); sp != m_system.end()) {
    const std::vector<long> spParts = Numbers(sp->second, u'.');
    result.servicePackMajor = static_cast<uint16_t>(spParts[0]);
    result.servicePackMinor = spParts.size() > 1 ? static_cast<uint16_t>(spParts[1]) : 0;
  }
  return result;
}

bool PackageSession::IsWow64() {
  const auto found = m_system.find(u"Wow64");
  // A missing entry, 0 or text that is no number all mean false.
  return found != m_system.end() && Numbers(found->second, u'.')[0] != 0;
}

std::u16string PackageSession::CommonDocumentsFolder() {
  const auto found = m_system.find(u"CommonDocuments");
  return found == m_system.end() ? std::u16string() : found->second;
}

DriveType PackageSession::DriveTypeOf(char16_t letter) {
  // Letters are stored in upper case by Load, so "c" and "C" ask for the same drive.
  const auto found = m_drives.find(UpperChar(letter));
  return found == m_drives.end() ? DriveType::Missing : found->second.type;
}

std::optional<std::string> PackageSession::MapPath(std::u16string_view windowsPath) {
  if (windowsPath.size() < 2 || !IsLetter(windowsPath[0]) || windowsPath[1] != u':') return std::nullopt;
  const auto drive = m_drives.find(UpperChar(windowsPath[0]));
  if (drive == m_drives.end() || drive->second.type == DriveType::Missing || drive->second.folder.empty())
    return std::nullopt;
  // "." and ".." are resolved by name and never climb above the drive's root.
  std::vector<std::u16string_view> parts;
  // What follows the colon is read from the drive's root, so "C:a" and "C:\a" give the same path.
  std::u16string_view rest = windowsPath.substr(2);
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of(u"\\/");
    const std::u16string_view part = rest.substr(0, end);
    // With the drive in "/d", "C:\a\..\..\b" drops "a", ignores the second ".." and gives "/d/b".
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
  }
  // The path is only put together, with the case of its parts kept; whether it exists is not
  // looked at.
  std::string path = drive->second.folder;
  for (const std::u16string_view part : parts) path += "/" + ToUtf8(part);
  return path;
}

ClockTime PackageSession::Now() {
  // A fixed clock replaces the system's local time.
  if (m_clock) return *m_clock;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace platform
