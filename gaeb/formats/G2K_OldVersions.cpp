// Element lines of the older GAEB 2000 versions (1999, 1.1, 1.2) mapped onto today's members.
// A file written by our writer says version 1.2, so the catalogue assignments it writes as
// blocks come back through these rules too.
#include "gaeb/formats/G2K_ReaderWriter.h"

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Stlb.h"
#include "gaeb/model/GAEB_UpperLayers.h"

namespace {

bool Is(const GAEB_String& text, const char* name) { return text.Equals(name, false); }

// Entry i of the line, or null where the line has none (the entry at argc is the empty one
// behind the last value).
const GAEB_String* Arg(int argc, const GAEB_String* argv, int i) {
  return i >= 1 && i < argc ? &argv[i] : nullptr;
}

bool NotEmpty(const GAEB_String* text) { return text && text->GetLength() > 0; }

// A null value leaves the field untouched, while an empty one is still handed to
// AppendElementValue.
void Store(GAEB_NumAlphanum& field, const GAEB_String* value) {
  if (value) field.AppendElementValue(*value);
}

GAEB_ObjectBase* AddKatZuord(GAEB_ObjectBase* object, const GAEB_String* katNam,
                             const GAEB_String* katBez, const GAEB_String* katSchl) {
  if (!object || !object->IsGaebNode()) return nullptr;
  // Null stays null, so a value the line lacks remains distinct from an empty one. The copies sit
  // in nam, bez and schl, which outlive the call that uses their wide pointers.
  auto wide = [](const GAEB_String* text, GAEB_String& copy) -> const char16_t* {
    if (!text) return nullptr;
    copy = *text;
    return copy.GetWide();
  };
  GAEB_String nam, bez, schl;
  return GAEB_AddKatZuord(static_cast<GAEB_Object*>(object), wide(katNam, nam), wide(katBez, bez),
                          wide(katSchl, schl));
}

// Block lines of a catalogue assignment in the 1.1 and 1.2 forms.
bool KatZuordLineByName(GAEB_KatZuord* zuord, const GAEB_String& name, const GAEB_String& value) {
  if (Is(name, "KatNam")) {
    // An empty name or description is taken but not stored; the key below is stored even when
    // empty.
    if (value.GetLength() > 0) zuord->KatNam().AppendElementValue(value);
    return true;
  }
  if (Is(name, "KatBez")) {
    if (value.GetLength() > 0) zuord->KatBez().AppendElementValue(value);
    return true;
  }
  if (Is(name, "KatSchl")) {
    zuord->KatSchl().AppendElementValue(value);
    return true;
  }
  return false;
}

}  // namespace

// A non-null result means the line is used up: the object itself, or the assignment added for it.
// Null leaves the line to the application's hook and then to the caller.
GAEB_ObjectBase* G2K_CaptureOldVersions(GAEB_ObjectBase* object, int argc, const GAEB_String* argv) {
  if (!object || !argv || argc < 1 || !object->IsGaebNode()) return nullptr;
  const GAEB_String& name = argv[0];
  const int type = object->GetTypeId();
  // Every rule below is about one of these classes or a "KatZuord" line; any other line (nearly
  // all of a file) needs no look at the root's switches.
  switch (type) {
    case GAEB_GAEBInfo::kTypeId:
    case GAEB_KatZuord::kTypeId:
    case GAEB_LVBereich::kTypeId:
    case GAEB_EFB_Preis2::kTypeId:
    case GAEB_ReInfo::kTypeId:
    case GAEB_KEElement::kTypeId:
    case GAEB_VorgangInfo::kTypeId:
      break;
    default:
      // The first unit tells nearly every other name apart without a compare of the whole.
      if ((name.GetAt(0) | 0x20) != u'k' || !Is(name, "KatZuord")) return nullptr;
  }
  G2K_ReaderCaptureKestrak& hook = object->GetRoot()->GetReaderHook();
  const GAEB_String* v1 = Arg(argc, argv, 1);

  if (type == GAEB_GAEBInfo::kTypeId && v1) {
    // These lines only set flags and are not taken, so they still reach the ordinary handling.
    // Nothing here clears a flag, and the rules below apply only to lines read after the version
    // line.
    if (Is(name, "VersJahr") && v1->Equals("1999") && hook.switches.version1999) hook.fileYear1999 = true;
    if (Is(name, "Version") && v1->Equals("1.1")) hook.fileVersion11 = true;
    if (Is(name, "Version") && v1->Equals("1.2")) hook.fileVersion12 = true;
  }

  if (hook.fileYear1999) {
    // The key is the last of two or three values. With argc 4 and the values "a", "b", "c", "a"
    // becomes the description, "c" the key, and "b" is passed over. Any other count gives null and
    // turns both 1999 rules off.
    const GAEB_String* key = argc == 3 ? Arg(argc, argv, 2) : argc == 4 ? Arg(argc, argv, 3) : nullptr;
    if (type == GAEB_KatZuord::kTypeId && key) {
      auto* zuord = static_cast<GAEB_KatZuord*>(object);
      if (NotEmpty(v1)) zuord->KatBez().AppendElementValue(*v1);
      Store(zuord->KatSchl(), key);
      return object;
    }
    // This form has no catalogue name, hence the null. If nothing could be added, the line falls
    // through to the rules of the other versions.
    if (type != GAEB_KatZuord::kTypeId && Is(name, "KatZuord") && key)
      if (GAEB_ObjectBase* added = AddKatZuord(object, nullptr, v1, key)) return added;
  }

  if (hook.fileVersion11) {
    // Here the values stand in the order name, description, key; those missing at the end are
    // passed as null.
    if (type != GAEB_KatZuord::kTypeId && Is(name, "KatZuord")) {
      if (GAEB_ObjectBase* added =
              AddKatZuord(object, v1, Arg(argc, argv, 2), Arg(argc, argv, 3)))
        return added;
    }
    // argc 2 means exactly one value, so v1 cannot be null here.
    if (type == GAEB_KatZuord::kTypeId && argc == 2) {
      auto* zuord = static_cast<GAEB_KatZuord*>(object);
      if (KatZuordLineByName(zuord, name, *v1)) return object;
      if (Is(name, "ExtDat")) {
        GAEB_String text(*v1);
        // Only the part before the first bar is kept as the description: "abc|def" gives "abc",
        // and text without a bar is stored whole.
        const int bar = text.Find(u'|');
        if (bar >= 0) text = text.Left(static_cast<unsigned>(bar));
        zuord->KatBez().AppendElementValue(text);
        return object;
      }
    }
  }

  // Each of the next five rules is tied to both class and element name, and stores the value in a
  // member that goes by another name today.
  if (hook.fileVersion12 && v1) {
    if (type == GAEB_LVBereich::kTypeId && Is(name, "BezTx")) {
      static_cast<GAEB_LVBereich*>(object)->Bez().AppendElementValue(*v1);
      return object;
    }
    if (type == GAEB_EFB_Preis2::kTypeId && Is(name, "Bez")) {
      static_cast<GAEB_EFB_Preis2*>(object)->Bezeichnung().AppendElementValue(*v1);
      return object;
    }
    if (type == GAEB_ReInfo::kTypeId && Is(name, "KostTr")) {
      static_cast<GAEB_ReInfo*>(object)->KTr().AppendElementValue(*v1);
      return object;
    }
    if (type == GAEB_KEElement::kTypeId && Is(name, "HinweisTx")) {
      static_cast<GAEB_KEElement*>(object)->Hinweis().AppendElementValue(*v1);
      return object;
    }
    if (type == GAEB_VorgangInfo::kTypeId && Is(name, "VorgIdent")) {
      static_cast<GAEB_VorgangInfo*>(object)->VIdent().AppendElementValue(*v1);
      return object;
    }
    if (type == GAEB_KatZuord::kTypeId && argc == 2) {
      auto* zuord = static_cast<GAEB_KatZuord*>(object);
      if (KatZuordLineByName(zuord, name, *v1)) return object;
      if (Is(name, "ExtDat")) {
        // Unlike under 1.1, the value goes to the enclosing object as an unknown element instead
        // of into the description. ReadObject sets the parent before it reads the block's lines,
        // so it can be reached before the assignment is attached. Without a parent the line still
        // counts as taken.
        if (GAEB_ObjectBase* parent = zuord->GetParentPointer()) {
          GAEB_String value(*v1);
          parent->NewUnknownElement(u"_KatZuord_ExtDat", value.GetWide());
        }
        return object;
      }
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- reader hook

GAEB_ObjectBase* G2K_ReaderCaptureKestrak::CaptureElement(GAEB_ObjectBase* object, int argc,
                                                          const GAEB_String* argv) {
  // The version rules come first, so the application's hook sees only the lines they leave.
  if (GAEB_ObjectBase* taken = G2K_CaptureOldVersions(object, argc, argv)) return taken;
  return application ? application->CaptureElement(object, argc, argv) : nullptr;
}

int G2K_ReaderCaptureKestrak::CaptureObject(GAEB_ObjectBase* parent, const GAEB_String& name,
                                            GAEB_ObjectBase* child) {
  // Without an application hook the answer is 0; the version rules play no part for whole objects.
  return application ? application->CaptureObject(parent, name, child) : 0;
}
