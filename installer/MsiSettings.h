// The settings files the installer library writes for the installed product and for later client
// installations (the start configuration, the configuration settings, and on a server
// "setup.inf" and "Version.Inf"), the copy of the installation files into the client set-up
// folder, and the redistributable packages of the installation medium. Ini files are written one
// value at a time; sections and keys are created as needed.
#pragma once

#include <string>
#include <string_view>

#include "installer/MsiControlFile.h"

namespace msiactions {

// True when the file at `path` can be used: not empty, local on a network client when asked,
// existing when asked (a failed test is logged).
bool CheckTargetFile(std::u16string_view path, bool mustExist, bool mustBeLocal);
// The file `fileName` in the folder of a folder property, tested as CheckTargetFile does; the
// folder itself must exist.
bool FileInFolderProperty(std::u16string_view folderProperty, std::u16string_view fileName, std::u16string& path,
                          bool mustExist, bool mustBeLocal);
// The selected features of CLIENT_FEATURES as "|A|B|" (empty when none is selected); true when
// every one is selected.
bool CollectSelectedClientFeatures(std::u16string& features);

void Write_StartCfg(ControlFile& control);
void Write_ConfigCfg(ControlFile& control);
void Write_SetupInf();
void Write_VersionInf();
// Copies the files of SOURCE_DIR into INSTALLDIR_CLIENTSETUP without the set-up programs; a
// failed copy is shown. False when either folder is not set.
bool Copy_NetClientSetup();
// Runs the sections of "inst.cfg" in SOURCE_DIR, else the packages named by VCRedistName.
void InstallVCRedist();

}  // namespace msiactions
