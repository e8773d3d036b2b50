// A node of the GAEB 90/2000 model: the base plus the element id, the path name and message
// reporting.
#pragma once

#include "gaeb/model/GAEB_ClassList.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/model/GAEB_ObjectBase.h"

inline constexpr int GAEB_TYPE_ROOT = 100;
inline constexpr int GAEB_TYPE_UNKNOWN_OBJECT = 258;
inline constexpr int GAEB_TYPE_UNKNOWN_ELEMENT = 10000;


#define GAEB_FORWARD_CLASS(Name, ...) class GAEB_##Name;
GAEB_CLASS_LIST(GAEB_FORWARD_CLASS)
#undef GAEB_FORWARD_CLASS

class GAEB_Object : public GAEB_ObjectBase {
 public:
  GAEB_Object() = default;
  // Objects made within a GAEB_NodePool::ObjectScope (a bid's output model) come from the pool,
  // the others from the heap.
  static void* operator new(std::size_t bytes) { return GAEB_NodePool::AllocateObject(bytes); }
  static void operator delete(void* object, std::size_t bytes) { GAEB_NodePool::FreeObject(object, bytes); }

  virtual GAEB_String& GetPathName(GAEB_String& out);
  // The object with its subtree as GAEB DA XML text (through the converter and the XML writer).
  GAEB_String& GetXmlText(GAEB_String& out);
  virtual GAEB_ObjectBase* GetParent() const { return GetParentPointer(); }
  // One GAEB 2000 element line; answers the field that took it, or null.
  virtual GAEB_ObjectBase* SetElement(int argc, const GAEB_String* argv);
  // A child object read by the GAEB 2000 reader; answers the child when a member took it.
  virtual GAEB_ObjectBase* StoreChildByName(const char* name, GAEB_ObjectBase* child);
  virtual bool IsEmpty();
  virtual bool IsText() const { return false; }
  virtual bool IsDecimal() const { return false; }
  virtual bool IsInteger() const { return false; }
  int GetElementId() const { return m_number; }
  void SetElementId(int id) { m_number = id; }
  // The i-th member field of an element class (null for classes without members).
  virtual GAEB_Object* GetMemberField(int) { return nullptr; }

  bool IsGaebNode() const override { return true; }
  int AddMessageText(int severity, int code, const char16_t* text) override;
  int AddMessage(int severity, int code, int index, const GAEB_String& a1, const GAEB_String& a2,
                 const GAEB_String& a3, const GAEB_String& a4) override;
  int RemoveFromParent() override;
  // Add-child operations: a new object of the class, attached under this object as a reader
  // would attach it; null when this object's class refuses it.
#define GAEB_DECLARE_ADD(Name, TypeId, Add, ...) GAEB_DECLARE_ADD_##Add(Name)
#define GAEB_DECLARE_ADD_GAEB_ADD(Name) GAEB_##Name* Add##Name();
#define GAEB_DECLARE_ADD_GAEB_NO_ADD(Name)
  GAEB_CLASS_LIST(GAEB_DECLARE_ADD)
#undef GAEB_DECLARE_ADD
#undef GAEB_DECLARE_ADD_GAEB_ADD
#undef GAEB_DECLARE_ADD_GAEB_NO_ADD

  // Convenience for checks: arguments default to empty texts.
  int Report(int severity, int code, int index, const GAEB_String& a1 = GAEB_String(),
             const GAEB_String& a2 = GAEB_String(), const GAEB_String& a3 = GAEB_String(),
             const GAEB_String& a4 = GAEB_String()) {
    return AddMessage(severity, code, index, a1, a2, a3, a4);
  }

 protected:
  int ElementIdForSiblings() const override { return m_number; }
};
