// Print data of a bill made by the real builder, as the print job drives it (count, title page,
// contents, walk, summary, closing zones), written as the two work files; and the zones and
// value-holder keys such data names, read back with the tests' own reader.
#pragma once

#include <string>

#include "app/core/LVPrintKeys.h"
#include "platform/codepage.h"

// The folder of the template set, and a file in it.
inline const std::string kSet = DRUCKVORLAGEN_DIR;
inline std::u16string InSet(const std::u16string& name) {
  return platform::FromUtf8(kSet + "/") + name;
}

class GXML_GAEB;
class LVPFontSource;
struct PrintElement;

struct PrintDataSwitches {
  bool longText = true;
  bool shortText = true;
  bool prices = true;
  bool signature = true;
  bool items = true;
  bool summary = true;
  bool projectPage = true;
  bool preambleTexts = true;
  bool contents = true;
};

struct PrintDataFiles {
  std::string list;       // "tendiro.prn"
  std::string titlePage;  // "tendiroD.prn"; not written without title page
  bool unreadable = false;
};

// Writes the work files into `folder`; the font source stands for the print generator that the
// job lends the builder (may be null).
PrintDataFiles BuildPrintData(GXML_GAEB& bill, const PrintDataSwitches& switches,
                              const std::string& folder, LVPFontSource* fonts = nullptr);

// Every zone the print data names with the keys of its value holders; a contents level names its
// zone's keys as the texts of its value holders.
LVPZoneKeys NamedZoneKeys(const PrintElement& data);

// Adds the zones and keys of `more` to `into`.
void Merge(LVPZoneKeys& into, const LVPZoneKeys& more);

// What `names` holds beyond `defined`, one "zone/key" or "zone" per line.
std::string Beyond(const LVPZoneKeys& names, const LVPZoneKeys& defined);
