// Visibility of the page model library's interface: the library is built with hidden symbols and
// exports only what the layouter and the print generator call.
#pragma once

#define ORVODOM_API __attribute__((visibility("default")))
