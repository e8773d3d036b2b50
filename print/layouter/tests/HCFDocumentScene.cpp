#include "print/layouter/tests/HCFDocumentScene.h"

#include <algorithm>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TableElement.h"
#include "print/dom/VariableElement.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/MinMaxIdentifier.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Conversions.h"

namespace orvolayouter::test {

const PageBorders kSlotBorders[3] = {
    {70, 50, 60, 45},  // first page: a deeper top for the letterhead
    {50, 70, 40, 45},  // even pages, mirrored
    {70, 50, 40, 45},  // odd pages
};
const char16_t* const kSlotHeadTexts[3] = {u"Kopfzeile erste Seite", u"Kopfzeile gerade Seite",
                                           u"Kopfzeile ungerade Seite"};

void Describe(CParagraphDescription& d, const CParagraphDescription& fonts, float size, float width,
              DOMOrientation orientation) {
  d.SetFontHandler(fonts.GetFontHandler());
  d.SetValues(width, 0, orientation, u"Helvetica", size, 0, 0, 1, 0, 1, 0, size * 1.25f, false, false, false, nullptr,
              nullptr);
}

namespace {

constexpr float kMarginMM = 20;      // of head and foot line from the paper's left and right edge
constexpr float kFootLineMM = 12;    // of the foot line's lower edge from the paper's lower edge
constexpr float kHeadLineMM = 12;    // of the head line's upper edge from the paper's upper edge
constexpr float kChainGapMM = 1.2f;  // between the words of the page-number chain

std::unique_ptr<IDOMGraphicalElement> Text(const char16_t* text, CParagraphDescription& fonts, float size) {
  CParagraphDescription d;
  Describe(d, fonts, size, 0, DOM_LEFT);
  return std::unique_ptr<IDOMGraphicalElement>(CParagraphFormatter::CreateParagraph(text, &d));
}

// A variable element as wide as its text will be; its extent is the one the layouter's paragraph
// will have, estimated for the box of the foot line.
std::unique_ptr<IDOMVariableElement> Variable(const char16_t* key, CParagraphDescription& fonts, float size,
                                              const char16_t* sample) {
  CParagraphDescription d;
  Describe(d, fonts, size, 0, DOM_LEFT);
  std::unique_ptr<IDOMVariableElement> element(
      dynamic_cast<IDOMVariableElement*>(CParagraphFormatter::CreateVariableElement(key, &d)));
  const std::unique_ptr<IDOMGraphicalElement> shaped(CParagraphFormatter::CreateParagraph(sample, &d));
  element->SetDirection(shaped->GetDirection());
  return element;
}

// Hangs `target` on the upper right corner of `anchor` with its upper left corner, a small gap to
// the right; the target takes the position the relation gives it.
IDOMGraphicalElement* HangRightOf(IDOMGraphicalElement& anchor, std::unique_ptr<IDOMGraphicalElement> target,
                                  CMinMaxIdentifier& box) {
  auto* relation = new IDOMRelation;
  relation->SetSrcVertex(DOM_UPPER_RIGHT);
  relation->SetDestVertex(DOM_UPPER_LEFT);
  relation->SetOffset({kChainGapMM, 0});
  target->SetPosition(anchor.AdjustElement(target.get(), relation));
  box.AddObject(target->GetPosition(), target->GetDirection());
  IDOMGraphicalElement* hung = target.get();
  relation->SetRelationObject(target.release());
  anchor.AddRelation(relation);
  return hung;
}

// The container takes the box's place and size.
std::unique_ptr<IDOMContainer> Boxed(std::unique_ptr<IDOMContainer> container, const CMinMaxIdentifier& box) {
  container->SetDirection({box.GetWidth(), box.GetHeight()});
  container->SetPosition({box.GetXMin(), box.GetYMax()});
  return container;
}

// The slot's head text at the upper left of the paper and a rule under it.
std::unique_ptr<IDOMContainer> HeadLine(const char16_t* text, CParagraphDescription& fonts) {
  auto head = std::make_unique<IDOMContainer>();
  CMinMaxIdentifier box;
  std::unique_ptr<IDOMGraphicalElement> title = Text(text, fonts, 9);
  title->SetPosition({MMToPDF(kMarginMM), MMToPDF(kPaperHeightMM - kHeadLineMM)});
  box.AddObject(title->GetPosition(), title->GetDirection());
  const float ruleY = title->GetPosition().GetHeight() - title->GetDirection().GetHeight() - 2;
  head->Add(title.release());
  std::unique_ptr<IDOMContainer> rule = CLineFormatter::CreateLine(MMToPDF(kPaperWidthMM - 2 * kMarginMM), 0, 0.5f, false);
  rule->SetPosition({MMToPDF(kMarginMM), ruleY});
  box.AddObject(rule->GetPosition(), rule->GetDirection());
  head->Add(rule.release());
  return Boxed(std::move(head), box);
}

// "Seite", the page number, "von" and the page count hang one on the other from the lower left of
// the paper; with the page count the whole chain waits for the late pass. The date stands at the
// lower right of the paper.
std::unique_ptr<IDOMContainer> FootLine(CParagraphDescription& fonts, bool withPageCount) {
  auto foot = std::make_unique<IDOMContainer>();
  CMinMaxIdentifier box;
  std::unique_ptr<IDOMGraphicalElement> seite = Text(u"Seite", fonts, 9);
  const float seiteHeight = seite->GetDirection().GetHeight();
  seite->SetPosition({MMToPDF(kMarginMM), MMToPDF(kFootLineMM) + seiteHeight});
  box.AddObject(seite->GetPosition(), seite->GetDirection());
  IDOMGraphicalElement* number = HangRightOf(*seite, Variable(u"Layout.PageNr", fonts, 9, u"000"), box);
  if (withPageCount) {
    IDOMGraphicalElement* von = HangRightOf(*number, Text(u"von", fonts, 9), box);
    IDOMGraphicalElement* count = HangRightOf(*von, Variable(u"Layout.TotalPageNr", fonts, 9, u"000"), box);
    // Every element whose chain reaches the page count waits for it.
    for (IDOMGraphicalElement* late : {seite.get(), number, von, count}) late->SetLateFormatting(true);
  }
  foot->Add(seite.release());

  std::unique_ptr<IDOMVariableElement> date = Variable(u"Layout.CurrentDate", fonts, 9, u"00.00.0000");
  auto* paper = new IDOMRelation;
  paper->SetSrcVertex(DOM_LOWER_RIGHT);
  paper->SetDestVertex(DOM_LOWER_RIGHT);
  paper->SetOffset({kMarginMM, -kFootLineMM});
  date->SetPaperDim({kPaperWidthMM, kPaperHeightMM});
  date->SetPaperRel(paper);
  date->SetPosition({MMToPDF(kPaperWidthMM - kMarginMM) - date->GetDirection().GetWidth(),
                     MMToPDF(kFootLineMM) + date->GetDirection().GetHeight()});
  box.AddObject(date->GetPosition(), date->GetDirection());
  foot->Add(date.release());
  return Boxed(std::move(foot), box);
}

}  // namespace

void SetUpPageTypes(CHCFLayouter& layouter, CParagraphDescription& description, bool withPageCount) {
  layouter.SetFirstPageIndependent(true);
  layouter.SetEvenOddPagesIndependent(true);
  const CHCFLayouter::PageType types[3] = {CHCFLayouter::FirstPage, CHCFLayouter::EvenPage, CHCFLayouter::OddPage};
  for (int slot = 0; slot < 3; ++slot) {
    const PageBorders& b = kSlotBorders[slot];
    layouter.SetBorders(b.left, b.right, b.upper, b.lower, types[slot]);
  }
  for (int slot = 0; slot < 3; ++slot) {
    layouter.SetCurrentPageIndex(slot);
    layouter.SetHeadLine(HeadLine(kSlotHeadTexts[slot], description).release(), true);
    layouter.SetFootLine(FootLine(description, withPageCount).release(), true);
  }
  layouter.SetCurrentPageIndex(0);
}

std::unique_ptr<IDOMContainer> FramedParagraph(const std::u16string& text, CParagraphDescription& description) {
  CParagraphDescription d;
  Describe(d, description, 10, kParagraphWidth, DOM_JUSTIFIED);
  d.SetLeftIndentFirstLine(kParagraphInset);
  d.SetLeftIndent(kParagraphInset);
  d.SetRightIndent(kParagraphInset);
  std::unique_ptr<IDOMContainer> paragraph(
      dynamic_cast<IDOMContainer*>(CParagraphFormatter::CreateParagraph(text.c_str(), &d)));
  IDOMBorder frame;
  frame.SetWidths(0.5f, 0.5f, 0.5f, 0.5f);
  paragraph->SetBorderWidths(&frame);
  // Base lines from the font's box, so that the descenders of the last line stay inside the frame.
  IDOMTextDistances distances;
  IDOMTable::CalculateOptimalTextDistances(description.GetFontHandler(), &distances, u"Helvetica", 10, 400, false);
  paragraph->SetTextDistances(&distances);
  return paragraph;
}

void FlowAtPosition(CHCFLayouter& layouter, IDOMContainer& container) {
  DOMDimension flow = layouter.GetPosition();
  layouter.PlaceContainerItems(&container, flow, true, false, nullptr, false, 0, 0, 0, true, true);
  layouter.SetPosition(flow);
}

std::u16string ParagraphText(int index) {
  static const char16_t* const kSentences[] = {
      u"Die Baugrube ist nach DIN 4124 herzustellen und gegen eindringendes Oberfl\u00E4chenwasser zu sichern.",
      u"Der Aushub ist seitlich zu lagern und nach Abschluss der Arbeiten lagenweise wieder einzubauen.",
      u"Mauerwerk der Au\u00DFenwand aus Kalksandstein, Wanddicke 24 cm, einschlie\u00DFlich Sto\u00DFfugenverm\u00F6rtelung.",
      u"Stahlbeton C25/30 f\u00FCr Fundamente liefern, einbauen und verdichten, Bewehrung wird gesondert verg\u00FCtet.",
      u"Abdichtung der erdber\u00FChrten Bauteile mit kunststoffmodifizierter Bitumendickbeschichtung.",
  };
  char digits[4] = {static_cast<char>('0' + index / 100 % 10), static_cast<char>('0' + index / 10 % 10),
                    static_cast<char>('0' + index % 10), 0};
  std::u16string text = u"Absatz ";
  text.append(digits, digits + 3);
  text += u": ";
  const int sentences = 2 + index % 4;
  for (int s = 0; s < sentences; ++s) {
    if (s > 0) text += u' ';
    text += kSentences[(index + s) % std::size(kSentences)];
  }
  return text;
}

}  // namespace orvolayouter::test
