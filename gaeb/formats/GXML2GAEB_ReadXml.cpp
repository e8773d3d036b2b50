// A GAEB DA XML file read into the GAEB 90/2000 model: through a temporary XML root and the
// converter.
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"

bool GXML2GAEB_ReadXmlFile(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress) {
  auto document = std::make_unique<GXML_GAEB>();
  document->progress = progress;
  document->GetOptions() = root.GetOptions();
  const bool read = document->ReadFile(path, u"");
  // Converted whatever the read gave: a damaged file still yields what could be read.
  GXML2GAEB_Convert(root, *document);
  if (root.GetTypeId() == GAEB_GAEB::kTypeId)
    if (GAEB_GAEBInfo* info = static_cast<GAEB_GAEB&>(root).GAEBInfo)
      info->NewUnknownElement(u"_GaebXml", u"1");
  for (GAEB_Error* record = document->GetMessages(); record; record = record->next)
    root.AttachMessage(new GAEB_Error(*record, &root, &root));
  return read;
}
