// The base class of event-driven readers, and the static conversions they use on character data
// and attribute values (the rules of XMLConvert.h, and Base64 data).
#pragma once

#include <cstdint>
#include <string>
#include <xercesc/util/XercesDefs.hpp>

#include "print/xml/XMLExport.h"

XERCES_CPP_NAMESPACE_BEGIN
class SAX2XMLReader;
XERCES_CPP_NAMESPACE_END

namespace orvoxmln {

// One attribute of a start tag, valid during the StartElement call only.
class ORVOXML_API CXMLSaxAttribut {
 public:
  virtual const char16_t* GetUri() const { return m_uri.c_str(); }
  virtual const char16_t* GetLocalName() const { return m_localName.c_str(); }
  virtual const char16_t* GetQName() const { return m_qName.c_str(); }
  virtual const char16_t* GetValue() const { return m_value.c_str(); }

 protected:
  friend class CMySAXHandler;
  CXMLSaxAttribut(const char16_t* uri, const char16_t* localName, const char16_t* qName, const char16_t* value);
  virtual ~CXMLSaxAttribut() = default;

 private:
  std::u16string m_uri;
  std::u16string m_localName;
  std::u16string m_qName;
  std::u16string m_value;
};

class ORVOXML_API CXMLSaxHandler {
 public:
  CXMLSaxHandler() = default;
  CXMLSaxHandler(const CXMLSaxHandler&) = default;
  CXMLSaxHandler& operator=(const CXMLSaxHandler&) = default;
  virtual ~CXMLSaxHandler() = default;

  // Callbacks of a load; the base versions do nothing. Texts are valid during the call only.
  virtual void StartDocument() {}
  virtual void EndDocument() {}
  virtual void StartElement(const char16_t* uri, const char16_t* localName, const char16_t* qName,
                            CXMLSaxAttribut** attributes) {
    (void)uri, (void)localName, (void)qName, (void)attributes;
  }
  virtual void EndElement(const char16_t* uri, const char16_t* localName, const char16_t* qName) {
    (void)uri, (void)localName, (void)qName;
  }
  // One whole run of character data; white space that only formats the file is not delivered.
  virtual void Characters(const char16_t* text) { (void)text; }
  virtual void StartCDATA() {}
  virtual void EndCDATA() {}
  virtual void StartDTD(const char16_t* name, const char16_t* publicId, const char16_t* systemId) {
    (void)name, (void)publicId, (void)systemId;
  }
  virtual void StartNamespace(const char16_t* prefix, const char16_t* uri) { (void)prefix, (void)uri; }
  virtual void EndNamespace(const char16_t* prefix) { (void)prefix; }
  // During a load with source offsets switched on: the parser's offset in the input; else 0.
  virtual uint32_t GetSourceOffset();

  static bool GetDate(const char16_t* text, int& year, int& month, int& day);
  static bool GetDateTime(const char16_t* text, int& year, int& month, int& day, int& hour, int& minute,
                          int& second);
  static bool GetTime(const char16_t* text, int& hour, int& minute, int& second);
  static bool GetDouble(const char16_t* text, double& value);
  static bool GetLong(const char16_t* text, int32_t& value);
  static bool GetBool(const char16_t* text, bool& value);
  // Decodes Base64 (the low byte of each character). The bytes belong to the library and stay
  // valid until the next GetData, which frees them. False when nothing was decoded.
  static bool GetData(const char16_t* text, const unsigned char*& bytes, uint32_t& length);

 private:
  friend class ParserLink;
  friend class CMySAXHandler;
  friend void ReleaseSharedBinBlock();
  XERCES_CPP_NAMESPACE::SAX2XMLReader* m_pParser = nullptr;  // the running load's reader, not owned
  static unsigned char* m_pBinBlock;
  static uint32_t m_nBinBlockLength;
};

}  // namespace orvoxmln
