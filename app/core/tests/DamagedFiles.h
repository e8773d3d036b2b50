// Copies of a tender or own document cut short where a broken download or a full disk cuts them:
// inside a tag or record, between two items, inside a long text, just before the end. Each is no
// bill, whatever was read before the cut.
#pragma once

#include <string>
#include <vector>

struct DamagedFile {
  std::string name;   // says where the cut lies, with the file's extension
  std::string bytes;  // the file up to the cut
};

// `extension` tells the format: "x83" and "tdx" are GAEB DA XML, "p83" GAEB 2000, "d83" GAEB 90.
// Cuts whose mark the file lacks are left out.
inline std::vector<DamagedFile> CutsOf(const std::string& bytes, const std::string& extension) {
  struct Mark {
    const char* where;
    const char* text;  // the cut lies `offset` characters behind its first (or last) occurrence
    int offset;
    bool last;
  };
  static const Mark kXml[] = {{"im-Tag", "<Item ", 4, false},
                              {"zwischen-Positionen", "</Item>", 7, false},
                              {"im-Langtext", "<DetailTxt>", 30, false},
                              {"vor-dem-Ende", "</GAEB>", 0, true}};
  static const Mark kGaeb2000[] = {{"im-Element", "[Menge]", 3, false},
                                   {"zwischen-Positionen", "#end[Position]", 14, false},
                                   {"im-Langtext", "[Langtext]", 25, false},
                                   {"vor-dem-Ende", "#end[GAEB]", 0, true}};
  // GAEB 90: records of 80 columns and CR LF.
  static const Mark kGaeb90[] = {{"im-Satz", "\r\n21", 30, false},
                                 {"zwischen-Positionen", "\r\n21", 2, true},
                                 {"im-Langtext", "\r\n26", 2, true},
                                 {"vor-dem-Ende", "\r\n99", 2, true}};
  const Mark* marks = extension == "p83" ? kGaeb2000 : extension == "d83" ? kGaeb90 : kXml;
  std::vector<DamagedFile> cuts;
  for (int i = 0; i < 4; ++i) {
    const Mark& mark = marks[i];
    const std::size_t at = mark.last ? bytes.rfind(mark.text) : bytes.find(mark.text);
    if (at == std::string::npos || at + mark.offset >= bytes.size()) continue;
    cuts.push_back({std::string("geschnitten-") + mark.where + "." + extension, bytes.substr(0, at + mark.offset)});
  }
  return cuts;
}
