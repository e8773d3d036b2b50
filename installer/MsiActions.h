// The custom actions that libMsiActions.so exports by name with C linkage. The installer calls
// each with the handle of the running installation and ends the installation on any result but 0.
#pragma once

#include "installer/MsiFrame.h"

#define MSI_ACTION extern "C" __attribute__((visibility("default")))

using MsiCustomAction = unsigned (*)(msiactions::MSIHANDLE);

// Runs only the common start-up (under the action name "Debug").
MSI_ACTION unsigned DebugHelper(msiactions::MSIHANDLE install);
