// The print framework's messages for a fuzz target, read once before the first input (the target
// is built with ORVOREPORT_DATA_DIR). Without them every raised key would try the missing message
// file again, and every exception would be of the base class rather than its family's as the
// program raises it.
#pragma once

#include "print/report/PFExceptionHandler.h"

namespace orvoreport {

inline void ReadFrameworkMessages() {
  CPFExceptionHandler::GetInstance().SetExceptionPathName(u"" ORVOREPORT_DATA_DIR);
}

}  // namespace orvoreport
