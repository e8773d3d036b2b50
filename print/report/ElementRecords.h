// The element records of a report file and a layout page, told apart by their element name: which
// class a record makes, where its ID stands, and the elements' font names, which a file holds in
// their unique form and memory in their localized one. Internal.
#pragma once

#include "print/report/RecordDeclarations.h"

class CGlobalFontHandler;
class CPlaceable;

namespace orvoreport {

enum class ElementKind { ValueHolder, FormulaValueHolder, SumValueHolder, DynValueHolder,
                         CopyValueHolder, Text, Picture, Rectangle, Line, TableCell };

struct ElementRecordKind {
  const char16_t* name;
  ElementKind kind;
  // The special value holders begin with a nested "ValueHolder" record, whose first child is the ID.
  bool nested;
  CPlaceable* (*create)();
  // The element registered under the ID when it is of this kind, else null.
  CPlaceable* (*find)(const CIDManager& ids, int id);
};

// The kind of an element record by its name; null for any other child.
const ElementRecordKind* FindElementRecordKind(const orvoxmln::CXMLNode* record);
// The ID the record names; false when the record has no ID child.
bool ElementRecordID(const orvoxmln::CXMLNode* record, const ElementRecordKind& kind, int& id);

// A text or value holder of any kind gets the handler's localized (Load) or unique (Save) name of
// its font when the handler knows the font; other elements stay as they are.
void LocalizeFontName(CGlobalFontHandler& fonts, CPlaceable* element);
void UniqueFontName(CGlobalFontHandler& fonts, CPlaceable* element);

class RecordWalk;

// When a load ends, also by an exception, the elements it made for references and that no list
// took over go onto the list of deletable objects.
class UnownedHandOver {
 public:
  explicit UnownedHandOver(CIDManager& ids) : m_ids(ids) {}
  ~UnownedHandOver();
  UnownedHandOver(const UnownedHandOver&) = delete;
  UnownedHandOver& operator=(const UnownedHandOver&) = delete;

 private:
  CIDManager& m_ids;
};

// The "FontInformation" records, then the "EncodingInformation" records the walk meets, appended
// to the handler's lists; and the lists written back (built-in entries write nothing).
void LoadFontRecords(RecordWalk& walk, CGlobalFontHandler& fonts, CIDManager& ids);
void SaveFontRecords(orvoxmln::CXMLNode* node, CGlobalFontHandler& fonts, CIDManager& ids);

}  // namespace orvoreport
