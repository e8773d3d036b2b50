/*
 * Gives record readers a forward walk over child elements, and record writers helpers that append
 * text children. TakeText tells a missing child (null) from an empty one (""), which lets readers
 * keep defaults.
 */
#include "print/report/ReportXML.h"

#include <string_view>

#include "print/report/Conversions.h"
#include "print/report/PFException.h"

namespace orvoreport {

bool IsNamed(const orvoxmln::CXMLNode* node, const char16_t* name) {
  return node && node->GetNodeType() == orvoxmln::CXMLNode::ELEMENT_NODE &&
         std::u16string_view(node->GetTagName()) == name;
}

orvoxmln::CXMLNode* RecordWalk::Take(const char16_t* name) {
  orvoxmln::CXMLNode* child = *m_child;
  // At the end of the list the child is null and IsNamed answers false, so the walk cannot pass
  // the terminator. With children A and C, Take(B) after A gives null and stays put, and Take(C)
  // still succeeds.
  if (!IsNamed(child, name)) return nullptr;
  ++m_child;
  return child;
}

const char16_t* RecordWalk::TakeText(const char16_t* name) {
  const orvoxmln::CXMLNode* child = Take(name);
  return child ? TextOf(child) : nullptr;
}

std::u16string StoredFolder(const char16_t* folder) {
  std::u16string stored = folder ? folder : u"";
  if (!stored.empty()) {
    if (stored.back() == u'\\') stored.back() = u'/';
    if (stored.back() != u'/') stored += u'/';
  }
  return stored;
}

const char16_t* TextOf(const orvoxmln::CXMLNode* element) {
  orvoxmln::CXMLNode** children = element->GetChildren();
  // The second entry is looked at only when the first is not the terminator.
  if (children[0] && !children[1] && children[0]->GetNodeType() == orvoxmln::CXMLNode::TEXT_NODE)
    return static_cast<const orvoxmln::CXMLTextNode*>(children[0])->GetText();
  return u"";
}

orvoxmln::CXMLNode* AddTextChild(orvoxmln::CXMLNode* parent, const char16_t* name, const char16_t* text) {
  orvoxmln::CXMLNode* child = parent->CreateChild(name, nullptr);
  if (text && *text) child->SetTextChildValue(text);
  return child;
}

orvoxmln::CXMLNode* AddIntChild(orvoxmln::CXMLNode* parent, const char16_t* name, int value) {
  // Room for the longest int, -2147483648, with 11 characters and the terminator.
  char16_t text[16];
  IntToString(value, text);
  return AddTextChild(parent, name, text);
}

void ThrowAsPFXMLException(const orvoxmln::CXMLException& e) { throw CPFXMLException(e.GetID(), e.GetMessageW()); }

}  // namespace orvoreport
