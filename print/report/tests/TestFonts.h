// The fonts the report tests may find: fontconfig pointed at the test configuration (the Debian
// font folders the tests read). The font tests have the same setup, which this folder's tests may
// not include.
#pragma once

namespace orvoreport::test {

// Once per process, before any font is looked up.
void UseTestFonts();

}  // namespace orvoreport::test
