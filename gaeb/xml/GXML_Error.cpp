/*
 * Fills in a missing position, applies the root's severity overrides, then stores one record on
 * the node and another in the root's list and links the two. The overrides come before either
 * record is made, so that both carry the same severity.
 */
#include "gaeb/xml/GXML_Error.h"

#include "gaeb/xml/GXML_Root.h"

void GXML_ReportMessage(GXML_Root* root, GAEB_ObjectBase* node, int severity, int code, int line,
                        int column, const GAEB_String& path, int index, const GAEB_String& a1,
                        const GAEB_String& a2, const GAEB_String& a3, const GAEB_String& a4) {
  GAEB_ObjectBase* parent = node ? node->GetParentPointer() : nullptr;
  if (line == -1 && node) {
    if (node->GetLine() != -1) {
      line = node->GetLine();
      column = node->GetColumn();
    } else if (parent) {
      line = parent->GetLine();
      column = parent->GetColumn();
    }
  }
  if (root && node) severity = root->GetSeverityTable().ForXmlObject(severity, code, node);
  GAEB_Error* own = nullptr;
  if (node) {
    own = new GAEB_Error(root, severity, code, line, column, path, index, a1, a2, a3, a4, parent,
                         node);
    // A record the node refuses still belongs to this function; clearing the pointer after the
    // delete keeps the root's copy from being linked to it.
    if (!node->AttachMessage(own)) {
      delete own;
      own = nullptr;
    }
  }
  if (root) {
    auto* copy = new GAEB_Error(root, severity, code, line, column, path, index, a1, a2, a3, a4,
                                parent, node);
    root->AppendMessage(copy);
    // The node's record, when it dies with the node, makes the copy forget node and parent.
    if (own) {
      own->twin = copy;
      own->onObject = true;
      copy->twin = own;
    }
  }
}
