// Visibility of the layouter library's interface: the library is built with hidden symbols and
// exports only what the print generator calls.
#pragma once

#define ORVOLAYOUTER_API __attribute__((visibility("default")))
