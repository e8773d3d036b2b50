// The element class protocol: what all element classes of the GAEB 90/2000 model do alike,
// driven by each class's member table (GAEB_ClassInfo) rather than written out per class.
#pragma once

#include <atomic>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Object.h"

class GAEB_Element;
class GAEB_Visitor;

// Check flags of member fields and child objects.
inline constexpr int GAEB_OPTIONAL = 0x00;
inline constexpr int GAEB_MANDATORY = 0x01;   // fields: a missing value is reported; children: required
inline constexpr int GAEB_REPEAT = 0x10;      // fields: repetitions too; children: every sibling
inline constexpr int GAEB_EMPTY_OK = 0x100;   // fields: a present but empty value is not reported
inline constexpr int GAEB_REQUIRED_REPEAT = GAEB_MANDATORY | GAEB_REPEAT;
// On a field: this field and the next n - 1 members are checked only when this field holds a value
// (its IsEmpty answers false); otherwise all of them are left out.
constexpr int GAEB_IF_SET(int n) { return n << 12; }
constexpr int GAEB_IfSetCount(int flags) { return (flags >> 12) & 0xFF; }
// The flags a value check sees: the group bits are the member table's business.
constexpr int GAEB_CheckFlags(int flags) { return flags & 0xFFF; }

// One member of an element class: a field (made on first use, see GAEB_MemberSlot) or a
// child-object pointer.
struct GAEB_MemberInfo {
  const char16_t* name;
  int elementId;  // fields only; 0 for children
  int flags;
  int childTypeId;  // children only
  // The field, made if it was not yet.
  GAEB_NumAlphanum* (*field)(GAEB_Object* object);
  GAEB_ObjectBase* (*getChild)(GAEB_Object* object);
  void (*setChild)(GAEB_Object* object, GAEB_ObjectBase* child);
  // The field if it was made, else null: a field never made reads as one without value.
  GAEB_NumAlphanum* (*peek)(GAEB_Object* object);
  // Where the member's pointer lies in the object: the field's slot or the child pointer, null
  // while the member is absent. Its distance from the object is the same for every object of the
  // class, so the member check reads absent members there rather than through the accessors.
  const void* (*word)(GAEB_Object* object);

  bool IsField() const { return field != nullptr; }
};

struct GAEB_MemberSteps;

struct GAEB_ClassInfo {
  const char16_t* name;
  int typeId;
  bool hasAddOperation;
  std::span<const GAEB_MemberInfo> members;
  int (*enter)(GAEB_Visitor* visitor, GAEB_Object* object);
  int (*leave)(GAEB_Visitor* visitor, GAEB_Object* object);
  GAEB_Object* (*create)(GAEB_ObjectBase* parent);
  // The member check's table of the class, made on its first check (GAEB_Check.cpp).
  mutable std::atomic<const GAEB_MemberSteps*> checkSteps{nullptr};
};

// The generic operations over a class's member table; the element classes and the root use them.
namespace GAEB_Protocol {
int Reset(GAEB_Object* object, const GAEB_ClassInfo& info);
int RemoveChild(GAEB_Object* object, const GAEB_ClassInfo& info, GAEB_ObjectBase* child);
// Removes and deletes every child object of the type; answers how many left. `evenInWalk` as
// for GAEB_ChildArray::RemoveType.
int RemoveChildrenOfType(GAEB_Object* object, const GAEB_ClassInfo& info, int typeId, bool evenInWalk = false);
GAEB_ObjectBase* SetElementByName(GAEB_Object* object, const GAEB_ClassInfo& info,
                                  const GAEB_String& name, const GAEB_String& value);
GAEB_ObjectBase* StoreChildByName(GAEB_Object* object, const GAEB_ClassInfo& info,
                                  const char* name, GAEB_ObjectBase* child);
int Accept(GAEB_Object* object, const GAEB_ClassInfo& info, GAEB_Visitor* visitor);
int Walk(GAEB_ObjectBase* object, GAEB_WalkBuilder* builder);
// Output of a compound object: kind 3 (GAEB_OUTPUT_DUMP, a GAEB_DumpTarget) writes the object's
// folder and passes that folder to each child; any other kind is passed on to each child
// unchanged. Answers null.
void* Output(GAEB_ObjectBase* object, int kind, GAEB_OutputTarget* target);
GAEB_Object* MemberField(GAEB_Object* object, const GAEB_ClassInfo& info, int i);
// Checks members [from, to) in declaration order: fields with their value checks, children with
// GAEB_CheckChild; the flags are those of the member table.
int CheckMembers(GAEB_Object* object, const GAEB_ClassInfo& info, int mode, std::size_t from = 0,
                 std::size_t to = static_cast<std::size_t>(-1));
// Members [from, to) of a class's table.
struct MemberRun {
  std::size_t from;
  std::size_t to;
};
// CheckMembers of each run in turn, as one call: a rule that checks many short runs one after
// another need not pay a call for each.
int CheckMemberRuns(GAEB_Object* object, const GAEB_ClassInfo& info, int mode,
                    std::initializer_list<MemberRun> runs);
// Position of a member by name (exact), or the member count when there is none.
std::size_t MemberIndex(const GAEB_ClassInfo& info, const char16_t* name);
// Checks the members from `first` to `last` (both included, by name) with their table flags.
int CheckMemberRange(GAEB_Object* object, const GAEB_ClassInfo& info, int mode,
                     const char16_t* first, const char16_t* last);
}  // namespace GAEB_Protocol

// Base of the generated element classes.
class GAEB_Element : public GAEB_Object {
 public:
  virtual const GAEB_ClassInfo& Info() const = 0;

  virtual int Reset() { return GAEB_Protocol::Reset(this, Info()); }
  int RemoveChild(GAEB_ObjectBase* child) override {
    return GAEB_Protocol::RemoveChild(this, Info(), child);
  }
  int RemoveChildrenOfType(int typeId, bool evenInWalk = false) {
    return GAEB_Protocol::RemoveChildrenOfType(this, Info(), typeId, evenInWalk);
  }
  GAEB_ObjectBase* SetElementByName(const GAEB_String& name, const GAEB_String& value) override {
    return GAEB_Protocol::SetElementByName(this, Info(), name, value);
  }
  GAEB_ObjectBase* StoreChildByName(const char* name, GAEB_ObjectBase* child) override {
    return GAEB_Protocol::StoreChildByName(this, Info(), name, child);
  }
  int Accept(GAEB_Visitor* visitor) override { return GAEB_Protocol::Accept(this, Info(), visitor); }
  int Walk(GAEB_WalkBuilder* builder) override { return GAEB_Protocol::Walk(this, builder); }
  void* Output(int kind, GAEB_OutputTarget* target) override {
    return GAEB_Protocol::Output(this, kind, target);
  }
  GAEB_Object* GetMemberField(int i) override { return GAEB_Protocol::MemberField(this, Info(), i); }
  int Check(int mode) override { return GAEB_Protocol::CheckMembers(this, Info(), mode); }
  // GAEB 2000 element lines and output, driven by the member table (gaeb/formats).
  GAEB_ObjectBase* SetElement(int argc, const GAEB_String* argv) override;
  int WriteGaeb2000(int depth) override;
};

// Gives a member field its owner, pooled name and element id, as a field of the owner.
void GAEB_SetUpMemberField(GAEB_NumAlphanum* field, GAEB_Object* owner, const char16_t* pooled,
                           int elementId);

// The storage of one member field, an embedded member: owned by its owner, never by the child
// array. Most members of an item never hold a value, so a field is made only when first asked
// for and an item keeps one word per member instead of a whole field. A field not made yet is
// in the state of a new field, so making it on first use changes nothing a reader could see.
template <class T>
class GAEB_MemberSlot {
 public:
  using Field = T;
  GAEB_MemberSlot() = default;
  GAEB_MemberSlot(const GAEB_MemberSlot&) = delete;
  GAEB_MemberSlot& operator=(const GAEB_MemberSlot&) = delete;
  // Runs after the owner's destructor dropped its child array.
  ~GAEB_MemberSlot() { delete m_field; }

  T* Peek() const { return m_field; }
  // The pointer that stays null until the field is made.
  T* const* Word() const { return &m_field; }
  // Asked without making the field: one not made holds no value.
  bool IsEmpty() const { return !m_field || m_field->IsEmpty(); }
  bool HasValue() const { return m_field && m_field->HasValue(); }
  // `nameOf` answers the member's name; it is pooled once per member, not once per field.
  template <class NameOf>
  T& Get(GAEB_Object* owner, int elementId, NameOf nameOf) {
    if (!m_field) [[unlikely]] {
      static const char16_t* const pooled = GAEB_NamePool::Intern(nameOf());
      Make(owner, pooled, elementId);
    }
    return *m_field;
  }

 private:
  [[gnu::noinline]] void Make(GAEB_Object* owner, const char16_t* pooled, int elementId) {
    m_field = new T;
    GAEB_SetUpMemberField(m_field, owner, pooled, elementId);
  }
  T* m_field = nullptr;
};

// Accessors the member tables are made of.
template <class C, class T, T& (C::*M)()>
GAEB_NumAlphanum* GAEB_FieldOf(GAEB_Object* object) {
  return &(static_cast<C*>(object)->*M)();
}
template <class C, class T, GAEB_MemberSlot<T> C::*M>
GAEB_NumAlphanum* GAEB_FieldPeek(GAEB_Object* object) {
  return (static_cast<C*>(object)->*M).Peek();
}
template <class C, class T, GAEB_MemberSlot<T> C::*M>
const void* GAEB_FieldWord(GAEB_Object* object) {
  return (static_cast<C*>(object)->*M).Word();
}
template <class C, class T, T* C::*M>
const void* GAEB_ChildWord(GAEB_Object* object) {
  return &(static_cast<C*>(object)->*M);
}
template <class C, class T, T* C::*M>
GAEB_ObjectBase* GAEB_ChildGet(GAEB_Object* object) {
  return static_cast<C*>(object)->*M;
}
template <class C, class T, T* C::*M>
void GAEB_ChildSet(GAEB_Object* object, GAEB_ObjectBase* child) {
  static_cast<C*>(object)->*M = static_cast<T*>(child);
}

// Attaches a newly made child under `name` as a reader does: the reader hook, kept unknown
// objects, the parent's members, then the anyObject option. Answers 1 when attached.
int GAEB_AttachChild(GAEB_ObjectBase* parent, const GAEB_String& name, GAEB_ObjectBase* child,
                     int line, int column);

// GAEB_AttachChild(parent, name, child, -1, -1) for a newly made object filed under its own class
// name `name`, by a caller that knows the parent's class table (`parentInfo`, the one the
// parent's StoreChildByName reads; null when unknown). The member is found by type id rather
// than by name: a child member is named as its class, and no two class names differ in case
// only. What the plain attach would decide otherwise (a reader hook that may capture, a parent
// name starting with "_", no member for the class) goes the plain way.
int GAEB_AttachChildOfClass(GAEB_Object* parent, const GAEB_ClassInfo* parentInfo, GAEB_Object* child,
                            const GAEB_String& name);

// For the add-child operations of one class: per parent class, the member the name search of
// GAEB_AttachChild picks for a new object filed under that class's name. Made once per class.
struct GAEB_NamedTargets {
  std::vector<std::pair<const GAEB_ClassInfo*, const GAEB_MemberInfo*>> byParent;
};
GAEB_NamedTargets GAEB_NamedTargetsOf(const GAEB_ClassInfo& childInfo, const GAEB_String& name);

// GAEB_AttachChild(parent, name, child, line, column) for an object of the class `targets` were
// made for, with the member taken from `targets` rather than searched by name. A parent the
// table does not know goes the plain way.
int GAEB_AttachNewChild(GAEB_Object* parent, const GAEB_NamedTargets& targets, const GAEB_String& name,
                        GAEB_ObjectBase* child, int line = -1, int column = -1);

// The GAEB 2000 reader's object factory: the class of that element name (ignoring case) with the
// parent's root as initial parent, an unknown object, or null.
GAEB_Object* CreateGaeb2000Object(GAEB_ObjectBase* parent, const GAEB_String& name, int depth);

// The class info of an element name (ignoring case), or null.
const GAEB_ClassInfo* GAEB_FindClassInfo(const char16_t* name);
// The class info of a type id, or null.
const GAEB_ClassInfo* GAEB_FindClassInfo(int typeId);
// Every element class (the root and the unknown object included).
std::span<const GAEB_ClassInfo* const> GAEB_AllClassInfos();
