/*
 * Carries out the lists of the control file: commands to run, registry trees and files to delete,
 * and connectors to add, and also starts the print designer's set-up. Sections hold entries
 * numbered from 1, and properties can influence which section is used and whether an entry
 * applies. Entries for deletion go through ResolvedEntries, which drops those with an unresolved
 * reference before anything is deleted. Commands and connectors whose file is not found are logged
 * and passed over, so one missing file does not stop the rest.
 */
#include "installer/MsiCommands.h"

#include <string>
#include <vector>

#include "installer/MsiFrame.h"
#include "installer/MsiRegistry.h"
#include "installer/MsiSystem.h"
#include "installer/MsiText.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace msiactions {
namespace {

// The print designer's command line is built in a buffer of 1500 characters.
constexpr std::size_t kMaxDesignerCommand = 1499;

// "#Cad" asks whether the feature Cad is selected; any other text names a property that must hold
// a number other than 0. The default of 0 makes an unset property fail.
bool ConditionHolds(std::u16string_view condition) {
  if (condition.starts_with(u"#")) return IsFeatureSelected(condition.substr(1));
  int value = 0;
  MsiGetProperty_Int(condition, value, 0);
  return value != 0;
}

// The three command steps: registration and unregistration run hidden and not on a server, the
// follow-up tasks with their windows on every kind of installation.
struct CommandStep {
  std::u16string_view log;
  std::u16string_view overrideProperty;
  std::u16string_view defaultSection;
  bool hide;
  bool skipOnServer;
};
constexpr CommandStep kRegister{u"Register:", u"Register_Section", u"#Register", true, true};
constexpr CommandStep kUnRegister{u"UnRegister:", u"UnRegister_Section", u"#UnRegister", true, true};
constexpr CommandStep kPostTasks{u"PostTasks:", u"PostTasks_Section", u"#PostTasks", false, false};

void RunCommandStep(ControlFile& control, const CommandStep& step) {
  WriteLog(u"%s", step.log);
  if (step.skipOnServer && IsServer()) {
    WriteLog(u"...skiped (Server)");
    return;
  }
  std::u16string section;
  ResolveSectionName(step.overrideProperty, step.defaultSection, section);
  CommandSection(control, section, step.hide);
}

// The entries of a numbered list whose references resolve, expanded; the others are logged and
// left out: with a reference gone, a key or path would name something above what was meant.
std::vector<std::u16string> ResolvedEntries(ControlFile& control, std::u16string_view section) {
  std::vector<std::u16string> entries;
  for (std::u16string& entry : control.NumberedList(section, u"", false)) {
    // The test needs the raw entry, since after the expansion an unresolved reference could no
    // longer be told from ordinary text.
    if (!AngleReferencesResolve(entry)) {
      WriteLog(u"%s...skiped (Reference not resolved)", entry);
      continue;
    }
    ExpandAngleReferences(entry);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Measures how deep a key lies: "SOFTWARE" gives 1, "SOFTWARE\Maker" gives 2.
int NonEmptyComponents(std::u16string_view key) {
  int count = 0;
  TokenCursor cursor = key;
  std::u16string component;
  while (NextToken(cursor, component, false, u'\\')) ++count;
  return count;
}

}  // namespace

// Every closed pair of angle brackets must name a property with a non-empty value. In
// "<INSTALLDIR>\old.dll" the brackets are at 0 and 11, so the 10 characters from position 1 are
// looked up. Text without a closed pair passes, and "<>" is stepped over as plain text.
bool AngleReferencesResolve(std::u16string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(u'<', pos);
    if (open == std::u16string_view::npos) break;
    const std::size_t close = text.find(u'>', open + 1);
    if (close == std::u16string_view::npos) break;
    if (close > open + 1) {
      std::u16string value;
      if (!GetProperty(text.substr(open + 1, close - open - 1), value, true, false, true) || value.empty())
        return false;
    }
    pos = close + 1;
  }
  return true;
}

void CommandSection(ControlFile& control, std::u16string_view section, bool hide) {
  WriteLog(u"CommandSection: FileName=%s, Section=%s", platform::FromUtf8(control.Path()), section);
  for (int n = 1; n <= MSI_MAX_LIST_ENTRIES; ++n) {
    std::u16string entry;
    // The first missing number ends the list, so entries 1, 2 and 4 run only 1 and 2. Numbers must
    // have no gaps.
    if (control.Read(section, platform::DecimalText(n), entry, true) == 0) break;
    std::u16string condition;
    control.Read(section, u"Condition" + platform::DecimalText(n), condition, true);
    // An unmet condition drops only its own entry; Condition2 belongs to entry 2, and entry 3 is
    // still read.
    if (!condition.empty() && !ConditionHolds(condition)) continue;

    TokenCursor cursor = std::u16string_view(entry);
    std::u16string format, path;
    // The entry is a format, a comma and a path: "%s /s,C:\App\a.exe" gives "%s /s" and
    // "C:\App\a.exe", which make "C:\App\a.exe /s".
    NextToken(cursor, format, false, u',');
    NextToken(cursor, path, true, u',');
    // Each entry is formatted exactly once: "%s" takes the path as it stands and "%%" gives "%";
    // the finished line then reaches the program unchanged.
    std::u16string commandLine;
    if (!path.empty()) {
      if (!Exist(path)) {
        WriteLog(u"%s...skiped (NotFound)", path);
        continue;
      }
      commandLine = Format(format, path);
    } else {
      // Without a path the whole entry is the command, and no file is looked for.
      commandLine = FormatText(entry, {});
    }
    Command(hide, u"%s", commandLine);
  }
}

void RegisterStep(ControlFile& control) { RunCommandStep(control, kRegister); }
void UnRegisterStep(ControlFile& control) { RunCommandStep(control, kUnRegister); }
void PostTasksStep(ControlFile& control) { RunCommandStep(control, kPostTasks); }

void RegDelStep(ControlFile& control) {
  WriteLog(u"RegDel:");
  std::u16string section;
  ResolveSectionName(u"RegDel_Section", u"#RegDel", section);
  for (const std::u16string& entry : ResolvedEntries(control, section)) {
    RegistryKey key;
    key.subkey = entry;
    // Both prefixes are five characters long. HKLM keeps the root that RegistryKey starts with, as
    // does an entry with no prefix; HKCU changes it.
    if (key.subkey.starts_with(u"HKLM\\")) {
      key.subkey.erase(0, 5);
    } else if (key.subkey.starts_with(u"HKCU\\")) {
      key.root = platform::RegistryRoot::CurrentUser;
      key.subkey.erase(0, 5);
    }
    // A whole branch such as "SOFTWARE" is never deleted.
    if (NonEmptyComponents(key.subkey) < 2) {
      WriteLog(u"%s...skiped (Key too short)", entry);
      continue;
    }
    DeleteRegistryTree(key.root, key.subkey);
  }
}

void RemoveFilesStep(ControlFile& control) {
  WriteLog(u"RemoveFiles:");
  std::u16string lastBuild;
  GetProperty(u"LAST_BUILD_NO", lastBuild);
  const bool netClient = IsNetClient();
  for (int i = 0; i <= MSI_MAX_LIST_ENTRIES; ++i) {
    // The sections are "#RemoveFiles", "#RemoveFiles.1", "#RemoveFiles.2" and so on. The first one
    // missing ends the step, so without the unnumbered section none is read.
    const std::u16string section = i == 0 ? std::u16string(u"#RemoveFiles") : Format(u"#RemoveFiles.%i", i);
    if (!control.SectionExists(section)) break;
    std::u16string min, max;
    control.Read(section, u"Min", min, false);
    control.Read(section, u"Max", max, false);
    if (min.empty()) min = u"*";
    if (max.empty()) max = u"*";
    // Both bounds are included: with Min 8.0 and Max 9.0, a last build of 9.0 is cleaned up and
    // 9.1 is not. An unknown last build does not exclude any section.
    if (!lastBuild.empty() && (CompareVersions(lastBuild, min) < 0 || CompareVersions(lastBuild, max) > 0)) continue;
    for (const std::u16string& path : ResolvedEntries(control, section)) {
      // A net client deletes only what LocalPath accepts; other entries are left alone.
      if (netClient && !LocalPath(path)) continue;
      DeleteOneFile(path);
    }
  }
}

bool AddConnectoren() {
  WriteLog(u"AddConnectoren:");
  if (IsNetClient()) {
    WriteLog(u"...skiped (NetClient)");
    return true;
  }
  std::u16string folder;
  GetPathProperty(u"INSTALLDIR_CONNECTOREN", folder);
  // Declared before `library` and so destroyed after it, since locals go in reverse order.
  ControlFile control;
  if (!control.Extract()) return false;
  std::u16string section;
  ResolveSectionName(u"AddConnector_Section", u"#AddConnector", section);
  ConfigLibrary library;  // unloaded, and the control file deleted, on return
  return AddConnector(control, section, folder, library);
}

bool AddConnector(ControlFile& control, std::u16string_view section, std::u16string_view folder,
                  ConfigLibrary& library) {
  for (const std::u16string& entry : control.NumberedList(section, u"", false)) {
    // Tested inside the loop so that a missing folder matters only when there is a connector to
    // add; an empty list succeeds without a message.
    if (folder.empty()) {
      Message(MB_ICONWARNING, u"INSTALLDIR_CONNECTOREN not defined.");
      return false;
    }
    const std::u16string path = std::u16string(folder) + u"\\" + entry;
    WriteLog(u"Connector: %s", path);
    if (!Exist(path)) {
      WriteLog(u"...skiped (NotFound)");
      continue;
    }
    WriteLog(u"AddConnector: Connector=%s", path);
    // The library is loaded at the first connector that exists and then kept for the others, so a
    // list with no existing file never loads it.
    if (!library.Loaded() && !library.InitConfDll()) return false;
    const std::optional<int> rc = library.AddConnector(path);
    // No value ends the step as failed. A returned code, whatever its number, is only logged, and
    // the next connector follows.
    if (!rc) return false;
    WriteLog(u"RC=%i", *rc);
  }
  return true;
}

// Optional: it ends quietly when the designer's folder, its program or one of the two report
// folders is missing.
void RunPrintDesignerSetup() {
  std::u16string folder, appKey, templates, descriptions;
  if (!GetPathProperty(u"INSTALLDIR_DRUCKDESIGNER", folder)) return;
  const std::u16string program = Format(u"%s\\%s.exe", folder, u"Pagrimo");
  if (!Exist(program)) return;
  GetProperty(u"Pagrimo_AppKey", appKey);
  if (appKey.empty()) {
    // "SOFTWARE\Maker\Product\2010" gives "Product_2010".
    GetProperty(u"RegMain", appKey);
    // The prefix is nine characters long and matches in any case. Then the part up to the next
    // backslash goes too; if there is none, as in "SOFTWARE\Maker", the application key is empty.
    if (appKey.size() >= 9 && EqualsNoCase(std::u16string_view(appKey).substr(0, 9), u"SOFTWARE\\")) appKey.erase(0, 9);
    const std::size_t company = appKey.find(u'\\');
    appKey = company == std::u16string::npos ? std::u16string() : appKey.substr(company + 1);
    for (char16_t& c : appKey)
      if (c == u'\\') c = u'_';
  }
  if (!GetPathProperty(u"INSTALLDIR_VORLAGEN", templates) || !GetPathProperty(u"INSTALLDIR_REPORT_DESC", descriptions))
    return;
  std::u16string commandLine =
      Format(u"\"%s\" -setup -app=\"%s\" -layout=\"%s\" -report=\"%s\" -reportdescription=\"%s\"", program, appKey,
             templates, templates, descriptions);
  if (commandLine.size() > kMaxDesignerCommand) commandLine.resize(kMaxDesignerCommand);
  Command(true, u"%s", commandLine);
}

}  // namespace msiactions
