// How element lines reach the element classes: the line's argument list, the generic
// SetElement of the element classes and the inline child objects.
#include "gaeb/formats/G2K_ReaderWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gaeb/formats/G2K_Messages.h"
#include "gaeb/formats/G2K_Tables.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

bool NameEquals(const char16_t* a, const char16_t* b) { return GAEB_StrEqualNoCase(a, b); }

// "[ Name ]" -> "Name": the characters between the first "[" and the next "]", blanks dropped.
void BracketedName(const std::u16string& token, std::u16string& name) {
  const char16_t* const text = token.data();
  const std::size_t size = token.size();
  std::size_t start = 0;
  while (start < size && text[start] != u'[') ++start;
  start = start < size ? start + 1 : 0;
  std::size_t end = start;
  bool blanks = false;
  for (; end < size && text[end] != u']'; ++end) blanks |= text[end] == u' ';
  name.assign(text + start, end - start);
  if (blanks) name.erase(std::remove(name.begin(), name.end(), u' '), name.end());
}

char16_t FoldNameUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Whether a token is "[end]" ignoring the case of A-Z, as GAEB_StrEqualNoCase answers for it.
bool IsEndToken(const std::u16string& token) {
  return token.size() == 5 && token[0] == u'[' && FoldNameUnit(token[1]) == u'e' && FoldNameUnit(token[2]) == u'n' &&
         FoldNameUnit(token[3]) == u'd' && token[4] == u']';
}

// The first field and the first child member of each name (folded) of every class, so that a
// line finds its member without going through the class's list.
struct MemberEntry {
  const GAEB_MemberInfo* field = nullptr;
  const GAEB_MemberInfo* child = nullptr;
};

struct ClassMembers {
  std::vector<std::u16string> keys;
  std::unordered_map<std::u16string_view, MemberEntry> byName;
};

constexpr std::size_t kMaxMemberName = 64;

const std::unordered_map<const GAEB_ClassInfo*, ClassMembers>& MemberIndex() {
  static const auto* index = [] {
    auto* map = new std::unordered_map<const GAEB_ClassInfo*, ClassMembers>;
    for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) {
      if (map->count(info)) continue;  // the keys must not move once viewed
      ClassMembers& members = (*map)[info];
      members.keys.reserve(info->members.size());
      for (const GAEB_MemberInfo& m : info->members) {
        std::u16string key;
        for (const char16_t* p = m.name; p && *p; ++p) key += FoldNameUnit(*p);
        members.keys.push_back(std::move(key));
      }
      for (std::size_t i = 0; i < info->members.size(); ++i) {
        const GAEB_MemberInfo& m = info->members[i];
        if (!m.name) continue;  // compares equal to nothing
        MemberEntry& entry = members.byName[members.keys[i]];
        if (m.IsField() && !entry.field) entry.field = &m;
        if (!m.IsField() && !entry.child) entry.child = &m;
      }
    }
    return map;
  }();
  return *index;
}

// The members found last, by class and name as spelled: the lines of every item ask for the
// same few names, which are then compared rather than folded and hashed.
struct FoundMember {
  const GAEB_ClassInfo* info;
  std::size_t length;
  char16_t name[kMaxMemberName];
  MemberEntry entry;
};
constexpr std::size_t kFoundMembers = 8;
thread_local FoundMember t_foundMembers[kFoundMembers];
thread_local std::size_t t_nextFoundMember;

bool FindMemberInIndex(const GAEB_ClassInfo& info, const char16_t* name, MemberEntry& found);

// The first field (or child member) of the class named as `name` ignoring the case of A-Z;
// false when the index cannot tell and the list has to be searched.
bool FindMember(const GAEB_ClassInfo& info, const char16_t* name, MemberEntry& found) {
  std::size_t n = 0;
  while (n < kMaxMemberName && name[n]) ++n;
  if (n < kMaxMemberName) {
    for (const FoundMember& known : t_foundMembers) {
      if (known.info == &info && known.length == n && std::memcmp(known.name, name, n * sizeof(char16_t)) == 0) {
        found = known.entry;
        return true;
      }
    }
  }
  if (!FindMemberInIndex(info, name, found)) return false;
  if (n < kMaxMemberName) {
    FoundMember& slot = t_foundMembers[t_nextFoundMember++ % kFoundMembers];
    slot.info = &info;
    slot.length = n;
    std::memcpy(slot.name, name, n * sizeof(char16_t));
    slot.entry = found;
  }
  return true;
}

bool FindMemberInIndex(const GAEB_ClassInfo& info, const char16_t* name, MemberEntry& found) {
  const auto& index = MemberIndex();
  const auto cls = index.find(&info);
  if (cls == index.end()) return false;
  char16_t key[kMaxMemberName];
  std::size_t n = 0;
  for (; name[n]; ++n) {
    if (n == kMaxMemberName) return false;
    key[n] = FoldNameUnit(name[n]);
  }
  const auto it = cls->second.byName.find(std::u16string_view(key, n));
  found = it == cls->second.byName.end() ? MemberEntry{} : it->second;
  return true;
}

// Whether a "&" stands in the text. Long texts pass here whole: a loop without an exit of its
// own is one the compiler vectorises, where a find goes unit by unit.
bool HoldsAmpersand(std::u16string_view text) {
  std::uint16_t found = 0;  // of the width of a unit, so that the compare needs no widening
  for (const char16_t c : text) found |= static_cast<std::uint16_t>(c == u'&');
  return found != 0;
}

GAEB_String DecimalText(long long n) {
  GAEB_String text;
  text.Format("%lld", n);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- the element classes' side

GAEB_ObjectBase* GAEB_Element::SetElement(int argc, const GAEB_String* argv) {
  return G2K_SetElement(this, argc, argv);
}

GAEB_ObjectBase* G2K_SetElement(GAEB_Element* object, int argc, const GAEB_String* argv) {
  if (!object || !argv || argc < 2) return nullptr;
  const GAEB_ClassInfo& info = object->Info();

  // One-line classes take their values by position and no line by name.
  if (const G2K_OneLineLayout* layout = G2K_FindOneLineLayout(info.typeId)) {
    if (argc != layout->ValueCount() + 1) return nullptr;
    int k = 0;
    for (const GAEB_MemberInfo& m : info.members) {
      if (!m.IsField()) continue;
      if (k >= layout->ValueCount()) break;
      const GAEB_String& value = argv[k + 1];
      if (layout->AlwaysStored(k) || value.GetLength() > 0) m.field(object)->AppendElementValue(value);
      ++k;
    }
    return object;
  }

  // The reader's names are wide already: asking a wide string for its wide form changes nothing.
  std::optional<GAEB_String> nameCopy;  // made only for a narrow name: most lines need none
  GAEB_String* nameSource = const_cast<GAEB_String*>(&argv[0]);
  if (!argv[0].IsWide()) {
    nameCopy.emplace();
    nameCopy->Copy(argv[0]);
    nameSource = &*nameCopy;
  }
  const char16_t* name = nameSource->GetWide();
  const auto inlineChild = [&](const GAEB_MemberInfo& m) -> GAEB_ObjectBase* {
    GAEB_ObjectBase* created = nullptr;
    GAEB_ObjectBase* first = G2K_CreateInlineObject(argv, object, m.getChild(object), argc, &created);
    if (!created) return nullptr;
    if (!m.getChild(object) && first->GetTypeId() == m.childTypeId) m.setChild(object, first);
    return created;
  };
  const auto intoField = [&](const GAEB_MemberInfo& m) -> GAEB_ObjectBase* {
    GAEB_NumAlphanum* field = m.field(object);
    field->AppendElementValue(argv[1]);
    return field;
  };
  if (MemberEntry entry; FindMember(info, name, entry)) {
    if (entry.child && G2K_IsInlineObject(name, info.name)) return inlineChild(*entry.child);
    return entry.field ? intoField(*entry.field) : nullptr;
  }
  if (G2K_IsInlineObject(name, info.name)) {
    for (const GAEB_MemberInfo& m : info.members)
      if (!m.IsField() && NameEquals(m.name, name)) return inlineChild(m);
  }
  for (const GAEB_MemberInfo& m : info.members)
    if (m.IsField() && NameEquals(m.name, name)) return intoField(m);
  return nullptr;
}

GAEB_ObjectBase* G2K_CreateInlineObject(const GAEB_String* argv, GAEB_Object* parent,
                                        GAEB_ObjectBase* existing, int argc,
                                        GAEB_ObjectBase** created) {
  if (created) *created = nullptr;
  if (!argv || !parent || argc < 1) return nullptr;
  GAEB_GAEB_Root* root = parent->GetRoot();
  GAEB_String nameCopy(argv[0]);
  GAEB_Object* child = G2K_CreateObjectByName(std::u16string(nameCopy.GetWide()), *root, -1);
  if (created) *created = child;
  if (!child) return nullptr;
  if (!root->GetReaderHook().CaptureElement(child, argc, argv) && !child->SetElement(argc, argv)) {
    GAEB_String parentName;
    parent->GetName(parentName);
    G2K_Report(*root, parent, GAEB_SEVERITY_ERROR, 15, GAEB_MSG_WRONG_ARGUMENT_COUNT, parentName, parentName, nameCopy,
               DecimalText(argc - 1));
  }
  return existing ? existing : child;
}

// ---------------------------------------------------------------- the reader's side

GAEB_Object* G2K_CreateObjectByName(const std::u16string& token, GAEB_GAEB_Root& root, int depth) {
  G2K_LineBuffers buffers;
  return G2K_CreateObjectByName(token, root, depth, buffers);
}

GAEB_Object* G2K_CreateObjectByName(const std::u16string& token, GAEB_GAEB_Root& root, int depth,
                                    G2K_LineBuffers& buffers) {
  // A token that made an object of its class before names no "_" object and not "GAEB", so
  // neither the depth nor the root's name can lead it elsewhere now.
  for (std::size_t i = 0; i < G2K_LineBuffers::kKnownClasses && buffers.knownClasses[i]; ++i) {
    const std::u16string& known = buffers.knownTokens[i];
    // memcmp rather than ==, which compares the units one by one
    if (known.size() == token.size() && std::memcmp(known.data(), token.data(), token.size() * sizeof(char16_t)) == 0)
      return buffers.knownClasses[i]->create(root.GetRoot());
  }
  std::u16string& name = buffers.name;
  name.clear();
  if (token.find(u'[') != std::u16string::npos) {
    BracketedName(token, name);
  } else if (token.size() < 256) {
    for (char16_t c : token)
      if (c != u' ') name += c;
  }
  if (name.empty()) return nullptr;
  const bool rootStillNamedGaeb = GAEB_StrEqual(root.GetNamePointer(), u"GAEB");
  if (name[0] == u'_') {
    if (depth == 1 && rootStillNamedGaeb) {
      if (root.IsEmpty()) {
        G2K_Report(root, &root, GAEB_SEVERITY_WARNING, 106, GAEB_MSG_EMPTY_TOP_REPLACED, GAEB_String(u"GAEB"),
                   GAEB_String(name.c_str()));
        root.SetName(name.c_str());
        return &root;
      }
      G2K_Report(root, &root, GAEB_SEVERITY_ERROR, 106, GAEB_MSG_TOP_NOT_REPLACEABLE, GAEB_String(u"GAEB"),
                 GAEB_String(name.c_str()));
    }
    return new GAEB_UnknownObject(&root, name.c_str());
  }
  if (GAEB_StrEqualNoCase(name.c_str(), "GAEB")) {
    if (depth == 1 && rootStillNamedGaeb) return &root;
    return new GAEB_GAEB;
  }
  if (name.find_first_of(u"[]") == std::u16string::npos) {
    // What CreateGaeb2000Object makes of "[" name "]", without its copies of the name.
    GAEB_ObjectBase* parent = &root;
    GAEB_GAEB_Root* model = parent->GetRoot();
    const GAEB_ClassInfo* info = GAEB_FindClassInfo(name.c_str());
    if (info && info->create && info->typeId != GAEB_TYPE_ROOT && info->typeId != GAEB_TYPE_UNKNOWN_OBJECT) {
      const std::size_t slot = buffers.nextKnown++ % G2K_LineBuffers::kKnownClasses;
      buffers.knownTokens[slot] = token;
      buffers.knownClasses[slot] = info;
      return info->create(model);
    }
    if (model && model->GetOptions().anyObject) return new GAEB_UnknownObject(model, name.c_str());
    return nullptr;
  }
  return CreateGaeb2000Object(&root, GAEB_String((u"[" + name + u"]").c_str()), depth);
}

bool G2K_SetElementLine(GAEB_Object* object, const std::u16string& nameToken,
                        const std::u16string& value, const std::u16string& endToken, int line,
                        int column, G2K_LineBuffers& buffers) {
  const bool lacksAmpersand = buffers.valueLacksAmpersand;
  const bool bareName = buffers.nameTokenIsBare;
  buffers.valueLacksAmpersand = buffers.nameTokenIsBare = false;
  if (!object) return false;
  GAEB_GAEB_Root* root = object->GetRoot();
  std::u16string& name = buffers.name;
  const bool nameIsBare =
      bareName && nameToken.size() >= 2 && nameToken.front() == u'[' && nameToken.back() == u']';
  if (nameIsBare)
    name.assign(nameToken, 1, nameToken.size() - 2);
  else
    BracketedName(nameToken, name);
  if (!IsEndToken(endToken)) {
    GAEB_String objectName;
    object->GetName(objectName);
    G2K_Report(*root, object, GAEB_SEVERITY_ERROR, 15, GAEB_MSG_ELEMENT_WITHOUT_END, objectName, GAEB_String(nameToken.c_str()));
  }

  // Name, values and the empty entry, in the strings of earlier lines: their blocks are reused.
  std::vector<GAEB_String>& args = buffers.args;
  std::size_t used = 0;
  const auto add = [&args, &used](const char16_t* text) {
    if (used == args.size()) args.emplace_back();
    args[used++] = text;
  };
  if (nameIsBare) {
    // Taken from the reader's block, so without a NUL: its length is the text's.
    if (used == args.size()) args.emplace_back();
    args[used++].SetWide(name.c_str(), name.size());
  } else {
    add(name.c_str());
  }
  if (G2K_IsInlineObject(name.c_str(), object->GetNamePointer())) {
    // Split at every "|" that does not follow a backslash.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
      if (i < value.size() && !(value[i] == u'|' && (i == 0 || value[i - 1] != u'\\'))) continue;
      const std::u16string part = G2K_UnescapeValue(std::u16string_view(value).substr(start, i - start), true);
      add(part.c_str());
      start = i + 1;
    }
  } else if (lacksAmpersand) {
    // Taken whole by the reader, so without a control character: its length is the text's.
    if (used == args.size()) args.emplace_back();
    args[used++].SetWide(value.c_str(), value.size());
  } else if (!HoldsAmpersand(value)) {
    add(value.c_str());  // nothing to unescape: no copy of a long text on the way
  } else {
    add(G2K_UnescapeValue(value, false).c_str());
  }
  // The empty entry behind the last value; the callees take the list as constant, so an entry
  // that is the empty text still need not be set again.
  if (used < args.size() && args[used].IsWide() && args[used].GetLength() == 0 && !args[used].IsOem() &&
      args[used].GetNarrowCapacity() == 0 && args[used].GetAt(0) == 0)
    ++used;
  else
    add(u"");
  const int argc = static_cast<int>(used) - 1;

  if (GAEB_ObjectBase* taken = root->GetReaderHook().CaptureElement(object, argc, args.data())) {
    taken->SetPosition(line, column);
    return true;
  }
  GAEB_ObjectBase* result = nullptr;
  if (name.empty() || name[0] != u'_') result = object->SetElement(argc, args.data());
  if (!result && ((!name.empty() && name[0] == u'_') || root->GetOptions().anyElement))
    result = object->AddUnknownElement(argc, args.data());
  if (!result) return false;
  result->SetPosition(line, column);
  object->AddChild(result);
  return true;
}
