// A placeholder whose text is known only while the layouter places it (page number, page count,
// date, time). It keeps its own copy of a paragraph description and, optionally, a placement on
// the paper.
#pragma once

#include <memory>
#include <string>

#include "print/dom/DOMExport.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"

class ORVODOM_API IDOMVariableElement : public IDOMGraphicalElement {
 public:
  IDOMVariableElement();
  IDOMVariableElement(const IDOMVariableElement&) = delete;
  IDOMVariableElement& operator=(const IDOMVariableElement&) = delete;
  ~IDOMVariableElement() override;

  // Which value to show ("Layout.PageNr", ...); its own key, beside the element's.
  void SetKey(const char16_t* key) { m_variableKey = key ? key : u""; }
  const char16_t* GetKey() const { return m_variableKey.c_str(); }
  // A fresh description given the source's text settings and font handler; weight, italic,
  // encoding, indents, tabs and switches keep their defaults. Null leaves no description.
  void SetParagraphDescription(const CParagraphDescription* source);
  CParagraphDescription* GetParagraphDescription() const { return m_description.get(); }
  // The element takes the relation over; its target stays empty.
  void SetPaperRel(IDOMRelation* relation) { m_paperRelation.reset(relation); }
  IDOMRelation* GetPaperRel() const { return m_paperRelation.get(); }
  // Millimetres.
  void SetPaperDim(DOMDimension dimension) { m_paperDimension = dimension; }
  DOMDimension GetPaperDim() const { return m_paperDimension; }

 private:
  std::u16string m_variableKey;
  std::unique_ptr<CParagraphDescription> m_description;
  std::unique_ptr<IDOMRelation> m_paperRelation;
  DOMDimension m_paperDimension;
};
