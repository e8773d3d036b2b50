// Input of the fuzz target of the page model's picture readers: the bytes as JPEG data and as a
// converted-picture text. Shared by the fuzzer and the replay of kept inputs in the tests. A
// broken promise aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvodom {

// Each reader takes the bytes: a picture it accepts has a positive size and its bytes in the
// element, one it refuses leaves the element empty.
void RunPictureFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvodom
