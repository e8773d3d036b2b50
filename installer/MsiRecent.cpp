/*
 * Carries values of an earlier installation over into the target folders and properties of the
 * running one. The three steps follow the same path: StepEntries resolves the section and reads
 * its list, Fields cuts an entry into its parts, and the value found goes to MsiSetTargetPath or
 * MsiSetProperty. A malformed entry gets its own warning and does not stop the entries after it.
 * In the recent-values step the entries share one opened ConfigLibrary and one error text, so
 * target-path failures appear in a single message at the end.
 */
#include "installer/MsiRecent.h"

#include "installer/MsiFrame.h"
#include "installer/MsiRegistry.h"
#include "installer/MsiSystem.h"
#include "installer/MsiText.h"

namespace msiactions {
namespace {

// The result is a view into the caller's text and must be copied before that text changes, as
// Fields::Next does.
std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// The fields of one entry, taken in order.
class Fields {
 public:
  Fields(std::u16string_view entry, std::u16string_view kind) : m_cursor(entry), m_kind(kind) {}

  // The next field; false when none is left.
  bool Next(std::u16string& field) {
    std::u16string token;
    // Because empty fields are passed over, they cannot hold a place: "K,,P" gives Key K and
    // ValueName P, and PropertyName is then reported as missing.
    while (NextToken(m_cursor, token, false, u',')) {
      field = TrimBlanks(token);
      if (!field.empty()) return true;
    }
    // Callers may ignore the result and test the text instead: SetRecentValue does so for its
    // feature, ReadIni for its file.
    field.clear();
    return false;
  }
  // A field the entry cannot do without: its absence is shown.
  bool Required(std::u16string_view name, std::u16string& field) {
    if (Next(field)) return true;
    Message(MB_ICONWARNING, u"%s: Invalid %s.", m_kind, name);
    return false;
  }

 private:
  TokenCursor m_cursor;
  // Only a view is kept, so the text must outlive the object; the callers pass literals.
  std::u16string_view m_kind;
};

// Key, ValueName and PropertyName, the fields a recent and a preset value begin with.
bool ValueFields(Fields& fields, std::u16string& key, std::u16string& name, std::u16string& property) {
  // The order of the calls is the order of the fields. && stops at the first missing one, so a
  // short entry gives one warning, not three.
  return fields.Required(u"Key", key) && fields.Required(u"ValueName", name) &&
         fields.Required(u"PropertyName", property);
}

// The entries of a step: the numbered list of the section that the override property names.
std::vector<std::u16string> StepEntries(ControlFile& control, std::u16string_view overrideProperty,
                                        std::u16string_view defaultSection, bool expand) {
  std::u16string section;
  ResolveSectionName(overrideProperty, defaultSection, section);
  return control.NumberedList(section, u"", expand);
}

std::u16string WithBackslash(std::u16string folder) {
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  return folder;
}

// CLIENT_DIRS: "DIRECTORY=folder" entries separated by ";".
void SetClientDirectories(std::u16string& errors) {
  std::u16string list;
  GetProperty(u"CLIENT_DIRS", list);
  TokenCursor entries = std::u16string_view(list);
  std::u16string entry;
  while (NextToken(entries, entry, false, u';')) {
    TokenCursor parts = std::u16string_view(entry);
    std::u16string directory, folder;
    NextToken(parts, directory, false, u'=');
    // An entry without a folder part is skipped silently.
    if (!NextToken(parts, folder, false, 0)) continue;
    MsiSetTargetPath(directory, WithBackslash(folder), &errors);
  }
}

}  // namespace

// A missing value or an entry held back by its mode still returns true; only a missing required
// field returns false.
bool SetRecentValue(std::u16string_view entry, ConfigLibrary& library, std::u16string& errors, int mode) {
  WriteLog(u"SetRecentValue: List=%s", entry);
  Fields fields(entry, u"SetRecentValue");
  std::u16string key, name, property, feature;
  if (!ValueFields(fields, key, name, property)) return false;
  // The feature is optional. Without one, the mode checks below do not apply and the folder is set
  // in every mode.
  fields.Next(feature);
  std::u16string folder;
  library.GetOrvoConfigStringEx(key, name, u"", folder, MSI_MAX_PATH);
  if (folder.empty()) {
    WriteLog(u"SetRecentValue: No Value for %s\\%s", key, name);
    return true;
  }
  // With a feature named, RECENT_NETCLIENT drops a folder that is not local, and RECENT_AFTER_UI
  // drops the entry when the feature is selected. An unselected feature still gets its old folder
  // after the user interface.
  if (mode != RECENT_NORMAL && !feature.empty()) {
    if (mode == RECENT_NETCLIENT && !LocalPath(folder)) return true;
    if (mode == RECENT_AFTER_UI && IsFeatureSelected(feature)) return true;
  }
  MsiSetTargetPath(property, WithBackslash(folder), &errors);
  return true;
}

bool RecentValuesStep(ControlFile& control, int mode) {
  WriteLog(u"SetRecentValues (Mode=%i):", mode);
  WriteLog(u"Start RegInf-Data");
  std::u16string errors;
  const std::vector<std::u16string> entries = StepEntries(control, u"RecentValues_Section", u"#RecentValues", false);
  ConfigLibrary library;
  // The configuration is opened only when there are entries to look up. An empty list is no
  // failure, and the client folders below are still handled.
  if (!entries.empty() && !library.InitConfDll()) return false;
  for (const std::u16string& entry : entries) SetRecentValue(entry, library, errors, mode);
  // This runs after the entries, so a folder from CLIENT_DIRS is set later than a recent value for
  // the same directory.
  if (mode != RECENT_AFTER_UI && !IsInstalled() && IsNetClient()) SetClientDirectories(errors);
  WriteLog(u"End RegInf-Data");
  // The collected text is passed as an argument, not as the format, so a percent sign in a path is
  // not interpreted. Failures listed here do not change the step's result.
  if (!errors.empty()) Message(MB_ICONWARNING, u"%s", errors);
  library.Unload();
  return true;
}

bool PresetValue(std::u16string_view entry) {
  WriteLog(u"PresetValue: List=%s", entry);
  Fields fields(entry, u"PresetValue");
  std::u16string key, name, property;
  if (!ValueFields(fields, key, name, property)) return false;
  std::u16string folder;
  // RegQuery_Path is false for an empty path as well as for a missing value, so the target folder
  // then stays as it is.
  if (RegQuery_Path(key, name, folder)) MsiSetTargetPath(property, folder);
  return true;
}

void PresetValuesStep(ControlFile& control) {
  WriteLog(u"PresetValues");
  for (const std::u16string& entry : StepEntries(control, u"PresetValues_Section", u"#PresetValues", false))
    PresetValue(entry);
}

bool ReadIni(std::u16string_view entry) {
  WriteLog(u"ReadIni: List=%s", entry);
  Fields fields(entry, u"ReadIni");
  bool onlyInstalled = false, neverOverwrite = false;
  std::u16string file;
  // The flags may come in either order, and the first field that is neither of them is the file:
  // "NEVEROVERWRITE,INSTALLED,a.ini,S,K,P" sets both flags and reads a.ini.
  while (fields.Next(file)) {
    if (EqualsNoCase(file, u"INSTALLED")) onlyInstalled = true;
    else if (EqualsNoCase(file, u"NEVEROVERWRITE")) neverOverwrite = true;
    else break;
  }
  if (file.empty()) {  // the fields ran out among the flags
    Message(MB_ICONWARNING, u"%s: Invalid %s.", u"ReadIni", u"File");
    return false;
  }
  // This skip comes before the remaining fields are read, so they are not checked for such an
  // entry.
  if (onlyInstalled && !IsInstalled()) {
    WriteLog(u"Skip due to INSTALLED-Flag");
    return true;
  }
  std::u16string section, key, property;
  if (!fields.Required(u"Section", section) || !fields.Required(u"Key", key) ||
      !fields.Required(u"PropertyName", property))
    return false;
  std::u16string value, current;
  ReadIniFile(file, section, key, value, false);
  // A property that exists but is empty counts as unset and is still written.
  if (neverOverwrite && GetProperty(property, current) && !current.empty()) {
    WriteLog(u"Skip due to NEVEROVERWRITE-Flag");
    return true;
  }
  MsiSetProperty(property, value);
  return true;
}

void ReadIniStep(ControlFile& control) {
  WriteLog(u"ReadIni");
  for (const std::u16string& entry : StepEntries(control, u"ReadIni_Section", u"#ReadIni", true)) ReadIni(entry);
}

}  // namespace msiactions
