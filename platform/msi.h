// The Windows Installer stand-in: the running installation as the installer library sees it
// (properties, target paths of directories, feature states, the installer log, the streams of the
// package's Binary table, message boxes and the progress window) together with the few facts of
// the Windows system the library asks about (computer name, version, drives, the clock).
//
// `PackageSession` is the implementation on a package description, an INI text:
//   [Properties]   NAME=value               (names are exact: "Single" and "SINGLE" differ)
//   [Directories]  NAME=C:\Target\          (target paths; each also sets the property NAME)
//   [Features]     NAME=installed,requested (installer states: -1 unknown, 2 absent, 3 local ...)
//   [Binary]       NAME=file                (stream contents; relative to the description's folder)
//   [Drives]       C=fixed,folder           (fixed, removable, remote, cdrom, ramdisk; the folder
//                                            holds the drive's files, relative as above)
//   [System]       ComputerName, WindowsVersion (6.1.7601), ServicePack (1.0), Wow64 (0/1),
//                  CommonDocuments (a Windows path)
//   [MessageBoxes] 1=6, 2=7 ...              (answers given to the boxes in order; a box beyond
//                                            them takes its default button)
// Windows paths are mapped by the drives: "C:\a\b" is <folder of C>/a/b; a share path
// ("\\computer\share") has no file behind it here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/profile.h"

namespace platform {

// Result codes of the installer's functions (the Windows error numbers).
inline constexpr unsigned MSI_SUCCESS = 0;
inline constexpr unsigned MSI_INVALID_PARAMETER = 87;
inline constexpr unsigned MSI_MORE_DATA = 234;
inline constexpr unsigned MSI_DIRECTORY = 267;
inline constexpr unsigned MSI_UNKNOWN_FEATURE = 1606;

// Installed and requested states of a feature.
inline constexpr int INSTALLSTATE_UNKNOWN = -1;
inline constexpr int INSTALLSTATE_ABSENT = 2;
inline constexpr int INSTALLSTATE_LOCAL = 3;

// Drive types as the system reports them.
enum class DriveType { Unknown = 0, Missing = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct WindowsVersion {
  uint32_t major = 0, minor = 0, build = 0;
  uint16_t servicePackMajor = 0, servicePackMinor = 0;
};

struct ClockTime {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Message-box answers.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

class InstallerSession {
 public:
  virtual ~InstallerSession() = default;

  // -- the installation
  // Reads a property into room for `capacity` characters (terminator included): a longer value
  // gives MSI_MORE_DATA and an empty text. An undefined property is empty with success.
  virtual unsigned GetProperty(std::u16string_view name, std::u16string& value, std::size_t capacity) = 0;
  // An empty value removes the property.
  virtual unsigned SetProperty(std::u16string_view name, std::u16string_view value) = 0;
  // Sets the target path of a known directory (kept with a trailing backslash) and its property.
  virtual unsigned SetTargetPath(std::u16string_view directory, std::u16string_view path) = 0;
  virtual unsigned GetFeatureState(std::u16string_view feature, int& installed, int& requested) = 0;
  // One information message of the installer log.
  virtual void LogInfo(std::u16string_view line) = 0;
  // The contents of a stream of the Binary table, found by its name as a value; none when the
  // package has no such stream or it cannot be read.
  virtual std::optional<std::string> BinaryStream(std::u16string_view name) = 0;

  // -- the user interface
  // Shows a box (type = the Windows MB_ flags) and returns its answer.
  virtual int MessageBox(std::u16string_view text, std::u16string_view caption, unsigned type) = 0;
  virtual void ShowProgress(std::u16string_view caption, std::u16string_view text) = 0;
  virtual void HideProgress() = 0;

  // -- the system
  virtual std::optional<std::u16string> ComputerName() = 0;
  virtual std::optional<WindowsVersion> Version() = 0;
  virtual bool IsWow64() = 0;
  virtual std::u16string CommonDocumentsFolder() = 0;
  virtual DriveType DriveTypeOf(char16_t letter) = 0;
  // The file of a Windows path on this machine; none when no drive of ours holds it.
  virtual std::optional<std::string> MapPath(std::u16string_view windowsPath) = 0;
  virtual ClockTime Now() = 0;
};

// The answer a box of these MB_ flags gives by its default button.
int DefaultButtonAnswer(unsigned type);

class PackageSession : public InstallerSession {
 public:
  // Reads the description; false when it cannot be read (the session is then empty).
  bool Load(const std::string& descriptionPath);
  // Writes the changed properties and target paths back into the description, through a
  // temporary file and a rename. False when a value cannot be written.
  bool Save();

  // A fixed clock for the log (tests); without it the local time is used.
  void SetClock(const ClockTime& time) { m_clock = time; }
  // Log lines also go to this stream as they come (not owned).
  void SetLogStream(std::FILE* stream) { m_logStream = stream; }
  const std::vector<std::u16string>& LogLines() const { return m_log; }

  // The description's view of a property or target path (tests).
  std::optional<std::u16string> Property(std::u16string_view name) const;
  std::optional<std::u16string> TargetPath(std::u16string_view directory) const;

  unsigned GetProperty(std::u16string_view name, std::u16string& value, std::size_t capacity) override;
  unsigned SetProperty(std::u16string_view name, std::u16string_view value) override;
  unsigned SetTargetPath(std::u16string_view directory, std::u16string_view path) override;
  unsigned GetFeatureState(std::u16string_view feature, int& installed, int& requested) override;
  void LogInfo(std::u16string_view line) override;
  std::optional<std::string> BinaryStream(std::u16string_view name) override;
  int MessageBox(std::u16string_view text, std::u16string_view caption, unsigned type) override;
  void ShowProgress(std::u16string_view caption, std::u16string_view text) override;
  void HideProgress() override;
  std::optional<std::u16string> ComputerName() override;
  std::optional<WindowsVersion> Version() override;
  bool IsWow64() override;
  std::u16string CommonDocumentsFolder() override;
  DriveType DriveTypeOf(char16_t letter) override;
  std::optional<std::string> MapPath(std::u16string_view windowsPath) override;
  ClockTime Now() override;

 private:
  struct Drive {
    DriveType type = DriveType::Missing;
    std::string folder;
  };
  std::string Resolve(std::u16string_view file) const;

  std::string m_path;
  std::string m_folder;
  Profile m_description{ProfileNames::Exact};
  std::unordered_map<std::u16string, std::u16string> m_properties;
  std::map<std::u16string, std::u16string> m_directories;
  std::map<std::u16string, std::pair<int, int>> m_features;
  std::map<std::u16string, std::u16string> m_binary;
  std::map<char16_t, Drive> m_drives;
  std::map<std::u16string, std::u16string> m_system;
  std::vector<int> m_answers;
  std::size_t m_nextAnswer = 0;
  std::vector<std::u16string> m_changedProperties;
  std::vector<std::u16string> m_changedDirectories;
  std::optional<ClockTime> m_clock;
  std::FILE* m_logStream = nullptr;
  std::vector<std::u16string> m_log;
};

// Bound of a Binary stream read into memory.
inline constexpr std::size_t MSI_MAX_STREAM = 64u << 20;

}  // namespace platform
