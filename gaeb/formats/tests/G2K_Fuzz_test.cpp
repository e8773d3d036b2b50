/*
 * Damages a handful of known test files at random, reads each result, writes the model out and
 * reads that output again. The outcome of the first read is ignored, since a damaged file may
 * rightly be refused; writing and reading back have to succeed whatever was read. Input and output
 * are the same two files in a temporary folder, overwritten in each run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

// Pieces that steer the tokenizer into its corners.
const char* const kPieces[] = {"[", "]", "[end]", "[END", "#", "##", "#begin[", "#end[", "|", "\\",
                               "&#", "&#65;", "\t", "\r", "\n", "\r\n", "_", "[KatZuord]",
                               "#begin[GAEB]", "#end[GAEB]", "\xFF\xFE"};

// Makes one to eight edits and stops early once the text is empty, so at is a valid index in each
// of them. erase and substr clip at the end of the text, which lets the lengths be drawn freely.
std::string Mutate(std::string text, std::mt19937& random) {
  // An empty range answers 0, because n - 1 would wrap round to the largest size_t.
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const int edits = 1 + static_cast<int>(pick(8));
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const std::size_t at = pick(text.size());
    switch (pick(6)) {
      case 0: text[at] = static_cast<char>(pick(256)); break;
      case 1: text.insert(at, kPieces[pick(std::size(kPieces))]); break;
      case 2: text.insert(at, 1, '\0'); break;
      case 3: text.erase(at, pick(64)); break;
      case 4: text.insert(at, text.substr(pick(text.size()), pick(200))); break;
      case 5: text.resize(at); break;  // truncated
    }
  }
  return text;
}

// A fixed-seed, bounded run of damaged fixtures through reader and writer: no crash, no hang
// (the sanitizers and the time limit watch), and a written model always reads back.
TEST(G2kFuzz, DamagedFilesReadWithoutCrashOrHang) {
  const std::string folder = G2K_TempFolder();
  ASSERT_TRUE(G2K_WriteSyntheticTender(folder + "/synthetic.p83", 30, true));
  const std::string seeds[] = {G2K_ReadBytes(Data("inline-lines.p83")),
                               G2K_ReadBytes(Data("continuation-lines.p83")),
                               G2K_ReadBytes(Data("utf16-le.p83")),
                               G2K_ReadBytes(Data("comment-lines.p83")),
                               G2K_ReadBytes(Data("version-1.2-names.p83")),
                               G2K_ReadBytes(folder + "/synthetic.p83")};
  std::mt19937 random(20240305);
  const auto start = std::chrono::steady_clock::now();
  const std::string input = folder + "/damaged.p83", output = folder + "/written.p83";
  const std::u16string inputName = platform::FromUtf8(input), outputName = platform::FromUtf8(output);
  // G2K_FUZZ_RUNS runs longer by hand; the default keeps the suite quick.
  const char* runsText = std::getenv("G2K_FUZZ_RUNS");
  const int kRuns = runsText && std::atoi(runsText) > 0 ? std::atoi(runsText) : 400;
  for (int run = 0; run < kRuns; ++run) {
    const std::string damaged = Mutate(seeds[run % std::size(seeds)], random);
    ASSERT_TRUE(G2K_WriteBytes(input, damaged));
    GAEB_GAEB root;
    // Six seeds and a period of three keep step: only seeds 1 and 4 are read with these options,
    // while the period of five below reaches each seed within 30 runs.
    if (run % 3 == 1) root.SetOptions(u"anyElement anyObject");
    if (run % 5 == 2) root.SetOptions(u"enableVersion1999Compatibility");
    root.ReadFile(inputName.c_str());
    if (run % 4 == 0) root.SetOptions(u"utf16");
    ASSERT_TRUE(root.WriteFile(outputName.c_str())) << "run " << run;
    GAEB_GAEB again;
    again.SetOptions(u"anyElement anyObject");
    EXPECT_TRUE(again.ReadFile(outputName.c_str())) << "run " << run;
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 0.2 * kRuns);
  // A failed ASSERT leaves before this line, so the folder still holds the file that caused it.
  std::filesystem::remove_all(folder);
}

}  // namespace
