#include "gaeb/xml/GXML_Classes.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "gaeb/model/GAEB_String.h"

// ---------------------------------------------------------------- member numbers

namespace {
#define GXML_NUMBER_ROW(Name, Number) GXML_ElementNumber{u"" #Name, Number},
constexpr GXML_ElementNumber kElementNumbers[] = {GXML_MEMBER_NUMBER_LIST(GXML_NUMBER_ROW)};
#undef GXML_NUMBER_ROW
}  // namespace

std::span<const GXML_ElementNumber> GXML_ElementNumbers() { return kElementNumbers; }

int GXML_MemberNumberOf(const char16_t* name) {
  for (const GXML_ElementNumber& row : kElementNumbers)
    if (GAEB_StrEqual(row.name, name)) return row.number;
  return 0;
}

// ---------------------------------------------------------------- declared attributes

namespace {
// A class without a row of GXML_ATTRIBUTE_LIST declares none.
template <class C>
struct DeclaredAttributes {
  static constexpr std::span<const char16_t* const> list{};
};
}  // namespace

#define GXML_ATTRIBUTE_ROW(Class, ...)                              \
  template <>                                                        \
  struct DeclaredAttributes<GXML_##Class> {                          \
    static constexpr const char16_t* names[] = {__VA_ARGS__};        \
    static constexpr std::span<const char16_t* const> list{names};   \
  };
namespace {
GXML_ATTRIBUTE_LIST(GXML_ATTRIBUTE_ROW)
}  // namespace
#undef GXML_ATTRIBUTE_ROW

namespace {
#define GXML_ATTRIBUTE_ROW_INFO(Class, ...) \
  GXML_AttributeRow{u"" #Class, DeclaredAttributes<GXML_##Class>::list},
const GXML_AttributeRow kAttributeRows[] = {GXML_ATTRIBUTE_LIST(GXML_ATTRIBUTE_ROW_INFO)};
#undef GXML_ATTRIBUTE_ROW_INFO
}  // namespace

std::span<const GXML_AttributeRow> GXML_AttributeRows() { return kAttributeRows; }

// ---------------------------------------------------------------- visitor dispatch

// A class named in GXML_VISITOR_CLASSES reaches its own operation; the requires-expression finds
// out from the visitor itself, so the visitor's list is the only place that says so.
#define GXML_VISIT(Name, Op)                                                        \
  [](GXML_Visitor* visitor, GXML_Object* node) -> int {                             \
    return [](auto* v, auto* n) -> int {                                            \
      if constexpr (requires { v->Op##Name(n); })                                   \
        return v->Op##Name(n);                                                      \
      else                                                                          \
        return v->Op##Node(n);                                                      \
    }(visitor, static_cast<GXML_##Name*>(node));                                    \
  }

// ---------------------------------------------------------------- element classes

#define GXML_MEMBER_INFO(Name, Class)                                             \
  GXML_MemberInfo{u"" #Name, GXML_NO_##Name, GXML_##Class::kTypeId,               \
                  [](GXML_Object* o) -> GXML_Object* {                            \
                    return static_cast<CLS*>(o)->Add##Name();                     \
                  }},

// Member tables end in an empty entry so that classes without members still have an array.
#define GXML_DEFINE_ELEMENT_CLASS(Name, TypeId, Base, ByName)                                  \
  namespace gxml_class_##Name {                                                                \
  using CLS = GXML_##Name;                                                                     \
  const GXML_MemberInfo kMembers[] = {GXML_MEMBERS_##Name(GXML_MEMBER_INFO) GXML_MemberInfo{}}; \
  }                                                                                            \
  const GXML_ClassInfo GXML_##Name::kInfo = {                                                  \
      u"" #Name, TypeId, ByName, true,                                                         \
      std::span<const GXML_MemberInfo>(gxml_class_##Name::kMembers,                           \
                                       std::size(gxml_class_##Name::kMembers) - 1),           \
      DeclaredAttributes<GXML_##Name>::list,                                                   \
      []() -> GXML_Object* { return new GXML_##Name; },                                        \
      GXML_VISIT(Name, Enter), GXML_VISIT(Name, Leave), GXML_ValueFacts{}};                    \
  /* Children first: their messages unlink from a root list that must still be there. */      \
  GXML_##Name::~GXML_##Name() { ClearChildren(); }                                             \
  int GXML_##Name::Reset() {                                                                   \
    Base::Reset();                                                                             \
    ClearChildren();                                                                           \
    ReleaseMessages();                                                                         \
    return 1;                                                                                  \
  }

GXML_ELEMENT_CLASS_LIST(GXML_DEFINE_ELEMENT_CLASS)
#undef GXML_DEFINE_ELEMENT_CLASS
#undef GXML_MEMBER_INFO

// ---------------------------------------------------------------- value classes

#define GXML_DEFINE_VALUE_CLASS(Name, TypeId, Base, ByName, ...)                        \
  const GXML_ClassInfo GXML_##Name::kInfo = {                                           \
      u"" #Name, TypeId, ByName, false, {}, DeclaredAttributes<GXML_##Name>::list,      \
      []() -> GXML_Object* { return new GXML_##Name; },                                 \
      GXML_VISIT(Name, Enter), GXML_VISIT(Name, Leave), GXML_ValueFacts{__VA_ARGS__}};
GXML_VALUE_CLASS_LIST(GXML_DEFINE_VALUE_CLASS)
#undef GXML_DEFINE_VALUE_CLASS
#undef GXML_VISIT

// ---------------------------------------------------------------- registry

namespace {
#define GXML_INFO_POINTER(Name, ...) &GXML_##Name::kInfo,
const GXML_ClassInfo* const kAllInfos[] = {
    GXML_ELEMENT_CLASS_LIST(GXML_INFO_POINTER) GXML_VALUE_CLASS_LIST(GXML_INFO_POINTER)};
#undef GXML_INFO_POINTER

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The classes made by name, grouped by the folded first letter of their name.
const std::array<std::vector<const GXML_ClassInfo*>, 26>& ByNameGroups() {
  static const auto* groups = [] {
    auto* g = new std::array<std::vector<const GXML_ClassInfo*>, 26>;
    for (const GXML_ClassInfo* info : kAllInfos) {
      const char16_t first = FoldAscii(info->name[0]);
      if (info->byName && first >= u'a' && first <= u'z') (*g)[first - u'a'].push_back(info);
    }
    return g;
  }();
  return *groups;
}
}  // namespace

std::span<const GXML_ClassInfo* const> GXML_AllClassInfos() { return kAllInfos; }

const GXML_ClassInfo* GXML_FindClassInfo(int typeId) {
  for (const GXML_ClassInfo* info : kAllInfos)
    if (info->typeId == typeId) return info;
  return nullptr;
}

const GXML_ClassInfo* GXML_FindClassByElementName(const char16_t* name) {
  if (!name) return nullptr;
  const char16_t first = FoldAscii(name[0]);
  if (first < u'a' || first > u'z') return nullptr;
  for (const GXML_ClassInfo* info : ByNameGroups()[first - u'a'])
    if (GAEB_StrEqualNoCase(info->name, name)) return info;
  return nullptr;
}

// ---------------------------------------------------------------- members by name

namespace {
// FNV-1a over the name with A-Z folded; `length` counts its characters.
uint32_t FoldedNameHash(const char16_t* name, uint32_t& length) {
  uint32_t hash = 2166136261u;
  const char16_t* p = name;
  for (; *p; ++p) hash = (hash ^ FoldAscii(*p)) * 16777619u;
  length = static_cast<uint32_t>(p - name);
  return hash;
}

// Whether the two names of `length` characters are equal with A-Z folded.
bool EqualFolded(const char16_t* a, const char16_t* b, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i)
    if (a[i] != b[i] && FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Per class an open-addressed table of its members by folded name: the reader and the
// converter's text builder ask once per element they meet, and an item's class has dozens of
// members to search through. A slot keeps the name's hash and length, so that only the name
// asked for is compared character by character.
struct MemberSlot {
  uint32_t hash = 0;
  uint16_t length = 0;
  uint16_t member = 0;  // member index + 1; 0 is free
};

struct MemberTable {
  const GXML_ClassInfo* owner = nullptr;
  uint32_t mask = 0;
  std::vector<MemberSlot> slots;
};

const std::array<MemberTable, GXML_TYPE_SPAN>& MemberTables() {
  static const auto* tables = [] {
    auto* t = new std::array<MemberTable, GXML_TYPE_SPAN>;
    for (const GXML_ClassInfo* info : kAllInfos) {
      const int slot = info->typeId - GXML_TYPE_OBJECT;
      if (info->members.empty() || slot < 0 || slot >= GXML_TYPE_SPAN || (*t)[slot].owner) continue;
      MemberTable& table = (*t)[slot];
      std::size_t size = 4;
      while (size < info->members.size() * 2) size *= 2;
      table.owner = info;
      table.mask = static_cast<uint32_t>(size - 1);
      table.slots.assign(size, MemberSlot{});
      for (std::size_t i = 0; i < info->members.size(); ++i) {
        const char16_t* name = info->members[i].name;
        uint32_t length = 0;
        const uint32_t hash = FoldedNameHash(name, length);
        uint32_t at = hash & table.mask;
        bool taken = false;  // an earlier member of the same folded name answers for both
        for (; table.slots[at].member; at = (at + 1) & table.mask)
          if (GAEB_StrEqualNoCase(info->members[table.slots[at].member - 1].name, name)) taken = true;
        if (!taken) table.slots[at] = MemberSlot{hash, static_cast<uint16_t>(length), static_cast<uint16_t>(i + 1)};
      }
    }
    return t;
  }();
  return *tables;
}
}  // namespace

const GXML_MemberInfo* GXML_FindMemberByName(const GXML_ClassInfo& info, const char16_t* name) {
  if (!name) return nullptr;
  const int slot = info.typeId - GXML_TYPE_OBJECT;
  const MemberTable* table =
      slot >= 0 && slot < GXML_TYPE_SPAN ? &MemberTables()[slot] : nullptr;
  if (!table || table->owner != &info) {
    for (const GXML_MemberInfo& m : info.members)
      if (GAEB_StrEqualNoCase(m.name, name)) return &m;
    return nullptr;
  }
  uint32_t length = 0;
  const uint32_t hash = FoldedNameHash(name, length);
  for (uint32_t at = hash & table->mask; table->slots[at].member; at = (at + 1) & table->mask) {
    const MemberSlot& s = table->slots[at];
    if (s.hash != hash || s.length != length) continue;
    const GXML_MemberInfo& m = info.members[s.member - 1];
    if (EqualFolded(m.name, name, length)) return &m;
  }
  return nullptr;
}
