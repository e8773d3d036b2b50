// Helpers of the element-record tests: a record as one line, a record text loaded into an
// element, an element saved, written out as XML text, read back into a new element and saved again.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "print/report/IDManager.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::test {

// The record that `element.Save` creates under a holder element, as one line.
template <class Element>
std::string SavedRecord(Element& element, CIDManager& ids) {
  auto document = orvoxmln::test::NewDocument();
  EXPECT_TRUE(element.Save(document->CreateRoot(u"Holder"), ids));
  return orvoxmln::test::Dump(document->GetRoot()->GetFirstChild());
}
template <class Element>
std::string SavedRecord(Element& element) {
  CIDManager ids;
  return SavedRecord(element, ids);
}

// Loads the record text (whose root is the record's element) into the element.
template <class Element>
void LoadRecordText(Element& element, const std::string& record, CIDManager& ids) {
  const auto document = orvoxmln::test::LoadTree(record);
  EXPECT_TRUE(element.Load(document->GetRoot(), ids));
}
template <class Element>
void LoadRecordText(Element& element, const std::string& record) {
  CIDManager ids;
  LoadRecordText(element, record, ids);
}

// The element saved as a file would hold it, read back into a new element of its class, and
// that one saved: equal to SavedRecord(element) when the record keeps everything.
template <class Element>
std::string ReloadedRecord(Element& element) {
  auto document = orvoxmln::test::NewDocument();
  CIDManager saveIDs;
  element.Save(document->CreateRoot(u"Holder"), saveIDs);
  const auto reread = orvoxmln::test::LoadTree(orvoxmln::test::Saved(*document, true));
  Element fresh;
  CIDManager loadIDs;
  EXPECT_TRUE(fresh.Load(reread->GetRoot()->GetFirstChild(), loadIDs));
  return SavedRecord(fresh);
}

}  // namespace orvoreport::test
