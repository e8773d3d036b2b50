/*
 * Maps text elements and value holders to XML records. The records nest: a value holder's table
 * includes the text's, which includes the placeable's, so a change to the text's table also
 * reaches the value holders. Most entries name a member directly; small functions handle the cases
 * where one value depends on another, namely font size with line spacing, and the graphic flags
 * with the value type.
 */
#include "print/report/Text.h"

#include <cmath>

#include "print/report/ReportRecord.h"

using orvoreport::OwnID;
using orvoreport::PassedOver;
using orvoreport::RecordField;
using orvoreport::RecordPart;
using orvoreport::Written;
using orvoxmln::CXMLNode;

namespace orvoreport {

template <>
struct RecordTable<CText> {
  // Reading the font size sets the line spacing too; a "LineSpacing" that follows replaces it.
  static void LoadFontSize(CText& text, CXMLNode* child, CIDManager&) {
    // Goes through the setter so that the spacing follows: a record with size 10 and no
    // "LineSpacing" ends with spacing 10, not the initial 12.
    text.SetFontSize(StringToFiniteFloat(TextOf(child)));
  }
  static void SaveFontSize(CText& text, CXMLNode* node, const char16_t* name, CIDManager&) {
    WriteValue(node, name, text.m_fontSize);
  }
  // A spacing within a hundred-thousandth of a point of the size reads back as the size.
  static bool LineSpacingDiffers(const CText& text) {
    // Size 10 with spacing 12 is written; spacing 10 is not, since loading the size restores it.
    // The tolerance absorbs float rounding at small sizes; from 128 up, neighbouring floats lie
    // further apart than this, so there any difference counts.
    return std::fabs(text.m_lineSpacing - text.m_fontSize) > 0.00001f;
  }

  static const auto& Fields() {
    // "FontSize" must stay ahead of "LineSpacing". Reading size 10 and then spacing 14 keeps both;
    // the other way round, the size would overwrite the spacing with 10.
    static const RecordField<CText> fields[] = {
        {u"TxID", OwnID{}},
        {u"Placeable", BaseRecord<CText, CPlaceable>()},
        {u"TextContent", &CText::m_textContent, Written::UnlessDefault},
        {u"FontName", &CText::m_fontName},
        {u"FontSize", RecordPart<CText>{LoadFontSize, SaveFontSize}},
        {u"Underline", &CText::m_underline, Written::UnlessDefault},
        {u"Overline", &CText::m_overline, Written::UnlessDefault},
        {u"Strikeout", &CText::m_strikeout, Written::UnlessDefault},
        {u"Orientation", &CText::m_orientation, Written::UnlessDefault},
        {u"LineSpacing", &CText::m_lineSpacing, LineSpacingDiffers},
        {u"TextEncoding", &CText::m_textEncoding, Written::UnlessDefault},
        {u"Bold", &CText::m_bold, Written::UnlessDefault},
        {u"Italic", &CText::m_italic, Written::UnlessDefault},
    };
    return fields;
  }
};

template <>
struct RecordTable<CValueHolder> {
  // The two graphic flags mean something for graphics only and are written for them alone.
  static bool AdjustGraphicWritten(const CValueHolder& holder) {
    // The type is compared as a whole, not as a bit, so a type of 9 does not count as Graphic. A
    // flag set on another type stays in memory but is missing from the saved record.
    return holder.m_adjustGraphicToSize && holder.m_type == CValueHolder::Graphic;
  }
  static bool KeepAspectRatioWritten(const CValueHolder& holder) {
    return holder.m_keepAspectRatio && holder.m_type == CValueHolder::Graphic;
  }

  static const auto& Fields() {
    using V = CValueHolder;
    static const RecordField<V> fields[] = {
        {u"VHID", OwnID{}},
        {u"Text", BaseRecord<V, CText>()},
        {u"InternalKey", &V::m_internalKey},
        {u"VHType", &V::m_type},
        {u"TextBefore", &V::m_textBefore, Written::UnlessDefault},
        {u"TextAfter", &V::m_textAfter, Written::UnlessDefault},
        {u"CharacterLimit", &V::m_characterLimit, Written::AboveZero},
        {u"Multiline", &V::m_multiline, Written::UnlessDefault},
        {u"CutLeft", &V::m_cutLeft, Written::UnlessDefault},
        {u"NumberToText", &V::m_numberToText, Written::UnlessDefault},
        // Older files hold it; nothing reads it.
        {u"AdjVHToGS", PassedOver{}},
        {u"AdjGSToVH", &V::m_adjustGraphicToSize, AdjustGraphicWritten},
        {u"KeepAspectRatio", &V::m_keepAspectRatio, KeepAspectRatioWritten},
        {u"PageBreakNrLinesMin", &V::m_pageBreakLinesMin, Written::AboveZero},
        {u"PageBreakNrLinesKeep", &V::m_pageBreakLinesKeep, Written::AboveZero},
        {u"HasRTFContent", &V::m_hasRTFContent, Written::UnlessDefault},
    };
    return fields;
  }
};

}  // namespace orvoreport

CText::CText() = default;

CText::~CText() = default;

void CText::SetFontSize(float size) {
  m_fontSize = size;
  // Replaces a spacing set earlier, so callers that want their own spacing call SetLineSpacing
  // after this.
  m_lineSpacing = size;
}

bool CText::Load(CXMLNode* node, CIDManager& ids) {
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CText::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"Text", *this, ids);
}

CValueHolder::CValueHolder() = default;

CValueHolder::~CValueHolder() = default;

bool CValueHolder::Load(CXMLNode* node, CIDManager& ids) {
  // The static type of *this selects the table, here the plain value holder's. A derived kind
  // therefore needs its own Load and Save, or its additional fields would be skipped.
  return orvoreport::ReadRecord(node, *this, ids);
}

bool CValueHolder::Save(CXMLNode* node, CIDManager& ids) {
  return orvoreport::WriteRecord(node, u"ValueHolder", *this, ids);
}
