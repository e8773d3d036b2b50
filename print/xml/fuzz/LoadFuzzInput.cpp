#include "print/xml/fuzz/LoadFuzzInput.h"

#include <sstream>
#include <string>

#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"
#include "print/xml/XMLSaxHandler.h"

namespace orvoxmln {

namespace {

// Touches what an event load hands over, so a dangling text would show.
class Touching : public CXMLSaxHandler {
 public:
  std::size_t sum = 0;
  void StartElement(const char16_t* uri, const char16_t* localName, const char16_t* qName,
                    CXMLSaxAttribut** attributes) override {
    sum += std::u16string_view(uri).size() + std::u16string_view(localName).size() + std::u16string_view(qName).size();
    for (; *attributes; ++attributes) sum += std::u16string_view((*attributes)->GetValue()).size();
  }
  void Characters(const char16_t* text) override {
    sum += std::u16string_view(text).size();
    const unsigned char* bytes = nullptr;
    uint32_t length = 0;
    if (GetData(text, bytes, length)) sum += bytes[length - 1];
  }
};

struct DocumentDeleter {
  void operator()(CXMLDocument* d) const { d->Delete(); }
};

}  // namespace

void RunLoadFuzzInput(const uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1u << 20)) return;
  CXMLManager& manager = CXMLManager::GetInstance();
  const bool qualified = data[0] & 1;
  const bool formatted = data[0] & 2;
  std::unique_ptr<CXMLDocument, DocumentDeleter> document;
  try {
    document.reset(manager.LoadDocument(data, static_cast<uint32_t>(size), true, false, nullptr, false, qualified));
  } catch (const CXMLException&) {
  }
  if (document) {
    document->SetDTDRef(nullptr, nullptr);  // its grammar is not there to read again
    std::ostringstream out;
    bool saved = true;
    try {
      document->Save(out, formatted);
    } catch (const CXMLException&) {
      saved = false;  // a name or text XML 1.0 cannot carry, from an XML 1.1 input
    }
    if (saved) {
      // Every saved document loads again; a failure here leaves as an exception: a finding.
      const std::string bytes = out.str();
      std::unique_ptr<CXMLDocument, DocumentDeleter> again(
          manager.LoadDocument(reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<uint32_t>(bytes.size()), false, false, nullptr, false, qualified));
    }
  }
  Touching handler;
  try {
    manager.LoadDocument(data, static_cast<uint32_t>(size), &handler, true, false, nullptr, false, false);
  } catch (const CXMLException&) {
  }
}

}  // namespace orvoxmln
