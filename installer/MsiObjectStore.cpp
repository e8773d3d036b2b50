/*
 * Carries out the object store steps of an installation: registering schema files with
 * ossetasp.exe, shutting down a running oscmgr6.exe, and refusing an installed build that is too
 * old. The step functions take their sections, lists and version limits from the control file,
 * then call the workers that check files, start programs or compare versions. GetOSBinPath serves
 * the first two steps and also publishes its folder as the OSBin property. Most checks depend on
 * the seat and client flags, so Init must have run.
 */
#include "installer/MsiObjectStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "installer/MsiFrame.h"
#include "installer/MsiRegistry.h"
#include "installer/MsiSystem.h"
#include "installer/MsiText.h"
#include "platform/codepage.h"

namespace msiactions {
namespace {

// One check per second, so the wait for the manager lasts about 20 seconds at most.
constexpr int kShutdownChecks = 20;
constexpr char kLogFileVariable[] = "OS_LOG_FILE";

std::u16string LogFileVariable() {
  const char* value = std::getenv(kLogFileVariable);
  return value ? platform::FromUtf8(value) : std::u16string();
}

// Changes the environment of this process, which the programs it starts inherit; OSSetasp
// therefore puts the earlier value back afterwards.
void SetLogFileVariable(const std::u16string& value) {
  ::setenv(kLogFileVariable, platform::ToUtf8(value).c_str(), 1);
  WriteLog(u"SetOSLogFile=%s", value);
}

// A folder of this process's own (mode 0700) for the registration's log: a fixed name in the
// shared temporary folder could be taken, or planted as a link to another file, by anyone.
// Empty when none could be made.
std::string MakeLogFolder() {
  const std::string temp = TempFolder();
  if (temp.empty()) {
    WriteLog(u"GetTempPath failed.");
    return {};
  }
  // The parts are joined without a separator, so TempFolder has to return a path that ends with
  // one. mkdtemp overwrites the six X characters in this string with the unique part.
  std::string folder = temp + "OrvoOSLogXXXXXX";
  if (!::mkdtemp(folder.data())) {
    // Saved at once, because the conversion and the logging that follow could change errno.
    const int error = errno;
    WriteLog(u"MkDir %s failed (ErrorCode: %i/%i)", platform::FromUtf8(folder), -1, error);
    return {};
  }
  ::chmod(folder.c_str(), 0700);  // mkdtemp asks for 0700, but a umask may have taken from it
  return folder;
}

}  // namespace

// OSBin is emptied first, so an empty root leaves no earlier folder in it. With root "C:\OS" a
// single seat gets "C:\OS\binsngl" and other kinds "C:\OS\bin". The property and `folder` are set
// even when the result is false because the folder does not exist.
bool GetOSBinPath(std::u16string_view root, std::u16string& folder) {
  WriteLog(u"GetOSBinPath:");
  folder.clear();
  MsiSetProperty(u"OSBin", u"");
  if (root.empty()) return false;
  folder = std::u16string(root) + (IsSingle() ? u"\\binsngl" : u"\\bin");
  WriteLog(u"OSRootPath=%s", root);
  WriteLog(u"OStoreBin=%s", folder);
  MsiSetProperty(u"OSBin", folder);
  return Exist(folder);
}

void OSSetaspStep(ControlFile& control) {
  WriteLog(u"OSSetasp:");
  std::u16string section, root, binFolder;
  ResolveSectionName(u"OSSetasp_Section", u"#OSSetasp", section);
  control.Read(section, u"OSRoot", root, true);
  // The result is not needed: an entry can name its own folder, and the folder is checked for each
  // entry below.
  GetOSBinPath(root, binFolder);
  const bool single = IsSingle();
  // An entry reads "[S|N,]dll,schema[,folder]". For example, "N,a.dll,b.dll" is skipped on a
  // single seat and registered in the default folder elsewhere.
  for (const std::u16string& entry : control.NumberedList(section, u"", true)) {
    TokenCursor cursor = std::u16string_view(entry);
    std::u16string field;
    bool fits = true;
    NextToken(cursor, field, false, u',');
    // Leading qualifiers: "S" only on a single seat, "N" only on the others.
    while (field == u"S" || field == u"N") {
      if ((field == u"S") != single) fits = false;
      NextToken(cursor, field, false, u',');
    }
    if (!fits) continue;
    std::u16string dllFile = field, schemaFile, folder;
    NextToken(cursor, schemaFile, false, u',');
    if (dllFile.empty() || schemaFile.empty()) continue;
    if (!NextToken(cursor, folder, false, u',')) folder = binFolder;
    if (!folder.empty() && Exist(folder)) OSSetasp(folder, dllFile, schemaFile);
  }
}

// False means nothing was started: the DLL is not local to this network client, or one of the
// three files is missing, which is also shown to the user. True does not tell how the program
// ended.
bool OSSetasp(std::u16string_view binFolder, std::u16string_view dllFile, std::u16string_view schemaFile) {
  WriteLog(u"OSSetasp: OSBinPath=%s, DLLFile=%s, SchemaFile=%s", binFolder, dllFile, schemaFile);
  if (IsNetClient() && !LocalPath(dllFile)) return false;
  const std::u16string program = Format(u"%s\\ossetasp.exe", binFolder);
  for (const std::u16string_view file : {std::u16string_view(program), dllFile, schemaFile}) {
    if (!Exist(file)) {
      Message(MB_ICONWARNING, u"OSSETASP failed. %s not found.", file);
      return false;
    }
  }
  // Read before the variable is changed, since it is restored right after the command.
  const std::u16string previous = LogFileVariable();
  const std::string logFolder = MakeLogFolder();
  // Without a folder of our own the program gets no log file rather than a shared one.
  SetLogFileVariable(logFolder.empty() ? std::u16string() : platform::FromUtf8(logFolder) + u"/tplog.odi");
  Command(true, u"\"%s\" \"%s\" \"%s\"", program, dllFile, schemaFile);
  SetLogFileVariable(previous);
  // The log is only needed while the program runs, so the folder goes with all its contents; a
  // failure to delete it does not affect the result.
  if (!logFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(logFolder, ignored);
  }
  return true;
}

// Returns success whenever there is nothing to stop: shutdown disabled, a single seat, no root or
// folder, programs missing, or the manager not running. Only a No from the user, or No as the
// preset or default answer, ends in ERROR_INSTALL_USEREXIT.
unsigned OSCmgrShutdown(ControlFile& control) {
  WriteLog(u"OSCmgrShutdown:");
  int disabled = 0;
  MsiGetProperty_Int(u"DISABLE_OSSHUTDOWN", disabled, 0);
  if (disabled == 1 || IsSingle()) return ERROR_SUCCESS;
  std::u16string section, root, folder;
  ResolveSectionName(u"OSCmgrShutdown_Section", u"#OSCmgrShutdown", section);
  if (control.Read(section, u"OSRoot", root, true) == 0) return ERROR_SUCCESS;
  if (!GetOSBinPath(root, folder) || (IsNetClient() && !LocalPath(folder))) return ERROR_SUCCESS;
  const std::u16string shutdown = folder + u"\\oscmshtd.exe";
  const std::u16string manager = folder + u"\\oscmgr6.exe";
  if (!Exist(shutdown) || !Exist(manager) || !ProcessList(manager)) return ERROR_SUCCESS;

  int silentLevel = -1;
  // Uninstalling has its own threshold, 2 by default, while -1 leaves the choice to Ask, which
  // defaults to 3. At UILevel 3 an uninstallation therefore asks, and other runs take the default
  // answer No.
  if (IsUnInst()) MsiGetProperty_Int(u"UNINST_UILEVEL_OSSHUTDOWN", silentLevel, 2);
  if (Ask(u"IDS_ASK_OSTORE_SHUTDOWN", MB_YESNO | MB_DEFBUTTON2, u"DEFAULT_OSTORE_SHUTDOWN", platform::IDNO,
          MB_ICONQUESTION, silentLevel) == platform::IDNO)
    return ERROR_INSTALL_USEREXIT;
  ShowProgressWindow(PackageText(u"IDS_MSG_OSTORE_SHUTDOWN"));
  // Quoted, so that a folder with a blank cannot make its first part the program.
  Command(true, u"\"%s\"", shutdown);
  bool gone = false;
  // The check comes before the pause, so a manager that has already ended costs no waiting.
  for (int check = 0; check < kShutdownChecks && !gone; ++check) {
    gone = !ProcessList(manager);
    if (!gone) PauseOneSecond();
  }
  HideProgressWindow();
  if (gone) return ERROR_SUCCESS;
  // The manager is still running; the user may go on regardless, and No stops the installation.
  return Ask(u"IDS_ERR_OSTORE_SHUTDOWN", MB_YESNO, u"DEFAULT_OSTORE_SHUTDOWN_CONTINUE", platform::IDNO,
             MB_ICONQUESTION, silentLevel) == platform::IDNO
             ? ERROR_INSTALL_USEREXIT
             : ERROR_SUCCESS;
}

// Works through sections numbered from 1 and ends at the first without Path or Required, so a gap
// in the numbers hides the sections behind it. The first refused version ends the check.
bool CheckOstoreVersionStep(ControlFile& control) {
  WriteLog(u"CheckOstoreVersion:");
  if (IsSingle()) return true;
  for (int i = 1; i <= MSI_MAX_LIST_ENTRIES; ++i) {
    const std::u16string section = Format(u"#CheckOStoreVersion.%i", i);
    std::u16string path, required;
    control.Read(section, u"Path", path, false);
    control.Read(section, u"Required", required, false);
    if (path.empty() || required.empty()) return true;
    if (!CheckOstoreVersion(control, section, path, required)) return false;
  }
  return true;
}

// Refuses only a multi-seat build inside Min and Max but below Required. With Min 6.0, Max 6.9 and
// Required 6.5, build 6.3 is refused, while 5.9 passes as out of range and 6.5 as new enough. No
// registered build passes too, and an empty limit is not applied.
bool CheckOstoreVersion(ControlFile& control, std::u16string_view section, std::u16string_view path,
                        std::u16string_view required) {
  WriteLog(u"CheckOstoreVersion: Section=%s, Path=%s, Required=%s", section, path, required);
  const std::u16string key = Format(u"$%s\\SETUP", path);
  std::u16string installed;
  RegQuery_String(key, u"BuildNo", installed);
  if (installed.empty()) return true;
  int single = 0;
  bool singleSeat = false;
  // Without a readable Single value, the Typ text decides instead.
  if (RegQuery_Int(key, u"Single", single)) {
    singleSeat = single == 1;
  } else {
    std::u16string type;
    RegQuery_String(key, u"Typ", type);
    singleSeat = type == u"EP";
  }
  if (singleSeat) return true;
  std::u16string min, max;
  control.Read(section, u"Min", min, false);
  control.Read(section, u"Max", max, false);
  if ((!min.empty() && CompareVersions(installed, min) < 0) || (!max.empty() && CompareVersions(installed, max) > 0) ||
      CompareVersions(installed, required) >= 0)
    return true;
  // Comes before PackageText, which expands references, so that a message text naming Main_Version
  // gets the current value.
  SetMainVersion();
  Message(MB_ICONERROR, PackageText(u"IDS_ERR_BUILD"), installed, installed, required);
  return false;
}

// Keeps the part before the second dot: "6.3.12" gives "6.3", while "6.3" and "6" stay whole. An
// empty BuildNo leaves Main_Version untouched.
void SetMainVersion() {
  std::u16string build;
  GetProperty(u"BuildNo", build);
  if (build.empty()) return;
  const std::size_t first = build.find(u'.');
  const std::size_t second = first == std::u16string::npos ? first : build.find(u'.', first + 1);
  MsiSetProperty(u"Main_Version", second == std::u16string::npos ? build : build.substr(0, second));
}

}  // namespace msiactions
