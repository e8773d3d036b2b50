/*
 * Adapts documents of older versions to the current model in two stages. While a file is read,
 * CaptureElement notes the version from the information object and converts catalogue assignments,
 * and CaptureObject parks loose descriptions of the bill in named holder objects and fills gaps.
 * Both depend on the version flags, so the information object has to come before the elements it
 * governs. After reading, MoveOldPreambles turns the parked descriptions into additional texts and
 * removes the holders.
 */
#include "app/core/OlderDocuments.h"

#include "gaeb/model/GAEB_Classes.h"

namespace {

constexpr const char16_t* kPreamble = u"_ORVO_Vorspann";
constexpr const char16_t* kPostamble = u"_ORVO_Nachspann";

bool NameIs(const GAEB_ObjectBase* node, const char16_t* name) {
  const char16_t* own = node ? node->GetNamePointer() : nullptr;
  return own && GAEB_StrEqual(own, name);
}

bool Is(const GAEB_String& text, const char* value) { return text.Equals(value, true); }

void Set(GAEB_NumAlphanum& field, const GAEB_String& value) {
  GAEB_String copy(value);
  field = copy.GetWide();
}

// Whether the LV holds a sub-object other than the parked preamble.
bool HasOtherObjects(GAEB_ObjectBase* lv) {
  GAEB_ChildList children(lv, 2);
  for (int i = 0; i < children.Count(); ++i)
    if (!NameIs(children.GetAt(i), kPreamble)) return true;
  return false;
}

// The cast is unchecked: callers must have tested the type of the child. Without the unknown
// element the format stays as it is.
void TakeFormat(GAEB_ObjectBase* child, const char16_t* unknownName) {
  if (!child->GetUnknownElement(unknownName, 0)) return;
  auto* glied = static_cast<GAEB_LVGlied*>(child);
  glied->Format() = child->GetUnknownElementText(unknownName, 0);
}

}  // namespace

GAEB_ObjectBase* MyReaderCaptureVersion1999::CaptureElement(GAEB_ObjectBase* object, int argc, const GAEB_String* argv) {
  if (!object || !argv || argc < 1) return nullptr;
  const GAEB_String& name = argv[0];
  const int type = object->GetTypeId();
  if (type == GAEB_GAEBInfo::kTypeId && argc >= 2) {
    if (Is(name, "VersJahr") && Is(argv[1], "1999")) version1999 = true;
    if (Is(name, "Version") && Is(argv[1], "1.1")) version11 = true;
    return nullptr;
  }
  if (type != GAEB_KatZuord::kTypeId) return nullptr;
  auto* zuord = static_cast<GAEB_KatZuord*>(object);
  // The 1999 form takes precedence when both flags are set.
  if (version1999) {
    if (argc == 3 || argc == 4) {
      Set(zuord->KatNam(), argv[1]);
      // The key is the last argument in both forms: argv[2] of three, argv[3] of four, where
      // argv[2] is passed over.
      Set(zuord->KatSchl(), argv[argc == 3 ? 2 : 3]);
      return object;
    }
    return nullptr;
  }
  // In this form each value arrives as its own element of name and text, so two calls fill one
  // assignment.
  if (version11 && argc == 2) {
    if (Is(name, "KatSchl")) {
      Set(zuord->KatSchl(), argv[1]);
      return object;
    }
    if (Is(name, "ExtDat")) {
      GAEB_String value(argv[1]);
      const int bar = value.Find(u'|');
      // Only the part before the first bar is the catalogue name: "abc|def" gives "abc". A text
      // without a bar is taken whole.
      if (bar >= 0) value = value.Left(static_cast<unsigned>(bar));
      Set(zuord->KatNam(), value);
      return object;
    }
  }
  return nullptr;
}

int MyReaderCaptureVersion1999::CaptureObject(GAEB_ObjectBase* parent, const GAEB_String&, GAEB_ObjectBase* child) {
  if (!parent || !child) return 0;
  const int type = child->GetTypeId();
  // Done for every version. For a 1999 document "_Format" is read further down and replaces this
  // value when both are there.
  if (type == GAEB_LVGlied::kTypeId) TakeFormat(child, u"_ORVO_Format");
  if (!version1999) return 0;
  if (type == GAEB_Beschreibung::kTypeId && parent->GetTypeId() == GAEB_LV::kTypeId) {
    // The position decides: a description met before other objects of the bill is a preamble, a
    // later one a postamble. The preamble holder itself does not count, so several descriptions in
    // a row at the start all stay preambles.
    const char16_t* holderName = HasOtherObjects(parent) ? kPostamble : kPreamble;
    GAEB_ObjectBase* holder = parent->GetUnknownObject(holderName, 0);
    if (!holder) holder = parent->NewUnknownObject(holderName);
    if (!holder) return 0;
    holder->AddChild(u"Beschreibung", child);
    return 1;
  }
  if (type == GAEB_Adresse::kTypeId) {
    auto* address = static_cast<GAEB_Adresse*>(child);
    if (address->m_Name1.IsEmpty()) address->Name1() = u"Unbekannt";
    if (address->m_PLZ.IsEmpty()) address->PLZ() = u"00000";
  } else if (type == GAEB_AN::kTypeId) {
    auto* an = static_cast<GAEB_AN*>(child);
    if (!an->Adresse) an->AddAdresse();
  } else if (type == GAEB_LVGlied::kTypeId) {
    TakeFormat(child, u"_Format");
  }
  return 0;
}

void MoveOldPreambles(GAEB_GAEB& root) {
  GAEB_Vergabe* award = root.Vergabe;
  if (!award || !award->LV) return;
  GAEB_LV* lv = award->LV;
  // Determined once before the rounds, so that a text added for the preamble does not keep the
  // postamble from being converted. When a text existed beforehand, the parked ones are removed
  // without conversion.
  const bool hasAddText = root.ZusText || award->ZusText;
  // Each round removes one object, so the rounds end.
  for (bool again = true; again;) {
    again = false;
    // The list is built anew in each round, because the round before has changed the tree.
    GAEB_ChildList children(lv, 2);
    for (int i = 0; i < children.Count() && !again; ++i) {
      GAEB_ObjectBase* holder = children.GetAt(i);
      const bool preamble = NameIs(holder, kPreamble);
      if (!preamble && !NameIs(holder, kPostamble)) continue;
      GAEB_Beschreibung* text = nullptr;
      GAEB_ChildList parked(holder, 2);
      for (int k = 0; k < parked.Count() && !text; ++k)
        if (parked.GetAt(k)->GetTypeId() == GAEB_Beschreibung::kTypeId)
          text = static_cast<GAEB_Beschreibung*>(parked.GetAt(k));
      // A holder is removed only once it has no description left: one with a single text takes two
      // rounds, the first for the text and the second for the holder.
      if (!text) {
        // A removal that fails would make the scan find the same object again.
        if (!holder->RemoveFromParent()) return;
        again = true;
        break;
      }
      if (!hasAddText) {
        GAEB_ZusText* added = preamble ? award->AddZusText() : root.AddZusText();
        if (!added) return;
        if (!text->m_Kurztext.IsEmpty()) added->Text() = text->Kurztext().GetText();
        if (!text->m_Langtext.IsEmpty()) added->TextRTF() = text->Langtext().GetText();
      }
      // The parked text is a plain child of the kept object, no member of it.
      GAEB_ChildArray* array = holder->GetChildArray();
      // If the text stayed in the holder, the next round would find and convert it again without
      // end, so a failure stops the whole move.
      if (!array || !array->Remove(text)) return;
      again = true;
    }
  }
}
