// Inside the library: the own records of elements and descriptions (colours, border widths, text
// distances) take a caller's values; a null source leaves the record as it is.
#pragma once

#include <memory>

template <typename T>
void CopyIntoRecord(std::unique_ptr<T>& record, const T* source) {
  if (source == nullptr) {
    return;
  }
  if (record) {
    *record = *source;
  } else {
    record = std::make_unique<T>(*source);
  }
}
