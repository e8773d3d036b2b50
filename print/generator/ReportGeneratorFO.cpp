// The XSL-FO output: instead of a PDF the report becomes an XSL-FO document for an outside FO
// formatter. The zones are still laid out on the page model, but after each zone the elements on
// its pages are written row by row into the body flow (texts as blocks with leaders for their gaps,
// rules as leaders, table cells as FO tables) and the pages are dropped; the head and foot lines
// of the layout become static contents of the single page master. The FO file and its pictures are
// written through temporary files, so an interrupted print leaves earlier files as they were.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/dom/VariableElement.h"
#include "print/dom/XSLFODocumentCreator.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/XMLAttributeHelper.h"
#include "print/layouter/HCFLayouter.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLSaxWriter.h"

using orvoxmln::CXMLSaxWriter;

namespace {

constexpr char16_t kFONamespace[] = u"http://www.w3.org/1999/XSL/Format";
constexpr char16_t kDocumentEnd[] = u"docend";
// The marker classes under which the flow carries the active header and footer group to the head
// and foot of the page.
constexpr char16_t kHeaderGroupMarker[] = u"header-group";
constexpr char16_t kFooterGroupMarker[] = u"footer-group";
constexpr unsigned short kNormalWeight = 400;
// How far (points) a text may reach past the frame of the table cell it belongs to.
constexpr float kCellTolerance = 1;

class Attributes {
 public:
  Attributes() { m_helper.AllocateAttributes(16); }
  Attributes& Text(const char16_t* name, const char16_t* value) {
    m_helper.AddAttribute(name, value);
    return *this;
  }
  Attributes& Number(const char16_t* name, float value, const char16_t* unit) {
    m_helper.AddAttribute(name, value, unit);
    return *this;
  }
  Attributes& Millimetres(const char16_t* name, float points) { return Number(name, PDFToMM(points), u"mm"); }
  // A length already rounded to a tenth: written as such, without the float's last digits.
  Attributes& Tenths(const char16_t* name, double millimetres) {
    char16_t number[64];
    DoubleToString(millimetres, number, 64);
    return Text(name, (std::u16string(number) + u"mm").c_str());
  }
  Attributes& Integer(const char16_t* name, int value) {
    m_helper.AddAttribute(name, value, nullptr);
    return *this;
  }
  bool Empty() const { return m_helper.GetAttrIndex() == 0; }
  orvoxmln::CXMLAttribut** Array() { return m_helper.GetAttributeArray(); }

 private:
  CXMLAttributeHelper m_helper;
};

struct Font {
  float size;
  const char16_t* family;
  bool italic;
  unsigned short weight;
};

Font FontOf(const IDOMText& text) { return {text.GetFontSize(), text.GetFontName(), text.GetItalic(), text.GetBold()}; }
Font FontOf(const CParagraphDescription& description) {
  return {description.GetFontSize(), description.GetFontName(), description.GetItalic(), description.GetBold()};
}
Font FontOf(const CText& text) {
  return {text.GetFontSize(), text.GetFontName(), text.GetItalic(), static_cast<unsigned short>(text.GetBold())};
}

// A weight outside 100 to 900 (a description that never set one) is the normal weight.
void AddWeight(Attributes& attributes, unsigned short weight) {
  if (weight >= 100 && weight <= 900) attributes.Integer(u"font-weight", weight);
}

void AddFont(Attributes& attributes, const Font& font) {
  attributes.Number(u"font-size", font.size, u"pt").Text(u"font-family", font.family);
  if (font.italic) attributes.Text(u"font-style", u"italic");
  if (font.weight != kNormalWeight) AddWeight(attributes, font.weight);
}

void Empty(CXMLSaxWriter& out, const char16_t* name, Attributes& attributes) {
  out.StartElement(name, attributes.Array());
  out.EndElement();
}

float Left(const IDOMGraphicalElement& e) { return e.GetPosition().GetWidth(); }
float Y(const IDOMGraphicalElement& e) { return e.GetPosition().GetHeight(); }
float Width(const IDOMGraphicalElement& e) { return e.GetDirection().GetWidth(); }
float Height(const IDOMGraphicalElement& e) { return e.GetDirection().GetHeight(); }

// The vertical extent (lower, upper) a row is built from: a rectangle hangs down from its
// position, every other element (a text stands on its base line, a picture on its lower edge)
// reaches up from it.
std::pair<float, float> VerticalExtent(const IDOMGraphicalElement& e) {
  if (dynamic_cast<const IDOMRectangle*>(&e)) return {Y(e) - Height(e), Y(e)};
  return {Y(e), Y(e) + Height(e)};
}

// Elements and texts kept to be written later into another writer, in the same order.
class RecordingWriter : public CXMLSaxWriter {
 public:
  void StartElement(const char16_t* name, orvoxmln::CXMLAttribut** attributes) override {
    Event event{Kind::Start, name ? name : u"", {}};
    for (orvoxmln::CXMLAttribut** at = attributes; at && *at; ++at)
      event.attributes.emplace_back((*at)->GetName(), (*at)->GetValue());
    m_events.push_back(std::move(event));
  }
  void EndElement() override { m_events.push_back({Kind::End, {}, {}}); }
  void Characters(const char16_t* text) override { m_events.push_back({Kind::Text, text ? text : u"", {}}); }

  void Replay(CXMLSaxWriter& out) const {
    for (const Event& event : m_events) {
      if (event.kind == Kind::Start) {
        Attributes attributes;
        for (const auto& [name, value] : event.attributes) attributes.Text(name.c_str(), value.c_str());
        out.StartElement(event.text.c_str(), attributes.Empty() ? nullptr : attributes.Array());
      } else if (event.kind == Kind::End) {
        out.EndElement();
      } else {
        out.Characters(event.text.c_str());
      }
    }
  }

 private:
  enum class Kind { Start, End, Text };
  struct Event {
    Kind kind;
    std::u16string text;  // the element's name or the text
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
  };
  std::vector<Event> m_events;
};

// The picture's JPEG bytes go to a file of their own beside the FO file, which the graphic names;
// a picture file that cannot be written leaves nothing.
void WritePicture(CXMLSaxWriter& out, const std::u16string& folder, const IDOMImage& image) {
  if (image.GetPDFXObject() || !image.GetImageData() || image.GetImageDataLength() <= 0) return;
  const std::u16string name =
      WriteExternalGraphic(folder, image.GetImageData(), static_cast<std::size_t>(image.GetImageDataLength()));
  if (name.empty()) return;
  Attributes graphic;
  graphic.Text(u"src", (u"file:" + name).c_str());
  // The picture fills its box rather than taking the size its pixels would give it.
  graphic.Millimetres(u"content-width", Width(image)).Millimetres(u"content-height", Height(image));
  Empty(out, u"fo:external-graphic", graphic);
}

// The sides of a frame that have a width, each with its own, and its background.
void AddFrame(Attributes& attributes, const IDOMRectangle& frame) {
  const IDOMBorder& border = *frame.GetBorderWidths();
  const struct {
    const char16_t* width;
    const char16_t* style;
    float value;
  } sides[] = {{u"border-top-width", u"border-top-style", border.GetUpperBorderWidth()},
               {u"border-bottom-width", u"border-bottom-style", border.GetLowerBorderWidth()},
               {u"border-left-width", u"border-left-style", border.GetLeftBorderWidth()},
               {u"border-right-width", u"border-right-style", border.GetRightBorderWidth()}};
  for (const auto& side : sides) {
    if (!(side.value > 0)) continue;
    attributes.Number(side.width, side.value, u"pt").Text(side.style, u"solid");
  }
  if (const DOMColor* background = frame.GetBackgroundColor()) {
    char16_t colour[8];
    const float parts[] = {background->GetRed(), background->GetGreen(), background->GetBlue()};
    colour[0] = u'#';
    for (int i = 0; i < 3; ++i) {
      const int value = static_cast<int>(std::lround(std::clamp(parts[i], 0.0F, 1.0F) * 255));
      colour[1 + 2 * i] = u"0123456789abcdef"[value / 16];
      colour[2 + 2 * i] = u"0123456789abcdef"[value % 16];
    }
    colour[7] = 0;
    attributes.Text(u"background-color", colour);
  }
}

// The head and foot lines as absolutely placed block containers of one static content each.
class StaticContents {
 public:
  StaticContents(CXMLSaxWriter& out, const LayoutRect& body, std::u16string folder, const CHCFLayouter* layouter,
                 bool before, float footTop)
      : m_out(out),
        m_body(body),
        m_folder(std::move(folder)),
        m_layouter(layouter),
        m_before(before),
        m_footTop(footTop) {}

  // Where the next element without a place of its own goes in its container (points): the
  // container's left edge, and below what came before it.
  struct Flow {
    float x;
    float top;
  };
  // `owner` (may be null) carries relations of its own that follow the elements.
  void Write(const std::vector<IDOMGraphicalElement*>& elements, const IDOMGraphicalElement* owner, bool nested,
             Flow* flow = nullptr) {
    const bool retrieve = !nested;
    const bool opens = !nested && (!elements.empty() || retrieve);
    if (opens) {
      Attributes region;
      region.Text(u"flow-name", m_before ? u"xsl-region-before" : u"xsl-region-after");
      m_out.StartElement(u"fo:static-content", region.Array());
      m_written = false;
    }
    if (retrieve) RetrieveGroup();
    for (IDOMGraphicalElement* element : elements) {
      // An element reached twice (listed and related) is written once.
      if (!element || !m_done.insert(element).second) continue;
      WriteElement(*element, flow);
      WriteRelations(*element);
    }
    if (owner) WriteRelations(*owner);
    if (opens) {
      // A static content holds at least one block.
      if (!m_written) {
        m_out.StartElement(u"fo:block", nullptr);
        m_out.EndElement();
      }
      m_out.EndElement();
    }
  }

 private:
  void WriteElement(IDOMGraphicalElement& element, Flow* flow) {
    const bool placed = !element.GetPosition().IsNull() || !flow;
    const float x = placed ? Left(element) : flow->x;
    const float h = Height(element);
    if (auto* container = dynamic_cast<IDOMContainer*>(&element)) {
      Flow inner{x, placed ? Y(element) : flow->top};
      if (!placed) flow->top -= h;
      // Its own relations follow it where it is listed.
      Write(Children(*container), nullptr, true, &inner);
      return;
    }
    if (dynamic_cast<IDOMRectangle*>(&element) || dynamic_cast<IDOMLine*>(&element)) {
      const float upper = placed ? Y(element) : flow->top;
      if (!placed) flow->top -= h;
      WriteShape(element, x, upper);
      return;
    }
    auto* text = dynamic_cast<IDOMText*>(&element);
    auto* image = dynamic_cast<IDOMImage*>(&element);
    auto* variable = dynamic_cast<IDOMVariableElement*>(&element);
    if (!text && !image && !variable) return;
    // A text stands on its base line and a picture on its lower edge; a variable element is
    // placed by its upper edge.
    const float upper = !placed ? flow->top : variable ? Y(element) : Y(element) + h;
    if (!placed) flow->top -= h;
    const float top = m_before ? m_body.GetULY() - PDFToMM(upper) : PDFToMM(m_footTop - upper);
    Attributes box;
    box.Millimetres(u"height", h)
        .Millimetres(u"width", Width(element))
        .Number(u"top", top, u"mm")
        .Number(u"left", PDFToMM(x) - m_body.GetULX(), u"mm")
        .Text(u"position", u"absolute");
    m_out.StartElement(u"fo:block-container", box.Array());
    m_written = true;
    Attributes block;
    if (text) AddFont(block, FontOf(*text));
    if (variable && variable->GetParagraphDescription()) AddFont(block, FontOf(*variable->GetParagraphDescription()));
    m_out.StartElement(u"fo:block", block.Array());
    if (text && text->GetTextLength() > 0) m_out.Characters(text->GetText());
    if (image) WritePicture(m_out, m_folder, *image);
    if (variable) WriteVariable(*variable);
    m_out.EndElement();
    m_out.EndElement();
  }


  // The group the flow marked for the page, where the layouter puts it: a box over the whole body
  // whose content sits at its upper edge (the header group the page began with) or at its lower
  // edge (the footer group last begun on the page).
  void RetrieveGroup() {
    const float height = m_body.GetULY() - m_body.GetLRY();
    Attributes box;
    box.Number(u"top", m_before ? 0 : -height, u"mm")
        .Number(u"left", 0, u"mm")
        .Number(u"width", m_body.GetLRX() - m_body.GetULX(), u"mm")
        .Number(u"height", height, u"mm")
        .Text(u"position", u"absolute")
        .Text(u"display-align", m_before ? u"before" : u"after");
    m_out.StartElement(u"fo:block-container", box.Array());
    m_out.StartElement(u"fo:block", nullptr);
    Attributes marker;
    marker.Text(u"retrieve-class-name", m_before ? kHeaderGroupMarker : kFooterGroupMarker)
        .Text(u"retrieve-position", m_before ? u"first-including-carryover" : u"last-starting-within-page")
        .Text(u"retrieve-boundary", u"page-sequence");
    Empty(m_out, u"fo:retrieve-marker", marker);
    m_out.EndElement();
    m_out.EndElement();
    m_written = true;
  }

  // A frame or a rule hangs down from its position: a box with the frame's sides, or with one side
  // as thick as the rule along its longer extent.
  void WriteShape(const IDOMGraphicalElement& element, float x, float upper) {
    const auto* frame = dynamic_cast<const IDOMRectangle*>(&element);
    const auto* line = dynamic_cast<const IDOMLine*>(&element);
    if (line && !(line->GetLineWidth() > 0)) return;
    const bool across = Width(element) >= Height(element);
    const float top = m_before ? m_body.GetULY() - PDFToMM(upper) : PDFToMM(m_footTop - upper);
    Attributes box;
    box.Number(u"top", top, u"mm")
        .Number(u"left", PDFToMM(x) - m_body.GetULX(), u"mm")
        // The rule's thickness is its border's, not the box's.
        .Millimetres(u"width", line && !across ? 0 : Width(element))
        .Millimetres(u"height", line && across ? 0 : Height(element))
        .Text(u"position", u"absolute");
    if (frame) {
      AddFrame(box, *frame);
    } else {
      box.Number(across ? u"border-top-width" : u"border-left-width", line->GetLineWidth(), u"pt")
          .Text(across ? u"border-top-style" : u"border-left-style", u"solid");
    }
    m_out.StartElement(u"fo:block-container", box.Array());
    m_written = true;
    // A block container holds at least one block.
    m_out.StartElement(u"fo:block", nullptr);
    m_out.EndElement();
    m_out.EndElement();
  }

  void WriteVariable(const IDOMVariableElement& variable) {
    const std::u16string key = variable.GetKey();
    if (key == u"Layout.PageNr") {
      m_out.StartElement(u"fo:page-number", nullptr);
      m_out.EndElement();
    } else if (key == u"Layout.TotalPageNr") {
      Attributes citation;
      citation.Text(u"ref-id", kDocumentEnd);
      Empty(m_out, u"fo:page-number-citation", citation);
    } else if (key == u"Layout.CurrentDate" || key == u"Layout.PrintingDate" || key == u"Layout.CurrentTime") {
      const std::u16string text = m_layouter ? m_layouter->FormatClock(key == u"Layout.CurrentTime" ? L"%X" : L"%x")
                                             : std::u16string();
      if (!text.empty()) m_out.Characters(text.c_str());
    }
  }

  // A target of a relation is written where it stands, as part of the same static content.
  void WriteRelations(const IDOMGraphicalElement& element) {
    for (int r = 0; r < element.GetRelationCount(); ++r) {
      const IDOMRelation* relation = element.GetRelationAt(r);
      IDOMGraphicalElement* target = relation ? relation->GetRelationObject() : nullptr;
      if (target) Write({target}, nullptr, true);
    }
  }

  static std::vector<IDOMGraphicalElement*> Children(const IDOMContainer& container) {
    std::vector<IDOMGraphicalElement*> children;
    children.reserve(static_cast<std::size_t>(container.GetCount()));
    for (int i = 0; i < container.GetCount(); ++i) children.push_back(container.GetElementAt(i));
    return children;
  }

  CXMLSaxWriter& m_out;
  LayoutRect m_body;
  std::u16string m_folder;
  const CHCFLayouter* m_layouter;
  bool m_before;
  float m_footTop;
  bool m_written = false;
  std::set<const IDOMGraphicalElement*> m_done;
};

// The layout's reference rectangle of the body: the normal page's border, or the even page's
// when the layout has no normal page; the whole A4 paper without either.
LayoutRect BodyRect(const CReportLayout* layout) {
  const CLayoutPage* page = layout ? layout->GetNormalPage() : nullptr;
  if ((!page || !page->GetBorderRect()) && layout) page = layout->GetEvenPage();
  if (page && page->GetBorderRect()) return *page->GetBorderRect();
  return LayoutRect(0, 297, 210, 0);
}

// The first template text of the cell decides its alignment.
const char16_t* CellAlignment(const CTableCell& cell) {
  for (int i = 0; i < cell.GetCellElementCount(); ++i)
    if (const auto* text = dynamic_cast<const CText*>(cell.GetCellElementAt(i))) {
      if (text->GetOrientation() == DOM_RIGHT) return u"right";
      if (text->GetOrientation() == DOM_CENTERED) return u"center";
      return nullptr;
    }
  return nullptr;
}

}  // namespace

// ---- the document around the body ------------------------------------------------------------------

void CReportGenerator::SetFOWriter(std::unique_ptr<CXMLSaxWriter> writer) {
  m_pFOWriter = std::move(writer);
  m_foTable = FOTable();
}

void CReportGenerator::StartFOOutput() {
  if (!m_bFOMode || m_pFOWriter) return;
  m_strFOFilename = OutputFileName(u".FO");
  auto writer = std::make_unique<CXMLSaxWriter>();
  writer->StartDocument(m_strFOFilename.c_str(), true);
  m_pFOWriter = std::move(writer);
  m_foTable = FOTable();
  CXMLSaxWriter& out = *m_pFOWriter;
  Attributes namespaces;
  namespaces.Text(u"xmlns:fo", kFONamespace);
  out.StartElement(u"fo:root", namespaces.Array());

  // The zones are laid out on a page model of the layout as for a PDF; its pages live only until
  // their zone is written.
  BuildPageModel(false);
  CGlobalFontHandler* fonts = m_pReportDocument ? m_pReportDocument->GetFontHandler() : nullptr;
  m_pParagraphDescription = std::make_unique<CParagraphDescription>();
  m_pParagraphDescription->SetFontHandler(fonts);
  m_pDocument->SetFontHandler(fonts);
  CreateLayoutContents();
  m_pLayouter->AddAllLayoutContents();

  // The page master waits for the end, when the room of the tallest header and footer group is
  // known: the body is recorded until then. The head and foot lines are taken now, before the
  // zones' pages could get them.
  const CReportLayout* layout = m_pRootElement ? m_pRootElement->GetReportLayout() : nullptr;
  m_pFOFile = std::move(m_pFOWriter);
  m_fFOHeaderRoom = m_fFOFooterRoom = 0;
  m_bFOHeaderBlockOpen = false;
  m_pFOWriter = std::make_unique<RecordingWriter>();
  TransmitFOLayoutElements();
  m_pFOStaticContents = std::move(m_pFOWriter);
  m_pFOWriter = std::make_unique<RecordingWriter>();
  m_pDocument->DestroyAllPages();
  // The static contents carry the head and foot lines: the pages a zone reaches get none, so that
  // only the zone's own elements go into the body.
  const int slot = m_pLayouter->GetCurrentPageIndex();
  for (int i = 0; layout && i < layout->GetPageCount(); ++i) {
    m_pLayouter->SetCurrentPageIndex(i);
    m_pLayouter->SetHeadLine(nullptr, true);
    m_pLayouter->SetFootLine(nullptr, true);
  }
  m_pLayouter->SetCurrentPageIndex(slot);
}

void CReportGenerator::OpenFOBody() {
  if (!m_pFOWriter || !m_pFOFile || !m_pFOStaticContents) return;
  std::unique_ptr<CXMLSaxWriter> body = std::move(m_pFOWriter);
  m_pFOWriter = std::move(m_pFOFile);
  CXMLSaxWriter& out = *m_pFOWriter;
  const CReportLayout* layout = m_pRootElement ? m_pRootElement->GetReportLayout() : nullptr;
  const CLayoutPage* page = layout ? (layout->GetEvenOddPagesIndependent() ? layout->GetEvenPage() : layout->GetNormalPage())
                                   : nullptr;
  const LayoutRect a4(0, 297, 210, 0);
  const LayoutRect& paper = page && page->GetPaperRect() ? *page->GetPaperRect() : a4;
  const LayoutRect& border = page && page->GetBorderRect() ? *page->GetBorderRect() : paper;
  const float height = paper.GetULY();
  const float width = paper.GetLRX();
  out.StartElement(u"fo:layout-master-set", nullptr);
  Attributes master;
  master.Text(u"master-name", u"simple")
      .Number(u"page-height", height, u"mm")
      .Number(u"page-width", width, u"mm")
      .Number(u"margin-top", height - border.GetULY(), u"mm")
      .Number(u"margin-bottom", border.GetLRY(), u"mm")
      .Number(u"margin-left", border.GetULX(), u"mm")
      .Number(u"margin-right", width - border.GetLRX(), u"mm");
  out.StartElement(u"fo:simple-page-master", master.Array());
  // The body keeps clear of the tallest header and footer group, which the head and foot regions show.
  Attributes region;
  if (m_fFOHeaderRoom > 0)
    region.Millimetres(u"margin-top", m_fFOHeaderRoom);
  else
    region.Text(u"margin-top", u"0cm");
  if (m_fFOFooterRoom > 0)
    region.Millimetres(u"margin-bottom", m_fFOFooterRoom);
  else
    region.Text(u"margin-bottom", u"0cm");
  Empty(out, u"fo:region-body", region);
  Attributes before;
  before.Text(u"extent", u"0cm");
  Empty(out, u"fo:region-before", before);
  Attributes after;
  after.Text(u"extent", u"0cm");
  Empty(out, u"fo:region-after", after);
  out.EndElement();
  out.EndElement();

  Attributes sequence;
  sequence.Text(u"master-reference", u"simple");
  out.StartElement(u"fo:page-sequence", sequence.Array());
  static_cast<RecordingWriter&>(*m_pFOStaticContents).Replay(out);
  m_pFOStaticContents.reset();
  Attributes flow;
  flow.Text(u"flow-name", u"xsl-region-body");
  out.StartElement(u"fo:flow", flow.Array());
  static_cast<RecordingWriter&>(*body).Replay(out);
}

void CReportGenerator::EndFOOutput() {
  if (!m_pFOWriter) return;
  // A table a zone left open ends before the closing block, as does a header group's block.
  WriteFORow({}, nullptr, {});
  if (m_bFOHeaderBlockOpen) m_pFOWriter->EndElement();
  m_bFOHeaderBlockOpen = false;
  Attributes end;
  end.Text(u"id", kDocumentEnd);
  m_pFOWriter->StartElement(u"fo:block", end.Array());
  m_pFOWriter->EndElement();
  OpenFOBody();
  CXMLSaxWriter& out = *m_pFOWriter;
  // The body flow, the page sequence, the root.
  for (int i = 0; i < 3; ++i) out.EndElement();
  out.EndDocument();
  m_pFOWriter.reset();
}

// ---- head and foot lines ----------------------------------------------------------------------------

void CReportGenerator::TransmitFOLayoutElements() {
  if (!m_pLayouter || !m_pFOWriter) return;
  const CReportLayout* layout = m_pRootElement ? m_pRootElement->GetReportLayout() : nullptr;
  // The head and foot regions also carry the header and footer groups, with or without a head or
  // foot line.
  auto* head = dynamic_cast<IDOMContainer*>(m_pLayouter->GetHeadLine());
  std::vector<IDOMGraphicalElement*> top;
  for (int i = 0; head && i < head->GetCount(); ++i) top.push_back(head->GetElementAt(i));
  StaticContents(*m_pFOWriter, BodyRect(layout), m_strOutputPath, m_pLayouter.get(), true, 0).Write(top, head, false);
  auto* foot = dynamic_cast<IDOMContainer*>(m_pLayouter->GetFootLine());
  std::vector<IDOMGraphicalElement*> sorted;
  for (int i = 0; foot && i < foot->GetCount(); ++i) InsertFORowElement(foot->GetElementAt(i), sorted);
  const float footTop = sorted.empty() ? 0 : Y(*sorted.front());
  StaticContents(*m_pFOWriter, BodyRect(layout), m_strOutputPath, m_pLayouter.get(), false, footTop)
      .Write(sorted, foot, false);
}

void CReportGenerator::HandleFOLayoutElements(const IDOMContainer* container, bool before, bool after, bool nested,
                                              float footTop) {
  if (!container || !m_pFOWriter || before == after) return;
  std::vector<IDOMGraphicalElement*> elements;
  for (int i = 0; i < container->GetCount(); ++i) elements.push_back(container->GetElementAt(i));
  const CReportLayout* layout = m_pRootElement ? m_pRootElement->GetReportLayout() : nullptr;
  StaticContents(*m_pFOWriter, BodyRect(layout), m_strOutputPath, m_pLayouter.get(), before, footTop)
      .Write(elements, container, nested);
}

// ---- the zones --------------------------------------------------------------------------------------

void CReportGenerator::HandleFOZone(const std::vector<CTableCell*>& cells) {
  if (!m_pDocument) return;
  if (m_pFOWriter) {
    // A zone that ran over a page end is written page by page.
    for (int p = 0; p < m_pDocument->GetPagesCount(); ++p) {
      IDOMPage* page = m_pDocument->GetPage(p);
      if (const IDOMContainer* container = page ? page->GetContainer() : nullptr) WriteFORows(*container, cells);
    }
  }
  m_pDocument->DestroyAllPages();
}

void CReportGenerator::WriteFORows(const IDOMContainer& container, const std::vector<CTableCell*>& cells) {
  std::vector<IDOMGraphicalElement*> list;
  list.reserve(static_cast<std::size_t>(container.GetCount()));
  for (int i = 0; i < container.GetCount(); ++i) InsertFORowElement(container.GetElementAt(i), list);
  std::vector<IDOMGraphicalElement*> row;
  for (IDOMGraphicalElement* element : list) {
    if (!row.empty() && !IsInSameRow(row.front(), element)) {
      WriteFORow(row, element, cells);
      row.clear();
    }
    row.push_back(element);
  }
  if (!row.empty()) WriteFORow(row, nullptr, cells);
}

void CReportGenerator::WriteFOZoneGroup(const std::vector<std::u16string>& names, bool isHeader) {
  CHCFLayouter* layouter = ActiveLayouter();
  if (!m_pFOWriter || !layouter) return;
  CXMLSaxWriter& out = *m_pFOWriter;
  // A table the body left open ends before the marker, as does the block of the header group before.
  WriteFORow({}, nullptr, {});
  if (isHeader && m_bFOHeaderBlockOpen) out.EndElement();
  const IDOMContainer* area = isHeader ? layouter->GetZoneHeader() : layouter->GetZoneFooter();
  const CMinMaxIdentifier* extent = isHeader ? layouter->GetZoneHeaderExtent() : layouter->GetZoneFooterExtent();
  if (area && extent && area->GetCount() > 0) {
    float& room = isHeader ? m_fFOHeaderRoom : m_fFOFooterRoom;
    room = std::max(room, extent->GetHeight());
  }
  std::vector<CTableCell*> cells;
  for (const std::u16string& name : names)
    if (const CReportZone* zone = FindReportZone(name.c_str())) {
      const std::vector<CTableCell*> own = TableCellsOf(*zone);
      cells.insert(cells.end(), own.begin(), own.end());
    }
  // The group rides in a marker of the flow; the foot region shows the last one begun on a page,
  // the head region the first one on it, counting the block of the header group carried over.
  Attributes marker;
  marker.Text(u"marker-class-name", isHeader ? kHeaderGroupMarker : kFooterGroupMarker);
  out.StartElement(u"fo:block", nullptr);
  out.StartElement(u"fo:marker", marker.Array());
  // The group's elements lie relative to their area; put on a page, they stand where a PDF shows them.
  if (m_pDocument) {
    m_pDocument->DestroyAllPages();
    if (isHeader)
      layouter->AddHeaderToModel();
    else
      layouter->AddFooterToModel();
    for (int p = 0; p < m_pDocument->GetPagesCount(); ++p)
      if (IDOMPage* page = m_pDocument->GetPage(p); page && page->GetContainer())
        WriteFORows(*page->GetContainer(), cells);
    m_pDocument->DestroyAllPages();
  }
  WriteFORow({}, nullptr, {});
  out.EndElement();
  // The header group's block stays open around the body that follows.
  if (isHeader)
    m_bFOHeaderBlockOpen = true;
  else
    out.EndElement();
}

void CReportGenerator::InsertFORowElement(IDOMGraphicalElement* element, std::vector<IDOMGraphicalElement*>& list) {
  if (!element) return;
  // Lower means a lower upper edge: a rectangle's position is its upper edge, a text's its base line.
  const float upper = VerticalExtent(*element).second;
  for (auto at = list.begin(); at != list.end(); ++at) {
    const bool sameRow = IsInSameRow(element, *at);
    if ((sameRow && Left(**at) > Left(*element)) || (!sameRow && VerticalExtent(**at).second < upper)) {
      list.insert(at, element);
      return;
    }
  }
  list.push_back(element);
}

bool CReportGenerator::IsInSameRow(const IDOMGraphicalElement* a, const IDOMGraphicalElement* b) {
  if (!a || !b) return false;
  const auto [aLow, aHigh] = VerticalExtent(*a);
  const auto [bLow, bHigh] = VerticalExtent(*b);
  // Touching is no overlap.
  if (aHigh <= bLow || bHigh <= aLow) return false;
  return (dynamic_cast<const IDOMLine*>(a) != nullptr) == (dynamic_cast<const IDOMLine*>(b) != nullptr);
}

void CReportGenerator::WriteFORow(const std::vector<IDOMGraphicalElement*>& row,
                                  const IDOMGraphicalElement* nextRowFirst, const std::vector<CTableCell*>& cells) {
  if (!m_pFOWriter) return;
  CXMLSaxWriter& out = *m_pFOWriter;
  const auto closeTable = [&] {
    for (; m_foTable.depth > 0; --m_foTable.depth) {
      // A cell holds at least one block.
      if (m_foTable.depth == 4 && !m_foTable.cellFilled) {
        out.StartElement(u"fo:block", nullptr);
        out.EndElement();
      }
      out.EndElement();
    }
    m_foTable = FOTable();
  };
  // A table goes on only with the cells of its later rows.
  const auto goesOnWithTable = [&](const IDOMGraphicalElement* element) {
    const auto* frame = dynamic_cast<const IDOMRectangle*>(element);
    return frame && m_foTable.depth > 0 && frame->GetTableID() == m_foTable.table &&
           frame->GetRowIndex() > m_foTable.row &&
           FindTableCell(cells, frame->GetTableID(), frame->GetRowIndex(), frame->GetColIndex());
  };
  if (row.empty() || !goesOnWithTable(row.front())) closeTable();
  if (row.empty()) return;

  const float startX = m_foRowLeft ? *m_foRowLeft : m_pLayouter ? m_pLayouter->GetStartingPos().GetWidth() : 0;
  const IDOMGraphicalElement* first = row.front();
  const auto* firstText = dynamic_cast<const IDOMText*>(first);
  const float below = nextRowFirst ? (Y(*first) - Height(*first)) - Y(*nextRowFirst) : 0;

  // A frame that is no table cell's holds the rest of its row, which lies inside it.
  if (const auto* frame = dynamic_cast<const IDOMRectangle*>(first);
      frame && !FindTableCell(cells, frame->GetTableID(), frame->GetRowIndex(), frame->GetColIndex())) {
    float inset = Y(*frame);
    for (std::size_t i = 1; i < row.size(); ++i) inset = std::min(inset, Y(*frame) - VerticalExtent(*row[i]).second);
    inset = std::max(0.0F, row.size() > 1 ? inset : 0.0F);
    Attributes box;
    box.Millimetres(u"width", Width(*frame))
        .Millimetres(u"height", Height(*frame) - inset)
        .Millimetres(u"margin-left", Left(*frame) - startX);
    if (inset > 0) box.Millimetres(u"padding-top", inset);
    if (below > 0) box.Millimetres(u"space-after.optimum", below);
    AddFrame(box, *frame);
    out.StartElement(u"fo:block-container", box.Array());
    // The indents of the frame's own place are not its content's.
    Attributes inner;
    inner.Text(u"start-indent", u"0mm").Text(u"end-indent", u"0mm");
    out.StartElement(u"fo:block", inner.Array());
    const std::vector<IDOMGraphicalElement*> inside(row.begin() + 1, row.end());
    if (!inside.empty()) {
      const std::optional<float> outer = m_foRowLeft;
      m_foRowLeft = Left(*frame) + frame->GetBorderWidths()->GetLeftBorderWidth();
      WriteFORow(inside, nullptr, cells);
      m_foRowLeft = outer;
    }
    out.EndElement();
    out.EndElement();
    return;
  }
  bool blockOpen = false;
  const auto openBlock = [&](const IDOMText* fontOf) {
    Attributes block;
    if (fontOf) AddFont(block, FontOf(*fontOf));
    if (below > 0) block.Millimetres(u"space-after.optimum", below);
    out.StartElement(u"fo:block", block.Array());
    blockOpen = true;
  };
  if (firstText)
    openBlock(firstText);
  else if (dynamic_cast<const IDOMLine*>(first))
    openBlock(nullptr);

  // The leader's length alone carries the gap: a formatter keeps to the standard's properties.
  const auto gapLeader = [&](float gap) {
    const double length = RoundDown(PDFToMM(gap));
    if (length <= 0) return;
    Attributes leader;
    leader.Text(u"leader-pattern", u"space").Tenths(u"leader-length", length);
    Empty(out, u"fo:leader", leader);
  };
  const auto insideCell = [&](const IDOMGraphicalElement& element) {
    const DOMRect& cell = m_foTable.cell;
    const auto [low, high] = VerticalExtent(element);
    return Left(element) >= cell.GetULX() - kCellTolerance &&
           Left(element) + Width(element) <= cell.GetLRX() + kCellTolerance && low >= cell.GetLRY() - kCellTolerance &&
           high <= cell.GetULY() + kCellTolerance;
  };

  const IDOMGraphicalElement* previous = nullptr;
  for (const IDOMGraphicalElement* element : row) {
    if (const auto* text = dynamic_cast<const IDOMText*>(element)) {
      if (m_foTable.depth > 0 && !insideCell(*text)) closeTable();
      if (m_foTable.depth == 4) {
        Attributes block;
        AddFont(block, FontOf(*text));
        out.StartElement(u"fo:block", block.Array());
        out.Characters(text->GetText());
        out.EndElement();
        m_foTable.cellFilled = true;
      } else {
        // Texts after a table or a picture still need a block around them.
        if (!blockOpen) openBlock(text);
        if (element != first || Left(*text) > startX) {
          float gap = 0;
          if (element == first)
            gap = Left(*text) - startX;
          else if (dynamic_cast<const IDOMText*>(previous))
            gap = Left(*text) - (Left(*previous) + Width(*previous));
          gapLeader(gap);
        }
        Attributes changed;
        if (element != first && firstText) {
          if (text->GetFontSize() != firstText->GetFontSize()) changed.Number(u"font-size", text->GetFontSize(), u"pt");
          if (std::u16string_view(text->GetFontName()) != firstText->GetFontName())
            changed.Text(u"font-family", text->GetFontName());
          if (text->GetItalic() != firstText->GetItalic())
            changed.Text(u"font-style", text->GetItalic() ? u"italic" : u"normal");
          if (text->GetBold() != firstText->GetBold()) AddWeight(changed, text->GetBold());
        }
        const bool inlined = !changed.Empty();
        if (inlined) out.StartElement(u"fo:inline", changed.Array());
        out.Characters(text->GetText());
        if (inlined) out.EndElement();
      }
    } else if (const auto* image = dynamic_cast<const IDOMImage*>(element)) {
      if (m_foTable.depth > 0 && !insideCell(*image)) closeTable();
      if (m_foTable.depth == 4) {
        out.StartElement(u"fo:block", nullptr);
        WritePicture(out, m_strOutputPath, *image);
        out.EndElement();
        m_foTable.cellFilled = true;
      } else {
        if (!blockOpen) openBlock(nullptr);
        if (element != first || Left(*image) > startX) {
          const float gap = element == first || !previous ? Left(*image) - startX
                                                          : Left(*image) - (Left(*previous) + Width(*previous));
          gapLeader(gap);
        }
        WritePicture(out, m_strOutputPath, *image);
      }
    } else if (const auto* line = dynamic_cast<const IDOMLine*>(element)) {
      if (m_foTable.depth > 0) closeTable();
      if (!blockOpen) openBlock(nullptr);
      if (element != first || Left(*line) > startX) {
        const float gap =
            element == first ? Left(*line) - startX : Left(*line) - (Left(*previous) + Width(*previous));
        gapLeader(gap);
      }
      Attributes rule;
      rule.Text(u"leader-pattern", u"rule")
          .Number(u"rule-thickness", line->GetLineWidth(), u"pt")
          .Millimetres(u"leader-length", Width(*line));
      Empty(out, u"fo:leader", rule);
    } else if (const auto* frame = dynamic_cast<const IDOMRectangle*>(element)) {
      const CTableCell* cell = FindTableCell(cells, frame->GetTableID(), frame->GetRowIndex(), frame->GetColIndex());
      if (!cell) {
        previous = element;
        continue;
      }
      const int table = frame->GetTableID();
      const bool origin = frame->GetRowIndex() == 0 && frame->GetColIndex() == 0;
      if (m_foTable.depth > 0 && (origin || table != m_foTable.table)) closeTable();
      if (m_foTable.depth == 0) {
        std::vector<float> widths;
        for (const CTableCell* member : cells) {
          if (!member || member->GetTableID() != table || member->GetRowIndex() != 0) continue;
          const DOMDimension* size = FindTableCellDimension(member, false, false);
          widths.push_back(size ? size->GetWidth() : MMToPDF(member->GetWidth()));
        }
        float total = 0;
        for (float width : widths) total += width;
        Attributes start;
        start.Millimetres(u"width", total)
            .Text(u"table-layout", u"fixed")
            .Text(u"border-style", u"solid")
            .Text(u"border-width", u"1pt");
        out.StartElement(u"fo:table", start.Array());
        for (float width : widths) {
          Attributes column;
          column.Millimetres(u"column-width", width).Text(u"border-style", u"solid").Text(u"border-width", u"1pt");
          Empty(out, u"fo:table-column", column);
        }
        out.StartElement(u"fo:table-body", nullptr);
        m_foTable.depth = 2;
        m_foTable.table = table;
        m_foTable.inRowBlock = blockOpen;
      }
      if (frame->GetRowIndex() != m_foTable.row) {
        while (m_foTable.depth > 2) {
          if (m_foTable.depth == 4 && !m_foTable.cellFilled) {
            out.StartElement(u"fo:block", nullptr);
            out.EndElement();
          }
          out.EndElement();
          --m_foTable.depth;
        }
        out.StartElement(u"fo:table-row", nullptr);
        m_foTable.depth = 3;
        m_foTable.row = frame->GetRowIndex();
        m_foTable.column = -1;
      }
      if (frame->GetColIndex() != m_foTable.column) {
        if (m_foTable.depth == 4) {
          if (!m_foTable.cellFilled) {
            out.StartElement(u"fo:block", nullptr);
            out.EndElement();
          }
          out.EndElement();
        }
        Attributes start;
        if (const char16_t* alignment = CellAlignment(*cell)) start.Text(u"text-align", alignment);
        out.StartElement(u"fo:table-cell", start.Array());
        m_foTable.depth = 4;
        m_foTable.column = frame->GetColIndex();
        m_foTable.cellFilled = false;
      }
      m_foTable.cell = DOMRect(Left(*frame), Y(*frame), Left(*frame) + Width(*frame), Y(*frame) - Height(*frame));
    }
    previous = element;
  }

  // A table opened inside the row's block, or one the next row does not go on with, ends here.
  if (m_foTable.depth > 0 && (m_foTable.inRowBlock || !goesOnWithTable(nextRowFirst))) closeTable();
  if (blockOpen) out.EndElement();
}

// ---- helpers ----------------------------------------------------------------------------------------

namespace {

double RoundWithMargin(double value, float margin) {
  const double scaled = value * 10;
  return std::trunc(value >= 0 ? scaled + static_cast<double>(margin) : scaled - static_cast<double>(margin)) / 10;
}

}  // namespace

double CReportGenerator::RoundDown(double value) { return RoundWithMargin(value, 0.2F); }

double CReportGenerator::Round1(double value) { return RoundWithMargin(value, 0.5F); }

bool CReportGenerator::HasBlockFormattingChanged(const CText* text1, const CText* text2) {
  if (!text1 || !text2) return text1 != text2;
  return std::u16string_view(text1->GetFontName()) != text2->GetFontName() ||
         text1->GetFontSize() != text2->GetFontSize() || text1->GetBold() != text2->GetBold() ||
         text1->GetItalic() != text2->GetItalic();
}

void CReportGenerator::WriteFOFontAttributes(const CText* text, const char16_t* content) {
  if (!m_pFOWriter || !text) return;
  Attributes block;
  AddFont(block, FontOf(*text));
  m_pFOWriter->StartElement(u"fo:block", block.Array());
  if (content && *content) m_pFOWriter->Characters(content);
  m_pFOWriter->EndElement();
}

std::vector<CTableCell*> CReportGenerator::TableCellsOf(const CReportZone& zone) {
  std::vector<CTableCell*> cells;
  for (int i = 0; i < zone.GetOrderedElementCount(); ++i)
    if (auto* cell = dynamic_cast<CTableCell*>(zone.GetOrderedElementAt(i))) cells.push_back(cell);
  return cells;
}
