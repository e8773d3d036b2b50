#include "print/generator/TemplateElements.h"
