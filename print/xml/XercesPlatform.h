// The one way into Xerces-C++: the manager is made (and the platform initialised) before any
// Xerces call, and Xerces memory goes back through Xerces's own memory manager. Internal.
#pragma once

#include <cstddef>

#include "print/xml/StringConverter.h"

namespace orvoxmln {

// Makes the manager on first use, which initialises the Xerces platform.
void EnsureXercesPlatform();

// Test hook: the manager reports an uninitialised platform while set.
void SimulateUninitializedPlatform(bool simulate);

// Frees CXMLSaxHandler's shared Base64 block; the manager does it before Xerces terminates.
void ReleaseSharedBinBlock();

// Base64 as Xerces writes it (a line feed after every 60 characters and one at the end),
// appended to `out`. No bytes append nothing.
void AppendBase64(XMLByteBuffer& out, const unsigned char* bytes, std::size_t length);

// Bytes decoded by Xerces (RFC 2045: line breaks skipped), owned until Release or destruction.
class DecodedBase64 {
 public:
  DecodedBase64() = default;
  DecodedBase64(const DecodedBase64&) = delete;
  DecodedBase64& operator=(const DecodedBase64&) = delete;
  ~DecodedBase64() { Release(); }
  // Decodes a zero-ended byte text; false when nothing came out.
  bool Decode(const unsigned char* text);
  void Release();
  unsigned char* Data() const { return m_data; }
  std::size_t Length() const { return m_length; }

 private:
  unsigned char* m_data = nullptr;
  std::size_t m_length = 0;
};

}  // namespace orvoxmln
