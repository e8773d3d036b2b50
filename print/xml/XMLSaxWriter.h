// Writes an XML document element by element to a file or a stream without building a tree, with
// the bytes a saved tree has (declaration, formatting, escaping, Base64 in CDATA). A file is
// written under a temporary name and replaces its target only when EndDocument succeeded.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "print/xml/XMLExport.h"

namespace orvoxmln {

class CXMLAttribut;
class CStringStack;
class XMLOutput;
class XMLReplacingFile;

class ORVOXML_API CXMLSaxWriter {
 public:
  CXMLSaxWriter();
  // A document still open is dropped: its temporary file is removed, the target left as it was.
  virtual ~CXMLSaxWriter();
  CXMLSaxWriter(const CXMLSaxWriter&) = delete;
  CXMLSaxWriter& operator=(const CXMLSaxWriter&) = delete;

  // On a caller's stream; with ownStream the writer deletes it when the document ends.
  virtual void StartDocument(std::ostream* stream, bool formatted, bool ownStream);
  // Into a file (id 1 with text 5 while a document is open; text 4 naming the path when it cannot
  // be written).
  virtual void StartDocument(const char16_t* path, bool formatted);
  // Flushes and closes; id 8 (text 9) with elements open, id 1 (text 4) when the output failed.
  virtual void EndDocument();
  // `attributes` is a null-ended array or null; empty values are written.
  virtual void StartElement(const char16_t* name, CXMLAttribut** attributes);
  virtual void EndElement();
  virtual void Characters(const char16_t* text);
  // Base64 of the bytes, inside a CDATA section when `cdata`.
  virtual void Data(const unsigned char* bytes, int32_t length, bool cdata);
  virtual void Date(int year, int month, int day);
  virtual void DateTime(int year, int month, int day, int hour, int minute, int second);
  virtual void Time(int hour, int minute, int second);
  virtual void Double(const double& value);
  virtual void Long(int32_t value);
  virtual void Bool(bool value, bool numeric);

 private:
  void CloseTag();
  void CloseEmptyTag();
  void BeginDocument(bool formatted);
  void CheckOpen() const;
  void CloseOpenStartTag();
  void Finish();

  std::unique_ptr<CStringStack> m_pOpenElements;
  std::unique_ptr<XMLReplacingFile> m_file;
  std::unique_ptr<XMLOutput> m_output;  // null when no document is open
  std::ostream* m_stream = nullptr;
  bool m_bOwnStream = false;
  std::u16string m_path;
  int32_t m_TabCount = 0;
  bool m_bFormatted = true;
  bool m_bLastWasText = false;
  bool m_bCloseStartTag = false;
};

}  // namespace orvoxmln
