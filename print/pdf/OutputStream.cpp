/*
 * Takes the bytes of a PDF either to a file or into memory. The file stream goes through open,
 * write and close: writes land in a temporary file, the first failed write sets a flag that stops
 * later ones, and close reads that flag to decide whether the target gets replaced. The memory
 * side shares one growing block, to which bytes are only appended.
 */
#include "print/pdf/OutputStream.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"

namespace {

[[noreturn]] void ThrowNoMemory() { CPFExceptionHandler::GetInstance().ThrowException(PFKey::NoMoreMemoryLeft); }

}  // namespace

CFileOutputStream::CFileOutputStream(const char16_t* path) { open(path); }

CFileOutputStream::~CFileOutputStream() = default;  // the temporary file goes with m_file

bool CFileOutputStream::open(const char16_t* path) {
  // Drops the earlier temporary file and resets the state before any early return, so a failed
  // open leaves the stream closed.
  m_file.Abandon();
  m_descriptor = -1;
  m_bOpen = false;
  m_bFailed = false;
  m_nPosition = 0;
  if (!path || !*path) return false;
  if (!m_file.Open(platform::PathFromUtf16(path))) return false;
  // Bytes go to the descriptor unbuffered, so a failed write is seen by the write that failed;
  // the stdio stream of the temporary file only closes it.
  m_descriptor = ::fileno(m_file.Stream());
  m_bOpen = true;
  return true;
}

bool CFileOutputStream::close() {
  // A repeated close gives the first one's result again, because m_bFailed keeps its value until
  // the next open.
  if (!m_bOpen) return !m_bFailed;
  m_bOpen = false;
  m_descriptor = -1;
  if (m_bFailed) {
    m_file.Abandon();
    return false;
  }
  if (!m_file.Commit()) m_bFailed = true;
  return !m_bFailed;
}

bool CFileOutputStream::flush() {
  if (!m_bOpen) return false;
  return !m_bFailed && ::fsync(m_descriptor) == 0;
}

ssize_t CFileOutputStream::WriteToFile(int descriptor, const void* bytes, std::size_t length) {
  return ::write(descriptor, bytes, length);
}

int CFileOutputStream::write(const void* bytes, int length) {
  if (!m_bOpen || length <= 0) return 0;
  if (m_bFailed) return 0;  // the file is lost already; close will say so
  const auto* next = static_cast<const unsigned char*>(bytes);
  std::size_t left = static_cast<std::size_t>(length);
  // The system may take fewer bytes than asked, so the loop continues with the rest. If 4 of 10
  // bytes are taken and the next call fails, left is 6 and both the answer and the position's
  // growth are 4.
  while (left > 0) {
    const ssize_t written = WriteToFile(m_descriptor, next, left);
    if (written < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure too; retrying it could loop forever.
    if (written <= 0) {
      m_bFailed = true;
      break;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  const int done = length - static_cast<int>(left);
  m_nPosition += done;
  return done;
}

long CFileOutputStream::tell() { return m_bOpen ? m_nPosition : -1; }

bool CFileOutputStream::isopen() { return m_bOpen; }

// The size is at least 1 because ReAllocData divides by it.
CPDFByteBlock::CPDFByteBlock(int blockSize) : m_nBlockSize(blockSize > 0 ? blockSize : 1) {
  m_pData = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(m_nBlockSize)));
  if (!m_pData) ThrowNoMemory();
  m_nCapacity = m_nBlockSize;
}

CPDFByteBlock::~CPDFByteBlock() { std::free(m_pData); }

void CPDFByteBlock::ReAllocData(int count) {
  if (count <= 0 || static_cast<std::int64_t>(m_nLength) + count <= m_nCapacity) return;
  // With blocks of 1024, a length of 1000 and 100 bytes to add, 1100 exceeds 1024 and the capacity
  // becomes 1024 + (0 + 1) * 1024 = 2048.
  const std::int64_t grown =
      m_nCapacity + (static_cast<std::int64_t>(count) / m_nBlockSize + 1) * static_cast<std::int64_t>(m_nBlockSize);
  if (grown > INT_MAX) ThrowNoMemory();  // lengths and offsets of the block are ints
  // A failed realloc leaves the old block allocated, so m_pData changes only after success and the
  // destructor still frees the right one.
  auto* data = static_cast<unsigned char*>(std::realloc(m_pData, static_cast<std::size_t>(grown)));
  if (!data) ThrowNoMemory();
  m_pData = data;
  m_nCapacity = static_cast<int>(grown);
}

// The bytes must not lie in this block itself, since growing may move it before the copy.
void CPDFByteBlock::Append(const void* bytes, int count) {
  if (count <= 0) return;
  ReAllocData(count);
  std::memcpy(m_pData + m_nLength, bytes, static_cast<std::size_t>(count));
  m_nLength += count;
}

int CMemOutputStream::write(const void* bytes, int length) {
  if (length <= 0) return 0;
  m_block.Append(bytes, length);
  return length;
}

void CDataSource::AppendString(const char* text) {
  if (text) m_block.Append(text, static_cast<int>(std::strlen(text)));
}

void CDataSource::AppendHex(unsigned short value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char hex[4] = {kDigits[(value >> 12) & 0xF], kDigits[(value >> 8) & 0xF], kDigits[(value >> 4) & 0xF],
                       kDigits[value & 0xF]};
  m_block.Append(hex, 4);
}
