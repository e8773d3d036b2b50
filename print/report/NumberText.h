// The typed formatter and the scanner behind the conversions: the C library's "%d", "%.Nf" and
// scanf-style number reading, byte for byte, without the process locale. Internal.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvoreport {

// The ASCII text of one formatted number. Typical numbers stay in the inline storage; a long text
// (a large value with many decimals) moves to the heap.
class NumberText {
 public:
  NumberText() = default;
  NumberText(const NumberText&) = delete;
  NumberText& operator=(const NumberText&) = delete;
  ~NumberText();

  std::string_view View() const { return {m_data, m_size}; }
  // printf "%d".
  void SetInt(int value);
  // printf "%.<decimals>f"; a negative count counts as 0. Decimals beyond the last one a double can
  // carry are zeros, which are not stored: TrailingZeros says how many follow the stored text.
  void SetFixed(double value, int decimals);
  std::size_t TrailingZeros() const { return m_trailingZeros; }

 private:
  char* Reserve(std::size_t size);
  char m_inline[64];
  char* m_data = m_inline;
  char* m_heap = nullptr;
  std::size_t m_size = 0;
  std::size_t m_trailingZeros = 0;
};

// Widens the ASCII text, followed by `zeros` "0" characters, into the caller's buffer of `size`
// characters, cut so that the text and its terminating zero fit. Nothing is written without room.
void CopyToBuffer(std::string_view ascii, std::size_t zeros, char16_t* buffer, std::size_t size);

// scanf "%d": blanks, a sign, at least one digit; 0 when there is none. Beyond the range of int the
// value saturates.
int ScanInt(const char16_t* text);
// scanf "%f"/"%lg" (as strtof/strtod in the C locale): blanks, a sign, the longest prefix that is a
// decimal or hexadecimal number, an infinity or a NaN; 0 when there is none. Out of range gives
// infinity or 0 with the sign.
float ScanFloat(const char16_t* text);
double ScanDouble(const char16_t* text);

}  // namespace orvoreport
