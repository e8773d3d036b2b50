// One fuzz input for the report template reader: the fuzz target and the replay test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvoreport {

// The bytes up to the first zero byte are a report file, those after it a layout file (without a
// zero byte both files hold all of them). Both are loaded into one root element, every zone and
// page is put into placement order, and the template is saved and loaded again.
void RunTemplateFuzzInput(const uint8_t* data, std::size_t size);

}  // namespace orvoreport
