/*
 * Builds and takes apart the tree of placed elements and works out positions in it. A container
 * lists its children with a plain pointer beside an owning one, so a child can be handed to
 * another owner and still be found, counted and measured through the list. A relation owns its
 * target, so deletion runs recursively down children and relations alike. The removing calls hand
 * ownership back, while Clear, DeleteElementsRecursive and the destructors delete what is still
 * owned.
 */
#include "print/dom/GraphicalElement.h"

#include <algorithm>
#include <stdexcept>

#include "print/dom/ContainerWrap.h"
#include "print/dom/RecordCopy.h"
#include "print/dom/ShapeElements.h"
#include "print/dom/TextElement.h"
#include "print/report/Conversions.h"

IDOMRelation::IDOMRelation() = default;

IDOMRelation::~IDOMRelation() = default;

// The test keeps a target set twice alive: resetting the owning pointer to the object it already
// holds would delete that object and leave the pointer dangling. Null deletes the present target.
void IDOMRelation::SetRelationObject(IDOMGraphicalElement* target) {
  if (target != m_target.get()) {
    m_target.reset(target);
  }
}

std::unique_ptr<IDOMGraphicalElement> IDOMRelation::ReleaseRelationObject() { return std::move(m_target); }

IDOMGraphicalElement::IDOMGraphicalElement() = default;

IDOMGraphicalElement::~IDOMGraphicalElement() {
  DeleteRelationObject();
  m_relations.clear();
}

IDOMGraphicalElement& IDOMGraphicalElement::operator=(const IDOMGraphicalElement& source) {
  if (this == &source) {
    return *this;
  }
  m_position = source.m_position;
  m_direction = source.m_direction;
  CopyIntoRecord(m_backgroundColor, source.m_backgroundColor.get());
  CopyIntoRecord(m_color, source.m_color.get());
  m_pageNr = source.m_pageNr;
  m_key = source.m_key;
  m_lateFormatting = source.m_lateFormatting;
  m_upperDistToBaseLine = source.m_upperDistToBaseLine;
  m_lowerDistToBaseLine = source.m_lowerDistToBaseLine;
  return *this;
}

void IDOMGraphicalElement::SetBackgroundColor(const DOMColor* color) { CopyIntoRecord(m_backgroundColor, color); }

void IDOMGraphicalElement::SetColor(const DOMColor* color) { CopyIntoRecord(m_color, color); }

void IDOMGraphicalElement::SetKey(const char16_t* key) { m_key = key ? key : u""; }

void IDOMGraphicalElement::AddRelation(IDOMRelation* relation) {
  if (relation != nullptr) {
    m_relations.emplace_back(relation);
  }
}

IDOMRelation* IDOMGraphicalElement::GetRelationAt(int index) const {
  if (index < 0 || index >= GetRelationCount()) {
    return nullptr;
  }
  return m_relations[static_cast<std::size_t>(index)].get();
}

void IDOMGraphicalElement::DeleteRelationObject() {
  // The index advances only past relations without a target; after an erase the next relation has
  // moved into the same place.
  for (std::size_t i = 0; i < m_relations.size();) {
    IDOMGraphicalElement* target = m_relations[i]->GetRelationObject();
    if (target == nullptr) {
      ++i;
      continue;
    }
    target->DeleteRelationObject();
    // Taken out of the list first, so the list is whole while the target goes.
    std::unique_ptr<IDOMRelation> relation = std::move(m_relations[i]);
    m_relations.erase(m_relations.begin() + static_cast<std::ptrdiff_t>(i));
    relation.reset();
  }
}

DOMDimension IDOMGraphicalElement::AdjustElement(const IDOMGraphicalElement* target,
                                                 const IDOMRelation* relation) const {
  if (target == nullptr || relation == nullptr) {
    return {};
  }
  const float x = m_position.GetWidth();
  const float y = m_position.GetHeight();
  const float w = m_direction.GetWidth();
  const float h = m_direction.GetHeight();
  float ax = 0;
  float ay = 0;
  // First the holder's source corner, with y growing upwards: at (100, 700) and 200 by 50 its
  // lower left corner is (100, 650). An unknown corner leaves (0, 0), so the target is then placed
  // from the page origin.
  switch (relation->GetSrcVertex()) {
    case DOM_UPPER_LEFT: ax = x; ay = y; break;
    case DOM_UPPER_RIGHT: ax = x + w; ay = y; break;
    case DOM_LOWER_LEFT: ax = x; ay = y - h; break;
    case DOM_LOWER_RIGHT: ax = x + w; ay = y - h; break;
    default: break;
  }
  const float tw = target->GetDirection().GetWidth();
  const float th = target->GetDirection().GetHeight();
  const float ox = MMToPDF(relation->GetOffset().GetWidth());
  const float oy = MMToPDF(relation->GetOffset().GetHeight());
  // Then back from the target's destination corner to its upper left one. With (100, 650) from
  // above, no offset and a target of 80 by 20, destination upper left gives (100, 650) and lower
  // right (20, 670). An unknown corner gives (0, 0) and drops the offset too.
  switch (relation->GetDestVertex()) {
    case DOM_UPPER_LEFT: return {ax + ox, ay + oy};
    case DOM_UPPER_RIGHT: return {ax - tw + ox, ay + oy};
    case DOM_LOWER_LEFT: return {ax + ox, ay + th + oy};
    case DOM_LOWER_RIGHT: return {ax - tw + ox, ay + th + oy};
    default: return {};
  }
}

IDOMContainer::IDOMContainer() = default;

IDOMContainer::~IDOMContainer() {
  // Children first, then the records, then the element part.
  m_children.clear();
  m_border.reset();
  m_distances.reset();
}

IDOMContainer::Child IDOMContainer::Adopt(IDOMGraphicalElement* element) {
  return Child{element, std::unique_ptr<IDOMGraphicalElement>(element)};
}

// Reads the child's flag at the moment it is added, so the flag has to be set before. The mark is
// only raised here: taking the child out later does not lower it.
void IDOMContainer::NoteLateFormatting(const IDOMGraphicalElement* element) {
  if (element != nullptr && element->GetLateFormatting()) {
    SetLateFormatting(true);
  }
}

void IDOMContainer::Add(IDOMGraphicalElement* element) {
  m_children.push_back(Adopt(element));
  NoteLateFormatting(element);
}

void IDOMContainer::InsertElementAt(int index, IDOMGraphicalElement* element) {
  if (index < 0 || index > GetCount()) {
    index = GetCount();
  }
  m_children.insert(m_children.begin() + index, Adopt(element));
  NoteLateFormatting(element);
}

std::unique_ptr<IDOMGraphicalElement> IDOMContainer::SetElementAt(int index, IDOMGraphicalElement* element) {
  if (index < 0 || index >= GetCount()) {
    throw std::out_of_range("IDOMContainer::SetElementAt");
  }
  Child& child = m_children[static_cast<std::size_t>(index)];
  // Without this test the list and the returned pointer would both own the same object, and it
  // would be deleted when the caller drops the result.
  if (child.element == element) {
    return nullptr;  // already in place
  }
  std::unique_ptr<IDOMGraphicalElement> old = std::move(child.owned);
  child = Adopt(element);
  return old;
}

std::unique_ptr<IDOMGraphicalElement> IDOMContainer::DeleteElementAt(int index) {
  if (index < 0 || index >= GetCount()) {
    return nullptr;
  }
  std::unique_ptr<IDOMGraphicalElement> old = std::move(m_children[static_cast<std::size_t>(index)].owned);
  m_children.erase(m_children.begin() + index);
  return old;
}

std::vector<std::unique_ptr<IDOMGraphicalElement>> IDOMContainer::DeleteElementFromTo(int first, int end) {
  std::vector<std::unique_ptr<IDOMGraphicalElement>> removed;
  // The range is half open and clipped to the list: with five children, -2 to 3 takes out 0, 1 and
  // 2. The result has one entry for each removed child, null for those released before.
  first = std::max(first, 0);
  end = std::min(end, GetCount());
  if (first >= end) {
    return removed;
  }
  for (int i = first; i < end; ++i) {
    removed.push_back(std::move(m_children[static_cast<std::size_t>(i)].owned));
  }
  m_children.erase(m_children.begin() + first, m_children.begin() + end);
  return removed;
}

std::unique_ptr<IDOMGraphicalElement> IDOMContainer::ReleaseElementAt(int index) {
  if (index < 0 || index >= GetCount()) {
    return nullptr;
  }
  // Only the owning pointer leaves; the plain one stays in the entry, so the new owner must keep
  // the element alive as long as this list is read.
  return std::move(m_children[static_cast<std::size_t>(index)].owned);
}

int IDOMContainer::FindElement(const IDOMGraphicalElement* element) const {
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].element == element) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

IDOMGraphicalElement* IDOMContainer::GetElementAt(int index) const {
  if (index < 0 || index >= GetCount()) {
    throw std::out_of_range("IDOMContainer::GetElementAt");
  }
  return m_children[static_cast<std::size_t>(index)].element;
}

IDOMRectangle* IDOMContainer::CreateRectangle(const IDOMBorder* border) {
  auto* rectangle = new IDOMRectangle(border);
  Add(rectangle);
  return rectangle;
}

IDOMText* IDOMContainer::CreateText(const char16_t* text) {
  auto* element = new IDOMText(text);
  Add(element);
  return element;
}

void IDOMContainer::SetBorderWidths(const IDOMBorder* border) { CopyIntoRecord(m_border, border); }

void IDOMContainer::SetTextDistances(const IDOMTextDistances* distances) {
  CopyIntoRecord(m_distances, distances);
}

std::unique_ptr<IDOMRectangle> IDOMContainer::CreateBorderRectangle() const {
  const bool hasBorder = m_border && m_border->HasBorder();
  if (!hasBorder && GetBackgroundColor() == nullptr) {
    return nullptr;
  }
  // A background colour alone gets here too, and the border passed on may then be null.
  auto rectangle = std::make_unique<IDOMRectangle>(m_border.get());
  rectangle->SetPosition(GetPosition());
  rectangle->SetDirection(GetDirection());
  rectangle->SetBackgroundColor(GetBackgroundColor());
  return rectangle;
}

void IDOMContainer::CalculateBoundingRect() {
  float right = -1;
  float left = 1000000;
  float top = -1;
  float bottom = 1000000;
  // The bottom is y minus height: boxes at (10, 100) of 50 by 20 and (40, 90) of 60 by 30 give
  // position (10, 100) and extent 90 by 40. Without children the start values pass through as a
  // negative extent, so fill the container first.
  for (const Child& child : m_children) {
    if (child.element == nullptr) {
      continue;
    }
    const DOMDimension& position = child.element->GetPosition();
    const DOMDimension& extent = child.element->GetDirection();
    right = std::max(right, position.GetWidth() + extent.GetWidth());
    left = std::min(left, position.GetWidth());
    top = std::max(top, position.GetHeight());
    bottom = std::min(bottom, position.GetHeight() - extent.GetHeight());
  }
  SetDirection({right - left, top - bottom});
  SetPosition({left, top});
}

// Gives the capacity back too: a written page is cleared and kept, and in direct output every
// page's child list would otherwise hold its peak for the rest of the document.
void IDOMContainer::Clear() { std::vector<Child>().swap(m_children); }

// Goes through the plain pointers, so children released to another owner count as well and must
// still be alive; elements that are neither text nor container add nothing.
int IDOMContainer::GetCharacterCount() const {
  int count = 0;
  for (const Child& child : m_children) {
    if (const auto* text = dynamic_cast<const IDOMText*>(child.element)) {
      count += text->GetTextLength();
    } else if (const auto* container = dynamic_cast<const IDOMContainer*>(child.element)) {
      count += container->GetCharacterCount();
    }
  }
  return count;
}

void IDOMContainer::DeleteElementsRecursive() {
  for (Child& child : m_children) {
    // Looks at the owning pointer, not the plain one: a container released to another owner must
    // not be emptied from here.
    if (auto* container = dynamic_cast<IDOMContainer*>(child.owned.get())) {
      container->DeleteElementsRecursive();
    }
  }
  // What a page took over was released before; everything still owned here goes.
  m_children.clear();
}

// The element must not be null. The container takes only its extent and keeps its own position at
// (0, 0); Add passes the late-formatting flag up.
std::unique_ptr<IDOMContainer> WrapInContainer(std::unique_ptr<IDOMGraphicalElement> element) {
  auto container = std::make_unique<IDOMContainer>();
  container->SetDirection(element->GetDirection());
  container->Add(element.release());
  return container;
}
