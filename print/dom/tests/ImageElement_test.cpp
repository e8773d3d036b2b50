/*
 * Checks how an image element gets its size and data from JPEG bytes, a JPEG on disk or an already
 * converted picture, and how copies share the data. Small builders assemble JPEG segments byte by
 * byte, so each case differs in just the field under test, and tables run many such inputs through
 * one loop. The JPEGs hold only the headers needed for the size, not a decodable picture. Opening
 * returns 1 or -1, and a failed open on a new image leaves it without size or data.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "print/dom/ImageElement.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Takes ints so that shifts, character literals and hex values can be mixed; each is reduced to
// one byte, as in 300 >> 8 = 1 and 300 & 0xFF = 44.
void Append(Bytes& bytes, std::initializer_list<int> values) {
  for (const int value : values) {
    bytes.push_back(static_cast<unsigned char>(value));
  }
}

void AppendText(Bytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// A JFIF APP0 segment; `extra` bytes (a thumbnail) make it longer than its fields.
Bytes App0(int units, int xDensity, int yDensity, int extra = 0) {
  Bytes bytes;
  // The length field counts itself but not the two marker bytes, so the segment without extra
  // takes 18 bytes. The truncation cases rely on that number.
  const int length = 16 + extra;
  Append(bytes, {0xFF, 0xE0, length >> 8, length & 0xFF, 'J', 'F', 'I', 'F', 0, 1, 2, units, xDensity >> 8,
                 xDensity & 0xFF, yDensity >> 8, yDensity & 0xFF, 0, 0});
  bytes.insert(bytes.end(), static_cast<std::size_t>(extra), 0xFF);  // looks like markers, is data
  return bytes;
}

// Height comes before width, as JPEG stores them. The length 17 is 8 bytes of fixed fields plus 3
// for each of the three components. The code picks the frame type, 0xC0 for baseline and 0xC2 for
// progressive.
Bytes Frame(int width, int height, int code = 0xC0) {
  Bytes bytes;
  Append(bytes, {0xFF, code, 0, 17, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 3});
  Append(bytes, {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  return bytes;
}

// Adds the start marker, then the segments in the given order, then a short scan and the end
// marker. The scan contains 0xFF 0x00, an escaped data byte and not a marker.
Bytes Jpeg(std::initializer_list<Bytes> segments) {
  Bytes bytes;
  Append(bytes, {0xFF, 0xD8});
  for (const Bytes& segment : segments) {
    bytes.insert(bytes.end(), segment.begin(), segment.end());
  }
  Append(bytes, {0xFF, 0xDA, 0, 2, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD9});
  return bytes;
}

// Works on its own copy, so the full data can be cut at several places.
Bytes Cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

Bytes Prefixed(const std::string& prefix, const Bytes& rest) {
  Bytes bytes(prefix.begin(), prefix.end());
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// A target of 0 means none is asked for. The last two fields are the expected size in points.
struct SizeCase {
  const char* name;
  Bytes data;
  float scale;
  float targetWidth;
  float targetHeight;
  float width;
  float height;
};

// The size in points is pixels * 72 / dpi * scale: 600 pixels at 300 dpi give 144. A target width
// or height then shrinks or enlarges both sides in proportion, so width 72 makes 144 x 72 into 72
// x 36. If both targets are set, the width decides.
TEST(JpegImage, SizeFromPixelsResolutionAndTargets) {
  const Bytes dpi300 = Jpeg({App0(1, 300, 300), Frame(600, 300)});
  // Two markers that have no length field; reading one after them would send the parser to a wrong
  // place.
  const Bytes rst = {0xFF, 0xD0, 0xFF, 0x01};
  // Length 6 is the two length bytes plus the four letters.
  Bytes comment = {0xFF, 0xFE, 0, 6};
  AppendText(comment, "Test");
  // Densities per centimetre are multiplied by 2.54, so 118 becomes 299.72 dpi. A missing or zero
  // density makes one pixel one point. Densities that differ between x and y do so too, and there
  // the target width is ignored as well: 600 x 300 stays despite a target of 72.
  const SizeCase cases[] = {
      {"300 dpi", dpi300, 1, 0, 0, 144, 72},
      {"target width", dpi300, 1, 72, 0, 72, 36},
      {"target height at its own size", dpi300, 1, 0, 72, 144, 72},
      {"target height", dpi300, 1, 0, 36, 72, 36},
      {"width wins", dpi300, 1, 72, 300, 72, 36},
      {"scale", dpi300, 2, 0, 0, 288, 144},
      {"dots per centimetre", Jpeg({App0(2, 118, 118), Frame(600, 300)}), 1, 0, 0, 600 * 72 / 299.72f,
       300 * 72 / 299.72f},
      {"differing densities", Jpeg({App0(1, 300, 150), Frame(600, 300)}), 1, 72, 0, 600, 300},
      {"no JFIF", Jpeg({Frame(600, 300)}), 1, 0, 0, 600, 300},
      {"no JFIF, target width", Jpeg({Frame(600, 300)}), 1, 300, 0, 300, 150},
      {"density 0", Jpeg({App0(1, 0, 0), Frame(600, 300)}), 1, 0, 0, 600, 300},
      {"thumbnail in APP0", Jpeg({App0(1, 300, 300, 12), Frame(600, 300)}), 1, 0, 0, 144, 72},
      {"progressive", Jpeg({App0(1, 300, 300), Frame(600, 300, 0xC2)}), 1, 0, 0, 144, 72},
      {"markers without length and fill", Jpeg({App0(1, 300, 300), rst, {0xFF, 0xFF}, comment, Frame(600, 300)}), 1,
       0, 0, 144, 72},
      {"bytes before the start", Prefixed("abc\xFF\x10", dpi300), 1, 0, 0, 144, 72},
  };
  for (const SizeCase& c : cases) {
    IDOMImage image;
    ASSERT_EQ(image.OpenImageMem(c.data.data(), static_cast<int>(c.data.size()), c.scale, c.targetWidth,
                                 c.targetHeight),
              1)
        << c.name;
    EXPECT_NEAR(image.GetDirection().GetWidth(), c.width, 0.001) << c.name;
    EXPECT_NEAR(image.GetDirection().GetHeight(), c.height, 0.001) << c.name;
    // The whole input is kept, including any bytes before the start marker.
    EXPECT_EQ(image.GetImageDataLength(), static_cast<int>(c.data.size())) << c.name;
    ASSERT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(std::memcmp(image.GetImageData(), c.data.data(), c.data.size()), 0) << c.name;
    EXPECT_NE(image.GetImageData(), c.data.data()) << c.name;  // a copy
    EXPECT_FALSE(image.GetPDFXObject());
  }
}

struct FailureCase {
  const char* name;
  Bytes data;
};

// Every refusal must leave the element as it was created, with no size and no data, so nothing
// half read can be drawn.
TEST(JpegImage, UnreadableDataIsRefused) {
  const Bytes good = Jpeg({App0(1, 300, 300), Frame(600, 300)});
  // The cuts count segments: 2 bytes for the start marker, 18 for APP0, then 6 of the frame
  // header, which end before the width. The first case contains 0xFF bytes but no start marker. A
  // length below 2 cannot even cover its own field and must not move the parser backwards or leave
  // it in place.
  const FailureCase cases[] = {
      {"no start of image", Bytes{'G', 'I', 'F', '8', 0xFF, 0xD9, 0xFF, 0xC0}},
      {"ends inside APP0", Cut(good, 10)},
      {"ends inside the frame header", Cut(good, 2 + 18 + 6)},
      {"ends before a frame", Cut(good, 2 + 18)},
      {"end of image before a frame", Jpeg({App0(1, 300, 300)})},
      {"width 0", Jpeg({Frame(0, 300)})},
      {"height 0", Jpeg({Frame(600, 0)})},
      {"segment length below 2", Jpeg({Bytes{0xFF, 0xE1, 0, 1}, Frame(600, 300)})},
      {"segment longer than the data", Jpeg({Bytes{0xFF, 0xE1, 0xFF, 0xFF, 1, 2, 3}, Frame(600, 300)})},
  };
  for (const FailureCase& c : cases) {
    IDOMImage image;
    EXPECT_EQ(image.OpenImageMem(c.data.data(), static_cast<int>(c.data.size()), 1, 0, 0), -1) << c.name;
    EXPECT_TRUE(image.GetDirection().IsNull()) << c.name;
    EXPECT_EQ(image.GetImageData(), nullptr) << c.name;
  }
  IDOMImage image;
  EXPECT_EQ(image.OpenImageMem(nullptr, 10, 1, 0, 0), -1);
  EXPECT_EQ(image.OpenImageMem(good.data(), 0, 1, 0, 0), -1);
}

// A folder of the test's own under TMPDIR, removed with all it holds: the cases and the whole
// test program may run at the same time.
class ScratchFolder {
 public:
  ScratchFolder() {
    // mkdtemp replaces the six X in place, so the string has to be writable and holds the real
    // path afterwards.
    std::string pattern = ::testing::TempDir() + "dom-images-XXXXXX";
    if (::mkdtemp(pattern.data())) m_path = pattern;
    EXPECT_FALSE(m_path.empty()) << pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  // A copy would remove the folder while the first object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::u16string File(const char* name, const Bytes& bytes) const {
    const std::string path = m_path + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
    // Widens each char on its own, which is right only for ASCII paths.
    return std::u16string(path.begin(), path.end());
  }

 private:
  std::string m_path;
};

TEST(JpegImage, FromAFileKeepsTheNameAndReadsOnlyTheHeader) {
  const ScratchFolder folder;
  const std::u16string path = folder.File("dom-300dpi.jpg", Jpeg({App0(1, 300, 300), Frame(600, 300)}));
  IDOMImage image;
  ASSERT_EQ(image.OpenImageFile(path.c_str(), 0.5f), 1);
  // The scaling combines the caller's factor with the resolution: 0.5 * 72 / 300 = 0.12, and 600 *
  // 0.12 = 72.
  EXPECT_FLOAT_EQ(image.GetScaling(), 0.12f);
  EXPECT_FLOAT_EQ(image.GetDirection().GetWidth(), 72);
  EXPECT_FLOAT_EQ(image.GetDirection().GetHeight(), 36);
  EXPECT_EQ(std::u16string(image.GetFilename()), path);
  // An image from disk keeps just its name; no block is loaded into memory.
  EXPECT_EQ(image.GetImageData(), nullptr);

  const std::u16string differing = folder.File("dom-differing.jpg", Jpeg({App0(1, 300, 96), Frame(600, 300)}));
  ASSERT_EQ(image.OpenImageFile(differing.c_str(), 0.5f), 1);
  // With differing densities the caller's factor 0.5 is dropped too, so the size is the bare pixel
  // count.
  EXPECT_EQ(image.GetScaling(), 1);
  EXPECT_EQ(image.GetDirection().GetWidth(), 600);

  // Nine bytes are the start marker and seven of the frame: the height is there, the width is not.
  const std::u16string truncated = folder.File("dom-truncated.jpg", Cut(Jpeg({Frame(600, 300)}), 9));
  IDOMImage failed;
  EXPECT_EQ(failed.OpenImageFile(truncated.c_str(), 1), -1);
  EXPECT_EQ(failed.OpenImageFile(u"/nonexistent/folder/bild.jpg", 1), -1);
  EXPECT_EQ(failed.OpenImageFile(u"", 1), -1);
  EXPECT_EQ(failed.OpenImageFile(nullptr, 1), -1);
  // A failed open does not store the name, so an empty name goes along with the missing size.
  EXPECT_EQ(std::u16string(failed.GetFilename()), u"");
  EXPECT_TRUE(failed.GetDirection().IsNull());
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The layout is a tag, width, height, comma-separated font names and a data length, each closed by
// a separator, then the data. Length 5 takes "q 1 Q" and leaves the trailing text out.
TEST(ConvertedPicture, ReadsSizeFontsAndDrawingData) {
  const Bytes data = Text("EMF|100|50|Arial,Times|5|q 1 Qtrailing");
  IDOMImage image;
  ASSERT_EQ(image.OpenImagePDFXObject(data.data(), static_cast<int>(data.size()), 2, 0, 0), 1);
  EXPECT_EQ(image.GetDirection().GetWidth(), 200);
  EXPECT_EQ(image.GetDirection().GetHeight(), 100);
  EXPECT_EQ(image.GetScaling(), 2);
  ASSERT_EQ(image.GetXObjectFontNameCount(), 2);
  EXPECT_EQ(std::u16string(image.GetXObjectFontNameAt(0)), u"Arial");
  EXPECT_EQ(std::u16string(image.GetXObjectFontNameAt(1)), u"Times");
  EXPECT_EQ(image.GetXObjectFontNameAt(2), nullptr);
  ASSERT_EQ(image.GetImageDataLength(), 5);
  // The terminator is added behind the data and is not part of the reported length of 5.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetImageData())), "q 1 Q");  // zero-terminated
  EXPECT_TRUE(image.GetPDFXObject());
}

struct EmfCase {
  const char* text;
  int length;  // of the data handed over; -1 for the whole text
  int result;
  int fonts;
  int dataLength;
  float width;
};

// All five separators and the announced data must lie within the given length; otherwise the open
// fails and the image keeps no fonts, data or flag. An empty font list and a data length of 0 are
// valid.
TEST(ConvertedPicture, FieldsMustLieInsideTheData) {
  // "A,,B" gives three names, the middle one empty. Length 16 ends right after the fourth
  // separator, at index 15, although the text itself goes on to a fifth at index 17.
  const EmfCase cases[] = {
      {"EMF|10|20||0|", -1, 1, 0, 0, 10},
      {"EMF|10.5|2|A,,B|1|x", -1, 1, 3, 1, 10.5f},  // a point whatever the locale
      {"EMF|10|20|Arial|5", -1, -1, 0, 0, 0},        // four separators
      {"EMF|10|20|Arial|3|abc", 16, -1, 0, 0, 0},     // the fifth one lies beyond the length
      {"EMF|10|20|Arial|9|abc", -1, -1, 0, 0, 0},     // length runs past the data
      {"EMF|10|20|Arial|-3|abc", -1, -1, 0, 0, 0},
      {"WMF|10|20|Arial|3|abc", -1, -1, 0, 0, 0},
      {"EMF", -1, -1, 0, 0, 0},
  };
  for (const EmfCase& c : cases) {
    const Bytes data = Text(c.text);
    IDOMImage image;
    const int length = c.length < 0 ? static_cast<int>(data.size()) : c.length;
    EXPECT_EQ(image.OpenImagePDFXObject(data.data(), length, 1, 0, 0), c.result) << c.text;
    EXPECT_EQ(image.GetXObjectFontNameCount(), c.fonts) << c.text;
    EXPECT_EQ(image.GetImageDataLength(), c.dataLength) << c.text;
    EXPECT_EQ(image.GetPDFXObject(), c.result == 1) << c.text;
    EXPECT_EQ(image.GetDirection().GetWidth(), c.width) << c.text;
  }
  IDOMImage image;
  EXPECT_EQ(image.OpenImagePDFXObject(nullptr, 5, 1, 0, 0), -1);
}

TEST(ImageBlock, CopiesShareOneBlockFreedWithTheLastHolder) {
  const Bytes data = Jpeg({App0(1, 300, 300), Frame(600, 300)});
  // A weak pointer watches the block without being a holder, so use_count gives the number of
  // images sharing it.
  std::weak_ptr<unsigned char[]> block;
  {
    auto original = std::make_unique<IDOMImage>();
    ASSERT_EQ(original->OpenImageMem(data.data(), static_cast<int>(data.size()), 1, 0, 0), 1);
    original->SetPosition({10, 20});
    block = original->GetImageBlock();
    IDOMImage copy;
    // Assignment shares the block instead of copying the bytes: the pointers are equal and the
    // count is 2.
    copy = *original;
    EXPECT_EQ(copy.GetImageData(), original->GetImageData());
    EXPECT_EQ(copy.GetImageDataLength(), original->GetImageDataLength());
    EXPECT_EQ(copy.GetScaling(), original->GetScaling());
    EXPECT_EQ(copy.GetPosition().GetHeight(), 20);
    EXPECT_EQ(block.use_count(), 2);
    original.reset();
    EXPECT_EQ(block.use_count(), 1);
    EXPECT_EQ(copy.GetImageData()[0], 0xFF);  // still readable after the first holder went
  }
  EXPECT_TRUE(block.expired());

  IDOMImage reopened;
  ASSERT_EQ(reopened.OpenImageMem(data.data(), static_cast<int>(data.size()), 1, 0, 0), 1);
  block = reopened.GetImageBlock();
  // Opening again must drop the old block even though the same bytes are read; nothing else holds
  // it here.
  ASSERT_EQ(reopened.OpenImageMem(data.data(), static_cast<int>(data.size()), 1, 0, 0), 1);
  EXPECT_TRUE(block.expired());  // the previous block is released
}

TEST(ImageBlock, ACopyOfAConvertedPictureStaysOne) {
  const Bytes data = Text("EMF|10|20|Arial|3|abc");
  IDOMImage original;
  ASSERT_EQ(original.OpenImagePDFXObject(data.data(), static_cast<int>(data.size()), 1, 0, 0), 1);
  IDOMImage copy;
  copy = original;
  // Image assignment carries the flag and font names along, unlike the plain element's assignment,
  // which leaves the flag out. Without the flag a copy would pass for a JPEG.
  EXPECT_TRUE(copy.GetPDFXObject());
  ASSERT_EQ(copy.GetXObjectFontNameCount(), 1);
  EXPECT_EQ(std::u16string(copy.GetXObjectFontNameAt(0)), u"Arial");
  EXPECT_EQ(copy.GetImageData(), original.GetImageData());
}

TEST(ImageFormatter, WrapsTheImageInAContainerOfItsExtent) {
  const Bytes data = Jpeg({App0(1, 300, 300), Frame(600, 300)});
  // Target width 72 halves the natural 144 x 72, and the container takes over the resulting size.
  std::unique_ptr<IDOMContainer> fromMem =
      CImageFormatter::CreateImageFromMem(data.data(), static_cast<int>(data.size()), 1, 72, 0);
  ASSERT_EQ(fromMem->GetCount(), 1);
  const auto* image = dynamic_cast<const IDOMImage*>(fromMem->GetElementAt(0));
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(fromMem->GetDirection().GetWidth(), 72);
  EXPECT_FLOAT_EQ(fromMem->GetDirection().GetHeight(), 36);

  const Bytes emf = Text("EMF|100|50|Arial,Times|5|q 1 Q");
  std::unique_ptr<IDOMContainer> picture =
      CImageFormatter::CreateImagePDFXObject(emf.data(), static_cast<int>(emf.size()), 2, 0, 0);
  EXPECT_EQ(picture->GetDirection().GetWidth(), 200);
  // The flag is on the image inside; the container only supplies the extent.
  EXPECT_TRUE(picture->GetElementAt(0)->GetPDFXObject());

  const ScratchFolder folder;
  const std::u16string path = folder.File("dom-factory.jpg", data);
  std::unique_ptr<IDOMContainer> fromFile = CImageFormatter::CreateImageFromFile(path.c_str(), 1);
  EXPECT_FLOAT_EQ(fromFile->GetDirection().GetWidth(), 144);

  // An unreadable image still gives a container with one image in it and not null, so a caller
  // recognises the failure by the null size.
  std::unique_ptr<IDOMContainer> unreadable = CImageFormatter::CreateImageFromFile(u"/nonexistent.jpg", 1);
  ASSERT_EQ(unreadable->GetCount(), 1);
  EXPECT_NE(dynamic_cast<const IDOMImage*>(unreadable->GetElementAt(0)), nullptr);
  EXPECT_TRUE(unreadable->GetDirection().IsNull());
}

}  // namespace
