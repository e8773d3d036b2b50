#include "print/generator/fuzz/PrintLayoutFuzzInput.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "print/generator/ReportGenerator.h"
#include "print/pdf/OutputStream.h"
#include "print/report/Geometry.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/Picture.h"
#include "print/report/Placeable.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/report/fonts/FontPool.h"
#include "print/report/fuzz/FuzzInputFile.h"

namespace orvogenerator {
namespace {

// Larger inputs only print more pages of the same.
constexpr std::size_t kMaxLayoutInput = 1u << 16;

void Promise(bool promise) {
  if (!promise) std::abort();
}

// The whole PDF in memory: no byte reaches a disk.
class MemoryFile : public CFileOutputStream {
 public:
  explicit MemoryFile(std::string& bytes) : m_bytes(bytes) {}
  bool open(const char16_t* path) override {
    m_bytes.clear();
    m_open = path && *path;
    return m_open;
  }
  bool close() override {
    m_open = false;
    return true;
  }
  bool flush() override { return m_open; }
  int write(const void* bytes, int length) override {
    if (!m_open || length < 0) return 0;
    m_bytes.append(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
  }
  long tell() override { return m_open ? static_cast<long>(m_bytes.size()) : -1; }
  bool isopen() override { return m_open; }

 private:
  std::string& m_bytes;
  bool m_open = false;
};

class MemoryGenerator : public CReportGenerator {
 public:
  explicit MemoryGenerator(std::string& pdf) : m_pdf(pdf) {}

 protected:
  std::unique_ptr<CFileOutputStream> NewOutputStream() override { return std::make_unique<MemoryFile>(m_pdf); }

 private:
  std::string& m_pdf;
};

void PlaceAt(CPlaceable* element, RelationPoint source, RelationPoint dest, float x, float y, CPlaceable* reference) {
  element->SetPlaceableRelation(CPlaceableRelation::CreatePlRel(source, dest, x, y, reference).release());
}

CBorder* SideWidths(float left, float upper, float right, float lower) {
  auto* border = new CBorder();
  border->SetLeftBorderWidth(left);
  border->SetUpperBorderWidth(upper);
  border->SetRightBorderWidth(right);
  border->SetLowerBorderWidth(lower);
  return border;
}

template <class Element>
Element* Sized(Element* element, float width, float height, float size = 10) {
  element->SetFontName(u"Helvetica");
  element->SetFontSize(size);
  element->SetWidth(width);
  element->SetHeight(height);
  return element;
}

CValueHolder* TemplateValueHolder(const char16_t* key, float width, float size = 10) {
  auto* valueHolder = Sized(new CValueHolder(), width, 5, size);
  valueHolder->SetInternalKey(key);
  return valueHolder;
}

CText* TemplateText(const char16_t* content, float width) {
  auto* text = Sized(new CText(), width, 5);
  text->SetTextContent(content);
  return text;
}

// A4, body from 20 to 190 mm across and 35 to 262 mm up; the head line holds a frame of unequal
// sides and the date, the foot line a rule above "Seite n von m".
CReportLayout* TemplateLayout() {
  auto* layout = new CReportLayout();
  CLayoutPage& page = *layout->GetPageAt(0);
  page.SetPaperRect(new LayoutRect(0, 297, 210, 0));
  page.SetBorderRect(new LayoutRect(20, 262, 190, 35));
  CPlaceable* paper = page.GetPaperObject();
  auto* frame = new CRectangle();
  frame->SetWidth(60);
  frame->SetHeight(15);
  frame->SetBorder(SideWidths(0.5f, 0.5f, 0.5f, 3));
  page.AddLayoutContent(frame);
  PlaceAt(frame, UpperLeft, UpperLeft, -20, 10, paper);
  CValueHolder* date = TemplateValueHolder(u"Layout.CurrentDate", 40);
  page.AddLayoutContent(date);
  PlaceAt(date, UpperRight, UpperRight, 10, 10, paper);
  auto* rule = new CLine();
  rule->SetWidth(170);
  rule->SetHeight(0);
  rule->SetBorder(SideWidths(0.3f, 0, 0, 0));
  page.AddLayoutContent(rule);
  PlaceAt(rule, LowerLeft, LowerLeft, -20, -25, paper);
  CText* seite = TemplateText(u"Seite", 12);
  page.AddLayoutContent(seite);
  PlaceAt(seite, LowerLeft, LowerLeft, -20, -15, paper);
  CValueHolder* number = TemplateValueHolder(u"Layout.PageNr", 8);
  page.AddLayoutContent(number);
  PlaceAt(number, UpperLeft, UpperRight, -1, 0, seite);
  CText* von = TemplateText(u"von", 8);
  page.AddLayoutContent(von);
  PlaceAt(von, UpperLeft, UpperRight, -1, 0, number);
  CValueHolder* total = TemplateValueHolder(u"Layout.TotalPageNr", 8);
  page.AddLayoutContent(total);
  PlaceAt(total, UpperLeft, UpperRight, -1, 0, von);
  return layout;
}

CReportZone* TemplateZone(CReportDocument& document, const char16_t* name) {
  auto* zone = new CReportZone();
  zone->SetInternalReportZoneName(name);
  document.AddReportZone(zone);
  return zone;
}

CTableCell* TemplateCell(CReportZone& zone, int row, int column, CPlaceable* anchor, RelationPoint dest) {
  auto* cell = new CTableCell();
  cell->SetTableID(1);
  cell->SetRowIndex(row);
  cell->SetColIndex(column);
  cell->SetWidth(50);
  cell->SetHeight(6);
  cell->SetBorder(SideWidths(0.3f, 0.3f, 0.3f, 0.3f));
  PlaceAt(cell, UpperLeft, dest, 0, 0, anchor);
  zone.AddTableCell(cell);
  const std::u16string key = u"T.Zelle" + platform::FromUtf8(std::to_string(row) + std::to_string(column));
  CValueHolder* value = TemplateValueHolder(key.c_str(), 40);
  if (column == 1) value->SetOrientation(DOMOrientationRight);
  value->SetTableCell(cell);
  PlaceAt(value, UpperLeft, UpperLeft, 0, 0, cell);
  cell->AddCellElement(value);
  return cell;
}

// The zones the seeds name: "kopf" a bold title; "zeile" number, text (plain or rich, may break
// over pages) and amount with a rule below; "rahmen" a text in a frame of unequal sides; "bild" a
// picture value; "tabelle" two rows of two framed cells; "eintrag" a line of the contents, its
// text under the key of the lines' text and its page number under "E.Seite".
CReportDocument* TemplateDocument() {
  auto* document = new CReportDocument();
  CReportZone* kopf = TemplateZone(*document, u"kopf");
  CValueHolder* title = TemplateValueHolder(u"K.Titel", 170, 12);
  title->SetBold(700);
  kopf->AddValueHolder(title);
  PlaceAt(title, UpperLeft, UpperLeft, 0, 0, nullptr);

  CReportZone* zeile = TemplateZone(*document, u"zeile");
  zeile->SetZoneCanBreak(true);
  zeile->SetPageBreakNrLinesKeep(2);
  CValueHolder* nummer = TemplateValueHolder(u"Z.Nr", 20);
  zeile->AddValueHolder(nummer);
  PlaceAt(nummer, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* text = TemplateValueHolder(u"Z.Text", 90, 9);
  text->SetFontName(u"Times-Roman");
  text->SetItalic(true);
  zeile->AddValueHolder(text);
  PlaceAt(text, UpperLeft, UpperRight, -5, 0, nummer);
  CValueHolder* betrag = TemplateValueHolder(u"Z.Betrag", 40);
  betrag->SetValueHolderType(CValueHolder::Number);
  betrag->SetOrientation(DOMOrientationRight);
  zeile->AddValueHolder(betrag);
  PlaceAt(betrag, UpperLeft, UpperRight, -10, 0, text);
  auto* rule = new CLine();
  rule->SetWidth(170);
  rule->SetHeight(0);
  rule->SetBorder(SideWidths(0.3f, 0, 0, 0));
  zeile->AddLineElement(rule);
  PlaceAt(rule, UpperLeft, LowerLeft, 0, -1, text);

  CReportZone* rahmen = TemplateZone(*document, u"rahmen");
  auto* frame = new CRectangle();
  frame->SetWidth(100);
  frame->SetHeight(20);
  frame->SetBorder(SideWidths(0.5f, 0.5f, 0.5f, 4));
  rahmen->AddRectangleElement(frame);
  PlaceAt(frame, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* inside = TemplateValueHolder(u"R.Text", 90);
  rahmen->AddValueHolder(inside);
  PlaceAt(inside, UpperLeft, UpperLeft, -5, -5, frame);

  CReportZone* bild = TemplateZone(*document, u"bild");
  CValueHolder* picture = TemplateValueHolder(u"B.Bild", 30);
  picture->SetHeight(20);
  picture->SetValueHolderType(CValueHolder::Graphic);
  picture->SetAdjustGraphicToVHSize(true);
  bild->AddValueHolder(picture);
  PlaceAt(picture, UpperLeft, UpperLeft, 0, 0, nullptr);

  CReportZone* tabelle = TemplateZone(*document, u"tabelle");
  CTableCell* first = TemplateCell(*tabelle, 0, 0, nullptr, UpperLeft);
  TemplateCell(*tabelle, 0, 1, first, UpperRight);
  CTableCell* below = TemplateCell(*tabelle, 1, 0, first, LowerLeft);
  TemplateCell(*tabelle, 1, 1, below, UpperRight);

  CReportZone* eintrag = TemplateZone(*document, u"eintrag");
  CValueHolder* entry = TemplateValueHolder(u"Z.Text", 120);
  eintrag->AddValueHolder(entry);
  PlaceAt(entry, UpperLeft, UpperLeft, 0, 0, nullptr);
  CValueHolder* page = TemplateValueHolder(u"E.Seite", 20);
  page->SetOrientation(DOMOrientationRight);
  eintrag->AddValueHolder(page);
  PlaceAt(page, UpperLeft, UpperRight, -10, 0, entry);
  return document;
}

// A whole PDF: header, body, a cross-reference offset that points at the table, the end mark.
bool WholePDF(std::string_view pdf) {
  if (pdf.substr(0, 7) != "%PDF-1." || pdf.size() < 64) return false;
  const std::size_t end = pdf.rfind("%%EOF");
  if (end == std::string_view::npos || pdf.find_first_not_of("\r\n", end + 5) != std::string_view::npos) return false;
  const std::size_t startxref = pdf.rfind("startxref", end);
  if (startxref == std::string_view::npos) return false;
  std::size_t offset = 0;
  std::size_t at = pdf.find_first_of("0123456789", startxref + 9);
  if (at == std::string_view::npos || at >= end) return false;
  for (; at < end && pdf[at] >= '0' && pdf[at] <= '9'; ++at) offset = offset * 10 + static_cast<std::size_t>(pdf[at] - '0');
  return offset < startxref && pdf.substr(offset, 4) == "xref";
}

}  // namespace

void RunPrintLayoutFuzzInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxLayoutInput) return;
  static const bool prepared = [] {
    CPFExceptionHandler::GetInstance().SetExceptionPathName(u"" ORVOREPORT_DATA_DIR);
    // No installed fonts: every run sees the same machine, and the machine's fontconfig set-up
    // (whose parser keeps memory no one points to) is never read. The report library holds a
    // platform layer of its own, so fontconfig itself is given an empty configuration.
    const std::string config = orvoreport::FuzzWorkFolder() + "/fonts.conf";
    static constexpr char kEmpty[] = "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    orvoreport::WriteFuzzFile(config, reinterpret_cast<const uint8_t*>(kEmpty), sizeof kEmpty - 1);
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    // An empty pool of the process: fonts the data names come from the system or not at all.
    CFontPool::GetInstance().SetFontPoolPath(platform::FromUtf8(orvoreport::FuzzWorkFolder()).c_str());
    return true;
  }();
  Promise(prepared);
  const std::u16string& path = orvoreport::WriteFuzzInputFile(data, size);
  // A template of its own for every input, as the facade loads one for every print.
  CReportRootElement root;
  root.SetReportDocument(TemplateDocument());
  root.SetReportLayout(TemplateLayout());
  std::string pdf;
  {
    MemoryGenerator generator(pdf);
    try {
      generator.SetReportRootElement(&root, true, false, false);
      generator.SetLocale(u',', u'.');
      generator.SetOutputPath(platform::FromUtf8(orvoreport::FuzzWorkFolder()).c_str());
      generator.SetOutputFile(u"layout.pdf");
      generator.StartReportWithDataFile(path.c_str(), true);
      generator.EndReport();
      generator.CreateOutput(false, false, false);
    } catch (const CPFException& e) {
      // "IncorrectReportDataFile" and its kin are answers.
      Promise(e.GetErrorNr() != 0);
      return;
    }
  }
  Promise(WholePDF(pdf));
}

}  // namespace orvogenerator
