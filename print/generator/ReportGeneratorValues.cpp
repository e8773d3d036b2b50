// Value holders: where a key's value comes from (the zone being printed, the active header's or
// footer's zone data, or a value provider of the template zone when there is no print data), how
// a plain value's text is shaped (truth values, texts before and after, character limits), and the
// border, text distances and base-line distances of the container that holds a text.
#include <string>
#include <string_view>
#include <vector>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/generator/ReportData.h"
#include "print/generator/ReportGenerator.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/AvailableValueHolder.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"
#include "print/report/ValueHolderValues.h"

namespace {

constexpr std::u16string_view kCutMark = u"..";

// The zone data of the active header (or, without the header flag, footer) group whose name is
// the template zone's; null when there is none.
const CReportZoneData* GroupZoneData(const CReportData& data, const CReportZone* zone, bool header) {
  const CHeaderData* group = header ? data.GetActiveHeader() : data.GetActiveFooter();
  if (!group || !zone) return nullptr;
  return group->GetReportZoneData(zone->GetInternalReportZoneName());
}

// A value provider of the zone, told to fetch its value; null when the zone has none for the key.
CAvailableValueHolderBase* RefreshedProvider(const CReportZone* zone, const char16_t* key) {
  CAvailableValueHolderBase* provider = zone ? zone->GetAvailableValueHolder(key) : nullptr;
  if (provider) provider->CallGetValue();
  return provider;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Where each character of the text starts: a surrogate pair is one character, so a cut never
// leaves half of one behind.
std::vector<std::size_t> CharacterStarts(std::u16string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    starts.push_back(i);
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
  }
  return starts;
}

// A text of more than `limit` characters keeps `limit` - 2 of them beside the cut mark: its
// beginning when cut on the right, its end when cut on the left.
std::u16string Shorten(std::u16string_view text, int limit, bool cutLeft) {
  const std::vector<std::size_t> starts = CharacterStarts(text);
  const auto count = static_cast<int>(starts.size());
  if (count <= limit) return std::u16string(text);
  const int kept = limit > 2 ? limit - 2 : 0;
  if (kept == 0) return std::u16string(kCutMark);
  if (cutLeft)
    return std::u16string(kCutMark) + std::u16string(text.substr(starts[static_cast<std::size_t>(count - kept)]));
  return std::u16string(text.substr(0, starts[static_cast<std::size_t>(kept)])) + std::u16string(kCutMark);
}

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\f'; }

// Each line, its break character counted, is shortened on its own.
std::u16string ShortenLines(std::u16string_view text, int limit, bool cutLeft) {
  std::u16string shortened;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    if (end < text.size()) ++end;
    shortened += Shorten(text.substr(start, end - start), limit, cutLeft);
    start = end;
  }
  return shortened;
}

// The printed text of a plain value: a truth value prints the texts around it when it is "1" and
// nothing otherwise; any other value is framed by those texts unless it is empty.
std::u16string ShapeValueText(const std::u16string& value, const CValueHolder& holder) {
  std::u16string text;
  if (holder.GetValueHolderType() == CValueHolder::YesNo) {
    if (value == u"1") text = std::u16string(holder.GetAlternativeTextBeforeVH()) + holder.GetAlternativeTextAfterVH();
  } else if (!value.empty()) {
    text = holder.GetAlternativeTextBeforeVH() + value + holder.GetAlternativeTextAfterVH();
  }
  const int limit = holder.GetCharacterLimit();
  if (limit <= 0 || CharacterStarts(text).size() <= static_cast<std::size_t>(limit)) return text;
  return holder.GetMultiline() ? ShortenLines(text, limit, holder.GetCutLeft())
                               : Shorten(text, limit, holder.GetCutLeft());
}

}  // namespace

// ---- value lookup ------------------------------------------------------------------------------------

const char16_t* CReportGenerator::GetValueHolderContent(const char16_t* key, const CReportZone* zone, bool header,
                                                        bool footer) {
  if (!key) return nullptr;
  if (m_pReportData) {
    if (!header && !footer) return m_pReportData->GetValueAt(key);
    const CReportZoneData* data = GroupZoneData(*m_pReportData, zone, header);
    return data ? data->GetValueAt(key) : nullptr;
  }
  CAvailableValueHolderBase* provider = RefreshedProvider(zone, key);
  return provider ? provider->GetValueAsText() : nullptr;
}

const CDoubleElement* CReportGenerator::GetValueHolderContentDouble(const char16_t* key, const CReportZone* zone,
                                                                    bool header, bool footer) {
  if (!key) return nullptr;
  if (m_pReportData) {
    if (!header && !footer) return m_pReportData->GetDoubleAt(key);
    const CReportZoneData* data = GroupZoneData(*m_pReportData, zone, header);
    return data ? data->GetDoubleAt(key) : nullptr;
  }
  CAvailableValueHolderBase* provider = RefreshedProvider(zone, key);
  if (!provider) return nullptr;
  m_pProvidedDouble = provider->GetValueAsDouble();
  return m_pProvidedDouble.get();
}

std::u16string CReportGenerator::GetValueHolderDataText(const CValueHolder* holder, const CReportZone* zone,
                                                       bool header, bool footer) {
  if (!holder) return {};
  const char16_t* key = holder->GetInternalKey();
  if (holder->GetValueHolderType() == CValueHolder::Number)
    if (const CDoubleElement* number = GetValueHolderContentDouble(key, zone, header, footer)) {
      // Room for the largest double with its separators and hundreds of decimals.
      char16_t formatted[1024];
      FormatDouble(number->GetDouble(), number->GetPrecision(), formatted, m_cDecimalSeparator,
                   m_cThousandsSeparator);
      return formatted;
    }
  const char16_t* text = GetValueHolderContent(key, zone, header, footer);
  return text ? text : u"";
}

// ---- plain value text ----------------------------------------------------------------------------------

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::HandleNormalValueHolder(std::u16string& text,
                                                                                const CValueHolder* holder) {
  if (holder) text = ShapeValueText(text, *holder);
  std::unique_ptr<IDOMGraphicalElement> element(
      CParagraphFormatter::CreateParagraph(text.c_str(), m_pParagraphDescription.get()));
  if (holder) {
    const float minWidth = MMToPDF(holder->GetKeepMinWidth());
    if (minWidth > element->GetDirection().GetWidth()) element->GetDirection().SetWidth(minWidth);
  }
  // An empty paragraph still belongs to the page it is placed on.
  if (text.empty())
    if (const CHCFLayouter* layouter = ActiveLayouter()) element->SetPageNr(layouter->GetActivePageNr());
  return element;
}

// ---- container border ----------------------------------------------------------------------------------

void CReportGenerator::HandleContainerBorder(IDOMGraphicalElement* element, const CPlaceable* source,
                                             const std::u16string& text) {
  auto* container = dynamic_cast<IDOMContainer*>(element);
  if (!container || !source) return;
  const CBorder* border = source->GetBorder();
  if (border && border->HasBorder()) {
    IDOMBorder widths;
    widths.SetWidths(MMToPDF(border->GetLeftBorderWidth()), MMToPDF(border->GetUpperBorderWidth()),
                     MMToPDF(border->GetRightBorderWidth()), MMToPDF(border->GetLowerBorderWidth()));
    container->SetBorderWidths(&widths);
  }
  if (border && border->HasTextDistances()) {
    IDOMTextDistances distances;
    distances.SetDistances(border->GetLeftTextDistance(), border->GetUpperTextDistance(),
                           border->GetRightTextDistance(), border->GetLowerTextDistance(),
                           border->GetBaseLineToUpperDistance(), border->GetBaseLineToLowerDistance());
    container->SetTextDistances(&distances);
  }
  const auto lines = static_cast<float>(container->GetCount());
  DOMDimension& extent = container->GetDirection();
  const float upper = border ? border->GetBaseLineToUpperDistance() : 0;
  const float lower = border ? border->GetBaseLineToLowerDistance() : 0;
  if (upper > 0 && lower > 0) {
    const float leading = m_pParagraphDescription ? m_pParagraphDescription->GetLeading() : 0;
    // Lines no taller than the leading take the template's line pitch instead.
    if (leading * lines >= extent.GetHeight()) extent.SetHeight((upper + lower) * lines);
    if (extent.GetWidth() == 0 && text.empty() && m_pParagraphDescription)
      extent.SetWidth(m_pParagraphDescription->GetWidth());
    container->SetUpperDistToBaseLine(upper);
    container->SetLowerDistToBaseLine(lower);
  } else if (lines > 0) {
    container->SetUpperDistToBaseLine(extent.GetHeight() / lines);
    container->SetLowerDistToBaseLine(0);
  }
}

// ---- copy values ---------------------------------------------------------------------------------------

void CReportGenerator::SetCopyVHValue(const char16_t* zoneName, const char16_t* key, const std::u16string& text) {
  m_mapCopyValues.insert_or_assign(CCopyValueHolderKey(zoneName, key).GetKey(), text);
}

const std::u16string* CReportGenerator::GetCopyVHValue(const char16_t* zoneName, const char16_t* key) const {
  const auto found = m_mapCopyValues.find(CCopyValueHolderKey(zoneName, key).GetKey());
  return found == m_mapCopyValues.end() ? nullptr : &found->second;
}
