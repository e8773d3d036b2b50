/*
 * Writes a document piece by piece, keeping just enough state to close and indent it. StartElement
 * leaves its tag without the final ">", and the next call decides: EndElement makes it an empty
 * tag, while content or a child completes it first. A stack of names supplies the end tags, and
 * m_TabCount follows the depth. m_output exists only between StartDocument and Finish, and the
 * other calls test it through CheckOpen.
 */
#include "print/xml/XMLSaxWriter.h"

#include <ostream>

#include "print/xml/StringConverter.h"
#include "print/xml/StringStack.h"
#include "print/xml/XMLConvert.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLOutput.h"

namespace orvoxmln {

CXMLSaxWriter::CXMLSaxWriter() : m_pOpenElements(std::make_unique<CStringStack>()) {}

CXMLSaxWriter::~CXMLSaxWriter() {
  // The output holds plain pointers to the file or stream, so it goes before either of them.
  m_output.reset();
  m_file.reset();  // removes the temporary file of an unfinished document
  if (m_bOwnStream) delete m_stream;
}

void CXMLSaxWriter::StartDocument(const char16_t* path, bool formatted) {
  if (m_output) throw CXMLException(1, XMLTEXT_NOT_CLOSED);
  m_path = path ? path : u"";
  // If this throws, m_output is still null and the writer can start another document.
  m_file = std::make_unique<XMLReplacingFile>(m_path.c_str());
  m_output = std::make_unique<XMLOutput>(m_file->Stream());
  m_stream = nullptr;
  m_bOwnStream = false;
  BeginDocument(formatted);
}

void CXMLSaxWriter::StartDocument(std::ostream* stream, bool formatted, bool ownStream) {
  if (m_output) throw CXMLException(1, XMLTEXT_NOT_CLOSED);
  if (!stream || !stream->good()) {
    // An owned stream is taken over even when it is refused here, so the caller must not delete it
    // again.
    if (ownStream) delete stream;
    throw CXMLException(1, XMLTEXT_SAVE_FAILED, u"");
  }
  m_path.clear();
  m_stream = stream;
  m_bOwnStream = ownStream;
  m_output = std::make_unique<XMLOutput>(*stream);
  BeginDocument(formatted);
}

void CXMLSaxWriter::BeginDocument(bool formatted) {
  m_bFormatted = formatted;
  m_bLastWasText = m_bCloseStartTag = false;
  m_pOpenElements = std::make_unique<CStringStack>();
  ORVOXML_CHECK(m_TabCount == 0);
  m_TabCount = 0;
  m_output->Declaration();
}

void CXMLSaxWriter::CheckOpen() const {
  if (!m_output || !m_output->Good()) throw CXMLException(1, XMLTEXT_NOT_OPEN);
}

void CXMLSaxWriter::CloseTag() {
  m_output->CloseStartTag();
  m_bCloseStartTag = false;
}

void CXMLSaxWriter::CloseEmptyTag() {
  m_output->CloseEmptyTag();
  m_bCloseStartTag = false;
}

void CXMLSaxWriter::CloseOpenStartTag() {
  if (m_bCloseStartTag) CloseTag();
}

void CXMLSaxWriter::StartElement(const char16_t* name, CXMLAttribut** attributes) {
  CheckOpen();
  CloseOpenStartTag();
  // After text no line break is written, since it would become part of that text. The depth is
  // used before it is raised: the root gets no tab, its child one.
  if (m_bFormatted && !m_bLastWasText) m_output->LineBreak(m_TabCount);
  ++m_TabCount;
  m_output->StartTag(name);
  for (CXMLAttribut** a = attributes; a && *a; ++a) {
    if (!*(*a)->GetName()) {
      ORVOXML_FAIL();
      continue;
    }
    m_output->Attribute((*a)->GetName(), (*a)->GetValue());
  }
  ORVOXML_CHECK(!m_bCloseStartTag);
  m_bCloseStartTag = true;
  m_pOpenElements->Push(name);
  m_bLastWasText = false;
}

void CXMLSaxWriter::EndElement() {
  CheckOpen();
  std::u16string name;
  if (!m_pOpenElements->Pop(name)) throw CXMLException(1, XMLTEXT_WRONG_FORMAT);
  ORVOXML_CHECK(m_TabCount > 0);
  --m_TabCount;
  // Nothing has been written since the start tag, so the element ends as an empty tag and needs no
  // end tag or line break.
  if (m_bCloseStartTag) {
    ORVOXML_CHECK(!m_bLastWasText);
    CloseEmptyTag();
    return;
  }
  // The depth is already lowered, so the end tag lines up with its start tag. Directly after text
  // it follows at once, as in <a>x</a>.
  if (m_bFormatted && !m_bLastWasText) m_output->LineBreak(m_TabCount);
  m_output->EndTag(name.c_str());
  m_bLastWasText = false;
}

void CXMLSaxWriter::Characters(const char16_t* text) {
  CheckOpen();
  // This happens for null or empty text too, so such an element is written as <a></a> and not as
  // <a/>.
  CloseOpenStartTag();
  if (text) m_output->Text(text);
  m_bLastWasText = true;
}

void CXMLSaxWriter::Data(const unsigned char* bytes, int32_t length, bool cdata) {
  CheckOpen();
  CloseOpenStartTag();
  // A negative length counts as zero; with cdata an empty section is still written.
  m_output->Data(bytes, length > 0 ? static_cast<std::size_t>(length) : 0, cdata);
  m_bLastWasText = true;
}

void CXMLSaxWriter::Date(int year, int month, int day) { Characters(XMLConvertDate2Text(year, month, day)); }
void CXMLSaxWriter::DateTime(int year, int month, int day, int hour, int minute, int second) {
  Characters(XMLConvertDateTime2Text(year, month, day, hour, minute, second));
}
void CXMLSaxWriter::Time(int hour, int minute, int second) { Characters(XMLConvertTime2Text(hour, minute, second)); }
void CXMLSaxWriter::Double(const double& value) { Characters(XMLConvertDouble2Text(value)); }
void CXMLSaxWriter::Long(int32_t value) { Characters(XMLConvertLong2Text(value)); }
void CXMLSaxWriter::Bool(bool value, bool numeric) { Characters(XMLConvertBool2Text(value, numeric)); }

void CXMLSaxWriter::EndDocument() {
  CheckOpen();
  // The throw comes before Finish, so the document stays open and the missing EndElement calls can
  // still be made.
  if (m_pOpenElements->Count() > 0) throw CXMLException(8, XMLTEXT_WRONG_FORMAT);
  Finish();
}

// Ends the document whatever happens: a failed flush or rename is reported after the writer is
// ready for the next document.
void CXMLSaxWriter::Finish() {
  // The bytes still in the buffer must go out before the output is dropped.
  const bool written = m_output->Flush();
  m_output.reset();
  // Held locally, the file is destroyed when this method throws, which removes the temporary file.
  std::unique_ptr<XMLReplacingFile> file = std::move(m_file);
  std::ostream* stream = m_stream;
  const bool own = m_bOwnStream;
  m_stream = nullptr;
  m_bOwnStream = false;
  m_TabCount = 0;
  const std::u16string path = std::move(m_path);
  m_path.clear();
  if (file) {
    if (!written) throw CXMLException(1, XMLTEXT_SAVE_FAILED, path.c_str());  // the target stays
    file->Commit();
    return;
  }
  // The stream's state is read before the stream may be deleted, and the failure is raised only
  // afterwards, so an owned stream is freed in both cases.
  bool flushed = stream->flush().good();
  if (own) delete stream;
  if (!written || !flushed) throw CXMLException(1, XMLTEXT_SAVE_FAILED, u"Stream");
}

}  // namespace orvoxmln
