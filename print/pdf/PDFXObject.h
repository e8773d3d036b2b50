// Pictures on pages: JPEG images, embedded as they are and decoded by the reader's DCT filter,
// and form XObjects, content recorded once and drawn wherever it is placed. Both kinds share one
// list and one numbering: an XObject's id is its position in the list, its resource name "I<id>".
// Images are written as soon as they are read, forms when their recording ends; both stay listed
// until the writer goes, so an id can be placed on every later page.
#pragma once

#include <memory>
#include <vector>

#include "print/pdf/OutputStream.h"
#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFObject.h"
#include "print/pdf/PDFTypes.h"

class CPDFResources;
class CStreamData;

class ORVOPDF_API CPDFXObject : public CPDFObject {
 public:
  enum Kind { KindImage = 0, KindForm = 1 };
  enum Encoding { EncodingNone = 0, EncodingJPEG = 4 };
  enum ColorSpace { ColorGray = 0, ColorRGB = 1, ColorCMYK = 2 };

  // Numbered at once.
  CPDFXObject();
  ~CPDFXObject() override;

  // A form also gets its own resource dictionary, numbered next.
  void SetKind(int kind);
  int GetKind() const { return m_nKind; }
  // Pixels for an image, points for a form.
  void SetWidth(float width) { m_fWidth = width; }
  float GetWidth() const { return m_fWidth; }
  void SetHeight(float height) { m_fHeight = height; }
  float GetHeight() const { return m_fHeight; }
  void SetBitsPerComponent(int bits) { m_nBitsPerComponent = bits; }
  int GetBitsPerComponent() const { return m_nBitsPerComponent; }
  void SetNumberOfComponents(int count) { m_nComponents = count; }
  int GetNumberOfComponents() const { return m_nComponents; }
  void SetEncoding(int encoding) { m_nEncoding = encoding; }
  int GetEncoding() const { return m_nEncoding; }
  void SetColorSpace(int space) { m_nColorSpace = space; }
  int GetColorSpace() const { return m_nColorSpace; }
  // Whether the JPEG carries an Adobe segment: its CMYK samples are stored inverted.
  void SetAdobeMarker(bool present) { m_bAdobeMarker = present; }
  bool HasAdobeMarker() const { return m_bAdobeMarker; }
  // The position in the list; -1 before the object is listed.
  void SetID(int id) { m_nID = id; }
  int GetID() const { return m_nID; }
  // Where the start-of-image marker stood in the image file.
  void SetStartOffset(int offset) { m_nStartOffset = offset; }
  int GetStartOffset() const { return m_nStartOffset; }

  void AppendData(const unsigned char* bytes, int length) { m_Data.AppendData(bytes, length); }
  const CDataSource& GetData() const { return m_Data; }
  // A form's resource dictionary; null for an image.
  CPDFResources* GetResources() const { return m_pResources.get(); }

  // An image: its stream with the JPEG bytes unchanged, never compressed. A form: its stream
  // (compressed when the writer compresses), then its resource dictionary.
  bool DumpData() override;

 private:
  int m_nKind = KindImage;
  float m_fWidth = 0;
  float m_fHeight = 0;
  int m_nBitsPerComponent = 0;
  int m_nComponents = 0;
  int m_nEncoding = EncodingNone;
  int m_nColorSpace = ColorGray;
  bool m_bAdobeMarker = false;
  int m_nID = -1;
  CDataSource m_Data{65536};
  int m_nStartOffset = 0;
  std::unique_ptr<CPDFResources> m_pResources;
};

// The document's images and forms; owned by the writer, never an object of its own.
class ORVOPDF_API CPDFXObjectHandler {
 public:
  CPDFXObjectHandler() = default;
  CPDFXObjectHandler(const CPDFXObjectHandler&) = delete;
  CPDFXObjectHandler& operator=(const CPDFXObjectHandler&) = delete;
  virtual ~CPDFXObjectHandler();

  // A JPEG file (format 0 only) read through the platform's file layer: listed and written at
  // once from its start-of-image marker on. Answers the id, -1 when refused.
  int OpenImageFile(ImageFormats format, const char16_t* path);
  // The same over a buffer, which is embedded whole, as given.
  int OpenImageMem(ImageFormats format, const unsigned char* data, int length);
  // Draws the XObject on the writer's current stream and lists it in the resources that need it;
  // nothing for an id outside the list or a scale of 0 or less.
  void PlaceImage(int id, float x, float y, float scale);
  // Makes a form of that size, which is recorded until EndForm; answers its id.
  int BeginForm(float width, float height);
  // Gives form `id` the stream's bytes and writes it; the recording ends.
  void EndForm(int id, CStreamData* stream);
  // Lists the font for the form being recorded; nothing when none is.
  void AddFontToCurrentForm(int fontNumber);
  // The form being recorded, -1 when none is.
  int GetCurrentForm() const { return m_nCurrentForm; }

  int GetCount() const { return static_cast<int>(m_XObjects.size()); }
  // Null for an id outside the list.
  CPDFXObject* GetAt(int id) const;

 private:
  // Lists the image and writes it; answers its id.
  int AddImage(std::unique_ptr<CPDFXObject> image);

  std::vector<std::unique_ptr<CPDFXObject>> m_XObjects;
  int m_nCurrentForm = -1;
};
