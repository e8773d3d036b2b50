// Content streams in form mode: a page's worth of bill-like content (60 lines placed with
// SetTextAt and SetText between two fonts, 20 strokes with MoveTo and LineTo) built 10,000 times,
// and FormatTextBoxed on texts of 1,000 to 20,000 words. Prints operator lines per second, heap
// allocations per line and the time ratio t(2N)/t(N) (linear: at most 2.2).
//
// Run the Release build: build-rel/bench/print_pdf_stream_bench.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "print/pdf/PDFFont.h"
#include "print/pdf/StreamData.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

// Raised by the replaced operator new below, so a measurement is the difference of two readings
// around the measured code.
std::atomic<long> g_allocations{0};

struct Figures {
  double seconds = 0;
  long lines = 0;
  long allocations = 0;
};

// Counts newline bytes, so a last operator line without a newline would not be counted.
long CountLines(CStreamData& stream) {
  const unsigned char* data = stream.GetData();
  return std::count(data, data + stream.GetLength(), '\n');
}

// Each page gets a fresh stream, so the growth of its buffer is paid again per page and shows in
// the allocations. Building the texts and counting the lines lie inside the timed span too.
Figures Pages(CFontCache& fonts, int pages) {
  Figures f;
  char text[64];
  const auto start = std::chrono::steady_clock::now();
  const long before = g_allocations;
  for (int page = 0; page < pages; ++page) {
    CStreamData stream;
    stream.SetFontCache(&fonts);
    for (int line = 0; line < 60; ++line) {
      const float y = 800.0f - static_cast<float>(line) * 12.5f;
      // Every third line takes font 1, so the font changes about 40 times in 60 lines: 1, 0, 0, 1,
      // 0, 0 and so on. Both indexes need a font in the cache, which main fills with two.
      stream.SetFont(line % 3 == 0 ? 1 : 0, 10);
      std::snprintf(text, sizeof text, "%02d.%03d Mauerwerk (Innenwand) %d m2", line, page % 1000, line * 7);
      stream.SetTextAt(56.7f, y, text);
      std::snprintf(text, sizeof text, " %d,%02d EUR", page % 997, line);
      stream.SetText(text);
    }
    for (int stroke = 0; stroke < 20; ++stroke) {
      const float y = 790.0f - static_cast<float>(stroke) * 37.5f;
      stream.MoveTo(56.7f, y);
      stream.LineTo(538.6f, y);
      stream.Stroke();
    }
    f.lines += CountLines(stream);
  }
  f.allocations = g_allocations - before;
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return f;
}

// The text is built and the font set before the clock starts, and the lines are counted after it
// stops, so only FormatTextBoxed is timed. A newline follows every 40th word.
Figures Boxed(CFontCache& fonts, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    text += "Wort";
    text += std::to_string(i % 97);
    text += i % 40 == 39 ? "\n" : " ";
  }
  CStreamData stream;
  stream.SetFontCache(&fonts);
  stream.SetFont(0, 10);
  Figures f;
  const long before = g_allocations;
  const auto start = std::chrono::steady_clock::now();
  // The height of 1e7 leaves room for the longest text, so a rest of 0 is expected; any other
  // value means that the figures cover only part of the text.
  const int rest = stream.FormatTextBoxed(text.c_str(), 56.7f, 0, 400, 1e7f, AlignJustify, false);
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.allocations = g_allocations - before;
  f.lines = CountLines(stream);
  if (rest != 0) std::printf("unexpected rest %d\n", rest);
  return f;
}

void Print(const char* name, const Figures& f) {
  std::printf("%-28s %9ld lines %8.3f s %12.0f lines/s %8.4f allocations/line\n", name, f.lines, f.seconds,
              static_cast<double>(f.lines) / f.seconds, static_cast<double>(f.allocations) / static_cast<double>(f.lines));
}

}  // namespace

__attribute__((noinline)) void* operator new(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes asks
  // for 1.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main() {
  // Declared before the cache, so it is destroyed after it; the fonts in the cache take their
  // information from this handler.
  CGlobalFontHandler handler;
  CFontCache fonts;
  for (const char16_t* name : {u"Helvetica", u"Helvetica-Bold"}) {
    auto* font = new CPDFFont(true);
    font->SetFontInformation(handler.GetFonts()->FindFont(name, 400, false));
    fonts.Add(font);
  }
  const Figures pagesN = Pages(fonts, 5000), pages2N = Pages(fonts, 10000);
  Print("pages 5,000", pagesN);
  Print("pages 10,000", pages2N);
  std::printf("pages t(2N)/t(N) = %.2f\n", pages2N.seconds / pagesN.seconds);
  // Each size is paired with its double, which gives the ratios 2,000 to 1,000 and 20,000 to
  // 10,000 words.
  for (const int words : {1000, 10000}) {
    const Figures n = Boxed(fonts, words), twice = Boxed(fonts, 2 * words);
    char name[64];
    std::snprintf(name, sizeof name, "boxed %d words", words);
    Print(name, n);
    std::snprintf(name, sizeof name, "boxed %d words", 2 * words);
    Print(name, twice);
    std::printf("boxed t(2N)/t(N) = %.2f\n", twice.seconds / n.seconds);
  }
  return 0;
}
