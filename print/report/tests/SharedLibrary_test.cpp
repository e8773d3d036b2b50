// Through the shared library alone: what the other print-framework libraries call is exported and
// their catches match the library's exception classes; the internal helpers are not exported.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "print/report/Conversions.h"
#include "print/report/IDManager.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDescriptions.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportType.h"
#include "print/report/ReportValueHolders.h"
#include "print/report/ReportZone.h"
#include "print/report/SetLocaleSwitch.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLManager.h"

namespace {

// The exceptions are thrown inside the library and caught here, so the catches work only if both
// sides share the type information of the exception classes.
TEST(SharedLibrary, ThrowsFamiliesThatCallersCatchByType) {
  std::u16string folder;
  // Widens byte by byte, which gives the right UTF-16 only for a plain ASCII path.
  for (const char* p = ORVOREPORT_DATA_DIR; *p; ++p) folder += static_cast<char16_t>(*p);
  CPFExceptionHandler& handler = CPFExceptionHandler::GetInstance();
  handler.SetExceptionPathName(folder.c_str());
  EXPECT_THROW(handler.ThrowException(PFKey::DivisionByZero), CPFParserException);
  try {
    handler.ThrowException(PFKey::ReadFileFailure, u"/tmp/a.cmap");
  } catch (const CPFException& e) {
    EXPECT_EQ(e.GetErrorNr(), 2001);
    // The catch names the base class; the cast shows that the object thrown really is the file
    // exception.
    EXPECT_NE(dynamic_cast<const CPFFileException*>(&e), nullptr);
  }
  // The handler is one instance for the whole process, so the folder set here must not stay behind
  // for later tests.
  handler.Reset();
}

TEST(SharedLibrary, ConvertsThroughTheExportedFunctions) {
  CSetLocaleSwitch guard;
  char16_t buffer[32];
  // The first separator is the decimal one, the second groups the thousands: 1234.5 with 2
  // decimals becomes 1.234,50.
  FormatDouble(1234.5, 2, buffer, u',', u'.');
  EXPECT_EQ(std::u16string(buffer), u"1.234,50");
  EXPECT_EQ(StringToInt(u"42"), 42);
}

// The kinds that the library registers are the kinds that callers look up.
TEST(SharedLibrary, ElementsLoadedInsideAreFoundOutsideByTheirKind) {
  orvoxmln::CXMLDocument* document = orvoxmln::CXMLManager::GetInstance().CreateDocument(nullptr, nullptr);
  CSumValueHolder sum;
  sum.SetSumKey(u"PL.GP");
  // release() gives up ownership here, and nothing in the test deletes the relation afterwards.
  sum.SetPlaceableRelation(CPlaceableRelation::CreatePlRel(UpperLeft, LowerLeft, 0, 2, nullptr).release());
  CIDManager saveIDs;
  EXPECT_TRUE(sum.Save(document->CreateRoot(u"Holder"), saveIDs));
  CSumValueHolder loaded;
  CIDManager loadIDs;
  // Save puts the record below the element it is given, so Load gets the first child of Holder and
  // not the root.
  EXPECT_TRUE(loaded.Load(document->GetRoot()->GetFirstChild(), loadIDs));
  // The document goes before the checks, so the loaded holder must not point into the tree.
  document->Delete();
  EXPECT_EQ(std::u16string(loaded.GetSumKey()), u"PL.GP");
  // A lookup needs both the number and the kind: 0 finds the sum as a value holder, but neither a
  // formula holder nor a relation, while the relation is found under 1.
  EXPECT_EQ(loadIDs.FindObject<CValueHolder>(0), &loaded);
  EXPECT_EQ(loadIDs.FindObject<CFormulaValueHolder>(0), nullptr);
  EXPECT_EQ(loadIDs.FindObject<CPlaceableRelation>(1), loaded.GetPlaceableRelation());
  EXPECT_EQ(loadIDs.FindObject<CPlaceableRelation>(0), nullptr);
}

TEST(SharedLibrary, TemplatesAreBuiltAndOrderedFromOutside) {
  CReportLayout layout;
  CLayoutPage& page = *layout.GetPageAt(0);
  auto* first = new CText();
  auto* second = new CText();
  second->SetPlaceableRelation(CPlaceableRelation::CreatePlRel(UpperLeft, LowerLeft, 0, 2, first).release());
  // Added in reverse, so that a result in order of insertion would fail: second hangs on first and
  // has to come after it.
  page.AddLayoutContent(second);
  page.AddLayoutContent(first);
  page.CalculateOrderedElements();
  ASSERT_EQ(page.GetOrderedElementCount(), 2);
  EXPECT_EQ(page.GetOrderedElementAt(0), first);
  ASSERT_NE(page.GetPredecessorsAt(first), nullptr);
  // The list kept for first contains second, the element whose relation refers to first.
  EXPECT_EQ(page.GetPredecessorsAt(first)->GetPredecessorAt(0), second);

  CReportRootElement root;
  auto* document = new CReportDocument();
  auto* zone = new CReportZone();
  zone->SetInternalReportZoneName(u"Kopf");
  document->AddReportZone(zone);
  root.SetReportDocument(document);
  EXPECT_EQ(root.GetReportDocument()->FindReportZone(u"Kopf"), zone);
}

// Programs outside read and write report types and descriptions and catch their failures by type.
TEST(SharedLibrary, ReportTypesAndDescriptionsWorkFromOutside) {
  // mkdtemp writes the generated name over the six X, so this has to be a writable array and not a
  // pointer to a literal.
  char folderTemplate[] = "/tmp/orvoreport-XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  std::u16string folder;
  for (const char* p = folderTemplate; *p; ++p) folder += static_cast<char16_t>(*p);
  const std::u16string typePath = folder + u"/typ.xml";
  const std::u16string descriptionPath = folder + u"/beschreibungen.xml";

  CReportType type;
  auto* zone = new CReportTypeZone;
  zone->AddEquivalentInternalName(u"Kopfzeile");
  type.AddReportTypeZone(zone);
  type.SaveReportType(typePath.c_str());
  // A second object does the reading, so the zone found in it can only come from the file.
  CReportType reread;
  reread.LoadReportType(typePath.c_str());
  ASSERT_EQ(reread.GetReportTypeZonesCount(), 1);
  EXPECT_EQ(std::u16string(reread.GetReportTypeZoneAt(0)->GetEquivalentInternalNameAt(0)), u"Kopfzeile");

  CReportDescriptions descriptions;
  descriptions.AddDynamicVHItem(new CDynamicValueHolderItem);
  descriptions.SaveReportDescriptions(descriptionPath.c_str());
  CReportDescriptions descriptionsReread;
  descriptionsReread.LoadReportDescriptions(descriptionPath.c_str());
  EXPECT_EQ(descriptionsReread.GetDynamicVHItemCount(), 1);

  // Nothing was written under this name, so the load has to fail, and with the XML exception
  // rather than another family.
  EXPECT_THROW(type.LoadReportType((folder + u"/fehlt.xml").c_str()), CPFXMLException);
  EXPECT_THROW(descriptions.LoadReportDescriptions((folder + u"/fehlt.xml").c_str()), CPFXMLException);
  std::string plain(folderTemplate);
  // rmdir takes only an empty folder, so both files go first.
  std::remove((plain + "/typ.xml").c_str());
  std::remove((plain + "/beschreibungen.xml").c_str());
  rmdir(folderTemplate);
}

// Programs outside list a template's value holders and catch a failed load by type.
TEST(SharedLibrary, TheValueHolderCatalogueWorksFromOutside) {
  char folderTemplate[] = "/tmp/orvoreport-XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  std::u16string folder;
  for (const char* p = folderTemplate; *p; ++p) folder += static_cast<char16_t>(*p);
  std::u16string messages;
  for (const char* p = ORVOREPORT_DATA_DIR; *p; ++p) messages += static_cast<char16_t>(*p);
  const std::u16string reportPath = folder + u"/vorlage.xml";
  {
    // The block destroys the writing side before the catalogue loads, which leaves the file as the
    // only link between them.
    CReportRootElement root;
    auto* document = new CReportDocument();
    auto* zone = new CReportZone();
    zone->SetInternalReportZoneName(u"Kopf");
    auto* valueHolder = new CValueHolder();
    valueHolder->SetInternalKey(u"PL.OZ");
    zone->AddValueHolder(valueHolder);
    document->AddReportZone(zone);
    root.SetReportDocument(document);
    root.SaveReportDocument(reportPath.c_str());
  }

  CReportValueHolders catalogue;
  catalogue.LoadReport(reportPath.c_str(), folder.c_str(), messages.c_str());
  EXPECT_EQ(catalogue.GetReportZoneNr(u"Kopf"), 0);
  // Asserted, because the next line reads entry 0 of this zone.
  ASSERT_EQ(catalogue.GetReportZoneValueHolderCount(0), 1);
  EXPECT_EQ(std::u16string(catalogue.GetReportZoneValueHolderInternalNameAt(0, 0)), u"PL.OZ");
  ASSERT_EQ(catalogue.GetReportZoneOrderedElementCount(0), 1);
  const CReportOrderedElement element = catalogue.GetReportZoneOrderedElementAt(0, 0);
  EXPECT_EQ(std::u16string(element.GetValueHolderKey()), u"PL.OZ");
  EXPECT_THROW(catalogue.LoadReport((folder + u"/fehlt.xml").c_str(), folder.c_str(), messages.c_str()),
               CPFXMLException);
  CPFExceptionHandler::GetInstance().Reset();
  std::remove((std::string(folderTemplate) + "/vorlage.xml").c_str());
  rmdir(folderTemplate);
}

TEST(SharedLibrary, KeepsInternalHelpersInside) {
  // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process, so
  // the lookups examine the copy this program runs with.
  void* library = dlopen("libOrvoReportDocumentU.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(dlsym(library, "_Z11StringToIntPKDs"), nullptr);
  // dlsym knows only mangled names, which contain the parameter types. When a signature changes,
  // these strings have to follow; a null for an outdated name would prove nothing.
  EXPECT_EQ(dlsym(library, "_ZN10orvoreport7ScanIntEPKDs"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN10orvoreport11OrderedList6InsertEiP10CPlaceable"), nullptr);
  // Gives back the reference that dlopen added; the library stays loaded for the program.
  dlclose(library);
}

}  // namespace
