// Test files and texts the GAEB 90 and GAEB 2000 format tests share.
#pragma once

#include <string>

#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

// The folder of the test files, and a file in it.
inline const std::string kData = G2K_TEST_DATA;
inline std::string Data(const std::string& name) { return kData + "/" + name; }

inline std::u16string Wide(const std::string& utf8) { return platform::FromUtf8(utf8); }

// Reads as ReadFile does for a GAEB 90 file, also for fixtures the detection would not take.
inline bool Read90(GAEB_GAEB& root, const std::string& path) {
  root.ResetCharsetConversion();
  return root.ReadGaeb90(Wide(path).c_str(), nullptr);
}
