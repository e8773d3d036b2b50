// Synthetic GAEB 90 files for tests and benchmarks.
#pragma once

#include <string>

// Writes a D83 tender of `items` items (code page 850, CR LF, 80-column records numbered from 1):
// opening record with mask 11PPPP, LV, project, client and currency records, one group per 100
// items (records 11, 12, 31), each item with records 21, 25 and three records 26, and the closing
// record 99. False when the file could not be written.
bool G90_WriteSyntheticTender(const std::string& path, int items);
