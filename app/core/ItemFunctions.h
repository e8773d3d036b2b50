// Item functions over the GAEB DA XML model shared by the tree, the item table, the forms, the
// checks, the exports and printing: the program's "orvo:" children, the price state, the texts
// and the display form of the ordinal number (OZ).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class GAEB_ObjectBase;
class GXML_Object;

// Price state: complete (-1), unit price missing (0), first missing price share 1..6.
inline constexpr int PRICE_COMPLETE = -1;

// ---- product children and alternative-bid state
bool IsAlterBidEditable(GXML_Object* element);
void MarkAlterBidEditable(GXML_Object* element);
bool IsAlterBidNew(GXML_Object* element);
bool HasOriginalQuantity(GXML_Object* element);
void SetOriginalQuantity(GXML_Object* element, const std::u16string& text);
std::u16string GetOriginalQuantityText(GXML_Object* element);
bool SetSubContractor(GXML_Object* element, bool flag);
bool IsSubContractor(GXML_Object* element);
bool SetUpIncluded(GXML_Object* element, bool flag);
bool IsUpIncluded(GXML_Object* element);
// Makes the sub-descriptions' UPBkdn follow the item's; true when the item takes its prices
// from its sub-descriptions ("orvo:UPFromSubDescr").
bool SyncSubDescrUPBkdn(GXML_Object* item);

// ---- price state
int FindMissingItemPrice(GXML_Object* item);
int FindMissingSubDescrPrice(GXML_Object* subDescr);
bool IsItemPriceMissing(GXML_Object* item);
bool IsSubDescrPriceMissing(GXML_Object* subDescr);
bool IsItemPriceComplete(GXML_Object* item);

// ---- texts
bool HasBidderTextComplement(GXML_Object* element);
bool HasEmptyBidderTextComplement(GXML_Object* description);
// A bidder complement whose body holds nothing but quotes, apostrophes, line breaks, full stops
// and blanks is empty.
bool IsComplementBodyEmpty(GXML_Object* complement);
GXML_Object* FindDescription(GXML_Object* element);
std::u16string FindWICNo(GXML_Object* element);
std::u16string FindStLNo(GXML_Object* element);
std::u16string GetOutlineText(GXML_Object* element);
std::u16string GetDetailText(GXML_Object* element);
std::u16string GetElementText(GXML_Object* element);
// The long text as GAEB DA XML markup: the first DetailTxt (or an AddText's DetailAddText) of the
// subtree written with its own tags; a category's label as "<DetailTxt><Text>..</Text></DetailTxt>";
// nothing for a performance description.
std::u16string GetDetailTextXml(GXML_Object* element);
// The long text as RTF in the given default font; the plain long text without a text converter.
std::u16string GetDetailTextRtf(GXML_Object* element, const std::u16string& fontName, double fontSize);
// Any text element's content as RTF in the given default font; its plain text without a converter.
std::u16string GetElementRtf(const std::u16string& fontName, double fontSize, GXML_Object* element);
bool SetItemShortText(GXML_Object* item, const std::u16string& text);
bool SetDescriptionDetailText(GXML_Object* description, const std::u16string& markup);
std::u16string GetDisplayShortText(GXML_Object* element, const std::u16string& shortText);
// The German word for the alternative-bid status (COStatus) of an item or surcharge item; the
// text of string 21717 for a word the table does not know.
std::u16string COStatusWord(GXML_Object* status);

// ---- OZ and catalogue
// The fields of the OZ as the breakdown of the document's first bill lays them out. Read once, it
// serves every FormatOZ of that document while the breakdown stays as it is.
struct OZBreakdown {
  enum class Kind : unsigned char { Other, Item, Index, Level };
  struct Field {
    Kind kind = Kind::Other;
    bool numeric = false;
    bool rightAligned = false;
    int width = 0;
  };
  std::vector<Field> fields;
};
OZBreakdown ReadOZBreakdown(GXML_Object* anyNode);
std::u16string FormatOZ(GXML_Object* element);
std::u16string FormatOZ(GXML_Object* element, const OZBreakdown& breakdown);
// The same into `result`, whose buffer serves OZ after OZ.
void FormatOZ(std::u16string& result, GXML_Object* element, const OZBreakdown& breakdown);
// The RNoPart of the categories above the items of one parent, by level, as FormatOZ reads them,
// and the start of the OZ the fields before the item's own make; kept by a caller that formats
// the OZ of many items in turn. Valid while the breakdown, the tree above the parent and its
// categories' attributes stay as they are.
struct OZLevelParts {
  static constexpr int kLevels = 5;
  const GAEB_ObjectBase* parent = nullptr;  // whose category ancestors they are; null: none read
  const OZBreakdown* breakdown = nullptr;
  std::u16string_view parts[kLevels];
  std::size_t shared = 0;  // the fields before the first item or index field
  std::u16string start;    // what they make
};
// FormatOZ of an item or markup item whose RNoPart and RNoIndex (null when missing) the caller
// has read; `levels` is read anew when the item has another parent.
void FormatOZ(std::u16string& result, GXML_Object* itemOrMarkup, const char16_t* part, const char16_t* index,
              const OZBreakdown& breakdown, OZLevelParts& levels);
std::u16string GetOZPart(GXML_Object* element);
bool IsOZLevelNumeric(GXML_Object* element);
int GetOZLevelLength(GXML_Object* element);
int GetOZIndexLength(GXML_Object* element);
std::u16string FindCatalogName(GXML_Object* element, const std::u16string& catalogId);
