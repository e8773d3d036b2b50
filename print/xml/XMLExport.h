// Visibility of the XML library's interface: the library is built with hidden symbols and exports
// only the classes and functions that the other print-framework libraries call.
#pragma once

#define ORVOXML_API __attribute__((visibility("default")))
