#include "print/generator/ReportGenerator.h"

#include "print/generator/ZoneWork.h"
#include "print/generator/ZoneData.h"

ZoneWork::ZoneWork() = default;
ZoneWork::~ZoneWork() = default;
