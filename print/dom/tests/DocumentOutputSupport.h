// Helpers of the page-model document's tests: a PDF document creator that records every page it is
// handed (and may pass it on to the real writer), and a document in direct output through it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/PDFDocumentCreator.h"

namespace orvodom::test {

// One WritePage as the creator saw it, with how many pages of the document held elements then.
struct WriteCall {
  IDOMPage* page;
  int pageIndex;
  bool endPage;
  bool reserved;
  int pagesWithElements;
};

class RecordingCreator : public PDFDocumentCreator {
 public:
  // With `write` the pages also go to the PDF writer; `ended` (optional) counts EndDocument calls,
  // and outlives the creator, which the document deletes at its end.
  RecordingCreator(std::vector<WriteCall>& calls, bool write, int* ended = nullptr)
      : m_calls(calls), m_bWrite(write), m_pEnded(ended) {}

  void StartDocument(IOutputStream* stream, IDOMDocument* document) override {
    m_pDocument = document;
    if (m_bWrite) PDFDocumentCreator::StartDocument(stream, document);
  }
  void WritePage(IDOMPage* page, int pageIndex, bool endPage, bool reserved) override {
    m_calls.push_back({page, pageIndex, endPage, reserved, PagesWithElements()});
    if (m_bWrite) PDFDocumentCreator::WritePage(page, pageIndex, endPage, reserved);
  }
  bool EndDocument() override {
    if (m_pEnded) ++*m_pEnded;
    return m_bWrite ? PDFDocumentCreator::EndDocument() : true;
  }

 private:
  int PagesWithElements() const {
    int count = 0;
    for (int index = 0; m_pDocument && index < m_pDocument->GetPagesCount(); ++index) {
      if (m_pDocument->GetPage(index)->GetContainer()->GetCount() > 0) ++count;
    }
    return count;
  }

  std::vector<WriteCall>& m_calls;
  bool m_bWrite;
  IDOMDocument* m_pDocument = nullptr;
  int* m_pEnded;
};

// A direct-output document whose pages go through the given creator.
class WatchedDocument : public IDOMDocument {
 public:
  explicit WatchedDocument(std::unique_ptr<PDFDocumentCreator> creator, DOMDimension pageSize = {595, 842})
      : IDOMDocument(std::move(creator)) {
    SetDefaultPageSize(pageSize);
    CreatePage();
  }
};

// The content streams of a one-page A4 document written whole (uncompressed), one after the other:
// `fill` puts the elements on the page, `prepare` sets the page up, `setUp` the creator.
std::string ContentOf(const std::function<void(IDOMContainer&)>& fill,
                      const std::function<void(IDOMPage&)>& prepare = {},
                      const std::function<void(PDFDocumentCreator&)>& setUp = {});

// The bodies of every stream of a written file, in file order.
std::string StreamBodies(const std::string& file);

}  // namespace orvodom::test
