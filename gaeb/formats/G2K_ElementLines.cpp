// How element lines reach the element classes: the line's argument list, the generic
// SetElement of the element classes and the inline child objects.
#include "gaeb/formats/G2K_ReaderWriter.h"

#include <vector>

#include "gaeb/formats/G2K_Messages.h"
#include "gaeb/formats/G2K_Tables.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

bool NameEquals(const char16_t* a, const char16_t* b) { return GAEB_StrEqualNoCase(a, b); }

// "[ Name ]" -> "Name": the characters between the first "[" and the next "]", blanks dropped.
std::u16string BracketedName(const std::u16string& token) {
  std::u16string name;
  const std::size_t open = token.find(u'[');
  const std::size_t start = open == std::u16string::npos ? 0 : open + 1;
  for (std::size_t i = start; i < token.size() && token[i] != u']'; ++i)
    if (token[i] != u' ') name += token[i];
  return name;
}

// Whether a "&" stands in the text. Long texts pass here whole: a loop without an exit of its
// own is one the compiler vectorises, where a find goes unit by unit.
bool HoldsAmpersand(std::u16string_view text) {
  unsigned found = 0;
  for (const char16_t c : text) found |= c == u'&' ? 1u : 0u;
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
  GAEB_String nameCopy;
  GAEB_String* nameSource = const_cast<GAEB_String*>(&argv[0]);
  if (!argv[0].IsWide()) {
    nameCopy.Copy(argv[0]);
    nameSource = &nameCopy;
  }
  const char16_t* name = nameSource->GetWide();
  if (G2K_IsInlineObject(name, info.name)) {
    for (const GAEB_MemberInfo& m : info.members) {
      if (m.IsField() || !NameEquals(m.name, name)) continue;
      GAEB_ObjectBase* created = nullptr;
      GAEB_ObjectBase* first = G2K_CreateInlineObject(argv, object, m.getChild(object), argc, &created);
      if (!created) return nullptr;
      if (!m.getChild(object) && first->GetTypeId() == m.childTypeId) m.setChild(object, first);
      return created;
    }
  }
  for (const GAEB_MemberInfo& m : info.members) {
    if (!m.IsField() || !NameEquals(m.name, name)) continue;
    GAEB_NumAlphanum* field = m.field(object);
    field->AppendElementValue(argv[1]);
    return field;
  }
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
  std::u16string name;
  if (token.find(u'[') != std::u16string::npos) {
    name = BracketedName(token);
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
  return CreateGaeb2000Object(&root, GAEB_String((u"[" + name + u"]").c_str()), depth);
}

bool G2K_SetElementLine(GAEB_Object* object, const std::u16string& nameToken,
                        const std::u16string& value, const std::u16string& endToken, int line,
                        int column) {
  if (!object) return false;
  GAEB_GAEB_Root* root = object->GetRoot();
  const std::u16string name = BracketedName(nameToken);
  if (!GAEB_StrEqualNoCase(endToken.c_str(), "[end]")) {
    GAEB_String objectName;
    object->GetName(objectName);
    G2K_Report(*root, object, GAEB_SEVERITY_ERROR, 15, GAEB_MSG_ELEMENT_WITHOUT_END, objectName, GAEB_String(nameToken.c_str()));
  }

  std::vector<GAEB_String> args;
  // Name, value and the empty entry: one block for the common line, as every line of a file
  // comes through here.
  args.reserve(3);
  args.emplace_back(name.c_str());
  if (G2K_IsInlineObject(name.c_str(), object->GetNamePointer())) {
    // Split at every "|" that does not follow a backslash.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
      if (i < value.size() && !(value[i] == u'|' && (i == 0 || value[i - 1] != u'\\'))) continue;
      const std::u16string part = G2K_UnescapeValue(std::u16string_view(value).substr(start, i - start), true);
      args.emplace_back(part.c_str());
      start = i + 1;
    }
  } else if (!HoldsAmpersand(value)) {
    args.emplace_back(value.c_str());  // nothing to unescape: no copy of a long text on the way
  } else {
    args.emplace_back(G2K_UnescapeValue(value, false).c_str());
  }
  args.emplace_back(u"");  // the empty entry behind the last value
  const int argc = static_cast<int>(args.size()) - 1;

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
