#include "installer/MsiActions.h"

MSI_ACTION unsigned DebugHelper(msiactions::MSIHANDLE install) {
  msiactions::Init(install, u"Debug");
  return msiactions::ERROR_SUCCESS;
}
