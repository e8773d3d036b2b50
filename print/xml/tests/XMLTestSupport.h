// Helpers of the XML library's tests: documents owned by a smart pointer, saving to a string,
// temporary folders, UTF-8/UTF-16 shorthands.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "platform/codepage.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"

namespace orvoxmln::test {

struct DocumentDeleter {
  void operator()(CXMLDocument* document) const {
    if (document) document->Delete();
  }
};
using DocumentPtr = std::unique_ptr<CXMLDocument, DocumentDeleter>;

inline DocumentPtr NewDocument(const char16_t* dtdName = nullptr, const char16_t* dtdPath = nullptr) {
  return DocumentPtr(CXMLManager::GetInstance().CreateDocument(dtdName, dtdPath));
}

inline std::string Saved(const CXMLDocument& document, bool formatted) {
  std::ostringstream out;
  document.Save(out, formatted);
  return out.str();
}

inline std::string Utf8(const char16_t* text) { return text ? platform::ToUtf8(text) : std::string("<null>"); }
inline std::u16string Utf16(const std::string& text) { return platform::FromUtf8(text); }

// The id and message of what `action` raised; id 0 when it raised nothing.
struct Raised {
  int id = 0;
  std::u16string message;
};
template <class Action>
Raised RaisedBy(Action&& action) {
  try {
    action();
  } catch (const CXMLException& e) {
    return {e.GetID(), e.GetMessageW()};
  }
  return {};
}

// A folder of its own below TMPDIR, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  // The names in the folder, sorted.
  std::string Listing() const;

 private:
  std::string m_path;
};

// A node as one line: tag[attr=value ...](children), texts in quotes, binary data as #hex.
std::string Dump(const CXMLNode* node);

// Loads bytes as a tree (validation on, schema off, no location) and owns the document.
DocumentPtr LoadTree(const std::string& bytes, bool qualifiedNames = false);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Raises the XML platform's "not initialised" state while it lives. Defined apart, in
// UninitializedPlatform.cpp, as it reaches the library's internals: the rest of these helpers
// serve also the tests of libraries that link the XML library as a shared one.
class UninitializedPlatform {
 public:
  UninitializedPlatform();
  ~UninitializedPlatform();
};

}  // namespace orvoxmln::test
