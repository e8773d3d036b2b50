/*
 * Expands the class list into the working parts of the element classes: a member table, a class
 * info record, a constructor and a destructor for each. The root and the unknown object get the
 * same tables and records, but hand-written constructors. A second pass over the list makes the
 * add-child operations, and a third gathers the records into one array. A class info points to its
 * member table, so the table must be defined first.
 */
#include "gaeb/model/GAEB_Classes.h"

#include <iterator>

// CLS is resolved where the macro is expanded, so the member lists work only inside a namespace
// that defines it. The entry brings its own comma, which lets an empty list expand to nothing.
#define GAEB_FIELD_INFO(Type, Name, Id, Flags) \
  GAEB_MemberInfo{u"" #Name, Id, Flags, 0, &GAEB_FieldOf<CLS, Type, &CLS::Name>, nullptr, nullptr, \
                  &GAEB_FieldPeek<CLS, Type, &CLS::m_##Name>,                                   \
                  &GAEB_FieldWord<CLS, Type, &CLS::m_##Name>},
// A child entry has id 0 and the child's type id; a field entry has its own id and type id 0.
// Accessors of the other kind stay null.
#define GAEB_CHILD_INFO(Name, Flags)                                                 \
  GAEB_MemberInfo{u"" #Name, 0, Flags, GAEB_##Name::kTypeId, nullptr,                \
                  &GAEB_ChildGet<CLS, GAEB_##Name, &CLS::Name>,                      \
                  &GAEB_ChildSet<CLS, GAEB_##Name, &CLS::Name>, nullptr,             \
                  &GAEB_ChildWord<CLS, GAEB_##Name, &CLS::Name>},

// Member tables end in an empty entry so that classes without members still have an array.
#define GAEB_MEMBER_TABLE(Name, Members)                                          \
  namespace gaeb_class_##Name {                                                   \
  using CLS = GAEB_##Name;                                                        \
  const GAEB_MemberInfo kMembers[] = {Members(GAEB_FIELD_INFO, GAEB_CHILD_INFO)   \
                                          GAEB_MemberInfo{}};                     \
  constexpr std::span<const GAEB_MemberInfo> kSpan(kMembers, std::size(kMembers) - 1); \
  }

// The casts are unchecked: the object passed in must really be of class Name.
#define GAEB_CLASS_INFO(Name, TypeId, Add, Create)                                         \
  const GAEB_ClassInfo GAEB_##Name::kInfo = {                                                 \
      u"" #Name, TypeId, Add, gaeb_class_##Name::kSpan,                                       \
      [](GAEB_Visitor* v, GAEB_Object* o) { return v->Enter##Name(static_cast<GAEB_##Name*>(o)); }, \
      [](GAEB_Visitor* v, GAEB_Object* o) { return v->Leave##Name(static_cast<GAEB_##Name*>(o)); }, \
      Create};

// The trailing dots swallow the check column, which plays no part here.
#define GAEB_DEFINE_CLASS(Name, TypeId, Add, ...)                     \
  GAEB_MEMBER_TABLE(Name, GAEB_MEMBERS_##Name)                                         \
  GAEB_CLASS_INFO(Name, TypeId, Add,                                                   \
                  [](GAEB_ObjectBase* parent) -> GAEB_Object* { return new GAEB_##Name(parent); }) \
  GAEB_##Name::GAEB_##Name(GAEB_ObjectBase* parent) {                                  \
    SetParent(parent);                                                                 \
    /* The pool is asked once per class, not once per object. */                       \
    static const char16_t* const pooledName = GAEB_NamePool::Intern(kInfo.name);       \
    SetPooledName(pooledName);                                                         \
  }                                                                                    \
  /* Children go first: the member fields must still be alive while the array dies. */ \
  GAEB_##Name::~GAEB_##Name() { ClearChildren(); }

GAEB_CLASS_LIST(GAEB_DEFINE_CLASS)

// ---------------------------------------------------------------- unknown object

GAEB_MEMBER_TABLE(UnknownObject, GAEB_NO_MEMBERS)
GAEB_CLASS_INFO(UnknownObject, GAEB_TYPE_UNKNOWN_OBJECT, false, nullptr)

GAEB_UnknownObject::GAEB_UnknownObject(GAEB_ObjectBase* parent, const char16_t* name) {
  SetParent(parent);
  // The name differs from object to object, so it is set directly instead of through a pooled
  // pointer held per class; null falls back to "UnknownObject".
  SetName(name ? name : kInfo.name);
}

GAEB_UnknownObject::~GAEB_UnknownObject() { ClearChildren(); }

// ---------------------------------------------------------------- root

GAEB_MEMBER_TABLE(GAEB, GAEB_MEMBERS_GAEB)
GAEB_CLASS_INFO(GAEB, GAEB_TYPE_ROOT, false, nullptr)

GAEB_GAEB::GAEB_GAEB() { SetName(kInfo.name); }

GAEB_GAEB::~GAEB_GAEB() { ClearChildren(); }

int GAEB_GAEB::Reset() {
  GAEB_Protocol::Reset(this, kInfo);
  ClearMessages();
  return 1;
}

GAEB_GAEB* GAEB_DefaultRoot() {
  // Never freed: detached nodes may ask for it until the process ends.
  static GAEB_GAEB* root = new GAEB_GAEB;
  return root;
}

// ---------------------------------------------------------------- add-child operations

namespace {
template <class T>
T* AddChildOfClass(GAEB_Object* parent) {
  // Built under the root, then pointed at its real parent, so the parent is already set when the
  // attach runs.
  auto* child = new T(parent->GetRoot());
  child->SetParent(parent);
  // Made once per class: every item of a bill adds its children through here.
  static GAEB_String name(T::kInfo.name);
  static const GAEB_NamedTargets targets = GAEB_NamedTargetsOf(T::kInfo, name);
  // After a refused attach the child is still owned here: it is deleted and the caller gets null.
  if (GAEB_AttachNewChild(parent, targets, name, child)) return child;
  delete child;
  return nullptr;
}
}  // namespace

// Pastes the flag's spelling into a macro name: AG with GAEB_ADD yields GAEB_Object::AddAG, while
// AGK1a with GAEB_NO_ADD yields nothing.
#define GAEB_DEFINE_ADD(Name, TypeId, Add, ...) GAEB_DEFINE_ADD_##Add(Name)
#define GAEB_DEFINE_ADD_GAEB_ADD(Name) \
  GAEB_##Name* GAEB_Object::Add##Name() { return AddChildOfClass<GAEB_##Name>(this); }
#define GAEB_DEFINE_ADD_GAEB_NO_ADD(Name)
GAEB_CLASS_LIST(GAEB_DEFINE_ADD)

// ---------------------------------------------------------------- the whole list

namespace {
#define GAEB_INFO_POINTER(Name, ...) &GAEB_##Name::kInfo,
// Root first, then list order, unknown object last. Each list entry ends in a comma, so the last &
// takes an address.
const GAEB_ClassInfo* const kAllInfos[] = {
    &GAEB_GAEB::kInfo, GAEB_CLASS_LIST(GAEB_INFO_POINTER) & GAEB_UnknownObject::kInfo};
#undef GAEB_INFO_POINTER
}  // namespace

std::span<const GAEB_ClassInfo* const> GAEB_AllClassInfos() { return kAllInfos; }
