// The RTF reader on generated texts of 1, 5 and 20 MB (nested groups, a table, a list, \' and \u
// escapes, a picture) through a counting handler: MB per second, peak memory, and the ratio of the
// times of each size to its half (2, 10 and 20 MB), which a linear reader keeps near 2.
//
// Run the Release build: build-rel/bench/print_report_rtf_bench.
#include <time.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/BenchMemory.h"
#include "print/report/rtf/RTFParser.h"

namespace {

class Counting : public CContextChangedHandler {
 public:
  std::size_t runs = 0;
  std::size_t units = 0;
  void NewContext(const char16_t* text, const CContextChangedOptions*) override {
    ++runs;
    units += std::char_traits<char16_t>::length(text);
  }
  char ConvertUnicodeToChar(char16_t ch) override { return static_cast<char>(ch); }
  ~Counting() override = default;
};

std::string Generate(std::size_t bytes) {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial CE;}}"
      "{\\colortbl;\\red255\\green0\\blue0;}"
      "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}}\\listid1}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n";
  const std::string block =
      "\\pard\\plain Mauerwerk {\\b aus {\\i Kalksandstein} \\f1 \\'e8\\'9a\\f0} nach DIN 1053, "
      "\\u8364? je m\\u178?{\\cf1 rot}\\par\n"
      "{\\listtext\\'b7\\tab}\\pard\\ls1\\ilvl0 Aufz\\'e4hlung\\par\\pard\n"
      "{\\trowd\\clbrdrt\\brdrw10\\cellx2000\\cellx4000\\pard\\intbl Pos\\cell Menge\\cell\\row}\n";
  std::size_t blocks = 0;
  while (rtf.size() + block.size() < bytes) {
    rtf += block;
    if (++blocks % 500 == 0) rtf += "{\\*\\shppict{\\pict\\pngblip 89504E470D0A1A0A0000000D49484452}}\n";
  }
  return rtf + "}";
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const std::string& rtf, Counting& handler) {
  CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &handler, nullptr);
  // The thread's CPU time: on a machine shared with other work the wall clock also counts their turns.
  const double start = ThreadSeconds();
  const int result = parser.RtfParse();
  const double seconds = ThreadSeconds() - start;
  if (result != 0) std::printf("result %d\n", result);
  return seconds;
}

}  // namespace

int main() {
  // 2 and 10 MB as well, for the ratio of each size to its half.
  std::map<std::size_t, double> secondsOf;
  for (std::size_t mb : {1u, 2u, 5u, 10u, 20u}) {
    const std::string rtf = Generate(mb << 20);
    double best = 1e9;
    Counting handler;
    for (int round = 0; round < 5; ++round) {
      Counting counting;
      const double s = Seconds(rtf, counting);
      if (s < best) best = s;
      handler = counting;
    }
    const double peak = BenchPeakMiBOf([&] {
      Counting counting;
      Seconds(rtf, counting);
    });
    secondsOf[mb] = best;
    std::printf("%2zu MB: %7.1f MB/s, %zu runs, peak %.1f MiB above the text", mb,
                static_cast<double>(rtf.size()) / (1 << 20) / best, handler.runs, peak);
    if (mb % 2 == 0 && secondsOf.count(mb / 2)) std::printf(", t(%zu MB) / t(%zu MB) = %.2f", mb, mb / 2, best / secondsOf[mb / 2]);
    std::printf("\n");
  }
  std::printf("t(20 MB) / t(5 MB) = %.2f (linear: 4)\n", secondsOf[20] / secondsOf[5]);
  return 0;
}
