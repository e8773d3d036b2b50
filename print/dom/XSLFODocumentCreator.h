// The XSL-FO document creator: writes a whole page-model document as an XSL-FO file, every text,
// picture, rectangle and line of a page as an absolutely positioned block container in the page's
// flow. The tree is built with the XML library and saved through its replacing write; pictures go
// to JPEG files beside the FO file, which refers to them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "print/dom/DOMExport.h"
#include "print/dom/PDFDocumentCreator.h"

class ORVODOM_API CXSLFODocumentCreator : public IDocumentCreator {
 public:
  CXSLFODocumentCreator() = default;
  CXSLFODocumentCreator(const CXSLFODocumentCreator&) = delete;
  CXSLFODocumentCreator& operator=(const CXSLFODocumentCreator&) = delete;

  // Every page of the document (reserved pages included while the document counts them) into the
  // file `fileName`; the stream is not used. Lengths are measured from the upper left corner of
  // the first page's border rectangle, the body region of the single page master. A failure of
  // the XML library raises CPFXMLException and leaves the previous file; false when a picture
  // file could not be written (its block stays empty) or no file name was given.
  bool WriteDocument(IOutputStream* stream, IDOMDocument* document, const char16_t* fileName) override;
  ~CXSLFODocumentCreator() override = default;

  // Pictures are numbered across the process, so that FO files written into one folder keep
  // their own: "ExternalGraphic0.jpg", "ExternalGraphic1.jpg", ... Back to 0 for tests.
  static void ResetPictureCounter();
};

// Writes the picture bytes to the next numbered picture file in `folder` (empty: the current
// folder; else ending in a separator) through a temporary file; the file's name without folder,
// or empty when it could not be written. Shared by every XSL-FO output of the process.
ORVODOM_API std::u16string WriteExternalGraphic(const std::u16string& folder, const unsigned char* data,
                                                std::size_t length);

// A new XSL-FO document creator; the caller owns it.
ORVODOM_API std::unique_ptr<CXSLFODocumentCreator> CreateXSLFOWriter();
