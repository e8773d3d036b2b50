/*
 * Checks the page-model elements without writing a PDF: value types, placement of one element
 * against another, and above all who owns and frees what. Ownership tests build trees from counted
 * elements, whose destructors raise one global counter, and compare that counter after each
 * removal, replacement or release. Elements are created with new and handed to a container or
 * relation, which then owns them; what comes back as a unique_ptr belongs to the test again. Tests
 * that read the counter use the fixture, which sets it to zero first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "print/dom/GraphicalElement.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/report/Conversions.h"

namespace {

// Counts destructions, so a test sees which elements a container or relation freed.
int g_destroyed = 0;

// The counter rises through a virtual destructor, so deletion through a base pointer is seen as
// well.
struct CountedElement : IDOMGraphicalElement {
  ~CountedElement() override { ++g_destroyed; }
};

// Counts itself as well as its counted children, so freeing a container with two of them adds
// three.
struct CountedContainer : IDOMContainer {
  ~CountedContainer() override { ++g_destroyed; }
};

class ElementTest : public ::testing::Test {
 protected:
  // The counter is global and outlives a test, so each fixture test has to start from zero.
  void SetUp() override { g_destroyed = 0; }
};

TEST(DOMValueTypes, DefaultsAndComparisons) {
  EXPECT_TRUE(DOMDimension().IsNull());
  EXPECT_FALSE(DOMDimension(0, 1).IsNull());
  EXPECT_FALSE(DOMDimension(1, 0).IsNull());
  DOMColor color;
  EXPECT_EQ(color, DOMColor(0, 0, 0));
  // 0.5, 0.25 and 1 are exact in binary, so equality holds without rounding; a blue of 0.999
  // already counts as another colour.
  color.SetRGB(0.5f, 0.25f, 1);
  EXPECT_NE(color, DOMColor(0.5f, 0.25f, 0.999f));
  EXPECT_EQ(color, DOMColor(0.5f, 0.25f, 1));
  // The upper y is the second argument and the right x the third, with y growing upwards, so the
  // upper edge 9 is above 2.
  const DOMRect rect(1, 9, 5, 2);
  EXPECT_EQ(rect.GetULY(), 9);
  EXPECT_EQ(rect.GetLRX(), 5);
}

TEST(DOMValueTypes, BorderAndDistancesTakeTheirArgumentsInTheirOwnOrder) {
  IDOMBorder border;
  EXPECT_FALSE(border.HasBorder());
  // Four different values make any swap of two sides show up in the getters.
  border.SetWidths(1, 2, 3, 4);  // left, upper, right, lower
  EXPECT_EQ(border.GetLeftBorderWidth(), 1);
  EXPECT_EQ(border.GetUpperBorderWidth(), 2);
  EXPECT_EQ(border.GetRightBorderWidth(), 3);
  EXPECT_EQ(border.GetLowerBorderWidth(), 4);
  IDOMBorder lowerOnly;
  // One side alone, however thin, is enough to count as a border.
  lowerOnly.SetLowerBorderWidth(0.1f);
  EXPECT_TRUE(lowerOnly.HasBorder());

  IDOMTextDistances distances;
  EXPECT_FALSE(distances.HasTextDistances());
  distances.SetDistances(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(distances.GetLeftTextDistance(), 1);
  EXPECT_EQ(distances.GetUpperTextDistance(), 2);
  EXPECT_EQ(distances.GetRightTextDistance(), 3);
  EXPECT_EQ(distances.GetLowerTextDistance(), 4);
  EXPECT_EQ(distances.GetBaseLineToUpperDistance(), 5);
  EXPECT_EQ(distances.GetBaseLineToLowerDistance(), 6);
  IDOMTextDistances baseLineOnly;
  // The base line distances count too, not just the four outer ones.
  baseLineOnly.SetBaseLineToLowerDistance(2);
  EXPECT_TRUE(baseLineOnly.HasTextDistances());
}

// Reference element at (100, 500), 40 wide, 20 high; target 10 wide, 6 high; offset (1 mm, 2 mm).
struct VertexCase {
  int source;
  int destination;
  float x;
  float y;
};

// The source vertex is on the reference element and the destination vertex on the target; the
// result is the target position that makes both meet, shifted by the offset. Vertices 0 to 3 are
// upper left, upper right, lower left and lower right, and y grows upwards. For 3 -> 3 the
// reference corner is (100 + 40, 500 - 20) = (140, 480); the target's upper left is then (140 -
// 10, 480 + 6) = (130, 486), plus the offset.
TEST(AdjustElement, PlacesTheTargetByVertexPairs) {
  const float ox = MMToPDF(1);
  const float oy = MMToPDF(2);
  // Vertices outside 0 to 3 are covered as well: an unknown source leaves just the offset, while
  // an unknown destination gives (0, 0) without even the offset.
  const VertexCase cases[] = {
      {0, 0, 100 + ox, 500 + oy},       {0, 1, 100 - 10 + ox, 500 + oy}, {0, 2, 100 + ox, 500 + 6 + oy},
      {0, 3, 100 - 10 + ox, 506 + oy},  {1, 0, 140 + ox, 500 + oy},      {2, 0, 100 + ox, 480 + oy},
      {3, 0, 140 + ox, 480 + oy},       {3, 3, 130 + ox, 486 + oy},      {1, 2, 140 + ox, 506 + oy},
      {2, 1, 90 + ox, 480 + oy},        {7, 0, 0 + ox, 0 + oy},          {0, 7, 0, 0},
      {-1, 9, 0, 0},
  };
  IDOMGraphicalElement reference;
  reference.SetPosition({100, 500});
  reference.SetDirection({40, 20});
  IDOMGraphicalElement target;
  target.SetDirection({10, 6});
  for (const VertexCase& c : cases) {
    IDOMRelation relation;
    // The offset is given in millimetres and comes back converted to PDF units, hence MMToPDF in
    // the expected values.
    relation.SetOffset({1, 2});
    relation.SetSrcVertex(static_cast<DOMVertex>(c.source));
    relation.SetDestVertex(static_cast<DOMVertex>(c.destination));
    // The returned dimension is used as a point: its width is x and its height is y.
    const DOMDimension result = reference.AdjustElement(&target, &relation);
    EXPECT_FLOAT_EQ(result.GetWidth(), c.x) << c.source << " -> " << c.destination;
    EXPECT_FLOAT_EQ(result.GetHeight(), c.y) << c.source << " -> " << c.destination;
  }
  EXPECT_TRUE(target.GetPosition().IsNull());  // computed, not applied
}

TEST_F(ElementTest, DeletingAnElementDeletesItsRelationTargetsRecursively) {
  {
    IDOMGraphicalElement holder;
    // Each round builds a chain of holder, target and a further target, so two rounds make four
    // counted elements.
    for (int i = 0; i < 2; ++i) {
      auto* relation = new IDOMRelation;
      auto* target = new CountedElement;
      auto* further = new IDOMRelation;
      further->SetRelationObject(new CountedElement);
      target->AddRelation(further);
      relation->SetRelationObject(target);
      holder.AddRelation(relation);
    }
    holder.AddRelation(new IDOMRelation);  // no target: stays until the element goes
    EXPECT_EQ(holder.GetRelationCount(), 3);
    // Removes the relations that have a target, together with the whole chain behind them, and
    // keeps the one without. The kept relation moves up to index 0.
    holder.DeleteRelationObject();
    EXPECT_EQ(g_destroyed, 4);
    ASSERT_EQ(holder.GetRelationCount(), 1);
    EXPECT_EQ(holder.GetRelationAt(0)->GetRelationObject(), nullptr);
    // An index past the end gives null here, unlike a container's GetElementAt, which throws.
    EXPECT_EQ(holder.GetRelationAt(1), nullptr);
    holder.AddRelation(new IDOMRelation);
    // Left in place on purpose: the holder's destructor has to free this target, which takes the
    // count from 4 to 5.
    holder.GetRelationAt(1)->SetRelationObject(new CountedElement);
  }
  EXPECT_EQ(g_destroyed, 5);
}

TEST(GraphicalElement, ColoursAreCopiedIntoOwnRecords) {
  IDOMGraphicalElement element;
  EXPECT_EQ(element.GetColor(), nullptr);
  EXPECT_EQ(element.GetBackgroundColor(), nullptr);
  DOMColor red(1, 0, 0);
  element.SetColor(&red);
  // Changing the caller's colour afterwards must not reach the element, which has its own copy.
  red.SetRed(0);
  ASSERT_NE(element.GetColor(), nullptr);
  EXPECT_EQ(*element.GetColor(), DOMColor(1, 0, 0));
  // Null means no change for a colour, whereas a null key below empties the key.
  element.SetColor(nullptr);
  EXPECT_EQ(*element.GetColor(), DOMColor(1, 0, 0));
  element.SetKey(u"Schlüssel");
  EXPECT_EQ(std::u16string(element.GetKey()), u"Schlüssel");
  element.SetKey(nullptr);
  EXPECT_EQ(std::u16string(element.GetKey()), u"");
}

// The source has a background but no colour, and the destination has both, so one assignment shows
// the overwritten and the kept case.
TEST(GraphicalElement, AssignmentKeepsColoursTheSourceLacksAndLeavesRelations) {
  IDOMGraphicalElement source;
  source.SetPosition({1, 2});
  source.SetDirection({3, 4});
  source.SetPageNr(7);
  source.SetKey(u"k");
  source.SetLateFormatting(true);
  source.SetUpperDistToBaseLine(5);
  source.SetLowerDistToBaseLine(6);
  source.SetPDFXObject(true);
  const DOMColor blue(0, 0, 1);
  source.SetBackgroundColor(&blue);
  source.AddRelation(new IDOMRelation);

  IDOMGraphicalElement destination;
  const DOMColor green(0, 1, 0);
  destination.SetColor(&green);
  destination.SetBackgroundColor(&green);
  destination = source;
  EXPECT_EQ(destination.GetPosition().GetHeight(), 2);
  EXPECT_EQ(destination.GetDirection().GetWidth(), 3);
  EXPECT_EQ(destination.GetPageNr(), 7);
  EXPECT_EQ(std::u16string(destination.GetKey()), u"k");
  EXPECT_TRUE(destination.GetLateFormatting());
  EXPECT_EQ(destination.GetUpperDistToBaseLine(), 5);
  EXPECT_EQ(destination.GetLowerDistToBaseLine(), 6);
  // The flag was set on the source, so plain element assignment does not carry it over.
  EXPECT_FALSE(destination.GetPDFXObject());
  // A relation owns its target; copying the pointers would make two elements free the same
  // relation.
  EXPECT_EQ(destination.GetRelationCount(), 0);
  EXPECT_EQ(*destination.GetColor(), green);
  EXPECT_EQ(*destination.GetBackgroundColor(), blue);
  // Equal value but separate records, so each element can free its own.
  EXPECT_NE(destination.GetBackgroundColor(), source.GetBackgroundColor());
}

// The children start as a, b, c. The removed and replaced elements stay alive in unique_ptrs until
// the test ends, so the counter moves only when the container itself frees something.
TEST_F(ElementTest, ContainerOwnsItsChildrenAndHandsRemovedOnesBack) {
  auto container = std::make_unique<IDOMContainer>();
  auto* a = new CountedElement;
  auto* b = new CountedElement;
  auto* c = new CountedElement;
  container->Add(a);
  container->Add(c);
  container->InsertElementAt(1, b);
  ASSERT_EQ(container->GetCount(), 3);
  EXPECT_EQ(container->GetElementAt(1), b);
  EXPECT_EQ(container->FindElement(c), 2);
  CountedElement stranger;
  EXPECT_EQ(container->FindElement(&stranger), -1);
  EXPECT_THROW(container->GetElementAt(3), std::out_of_range);
  EXPECT_THROW(container->GetElementAt(-1), std::out_of_range);

  std::unique_ptr<IDOMGraphicalElement> removed = container->DeleteElementAt(0);
  EXPECT_EQ(removed.get(), a);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(container->GetCount(), 2);
  // Removing at a bad index returns null, while reading or replacing at a bad index throws.
  EXPECT_EQ(container->DeleteElementAt(5), nullptr);

  auto* d = new CountedElement;
  std::unique_ptr<IDOMGraphicalElement> replaced = container->SetElementAt(0, d);
  EXPECT_EQ(replaced.get(), b);
  EXPECT_EQ(container->GetElementAt(0), d);
  // The throw must come before the container takes the pointer: stranger lives on the stack and
  // must not be deleted by a container.
  EXPECT_THROW((void)container->SetElementAt(2, &stranger), std::out_of_range);
  EXPECT_EQ(g_destroyed, 0);

  // The end index 9 is cut to the last child. The list is d, c by now, and both come back in that
  // order.
  std::vector<std::unique_ptr<IDOMGraphicalElement>> range = container->DeleteElementFromTo(0, 9);
  ASSERT_EQ(range.size(), 2u);
  EXPECT_EQ(range[0].get(), d);
  EXPECT_EQ(range[1].get(), c);
  EXPECT_EQ(container->GetCount(), 0);
  // Only d goes back in, so destroying the container frees exactly one element; c is still held by
  // range.
  container->Add(range[0].release());
  container.reset();
  EXPECT_EQ(g_destroyed, 1);
}

TEST(Container, LateFormattedChildMarksTheContainerForGood) {
  IDOMContainer container;
  auto* child = new IDOMGraphicalElement;
  // Set before the child is added, because the container takes over the flag at that moment.
  child->SetLateFormatting(true);
  container.Add(new IDOMGraphicalElement);
  EXPECT_FALSE(container.GetLateFormatting());
  container.InsertElementAt(0, child);
  EXPECT_TRUE(container.GetLateFormatting());
  // Taking the child out does not clear the mark, so the flag means that such a child was once
  // added, not that one is present.
  std::unique_ptr<IDOMGraphicalElement> removed = container.DeleteElementAt(0);
  EXPECT_TRUE(container.GetLateFormatting());
  IDOMContainer other;
  other.Add(removed.release());
  EXPECT_TRUE(other.GetLateFormatting());
}

TEST(Container, BorderRectangleNeedsABorderOrABackground) {
  IDOMContainer container;
  container.SetPosition({10, 300});
  container.SetDirection({100, 40});
  EXPECT_EQ(container.CreateBorderRectangle(), nullptr);
  // A border record whose widths are all zero counts as no border, so it is the widths that decide
  // and not the record's presence.
  IDOMBorder zero;
  container.SetBorderWidths(&zero);
  EXPECT_EQ(container.CreateBorderRectangle(), nullptr);

  const DOMColor grey(0.9f, 0.9f, 0.9f);
  container.SetBackgroundColor(&grey);
  // The background alone is enough; the rectangle then carries a border record with zero widths.
  std::unique_ptr<IDOMRectangle> background = container.CreateBorderRectangle();
  ASSERT_NE(background, nullptr);
  EXPECT_FALSE(background->GetBorderWidths()->HasBorder());
  ASSERT_NE(background->GetBackgroundColor(), nullptr);
  EXPECT_EQ(*background->GetBackgroundColor(), grey);
  EXPECT_EQ(container.GetCount(), 0);  // added nowhere

  IDOMContainer framed;
  framed.SetPosition({10, 300});
  framed.SetDirection({100, 40});
  IDOMBorder border;
  // Two sides of zero next to two drawn ones: each width has to arrive on its own side, and a
  // missing background stays null.
  border.SetWidths(0.5f, 0, 0, 1);
  framed.SetBorderWidths(&border);
  std::unique_ptr<IDOMRectangle> frame = framed.CreateBorderRectangle();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetBorderWidths()->GetLeftBorderWidth(), 0.5f);
  EXPECT_EQ(frame->GetBorderWidths()->GetLowerBorderWidth(), 1);
  EXPECT_EQ(frame->GetPosition().GetWidth(), 10);
  EXPECT_EQ(frame->GetPosition().GetHeight(), 300);
  EXPECT_EQ(frame->GetDirection().GetWidth(), 100);
  EXPECT_EQ(frame->GetDirection().GetHeight(), 40);
  EXPECT_EQ(frame->GetBackgroundColor(), nullptr);
}

TEST(Container, OwnRecordsAreCopies) {
  IDOMContainer container;
  EXPECT_EQ(container.GetBorderWidths(), nullptr);
  EXPECT_EQ(container.GetTextDistances(), nullptr);
  IDOMBorder border;
  border.SetWidths(1, 1, 1, 1);
  container.SetBorderWidths(&border);
  border.SetWidths(2, 2, 2, 2);
  EXPECT_EQ(container.GetBorderWidths()->GetLeftBorderWidth(), 1);
  // Null leaves the earlier record in place, so borders cannot be removed this way.
  container.SetBorderWidths(nullptr);
  EXPECT_EQ(container.GetBorderWidths()->GetLeftBorderWidth(), 1);
  IDOMTextDistances distances;
  distances.SetDistances(1, 2, 3, 4, 5, 6);
  container.SetTextDistances(&distances);
  EXPECT_EQ(container.GetTextDistances()->GetBaseLineToLowerDistance(), 6);
}

// The position is the upper left corner and heights reach downwards. The children cover x from 50
// to 150 and 30 to 70, and y from 700 down to 680 and 650 down to 620. Together that is x 30 to
// 150, width 120, and y 700 to 620, height 80.
TEST(Container, BoundingRectSpansTheChildren) {
  IDOMContainer container;
  auto* first = new IDOMGraphicalElement;
  first->SetPosition({50, 700});
  first->SetDirection({100, 20});
  auto* second = new IDOMGraphicalElement;
  second->SetPosition({30, 650});
  second->SetDirection({40, 30});
  container.Add(first);
  // A null entry is allowed in the list and must be skipped when the extent is computed.
  container.Add(nullptr);
  container.Add(second);
  container.CalculateBoundingRect();
  EXPECT_EQ(container.GetPosition().GetWidth(), 30);
  EXPECT_EQ(container.GetPosition().GetHeight(), 700);
  EXPECT_EQ(container.GetDirection().GetWidth(), 120);
  EXPECT_EQ(container.GetDirection().GetHeight(), 80);

  IDOMContainer empty;
  // Without children the start values of the search remain: left 1000000 and right -1 give a width
  // of -1 - 1000000 = -1000001, and the height comes out likewise. Such a negative size means
  // there was nothing to enclose.
  empty.CalculateBoundingRect();
  EXPECT_EQ(empty.GetDirection().GetWidth(), -1000001);
  EXPECT_EQ(empty.GetDirection().GetHeight(), -1000001);
  EXPECT_EQ(empty.GetPosition().GetWidth(), 1000000);
  EXPECT_EQ(empty.GetPosition().GetHeight(), -1);
}

TEST(Container, CharacterCountSumsTextsThroughSubContainers) {
  IDOMContainer container;
  container.CreateText(u"Mauerwerk");
  auto* inner = new IDOMContainer;
  inner->CreateText(u"m²");
  inner->CreateRectangle(nullptr);
  container.Add(inner);
  container.Add(new IDOMLine);
  // Nine characters of the outer text plus two of the inner one; the superscript is a single
  // UTF-16 unit. Rectangles and lines add nothing.
  EXPECT_EQ(container.GetCharacterCount(), 11);
  EXPECT_TRUE(dynamic_cast<IDOMText*>(container.GetElementAt(0)) != nullptr);
  EXPECT_TRUE(dynamic_cast<IDOMRectangle*>(inner->GetElementAt(1)) != nullptr);
  container.Clear();
  EXPECT_EQ(container.GetCount(), 0);
}

// Releasing hands over ownership but leaves the pointer in the tree's list, so the tree can still
// be walked while the page owns the element. The recursive deletion therefore has to tell owned
// entries from merely listed ones, or text and line would be freed twice.
TEST_F(ElementTest, DeleteElementsRecursiveKeepsWhatAPageTookOver) {
  std::vector<std::unique_ptr<IDOMGraphicalElement>> page;  // stands for the page's own list
  auto tree = std::make_unique<CountedContainer>();
  auto* text = new CountedElement;
  auto* inner = new CountedContainer;
  auto* line = new CountedElement;
  auto* unplaced = new CountedElement;
  inner->Add(line);
  inner->Add(unplaced);
  tree->Add(text);
  tree->Add(inner);
  page.push_back(tree->ReleaseElementAt(0));
  page.push_back(inner->ReleaseElementAt(0));
  EXPECT_EQ(tree->ReleaseElementAt(0), nullptr);  // already released
  EXPECT_EQ(tree->GetElementAt(0), text);          // still listed

  tree->DeleteElementsRecursive();
  EXPECT_EQ(tree->GetCount(), 0);
  EXPECT_EQ(g_destroyed, 2);  // the inner container and the element no page took
  // The recursive deletion emptied the tree but did not free the tree object itself, which is the
  // third destruction.
  tree.reset();
  EXPECT_EQ(g_destroyed, 3);
  EXPECT_EQ(page[0].get(), text);
  EXPECT_EQ(page[1].get(), line);
  page[1]->SetPageNr(2);  // alive
  // The two elements the page took go last, bringing the total to all five.
  page.clear();
  EXPECT_EQ(g_destroyed, 5);
}

TEST_F(ElementTest, RelationOwnsItsTarget) {
  IDOMRelation relation;
  auto* first = new CountedElement;
  relation.SetRelationObject(first);
  // Setting the same target again must not delete it first, or the relation would hold a dangling
  // pointer.
  relation.SetRelationObject(first);
  EXPECT_EQ(g_destroyed, 0);
  relation.SetRelationObject(new CountedElement);
  EXPECT_EQ(g_destroyed, 1);
  // After the release the relation no longer frees the element; the second destruction comes from
  // the test's own pointer.
  std::unique_ptr<IDOMGraphicalElement> taken = relation.ReleaseRelationObject();
  EXPECT_EQ(relation.GetRelationObject(), nullptr);
  taken.reset();
  EXPECT_EQ(g_destroyed, 2);
}

}  // namespace
