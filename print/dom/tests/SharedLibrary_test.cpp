// Through the shared library alone: the element interface is exported, the helpers stay inside.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TableElement.h"
#include "print/dom/TextElement.h"
#include "print/dom/VariableElement.h"

namespace {

TEST(SharedLibrary, BuildsElementsThroughTheExportedInterface) {
  IDOMText::ClearPools();
  std::unique_ptr<IDOMContainer> line = CLineFormatter::CreateLine(100, 0, 0.5f, false);
  IDOMContainer page;
  IDOMText* text = page.CreateText(u"Gesamtbetrag");
  text->SetFontName(u"Helvetica");
  // The page takes ownership of the released line, which adds nothing to the character count: the
  // 12 are the letters of the text.
  page.Add(line.release());
  EXPECT_EQ(page.GetCharacterCount(), 12);
  EXPECT_EQ(std::u16string(text->GetFontName()), u"Helvetica");
  const unsigned char emf[] = "EMF|10|20|Arial|3|abc";
  std::unique_ptr<IDOMContainer> picture = CImageFormatter::CreateImagePDFXObject(emf, sizeof emf - 1, 1, 0, 0);
  // The height is the second number in the picture data, 20.
  EXPECT_EQ(picture->GetDirection().GetHeight(), 20);
  IDOMVariableElement variable;
  CParagraphDescription description;
  variable.SetParagraphDescription(&description);
  EXPECT_EQ(std::u16string(variable.GetParagraphDescription()->GetFontName()), u"Helvetica");
  IDOMText::ClearPools();
}

TEST(SharedLibrary, KeepsHelpersInside) {
  // RTLD_NOLOAD yields a handle only if the library is already loaded, so this looks at the one
  // the test runs with. The handle still counts as a reference and needs dlclose.
  void* library = dlopen("libOrvoDOMU.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(dlsym(library, "_ZN8IDOMText10ClearPoolsEv"), nullptr);
  // The mangled name must match the helper's signature. After a change there, the lookup would
  // return null whether or not the helper is exported.
  EXPECT_EQ(dlsym(library, "_Z15WrapInContainerSt10unique_ptrI20IDOMGraphicalElementSt14default_deleteIS0_EE"), nullptr);
  dlclose(library);
}

}  // namespace
