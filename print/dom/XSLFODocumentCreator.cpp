#include "print/dom/XSLFODocumentCreator.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/report/Conversions.h"
#include "print/report/PFException.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLException.h"
#include "print/xml/XMLManager.h"

using orvoxmln::CXMLNode;

namespace {

std::atomic<int> g_pictureCounter{0};

constexpr char16_t kNamespace[] = u"http://www.w3.org/1999/XSL/Format";

std::u16string Number(float value, const char16_t* unit) {
  char16_t text[64];
  FloatToString(value, text);
  return std::u16string(text) + unit;
}

std::u16string Millimetres(float points) { return Number(PDFToMM(points), u"mm"); }

void SetLength(CXMLNode* node, const char16_t* name, float points) {
  node->SetAttribute(name, Millimetres(points).c_str());
}

// A border side (or all four) with its style and colour: a formatter such as FOP drops a border
// shorthand that gives the width alone.
void SetBorder(CXMLNode* node, const char16_t* name, float points) {
  node->SetAttribute(name, (Millimetres(points) + u" solid black").c_str());
}

struct DocumentDeleter {
  void operator()(orvoxmln::CXMLDocument* document) const {
    if (document) document->Delete();
  }
};

// The page master from the first page: its size, and margins that make the body region the
// page's border rectangle; the head and foot regions take no room, as the page's own elements
// carry its head and foot lines.
void WriteLayoutMaster(CXMLNode* root, IDOMPage& first) {
  const DOMDimension size = first.GetPageSize();
  const DOMRect border = first.GetBorderRect();
  CXMLNode* master = root->CreateChild(u"fo:layout-master-set", nullptr)->CreateChild(u"fo:simple-page-master", nullptr);
  master->SetAttribute(u"master-name", u"layout");
  SetLength(master, u"page-height", size.GetHeight());
  SetLength(master, u"page-width", size.GetWidth());
  SetLength(master, u"margin-top", size.GetHeight() - border.GetULY());
  SetLength(master, u"margin-bottom", border.GetLRY());
  SetLength(master, u"margin-left", border.GetULX());
  SetLength(master, u"margin-right", size.GetWidth() - border.GetLRX());
  CXMLNode* body = master->CreateChild(u"fo:region-body", nullptr);
  body->SetAttribute(u"margin-top", u"0cm");
  body->SetAttribute(u"margin-bottom", u"0cm");
  master->CreateChild(u"fo:region-before", nullptr)->SetAttribute(u"extent", u"0cm");
  master->CreateChild(u"fo:region-after", nullptr)->SetAttribute(u"extent", u"0cm");
}

class PageWriter {
 public:
  PageWriter(const DOMRect& body, std::u16string pictureFolder)
      : m_body(body), m_pictureFolder(std::move(pictureFolder)) {}

  // False when a picture file could not be written.
  bool Write(CXMLNode* root, IDOMPage& page) {
    CXMLNode* sequence = root->CreateChild(u"fo:page-sequence", nullptr);
    sequence->SetAttribute(u"master-reference", u"layout");
    CXMLNode* flow = sequence->CreateChild(u"fo:flow", nullptr);
    flow->SetAttribute(u"flow-name", u"xsl-region-body");
    bool complete = true;
    IDOMContainer* container = page.GetContainer();
    for (int index = 0; container && index < container->GetCount(); ++index) {
      IDOMGraphicalElement* element = container->GetElementAt(index);
      if (auto* text = dynamic_cast<IDOMText*>(element)) {
        CXMLNode* block = BlockContainer(flow, *text, 0)->CreateChild(u"fo:block", nullptr);
        block->SetAttribute(u"font-family", text->GetFontName());
        block->SetAttribute(u"font-size", Number(text->GetFontSize(), u"pt").c_str());
        if (text->GetTextLength() > 0) block->SetTextChildValue(text->GetText());
      } else if (auto* image = dynamic_cast<IDOMImage*>(element)) {
        // A picture stands on its lower left corner.
        complete &= WriteImage(BlockContainer(flow, *image, image->GetDirection().GetHeight()), *image);
      } else if (auto* rectangle = dynamic_cast<IDOMRectangle*>(element)) {
        CXMLNode* box = BlockContainer(flow, *rectangle, 0);
        const IDOMBorder* widths = rectangle->GetBorderWidths();
        box->SetAttribute(u"border-color", u"black");
        box->SetAttribute(u"border-style", u"solid");
        SetBorder(box, u"border-left", widths->GetLeftBorderWidth());
        SetBorder(box, u"border-right", widths->GetRightBorderWidth());
        SetBorder(box, u"border-bottom", widths->GetLowerBorderWidth());
        SetBorder(box, u"border-top", widths->GetUpperBorderWidth());
        box->CreateChild(u"fo:block", nullptr);  // a block container holds at least one block
      } else if (auto* line = dynamic_cast<IDOMLine*>(element)) {
        CXMLNode* box = BlockContainer(flow, *line, 0);
        box->SetAttribute(u"border-color", u"black");
        box->SetAttribute(u"border-style", u"solid");
        SetBorder(box, u"border", line->GetLineWidth());
        box->CreateChild(u"fo:block", nullptr);
      }
    }
    // A flow holds at least one block; an empty page keeps its place in the sequence.
    if (!flow->GetFirstChild()) flow->CreateChild(u"fo:block", nullptr);
    return complete;
  }

 private:
  // `raise` lifts the element's position to its upper edge.
  CXMLNode* BlockContainer(CXMLNode* flow, const IDOMGraphicalElement& element, float raise) {
    CXMLNode* box = flow->CreateChild(u"fo:block-container", nullptr);
    const DOMDimension& position = element.GetPosition();
    const DOMDimension& extent = element.GetDirection();
    SetLength(box, u"height", extent.GetHeight());
    SetLength(box, u"width", extent.GetWidth());
    SetLength(box, u"top", m_body.GetULY() - (position.GetHeight() + raise));
    SetLength(box, u"left", position.GetWidth() - m_body.GetULX());
    box->SetAttribute(u"position", u"absolute");
    return box;
  }

  // The picture's JPEG bytes go to a file of their own beside the FO file; a converted picture
  // (PDF drawing data) has no form a formatter could show and is left out.
  bool WriteImage(CXMLNode* box, const IDOMImage& image) {
    if (image.GetPDFXObject()) return true;
    std::vector<unsigned char> bytes;
    if (*image.GetFilename()) {
      if (!ReadPictureFile(image.GetFilename(), bytes)) return false;
    } else if (image.GetImageData() && image.GetImageDataLength() > 0) {
      bytes.assign(image.GetImageData(), image.GetImageData() + image.GetImageDataLength());
    } else {
      return true;
    }
    const std::u16string name = WriteExternalGraphic(m_pictureFolder, bytes.data(), bytes.size());
    if (name.empty()) return false;
    // Without a font the picture's line is as high as the picture, not a descent deeper.
    CXMLNode* line = box->CreateChild(u"fo:block", nullptr);
    line->SetAttribute(u"font-size", u"0pt");
    CXMLNode* graphic = line->CreateChild(u"fo:external-graphic", nullptr);
    graphic->SetAttribute(u"src", (u"file:" + name).c_str());
    SetLength(graphic, u"content-width", image.GetDirection().GetWidth());
    SetLength(graphic, u"content-height", image.GetDirection().GetHeight());
    return true;
  }

  static bool ReadPictureFile(const char16_t* name, std::vector<unsigned char>& bytes) {
    std::FILE* file = platform::OpenFile(name, u"rb");
    if (!file) return false;
    unsigned char buffer[65536];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + read);
    const bool complete = !std::ferror(file);
    std::fclose(file);
    return complete && !bytes.empty();
  }

  DOMRect m_body;
  std::u16string m_pictureFolder;
};

// The folder part of a file name, with its closing slash; empty for a name without folder.
std::u16string FolderOf(const std::u16string& fileName) {
  const std::size_t slash = fileName.find_last_of(u'/');
  return slash == std::u16string::npos ? std::u16string() : fileName.substr(0, slash + 1);
}

}  // namespace

bool CXSLFODocumentCreator::WriteDocument(IOutputStream*, IDOMDocument* document, const char16_t* fileName) {
  if (!document || !fileName || !*fileName) return false;
  bool complete = true;
  try {
    std::unique_ptr<orvoxmln::CXMLDocument, DocumentDeleter> xml(
        orvoxmln::CXMLManager::GetInstance().CreateDocument(nullptr, nullptr));
    CXMLNode* root = xml->CreateRoot(u"fo:root");
    root->SetAttribute(u"xmlns:fo", kNamespace);
    const int count = document->GetPagesCount();
    if (count > 0) {
      IDOMPage* first = document->GetPage(0);
      WriteLayoutMaster(root, *first);
      PageWriter pages(first->GetBorderRect(), FolderOf(fileName));
      for (int index = 0; index < count; ++index) complete &= pages.Write(root, *document->GetPage(index));
    }
    xml->Save(fileName, true);
  } catch (const orvoxmln::CXMLException& e) {
    throw CPFXMLException(e.GetID(), e.GetMessageW());
  }
  return complete;
}

std::u16string WriteExternalGraphic(const std::u16string& folder, const unsigned char* data, std::size_t length) {
  const std::u16string name = u"ExternalGraphic" + platform::FromUtf8(std::to_string(g_pictureCounter++)) + u".jpg";
  platform::ReplacingFile file;
  if (!file.Open(platform::PathFromUtf16(folder + name)) ||
      (length > 0 && std::fwrite(data, 1, length, file.Stream()) != length) || !file.Commit())
    return {};
  return name;
}

void CXSLFODocumentCreator::ResetPictureCounter() { g_pictureCounter = 0; }

std::unique_ptr<CXSLFODocumentCreator> CreateXSLFOWriter() { return std::make_unique<CXSLFODocumentCreator>(); }
