// One fuzz input for the PDF writer's JPEG reader: the fuzz target and the replay test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvopdf {

// The bytes are opened as a JPEG from memory. An image the reader accepts must keep every byte,
// have a size, 8 bits and a colour space, and be placed on a page of a file that closes; a broken
// rule is thrown as std::logic_error, a finding.
void RunImageFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvopdf
