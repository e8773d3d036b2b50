// The XSL-FO file of a page-model document read back with the XML library: one page master from
// the first page, a page sequence with a body flow per page, and a block container per element,
// placed in millimetres from the upper left corner of the body region; pictures in files beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/TextElement.h"
#include "print/dom/XSLFODocumentCreator.h"
#include "print/dom/tests/XSLFOSampleDocument.h"
#include "print/report/PFException.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using orvoxmln::CXMLNode;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// Reads the file anew on each call. The tests use the bytes twice: as the picture they put into
// the document and as the reference for the copy the writer leaves beside the FO file.
std::string BarsPicture() { return ReadFile(PDF_TEST_DATA "/rgb-baseline.jpg"); }

std::string Attribute(const CXMLNode* node, const char16_t* name) { return Utf8(node->GetAttributeValue(name)); }

// The child array ends with a null pointer. Only element nodes are kept, so text between the tags
// does not shift the indexes the tests use.
std::vector<CXMLNode*> Children(const CXMLNode* node) {
  std::vector<CXMLNode*> children;
  for (CXMLNode** child = node->GetChildren(); *child; ++child) {
    if ((*child)->GetNodeType() == CXMLNode::ELEMENT_NODE) children.push_back(*child);
  }
  return children;
}

// A length attribute in millimetres compared with points.
void ExpectLength(const CXMLNode* node, const char16_t* name, float points, const std::string& where) {
  // An inch is 72 points or 25.4 mm, so 36 points must read as 12.7mm. The unit is checked apart
  // because strtod stops at the first letter and would accept any unit. `where` names the page and
  // element in a failure message.
  const std::string text = Attribute(node, name);
  ASSERT_GT(text.size(), 2u) << where << " " << Utf8(name);
  EXPECT_EQ(text.substr(text.size() - 2), "mm") << where << " " << Utf8(name) << " " << text;
  EXPECT_NEAR(std::strtod(text.c_str(), nullptr), points * 25.4 / 72, 1e-4) << where << " " << Utf8(name) << " " << text;
}

// What one run of the writer leaves for a test to look at. The folder is part of it because a test
// still reads the picture file after WriteSample has returned.
struct Written {
  TempFolder folder;
  orvoxmln::test::DocumentPtr tree;
  // In points, read from the picture element, since the sample gives the picture a width but no
  // height.
  float pictureHeight = 0;
};

// Fills a parameter instead of returning a value because gtest's ASSERT macros compile only in
// functions returning void.
void WriteSample(Written& out) {
  // The picture names depend on a counter that outlives a single write. Without the reset,
  // ExternalGraphic0.jpg would be expected only if no earlier test had written a picture.
  CXSLFODocumentCreator::ResetPictureCounter();
  std::unique_ptr<IDOMDocument> document = orvodom::test::SampleDocument(BarsPicture());
  // On the second page the picture stands between two texts, hence index 1.
  out.pictureHeight = document->GetPage(1)->GetContainer()->GetElementAt(1)->GetDirection().GetHeight();
  ASSERT_GT(out.pictureHeight, 0);
  std::unique_ptr<CXSLFODocumentCreator> writer = CreateXSLFOWriter();
  ASSERT_TRUE(writer->WriteDocument(nullptr, document.get(), Utf16(out.folder.File("out.fo")).c_str()));
  out.tree = orvoxmln::test::LoadTree(ReadFile(out.folder.File("out.fo")), true);
  ASSERT_TRUE(out.tree && out.tree->GetRoot());
}

TEST(XSLFODocumentCreator, OnePageMasterFromTheFirstPage) {
  Written out;
  WriteSample(out);
  const CXMLNode* root = out.tree->GetRoot();
  EXPECT_EQ(Utf8(root->GetTagName()), "fo:root");
  EXPECT_EQ(Attribute(root, u"xmlns:fo"), "http://www.w3.org/1999/XSL/Format");
  const std::vector<CXMLNode*> top = Children(root);
  // The master set and one page sequence for each of the two pages.
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(Utf8(top[0]->GetTagName()), "fo:layout-master-set");
  const std::vector<CXMLNode*> masters = Children(top[0]);
  ASSERT_EQ(masters.size(), 1u);
  const CXMLNode* master = masters[0];
  EXPECT_EQ(Utf8(master->GetTagName()), "fo:simple-page-master");
  // the attributes in their order, with the page of 720 x 360 points and its half-inch border
  std::string attributes;
  // Joining all attributes into one string checks their order and values and also that there are
  // no others. The height of 360 points gives 360 * 25.4 / 72 = 127.0 mm.
  for (orvoxmln::CXMLAttribut** a = master->GetAttributes(); *a; ++a)
    attributes += Utf8((*a)->GetName()) + "=" + Utf8((*a)->GetValue()) + " ";
  EXPECT_EQ(attributes,
            "master-name=layout page-height=127.0mm page-width=254.0mm margin-top=12.7mm margin-bottom=12.7mm "
            "margin-left=12.7mm margin-right=12.7mm ");
  const std::vector<CXMLNode*> regions = Children(master);
  ASSERT_EQ(regions.size(), 3u);
  EXPECT_EQ(Utf8(regions[0]->GetTagName()), "fo:region-body");
  // With no margin of its own the body region begins at the corner of the page border, so an
  // element at that corner is expected at 0, 0.
  EXPECT_EQ(Attribute(regions[0], u"margin-top"), "0cm");
  EXPECT_EQ(Attribute(regions[0], u"margin-bottom"), "0cm");
  EXPECT_EQ(Utf8(regions[1]->GetTagName()), "fo:region-before");
  EXPECT_EQ(Utf8(regions[2]->GetTagName()), "fo:region-after");
  EXPECT_EQ(Attribute(regions[2], u"extent"), "0cm");
}

// Compares the containers with the expected list index by index, so the order in which the sample
// adds its elements is checked along with the places.
TEST(XSLFODocumentCreator, EveryElementABlockContainerInItsPagesFlow) {
  Written out;
  WriteSample(out);
  enum Kind { Text, Box, Line, Picture };
  struct Expected {
    Kind kind;
    // The sample counts y upwards from the bottom of the page, and its border starts at x 36 and y
    // 324. So top is 324 - y and left is x - 36: the framed box at (400, 300) comes to top 24,
    // left 364.
    float top, left, width, height;  // points, from the body region's upper left corner
    std::u16string text;
  };
  // page 1: heading, the table row by row, the framed box, a horizontal and a vertical line
  std::vector<Expected> first = {{Text, 0, 0, 140, 14.5f, u"Angebot"}};
  const char16_t* cells[] = {u"Pos 1", u"Beton", u"Pos 2", u"Schalung", u"Pos 3", u"Bewehrung"};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      // Rows are 20 points apart and columns 150. The last cell, row 2 and column 1, has its box
      // at top 64, left 150 and its text, 4 points further in, at 68 and 154, taken from cells[5].
      const float top = 24 + 20.0f * static_cast<float>(row), left = 150.0f * static_cast<float>(column);
      first.push_back({Box, top, left, 150, 20, u""});
      first.push_back({Text, top + 4, left + 4, 140, 13, cells[2 * row + column]});
    }
  }
  first.push_back({Box, 24, 364, 100, 50, u""});
  first.push_back({Line, 124, 0, 648, 0.5f, u""});
  first.push_back({Line, 134, 324, 0.5f, 40, u""});
  // page 2: a picture stands on its lower left corner (100, 150)
  const std::vector<Expected> second = {{Text, 0, 0, 140, 16, u"Seite 2"},
                                        {Picture, 324 - (150 + out.pictureHeight), 64, 144, out.pictureHeight, u""},
                                        {Text, 194, 0, 140, 16, u"Ende"}};
  const std::vector<CXMLNode*> top = Children(out.tree->GetRoot());
  ASSERT_EQ(top.size(), 3u);
  const std::vector<Expected>* pages[] = {&first, &second};
  for (int p = 0; p < 2; ++p) {
    // The first child of the root is the master set, so page p is found at p + 1.
    const CXMLNode* sequence = top[static_cast<std::size_t>(p + 1)];
    EXPECT_EQ(Utf8(sequence->GetTagName()), "fo:page-sequence");
    EXPECT_EQ(Attribute(sequence, u"master-reference"), "layout");
    const std::vector<CXMLNode*> flows = Children(sequence);
    ASSERT_EQ(flows.size(), 1u);
    EXPECT_EQ(Utf8(flows[0]->GetTagName()), "fo:flow");
    EXPECT_EQ(Attribute(flows[0], u"flow-name"), "xsl-region-body");
    const std::vector<CXMLNode*> boxes = Children(flows[0]);
    const std::vector<Expected>& expected = *pages[p];
    // Has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(boxes.size(), expected.size()) << "page " << p + 1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const CXMLNode* box = boxes[i];
      const Expected& e = expected[i];
      const std::string where = "page " + std::to_string(p + 1) + " element " + std::to_string(i);
      EXPECT_EQ(Utf8(box->GetTagName()), "fo:block-container") << where;
      EXPECT_EQ(Attribute(box, u"position"), "absolute") << where;
      ExpectLength(box, u"top", e.top, where);
      ExpectLength(box, u"left", e.left, where);
      ExpectLength(box, u"width", e.width, where);
      ExpectLength(box, u"height", e.height, where);
      const std::vector<CXMLNode*> content = Children(box);
      switch (e.kind) {
        case Text:
          ASSERT_EQ(content.size(), 1u) << where;
          EXPECT_EQ(Utf8(content[0]->GetTagName()), "fo:block") << where;
          EXPECT_EQ(Attribute(content[0], u"font-family"), "Helvetica") << where;
          EXPECT_EQ(content[0]->GetTextChildValue(), e.text) << where;
          break;
        case Box:
          ASSERT_EQ(content.size(), 1u) << where;  // an empty block
          EXPECT_TRUE(Children(content[0]).empty()) << where;
          // Only style and colour here, since the sample's boxes differ in their border widths;
          // those are compared in the test of the widths.
          EXPECT_EQ(Attribute(box, u"border-style"), "solid") << where;
          EXPECT_EQ(Attribute(box, u"border-color"), "black") << where;
          break;
        case Line:
          ASSERT_EQ(content.size(), 1u) << where;
          EXPECT_TRUE(Children(content[0]).empty()) << where;
          // The line width of 0.5 points: 0.5 * 25.4 / 72 = 0.176389 mm.
          EXPECT_EQ(Attribute(box, u"border"), "0.176389mm solid black") << where;
          break;
        case Picture: {
          ASSERT_EQ(content.size(), 1u) << where;
          // A font size of zero keeps the line that holds the picture from adding height of its
          // own to a container exactly as high as the picture.
          EXPECT_EQ(Attribute(content[0], u"font-size"), "0pt") << where;
          const std::vector<CXMLNode*> graphic = Children(content[0]);
          ASSERT_EQ(graphic.size(), 1u) << where;
          EXPECT_EQ(Utf8(graphic[0]->GetTagName()), "fo:external-graphic") << where;
          EXPECT_EQ(Attribute(graphic[0], u"src"), "file:ExternalGraphic0.jpg") << where;
          // Both sizes are written, so the formatter scales the picture to the element and does
          // not fall back on its pixel size.
          ExpectLength(graphic[0], u"content-width", e.width, where);
          ExpectLength(graphic[0], u"content-height", e.height, where);
          break;
        }
      }
    }
  }
  // the picture's bytes unchanged beside the FO file, and nothing else left there
  EXPECT_EQ(ReadFile(out.folder.File("ExternalGraphic0.jpg")), BarsPicture());
  EXPECT_EQ(out.folder.Listing(), "ExternalGraphic0.jpg out.fo");
}

TEST(XSLFODocumentCreator, FontSizesAndBorderWidthsAsWritten) {
  Written out;
  WriteSample(out);
  const std::vector<CXMLNode*> top = Children(out.tree->GetRoot());
  // The flow of the first page: top[1] is its page sequence and the flow is that sequence's only
  // child.
  const std::vector<CXMLNode*> boxes = Children(Children(top[1])[0]);
  EXPECT_EQ(Attribute(Children(boxes[0])[0], u"font-size"), "10.5pt");
  // Index 0 is the heading, 1 the box of the first cell and 2 the text in it.
  EXPECT_EQ(Attribute(Children(boxes[2])[0], u"font-size"), "9.0pt");
  // the framed box: left 1, upper 3, right 2, lower 4 points
  const CXMLNode* frame = boxes[13];
  // One point is 0.352778 mm, and the other sides are multiples of it: the upper border of 3
  // points gives 1.058333 mm. Four different widths would show up any two sides that were swapped.
  EXPECT_EQ(Attribute(frame, u"border-left"), "0.352778mm solid black");
  EXPECT_EQ(Attribute(frame, u"border-right"), "0.705556mm solid black");
  EXPECT_EQ(Attribute(frame, u"border-top"), "1.058333mm solid black");
  EXPECT_EQ(Attribute(frame, u"border-bottom"), "1.411111mm solid black");
}

// Writing the same document twice must yield two picture files, so that FO files sharing a folder
// do not overwrite each other's pictures.
TEST(XSLFODocumentCreator, PicturesAreNumberedAcrossFiles) {
  TempFolder folder;
  CXSLFODocumentCreator::ResetPictureCounter();
  std::unique_ptr<IDOMDocument> document = orvodom::test::SampleDocument(BarsPicture());
  std::unique_ptr<CXSLFODocumentCreator> writer = CreateXSLFOWriter();
  ASSERT_TRUE(writer->WriteDocument(nullptr, document.get(), Utf16(folder.File("a.fo")).c_str()));
  ASSERT_TRUE(writer->WriteDocument(nullptr, document.get(), Utf16(folder.File("b.fo")).c_str()));
  EXPECT_EQ(folder.Listing(), "ExternalGraphic0.jpg ExternalGraphic1.jpg a.fo b.fo");
  EXPECT_NE(ReadFile(folder.File("b.fo")).find("file:ExternalGraphic1.jpg"), std::string::npos);
}

// XSL-FO does not allow a flow without block content, so a page with no elements is expected to
// hold one plain block.
TEST(XSLFODocumentCreator, AnEmptyPageKeepsItsPlace) {
  TempFolder folder;
  IDOMDocument document(false);
  document.CreatePage();
  ASSERT_TRUE(CreateXSLFOWriter()->WriteDocument(nullptr, &document, Utf16(folder.File("empty.fo")).c_str()));
  const orvoxmln::test::DocumentPtr tree = orvoxmln::test::LoadTree(ReadFile(folder.File("empty.fo")), true);
  const std::vector<CXMLNode*> flow = Children(Children(Children(tree->GetRoot())[1])[0]);
  ASSERT_EQ(flow.size(), 1u);
  EXPECT_EQ(Utf8(flow[0]->GetTagName()), "fo:block");
}

TEST(XSLFODocumentCreator, AMissingPictureFileIsReportedAndLeftOut) {
  TempFolder folder;
  IDOMDocument document(false);
  auto* picture = new IDOMImage;
  ASSERT_EQ(picture->OpenImageFile(Utf16(PDF_TEST_DATA "/rgb-baseline.jpg").c_str(), 1), 1);
  document.CreatePage()->GetContainer()->Add(picture);
  // read again when written: a copy beside the FO file while it is there, a failure once it is gone
  const std::string copy = folder.File("copy.jpg");
  orvoxmln::test::WriteFile(copy, BarsPicture());
  // Opens the element already on the page a second time, now from a file the test can delete.
  ASSERT_EQ(picture->OpenImageFile(Utf16(copy).c_str(), 1), 1);
  CXSLFODocumentCreator::ResetPictureCounter();
  ASSERT_TRUE(CreateXSLFOWriter()->WriteDocument(nullptr, &document, Utf16(folder.File("a.fo")).c_str()));
  EXPECT_EQ(ReadFile(folder.File("ExternalGraphic0.jpg")), BarsPicture());
  std::remove(copy.c_str());
  // An unreadable picture makes the result false but raises no exception, and the file is still
  // written: the container of the picture stays, without the graphic in it.
  EXPECT_FALSE(CreateXSLFOWriter()->WriteDocument(nullptr, &document, Utf16(folder.File("b.fo")).c_str()));
  const std::string written = ReadFile(folder.File("b.fo"));
  EXPECT_NE(written.find("fo:block-container"), std::string::npos);
  EXPECT_EQ(written.find("fo:external-graphic"), std::string::npos);
}

TEST(XSLFODocumentCreator, AFailedSaveRaisesTheFrameworksXMLExceptionAndKeepsTheOldFile) {
  TempFolder folder;
  std::unique_ptr<IDOMDocument> document = orvodom::test::SampleDocument(BarsPicture());
  const std::string target = folder.File("out.fo");
  orvoxmln::test::WriteFile(target, "previous");
  ::chmod(target.c_str(), 0444);  // a read-only file is not replaced
  try {
    CreateXSLFOWriter()->WriteDocument(nullptr, document.get(), Utf16(target).c_str());
    // Reached only when the write returns normally. An exception of another type leaves the try
    // block and fails the test as well.
    ADD_FAILURE() << "no exception";
  } catch (const CPFXMLException& e) {
    EXPECT_NE(e.GetErrorNr(), 0);
    EXPECT_NE(std::u16string(e.GetErrorMessage()), u"");
  }
  EXPECT_EQ(ReadFile(target), "previous");
  try {
    // Here the folder of the target does not exist, so the file cannot be created at all.
    CreateXSLFOWriter()->WriteDocument(nullptr, document.get(), Utf16(folder.File("missing/out.fo")).c_str());
    ADD_FAILURE() << "no exception";
  } catch (const CPFException& e) {
    EXPECT_NE(std::u16string(e.GetErrorMessage()), u"");
  }
}

}  // namespace
