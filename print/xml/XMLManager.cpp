/*
 * Starts and ends the Xerces platform through the single CXMLManager, and wraps Xerces's Base64
 * coding for the library. The Base64 helpers call EnsureXercesPlatform first, because the memory
 * manager they pass on exists only once the platform has started. CreateDocument goes through
 * CheckInitialized instead, so a failed start surfaces there as an exception.
 */
#include "print/xml/XMLManager.h"

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "platform/codepage.h"
#include "print/xml/StringConverter.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XercesPlatform.h"

namespace orvoxmln {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {
bool g_simulateUninitialized = false;
}

// ---------------------------------------------------------------- CWideCharToString

char* CWideCharToString::Convert(const char16_t* text, int32_t) {
  if (!text) return nullptr;
  const std::string ansi = platform::FromUtf16(platform::CodePage::Ansi, text);
  // The block comes from new[] and must go back through FreeString. One byte is added because copy
  // writes no terminator: "ABC" takes 4 bytes, with the '\0' at index 3.
  char* out = AllocString(ansi.size() + 1);
  ansi.copy(out, ansi.size());
  out[ansi.size()] = '\0';
  return out;
}

char* CWideCharToString::AllocString(std::size_t bytes) { return new char[bytes]; }
void CWideCharToString::FreeString(char* text) { delete[] text; }

// ---------------------------------------------------------------- CXMLManager

CXMLManager& CXMLManager::GetInstance() {
  static CXMLManager instance;
  return instance;
}

CXMLManager::CXMLManager() : m_pConverter(&m_DefaultConverter) {
  try {
    xc::XMLPlatformUtils::Initialize();
    m_bInitialized = true;
  } catch (...) {
    // Stays uninitialised: every load and CreateDocument then raises id 4.
  }
}

CXMLManager::~CXMLManager() {
  // Terminate may only answer an Initialize that succeeded.
  if (!m_bInitialized) return;
  // Nothing made by Xerces may outlive its platform.
  ReleaseSharedBinBlock();
  xc::XMLPlatformUtils::Terminate();
}

// The simulation changes only this answer; m_bInitialized keeps the real state, so the destructor
// still terminates the platform.
bool CXMLManager::IsInitialized() const { return m_bInitialized && !g_simulateUninitialized; }

void CXMLManager::CheckInitialized() const {
  if (!IsInitialized()) throw CXMLException(4, XMLTEXT_INIT_FAILED);
}

CXMLDocument* CXMLManager::CreateDocument(const char16_t* dtdName, const char16_t* dtdPath) {
  CheckInitialized();
  return new CXMLDocument(dtdName, dtdPath);
}

void CXMLManager::SetWideCharToStringConverter(CWideCharToString*) { ORVOXML_FAIL(); }

// ---------------------------------------------------------------- Xerces access

void EnsureXercesPlatform() { CXMLManager::GetInstance(); }

void SimulateUninitializedPlatform(bool simulate) { g_simulateUninitialized = simulate; }

void AppendBase64(XMLByteBuffer& out, const unsigned char* bytes, std::size_t length) {
  if (!bytes || length == 0) return;
  EnsureXercesPlatform();
  XMLSize_t encodedLength = 0;
  // The result belongs to the manager passed in, so that same manager has to free it below.
  XMLByte* encoded = xc::Base64::encode(bytes, length, &encodedLength, xc::XMLPlatformUtils::fgMemoryManager);
  if (!encoded) return;
  out.Append(reinterpret_cast<const char*>(encoded), encodedLength);
  xc::XMLPlatformUtils::fgMemoryManager->deallocate(encoded);
}

// Drops the previous result first, so one object can decode repeatedly. Text that decodes to zero
// bytes gives false, just as undecodable text does.
bool DecodedBase64::Decode(const unsigned char* text) {
  Release();
  EnsureXercesPlatform();
  XMLSize_t length = 0;
  m_data = xc::Base64::decode(text, &length, xc::XMLPlatformUtils::fgMemoryManager, xc::Base64::Conf_RFC2045);
  m_length = m_data ? length : 0;
  return m_data && m_length > 0;
}

// Clearing both fields makes a second call harmless.
void DecodedBase64::Release() {
  if (m_data) xc::XMLPlatformUtils::fgMemoryManager->deallocate(m_data);
  m_data = nullptr;
  m_length = 0;
}

}  // namespace orvoxmln
