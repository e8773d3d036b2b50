/*
 * Gives indirect objects their numbers, records their file offsets and writes them through one
 * shared writer pointer. Without a registered writer an object stays unnumbered and writes return
 * false. DumpStream writes a whole stream object and leaves packing to CPDFStreamBody, whose first
 * compression failure changes the writer's setting for later bodies too.
 */
#include "print/pdf/PDFObject.h"

#include <zlib.h>

#include "print/pdf/OrvoPDFLib.h"

COrvoPDFLib* CPDFObject::m_pPDFLib = nullptr;

namespace {

// Gives zlib's compress the exact type of PDFCompressFunction, whatever typedefs zlib uses.
int ZlibCompress(unsigned char* dest, unsigned long* destLength, const unsigned char* source,
                 unsigned long sourceLength) {
  return compress(dest, destLength, source, sourceLength);
}

PDFCompressFunction g_compress = ZlibCompress;

}  // namespace

void SetPDFCompressFunction(PDFCompressFunction function) { g_compress = function ? function : ZlibCompress; }

CPDFObject::CPDFObject() { GetObjectID(); }

CPDFObject::CPDFObject(bool /*unnumbered*/) {}

CPDFObject::~CPDFObject() = default;

int CPDFObject::GetObjectID() {
  // With no writer the number stays at -1, so a later call can still take one.
  if (m_nObjectID == -1 && m_pPDFLib) m_nObjectID = m_pPDFLib->GetNewObjectNr();
  return m_nObjectID;
}

void CPDFObject::SetPDFLib(COrvoPDFLib* writer) { m_pPDFLib = writer; }

bool CPDFObject::WriteFormatted(std::string_view format, std::span<const PDFArg> args, bool lineFeed) {
  return m_pPDFLib && m_pPDFLib->WriteData(format, args, lineFeed);
}

bool CPDFObject::WriteBinData(const unsigned char* bytes, int length) {
  return m_pPDFLib && m_pPDFLib->WriteBinData(bytes, length);
}

void CPDFObject::CalcObjectOffset(int number) {
  if (m_pPDFLib) m_pPDFLib->CalcObjectOffset(number);
}

bool CPDFObject::DumpStream(const unsigned char* body, int length, const std::function<void()>& writeEntries,
                            bool compressible) {
  RecordOffset();
  // Packed before the dictionary is written, because /Length precedes the body and must give the
  // packed size.
  const CPDFStreamBody packed(body, length, compressible);
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  if (writeEntries) writeEntries();
  WriteData("/Length %d", packed.GetLength());
  if (packed.IsCompressed()) WriteData("/Filter /FlateDecode");
  WriteData(">>");
  WriteData("stream");
  WriteBinData(packed.GetData(), packed.GetLength());
  WriteData("endstream");
  WriteData("endobj");
  return true;
}

// Keeps the caller's pointer, not a copy, so an uncompressed body must outlive this object. A
// negative length counts as 0.
CPDFStreamBody::CPDFStreamBody(const unsigned char* body, int length, bool compressible)
    : m_pBody(body), m_nLength(length > 0 ? length : 0) {
  COrvoPDFLib* writer = CPDFObject::GetPDFLib();
  if (!compressible || !writer || !writer->GetCompression()) return;
  // A body of 500 bytes gets a buffer of 512, an empty one 12.
  auto capacity = static_cast<unsigned long>(static_cast<double>(m_nLength) * 1.001 + 12);
  auto packed = std::make_unique<unsigned char[]>(capacity);
  static const unsigned char kNothing = 0;  // zlib wants a valid pointer for an empty body
  if (g_compress(packed.get(), &capacity, m_nLength > 0 ? body : &kNothing, static_cast<unsigned long>(m_nLength)) !=
      Z_OK) {
    writer->SetCompression(false);  // this body and every later one go out as they are
    return;
  }
  m_pCompressed = std::move(packed);
  // The call replaced the capacity with the number of bytes it produced.
  m_nLength = static_cast<int>(capacity);
}

void CObjectOffsets::SetOffset(int number, long offset) {
  if (number < 0) return;
  // Numbers may arrive in any order: recording 5 in an empty table makes six entries and leaves 0
  // to 4 at -1.
  if (static_cast<std::size_t>(number) >= m_offsets.size()) m_offsets.resize(static_cast<std::size_t>(number) + 1, -1);
  m_offsets[static_cast<std::size_t>(number)] = offset;
}

long CObjectOffsets::GetOffset(int number) const {
  return IsRecorded(number) ? m_offsets[static_cast<std::size_t>(number)] : 0;
}

bool CObjectOffsets::IsRecorded(int number) const {
  return number >= 0 && static_cast<std::size_t>(number) < m_offsets.size() &&
         m_offsets[static_cast<std::size_t>(number)] >= 0;
}
