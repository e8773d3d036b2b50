// The frame every custom action of the installer library runs in: the installation it works on
// (set by Init), the installer log, message boxes and questions, the progress window, installer
// properties with the library's own expansion of property references, target paths, and the
// tests of the installation's state and kind.
#pragma once

#include <string>
#include <string_view>

#include "installer/MsiFormat.h"
#include "platform/msi.h"

namespace msiactions {

// The handle the installer passes to an action.
using MSIHANDLE = platform::InstallerSession*;

// Installer error codes an action returns.
inline constexpr unsigned ERROR_SUCCESS = 0;
inline constexpr unsigned ERROR_INSTALL_USEREXIT = 1602;
inline constexpr unsigned ERROR_INSTALL_FAILURE = 1603;

// Property values are read into 2048 characters, so a value holds at most 2047.
inline constexpr std::size_t MSI_PROPERTY_BUFFER = 2048;
// A property whose value refers to further properties is expanded this deep, and one expansion
// reads at most this many referenced properties, so a value that refers to itself (or a wide
// tree of references) ends instead of exhausting the stack or flooding the log.
inline constexpr int MSI_MAX_EXPANSION_DEPTH = 8;
inline constexpr int MSI_MAX_EXPANSION_READS = 256;

// Message-box flags the library uses.
inline constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                          MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
                          MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100, MB_TASKMODAL = 0x2000;

// The installation of the running action; null before the first Init.
platform::InstallerSession* Installer();

void Init(MSIHANDLE install, std::u16string_view actionName);
// Makes `install` the installation of the calls that follow, without the start-up (tests).
void UseInstaller(MSIHANDLE install);

void WriteLogText(std::u16string_view format, std::initializer_list<FormatArg> args);
template <class... Args>
void WriteLog(std::u16string_view format, const Args&... args) {
  WriteLogText(format, {FormatArg(args)...});
}

int MessageText(unsigned type, std::u16string_view format, std::initializer_list<FormatArg> args);
template <class... Args>
int Message(unsigned type, std::u16string_view format, const Args&... args) {
  return MessageText(type, format, {FormatArg(args)...});
}

// `questionProperty` holds the question text (its references expanded and escapes treated),
// which is the format of `args`. A negative `silentLevel` takes DEFAULT_SILENT_UILEVEL.
int AskText(std::u16string_view questionProperty, unsigned buttons, std::u16string_view presetProperty,
            int defaultAnswer, unsigned icon, int silentLevel, std::initializer_list<FormatArg> args);
template <class... Args>
int Ask(std::u16string_view questionProperty, unsigned buttons, std::u16string_view presetProperty, int defaultAnswer,
        unsigned icon, int silentLevel, const Args&... args) {
  return AskText(questionProperty, buttons, presetProperty, defaultAnswer, icon, silentLevel, {FormatArg(args)...});
}

// Shows the progress window with this text; the caller hides it with HideProgressWindow.
void ShowProgressWindow(std::u16string_view text);
void HideProgressWindow();

bool GetProperty(std::u16string_view name, std::u16string& value, bool expand = false, bool escapes = false,
                 bool removeBackslash = false, bool ignoreSquare = false);
// Expands "[name]" and "<name>" references in place (and "\" escapes when asked).
void ExpandReferences(std::u16string& text, bool escapes, bool removeBackslash, bool ignoreSquare);
// A property as it stands (empty when unreadable).
std::u16string RawProperty(std::u16string_view name);
// A message text of the package: references expanded, escapes treated.
std::u16string PackageText(std::u16string_view name);
bool MsiGetProperty_Int(std::u16string_view name, int& value, int defaultValue);
bool GetPathProperty(std::u16string_view name, std::u16string& value);
unsigned MsiSetProperty(std::u16string_view name, std::u16string_view value);
void SetIntProperty(std::u16string_view name, int value);
// Failures are added to `errors` when given (shown once by the caller), else shown at once.
unsigned MsiSetTargetPath(std::u16string_view directory, std::u16string_view path, std::u16string* errors = nullptr);

bool IsMaintenance();
bool IsUnInst();
bool IsInstalled();
bool IsUpdate();
bool IsNetClient();
bool IsServer();
bool IsSingle();
bool IsLocalMultiSeat();
bool UseDebugConfigLibrary();
bool IsFeatureSelected(std::u16string_view feature);

}  // namespace msiactions
