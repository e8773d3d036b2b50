// The entry point of the XML library: the process-wide manager that initialises Xerces-C++ on its
// first use, loads files and memory buffers as trees or as events, and makes new documents.
#pragma once

#include <cstdint>
#include <functional>

#include "print/xml/XMLExport.h"

namespace orvoxmln {

class CXMLDocument;
class CXMLSaxHandler;

// Receives the parser's warnings of a load: the entity (a file path or "Memfile"), the line and
// the text. Among them the notice that a DTD at an address other than a local file was not read.
using XMLWarningCallback =
    std::function<void(const char16_t* systemId, uint64_t line, const char16_t* message)>;

// Converts a wide text into the ANSI code page (Windows-1252; "?" for what it lacks).
class ORVOXML_API CWideCharToString {
 public:
  virtual ~CWideCharToString() = default;
  // A new zero-ended text from AllocString (free it with FreeString); the length is not used, the
  // text runs to its zero. Null gives null.
  virtual char* Convert(const char16_t* text, int32_t length);

 protected:
  char* AllocString(std::size_t bytes);
  void FreeString(char* text);
};

class ORVOXML_API CXMLManager {
 public:
  // The one manager, made on first use; making it initialises the Xerces-C++ platform.
  static CXMLManager& GetInstance();
  CXMLManager(const CXMLManager&) = delete;
  CXMLManager& operator=(const CXMLManager&) = delete;

  bool IsInitialized() const;
  // Whether event loads let CXMLSaxHandler::GetSourceOffset answer (off at first).
  void SetCalculateSourceOffsets(bool calculate) { m_bCalculateSourceOffsets = calculate; }
  // Warnings of later loads go to the callback; without one (the default) they are dropped.
  void SetWarningCallback(XMLWarningCallback callback);

  // Loads a file or a memory buffer (neither copied nor changed) as a tree that the caller owns
  // and releases with Delete, or as events to `handler` (id 1, text 12 without one).
  // validate: a document is validated when it names a grammar. schema: XML Schema processing.
  // externalSchemaLocation (with validate): namespace/location pairs when namespacedLocation,
  // otherwise the location for documents without namespace. qualifiedNames (tree loads): keep
  // prefixes and the namespace declarations as "xmlns" attributes.
  // Failures: id 4 (platform), id 1 with text 12 (no data), id 2 with text 3 (parse, well-formedness
  // or validation error: file, line, message), id 1 with text 2 or 11 (parser failure). What a
  // handler's callback raises passes unchanged. Nothing is read from any address but local files.
  CXMLDocument* LoadDocument(const char16_t* path, bool validate, bool schema, const char16_t* externalSchemaLocation,
                             bool namespacedLocation, bool qualifiedNames);
  CXMLDocument* LoadDocument(const unsigned char* bytes, uint32_t byteCount, bool validate, bool schema,
                             const char16_t* externalSchemaLocation, bool namespacedLocation, bool qualifiedNames);
  void LoadDocument(const char16_t* path, CXMLSaxHandler* handler, bool validate, bool schema,
                    const char16_t* externalSchemaLocation, bool namespacedLocation, bool qualifiedNames);
  void LoadDocument(const unsigned char* bytes, uint32_t byteCount, CXMLSaxHandler* handler, bool validate,
                    bool schema, const char16_t* externalSchemaLocation, bool namespacedLocation,
                    bool qualifiedNames);
  // A new empty document; name and path are kept only when both are non-empty. Raises id 4 when
  // the platform is not initialised.
  CXMLDocument* CreateDocument(const char16_t* dtdName, const char16_t* dtdPath);
  // Disabled: reports a failed internal check and keeps the current converter.
  void SetWideCharToStringConverter(CWideCharToString* converter);

 private:
  CXMLManager();
  ~CXMLManager();
  CWideCharToString* GetWideCharToStringConverter() const { return m_pConverter; }
  void CheckInitialized() const;
  struct LoadRequest;
  CXMLDocument* Load(const LoadRequest& request);

  bool m_bInitialized = false;
  CWideCharToString* m_pConverter = nullptr;
  CWideCharToString m_DefaultConverter;
  bool m_bCalculateSourceOffsets = false;
  XMLWarningCallback m_warningCallback;
};

}  // namespace orvoxmln
