// The working collections of one zone pass: what the element placement made and met, dropped when
// the pass ends.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/layouter/MinMaxIdentifier.h"

class CPlaceable;
class CTableCell;
class CTocEntry;
class IDOMGraphicalElement;

struct ZoneWork {
  ZoneWork();
  ~ZoneWork();
  ZoneWork(const ZoneWork&) = delete;
  ZoneWork& operator=(const ZoneWork&) = delete;

  // Template element to the page-model element made for it in this pass.
  std::map<const CPlaceable*, IDOMGraphicalElement*> containerMap;
  // Page-model elements of real passes, released when the zone ends.
  std::vector<IDOMGraphicalElement*> releaseList;
  // Rich-text elements of real passes.
  std::set<const IDOMGraphicalElement*> richTextElements;
  // Sum keys already added in this zone.
  std::set<std::u16string> summedKeys;
  // Table cells met, in placement order.
  std::vector<CTableCell*> tableCells;
  // Formula and sum results of this zone by template element.
  std::map<const CPlaceable*, std::u16string> formulaResults;
  std::map<const CPlaceable*, std::u16string> sumResults;
  // Bounding boxes of the table cells met.
  std::map<const CTableCell*, std::unique_ptr<CMinMaxIdentifier>> cellBoxes;
  // The contents entry the zone makes, if any.
  std::unique_ptr<CTocEntry> pendingToc;
  // Elements on the active page before the current element was placed.
  int pageElementCount = 0;
  // A sum key was added: the footer is laid out again.
  bool footerNeedsReprint = false;
};
