// Images and form XObjects as the page model uses them: JPEG files and buffers read by their
// markers and embedded unchanged, refused when damaged or of a kind the writer does not embed,
// placed on pages and into forms, and forms recorded with their fonts. The fixtures were made once
// by scripts/make-jpeg-fixtures.sh (cjpeg and ImageMagick).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFPage.h"
#include "print/pdf/PDFXObject.h"
#include "print/pdf/fuzz/ImageFuzzInput.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvopdf::test;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::WriteFile;

std::string Fixture(const std::string& name) { return std::string(PDF_TEST_DATA) + "/" + name; }

// The pointer is borrowed from the string and is good only while that string lives unchanged.
const unsigned char* Data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }
int Size(const std::string& bytes) { return static_cast<int>(bytes.size()); }

// The position of the first marker `code` of a JPEG (its 0xFF), npos when there is none.
std::size_t MarkerAt(const std::string& jpeg, unsigned char code) {
  // Written as at + 1 < size so that an empty string does not wrap around, as size() - 1 would.
  for (std::size_t at = 0; at + 1 < jpeg.size(); ++at) {
    // The casts matter where char is signed: 0xFF would otherwise be -1 and never match. The scan
    // looks at each byte pair and does not step over segments, so it also finds a pair inside a
    // segment's content.
    if (static_cast<unsigned char>(jpeg[at]) == 0xFF && static_cast<unsigned char>(jpeg[at + 1]) == code) return at;
  }
  return std::string::npos;
}

// Gives each test a fresh writer that puts its file into memory. A test draws, calls Close, and
// then looks up the written objects by number.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_writer.SetOutputStream(&m_output);
    ASSERT_TRUE(m_writer.BeginOutput());
    m_writer.SetFontHandler(&m_handler);
  }
  // Fills m_file and m_parsed, which Object and ObjectOf read, so both are of use only after this
  // call. Object numbers are therefore looked up in the finished bytes, not in the writer's own
  // structures.
  std::string Close() {
    EXPECT_TRUE(m_writer.CloseFile());
    m_file = Bytes(m_output.GetData(), m_output.GetLength());
    m_parsed = ParsePDF(m_file);
    EXPECT_EQ(m_parsed.error, "");
    return m_file;
  }
  std::string Object(int number) const { return ObjectAt(m_file, m_parsed, number); }
  // A null object yields an empty string, so a missing one fails the test's text search instead of
  // crashing it.
  std::string ObjectOf(CPDFObject* object) const { return object ? Object(object->GetObjectID()) : std::string(); }
  int OpenMem(const std::string& bytes) { return m_writer.OpenImageMem(ImageJPEG, Data(bytes), Size(bytes)); }

  // The writer is given pointers to the handler and the stream. Both are declared before it and so
  // are destroyed after it.
  CGlobalFontHandler m_handler;
  CMemOutputStream m_output;
  COrvoPDFLib m_writer;
  std::string m_file;
  ParsedPDF m_parsed;
};

TEST_F(ImageTest, GrayBaselineImageIsEmbeddedUnchangedAndMarksThePage) {
  const std::string jpeg = ReadFile(Fixture("gray-300x200.jpg"));
  const int id = m_writer.OpenImageFile(ImageJPEG, Utf16(Fixture("gray-300x200.jpg")).c_str());
  ASSERT_EQ(id, 0);
  m_writer.CreateNewPage(595.28f, 841.89f, false);
  // An image is drawn at one unit per pixel times the scale: 300 x 200 at 0.5 gives the 150 and
  // 100 in the matrix checked below.
  m_writer.PlaceImage(id, 50, 400, 0.5f);
  // The page is remembered now because its object number is needed after the file is closed.
  CPDFPage* page = m_writer.GetActivePage();
  m_writer.EndPage();
  Close();
  const std::string image = ObjectOf(m_writer.GetXObjectAt(id));
  EXPECT_NE(image.find("<<\n/Type/XObject\n/Subtype/Image\n/Width 300\n/Height 200\n/BitsPerComponent 8\n"
                       "/ColorSpace/DeviceGray\n/Filter[/DCTDecode]\n/DecodeParms[<<>>]\n/Length " +
                       std::to_string(jpeg.size()) + "\n>>\nstream\n"),
            std::string::npos)
      << image;
  // The body must equal the file byte for byte, which shows that the picture was neither decoded
  // nor packed again.
  EXPECT_EQ(StreamBody(image), jpeg);
  const std::string resources = ObjectOf(page->GetResources());
  EXPECT_NE(resources.find("/ProcSet[/PDF/ImageB]\n"), std::string::npos) << resources;
  EXPECT_NE(resources.find("/XObject<<\n/I0 " + std::to_string(m_writer.GetXObjectAt(id)->GetObjectID()) + " 0 R\n>>"),
            std::string::npos)
      << resources;
  // The test counts on the page's contents stream being the object two numbers after the page.
  const std::string stream = StreamBody(Object(page->GetObjectID() + 2));
  EXPECT_NE(stream.find("q\n150.000000 0.000000 0.000000 100.000000 50.000000 400.000000 cm\n/I0 Do\nQ\n"), std::string::npos)
      << stream;
}

// What each accepted kind of JPEG becomes.
struct AcceptedCase {
  const char* name;
  // A function rather than the bytes themselves, so a fixture is read when its test runs and not
  // while the parameters are set up.
  std::string (*bytes)();
  int width, height;
  const char* colorSpace;
  const char* procSet;
  // Whether a Decode array that inverts the four components is expected; only the CMYK file that
  // carries the Adobe segment has one.
  bool decode;
};

std::string Gray() { return ReadFile(Fixture("gray-300x200.jpg")); }
std::string RgbBaseline() { return ReadFile(Fixture("rgb-baseline.jpg")); }
std::string RgbProgressive() { return ReadFile(Fixture("rgb-progressive.jpg")); }
std::string CmykAdobe() { return ReadFile(Fixture("cmyk-adobe.jpg")); }
// The same CMYK file with its Adobe segment renamed: no longer Adobe's, so not inverted.
std::string CmykWithoutAdobe() {
  // Only the first letter is overwritten, so the file keeps its size and each segment length stays
  // right. What changes is solely whether the segment is recognised.
  std::string jpeg = CmykAdobe();
  const std::size_t at = jpeg.find("Adobe");
  if (at != std::string::npos) jpeg[at] = 'X';
  return jpeg;
}
// An APP0 segment of 300 bytes right after the start of image, holding bytes that look like
// markers; the walk passes it by its length.
std::string LongApp0() {
  std::string jpeg = Gray();
  // The length of 300 is stored high byte first, as 1 and 44, and counts its own two bytes, which
  // leaves 298 for the content. A reader that took just the low byte would land in the middle of
  // the filling.
  std::string segment = "\xFF\xE0";
  segment += static_cast<char>(300 >> 8);
  segment += static_cast<char>(300 & 0xFF);
  // The filling repeats FF C0 01, so a plain search for a frame marker would stop here and read a
  // false size.
  for (int i = 0; i < 298; ++i) segment += (i % 3 == 0) ? '\xFF' : (i % 3 == 1 ? '\xC0' : '\x01');
  // Position 2 is just behind the two bytes FF D8 that open the file.
  return jpeg.insert(2, segment);
}

class AcceptedImage : public ImageTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedImage, IsReadFromItsFrameAndPlacedWithItsKind) {
  const AcceptedCase& c = GetParam();
  const std::string jpeg = c.bytes();
  const int id = OpenMem(jpeg);
  ASSERT_EQ(id, 0);
  // Width and height are known as soon as the image is opened, before anything is placed or
  // written.
  const CPDFXObject* image = m_writer.GetXObjectAt(id);
  EXPECT_EQ(image->GetWidth(), c.width);
  EXPECT_EQ(image->GetHeight(), c.height);
  m_writer.CreateNewPage(200, 200, false);
  m_writer.PlaceImage(id, 0, 0, 1);
  CPDFPage* page = m_writer.GetActivePage();
  Close();
  const std::string object = ObjectOf(m_writer.GetXObjectAt(id));
  EXPECT_NE(object.find("/Width " + std::to_string(c.width) + "\n/Height " + std::to_string(c.height) + "\n"),
            std::string::npos)
      << object;
  // The text searched for runs without a gap from the colour space to "/Length", so a Decode array
  // that should not be there breaks the match just as a missing one does.
  EXPECT_NE(object.find(std::string(c.colorSpace) + "\n/Filter[/DCTDecode]\n/DecodeParms[<<>>]\n" +
                        (c.decode ? "/Decode[1 0 1 0 1 0 1 0]\n" : "") + "/Length"),
            std::string::npos)
      << object;
  // The bytes are those of the changed copy, so an added or renamed segment has to come through as
  // well.
  EXPECT_EQ(StreamBody(object), jpeg);
  // A gray picture asks for ImageB and a coloured one for ImageC in the resources of the page that
  // shows it.
  EXPECT_NE(ObjectOf(page->GetResources()).find(c.procSet), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AcceptedImage,
    ::testing::Values(
        AcceptedCase{"Gray", Gray, 300, 200, "/ColorSpace/DeviceGray", "/ProcSet[/PDF/ImageB]\n", false},
        AcceptedCase{"RgbBaseline", RgbBaseline, 120, 80, "/ColorSpace/DeviceRGB", "/ProcSet[/PDF/ImageC]\n", false},
        AcceptedCase{"RgbProgressive", RgbProgressive, 120, 80, "/ColorSpace/DeviceRGB", "/ProcSet[/PDF/ImageC]\n",
                     false},
        AcceptedCase{"CmykAdobe", CmykAdobe, 64, 64, "/ColorSpace/DeviceCMYK", "/ProcSet[/PDF/ImageC]\n", true},
        AcceptedCase{"CmykWithoutAdobe", CmykWithoutAdobe, 64, 64, "/ColorSpace/DeviceCMYK", "/ProcSet[/PDF/ImageC]\n",
                     false},
        AcceptedCase{"LongApp0", LongApp0, 300, 200, "/ColorSpace/DeviceGray", "/ProcSet[/PDF/ImageB]\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Damaged JPEGs and kinds the writer does not embed, each a copy of a good file patched.
struct RefusedCase {
  const char* name;
  std::string (*bytes)();
};

// The byte at `offset` after the frame marker of the gray file set to `value`.
std::string PatchFrame(std::size_t offset, char value) {
  // Offsets count from the marker's 0xFF: 1 is the marker code, 2 and 3 the segment length, 4 the
  // bits per sample, 5 and 6 the height, 7 and 8 the width, and 9 the number of components.
  std::string jpeg = Gray();
  const std::size_t frame = MarkerAt(jpeg, 0xC0);
  if (frame != std::string::npos) jpeg[frame + offset] = value;
  return jpeg;
}
std::string TwelveBits() { return PatchFrame(4, 12); }
std::string TwoComponents() { return PatchFrame(9, 2); }
// Both width bytes have to be cleared. The width of 300 is stored as 01 2C, so clearing the first
// alone would leave a valid width of 44.
std::string ZeroWidth() {
  std::string jpeg = PatchFrame(7, 0);
  return jpeg.replace(MarkerAt(jpeg, 0xC0) + 8, 1, 1, '\0');
}
// A lossless frame: its segment is passed like any other, and no frame this writer reads follows.
std::string Lossless() { return PatchFrame(1, '\xC3'); }
// A segment after the start of image whose length is 0 or 1: it would lead back to itself.
std::string SegmentLength(char length) { return std::string("\xFF\xD8\xFF\xE0\x00", 5) + length + Gray().substr(2); }
// A segment length counts its own two bytes, so 2 is the smallest that makes sense, and 0 and 1
// are the two values below it.
std::string SegmentLengthZero() { return SegmentLength(0); }
std::string SegmentLengthOne() { return SegmentLength(1); }
// Keeps six bytes from the marker on, which ends between the two bytes of the height: the frame is
// found but cannot be read to its end.
std::string CutInFrameHeader() { return Gray().substr(0, MarkerAt(Gray(), 0xC0) + 6); }
std::string CutInSegment() { return Gray().substr(0, 10); }
// Drops FF D8 and leaves the rest intact, so a good frame is still there but has no start of image
// before it.
std::string NoStartOfImage() { return Gray().substr(2); }
// A complete frame follows the end marker, so the reader must stop at FF D9 and not search on for
// something usable.
std::string EndBeforeFrame() { return "\xFF\xD8\xFF\xD9" + Gray().substr(2); }

class RefusedImage : public ImageTest, public ::testing::WithParamInterface<RefusedCase> {};

// The same bytes go in once from memory and once from a file, since both ways have to refuse them.
TEST_P(RefusedImage, AnswersMinusOneAndListsNothing) {
  const std::string jpeg = GetParam().bytes();
  EXPECT_EQ(OpenMem(jpeg), -1);
  TempFolder folder;
  WriteFile(folder.File("image.jpg"), jpeg);
  EXPECT_EQ(m_writer.OpenImageFile(ImageJPEG, Utf16(folder.File("image.jpg")).c_str()), -1);
  // A refused image must not use up a number, or the ids of later images would shift.
  EXPECT_EQ(m_writer.GetXObjectCount(), 0);
  Close();
  // The file must still close and parse after the refusals, with no trace of the image in it.
  EXPECT_EQ(m_file.find("/Subtype/Image"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Damaged, RefusedImage,
                         ::testing::Values(RefusedCase{"TwelveBits", TwelveBits},
                                           RefusedCase{"TwoComponents", TwoComponents},
                                           RefusedCase{"ZeroWidth", ZeroWidth}, RefusedCase{"Lossless", Lossless},
                                           RefusedCase{"SegmentLengthZero", SegmentLengthZero},
                                           RefusedCase{"SegmentLengthOne", SegmentLengthOne},
                                           RefusedCase{"CutInFrameHeader", CutInFrameHeader},
                                           RefusedCase{"CutInSegment", CutInSegment},
                                           RefusedCase{"NoStartOfImage", NoStartOfImage},
                                           RefusedCase{"EndBeforeFrame", EndBeforeFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each call has one thing wrong and the rest valid, apart from the null buffer, whose length of 10
// is made up. The last line then opens a good image and gets id 0, which shows that the refusals
// left no gap.
TEST_F(ImageTest, WrongFormatPathOrBufferIsRefused) {
  const std::string jpeg = Gray();
  EXPECT_EQ(m_writer.OpenImageMem(static_cast<ImageFormats>(1), Data(jpeg), Size(jpeg)), -1);
  EXPECT_EQ(m_writer.OpenImageFile(static_cast<ImageFormats>(1), Utf16(Fixture("gray-300x200.jpg")).c_str()), -1);
  EXPECT_EQ(m_writer.OpenImageFile(ImageJPEG, u""), -1);
  EXPECT_EQ(m_writer.OpenImageFile(ImageJPEG, nullptr), -1);
  EXPECT_EQ(m_writer.OpenImageFile(ImageJPEG, Utf16(Fixture("missing.jpg")).c_str()), -1);
  EXPECT_EQ(m_writer.OpenImageMem(ImageJPEG, nullptr, 10), -1);
  EXPECT_EQ(m_writer.OpenImageMem(ImageJPEG, Data(jpeg), 0), -1);
  EXPECT_EQ(m_writer.OpenImageMem(ImageJPEG, Data(jpeg), -5), -1);
  EXPECT_EQ(m_writer.GetXObjectCount(), 0);
  // the list goes on where it was
  EXPECT_EQ(OpenMem(jpeg), 0);
}

TEST_F(ImageTest, BytesBeforeTheStartOfImageStayOutOfAFileButNotOutOfABuffer) {
  // The length of 8 is given because the text contains a zero byte. FF 00 and FF E1 look like
  // markers, so the search has to look for FF D8 and not for the first FF.
  const std::string prefix = std::string("RIFF\xFF\x00\xFF\xE1", 8);
  const std::string jpeg = Gray();
  TempFolder folder;
  WriteFile(folder.File("prefixed.jpg"), prefix + jpeg);
  const int fromFile = m_writer.OpenImageFile(ImageJPEG, Utf16(folder.File("prefixed.jpg")).c_str());
  const int fromMemory = OpenMem(prefix + jpeg);
  ASSERT_EQ(fromFile, 0);
  ASSERT_EQ(fromMemory, 1);
  // The start offset of the file is 8, the length of the prefix, and its data begins there. The
  // buffer's data below still has the prefix in front.
  EXPECT_EQ(m_writer.GetXObjectAt(fromFile)->GetStartOffset(), static_cast<int>(prefix.size()));
  const CDataSource& fileData = m_writer.GetXObjectAt(fromFile)->GetData();
  const CDataSource& memoryData = m_writer.GetXObjectAt(fromMemory)->GetData();
  EXPECT_EQ(Bytes(fileData.GetData(), fileData.GetLength()), jpeg);
  EXPECT_EQ(Bytes(memoryData.GetData(), memoryData.GetLength()), prefix + jpeg);
}

TEST_F(ImageTest, ImagesAndFormsShareOneNumbering) {
  EXPECT_EQ(OpenMem(Gray()), 0);
  const int form = m_writer.BeginFormXObject(100, 50);
  EXPECT_EQ(form, 1);
  // While a form is being recorded, neither a second form nor a ready-made one can be started.
  // Both answer -1 and take no number, so the next image gets 2.
  EXPECT_EQ(m_writer.BeginFormXObject(10, 10), -1);
  EXPECT_EQ(m_writer.AddFormXObjectData(reinterpret_cast<const unsigned char*>("0 0 m\n"), 10, 10), -1);
  m_writer.EndFormXObject(form);
  EXPECT_EQ(OpenMem(RgbBaseline()), 2);
  // With no recording open, the same call makes a complete form at once and returns its id.
  EXPECT_EQ(m_writer.AddFormXObjectData(reinterpret_cast<const unsigned char*>("0 0 10 10 re f\n"), 10, 10), 3);
  EXPECT_EQ(m_writer.GetXObjectCount(), 4);
  EXPECT_EQ(m_writer.GetXObjectAt(3)->GetKind(), CPDFXObject::KindForm);
  // Ids run from 0 to the count less one, so 4 is the first one past the end.
  EXPECT_EQ(m_writer.GetXObjectAt(4), nullptr);
}

TEST_F(ImageTest, PlacingAnUnknownIdOrAtScaleZeroDrawsNothing) {
  const int id = OpenMem(Gray());
  m_writer.CreateNewPage(200, 200, false);
  CStreamData* stream = m_writer.GetContentsStream();
  // An id past the end, a negative id, a zero scale and a negative scale. The first element names
  // std::pair so that the type of the whole list can be deduced from it.
  for (const auto& [placed, scale] : {std::pair{id + 1, 1.0f}, {-1, 1.0f}, {id, 0.0f}, {id, -2.0f}}) {
    m_writer.PlaceImage(placed, 10, 10, scale);
  }
  EXPECT_EQ(stream->GetLength(), 0);
  CPDFPage* page = m_writer.GetActivePage();
  Close();
  // A refused placement must not enter the image into the page's resources either, nor add an
  // image entry to its ProcSet.
  EXPECT_EQ(ObjectOf(page->GetResources()).find("/XObject"), std::string::npos);
  EXPECT_NE(ObjectOf(page->GetResources()).find("/ProcSet[/PDF]\n"), std::string::npos);
}

TEST_F(ImageTest, AFormRecordsDrawingFontsAndImagesInItsOwnResources) {
  const int image = OpenMem(RgbBaseline());
  // The page is open before the form begins. Until EndFormXObject the drawing calls go to the
  // form, which is why the page's stream at the end holds nothing but the one placement.
  m_writer.CreateNewPage(300, 300, false);
  const int form = m_writer.BeginFormXObject(100, 50);
  m_writer.Rect(0, 0, 100, 50);
  m_writer.Stroke();
  // Called during a recording and without a size, this appends raw operators to the open form,
  // here between the drawing and the text.
  m_writer.AddFormXObjectData(reinterpret_cast<const unsigned char*>("% raw\n"));
  const int font = m_writer.FindFont("Helvetica", nullptr, 10, 400, false, true);
  ASSERT_NE(font, -1);
  m_writer.SetTextAt(5, 5, "Logo");
  m_writer.PlaceImage(image, 60, 5, 0.25f);
  m_writer.PlaceImage(form, 0, 0, 1);  // a form cannot hold itself
  EXPECT_EQ(m_writer.GetFormXObjectFontCount(form), 1);
  // An id that belongs to an image and not to a form answers -1, which differs from the 0 for a
  // form that is no longer recorded.
  EXPECT_EQ(m_writer.GetFormXObjectFontCount(image), -1);
  EXPECT_STREQ(m_writer.GetFormXObjectFontNameAt(form, 0), "Helvetica");
  EXPECT_EQ(m_writer.GetFormXObjectFontNameAt(form, 1), nullptr);
  float width = 0, height = 0;
  const unsigned char* recorded = m_writer.GetFormXObjectData(form, width, height);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 50);
  // Copied up to the first zero byte, so the recorded data must end in one. The copy is needed
  // because the data can no longer be asked for once recording ends; it is compared with the
  // written stream further down.
  const std::string text(reinterpret_cast<const char*>(recorded));
  EXPECT_NE(text.find("0.000000 0.000000 100.000000 50.000000 re\nS\n% raw\n"), std::string::npos) << text;
  EXPECT_NE(text.find("(Logo) Tj\n"), std::string::npos) << text;
  EXPECT_NE(text.find("/I0 Do\n"), std::string::npos) << text;
  // The refused placement of the form in itself must leave no operator behind.
  EXPECT_EQ(text.find("/I1 Do\n"), std::string::npos) << text;
  m_writer.EndFormXObject(form);
  // recording over: the page is drawn on again, and the questions answer nothing
  EXPECT_EQ(m_writer.GetFormXObjectFontCount(form), 0);
  EXPECT_EQ(m_writer.GetFormXObjectFontNameAt(form, 0), nullptr);
  EXPECT_EQ(m_writer.GetFormXObjectData(form, width, height), nullptr);
  // The earlier call set the width to 100, so this shows that a call without an answer resets it.
  EXPECT_EQ(width, 0);
  EXPECT_EQ(m_writer.GetFormXObjectStream(), nullptr);
  m_writer.PlaceImage(form, 20, 30, 2);
  CPDFPage* page = m_writer.GetActivePage();
  Close();

  CPDFXObject* object = m_writer.GetXObjectAt(form);
  const std::string written = ObjectOf(object);
  EXPECT_NE(written.find("<<\n/Type/XObject\n/Subtype/Form\n/FormType 1\n/Matrix [1 0 0 1 0 0]\n/Resources " +
                         std::to_string(object->GetResources()->GetObjectID()) +
                         " 0 R\n/BBox [0 0 100.000000 50.000000]\n/Length "),
            std::string::npos)
      << written;
  EXPECT_EQ(StreamBody(written), text);
  const std::string resources = ObjectOf(object->GetResources());
  // Text comes from the word and ImageC from the RGB picture, both of which were drawn into the
  // form and not onto the page.
  EXPECT_NE(resources.find("/ProcSet[/PDF/Text/ImageC]\n/Font << \n/F0 "), std::string::npos) << resources;
  EXPECT_NE(resources.find("/XObject<<\n/I0 "), std::string::npos) << resources;
  const std::string pageResources = ObjectOf(page->GetResources());
  // The page lists the image as I0 as well as the form as I1, although its own stream draws only
  // I1.
  EXPECT_NE(pageResources.find("/XObject<<\n/I0 " + std::to_string(m_writer.GetXObjectAt(image)->GetObjectID()) +
                               " 0 R\n/I1 " + std::to_string(object->GetObjectID()) + " 0 R\n>>"),
            std::string::npos)
      << pageResources;
  const std::string pageStream = StreamBody(Object(page->GetObjectID() + 2));
  EXPECT_EQ(pageStream, "q\n2.000000 0.000000 0.000000 2.000000 20.000000 30.000000 cm\n/I1 Do\nQ\n");
}

TEST_F(ImageTest, SpotColoursOfAPageAndOfAFormRecordedOnItStayApart) {
  m_writer.CreateNewPage(100, 100, false);
  const int pageSpot = m_writer.MakeSpotColor("HKS 43");
  // A spot colour is chosen by the index that MakeSpotColor returned, passed as a float in place
  // of a colour component.
  m_writer.SetColor(PDFColorFill, PDFSpotColor, static_cast<float>(pageSpot), 1);
  CPDFPage* page = m_writer.GetActivePage();
  // The form starts while the page's spot colour is set, the moment at which the two lists could
  // get mixed.
  const int form = m_writer.BeginFormXObject(10, 10);
  const int formSpot = m_writer.MakeSpotColor("RAL 3020");
  m_writer.SetColor(PDFColorFill, PDFSpotColor, static_cast<float>(formSpot), 0.5f);
  m_writer.Rect(0, 0, 10, 10);
  m_writer.Fill();
  m_writer.EndFormXObject(form);
  m_writer.PlaceImage(form, 0, 0, 1);
  m_writer.EndPage();
  Close();
  // Builds the resource line for one colour space from its index and the object number it was
  // written under.
  const auto reference = [this](int number) {
    return "/CS" + std::to_string(number) + " " +
           std::to_string(m_writer.GetColorSpaceResources().GetAt(number)->GetObjectID()) + " 0 R\n";
  };
  const std::string pageResources = ObjectOf(page->GetResources());
  // The text runs from the opening of the dictionary to its ">>" with a single entry in between,
  // so an entry that belongs to the other side would break the match.
  EXPECT_NE(pageResources.find("/ColorSpace\n<<\n" + reference(pageSpot) + ">>"), std::string::npos) << pageResources;
  const std::string formResources = ObjectOf(m_writer.GetXObjectAt(form)->GetResources());
  EXPECT_NE(formResources.find("/ColorSpace\n<<\n" + reference(formSpot) + ">>"), std::string::npos) << formResources;
}

TEST_F(ImageTest, AFormLeftOpenIsWrittenAtTheClose) {
  m_writer.CreateNewPage(100, 100, false);
  const int form = m_writer.BeginFormXObject(10, 10);
  m_writer.Rect(0, 0, 10, 10);
  m_writer.EndFormXObject(form + 1);  // not the form being recorded: recording goes on
  EXPECT_NE(m_writer.GetFormXObjectStream(), nullptr);
  // Neither the form nor the page has been ended here, so closing the file has to finish both.
  Close();
  EXPECT_NE(ObjectOf(m_writer.GetXObjectAt(form)).find("/Subtype/Form"), std::string::npos);
}

TEST_F(ImageTest, WithCompressionFormsArePackedButJpegBodiesStayAsTheyAre) {
  m_writer.SetCompression(true);
  const std::string jpeg = Gray();
  const int image = OpenMem(jpeg);
  const std::string content = "0 0 10 10 re f\n";
  const int form = m_writer.AddFormXObjectData(reinterpret_cast<const unsigned char*>(content.c_str()), 10, 10);
  Close();
  const std::string imageObject = ObjectOf(m_writer.GetXObjectAt(image));
  // JPEG data is compressed already, so the image must not get a second filter even though
  // compression is on.
  EXPECT_EQ(imageObject.find("FlateDecode"), std::string::npos) << imageObject;
  EXPECT_EQ(StreamBody(imageObject), jpeg);
  const std::string formObject = ObjectOf(m_writer.GetXObjectAt(form));
  EXPECT_NE(formObject.find("/Filter /FlateDecode"), std::string::npos) << formObject;
  bool ok = false;
  // The unpacked stream must be exactly the operators put in, and ok tells apart a failed
  // unpacking from a wrong text.
  EXPECT_EQ(Inflate(StreamBody(formObject), content.size(), ok), content);
  EXPECT_TRUE(ok);
}

TEST_F(ImageTest, TheWatermarkImageLiesUnderEveryNewPage) {
  const std::string jpeg = Gray();
  m_writer.CreateNewPage(200, 200, false);
  // The first page is already open at this point and still gets the picture, as the check of
  // pages[0] shows.
  const int id = m_writer.CreateWaterMarkImage(ImageJPEG, Data(jpeg), Size(jpeg));
  ASSERT_EQ(id, 0);
  // At scale 1 the picture measures 300 x 200 from the corner at 0, 0, so it reaches beyond the
  // 200 units of the page's width and is not fitted to it.
  const std::string expected = "q\n300.000000 0.000000 0.000000 200.000000 0.000000 0.000000 cm\n/I0 Do\nQ\n";
  std::vector<CPDFPage*> pages = {m_writer.GetActivePage()};
  m_writer.CreateNewPage(200, 200, false);
  pages.push_back(m_writer.GetActivePage());
  // Something drawn by the test itself on the second page, so that the order of picture and
  // drawing can be checked.
  m_writer.Rect(1, 1, 2, 2);
  m_writer.SetWaterMarkImageOnOff(false);
  m_writer.CreateNewPage(200, 200, false);
  pages.push_back(m_writer.GetActivePage());
  Close();
  EXPECT_EQ(StreamBody(Object(pages[0]->GetObjectID() + 2)), expected);
  // A search backwards from position 0 can match only at the start, so the picture must come
  // before the rectangle and lie under it.
  EXPECT_EQ(StreamBody(Object(pages[1]->GetObjectID() + 2)).rfind(expected, 0), 0u);
  EXPECT_EQ(StreamBody(Object(pages[2]->GetObjectID() + 2)), "");
  // All pages refer to the same image; it is not stored again for each.
  EXPECT_EQ(m_writer.GetXObjectCount(), 1);
}

// A page with every fixture, as the page model lays out pictures; the tools read it back.
class ImagePage : public ::testing::Test {
 protected:
  // Writes to a real file, unlike ImageTest, because the outside tools take a path. The file is
  // closed here, before a test hands it to them.
  void SetUp() override {
    m_path = m_folder.File("images.pdf");
    COrvoPDFLib writer;
    CFileOutputStream output(Utf16(m_path).c_str());
    writer.SetOutputStream(&output);
    ASSERT_TRUE(writer.BeginOutput());
    writer.CreateNewPage(400, 300, false);
    const std::string cmyk = CmykAdobe();
    const int gray = writer.OpenImageFile(ImageJPEG, Utf16(Fixture("gray-300x200.jpg")).c_str());
    const int rgb = writer.OpenImageFile(ImageJPEG, Utf16(Fixture("rgb-baseline.jpg")).c_str());
    const int progressive = writer.OpenImageFile(ImageJPEG, Utf16(Fixture("rgb-progressive.jpg")).c_str());
    const int adobe = writer.OpenImageMem(ImageJPEG, Data(cmyk), Size(cmyk));
    // One comparison covers all four ids, so a refused picture shows up as -1 in its place.
    ASSERT_EQ(std::vector<int>({gray, rgb, progressive, adobe}), std::vector<int>({0, 1, 2, 3}));
    writer.PlaceImage(gray, 0, 150, 0.5f);     // 150 x 100 at the top left
    writer.PlaceImage(rgb, 200, 200, 1);       // 120 x 80 at the top right
    writer.PlaceImage(progressive, 200, 100, 1);
    writer.PlaceImage(adobe, 20, 20, 1.5f);    // 96 x 96 at the bottom left
    // a drawn picture: a red box with a word and the gray image small, placed twice
    const int form = writer.BeginFormXObject(60, 40);
    writer.SetColor(PDFColorFill, PDFRGB, 1, 0, 0);
    writer.Rect(0, 0, 60, 40);
    writer.Fill();
    // Back to black, or the word would be red on the red box.
    writer.SetColor(PDFColorFill, PDFGray, 0);
    ASSERT_NE(writer.FindFont("Helvetica", nullptr, 8, 400, false, true), -1);
    writer.SetTextAt(2, 30, "Logo");
    // At 0.05 the gray picture is 15 x 10 units and fits into the right part of the 60 x 40 form.
    writer.PlaceImage(gray, 30, 2, 0.05f);
    writer.EndFormXObject(form);
    writer.PlaceImage(form, 150, 20, 1);
    writer.PlaceImage(form, 150, 70, 0.5f);
    writer.EndPage();
    ASSERT_TRUE(writer.CloseFile());
  }

  TempFolder m_folder;
  std::string m_path;
};

TEST_F(ImagePage, QpdfFindsNothingAndPdfimagesListsEachJpeg) {
  if (!ToolAvailable("qpdf", "--version") || !ToolAvailable("pdfimages", "-v")) GTEST_SKIP() << "no qpdf or pdfimages";
  EXPECT_EQ(QpdfCheckProblems(m_path), "");
  int status = 0;
  const std::string list = RunTool({"pdfimages", "-list", m_path}, status);
  ASSERT_EQ(status, 0) << list;
  // page num type width height color comp bpc enc
  for (const char* row : {"image 300 200 gray 1 8 jpeg", "image 120 80 rgb 3 8 jpeg", "image 64 64 cmyk 4 8 jpeg"}) {
    // Runs of blanks shrink to one and leading ones are dropped, so the rows match whatever column
    // widths the tool chooses. The baseline and the progressive RGB picture give the same row; the
    // line count below tells whether both are there.
    std::string squeezed;
    for (const char c : list) {
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    }
    EXPECT_NE(squeezed.find(row), std::string::npos) << row << "\n" << list;
  }
  // two heading lines, the four images, and the gray one again for each placement of the form
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2 + 4 + 2) << list;
}

TEST_F(ImagePage, PdftoppmRendersTheColoursOfEachImage) {
  if (!ToolAvailable("pdftoppm", "-v")) GTEST_SKIP() << "pdftoppm is not installed";
  std::string log;
  const std::string ppm = RenderFirstPage(m_path, m_folder.File("page"), log);
  ASSERT_FALSE(ppm.empty()) << log;
  // y grows downwards in the picture: page y = 300 - row
  ExpectColor(PixelAt(ppm, 75, 100), 40, 40, 40, "gray square");
  // The picture is drawn at one pixel per unit. Row 140 is page y 160, near the lower left corner
  // of the gray image, which covers x 0 to 150 and y 150 to 250.
  ExpectColor(PixelAt(ppm, 10, 140), 205, 205, 205, "gray ground");
  ExpectColor(PixelAt(ppm, 220, 60), 220, 30, 30, "red bar");
  ExpectColor(PixelAt(ppm, 300, 60), 30, 40, 220, "blue bar");
  ExpectColor(PixelAt(ppm, 260, 160), 30, 180, 40, "green bar of the progressive file");
  // process cyan as the renderer converts it, not the dark red of its negative
  const Pixel cyan = PixelAt(ppm, 68, 232);
  // Bounds and not an exact colour, since how CMYK turns into RGB is up to the renderer. The pixel
  // is the middle of the 96 x 96 image that starts at 20, 20.
  EXPECT_LT(cyan.r, 60);
  EXPECT_GT(cyan.g, 140);
  EXPECT_GT(cyan.b, 200);
  ExpectColor(PixelAt(ppm, 25, 275), 255, 255, 255, "white around the cyan square");
  ExpectColor(PixelAt(ppm, 160, 265), 255, 0, 0, "the form's red box");
  // Page y is 75 here, inside the 30 x 20 copy placed at 150, 70. Ten units above its base would
  // be the edge of the box at full size in form units, so the point lies at 4, 10 of the form.
  ExpectColor(PixelAt(ppm, 152, 225), 255, 0, 0, "the form again at half its size");
  // The form ends at x 210, that is 150 plus its width of 60.
  ExpectColor(PixelAt(ppm, 215, 265), 255, 255, 255, "right of the form");
  // With the variable set, the finished PDF is copied to that path, as the temporary folder
  // belongs to the test.
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) orvoxmln::test::WriteFile(keep, ReadFile(m_path));
}

TEST(ImageFuzzReplay, KeptInputsAreReadWithoutFault) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Fixture("fuzz-image"))) {
    const std::string bytes = ReadFile(entry.path());
    // Adds the name of the input to the message of a failure within this round.
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_NO_THROW(orvopdf::RunImageFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ++replayed;
  }
  // An empty folder would otherwise pass without a single input having been read.
  EXPECT_GT(replayed, 0);
}

}  // namespace
