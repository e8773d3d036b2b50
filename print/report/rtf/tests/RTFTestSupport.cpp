/*
 * Turns the reader's callbacks into plain records that tests can compare after the parse. The
 * handler appends one Run per callback, Render joins the runs into one line, and Parse drives a
 * parser over a text. Text, cells and picture bytes are copied, while font, colour and list
 * entries stay pointers.
 */
#include "print/report/rtf/tests/RTFTestSupport.h"

#include <cstdio>

#include "print/report/fonts/FontData.h"

namespace orvoreport::rtf::test {

void RecordingHandler::NewContext(const char16_t* text, const CContextChangedOptions* options) {
  Run run;
  run.text = text;
  run.newParagraph = options->newParagraph;
  run.lineBreak = options->lineBreak;
  run.tableEnd = options->tableEnd;
  run.state = *options->state;
  run.font = options->font;
  run.textColor = options->textColor;
  if (options->picture) {
    run.hasPicture = true;
    run.picture.assign(options->picture->GetData(), options->picture->GetData() + options->picture->GetLength());
  }
  run.list = options->list;
  run.listLevel = options->listLevel;
  // Copied now, because a later paragraph may change the text of the same level.
  if (options->listLevel) run.listText = options->listLevel->GetListText();
  const CDocumentProperties& doc = options->state->docProps;
  run.cellIndex = doc.currentCellIndex;
  run.rowIndex = doc.currentRowIndex;
  run.rowCount = static_cast<int>(doc.rows.size());
  if (doc.currentRow) {
    for (const CRTFTableCell* cell : doc.currentRow->cells) run.cells.push_back(*cell);
  }
  runs.push_back(std::move(run));
}

std::string Render(const std::vector<Run>& runs) {
  std::string out;
  for (const Run& run : runs) {
    if (!out.empty()) out += "|";
    for (char16_t c : run.text) {
      if (c >= 32 && c < 127) {
        out.push_back(static_cast<char>(c));
      } else {
        // Room for six characters and the terminator: a char16_t needs at most four hex digits.
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "<%04X>", static_cast<unsigned>(c));
        out += buffer;
      }
    }
    if (run.state.charProps.bold) out += "{b}";
    if (run.newParagraph) out += "{P}";
    if (run.lineBreak) out += "{L}";
    if (run.tableEnd) out += "{T}";
  }
  return out;
}

// The parser ends with this call; use Reader where a run's pointers are followed afterwards.
int Parse(const std::string& rtf, RecordingHandler& handler) {
  CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &handler,
                    nullptr);
  return parser.RtfParse();
}

}  // namespace orvoreport::rtf::test
