/*
 * Keeps a document's message chain, options and severity overrides apart from its tree: Reset
 * empties the tree, while RestoreDefaults gives back the settings. The root owns the records
 * handed to AppendMessage until ReleaseMessages, which the destructor also calls, deletes them.
 * Nodes without a document share one default root, created on first use, and its message table
 * also serves lookups that find no document.
 */
#include "gaeb/xml/GXML_Root.h"

#include "gaeb/xml/GXML_Classes.h"

GXML_Root::GXML_Root() : m_options(GXML_DefaultOptions()) { SetName(u"GAEB"); }

GXML_Root::~GXML_Root() { ReleaseMessages(); }

GXML_GAEB* GXML_Root::GetXmlRoot() {
  return GetTypeId() == GXML_TYPE_GAEB ? static_cast<GXML_GAEB*>(this) : nullptr;
}

int GXML_Root::Reset() {
  ClearChildren();
  ClearAttributes();
  ClearNamespace();
  return 1;
}

void GXML_Root::ReleaseMessages() {
  GAEB_Error* record = m_messages;
  // The member is cleared before the walk, so nothing that asks for the list during the deletes
  // meets a half-freed chain.
  m_messages = nullptr;
  while (record) {
    GAEB_Error* next = record->next;
    // The node's own record outlives this copy and keeps its node.
    if (record->twin) {
      record->twin->twin = nullptr;
      record->twin = nullptr;
    }
    delete record;
    record = next;
  }
}

GAEB_Error* GXML_Root::GetFirstMessage() {
  return GetTypeId() == GXML_TYPE_GAEB ? m_messages : GXML_Object::GetFirstMessage();
}

bool GXML_Root::SetOptions(const char16_t* text) {
  return GXML_ApplyOptions(text, m_options, m_readerHook.switches);
}

void GXML_Root::AppendMessage(GAEB_Error* record) {
  if (!record) return;
  if (!m_messages) {
    m_messages = record;
    // The first record becomes its own head and tail; later records are appended through it.
    record->head = record;
    record->tail = record;
  } else {
    m_messages->Append(record);
  }
}

int GXML_Root::CountMessages() const {
  int n = 0;
  for (const GAEB_Error* e = m_messages; e; e = e->next) ++n;
  return n;
}

void GXML_Root::RestoreDefaults() {
  m_options = GXML_DefaultOptions();
  m_readerHook.switches = GAEB_ReaderSwitches();
  m_severity = GAEB_SeverityTable();
  progress = nullptr;
}

namespace {
GXML_GAEB*& DefaultRootSlot() {
  static GXML_GAEB* root = nullptr;
  return root;
}
}  // namespace

GXML_GAEB* GXML_DefaultRoot() {
  GXML_GAEB*& root = DefaultRootSlot();
  if (!root) root = new GXML_GAEB;
  return root;
}

void GXML_ResetDefaultRoot() {
  GXML_GAEB* root = GXML_DefaultRoot();
  root->Reset();
  root->RestoreDefaults();
}

const GAEB_MessageTable& GXML_MessageTableOf(GAEB_ObjectBase* root) {
  GXML_GAEB* document = root && root->IsXmlNode() ? root->GetXmlRoot() : nullptr;
  return (document ? document : GXML_DefaultRoot())->GetMessageTable();
}
