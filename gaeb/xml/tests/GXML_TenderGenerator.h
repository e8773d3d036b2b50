// Synthetic GAEB DA XML 3.1 tenders (phase 83) for tests and benchmarks, written as text, never
// through the model's own writer: three category levels, items with formatted long texts, a
// text complement, markup items and sub-descriptions. The same count always gives the same text.
#pragma once

#include <string>

struct GXML_TenderCounts {
  int categories = 0;  // all three levels
  int items = 0;
  int markupItems = 0;
  int subDescriptions = 0;
  int textComplements = 0;
};

// The tender of `items` items as UTF-8 text without byte-order mark; `counts` receives what it
// holds.
std::string GXML_GenerateTender(int items, GXML_TenderCounts* counts = nullptr);

// Writes the tender to the file; false when it cannot be written.
bool GXML_WriteTenderFile(const std::string& path, int items, GXML_TenderCounts* counts = nullptr);
