// Inside the library: the form in which the factories hand a single element to the layouter.
#pragma once

#include <memory>

#include "print/dom/GraphicalElement.h"

// A new container of the element's extent holding the element.
std::unique_ptr<IDOMContainer> WrapInContainer(std::unique_ptr<IDOMGraphicalElement> element);
