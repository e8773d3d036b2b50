/*
 * Writes the installation's settings into ini files, copies the client setup and starts
 * redistributable programs. The ini writers share a pattern: they find the target file through a
 * control section or a folder property, let CheckTargetFile decide whether it may be touched, and
 * then write through ChangeIni. A file that is passed over is no error, and callers of these
 * writers get no result; the log tells why most targets were skipped. Copying and starting
 * programs are separate paths, which show a progress window around the work.
 */
#include "installer/MsiSettings.h"

#include <optional>
#include <vector>

#include "installer/MsiFrame.h"
#include "installer/MsiSystem.h"
#include "installer/MsiText.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace msiactions {
namespace {

// Write_SetupInf writes its setup.inf into the same folder that Copy_NetClientSetup fills with
// COPY_OVERWRITE. Without the exclusion, the copy could replace the features and the configuration
// path stored there.
constexpr std::u16string_view kClientSetupExclusions = u"setup*.exe,setup*.ini,setup.inf";

// Sets (or, without a value, removes) one value of the ini file at an installation path. As the
// system's profile writes, a failure reports nothing.
void ChangeIni(std::u16string_view path, std::u16string_view section, std::u16string_view key,
               const std::optional<std::u16string>& value) {
  // Nothing is written without a running installer or when it cannot map the path to a real file.
  if (const auto mapped = Installer() ? Installer()->MapPath(path) : std::nullopt)
    platform::WriteProfileString(*mapped, section, key, value);
}

void WriteIni(std::u16string_view path, std::u16string_view section, std::u16string_view key,
              std::u16string_view value) {
  // An empty text is still a value here: the key is written as empty. Removal needs std::nullopt
  // through ChangeIni.
  ChangeIni(path, section, key, std::u16string(value));
}

std::u16string Flag(bool set) { return set ? u"1" : u"0"; }

void WriteVersionFile(std::u16string_view fileName, std::u16string_view section) {
  WriteLog(u"Write_VersionInf: %s", fileName);
  std::u16string path, features, clientSetup;
  // The folder must exist, but the file need not, so a first installation can create it.
  if (!FileInFolderProperty(u"INSTALLDIR_CONFIG", fileName, path, false, false)) return;
  // Only the result is used here, for FullInst; the collected list is dropped.
  const bool all = CollectSelectedClientFeatures(features);
  GetPathProperty(u"INSTALLDIR_CLIENTSETUP", clientSetup);
  WriteIni(path, section, u"Version", RawProperty(u"BuildNo"));
  WriteIni(path, section, u"Setup", Format(u"%s\\setup.exe", clientSetup));
  WriteIni(path, section, u"FullInst", Flag(all));
  WriteIni(path, section, u"UpdateId", RawProperty(u"UpdateId"));
}

// Runs one section of "inst.cfg": each entry is a command format and, after a comma, its argument.
void RunRedistSection(std::u16string_view config, std::u16string_view section) {
  const std::vector<std::u16string> entries = ReadNumberedList(
      [&](std::u16string_view key, std::u16string& value) { return ReadIniFile(config, section, key, value, true); },
      u"");
  for (const std::u16string& entry : entries) {
    TokenCursor cursor = std::u16string_view(entry);
    std::u16string format, argument;
    // The entry "%s /q,vc.exe" runs as "vc.exe /q". An entry without an argument runs exactly as
    // written, and a percent sign in it has no special meaning. A third field is not read.
    NextToken(cursor, format, false, u',');
    NextToken(cursor, argument, false, u',');
    // Formatted once here; the finished line reaches the program as it stands.
    const std::u16string commandLine = argument.empty() ? entry : Format(format, argument);
    ShowProgressWindow(Format(PackageText(u"IDS_MSG_REDIST"), argument.empty() ? entry : argument));
    // The outcome of the program is not examined, so the next entry runs in any case.
    Command(true, u"%s", commandLine);
    HideProgressWindow();
  }
}

}  // namespace

// An empty path is refused without a log line. `mustBeLocal` matters only on a network client,
// where a shared file belongs to more than this computer; elsewhere the check is passed over.
bool CheckTargetFile(std::u16string_view path, bool mustExist, bool mustBeLocal) {
  if (path.empty()) return false;
  if (mustBeLocal && IsNetClient() && !LocalPath(path)) {
    WriteLog(u"...skipped (Path %s is not local)", path);
    return false;
  }
  if (mustExist && !Exist(path)) {
    WriteLog(u"...skipped (File %s not found)", path);
    return false;
  }
  return true;
}

bool FileInFolderProperty(std::u16string_view folderProperty, std::u16string_view fileName, std::u16string& path,
                          bool mustExist, bool mustBeLocal) {
  // The path stays empty when the property or its folder is missing. When only the final file
  // check fails, it holds the full name although the result is false.
  path.clear();
  std::u16string folder;
  if (!GetPathProperty(folderProperty, folder)) return false;
  if (!Exist(folder)) {
    WriteLog(u"...skipped (Path %s not found)", folder);
    return false;
  }
  path = folder + u"\\" + std::u16string(fileName);
  return CheckTargetFile(path, mustExist, mustBeLocal);
}

// With "A|B|C" and B not selected, the list becomes "|A|C|" and the result is false. When no
// feature is selected, the list stays empty, without bars.
bool CollectSelectedClientFeatures(std::u16string& features) {
  features.clear();
  const std::u16string list = RawProperty(u"CLIENT_FEATURES");
  TokenCursor cursor = std::u16string_view(list);
  std::u16string feature;
  bool all = true;
  // Every feature is asked, so that those after an unselected one are still listed.
  while (NextToken(cursor, feature, false, u'|')) {
    if (!IsFeatureSelected(feature)) {
      all = false;
      continue;
    }
    if (features.empty()) features = u"|";
    features += feature + u"|";
  }
  return all;
}

void Write_StartCfg(ControlFile& control) {
  WriteLog(u"Write_StartCfg:");
  std::u16string section, file, application, more;
  ResolveSectionName(u"StartCfg_Section", u"#StartCfg", section);
  control.Read(section, u"File", file, true);
  // Only an existing file is changed, never a new one created, and on a network client it must
  // also be local.
  if (!CheckTargetFile(file, true, true)) return;

  WriteIni(file, u"ObjectStore", u"OSDir", IsSingle() ? u"OStore\\binsngl" : u"OStore\\bin");
  WriteIni(file, u"Version", u"CheckClient", Flag(IsNetClient() || IsServer()));
  int csfm = 0;
  MsiGetProperty_Int(u"CSFM", csfm, 0);
  // The property is a number, but the file gets only 0 or 1: a CSFM of 2 is written as 1.
  WriteIni(file, u"Version", u"CSFM", Flag(csfm != 0));
  WriteIni(file, u"Version", u"RegMain", RawProperty(u"RegMain"));
  control.Read(section, u"Application", application, true);
  // Without an application in the control section, the entry already in the file is kept.
  if (!application.empty()) WriteIni(file, u"Start", u"Application", application);

  // Two paths give Path1, Path2 and Count=2; numbering starts at 1. Without paths the whole
  // section of the file is left as it is.
  const std::vector<std::u16string> paths = control.NumberedList(section, u"Path", true);
  for (std::size_t i = 0; i < paths.size(); ++i)
    WriteIni(file, u"AddToPath", u"Path" + platform::DecimalText(static_cast<long long>(i + 1)), paths[i]);
  if (!paths.empty()) WriteIni(file, u"AddToPath", u"Count", platform::DecimalText(static_cast<long long>(paths.size())));

  control.Read(section, u"More", more, true);
  TokenCursor names = std::u16string_view(more);
  std::u16string name;
  // A name has two uses: it selects the numbered list in the control section, and it is the
  // section changed in the target file.
  while (NextToken(names, name, false, u';')) {
    for (const std::u16string& entry : control.NumberedList(section, name, true)) {
      // The first "=" divides key and value, so "Key=a=b" stores "a=b" and "Key=" stores an empty
      // text. An entry without "=" removes that key, and one beginning with "=" has no key and is
      // ignored.
      const std::size_t equals = entry.find(u'=');
      if (equals == std::u16string::npos) {
        ChangeIni(file, name, entry, std::nullopt);
      } else if (equals > 0) {
        WriteIni(file, name, std::u16string_view(entry).substr(0, equals), std::u16string_view(entry).substr(equals + 1));
      }
    }
  }
}

void Write_ConfigCfg(ControlFile& control) {
  WriteLog(u"Write_ConfigCfg:");
  std::u16string section, file;
  ResolveSectionName(u"ConfigCfg_Section", u"#ConfigCfg", section);
  control.Read(section, u"File", file, true);
  if (!CheckTargetFile(file, true, true)) return;

  // The main key is cut into company, product and version. "HKLM\SOFTWARE\Firm\Alpha\Beta\5.1"
  // loses its root and "SOFTWARE\", then gives version "5.1", company "Firm" and product
  // "Alpha\Beta".
  std::u16string regMain = RawProperty(u"RegMain");
  // The root prefix of a main key under another root is no part of the product's name.
  if (regMain.starts_with(u"HKLM\\") || regMain.starts_with(u"HKCU\\")) regMain.erase(0, 5);
  constexpr std::u16string_view kSoftware = u"SOFTWARE\\";
  if (regMain.size() >= kSoftware.size() && EqualsNoCase(std::u16string_view(regMain).substr(0, kSoftware.size()), kSoftware))
    regMain.erase(0, kSoftware.size());
  // The last part is the version. A key without a backslash is all version, leaving company and
  // product empty.
  std::u16string version = regMain, rest;
  if (const std::size_t last = regMain.rfind(u'\\'); last != std::u16string::npos) {
    version = regMain.substr(last + 1);
    rest = regMain.substr(0, last);
  }
  // What remains is divided at its first backslash, so further levels stay in the product. With a
  // single level there is only a company and the product is empty.
  std::u16string company = rest, product;
  if (const std::size_t first = rest.find(u'\\'); first != std::u16string::npos) {
    company = rest.substr(0, first);
    product = rest.substr(first + 1);
  }
  WriteIni(file, u"Reg", u"Product", product);
  WriteIni(file, u"Reg", u"Version", version);
  // For this one name, compared without case, no Company entry is written, and one already in the
  // file stays.
  if (!EqualsNoCase(company, u"Orvo")) WriteIni(file, u"Reg", u"Company", company);
}

void Write_SetupInf() {
  WriteLog(u"Write_SetupInf:");
  std::u16string path, features, config;
  if (!FileInFolderProperty(u"INSTALLDIR_CLIENTSETUP", u"setup.inf", path, false, false)) return;
  // The result is not needed: the file gets the list itself, whether or not it is complete.
  CollectSelectedClientFeatures(features);
  WriteIni(path, u"Setup", u"Features", features);
  GetPathProperty(u"INSTALLDIR_CONFIG", config);
  WriteIni(path, u"Config", u"Path", config);
}

void Write_VersionInf() {
  WriteLog(u"Write_VersionInf:");
  WriteVersionFile(u"Version.Inf", u"Settings");
  int ostrel = 0;
  MsiGetProperty_Int(u"WriteOstrelVersionInf", ostrel, 0);
  // The second file gets the same values under another section name, and only when the property is
  // a number other than 0.
  if (ostrel != 0) WriteVersionFile(u"OstrelVersion.Inf", u"OSTREL");
}

bool Copy_NetClientSetup() {
  WriteLog(u"Copy_NetClientSetup:");
  std::u16string source, target;
  if (!GetPathProperty(u"SOURCE_DIR", source)) {
    Message(MB_ICONINFORMATION, u"Copy_NetClientSetup: SOURCE_DIR not found.");
    return false;
  }
  if (!GetPathProperty(u"INSTALLDIR_CLIENTSETUP", target)) {
    Message(MB_ICONINFORMATION, u"Copy_NetClientSetup: INSTALLDIR_CLIENTSETUP not found.");
    return false;
  }
  ShowProgressWindow(PackageText(u"IDS_MSG_COPY_NETCLIENT"));
  // A failed copy is shown to the user but still returns true; false is kept for a missing source
  // or target property.
  const bool copied = CopyFolder(source, target, u"*", COPY_OVERWRITE, kClientSetupExclusions);
  HideProgressWindow();
  if (!copied) Message(MB_ICONWARNING, u"%s", Format(PackageText(u"IDS_ERR_COPY_NETCLIENTSETUP"), target));
  return true;
}

void InstallVCRedist() {
  WriteLog(u"InstallVCRedist");
  std::u16string source;
  if (!GetPathProperty(u"SOURCE_DIR", source)) return;
  const std::u16string config = Format(u"%s\\inst.cfg", source);
  // An inst.cfg in the source folder replaces the search by VCRedistName entirely. Its common
  // section runs first, then the one for the system's bitness.
  if (Exist(config)) {
    RunRedistSection(config, u"Inst");
    RunRedistSection(config, IsWow64() ? u"Inst.x64" : u"Inst.x32");
    return;
  }
  const std::u16string names = RawProperty(u"VCRedistName");
  WriteLog(u"VCRedistName=%s", names);
  TokenCursor patterns = std::u16string_view(names);
  std::u16string pattern;
  while (NextToken(patterns, pattern, false, u';')) {
    // The names found carry no folder, so the source folder is put in front before the file is
    // checked and started.
    for (const std::u16string& file : FindFiles(source, pattern)) {
      const std::u16string path = Format(u"%s\\%s", source, file);
      WriteLog(u"VCRedist=%s", path);
      if (!Exist(path)) continue;
      ShowProgressWindow(Format(PackageText(u"IDS_MSG_REDIST"), file));
      // Quoted, so that a source folder with a blank stays one program path.
      Command(true, u"\"%s\" /q", path);
      HideProgressWindow();
    }
  }
}

}  // namespace msiactions
