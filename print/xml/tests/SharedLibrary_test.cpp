// Through the shared library alone: what the other print-framework libraries call is exported, the
// internal classes are not.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>

#include "print/xml/XMLConvert.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"

namespace orvoxmln {
namespace {

// The library is entered here only through headers and exported symbols. Besides the calls
// themselves, the expected text fixes the saved form: a line break after the declaration, one tab
// before the root's child, and nothing after the last end tag.
TEST(SharedLibrary, BuildsAndSavesThroughTheExportedInterface) {
  CXMLDocument* document = CXMLManager::GetInstance().CreateDocument(u"XMLMetadata", nullptr);
  CXMLNode* root = document->CreateRoot(u"XMLMetadata");
  root->CreateChild(u"Wert", nullptr)->SetTextChildValue(XMLConvertDouble2Text(2.5));
  root->SetAttribute(u"n", u"1");
  std::ostringstream out;
  document->Save(out, true);
  EXPECT_EQ(out.str(), "<?xml version=\"1.0\"?>\n<XMLMetadata n=\"1\">\n\t<Wert>2.5</Wert>\n</XMLMetadata>");
  // The name starts with a digit. Throw and catch lie on two sides of the library border, so the
  // handler matches only if the exception's type information is visible on both.
  try {
    root->CreateChild(u"1", nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CXMLException& e) {
    EXPECT_EQ(e.GetID(), 3);
  }
  document->Delete();
}

TEST(SharedLibrary, KeepsInternalClassesInside) {
  // With RTLD_NOLOAD a handle comes back only if the library is already in the process; the handle
  // still counts as a reference, which dlclose gives back.
  void* library = dlopen("libOrvoXMLN942U.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(dlsym(library, "_ZN8orvoxmln11CXMLManager11GetInstanceEv"), nullptr);
  // These names are mangled and carry the parameter types, so they have to follow each change of a
  // signature.
  EXPECT_EQ(dlsym(library, "_ZN8orvoxmln16CStringConverter7SetTextEPKDs"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN8orvoxmln17AppendEscapedUtf8ERNS_13XMLByteBufferESt17basic_string_viewIDsSt11char_traitsIDsEE"),
            nullptr);
  dlclose(library);
}

}  // namespace
}  // namespace orvoxmln
