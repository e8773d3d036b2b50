/*
 * Implements the model root's bookkeeping: postponed node deletion, the message list and the
 * character-set conversion of element texts. ConvertCharset finds the declared set, lets
 * ChooseCharsetConversion pick a mode from it and the target options, and has ConvertFields
 * rewrite the texts recursively. The chosen mode is cached, so later changes to the target options
 * take effect only after ResetCharsetConversion, which itself selects ANSI as the target.
 */
#include "gaeb/model/GAEB_Root.h"

#include "gaeb/model/GAEB_Classes.h"

// ---------------------------------------------------------------- root part

GAEB_GAEB_Root::GAEB_GAEB_Root() {}

GAEB_GAEB_Root::~GAEB_GAEB_Root() {
  // Forces the depth to zero so that LeaveWalk empties the deferred list even if a walk is still
  // counted.
  m_walkDepth = 0;
  LeaveWalk();  // only a walk that outlives its model could leave nodes here
  ClearChildren();
  ClearMessages();
}

void GAEB_GAEB_Root::LeaveWalk() {
  if (m_walkDepth > 0) --m_walkDepth;
  // Deleting may remove further nodes; with no walk left they go at once.
  while (m_walkDepth == 0 && !m_deferred.empty()) {
    std::vector<GAEB_ObjectBase*> nodes;
    // The swap keeps the loop's vector stable: a node deferred by a destructor lands in
    // m_deferred, and the outer loop takes it in its next round.
    nodes.swap(m_deferred);
    for (GAEB_ObjectBase* node : nodes) delete node;
  }
}

// Takes ownership without checking the walk depth: outside a walk the node waits for the next
// LeaveWalk or the destructor. A node must be deferred only once, or it would be deleted twice.
void GAEB_GAEB_Root::DeferDelete(GAEB_ObjectBase* node) {
  if (node) m_deferred.push_back(node);
}

GAEB_GAEB_Root* GAEB_GAEB_Root::GetRoot() {
  return GetTypeId() == GAEB_TYPE_ROOT ? this : nullptr;
}

bool GAEB_GAEB_Root::SetOptions(const char16_t* text) {
  return GAEB_ApplyOptions(text, m_options, m_readerHook.switches);
}

void GAEB_GAEB_Root::AppendMessage(GAEB_Error* record) {
  if (!record) return;
  if (!m_messages) {
    m_messages = record;
    // The first record starts as head and tail of its own chain; later ones are appended through
    // it.
    record->head = record;
    record->tail = record;
  } else {
    m_messages->Append(record);
  }
}

void GAEB_GAEB_Root::ClearMessages() {
  GAEB_Error::DeleteChain(m_messages);
  m_messages = nullptr;
}

int GAEB_GAEB_Root::CountMessages() const {
  int n = 0;
  for (const GAEB_Error* e = m_messages; e; e = e->next) ++n;
  return n;
}

const char16_t* GAEB_GAEB_Root::MessageText(int index) {
  return const_cast<GAEB_String&>(m_messageTable.Entry(index)).GetWide();
}

// ---------------------------------------------------------------- character sets

void GAEB_GAEB_Root::ResetCharsetConversion() {
  m_charsetDecided = false;
  m_charsetMode = 0;
  m_options.targetOem = false;
  m_options.targetAnsi = true;
  m_options.targetUtf16 = false;
}

namespace {
// The "Zeichensatz" field of the model's first "GAEBInfo", or null.
GAEB_ObjectBase* FindCharsetField(GAEB_GAEB_Root* root) {
  GAEB_ObjectBase* info = nullptr;
  if (root->GetTypeId() == GAEB_TYPE_ROOT) info = static_cast<GAEB_GAEB*>(root)->GAEBInfo;
  if (!info) {
    GAEB_ChildList children(root, 2);
    for (int i = 0; i < children.Count() && !info; ++i)
      if (GAEB_StrEqualNoCase(children.GetAt(i)->GetNamePointer(), u"GAEBInfo")) info = children.GetAt(i);
  }
  if (!info) return nullptr;
  GAEB_ChildList fields(info, 3);
  for (int i = 0; i < fields.Count(); ++i)
    if (GAEB_StrEqualNoCase(fields.GetAt(i)->GetNamePointer(), u"Zeichensatz")) return fields.GetAt(i);
  return nullptr;
}
}  // namespace

bool GAEB_GAEB_Root::ChooseCharsetConversion(GAEB_String& value) {
  // The decision sticks only once the field has text; until then each call searches again.
  if (!m_charsetDecided) {
    m_charsetMode = 0;
    GAEB_ObjectBase* field = FindCharsetField(this);
    if (field && field->HasText()) {
      const char16_t* source = field->GetText();
      const bool ansi = GAEB_StrEqualNoCase(source, "ANSI");
      const bool oem = GAEB_StrEqualNoCase(source, "OEM");
      const bool unicode = GAEB_StrEqualNoCase(source, "UNICODE");
      m_charsetDecided = true;
      // Later matches win: with both targetAnsi and targetUtf16 set, "OEM" gives mode 3, then 6. A
      // source equal to the target stays at 0, so nothing is converted.
      if (m_options.targetOem && ansi) m_charsetMode = 1;
      if (m_options.targetOem && unicode) m_charsetMode = 2;
      if (m_options.targetAnsi && oem) m_charsetMode = 3;
      if (m_options.targetAnsi && unicode) m_charsetMode = 4;
      if (m_options.targetUtf16 && ansi) m_charsetMode = 5;
      if (m_options.targetUtf16 && oem) m_charsetMode = 6;
    }
  }
  switch (m_charsetMode) {
    case 1: value.ToOem(); return true;
    case 2: value.ConvertToOem(); return true;
    case 3: value.FromOem(); return true;
    case 4: value.ConvertToAnsi(); return true;
    case 5: value.ConvertAnsiToWide(); return true;
    case 6: value.ConvertOemToWide(); return true;
    default: return false;
  }
}

namespace {
void ConvertFields(GAEB_GAEB_Root* root, GAEB_ObjectBase* object, bool utf8) {
  GAEB_ChildList children(object, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GAEB_ObjectBase* child = children.GetAt(i);
    if (child->IsCompound()) {
      ConvertFields(root, child, utf8);
      continue;
    }
    if (!child->IsElement()) continue;
    GAEB_String value(child->GetTextObject());
    if (utf8) {
      GAEB_String narrow(value);
      // Reinterprets the narrow bytes as UTF-8, which the declared "UNICODE" means for input that
      // is not UTF-16.
      value.SetUtf8(narrow.GetNarrow());
    }
    // The result is ignored because the UTF-8 decoding above must be stored even when no mode
    // applies.
    root->ChooseCharsetConversion(value);
    if (value.IsWide())
      child->SetText(value.GetWide());
    else
      child->SetText(value);
  }
}
}  // namespace

void GAEB_GAEB_Root::ConvertCharset() {
  GAEB_ObjectBase* field = FindCharsetField(this);
  if (!field) return;
  const bool unicode = GAEB_StrEqualNoCase(field->GetText(), "UNICODE");
  if (m_input.utf16 || !unicode) {
    // Converting a throwaway text fixes the mode and shows whether the walk is needed at all.
    GAEB_String probe(u"Test");
    if (!ChooseCharsetConversion(probe)) return;
    ConvertFields(this, this, false);
  } else {
    ConvertFields(this, this, true);
  }
}

