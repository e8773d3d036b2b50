/*
 * Writes a one-page document through the PDF writer into memory and cuts the stream bodies out of
 * the bytes, so a test can compare page content as text. A failed write yields a marker string
 * instead.
 */
#include "print/dom/tests/DocumentOutputSupport.h"

#include "print/pdf/OutputStream.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace orvodom::test {

std::string ContentOf(const std::function<void(IDOMContainer&)>& fill, const std::function<void(IDOMPage&)>& prepare,
                      const std::function<void(PDFDocumentCreator&)>& setUp) {
  // Declared before the document, which keeps a pointer to it, so it is destroyed after the
  // document.
  CGlobalFontHandler fonts;
  const auto document = CreateDocumentModel({595, 842}, false);
  document->SetFontHandler(&fonts);
  IDOMPage* page = document->GetPage(0);
  if (prepare) prepare(*page);
  fill(*page->GetContainer());
  const auto creator = CreatePDFWriter();
  if (setUp) setUp(*creator);
  CMemOutputStream output;
  if (!creator->WriteDocument(&output, document.get(), nullptr)) return "<not written>";
  return StreamBodies(std::string(reinterpret_cast<const char*>(output.GetData()), static_cast<std::size_t>(output.GetLength())));
}

std::string StreamBodies(const std::string& file) {
  std::string bodies;
  std::size_t at = 0;
  while ((at = file.find("stream\n", at)) != std::string::npos) {
    // "endstream" ends a body; it is no start
    if (at >= 3 && file.compare(at - 3, 3, "end") == 0) {
      at += 7;
      continue;
    }
    // Skips the seven characters of the keyword and its newline; a stream without an end is
    // dropped.
    const std::size_t start = at + 7;
    const std::size_t end = file.find("endstream", start);
    if (end == std::string::npos) break;
    bodies.append(file, start, end - start);
    at = end + 9;
  }
  return bodies;
}

}  // namespace orvodom::test
