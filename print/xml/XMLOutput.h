// Where the library's XML text goes: a byte buffer flushed to a caller's stream or to a file, the
// markup pieces shared by a saved tree and the streaming writer (so both write the same bytes),
// and the file that replaces its target only when everything was written. Internal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "print/xml/StringConverter.h"

namespace orvoxmln {

class XMLOutput {
 public:
  explicit XMLOutput(std::ostream& stream) : m_stream(&stream) {}
  explicit XMLOutput(std::FILE* file) : m_file(file) {}
  XMLOutput(const XMLOutput&) = delete;
  XMLOutput& operator=(const XMLOutput&) = delete;

  // The target has not failed so far.
  bool Good() const;
  // Hands the buffered bytes to the target; false when it failed.
  bool Flush();

  void Declaration() { m_buffer.Append(R"(<?xml version="1.0"?>)"); }
  // The system identifier as it is, between apostrophes when it holds a quotation mark; one
  // holding both raises id 3.
  void DocType(const char16_t* name, const char16_t* systemId);
  void LineBreak(int depth);
  // "<" and the name (id 3 for an invalid one).
  void StartTag(const char16_t* name);
  // " name=\"value\"" (id 3 for an invalid name, id 5 for a value XML cannot carry).
  void Attribute(const char16_t* name, const char16_t* value);
  void CloseStartTag() { m_buffer.Append('>'); }
  void CloseEmptyTag() { m_buffer.Append("/>"); }
  void EndTag(const char16_t* name);
  void Text(std::u16string_view text);
  // Base64 of the bytes, in a CDATA section when `cdata`.
  void Data(const unsigned char* bytes, std::size_t length, bool cdata);

 private:
  void FlushWhenFull() {
    if (m_buffer.Size() >= kFlushSize) Flush();
  }
  static constexpr std::size_t kFlushSize = 1 << 16;

  XMLByteBuffer m_buffer;
  std::ostream* m_stream = nullptr;
  std::FILE* m_file = nullptr;
  bool m_failed = false;
};

// A file written under a temporary name in the target's folder and renamed over the target by
// Commit; dropped (the target untouched) when destroyed before. Failures raise id 1 (text 4, the
// path).
class XMLReplacingFile {
 public:
  // Raises when the target exists and is read-only, or no temporary file can be made.
  explicit XMLReplacingFile(const char16_t* path);
  std::FILE* Stream() const { return m_file.Stream(); }
  // Flushes, closes and renames; raises when any step failed.
  void Commit();
  void Abandon() { m_file.Abandon(); }

 private:
  [[noreturn]] void Fail() const;
  platform::ReplacingFile m_file;
  std::u16string m_path;
};

}  // namespace orvoxmln
