/*
 * Supplies the defaults a value provider starts from: a null text, a fresh number and a
 * preparation call without effect. The three setters share one copying template, which takes its
 * limit from the array type of the member it fills.
 */
#include "print/report/AvailableValueHolder.h"

namespace {

// Copies as much of the text as fits with its terminating zero.
template <std::size_t N>
void CopyCut(char16_t (&buffer)[N], const char16_t* text) {
  std::size_t length = 0;
  // Reserves the terminator's place: with N = 255 the count stops at 254.
  if (text)
    while (length + 1 < N && text[length]) ++length;
  for (std::size_t i = 0; i < length; ++i) buffer[i] = text[i];
  buffer[length] = 0;
}

}  // namespace

const char16_t* CAvailableValueHolderBase::GetValueAsText() { return nullptr; }

std::unique_ptr<CDoubleElement> CAvailableValueHolderBase::GetValueAsDouble() {
  return std::make_unique<CDoubleElement>(0, 2);
}

void CAvailableValueHolderBase::CallGetValue() {}

void CAvailableValueHolderBase::SetInternalKey(const char16_t* key) { CopyCut(m_internalKey, key); }

void CAvailableValueHolderBase::SetExternalKey(const char16_t* key) { CopyCut(m_externalKey, key); }

void CAvailableValueHolderBase::SetExternalDescription(const char16_t* description) {
  CopyCut(m_externalDescription, description);
}
