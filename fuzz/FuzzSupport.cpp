#include "fuzz/FuzzSupport.h"

#include <cstdlib>

#include "gaeb/xml/GXML_TextConverter.h"

namespace tendiro_fuzz {

namespace {
char kNothing[1] = {0};  // the buffer of an empty input, which fmemopen takes with size 0
}  // namespace

MemoryStream::MemoryStream(const uint8_t* data, std::size_t size)
    : m_file(fmemopen(size ? const_cast<uint8_t*>(data) : static_cast<void*>(kNothing), size, "rb")) {
  Expect(m_file != nullptr, "fmemopen failed");
}

MemoryStream::~MemoryStream() { std::fclose(m_file); }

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
