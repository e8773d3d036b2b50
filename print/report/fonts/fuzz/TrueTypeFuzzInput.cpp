/*
 * Feeds arbitrary bytes to the TrueType reader through an in-memory buffer and aborts when a
 * result breaks a promise. Both entries drop inputs above 16 MiB, which also keeps the casts of
 * the size to int exact. A reader result other than 1 ends that attempt; after a 1, one entry
 * fills a glyph map, while the other maps some codes, builds the subset and compares the source
 * bytes with the input.
 */
#include "print/report/fonts/fuzz/TrueTypeFuzzInput.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "print/report/fonts/FontData.h"
#include "print/report/fonts/TrueTypeFontMetrics.h"

namespace orvoreport::fonts {
namespace {

class TrueTypeFuzzMetrics : public CTrueTypeFontMetrics {
 public:
  // Keeps the bytes that were read within reach after GetFontData has begun to return the subset.
  const CFontData& Source() const { return *GetFontDataOfFont(); }
};

int ReadPooledInput(TrueTypeFuzzMetrics& metrics, const uint8_t* data, std::size_t size, bool unicode) {
  metrics.GetFontData()->AddFontMemData(data, static_cast<int>(size));
  // A collection is searched for this name; single fonts are read whatever their name.
  return metrics.ReadTrueTypeFont(u"WenQuanYi Zen Hei", nullptr, nullptr, unicode, true, 400, false);
}

}  // namespace

void RunReadFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return;
  for (bool unicode : {false, true}) {
    TrueTypeFuzzMetrics metrics;
    if (ReadPooledInput(metrics, data, size, unicode) != 1) continue;
    // Two bytes for each of the 65536 codes.
    std::vector<unsigned char> cidToGid(0x20000);
    metrics.ConvertAllCodesToGlyphIDs(cidToGid.data(), static_cast<int>(cidToGid.size()));
  }
}

void RunSubsetFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return;
  TrueTypeFuzzMetrics metrics;
  if (ReadPooledInput(metrics, data, size, true) != 1) return;
  // The codes shown: the 16-bit values of the first bytes, so that the fuzzer steers them too.
  for (std::size_t i = 0; i + 1 < size && i < 64; i += 2) {
    const uint16_t subsetGlyph = metrics.MapChar(static_cast<uint16_t>(data[i] << 8 | data[i + 1]));
    static_cast<void>(metrics.GetWidthOfUsedGlyph(subsetGlyph));
  }
  metrics.CreateSubsetFont();
  const CFontData& source = metrics.Source();
  if (source.GetLength() != static_cast<int>(size) || std::memcmp(source.GetData(), data, size) != 0) std::abort();
  const CFontData* subset = metrics.GetFontData();
  // Without a separate subset both pointers are equal, and the input may carry any sum, so the
  // checksum is tested only on a new buffer.
  if (subset != &source && subset->GetLongCheckSum(0, subset->GetLength()) != 0xB1B0AFBA) std::abort();
}

}  // namespace orvoreport::fonts
