/*
 * Points fontconfig at the test configuration; the static initializer runs once, so later calls do
 * nothing.
 */
#include "print/report/tests/TestFonts.h"

#include <stdlib.h>

#include "platform/fonts.h"

namespace orvoreport::test {

void UseTestFonts() {
  static const bool done = [] {
    setenv("FONTCONFIG_FILE", FONT_TEST_CONFIG, 1);
    platform::ReloadInstalledFonts();
    return true;
  }();
  static_cast<void>(done);
}

}  // namespace orvoreport::test
