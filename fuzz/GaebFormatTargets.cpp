// GAEB 2000 and GAEB 90: the reader on a memory stream of the bytes, the model check and the
// conversion into GAEB DA XML, as the tender import runs them.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "gaeb/formats/G2K_FormatDispatch.h"
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"

namespace tendiro_fuzz {

namespace {

void CheckAndConvert(GAEB_GAEB& source) {
  source.Check(1);
  GXML_GAEB document;
  GAEB2GXML_Convert(&source, &document, u"3.1");
}

}  // namespace

void RunG2kRead(const uint8_t* data, std::size_t size) {
  UseBuiltTextConverterKit();
  MemoryStream stream(data, size);
  GAEB_GAEB source;
  source.ResetCharsetConversion();
  const bool read = source.ReadGaeb2000(stream.get(), u"fuzz.p83");
  Expect(read || source.GetMessages() != nullptr, "a failed read is explained by a message");
  CheckAndConvert(source);
}

void RunG90Read(const uint8_t* data, std::size_t size) {
  UseBuiltTextConverterKit();
  MemoryStream stream(data, size);
  GAEB_GAEB source;
  source.ResetCharsetConversion();
  source.SetOptions(u"enableGaeb90");
  const bool read = source.ReadGaeb90(stream.get(), u"fuzz.d83", nullptr);
  G2K_DecodeStlbBau(source);
  Expect(read || source.GetMessages() != nullptr, "a failed read is explained by a message");
  // The import stops at a GAEB 90 file without opening record.
  if (read) CheckAndConvert(source);
}

}  // namespace tendiro_fuzz
