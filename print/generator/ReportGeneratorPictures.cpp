// Pictures of picture value holders, a value holder's own colour and font from the print data, and
// the watermarks handed on to the layouter.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "print/dom/DOMTypes.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/TextElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Conversions.h"
#include "print/report/PFException.h"
#include "print/report/Text.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/rtf/RTFRecords.h"
#include "print/xml/XMLSaxHandler.h"

namespace {

// What a converter may write for one picture.
constexpr unsigned kConvertBufferSize = 2097152;
constexpr float kTwipsPerPoint = 1440;
constexpr float kPointsPerMM = 72 / 25.4F;

bool Starts(const unsigned char* data, int length, const std::vector<unsigned char>& prefix, int offset = 0) {
  if (length < offset + static_cast<int>(prefix.size())) return false;
  return std::memcmp(data + offset, prefix.data(), prefix.size()) == 0;
}

// The text up to the next comma from `pos` on; false when no comma follows (the rest is then left).
bool NextField(const std::u16string& text, std::size_t& pos, std::u16string& field) {
  const std::size_t comma = text.find(u',', pos);
  if (comma == std::u16string::npos) return false;
  field = text.substr(pos, comma - pos);
  pos = comma + 1;
  return true;
}

}  // namespace

int CReportGenerator::DetectPictureFormat(const unsigned char* data, int length) {
  if (!data || length <= 0) return -1;
  if (Starts(data, length, {0xFF, 0xD8})) return CPictureConvertHandler::JPEG;
  if (Starts(data, length, {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})) return CPictureConvertHandler::PNG;
  if (Starts(data, length, {0x42, 0x4D})) return CPictureConvertHandler::BMP;
  if (Starts(data, length, {0x01, 0x00, 0x00, 0x00}) && Starts(data, length, {0x20, 0x45, 0x4D, 0x46}, 40))
    return CPictureConvertHandler::EMF;
  if (Starts(data, length, {0xD7, 0xCD, 0xC6, 0x9A})) return CPictureConvertHandler::WMF;
  if (length > 5 && (data[0] == 1 || data[0] == 2) && (data[4] == 1 || data[4] == 3))
    return CPictureConvertHandler::WMF;
  return -1;
}

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::HandleGraphicValueHolder(const std::u16string& text,
                                                                                 CValueHolder* holder,
                                                                                 const char16_t* additionalData) {
  if (text.empty()) {
    // Like any element that prints nothing it keeps its width, so that what stands beside it stays.
    auto empty = std::make_unique<IDOMContainer>();
    empty->SetDirection({holder ? holder->GetWidth() * kPointsPerMM : 0, 0});
    return empty;
  }
  const unsigned char* decoded = nullptr;
  uint32_t decodedLength = 0;
  if (!orvoxmln::CXMLSaxHandler::GetData(text.c_str(), decoded, decodedLength) || decodedLength == 0) return nullptr;
  // The library's bytes last only until its next decoding: the picture keeps its own copy.
  std::vector<unsigned char> bytes(decoded, decoded + decodedLength);
  const std::u16string extra = additionalData ? additionalData : u"";

  if (Starts(bytes.data(), static_cast<int>(bytes.size()), {'E', 'M', 'F', '|'})) {
    const float scale = !extra.empty() && extra.front() == u'@' ? StringToFiniteFloat(extra.c_str() + 1) : 1;
    return CImageFormatter::CreateImagePDFXObject(bytes.data(), static_cast<int>(bytes.size()), scale, 0, 0);
  }

  float width = 0;
  float height = 0;
  if (const std::size_t comma = extra.rfind(u','); comma != std::u16string::npos) {
    width = static_cast<float>(StringToInt(extra.substr(0, comma).c_str())) / kTwipsPerPoint;
    height = static_cast<float>(StringToInt(extra.c_str() + comma + 1)) / kTwipsPerPoint;
  }

  const int kind = DetectPictureFormat(bytes.data(), static_cast<int>(bytes.size()));
  if (kind != CPictureConvertHandler::JPEG && m_pPictureConvertHandler) {
    std::vector<unsigned char> converted(kConvertBufferSize);
    unsigned convertedLength = kConvertBufferSize;
    if (!m_pPictureConvertHandler->ConvertPicture(static_cast<CPictureConvertHandler::PictureFormat>(kind),
                                                  bytes.data(), static_cast<unsigned>(bytes.size()),
                                                  CPictureConvertHandler::JPEG, converted.data(), &convertedLength))
      return nullptr;
    // A converter that claims more than the buffer holds is not read past its end.
    converted.resize(std::min(convertedLength, kConvertBufferSize));
    bytes = std::move(converted);
  }

  if (holder && holder->GetAdjustGraphicToVHSize() && (width <= 0 || height <= 0)) {
    width = holder->GetWidth() * kPointsPerMM;
    height = holder->GetHeight() * kPointsPerMM;
  }
  return CImageFormatter::CreateImageFromMem(bytes.data(), static_cast<int>(bytes.size()), 1, width, height);
}

// ---- elements larger than a page -----------------------------------------------------------------

namespace {

// What an element may take of the page body; the rest keeps float noise from deciding the fit.
constexpr float kBodyMargin = 0.01F;

// The largest height and width of the paragraph's lines.
DOMDimension LargestLine(const IDOMContainer& container) {
  DOMDimension largest;
  for (int i = 0; i < container.GetCount(); ++i) {
    const IDOMGraphicalElement* element = container.GetElementAt(i);
    DOMDimension line;
    if (const auto* child = dynamic_cast<const IDOMContainer*>(element))
      line = LargestLine(*child);
    else if (dynamic_cast<const IDOMText*>(element))
      line = element->GetDirection();
    largest = DOMDimension(std::max(largest.GetWidth(), line.GetWidth()), std::max(largest.GetHeight(), line.GetHeight()));
  }
  return largest;
}

// How far the font's glyphs reach below the base line, which is the lower edge of a line.
float Descent(const CParagraphDescription& description) {
  const CGlobalFontHandler* handler = description.GetFontHandler();
  const CFontInformation* font = handler && handler->GetFonts()
                                     ? handler->GetFonts()->FindFont(description.GetFontName(), description.GetBold(),
                                                                     description.GetItalic())
                                     : nullptr;
  const int descender = font ? font->GetFontMetrics()->GetDescender() : 0;
  return std::fabs(static_cast<float>(descender)) / 1000 * description.GetFontSize();
}

}  // namespace

void CReportGenerator::FitPictureToBody(IDOMGraphicalElement* picture) {
  const CHCFLayouter* layouter = ActiveLayouter();
  auto* container = dynamic_cast<IDOMContainer*>(picture);
  if (!layouter || !container) return;
  const float bodyHeight = layouter->GetBodyHeight() - kBodyMargin;
  const float bodyWidth = layouter->GetStartingPosUpperRight().GetWidth() - layouter->GetStartingPos().GetWidth();
  const DOMDimension extent = container->GetDirection();
  if (bodyHeight <= 0 || bodyWidth <= 0 || extent.GetWidth() <= 0 || extent.GetHeight() <= 0) return;
  const float factor = std::min({1.0F, bodyHeight / extent.GetHeight(), bodyWidth / extent.GetWidth()});
  if (factor >= 1) return;
  // A picture taller or wider than the body could never be placed whole: it keeps its proportions
  // at the largest size the body holds.
  for (int i = 0; i < container->GetCount(); ++i) {
    if (auto* image = dynamic_cast<IDOMImage*>(container->GetElementAt(i))) {
      image->Scale(factor);
      DOMDimension& at = image->GetPosition();
      at = DOMDimension(at.GetWidth() * factor, at.GetHeight() * factor);
    }
  }
  container->SetDirection({extent.GetWidth() * factor, extent.GetHeight() * factor});
}

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::MakeFittingParagraph(
    const std::function<std::unique_ptr<IDOMGraphicalElement>()>& make) {
  std::unique_ptr<IDOMGraphicalElement> made = make();
  const CHCFLayouter* layouter = ActiveLayouter();
  const auto* container = dynamic_cast<const IDOMContainer*>(made.get());
  if (!layouter || !container || !m_pParagraphDescription) return made;
  const float bodyHeight = layouter->GetBodyHeight() - kBodyMargin;
  const float bodyWidth = layouter->GetStartingPosUpperRight().GetWidth() - layouter->GetStartingPos().GetWidth();
  const DOMDimension largest = LargestLine(*container);
  if (bodyHeight <= 0 || bodyWidth <= 0 || largest.GetHeight() <= bodyHeight) return made;
  // A line taller than the body cannot be split: it prints at the largest size at which its glyphs
  // stay in the body, and the lines run on page by page like those of any long text.
  CParagraphDescription& description = *m_pParagraphDescription;
  const float size = description.GetFontSize();
  const float leading = description.GetLeading();
  float factor = bodyHeight / (largest.GetHeight() + Descent(description));
  // Nor may a word that no line can break run out of the page at the side.
  if (largest.GetWidth() > bodyWidth) factor = std::min(factor, bodyWidth / largest.GetWidth());

  description.SetFontSize(size * factor);
  description.SetLeading(leading * factor);
  made = make();
  description.SetFontSize(size);
  description.SetLeading(leading);
  return made;
}

// ---- colour and font of one value -----------------------------------------------------------------

void CReportGenerator::HandleColorref(const char16_t* colorref) {
  if (!m_pParagraphDescription) return;
  if (!m_pSavedColorDescription) m_pSavedColorDescription = std::make_unique<CParagraphDescription>();
  if (const DOMColor* current = m_pParagraphDescription->GetTextColor())
    m_pSavedColorDescription->SetTextColor(current);
  else
    m_pSavedColorDescription->ClearTextColor();

  const std::u16string text = colorref ? colorref : u"";
  std::size_t pos = 0;
  std::u16string red;
  std::u16string green;
  if (!NextField(text, pos, red) || !NextField(text, pos, green)) return;
  const DOMColor color(StringToFiniteFloat(red.c_str()) / 255, StringToFiniteFloat(green.c_str()) / 255,
                       StringToFiniteFloat(text.c_str() + pos) / 255);
  m_pParagraphDescription->SetTextColor(&color);
}

void CReportGenerator::RestoreColorref() {
  if (!m_pSavedColorDescription || !m_pParagraphDescription) return;
  if (const DOMColor* saved = m_pSavedColorDescription->GetTextColor())
    m_pParagraphDescription->SetTextColor(saved);
  else
    m_pParagraphDescription->ClearTextColor();
  m_pSavedColorDescription.reset();
}

namespace {

void CopyFontSettings(const CParagraphDescription& from, CParagraphDescription& to) {
  to.SetFontName(from.GetFontName());
  to.SetFontSize(from.GetFontSize());
  to.SetBold(from.GetBold());
  to.SetItalic(from.GetItalic());
  to.SetUnderline(from.GetUnderline());
  to.SetStrikeout(from.GetStrikeout());
}

const char16_t* StandardFont(int weight, bool italic) {
  if (italic) return weight > 400 ? u"Helvetica-BoldOblique" : u"Helvetica-Oblique";
  return weight > 400 ? u"Helvetica-Bold" : u"Helvetica";
}

}  // namespace

void CReportGenerator::HandleLogfont(const char16_t* logfont) {
  if (!m_pParagraphDescription) return;
  CParagraphDescription& description = *m_pParagraphDescription;
  if (!m_pSavedFontDescription) m_pSavedFontDescription = std::make_unique<CParagraphDescription>();
  CopyFontSettings(description, *m_pSavedFontDescription);

  const std::u16string text = logfont ? logfont : u"";
  std::size_t pos = 0;
  std::u16string field;
  if (!NextField(text, pos, field)) return;
  const std::u16string name = field;
  description.SetFontName(name.c_str());
  if (!NextField(text, pos, field)) return;
  description.SetFontSize(std::fabs(StringToFiniteFloat(field.c_str())));
  if (!NextField(text, pos, field)) return;
  const int weight = static_cast<int>(StringToFiniteFloat(field.c_str()));
  description.SetBold(static_cast<unsigned short>(std::max(weight, 0)));
  if (!NextField(text, pos, field)) return;
  const bool italic = StringToBool(field.c_str());
  description.SetItalic(italic);
  if (!NextField(text, pos, field)) return;
  description.SetUnderline(StringToBool(field.c_str()));
  description.SetStrikeout(StringToBool(text.c_str() + pos));

  description.SetFontName(DataFontName(name, weight, italic, description.GetFontHandler()).c_str());
}

std::u16string CReportGenerator::DataFontName(const std::u16string& face, int weight, bool italic,
                                              CGlobalFontHandler* handler) {
  CFonts* fonts = handler ? handler->GetFonts() : nullptr;
  if (!fonts || fonts->FindFont(face.c_str(), weight, italic)) return face;
  // A face asked for before is not looked up on the system again: every pass of every zone asks.
  const DataFontKey key{face, weight, italic};
  if (const auto known = m_mapDataFonts.find(key); known != m_mapDataFonts.end()) {
    if (fonts->FindFont(known->second.c_str(), weight, italic)) return known->second;
  }
  std::u16string name = StandardFont(weight, italic);
  try {
    auto read = std::make_unique<CFontInformation>(fonts);
    read->ReadTT(face.c_str(), nullptr, nullptr, true, false, weight, italic);
    // The system may answer with another family ("Arial" is Liberation Sans): the text then names
    // the face by what the font list and the PDF writer know it as, and measures with its metrics.
    const CFontMetrics& metrics = *read->GetFontMetrics();
    const std::u16string baseFont = metrics.GetBaseFont();
    const std::u16string family = metrics.GetFontFamilyName();
    CFontInformation* entry = read.get();
    if (CFontInformation* held = fonts->FindFont(baseFont.c_str(), weight, italic)) {
      entry = held;
    } else {
      fonts->AddFont(read.release());
    }
    for (const std::u16string& candidate : {face, baseFont, family}) {
      if (fonts->FindFont(candidate.c_str(), weight, italic) == entry) {
        name = candidate;
        break;
      }
    }
  } catch (const CPFException&) {
  }
  m_mapDataFonts.insert_or_assign(key, name);
  return name;
}

void CReportGenerator::RestoreLogfont() {
  if (!m_pSavedFontDescription || !m_pParagraphDescription) return;
  CopyFontSettings(*m_pSavedFontDescription, *m_pParagraphDescription);
  m_pSavedFontDescription.reset();
}

// ---- watermarks ----------------------------------------------------------------------------------

bool CReportGenerator::SetWaterMarkImage(const unsigned char* data, int length) {
  CHCFLayouter* layouter = ActiveLayouter();
  if (!layouter || !data || length <= 0) return false;
  std::unique_ptr<IDOMContainer> container = CImageFormatter::CreateImageFromMem(data, length, 1, 0, 0);
  if (!container || container->GetCount() == 0 || !dynamic_cast<IDOMImage*>(container->GetElementAt(0)))
    return false;
  auto* image = static_cast<IDOMImage*>(container->ReleaseElementAt(0).release());
  // Only a picture the page model can draw is a watermark.
  if (image->GetImageDataLength() <= 0) {
    delete image;
    return false;
  }
  layouter->SetWaterMarkImage(image);
  return true;
}

bool CReportGenerator::SetWaterMarkText(const char16_t* text, const char16_t* fontName, float size) {
  if (CHCFLayouter* layouter = ActiveLayouter()) layouter->SetWaterMarkText(text, fontName, size);
  return true;
}

void CReportGenerator::SetWaterMarkImageOnOff(bool on) {
  if (CHCFLayouter* layouter = ActiveLayouter()) layouter->SetWaterMarkImageOnOff(on);
}

void CReportGenerator::SetWaterMarkTextOnOff(bool on) {
  if (CHCFLayouter* layouter = ActiveLayouter()) layouter->SetWaterMarkTextOnOff(on);
}
