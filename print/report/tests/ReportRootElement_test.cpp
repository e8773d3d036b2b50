// Report files: the report document, the root element's loads and saves of report, layout and
// value-holder files, the template pair's round trip, and what a damaged file cannot do.
#include "print/report/ReportRootElement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "print/report/Geometry.h"
#include "print/report/IDManager.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/report/ValueHolderValues.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontPool.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/tests/TestFonts.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::Dump;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;
using orvoxmln::test::WriteFile;

// Takes CReportRootElement through real files: a report file fills its document of zones, a layout
// file its pages, and a null path leaves that half out. Describe turns a loaded root into text
// without addresses, which lets the round-trip test compare two separate loads. Other tests write
// small or altered files into a temporary folder and check what a load keeps, what a failed save
// leaves behind and who holds the objects. The fixture points the process-wide font pool and
// exception handler at its own folders before each test.
const std::string kTemplateData = ORVOREPORT_TEST_DATA "/template";

class ReportRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every load may look up installed fonts: only the test folders, never the machine's set-up.
    test::UseTestFonts();
    CPFExceptionHandler::GetInstance().Reset();
    CPFExceptionHandler::GetInstance().SetExceptionPathName(u"" ORVOREPORT_DATA_DIR);
    CFontPool::GetInstance().SetFontPoolPath(Utf16(m_pool.Path()).c_str());
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the pool is dropped while its folder
    // still exists.
    CFontPool::GetInstance().DeleteFontPool();
    CPFExceptionHandler::GetInstance().Reset();
  }
  // Returns a temporary string: the pointer from c_str() is good for one call, but must not be
  // kept beyond that statement.
  std::u16string File(const std::string& name) const { return Utf16(m_folder.File(name)); }
  // The message key number the action raised; 0 for none.
  template <class Action>
  static int Raised(Action&& action) {
    // Only CPFException and classes derived from it are caught; another exception leaves the
    // helper and makes the test fail.
    try {
      action();
    } catch (const CPFException& e) {
      return e.GetErrorNr();
    }
    return 0;
  }

  // The pool path and the folder of the test's own files are separate. gtest builds a new fixture
  // object for each test, so both folders start out new each time.
  TempFolder m_pool;
  TempFolder m_folder;
};

TEST_F(ReportRootTest, TheDocumentFindsZonesAndKeys) {
  CReportDocument document;
  // The name Kopf occurs twice on purpose: the search has to return the first zone with it. Names
  // are compared with case, so kopf finds nothing.
  for (const char16_t* name : {u"Kopf", u"Summe", u"Kopf"}) {
    auto* zone = new CReportZone();
    zone->SetInternalReportZoneName(name);
    document.AddReportZone(zone);
  }
  EXPECT_EQ(document.FindReportZone(u"Kopf"), document.GetReportZoneAt(0));
  EXPECT_EQ(document.FindReportZone(u"Summe"), document.GetReportZoneAt(1));
  EXPECT_EQ(document.FindReportZone(u"kopf"), nullptr);
  EXPECT_EQ(document.FindReportZone(nullptr), nullptr);
  // Three zones have the indices 0 to 2, so 3 and -1 lie just outside on either side and give
  // null.
  EXPECT_EQ(document.GetReportZoneAt(3), nullptr);
  EXPECT_EQ(document.GetReportZoneAt(-1), nullptr);

  // Both kinds of slash end a folder name, and only what follows the last one is kept. A path
  // ending in a separator leaves an empty name, and so does null.
  const struct {
    const char16_t* path;
    const char* name;
  } names[] = {
      {u"C:\\Vorlagen\\Standard.lay", "Standard.lay"}, {u"/usr/share/tendiro/Standard.lay", "Standard.lay"},
      {u"Standard.lay", "Standard.lay"},               {u"C:\\Vorlagen\\", ""},
      {nullptr, ""},
  };
  for (const auto& c : names) {
    document.SetReportLayoutName(c.path);
    EXPECT_EQ(Utf8(document.GetReportLayoutName()), c.name) << Utf8(c.path);
  }

  // The two keys form an ordered pair compared with case: swapped, or with another capital, it is
  // not found.
  document.AddCopyValueHolderKey(u"Position", u"PL.OZ");
  EXPECT_TRUE(document.FindCopyValueHolderKey(u"Position", u"PL.OZ"));
  EXPECT_FALSE(document.FindCopyValueHolderKey(u"PL.OZ", u"Position"));
  EXPECT_FALSE(document.FindCopyValueHolderKey(u"position", u"PL.OZ"));
}

TEST_F(ReportRootTest, TheDocumentRecordKeepsItsZonesInOrder) {
  CReportDocument document;
  for (const char16_t* name : {u"A", u"B"}) {
    auto* zone = new CReportZone();
    zone->SetInternalReportZoneName(name);
    document.AddReportZone(zone);
  }
  document.AddDefinedDynVH(u"Zusatz", u"Adresse");
  document.SetReportLayoutName(u"x.lay");
  auto tree = orvoxmln::test::NewDocument();
  CIDManager saveIDs;
  // The document appends its record below the node it is given, so the dump and the later load
  // start at the first child of Holder.
  document.Save(tree->CreateRoot(u"Holder"), saveIDs);
  const std::string record = Dump(tree->GetRoot()->GetFirstChild());
  // IDs are handed out in the order of writing: the document takes 0, its zones 1 and 2. The zones
  // appear only as IDs; their own records are not part of this one.
  EXPECT_EQ(record,
            "ReportDocument(VersionNr(\"2\"),ReportDocumentID(\"0\"),ZoneID(\"1\"),ZoneID(\"2\"),"
            "ReportLayoutName(\"x.lay\"),DefinedDynVH(Name(\"Zusatz\"),Type(\"Adresse\")))");

  CReportDocument again;
  CIDManager loadIDs;
  again.Load(tree->GetRoot()->GetFirstChild(), loadIDs);
  ASSERT_EQ(again.GetReportZoneCount(), 2);
  // Loading the document creates a zone for each ZoneID and registers it, and the manager returns
  // the very objects that the document holds.
  EXPECT_EQ(loadIDs.FindObject<CReportZone>(1), again.GetReportZoneAt(0));
  EXPECT_EQ(loadIDs.FindObject<CReportZone>(2), again.GetReportZoneAt(1));
  EXPECT_EQ(loadIDs.FindObject<CReportDocument>(0), &again);
  ASSERT_EQ(again.GetDefinedDynVHCount(), 1);
  EXPECT_EQ(Utf8(again.GetDefinedDynVHAt(0)->GetType()), "Adresse");
  EXPECT_EQ(Utf8(again.GetReportLayoutName()), "x.lay");
}

// What the template holds, field by field, with each relation's reference told by its kind and
// text, so two loads compare without their addresses.
std::string Describe(const CPlaceable* element);

// Gives nothing without a relation, otherwise an arrow and the reference. Texts and cells are
// described, while other references such as a picture or the paper become plain. It calls Describe
// and not DescribeWithRelations, so it goes one step only and cannot run round a cycle of
// relations. A trailing ^ marks a relation that adjusts the height.
std::string Reference(const CPlaceable* element) {
  const CPlaceableRelation* relation = element->GetPlaceableRelation();
  if (!relation) return "";
  const CPlaceable* reference = relation->GetRelationObject();
  std::string text = " ->";
  if (!reference) return text + "null";
  // Asked before the kinds, because a zone object would otherwise be reported as plain.
  if (reference->IsZoneObject()) return text + "zone";
  if (!dynamic_cast<const CText*>(reference) && !dynamic_cast<const CTableCell*>(reference)) return text + "plain";
  return text + Describe(reference) + (relation->GetAdjustHeight() ? "^" : "");
}

// A value holder is told by the first of its special kinds that applies and by V when there is
// none. A text gives content, font and encoding, so T:Position/DejaVu Sans/ has an empty encoding.
// A cell gives table, row and column before its elements: [1,0,1:V:PL.Menge] is table 1, row 0,
// column 1.
std::string Describe(const CPlaceable* element) {
  if (!element) return "null";
  std::string out;
  if (auto* v = dynamic_cast<const CValueHolder*>(element)) {
    out = std::string(v->IsFormulaValueHolder() ? "F" : v->IsSumValueHolder() ? "S" : v->IsDynamicValueHolder() ? "D"
                      : v->IsCopyValueHolder()  ? "C" : "V") + ":" + Utf8(v->GetInternalKey());
  } else if (auto* t = dynamic_cast<const CText*>(element)) {
    out = "T:" + Utf8(t->GetTextContent()) + "/" + Utf8(t->GetFontName()) + "/" + Utf8(t->GetTextEncoding());
  } else if (auto* p = dynamic_cast<const CPicture*>(element)) {
    out = "P:" + std::to_string(p->GetPictureLength());
  } else if (auto* c = dynamic_cast<const CTableCell*>(element)) {
    out = "[" + std::to_string(c->GetTableID()) + "," + std::to_string(c->GetRowIndex()) + "," +
          std::to_string(c->GetColIndex()) + ":";
    for (int i = 0; i < c->GetCellElementCount(); ++i) out += Describe(c->GetCellElementAt(i));
    out += "]";
  } else {
    out = dynamic_cast<const CLine*>(element) ? "L" : dynamic_cast<const CRectangle*>(element) ? "R" : "?";
  }
  return out;
}

// The references of a cell's elements follow the cell in the same order. Each gets a space even
// when there is no reference, which keeps the elements apart by position.
std::string DescribeWithRelations(const CPlaceable* element) {
  std::string out = Describe(element) + Reference(element);
  if (auto* cell = dynamic_cast<const CTableCell*>(element)) {
    for (int i = 0; i < cell->GetCellElementCount(); ++i) out += " " + Reference(cell->GetCellElementAt(i));
  }
  return out;
}

// A missing document or layout leaves its part out, so a root with only one of them can be
// described too.
std::string Describe(CReportRootElement& root) {
  std::string out = "type " + Utf8(root.GetReportType()) + "\n";
  if (CReportDocument* document = root.GetReportDocument()) {
    out += "layout " + Utf8(document->GetReportLayoutName()) + " version " + std::to_string(document->GetVersionNr()) + "\n";
    for (int i = 0; i < document->GetDefinedDynVHCount(); ++i)
      out += "dyn " + Utf8(document->GetDefinedDynVHAt(i)->GetDynVHName()) + "/" +
             Utf8(document->GetDefinedDynVHAt(i)->GetType()) + "\n";
    for (int i = 0; i < document->GetReportZoneCount(); ++i) {
      CReportZone& zone = *document->GetReportZoneAt(i);
      out += "zone " + Utf8(zone.GetInternalReportZoneName()) + (zone.GetFooterZone() ? " footer" : "") + "\n";
      // The count and the accessor are passed in because each kind of element has its own pair of
      // methods; the zone's lists are thus written in one fixed order.
      auto list = [&out](int count, auto at) {
        for (int j = 0; j < count; ++j) out += "  " + DescribeWithRelations(at(j)) + "\n";
      };
      list(zone.GetTextElementCount(), [&](int j) { return zone.GetTextElementAt(j); });
      list(zone.GetValueHolderCount(), [&](int j) { return zone.GetValueHolderAt(j); });
      list(zone.GetPictureElementCount(), [&](int j) { return zone.GetPictureElementAt(j); });
      list(zone.GetRectangleElementCount(), [&](int j) { return zone.GetRectangleElementAt(j); });
      list(zone.GetLineElementCount(), [&](int j) { return zone.GetLineElementAt(j); });
      list(zone.GetTableCellCount(), [&](int j) { return zone.GetTableCellAt(j); });
    }
  }
  if (CReportLayout* layout = root.GetReportLayout()) {
    out += "pages " + std::to_string(layout->GetPageCount()) + (layout->GetFirstPageIndependent() ? " first" : "") +
           (layout->GetEvenOddPagesIndependent() ? " evenodd" : "") + "\n";
    for (int i = 0; i < layout->GetPageCount(); ++i) {
      const CLayoutPage& page = *layout->GetPageAt(i);
      // The paper rectangle comes first, then the border; both are read without a null check, so
      // each page described needs both.
      for (const LayoutRect* rect : {page.GetPaperRect(), page.GetBorderRect()})
        out += "  rect " + std::to_string(rect->GetULX()) + " " + std::to_string(rect->GetULY()) + " " +
               std::to_string(rect->GetLRX()) + " " + std::to_string(rect->GetLRY()) + "\n";
      for (int j = 0; j < page.GetLayoutContentCount(); ++j)
        out += "  " + DescribeWithRelations(page.GetLayoutContentAt(j)) + "\n";
    }
    out += "fonts " + std::to_string(layout->GetFontHandler()->GetFonts()->GetFontCount()) + " encodings " +
           std::to_string(layout->GetFontHandler()->GetEncodings()->GetEncodingCount()) + "\n";
  }
  return out;
}

TEST_F(ReportRootTest, TheTemplatePairComesBackByteForByte) {
  const std::u16string report = Utf16(kTemplateData + "/Angebot.xml");
  const std::u16string layout = Utf16(kTemplateData + "/Standard.lay");
  CReportRootElement first;
  first.LoadReport(report.c_str(), layout.c_str());
  ASSERT_NE(first.GetReportDocument(), nullptr);
  ASSERT_NE(first.GetReportLayout(), nullptr);
  EXPECT_EQ(Utf8(first.GetReportFile()), kTemplateData + "/Angebot.xml");
  // Taken before the save, so the comparison at the end measures the second load against the
  // template itself and not against a root that has already been saved.
  const std::string described = Describe(first);
  EXPECT_NE(described.find("layout Standard.lay version 2\n"), std::string::npos) << described;
  // Reads as: value holder PL.OZ stands on the text Position, whose encoding is empty, and adjusts
  // its height to it.
  EXPECT_NE(described.find("V:PL.OZ ->T:Position/DejaVu Sans/^"), std::string::npos) << described;
  EXPECT_NE(described.find("T:Position/DejaVu Sans/ ->zone"), std::string::npos) << described;
  // The two spaces are meant: the cell has no relation of its own, then one space comes from the
  // loop over its elements and one from the arrow text of the value holder, which stands on the
  // cell in column 0.
  EXPECT_NE(described.find("[1,0,1:V:PL.Menge]  ->[1,0,0:T:Menge/Helvetica/]"), std::string::npos) << described;
  EXPECT_NE(described.find("T:Seite/DejaVu Sans/custom ->plain"), std::string::npos) << described;
  EXPECT_NE(described.find("pages 2 first\n"), std::string::npos) << described;
  const CLayoutPage& second = *first.GetReportLayout()->GetPageAt(1);
  EXPECT_EQ(second.GetLayoutContentAt(0)->GetPlaceableRelation()->GetRelationObject(), second.GetPaperObject());
  // Nothing in the test adds this pair; it comes from loading the template.
  EXPECT_TRUE(first.GetReportDocument()->FindCopyValueHolderKey(u"Position", u"PL.OZ"));
  EXPECT_FALSE(first.GetReportDocument()->FindCopyValueHolderKey(u"PL.OZ", u"Position"));

  first.SaveReport(File("Angebot.xml").c_str(), File("Standard.lay").c_str());
  // Comparing bytes also catches changes in number format, record order or white space, which a
  // comparison of the loaded objects would miss.
  EXPECT_EQ(ReadFile(m_folder.File("Angebot.xml")), ReadFile(kTemplateData + "/Angebot.xml"));
  EXPECT_EQ(ReadFile(m_folder.File("Standard.lay")), ReadFile(kTemplateData + "/Standard.lay"));

  CReportRootElement again;
  again.LoadReport(File("Angebot.xml").c_str(), File("Standard.lay").c_str());
  EXPECT_EQ(Describe(again), described);
}

TEST_F(ReportRootTest, FindsFilesAndKeepsWhatALoadDoesNotReplace) {
  const std::u16string report = Utf16(kTemplateData + "/Angebot.xml");
  CReportRootElement root;
  // Two null paths load nothing: there is still no document, and no file name is recorded.
  root.LoadReport(nullptr, nullptr);
  EXPECT_EQ(root.GetReportDocument(), nullptr);
  EXPECT_EQ(Utf8(root.GetReportFile()), "");

  root.SetLayoutPath(Utf16(kTemplateData).c_str());
  // The slash at the end is added when it is missing. In the next call the closing backslash
  // becomes a slash, while the one inside the path stays as it is.
  EXPECT_EQ(Utf8(root.GetLayoutPath()), kTemplateData + "/");
  root.SetPrintTemplatesPath(u"C:\\Vorlagen\\");
  EXPECT_EQ(Utf8(root.GetPrintTemplatesPath()), "C:\\Vorlagen/");
  // With true the layout named in the document is loaded as well, from the layout path set above.
  // That is why the path has to be set first.
  root.LoadReportDocument(report.c_str(), true);
  ASSERT_NE(root.GetReportLayout(), nullptr);
  EXPECT_EQ(Utf8(root.GetLayoutFile()), kTemplateData + "/Standard.lay");
  EXPECT_EQ(root.GetReportLayout()->GetPageCount(), 2);

  // A layout file without its ID gives no layout; the one held stays.
  const CReportLayout* held = root.GetReportLayout();
  WriteFile(m_folder.File("ohne.lay"), "<ReportLayout><VersionNr>3</VersionNr><LayoutPage/></ReportLayout>");
  root.LoadReport(nullptr, File("ohne.lay").c_str());
  EXPECT_EQ(root.GetReportLayout(), held);
  root.LoadReport(report.c_str(), nullptr);
  EXPECT_EQ(root.GetReportLayout(), held);
  // The layout file name is that of the last layout asked for, even though this file gave no
  // layout and the pages held still come from Standard.lay.
  EXPECT_EQ(Utf8(root.GetLayoutFile()), m_folder.File("ohne.lay"));

  // This file lists the value holder keys of each zone under the zone's name and nothing about
  // placement, so neither texts nor the layout appear in it.
  root.SaveValueHolders(File("vh.xml").c_str());
  EXPECT_EQ(Dump(orvoxmln::test::LoadTree(ReadFile(m_folder.File("vh.xml")))->GetRoot()),
            "ValueHolderData(VersionNr(\"1\"),ReportZone(InternalKey(\"Position\"),ValueHolderKey(\"PL.OZ\"),"
            "ValueHolderKey(\"PL.Betrag\"),ValueHolderKey(\"DY.Zusatz\")),ReportZone(InternalKey(\"Summe\"),"
            "ValueHolderKey(\"PL.Summe\"),ValueHolderKey(\"PL.OZ\")))");

  CReportRootElement empty;
  empty.SetReportType(u"Leer");
  // The null layout path writes the report file alone. Without a document the root record holds
  // just its version and its type.
  empty.SaveReport(File("leer.xml").c_str(), nullptr);
  empty.SaveValueHolders(File("leer-vh.xml").c_str());
  EXPECT_EQ(Dump(orvoxmln::test::LoadTree(ReadFile(m_folder.File("leer.xml")))->GetRoot()),
            "ReportRootElement(VersionNr(\"1\"),ReportType(\"Leer\"))");
  EXPECT_EQ(Dump(orvoxmln::test::LoadTree(ReadFile(m_folder.File("leer-vh.xml")))->GetRoot()),
            "ValueHolderData(VersionNr(\"1\"))");
}

// A template's layout name is a file name in the layout folder, whatever folders it names.
TEST_F(ReportRootTest, TheLayoutNameOfATemplateStaysInTheLayoutFolder) {
  const std::string folder = m_folder.File("Vorlagen");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  std::string report = ReadFile(kTemplateData + "/Angebot.xml");
  const std::string named = "<ReportLayoutName>Standard.lay</ReportLayoutName>";
  const std::size_t at = report.find(named);
  ASSERT_NE(at, std::string::npos);
  // Inside the folder the template's own layout (two pages), outside it a layout of one page.
  WriteFile(folder + "/Standard.lay", ReadFile(kTemplateData + "/Standard.lay"));
  // The decoy lies one level above the layout folder and has one page instead of two, so the page
  // count tells which of the two files was read.
  WriteFile(m_folder.File("Standard.lay"),
            "<ReportLayout><VersionNr>3</VersionNr><ReportLayoutID>0</ReportLayoutID><LayoutPage/></ReportLayout>");
  // Followed literally from the layout folder, the first and the third name lead to the decoy; the
  // second does the same where a backslash separates folders.
  for (const char* name : {"../Standard.lay", "..\\Standard.lay", "Unter/../../Standard.lay"}) {
    // The replacement works on a copy of the template text, so the position found once stays right
    // for each of the names.
    WriteFile(folder + "/Angebot.xml", std::string(report).replace(at, named.size(), std::string("<ReportLayoutName>") +
                                                                                         name + "</ReportLayoutName>"));
    CReportRootElement root;
    root.SetLayoutPath(Utf16(folder).c_str());
    root.LoadReportDocument(Utf16(folder + "/Angebot.xml").c_str(), true);
    EXPECT_EQ(Utf8(root.GetReportDocument()->GetReportLayoutName()), "Standard.lay") << name;
    EXPECT_EQ(Utf8(root.GetLayoutFile()), folder + "/Standard.lay") << name;
    ASSERT_NE(root.GetReportLayout(), nullptr) << name;
    EXPECT_EQ(root.GetReportLayout()->GetPageCount(), 2) << name;
  }
}

// A number of a template that is not finite would size and place nothing: the load stops with
// the framework's message, which names the text.
TEST_F(ReportRootTest, NumbersOfATemplateThatAreNotFiniteStopTheLoad) {
  // Covers numbers read on their own and as members of a record, in both kinds of file. The value
  // 1e39 is an ordinary decimal number, but the largest float is about 3.4e38, so it counts as not
  // finite as well.
  const struct {
    const char* file;
    const char* child;  // the first child of this name in the file gets the text
    const char* text;
  } cases[] = {
      {"Angebot.xml", "FontSize", "nan"},       // a text's size, read on its own
      {"Angebot.xml", "PtY", "inf"},            // a record's float member
      {"Angebot.xml", "PtX", "1e39"},           // beyond a float
      {"Standard.lay", "Ulx", "-Infinity"},     // a layout rectangle
      {"Standard.lay", "Lry", "nan(0x7fc)"},
  };
  for (const auto& c : cases) {
    std::string file = ReadFile(kTemplateData + "/" + c.file);
    const std::string open = std::string("<") + c.child + ">";
    // The replaced text runs from behind the opening tag to the next angle bracket, so only the
    // content of the first such child changes. The child therefore has to occur in the template
    // file named beside it.
    const std::size_t from = file.find(open) + open.size();
    file.replace(from, file.find('<', from) - from, c.text);
    WriteFile(m_folder.File(c.file), file);
    const bool report = std::string(c.file) == "Angebot.xml";
    CReportRootElement root;
    std::string message;
    try {
      // Only the altered file is loaded, with null for the other, so the error can come from
      // nowhere else. The strings made by File live until the end of the whole statement, which
      // keeps the pointers valid during the call.
      root.LoadReport(report ? File(c.file).c_str() : nullptr, report ? nullptr : File(c.file).c_str());
    } catch (const CPFException& e) {
      EXPECT_EQ(e.GetErrorNr(), 3008) << c.text;
      message = Utf8(e.GetErrorMessage());
    }
    // When nothing is raised the message is still empty and this comparison fails, so a load that
    // goes through is noticed too. The offending text is expected unchanged, for instance
    // nan(0x7fc) with its brackets.
    EXPECT_EQ(message, std::string("Die Druckvorlage oder die Druckdaten enthalten eine ung\u00FCltige Zahl:\n") + c.text);
  }
}

TEST_F(ReportRootTest, AFailedSaveKeepsThePreviousFile) {
  const std::string previous = ReadFile(kTemplateData + "/Angebot.xml");
  const std::string target = m_folder.File("Angebot.xml");
  CReportRootElement root;
  root.LoadReport(Utf16(kTemplateData + "/Angebot.xml").c_str(), nullptr);

  WriteFile(target, previous);
  // Takes away the write permission for everyone, so this save fails because of the file and not
  // because of the report.
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  EXPECT_EQ(Raised([&] { root.SaveReport(Utf16(target).c_str(), nullptr); }), 2002);
  EXPECT_EQ(ReadFile(target), previous);

  // The file is made writable again, so the second failure can only come from the content.
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  // XML 1.0 has no way to hold the character U+0001, not even as a character reference, so the
  // text cannot be written.
  root.GetReportDocument()->FindReportZone(u"Position")->GetTextElementAt(0)->SetTextContent(u"\u0001");
  const int raised = Raised([&] { root.SaveReport(Utf16(target).c_str(), nullptr); });
  EXPECT_NE(raised, 0);
  // Another number than before shows that this save got past the read-only check and failed on the
  // text.
  EXPECT_NE(raised, 2002);
  EXPECT_EQ(ReadFile(target), previous);
}

// A report that cannot be saved leaves the layout saved with it as it was: both files are written
// before either is replaced.
TEST_F(ReportRootTest, AReportThatFailsLeavesItsLayoutAsItWas) {
  // Both old texts are short and differ from what the loaded template would write, so a file that
  // had been replaced after all could not pass for the old one.
  const std::string oldLayout = "<ReportLayout><VersionNr>3</VersionNr></ReportLayout>\n";
  const std::string oldReport = "<ReportRootElement><VersionNr>1</VersionNr></ReportRootElement>\n";
  struct Case {
    // Used only for the trace, so a failing check names its case.
    const char* name;
    std::string report;              // in the folder
    bool readOnly;                   // the report file exists and is read-only
    const char16_t* text;            // given to the first text of the report
    int raised;                      // 2002 "FileReadOnly", -1 any other
  };
  const std::vector<Case> cases = {
      {"read-only report", "Angebot.xml", true, nullptr, 2002},
      {"a character XML cannot hold", "Angebot.xml", false, u"\u0001", -1},
      {"report folder missing", "fehlt/Angebot.xml", false, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, because the listing at the end must show the files of that
    // case alone.
    TempFolder folder;
    const std::string layout = folder.File("Standard.lay");
    const std::string report = folder.File(c.report);
    WriteFile(layout, oldLayout);
    // Only the read-only case has an earlier report; in the others the target is missing, and the
    // listing below checks that it stays so.
    if (c.readOnly) {
      WriteFile(report, oldReport);
      ASSERT_EQ(::chmod(report.c_str(), 0444), 0);
    }
    CReportRootElement root;
    // Both halves are loaded so that the save has a layout to write; without one the old layout
    // file would survive for the wrong reason.
    root.LoadReport(Utf16(kTemplateData + "/Angebot.xml").c_str(), Utf16(kTemplateData + "/Standard.lay").c_str());
    ASSERT_NE(root.GetReportLayout(), nullptr);
    if (c.text) root.GetReportDocument()->FindReportZone(u"Position")->GetTextElementAt(0)->SetTextContent(c.text);
    const int raised = Raised([&] { root.SaveReport(Utf16(report).c_str(), Utf16(layout).c_str()); });
    if (c.raised == -1) {
      EXPECT_NE(raised, 0);
      EXPECT_NE(raised, 2002);
    } else {
      EXPECT_EQ(raised, c.raised);
    }
    // The layout could be written without trouble in all three cases, so a change here would mean
    // that it was replaced before the report had succeeded.
    EXPECT_EQ(ReadFile(layout), oldLayout);
    if (c.readOnly) {
      EXPECT_EQ(ReadFile(report), oldReport);
    }
    // No temporary file stays behind.
    EXPECT_EQ(folder.Listing(), c.readOnly ? "Angebot.xml Standard.lay" : "Standard.lay");
  }
}

TEST_F(ReportRootTest, AnOlderDocumentMovesItsTextDistances) {
  // The value holder has its border inside its own Text record, which shows whether the move
  // reaches nested texts. The document has no ReportDocumentID and is loaded all the same.
  WriteFile(m_folder.File("alt.xml"),
            "<ReportRootElement><VersionNr>1</VersionNr><ReportType>Alt</ReportType><ReportDocument>"
            "<VersionNr>1</VersionNr><ZoneID>0</ZoneID></ReportDocument>"
            "<ReportZone><ZoneID>0</ZoneID><InternalName>Z</InternalName><TxID>1</TxID><VHID>2</VHID></ReportZone>"
            "<ValueHolder><VHID>2</VHID><Text><TxID>2</TxID><Placeable><PlID>2</PlID><Border>"
            "<LowerDistance>3</LowerDistance></Border></Placeable></Text></ValueHolder>"
            "<Text><TxID>1</TxID><Placeable><PlID>1</PlID><Border><UpperDistance>2</UpperDistance></Border>"
            "</Placeable></Text></ReportRootElement>");
  CReportRootElement root;
  root.LoadReport(File("alt.xml").c_str(), nullptr);
  ASSERT_NE(root.GetReportDocument(), nullptr);
  // The file says 1; the version is raised together with the move of the distances.
  EXPECT_EQ(root.GetReportDocument()->GetVersionNr(), 2);
  const CReportZone& zone = *root.GetReportDocument()->GetReportZoneAt(0);
  const CBorder* text = zone.GetTextElementAt(0)->GetBorder();
  const CBorder* valueHolder = zone.GetValueHolderAt(0)->GetBorder();
  ASSERT_TRUE(text && valueHolder);
  // The UpperDistance of 2 has become a base-line distance and the text distance is back to 0. The
  // value holder's LowerDistance of 3 goes the same way.
  EXPECT_EQ(text->GetBaseLineToUpperDistance(), 2);
  EXPECT_EQ(text->GetUpperTextDistance(), 0);
  EXPECT_EQ(valueHolder->GetBaseLineToLowerDistance(), 3);
  EXPECT_EQ(valueHolder->GetLowerTextDistance(), 0);
}

// One owner for every object: an ID listed twice, by two zones or in a zone and a cell, a record
// for an object of another kind, a relation naming an element no zone lists. AddressSanitizer
// sees any double free or leak when the root goes.
TEST_F(ReportRootTest, ADamagedReportFileMakesOneOwnerPerObject) {
  // The document lists zones 0, 0, 1 and 9. The second 0 is a repeat and 9 is already the
  // document's own ID, so two zones remain. Text 2 is named twice by zone A, once by zone B
  // directly and once behind its cell; the first mention wins. The ValueHolder record with ID 2
  // meets an object that is a text, and text 7 belongs to no zone.
  WriteFile(m_folder.File("kaputt.xml"),
            "<ReportRootElement><ReportDocument><ReportDocumentID>9</ReportDocumentID><ZoneID>0</ZoneID>"
            "<ZoneID>0</ZoneID><ZoneID>1</ZoneID><ZoneID>9</ZoneID></ReportDocument>"
            "<ReportZone><ZoneID>0</ZoneID><InternalName>A</InternalName><TxID>2</TxID><TxID>2</TxID></ReportZone>"
            "<ReportZone><ZoneID>1</ZoneID><InternalName>B</InternalName><TxID>2</TxID><TableCellID>3</TableCellID>"
            "<TxID>2</TxID></ReportZone>"
            "<ValueHolder><VHID>2</VHID></ValueHolder>"
            "<Text><TxID>2</TxID><Placeable><PlID>2</PlID><PlRelID>4</PlRelID></Placeable></Text>"
            "<Text><TxID>7</TxID></Text>"
            "<PlRel><PlRelID>4</PlRelID><TxID>5</TxID></PlRel></ReportRootElement>");
  CReportRootElement root;
  root.LoadReport(File("kaputt.xml").c_str(), nullptr);
  const CReportDocument& document = *root.GetReportDocument();
  ASSERT_EQ(document.GetReportZoneCount(), 2);
  // The second TxID 2 in the same zone adds nothing.
  EXPECT_EQ(document.GetReportZoneAt(0)->GetTextElementCount(), 1);
  CReportZone& second = *document.GetReportZoneAt(1);
  EXPECT_EQ(second.GetTextElementCount(), 0);
  ASSERT_EQ(second.GetTableCellCount(), 1);
  // The last TxID 2 of zone B stands behind cell 3 and would go into the cell, but the text
  // already belongs to zone A, so the cell stays empty.
  EXPECT_EQ(second.GetTableCellAt(0)->GetCellElementCount(), 0);
  const CPlaceableRelation* relation = document.GetReportZoneAt(0)->GetTextElementAt(0)->GetPlaceableRelation();
  ASSERT_NE(relation, nullptr);
  // Text 5 occurs only in the relation, without a record or a zone. The relation still gets a text
  // object as its reference instead of null.
  EXPECT_NE(dynamic_cast<CText*>(relation->GetRelationObject()), nullptr);
}

// Two templates loaded side by side (the program's print and a preview, say): the zone object a
// relation of one of them stands on lives as long as that root, whatever becomes of the other.
TEST_F(ReportRootTest, EachRootKeepsTheZoneObjectsItsLoadMade) {
  // Relation 4 names a zone by ID, which makes text 2 stand on a zone object; relation 5 places
  // text 3 against text 2. The 99 matches no zone of the file, and the load still supplies a zone
  // object.
  WriteFile(m_folder.File("zone.xml"),
            "<ReportRootElement><ReportDocument><ReportDocumentID>0</ReportDocumentID><ZoneID>1</ZoneID>"
            "</ReportDocument>"
            "<ReportZone><ZoneID>1</ZoneID><InternalName>Z</InternalName><TxID>2</TxID><TxID>3</TxID></ReportZone>"
            "<Text><TxID>2</TxID><Placeable><PlID>2</PlID><PlRelID>4</PlRelID></Placeable></Text>"
            "<Text><TxID>3</TxID><Placeable><PlID>3</PlID><PlRelID>5</PlRelID></Placeable></Text>"
            "<PlRel><PlRelID>4</PlRelID><ZoneID>99</ZoneID></PlRel>"
            "<PlRel><PlRelID>5</PlRelID><TxID>2</TxID><SrcRelPt><RelPt>0</RelPt></SrcRelPt>"
            "<DestRelPt><RelPt>1</RelPt></DestRelPt></PlRel></ReportRootElement>");
  auto first = std::make_unique<CReportRootElement>();
  first->LoadReport(File("zone.xml").c_str(), nullptr);
  CReportRootElement second;
  second.LoadReport(File("zone.xml").c_str(), nullptr);
  // The first root goes while the second is still in use. If its end freed something that both
  // share, the second root's relation would now point into freed memory.
  first.reset();
  // Fresh placeables take whatever memory the first root gave back.
  std::vector<std::unique_ptr<CPlaceable>> fresh;
  for (int i = 0; i < 16; ++i) fresh.push_back(std::make_unique<CPlaceable>());

  CReportZone& zone = *second.GetReportDocument()->GetReportZoneAt(0);
  const CPlaceable* zoneObject = zone.GetTextElementAt(0)->GetPlaceableRelation()->GetRelationObject();
  ASSERT_NE(zoneObject, nullptr);
  EXPECT_TRUE(zoneObject->IsZoneObject());
  // Has to run before the ordered elements are read.
  zone.CalculateOrderedElements(true);
  // The zone object is no element of the zone: the text on it comes first, the text below it next.
  ASSERT_EQ(zone.GetOrderedElementCount(), 2);
  EXPECT_EQ(zone.GetOrderedElementAt(0), zone.GetTextElementAt(0));
  EXPECT_EQ(zone.GetOrderedElementAt(1), zone.GetTextElementAt(1));
  // The process-wide list is not theirs either.
  CReportRootElement::ClearDeletedObjects();
  // Uses the same pointer again after the list is emptied, so the object must still be alive and
  // must still be a zone object.
  EXPECT_TRUE(zoneObject->IsZoneObject());
}

}  // namespace
}  // namespace orvoreport
