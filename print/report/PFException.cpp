#include "print/report/PFException.h"

// Out of line, so that each class's type information lives in the library alone and a catch in
// another library matches it.
CPFException::~CPFException() = default;

#define ORVO_PF_DEFINE_FAMILY(Class, familyName) Class::~Class() = default;
ORVO_PF_EXCEPTION_FAMILIES(ORVO_PF_DEFINE_FAMILY)
#undef ORVO_PF_DEFINE_FAMILY
