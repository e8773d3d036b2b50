// The object database's own programs in its program folder: registering application schemas
// ("ossetasp.exe"), stopping the running cache manager ("oscmgr6.exe", stopped by
// "oscmshtd.exe") before files are replaced, and refusing to install over other products whose
// object-store build is too old.
#pragma once

#include <string>
#include <string_view>

#include "installer/MsiControlFile.h"

namespace msiactions {

// The program folder of an object-store root (also set as OSBin); true when it exists.
bool GetOSBinPath(std::u16string_view root, std::u16string& folder);

void OSSetaspStep(ControlFile& control);
// True when the registration program ran.
bool OSSetasp(std::u16string_view binFolder, std::u16string_view dllFile, std::u16string_view schemaFile);

// 0, or ERROR_INSTALL_USEREXIT when the user ends the installation.
unsigned OSCmgrShutdown(ControlFile& control);

// False when a check failed (after its message).
bool CheckOstoreVersionStep(ControlFile& control);
bool CheckOstoreVersion(ControlFile& control, std::u16string_view section, std::u16string_view path,
                        std::u16string_view required);

// Main_Version from the package's BuildNo: the text before its second ".".
void SetMainVersion();

}  // namespace msiactions
