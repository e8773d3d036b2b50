// The working collections of one zone pass: what the element placement made and met, dropped when
// the pass ends.
//
// Ownership of the page-model elements a pass makes: the pass owns every one of them. The layouter
// places copies of their items on the pages (the pages own the copies), so after placing they
// serve only as anchors and measures for the rest of the zone and go when the pass ends or a page
// break clears the container map. The one exception is an element of a header or footer zone in a
// real pass: the layouter's zone header or footer takes it over (`Release`).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/generator/FormulaSums.h"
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

  // The pass takes the element over; the pointer stays valid while the pass owns it.
  IDOMGraphicalElement* Keep(std::unique_ptr<IDOMGraphicalElement> element);
  // Hands an element of the pass to another owner; null when the pass does not own it.
  std::unique_ptr<IDOMGraphicalElement> Release(const IDOMGraphicalElement* element);
  // Deletes every element the pass still owns and empties the container map.
  void DropElements();

  // The kind of zone the pass lays out.
  bool header = false;
  bool footer = false;
  // Template element to the page-model element made for it in this pass.
  std::map<const CPlaceable*, IDOMGraphicalElement*> containerMap;
  // Sum keys already added in this zone.
  std::set<std::u16string> summedKeys;
  // Table cells met, in placement order.
  std::vector<CTableCell*> tableCells;
  // Formula and sum results of this zone printing: each is worked out once.
  FormulaHelperMap formulaResults;
  FormulaHelperMap sumResults;
  // What the pass does with its formula results, and where a trial stages them.
  FormulaSumMode formulaSumMode = FormulaSumMode::None;
  std::vector<StagedFormulaValue>* stagedFormulaValues = nullptr;
  // The formula being worked out met a formula of its own chain again.
  bool formulaCircle = false;
  // Bounding boxes of the table cells met.
  std::map<const CTableCell*, std::unique_ptr<CMinMaxIdentifier>> cellBoxes;
  // The contents entry the zone makes, if any.
  std::unique_ptr<CTocEntry> pendingToc;
  // Elements on the active page before the current element was placed.
  int pageElementCount = 0;
  // A sum key was added: the footer is laid out again.
  bool footerNeedsReprint = false;

 private:
  std::vector<std::unique_ptr<IDOMGraphicalElement>> m_owned;
};

// The lines of a zone that does not fit here which stay on this page when it is split, or -1 when it
// moves whole: `keep` lines stay together on each page, `fit` lines fit here, `total` in all.
int ZoneSplitLines(int keep, int fit, int total);

// The element, and each of its direct children that is a container, go with that page.
void SetContainerPageNr(unsigned short page, IDOMGraphicalElement& element);
