// The RTF corpus of the converter's tests: the fuzz corpus of RTF texts, a Word-like text,
// random RTF of typical pieces and cut-off and damaged copies of all of them, always the same.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace gtc_test {

// Builds the RTF inputs that the golden tests share and stores or loads the hashes they compare
// with. RtfCorpus gathers fixture files through FilesUnder and ReadBytes, adds a fixed text and
// seeded random ones, then appends a cut and a damaged copy of each non-empty text. Tests pass the
// hashes of their results to GoldenHashes and match them by position, so the order of the inputs
// is part of what a golden file records.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Looks only at the folder itself, not below it; a folder that does not exist gives an empty list.
inline std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // Directory iteration has no defined order, and another order would renumber the inputs made
  // from the files.
  std::sort(files.begin(), files.end());
  return files;
}

inline std::vector<std::string> RtfCorpus() {
  std::vector<std::string> inputs;
  for (const auto& file : FilesUnder(std::filesystem::path(GTC_SOURCE_DIR) / "fuzz/corpus/rtf_text"))
    inputs.push_back(ReadBytes(file));
  inputs.push_back(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fcharset0 Times New Roman;}}\\viewkind4\\uc1\\pard\\plain\\f0\\fs20 "
      "Position 1: \\b Stahlbeton\\b0  C25/30 liefern und einbauen, {\\i Schalung} nach Wahl.\\par "
      "Ausf\\'fchrung gem\\'e4\\'df DIN 1045, \\u8364? je m3.\\line "
      "{\\*\\bkmkstart TB01}Fabrikat: {\\*\\bkmkstart Feld1}....{\\*\\bkmkend Feld1}"
      "{\\*\\bkmkend TB01} Typ {\\*\\bkmkstart TA02}{\\*\\bkmkstart Feld2}C25/30"
      "{\\*\\bkmkend Feld2}{\\*\\bkmkend TA02}\\par}");
  // Pieces are drawn by index, so adding or moving one changes the random texts and their copies.
  static const char* const kPieces[] = {
      "{", "}", "\\par ", "\\line ", "\\b ", "\\b0 ", "\\i ", "\\ul ", "\\ulnone ", "\\uldb ",
      "\\plain ", "\\pard ", "\\intbl ", "\\cell ", "\\row ", "\\trowd\\cellx100 ", "\\page ",
      "\\f1 ", "\\f2 ", "\\fs20 ", "\\fs ", "\\f ", "\\deff1 ", "\\v ", "\\v0 ", "\\sect ",
      "{\\fonttbl{\\f1 Arial;}{\\f2\\fnil Courier New ;}}", "{\\*\\bkmkstart TB01}",
      "{\\*\\bkmkend TB01}", "{\\*\\bkmkstart Feld1}", "{\\*\\bkmkend Feld1}", "{\\bkmkstart TA7}",
      "{\\bkmkend TA7}", "{\\*\\bkmkstart _GoBack}", "\\'e4", "\\'", "\\u8364?", "\\u-1 ",
      "\\uc2 ", "\\uc0 ", "\\", "\\bin3 ", "{\\*\\x ", "a", "b c", "<&>\"", " ", "  ",
      "{\\pict\\pngblip 0a1b}", "{\\*\\shppict{\\pict\\jpegblip ff", "{\\nonshppict ", "\\{",
      "\\}", "\\\\", "{\\pict 0a1b}", "\\emdash ", "\\bullet ", "\\ldblquote ", "\\tab ",
      "\x01", "\xE4", "\r\n", "\\\r\n", "\\nestcell ", "\\nestrow ", "\\shppict ", "\\wmetafile8 "};
  std::mt19937 random(20261215);
  for (int i = 0; i < 600; ++i) {
    std::string rtf = "{\\rtf1 ";
    const unsigned count = 1 + random() % 40;
    for (unsigned k = 0; k < count; ++k) rtf += kPieces[random() % std::size(kPieces)];
    inputs.push_back(rtf + (random() % 4 ? "}" : ""));
  }
  // Fixed before the loop, which appends to `inputs`: copies are not copied again.
  const std::size_t whole = inputs.size();
  for (std::size_t i = 0; i < whole; ++i) {
    const std::string& text = inputs[i];
    if (text.empty()) continue;
    std::string damaged = text;
    // The literal has seven characters, so index 7 picks its closing NUL. The right side of an
    // assignment is evaluated first since C++17, hence the character is drawn before the position.
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = "{}\\ a'0"[random() % 8];
    // From here `text` may dangle, because push_back can move the strings; `damaged` was copied
    // before that. The cut is shorter than the text and may be empty.
    inputs.push_back(text.substr(0, random() % text.size()));
    inputs.push_back(std::move(damaged));
  }
  return inputs;
}

// The hashes a golden file holds. With GTC_RECORD_GOLDEN set, `hashes` are written to it
// instead and `recorded` is set: the caller then skips.
inline std::vector<std::uint64_t> GoldenHashes(const std::filesystem::path& path,
                                               const std::vector<std::uint64_t>& hashes,
                                               bool& recorded) {
  // Only the presence of the variable counts, not its value: GTC_RECORD_GOLDEN=0 records as well.
  recorded = std::getenv("GTC_RECORD_GOLDEN") != nullptr;
  if (recorded) {
    std::ofstream out(path);
    for (std::uint64_t h : hashes) out << std::hex << h << "\n";
    return hashes;
  }
  std::ifstream in(path);
  std::vector<std::uint64_t> golden;
  // Reads one hexadecimal number per line, so "ff" gives 255. A missing file gives no hashes,
  // which the callers' size check reports.
  for (std::string line; std::getline(in, line);) golden.push_back(std::stoull(line, nullptr, 16));
  return golden;
}

}  // namespace gtc_test
