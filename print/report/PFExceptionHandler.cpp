/*
 * Keeps a map from message key to family, number and text, filled from the XML message file, and
 * throws from it. Setting the folder reads the file at once. ThrowException reads it again only
 * while m_read is false, then looks up the key and picks the exception class by the family's name.
 */
#include "print/report/PFExceptionHandler.h"

#include <string_view>

#include "print/report/Conversions.h"
#include "print/report/PFException.h"
#include "print/report/ReportXML.h"
#include "print/xml/XMLManager.h"

namespace {

constexpr const char16_t* kMessageFileName = u"PFErrorMessages.xml";
constexpr const char16_t* kUnknownKeyMessage = u"unbekannte Exception geworfen";

// Throws the class of the family; a name not in the table throws the base class.
[[noreturn]] void ThrowOfFamily(std::u16string_view family, int number, const char16_t* message) {
// Expands to one comparison per family, since the class thrown must be fixed at compile time. The
// u"" in front turns the narrow family name into a char16_t literal.
#define ORVO_PF_THROW_FAMILY(Class, familyName) \
  if (family == u"" familyName) throw Class(number, message);
  ORVO_PF_EXCEPTION_FAMILIES(ORVO_PF_THROW_FAMILY)
#undef ORVO_PF_THROW_FAMILY
  throw CPFException(number, message);
}

}  // namespace

CPFExceptionHandler& CPFExceptionHandler::GetInstance() {
  static CPFExceptionHandler handler;
  return handler;
}

void CPFExceptionHandler::SetExceptionPathName(const char16_t* folder) {
  m_folder = orvoreport::StoredFolder(folder);
  // Reset first, so that a failed read in the new folder is tried again at the next throw even if
  // an earlier file was read.
  m_read = false;
  ReadExceptions((m_folder + kMessageFileName).c_str());
}

void CPFExceptionHandler::ReadExceptions(const char16_t* filePath) {
  m_filePath = filePath ? filePath : u"";
  try {
    orvoreport::DocumentPtr document(orvoxmln::CXMLManager::GetInstance().LoadDocument(
        m_filePath.c_str(), true, false, nullptr, false, false));
    const orvoxmln::CXMLNode* root = document ? document->GetRoot() : nullptr;
    if (!root) return;
    orvoreport::RecordWalk file(root);
    if (const char16_t* version = file.TakeText(u"VersionNr")) m_fileVersion = StringToInt(version);
    while (const orvoxmln::CXMLNode* family = file.Take(u"ErrorFamily")) {
      orvoreport::RecordWalk entries(family);
      const char16_t* familyName = entries.TakeText(u"ErrorFamilyName");
      while (const orvoxmln::CXMLNode* entry = entries.Take(u"ErrorEntry")) {
        orvoreport::RecordWalk fields(entry);
        const char16_t* key = fields.TakeText(u"ErrorKey");
        if (!key || !*key) continue;
        // An entry without number or text still says something: -1, and its key as the text.
        const char16_t* number = fields.TakeText(u"ErrorNr");
        const char16_t* message = fields.TakeText(u"ErrorMessage");
        // Entry holds copies, as it outlives the document. A missing family name is stored as
        // empty, which matches no family and so throws CPFException itself.
        m_messages.try_emplace(key, Entry{familyName ? familyName : u"", number ? StringToInt(number) : -1,
                                          message ? message : key});
      }
    }
    // Set only after the whole walk: an XML error midway keeps the entries added so far, and the
    // next attempt adds the rest without replacing them.
    m_read = true;
  } catch (const orvoxmln::CXMLException&) {
    // A missing or damaged file: the next throw tries again; until then keys stay unknown.
  }
}

void CPFExceptionHandler::ThrowException(const char16_t* key) { ThrowException(key, nullptr); }

void CPFExceptionHandler::ThrowException(const char16_t* key, const char16_t* detail) {
  if (!m_read) ReadExceptions((m_folder + kMessageFileName).c_str());
  const auto found = m_messages.find(key ? key : u"");
  // An unknown key drops the detail too.
  if (found == m_messages.end()) throw CPFException(-1, kUnknownKeyMessage);
  const Entry& entry = found->second;
  // ThrowOfFamily does not return, so the lines below run only with a detail. The exception copies
  // the text, so the local message may be destroyed while the stack unwinds.
  if (!detail) ThrowOfFamily(entry.family, entry.number, entry.message.c_str());
  const std::u16string message = entry.message + u'\n' + detail;
  ThrowOfFamily(entry.family, entry.number, message.c_str());
}

void CPFExceptionHandler::Reset() {
  m_messages.clear();
  m_filePath.clear();
  m_folder.clear();
  m_fileVersion = 1;
  m_read = false;
}
