/*
 * Ties element names to classes through the table kKinds and moves font names and font lists
 * between the handler and its records. FindElementRecordKind picks a row by name, and
 * ElementRecordID needs that row to know how deep the ID stands. The row's create and find then
 * make an element or look one up under that ID. UnownedHandOver works on the same CIDManager as
 * the load, so it must end before that manager does and before a Reset, which would empty the map
 * it searches.
 */
#include "print/report/ElementRecords.h"

#include <memory>
#include <string_view>

#include "print/report/Conversions.h"
#include "print/report/IDManager.h"
#include "print/report/Picture.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportXML.h"
#include "print/report/Shapes.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"

using orvoxmln::CXMLNode;

namespace orvoreport {
namespace {

// The element comes back as a bare pointer, so the caller has to give it an owner.
template <class T>
CPlaceable* Create() {
  return new T();
}
template <class T>
CPlaceable* Find(const CIDManager& ids, int id) {
  return ids.FindObject<T>(id);
}
// One T fills both pointers, so a row cannot create one class and look up another.
template <class T>
constexpr ElementRecordKind Kind(const char16_t* name, ElementKind kind, bool nested) {
  return {name, kind, nested, Create<T>, Find<T>};
}

// A new element class needs a row here, or its records are not recognised. The rows last as long
// as the program, so pointers to them stay valid.
constexpr ElementRecordKind kKinds[] = {
    Kind<CValueHolder>(u"ValueHolder", ElementKind::ValueHolder, false),
    Kind<CFormulaValueHolder>(u"FormulaValueHolder", ElementKind::FormulaValueHolder, true),
    Kind<CSumValueHolder>(u"SumValueHolder", ElementKind::SumValueHolder, true),
    Kind<CDynamicValueHolder>(u"DynValueHolder", ElementKind::DynValueHolder, true),
    Kind<CCopyValueHolder>(u"CopyValueHolder", ElementKind::CopyValueHolder, true),
    Kind<CText>(u"Text", ElementKind::Text, false),
    Kind<CPicture>(u"Picture", ElementKind::Picture, false),
    Kind<CRectangle>(u"Rectangle", ElementKind::Rectangle, false),
    Kind<CLine>(u"Line", ElementKind::Line, false),
    Kind<CTableCell>(u"TableCell", ElementKind::TableCell, false),
};

// Looks at the very first child only: a leading text node gives null even if an element follows.
// Null in gives null out, which lets calls be chained.
const CXMLNode* FirstElement(const CXMLNode* node) {
  const CXMLNode* child = node ? node->GetFirstChild() : nullptr;
  return child && child->GetNodeType() == CXMLNode::ELEMENT_NODE ? child : nullptr;
}

CText* TextOfElement(CPlaceable* element) { return dynamic_cast<CText*>(element); }

}  // namespace

const ElementRecordKind* FindElementRecordKind(const CXMLNode* record) {
  if (!record || record->GetNodeType() != CXMLNode::ELEMENT_NODE) return nullptr;
  const std::u16string_view name = record->GetTagName();
  for (const ElementRecordKind& kind : kKinds) {
    // The string_view makes this a comparison of characters, not of addresses.
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

bool ElementRecordID(const CXMLNode* record, const ElementRecordKind& kind, int& id) {
  const CXMLNode* child = FirstElement(record);
  // A Text record has its ID one step down, a SumValueHolder two: first the nested ValueHolder,
  // then that one's first child.
  if (kind.nested) child = FirstElement(child);
  if (!child) return false;
  // Text without a number gives ID 0 and still counts as found; `id` stays untouched only when
  // false is returned.
  id = StringToInt(TextOf(child));
  return true;
}

void LocalizeFontName(CGlobalFontHandler& fonts, CPlaceable* element) {
  if (CText* text = TextOfElement(element)) {
    // The lookup also uses bold and italic, so both must be set before. The name is copied first,
    // which keeps it valid if the handler's pointer leads into the font name being replaced.
    if (const char16_t* name = fonts.GetLocalizedFontName(text->GetFontName(), text->GetBold(), text->GetItalic()))
      text->SetFontName(std::u16string(name).c_str());
  }
}

void UniqueFontName(CGlobalFontHandler& fonts, CPlaceable* element) {
  if (CText* text = TextOfElement(element)) {
    if (const char16_t* name = fonts.GetUniqueFontName(text->GetFontName(), text->GetBold(), text->GetItalic()))
      text->SetFontName(std::u16string(name).c_str());
  }
}

UnownedHandOver::~UnownedHandOver() {
  // Claiming marks the elements as owned, so a second hand-over on the same manager does not list
  // them again.
  for (CPlaceable* element : m_ids.ClaimUnowned<CPlaceable>()) CReportRootElement::AddDeletableObject(element);
}

void LoadFontRecords(RecordWalk& walk, CGlobalFontHandler& fonts, CIDManager& ids) {
  while (CXMLNode* record = walk.Take(u"FontInformation")) {
    auto font = std::make_unique<CFontInformation>(fonts.GetFonts());
    // The unique_ptr owns the entry until Load is through: an exception frees it, and the list
    // receives only entries that were read to the end.
    font->Load(record, ids);
    fonts.GetFonts()->AddFont(font.release());
  }
  while (CXMLNode* record = walk.Take(u"EncodingInformation")) {
    auto encoding = std::make_unique<CEncodingInformation>(fonts.GetEncodings());
    encoding->Load(record, ids);
    fonts.GetEncodings()->AddEncoding(encoding.release());
  }
}

// Fonts go before encodings, the order in which LoadFontRecords takes them.
void SaveFontRecords(CXMLNode* node, CGlobalFontHandler& fonts, CIDManager& ids) {
  const CFonts* fontList = fonts.GetFonts();
  for (int i = 0; i < fontList->GetFontCount(); ++i) {
    if (CFontInformation* font = fontList->GetFontAt(i)) font->Save(node, ids);
  }
  CEncodings* encodings = fonts.GetEncodings();
  for (int i = 0; i < encodings->GetEncodingCount(); ++i) {
    if (CEncodingInformation* encoding = encodings->GetEncodingAt(i)) encoding->Save(node, ids);
  }
}

}  // namespace orvoreport
