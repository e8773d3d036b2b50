#include "print/layouter/HCFLayouter.h"
