/*
 * Carries out the installer's custom actions: each starts with Init on the installation handle,
 * then works on installer properties, the setup registry key and, in the larger actions, an
 * extracted control file. The early actions derive properties that later code reads back, such as
 * LAST_BUILD_NO for the file removal and SOURCE_DIR for a net client's configuration folder.
 * CheckRequirements can end the installation through its return code, while the folder and .NET
 * checks return success and leave their verdict in a property. SetRecentValues has one path for
 * before and one for after the dialogs, told apart by UI_EXECUTED. ProductEnd and UnRegister have
 * opposite guards, so on removal only the latter does its work.
 */
#include "installer/MsiActions.h"

#include <string>

#include "installer/MsiCommands.h"
#include "installer/MsiConfig.h"
#include "installer/MsiControlFile.h"
#include "installer/MsiObjectStore.h"
#include "installer/MsiRecent.h"
#include "installer/MsiRegistry.h"
#include "installer/MsiSettings.h"
#include "installer/MsiSystem.h"
#include "installer/MsiText.h"

using namespace msiactions;

namespace {

int IntValue(std::u16string_view name, int defaultValue = 0) {
  int value = defaultValue;
  MsiGetProperty_Int(name, value, defaultValue);
  return value;
}

// The query's result is dropped, so a caller cannot tell a missing value from an empty one;
// CheckRequirements skips its comparisons when the text is empty.
std::u16string SetupValue(std::u16string_view name) {
  std::u16string value;
  RegQuery_String(MSI_SETUP_KEY, name, value);
  return value;
}

// The empty-folder test of a directory property: an abort answer is noted in `aborted`.
bool TargetFolderEmpty(std::u16string_view directory, bool& aborted) {
  std::u16string folder;
  // A folder that cannot be determined fails the test without a question and without setting
  // `aborted`.
  if (!GetPathProperty(directory, folder)) return false;
  if (IsFolderEmpty(folder)) return true;
  const int answer = Ask(u"IDS_TARGET_NOT_EMPTY", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, u"DEFAULT_TARGET_NOT_EMPTY",
                         platform::IDCANCEL, MB_ICONERROR, -1, folder);
  // Ignore accepts the filled folder. Abort and the remaining answers all fail the test, but only
  // Abort sets `aborted`, which IsValidTargetPath turns into -1 instead of 1.
  if (answer == platform::IDIGNORE) return true;
  if (answer == platform::IDABORT) aborted = true;
  return false;
}

// A server installs into a share; a local folder is accepted only when the user says so.
bool ShareOrConfirmed(std::u16string_view directory, std::u16string_view question) {
  if (IsValidUNCTargetPath(directory)) return true;
  // Anything but No counts as consent.
  return Ask(question, MB_YESNO | MB_DEFBUTTON2, u"DEFAULT_NO_UNC_CONTINUE", platform::IDYES, MB_ICONQUESTION, -1) !=
         platform::IDNO;
}

// CHECK_EMPTY is a bit mask: 1 tests the installation folder, 2 the data folder, 3 both. The data
// folder also needs EnableDataDir = 1, so CHECK_EMPTY = 2 with EnableDataDir = 0 tests nothing.
// The first failed test ends the checks, so no further question follows an Abort.
bool TargetChecks(bool& aborted) {
  const int enableDataDir = IntValue(u"EnableDataDir");
  const int checkEmpty = IntValue(u"CHECK_EMPTY");
  if (checkEmpty != 0 && !IsInstalled() && !IsNetClient()) {
    // CheckEmptyDir holds the name of a directory property, not a folder.
    std::u16string directory = RawProperty(u"CheckEmptyDir");
    if (directory.empty()) directory = u"INSTALLDIR";
    if ((checkEmpty & 1) && !TargetFolderEmpty(directory, aborted)) return false;
    if (enableDataDir == 1 && (checkEmpty & 2) && !IsLocalMultiSeat() && !TargetFolderEmpty(u"DATADIR", aborted))
      return false;
  }
  // The share tests below concern only the first installation of a server.
  if (!IsServer() || IsInstalled()) return true;
  if (!ShareOrConfirmed(u"INSTALLDIR", u"IDS_NO_UNC_TARGET_INSTALLDIR")) return false;
  if (enableDataDir == 1 && !ShareOrConfirmed(u"DATADIR", u"IDS_NO_UNC_TARGET_DATADIR")) return false;
  return true;
}

// The .NET Framework versions, each with its own registry test and the next higher version whose
// presence also meets it.
struct DotNetVersion {
  std::u16string_view name;
  std::u16string_view key;
  std::u16string_view value;
  // True when the key must also hold an SP value above 0; this alone separates 3.5_SP1 from 3.5,
  // which share a key.
  bool servicePack;
  int next;  // index of the next higher version, -1 at the end
};

// The `next` numbers are positions in this table, so inserting or moving a row means renumbering
// them. They must keep leading upwards to -1, or the loop in CheckDotNetVersion would not end.
constexpr DotNetVersion kDotNetVersions[] = {
    {u"1.0", u"$SOFTWARE\\Microsoft\\.NETFramework\\policy\\v1.0", u"Install", false, 1},
    {u"1.1", u"$SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", u"Install", false, 2},
    {u"2.0", u"$SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727", u"Install", false, 3},
    {u"3.0", u"$SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.0\\Setup", u"InstallSuccess", false, 4},
    {u"3.5", u"$SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.5", u"Install", false, 5},
    {u"3.5_SP1", u"$SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.5", u"Install", true, -1},
};

bool DotNetInstalled(const DotNetVersion& version) {
  int number = 0;
  // A missing value and any number other than 1 both mean not installed.
  if (!RegQuery_Int(version.key, version.value, number) || number != 1) return false;
  if (!version.servicePack) return true;
  int servicePack = 0;
  return RegQuery_Int(version.key, u"SP", servicePack) && servicePack > 0;
}

}  // namespace

MSI_ACTION unsigned DebugHelper(MSIHANDLE install) {
  Init(install, u"Debug");
  return ERROR_SUCCESS;
}

MSI_ACTION unsigned SetProperties(MSIHANDLE install) {
  Init(install, u"SetProperties");
  if (EqualsNoCase(RawProperty(u"M_TYPE"), u"Reinstall")) MsiSetProperty(u"REINSTALL", u"ALL");
  // The first matching test wins, and ID_Typ_MC is left for what is none of the three. The chosen
  // text is a property name; its content goes into ID_TYP.
  const std::u16string_view kind = IsSingle()      ? u"ID_Typ_EP"
                                   : IsNetClient() ? u"ID_Typ_CL"
                                   : IsServer()    ? u"ID_Typ_SE"
                                                   : u"ID_Typ_MC";
  MsiSetProperty(u"ID_TYP", RawProperty(kind));
  for (const auto& [templateName, target] :
       {std::pair{u"ProductName_Template", u"ProductName"}, std::pair{u"Ident_Template", u"Ident"}}) {
    std::u16string value;
    GetProperty(templateName, value, true);
    // An empty template leaves the target property as the package set it.
    if (!value.empty()) MsiSetProperty(target, value);
  }
  MsiSetProperty(u"TITLE", PackageText(IsUpdate() ? u"IDS_TITLE_UPDATE" : u"IDS_TITLE"));
  std::u16string lastBuild;
  // RemoveFilesStep compares this build with the Min and Max of its sections. If it stays unset,
  // no section is left out because of its version range.
  if (RegQuery_String(MSI_SETUP_KEY, u"BuildNo", lastBuild)) MsiSetProperty(u"LAST_BUILD_NO", lastBuild);
  MsiSetProperty(u"ApplicationUsers", IntValue(u"ALLUSERS") != 0 ? u"AllUsers" : u"OnlyCurrentUser");
  return ERROR_SUCCESS;
}

MSI_ACTION unsigned SetProperties2(MSIHANDLE install) {
  Init(install, u"SetProperties2");
  std::u16string source;
  if (GetPathProperty(u"SourceDir", source)) MsiSetProperty(u"SOURCE_DIR", source);
  if (IsNetClient()) {
    std::u16string disabled;
    if (IsMaintenance()) {
      // Outside maintenance the list comes from setup.inf in the source folder, read through the
      // SOURCE_DIR set above.
      disabled = SetupValue(u"DisableFeatures");
    } else if (GetPathProperty(u"SOURCE_DIR", source)) {
      ReadIniFile(source + u"\\setup.inf", u"Setup", u"Features", disabled, false);
    }
    // Written even when nothing was read, so that no earlier value stays in force.
    MsiSetProperty(u"DISABLE_FEATURES", disabled);
  }
  return ERROR_SUCCESS;
}

// Questions and comparisons come first and the cache manager is stopped last, so a refused
// installation leaves it running. Removal skips the ident, build and store version tests but still
// reaches the shutdown, whose result becomes the action's.
MSI_ACTION unsigned CheckRequirements(MSIHANDLE install) {
  Init(install, u"CheckRequirements");
  ProcessList(u"");
  if (IsServer() && !IsUnInst() && Is_WinServer2003_SP0() && !IsDisableShadowLoopbackOk()) {
    // Yes ends the installation here. Otherwise a second question follows, and No ends it there;
    // going on therefore takes two deliberate answers.
    if (Ask(u"IDS_ERR_WIN2003", MB_YESNO, u"DEFAULT_ERR_WIN2003", platform::IDYES, MB_ICONERROR, -1) ==
        platform::IDYES)
      return ERROR_INSTALL_USEREXIT;
    if (Ask(u"IDS_ERR_WIN2003_CONFIRM", MB_YESNO | MB_DEFBUTTON2, u"DEFAULT_ERR_WIN2003_CONFIRM", platform::IDNO,
            MB_ICONQUESTION, -1) == platform::IDNO)
      return ERROR_INSTALL_USEREXIT;
  }
  ControlFile control;  // its temporary file is deleted on every return below
  // Without a control file the rest of the action is skipped and the installation goes on.
  if (!control.Extract()) return ERROR_SUCCESS;
  if (!IsUnInst()) {
    if (IsUpdate()) {
      const std::u16string ident = RawProperty(u"Ident");
      const std::u16string installedIdent = SetupValue(u"Ident");
      // The idents are compared only when both are known, and upper and lower case count as equal.
      if (!ident.empty() && !installedIdent.empty() && !EqualsNoCase(ident, installedIdent)) {
        Message(MB_ICONERROR, PackageText(u"IDS_ERR_LAST_IDENT"), installedIdent, installedIdent, installedIdent,
                ident);
        return ERROR_INSTALL_FAILURE;
      }
    }
    if (IsUpdate()) {
      const std::u16string build = RawProperty(u"BuildNo");
      const std::u16string installedBuild = SetupValue(u"BuildNo");
      // Only a step back is refused: build 9.1 over an installed 9.2 fails, while 9.2 over 9.2
      // passes.
      if (!build.empty() && !installedBuild.empty() && CompareVersions(build, installedBuild) < 0) {
        std::u16string installedIdent = SetupValue(u"Ident");
        if (installedIdent.empty()) installedIdent = u"???";
        Message(MB_ICONERROR, PackageText(u"IDS_ERR_LAST_BUILDNO"), installedIdent, installedBuild, build);
        return ERROR_INSTALL_FAILURE;
      }
    }
    if (!CheckOstoreVersionStep(control)) return ERROR_INSTALL_FAILURE;
  }
  return OSCmgrShutdown(control);
}

MSI_ACTION unsigned IsValidTargetPath(MSIHANDLE install) {
  Init(install, u"IsValidTargetPath");
  bool aborted = false;
  const bool valid = TargetChecks(aborted);
  // Abort outranks the plain result: -1 for aborted, 0 for valid, 1 for a folder that must be
  // chosen again.
  SetIntProperty(u"InvalidTargetPath", aborted ? -1 : valid ? 0 : 1);
  return ERROR_SUCCESS;
}

MSI_ACTION unsigned IsValidFeaturePath(MSIHANDLE install) {
  Init(install, u"IsValidFeaturePath");
  // Set first, so that the early return below does not leave the verdict of an earlier run.
  SetIntProperty(u"InvalidFeaturePath", 0);
  if (!IsServer() || IsInstalled() || IntValue(u"IGNORE_INVALID_FEATURE_PATH") != 0) return ERROR_SUCCESS;
  const std::u16string features = RawProperty(u"CLIENT_FEATURES");
  // The cursor is made from a view of `features`, which must therefore stay alive and unchanged
  // through the loop.
  TokenCursor cursor = std::u16string_view(features);
  std::u16string feature, list;
  // Only features that are not selected are examined. With "Cad|Plan" and Cad selected, just
  // INSTALLDIR_PLAN is read, and a folder such as "\\srv\plan" puts "- Plan" on the list.
  while (NextToken(cursor, feature, false, u'|')) {
    if (IsFeatureSelected(feature)) continue;
    std::u16string folder;
    GetPathProperty(u"INSTALLDIR_" + Upper(feature), folder);
    if (folder.starts_with(u"\\\\")) list += u"- " + feature + u"\n";
  }
  if (!list.empty()) {
    Message(MB_ICONINFORMATION, PackageText(u"IDS_ERR_INVALID_FEATURE_PATH"), list);
    SetIntProperty(u"InvalidFeaturePath", 1);
  }
  return ERROR_SUCCESS;
}

MSI_ACTION unsigned CheckDNVer(MSIHANDLE install) {
  Init(install, u"CheckDNVer");
  // Any verdict other than 0 is kept, 1 as well as -1, so the test and its possible message are
  // not repeated.
  if (IntValue(u"DNVER_OK") != 0) return ERROR_SUCCESS;
  SetIntProperty(u"DNVER_OK", CheckDotNetVersion(RawProperty(u"DNVer")) ? 1 : -1);
  return ERROR_SUCCESS;
}

MSI_ACTION unsigned SetRecentValues(MSIHANDLE install) {
  Init(install, u"SetRecentValues");
  // After the dialogs the folders are already chosen, so this path leaves them alone and at most
  // runs the recent-values step for a net client's first installation with CSFM = 1.
  if (IntValue(u"UI_EXECUTED") != 0) {
    WriteLog(u"SetRecentValues2");
    if (IntValue(u"CSFM") == 1 && IsNetClient() && !IsInstalled()) {
      ControlFile control;
      if (control.Extract()) RecentValuesStep(control, RECENT_AFTER_UI);
    }
    return ERROR_SUCCESS;
  }
  if (!IsUnInst() && !IsMaintenance()) InstallVCRedist();
  if (!RawProperty(u"DATADIR_ROOT").empty() && !IsInstalled() && Is_WindowsVistaOrHigher() && !IsNetClient()) {
    std::u16string ignored;
    MsiSetTargetPath(u"DATADIR_ROOT", Installer()->CommonDocumentsFolder(), &ignored);
  }
  std::u16string adminUser;
  // The property must be readable and empty. ID_Root_NA then names a second property, and that one
  // holds the folder for INSTALLDIR_ROOT.
  if (!IsInstalled() && GetProperty(u"AdminUser", adminUser) && adminUser.empty()) {
    const std::u16string rootProperty = RawProperty(u"ID_Root_NA");
    std::u16string root;
    if (!rootProperty.empty() && GetPathProperty(rootProperty, root)) MsiSetTargetPath(u"INSTALLDIR_ROOT", root);
  }
  ControlFile control;
  if (!control.Extract()) return ERROR_SUCCESS;
  // The presets go first, so where a later step sets the same property, the later value stands.
  if (!IsInstalled()) PresetValuesStep(control);
  ReadIniStep(control);
  const bool installed = IsInstalled();
  const bool netClient = IsNetClient();
  // A first installation that is not a net client has no earlier values to take over and ends
  // here.
  if (installed || netClient) {
    if (installed) {
      SetRecentPath(u"InstallDir", u"INSTALLDIR", u"MainDir", u"Loc_InstallDir");
      if (IntValue(u"EnableDataDir") == 1) SetRecentPath(u"DataDir", u"DATADIR", u"", u"Loc_DataDir");
    }
    if (!RawProperty(u"INSTALLDIR_CONFIG").empty()) {
      std::u16string source;
      if (!netClient || IsMaintenance()) {
        SetRecentPath(u"ConfigDir", u"INSTALLDIR_CONFIG", u"", u"");
      } else if (GetPathProperty(u"SOURCE_DIR", source)) {
        // The configuration folder the server wrote into the client set-up.
        std::u16string path;
        ReadIniFile(source + u"\\setup.inf", u"Config", u"Path", path, false);
        // The folder gets its closing backslash, "\\srv\cfg" becoming "\\srv\cfg\"; an empty path
        // stays empty rather than turning into a lone "\".
        if (!path.empty() && path.back() != u'\\') path += u'\\';
        MsiSetTargetPath(u"INSTALLDIR_CONFIG", path);
      }
    }
    RecentValuesStep(control,
                     IntValue(u"CSFM") == 1 && netClient && !installed ? RECENT_NETCLIENT : RECENT_NORMAL);
  }
  return ERROR_SUCCESS;
}

MSI_ACTION unsigned ProductEnd(MSIHANDLE install) {
  Init(install, u"ProductEnd");
  if (IsUnInst()) return ERROR_SUCCESS;
  ControlFile control;
  if (!control.Extract()) return ERROR_SUCCESS;
  OSSetaspStep(control);
  if (IntValue(u"RegDelete_wtx") == 1) DeleteRegistryTree(platform::RegistryRoot::ClassesRoot, u".wtx");
  // Keys are deleted before the registration commands run, so that what those commands write is
  // not removed again.
  RegDelStep(control);
  RegisterStep(control);
  PostTasksStep(control);
  RunPrintDesignerSetup();
  RemoveFilesStep(control);
  if (!IsNetClient()) {
    ConfigStep(control);
    AddConnectoren();
  }
  if (IsServer()) {
    // Maintenance does not copy the client set-up again, but the two files below are rewritten on
    // every run that gets here on a server.
    if (!IsMaintenance() && IntValue(u"DISABLE_CNCS") == 0) Copy_NetClientSetup();
    Write_SetupInf();
    Write_VersionInf();
  }
  Write_StartCfg(control);
  Write_ConfigCfg(control);
  return ERROR_SUCCESS;
}

MSI_ACTION unsigned UnRegister(MSIHANDLE install) {
  Init(install, u"UnRegister");
  if (!IsUnInst()) return ERROR_SUCCESS;
  ControlFile control;
  if (!control.Extract()) return ERROR_SUCCESS;
  UnRegisterStep(control);
  return ERROR_SUCCESS;
}

namespace msiactions {

bool IsValidUNCTargetPath(std::u16string_view directory) {
  WriteLog(u"IsValidUNCTargetPath:");
  std::u16string folder;
  GetPathProperty(directory, folder);
  // Both spellings count, "\\srv\app" and "//srv/app"; "C:\App" does not.
  return folder.size() > 1 && (folder.starts_with(u"\\\\") || folder.starts_with(u"//"));
}

// No requirement counts as met. Otherwise the named version is tested first and then each higher
// one along `next`: "3.0" tries 3.0, 3.5 and 3.5_SP1, whereas "3.5_SP1" accepts nothing but
// itself.
bool CheckDotNetVersion(std::u16string_view requirement) {
  if (requirement.empty()) return true;
  for (std::size_t i = 0; i < std::size(kDotNetVersions); ++i) {
    if (kDotNetVersions[i].name != requirement) continue;
    for (int v = static_cast<int>(i); v >= 0; v = kDotNetVersions[v].next)
      if (DotNetInstalled(kDotNetVersions[v])) return true;
    return false;
  }
  // Reached when the name matches no table row exactly, as with "4.0"; the requirement then counts
  // as not met.
  Message(MB_ICONWARNING, u"Internal error: Invalid value DNVer=%s", requirement);
  return false;
}

}  // namespace msiactions
