// The font pool with the largest font a report brings: the WenQuanYi Zen Hei collection (16.8 MB),
// stored with SetFontData (its pool file holds the program as Base64), then, after DeleteFontPool,
// read back with GetFontData. The floor is reading the same pool file and Base64-decoding its
// program. Time is the median of several runs; peak memory is measured in a child process above
// what it held before.
//
// Run the Release build: build-rel/bench/print_report_fontpool_bench.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "platform/codepage.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontPool.h"

namespace {

using Bytes = std::vector<unsigned char>;

double MedianMs(const std::function<void()>& operation, int runs = 5, const std::function<void()>& prepare = {}) {
  return BenchMedianMs(operation, runs, prepare);
}

// The floor: the pool file read whole and the CDATA section's Base64 decoded.
std::size_t ReadAndDecode(const std::string& path) {
  const Bytes file = BenchFileBytes(path);
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  const std::size_t begin = text.find("<![CDATA[") + 9;
  const std::size_t end = text.find("]]>", begin);
  std::array<int, 256> value{};
  value.fill(-1);
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) value[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  Bytes decoded;
  decoded.reserve((end - begin) / 4 * 3);
  unsigned bits = 0;
  int count = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int v = value[static_cast<unsigned char>(text[i])];
    if (v < 0) continue;
    bits = bits << 6 | static_cast<unsigned>(v);
    if (++count == 4) {
      decoded.push_back(static_cast<unsigned char>(bits >> 16));
      decoded.push_back(static_cast<unsigned char>(bits >> 8));
      decoded.push_back(static_cast<unsigned char>(bits));
      bits = 0;
      count = 0;
    }
  }
  return decoded.size();
}

}  // namespace

int main() {
  const Bytes program = BenchFileBytes("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tendiro-fontpool-bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  CFontPool& pool = CFontPool::GetInstance();
  pool.SetFontPoolPath(platform::FromUtf8(folder.string()).c_str());
  const char16_t* name = u"WenQuanYi Zen Hei";
  const std::vector<std::u16string> localized = {u"文泉驿正黑"};

  const double storeMs = MedianMs(
      [&] {
        pool.SetFontData(name, u"WenQuanYi Zen Hei", 400, false, program.data(), static_cast<int>(program.size()),
                         localized);
      },
      3, [&] {
        pool.DeleteFontPool();
        std::filesystem::remove(folder / "WenQuanYi Zen Hei.fd");
      });
  const std::string poolFile = (folder / "WenQuanYi Zen Hei.fd").string();
  const auto fileSize = static_cast<double>(std::filesystem::file_size(poolFile));

  bool same = false;
  const double readMs = MedianMs(
      [&] {
        const CFontData* data = pool.GetFontData(name);
        same = data && data->GetLength() == static_cast<int>(program.size()) &&
               std::equal(program.begin(), program.end(), data->GetData());
      },
      5, [&] { pool.DeleteFontPool(); });
  pool.DeleteFontPool();
  const double readPeak = BenchPeakMiBOf([&] { pool.GetFontData(name); });
  const double floorMs = MedianMs([&] { ReadAndDecode(poolFile); });
  const double floorPeak = BenchPeakMiBOf([&] { ReadAndDecode(poolFile); });

  std::printf("%-40s %10s %10s\n", "operation", "ms", "peak MiB");
  std::printf("%-40s %10.1f\n", "SetFontData (write the pool file)", storeMs);
  std::printf("%-40s %10.1f %10.1f%s\n", "GetFontData after DeleteFontPool", readMs, readPeak,
              same ? "" : "  (bytes differ!)");
  std::printf("%-40s %10.1f %10.1f\n", "  floor: read file + Base64 decode", floorMs, floorPeak);
  std::printf("\nprogram %zu bytes, pool file %.0f bytes\n", program.size(), fileSize);
  std::printf("ratio to the floor: %.2f (aim: within 3)\n", readMs / floorMs);
  std::printf("peak memory per byte of pool file: %.2f (aim: below 6)\n", readPeak * 1024 * 1024 / fileSize);
  pool.Reset();
  std::filesystem::remove_all(folder);
  return same ? 0 : 1;
}
