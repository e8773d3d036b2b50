// libharu as the reference of the PDF benchmarks: the error handler and the page pieces the
// benchmarks draw alike.
#pragma once

#include <hpdf.h>

#include <cstdio>
#include <cstdlib>

// A reference run that failed measures nothing: the benchmark ends.
inline void BenchHaruError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
  std::fprintf(stderr, "libharu error %04X detail %u\n", static_cast<unsigned>(error), static_cast<unsigned>(detail));
  std::exit(1);
}

// A new page of width x height points.
inline HPDF_Page BenchHaruPage(HPDF_Doc pdf, float width, float height) {
  HPDF_Page page = HPDF_AddPage(pdf);
  HPDF_Page_SetWidth(page, width);
  HPDF_Page_SetHeight(page, height);
  return page;
}

// `count` horizontal rules from x0 to x1, rule i at height y(i).
template <class Height>
void BenchHaruRules(HPDF_Page page, int count, float x0, float x1, Height y) {
  for (int rule = 0; rule < count; ++rule) {
    HPDF_Page_MoveTo(page, x0, y(rule));
    HPDF_Page_LineTo(page, x1, y(rule));
    HPDF_Page_Stroke(page);
  }
}
