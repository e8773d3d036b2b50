// The XML library's one exception: an error id and a German message. Every failure of the library
// is raised as a CXMLException; nothing is reported by return codes.
#pragma once

#include <string>

#include "print/xml/XMLExport.h"

namespace orvoxmln {

// Ids of the library's message texts (the German texts themselves are in XMLMessages.cpp).
enum XMLTextId : int {
  XMLTEXT_INIT_FAILED = 1,       // "Initialisieren des XML-Parsers fehlgeschlagen."
  XMLTEXT_LOAD_FAILED = 2,       // "Fehler beim Laden von '%s':\n\n'%s'"
  XMLTEXT_PARSE_ERROR = 3,       // "Fehler beim Einlesen:\nDatei: '%s'  Zeile '%s':\n\n'%s'"
  XMLTEXT_SAVE_FAILED = 4,       // "Fehler beim Speichern von '%s'."
  XMLTEXT_NOT_CLOSED = 5,        // "Das zuletzt geschriebene Dokument wurde nicht geschlossen."
  XMLTEXT_INVALID_NAME = 6,      // "Ungültiger XML-Name: '%s'."
  XMLTEXT_NO_TEXT_VALUE = 7,     // "Der Knoten '%s' enthält keinen gültigen Textwert"
  XMLTEXT_NOT_OPEN = 8,          // "Das Dokument wurde nicht geöffnet."
  XMLTEXT_WRONG_FORMAT = 9,      // "Falsches XML-Format beim Schreiben."
  XMLTEXT_INVALID_CHAR = 10,     // "Ungültiges Zeichen in der Zeichenkette '%s'."
  XMLTEXT_PARSE_FAILED = 11,     // "Fehler beim XML-Parsen\n\n'%s'"
  XMLTEXT_BAD_PARAMETERS = 12,   // "ungültige Parameter"
  XMLTEXT_NOT_SUPPORTED = 13,    // "Die Funktion wird von diesem Knotentyp nicht unterstützt."
  XMLTEXT_CONVERSION = 14,       // "Fehler bei der Konvertierung."
};

class ORVOXML_API CXMLException {
 public:
  // The message is the given text, copied; null gives an empty message.
  CXMLException(int id, const char16_t* message);
  // The message is the library's text `textId`, each "%s" replaced by the next argument cut to
  // 255 characters (null counts as empty). An unknown text id gives an empty message.
  CXMLException(int id, int textId);
  CXMLException(int id, int textId, const char16_t* arg1);
  CXMLException(int id, int textId, const char16_t* arg1, const char16_t* arg2);
  CXMLException(int id, int textId, const char16_t* arg1, const char16_t* arg2, const char16_t* arg3);
  CXMLException(const CXMLException& other) = default;
  CXMLException& operator=(const CXMLException& other) = default;
  ~CXMLException() = default;

  virtual const char16_t* GetMessageW() const;
  virtual int GetID() const;

 private:
  std::u16string m_message;
  int m_id;
};

}  // namespace orvoxmln
