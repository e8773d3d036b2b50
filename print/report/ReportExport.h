// Visibility of the report model library's interface: the library is built with hidden symbols and
// exports only what the other print-framework libraries and the program call.
#pragma once

#define ORVOREPORT_API __attribute__((visibility("default")))
