// Page-model elements of the simple template kinds (picture, rectangle, line), as the zones, the
// height groups and the head and foot lines of the layout pages make them.
#pragma once

#include <memory>

class CLine;
class CPicture;
class CRectangle;
class IDOMGraphicalElement;

std::unique_ptr<IDOMGraphicalElement> MakeTemplatePicture(const CPicture& picture);
std::unique_ptr<IDOMGraphicalElement> MakeTemplateRectangle(const CRectangle& rectangle);
std::unique_ptr<IDOMGraphicalElement> MakeTemplateLine(const CLine& line);
