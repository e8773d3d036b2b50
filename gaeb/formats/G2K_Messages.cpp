/*
 * Stamps each message with the root's current reader line and column and passes it on only if the
 * thread's message cap takes it. G2K_ResetMessageCap has to run before each file, or the count
 * carries over.
 */
#include "gaeb/formats/G2K_Messages.h"

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Root.h"

namespace {
thread_local GAEB_MessageCap g_cap;
}  // namespace

void G2K_ResetMessageCap() { g_cap.Reset(); }

void G2K_Report(GAEB_GAEB_Root& root, GAEB_ObjectBase* object, int severity, int code, int index,
                const GAEB_String& path, const GAEB_String& a1, const GAEB_String& a2,
                const GAEB_String& a3) {
  const GAEB_ReaderState& state = root.GetReaderState();
  // The cap's own note goes straight to GAEB_ReportMessage; sent through G2K_Report it would enter
  // the cap again.
  const bool take = g_cap.Take([&](const GAEB_String& note) {
    GAEB_ReportMessage(&root, nullptr, GAEB_SEVERITY_ERROR, 10, state.line, state.column, path,
                       GAEB_MESSAGE_LITERAL, note);
  });
  if (!take) return;
  GAEB_ReportMessage(&root, object, severity, code, state.line, state.column, path, index, a1, a2,
                     a3);
}
