// GAEB 2000 and GAEB 90: the reader on a memory stream of the bytes and the model check the tender
// import runs next. The conversion into GAEB DA XML that follows in the import (three times the
// reader's time) is left to the target of the own document, which opens these formats too.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "gaeb/formats/G2K_FormatDispatch.h"
#include "gaeb/model/GAEB_Classes.h"

namespace tendiro_fuzz {

void RunG2kRead(const uint8_t* data, std::size_t size) {
  MemoryStream stream(data, size);
  GAEB_GAEB source;
  source.ResetCharsetConversion();
  const bool read = source.ReadGaeb2000(stream.get(), u"fuzz.p83");
  Expect(read || source.GetMessages() != nullptr, "a failed read is explained by a message");
  source.Check(1);
}

void RunG90Read(const uint8_t* data, std::size_t size) {
  MemoryStream stream(data, size);
  GAEB_GAEB source;
  source.ResetCharsetConversion();
  source.SetOptions(u"enableGaeb90");
  const bool read = source.ReadGaeb90(stream.get(), u"fuzz.d83", nullptr);
  G2K_DecodeStlbBau(source);
  Expect(read || source.GetMessages() != nullptr, "a failed read is explained by a message");
  // The import stops at a GAEB 90 file without opening record.
  if (read) source.Check(1);
}

}  // namespace tendiro_fuzz
