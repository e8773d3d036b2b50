// A small complete PDF written through the library's objects, a spot colour and a tiling
// pattern on its page, compressed and not: qpdf must find nothing to complain about and see the
// unwritten number as a free entry, and the rendered page must show the colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvopdf::test;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;

std::string Ref(CPDFObject& object) { return std::to_string(object.GetObjectID()) + " 0 R"; }

// The page's resource dictionary: the marked colour spaces and the one pattern.
class PageResources : public CPDFObject {
 public:
  explicit PageResources(CPDFPattern& pattern) : m_pattern(pattern) {}
  bool DumpData() override {
    RecordOffset();
    WriteData("%d 0 obj", GetObjectID());
    WriteData("<<");
    WriteData("/ProcSet[/PDF]");
    GetPDFLib()->WritePageColorSpaces();
    WriteData("/Pattern<<");
    WriteData("/P0 %ld 0 R", m_pattern.GetObjectID());
    WriteData(">>");
    WriteData(">>");
    WriteData("endobj");
    return true;
  }

 private:
  CPDFPattern& m_pattern;
};

// Writes the file; answers the number that is handed out but never written.
int WriteSmallPDF(const std::string& path, bool compress) {
  COrvoPDFLib writer;
  CFileOutputStream output(Utf16(path).c_str());
  writer.SetOutputStream(&output);
  writer.SetCompression(compress);
  writer.WriteData("%PDF-1.3");
  TestDictionary catalog;
  TestDictionary pages;
  TestDictionary page;
  CPDFColor red;
  red.SetColorSpace(PDFRGB);
  red.SetRGB(1, 0, 0);
  writer.GetColorSpaceResources().AddColorSpace(PDFSpotColor, "Signal Red", red);
  CPDFPatternHandler patterns(
      [] { return std::unique_ptr<CPDFObject>(new TestDictionary({"/ProcSet[/PDF]"})); });
  const int pattern = patterns.BeginPattern(10, 10, 10, 10, 1);
  PageResources resources(*patterns.GetPatternAt(pattern));
  // Black ground; the spot colour at full tint and at tint 0 above, the pattern below.
  TestStream contents(
      "0 g\n0 0 100 100 re f\n/CS0 cs\n1 scn\n0 50 50 50 re f\n0 scn\n50 50 50 50 re f\n"
      "/Pattern cs\n/P0 scn\n0 0 100 50 re f\n");
  TestDictionary neverWritten;
  TestDictionary info({"/Producer (Tendiro test)"});
  catalog.m_entries = {"/Type /Catalog", "/Pages " + Ref(pages)};
  pages.m_entries = {"/Type /Pages", "/Kids [" + Ref(page) + "]", "/Count 1"};
  page.m_entries = {"/Type /Page", "/Parent " + Ref(pages), "/MediaBox [0 0 100 100]",
                    "/Resources " + Ref(resources), "/Contents " + Ref(contents)};

  const std::string cell = "1 0 0 rg\n0 0 5 5 re f\n";
  patterns.EndPattern(pattern, reinterpret_cast<const unsigned char*>(cell.data()), static_cast<int>(cell.size()));
  catalog.DumpData();
  info.DumpData();
  pages.DumpData();
  page.DumpData();
  resources.DumpData();
  contents.DumpData();
  writer.GetColorSpaceResources().DumpData();
  writer.WriteCrossReference(info.GetObjectID(), catalog.GetObjectID());
  EXPECT_TRUE(output.close());
  return neverWritten.GetObjectID();
}

class SmallPDF : public ::testing::TestWithParam<bool> {};

TEST_P(SmallPDF, QpdfFindsNothingAndLeavesTheFreeNumberOut) {
  if (!ToolAvailable("qpdf", "--version")) GTEST_SKIP() << "qpdf is not installed";
  TempFolder folder;
  const std::string path = folder.File("small.pdf");
  const int free = WriteSmallPDF(path, GetParam());
  EXPECT_EQ(QpdfCheckProblems(path), "");
  int status = 0;
  const std::string xref = RunTool({"qpdf", "--show-xref", path}, status);
  EXPECT_EQ(status, 0) << xref;
  // qpdf lists the objects in use only.
  EXPECT_EQ(xref.find("\n" + std::to_string(free) + "/0:"), std::string::npos) << xref;
  EXPECT_NE(xref.find("\n" + std::to_string(free + 1) + "/0: uncompressed; offset = "), std::string::npos) << xref;
}

TEST_P(SmallPDF, RenderedPageShowsSpotColourAndPattern) {
  if (!ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  TempFolder folder;
  const std::string path = folder.File("small.pdf");
  WriteSmallPDF(path, GetParam());
  std::string log;
  const std::string ppm = RenderFirstPage(path, folder.File("page"), log);
  ASSERT_FALSE(ppm.empty()) << log;
  ExpectColor(PixelAt(ppm, 25, 25), 255, 0, 0, "spot colour at full tint");
  ExpectColor(PixelAt(ppm, 75, 25), 255, 255, 255, "spot colour at tint 0: no ink");
  ExpectColor(PixelAt(ppm, 2, 97), 255, 0, 0, "pattern square");
  ExpectColor(PixelAt(ppm, 7, 92), 0, 0, 0, "between pattern squares");
  ExpectColor(PixelAt(ppm, 12, 97), 255, 0, 0, "next pattern cell");
}

INSTANTIATE_TEST_SUITE_P(CompressedOrNot, SmallPDF, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

}  // namespace
