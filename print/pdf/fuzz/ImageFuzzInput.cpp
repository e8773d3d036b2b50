/*
 * Runs arbitrary bytes through the writer's JPEG reader inside a complete small document. The
 * input is opened as an image on a fresh page; an accepted one is compared with the input and
 * placed, a refused one must leave the XObject list empty. In both cases the page is ended and the
 * file must close.
 */
#include "print/pdf/fuzz/ImageFuzzInput.h"

#include <cstring>
#include <stdexcept>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFXObject.h"

namespace orvopdf {

namespace {

void Expect(bool holds, const char* rule) {
  if (!holds) throw std::logic_error(rule);
}

}  // namespace

void RunImageFuzzInput(const uint8_t* data, std::size_t size) {
  // Inputs above 1 MiB (1048576 bytes) are ignored, which also keeps the casts of the size to int
  // in range.
  if (size > (1u << 20)) return;
  CMemOutputStream output;
  COrvoPDFLib writer;
  writer.SetOutputStream(&output);
  writer.BeginOutput();
  writer.CreateNewPage(200, 200, false);
  const int id = writer.OpenImageMem(ImageJPEG, data, static_cast<int>(size));
  if (id != -1) {
    const CPDFXObject* image = writer.GetXObjectAt(id);
    // The writer is new for each input, so the first accepted image must get id 0 and be the sole
    // entry.
    Expect(image && id == 0 && writer.GetXObjectCount() == 1, "an accepted image is listed under its id");
    Expect(image->GetData().GetLength() == static_cast<int>(size) &&
               std::memcmp(image->GetData().GetData(), data, size) == 0,
           "the image holds the bytes as given");
    Expect(image->GetWidth() > 0 && image->GetHeight() > 0 && image->GetBitsPerComponent() == 8,
           "an accepted image has a size and 8 bits");
    const int components = image->GetNumberOfComponents();
    Expect(components == 1 || components == 3 || components == 4, "an accepted image has 1, 3 or 4 components");
    writer.PlaceImage(id, 10, 10, 0.5f);
  } else {
    Expect(writer.GetXObjectCount() == 0, "a refused image leaves the list as it was");
  }
  writer.EndPage();
  Expect(writer.CloseFile(), "the file closes");
}

}  // namespace orvopdf
