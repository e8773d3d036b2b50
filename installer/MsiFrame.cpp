/*
 * Keeps the current installation in one static pointer and builds logging, questions, property
 * access and the tests of the installation's kind on it. An action calls Init first: it sets the
 * pointer and prepares the flags INST_FLAG, CLIENT_SERVER and SINGLE, which the tests read back as
 * properties. Property reads end in ReadProperty, which forms a bounded recursion with Expand.
 * With no installation set, reads fail, logging does nothing and no box is shown, so callers get
 * their defaults.
 */
#include "installer/MsiFrame.h"

#include "installer/MsiRegistry.h"
#include "installer/MsiSystem.h"
#include "installer/MsiText.h"

namespace msiactions {
namespace {

// Set by Init and used by every installer call until the next action's Init.
platform::InstallerSession* g_install = nullptr;

// Passed by reference through one whole expansion: `depth` falls again when a nested read returns,
// while `reads` only grows. GetProperty and ExpandReferences each start with a fresh one.
struct Expansion {
  int depth = 0;
  int reads = 0;
};

bool ReadProperty(std::u16string_view name, std::u16string& value, bool expand, bool escapes, bool removeBackslash,
                  bool ignoreSquare, Expansion& state);

// Replaces references in place from left to right. ReadProperty has already expanded the value it
// returns, so the scan jumps over the inserted text; scanning it again would treat its escapes
// twice and look up brackets that are meant to stay.
void Expand(std::u16string& text, bool escapes, bool removeBackslash, bool ignoreSquare, Expansion& state) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char16_t c = text[pos];
    // The backslash goes and the character after it is kept without being examined: "\n" becomes a
    // line feed, and "\[A]" ends as the text "[A]" instead of being looked up. A backslash at the
    // very end stays.
    if (escapes && c == u'\\' && pos + 1 < text.size()) {
      text.erase(pos, 1);
      if (text[pos] == u'n') text[pos] = u'\n';
      ++pos;
      continue;
    }
    if (((c == u'[' && !ignoreSquare) || c == u'<') && pos + 1 < text.size()) {
      const std::size_t end = text.find(c == u'[' ? u']' : u'>', pos + 1);
      // An unclosed bracket, an empty name as in "[]" and a reference met after a limit is reached
      // all stay as text.
      if (end != std::u16string::npos && end > pos + 1 && state.depth < MSI_MAX_EXPANSION_DEPTH &&
          state.reads < MSI_MAX_EXPANSION_READS) {
        const std::u16string name = text.substr(pos + 1, end - pos - 1);
        std::u16string value;
        ++state.reads;
        ++state.depth;
        // Square brackets in a value reached through an angle-bracket reference are its own text.
        const bool read = ReadProperty(name, value, true, escapes, removeBackslash, ignoreSquare || c == u'<', state);
        --state.depth;
        const std::size_t length = end + 1 - pos;
        // A value that would not fit the property buffer leaves its reference as written.
        if (read && !value.empty() && text.size() - length + value.size() < MSI_PROPERTY_BUFFER) {
          text.replace(pos, length, value);
          pos += value.size();
          continue;
        }
      }
    }
    ++pos;
  }
}

// Clears `value` first, so a failed read leaves no earlier text behind. The log shows the value as
// stored, before its references are expanded.
bool ReadProperty(std::u16string_view name, std::u16string& value, bool expand, bool escapes, bool removeBackslash,
                  bool ignoreSquare, Expansion& state) {
  value.clear();
  if (!g_install) return false;
  std::u16string raw;
  const unsigned rc = g_install->GetProperty(name, raw, MSI_PROPERTY_BUFFER);
  WriteLog(u"GetProperty: Name=%s, Value=%s, RC=%u", name, raw, rc);
  if (rc != platform::MSI_SUCCESS) return false;
  if (expand) Expand(raw, escapes, removeBackslash, ignoreSquare, state);
  // Nested reads do the same, so with DIR as "C:\App\" the text "[DIR]\sub" becomes "C:\App\sub"
  // without a doubled separator.
  if (removeBackslash && !raw.empty() && raw.back() == u'\\') raw.pop_back();
  value = std::move(raw);
  return true;
}

// Keeps the last two digits, so the year 2024 is written as 24; adding 100 keeps a negative number
// from giving characters below "0".
std::u16string TwoDigits(int n) {
  n = ((n % 100) + 100) % 100;
  return {static_cast<char16_t>(u'0' + n / 10), static_cast<char16_t>(u'0' + n % 10)};
}

int IntProperty(std::u16string_view name, int defaultValue) {
  int value = defaultValue;
  MsiGetProperty_Int(name, value, defaultValue);
  return value;
}

// Lets a state test log and return its result in one expression. `format` needs a "%i", as the
// flag is passed as an int.
bool Logged(std::u16string_view format, bool result) {
  WriteLog(format, result ? 1 : 0);
  return result;
}

std::u16string Title() {
  std::u16string title;
  GetProperty(u"TITLE", title);
  return title;
}

}  // namespace

platform::InstallerSession* Installer() { return g_install; }

void UseInstaller(MSIHANDLE install) { g_install = install; }

// Each leading line feed of the format becomes a log line with the prefix alone, which sets
// actions apart in the log. The rest follows a time stamp such as "Orvo: 03/09/24_14:05:07: ".
void WriteLogText(std::u16string_view format, std::initializer_list<FormatArg> args) {
  if (!g_install) return;
  constexpr std::u16string_view kPrefix = u"Orvo: ";
  while (!format.empty() && format.front() == u'\n') {
    g_install->LogInfo(kPrefix);
    format.remove_prefix(1);
  }
  const platform::ClockTime now = g_install->Now();
  std::u16string line(kPrefix);
  line += TwoDigits(now.month) + u"/" + TwoDigits(now.day) + u"/" + TwoDigits(now.year) + u"_" + TwoDigits(now.hour) +
          u":" + TwoDigits(now.minute) + u":" + TwoDigits(now.second) + u": ";
  line += FormatText(format, args);
  g_install->LogInfo(line);
}

// The text is logged even when no box appears. At UILevel 2 with the default threshold of 2 the
// box is skipped and the answer is 0, which is no button's code, so callers must expect it.
int MessageText(unsigned type, std::u16string_view format, std::initializer_list<FormatArg> args) {
  const std::u16string text = FormatText(format, args);
  WriteLog(u"Message: %s", text);
  const int silent = IntProperty(u"DEFAULT_SILENT_UILEVEL_MESSAGE", 2);
  const int level = IntProperty(u"UILevel", 5);
  int answer = 0;
  if (g_install && level > silent) answer = g_install->MessageBox(text, Title(), type | MB_TASKMODAL);
  WriteLog(u"ReturnValue=%i", answer);
  return answer;
}

// A nonzero number in the preset property answers without a box. Otherwise UILevel must be above
// the silent level: at UILevel 3 with the default threshold of 3, the default answer is returned.
// A default answer of 0 stands for none, so the box is then shown at every level.
int AskText(std::u16string_view questionProperty, unsigned buttons, std::u16string_view presetProperty,
            int defaultAnswer, unsigned icon, int silentLevel, std::initializer_list<FormatArg> args) {
  std::u16string question;
  GetProperty(questionProperty, question, true, true);
  const std::u16string text = FormatText(question, args);
  WriteLog(u"Ask: %s", text);
  int answer = presetProperty.empty() ? 0 : IntProperty(presetProperty, 0);
  if (answer == 0) {
    if (silentLevel < 0) silentLevel = IntProperty(u"DEFAULT_SILENT_UILEVEL", 3);
    const int level = IntProperty(u"UILevel", 5);
    if ((level > silentLevel || defaultAnswer == 0) && g_install)
      answer = g_install->MessageBox(text, Title(), buttons | icon | MB_TASKMODAL);
    else
      answer = defaultAnswer;
  }
  WriteLog(u"ReturnValue=%i", answer);
  return answer;
}

void ShowProgressWindow(std::u16string_view text) {
  if (g_install) g_install->ShowProgress(Title(), text);
}

void HideProgressWindow() {
  if (g_install) g_install->HideProgress();
}

bool GetProperty(std::u16string_view name, std::u16string& value, bool expand, bool escapes, bool removeBackslash,
                 bool ignoreSquare) {
  Expansion state;
  return ReadProperty(name, value, expand, escapes, removeBackslash, ignoreSquare, state);
}

void ExpandReferences(std::u16string& text, bool escapes, bool removeBackslash, bool ignoreSquare) {
  Expansion state;
  Expand(text, escapes, removeBackslash, ignoreSquare, state);
}

std::u16string RawProperty(std::u16string_view name) {
  std::u16string value;
  GetProperty(name, value);
  return value;
}

std::u16string PackageText(std::u16string_view name) {
  std::u16string text;
  GetProperty(name, text, true, true);
  return text;
}

// False means the property could not be read. An empty property gives true together with the
// default, so the result alone does not prove that a number was there.
bool MsiGetProperty_Int(std::u16string_view name, int& value, int defaultValue) {
  std::u16string raw;
  const bool read = GetProperty(name, raw);
  value = read && !raw.empty() ? TextToInt(raw) : defaultValue;
  WriteLog(u"MsiGetProperty_Int: %s=%i", name, value);
  return read;
}

// The test for empty follows the removal of the backslash, so a value of just "\" counts as no
// path.
bool GetPathProperty(std::u16string_view name, std::u16string& value) {
  return GetProperty(name, value, false, false, true) && !value.empty();
}

unsigned MsiSetProperty(std::u16string_view name, std::u16string_view value) {
  WriteLog(u"MsiSetProperty: Name=%s, Value=%s", name, value);
  return g_install ? g_install->SetProperty(name, value) : platform::MSI_INVALID_PARAMETER;
}

void SetIntProperty(std::u16string_view name, int value) {
  if (!g_install) return;
  g_install->SetProperty(name, platform::DecimalText(value));
}

unsigned MsiSetTargetPath(std::u16string_view directory, std::u16string_view path, std::u16string* errors) {
  WriteLog(u"MsiSetTargetPath: Folder=%s, Path=%s", directory, path);
  // In these cases only the property is set and success is returned; SetTargetPath is not called,
  // so no path error can arise.
  if ((IsNetClient() && !LocalPath(path)) || IsUnInst()) {
    MsiSetProperty(directory, path);
    return ERROR_SUCCESS;
  }
  const unsigned rc = g_install ? g_install->SetTargetPath(directory, path) : platform::MSI_INVALID_PARAMETER;
  if (rc == ERROR_SUCCESS) return rc;
  const int code = static_cast<int>(rc);
  if (errors) {
    if (errors->empty()) *errors = u"MsiSetTargetPath failed:";
    // An ending "..." marks the list as closed. Entries stop ten characters short of 8192, which
    // leaves room for that marker within one formatted text.
    if (!errors->ends_with(u"...")) {
      const std::u16string entry = Format(u"\nFolder=%s, Path=%s, ErrorCode=%i", directory, path, code);
      *errors += errors->size() + entry.size() + 10 > MSI_MAX_FORMATTED + 1 ? std::u16string(u"\n...") : entry;
    }
  } else {
    Message(MB_ICONWARNING, u"MsiSetTargetPath(%s,%s) failed. ErrorCode: %i", directory, path, code);
  }
  return rc;
}

bool IsMaintenance() {
  std::u16string installed;
  GetProperty(u"Installed", installed);
  return Logged(u"IsMaintenance: %i", !installed.empty());
}

// Only a complete removal counts; a REMOVE that names single features gives false.
bool IsUnInst() {
  std::u16string remove;
  GetProperty(u"REMOVE", remove);
  return Logged(u"IsUnInst: %i", EqualsNoCase(remove, u"ALL"));
}

bool IsInstalled() { return Logged(u"IsInstalled: %i", IntProperty(u"INST_FLAG", 0) != 0); }

// True when an earlier installation was found but this run is neither maintenance nor a complete
// removal. It relies on INST_FLAG, which Init sets.
bool IsUpdate() {
  if (IsMaintenance() || IsUnInst()) return false;
  return Logged(u"IsUpdate: %i", IsInstalled());
}

bool IsNetClient() { return Logged(u"IsNetClient: %i", IntProperty(u"CLIENT_SERVER", 0) == 1); }

bool IsServer() { return Logged(u"IsServer: %i", IntProperty(u"CLIENT_SERVER", 0) == 2); }

bool IsSingle() { return Logged(u"IsSingle: %i", IntProperty(u"SINGLE", 0) != 0); }

bool IsLocalMultiSeat() { return Logged(u"IsLocalMultiSeat: %i", !IsSingle() && !IsServer() && !IsNetClient()); }

bool UseDebugConfigLibrary() { return Logged(u"UseDebugConfigLibrary: %i", IntProperty(u"DBGVER", 0) != 0); }

// An unknown request means no change, so the present state decides. A request for absent gives
// false and other requests give true; if the states cannot be read, the answer is false.
bool IsFeatureSelected(std::u16string_view feature) {
  int installed = platform::INSTALLSTATE_UNKNOWN, requested = platform::INSTALLSTATE_UNKNOWN;
  bool selected = false;
  if (g_install && g_install->GetFeatureState(feature, installed, requested) == platform::MSI_SUCCESS) {
    if (requested == platform::INSTALLSTATE_ABSENT)
      selected = false;
    else if (requested == platform::INSTALLSTATE_UNKNOWN)
      selected = installed != platform::INSTALLSTATE_ABSENT && installed != platform::INSTALLSTATE_UNKNOWN;
    else
      selected = true;
  }
  WriteLog(u"IsFeatureSelected: Feature=%s, Installed=%i, Requested=%i, RC=%i", feature, installed, requested,
           selected ? 1 : 0);
  return selected;
}

// Must run before the other calls of an action. The order inside matters: CLIENT_SERVER is
// restored before IsNetClient and IsServer are asked, and their answers decide SINGLE.
void Init(MSIHANDLE install, std::u16string_view actionName) {
  g_install = install;
  WriteLog(u"\n%s", actionName);
  WriteLog(u"");
  WriteLog(u"Init:");
  std::u16string text;
  GetProperty(u"ProductVersion", text);
  WriteLog(u"ProductVersion=%s", text);
  GetProperty(u"PackageCode", text);
  WriteLog(u"PackageCode=%s", text);

  // Done once per installation: GLOB_INIT is kept as an installer property, so later actions skip
  // this block and leave its results alone.
  if (IntProperty(u"GLOB_INIT", 0) == 0) {
    std::u16string computer;
    if (!GetProperty(u"COMPUTER_NAME", computer) || computer.empty()) {
      if (GetComputerName(computer)) MsiSetProperty(u"COMPUTER_NAME", computer);
    }
    int installedBefore = 0;
    // A readable registry value wins, even when it is 0; only without one does a successful
    // GetRecentPath count as an earlier installation.
    if (!RegQuery_Int(u"Setup", u"Inst", installedBefore))
      installedBefore = GetRecentPath(u"InstallDir", u"MainDir", u"Loc_InstallDir", nullptr) ? 1 : 0;
    SetIntProperty(u"INST_FLAG", installedBefore);
    // Over an earlier installation ALLUSERS stays as it is. Otherwise the package default applies,
    // and a default of 0 empties the property, which Windows Installer takes as a per-user
    // installation.
    if (installedBefore == 0) {
      const int allUsers = IntProperty(u"ALLUSERS_DEFAULT", 0);
      if (allUsers != 0) SetIntProperty(u"ALLUSERS", allUsers);
      else MsiSetProperty(u"ALLUSERS", u"");
    }
    SetIntProperty(u"GLOB_INIT", 1);
  }

  // Maintenance has to follow the kind chosen at installation, so it is read back from the
  // registry; a value that cannot be read leaves its property unchanged.
  if (IsMaintenance()) {
    int value = 0;
    if (RegQuery_Int(u"Setup", u"ClientServer", value)) SetIntProperty(u"CLIENT_SERVER", value);
    if (RegQuery_Int(u"Setup", u"CSFM", value)) SetIntProperty(u"CSFM", value);
  }

  // Clients and servers get 0 whatever SINGLE says. Maintenance takes the registered value and a
  // new installation the property; 1 applies where that source gives nothing.
  int single = 1;
  if (IsNetClient() || IsServer()) {
    single = 0;
  } else if (IsMaintenance()) {
    if (!RegQuery_Int(u"Setup", u"Single", single)) single = 1;
  } else {
    std::u16string value;
    GetProperty(u"SINGLE", value);
    single = value.empty() ? 1 : TextToInt(value);
  }
  SetIntProperty(u"SINGLE", single);
  // Installer property names are case-sensitive, so this is a second property beside SINGLE and
  // both must be kept equal.
  SetIntProperty(u"Single", single);
}

}  // namespace msiactions
