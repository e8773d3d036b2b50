// The loader behind CXMLManager::LoadDocument: the one handler that receives Xerces-C++'s SAX2
// events and either builds a CXMLDocument (tree mode) or hands simplified events to a caller's
// CXMLSaxHandler (event mode); the error handler that turns parser errors into CXMLException; and
// the entity resolver that keeps every load local. Internal.
#pragma once

#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/xml/XMLDocument.h"
#include "print/xml/XMLManager.h"
#include "print/xml/XMLSaxHandler.h"

namespace orvoxmln {

// Tree loads refuse elements nested deeper: the tree's destruction, saving, copying and queries
// recurse, and templates and print data are less than 20 levels deep.
inline constexpr int kMaxTreeDepth = 500;
// Entity references a load may expand in all (Xerces's security manager).
inline constexpr std::size_t kMaxEntityExpansions = 2000;

class CMyErrorHandler : public XERCES_CPP_NAMESPACE::ErrorHandler {
 public:
  explicit CMyErrorHandler(const XMLWarningCallback* callback) : m_callback(callback) {}
  // Hands the warning to the manager's warning callback, if one is set.
  void warning(const XERCES_CPP_NAMESPACE::SAXParseException& exc) override;
  // Raise id 2 (text 3: system id, line, message); validity errors are dropped while the load
  // runs without a grammar it was not allowed to fetch.
  void error(const XERCES_CPP_NAMESPACE::SAXParseException& exc) override;
  void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& exc) override;
  void resetErrors() override {}

  void SetUnvalidated() { m_unvalidated = true; }
  bool Unvalidated() const { return m_unvalidated; }

 private:
  const XMLWarningCallback* m_callback;
  bool m_unvalidated = false;
};

class CMySAXHandler : public XERCES_CPP_NAMESPACE::DefaultHandler {
 public:
  // Tree mode without a handler, event mode with one.
  CMySAXHandler(CXMLSaxHandler* handler, bool qualifiedNames, CMyErrorHandler& errors);
  ~CMySAXHandler() override;
  CMySAXHandler(const CMySAXHandler&) = delete;
  CMySAXHandler& operator=(const CMySAXHandler&) = delete;

  // Tree mode: the finished document, which the caller then owns.
  CXMLDocument* TakeDocument();

  // ContentHandler
  void setDocumentLocator(const XERCES_CPP_NAMESPACE::Locator* const locator) override { m_locator = locator; }
  void startDocument() override;
  void endDocument() override;
  void startElement(const XMLCh* const uri, const XMLCh* const localName, const XMLCh* const qName,
                    const XERCES_CPP_NAMESPACE::Attributes& attributes) override;
  void endElement(const XMLCh* const uri, const XMLCh* const localName, const XMLCh* const qName) override;
  void characters(const XMLCh* const chars, const XMLSize_t length) override;
  void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override;
  void endPrefixMapping(const XMLCh* const prefix) override;
  // LexicalHandler
  void startCDATA() override;
  void endCDATA() override;
  void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
  void endDTD() override { m_inDTD = false; }
  // Still inside the document type declaration: the load ended there.
  bool InDTD() const { return m_inDTD; }
  // The document had a document type declaration.
  bool HadDTD() const { return m_hadDTD; }
  // EntityResolver: local files are read as usual; a DTD elsewhere is skipped (the load goes on
  // unvalidated, with one warning), an entity of the content elsewhere ends the load.
  XERCES_CPP_NAMESPACE::InputSource* resolveEntity(const XMLCh* const publicId,
                                                    const XMLCh* const systemId) override;

 protected:
  virtual void FlushTextToTree();
  virtual void FlushTextToHandler();

 private:
  void BuildElement(const XMLCh* localName, const XMLCh* qName, const XERCES_CPP_NAMESPACE::Attributes& attributes);
  [[noreturn]] void FailHere(const std::u16string& message) const;

  struct DocumentDeleter {
    void operator()(CXMLDocument* d) const { d->Delete(); }
  };
  std::unique_ptr<CXMLDocument, DocumentDeleter> m_document;
  CXMLSaxHandler* m_handler;
  CXMLNode* m_current = nullptr;
  bool m_bCDATA = false;
  std::u16string m_pending;  // grows by amortised appends; its length is the pending length
  bool m_qualifiedNames;
  std::map<std::u16string, std::u16string> m_namespaces;  // "xmlns:p" (or "xmlns") -> URI
  CMyErrorHandler& m_errors;
  const XERCES_CPP_NAMESPACE::Locator* m_locator = nullptr;
  int m_depth = 0;
  bool m_inDTD = false;
  bool m_hadDTD = false;
  // Reused for every start tag of an event load; valid during the StartElement call.
  struct PooledAttribut : CXMLSaxAttribut {
    PooledAttribut() : CXMLSaxAttribut(nullptr, nullptr, nullptr, nullptr) {}
    ~PooledAttribut() override = default;
  };
  std::vector<std::unique_ptr<PooledAttribut>> m_attributePool;
  std::vector<CXMLSaxAttribut*> m_attributeArray;
};

// True when a system identifier names something other than a local file: a URL scheme other than
// "file", or a file URL with a host.
bool IsRemoteSystemId(std::u16string_view systemId);

}  // namespace orvoxmln
