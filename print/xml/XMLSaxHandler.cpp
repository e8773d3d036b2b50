/*
 * Gives event handlers their value conversions and holds the result of the last Base64 decoding.
 * The simple conversions forward to the XMLConvert functions. GetData decodes into one block
 * shared by all handlers, and the two static members repeat its address and length, so a call
 * through one handler ends the life of bytes obtained through another.
 */
#include "print/xml/XMLSaxHandler.h"

#include <limits>
#include <string_view>
#include <vector>

#include "print/xml/XMLConvert.h"
#include "print/xml/XercesPlatform.h"

namespace orvoxmln {

unsigned char* CXMLSaxHandler::m_pBinBlock = nullptr;
uint32_t CXMLSaxHandler::m_nBinBlockLength = 0;

namespace {
// The block behind m_pBinBlock; released by the next GetData or before Xerces terminates.
DecodedBase64& SharedBlock() {
  static DecodedBase64* block = new DecodedBase64;  // never destroyed: the manager frees its bytes
  return *block;
}
}  // namespace

void ReleaseSharedBinBlock() {
  // The address and length are cleared together with the block, so neither describes bytes already
  // freed.
  SharedBlock().Release();
  CXMLSaxHandler::m_pBinBlock = nullptr;
  CXMLSaxHandler::m_nBinBlockLength = 0;
}

// Null texts are stored as empty ones, so the getters of this class do not return null.
CXMLSaxAttribut::CXMLSaxAttribut(const char16_t* uri, const char16_t* localName, const char16_t* qName,
                                 const char16_t* value)
    : m_uri(uri ? uri : u""),
      m_localName(localName ? localName : u""),
      m_qName(qName ? qName : u""),
      m_value(value ? value : u"") {}


bool CXMLSaxHandler::GetDate(const char16_t* text, int& year, int& month, int& day) {
  return XMLConvertText2Date(text, year, month, day);
}
bool CXMLSaxHandler::GetDateTime(const char16_t* text, int& year, int& month, int& day, int& hour, int& minute,
                                 int& second) {
  return XMLConvertText2DateTime(text, year, month, day, hour, minute, second);
}
bool CXMLSaxHandler::GetTime(const char16_t* text, int& hour, int& minute, int& second) {
  return XMLConvertText2Time(text, hour, minute, second);
}
bool CXMLSaxHandler::GetDouble(const char16_t* text, double& value) { return XMLConvertText2Double(text, value); }
bool CXMLSaxHandler::GetLong(const char16_t* text, int32_t& value) { return XMLConvertText2Long(text, value); }
bool CXMLSaxHandler::GetBool(const char16_t* text, bool& value) { return XMLConvertText2Bool(text, value); }

bool CXMLSaxHandler::GetData(const char16_t* text, const unsigned char*& bytes, uint32_t& length) {
  // Null returns before the release, so the bytes of the previous call stay valid in this case;
  // with any other text they are gone, even when decoding fails.
  if (!text) return false;
  ReleaseSharedBinBlock();
  const std::u16string_view wide(text);
  // The extra element stays zero and ends the text for Decode.
  std::vector<unsigned char> narrow(wide.size() + 1, 0);
  for (std::size_t i = 0; i < wide.size(); ++i) narrow[i] = static_cast<unsigned char>(wide[i] & 0xFF);
  DecodedBase64& block = SharedBlock();
  // The length is handed out in 32 bits, so a larger result is refused and freed instead of being
  // cut. On failure the caller's bytes and length are left as they were.
  if (!block.Decode(narrow.data()) || block.Length() > std::numeric_limits<uint32_t>::max()) {
    ReleaseSharedBinBlock();
    return false;
  }
  m_pBinBlock = block.Data();
  m_nBinBlockLength = static_cast<uint32_t>(block.Length());
  bytes = m_pBinBlock;
  length = m_nBinBlockLength;
  return true;
}

}  // namespace orvoxmln
