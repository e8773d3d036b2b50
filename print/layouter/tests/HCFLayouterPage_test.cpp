#include <gtest/gtest.h>

#include "print/layouter/HCFLayouter.h"
