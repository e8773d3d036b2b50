// The fuzz inputs through the ordinary build: every cut and many byte changes of a text rich in
// groups, tables, lists, escapes and a picture, under the sanitizers of the test build.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "print/report/rtf/fuzz/RtfFuzzInput.h"

namespace orvoreport::rtf {
namespace {

// Replays fixed texts through the two fuzz entry points without a fuzzing engine. Replay hands a
// seed to the given function first as growing prefixes, then as altered copies of full length. It
// compares no result: a test passes when every call returns without a crash or a sanitizer report.
// The generator starts from a constant, so a failing round comes back on the next run.
const std::string kSeed =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 \\'cb\\'ce;}"
    "{\\f2\\fcharset204 X;}}{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s1\\b Head;}}"
    "{\\*\\listtable{\\list\\listhybrid{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid7}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
    "\\pard\\ls1\\ilvl0{\\listtext\\'b7\\tab}item\\par\\s1 a\\b b\\i\\f1 \\'b0\\'a1\\f2 \\'c0\\plain\\tqr\\tx100 c"
    "{\\trowd\\trbrdrb\\brdrw5\\clbrdrt\\brdrw10\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\par C\\cell\\row}"
    "{\\*\\shppict{\\pict\\pngblip\\picwgoal20 89504E47}}{\\*\\bkmkstart m}x{\\*\\bkmkend m}\\bin2 {}\\u-4064?"
    "5\\~m 10\\endash 20}";

// The bfrange spans three codes, 0010 to 0012, but its array holds two targets, so a short array
// is met even before any byte changes.
const std::string kCMap =
    "%!PS\n/CIDInit /ProcSet findresource begin\n1 begincodespacerange <00> <80> endcodespacerange\n"
    "2 begincidrange <8140> <817e> 633 <20> <7e> 1 endcidrange\n1 beginbfrange <0010> <0012> [<4E00> <5000>]"
    " endbfrange\n1 beginbfchar <0001> <0020> endbfchar\n";

void Replay(const std::string& seed, void (*run)(const uint8_t*, std::size_t)) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(seed.data());
  // The bound is inclusive: cut 0 passes an empty input, the last cut the whole seed.
  for (std::size_t cut = 0; cut <= seed.size(); ++cut) run(bytes, cut);
  std::mt19937 random(47);
  for (int round = 0; round < 3000; ++round) {
    std::string mutated = seed;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      // The seed must not be empty, since its size is the divisor here.
      const std::size_t at = random() % mutated.size();
      const char pick[] = "{}\\'*-0123456789abfxu;<>[]% \n";
      // About half the changes draw from characters with a meaning in the syntax; the - 1 keeps
      // the literal's closing zero out of that choice.
      mutated[at] = (random() % 2) ? pick[random() % (sizeof pick - 1)] : static_cast<char>(random() % 256);
    }
    run(reinterpret_cast<const uint8_t*>(mutated.data()), mutated.size());
  }
}

TEST(FuzzReplay, RtfSurvivesCutsAndChanges) { Replay(kSeed, RunRtfFuzzInput); }

TEST(FuzzReplay, CMapSurvivesCutsAndChanges) { Replay(kCMap, RunCMapFuzzInput); }

}  // namespace
}  // namespace orvoreport::rtf
