// Small routines the whole GAEB library shares: code-page conversions with shared result
// buffers, file access by UTF-16 name, heap copies, character tests, the writers' byte buffer
// and the GAEB 2000 reader's input record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

// Conversions answer a pointer into one process-wide buffer per direction (8-bit, UTF-16); the
// answer stays valid until the next conversion of the same direction, so callers copy it at
// once. An untranslatable sequence is reported to the registered GAEB_CatchError (context 0,
// error -11) once per conversion; the rest of the text is kept.
const char* GAEB_WideToAnsi(const char16_t* text);
const char* GAEB_WideToUtf8(const char16_t* text);
const char16_t* GAEB_AnsiToWide(const char* text);
const char16_t* GAEB_Utf8ToWide(const char* text);
const char16_t* GAEB_OemToWide(const char* text);
const char* GAEB_WideToOem(const char16_t* text);

// In-place conversion between the ANSI and OEM code pages; answer true as the system does.
bool GAEB_AnsiToOem(char* text);
bool GAEB_OemToAnsi(char* text);

// fopen by UTF-16 name and mode; null when the file cannot be opened.
std::FILE* GAEB_OpenFile(const char16_t* name, const char16_t* mode);
void GAEB_RemoveFile(const char16_t* name);

// Heap copies freed with free(); null gives a new empty text, allocation failure null.
char* GAEB_StrDup(const char* text);
char16_t* GAEB_StrDup(const char16_t* text);

// Whether the processor runs AVX2 instructions, asked once: byte scans with a 32-byte form take
// it only then. False on other processors and architectures.
bool GAEB_CpuHasAvx2();

// Character tests on the low byte of the argument.
bool GAEB_IsDigit(int ch);
bool GAEB_IsLetterOrSpace(int ch);
// True for '0' to '9' only: the whole code unit counts, not its low byte.
inline bool GAEB_IsAsciiDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// Length of a NUL-terminated UTF-16 text (0 for null).
std::size_t GAEB_WideLen(const char16_t* text);

// The units of the text as bytes into `out` (its size the text's); true when every unit is
// ASCII, so that the bytes are the text in either narrow code page. A NUL is copied as it is.
bool GAEB_NarrowAscii(std::u16string_view text, std::string& out);

// Reads three numbers as sscanf(text, "%d.%d.%d") does (with `separator` for the point: "-" for
// an XML date, ":" for a time): each number may follow white space and carry a sign; the first
// missing separator or number ends the reading and leaves the rest as they were. A number beyond
// int saturates at its limit (where sscanf's result would be undefined).
struct GAEB_DateNumbers {
  int read = 0;      // numbers read, 0 to 3
  bool fits = true;  // false when one saturated
};
GAEB_DateNumbers GAEB_ScanDateNumbers(std::u16string_view text, int (&numbers)[3],
                                      char16_t separator = u'.');

// Growable byte block for writers; keeps at least one free byte behind the data and grows in
// steps of 5000 bytes beyond the need.
struct GAEB_ByteBuffer {
  char* data = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;

  GAEB_ByteBuffer() = default;
  ~GAEB_ByteBuffer();
  GAEB_ByteBuffer(const GAEB_ByteBuffer&) = delete;
  GAEB_ByteBuffer& operator=(const GAEB_ByteBuffer&) = delete;

  // Answers n, or -1 when the block cannot grow; the old block and capacity then stay.
  int Append(const void* bytes, int n);
};

// Input (and output) record of the GAEB 2000 reader and writer, kept in the model root.
struct GAEB_ReaderInput {
  static constexpr int kPushBackMax = 1024;

  std::FILE* file = nullptr;
  long fileSize = 1;          // bytes; at least 1 so progress never divides by zero
  long charsRead = 0;         // one more per read, one less per push-back
  long objectsWritten = 0;
  long elementsWritten = 0;
  long objectTotal = 1;       // objects to write, for progress; at least 1
  char16_t pushBack[kPushBackMax] = {};
  int pushBackCount = 0;
  bool utf16 = false;
  bool bigEndian = false;
  bool writeError = false;

  // Start state: no file, counters 0, file size and object total 1, flags off.
  void Reset();
};

// Local time for the stamps the writers put into files. Tests fix it so whole files compare;
// an empty function restores the system clock. Process-wide.
std::tm GAEB_LocalNow();
void GAEB_SetClock(std::function<std::tm()> clock);
