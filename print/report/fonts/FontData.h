// CFontData: the growable byte buffer of the font code. It holds font programs (TrueType files,
// Type 1 programs with their three segment lengths, pooled font data), the TrueType subset built
// for embedding, and picture bytes of rich texts. Multi-byte values are big-endian, as TrueType
// stores them, and the buffer carries the TrueType padding and checksum operations.
//
// The buffer grows by whole growth steps, never by doubling: callers that know the final size give
// it to the sized constructor. Every read, copy and checksum stays inside the bytes the buffer
// holds; one that would leave them raises "WrongParameter" instead of reading foreign memory.
#pragma once

#include <cstdint>

#include "print/report/ReportExport.h"

class ORVOREPORT_API CFontData {
 public:
  // Growth step and first capacity 65535 bytes. In write mode moving the position (Seek, Skip)
  // also extends the length; the subset builder writes its buffer this way.
  explicit CFontData(bool writeMode = false);
  // Growth step and first capacity `size` bytes; a size below 1 takes the default.
  CFontData(int size, bool writeMode);
  virtual ~CFontData();
  CFontData(const CFontData&) = delete;
  CFontData& operator=(const CFontData&) = delete;

  unsigned char* GetData() { return m_data; }
  const unsigned char* GetData() const { return m_data; }
  int GetLength() const { return m_length; }
  int GetCapacity() const { return m_capacity; }

  // The segment lengths of an embedded Type 1 program (clear text, encrypted part, trailer); only
  // carried for the PDF writer.
  void SetLength1(int length) { m_length1 = length; }
  void SetLength2(int length) { m_length2 = length; }
  void SetLength3(int length) { m_length3 = length; }
  void AddToLength1(int count) { m_length1 += count; }
  void AddToLength2(int count) { m_length2 += count; }
  void AddToLength3(int count) { m_length3 += count; }
  int GetLength1() const { return m_length1; }
  int GetLength2() const { return m_length2; }
  int GetLength3() const { return m_length3; }

  // Appends `count` bytes read from an open file descriptor; the position stays. Only the bytes
  // actually read are added: a read that fails or ends early raises "ReadFileFailure" after
  // keeping what it got.
  void AddFontData(int fileHandle, int count);
  // Appends `count` bytes; the position stays.
  void AddFontMemData(const void* bytes, int count);

  void ResetFontPos() { m_position = 0; }
  // In write mode the length grows to `offset` when it was shorter.
  void Seek(int offset);
  long Tell() const { return m_position; }
  // In write mode the skipped bytes are added to the length (they read as zero until written).
  void Skip(int count);

  // Sequential reads at the position, which advances by the size read.
  void ReadBytes(void* target, int count);
  uint16_t GetUShort();
  int16_t GetShort() { return static_cast<int16_t>(GetUShort()); }
  uint32_t GetUInt();
  int32_t GetInt() { return static_cast<int32_t>(GetUInt()); }
  // Reads at an absolute offset; the position stays.
  uint16_t GetUShortAtPos(int offset) const;
  int16_t GetShortAtPos(int offset) const { return static_cast<int16_t>(GetUShortAtPos(offset)); }

  // Sequential writes: each writes at the position and advances both the position and the length.
  void WriteBytes(const void* bytes, int count);
  void WriteByte(uint8_t value);
  void WriteUShort(uint16_t value);
  void WriteUInt(uint32_t value);
  // Patches at an absolute offset: the position and the length stay, the allocation grows when the
  // patch reaches beyond it.
  void WriteByteAtPos(int offset, uint8_t value);
  void WriteUShortAtPos(int offset, uint16_t value);
  void WriteUIntAtPos(int offset, uint32_t value);
  // Appends the `count` bytes from `offset` at the target's position (WriteBytes on the target).
  void CopyBytesAtPos(int offset, int count, CFontData* target) const;

  // Appends zero bytes until the length is a multiple of 4.
  void CreatePad4();
  // How often 2 doubles while it stays below n: 9 gives 3, 8 gives 2, anything up to 2 gives 0.
  static int CalcMaxPow2(int n);
  // ln n / ln 2, truncated toward zero; n must be positive.
  static int Log2(int n);
  // The TrueType table checksum of `count` bytes from `offset`, padded with zeros to whole 32-bit
  // words.
  uint32_t GetLongCheckSum(int offset, int count) const;
  // Writes 0xB1B0AFBA minus the checksum of the whole buffer at `offset`: the head table's
  // checkSumAdjustment, which the caller has zeroed before.
  void CreateCheckSumAdjustment(int offset);

 private:
  void GrowBehindLength(int64_t count);
  void GrowForPatch(int64_t offset, int64_t size);
  void Reallocate(int64_t capacity);
  // Raises "WrongParameter" unless `count` bytes from `offset` lie within the length.
  void CheckHeld(int64_t offset, int64_t count) const;
  void PrepareWrite(int count);
  unsigned char* Reserve(int count);

  unsigned char* m_data = nullptr;
  int m_length = 0;
  int m_capacity = 0;
  int m_growthStep;
  int m_length1 = 0;
  int m_length2 = 0;
  int m_length3 = 0;
  long m_position = 0;  // an offset, so that it survives reallocation
  bool m_writeMode;
};
