/*
 * Feeds one block of bytes to both picture readers of IDOMImage and checks what each leaves in the
 * element. Refusing the input is a valid outcome; an accepted picture must meet the checks for its
 * kind. The first check that fails ends the process.
 */
#include "print/dom/fuzz/PictureFuzzInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "print/dom/ImageElement.h"
#include "print/report/PFException.h"

namespace orvodom {
namespace {

void Expect(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

bool IsEmpty(const IDOMImage& image) {
  return image.GetDirection().IsNull() && image.GetImageData() == nullptr && image.GetImageDataLength() == 0 &&
         !image.GetPDFXObject();
}

void AsJpeg(const std::vector<uint8_t>& bytes, float targetWidth) {
  IDOMImage image;
  const int length = static_cast<int>(bytes.size());
  if (image.OpenImageMem(bytes.data(), length, 1, targetWidth, 0) != 1) {
    Expect(IsEmpty(image), "a refused JPEG leaves the element empty");
    return;
  }
  const float width = image.GetDirection().GetWidth();
  const float height = image.GetDirection().GetHeight();
  Expect(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0, "a JPEG has a size");
  // The length is compared first, so memcmp runs only on blocks of equal length.
  Expect(image.GetImageDataLength() == length && std::memcmp(image.GetImageData(), bytes.data(), bytes.size()) == 0,
         "a JPEG keeps its bytes");
  IDOMImage copy;
  copy = image;
  // Compares addresses, not contents: a copy holding equal bytes in a block of its own would fail.
  Expect(copy.GetImageData() == image.GetImageData(), "a copy shares the block");
}

void AsConvertedPicture(const std::vector<uint8_t>& bytes) {
  IDOMImage image;
  const int length = static_cast<int>(bytes.size());
  // Stays -1 when the reader throws, so a CPFException counts as a refusal and the element must be
  // empty then too.
  int opened = -1;
  try {
    opened = image.OpenImagePDFXObject(bytes.data(), length, 1, 0, 0);
  } catch (const CPFException&) {
    // A size that is no finite number is the framework's error, as in the print data.
  }
  if (opened != 1) {
    Expect(IsEmpty(image), "a refused converted picture leaves the element empty");
    return;
  }
  Expect(image.GetPDFXObject(), "a converted picture is marked");
  const int dataLength = image.GetImageDataLength();
  // Strictly less: from 10 input bytes the drawing data may have 0 to 9.
  Expect(dataLength >= 0 && dataLength < length, "the drawing data lies inside the input");
  Expect(image.GetImageData()[dataLength] == 0, "the drawing data ends with a zero byte");
}

}  // namespace

void RunPictureFuzzInput(const uint8_t* data, std::size_t size) {
  // The readers take the length as an int, so a longer input is skipped.
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return;
  }
  // A copy of exactly the input's length, so a read past it shows under AddressSanitizer.
  const std::vector<uint8_t> bytes(data, data + size);
  AsJpeg(bytes, 0);
  AsJpeg(bytes, 72);
  AsConvertedPicture(bytes);
}

}  // namespace orvodom
