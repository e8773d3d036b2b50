// Visibility of the print generator library's interface: the library is built with hidden symbols
// and exports what the print facade and the programs call.
#pragma once

#define ORVOGENERATOR_API __attribute__((visibility("default")))
