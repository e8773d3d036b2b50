#include "print/pdf/PDFXObject.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/files.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFPage.h"
#include "print/pdf/StreamData.h"

namespace {

constexpr int kEnd = -1;
constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kAdobeSegment = 0xEE;  // APP14
constexpr std::string_view kAdobeTag = "Adobe";
constexpr int kChunkSize = 1024;

// A JPEG held in memory.
class MemorySource {
 public:
  MemorySource(const unsigned char* data, long length) : m_data(data), m_length(length) {}
  int Next() { return m_position < m_length ? m_data[m_position++] : kEnd; }
  long Position() const { return m_position; }
  bool SeekTo(long position) {
    if (position < 0 || position > m_length) return false;
    m_position = position;
    return true;
  }

 private:
  const unsigned char* m_data;
  long m_length;
  long m_position = 0;
};

// A JPEG file, read where the walk goes; `length` is the file's size.
class FileSource {
 public:
  FileSource(std::FILE* file, long length) : m_file(file), m_length(length) {}
  int Next() {
    const int byte = std::getc(m_file);
    if (byte == EOF) return kEnd;
    ++m_position;
    return byte;
  }
  long Position() const { return m_position; }
  bool SeekTo(long position) {
    if (position < 0 || position > m_length || std::fseek(m_file, position, SEEK_SET) != 0) return false;
    m_position = position;
    return true;
  }

 private:
  std::FILE* m_file;
  long m_length;
  long m_position = 0;
};

// What the marker walk learns of a JPEG.
struct JpegFrame {
  long start = 0;  // where the start-of-image marker stands
  int bits = 0;
  int height = 0;
  int width = 0;
  int components = 0;
  bool adobe = false;
};

// The frame kinds whose header is read: baseline, extended sequential, progressive, and
// progressive with arithmetic coding.
bool IsReadFrame(int code) { return code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xCA; }

// Markers without a segment: start of image, TEM and the eight restart markers.
bool StandsAlone(int code) { return code == kStartOfImage || code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

// 0 gray, 1 RGB, 2 CMYK; -1 for any other number of components.
int ColorSpaceOf(int components) {
  switch (components) {
    case 1:
      return CPDFXObject::ColorGray;
    case 3:
      return CPDFXObject::ColorRGB;
    case 4:
      return CPDFXObject::ColorCMYK;
    default:
      return -1;
  }
}

// The code of the next marker; a 0xFF followed by 0x00 is a stuffed byte of the entropy data.
template <class Source>
int NextMarker(Source& source) {
  for (;;) {
    int byte = source.Next();
    while (byte != kEnd && byte != 0xFF) byte = source.Next();
    while (byte == 0xFF) byte = source.Next();
    if (byte != 0x00) return byte;
  }
}

template <class Source>
bool ReadBytes(Source& source, unsigned char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const int byte = source.Next();
    if (byte == kEnd) return false;
    bytes[i] = static_cast<unsigned char>(byte);
  }
  return true;
}

// Walks the markers from the start of image to the frame header. False when the data ends first,
// a segment is cut short or its length is below the two bytes of the length itself, or the
// frame is not one this writer embeds (8 bits, 1, 3 or 4 components).
template <class Source>
bool ScanJpeg(Source& source, JpegFrame& frame) {
  // Bytes before the start of image (a header some programs put in front) are passed over.
  for (int code = NextMarker(source); code != kStartOfImage; code = NextMarker(source)) {
    if (code == kEnd) return false;
  }
  frame.start = source.Position() - 2;
  for (;;) {
    const int code = NextMarker(source);
    if (code == kEnd) return false;
    if (code == kEndOfImage) break;
    if (StandsAlone(code)) continue;
    if (IsReadFrame(code)) {
      unsigned char header[8];
      if (!ReadBytes(source, header, 8)) return false;
      frame.bits = header[2];
      frame.height = header[3] << 8 | header[4];
      frame.width = header[5] << 8 | header[6];
      frame.components = header[7];
      break;
    }
    unsigned char size[2];
    if (!ReadBytes(source, size, 2)) return false;
    // A length of 0 or 1 would step back onto this marker, and the walk would never end.
    long rest = (size[0] << 8 | size[1]) - 2L;
    if (rest < 0) return false;
    if (code == kAdobeSegment && rest >= static_cast<long>(kAdobeTag.size())) {
      unsigned char tag[kAdobeTag.size()];
      if (!ReadBytes(source, tag, static_cast<int>(kAdobeTag.size()))) return false;
      frame.adobe = frame.adobe || std::memcmp(tag, kAdobeTag.data(), kAdobeTag.size()) == 0;
      rest -= static_cast<long>(kAdobeTag.size());
    }
    if (!source.SeekTo(source.Position() + rest)) return false;
  }
  return frame.height > 0 && frame.width > 0 && frame.components > 0 && frame.bits == 8 &&
         ColorSpaceOf(frame.components) != -1;
}

std::unique_ptr<CPDFXObject> MakeImage() {
  auto image = std::make_unique<CPDFXObject>();
  image->SetEncoding(CPDFXObject::EncodingJPEG);
  return image;
}

void TakeFrame(const JpegFrame& frame, CPDFXObject& image) {
  image.SetBitsPerComponent(frame.bits);
  image.SetHeight(static_cast<float>(frame.height));
  image.SetWidth(static_cast<float>(frame.width));
  image.SetNumberOfComponents(frame.components);
  image.SetColorSpace(ColorSpaceOf(frame.components));
  image.SetAdobeMarker(frame.adobe);
  image.SetStartOffset(static_cast<int>(frame.start));
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// ---- XObject -----------------------------------------------------------------------------------

CPDFXObject::CPDFXObject() = default;

CPDFXObject::~CPDFXObject() = default;

void CPDFXObject::SetKind(int kind) {
  m_nKind = kind;
  if (kind == KindForm && !m_pResources) m_pResources = std::make_unique<CPDFResources>();
}

bool CPDFXObject::DumpData() {
  if (m_nKind == KindForm) {
    DumpStream(m_Data.GetData(), m_Data.GetLength(), [this] {
      WriteData("/Type/XObject");
      WriteData("/Subtype/Form");
      WriteData("/FormType 1");
      WriteData("/Matrix [1 0 0 1 0 0]");
      WriteData("/Resources %d 0 R", m_pResources->GetObjectID());
      WriteData("/BBox [0 0 %f %f]", m_fWidth, m_fHeight);
    });
    m_pResources->DumpData();
    return true;
  }
  static constexpr std::string_view kColorSpaces[] = {"/ColorSpace/DeviceGray", "/ColorSpace/DeviceRGB",
                                                      "/ColorSpace/DeviceCMYK"};
  // The JPEG bytes are the image as the reader decodes it; packing them again gains nothing.
  DumpStream(
      m_Data.GetData(), m_Data.GetLength(),
      [this] {
        WriteData("/Type/XObject");
        WriteData("/Subtype/Image");
        WriteData("/Width %d", static_cast<int>(m_fWidth));
        WriteData("/Height %d", static_cast<int>(m_fHeight));
        WriteData("/BitsPerComponent %d", m_nBitsPerComponent);
        if (m_nColorSpace >= ColorGray && m_nColorSpace <= ColorCMYK) WriteData(kColorSpaces[m_nColorSpace]);
        if (m_nEncoding == EncodingJPEG) {
          WriteData("/Filter[/DCTDecode]");
          WriteData("/DecodeParms[<<>>]");
        }
        // Adobe's CMYK JPEGs hold inverted samples; without this the picture prints as its negative.
        if (m_nColorSpace == ColorCMYK && m_bAdobeMarker) WriteData("/Decode[1 0 1 0 1 0 1 0]");
      },
      false);
  return true;
}

// ---- the list ----------------------------------------------------------------------------------

CPDFXObjectHandler::~CPDFXObjectHandler() = default;

CPDFXObject* CPDFXObjectHandler::GetAt(int id) const {
  if (id < 0 || id >= GetCount()) return nullptr;
  return m_XObjects[static_cast<std::size_t>(id)].get();
}

int CPDFXObjectHandler::AddImage(std::unique_ptr<CPDFXObject> image) {
  const int id = GetCount();
  image->SetID(id);
  m_XObjects.push_back(std::move(image));
  m_XObjects.back()->DumpData();
  return id;
}

int CPDFXObjectHandler::OpenImageFile(ImageFormats format, const char16_t* path) {
  if (format != ImageJPEG || !path || !*path) return -1;
  const std::unique_ptr<std::FILE, FileCloser> file(platform::OpenFile(path, u"rb"));
  if (!file) return -1;
  // the image's bytes are counted in int, as every stream length of the writer
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file.get());
  if (size < 0 || size > INT_MAX || std::fseek(file.get(), 0, SEEK_SET) != 0) return -1;
  std::unique_ptr<CPDFXObject> image = MakeImage();
  FileSource source(file.get(), size);
  JpegFrame frame;
  if (!ScanJpeg(source, frame) || !source.SeekTo(frame.start)) return -1;
  TakeFrame(frame, *image);
  unsigned char chunk[kChunkSize];
  for (std::size_t read = 0; (read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
    image->AppendData(chunk, static_cast<int>(read));
  }
  if (std::ferror(file.get())) return -1;
  return AddImage(std::move(image));
}

int CPDFXObjectHandler::OpenImageMem(ImageFormats format, const unsigned char* data, int length) {
  if (format != ImageJPEG || !data || length <= 0) return -1;
  std::unique_ptr<CPDFXObject> image = MakeImage();
  MemorySource source(data, length);
  JpegFrame frame;
  if (!ScanJpeg(source, frame)) return -1;
  TakeFrame(frame, *image);
  image->AppendData(data, length);
  return AddImage(std::move(image));
}

void CPDFXObjectHandler::PlaceImage(int id, float x, float y, float scale) {
  CPDFXObject* object = GetAt(id);
  COrvoPDFLib* writer = CPDFObject::GetPDFLib();
  // a form cannot hold itself: a reader would recurse without end
  if (!object || !(scale > 0) || !writer || id == m_nCurrentForm) return;
  const bool image = object->GetKind() == CPDFXObject::KindImage;
  const bool gray = image && object->GetColorSpace() == CPDFXObject::ColorGray;
  const bool color = image && !gray;
  if (image) writer->SetImageBC(gray, color);
  if (CPDFPage* page = writer->GetActivePage()) page->AddXObject(id);
  // content recorded for a form or a pattern names its pictures in its own resources
  if (CPDFResources* recording = writer->GetRecordingResources()) {
    recording->AddXObject(id);
    recording->SetImageKinds(gray, color);
  }
  CStreamData* stream = writer->GetContentsStream();
  if (!stream) return;
  if (image) {
    stream->PlaceImage(id, x, y, scale, object->GetWidth(), object->GetHeight());
  } else {
    stream->PlaceForm(id, x, y, scale);
  }
}

int CPDFXObjectHandler::BeginForm(float width, float height) {
  auto form = std::make_unique<CPDFXObject>();
  form->SetKind(CPDFXObject::KindForm);
  form->SetWidth(width);
  form->SetHeight(height);
  const int id = GetCount();
  form->SetID(id);
  m_XObjects.push_back(std::move(form));
  m_nCurrentForm = id;
  return id;
}

void CPDFXObjectHandler::EndForm(int id, CStreamData* stream) {
  // only the form being recorded: an image or a written form would be written a second time
  CPDFXObject* form = GetAt(id);
  if (!form || !stream || id != m_nCurrentForm) return;
  const unsigned char* bytes = stream->GetData();
  form->AppendData(bytes, stream->GetLength());
  form->DumpData();
  m_nCurrentForm = -1;
}

void CPDFXObjectHandler::AddFontToCurrentForm(int fontNumber) {
  CPDFXObject* form = GetAt(m_nCurrentForm);
  if (CPDFResources* resources = form ? form->GetResources() : nullptr) resources->AddFont(fontNumber);
}
