#include "gaeb/model/GAEB_Element.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Dump.h"
#include "gaeb/model/GAEB_SmallList.h"

namespace GAEB_Protocol {

int Reset(GAEB_Object* object, const GAEB_ClassInfo& info) {
  for (const GAEB_MemberInfo& m : info.members) {
    if (m.IsField()) {
      if (GAEB_NumAlphanum* field = m.peek(object)) field->ClearValue();  // one not made has none
    } else {
      m.setChild(object, nullptr);
    }
  }
  object->SetName(info.name);
  object->ClearChildren();
  return 1;
}

int RemoveChild(GAEB_Object* object, const GAEB_ClassInfo& info, GAEB_ObjectBase* child) {
  if (!child) return 0;
  const int type = child->GetTypeId();
  for (const GAEB_MemberInfo& m : info.members) {
    if (m.IsField() || m.childTypeId != type) continue;
    GAEB_ObjectBase* first = m.getChild(object);
    for (GAEB_ObjectBase* p = first; p; p = p->GetNextSameType()) {
      if (p != child) continue;
      GAEB_ObjectBase* next = p->GetNextSameType();
      GAEB_ChildArray* array = object->GetChildArray();
      if (!array || !array->Remove(child)) return 0;
      if (p == first) m.setChild(object, next ? next->GetFirstSameType() : nullptr);
      return 1;
    }
  }
  return object->RemoveUnknownObject(child) || object->RemoveUnknownElement(child) ? 1 : 0;
}

int RemoveChildrenOfType(GAEB_Object* object, const GAEB_ClassInfo& info, int typeId, bool evenInWalk) {
  GAEB_ChildArray* array = object->GetChildArray();
  if (!array) return 0;
  for (const GAEB_MemberInfo& m : info.members)
    if (!m.IsField() && m.childTypeId == typeId) m.setChild(object, nullptr);
  return array->RemoveType(typeId, evenInWalk);
}

GAEB_ObjectBase* SetElementByName(GAEB_Object* object, const GAEB_ClassInfo& info,
                                  const GAEB_String& name, const GAEB_String& value) {
  GAEB_String wide(name);
  const char16_t* n = wide.GetWide();
  for (const GAEB_MemberInfo& m : info.members) {
    if (!m.IsField() || !GAEB_StrEqualNoCase(n, m.name)) continue;
    GAEB_NumAlphanum* field = m.field(object);
    field->AppendElementValue(value);
    return field;
  }
  return nullptr;
}

GAEB_ObjectBase* StoreChildByName(GAEB_Object* object, const GAEB_ClassInfo& info,
                                  const char* name, GAEB_ObjectBase* child) {
  if (!name || !child) return nullptr;
  for (const GAEB_MemberInfo& m : info.members) {
    if (m.IsField() || !GAEB_StrEqualNoCase(m.name, name)) continue;
    // The type check keeps a wrongly typed object out of a typed member.
    if (!m.getChild(object) && child->GetTypeId() == m.childTypeId) m.setChild(object, child);
    return child;
  }
  return nullptr;
}

int Accept(GAEB_Object* object, const GAEB_ClassInfo& info, GAEB_Visitor* visitor) {
  if (!visitor) return 0;
  int flags = info.enter(visitor, object);
  if (flags & GAEB_VISIT_STOP) return flags;
  if (flags & GAEB_VISIT_SKIP) return flags & ~GAEB_VISIT_SKIP;
  if (flags & GAEB_VISIT_SKIP_CHILDREN) {
    flags &= ~GAEB_VISIT_SKIP_CHILDREN;
  } else {
    // A GAEB_ChildList's snapshot, kept on the stack: a visit takes one for every object of a bill,
    // and nearly all hold a handful of children.
    GAEB_WalkScope walk(object);
    GAEB_SmallList<GAEB_ObjectBase, 16> children;
    if (const GAEB_ChildArray* array = object->GetChildArray()) {
      children.reserve(static_cast<std::size_t>(array->Count()));
      for (GAEB_ObjectBase* child : array->Items()) children.push_back(child);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
      GAEB_ObjectBase* child = children[i];
      flags |= child->IsCompound() ? child->Accept(visitor) : visitor->VisitElement(child);
      if (flags & GAEB_VISIT_STOP) return flags;
    }
  }
  return flags | info.leave(visitor, object);
}

int Walk(GAEB_ObjectBase* object, GAEB_WalkBuilder* builder) {
  if (!builder) return 0;
  GAEB_String name;
  object->GetName(name);
  builder->BeginObject(object, name.GetWide());
  if (object->HasComment()) {
    GAEB_String comment;
    object->GetComment(comment);
    if (comment.GetLength() > 0) builder->Comment(object, comment.GetWide());
  }
  GAEB_ChildList children(object, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GAEB_ObjectBase* child = children.GetAt(i);
    if (child->IsCompound()) {
      child->Walk(builder);
    } else {
      GAEB_String fieldName;
      child->GetName(fieldName);
      builder->Element(child, fieldName.GetWide());
    }
  }
  return builder->EndObject(object, name.GetWide());
}

void* Output(GAEB_ObjectBase* object, int kind, GAEB_OutputTarget* target) {
  GAEB_ChildList children(object, 1);
  if (kind != GAEB_OUTPUT_DUMP) {
    for (int i = 0; i < children.Count(); ++i) children.GetAt(i)->Output(kind, target);
    return nullptr;
  }
  // A dump needs a folder; any other target gets nothing.
  const auto* dump = dynamic_cast<const GAEB_DumpTarget*>(target);
  if (!dump) return nullptr;
  GAEB_DumpTarget own(GAEB_DumpPath(dump->folder, object));
  GAEB_DumpChildList(object, own.folder);
  for (int i = 0; i < children.Count(); ++i) children.GetAt(i)->Output(kind, &own);
  return nullptr;
}

GAEB_Object* MemberField(GAEB_Object* object, const GAEB_ClassInfo& info, int i) {
  int k = 0;
  for (const GAEB_MemberInfo& m : info.members)
    if (m.IsField() && k++ == i) return m.field(object);
  return nullptr;
}

}  // namespace GAEB_Protocol

void GAEB_SetUpMemberField(GAEB_NumAlphanum* field, GAEB_Object* owner, const char16_t* pooled,
                           int elementId) {
  field->SetParent(owner);
  field->SetPooledName(pooled);
  field->SetElementId(elementId);
  field->SetEmbeddedMember(true);
}

// ---------------------------------------------------------------- attaching and creating

namespace {

// "[Position]" -> "Position": blanks, brackets and text between "]" and the next "[" dropped.
std::u16string ElementNameOf(const GAEB_String& given) {
  // A wide text is read where it is (GetWide answers the block unchanged); only a narrow one
  // is converted, in a copy.
  GAEB_String copy;
  const char16_t* p;
  if (given.IsWide()) {
    p = const_cast<GAEB_String&>(given).GetWide();
  } else {
    copy = given;
    p = copy.GetWide();
  }
  std::u16string out;
  out.reserve(given.GetLength());  // one block: every object a reader attaches comes through here
  bool outside = false;  // behind a "]" until the next "["
  for (; *p; ++p) {
    if (*p == u']') {
      outside = true;
    } else if (*p == u'[') {
      outside = false;
    } else if (*p != u' ' && !outside) {
      out += *p;
    }
  }
  return out;
}

bool StartsWithUnderscore(const char16_t* name) { return name && name[0] == u'_'; }

// The given text itself when ElementNameOf would answer it unchanged: wide, not flagged OEM,
// without blanks or brackets, and ending where its length says. Null otherwise.
const char16_t* IsCleanWideName(const GAEB_String& given) {
  if (!given.IsWide() || given.IsOem()) return nullptr;
  // GetWide answers a wide text's block unchanged.
  const char16_t* text = const_cast<GAEB_String&>(given).GetWide();
  unsigned i = 0;
  for (; text[i]; ++i)
    if (text[i] == u' ' || text[i] == u'[' || text[i] == u']') return nullptr;
  return i == given.GetLength() ? text : nullptr;
}

}  // namespace

int GAEB_AttachChild(GAEB_ObjectBase* parent, const GAEB_String& given, GAEB_ObjectBase* child,
                     int line, int column) {
  if (!parent || !child) return 0;
  // Refused like an unknown name: nesting beyond the limit comes only from damaged input.
  if (parent->GetDepth() >= GAEB_MAX_TREE_DEPTH) return 0;
  // A wide name with nothing to drop (the usual case) is used where it is; any other is cleaned
  // into a copy.
  std::u16string cleaned;
  const char16_t* name = IsCleanWideName(given);
  const bool asGiven = name != nullptr;
  if (!asGiven) {
    cleaned = ElementNameOf(given);
    name = cleaned.c_str();
  }
  child->SetPosition(line, column);
  GAEB_GAEB_Root* root = parent->GetRoot();
  if (root) {
    const bool captured = asGiven ? root->GetReaderHook().CaptureObject(parent, given, child)
                                  : root->GetReaderHook().CaptureObject(parent, GAEB_String(name), child);
    if (captured) return 1;
  }
  auto keepUnknown = [&] {
    child->SetName(name);
    parent->AddUnknownObject(name, child);
    parent->AddChild(child);
    return 1;
  };
  if (StartsWithUnderscore(name) || StartsWithUnderscore(parent->GetNamePointer()))
    return keepUnknown();
  if (parent->IsGaebNode()) {
    // Element names are ASCII, whose ANSI bytes are the units themselves: no trip through the
    // code page, and no heap block for a name of usual length.
    char shortName[64];
    std::string longName;
    const char* narrow = shortName;
    std::size_t length = 0;
    bool ascii = true;
    for (; name[length]; ++length) {
      if (name[length] >= 0x80) ascii = false;
      if (length < sizeof shortName - 1) shortName[length] = static_cast<char>(name[length]);
    }
    if (!ascii) {
      GAEB_String converted(name);
      longName = converted.GetNarrow();
      narrow = longName.c_str();
    } else if (length < sizeof shortName) {
      shortName[length] = 0;
    } else {
      longName.assign(name, name + length);  // each unit below 0x80: its byte
      narrow = longName.c_str();
    }
    if (static_cast<GAEB_Object*>(parent)->StoreChildByName(narrow, child) == child) {
      parent->AddChild(child);
      return 1;
    }
  }
  if (root && root->GetOptions().anyObject) return keepUnknown();
  return 0;
}

int GAEB_AttachChildOfClass(GAEB_Object* parent, const GAEB_ClassInfo* parentInfo, GAEB_Object* child,
                            const GAEB_String& name) {
  if (parent && child && parentInfo && parent->GetDepth() < GAEB_MAX_TREE_DEPTH &&
      !StartsWithUnderscore(parent->GetNamePointer())) {
    GAEB_GAEB_Root* root = parent->GetRoot();
    // Without an application hook the library's own hook captures no object.
    if (!root || !root->GetReaderHook().application) {
      const int type = child->GetTypeId();
      for (const GAEB_MemberInfo& m : parentInfo->members) {
        if (m.IsField() || m.childTypeId != type) continue;
        child->SetPosition(-1, -1);
        if (!m.getChild(parent)) m.setChild(parent, child);
        parent->AddChild(child);
        return 1;
      }
    }
  }
  return GAEB_AttachChild(parent, name, child, -1, -1);
}

GAEB_NamedTargets GAEB_NamedTargetsOf(const GAEB_ClassInfo& childInfo, const GAEB_String& name) {
  GAEB_NamedTargets targets;
  // Only the name the plain attach uses as given, and files under its members, has a table.
  const char16_t* given = IsCleanWideName(name);
  if (!given || StartsWithUnderscore(given) || std::u16string_view(given) != childInfo.name) return targets;
  std::string narrow;
  for (const char16_t* p = given; *p; ++p) {
    if (*p >= 0x80) return targets;
    narrow += static_cast<char>(*p);
  }
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) {
    // The root's class is no GAEB_Element: its few children go the plain way.
    if (info->typeId == GAEB_TYPE_ROOT) continue;
    // The first member the name search stops at, whatever its type: StoreChildByName's own rule.
    for (const GAEB_MemberInfo& m : info->members) {
      if (m.IsField() || !GAEB_StrEqualNoCase(m.name, narrow.c_str())) continue;
      targets.byParent.emplace_back(info, &m);
      break;
    }
  }
  return targets;
}

int GAEB_AttachNewChild(GAEB_Object* parent, const GAEB_NamedTargets& targets, const GAEB_String& name,
                        GAEB_ObjectBase* child, int line, int column) {
  const GAEB_MemberInfo* member = nullptr;
  if (parent && child) {
    // A class's type id is its element class's own; the class table confirms it.
    const int type = parent->GetTypeId();
    for (const auto& [owner, m] : targets.byParent)
      if (owner->typeId == type) {
        if (&static_cast<const GAEB_Element*>(parent)->Info() == owner) member = m;
        break;
      }
  }
  // Whatever else the plain attach decides (depth, a parent named "_...") goes the plain way.
  if (!member || parent->GetDepth() >= GAEB_MAX_TREE_DEPTH ||
      StartsWithUnderscore(parent->GetNamePointer()) || !parent->IsGaebNode())
    return GAEB_AttachChild(parent, name, child, line, column);
  child->SetPosition(line, column);  // before the hook sees the child
  if (GAEB_GAEB_Root* root = parent->GetRoot(); root && root->GetReaderHook().CaptureObject(parent, name, child))
    return 1;
  if (!member->getChild(parent) && child->GetTypeId() == member->childTypeId) member->setChild(parent, child);
  parent->AddChild(child);
  return 1;
}

int GAEB_ObjectBase::AttachChild(const GAEB_String& name, GAEB_ObjectBase* child, int line, int column) {
  return GAEB_AttachChild(this, name, child, line, column);
}

namespace {

char16_t FoldAsciiUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Class names with A-Z folded; the first of equal names is kept.
struct InfosByName {
  std::vector<std::u16string> keys;
  std::unordered_map<std::u16string_view, const GAEB_ClassInfo*> byName;
};

const InfosByName& ClassInfosByName() {
  static const auto* table = [] {
    auto* t = new InfosByName;
    const auto infos = GAEB_AllClassInfos();
    t->keys.reserve(infos.size());  // the views below must not move
    for (const GAEB_ClassInfo* info : infos) {
      std::u16string key;
      for (const char16_t* p = info->name; p && *p; ++p) key += FoldAsciiUnit(*p);
      t->keys.push_back(std::move(key));
    }
    for (std::size_t i = 0; i < infos.size(); ++i) t->byName.emplace(t->keys[i], infos[i]);
    return t;
  }();
  return *table;
}

}  // namespace

// Every object block a reader meets asks: the name is folded on the stack when it is of the
// length of a class name.
const GAEB_ClassInfo* GAEB_FindClassInfo(const char16_t* name) {
  const auto& table = ClassInfosByName();
  char16_t shortKey[64];
  std::u16string longKey;
  std::size_t n = 0;
  for (; name && name[n]; ++n) {
    const char16_t c = FoldAsciiUnit(name[n]);
    if (n < std::size(shortKey)) {
      shortKey[n] = c;
    } else {
      if (longKey.empty()) longKey.assign(shortKey, n);
      longKey += c;
    }
  }
  const std::u16string_view key = n <= std::size(shortKey) ? std::u16string_view(shortKey, n) : longKey;
  const auto it = table.byName.find(key);
  return it == table.byName.end() ? nullptr : it->second;
}

const GAEB_ClassInfo* GAEB_FindClassInfo(int typeId) {
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos())
    if (info->typeId == typeId) return info;
  return nullptr;
}

GAEB_Object* CreateGaeb2000Object(GAEB_ObjectBase* parent, const GAEB_String& given, int depth) {
  GAEB_String copy(given);
  const char16_t* text = copy.GetWide();
  std::u16string name;
  const bool bracketed = copy.Find(u'[') >= 0;
  if (bracketed || copy.GetLength() < 256) {
    bool inside = !bracketed;
    for (const char16_t* p = text; *p; ++p) {
      if (*p == u'[') { inside = true; continue; }
      if (*p == u']') { if (bracketed) break; continue; }
      if (inside && *p != u' ') name += *p;
    }
  }
  if (name.empty()) return nullptr;
  GAEB_ObjectBase* root = parent ? static_cast<GAEB_ObjectBase*>(parent->GetRoot()) : nullptr;
  if (name[0] == u'_') {
    if (depth == 1 && parent && parent->IsGaebNode() && GAEB_StrEqual(parent->GetNamePointer(), u"GAEB")) {
      auto* top = static_cast<GAEB_Object*>(parent);
      if (top->IsEmpty()) {
        top->Report(GAEB_SEVERITY_WARNING, 106, GAEB_MSG_EMPTY_TOP_REPLACED, GAEB_String(name.c_str()));
        top->SetName(name.c_str());
        return top;
      }
      top->Report(GAEB_SEVERITY_ERROR, 106, GAEB_MSG_TOP_NOT_REPLACEABLE, GAEB_String(name.c_str()));
    }
    return new GAEB_UnknownObject(root, name.c_str());
  }
  const GAEB_ClassInfo* info = GAEB_FindClassInfo(name.c_str());
  if (info && info->create && info->typeId != GAEB_TYPE_ROOT && info->typeId != GAEB_TYPE_UNKNOWN_OBJECT)
    return info->create(root);
  GAEB_GAEB_Root* model = parent ? parent->GetRoot() : nullptr;
  if (model && model->GetOptions().anyObject) return new GAEB_UnknownObject(root, name.c_str());
  return nullptr;
}
