// The base of every indirect object of a PDF file, and the table of their file offsets from which
// the cross-reference table is written. An object takes its number from the one registered writer
// (at construction, or at its first reference when built unnumbered), records its offset when it
// starts writing and writes its lines through the writer.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFFormat.h"

class COrvoPDFLib;

class ORVOPDF_API CPDFObject {
 public:
  // Takes the next number of the registered writer at once.
  CPDFObject();
  // Leaves the number open until the object is first referenced (the flag is not used).
  explicit CPDFObject(bool unnumbered);
  CPDFObject(const CPDFObject&) = delete;
  CPDFObject& operator=(const CPDFObject&) = delete;
  virtual ~CPDFObject();
  // Writes the object; the object classes answer true.
  virtual bool DumpData() = 0;

  // The number, taken from the writer first when still open; every reference is written through
  // this, so an unnumbered object is numbered by its first reference.
  int GetObjectID();
  void SetObjectID(int number) { m_nObjectID = number; }
  // True once the object has its number (tests and the writer's own checks).
  bool HasObjectID() const { return m_nObjectID != -1; }

  // The writer every object writes through; one at a time. Null clears the registration.
  static void SetPDFLib(COrvoPDFLib* writer);
  static COrvoPDFLib* GetPDFLib() { return m_pPDFLib; }

  // One formatted line and its line feed; false without an open output stream.
  template <class... T>
  static bool WriteData(std::string_view format, const T&... args) {
    const std::array<PDFArg, sizeof...(T)> list{PDFArg(args)...};
    return WriteFormatted(format, std::span<const PDFArg>(list), true);
  }
  // The same without the line feed.
  template <class... T>
  static bool WriteDataInLine(std::string_view format, const T&... args) {
    const std::array<PDFArg, sizeof...(T)> list{PDFArg(args)...};
    return WriteFormatted(format, std::span<const PDFArg>(list), false);
  }
  // Bytes unchanged.
  static bool WriteBinData(const unsigned char* bytes, int length);

 protected:
  // Records where the object starts: the position of the next byte of the output.
  void RecordOffset() { CalcObjectOffset(GetObjectID()); }
  // The same for an object a list writes on its behalf.
  static void CalcObjectOffset(int number);
  // A stream object: the offset, "N 0 obj", "<<", the class's entries, "/Length" (and
  // "/Filter /FlateDecode" when the body is compressed), ">>", "stream", the body, "endstream",
  // "endobj". The body is compressed when the writer compresses and `compressible` allows it.
  bool DumpStream(const unsigned char* body, int length, const std::function<void()>& writeEntries,
                  bool compressible = true);

 private:
  static bool WriteFormatted(std::string_view format, std::span<const PDFArg> args, bool lineFeed);

  int m_nObjectID = -1;
  static COrvoPDFLib* m_pPDFLib;
};

// The body of a stream object as it is written: when the writer compresses, packed with zlib's
// compress into a buffer of the body's length x 1.001 + 12; when that fails, the body as it is,
// and compression is switched off for the rest of the document. A body that is not
// `compressible` always goes out as it is.
class CPDFStreamBody {
 public:
  CPDFStreamBody(const unsigned char* body, int length, bool compressible = true);
  const unsigned char* GetData() const { return m_pCompressed ? m_pCompressed.get() : m_pBody; }
  int GetLength() const { return m_nLength; }
  bool IsCompressed() const { return m_pCompressed != nullptr; }

 private:
  const unsigned char* m_pBody;
  int m_nLength;
  std::unique_ptr<unsigned char[]> m_pCompressed;
};

// zlib's compress, replaceable for tests (null restores zlib).
using PDFCompressFunction = int (*)(unsigned char* dest, unsigned long* destLength, const unsigned char* source,
                                    unsigned long sourceLength);
void SetPDFCompressFunction(PDFCompressFunction function);

// The file offset of every object number. Offsets are 64-bit: a PDF may pass 2 GB.
class ORVOPDF_API CObjectOffsets {
 public:
  CObjectOffsets() = default;
  CObjectOffsets(const CObjectOffsets&) = delete;
  CObjectOffsets& operator=(const CObjectOffsets&) = delete;
  virtual ~CObjectOffsets() = default;

  // Records (or replaces) the offset of the number; negative numbers are ignored.
  void SetOffset(int number, long offset);
  // The recorded offset, 0 for a number never recorded.
  long GetOffset(int number) const;
  // Whether an offset was recorded for the number, that is whether its object was written.
  bool IsRecorded(int number) const;

 private:
  std::vector<long> m_offsets;  // -1: never recorded
};
