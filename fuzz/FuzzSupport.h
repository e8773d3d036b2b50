// Helpers of the fuzz targets: a memory stream for the readers that read a stream, the text
// converter kit of the build, and the check that stops a run on a broken promise of a reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tendiro_fuzz {

// The bytes as a read-only stream (fmemopen), which must outlive the stream. One per thread at a
// time: the streams of a thread share one buffer.
class MemoryStream {
 public:
  MemoryStream(const uint8_t* data, std::size_t size);
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  std::FILE* get() const { return m_file; }

 private:
  std::FILE* m_file;
};

// Points the loader at the text converter kit built beside the targets; once per process.
void UseBuiltTextConverterKit();

// Aborts with the message when `holds` is false: a finding, like a crash.
void Expect(bool holds, std::string_view what);

}  // namespace tendiro_fuzz
