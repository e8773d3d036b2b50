/*
 * Routes reported errors through one plain process-wide pointer, set and cleared by catcher
 * lifetime.
 */
#include "gaeb/model/GAEB_CatchError.h"

namespace {
GAEB_CatchError* g_catcher = nullptr;
}

GAEB_CatchError::GAEB_CatchError() { g_catcher = this; }

GAEB_CatchError::~GAEB_CatchError() {
  // A replaced catcher leaves its successor registered; no earlier one is reinstated.
  if (g_catcher == this) g_catcher = nullptr;
}

GAEB_CatchError* GAEB_CatchError::Registered() { return g_catcher; }

int GAEB_ReportToCatcher(int context, int error, std::u16string_view text) {
  return g_catcher ? g_catcher->Catch(context, error, text) : error;
}
