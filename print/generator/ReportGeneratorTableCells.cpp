// Template tables: the size and state kept per table cell and table for body, header and footer
// zones, texts re-wrapped when they grow wider than a cell whose elements have variable widths,
// right-bound texts joined into one paragraph, and at the end of a zone every cell's row height,
// border, background and frame.
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/ZoneData.h"
#include "print/generator/ZoneWork.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Conversions.h"
#include "print/report/Geometry.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"

namespace {

// Passes the two widths on to the formatter and takes over what it returns. The result is null
// when the formatter makes nothing or something other than a container, so callers test it with
// IsEmpty before use.
std::unique_ptr<IDOMContainer> Wrap(const std::u16string& text, CParagraphDescription* description, float first,
                                    float other) {
  std::unique_ptr<IDOMGraphicalElement> made(
      CParagraphFormatter::CreateWrappingText(text.c_str(), description, first, other));
  auto* container = dynamic_cast<IDOMContainer*>(made.get());
  if (!container) return nullptr;
  // Released only after the cast succeeded; on the null return above, made still owns the object
  // and frees it.
  made.release();
  return std::unique_ptr<IDOMContainer>(container);
}

bool IsEmpty(const std::unique_ptr<IDOMContainer>& container) { return !container || container->GetCount() == 0; }

// Visits only the direct text children, not those in nested containers, and does nothing for a
// null element. The visitor gets a modifiable text even when the element is const.
template <typename Visit>
void ForEachText(const IDOMGraphicalElement* element, Visit visit) {
  const auto* container = dynamic_cast<const IDOMContainer*>(element);
  if (!container) return;
  for (int i = 0; i < container->GetCount(); ++i)
    if (auto* text = dynamic_cast<IDOMText*>(container->GetElementAt(i))) visit(*text);
}

// Puts the template relation back as it was when the re-wrapped text is placed, however the
// placement ends.
class RelationRestore {
 public:
  explicit RelationRestore(CPlaceableRelation* relation) : m_relation(relation) {
    if (relation) m_saved = *relation;
  }
  // A copy would write the saved relation back a second time, at the end of its own scope.
  RelationRestore(const RelationRestore&) = delete;
  RelationRestore& operator=(const RelationRestore&) = delete;
  // m_saved is filled exactly when m_relation is not null, so the one test covers both.
  ~RelationRestore() {
    if (m_relation) *m_relation = *m_saved;
  }

 private:
  CPlaceableRelation* m_relation;
  std::optional<CPlaceableRelation> m_saved;
};

}  // namespace

// Numbers the element and its direct child containers; children of other kinds and deeper levels
// are not touched.
void SetContainerPageNr(unsigned short page, IDOMGraphicalElement& element) {
  element.SetPageNr(page);
  if (auto* container = dynamic_cast<IDOMContainer*>(&element))
    for (int i = 0; i < container->GetCount(); ++i)
      if (auto* child = dynamic_cast<IDOMContainer*>(container->GetElementAt(i))) child->SetPageNr(page);
}

// ---- sizes and identifiers by zone kind ------------------------------------------------------------

std::map<const CTableCell*, std::unique_ptr<DOMDimension>>& CReportGenerator::CellSizes(bool header, bool footer) {
  // The header flag wins if both flags are set; with neither set the body map is used. TableIdents
  // chooses in the same way.
  return header ? m_mapHeaderCellSizes : footer ? m_mapFooterCellSizes : m_mapBodyCellSizes;
}

std::map<int, std::unique_ptr<CTableIdentifier>>& CReportGenerator::TableIdents(bool header, bool footer) {
  return header ? m_mapHeaderTableIdents : footer ? m_mapFooterTableIdents : m_mapBodyTableIdents;
}

// The cast is needed only because CellSizes returns a modifiable map. The lookup uses find, so
// asking for an unknown cell adds no entry and gives null.
const DOMDimension* CReportGenerator::FindTableCellDimension(const CTableCell* cell, bool header, bool footer) const {
  const auto& sizes = const_cast<CReportGenerator*>(this)->CellSizes(header, footer);
  const auto found = sizes.find(cell);
  return found == sizes.end() ? nullptr : found->second.get();
}

DOMDimension* CReportGenerator::FindOrCreateTableCellDimension(const CTableCell* cell, bool header, bool footer) {
  // The index operator inserts an empty pointer for a new cell, which the next line replaces with
  // a zero size. The map keeps ownership; callers get a plain pointer into it.
  std::unique_ptr<DOMDimension>& size = CellSizes(header, footer)[cell];
  if (!size) size = std::make_unique<DOMDimension>(0.0F, 0.0F);
  return size.get();
}

CTableIdentifier* CReportGenerator::FindTableIdentifier(int table, bool header, bool footer) const {
  const auto& identifiers = const_cast<CReportGenerator*>(this)->TableIdents(header, footer);
  const auto found = identifiers.find(table);
  return found == identifiers.end() ? nullptr : found->second.get();
}

CTableIdentifier* CReportGenerator::FindOrCreateTableIdentifier(int table, bool header, bool footer) {
  std::unique_ptr<CTableIdentifier>& identifier = TableIdents(header, footer)[table];
  if (!identifier) identifier = std::make_unique<CTableIdentifier>();
  return identifier.get();
}

CTableCell* CReportGenerator::FindTableCell(const std::vector<CTableCell*>& cells, int table, int row, int column) {
  for (CTableCell* cell : cells)
    if (cell && cell->GetTableID() == table && cell->GetRowIndex() == row && cell->GetColIndex() == column)
      return cell;
  return nullptr;
}

// Tracks the highest row and the highest column within it. For cells (0,0), (0,1), (1,0) the third
// opens a new row, resets the column to -1 and becomes the result. The column test does not
// compare rows, so the cells have to come row by row. Null if the table has no cell in the list.
CTableCell* CReportGenerator::GetLastTableCell(const std::vector<CTableCell*>& cells, int table) {
  CTableCell* last = nullptr;
  int row = -1;
  int column = -1;
  for (CTableCell* cell : cells) {
    if (!cell || cell->GetTableID() != table) continue;
    if (cell->GetRowIndex() > row) {
      last = cell;
      column = -1;
    } else if (cell->GetColIndex() > column) {
      last = cell;
    }
    row = std::max(row, cell->GetRowIndex());
    column = std::max(column, cell->GetColIndex());
  }
  return last;
}

// ---- right-bound texts ---------------------------------------------------------------------------

std::unique_ptr<IDOMGraphicalElement> CReportGenerator::AdjustRightBoundedTableElements(
    const CTableCell* /*cell*/, const IDOMGraphicalElement& container, CPlaceable*& element,
    const std::map<const CPlaceable*, IDOMGraphicalElement*>& elements, float width, IDOMDocument* document) {
  const auto lookup = [&elements](const CPlaceable* placeable) -> IDOMGraphicalElement* {
    const auto found = elements.find(placeable);
    return found == elements.end() ? nullptr : found->second;
  };
  // element is passed by reference and moved along the relation chain below, so on return the
  // caller's pointer names the last element reached. If the element was never placed, it stays
  // unchanged and null is returned.
  IDOMGraphicalElement* placed = lookup(element);
  if (!placed) return nullptr;
  IDOMPage* page = document ? document->GetActivePage() : nullptr;
  IDOMContainer* pageContainer = page ? page->GetContainer() : nullptr;
  int n = pageContainer ? pageContainer->GetCount() : 0;

  CMinMaxIdentifier box;
  std::u16string collected;
  bool finished = false;
  while (dynamic_cast<IDOMContainer*>(placed) && !finished) {
    const CPlaceableRelation* relation = element->GetPlaceableRelation();
    CPlaceable* next = relation ? relation->GetRelationObject() : nullptr;
    // A missing relation object or the table cell itself ends the chain: the current container is
    // still handled, then the loop stops.
    if (!next || dynamic_cast<CTableCell*>(next))
      finished = true;
    else
      element = next;
    // The box gathers the extents of the chain so far, to notice when an element lies on another
    // line; that element's texts stay on the page and are not joined.
    box.AddObject(placed->GetPosition(), placed->GetDirection());
    if (box.LastObjectInNewLine()) break;
    // The bound texts were placed just before: they are the last elements of the page. A text
    // that is not stays as placed and ends the joining, so that nothing prints twice.
    bool joined = true;
    ForEachText(placed, [&](IDOMText& text) {
      if (!joined) return;
      const auto* last = n > 0 ? dynamic_cast<const IDOMText*>(pageContainer->GetElementAt(n - 1)) : nullptr;
      if (!last || std::u16string_view(last->GetText()) != std::u16string_view(text.GetText())) {
        joined = false;
        return;
      }
      collected += u" ";
      // The text is collected before its page element is deleted. n then counts one less, so the
      // next text is compared with the new last element of the page.
      collected += text.GetText();
      (void)pageContainer->DeleteElementAt(--n);
    });
    if (!joined) break;
    if (IDOMGraphicalElement* found = lookup(element)) placed = found;
  }

  // The new text comes first and the collected ones follow. With lines "Total" and "sum" in the
  // container and "EUR" taken from the page, front becomes "Total sum", collected is " EUR", and
  // the paragraph is wrapped from "Total sum EUR".
  std::u16string front;
  ForEachText(&container, [&](IDOMText& text) {
    if (!front.empty() && front.back() != u' ') front += u' ';
    front += text.GetText();
  });
  if (!collected.empty() && collected.front() != u' ') front += u' ';
  const std::u16string joinedText = front + collected;

  CParagraphDescription* description = m_pParagraphDescription.get();
  if (!description) return nullptr;
  // The paragraph description is shared by the whole generator, so word splitting is switched on
  // for this one call and off again right after it.
  description->SetSplitWords(true);
  std::unique_ptr<IDOMContainer> paragraph = Wrap(joinedText, description, width, width);
  description->SetSplitWords(false);
  return paragraph;
}

// ---- a text too wide for its cell --------------------------------------------------------------------

bool CReportGenerator::HandleTableCellParent(ZoneWork& work, CReportZone* zone, IDOMGraphicalElement* pageElement,
                                             CPlaceable* element, const std::u16string* text, bool header,
                                             bool footer, bool trial, bool countLines, bool freeze) {
  CTableCell* cell = element->GetTableCell();
  if (!cell || !cell->HasVariableWidthElements()) return true;
  std::unique_ptr<CMinMaxIdentifier>& box = work.cellBoxes[cell];
  if (!box) box = std::make_unique<CMinMaxIdentifier>();
  // Read before the element is added: this is the width the cell's earlier elements take up, and
  // the first line of the wrapped text has to fit beside it.
  const float previousWidth = box->GetWidth();
  box->AddObject(pageElement->GetPosition(), pageElement->GetDirection());
  // The clean-up below may delete the element a header or footer area took over.
  const unsigned short pageNr = pageElement->GetPageNr();

  const CBorder* border = cell->GetBorder();
  // The usable width is the cell width less the left and right text distances, computed in
  // millimetres and then converted. A cell of 50 mm with 2 mm on both sides leaves 46 mm.
  const float available =
      MMToPDF(cell->GetWidth() - (border ? border->GetLeftTextDistance() + border->GetRightTextDistance() : 0));
  if (available >= box->GetWidth()) return true;
  CParagraphDescription* description = m_pParagraphDescription.get();
  // Only a plain text can be wrapped anew; anything else runs over the cell as placed.
  if (!text || text->empty() || !description) return true;

  description->SetEnlargeWidth(false);
  description->SetSplitWords(true);
  bool fullWidth = false;
  // First try: continue on the line already begun. With 100 available and 70 in use, the first
  // line gets 30 and the following ones 100.
  std::unique_ptr<IDOMContainer> wrapped = Wrap(*text, description, available - previousWidth, available);
  if (IsEmpty(wrapped)) {
    // Nothing could be made beside the earlier elements, so the text gets the full cell width on
    // every line. The flag later decides whether its relation and offsets must change too.
    fullWidth = true;
    wrapped = Wrap(*text, description, available, available);
    if (IsEmpty(wrapped)) {
      // Last try, without splitting words. Here right-oriented lines are also moved back by the
      // right text distance.
      description->SetSplitWords(false);
      wrapped = Wrap(*text, description, available, available);
      const float right = border ? MMToPDF(border->GetRightTextDistance()) : 0;
      ForEachText(wrapped.get(), [right](IDOMText& line) {
        if (line.GetOrientation() == DOM_RIGHT) line.SetXOffset(line.GetXOffset() - right);
      });
    }
  }
  description->SetEnlargeWidth(false);
  description->SetSplitWords(false);
  // A text that cannot be wrapped into the cell at all stays as first placed rather than vanish.
  if (IsEmpty(wrapped)) return true;

  // From here the wrapped text replaces the first placement. The returns above leave that
  // placement in the box; now its extent has to go, or the cell would count the text twice.
  box->RemoveLastObject();
  CHCFLayouter* layouter = ActiveLayouter();
  if (header) {
    if (layouter) layouter->ResetHeader();
  } else if (footer) {
    if (layouter) layouter->ResetFooter();
  } else if (IDOMDocument* document = ActiveDocument(); document && document->GetActivePage() && !m_bFOMode) {
    IDOMContainer* page = document->GetActivePage()->GetContainer();
    // Removes what was put on the page from index pageElementCount onwards. With a count of 5 and
    // 7 elements on the page, the elements at 5 and 6 go.
    if (work.pageElementCount < page->GetCount())
      (void)page->DeleteElementFromTo(work.pageElementCount, page->GetCount());
  }

  CPlaceableRelation* relation = element->GetPlaceableRelation();
  // Must be created before the relation is changed and live until HandleContainerLayout has used
  // it; leaving the function by either return restores the template.
  const RelationRestore restore(relation);
  CPlaceable* anchor = relation ? relation->GetRelationObject() : nullptr;
  const auto* textElement = dynamic_cast<const CText*>(element);
  const DOMOrientation orientation = textElement ? textElement->GetOrientation() : DOM_LEFT;
  std::unique_ptr<IDOMGraphicalElement> made = std::move(wrapped);
  // Only a full-width text bound to another element, in a cell that already holds something, needs
  // a different relation. One bound to the cell itself keeps its own.
  if (fullWidth && relation && anchor && !dynamic_cast<CTableCell*>(anchor) && previousWidth != 0) {
    if (orientation == DOM_LEFT) {
      // Below what the cell holds so far, from its left edge.
      CRelationPoint source;
      source.SetRelationPoint(UpperLeft);
      CRelationPoint destination;
      destination.SetRelationPoint(LowerLeft);
      relation->SetSourceRelPt(source);
      relation->SetDestRelPt(destination);
      relation->SetRefOffset(CSimplePoint());
    } else if (orientation == DOM_RIGHT) {
      // The call moves anchor to the end of the chain it joined. The relation taken over below is
      // therefore that of the last element reached, and the joined paragraph is placed where that
      // element was bound.
      if (std::unique_ptr<IDOMGraphicalElement> joined = AdjustRightBoundedTableElements(
              anchor->GetTableCell(), *made, anchor, work.containerMap, available, ActiveDocument()))
        made = std::move(joined);
      if (const CPlaceableRelation* own = anchor->GetPlaceableRelation(); own && own->GetRelationObject()) {
        relation->SetSourceRelPt(own->GetSourceRelPt());
        relation->SetDestRelPt(own->GetDestRelPt());
        relation->SetRefOffset(own->GetRefOffset());
        relation->SetRelationObject(own->GetRelationObject());
      }
    }
  }

  auto* container = dynamic_cast<IDOMContainer*>(made.get());
  // The container is as wide as its widest child and as high as all of them together: children of
  // 80 by 12 and 60 by 12 give 80 by 24.
  float width = 0;
  float height = 0;
  for (int i = 0; container && i < container->GetCount(); ++i) {
    const DOMDimension& extent = container->GetElementAt(i)->GetDirection();
    width = std::max(width, extent.GetWidth());
    height += extent.GetHeight();
  }
  made->SetDirection({width, height});
  // Read again because the right-oriented case may have bound the relation to another object.
  const CPlaceable* currentAnchor = relation ? relation->GetRelationObject() : nullptr;
  if (fullWidth && currentAnchor && !dynamic_cast<const CTableCell*>(currentAnchor) && previousWidth != 0) {
    if (const auto found = work.containerMap.find(currentAnchor); found != work.containerMap.end()) {
      // Brings the lines back from the anchor's left edge to that of the cell's content. If the
      // content is 70 wide and the anchor takes the last 30, it starts at 40 and the offset
      // becomes -40.
      const float shift = -(previousWidth - found->second->GetDirection().GetWidth());
      ForEachText(made.get(), [shift](IDOMText& line) { line.SetXOffset(shift); });
    }
  }
  // Has to follow the shift above, which overwrites the offset while this one adjusts it. With 100
  // available and a widest line of 80, each offset is reduced by 20.
  if (orientation == DOM_RIGHT) {
    const float shift = available - width;
    ForEachText(made.get(), [shift](IDOMText& line) { line.SetXOffset(line.GetXOffset() - shift); });
  }

  // The entry still points to the replaced container, which the clean-up may have deleted; the
  // joining and HandleTableCellsBorder read this map.
  work.containerMap.erase(element);
  HandleContainerBorder(made.get(), element, *text);
  made->SetPageNr(pageNr);
  // work takes ownership, so the plain pointer stays usable for the layout and the box below.
  IDOMGraphicalElement* placed = work.Keep(std::move(made));
  if (!HandleContainerLayout(placed, element, zone, work, header, footer, trial, countLines, 0, 0, 0, 0, false) &&
      !header && !footer && trial && !countLines) {
    // A failed layout is reported only for body zones in the trial run. The maps describe
    // placements that no longer hold, so they are cleared and the false result tells the caller.
    ClearMapsOnPageBreak(work, freeze);
    return false;
  }
  // In the trial run the wrapped extent takes the place of the one removed, so the cell's next
  // element sees the right previous width.
  if (trial) box->AddObject(placed->GetPosition(), placed->GetDirection());
  return true;
}

// ---- row heights, borders and frames ---------------------------------------------------------------

void CReportGenerator::HandleTableCellsBorder(ZoneWork& work, bool header, bool footer, bool trial, bool countLines) {
  // Two passes are needed: a row's height is known only after the elements of all its cells have
  // been added. Outside the trial run nothing is added, and the second pass uses the extents the
  // generator's table identifiers already hold.
  for (const CTableCell* cell : work.tableCells) {
    CTableIdentifier* identifier = FindOrCreateTableIdentifier(cell->GetTableID(), header, footer);
    if (!trial) continue;
    for (int i = 0; i < cell->GetCellElementCount(); ++i)
      if (const auto found = work.containerMap.find(cell->GetCellElementAt(i)); found != work.containerMap.end())
        identifier->AddElementToRow(cell->GetRowIndex(), found->second);
  }
  CHCFLayouter* layouter = ActiveLayouter();
  for (const CTableCell* cell : work.tableCells) {
    const auto found = work.containerMap.find(cell);
    auto* container = found == work.containerMap.end() ? nullptr : dynamic_cast<IDOMContainer*>(found->second);
    if (!container) continue;
    const CTableIdentifier* identifier = FindTableIdentifier(cell->GetTableID(), header, footer);
    const CMinMaxIdentifier* row = identifier && cell->GetRowIndex() < identifier->GetRowCount()
                                       ? identifier->GetRowExtentAt(cell->GetRowIndex())
                                       : nullptr;
    const CBorder* border = cell->GetBorder();
    const float upper = border ? border->GetUpperTextDistance() : 0;
    const float lower = border ? border->GetLowerTextDistance() : 0;
    if (row) {
      // Every cell of a row gets the same row height plus its own text distances. A row 40 high
      // with distances of 1 and 2 mm gives 40 plus the converted 3 mm.
      const float height = MMToPDF(upper + lower) + row->GetHeight();
      container->GetDirection().SetHeight(height);
      if (trial) *FindOrCreateTableCellDimension(cell, header, footer) = DOMDimension(MMToPDF(cell->GetWidth()), height);
    }
    // Comes after the height is set, so that the border handling and the frame made below see the
    // final cell size.
    HandleContainerBorder(container, cell, std::u16string());
    if (const CRGBColor* colour = cell->GetBackgroundColor(); colour && !colour->IsDefaultBackgroundColor()) {
      const DOMColor background(colour->GetRed(), colour->GetGreen(), colour->GetBlue());
      container->SetBackgroundColor(&background);
    }
    // Frames are made only in the final run; the trial and line-counting runs just measure.
    if (!trial && !countLines) {
      if (std::unique_ptr<IDOMRectangle> frame = container->CreateBorderRectangle()) {
        if (m_bFOMode) {
          frame->SetTableID(cell->GetTableID());
          frame->SetRowIndex(cell->GetRowIndex());
          frame->SetColIndex(cell->GetColIndex());
        }
        if (header) {
          // Ownership passes to the layouter with release. Without a layouter the frame stays with
          // the unique pointer and is freed.
          if (layouter) layouter->InsertToHeader(frame.release());
        } else if (footer) {
          if (layouter) layouter->AddToFooter(frame.release());
        } else if (IDOMDocument* document = ActiveDocument();
                   document && container->GetPageNr() < document->GetPagesCount()) {
          // Drawn first, below the content of the page.
          document->GetPage(container->GetPageNr())->GetContainer()->InsertElementAt(0, frame.release());
        }
      }
    }
    // The cell in column 0 stands for its row, so the lower distance is fed once per row and not
    // once per cell. This happens in the trial run as well, which keeps its vertical position in
    // step with the final one.
    if (!header && !footer && cell->GetColIndex() == 0 && layouter) layouter->Linefeed(MMToPDF(lower));
  }
  // The list covers one zone; left filled, the next call would handle these cells again.
  work.tableCells.clear();
}
