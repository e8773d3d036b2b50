// Where the bytes of a PDF go. The writer is lent an IOutputStream and never touches a file
// itself; CFileOutputStream writes a file for the user, CMemOutputStream collects a whole file in
// memory, and CDataSource is the growing byte buffer in which content streams, images, forms and
// patterns gather their bytes before they are written.
#pragma once

#include <memory>
#include <sys/types.h>

#include "platform/files.h"
#include "print/pdf/PDFExport.h"

// The five operations the writer needs of its output. Streams are deleted through their own
// class, never through this interface.
class ORVOPDF_API IOutputStream {
 public:
  // Ends output; true when the stream is closed afterwards and its bytes are safe.
  virtual bool close() = 0;
  // Pushes the bytes written so far to the medium; true on success.
  virtual bool flush() = 0;
  // Writes `length` bytes; answers how many were written.
  virtual int write(const void* bytes, int length) = 0;
  // The number of bytes written so far, -1 when the stream is not open.
  virtual long tell() = 0;
  // Whether output is possible.
  virtual bool isopen() = 0;

 protected:
  IOutputStream() = default;
  IOutputStream(const IOutputStream&) = default;
  IOutputStream& operator=(const IOutputStream&) = default;
  ~IOutputStream() = default;
};

// A PDF file for the user. The bytes go into a temporary file beside the target, which a
// successful close renames over the target; after a failed write, a failed close or without a
// close, the temporary file is removed and whatever stood at the target stays as it was.
class ORVOPDF_API CFileOutputStream : public IOutputStream {
 public:
  CFileOutputStream() = default;
  // Opens `path` at once; isopen tells whether that worked.
  explicit CFileOutputStream(const char16_t* path);
  CFileOutputStream(const CFileOutputStream&) = delete;
  CFileOutputStream& operator=(const CFileOutputStream&) = delete;

  // Publishes the file when every write succeeded. A stream whose write or close failed answers
  // false here, now and at every later close, until it is opened again.
  bool close() override;
  // Commits the bytes written so far to the disk (into the temporary file).
  bool flush() override;
  int write(const void* bytes, int length) override;
  long tell() override;
  bool isopen() override;
  // Drops an unfinished temporary file; the target stays as it was.
  virtual ~CFileOutputStream();
  // Starts output for the file at the UTF-16 path (output of an earlier open that was not closed
  // is dropped). False when no temporary file can be made in the target's folder.
  virtual bool open(const char16_t* path);

 protected:
  // The one place bytes reach the file: answers what the system's write answers (tests put a
  // device that fails here).
  virtual ssize_t WriteToFile(int descriptor, const void* bytes, std::size_t length);

 private:
  platform::ReplacingFile m_file;
  int m_descriptor = -1;
  bool m_bOpen = false;
  bool m_bFailed = false;
  long m_nPosition = 0;
};

// The growing byte block behind CMemOutputStream and CDataSource: it grows by whole blocks, at
// least one more than the bytes to add need, and never shrinks. Running out of memory raises
// "NoMoreMemoryLeft".
class ORVOPDF_API CPDFByteBlock {
 public:
  explicit CPDFByteBlock(int blockSize);
  CPDFByteBlock(const CPDFByteBlock&) = delete;
  CPDFByteBlock& operator=(const CPDFByteBlock&) = delete;
  ~CPDFByteBlock();

  int GetLength() const { return m_nLength; }
  int GetCapacity() const { return m_nCapacity; }
  const unsigned char* GetData() const { return m_pData; }
  // Makes room for `count` more bytes.
  void ReAllocData(int count);
  // Appends `count` bytes (nothing for a count of 0 or less).
  void Append(const void* bytes, int count);

 private:
  unsigned char* m_pData = nullptr;
  int m_nLength = 0;
  int m_nCapacity = 0;
  int m_nBlockSize;
};

// A whole PDF in memory.
class ORVOPDF_API CMemOutputStream : public IOutputStream {
 public:
  explicit CMemOutputStream(int blockSize = 1024) : m_block(blockSize) {}
  CMemOutputStream(const CMemOutputStream&) = delete;
  CMemOutputStream& operator=(const CMemOutputStream&) = delete;

  bool close() override { return true; }
  bool flush() override { return true; }
  int write(const void* bytes, int length) override;
  long tell() override { return m_block.GetLength(); }
  bool isopen() override { return true; }
  virtual ~CMemOutputStream() = default;

  int GetLength() const { return m_block.GetLength(); }
  const unsigned char* GetData() const { return m_block.GetData(); }
  int GetCapacity() const { return m_block.GetCapacity(); }

 protected:
  void ReAllocData(int count) { m_block.ReAllocData(count); }

 private:
  CPDFByteBlock m_block;
};

// The bytes of a content stream, an image, a form or a pattern. A reader takes exactly GetLength
// bytes; the block is not terminated.
class ORVOPDF_API CDataSource {
 public:
  explicit CDataSource(int blockSize = 1024) : m_block(blockSize) {}
  CDataSource(const CDataSource&) = delete;
  CDataSource& operator=(const CDataSource&) = delete;
  virtual ~CDataSource() = default;

  int GetLength() const { return m_block.GetLength(); }
  const unsigned char* GetData() const { return m_block.GetData(); }
  int GetCapacity() const { return m_block.GetCapacity(); }
  void ReAllocData(int count) { m_block.ReAllocData(count); }

  void AppendData(const unsigned char* bytes, int length) { m_block.Append(bytes, length); }
  // The characters of a zero-terminated text, without the terminator.
  void AppendString(const char* text);
  // Four upper-case hexadecimal digits, the most significant first.
  void AppendHex(unsigned short value);

 private:
  CPDFByteBlock m_block;
};
