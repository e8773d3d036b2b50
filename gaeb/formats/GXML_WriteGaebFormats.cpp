// GAEB 2000 and GAEB 90 output of the XML root: the document is converted into a temporary
// GAEB 90/2000 model, checked and written by that model's writer. A caller that reads no findings
// afterwards is spared the check of a GAEB 90 model where it could change nothing written.
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Stlb.h"
#include "gaeb/model/GAEB_TextComplements.h"
#include "gaeb/model/GAEB_UpperLayers.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Writer.h"

namespace {

// Whether the output check could change what the GAEB 90 writer reads: elsewhere than in the
// descriptions the conversion noted it makes at most empty fields, which the writer reads as
// missing ones, and those only where the check's shortcut may be off.
bool OutputCheckNeeded(const GXML_GAEB& document, GAEB_GAEB& model, bool descriptionMayChange) {
  if (!document.outputFindingsUnread || !model.GetOptions().gaeb90) return true;
  if (!GAEB_CheckShortcuts() || GAEB_GetTextComplementsHooks().decodeStlbBau != &GAEB_DecodeStlbBau) return true;
  return descriptionMayChange;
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
  bool descriptionMayChange = true;
  const bool converted = GXML2GAEB_Convert(*model, *document, model->GetOptions().gaeb90, descriptionMayChange);
  if (OutputCheckNeeded(*document, *model, descriptionMayChange)) model->Check(2);
  const bool written = model->WriteFile(path);
  for (GAEB_Error* record = model->GetMessages(); record; record = record->next)
    root.AttachMessage(new GAEB_Error(*record, &root, &root));
  if (document->keepOutputModel) document->keepOutputModel(std::move(model));
  return converted && written;
}
