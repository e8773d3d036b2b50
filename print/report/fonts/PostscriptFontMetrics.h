// Font metrics of a PostScript Type 1 font: the metrics from an Adobe Font Metrics file (AFM) or a
// Printer Font Metrics file (PFM), the program for embedding from a Type 1 font file in binary
// (PFB) or ASCII (PFA) form. All three readers fill the same metrics; each opens its file, closes
// it again before it returns or raises, and raises framework exceptions by message key.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "print/report/ReportExport.h"
#include "print/report/fonts/FontMetrics.h"

// The keywords an AFM file may use, each with its number in the table.
class ORVOREPORT_API AFMKeys {
 public:
  AFMKeys();
  virtual ~AFMKeys();

  // The keyword's number, or -1 for a word that is no keyword (exact, case-sensitive comparison).
  int GetKeyNumber(const char16_t* keyword) const;

 private:
  std::map<std::u16string, int, std::less<>> m_keys;
};

class ORVOREPORT_API CPostscriptFontMetrics : public CFontMetrics {
 public:
  // Longest word and line an AFM file may hold; longer ones are cut.
  static constexpr int kBufferSize = 1024;

  CPostscriptFontMetrics();
  ~CPostscriptFontMetrics() override;

  // A null or empty path, or a file already open on these metrics, raises "WrongParameter"; a file
  // that cannot be opened "ReadFileFailure".
  void ReadAFM(const char16_t* path);
  void ReadPFM(const char16_t* path);
  // Replaces the font data with the program and its three segment lengths; every other value stays.
  void ReadPFBPFA(const char16_t* path);

 private:
  class AfmReader;

  void OpenForReading(const char16_t* path);
  void ReadAFMHeader(AfmReader& reader);
  void ReadAFMCharMetrics(AfmReader& reader);
  void SkipAFMTrailer(AfmReader& reader);
  void SetAFMWidths();
  void ReadPFB(const unsigned char* bytes, std::size_t size);
  void ReadPFA(const unsigned char* bytes, std::size_t size);

};
