// GAEB 2000 and GAEB 90 output of the XML root: the document is converted into a temporary
// GAEB 90/2000 model, checked and written by that model's writer. A caller that reads no findings
// afterwards is spared the check of a GAEB 90 model where it could change nothing written.
#include <span>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_PrefetchModel.h"
#include "gaeb/model/GAEB_Stlb.h"
#include "gaeb/model/GAEB_TextComplements.h"
#include "gaeb/model/GAEB_UpperLayers.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Writer.h"

namespace {

// Whether the output check could change what the GAEB 90 writer reads. Apart from its findings,
// the check parses the complements of a description's long text: a bidder's mark found there
// sets LangtextTB, STLB-Bau records may be decoded into the text, and without the shortcut the
// long-text field is made. Elsewhere it makes at most empty fields, which the writer reads as
// missing ones. So only a description with STLB-Bau, or with a long text and LangtextTB not
// "J" as the mark would set it, can be changed, and only where the shortcut may be off.
bool CheckMayChangeGaeb90Output(GAEB_ObjectBase& node) {
  const GAEB_ChildArray* array = node.GetChildArray();
  if (!array) return false;
  const std::span<GAEB_ObjectBase* const> children = array->Items();
  for (std::size_t i = 0; i < children.size(); ++i) {
    GAEB_FetchSubtreesAhead<2>(children, i);
    GAEB_ObjectBase* child = children[i];
    // A node without children (a field, a description without texts) holds nothing of it: most
    // nodes are passed without a call.
    if (!child->HasChildArray()) continue;
    if (child->GetTypeId() != GAEB_Beschreibung::kTypeId) {
      if (CheckMayChangeGaeb90Output(*child)) return true;
      continue;
    }
    auto& description = static_cast<GAEB_Beschreibung&>(*child);
    if (description.STLBBau) return true;
    if (description.m_Langtext.Peek()) {
      alphanum* mark = description.m_LangtextTB.Peek();
      const GAEB_String* value = mark ? mark->GetValue() : nullptr;
      if (!value || !value->Equals(u"J", true)) return true;
    }
  }
  return false;
}

bool OutputCheckNeeded(const GXML_GAEB& document, GAEB_GAEB& model) {
  if (!document.outputFindingsUnread || !model.GetOptions().gaeb90) return true;
  if (!GAEB_CheckShortcuts() || GAEB_GetTextComplementsHooks().decodeStlbBau != &GAEB_DecodeStlbBau) return true;
  return CheckMayChangeGaeb90Output(model);
}

}  // namespace

bool GXML_WriteGaebFormatFile(GXML_Root& root, const char16_t* path) {
  GXML_GAEB* document = root.GetXmlRoot();
  if (!document || document != &root) return false;
  auto model = std::make_unique<GAEB_GAEB>();
  model->GetOptions() = root.GetOptions();
  model->GetOptions().gaebXml = false;
  model->GetReaderHook().switches.version1999 = root.GetReaderHook().switches.version1999;
  // The GAEB 90 writer comes first in WriteFile: a bid of it leaves texts out.
  const bool converted = GXML2GAEB_Convert(*model, *document, model->GetOptions().gaeb90);
  if (OutputCheckNeeded(*document, *model)) model->Check(2);
  const bool written = model->WriteFile(path);
  for (GAEB_Error* record = model->GetMessages(); record; record = record->next)
    root.AttachMessage(new GAEB_Error(*record, &root, &root));
  if (document->keepOutputModel) document->keepOutputModel(std::move(model));
  return converted && written;
}
