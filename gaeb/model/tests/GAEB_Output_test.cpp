#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Output.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under /tmp, removed with everything in it at the end.
struct TempFolder {
  fs::path path;
  TempFolder() {
    char name[] = "/tmp/gaeb_output_XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that differ from place to place, so that a piece written twice, lost or out of order
// shows.
std::string Pattern(std::size_t size, std::size_t from) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(((from + i) * 7 + (from + i) / 251) & 0xFF);
  return bytes;
}

// Pieces of whole pages (which go straight to the file) between pieces the stream buffers:
// the file holds every piece once, in the order written.
const std::vector<std::vector<std::size_t>> kWriteSizes = {
    {65536, 65536, 100},
    {3, 65536, 7, 4096, 4096, 1},
    {4095, 4096, 4097, 8192, 0, 12288, 5},
    {1, 2, 3, 4, 5},
    {131072},
    {0},
    {70000, 4096, 61440, 16440, 65536},
};

class GAEBOutputPieces : public testing::TestWithParam<std::vector<std::size_t>> {};

TEST_P(GAEBOutputPieces, FileHoldsThePiecesInOrder) {
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const fs::path target = folder.path / "out.p84";
  {
    std::ofstream old(target, std::ios::binary);
    old << "old content that the new file replaces";
  }
  std::string expected;
  const GAEB_FileWrite outcome = GAEB_WriteWholeFile(target.u16string().c_str(), [&](GAEB_ByteSink& sink) {
    for (const std::size_t size : GetParam()) {
      const std::string piece = Pattern(size, expected.size());
      if (!sink.Write(piece.data(), piece.size())) return false;
      expected += piece;
    }
    return true;
  });
  EXPECT_EQ(outcome, GAEB_FileWrite::Written);
  const std::string written = ReadAll(target);
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "the pieces are not in the file as written";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Sizes, GAEBOutputPieces, testing::ValuesIn(kWriteSizes));

}  // namespace
