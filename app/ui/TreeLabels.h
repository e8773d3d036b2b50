// What the tree of the bill of quantities shows for a model element: whether it gets a tree item
// at all, its label with the marks of its state, its image in the tree's image strip and the name
// of the right-hand view that shows it. No windows here: the tree, the item table and the tests
// compute the same texts.
#pragma once

#include <string>

class GXML_Object;

// The ten short texts from which the marks of item, markup-item and category labels are built.
struct TreeMarkTexts {
  TreeMarkTexts();
  std::u16string alternative;        // "W"
  std::u16string base;               // "G"
  std::u16string notApplicable;      // "Entf"
  std::u16string sumDescription;     // "L"
  std::u16string markupIt;           // "Z"
  std::u16string provisWithTotal;    // "Bm"
  std::u16string provisWithoutTotal; // "Bo"
  std::u16string textComplement;     // "TB"
  std::u16string editable = u"#";    // the bidder may change it in the alternative bid
  std::u16string added = u"*";       // the bidder added it in the alternative bid
};

// Slots of the tree's image strip; the selected image is always the slot + 1.
enum TreeImage : int {
  kImageRoot = 0,
  kImageCategory = 2,
  kImageItemComplete = 4,
  kImageMarkupComplete = 6,
  kImageRemark = 8,
  kImagePerfDescr = 10,
  kImageText = 12,
  kImageSubDescr = 14,
  kImageItemIncomplete = 18,
  kImageMarkupIncomplete = 20,
  kTreeImageCount = 22,
};

std::u16string FormatItemLabel(GXML_Object* item, const TreeMarkTexts& marks);
std::u16string FormatMarkupItemLabel(GXML_Object* markupItem, const TreeMarkTexts& marks);
std::u16string FormatCategoryLabel(GXML_Object* category, const TreeMarkTexts& marks);

// Whether the node gets a tree item below the model root: additional texts, remarks, performance
// descriptions, categories, items, sub-descriptions, markup items, and descriptions whose parent is
// a performance description or a generic node.
bool IsTreeElement(GXML_Object* node);
// The label of a tree element, of the bill of quantities (GXML_BoQ) and of the model root.
std::u16string TreeItemLabel(GXML_Object* element, const TreeMarkTexts& marks);
// The image slot of a tree element, the bill of quantities or the model root.
int TreeItemImage(GXML_Object* element);
// The right-hand view of an element by its kind ("Position", "LVBereich", ... "DumpView").
const char* ViewNameOfElement(GXML_Object* element);

// Whether a markup item's Markup value exists and is not empty.
bool HasMarkupValue(GXML_Object* markupItem);
