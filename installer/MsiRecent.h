// Values an earlier installation left behind, taken over before the target folders are shown:
// folders of the configuration store ("#RecentValues", and the client folders of CLIENT_DIRS),
// folders of the registry ("#PresetValues") and values of ini files ("#ReadIni"). Entries are
// comma-separated fields; empty fields are skipped and each field is trimmed of tabs and blanks.
#pragma once

#include <string>
#include <string_view>

#include "installer/MsiConfig.h"
#include "installer/MsiControlFile.h"

namespace msiactions {

// Modes of the recent-values step.
inline constexpr int RECENT_NORMAL = 0;
// First installation of a network client with CSFM 1: a folder with a Feature must be local.
inline constexpr int RECENT_NETCLIENT = 1;
// After the user interface has run: entries whose Feature is selected are left to the user.
inline constexpr int RECENT_AFTER_UI = 2;

// False when the configuration could not be opened (nothing was set then).
bool RecentValuesStep(ControlFile& control, int mode);
// Entry "Key, ValueName, PropertyName[, Feature]"; target-path failures are added to `errors`.
// True when the entry was well formed.
bool SetRecentValue(std::u16string_view entry, ConfigLibrary& library, std::u16string& errors, int mode);

void PresetValuesStep(ControlFile& control);
// Entry "Key, ValueName, PropertyName".
bool PresetValue(std::u16string_view entry);

void ReadIniStep(ControlFile& control);
// Entry "[INSTALLED,][NEVEROVERWRITE,]File, Section, Key, PropertyName".
bool ReadIni(std::u16string_view entry);

}  // namespace msiactions
