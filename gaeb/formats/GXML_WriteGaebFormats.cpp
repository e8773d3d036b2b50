// GAEB 2000 and GAEB 90 output of the XML root: the document is converted into a temporary
// GAEB 90/2000 model, checked and written by that model's writer. A caller that reads no findings
// afterwards is spared the check of a GAEB 90 model where it could change nothing written, and
// its GAEB 90 bid is written as it is converted, range by range.
#include <memory>
#include <optional>

#include "gaeb/formats/G90_Writer.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Stlb.h"
#include "gaeb/model/GAEB_TextComplements.h"
#include "gaeb/model/GAEB_UpperLayers.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Writer.h"

namespace {

bool g_streamGaeb90Bids = true;
int g_streamedGaeb90Bids = 0;

// Whether the output check could change what the GAEB 90 writer reads, apart from the
// descriptions: elsewhere than in them the conversion notes it makes at most empty fields, which
// the writer reads as missing ones, and those only where the check's shortcut may be off.
bool OutputCheckNeededBesideDescriptions(const GXML_GAEB& document, const GAEB_GAEB& model) {
  if (!document.outputFindingsUnread || !model.GetOptions().gaeb90) return true;
  return !GAEB_CheckShortcuts() || GAEB_GetTextComplementsHooks().decodeStlbBau != &GAEB_DecodeStlbBau;
}

std::unique_ptr<GAEB_GAEB> NewModel(GXML_Root& root) {
  auto model = std::make_unique<GAEB_GAEB>();
  model->GetOptions() = root.GetOptions();
  model->GetOptions().gaebXml = false;
  model->GetReaderHook().switches.version1999 = root.GetReaderHook().switches.version1999;
  return model;
}

// The writer's messages join the document's; the model goes where the caller keeps it.
bool Finish(GXML_Root& root, GXML_GAEB& document, std::unique_ptr<GAEB_GAEB> model, bool converted, bool written) {
  for (GAEB_Error* record = model->GetMessages(); record; record = record->next)
    root.AttachMessage(new GAEB_Error(*record, &root, &root));
  if (document.keepOutputModel) document.keepOutputModel(std::move(model));
  return converted && written;
}

// The items of each range, converted when the writer reaches the range's end and dropped once
// written: the next item takes the place of the last.
class StreamedItems : public GAEB90_ItemSource {
 public:
  explicit StreamedItems(GXML2GAEB_RangeStream& stream) : m_stream(stream) {}

  bool AtRangeEnd(GAEB_LVBereich& range, GAEB_Visitor& writer) override {
    return m_stream.StreamRange(&range, [&](GAEB_Object* made) {
      if (made->Accept(&writer) & GAEB_VISIT_STOP) return false;
      const int type = made->GetTypeId();
      if (type == GAEB_Position::kTypeId || type == GAEB_ZuschlPosition::kTypeId) {
        GAEB_NodePool::Batch batch;
        range.RemoveChildrenOfType(type, true);  // the only one: each goes as it is written
      }
      return true;
    });
  }
  bool AfterWalk() override { return m_stream.AllStreamed(); }

 private:
  GXML2GAEB_RangeStream& m_stream;
};

// A GAEB 90 bid whose findings nobody reads, written while it is converted. Nothing where the
// output check turns out to be needed after all (a description it could change) or the stream
// cannot follow the writer: the file is then as it was, and the document as it was but for the
// messages of what was converted (which nobody reads either).
std::optional<bool> WriteStreamed(GXML_Root& root, GXML_GAEB& document, const char16_t* path) {
  if (!g_streamGaeb90Bids || !path || !*path) return std::nullopt;
  std::unique_ptr<GAEB_GAEB> model = NewModel(root);
  if (OutputCheckNeededBesideDescriptions(document, *model)) return std::nullopt;
  GXML2GAEB_RangeStream stream(*model, document, true);
  if (stream.CheckMayChange()) return std::nullopt;
  // What GAEB_GAEB_Root::WriteFile does for GAEB 90 output.
  model->GetOptions().gaeb2000 = false;
  model->GetOptions().gaebXml = false;
  StreamedItems items(stream);
  bool stopped = false;
  const bool written = WriteGaeb90(*model, path, nullptr, &items, stopped);
  if (stopped) return std::nullopt;
  document.releaseTextsWhenConverted = false;
  ++g_streamedGaeb90Bids;
  return Finish(root, document, std::move(model), stream.Converted(), written);
}

}  // namespace

void GXML_StreamGaeb90Bids(bool on) { g_streamGaeb90Bids = on; }

int GXML_StreamedGaeb90Bids() { return g_streamedGaeb90Bids; }

bool GXML_WriteGaebFormatFile(GXML_Root& root, const char16_t* path) {
  GXML_GAEB* document = root.GetXmlRoot();
  if (!document || document != &root) return false;
  if (const std::optional<bool> streamed = WriteStreamed(root, *document, path)) return *streamed;
  std::unique_ptr<GAEB_GAEB> model = NewModel(root);
  // The GAEB 90 writer comes first in WriteFile: a bid of it leaves texts out.
  bool descriptionMayChange = true;
  const bool converted = GXML2GAEB_Convert(*model, *document, model->GetOptions().gaeb90, descriptionMayChange);
  if (OutputCheckNeededBesideDescriptions(*document, *model) || descriptionMayChange) model->Check(2);
  const bool written = model->WriteFile(path);
  return Finish(root, *document, std::move(model), converted, written);
}
