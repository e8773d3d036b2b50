// A handler that records every run the RTF reader reports, and a compact rendering of the runs
// for table-driven cases.
#pragma once

#include <string>
#include <vector>

#include "print/report/rtf/RTFParser.h"

namespace orvoreport::rtf::test {

struct Run {
  std::u16string text;
  bool newParagraph = false;
  bool lineBreak = false;
  bool tableEnd = false;
  CRTFState state;
  const CRTFFont* font = nullptr;
  const CRTFColor* textColor = nullptr;
  std::vector<unsigned char> picture;
  bool hasPicture = false;
  const CRTFListTableEntry* list = nullptr;
  const CRTFListLevelEntry* listLevel = nullptr;
  std::u16string listText;  // the level's list text when the run was reported
  int cellIndex = -1;
  int rowIndex = -1;
  int rowCount = 0;
  std::vector<CRTFTableCell> cells;  // the cells of the current row, copied
};

class RecordingHandler : public CContextChangedHandler {
 public:
  void NewContext(const char16_t* text, const CContextChangedOptions* options) override;
  char ConvertUnicodeToChar(char16_t ch) override { return static_cast<char>(ch); }
  void OnBookmark(std::u16string name, bool start) override { bookmarks.push_back((start ? u"+" : u"-") + name); }
  ~RecordingHandler() override = default;

  std::vector<Run> runs;
  std::vector<std::u16string> bookmarks;
};

// "text" per run, non-ASCII as <XXXX>, flags appended as {P}, {L}, {T}, bold as {b}; runs joined by "|".
std::string Render(const std::vector<Run>& runs);

// A reader over its own copy of the text, so that entries the runs point to stay valid.
class Reader {
 public:
  Reader(std::string rtf, RecordingHandler& handler)
      : m_rtf(std::move(rtf)),
        m_parser(reinterpret_cast<const unsigned char*>(m_rtf.data()), static_cast<int>(m_rtf.size()), &handler,
                 nullptr) {}
  CRTFParser& parser() { return m_parser; }

 private:
  std::string m_rtf;
  CRTFParser m_parser;
};

// Parses the text with a recording handler; returns the result code.
int Parse(const std::string& rtf, RecordingHandler& handler);

}  // namespace orvoreport::rtf::test
