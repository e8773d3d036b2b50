/*
 * Gives the element a paragraph description of its own by copying the source's settings one by one
 * into a new object.
 */
#include "print/dom/VariableElement.h"

IDOMVariableElement::IDOMVariableElement() = default;

IDOMVariableElement::~IDOMVariableElement() = default;

void IDOMVariableElement::SetParagraphDescription(const CParagraphDescription* source) {
  m_description.reset();
  if (source == nullptr) {
    return;
  }
  m_description = std::make_unique<CParagraphDescription>();
  // The values go by position, so their order here must follow the parameter list of SetValues.
  m_description->SetValues(source->GetWidth(), source->GetWidthFirstLine(), source->GetOrientation(),
                           source->GetFontName(), source->GetFontSize(), source->GetWordSpacing(),
                           source->GetCharSpacing(), source->GetHorizontalScaling(), source->GetRising(),
                           source->GetTextMatrixA(), source->GetTextMatrixC(), source->GetLeading(),
                           source->GetUnderline(), source->GetOverline(), source->GetStrikeout(),
                           source->GetTextColor(), source->GetBackgroundColor());
  // SetValues takes no font handler, so it is handed over separately.
  m_description->SetFontHandler(source->GetFontHandler());
}
