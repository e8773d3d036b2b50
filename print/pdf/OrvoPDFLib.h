// The PDF writer: the one object through which the print framework writes a PDF 1.3 file into a
// lent output stream. This part holds what every PDF object relies on: object numbers, offsets,
// the formatted and binary output primitives, the compression switch, the document's colour
// spaces and patterns, the cross-reference table and trailer, and the text conversions that the
// print generator and the layouter use as well.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "print/pdf/OutputStream.h"
#include "print/pdf/PDFColorSpace.h"
#include "print/pdf/PDFFont.h"
#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFFormat.h"
#include "print/pdf/PDFObject.h"

class ORVOPDF_API COrvoPDFLib {
 public:
  // Registers the writer for object numbering; a writer made later takes the registration over.
  COrvoPDFLib();
  COrvoPDFLib(const COrvoPDFLib&) = delete;
  COrvoPDFLib& operator=(const COrvoPDFLib&) = delete;
  // Frees what the writer owns (never the output stream) and drops the registration when it is
  // still this writer's, so no object reaches a writer that is gone.
  virtual ~COrvoPDFLib();

  // Lends the stream the file goes to; the caller keeps it.
  void SetOutputStream(IOutputStream* stream) { m_pOutputStream = stream; }

  // The next object number: 1, 2, 3 ... in the order objects ask.
  int GetNewObjectNr() { return ++m_nLastObjectNr; }
  int GetLastObjectNr() const { return m_nLastObjectNr; }
  // Records the stream's position as the object's offset; nothing without an open stream.
  void CalcObjectOffset(int number);

  // One formatted line followed by a line feed (WriteData) or without it (WriteDataInLine);
  // false without an open stream or when the stream took fewer bytes.
  template <class... T>
  bool WriteData(std::string_view format, const T&... args) {
    const std::array<PDFArg, sizeof...(T)> list{PDFArg(args)...};
    return WriteData(format, std::span<const PDFArg>(list), true);
  }
  template <class... T>
  bool WriteDataInLine(std::string_view format, const T&... args) {
    const std::array<PDFArg, sizeof...(T)> list{PDFArg(args)...};
    return WriteData(format, std::span<const PDFArg>(list), false);
  }
  bool WriteData(std::string_view format, std::span<const PDFArg> args, bool lineFeed);
  bool WriteBinData(const unsigned char* bytes, int length);

  // Whether stream bodies are packed with zlib; off when the writer is made.
  void SetCompression(bool on) { m_bCompression = on; }
  bool GetCompression() const { return m_bCompression; }

  // The cross-reference table over every number handed out, and the trailer naming the document
  // information and the catalog. A number whose object was never written is a free entry.
  bool WriteCrossReference(int infoNumber, int rootNumber);

  // The document's fonts; a font's number is its position in the list.
  CFontCache& GetFontCache() { return *m_pFontCache; }
  // Null when the number is outside the list.
  CPDFFont* GetFontAtID(int number) const {
    return number >= 0 && number < m_pFontCache->Size() ? m_pFontCache->GetAt(number) : nullptr;
  }

  // Colour spaces and patterns of the document. A new colour space keeps a copy of the fill
  // colour current where it is used.
  int AddColorSpace(PDFColorSpace kind, const char* name, const CPDFColor& currentFill) {
    return m_pColorSpaceResources->AddColorSpace(kind, name, currentFill);
  }
  CPDFColorSpaceResources& GetColorSpaceResources() { return *m_pColorSpaceResources; }
  void SetSpotColorUsedOnCurrentPage(int number) { m_pColorSpaceResources->SetUsedOnCurrentPage(number); }
  void WritePageColorSpaces() { m_pColorSpaceResources->WritePageColorSpaces(); }
  CPDFPatternHandler& GetPatternHandler() { return *m_pPatternHandler; }
  CPDFPattern* GetPatternAt(int number) { return m_pPatternHandler->GetPatternAt(number); }
  int GetPatternCount() const { return m_pPatternHandler->GetPatternCount(); }

  // Byte i of the target is the low byte of unit i of the source; zero-terminated. The target
  // holds the source's length plus one. A null source gives an empty text.
  static void UnicodeToAnsi(const char16_t* source, char* target);
  // Unit i of the target is byte i of the source (0 to 255); zero-terminated; a null source gives
  // an empty text.
  static void AnsiToUnicode(const char* source, char16_t* target);

 private:
  bool IsWritable() const { return m_pOutputStream && m_pOutputStream->isopen(); }

  IOutputStream* m_pOutputStream = nullptr;
  std::unique_ptr<CObjectOffsets> m_pObjectOffsets;
  int m_nLastObjectNr = 0;
  std::string m_FormatBuffer;  // grows to the longest line and is reused
  std::unique_ptr<CFontCache> m_pFontCache;
  std::unique_ptr<CPDFColorSpaceResources> m_pColorSpaceResources;
  std::unique_ptr<CPDFPatternHandler> m_pPatternHandler;
  bool m_bCompression = false;
};
