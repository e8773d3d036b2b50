// The steps of the control file that run at the end of an installation or on removal: numbered
// command sections (register, unregister, follow-up tasks), the deletion of registry trees and
// of obsolete files, the registration of connectors with the configuration library, and the
// print designer's own set-up.
#pragma once

#include <string_view>

#include "installer/MsiConfig.h"
#include "installer/MsiControlFile.h"

namespace msiactions {

// Runs the numbered commands of a section, each under its condition, and waits for each.
void CommandSection(ControlFile& control, std::u16string_view section, bool hide);

void RegisterStep(ControlFile& control);
void UnRegisterStep(ControlFile& control);
void PostTasksStep(ControlFile& control);
void RegDelStep(ControlFile& control);
void RemoveFilesStep(ControlFile& control);

// Reads the control file anew; true when done (also when skipped on a network client).
bool AddConnectoren();
// Registers the connectors of a section in their order; false when the folder is missing or the
// library or its entry point could not be had.
bool AddConnector(ControlFile& control, std::u16string_view section, std::u16string_view folder,
                  ConfigLibrary& library);

void RunPrintDesignerSetup();

// True when every "<name>" reference of the text names a property with a value, so that
// expanding it cannot drop a part of a key or path.
bool AngleReferencesResolve(std::u16string_view text);

}  // namespace msiactions
