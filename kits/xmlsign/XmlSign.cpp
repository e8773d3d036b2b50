// libxmlsign: signs a GAEB DA XML file into the file with ".sxml" appended, as an enveloped XML
// signature (RSA with SHA-256, exclusive canonicalisation) whose key and certificate come from the
// card object's PKCS#12 file. The signed file is written beside the input through a temporary
// file and a rename, so a failed signing leaves no ".sxml" behind.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/crypto.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "kits/xmlsign/XmlsCard.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

// Units of the caller's path buffer, the terminating zero included, and of its output buffer.
constexpr std::size_t kPathUnits = 260;
constexpr std::size_t kOutputUnits = 261;

// A PKCS#12 file with a key and a short chain has a few kilobytes.
constexpr std::size_t kCertificateMaxBytes = 1u << 20;

constexpr std::uint32_t kSignerMagic = 0x58534753u;  // "XSGS"

struct XmlSigner {
  std::uint32_t magic = kSignerMagic;
};

// The kit reports through its result codes; the libraries' own error printing stays quiet.
void QuietXmlSec(const char*, int, const char*, const char*, const char*, int, const char*) {}
void QuietXml(void*, const char*, ...) {}

// libxml2, xmlsec and its OpenSSL back end once per process (the library stays loaded).
bool InitialiseOnce() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, QuietXml);
    if (xmlSecInit() < 0) return;
    xmlSecErrorsSetCallback(QuietXmlSec);
    if (xmlSecCheckVersion() != 1) return;
    if (xmlSecCryptoAppInit(nullptr) < 0) return;
    if (xmlSecCryptoInit() < 0) return;
    ready = true;
  });
  return ready;
}

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct KeyFree {
  void operator()(xmlSecKey* key) const { xmlSecKeyDestroy(key); }
};
struct DSigCtxFree {
  void operator()(xmlSecDSigCtx* context) const { xmlSecDSigCtxDestroy(context); }
};
struct XmlFree {
  void operator()(xmlChar* bytes) const { xmlFree(bytes); }
};

// The input path as UTF-8, or none for a path that is missing, empty, without its zero inside
// the buffer or not valid UTF-16.
bool InputPath(const char16_t* path, std::string& utf8) {
  if (!path) return false;
  std::size_t length = 0;
  while (length < kPathUnits && path[length] != 0) ++length;
  if (length == 0 || length == kPathUnits) return false;
  platform::ConvertStatus status;
  utf8 = platform::FromUtf16(platform::CodePage::Utf8, std::u16string_view(path, length), &status);
  return !status.invalid;
}

// Holds the PIN and wipes it whatever way the signing ends.
class PinBuffer {
 public:
  PinBuffer() = default;
  ~PinBuffer() { OPENSSL_cleanse(m_pin.data(), m_pin.size()); }
  PinBuffer(const PinBuffer&) = delete;
  PinBuffer& operator=(const PinBuffer&) = delete;
  char* Data() { return m_pin.data(); }
  std::size_t Capacity() const { return m_pin.size(); }
  // A PIN without its zero inside the buffer is taken as none.
  bool Terminated() const { return m_pin.back() == 0; }

 private:
  std::array<char, XMLS_PIN_MAX + 1> m_pin{};
};

// The bytes of the PKCS#12 file, or none when it cannot be read whole or is larger than any
// such file is.
bool ReadCertificate(const char* path, std::vector<unsigned char>& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return false;
  bytes.resize(kCertificateMaxBytes + 1);
  const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get()) || size == 0 || size > kCertificateMaxBytes) return false;
  bytes.resize(size);
  return true;
}

// The key and its certificate from the PKCS#12 file's bytes, opened with the PIN; null when the
// PIN is wrong or the file holds no usable key.
std::unique_ptr<xmlSecKey, KeyFree> LoadKey(const std::vector<unsigned char>& certificate, PinBuffer& pin) {
  std::unique_ptr<xmlSecKey, KeyFree> key(xmlSecCryptoAppKeyLoadMemory(
      certificate.data(), static_cast<xmlSecSize>(certificate.size()), xmlSecKeyDataFormatPkcs12, pin.Data(), nullptr,
      nullptr));
  OPENSSL_cleanse(pin.Data(), pin.Capacity());
  if (key && (xmlSecKeyGetType(key.get()) & xmlSecKeyDataTypePrivate) == 0) key.reset();
  return key;
}

// Adds the signature template as the last child of the document element: one reference to the
// whole document with the enveloped-signature transform, and the signer's certificate.
xmlNode* AddSignatureTemplate(xmlDoc* doc) {
  xmlNode* root = xmlDocGetRootElement(doc);
  if (!root) return nullptr;
  xmlNode* signature = xmlSecTmplSignatureCreate(doc, xmlSecTransformExclC14NId, xmlSecTransformRsaSha256Id, nullptr);
  if (!signature) return nullptr;
  xmlAddChild(root, signature);
  xmlNode* reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr,
                                                       reinterpret_cast<const xmlChar*>(""), nullptr);
  if (!reference || !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) ||
      !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformExclC14NId))
    return nullptr;
  xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
  xmlNode* x509 = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
  if (!x509 || !xmlSecTmplX509DataAddCertificate(x509)) return nullptr;
  return signature;
}

bool WriteSigned(xmlDoc* doc, const std::string& target) {
  xmlChar* raw = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc, &raw, &size, "UTF-8");
  std::unique_ptr<xmlChar, XmlFree> bytes(raw);
  if (!bytes || size <= 0) return false;
  platform::ReplacingFile file;
  if (!file.Open(target)) return false;
  if (std::fwrite(bytes.get(), 1, static_cast<std::size_t>(size), file.Stream()) != static_cast<std::size_t>(size))
    return false;
  return file.Commit();
}

// The signed file's name for the caller's output buffer, when it fits.
void TellOutput(const std::string& target, char16_t* output) {
  if (!output) return;
  const std::u16string name = platform::FromUtf8(target);
  if (name.size() >= kOutputUnits) return;
  name.copy(output, name.size());
  output[name.size()] = 0;
}

int Sign(const char16_t* path, XmlsCard* card, char16_t* output) {
  std::string input;
  if (!InputPath(path, input)) return XMLS_INVALID_NAME;
  if (!card || card->magic != XMLS_CARD_MAGIC || !card->canAsk || !card->certificatePath || !card->askPin)
    return XMLS_INTERNAL;
  // Without anybody to ask for the PIN nothing is tried.
  if (const int ready = card->canAsk(card); ready != XMLS_OK) return ready;

  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlReadFile(input.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc || !xmlDocGetRootElement(doc.get())) return XMLS_CANNOT_LOAD;

  std::array<char, XMLS_CERTIFICATE_PATH_MAX + 1> certificatePath{};
  std::vector<unsigned char> certificate;
  if (card->certificatePath(card, certificatePath.data(), certificatePath.size()) != XMLS_OK ||
      certificatePath.back() != 0 || certificatePath[0] == 0 || !ReadCertificate(certificatePath.data(), certificate))
    return XMLS_NO_CERTIFICATE;

  std::unique_ptr<xmlSecKey, KeyFree> key;
  {
    PinBuffer pin;
    const int asked = card->askPin(card, certificatePath.data(), pin.Data(), pin.Capacity());
    if (asked != XMLS_OK) return asked == XMLS_CANCELLED || asked == XMLS_NO_PRIVATE_KEY ? asked : XMLS_INTERNAL;
    if (!pin.Terminated()) return XMLS_NO_PRIVATE_KEY;
    key = LoadKey(certificate, pin);
  }
  if (!key) return XMLS_NO_PRIVATE_KEY;
  if (!xmlSecKeyGetData(key.get(), xmlSecKeyDataX509Id)) return XMLS_NO_CERTIFICATE;

  xmlNode* signature = AddSignatureTemplate(doc.get());
  if (!signature) return XMLS_CANNOT_CREATE_REFERENCE;
  std::unique_ptr<xmlSecDSigCtx, DSigCtxFree> context(xmlSecDSigCtxCreate(nullptr));
  if (!context) return XMLS_INTERNAL;
  context->signKey = key.release();  // the context owns the key from here on
  if (xmlSecDSigCtxSign(context.get(), signature) < 0) return XMLS_CANNOT_SIGN;

  const std::string target = input + ".sxml";
  if (!WriteSigned(doc.get(), target)) return XMLS_CANNOT_WRITE;
  TellOutput(target, output);
  return XMLS_OK;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* CreateXMLSigner() {
  if (!InitialiseOnce()) return nullptr;
  return new (std::nothrow) XmlSigner;
}

__attribute__((visibility("default"))) int CreateXMLSignature(void* signer, const char16_t* path, void* card,
                                                             char16_t* output) {
  auto* own = static_cast<XmlSigner*>(signer);
  if (!own || own->magic != kSignerMagic) return XMLS_INTERNAL;
  try {
    return Sign(path, static_cast<XmlsCard*>(card), output);
  } catch (...) {
    // Nothing may unwind into the caller's C interface.
    return XMLS_INTERNAL;
  }
}

__attribute__((visibility("default"))) void DestroyXMLSigner(void* signer) {
  auto* own = static_cast<XmlSigner*>(signer);
  if (own && own->magic == kSignerMagic) {
    own->magic = 0;
    delete own;
  }
}

}  // extern "C"
