/*
 * Gathers markup as UTF-8 in a memory buffer and passes it on to a stream or a C file. End tags,
 * text and data pass the buffer on once it reaches kFlushSize; other pieces only add to it, so the
 * user must call Flush at the end. A failed write is remembered in m_failed and stops later
 * writes. XMLReplacingFile supplies the C file for saving by path and turns its failures into
 * exceptions.
 */
#include "print/xml/XMLOutput.h"

#include <ostream>

#include "print/xml/XMLException.h"
#include "print/xml/XercesPlatform.h"

namespace orvoxmln {

bool XMLOutput::Good() const {
  if (m_failed) return false;
  return m_stream ? m_stream->good() : (m_file && !std::ferror(m_file));
}

bool XMLOutput::Flush() {
  if (m_buffer.Size() > 0 && !m_failed) {
    if (m_stream) {
      m_stream->write(m_buffer.Data(), static_cast<std::streamsize>(m_buffer.Size()));
      m_failed = !m_stream->good();
    } else {
      m_failed = !m_file || std::fwrite(m_buffer.Data(), 1, m_buffer.Size(), m_file) != m_buffer.Size();
    }
  }
  // The buffer is emptied after a failure too, so output to a broken target does not pile up in
  // memory.
  m_buffer.Clear();
  return Good();
}

void XMLOutput::DocType(const char16_t* name, const char16_t* systemId) {
  CheckXMLName(name);
  const std::u16string_view id(systemId);
  // A system identifier has no escape for its own delimiter, so the delimiter must be a mark it
  // does not contain: a"b is written as 'a"b'.
  const bool quote = id.find(u'"') != std::u16string_view::npos;
  if (quote && id.find(u'\'') != std::u16string_view::npos) throw CXMLException(3, XMLTEXT_INVALID_NAME, systemId);
  m_buffer.Append("<!DOCTYPE ");
  AppendEscapedUtf8OrThrow(m_buffer, name);
  m_buffer.Append(" SYSTEM ");
  const char delimiter = quote ? '\'' : '"';
  m_buffer.Append(delimiter);
  if (!AppendUtf8(m_buffer, id)) ThrowInvalidCharacter(id);
  m_buffer.Append(delimiter);
  m_buffer.Append('>');
}

void XMLOutput::LineBreak(int depth) {
  // Room for the line feed and the tabs is reserved at once, 3 bytes for depth 2, and counted by
  // Advance only after they are written. The depth must not be negative.
  char* at = m_buffer.Reserve(static_cast<std::size_t>(depth) + 1);
  *at++ = '\n';
  for (int i = 0; i < depth; ++i) *at++ = '\t';
  m_buffer.Advance(static_cast<std::size_t>(depth) + 1);
}

void XMLOutput::StartTag(const char16_t* name) {
  CheckXMLName(name);
  m_buffer.Append('<');
  AppendEscapedUtf8OrThrow(m_buffer, name);
}

void XMLOutput::Attribute(const char16_t* name, const char16_t* value) {
  CheckXMLName(name);
  m_buffer.Append(' ');
  AppendEscapedUtf8OrThrow(m_buffer, name);
  m_buffer.Append("=\"");
  AppendEscapedUtf8OrThrow(m_buffer, value);
  m_buffer.Append('"');
}

void XMLOutput::EndTag(const char16_t* name) {
  m_buffer.Append("</");
  AppendEscapedUtf8OrThrow(m_buffer, name);
  m_buffer.Append('>');
  FlushWhenFull();
}

void XMLOutput::Text(std::u16string_view text) {
  AppendEscapedUtf8OrThrow(m_buffer, text);
  FlushWhenFull();
}

void XMLOutput::Data(const unsigned char* bytes, std::size_t length, bool cdata) {
  if (cdata) m_buffer.Append("<![CDATA[");
  // Base64 has no "]" in its alphabet, so the data cannot end the CDATA section early and needs no
  // escaping.
  if (bytes && length > 0) AppendBase64(m_buffer, bytes, length);
  if (cdata) m_buffer.Append("]]>");
  FlushWhenFull();
}

XMLReplacingFile::XMLReplacingFile(const char16_t* path) : m_path(path ? path : u"") {
  const std::string target = platform::PathFromUtf16(m_path);
  // A read-only target stays.
  if (!target.empty() && platform::IsReadOnlyFile(m_path)) Fail();
  if (!m_file.Open(target)) Fail();
}

void XMLReplacingFile::Commit() {
  if (!m_file.Commit()) Fail();
}

void XMLReplacingFile::Fail() const { throw CXMLException(1, XMLTEXT_SAVE_FAILED, m_path.c_str()); }

}  // namespace orvoxmln
