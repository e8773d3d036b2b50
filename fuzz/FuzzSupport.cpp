#include "fuzz/FuzzSupport.h"

#include <cstdlib>

#include "gaeb/xml/GXML_TextConverter.h"

namespace tendiro_fuzz {

namespace {
char kNothing[1] = {0};  // the buffer of an empty input, which fmemopen takes with size 0
// The stream's buffer: one per thread, as a thread reads one input at a time. The C library would
// allocate a fresh one for every input on the stream's first read.
thread_local char streamBuffer[BUFSIZ];
thread_local bool streamBufferInUse = false;
}  // namespace

MemoryStream::MemoryStream(const uint8_t* data, std::size_t size)
    : m_file(fmemopen(size ? const_cast<uint8_t*>(data) : static_cast<void*>(kNothing), size, "rb")) {
  Expect(m_file != nullptr, "fmemopen failed");
  Expect(!streamBufferInUse, "one memory stream per thread at a time");
  streamBufferInUse = true;
  Expect(std::setvbuf(m_file, streamBuffer, _IOFBF, sizeof streamBuffer) == 0, "setvbuf failed");
}

MemoryStream::~MemoryStream() {
  std::fclose(m_file);
  streamBufferInUse = false;
}

void UseBuiltTextConverterKit() {
  static const bool done = [] {
    GXML_SetConverterKitSearchPath(TENDIRO_FUZZ_KIT_DIR);
    return true;
  }();
  (void)done;
}

void Expect(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz target finding: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace tendiro_fuzz
