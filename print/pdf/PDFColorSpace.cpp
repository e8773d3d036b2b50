/*
 * Keeps the spot colours, pattern colour spaces and tiling patterns of a document and writes them
 * as PDF objects. Colour spaces are collected in a list, marked when a page uses them, and named
 * in a resource dictionary from those marks; their own objects are written together by DumpData.
 * Patterns go another way: BeginPattern makes one, and EndPattern fills and writes it at once.
 * Both kinds are known by their position in a list that only grows, so a number stays valid once
 * given.
 */
#include "print/pdf/PDFColorSpace.h"

#include <cstring>
#include <string_view>

namespace {

// The Separation colour space over each device space: the tint transform runs from no ink at
// tint 0 (white: 1 in gray and RGB, 0 in CMYK) to the colour at tint 1.
struct SeparationForm {
  std::string_view device;
  std::string_view range;
  std::string_view noInk;
  std::string_view fullTint;  // the format of the colour's components
};
// Indexed by the device colour space, so the rows must keep the order of the PDFGray, PDFRGB and
// PDFCMYK values. The "<<" after the device name opens the function dictionary that
// WriteSeparation closes with "/N 1>>".
constexpr SeparationForm kSeparationForms[] = {
    {"/DeviceGray<<", "/Range[0 1]", "/C0[1]", "/C1[%f]"},
    {"/DeviceRGB<<", "/Range[0 1 0 1 0 1]", "/C0[1 1 1]", "/C1[%f %f %f]"},
    {"/DeviceCMYK<<", "/Range[0 1 0 1 0 1 0 1]", "/C0[0 0 0 0]", "/C1[%f %f %f %f]"},
};

// The device space under a colour: a spot colour or pattern as the colour has no device space
// of its own, and is taken as gray.
PDFColorSpace DeviceSpaceOf(const CPDFColor& color) {
  // Whatever is neither RGB nor CMYK becomes gray, so the result is fit to index the three-row
  // tables here and in DumpData.
  const PDFColorSpace kind = color.GetColorSpace();
  return kind == PDFRGB || kind == PDFCMYK ? kind : PDFGray;
}

void WriteSeparation(const CPDFColorSpaceResource& space) {
  std::string name;
  EscapePDFName(space.GetName(), name);
  CPDFObject::WriteData("[/Separation/%s", name);
  const CPDFColor& color = space.GetColor();
  const PDFColorSpace device = DeviceSpaceOf(color);
  const SeparationForm& form = kSeparationForms[device];
  CPDFObject::WriteData(form.device);
  CPDFObject::WriteData(form.range);
  CPDFObject::WriteData(form.noInk);
  float c[4];
  switch (device) {
    case PDFRGB:
      color.GetRGB(c[0], c[1], c[2]);
      CPDFObject::WriteData(form.fullTint, c[0], c[1], c[2]);
      break;
    case PDFCMYK:
      color.GetCMYK(c[0], c[1], c[2], c[3]);
      CPDFObject::WriteData(form.fullTint, c[0], c[1], c[2], c[3]);
      break;
    default:
      CPDFObject::WriteData(form.fullTint, color.GetGray());
  }
  // An exponential function with exponent 1 is a straight line between /C0 and /C1: for an RGB
  // colour of 1 0 0, a tint of 0.5 gives 1 0.5 0.5.
  CPDFObject::WriteData("/FunctionType 2");
  CPDFObject::WriteData("/Domain[0 1]");
  CPDFObject::WriteData("/N 1>>");
  CPDFObject::WriteData("]");
}

}  // namespace

int CPDFColorSpaceResources::AddColorSpace(PDFColorSpace kind, const char* name, const CPDFColor& currentFill) {
  if (kind != PDFSpotColor && kind != PDFPatternColor) return -1;
  const std::string_view wanted = name ? name : "";
  if (kind == PDFSpotColor) {
    for (std::size_t i = 0; i < m_ColorSpaces.size(); ++i) {
      const CPDFColorSpaceResource& space = *m_ColorSpaces[i];
      // The colour first stored under a name stays: a later call with another fill gets the same
      // number and the old colour. This path sets no page mark; SetUsedOnCurrentPage does that.
      if (space.GetType() == PDFSpotColor && space.GetName() == wanted) return static_cast<int>(i);
    }
  }
  auto space = std::make_unique<CPDFColorSpaceResource>();
  if (kind == PDFSpotColor) space->SetName(std::string(wanted));
  space->SetType(kind);
  space->SetColor(currentFill);
  space->SetUsedOnPage(true);
  m_ColorSpaces.push_back(std::move(space));
  return static_cast<int>(m_ColorSpaces.size()) - 1;
}

CPDFColorSpaceResource* CPDFColorSpaceResources::GetAt(int number) const {
  if (number < 0 || number >= GetCount()) return nullptr;
  return m_ColorSpaces[static_cast<std::size_t>(number)].get();
}

void CPDFColorSpaceResources::SetUsedOnCurrentPage(int number) {
  if (CPDFColorSpaceResource* space = GetAt(number)) space->SetUsedOnPage(true);
}

// Reading a mark also clears it, so each resource dictionary lists only what was used since the
// last one. With 0 and 2 marked the answer is 0, 2, and a second call right after gives an empty
// list.
std::vector<int> CPDFColorSpaceResources::TakeMarked() {
  std::vector<int> marked;
  for (std::size_t i = 0; i < m_ColorSpaces.size(); ++i) {
    CPDFColorSpaceResource& space = *m_ColorSpaces[i];
    if (!space.IsUsedOnPage()) continue;
    marked.push_back(static_cast<int>(i));
    space.SetUsedOnPage(false);
  }
  return marked;
}

void CPDFColorSpaceResources::WriteColorSpaceEntries(const std::vector<int>& numbers) {
  if (numbers.empty()) return;
  WriteData("/ColorSpace");
  WriteData("<<");
  for (const int number : numbers) {
    // A number outside the list is skipped, as GetAt answers null for it.
    if (CPDFColorSpaceResource* space = GetAt(number)) WriteData("/CS%d %ld 0 R", number, space->GetObjectID());
  }
  WriteData(">>");
}

bool CPDFColorSpaceResources::DumpData() {
  // A pattern colour space names the device space of its colour.
  static constexpr std::string_view kPatternSpaces[] = {"[/Pattern/DeviceGray]", "[/Pattern/DeviceRGB]",
                                                        "[/Pattern/DeviceCMYK]"};
  for (const auto& entry : m_ColorSpaces) {
    CPDFColorSpaceResource& space = *entry;
    const int number = space.GetObjectID();
    // The list writes on behalf of its entries, so the offset is recorded under the entry's
    // number, not its own, and before the entry's first byte.
    CalcObjectOffset(number);
    WriteData("%d 0 obj", number);
    if (space.GetType() == PDFSpotColor) {
      WriteSeparation(space);
    } else {
      WriteData(kPatternSpaces[DeviceSpaceOf(space.GetColor())]);
    }
    WriteData("endobj");
  }
  return true;
}

CPDFPattern::CPDFPattern(float width, float height, float xStep, float yStep, int paintType,
                         const ResourceMaker& makeResources)
    : m_fWidth(width), m_fHeight(height), m_nPaintType(paintType), m_fXStep(xStep), m_fYStep(yStep) {
  // numbered by its base already, so its resource dictionary comes next
  if (makeResources) m_pResources = makeResources();
}

bool CPDFPattern::DumpData() {
  // The callback adds the pattern's own entries to the stream's dictionary. Content must be
  // complete by now, because its length and bytes are passed here.
  DumpStream(m_Content.GetData(), m_Content.GetLength(), [this] {
    WriteData("/PatternType 1");
    WriteData("/PaintType %d", m_nPaintType);
    WriteData("/TilingType 1");
    WriteData("/BBox[0 0 %f %f]", m_fWidth, m_fHeight);
    WriteData("/XStep %f", m_fXStep);
    WriteData("/YStep %f", m_fYStep);
    if (m_pResources) {
      WriteData("/Resources %d 0 R", m_pResources->GetObjectID());
    } else {
      WriteData("/Resources<<>>");  // a pattern drawn without fonts, images or colour spaces
    }
  });
  // The resource dictionary is an object of its own and can only follow once the pattern's stream
  // is finished; the reference above works because its number was taken in the constructor.
  if (m_pResources) m_pResources->DumpData();
  return true;
}

int CPDFPatternHandler::BeginPattern(float width, float height, float xStep, float yStep, int paintType) {
  // The pattern and then its resource dictionary take their object numbers here, long before
  // EndPattern writes them.
  m_Patterns.push_back(std::make_unique<CPDFPattern>(width, height, xStep, yStep, paintType, m_MakeResources));
  m_nCurrentPattern = static_cast<int>(m_Patterns.size()) - 1;
  return m_nCurrentPattern;
}

// Meant to be called once for each pattern: a second call would append to the content and write
// the same object again. An unknown number changes nothing, not even which pattern is current.
void CPDFPatternHandler::EndPattern(int number, const unsigned char* bytes, int length) {
  CPDFPattern* pattern = GetPatternAt(number);
  if (!pattern) return;
  pattern->AppendData(bytes, length);
  pattern->DumpData();
  m_nCurrentPattern = -1;
}

CPDFPattern* CPDFPatternHandler::GetPatternAt(int number) const {
  if (number < 0 || number >= GetPatternCount()) return nullptr;
  return m_Patterns[static_cast<std::size_t>(number)].get();
}
