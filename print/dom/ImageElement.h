// An image element: a JPEG picture from a file or from memory, or a picture already converted
// into PDF drawing operators ("EMF|" text). Loading a JPEG reads only its header, for the pixel
// size and the resolution; the bytes go to the PDF writer unchanged when the page is written.
//
// The data block is shared by ownership: an assigned copy holds the same block, which is freed
// when its last holder goes, so a block's address stays one picture's while anyone holds it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMExport.h"
#include "print/dom/GraphicalElement.h"

class ORVODOM_API IDOMImage : public IDOMGraphicalElement {
 public:
  IDOMImage();
  IDOMImage(const IDOMImage&) = delete;
  // The element part, file name, scaling and the shared data block; a converted picture's copy
  // stays one, with its font names, so the copy a layouter places can still be drawn.
  IDOMImage& operator=(const IDOMImage& source);
  ~IDOMImage() override;

  // Each answers 1, or -1 when the picture cannot be read (the element is then left unchanged).
  // Sized from the JPEG header; the file is read again when the page is written.
  int OpenImageFile(const char16_t* fileName, float scale);
  // Copies the bytes. A target width wins over a target height; both keep the aspect ratio.
  int OpenImageMem(const unsigned char* data, int length, float scale, float targetWidth, float targetHeight);
  // Reads an "EMF|" text: "EMF|" width "|" height "|" font names "|" length "|" drawing data.
  // Length, width and height arguments are not used.
  int OpenImagePDFXObject(const unsigned char* data, int length, float scale, float width, float height);

  const char16_t* GetFilename() const { return m_fileName.c_str(); }
  // For a JPEG the size in points of one pixel; for a converted picture its scale factor.
  float GetScaling() const { return m_scaling; }
  // Draws the picture `factor` times as large, its extent with it.
  void Scale(float factor);
  // A converted picture's block ends with a zero byte beyond the length.
  unsigned char* GetImageData() const { return m_block.get(); }
  int GetImageDataLength() const { return m_length; }
  // The block itself: holding it keeps its address one picture's.
  const std::shared_ptr<unsigned char[]>& GetImageBlock() const { return m_block; }
  int GetXObjectFontNameCount() const { return static_cast<int>(m_fontNames.size()); }
  // Null outside the list.
  const char16_t* GetXObjectFontNameAt(int index) const;

 private:
  std::u16string m_fileName;
  float m_scaling = 1;
  std::shared_ptr<unsigned char[]> m_block;
  int m_length = 0;
  std::vector<std::u16string> m_fontNames;
};

// Each makes an image, loads it and wraps it in a new container of the image's extent. The load
// result is not looked at: an unreadable picture gives a container with an image of extent 0 x 0.
class ORVODOM_API CImageFormatter {
 public:
  CImageFormatter() = delete;
  static std::unique_ptr<IDOMContainer> CreateImageFromFile(const char16_t* fileName, float scale);
  static std::unique_ptr<IDOMContainer> CreateImageFromMem(const unsigned char* data, int length, float scale,
                                                           float targetWidth, float targetHeight);
  static std::unique_ptr<IDOMContainer> CreateImagePDFXObject(const unsigned char* data, int length, float scale,
                                                              float width, float height);
};
