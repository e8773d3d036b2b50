// The document of the XSL-FO creator's tests: two pages of 720 x 360 points inside a border of half
// an inch, with a heading, a table of three rows, a framed box, two lines and a picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"

namespace orvodom::test {

// The texts of the sample in reading order, page by page.
const std::vector<std::u16string>& SampleTexts();

// `jpeg` is the picture placed on the second page.
std::unique_ptr<IDOMDocument> SampleDocument(const std::string& jpeg);

}  // namespace orvodom::test
