/*
 * Builds the message text of the library's exceptions from a text id and up to three arguments.
 * The CXMLException constructors that take a text id call FormatXMLMessage, which fetches the
 * template through XMLMessageText and fills its places from left to right with shortened
 * arguments. The finished text is stored in the exception, so the argument pointers are not needed
 * afterwards.
 */
#include "print/xml/XMLMessages.h"

#include <array>

#include "print/xml/XMLException.h"

namespace orvoxmln {
namespace {

// Indexed by text id; entry 0 is unused.
constexpr std::array<const char16_t*, 15> kTexts = {
    nullptr,
    u"Initialisieren des XML-Parsers fehlgeschlagen.",
    u"Fehler beim Laden von '%s':\n\n'%s'",
    u"Fehler beim Einlesen:\nDatei: '%s'  Zeile '%s':\n\n'%s'",
    u"Fehler beim Speichern von '%s'.",
    u"Das zuletzt geschriebene Dokument wurde nicht geschlossen.",
    u"Ungültiger XML-Name: '%s'.",
    u"Der Knoten '%s' enthält keinen gültigen Textwert",
    u"Das Dokument wurde nicht geöffnet.",
    u"Falsches XML-Format beim Schreiben.",
    u"Ungültiges Zeichen in der Zeichenkette '%s'.",
    u"Fehler beim XML-Parsen\n\n'%s'",
    u"ungültige Parameter",
    u"Die Funktion wird von diesem Knotentyp nicht unterstützt.",
    u"Fehler bei der Konvertierung.",
};

// Cut to the limit without splitting a surrogate pair, so the message stays valid UTF-16.
std::u16string_view CutArgument(const char16_t* arg) {
  if (!arg) return {};
  std::u16string_view text(arg);
  if (text.size() <= kMessageArgumentMax) return text;
  std::size_t n = kMessageArgumentMax;
  // For a text of 300 units n starts at 255. If unit 254 is a high surrogate, its partner at 255
  // would be lost, so n drops to 254 and the pair is left out whole.
  if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return text.substr(0, n);
}

}  // namespace

const char16_t* XMLMessageText(int textId) {
  if (textId <= 0 || textId >= static_cast<int>(kTexts.size())) return nullptr;
  return kTexts[static_cast<std::size_t>(textId)];
}

std::u16string FormatXMLMessage(int textId, std::initializer_list<const char16_t*> args) {
  const char16_t* text = XMLMessageText(textId);
  if (!text) return {};
  std::u16string out;
  auto next = args.begin();
  for (const char16_t* p = text; *p; ++p) {
    if (p[0] == u'%' && p[1] == u's') {
      // An argument is appended and not scanned again, so a "%s" inside a file name stays as it
      // is. The step after it skips the "s"; the loop itself skips the "%".
      if (next != args.end()) out.append(CutArgument(*next++));
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

CXMLException::CXMLException(int id, const char16_t* message) : m_message(message ? message : u""), m_id(id) {}
CXMLException::CXMLException(int id, int textId) : m_message(FormatXMLMessage(textId, {})), m_id(id) {}
CXMLException::CXMLException(int id, int textId, const char16_t* arg1)
    : m_message(FormatXMLMessage(textId, {arg1})), m_id(id) {}
CXMLException::CXMLException(int id, int textId, const char16_t* arg1, const char16_t* arg2)
    : m_message(FormatXMLMessage(textId, {arg1, arg2})), m_id(id) {}
CXMLException::CXMLException(int id, int textId, const char16_t* arg1, const char16_t* arg2,
                             const char16_t* arg3)
    : m_message(FormatXMLMessage(textId, {arg1, arg2, arg3})), m_id(id) {}

// The pointer leads into m_message, so it must not be kept beyond the exception's life.
const char16_t* CXMLException::GetMessageW() const { return m_message.c_str(); }
int CXMLException::GetID() const { return m_id; }

}  // namespace orvoxmln
