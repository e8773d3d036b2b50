// Element fields: the value of one element of a GAEB object, held as text. A field joins its
// owner's children once it gets a value; an embedded member dies with its owner.
#pragma once

#include <memory>

#include "gaeb/model/GAEB_Object.h"

class GAEB_NumAlphanum : public GAEB_Object {
 public:
  GAEB_NumAlphanum() { SetElementId(1); }
  ~GAEB_NumAlphanum() override;

  bool IsCompound() const override { return false; }
  bool IsElement() const override { return true; }
  bool IsEmbeddedMember() const override { return m_embedded; }
  void SetEmbeddedMember(bool embedded) { m_embedded = embedded; }

  // The value: null while the field has none.
  bool HasValue() const { return m_value != nullptr; }
  GAEB_String* GetValue() { return m_value.get(); }
  bool HasText() override { return m_value && m_value->GetLength() > 0; }
  const char16_t* GetText() override;
  GAEB_String& GetTextObject() override;
  bool SetText(const GAEB_String& text) override;
  bool SetText(const char16_t* text) override;
  bool IsEmpty() override { return !HasText(); }
  int Walk(GAEB_WalkBuilder*) override { return 0; }
  int Accept(GAEB_Visitor*) override { return 0; }
  void ClearValue() { m_value.reset(); }

 protected:
  GAEB_String& EnsureValue();

 private:
  std::unique_ptr<GAEB_String> m_value;
  bool m_embedded = false;
};

class alphanum : public GAEB_NumAlphanum {
 public:
  int GetTypeId() const override { return 10004; }
  bool IsText() const override { return true; }
  virtual int GetWidth() const { return -1; }
};

class GAEB_Text : public alphanum {
 public:
  int GetTypeId() const override { return 10008; }
};

// An element line the model does not know, kept under its own name with the values joined
// by "|".
class GAEB_UnknownElement : public GAEB_Text {
 public:
  int GetTypeId() const override { return GAEB_TYPE_UNKNOWN_ELEMENT; }
};
