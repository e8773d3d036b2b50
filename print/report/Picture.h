// A picture element: the bytes of an image file as it was read, printed in the element's box. The
// report model does not look into the bytes. The length is always the number of bytes held.
#pragma once

#include <vector>

#include "print/report/Placeable.h"
#include "print/report/ReportExport.h"

class ORVOREPORT_API CPicture : public CPlaceable {
 public:
  CPicture();
  ~CPicture() override;

  // `node` is the "Picture" element; Save creates "Picture" under `node`. Load takes the bytes of
  // the binary node in "PictureData" and their count as the length, whatever "PictureDataLength"
  // says; a record without binary data leaves the picture as it was. Both answer true; no memory
  // for the bytes raises "NoMoreMemoryLeft".
  bool Load(orvoxmln::CXMLNode* node, CIDManager& ids) override;
  bool Save(orvoxmln::CXMLNode* node, CIDManager& ids) override;

  // The picture becomes the whole content of the file. Raises "WrongParameter" for a null or empty
  // path, "ReadFileFailure" when the file cannot be opened, measured or read whole, or is too
  // large for the length, "NoMoreMemoryLeft" when its bytes find no memory; a failure leaves the
  // picture as it was.
  void LoadPicture(const char16_t* path);
  // The picture becomes a copy of `length` bytes at `data`. Null data or a length below 1 raise
  // "WrongParameter", no memory "NoMoreMemoryLeft"; a failure leaves the picture as it was.
  void LoadPictureFromMem(const unsigned char* data, int length);

  // Null when the picture holds no bytes.
  const unsigned char* GetPictureData() const { return m_data.empty() ? nullptr : m_data.data(); }
  int GetPictureLength() const { return static_cast<int>(m_data.size()); }

 private:
  friend struct orvoreport::RecordTable<CPicture>;
  // Never more than the largest int, so the length can always be told.
  std::vector<unsigned char> m_data;
};
