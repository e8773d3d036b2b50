/*
 * Keeps one heap block with a length, a capacity and a position, and reads and writes big-endian
 * values in it. Appends go behind the length, sequential reads and writes go to the position, and
 * the AtPos methods take an offset and leave the position alone. Whatever needs room first passes
 * through GrowBehindLength or GrowForPatch, which keep the length within the capacity; reads pass
 * through CheckHeld, which tests against the length. Growth can move the block, so pointers into
 * it do not survive a write.
 */
#include "print/report/fonts/FontData.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"

namespace {

constexpr int kDefaultGrowthStep = 65535;
constexpr uint32_t kCheckSumMagic = 0xB1B0AFBA;

// Does not return, and the callers rely on that: the code behind a failed check runs on without a
// test of its own.
[[noreturn]] void Raise(const char16_t* key) { CPFExceptionHandler::GetInstance().ThrowException(key); }

}  // namespace

CFontData::CFontData(bool writeMode) : CFontData(kDefaultGrowthStep, writeMode) {}

CFontData::CFontData(int size, bool writeMode)
    : m_growthStep(size > 0 ? size : kDefaultGrowthStep), m_writeMode(writeMode) {
  // The block is still null and the capacity 0 here, so realloc acts as a first allocation and the
  // whole block is zeroed.
  Reallocate(m_growthStep);
}

CFontData::~CFontData() { std::free(m_data); }

void CFontData::Reallocate(int64_t capacity) {
  if (capacity > INT_MAX) Raise(PFKey::NoMoreMemoryLeft);
  // Kept apart from m_data until the test, because a failed realloc leaves the old block valid and
  // still owned by the buffer.
  auto* grown = static_cast<unsigned char*>(std::realloc(m_data, static_cast<std::size_t>(capacity)));
  if (!grown) Raise(PFKey::NoMoreMemoryLeft);
  // Bytes that Seek and Skip pass over are filled later; until then they read as zero, not as
  // whatever the allocator left.
  std::memset(grown + m_capacity, 0, static_cast<std::size_t>(capacity - m_capacity));
  m_data = grown;
  m_capacity = static_cast<int>(capacity);
}

// Adds one step more than the whole steps in `count`, which always suffices as the length never
// exceeds the capacity. With step 65535, length 65000 and count 1000, the capacity goes from 65535
// to 131070.
void CFontData::GrowBehindLength(int64_t count) {
  if (m_length + count > m_capacity) Reallocate(m_capacity + (count / m_growthStep + 1) * m_growthStep);
}

// Counts the steps from the end of the patch: with step and capacity 100, a 4-byte patch at 150
// adds 154 / 100 + 1 = 2 steps and gives 300.
void CFontData::GrowForPatch(int64_t offset, int64_t size) {
  if (offset + size > m_capacity) Reallocate(m_capacity + ((offset + size) / m_growthStep + 1) * m_growthStep);
}

// The 64-bit parameters keep offset + count from overflowing when both are large ints.
void CFontData::CheckHeld(int64_t offset, int64_t count) const {
  if (offset < 0 || count < 0 || offset + count > m_length) Raise(PFKey::WrongParameter);
}

void CFontData::AddFontData(int fileHandle, int count) {
  if (count < 0) Raise(PFKey::WrongParameter);
  GrowBehindLength(count);
  int read = 0;
  while (read < count) {
    const ssize_t got = ::read(fileHandle, m_data + m_length + read, static_cast<std::size_t>(count - read));
    // A signal that interrupts the read is no failure, so the same read is tried again; 0 means
    // the end of the file.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    read += static_cast<int>(got);
  }
  m_length += read;
  // A file shorter than its header promised would otherwise put stale memory into the font program.
  if (read < count) Raise(PFKey::ReadFileFailure);
}

void CFontData::AddFontMemData(const void* bytes, int count) {
  if (count < 0 || (count > 0 && !bytes)) Raise(PFKey::WrongParameter);
  GrowBehindLength(count);
  if (count > 0) std::memcpy(m_data + m_length, bytes, static_cast<std::size_t>(count));
  m_length += count;
}

// Outside write mode the position may pass the length without an error; the next read there raises
// one.
void CFontData::Seek(int offset) {
  if (offset < 0) Raise(PFKey::WrongParameter);
  if (m_writeMode) GrowForPatch(offset, 0);
  m_position = offset;
  if (m_writeMode && m_length < offset) m_length = offset;
}

void CFontData::Skip(int count) {
  if (count < 0 || m_position + static_cast<int64_t>(count) > INT_MAX) Raise(PFKey::WrongParameter);
  if (m_writeMode) {
    GrowBehindLength(count);
    m_length += count;
  }
  m_position += count;
}

void CFontData::ReadBytes(void* target, int count) {
  CheckHeld(m_position, count);
  if (count > 0 && !target) Raise(PFKey::WrongParameter);
  if (count > 0) std::memcpy(target, m_data + m_position, static_cast<std::size_t>(count));
  m_position += count;
}

uint16_t CFontData::GetUShort() {
  CheckHeld(m_position, 2);
  const unsigned char* p = m_data + m_position;
  m_position += 2;
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t CFontData::GetUInt() {
  CheckHeld(m_position, 4);
  const unsigned char* p = m_data + m_position;
  m_position += 4;
  // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
  // fit an int.
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t CFontData::GetUShortAtPos(int offset) const {
  CheckHeld(offset, 2);
  return static_cast<uint16_t>(m_data[offset] << 8 | m_data[offset + 1]);
}

// Makes room for the sequential writes and returns where to store. The length grows by `count`
// wherever the position stands, so changing bytes already held is the task of the AtPos methods.
unsigned char* CFontData::Reserve(int count) {
  if (count < 0 || m_position + static_cast<int64_t>(count) > INT_MAX) Raise(PFKey::WrongParameter);
  GrowBehindLength(count);
  // Outside write mode the position may stand behind the length; the write must still land inside
  // the allocation.
  GrowForPatch(m_position, count);
  // Taken only after both growth calls, as either may move the block.
  unsigned char* at = m_data + m_position;
  m_position += count;
  m_length += count;
  return at;
}

void CFontData::WriteBytes(const void* bytes, int count) {
  if (count > 0 && !bytes) Raise(PFKey::WrongParameter);
  unsigned char* at = Reserve(count);
  if (count > 0) std::memmove(at, bytes, static_cast<std::size_t>(count));
}

void CFontData::WriteByte(uint8_t value) { *Reserve(1) = value; }

void CFontData::WriteUShort(uint16_t value) {
  unsigned char* at = Reserve(2);
  at[0] = static_cast<unsigned char>(value >> 8);
  at[1] = static_cast<unsigned char>(value);
}

void CFontData::WriteUInt(uint32_t value) {
  unsigned char* at = Reserve(4);
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

// Bytes patched behind the length stay out of reach of the checked reads until the length has
// grown over them.
void CFontData::WriteByteAtPos(int offset, uint8_t value) {
  if (offset < 0) Raise(PFKey::WrongParameter);
  GrowForPatch(offset, 1);
  m_data[offset] = value;
}

void CFontData::WriteUShortAtPos(int offset, uint16_t value) {
  if (offset < 0) Raise(PFKey::WrongParameter);
  GrowForPatch(offset, 2);
  m_data[offset] = static_cast<unsigned char>(value >> 8);
  m_data[offset + 1] = static_cast<unsigned char>(value);
}

void CFontData::WriteUIntAtPos(int offset, uint32_t value) {
  if (offset < 0) Raise(PFKey::WrongParameter);
  GrowForPatch(offset, 4);
  m_data[offset] = static_cast<unsigned char>(value >> 24);
  m_data[offset + 1] = static_cast<unsigned char>(value >> 16);
  m_data[offset + 2] = static_cast<unsigned char>(value >> 8);
  m_data[offset + 3] = static_cast<unsigned char>(value);
}

void CFontData::CopyBytesAtPos(int offset, int count, CFontData* target) const {
  if (!target) Raise(PFKey::WrongParameter);
  CheckHeld(offset, count);
  if (target == this) {
    // Growing the target would move the source bytes.
    const std::vector<unsigned char> range(m_data + offset, m_data + offset + count);
    target->WriteBytes(range.data(), count);
  } else {
    target->WriteBytes(m_data + offset, count);
  }
}

// The zeros go to the position, which must stand at the end for them to be padding. A length of 10
// gets two and becomes 12.
void CFontData::CreatePad4() {
  while (m_length % 4 != 0) WriteByte(0);
}

int CFontData::CalcMaxPow2(int n) {
  int doublings = 0;
  // 64 bits wide because the doubling reaches 2^31 for an n near INT_MAX. For n = 5 it passes 2
  // and 4 and stops at 8, giving 2.
  for (int64_t value = 2; value < n; value *= 2) ++doublings;
  return doublings;
}

int CFontData::Log2(int n) {
  if (n <= 0) Raise(PFKey::WrongParameter);
  // For n = 10 the quotient is about 3.32, so the result is 3.
  return static_cast<int>(std::log(static_cast<double>(n)) / std::log(2.0));
}

// The sum wraps modulo 2^32, as the TrueType checksum requires.
uint32_t CFontData::GetLongCheckSum(int offset, int count) const {
  CheckHeld(offset, count);
  const unsigned char* at = m_data + offset;
  uint32_t sum = 0;
  int i = 0;
  for (; i + 4 <= count; i += 4, at += 4)
    sum += uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
  // The last partial word, padded with zeros.
  uint32_t word = 0;
  // Missing bytes are shifted in as zeros and not read. The six bytes 00 00 00 01 02 03 give 1
  // plus 0x02030000, so 0x02030001.
  for (int k = 0; k < 4; ++k) word = word << 8 | (i + k < count ? at[k] : 0u);
  return i < count ? sum + word : sum;
}

// Belongs after all other writes, since any later change alters the sum. The subtraction may wrap:
// a sum of 0xC0000000 stores 0xF1B0AFBA. The checksum is computed before the field is written, so
// it sees the zeros the caller put there.
void CFontData::CreateCheckSumAdjustment(int offset) {
  WriteUIntAtPos(offset, kCheckSumMagic - GetLongCheckSum(0, m_length));
}
