/*
 * Reads the size and resolution of a JPEG picture, or the fields of an already converted one, and
 * stores what the page writer later needs to draw it. Both JPEG loaders put a ByteSource over
 * their data and pass it to ScanJpegHeader, which stops at the frame header and decodes no pixels.
 * Each loader finishes its checks before it touches a member, so a failed load leaves the element
 * as it was. A successful load sets the scaling, the extent, the source and the converted flag
 * together, since these describe one picture and the writer chooses its path by them.
 */
#include "print/dom/ImageElement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "print/dom/ContainerWrap.h"
#include "print/report/Conversions.h"

namespace {

// The header scan reads one byte at a time, from a file or from memory; -1 at the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual int Next() = 0;
};

// Borrows the open file: OpenImageFile closes it after the scan, and the source must not be used
// beyond that.
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : m_file(file) {}
  int Next() override { return std::fgetc(m_file); }

 private:
  std::FILE* m_file;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const unsigned char* data, int length) : m_cursor(data), m_end(data + length) {}
  int Next() override { return m_cursor < m_end ? *m_cursor++ : -1; }

 private:
  const unsigned char* m_cursor;
  const unsigned char* m_end;
};

struct JpegHeader {
  int width = 0;
  int height = 0;
  // Dots per inch; 72 when the picture names no resolution.
  float xDensity = 72;
  float yDensity = 72;
};

// High byte first, as JPEG stores its numbers: 0x01 0x2C gives 300. On a short read the value is
// left as it was.
bool ReadTwoBytes(ByteSource& source, int& value) {
  const int high = source.Next();
  const int low = high < 0 ? -1 : source.Next();
  if (low < 0) {
    return false;
  }
  value = high << 8 | low;
  return true;
}

bool Skip(ByteSource& source, int count) {
  for (int i = 0; i < count; ++i) {
    if (source.Next() < 0) {
      return false;
    }
  }
  return true;
}

// The byte after a run of 0xFF bytes; -1 at the end.
int AfterFillBytes(ByteSource& source) {
  int c = source.Next();
  while (c == 0xFF) {
    c = source.Next();
  }
  return c;
}

// The resolution from a JFIF APP0 segment of `length` bytes (its length field counted); the rest of
// a longer segment is skipped by its length.
bool ReadApp0(ByteSource& source, int length, JpegHeader& header) {
  constexpr int kJfifFields = 12;  // "JFIF", 0, version (2), units, densities (2 x 2)
  unsigned char fields[kJfifFields] = {};
  // The length field counts its own two bytes, and the caller has already refused lengths below 2,
  // so the payload cannot be negative.
  const int payload = length - 2;
  const int read = std::min(payload, kJfifFields);
  for (int i = 0; i < read; ++i) {
    const int c = source.Next();
    if (c < 0) {
      return false;
    }
    fields[i] = static_cast<unsigned char>(c);
  }
  if (!Skip(source, payload - read)) {
    return false;
  }
  // Another kind of APP0 segment, or one too short, is no error: it has been consumed whole, so
  // the scan can go on at the next marker with the densities unchanged.
  if (read < kJfifFields || std::memcmp(fields, "JFIF", 4) != 0) {
    return true;
  }
  float x = static_cast<float>(fields[8] << 8 | fields[9]);
  float y = static_cast<float>(fields[10] << 8 | fields[11]);
  if (fields[7] == 2) {  // dots per centimetre
    x *= 2.54f;
    y *= 2.54f;
  }
  // Without a density the picture has no resolution: one point per pixel.
  if (x == 0 || y == 0) {
    x = y = 72;
  }
  header.xDensity = x;
  header.yDensity = y;
  return true;
}

// Pixel size from the frame header, resolution from the JFIF header. False when the data holds no
// start-of-image marker, ends inside a segment or gives a width or height of 0.
bool ScanJpegHeader(ByteSource& source, JpegHeader& header) {
  for (;;) {
    int c = source.Next();
    if (c < 0) {
      return false;
    }
    // Bytes before the start-of-image marker are passed over, so a picture with leading foreign
    // bytes still loads.
    if (c == 0xFF) {
      c = AfterFillBytes(source);
      if (c == 0xD8) {
        break;
      }
      if (c < 0) {
        return false;
      }
    }
  }
  // From here each round finds the next marker and consumes its segment by length, so bytes inside
  // a segment, such as an embedded thumbnail's frame header, are not taken for markers.
  for (;;) {
    int c = source.Next();
    while (c >= 0 && c != 0xFF) {
      c = source.Next();
    }
    c = c < 0 ? c : AfterFillBytes(source);
    if (c < 0) {
      return false;
    }
    if (c == 0x00) {
      continue;  // an escaped 0xFF byte, no marker
    }
    if (c == 0xD9) {
      break;
    }
    // A frame header holds its length, one byte of sample precision, height, width and the number
    // of components; height comes before width.
    if (c == 0xC0 || c == 0xC1 || c == 0xC2 || c == 0xCA) {
      int length = 0;
      int height = 0;
      int width = 0;
      if (!ReadTwoBytes(source, length) || source.Next() < 0 || !ReadTwoBytes(source, height) ||
          !ReadTwoBytes(source, width) || source.Next() < 0) {
        return false;
      }
      header.width = width;
      header.height = height;
      // The scan ends here, so a JFIF segment counts only when it stands before the frame header.
      break;
    }
    // These markers stand alone, with no length field behind them; reading one would swallow the
    // bytes of the next marker.
    if (c == 0xD8 || c == 0x01 || (c >= 0xD0 && c <= 0xD7)) {
      continue;
    }
    int length = 0;
    if (!ReadTwoBytes(source, length) || length < 2) {
      return false;
    }
    if (c == 0xE0 ? !ReadApp0(source, length, header) : !Skip(source, length - 2)) {
      return false;
    }
  }
  return header.width > 0 && header.height > 0;
}

std::u16string Widen(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  return text;
}

std::shared_ptr<unsigned char[]> CopyBlock(const unsigned char* data, int length, int size) {
  std::shared_ptr<unsigned char[]> block(new unsigned char[static_cast<std::size_t>(size)]());
  std::memcpy(block.get(), data, static_cast<std::size_t>(length));
  return block;
}

}  // namespace

IDOMImage::IDOMImage() = default;

IDOMImage::~IDOMImage() = default;

IDOMImage& IDOMImage::operator=(const IDOMImage& source) {
  if (this == &source) {
    return *this;
  }
  IDOMGraphicalElement::operator=(source);
  m_fileName = source.m_fileName;
  m_scaling = source.m_scaling;
  m_length = source.m_length;
  // Only the pointer is shared. The writer keys its images by this address, so copies of one
  // picture lead to one stored image in the PDF.
  m_block = source.m_block;
  // A converted picture's copy must stay one: its drawing data names its fonts by place.
  SetPDFXObject(source.GetPDFXObject());
  m_fontNames = source.m_fontNames;
  return *this;
}

int IDOMImage::OpenImageFile(const char16_t* fileName, float scale) {
  if (fileName == nullptr || *fileName == 0) {
    return -1;
  }
  std::FILE* file = platform::OpenFile(fileName, u"rb");
  if (file == nullptr) {
    return -1;
  }
  JpegHeader header;
  FileSource source(file);
  const bool read = ScanJpegHeader(source, header);
  std::fclose(file);
  if (!read) {
    return -1;
  }
  // Points per pixel: 600 pixels at 300 dpi with scale 1 give 72 / 300 = 0.24 and a width of 144
  // points. Differing densities give one point per pixel instead.
  m_scaling = header.xDensity != header.yDensity ? 1 : 72 / std::fabs(header.xDensity) * scale;
  SetDirection({static_cast<float>(header.width) * m_scaling, static_cast<float>(header.height) * m_scaling});
  m_fileName = fileName;
  // The writer looks at the file name first and at the block after it, so each loader clears the
  // source it does not use.
  m_block.reset();
  m_length = 0;
  m_fontNames.clear();
  SetPDFXObject(false);
  return 1;
}

int IDOMImage::OpenImageMem(const unsigned char* data, int length, float scale, float targetWidth,
                            float targetHeight) {
  if (data == nullptr || length <= 0) {
    return -1;
  }
  JpegHeader header;
  MemorySource source(data, length);
  if (!ScanJpegHeader(source, header)) {
    return -1;
  }
  const float dpi = std::fabs(header.xDensity);
  const float width = static_cast<float>(header.width);
  const float height = static_cast<float>(header.height);
  // The factor from natural to wanted size, 1 without a target: 600 pixels at 300 dpi are 144
  // points, so a target width of 72 gives 0.5, a scaling of 0.12 and an extent 72 points wide.
  const float sx = targetWidth > 0 ? targetWidth / (width / dpi * 72) : 1;
  const float sy = targetHeight > 0 ? targetHeight / (height / dpi * 72) : 1;
  if (header.xDensity != header.yDensity) {
    m_scaling = 1;
  } else if (sx != 1) {
    m_scaling = 72 / dpi * sx;
  } else if (sy != 1) {
    m_scaling = 72 / dpi * sy;
  } else {
    m_scaling = 72 / dpi * scale;
  }
  SetDirection({width * m_scaling, height * m_scaling});
  m_block = CopyBlock(data, length, length);
  m_length = length;
  m_fileName.clear();
  m_fontNames.clear();
  SetPDFXObject(false);
  return 1;
}

int IDOMImage::OpenImagePDFXObject(const unsigned char* data, int length, float scale, float /*width*/,
                                   float /*height*/) {
  constexpr std::string_view kTag = "EMF|";
  if (data == nullptr || length < static_cast<int>(kTag.size())) {
    return -1;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  if (!text.starts_with(kTag)) {
    return -1;
  }
  // "EMF", width, height, font names, length: five fields, each closed by a "|" inside the data.
  std::string_view fields[5];
  std::size_t start = 0;
  // In "EMF|200|100|Arial|3|q Q" the drawing data starts behind the fifth bar, at offset 20, and
  // is three bytes long; it may hold bars of its own.
  for (std::string_view& field : fields) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) {
      return -1;
    }
    field = text.substr(start, bar - start);
    start = bar + 1;
  }
  const int drawingLength = StringToInt(Widen(fields[4]).c_str());
  if (drawingLength < 0 || static_cast<std::size_t>(drawingLength) > text.size() - start) {
    return -1;
  }
  std::vector<std::u16string> fontNames;
  // An empty name between two commas keeps its place, because the drawing data refers to fonts by
  // position: in "A,,B" the name B stays number 2.
  for (std::string_view names = fields[3]; !names.empty();) {
    const std::size_t comma = names.find(',');
    fontNames.push_back(Widen(names.substr(0, comma)));
    if (comma == std::string_view::npos) {
      break;
    }
    names.remove_prefix(comma + 1);
  }
  m_scaling = scale;
  SetDirection({StringToFiniteFloat(Widen(fields[1]).c_str()) * scale,
                StringToFiniteFloat(Widen(fields[2]).c_str()) * scale});
  m_fontNames = std::move(fontNames);
  m_block = CopyBlock(data + start, drawingLength, drawingLength + 1);
  m_length = drawingLength;
  m_fileName.clear();
  SetPDFXObject(true);
  return 1;
}

void IDOMImage::Scale(float factor) {
  // Scaling and extent change by the same factor, so dividing the extent by the scaling still
  // gives the picture's unscaled size, which MakePictureForm relies on.
  m_scaling *= factor;
  DOMDimension& extent = GetDirection();
  extent = DOMDimension(extent.GetWidth() * factor, extent.GetHeight() * factor);
}

const char16_t* IDOMImage::GetXObjectFontNameAt(int index) const {
  if (index < 0 || index >= GetXObjectFontNameCount()) {
    return nullptr;
  }
  return m_fontNames[static_cast<std::size_t>(index)].c_str();
}

std::unique_ptr<IDOMContainer> CImageFormatter::CreateImageFromFile(const char16_t* fileName, float scale) {
  auto image = std::make_unique<IDOMImage>();
  image->OpenImageFile(fileName, scale);
  return WrapInContainer(std::move(image));
}

std::unique_ptr<IDOMContainer> CImageFormatter::CreateImageFromMem(const unsigned char* data, int length, float scale,
                                                                   float targetWidth, float targetHeight) {
  auto image = std::make_unique<IDOMImage>();
  image->OpenImageMem(data, length, scale, targetWidth, targetHeight);
  return WrapInContainer(std::move(image));
}

std::unique_ptr<IDOMContainer> CImageFormatter::CreateImagePDFXObject(const unsigned char* data, int length,
                                                                      float scale, float width, float height) {
  auto image = std::make_unique<IDOMImage>();
  image->OpenImagePDFXObject(data, length, scale, width, height);
  return WrapInContainer(std::move(image));
}
