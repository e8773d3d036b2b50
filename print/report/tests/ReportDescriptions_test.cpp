// Report description files: both layouts read, the current one written, the dynamic value-holder
// configuration, entries with missing children.
#include <gtest/gtest.h>

#include <string>

#include "print/report/ReportDescriptions.h"
#include "print/report/tests/ReportFileTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::Dump;
using orvoxmln::test::LoadTree;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// Loads report description files, flattens the resulting collection into one line of text and
// compares that line with the expected one. Saving is checked through files in a temporary folder,
// either as a dumped tree or byte for byte, and the saved file is loaded again to show that
// nothing was lost. Loading adds to what a collection already holds, so tests that need a clean
// result start with a new object. The last test leaves files aside and checks copying of a single
// entry.
std::u16string Fixture(const std::string& name) {
  return test::TestDataPath("report-descriptions/" + name);
}

// The collection as one line: family and version, one bracketed entry each (type|name|file),
// then one braced item each (type name/prefix, then key=name per attribute).
std::string Describe(const CReportDescriptions& descriptions) {
  std::string line = Utf8(descriptions.GetProductFamily()) + " v" +
                     std::to_string(descriptions.GetReportDescriptionVersionNr());
  // Entries are dereferenced without a null check; this relies on each index below the count
  // having an entry, which holds because adding null stores nothing.
  for (int i = 0; i < descriptions.GetReportDescriptionsCount(); ++i) {
    const CReportDescription& entry = *descriptions.GetReportDescriptionAt(i);
    line += " [" + Utf8(entry.GetReportType()) + "|" + Utf8(entry.GetReportName()) + "|" +
            Utf8(entry.GetFileName()) + "]";
  }
  for (int i = 0; i < descriptions.GetDynamicVHItemCount(); ++i) {
    const CDynamicValueHolderItem& item = *descriptions.GetDynamicVHItemAt(i);
    line += " {";
    // The type is optional. An item without one yields "{ X.Wert=}", where the space comes from
    // the attribute loop and the empty end from a missing name.
    if (const CDynamicValueHolderType* type = item.GetDynVHType())
      line += Utf8(type->GetName()) + "/" + Utf8(type->GetPrefix());
    for (int a = 0; a < item.GetDynVHAttributeCount(); ++a) {
      const CDynamicValueHolderAttribute& attribute = *item.GetDynVHAttributeAt(a);
      line += " " + Utf8(attribute.GetInternalKey()) + "=" + Utf8(attribute.GetName());
    }
    line += "}";
  }
  return line;
}

// The sub-folder is passed over; an element of another name ends the configuration's items.
const std::string kFirstLayout =
    "Ausschreibung v4 [Angebot|Angebot mit Langtext|angebot_lang.xml] [Deckblatt||deckblatt.xml]"
    " {Zuschlag/ZS. ZS.Satz=Zuschlagsatz} { X.Wert=}";

TEST(ReportDescriptions, TheFirstLayoutIsReadAndSavedInTheCurrentOne) {
  CReportDescriptions descriptions;
  descriptions.LoadReportDescriptions(Fixture("first-layout.xml").c_str());
  EXPECT_EQ(Describe(descriptions), kFirstLayout);

  TempFolder folder;
  const std::string path = folder.File("beschreibungen.xml");
  descriptions.SaveReportDescriptions(Utf16(path).c_str());
  const std::string saved = ReadFile(path);
  // Two versions are written: VersionNr is 2 for the current layout, while
  // ReportDescriptionVersionNr keeps the 4 that was loaded. A missing report or attribute name
  // comes out as an empty element, but an item without a type gets no Type element.
  EXPECT_EQ(Dump(LoadTree(saved)->GetRoot()),
            "ReportDescriptionRootElement(VersionNr(\"2\"),ReportDescriptionVersionNr(\"4\"),"
            "ProductFamily(\"Ausschreibung\"),"
            "ReportDescription(ReportType(\"Angebot\"),ReportName(\"Angebot mit Langtext\"),"
            "FileName(\"angebot_lang.xml\")),"
            "ReportDescription(ReportType(\"Deckblatt\"),ReportName,FileName(\"deckblatt.xml\")),"
            "DynamicValueHolderConfig("
            "DynamicValueHolderItem(Type(Name(\"Zuschlag\"),Prefix(\"ZS.\")),"
            "Attribute(InternalKey(\"ZS.Satz\"),Name(\"Zuschlagsatz\"))),"
            "DynamicValueHolderItem(Attribute(InternalKey(\"X.Wert\"),Name))))");

  // Reading the saved file covers the current layout as input, and the same expected line shows
  // that both layouts lead to equal content.
  CReportDescriptions reread;
  reread.LoadReportDescriptions(Utf16(path).c_str());
  EXPECT_EQ(Describe(reread), kFirstLayout);
  const std::string again = folder.File("wieder.xml");
  reread.SaveReportDescriptions(Utf16(again).c_str());
  // Saving what was reread must reproduce the first file byte for byte, so repeated load and save
  // cycles don't alter it.
  EXPECT_EQ(ReadFile(again), saved);
}

TEST(ReportDescriptions, ACollectionWithoutItemsWritesNoConfiguration) {
  CReportDescriptions descriptions;
  // The test allocates the entry and doesn't delete it, leaving it to the collection once added.
  auto* entry = new CReportDescription;
  entry->SetReportType(u"Angebot");
  descriptions.AddReportDescription(entry);
  // Null entries and items are dropped on adding: the count stays 1, and item index 0 still gives
  // null.
  descriptions.AddReportDescription(nullptr);
  descriptions.AddDynamicVHItem(nullptr);
  EXPECT_EQ(descriptions.GetReportDescriptionsCount(), 1);
  EXPECT_EQ(descriptions.GetDynamicVHItemAt(0), nullptr);

  TempFolder folder;
  const std::string path = folder.File("beschreibungen.xml");
  descriptions.SaveReportDescriptions(Utf16(path).c_str());
  // A version that was not set is written as -1 and an empty family as an empty element. With no
  // items, the DynamicValueHolderConfig element is left out altogether.
  EXPECT_EQ(ReadFile(path),
            "<?xml version=\"1.0\"?>\n<ReportDescriptionRootElement>\n\t<VersionNr>2</VersionNr>\n"
            "\t<ReportDescriptionVersionNr>-1</ReportDescriptionVersionNr>\n\t<ProductFamily/>\n"
            "\t<ReportDescription>\n\t\t<ReportType>Angebot</ReportType>\n\t\t<ReportName/>\n"
            "\t\t<FileName/>\n\t</ReportDescription>\n</ReportDescriptionRootElement>");
  CReportDescriptions reread;
  reread.LoadReportDescriptions(Utf16(path).c_str());
  // The family is empty, so the line begins with the space before "v-1".
  EXPECT_EQ(Describe(reread), " v-1 [Angebot||]");
}

TEST(ReportDescriptions, AnEntryWithoutReportNameStillGivesItsFileName) {
  CReportDescriptions descriptions;
  descriptions.LoadReportDescriptions(Fixture("name-missing.xml").c_str());
  // The gap stays between the two bars: the file name is found by its own element and doesn't move
  // into the place of the missing report name.
  EXPECT_EQ(Describe(descriptions), "Ausschreibung v1 [Angebot||angebot_kurz.xml]");
}

TEST(ReportDescriptions, ASecondFileAppendsItsEntriesAndItems) {
  CReportDescriptions descriptions;
  descriptions.LoadReportDescriptions(Fixture("first-layout.xml").c_str());
  // The second load replaces the version, 4 becoming 1, but appends its entry behind the two
  // already there. The items of the first file stay, since the second brings none.
  descriptions.LoadReportDescriptions(Fixture("name-missing.xml").c_str());
  EXPECT_EQ(
      Describe(descriptions),
      "Ausschreibung v1 [Angebot|Angebot mit Langtext|angebot_lang.xml] [Deckblatt||deckblatt.xml]"
      " [Angebot||angebot_kurz.xml] {Zuschlag/ZS. ZS.Satz=Zuschlagsatz} { X.Wert=}");
}

TEST(ReportDescriptions, AnEntryCopiesByValue) {
  CReportDescription entry;
  entry.SetReportType(u"Angebot");
  entry.SetReportName(u"Kurz");
  CReportDescription copy(entry);
  // Null sets the name to empty. The copy was made before this and keeps "Kurz", so the two
  // entries don't share their texts.
  entry.SetReportName(nullptr);
  EXPECT_EQ(Utf8(copy.GetReportName()), "Kurz");
  EXPECT_EQ(Utf8(entry.GetReportName()), "");
  // Assignment must also carry over the empty name; a copy that skipped empty texts would still
  // say "Kurz".
  copy = entry;
  EXPECT_EQ(Utf8(copy.GetReportName()), "");
  EXPECT_EQ(Utf8(copy.GetReportType()), "Angebot");
}

}  // namespace
}  // namespace orvoreport
