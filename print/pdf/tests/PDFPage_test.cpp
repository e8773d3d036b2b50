// The page layer on its own: resource dictionaries list each resource once, the tree answers only
// for its own pages, and the writer's hooks around the close (linearizer, TrueType look-up).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFPage.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

using orvopdf::test::Bytes;

// The fixture's constructor body runs after both members are built, so the stream exists when its
// address goes to the writer. No test data is shared, because GoogleTest builds a new fixture, and
// so a new writer, for each test.
class PageLayerTest : public ::testing::Test {
 protected:
  PageLayerTest() { m_writer.SetOutputStream(&m_output); }
  std::string Output() const { return Bytes(m_output.GetData(), m_output.GetLength()); }

  COrvoPDFLib m_writer;
  CMemOutputStream m_output;
};

TEST_F(PageLayerTest, ResourcesListEachResourceOnceAndNameOnlyKnownFonts) {
  m_writer.FindFont("Helvetica", nullptr, 10, 400, false, false);  // font 0
  const int pattern = m_writer.BeginPattern(5, 5, 5, 5, 1);
  m_writer.EndPattern(pattern);
  struct Case {
    const char* name;
    std::function<void(CPDFResources&)> fill;
    std::string expected;  // after "N 0 obj\n<<\n"
  };
  // The object numbers are read before the cases are built, because the expected texts contain
  // them and the writer, not the test, assigns them.
  const int font = m_writer.GetFontAtID(0)->GetObjectID();
  const int patternObject = m_writer.GetPatternAt(pattern)->GetObjectID();
  const std::vector<Case> cases = {
      {"nothing", [](CPDFResources&) {}, "/ProcSet[/PDF]\n>>\nendobj\n"},
      {"a font twice and an unknown font",
       [](CPDFResources& r) {
         // Number 5 was never handed out, so it must leave no entry, and the second call for font
         // 0 must not repeat /F0. The expected dictionary therefore has a single font line.
         r.AddFont(0);
         r.AddFont(5);
         r.AddFont(0);
       },
       "/ProcSet[/PDF/Text]\n/Font << \n/F0 " + std::to_string(font) + " 0 R \n>>\n>>\nendobj\n"},
      {"image kinds stay set",
       [](CPDFResources& r) {
         // The flags add up: the first call brings /ImageB, the second /ImageC, and the third,
         // with both false, takes neither away.
         r.SetImageKinds(true, false);
         r.SetImageKinds(false, true);
         r.SetImageKinds(false, false);
       },
       "/ProcSet[/PDF/ImageB/ImageC]\n>>\nendobj\n"},
      {"a pattern twice",
       [pattern](CPDFResources& r) {
         r.AddPattern(pattern);
         r.AddPattern(pattern);
       },
       "/ProcSet[/PDF]\n/Pattern<<\n/P0 " + std::to_string(patternObject) + " 0 R\n>>\n>>\nendobj\n"},
  };
  for (const Case& c : cases) {
    CPDFResources resources;
    c.fill(resources);
    // The stream keeps what earlier cases wrote, so its length before the dump marks where this
    // dictionary begins.
    const long start = m_output.GetLength();
    resources.DumpData();
    const std::string written = Output().substr(static_cast<std::size_t>(start));
    EXPECT_EQ(written, std::to_string(resources.GetObjectID()) + " 0 obj\n<<\n" + c.expected) << c.name;
  }
}

TEST_F(PageLayerTest, TheTreeAnswersForItsOwnPagesOnly) {
  CPDFPages root;
  CPDFPage* own = root.AddPage(100, 200, false);
  // The third argument sends the page to the reserved node, so the count stays 1 although two
  // pages were added.
  CPDFPage* reserved = root.AddPage(100, 200, true);
  EXPECT_EQ(root.GetPageCount(), 1);
  EXPECT_EQ(root.GetPageAt(0), own);
  EXPECT_EQ(root.GetPageIDAt(0), own->GetObjectID());
  // Index -1 lies below the range, 1 is the first past the single own page, and 2 shows that the
  // reserved page cannot be reached by index either.
  for (const int index : {-1, 1, 2}) {
    EXPECT_EQ(root.GetPageAt(index), nullptr) << index;
    EXPECT_EQ(root.GetPageIDAt(index), -1) << index;
  }
  ASSERT_NE(root.GetReservedPages(), nullptr);
  EXPECT_TRUE(root.GetReservedPages()->Holds(reserved));
  EXPECT_FALSE(root.GetReservedPages()->Holds(own));
  // numbers: page, its resources, its main stream; the deferred stream when the page ends
  EXPECT_EQ(own->GetResources()->GetObjectID(), own->GetObjectID() + 1);
  // Ending the page with true takes exactly one new object number, for the deferred stream. The
  // repeated call must return the same stream and take no number, or content already in it would
  // be lost from the page.
  const int last = m_writer.GetLastObjectNr();
  own->MarkEnded(true);
  EXPECT_EQ(m_writer.GetLastObjectNr(), last + 1);
  CStreamData* deferred = own->GetContentsStream();
  own->MarkEnded(true);
  EXPECT_EQ(own->GetContentsStream(), deferred);
  EXPECT_EQ(m_writer.GetLastObjectNr(), last + 1);
  // With one own page the valid places are 0 and 1, so -5 becomes 0 and 9 becomes 1.
  for (const int position : {-5, 0, 1, 9}) {
    root.SetReservedPosition(position);
    EXPECT_EQ(root.GetReservedPosition(), position == 9 ? 1 : position < 0 ? 0 : position) << position;
  }
  // Unlike -5, the value -1 is kept as it is: it stands for no position and replaces the 1 left by
  // the loop.
  root.SetReservedPosition(-1);
  EXPECT_EQ(root.GetReservedPosition(), -1);
}

// Counts its runs, so the test can tell a single call from none or a repeated one.
class RecordingLinearizer : public CExternalPDFLinearizer {
 public:
  void Linearize() override { ++m_runs; }
  int m_runs = 0;
};

TEST_F(PageLayerTest, TheLinearizerRunsAfterTheCloseWithItsPaths) {
  RecordingLinearizer linearizer;
  m_writer.SetLinearizedPDFFileNames(u"ignored.pdf", nullptr);  // no hook yet: nothing
  m_writer.SetExternalPDFLinearizer(&linearizer);
  const std::u16string longPath(400, u'a');
  m_writer.SetLinearizedPDFFileNames(u"in.pdf", longPath.c_str());
  m_writer.BeginOutput();
  EXPECT_TRUE(m_writer.CloseFile());
  EXPECT_EQ(linearizer.m_runs, 1);
  EXPECT_EQ(std::u16string(linearizer.m_szInputFile), u"in.pdf");
  // The path of 400 characters is cut to kPathLength - 1, which leaves room for the terminator
  // that the string constructor needs to find the end.
  EXPECT_EQ(std::u16string(linearizer.m_szOutputFile).size(), CExternalPDFLinearizer::kPathLength - 1u);
}

TEST_F(PageLayerTest, ATrueTypeUnicodeFontIsFoundOnceByItsFamily) {
  CGlobalFontHandler handler;
  auto* dejaVu = new CFontInformation(handler.GetFonts());
  handler.GetFonts()->AddFont(dejaVu);
  // The font must be read into the handler's list before the look-up below, which asks for the
  // family name and not the file name.
  dejaVu->ReadTT(nullptr, u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr, true, false, 400, false);
  m_writer.SetFontHandler(&handler);
  const int number = m_writer.FindFont("DejaVu Sans", nullptr, 10, 400, false, true);
  ASSERT_NE(number, -1);
  EXPECT_TRUE(m_writer.IsUnicodeFont(number));
  // Asking for size 12 after size 10 gives the same number, so the size does not make a new font.
  EXPECT_EQ(m_writer.FindFont("DejaVu Sans", nullptr, 12, 400, false, true), number);
  EXPECT_FALSE(m_writer.IsUnicodeFont(m_writer.FindFont("Helvetica", nullptr, 10, 400, false, true)));
  EXPECT_FALSE(m_writer.IsUnicodeFont(99));
}

}  // namespace
