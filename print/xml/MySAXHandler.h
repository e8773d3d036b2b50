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
#include <unordered_map>
#include <vector>

#include "print/xml/XMLDocument.h"
#include "print/xml/XMLManager.h"
#include "print/xml/XMLSaxHandler.h"

namespace orvoxmln {

// Tree loads refuse elements nested deeper: the tree's destruction, saving, copying and queries
// recurse, and templates and print data are less than 20 levels deep.
inline constexpr int kMaxTreeDepth = 500;
// What the entity references of one load may expand to, in characters: the replacement texts with
// the references in them replaced again, each reference's own text counted too, so that entities
// of nothing count. An entity may be used as often as a document likes; an entity that alone would
// expand to more ends the load with the document type declaration, a bomb of nested entities among
// them.
inline constexpr std::uint64_t kMaxEntityExpandedCharacters = 10000000;
// Expansions of one load (Xerces's security manager, started anew for every load). Each expansion
// counts at least three characters ("&a;") above, so text never reaches this; it bounds the work on
// references in attribute values, which Xerces expands without an event.
inline constexpr std::size_t kMaxEntityExpansions = kMaxEntityExpandedCharacters / 3 + 1;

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
  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override;
  void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
  void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override;
  void endPrefixMapping(const XMLCh* const prefix) override;
  // LexicalHandler
  void startCDATA() override;
  void endCDATA() override;
  void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
  // Ends the load when an entity alone would expand to more than kMaxEntityExpandedCharacters.
  void endDTD() override;
  void startEntity(const XMLCh* const name) override;
  void endEntity(const XMLCh* const name) override;
  void comment(const XMLCh* const chars, const XMLSize_t length) override;
  // DeclHandler: the internal general entities, for their expanded size.
  void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) override;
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
  // What an internal entity expands to (see kMaxEntityExpandedCharacters), at most one above the
  // limit; 0 for an entity not declared. A reference back into its own expansion counts only its
  // text: Xerces refuses it.
  std::uint64_t ExpandedSize(const std::u16string& name);
  // Adds what a reference expanded to; the load ends beyond kMaxEntityExpandedCharacters.
  void CountExpanded(std::uint64_t characters);
  // Events that an external entity brings count as they come; those of an internal one were
  // counted with its reference.
  bool InExternalEntity() const { return !m_entityInternal.empty() && !m_entityInternal.back(); }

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
  struct DeclaredEntity {
    std::u16string value;
    std::uint64_t size = 0;
    enum { Open, Busy, Done } state = Open;
  };
  std::unordered_map<std::u16string, DeclaredEntity> m_entities;
  std::vector<std::u16string> m_entityNames;  // in the order of their declarations
  std::vector<bool> m_entityInternal;  // the entities being expanded, innermost last
  int m_internalEntities = 0;          // of them internal ones
  std::uint64_t m_expanded = 0;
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
