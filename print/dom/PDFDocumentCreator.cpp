/*
 * Writes a laid-out document as PDF: it walks the pages and their elements and turns text runs,
 * images, rectangles and lines into calls on one COrvoPDFLib writer. StartDocument creates the
 * writer, WritePage draws with it, and EndDocument adds metadata and bookmarks, closes the file
 * and drops the writer; outside that span WritePage and SetFontHandler do nothing. WriteDocument
 * runs the sequence for a whole document. The writer's colour and line width carry over from one
 * element to the next, which is why several methods put a colour back after use.
 */
#include "print/dom/PDFDocumentCreator.h"

#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/report/SetLocaleSwitch.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace {

// The low byte of each character, as the writer takes font names, encodings and destinations;
// whole, however long the text is.
std::string SingleBytes(const char16_t* text) {
  std::string bytes(text ? std::char_traits<char16_t>::length(text) : 0, '\0');
  COrvoPDFLib::UnicodeToAnsi(text, bytes.data());
  return bytes;
}

bool IsDelimiterOrSpace(unsigned char c) {
  switch (c) {
    case '\0': case ' ': case '\t': case '\r': case '\n': case '\f':
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
      return true;
    default:
      return false;
  }
}

// The picture names its fonts "/F0", "/F1" ... by their place in its own list; every such name is
// rewritten to the writer's number in one pass, so a rewritten name is never taken for another
// font's, and numbers of any length fit.
std::string RenumberFonts(const unsigned char* data, int length, const std::vector<int>& numbers) {
  std::string out;
  out.reserve(static_cast<std::size_t>(length) + 16);
  int at = 0;
  while (at < length) {
    if (data[at] == '/' && at + 1 < length && data[at + 1] == 'F') {
      int end = at + 2;
      long value = 0;
      // At most nine digits are read, so the value fits a 32-bit long. A longer number leaves a
      // digit where the name should end and is copied unchanged.
      while (end < length && data[end] >= '0' && data[end] <= '9' && end - at - 2 < 9) {
        value = value * 10 + (data[end] - '0');
        ++end;
      }
      const bool digits = end > at + 2;
      const bool nameEnds = end >= length || IsDelimiterOrSpace(data[end]);
      // With numbers {3, 0} the text "/F0 12 Tf /F1 9 Tf" becomes "/F3 12 Tf /F0 9 Tf". A place
      // outside the list stays as it is.
      if (digits && nameEnds && value < static_cast<long>(numbers.size())) {
        out += "/F";
        out += std::to_string(numbers[static_cast<std::size_t>(value)]);
        at = end;
        continue;
      }
    }
    out += static_cast<char>(data[at]);
    ++at;
  }
  return out;
}

}  // namespace

std::unique_ptr<PDFDocumentCreator> CreatePDFWriter() { return std::make_unique<PDFDocumentCreator>(); }

PDFDocumentCreator::PDFDocumentCreator() = default;

PDFDocumentCreator::~PDFDocumentCreator() = default;

bool PDFDocumentCreator::WriteDocument(IOutputStream* stream, IDOMDocument* document, const char16_t*) {
  CSetLocaleSwitch numbers;
  StartDocument(stream, document);
  // Reserved pages (the contents) stand at their place among the others.
  const bool included = document->GetIncludeReservedPages();
  document->SetIncludeReservedPages(true);
  const int count = document->GetPagesCount();
  for (int index = 0; index < count; ++index) WritePage(document->GetPage(index), -1, false, false);
  document->SetIncludeReservedPages(included);
  return EndDocument();
}

// A null document is accepted here: the writer then gets a null font handler, and EndDocument
// writes neither metadata nor bookmarks.
void PDFDocumentCreator::StartDocument(IOutputStream* stream, IDOMDocument* document) {
  m_pStream = stream;
  m_pDocument = document;
  m_pWriter = std::make_unique<COrvoPDFLib>();
  m_pWriter->SetOutputStream(stream);
  m_pWriter->BeginOutput();
  m_pWriter->SetFontHandler(document ? document->GetFontHandler() : nullptr);
}

// Replaces the handler taken from the document, so it has to be called after StartDocument, which
// makes the writer.
void PDFDocumentCreator::SetFontHandler(CGlobalFontHandler* handler) {
  if (m_pWriter) m_pWriter->SetFontHandler(handler);
}

// With pageIndex -1 a page is created, with its watermarks, borders and grid; with another index
// an existing page is made active and only the container's elements are added to it. In that case
// endPage and reserved have no effect.
void PDFDocumentCreator::WritePage(IDOMPage* page, int pageIndex, bool endPage, bool reserved) {
  if (!m_pWriter || !page) return;
  COrvoPDFLib& writer = *m_pWriter;
  IDOMContainer* container = page->GetContainer();
  const DOMDimension size = page->GetPageSize();
  IDOMImage* waterMarkImage = page->GetWaterMarkImage();
  const char16_t* waterMarkText = page->GetWaterMarkText();
  if (pageIndex == -1) {
    // One watermark image and one watermark text are made, by the first new page that has one.
    // Later pages only switch them on or off: if page 2 of 3 is the first with an image, it is
    // made there, and page 3 without one switches it off.
    if (m_bWaterMarkImageCreated) writer.SetWaterMarkImageOnOff(waterMarkImage != nullptr);
    if (m_bWaterMarkTextCreated) writer.SetWaterMarkTextOnOff(waterMarkText != nullptr);
    writer.CreateNewPage(size.GetWidth(), size.GetHeight(), reserved);
    if (m_fZoom != 1) writer.Scale(m_fZoom, m_fZoom);
    if (waterMarkImage && !m_bWaterMarkImageCreated) {
      writer.CreateWaterMarkImage(ImageJPEG, waterMarkImage->GetImageData(), waterMarkImage->GetImageDataLength());
      m_bWaterMarkImageCreated = true;
    }
    if (waterMarkText && *waterMarkText && !m_bWaterMarkTextCreated) {
      writer.CreateWaterMarkText(waterMarkText, SingleBytes(page->GetWaterMarkFontName()).c_str(),
                                 page->GetWaterMarkFontSize());
      m_bWaterMarkTextCreated = true;
    }
  } else {
    writer.SetActivePage(pageIndex);
  }

  // The order in the container is the drawing order, so later elements cover earlier ones. An
  // element of another type, or a null one, matches no cast and is passed over.
  const int count = container->GetCount();
  for (int index = 0; index < count; ++index) {
    const IDOMGraphicalElement* element = container->GetElementAt(index);
    if (const auto* text = dynamic_cast<const IDOMText*>(element)) {
      WriteText(*text);
    } else if (const auto* image = dynamic_cast<const IDOMImage*>(element)) {
      WriteImage(*image);
    } else if (const auto* rectangle = dynamic_cast<const IDOMRectangle*>(element)) {
      WriteRectangle(*rectangle);
    } else if (const auto* line = dynamic_cast<const IDOMLine*>(element)) {
      WriteLine(*line);
    }
  }

  if (pageIndex == -1) {
    // Drawn after the elements, so frames and grid lie on top of the page's content.
    if (m_bDrawBorders) DrawLayoutFrames(*page);
    if (m_bDrawGrid) DrawGrid(size.GetWidth(), size.GetHeight());
    if (endPage) writer.EndPage();
  }
}

void PDFDocumentCreator::WriteText(const IDOMText& text) {
  COrvoPDFLib& writer = *m_pWriter;
  const char16_t* fontName = text.GetFontName();
  // A localized name ("Arial Fett") is known to the writer by its base font.
  if (CGlobalFontHandler* handler = m_pDocument ? m_pDocument->GetFontHandler() : nullptr) {
    if (CFontInformation* font = handler->GetFonts()->FindFont(fontName, text.GetBold(), text.GetItalic())) {
      CFontMetrics* metrics = font->GetFontMetrics();
      if (metrics && metrics->FindLocalizedFontName(fontName) != -1) fontName = metrics->GetBaseFont();
    }
  }
  // Windows marks a font's variant for vertical writing with a leading "@"; the writer is asked
  // for the plain name.
  if (fontName && *fontName == u'@') ++fontName;
  // A run without an encoding (the line printer's) takes the font's own.
  const std::string encoding = SingleBytes(text.GetTextEncoding());
  const int font = writer.FindFont(SingleBytes(fontName).c_str(), encoding.empty() ? nullptr : encoding.c_str(),
                                   text.GetFontSize(), text.GetBold(), text.GetItalic(), true);
  const bool unicode = writer.IsUnicodeFont(font);
  writer.SetWordSpacing(text.GetWordSpacing());
  writer.Underline(text.GetUnderline());
  writer.Overline(text.GetOverline());
  writer.Strikeout(text.GetStrikeout());

  const DOMColor* color = text.GetColor();
  // Black runs are written without touching the colour. Others are framed by SaveStates and
  // RestoreStates, so the colour ends with the run and does not tint the next element.
  const bool colored = color && (color->GetRed() != 0 || color->GetGreen() != 0 || color->GetBlue() != 0);
  if (colored) {
    writer.SaveStates();
    writer.SetColor(PDFColorFill, PDFRGB, color->GetRed(), color->GetGreen(), color->GetBlue(), 0);
  }

  // Offsets in points become thousandths of the font size, against the text direction.
  std::vector<CPosOffset> offsets;
  std::vector<const CPosOffset*> offsetList;
  const int offsetCount = text.GetPosOffsetsCount();
  if (offsetCount > 0) {
    offsets.reserve(static_cast<std::size_t>(offsetCount));
    for (int index = 0; index < offsetCount; ++index) {
      const CTextPosOffset offset = text.GetPosOffsetAt(index);
      // An offset of 1.2 points at size 12 becomes -100. PDF subtracts such numbers from the
      // position, so the negative sign moves the text onward.
      offsets.push_back({offset.m_index, -(offset.m_offset / text.GetFontSize() * 1000)});
    }
    // Addresses are taken only once the vector is complete, since growing it could move its
    // entries; the null pointer closes the list for the writer.
    for (const CPosOffset& offset : offsets) offsetList.push_back(&offset);
    offsetList.push_back(nullptr);
  }
  const CPosOffset* const* offsetArray = offsetList.empty() ? nullptr : offsetList.data();

  const DOMDimension& position = text.GetPosition();
  if (unicode) {
    writer.SetUnicodeTextAt(position.GetWidth(), position.GetHeight(), text.GetText(), offsetArray);
  } else {
    writer.SetTextAt(position.GetWidth(), position.GetHeight(), SingleBytes(text.GetText()).c_str(), offsetArray);
  }
  if (colored) writer.RestoreStates();
}

void PDFDocumentCreator::WriteImage(const IDOMImage& image) {
  COrvoPDFLib& writer = *m_pWriter;
  int id = -1;
  const char16_t* fileName = image.GetFilename();
  // A file name takes precedence over a block. A picture is opened once per name and its id used
  // again, so a logo repeated on many pages is stored once.
  if (fileName && *fileName) {
    const auto found = m_fileImages.find(fileName);
    if (found != m_fileImages.end()) {
      id = found->second;
    } else {
      id = writer.OpenImageFile(ImageJPEG, fileName);
      if (id != -1) m_fileImages.emplace(fileName, id);
    }
  } else {
    const unsigned char* block = image.GetImageData();
    // An image that failed to load has neither name nor block and draws nothing.
    if (!block) return;
    const auto found = m_dataImages.find(block);
    if (found != m_dataImages.end()) {
      id = found->second.second;
    } else {
      id = image.GetPDFXObject() ? MakePictureForm(image)
                                 : writer.OpenImageMem(ImageJPEG, image.GetImageData(), image.GetImageDataLength());
      // The map keeps a share of the block beside the id. Were the block freed, a new picture
      // could get the same address and be drawn as the old one.
      if (id != -1) m_dataImages.emplace(block, std::make_pair(image.GetImageBlock(), id));
    }
  }
  if (id == -1) return;
  const DOMDimension& position = image.GetPosition();
  writer.PlaceImage(id, position.GetWidth(), position.GetHeight(), image.GetScaling());
}

int PDFDocumentCreator::MakePictureForm(const IDOMImage& image) {
  COrvoPDFLib& writer = *m_pWriter;
  const DOMDimension& extent = image.GetDirection();
  const float scaling = image.GetScaling();
  // The form is made at the unscaled size, because the scaling is handed to PlaceImage: an extent
  // of 100 at scaling 0.5 gives a form 200 wide. Copies with other scalings can thus share one
  // form. A scaling of 0 cannot be divided by, so the extent is then taken as it is.
  const float width = scaling == 0 ? extent.GetWidth() : extent.GetWidth() / scaling;
  const float height = scaling == 0 ? extent.GetHeight() : extent.GetHeight() / scaling;
  const int id = writer.BeginFormXObject(width, height);
  if (id == -1) return -1;
  std::vector<int> numbers;
  for (int index = 0; index < image.GetXObjectFontNameCount(); ++index) {
    const int number =
        writer.FindFont(SingleBytes(image.GetXObjectFontNameAt(index)).c_str(), nullptr, 10, 400, false, false);
    // A font the handler lacks keeps the picture's own name.
    numbers.push_back(number == -1 ? index : number);
  }
  std::string data = RenumberFonts(image.GetImageData(), image.GetImageDataLength(), numbers);
  writer.AddFormXObjectData(reinterpret_cast<unsigned char*>(data.data()));
  writer.EndFormXObject(id);
  return id;
}

// Borderless rectangles come from templates: one without background shows nothing.
void PDFDocumentCreator::WriteRectangle(const IDOMRectangle& rectangle) {
  COrvoPDFLib& writer = *m_pWriter;
  const DOMDimension& position = rectangle.GetPosition();
  const DOMDimension& extent = rectangle.GetDirection();
  // The position is the upper left corner and PDF's y axis points up, so the lower edge, where
  // Rect starts, is y - h.
  const float x = position.GetWidth(), y = position.GetHeight();
  const float w = extent.GetWidth(), h = extent.GetHeight();
  const IDOMBorder* border = rectangle.GetBorderWidths();
  const float left = border->GetLeftBorderWidth(), right = border->GetRightBorderWidth();
  const float upper = border->GetUpperBorderWidth(), lower = border->GetLowerBorderWidth();
  const DOMColor* background = rectangle.GetBackgroundColor();
  const DOMColor* color = rectangle.GetColor();
  auto restoreColor = [&](PDFColorType type) {
    if (color) {
      writer.SetColor(type, PDFRGB, color->GetRed(), color->GetGreen(), color->GetBlue(), 0);
    } else {
      writer.SetColor(type, PDFRGB, 0, 0, 0, 0);
    }
  };

  if (left == right && left == upper && left == lower) {
    const float width = left;
    if (width == 0 && !background) return;
    if (width == 0) {
      // Without a border the outline is still stroked by FillStroke, so it gets the background's
      // colour and a hairline width and does not show as a frame.
      writer.SetColor(PDFColorBoth, PDFRGB, background->GetRed(), background->GetGreen(), background->GetBlue(), 0);
      writer.SetLineWidth(0.01f);
    } else {
      writer.SetLineWidth(width);
      // Before the path: no operator but its own may stand inside it.
      if (background)
        writer.SetColor(PDFColorFill, PDFRGB, background->GetRed(), background->GetGreen(), background->GetBlue(), 0);
    }
    writer.Rect(x, y - h, w, h);
    if (width > 0 && !background) {
      writer.Stroke();
      return;
    }
    writer.FillStroke();
    restoreColor(PDFColorBoth);
    return;
  }

  if (background) {
    writer.SetColor(PDFColorFill, PDFRGB, background->GetRed(), background->GetGreen(), background->GetBlue(), 0);
    writer.Rect(x, y - h, w, h);
    writer.Fill();
    restoreColor(PDFColorFill);
  }
  // Each side is a path of its own, stroked at its own width: a width set inside a path would not
  // be allowed there and would paint the whole path at the last one. A side runs on over its ends
  // by half the widths of its neighbours, so that the corners are closed as a frame's miters are.
  const auto half = [](float width) { return width > 0 ? width / 2 : 0.0f; };
  // For a rectangle at y 700 and 50 high, with no upper border and a lower one of 4, the left side
  // runs from 648 to 700. A neighbour of width 0 adds nothing.
  const struct {
    float width, fromX, fromY, toX, toY;
  } sides[] = {{left, x, y - h - half(lower), x, y + half(upper)},
               {upper, x - half(left), y, x + w + half(right), y},
               {right, x + w, y + half(upper), x + w, y - h - half(lower)},
               {lower, x + w + half(right), y - h, x - half(left), y - h}};
  for (const auto& side : sides) {
    if (!(side.width > 0)) continue;
    writer.SetLineWidth(side.width);
    writer.MoveTo(side.fromX, side.fromY);
    writer.LineTo(side.toX, side.toY);
    writer.Stroke();
  }
}

void PDFDocumentCreator::WriteLine(const IDOMLine& line) {
  const float width = line.GetLineWidth();
  if (!(width > 0)) return;
  COrvoPDFLib& writer = *m_pWriter;
  const DOMDimension& position = line.GetPosition();
  const DOMDimension& extent = line.GetDirection();
  const float x = position.GetWidth(), y = position.GetHeight();
  writer.SetLineWidth(width);
  writer.MoveTo(x, y);
  // The extent of an upright or level line includes its thickness, so the side equal to the line
  // width is not travelled: at (100, 700) width 1 and extent 1 x 50 give a line to (100, 650).
  // With neither side equal the line slopes down to the right.
  if (extent.GetWidth() == width) {
    writer.LineTo(x, y - extent.GetHeight());
  } else if (extent.GetHeight() == width) {
    writer.LineTo(x + extent.GetWidth(), y);
  } else {
    writer.LineTo(x + extent.GetWidth(), y - extent.GetHeight());
  }
  writer.Stroke();
}

void PDFDocumentCreator::DrawLayoutFrames(IDOMPage& page) {
  COrvoPDFLib& writer = *m_pWriter;
  writer.SetLineWidth(0.1f);
  for (const DOMRect& rect : {page.GetBorderRect(), page.GetHeaderRect(), page.GetFooterRect()}) {
    writer.Rect(rect.GetULX(), rect.GetLRY(), rect.GetLRX() - rect.GetULX(), rect.GetULY() - rect.GetLRY());
    writer.Stroke();
  }
}

// Thin dashed blue lines every 10 points, solid every 50, thick every 100, labelled every 100.
void PDFDocumentCreator::DrawGrid(float width, float height) {
  COrvoPDFLib& writer = *m_pWriter;
  writer.SetColor(PDFColorStroke, PDFRGB, 0, 0, 1, 0);
  writer.SetLineWidth(0.01f);
  writer.SetDash(1, 2);
  auto gridLine = [&](int at, float x1, float y1, float x2, float y2) {
    // Saving the state per line lets the next one start thin and dashed again. A multiple of 100
    // passes both tests and is thick and solid.
    writer.SaveStates();
    if (at % 100 == 0) writer.SetLineWidth(1);
    if (at % 50 == 0) writer.SetDash(0, 0);
    writer.MoveTo(x1, y1);
    writer.LineTo(x2, y2);
    writer.Stroke();
    writer.RestoreStates();
  };
  for (int x = 0; static_cast<float>(x) < width; x += 10) {
    gridLine(x, static_cast<float>(x), 0, static_cast<float>(x), height);
  }
  for (int y = 0; static_cast<float>(y) < height; y += 10) {
    gridLine(y, 0, static_cast<float>(y), width, static_cast<float>(y));
  }
  writer.FindFont("Helvetica-Bold", nullptr, 10, 400, false, true);
  writer.SetColor(PDFColorStroke, PDFRGB, 0, 0, 1, 0);
  for (int x = 100; static_cast<float>(x) < width; x += 100) {
    writer.SetTextAt(static_cast<float>(x) - 9, 50.0f / 3, std::to_string(x).c_str());
  }
  for (int y = 100; static_cast<float>(y) < height; y += 100) {
    writer.SetTextAt(31, static_cast<float>(y) - 10.0f / 3, std::to_string(y).c_str());
  }
}

bool PDFDocumentCreator::EndDocument() {
  // Nothing started, or already ended: a second call does nothing and reports success.
  if (!m_pWriter) return true;
  COrvoPDFLib& writer = *m_pWriter;
  if (m_pDocument) {
    if (const CMetadata* metadata = m_pDocument->GetMetadata()) writer.SetMetadata(metadata);
    // The last entry made at each depth is the parent of the next entry one level deeper.
    std::vector<int> lastAtDepth;
    for (int index = 0; index < m_pDocument->GetBookmarkCount(); ++index) {
      const IDOMBookmarkEntry* entry = m_pDocument->GetBookmarkAt(index);
      const int depth = entry->GetDepth();
      int parent = -1;
      // Depths 0, 1, 1, 0 give the parents none, first, first, none. A depth whose upper level has
      // no entry yet, such as 2 right after the first 0, goes to the top level.
      if (depth > 0 && static_cast<int>(lastAtDepth.size()) >= depth) {
        parent = lastAtDepth[static_cast<std::size_t>(depth - 1)];
      }
      const std::string destination = SingleBytes(entry->GetNamedDestination());
      writer.AddNamedDestination(destination.c_str(), entry->GetPage(), entry->GetHeight());
      const int id = writer.CreateBookmark(entry->GetTitle(), destination.c_str(), parent);
      if (depth >= 0) {
        if (static_cast<int>(lastAtDepth.size()) < depth + 1) lastAtDepth.resize(static_cast<std::size_t>(depth) + 1, -1);
        lastAtDepth[static_cast<std::size_t>(depth)] = id;
      }
    }
  }
  if (m_nReservedPagesIndex != -1) writer.ReservePagesAt(m_nReservedPagesIndex);
  const bool closed = writer.CloseFile();
  m_pWriter.reset();
  return closed;
}

// Rewrites font names in place in a zero-terminated stream. One digit replaces one digit, so the
// length stays the same, and this is why numbers beyond 0 to 9 are refused.
void PDFDocumentCreator::ChangeFontIndexInStream(unsigned char* data, int oldNumber, int newNumber) {
  if (!data || oldNumber < 0 || oldNumber > 9 || newNumber < 0 || newNumber > 9) return;
  for (unsigned char* at = data; *at; ++at) {
    // The tests run left to right and stop at the first mismatch, so a zero byte after "/" or "/F"
    // ends the comparison and nothing behind it is read.
    if (at[0] == '/' && at[1] == 'F' && at[2] == '0' + oldNumber) {
      at[2] = static_cast<unsigned char>('0' + newNumber);
      at += 2;
    }
  }
}
