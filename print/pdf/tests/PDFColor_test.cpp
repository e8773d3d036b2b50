// The colour and state records, the colour-space objects and the tiling patterns.
#include <gtest/gtest.h>

#include <string>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFGraphicsState.h"
#include "print/pdf/tests/PDFTestSupport.h"

namespace {

using orvopdf::test::Bytes;

// Compares exactly, without a tolerance. That works because the matrices here hold small whole
// numbers, which float represents without rounding.
void ExpectMatrix(const CPDFMatrix& m, const float (&expected)[6]) {
  EXPECT_EQ(m.GetA(), expected[0]);
  EXPECT_EQ(m.GetB(), expected[1]);
  EXPECT_EQ(m.GetC(), expected[2]);
  EXPECT_EQ(m.GetD(), expected[3]);
  EXPECT_EQ(m.GetE(), expected[4]);
  EXPECT_EQ(m.GetF(), expected[5]);
}

// The new matrix acts on a point before the ones already there, as "cm" does in PDF. Scaling by 2
// after the translation therefore leaves the offset at 10, 20; the opposite order would double it
// to 20, 40. The quarter turn then swaps the axes of the scaled frame: its first row 0, 1 becomes
// 0, 2 and its second -1, 0 becomes -2, 0.
TEST(CPDFMatrix, ConcatAppliesTheNewMatrixFirst) {
  CPDFMatrix m;
  EXPECT_TRUE(m.IsIdentity());
  CPDFMatrix translation;
  translation.Set(1, 0, 0, 1, 10, 20);
  m.Concat(translation);
  ExpectMatrix(m, {1, 0, 0, 1, 10, 20});
  CPDFMatrix scaling;
  scaling.Set(2, 0, 0, 2, 0, 0);
  m.Concat(scaling);
  ExpectMatrix(m, {2, 0, 0, 2, 10, 20});
  CPDFMatrix rotation;  // a quarter turn
  rotation.Set(0, 1, -1, 0, 0, 0);
  m.Concat(rotation);
  ExpectMatrix(m, {0, 2, -2, 0, 10, 20});
  EXPECT_FALSE(m.IsIdentity());
}

// Even the smallest deviation counts: an offset of 1e-7, or a factor one float step above 1. The
// content stream leaves out an identity text matrix after "BT", so a tolerant check would drop a
// small move.
TEST(CPDFMatrix, IdentityIsExact) {
  CPDFMatrix m;
  m.Set(1, 0, 0, 1, 0, 1e-7f);
  EXPECT_FALSE(m.IsIdentity());
  m.Set(1, 0, 0, 1, 0, 0);
  EXPECT_TRUE(m.IsIdentity());
  m.Set(1, 0, 0, 1.0000001f, 0, 0);
  EXPECT_FALSE(m.IsIdentity());
}

// Gray, RGB and CMYK components are stored side by side. Setting one kind neither overwrites the
// others nor changes the colour space; SetColorSpace alone selects it. So the space is still RGB
// after SetCMYK, and the gray value is still 0.5.
TEST(CPDFColor, NewColourIsGrayBlackAndKindsKeepTheirComponents) {
  CPDFColor color;
  EXPECT_EQ(color.GetColorSpace(), PDFGray);
  EXPECT_EQ(color.GetGray(), 0.0f);
  color.SetGray(0.5f);
  color.SetRGB(0.1f, 0.2f, 0.3f);
  color.SetColorSpace(PDFRGB);
  color.SetCMYK(0.4f, 0.5f, 0.6f, 0.7f);
  EXPECT_EQ(color.GetGray(), 0.5f);
  float r, g, b, c, m, y, k;
  color.GetRGB(r, g, b);
  EXPECT_EQ(r, 0.1f);
  EXPECT_EQ(g, 0.2f);
  EXPECT_EQ(b, 0.3f);
  color.GetCMYK(c, m, y, k);
  EXPECT_EQ(k, 0.7f);
  EXPECT_EQ(color.GetColorSpace(), PDFRGB);
  CPDFColorState state;
  EXPECT_EQ(state.GetFillColor().GetColorSpace(), PDFGray);
  EXPECT_EQ(state.GetStrokeColor().GetGray(), 0.0f);
  const CPDFTextState text;
  EXPECT_EQ(text.m_nFontNumber, -1);
  EXPECT_EQ(text.m_fHorizontalScale, 1.0f);
  EXPECT_TRUE(text.m_LineMatrix.IsIdentity());
}

// Connects a writer to a memory stream without beginning a document, so the output starts empty
// and holds just the objects and entries a test writes.
class ColorSpaceTest : public ::testing::Test {
 protected:
  ColorSpaceTest() { m_writer.SetOutputStream(&m_output); }
  std::string Output() const { return Bytes(m_output.GetData(), m_output.GetLength()); }

  COrvoPDFLib m_writer;
  CMemOutputStream m_output;
};

// A tint runs in a straight line (N 1) from C0, no ink, to C1, the given colour. No ink is 1 for
// gray and RGB but 0 for CMYK. For the orange below a tint of 0.5 gives 1, 0.75, 0.5. Characters a
// PDF name can't hold directly are written as # and two hex digits, such as #20 for a blank.
TEST_F(ColorSpaceTest, SpotColourIsASeparationOverTheFillColoursSpace) {
  CPDFColor gray;
  gray.SetGray(0.25f);
  CPDFColor rgb;
  rgb.SetColorSpace(PDFRGB);
  rgb.SetRGB(1, 0.5f, 0);
  CPDFColor cmyk;
  cmyk.SetColorSpace(PDFCMYK);
  cmyk.SetCMYK(0.1f, 0.2f, 0.3f, 0.4f);
  const struct {
    const char* name;
    CPDFColor fill;
    std::string expected;
  } cases[] = {
      {"Gray Spot", gray,
       "[/Separation/Gray#20Spot\n/DeviceGray<<\n/Range[0 1]\n/C0[1]\n/C1[0.250000]\n"
       "/FunctionType 2\n/Domain[0 1]\n/N 1>>\n]\n"},
      {"Orange(1)", rgb,
       "[/Separation/Orange#281#29\n/DeviceRGB<<\n/Range[0 1 0 1 0 1]\n/C0[1 1 1]\n"
       "/C1[1.000000 0.500000 0.000000]\n/FunctionType 2\n/Domain[0 1]\n/N 1>>\n]\n"},
      {"HKS 43", cmyk,
       "[/Separation/HKS#2043\n/DeviceCMYK<<\n/Range[0 1 0 1 0 1 0 1]\n/C0[0 0 0 0]\n"
       "/C1[0.100000 0.200000 0.300000 0.400000]\n/FunctionType 2\n/Domain[0 1]\n/N 1>>\n]\n"},
  };
  CPDFColorSpaceResources& spaces = m_writer.GetColorSpaceResources();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(spaces.AddColorSpace(PDFSpotColor, cases[i].name, cases[i].fill), i);
  // Found again by name, also when it needs escaping; the first colour stays.
  EXPECT_EQ(spaces.AddColorSpace(PDFSpotColor, "Orange(1)", gray), 1);
  // Names are compared with regard to case, so the small o makes a new entry with the next number,
  // 3.
  EXPECT_EQ(spaces.AddColorSpace(PDFSpotColor, "orange(1)", gray), 3);
  EXPECT_EQ(spaces.GetCount(), 4);
  spaces.DumpData();
  const std::string file = Output();
  for (int i = 0; i < 3; ++i) {
    // The writer hands out the object numbers, so they are read back instead of being fixed in the
    // expected text.
    const int number = spaces.GetAt(i)->GetObjectID();
    const std::string expected = std::to_string(number) + " 0 obj\n" + cases[i].expected + "endobj\n";
    EXPECT_NE(file.find(expected), std::string::npos) << cases[i].name << "\n" << file;
  }
}

// A refused kind answers -1 and uses up no number, so the first pattern space still gets 0. Unlike
// spot colours, pattern spaces are not looked up again: the gray one is added twice and written
// twice.
TEST_F(ColorSpaceTest, PatternColourSpacesAreNewEachTimeAndOtherKindsAreRefused) {
  CPDFColor rgb;
  rgb.SetColorSpace(PDFRGB);
  CPDFColorSpaceResources& spaces = m_writer.GetColorSpaceResources();
  EXPECT_EQ(spaces.AddColorSpace(PDFRGB, "x", rgb), -1);
  EXPECT_EQ(spaces.AddColorSpace(PDFGray, nullptr, rgb), -1);
  EXPECT_EQ(spaces.AddColorSpace(PDFPatternColor, nullptr, rgb), 0);
  EXPECT_EQ(spaces.AddColorSpace(PDFPatternColor, nullptr, CPDFColor()), 1);
  CPDFColor spot;
  spot.SetColorSpace(PDFSpotColor);
  EXPECT_EQ(spaces.AddColorSpace(PDFPatternColor, nullptr, spot), 2);
  spaces.DumpData();
  const std::string file = Output();
  EXPECT_NE(file.find(" 0 obj\n[/Pattern/DeviceRGB]\nendobj\n"), std::string::npos);
  // Gray, and a spot colour under an uncoloured pattern, give the gray pattern space.
  std::size_t grayCount = 0;
  for (std::size_t at = file.find("[/Pattern/DeviceGray]"); at != std::string::npos;
       at = file.find("[/Pattern/DeviceGray]", at + 1)) {
    ++grayCount;
  }
  EXPECT_EQ(grayCount, 2u);
  EXPECT_EQ(file.find("/Separation"), std::string::npos);
}

// Adding a colour space marks it as used on the current page, and writing the page's entry clears
// the marks. A page that uses an older colour space again must mark it anew, or its resources
// would lack the name.
TEST_F(ColorSpaceTest, PageListsMarkedColourSpacesOnceAndClearsTheMarks) {
  CPDFColorSpaceResources& spaces = m_writer.GetColorSpaceResources();
  spaces.WritePageColorSpaces();
  EXPECT_EQ(Output(), "");  // nothing marked: no entry
  const int a = spaces.AddColorSpace(PDFSpotColor, "A", CPDFColor());
  const int b = spaces.AddColorSpace(PDFSpotColor, "B", CPDFColor());
  spaces.WritePageColorSpaces();
  const std::string first = "/ColorSpace\n<<\n/CS0 " + std::to_string(spaces.GetAt(a)->GetObjectID()) +
                            " 0 R\n/CS1 " + std::to_string(spaces.GetAt(b)->GetObjectID()) + " 0 R\n>>\n";
  EXPECT_EQ(Output(), first);
  spaces.WritePageColorSpaces();
  EXPECT_EQ(Output(), first);  // the next page lists nothing
  m_writer.SetSpotColorUsedOnCurrentPage(b);
  m_writer.WritePageColorSpaces();
  // The output only grows, so the part already checked is cut off. CS1 keeps its number although
  // it is now listed alone: the number is the index in the whole list, not on the page.
  EXPECT_EQ(Output().substr(first.size()),
            "/ColorSpace\n<<\n/CS1 " + std::to_string(spaces.GetAt(b)->GetObjectID()) + " 0 R\n>>\n");
}

// The function given to the handler supplies the resource dictionary for a pattern. Steps of 25
// and 12.5 with a box of 20 by 10 leave gaps of 5 and 2.5 between the tiles.
TEST_F(ColorSpaceTest, PatternIsWrittenWhenItsRecordingEnds) {
  CPDFPatternHandler patterns([] {
    return std::unique_ptr<CPDFObject>(new orvopdf::test::TestDictionary({"/ProcSet[/PDF]"}));
  });
  const int number = patterns.BeginPattern(20, 10, 25, 12.5f, 1);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(patterns.GetCurrentPattern(), 0);
  CPDFPattern* pattern = patterns.GetPatternAt(0);
  ASSERT_NE(pattern, nullptr);
  const int objectNumber = pattern->GetObjectID();
  // The resources get their object number when the pattern begins, so the pattern can refer to
  // them although they are written after it.
  EXPECT_EQ(pattern->GetResources()->GetObjectID(), objectNumber + 1);
  EXPECT_EQ(Output(), "");
  const std::string content = "0 0 5 5 re f\n";
  // The dictionary before the stream states its length, here 13 with the line feed, so the pattern
  // is written only once its content is complete.
  patterns.EndPattern(number, reinterpret_cast<const unsigned char*>(content.data()), static_cast<int>(content.size()));
  EXPECT_EQ(patterns.GetCurrentPattern(), -1);
  const std::string n = std::to_string(objectNumber);
  const std::string r = std::to_string(objectNumber + 1);
  EXPECT_EQ(Output(), n + " 0 obj\n<<\n/PatternType 1\n/PaintType 1\n/TilingType 1\n"
                          "/BBox[0 0 20.000000 10.000000]\n/XStep 25.000000\n/YStep 12.500000\n/Resources " +
                          r + " 0 R\n/Length 13\n>>\nstream\n0 0 5 5 re f\nendstream\nendobj\n" + r +
                          " 0 obj\n<<\n/ProcSet[/PDF]\n>>\nendobj\n");
  EXPECT_EQ(patterns.GetPatternAt(1), nullptr);
  EXPECT_EQ(patterns.GetPatternCount(), 1);
}

}  // namespace
