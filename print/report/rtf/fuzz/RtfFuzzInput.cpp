/*
 * Runs one block of arbitrary bytes through the RTF reader or the CMap loader. For RTF, a handler
 * follows the pointers of each run while the call lasts and adds what it finds to a sum, so the
 * reads have a use. Results and error codes are not judged; a failure shows as a crash or a
 * sanitizer report.
 */
#include "print/report/rtf/fuzz/RtfFuzzInput.h"

#include <string>

#include "print/report/fonts/CIDMapping.h"
#include "print/report/fonts/FontData.h"
#include "print/report/rtf/RTFParser.h"

namespace orvoreport::rtf {

namespace {

// Reads every pointer a run carries, so that a dangling one shows under the sanitizers.
class Touching : public CContextChangedHandler {
 public:
  std::size_t sum = 0;
  void NewContext(const char16_t* text, const CContextChangedOptions* options) override {
    sum += std::u16string_view(text).size();
    const CRTFState& state = *options->state;
    sum += static_cast<std::size_t>(state.parProps.tabStopCount);
    for (const CRTFTableRow* row : state.docProps.rows) {
      // Only the read matters; masking to one bit keeps a negative edge from becoming a huge
      // unsigned number.
      for (const CRTFTableCell* cell : row->cells) sum += static_cast<std::size_t>(cell->rightEdge & 1);
    }
    if (state.docProps.currentCell) sum += static_cast<std::size_t>(state.docProps.currentCell->borderTop & 1);
    if (options->font) sum += std::u16string_view(options->font->GetFontFaceName()).size();
    if (options->textColor) sum += options->textColor->GetRed();
    if (options->picture && options->picture->GetLength() > 0) sum += options->picture->GetData()[0];
    if (options->listLevel) sum += std::u16string_view(options->listLevel->GetListText()).size();
    if (options->list) sum += static_cast<std::size_t>(options->list->GetLevelCount() & 1);
  }
  char ConvertUnicodeToChar(char16_t ch) override { return static_cast<char>(ch); }
  void OnBookmark(std::u16string name, bool start) override { sum += name.size() + (start ? 1 : 0); }
  ~Touching() override = default;
};

}  // namespace

void RunRtfFuzzInput(const uint8_t* data, std::size_t size) {
  // Inputs above 1,048,576 bytes are passed over, which also keeps the cast to int in range.
  if (size > (1u << 20)) return;
  Touching handler;
  CRTFParser parser(data, static_cast<int>(size), &handler, nullptr);
  parser.RtfParse();
  for (int id = 0; id < 4; ++id) {
    if (CRTFFont* font = parser.GetFontAtID(id)) handler.sum += std::u16string_view(font->GetFontFaceName()).size();
  }
}

void RunCMapFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return;
  CIDMapping mapping;
  mapping.LoadCMap(data, static_cast<int>(size));
  // A code without a mapping gives -1, so the reverse lookup is tried with that value too.
  for (int code = 0; code < 64; ++code) mapping.GetCodeFromCID(mapping.GetCIDFromCode(code));
}

}  // namespace orvoreport::rtf
