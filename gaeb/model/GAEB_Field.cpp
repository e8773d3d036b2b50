#include "gaeb/model/GAEB_Field.h"

// An embedded member dies before its owner's base part clears the child array: leave the array
// first so the owner never touches a destroyed member.
GAEB_NumAlphanum::~GAEB_NumAlphanum() {
  if (!m_embedded) return;
  GAEB_ObjectBase* owner = GetParentPointer();
  if (GAEB_ChildArray* array = owner ? owner->GetChildArray() : nullptr) array->Remove(this);
}

const char16_t* GAEB_NumAlphanum::GetText() { return m_value ? m_value->GetWide() : u""; }

GAEB_String& GAEB_NumAlphanum::GetTextObject() {
  if (m_value) return *m_value;
  return GAEB_ObjectBase::GetTextObject();  // the shared empty text
}

GAEB_String& GAEB_NumAlphanum::EnsureValue() {
  if (!m_value) m_value = std::make_unique<GAEB_String>(u"");
  return *m_value;
}

bool GAEB_NumAlphanum::SetText(const GAEB_String& text) {
  EnsureValue() = text;
  return true;
}

bool GAEB_NumAlphanum::SetText(const char16_t* text) {
  EnsureValue() = text ? text : u"";
  return true;
}
