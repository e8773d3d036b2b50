/*
 * Makes the platform count as uninitialised for as long as such an object lives.
 */
#include "print/xml/XercesPlatform.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln::test {

UninitializedPlatform::UninitializedPlatform() { SimulateUninitializedPlatform(true); }
UninitializedPlatform::~UninitializedPlatform() { SimulateUninitializedPlatform(false); }

}  // namespace orvoxmln::test
