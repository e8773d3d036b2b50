// Paths, files, programs and system tests of the installer library. Paths are Windows paths; the
// installation maps them to files of this machine (platform/msi.h), and a path it cannot map
// names no file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "installer/MsiFormat.h"
#include "platform/msi.h"

namespace msiactions {

// A path of 260 characters is the longest the library handles.
inline constexpr std::size_t MSI_MAX_PATH = 260;

// Copy flags of CopyFolder.
inline constexpr unsigned COPY_OVERWRITE = 1, COPY_SUBFOLDERS = 2, COPY_INNER = 4;
// Folders are copied at most this deep, so a link that leads back into its own folder ends.
inline constexpr int MSI_MAX_FOLDER_DEPTH = 64;

bool Exist(std::u16string_view path);
bool LocalPath(std::u16string_view path);
bool GetComputerName(std::u16string& name);
// 0 on success.
int CreateFolder(std::u16string_view path);
// A read-only target is overwritten too; a refused or failed copy leaves the target unchanged.
bool CopyOneFile(std::u16string_view source, std::u16string_view target, bool overwrite);
bool CopyFolder(std::u16string_view source, std::u16string_view target, std::u16string_view pattern, unsigned flags,
                std::u16string_view exclusions);
bool IsFolderEmpty(std::u16string_view folder);
// Deletes one file (a read-only one too); false when it could not be deleted.
bool DeleteOneFile(std::u16string_view path);
// The user's temporary folder on this machine, ending in "/"; empty when there is none to write.
std::string TempFolder();
// Names of the files (not folders) of a folder that match a file-name pattern ("*" any run, "?"
// one character, letter case ignored), in name order; none when the folder cannot be read.
std::vector<std::u16string> FindFiles(std::u16string_view folder, std::u16string_view pattern);

// Splits a command line as Windows programs split theirs: the program name up to the first blank
// or inside quotes; then arguments separated by blanks, quotes grouping, a backslash escaping a
// quote only ("\\\"" is a backslash and a quote), "" inside quotes a quote.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// Formats the command line once and runs it without a shell: the program (a path on a drive of
// the installation, or a name searched in PATH) with the arguments, of which those that are full
// paths on a drive of the installation are mapped. Waits until the program has ended.
void CommandText(bool hide, std::u16string_view format, std::initializer_list<FormatArg> args);
template <class... Args>
void Command(bool hide, std::u16string_view format, const Args&... args) {
  CommandText(hide, format, {FormatArg(args)...});
}

// True when a running process has the program or library of that path mapped; an empty path
// writes all processes and their files to the log.
bool ProcessList(std::u16string_view path);

// Waits a second while a program ends. Tests replace the wait so that a run of pauses takes no
// time; null restores it.
void PauseOneSecond();
void SetPauseForTests(void (*pause)());

bool GetWindowsVersion(platform::WindowsVersion& version);
bool Is_WinServer2003_SP0();
bool Is_WindowsVistaOrHigher();
bool IsDisableShadowLoopbackOk();
bool IsWow64();

}  // namespace msiactions
