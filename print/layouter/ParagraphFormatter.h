// Texts become paragraphs: a container of text lines, each measured with the font metrics, broken
// at blanks, soft hyphens and hard breaks, and given its x offset for indent and alignment. The
// lines get their positions later, when the container flow places them.
#pragma once

#include "print/layouter/LayouterExport.h"

class CGlobalFontHandler;
class CParagraphDescription;
class IDOMGraphicalElement;

// Marks the permitted break points of a text with soft hyphens (U+00AD). The host program supplies
// one; the libraries only pass it on.
class ORVOLAYOUTER_API CHyphenator {
 public:
  // `output` holds `outputSize` characters (twice the text's length and one more): the text with
  // soft hyphens inserted, zero-terminated.
  virtual void Hyphenate(const char16_t* text, char16_t* output, int outputSize) = 0;
  virtual ~CHyphenator() = default;
};

class ORVOLAYOUTER_API CParagraphFormatter {
 public:
  CParagraphFormatter() = delete;

  // A new container of lines, owned by the caller; the fonts come from the description's handler.
  static IDOMGraphicalElement* CreateParagraph(const char16_t* text, CParagraphDescription* description);
  // Continues `paragraph` with the texts of `more`, starting in the room left on its last line.
  // Null when the paragraph is empty, its last line full or a text gives no line: the caller then
  // starts a new paragraph. `more` stays the caller's.
  static IDOMGraphicalElement* AddParagraph(IDOMGraphicalElement* paragraph, IDOMGraphicalElement* more,
                                            CGlobalFontHandler* handler, float leading);
  // A new container whose first line is broken at `firstWidth` and the others at `otherWidth`;
  // its extent is left unset.
  static IDOMGraphicalElement* CreateWrappingText(const char16_t* text, CParagraphDescription* description,
                                                  float firstWidth, float otherWidth);
  // A placeholder with the key and a copy of the description; the layouter makes its text.
  static IDOMGraphicalElement* CreateVariableElement(const char16_t* key, CParagraphDescription* description);
  // Shared by every later call; not owned.
  static void SetHyphenator(CHyphenator* hyphenator);
  static CHyphenator* GetHyphenator();
  // How many paragraphs CreateParagraph made in this process; the benchmarks read it.
  static long GetCreatedParagraphCount();
};
