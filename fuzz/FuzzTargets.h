// The fuzz targets: each hands the bytes of one input to one reader of outside data, in memory
// and with its one-time set-up done once per process. The same functions serve the libFuzzer
// executables (built with clang and TENDIRO_FUZZ) and the tests, which replay every kept input
// of fuzz/corpus/<target>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tendiro_fuzz {

using FuzzRun = void (*)(const uint8_t* data, std::size_t size);

// GAEB DA XML: the own XML reader alone, and the read followed by the schema checks.
void RunGxmlRead(const uint8_t* data, std::size_t size);
void RunGxmlCheck(const uint8_t* data, std::size_t size);
// GAEB 2000 and GAEB 90: the reader and the model check, as a tender import runs them.
void RunG2kRead(const uint8_t* data, std::size_t size);
void RunG90Read(const uint8_t* data, std::size_t size);
// The RTF reader and the text converter kit both ways: an input that begins with "{" is RTF,
// any other GAEB DA XML text markup; what one direction writes must read in the other.
void RunRtfText(const uint8_t* data, std::size_t size);
// The input opened as the own document (".tdx") and written as the bid, as
// "Tendiro_L /BC /export" does.
void RunTdxExport(const uint8_t* data, std::size_t size);

struct FuzzTarget {
  std::string_view name;  // the executable "fuzz_<name>" and the corpus folder
  FuzzRun run;
};

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"gxml_read", RunGxmlRead}, {"gxml_check", RunGxmlCheck}, {"g2k_read", RunG2kRead},
    {"g90_read", RunG90Read},   {"rtf_text", RunRtfText},     {"tdx_export", RunTdxExport},
};

}  // namespace tendiro_fuzz
