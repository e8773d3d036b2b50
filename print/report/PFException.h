// The print framework's exceptions: an error number and a message, kept whole. The nine families
// add only their type; each is thrown by CPFExceptionHandler for the keys of its family in the
// message file, and callers catch what they handle (the formula engine its parser errors, everyone
// else CPFException).
#pragma once

#include <string>

#include "print/report/ReportExport.h"

class ORVOREPORT_API CPFException {
 public:
  // A null text is an empty message.
  CPFException(int number, const char16_t* text) : m_number(number), m_message(text ? text : u"") {}
  CPFException(const CPFException&) = default;
  CPFException& operator=(const CPFException&) = default;
  virtual ~CPFException();

  int GetErrorNr() const { return m_number; }
  const char16_t* GetErrorMessage() const { return m_message.c_str(); }

 private:
  int m_number;
  std::u16string m_message;
};

// The family classes, with the family names of the message file.
#define ORVO_PF_EXCEPTION_FAMILIES(X)          \
  X(CPFMemoryException, "MemoryException")     \
  X(CPFFileException, "FileException")         \
  X(CPFReportDocumentException, "ReportDocumentException") \
  X(CPFPrintGeneratorException, "PrintGeneratorException") \
  X(CPFPDFLibException, "PDFLibException")     \
  X(CPFLayouterException, "LayouterException") \
  X(CPFDOMException, "DOMException")           \
  X(CPFXMLException, "XMLException")           \
  X(CPFParserException, "ParserException")

#define ORVO_PF_DECLARE_FAMILY(Class, familyName)                                  \
  class ORVOREPORT_API Class : public CPFException {                             \
   public:                                                                       \
    Class(int number, const char16_t* text) : CPFException(number, text) {}       \
    Class(const Class&) = default;                                               \
    Class& operator=(const Class&) = default;                                    \
    ~Class() override;                                                           \
  };
ORVO_PF_EXCEPTION_FAMILIES(ORVO_PF_DECLARE_FAMILY)
#undef ORVO_PF_DECLARE_FAMILY
