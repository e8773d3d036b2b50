// Visibility of the PDF writer library's interface: the library is built with hidden symbols and
// exports only what the page model, the layouter and the print generator call.
#pragma once

#define ORVOPDF_API __attribute__((visibility("default")))
