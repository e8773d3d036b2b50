// The XMP metadata stream: the report's metadata record as an XMP packet (PDF producer and
// keywords, the custom key/value pairs, the creation date, Dublin Core title, description and
// creator), built with the XML library when the file is closed. The stream is never compressed,
// so tools that scan a file for the packet find it.
#pragma once

#include <string>

#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFObject.h"

class CMetadata;

class ORVOPDF_API CPDFMetadata : public CPDFObject {
 public:
  // Numbered at once. The record is lent and read only when the stream is written.
  explicit CPDFMetadata(const CMetadata* metadata);

  // The packet between the header and the padding; empty until DumpData built it, and when the
  // XML library could not build it.
  const std::string& GetXMPText() const { return m_strXMP; }
  int GetXMPLength() const { return m_nXMPLength; }

  // Builds the packet and writes the stream: header, packet, padding and trailer.
  bool DumpData() override;

  // The XMP form of a creation date text of the document information: "20261213101500+01'00'"
  // gives "2026-12-13T10:15:00+01:00", a "Z" offset gives "...Z". Empty for any other text.
  static std::u16string XMPDateFromPDFDate(std::u16string_view pdfDate);
  // The attribute name a custom key takes in the packet: each blank as U+2182 and "0020".
  static std::u16string XMPKeyName(std::u16string_view key);

 private:
  void BuildXMPText();

  const CMetadata* m_pMetadata;
  std::string m_strXMP;
  int m_nXMPLength = -1;
};
