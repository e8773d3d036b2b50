#include "print/generator/ReportGenerator.h"
