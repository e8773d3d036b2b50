#include "gaeb/formats/G2K_Messages.h"

#include "gaeb/formats/G2K_Gaeb2000.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Root.h"

namespace {
thread_local int g_reported = 0;
}  // namespace

void G2K_ResetMessageCap() { g_reported = 0; }

void G2K_Report(GAEB_GAEB_Root& root, GAEB_ObjectBase* object, int severity, int code, int index,
                const GAEB_String& path, const GAEB_String& a1, const GAEB_String& a2,
                const GAEB_String& a3) {
  const GAEB_ReaderState& state = root.GetReaderState();
  if (g_reported > G2K_MAX_READER_MESSAGES) return;
  if (g_reported++ == G2K_MAX_READER_MESSAGES) {
    GAEB_ReportMessage(&root, nullptr, GAEB_SEVERITY_ERROR, 10, state.line, state.column, path,
                       GAEB_MESSAGE_LITERAL,
                       GAEB_String(u"Zu viele Meldungen: weitere Meldungen dieser Datei werden "
                                   u"nicht ausgegeben."));
    return;
  }
  GAEB_ReportMessage(&root, object, severity, code, state.line, state.column, path, index, a1, a2,
                     a3);
}
