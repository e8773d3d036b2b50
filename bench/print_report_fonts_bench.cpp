// The TrueType reader and subset builder as a print uses them: DejaVu Sans and the WenQuanYi Zen Hei
// collection read from pooled bytes for Unicode output, and subsets of DejaVu Sans with 100, 1,000
// and all of its mapped glyphs. The floor is FreeType opening the same face from the same bytes and
// reading every glyph's advance. The read is timed on bytes already in the metrics (reuseData), as
// FreeType's memory face reads bytes it is lent; its peak includes that copy. Time is the median of
// several runs; peak memory is measured in a child process above what it held before.
//
// Run the Release build: build-rel/bench/print_report_fonts_bench.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/TrueTypeFontMetrics.h"

namespace {

using Bytes = std::vector<unsigned char>;

// 21 runs: the median stays steady on a machine shared with other work.
double MedianMs(const std::function<void()>& operation, int runs = 21, const std::function<void()>& prepare = {}) {
  return BenchMedianMs(operation, runs, prepare);
}

void Pool(const Bytes& bytes, CTrueTypeFontMetrics& metrics) {
  metrics.GetFontData()->AddFontMemData(bytes.data(), static_cast<int>(bytes.size()));
}

void ReadPooled(const char16_t* name, CTrueTypeFontMetrics& metrics) {
  if (metrics.ReadTrueTypeFont(name, nullptr, nullptr, true, true, 400, false) != 1) std::fprintf(stderr, "read failed\n");
}

long FreeTypeFloor(const Bytes& bytes) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  long sum = 0;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0) {
    std::vector<FT_Fixed> advances(static_cast<std::size_t>(face->num_glyphs));
    FT_Get_Advances(face, 0, static_cast<FT_UInt>(face->num_glyphs), FT_LOAD_NO_SCALE, advances.data());
    for (FT_Fixed advance : advances) sum += advance;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return sum;
}

// The metrics with `count` glyphs shown (codes in ascending order), ready for a build.
void ShowGlyphs(CTrueTypeFontMetrics& metrics, int count) {
  int shown = 0;
  for (int code = 0; code < 0x10000 && shown < count; ++code) {
    uint16_t glyph = 0;
    if (metrics.FindGlyphIndex(static_cast<uint16_t>(code), glyph)) {
      metrics.MapChar(static_cast<uint16_t>(code));
      ++shown;
    }
  }
}

}  // namespace

int main() {
  const Bytes dejaVu = BenchFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const Bytes zenHei = BenchFileBytes("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
  struct Face {
    const char* label;
    const Bytes& bytes;
    const char16_t* name;
  };
  std::printf("%-34s %10s %10s %10s\n", "operation", "ms", "peak MiB", "bytes");
  for (const Face& face : {Face{"read DejaVu Sans", dejaVu, u"DejaVu Sans"},
                           Face{"read WenQuanYi Zen Hei (collection)", zenHei, u"WenQuanYi Zen Hei"}}) {
    // The read itself, on bytes already in the metrics (a pooled font), as FreeType's memory face
    // reads bytes it is lent.
    std::unique_ptr<CTrueTypeFontMetrics> metrics;
    const double readMs = MedianMs([&] { ReadPooled(face.name, *metrics); }, 21, [&] {
      metrics = std::make_unique<CTrueTypeFontMetrics>();
      Pool(face.bytes, *metrics);
    });
    const double readPeak = BenchPeakMiBOf([&] {
      CTrueTypeFontMetrics pooled;
      Pool(face.bytes, pooled);
      ReadPooled(face.name, pooled);
    });
    const double floorMs = MedianMs([&] { FreeTypeFloor(face.bytes); });
    const double floorPeak = BenchPeakMiBOf([&] { FreeTypeFloor(face.bytes); });
    std::printf("%-34s %10.2f %10.1f %10zu\n", face.label, readMs, readPeak, face.bytes.size());
    std::printf("%-34s %10.2f %10.1f\n", "  FreeType open + all advances", floorMs, floorPeak);
    std::printf("%-34s %10.2f\n", "  ratio to FreeType", readMs / floorMs);
  }
  double msPerGlyph[3] = {};
  int index = 0;
  for (int count : {100, 1000, 100000}) {
    CTrueTypeFontMetrics metrics;
    Pool(dejaVu, metrics);
    ReadPooled(u"DejaVu Sans", metrics);
    ShowGlyphs(metrics, count);
    metrics.CreateSubsetFont();  // the components join the map once
    const double ms = MedianMs([&] { metrics.CreateSubsetFont(); });
    const double peak = BenchPeakMiBOf([&] { metrics.CreateSubsetFont(); });
    const int glyphs = metrics.GetUsedGlyphsCount();
    char label[64];
    std::snprintf(label, sizeof label, "subset of %d shown glyphs", glyphs);
    std::printf("%-34s %10.3f %10.1f %10d\n", label, ms, peak, metrics.GetFontData()->GetLength());
    msPerGlyph[index++] = ms / glyphs;
  }
  std::printf("\nms per glyph of the subset builds (100, 1,000, all): %.5f %.5f %.5f\n", msPerGlyph[0], msPerGlyph[1],
              msPerGlyph[2]);
  return 0;
}
