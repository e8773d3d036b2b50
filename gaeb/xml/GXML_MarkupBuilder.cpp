/*
 * Turns a stream of start, text and end events into nodes below one target. The static callbacks
 * get the builder back from the context pointer and work on a stack of open frames, whose top is
 * the node being filled: a start creates a child and pushes it, a text goes to the top, an end
 * pops. Elements beyond the depth limit are only counted, so that their ends stay matched. The
 * events have to arrive in document order, and an element flagged empty must have no end event,
 * since it is never pushed. Most findings about the markup pass through one shared cap.
 */
#include "gaeb/xml/GXML_MarkupBuilder.h"

#include <string_view>

#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_ObjectBase.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Element.h"
#include "gaeb/xml/GXML_Error.h"
#include "gaeb/xml/GXML_Reader.h"
#include "gaeb/xml/GXML_Root.h"

namespace {

constexpr int kMarkupSyntaxCode = 20;  // the reader's syntax messages

// The namespace text of the reader's messages.
GAEB_String MarkupNamespaceText(GXML_Object* node) {
  std::u16string both(GXML_NAMESPACE_30);
  both += u' ';
  both += GXML_NAMESPACE_31;
  return GXML_DocumentNamespaceText(node, both.c_str());
}

// The elements whose runs of blanks between two children are text, as the reader takes them.
bool HoldsMixedMarkupText(const GXML_Object* node) {
  static constexpr std::u16string_view kTextElements[] = {u"p",  u"span", u"div",
                                                          u"li", u"td",   u"th"};
  if (GXML_NamespaceKind(node) == 1) return false;
  const std::u16string_view name = GAEB_NameOf(node);
  for (std::u16string_view element : kTextElements)
    if (name == element) return true;
  return false;
}

// A child the node's class does not name, made as the reader makes it: a "GAEB" element is read
// as an unknown element.
GXML_Object* CreateUnknownChild(GXML_Object* parent, const char16_t* name) {
  const GXML_ClassInfo* info =
      GXML_NamespaceKind(parent) == 0 ? GXML_FindClassByElementName(name) : nullptr;
  // CreateChildByName would make the document root's class for this name, so that one case is
  // built by hand below as a plain object in namespace 2.
  if (!info || info->typeId != GXML_TYPE_GAEB) return parent->CreateChildByName(name, u"");
  auto* child = new GXML_Object;
  parent->AddChild(child);
  child->SetName(name);
  child->SetText(u"");
  child->SetNamespace(2, GAEB_String(u""));
  return child;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds A to Z only, whatever the locale: "XMLNS" equals "xmlns", while letters outside ASCII
    // have to match exactly.
    const char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? char16_t(a[i] + 32) : a[i];
    const char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? char16_t(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

GXML_MarkupBuilder::GXML_MarkupBuilder(GXML_Object* target) {
  m_events.context = this;
  m_events.start = &GXML_MarkupBuilder::OnStart;
  m_events.end = &GXML_MarkupBuilder::OnEnd;
  m_events.text = &GXML_MarkupBuilder::OnText;
  GXML_GAEB* root = target ? target->GetXmlRoot() : nullptr;
  m_preserve = root ? root->GetOptions().xmlPreserve : true;
  // Depth counts from the target's own place in its tree, so the limit holds for the whole tree.
  // With a null target the stack stays empty and later events do nothing.
  if (target) m_frames.push_back(Frame{target, target->GetDepth(), false});
}

void GXML_MarkupBuilder::OnStart(void* self, const char16_t* name,
                                 const gtcMarkupAttribute* attributes, int count, int column,
                                 int tagEnd, int empty) {
  static_cast<GXML_MarkupBuilder*>(self)->Start(name ? name : u"", attributes, count, column,
                                                tagEnd, empty != 0);
}

void GXML_MarkupBuilder::OnEnd(void* self) {
  auto* builder = static_cast<GXML_MarkupBuilder*>(self);
  if (builder->m_skipping > 0) {
    --builder->m_skipping;
    return;
  }
  // The target itself is never ended: its content is all the events give.
  if (builder->m_frames.size() > 1) builder->m_frames.pop_back();
}

void GXML_MarkupBuilder::OnText(void* self, const char16_t* text, int length, int column,
                                int references) {
  if (!text || length <= 0) return;
  static_cast<GXML_MarkupBuilder*>(self)->Text(
      std::u16string_view(text, static_cast<std::size_t>(length)), column, references != 0);
}

void GXML_MarkupBuilder::ReportLiteral(GXML_Object* node, int severity, int column,
                                       const char16_t* templ,
                                       std::initializer_list<GAEB_String> args) {
  GAEB_String list[4];
  int count = 0;
  for (const GAEB_String& a : args)
    if (count < 4) list[count++] = a;
  const GAEB_String text = GAEB_FormatMessage(templ, list, count);
  GXML_ReportMessage(node->GetXmlRoot(), node, severity, kMarkupSyntaxCode, 0, column,
                     GAEB_String(GAEB_NameOf(node)), GAEB_MESSAGE_LITERAL, text);
}

// The reader's cap of findings per text; its note stands where the reader stood, at the ">" of
// the tag concerned.
bool GXML_MarkupBuilder::TakeReport(GXML_Object* node, int column) {
  return m_cap.Take([&](const GAEB_String&) {
    ReportLiteral(node, GAEB_SEVERITY_WARNING, column, GAEB_TEXT_TOO_MANY_MESSAGES, {});
  });
}

bool GXML_MarkupBuilder::SetAttributes(GXML_Object* node, const gtcMarkupAttribute* attributes,
                                       int count, int tagEnd) {
  bool hadXmlns = false;
  for (int i = 0; i < count && i < GXML_MAX_ATTRIBUTES; ++i) {
    const gtcMarkupAttribute& a = attributes[i];
    m_value.assign(a.value, static_cast<std::size_t>(a.valueLength));
    node->SetAttribute(a.name, m_value.c_str());
    if (EqualsNoCase(a.name, u"xmlns")) {
      hadXmlns = true;
      if (m_value != GXML_NAMESPACE_30 && m_value != GXML_NAMESPACE_31)
        node->SetNamespace(2, GAEB_String(u""));
    }
  }
  if (GXML_NamespaceKind(node) != 0) return hadXmlns;
  // A second pass, because an xmlns may follow other attributes: in foo="1" xmlns="other" the
  // namespace has to be known before foo is judged. The cap is asked last, so declared attributes
  // do not use it up.
  for (int i = 0; i < count && i < GXML_MAX_ATTRIBUTES; ++i) {
    const char16_t* name = attributes[i].name;
    if (std::u16string_view(name).find(u"xmlns") != std::u16string_view::npos) continue;
    if (!node->LookupAttribute(name) && TakeReport(node, tagEnd))
      GXML_ReportWarning(node, 23, -1, -1, GAEB_MSG_XML_UNKNOWN_ATTRIBUTE, GAEB_String(name),
                         MarkupNamespaceText(node), node->GetPathName());
  }
  return hadXmlns;
}

void GXML_MarkupBuilder::Start(const char16_t* name, const gtcMarkupAttribute* attributes,
                               int count, int column, int tagEnd, bool empty) {
  if (m_skipping > 0) {
    if (!empty) ++m_skipping;
    return;
  }
  if (m_frames.empty()) return;
  Frame& frame = m_frames.back();
  // Set before the depth check, so that even a skipped element separates the text before it from
  // the text after it.
  frame.elementSeen = true;
  GXML_Object* parent = frame.node;
  if (frame.depth + 1 > GAEB_MAX_TREE_DEPTH) {
    if (TakeReport(parent, tagEnd)) {
      GAEB_String limit;
      limit.Format("%d", GAEB_MAX_TREE_DEPTH);
      ReportLiteral(parent, GAEB_SEVERITY_ERROR, column, GXML_TEXT_TOO_DEEP,
                    {GAEB_String(name), limit});
    }
    // The count starts at 1 for the refused element itself. With one nested element it runs 1, 2,
    // 1, 0, and building resumes after the outer end.
    if (!empty) m_skipping = 1;
    return;
  }
  GXML_Object* child = parent->CreateMemberByName(name);
  if (child) {
    if (GXML_NamespaceKind(parent) != 0) child->SetNamespace(2, GAEB_String(u""));
    child->SetPosition(0, column);
    SetAttributes(child, attributes, count, tagEnd);
  } else {
    child = CreateUnknownChild(parent, name);
    child->SetPosition(0, column);
    // Attributes go on before the warning is decided, since an element that declares its own xmlns
    // is not reported as unknown.
    const bool ownNamespace = SetAttributes(child, attributes, count, tagEnd);
    if (GXML_NamespaceKind(parent) == 0 && !ownNamespace && TakeReport(child, tagEnd))
      GXML_ReportWarning(child, 22, -1, -1, GAEB_MSG_XML_UNKNOWN_ELEMENT, GAEB_String(name),
                         MarkupNamespaceText(parent), parent->GetPathName());
  }
  if (empty) return;
  const int depth = frame.depth + 1;  // `frame` may move with the push
  m_frames.push_back(Frame{child, depth, false});
}

void GXML_MarkupBuilder::Text(std::u16string_view text, int column, bool references) {
  if (m_skipping > 0 || m_frames.empty()) return;
  Frame& frame = m_frames.back();
  // What the reader keeps of the markup of this text. Character references stand for
  // themselves; blanks and tabs alone count only where text is mixed with elements; otherwise
  // without preserving, tabs become blanks and blanks at either end go.
  bool visible = references;
  bool ascii = true;
  for (const char16_t c : text) {
    if (c != u' ' && c != u'\t') visible = true;
    if (c >= 0x80) ascii = false;
  }
  // Blanks and tabs between, say, two rows of a table are dropped here; between two spans of a p
  // they stay.
  if (!visible && !HoldsMixedMarkupText(frame.node)) return;
  m_value.assign(text);
  // A tab, "a", a tab, "b" and a blank become "a b". A text with references is kept as it came,
  // because its blanks may have been written as references.
  if (!references && !m_preserve) {
    for (char16_t& c : m_value)
      if (c == u'\t') c = u' ';
    // Text of blanks alone gets this far only in mixed content; trimming it would leave nothing.
    if (visible) {
      const std::size_t first = m_value.find_first_not_of(u' ');
      m_value.erase(m_value.find_last_not_of(u' ') + 1);
      m_value.erase(0, first);
    }
  }
  GAEB_String value;
  if (ascii) {
    // Narrow holds ASCII exactly, as the reader stores it.
    m_narrow.assign(m_value.size(), '\0');
    for (std::size_t i = 0; i < m_value.size(); ++i) m_narrow[i] = static_cast<char>(m_value[i]);
    value = m_narrow.c_str();
  } else {
    value = m_value.c_str();
  }
  GXML_Object* node = frame.node;
  // A node has one text of its own. Anything after a child element or after an earlier text
  // becomes a text node, which keeps the order of the content.
  if (frame.elementSeen || node->HasText()) {
    GXML_Object* run = node->AddTextNode();
    run->SetText(value);
    run->SetPosition(0, column);
  } else {
    node->SetText(value);
  }
}
