// GAEB 2000 and GAEB 90 files read through the XML root: into a temporary GAEB 90/2000 model,
// then converted into this document.
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_UpperLayers.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Reader.h"

bool GXML_ReadGaebFormatFile(GXML_Root& root, const char16_t* path, const char16_t* /*format*/) {
  GAEB_GAEB source;
  source.SetProgress(root.progress);
  source.GetOptions() = root.GetOptions();
  source.ResetCharsetConversion();
  GXML_GAEB* document = root.GetXmlRoot();
  const bool read = source.ReadFile(path);
  root.readStop = source.readStop;
  if (read && document) {
    GAEB2GXML_Convert(&source, document, nullptr, true);
  } else {
    GXML_CopyMessages(root, source);
  }
  root.progress = nullptr;
  return read && document;
}
