/*
 * Turns the SAX events of Xerces-C++ either into calls on a CXMLSaxHandler or, when there is none,
 * into a CXMLDocument tree that TakeDocument hands over. Text gathers in m_pending and is flushed
 * at element and CDATA boundaries, before m_current or m_bCDATA changes, because both decide what
 * becomes of it. CDATA that decodes as Base64 becomes a binary child of the tree. Entity
 * declarations are collected during the DTD, and what entities add to the document is counted
 * against one limit. Parse errors and exceeded limits leave as CXMLException.
 */
#include "print/xml/MySAXHandler.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/Base64.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "print/xml/StringConverter.h"
#include "print/xml/XMLException.h"

namespace orvoxmln {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

std::u16string LineText(uint64_t line) {
  const std::string digits = std::to_string(line);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void ThrowParseError(const xc::SAXParseException& exc) {
  const std::u16string line = LineText(exc.getLineNumber());
  throw CXMLException(2, XMLTEXT_PARSE_ERROR, exc.getSystemId(), line.c_str(), exc.getMessage());
}

// Parser texts may be null, and building a string from null is undefined.
const char16_t* OrEmpty(const XMLCh* text) { return text ? text : u""; }

bool IsXmlSpace(char16_t c) { return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D; }

// Maps a character to its six bits, for instance a to 26, 0 to 52 and / to 63. The padding sign
// gives -1 like any foreign character, so the caller has to handle it first.
int Base64Value(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

// Base64 as RFC 2045 has it in XML: white space anywhere, whole quadruplets, padding only at the end
// and with the unused bits zero. One pass straight from the text, for the long programs of font
// pool files; false for anything else, which Xerces-C++ then judges as before.
bool DecodeBase64(const std::u16string& text, std::vector<unsigned char>& out) {
  out.clear();
  out.reserve(text.size() / 4 * 3);
  uint32_t quad = 0;
  int filled = 0;
  int pads = 0;
  for (const char16_t c : text) {
    if (IsXmlSpace(c)) continue;
    if (c == u'=') {
      // Padding needs two characters before it and may only fill up the quadruplet: AB== passes,
      // ABC== would make five.
      if (filled < 2 || ++pads + filled > 4) return false;
      continue;
    }
    const int value = Base64Value(c);
    // Once padding has begun, only more padding or white space may follow.
    if (value < 0 || pads > 0) return false;
    // Each character adds six bits, so four make 24 bits or three bytes: TWFu gives 19, 22, 5 and
    // 46, together 0x4D616E, which is Man.
    quad = quad << 6 | static_cast<uint32_t>(value);
    if (++filled == 4) {
      out.push_back(static_cast<unsigned char>(quad >> 16));
      out.push_back(static_cast<unsigned char>(quad >> 8));
      out.push_back(static_cast<unsigned char>(quad));
      quad = 0;
      filled = 0;
    }
  }
  // Without padding the last quadruplet has to be complete. Text that yields no bytes is refused
  // too.
  if (pads == 0) return filled == 0 && !out.empty();
  if (filled + pads != 4) return false;
  if (pads == 2) {
    // Two characters carry 12 bits, of which the lower 4 are unused: TQ== gives 0x4D0 and, shifted
    // by 4, the byte 0x4D.
    if ((quad & 0xF) != 0) return false;
    out.push_back(static_cast<unsigned char>(quad >> 4));
  } else {
    // Three characters carry 18 bits with 2 unused: TWE= gives 0x13584, hence the bytes 0x4D and
    // 0x61.
    if ((quad & 0x3) != 0) return false;
    out.push_back(static_cast<unsigned char>(quad >> 10));
    out.push_back(static_cast<unsigned char>(quad >> 2));
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- CMyErrorHandler

void CMyErrorHandler::warning(const xc::SAXParseException& exc) {
  // A warning never stops the load; without a callback it is dropped.
  if (m_callback && *m_callback) (*m_callback)(OrEmpty(exc.getSystemId()), exc.getLineNumber(), OrEmpty(exc.getMessage()));
}

void CMyErrorHandler::error(const xc::SAXParseException& exc) {
  // After a remote DTD was replaced by an empty one, validity errors mean nothing, so they are
  // ignored. Fatal errors still throw.
  if (m_unvalidated) return;
  ThrowParseError(exc);
}

void CMyErrorHandler::fatalError(const xc::SAXParseException& exc) { ThrowParseError(exc); }

// ---------------------------------------------------------------- remote addresses

bool IsRemoteSystemId(std::u16string_view id) {
  std::size_t i = 0;
  const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  if (id.empty() || !letter(id[0])) return false;
  while (i < id.size() && (letter(id[i]) || (id[i] >= u'0' && id[i] <= u'9') || id[i] == u'+' || id[i] == u'-' ||
                           id[i] == u'.'))
    ++i;
  if (i == id.size() || id[i] != u':') return false;  // no scheme: a file name
  std::u16string scheme(id.substr(0, i));
  // Schemes do not depend on case, so FILE: has to be recognized as file:.
  for (char16_t& c : scheme) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (scheme != u"file") return true;
  const std::u16string_view rest = id.substr(i + 1);
  if (rest.substr(0, 2) != u"//") return false;
  const std::u16string_view host = rest.substr(2, rest.find(u'/', 2) - 2);
  return !host.empty() && host != u"localhost";
}

// ---------------------------------------------------------------- CMySAXHandler

CMySAXHandler::CMySAXHandler(CXMLSaxHandler* handler, bool qualifiedNames, CMyErrorHandler& errors)
    : m_handler(handler), m_qualifiedNames(qualifiedNames), m_errors(errors) {}

CMySAXHandler::~CMySAXHandler() = default;

// The caller owns the tree from here on.
CXMLDocument* CMySAXHandler::TakeDocument() { return m_document.release(); }

void CMySAXHandler::FailHere(const std::u16string& message) const {
  const XMLCh* systemId = m_locator ? m_locator->getSystemId() : nullptr;
  const std::u16string line = LineText(m_locator ? m_locator->getLineNumber() : 0);
  throw CXMLException(2, XMLTEXT_PARSE_ERROR, systemId, line.c_str(), message.c_str());
}

void CMySAXHandler::startDocument() {
  if (m_handler) {
    m_handler->StartDocument();
    return;
  }
  m_document.reset(new CXMLDocument(nullptr, nullptr));
  // Would otherwise still point into the tree just deleted, if the handler is used for another
  // document.
  m_current = nullptr;
  m_depth = 0;
}

void CMySAXHandler::endDocument() {
  if (m_handler) m_handler->EndDocument();
}

void CMySAXHandler::startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) {
  // Stays set until endDTD; resolveEntity uses it to tell a remote DTD from a remote entity in the
  // content.
  m_inDTD = true;
  m_hadDTD = true;
  if (m_handler) {
    m_handler->StartDTD(name, publicId, systemId);
  } else if (m_document) {
    m_document->SetDTDRef(name, systemId);
  } else {
    ORVOXML_FAIL();
  }
}

// ---------------------------------------------------------------- entity expansion

void CMySAXHandler::internalEntityDecl(const XMLCh* const name, const XMLCh* const value) {
  // Parameter entities come with a "%"; a second declaration of a name does not count.
  if (name && *name && *name != u'%' && m_entities.emplace(name, DeclaredEntity{OrEmpty(value)}).second)
    m_entityNames.emplace_back(name);
}

// Gives the length of an entity's value plus that of all entities it refers to, and keeps the
// result, so each is worked out once. The text of a reference counts as well: with a as xy and b
// as &a;&a; the size of b is 6 + 2 + 2 = 10.
std::uint64_t CMySAXHandler::ExpandedSize(const std::u16string& name) {
  const auto found = m_entities.find(name);
  if (found == m_entities.end()) return 0;
  if (found->second.state != DeclaredEntity::Open) return found->second.size;
  // Sums stop one above the limit. Entities that multiply each other thus cannot overflow the
  // number and are still recognized as too large.
  constexpr std::uint64_t kOver = kMaxEntityExpandedCharacters + 1;
  const auto add = [&](DeclaredEntity& to, std::uint64_t size) { to.size = std::min(kOver, to.size + size); };
  // Depth first without recursion: a chain of entities may be as long as the declaration is.
  struct Frame {
    DeclaredEntity* entity;
    std::size_t at;
  };
  std::vector<Frame> stack{{&found->second, 0}};
  found->second.state = DeclaredEntity::Busy;
  found->second.size = std::min<std::uint64_t>(kOver, found->second.value.size());
  while (!stack.empty()) {
    Frame& top = stack.back();
    const std::u16string& value = top.entity->value;
    const std::size_t amp = value.find(u'&', top.at);
    const std::size_t semicolon = amp == std::u16string::npos ? amp : value.find(u';', amp);
    if (semicolon == std::u16string::npos) {
      // Kept apart, because top refers into the vector and is invalid after pop_back.
      DeclaredEntity* done = top.entity;
      done->state = DeclaredEntity::Done;
      stack.pop_back();
      if (!stack.empty()) add(*stack.back().entity, done->size);
      continue;
    }
    // Set before a nested entity is pushed, so that this frame goes on behind the reference when
    // it is on top again.
    top.at = semicolon + 1;
    const auto reference = m_entities.find(value.substr(amp + 1, semicolon - amp - 1));
    // Names not declared as internal entities add nothing. A busy one is further down on the
    // stack, so following it would go round in a circle for ever.
    if (reference == m_entities.end() || reference->second.state == DeclaredEntity::Busy) continue;
    if (reference->second.state == DeclaredEntity::Done) {
      add(*top.entity, reference->second.size);
      continue;
    }
    reference->second.state = DeclaredEntity::Busy;
    reference->second.size = std::min<std::uint64_t>(kOver, reference->second.value.size());
    stack.push_back({&reference->second, 0});
  }
  return found->second.size;
}

void CMySAXHandler::CountExpanded(std::uint64_t characters) {
  // The sum runs over the whole document, so many small entities reach the limit just as one large
  // one does.
  m_expanded += characters;
  if (m_expanded > kMaxEntityExpandedCharacters)
    FailHere(u"Die Entit\u00E4ten des Dokuments ergeben mehr als " + LineText(kMaxEntityExpandedCharacters) +
             u" Zeichen.");
}

void CMySAXHandler::endDTD() {
  m_inDTD = false;
  // Checks each declared entity before the content begins, whether it is used or not.
  for (const std::u16string& name : m_entityNames)
    if (ExpandedSize(name) > kMaxEntityExpandedCharacters)
      FailHere(u"Die Entit\u00E4t '" + name + u"' ergibt mehr als " + LineText(kMaxEntityExpandedCharacters) +
               u" Zeichen.");
}

void CMySAXHandler::startEntity(const XMLCh* const name) {
  const std::u16string entity = OrEmpty(name);
  const bool internal = m_entities.count(entity) != 0;
  // Within an internal entity the reference was counted with the entity around it.
  if (m_internalEntities == 0) CountExpanded(entity.size() + 2 + (internal ? ExpandedSize(entity) : 0));
  // Remembers the kind for endEntity, which must lower the counter only for an internal one.
  m_entityInternal.push_back(internal);
  if (internal) ++m_internalEntities;
}

void CMySAXHandler::endEntity(const XMLCh* const) {
  if (m_entityInternal.empty()) return;
  if (m_entityInternal.back()) --m_internalEntities;
  m_entityInternal.pop_back();
}

void CMySAXHandler::characters(const XMLCh* const chars, const XMLSize_t length) {
  if (InExternalEntity()) CountExpanded(length);
  // The parser may deliver one run of text in several calls, and Base64 can be decoded only when
  // it is complete.
  m_pending.append(chars, length);
}

// Dropped as before; counted when an external entity brought them.
void CMySAXHandler::ignorableWhitespace(const XMLCh* const, const XMLSize_t length) {
  if (InExternalEntity()) CountExpanded(length);
}

void CMySAXHandler::comment(const XMLCh* const, const XMLSize_t length) {
  if (InExternalEntity()) CountExpanded(length);
}

void CMySAXHandler::processingInstruction(const XMLCh* const target, const XMLCh* const data) {
  if (InExternalEntity())
    CountExpanded(std::char_traits<char16_t>::length(OrEmpty(target)) + std::char_traits<char16_t>::length(OrEmpty(data)));
}

void CMySAXHandler::FlushTextToHandler() {
  if (m_pending.empty()) return;
  // White space alone is dropped between elements but kept inside CDATA, where it was written
  // deliberately as content.
  if (m_bCDATA || !IsIgnorableWhitespace(m_pending)) m_handler->Characters(m_pending.c_str());
  m_pending.clear();
}

void CMySAXHandler::FlushTextToTree() {
  if (m_pending.empty()) return;
  if (!m_current) {
    ORVOXML_FAIL();
  } else if (std::vector<unsigned char> decoded;
             m_bCDATA && DecodeBase64(m_pending, decoded) && decoded.size() <= INT32_MAX) {
    // The text goes before the node copies the bytes: a long program is then held twice at most.
    std::u16string().swap(m_pending);
    m_current->CreateBinChild()->SetData(decoded.data(), static_cast<int32_t>(decoded.size()));
  } else if (m_bCDATA) {
    XMLSize_t length = 0;
    XMLByte* bytes = xc::Base64::decodeToXMLByte(m_pending.c_str(), &length, xc::XMLPlatformUtils::fgMemoryManager,
                                                 xc::Base64::Conf_RFC2045);
    // Text that Xerces-C++ cannot decode either, or that gives no bytes, is no error: it becomes
    // an ordinary text child.
    if (bytes && length > 0 && length <= INT32_MAX) {
      try {
        m_current->CreateBinChild()->SetData(bytes, static_cast<int32_t>(length));
      } catch (...) {
        // The buffer comes from the memory manager of Xerces-C++ and has to go back there, also
        // when the node throws.
        xc::XMLPlatformUtils::fgMemoryManager->deallocate(bytes);
        throw;
      }
    } else {
      m_current->CreateTextChild(m_pending.c_str());
    }
    if (bytes) xc::XMLPlatformUtils::fgMemoryManager->deallocate(bytes);
  } else if (!IsIgnorableWhitespace(m_pending)) {
    m_current->CreateTextChild(m_pending.c_str());
  }
  m_pending.clear();
}

void CMySAXHandler::startElement(const XMLCh* const uri, const XMLCh* const localName, const XMLCh* const qName,
                                 const xc::Attributes& attributes) {
  if (InExternalEntity()) {
    // Counts the element's name with its two angle brackets, then the attribute values.
    std::uint64_t characters = std::char_traits<char16_t>::length(OrEmpty(qName)) + 2;
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
      characters += std::char_traits<char16_t>::length(OrEmpty(attributes.getValue(i)));
    CountExpanded(characters);
  }
  if (!m_handler) {
    // The text so far belongs to the parent, so it has to be stored before BuildElement moves
    // m_current to the new element.
    FlushTextToTree();
    BuildElement(localName, qName, attributes);
    return;
  }
  FlushTextToHandler();
  const XMLSize_t count = attributes.getLength();
  // The pool only grows and is used again for each start tag, so a handler must not keep the
  // attribute pointers after the call.
  while (m_attributePool.size() < count)
    m_attributePool.push_back(std::make_unique<PooledAttribut>());
  m_attributeArray.clear();
  for (XMLSize_t i = 0; i < count; ++i) {
    CXMLSaxAttribut& a = *m_attributePool[i];  // the base's members: this handler is their friend
    a.m_uri = OrEmpty(attributes.getURI(i));
    a.m_localName = OrEmpty(attributes.getLocalName(i));
    a.m_qName = OrEmpty(attributes.getQName(i));
    a.m_value = OrEmpty(attributes.getValue(i));
    m_attributeArray.push_back(&a);
  }
  // The handler gets no count; the null marks the end, also when there are no attributes.
  m_attributeArray.push_back(nullptr);
  m_handler->StartElement(uri, localName, qName, m_attributeArray.data());
}

void CMySAXHandler::BuildElement(const XMLCh* localName, const XMLCh* qName, const xc::Attributes& attributes) {
  if (!m_document) {
    ORVOXML_FAIL();
    return;
  }
  if (++m_depth > kMaxTreeDepth)
    FailHere(u"Die Elemente sind tiefer als " + LineText(kMaxTreeDepth) + u" Ebenen geschachtelt.");
  const XMLCh* tag = m_qualifiedNames ? qName : localName;
  m_current = m_current ? m_current->CreateChild(tag, nullptr) : m_document->CreateRoot(tag);
  if (m_qualifiedNames) {
    // The parser reports prefix mappings before their element, so they wait in m_namespaces.
    // Clearing them afterwards keeps the children from repeating them.
    for (const auto& [name, uri] : m_namespaces) m_current->SetAttribute(name.c_str(), uri.c_str());
    m_namespaces.clear();
  }
  const XMLSize_t count = attributes.getLength();
  constexpr XMLSize_t kSearchEach = 16;
  if (count <= kSearchEach) {
    for (XMLSize_t i = 0; i < count; ++i)
      m_current->SetAttribute(m_qualifiedNames ? attributes.getQName(i) : attributes.getLocalName(i),
                              attributes.getValue(i));
    return;
  }
  // Many attributes: the effect of SetAttribute one by one (a repeated name keeps its first place
  // and takes the later value, an empty value removes it) through an index instead of a search
  // each, so a start tag with thousands of attributes costs linear time.
  struct Entry {
    const XMLCh* name;
    const XMLCh* value;
    bool removed;
  };
  std::vector<Entry> entries;
  std::unordered_map<std::u16string_view, std::size_t> index;
  // The namespace attributes set above go in first, so that they keep their place and take part in
  // the search for repeated names.
  for (int32_t i = 0; m_current->GetAttributes()[i]; ++i) {
    const CXMLAttribut* a = m_current->GetAttributes()[i];
    index[a->GetName()] = entries.size();
    entries.push_back({a->GetName(), a->GetValue(), false});
  }
  for (XMLSize_t i = 0; i < count; ++i) {
    const XMLCh* name = m_qualifiedNames ? attributes.getQName(i) : attributes.getLocalName(i);
    const XMLCh* value = attributes.getValue(i);
    // The attributes are appended directly below, without SetAttribute, so the name is checked
    // here.
    CheckXMLName(name);
    const auto found = index.find(name);
    const bool empty = !value || !*value;
    // A removed entry is not revived; a later value gets a new one at the end. From a=1, b=2, an
    // empty a and a=3 remain b=2 and a=3, in that order.
    if (found != index.end() && !entries[found->second].removed) {
      entries[found->second].value = value;
      entries[found->second].removed = empty;
    } else if (!empty) {
      index[name] = entries.size();
      entries.push_back({name, value, false});
    }
  }
  // Copied before the old attributes are deleted, because some entries still point to their texts.
  std::vector<std::pair<std::u16string, std::u16string>> kept;
  for (const Entry& e : entries)
    if (!e.removed) kept.emplace_back(e.name, e.value);
  for (int32_t i = 0; i < m_current->m_attributes.Size(); ++i) delete m_current->m_attributes.At(i);
  m_current->m_attributes.Clear();
  for (const auto& [name, value] : kept) m_current->m_attributes.Append(new CXMLAttribut(name.c_str(), value.c_str()));
}

void CMySAXHandler::endElement(const XMLCh* const uri, const XMLCh* const localName, const XMLCh* const qName) {
  if (m_handler) {
    FlushTextToHandler();
    m_handler->EndElement(uri, localName, qName);
    return;
  }
  FlushTextToTree();
  // Closing the root leaves m_current null.
  if (m_current) m_current = m_current->GetParentNode();
  --m_depth;
}

void CMySAXHandler::startCDATA() {
  if (m_handler) {
    // Flushed before m_bCDATA is set, so the text in front of the section is not taken for Base64.
    FlushTextToHandler();
    m_handler->StartCDATA();
  } else {
    FlushTextToTree();
  }
  ORVOXML_CHECK(m_bCDATA == false);
  m_bCDATA = true;
}

void CMySAXHandler::endCDATA() {
  if (m_handler) {
    // The flag is still set at this point, which lets the flush treat the text as CDATA; only then
    // may it be cleared.
    FlushTextToHandler();
    m_handler->EndCDATA();
  } else {
    FlushTextToTree();
  }
  ORVOXML_CHECK(m_bCDATA == true);
  m_bCDATA = false;
}

void CMySAXHandler::startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) {
  if (m_handler) {
    m_handler->StartNamespace(prefix, uri);
  } else if (m_qualifiedNames && prefix && uri) {
    // The default namespace comes back as "xmlns": "xmlns:" with nothing after it would not read.
    std::u16string key = *prefix ? u"xmlns:" : u"xmlns";
    // The prefix p gives xmlns:p, an empty prefix just xmlns.
    m_namespaces[key += prefix] = uri;
  }
}

void CMySAXHandler::endPrefixMapping(const XMLCh* const prefix) {
  if (m_handler) m_handler->EndNamespace(prefix);
}

xc::InputSource* CMySAXHandler::resolveEntity(const XMLCh* const, const XMLCh* const systemId) {
  // Null makes the parser open the address itself.
  if (!systemId || !IsRemoteSystemId(systemId)) return nullptr;  // a local file: read as usual
  const std::u16string address(systemId);
  // In the content a missing entity would leave a gap in the document, so the load fails instead.
  if (!m_inDTD) FailHere(u"Die externe Entität '" + address + u"' wird nicht geladen: nur lokale Dateien.");
  // A DTD or parameter entity elsewhere: read as empty, and the load goes on without validation.
  m_errors.SetUnvalidated();
  const std::u16string text = u"Die DTD '" + address + u"' wird nicht geladen: nur lokale Dateien. Das Dokument wird nicht validiert.";
  m_errors.warning(xc::SAXParseException(text.c_str(), nullptr, m_locator ? m_locator->getSystemId() : nullptr,
                                         m_locator ? m_locator->getLineNumber() : 0,
                                         m_locator ? m_locator->getColumnNumber() : 0));
  // The input source does not own the buffer and reads it after this method has returned, hence
  // static.
  static const XMLByte kNothing[1] = {0};
  return new xc::MemBufInputSource(kNothing, 0, systemId, false);
}

}  // namespace orvoxmln
