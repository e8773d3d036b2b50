// How the report model reads and writes its XML records. Internal.
//
// Walk rule: a record's children are visited once, in order; at each step the reader names the
// child it expects, which is read when the current child bears that name (and the walk moves on)
// and otherwise counts as missing. Records never raise errors: what is missing keeps its default.
#pragma once

#include <memory>
#include <string>

#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"

namespace orvoreport {

class RecordWalk {
 public:
  explicit RecordWalk(const orvoxmln::CXMLNode* record) : m_child(record->GetChildren()) {}
  // The current child when it bears `name`, after which the walk moves on; otherwise null.
  orvoxmln::CXMLNode* Take(const char16_t* name);
  // The text of Take(name), or null when the child is not there.
  const char16_t* TakeText(const char16_t* name);
  // Moves past the current child, whatever its name.
  void Skip() {
    if (*m_child) ++m_child;
  }
  bool AtEnd() const { return !*m_child; }
  // The current child, null at the end.
  orvoxmln::CXMLNode* Current() const { return *m_child; }

 private:
  orvoxmln::CXMLNode** m_child;
};

// A folder as the framework stores it: a trailing backslash becomes a slash, and a slash is
// appended when the text does not end in one; an empty text stays empty.
std::u16string StoredFolder(const char16_t* folder);

// True for an element of that name.
bool IsNamed(const orvoxmln::CXMLNode* node, const char16_t* name);

// The text of an element that holds one text and nothing else; "" for any other content.
const char16_t* TextOf(const orvoxmln::CXMLNode* element);

// A new child element `name` with the text (null counts as empty) appended to `parent`.
orvoxmln::CXMLNode* AddTextChild(orvoxmln::CXMLNode* parent, const char16_t* name,
                                 const char16_t* text);
orvoxmln::CXMLNode* AddIntChild(orvoxmln::CXMLNode* parent, const char16_t* name, int value);

// A document of the XML library owned until the end of the scope.
struct DocumentDeleter {
  void operator()(orvoxmln::CXMLDocument* document) const {
    if (document) document->Delete();
  }
};
using DocumentPtr = std::unique_ptr<orvoxmln::CXMLDocument, DocumentDeleter>;

// The XML library's failure raised again as the framework's, with its number and message.
[[noreturn]] void ThrowAsPFXMLException(const orvoxmln::CXMLException& e);

}  // namespace orvoreport
