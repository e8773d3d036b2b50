// The custom actions that libMsiActions.so exports by name with C linkage. The installer calls
// each with the handle of the running installation and ends the installation on any result but 0.
#pragma once

#include <string_view>

#include "installer/MsiFrame.h"

#define MSI_ACTION extern "C" __attribute__((visibility("default")))

using MsiCustomAction = unsigned (*)(msiactions::MSIHANDLE);

// Runs only the common start-up (under the action name "Debug").
MSI_ACTION unsigned DebugHelper(msiactions::MSIHANDLE install);

// Properties derived from the package and the earlier installation.
MSI_ACTION unsigned SetProperties(msiactions::MSIHANDLE install);
MSI_ACTION unsigned SetProperties2(msiactions::MSIHANDLE install);
// Refuses unsuitable installations (1602, 1603) and stops the object-store cache manager.
MSI_ACTION unsigned CheckRequirements(msiactions::MSIHANDLE install);
// Judges the chosen folders into InvalidTargetPath and InvalidFeaturePath; always 0.
MSI_ACTION unsigned IsValidTargetPath(msiactions::MSIHANDLE install);
MSI_ACTION unsigned IsValidFeaturePath(msiactions::MSIHANDLE install);
// Tests the required .NET Framework (DNVer) into DNVER_OK; always 0.
MSI_ACTION unsigned CheckDNVer(msiactions::MSIHANDLE install);

// Folders from the earlier installation, the registry and ini files; the redistributables.
MSI_ACTION unsigned SetRecentValues(msiactions::MSIHANDLE install);
// Registration, clean-up, configuration and settings files at the end of an installation.
MSI_ACTION unsigned ProductEnd(msiactions::MSIHANDLE install);
// The unregistration commands on removal.
MSI_ACTION unsigned UnRegister(msiactions::MSIHANDLE install);

namespace msiactions {

// True when the folder of the directory property is a share path.
bool IsValidUNCTargetPath(std::u16string_view directory);
// True when the required .NET Framework version (or a later one of its line) is installed.
bool CheckDotNetVersion(std::u16string_view requirement);

}  // namespace msiactions
