// The entry point of the XML library: the process-wide manager that initialises Xerces-C++ on its
// first use, loads files and memory buffers as trees or as events, and makes new documents.
#pragma once

#include <cstdint>

#include "print/xml/XMLExport.h"

namespace orvoxmln {

class CXMLDocument;
class CXMLSaxHandler;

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

  bool m_bInitialized = false;
  CWideCharToString* m_pConverter = nullptr;
  CWideCharToString m_DefaultConverter;
  bool m_bCalculateSourceOffsets = false;
};

}  // namespace orvoxmln
