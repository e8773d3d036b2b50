// Everything placed on a page of the page model is a graphical element: a box in page coordinates
// with optional colours, a page number, a key, placement relations and a few layout marks.
// Containers group elements and own them; a relation carries an element that is positioned
// against one corner of the element holding the relation once that one has its place.
//
// Ownership: a container owns its children until one is released to another owner (a page that
// takes a child over without a copy); an element owns its colours and its relations, and a
// relation owns its target. The kinds are told apart by run-time type (dynamic_cast); the only
// virtual operation is the destructor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/dom/DOMExport.h"
#include "print/dom/DOMTypes.h"

class IDOMGraphicalElement;
class IDOMRectangle;
class IDOMText;

// Places its target with the target's destination corner on the source corner of the element that
// holds the relation, moved by the offset (millimetres).
class ORVODOM_API IDOMRelation {
 public:
  IDOMRelation();
  IDOMRelation(const IDOMRelation&) = delete;
  IDOMRelation& operator=(const IDOMRelation&) = delete;
  virtual ~IDOMRelation();

  // The relation takes the target over; a previous other target is deleted.
  void SetRelationObject(IDOMGraphicalElement* target);
  IDOMGraphicalElement* GetRelationObject() const { return m_target.get(); }
  // Hands the target back to the caller; the relation is left without one.
  std::unique_ptr<IDOMGraphicalElement> ReleaseRelationObject();
  void SetOffset(DOMDimension offset) { m_offset = offset; }
  DOMDimension GetOffset() const { return m_offset; }
  void SetSrcVertex(DOMVertex vertex) { m_srcVertex = vertex; }
  DOMVertex GetSrcVertex() const { return m_srcVertex; }
  void SetDestVertex(DOMVertex vertex) { m_destVertex = vertex; }
  DOMVertex GetDestVertex() const { return m_destVertex; }

 private:
  std::unique_ptr<IDOMGraphicalElement> m_target;
  DOMDimension m_offset;
  // The creator sets both; upper left until then.
  DOMVertex m_srcVertex = DOM_UPPER_LEFT;
  DOMVertex m_destVertex = DOM_UPPER_LEFT;
};

class ORVODOM_API IDOMGraphicalElement {
 public:
  IDOMGraphicalElement();
  // Copies are made by constructing an element and assigning the source to it.
  IDOMGraphicalElement(const IDOMGraphicalElement&) = delete;
  // Position, extent, page number, key, late-formatting flag and base-line distances; each colour
  // the source has (a colour it lacks stays as it is). Neither relations nor the PDF-XObject flag.
  IDOMGraphicalElement& operator=(const IDOMGraphicalElement& source);
  virtual ~IDOMGraphicalElement();

  // Upper left corner (lower left for an image placed on a page).
  void SetPosition(DOMDimension position) { m_position = position; }
  DOMDimension& GetPosition() { return m_position; }
  const DOMDimension& GetPosition() const { return m_position; }
  // Width and height.
  void SetDirection(DOMDimension direction) { m_direction = direction; }
  DOMDimension& GetDirection() { return m_direction; }
  const DOMDimension& GetDirection() const { return m_direction; }

  // Copied into the element's own record; null leaves the element as it is.
  void SetBackgroundColor(const DOMColor* color);
  DOMColor* GetBackgroundColor() const { return m_backgroundColor.get(); }
  void SetColor(const DOMColor* color);
  DOMColor* GetColor() const { return m_color.get(); }

  void SetPageNr(unsigned short page) { m_pageNr = page; }
  unsigned short GetPageNr() const { return m_pageNr; }
  void SetKey(const char16_t* key);
  const char16_t* GetKey() const { return m_key.c_str(); }

  // The element takes the relation (and with it its target) over.
  void AddRelation(IDOMRelation* relation);
  int GetRelationCount() const { return static_cast<int>(m_relations.size()); }
  // Null outside the list.
  IDOMRelation* GetRelationAt(int index) const;
  // Deletes every relation that has a target, together with the target and the target's own
  // relations; relations without a target stay.
  void DeleteRelationObject();

  void SetLateFormatting(bool value) { m_lateFormatting = value; }
  bool GetLateFormatting() const { return m_lateFormatting; }
  void SetUpperDistToBaseLine(float value) { m_upperDistToBaseLine = value; }
  float GetUpperDistToBaseLine() const { return m_upperDistToBaseLine; }
  void SetLowerDistToBaseLine(float value) { m_lowerDistToBaseLine = value; }
  float GetLowerDistToBaseLine() const { return m_lowerDistToBaseLine; }
  void SetPDFXObject(bool value) { m_pdfXObject = value; }
  bool GetPDFXObject() const { return m_pdfXObject; }

  // The position `target` gets by `relation` held by this element; changes nothing.
  DOMDimension AdjustElement(const IDOMGraphicalElement* target, const IDOMRelation* relation) const;

 private:
  DOMDimension m_position;
  DOMDimension m_direction;
  std::unique_ptr<DOMColor> m_backgroundColor;
  std::unique_ptr<DOMColor> m_color;
  unsigned short m_pageNr = 0;
  std::u16string m_key;
  std::vector<std::unique_ptr<IDOMRelation>> m_relations;
  bool m_lateFormatting = false;
  float m_upperDistToBaseLine = 0;
  float m_lowerDistToBaseLine = 0;
  bool m_pdfXObject = false;
};

class ORVODOM_API IDOMContainer : public IDOMGraphicalElement {
 public:
  IDOMContainer();
  ~IDOMContainer() override;

  // Both take the element over; a late-formatted child marks the container late-formatted. An
  // index beyond the list appends.
  void Add(IDOMGraphicalElement* element);
  void InsertElementAt(int index, IDOMGraphicalElement* element);
  // Takes the new element over in place of the child at the index and hands the old one back to
  // the caller (null when the entry was not owned). An index outside the list throws
  // std::out_of_range and leaves the new element the caller's.
  [[nodiscard]] std::unique_ptr<IDOMGraphicalElement> SetElementAt(int index, IDOMGraphicalElement* element);
  // Take entries out of the list and hand what the container owned back to the caller, who
  // decides whether it lives on. Indexes outside the list are ignored.
  [[nodiscard]] std::unique_ptr<IDOMGraphicalElement> DeleteElementAt(int index);
  [[nodiscard]] std::vector<std::unique_ptr<IDOMGraphicalElement>> DeleteElementFromTo(int first, int end);
  // The child stays listed but is no longer the container's: for a page that takes it over
  // without a copy. Null outside the list or when the entry is not owned.
  [[nodiscard]] std::unique_ptr<IDOMGraphicalElement> ReleaseElementAt(int index);
  // Index of the child, -1 when it is not in the list.
  int FindElement(const IDOMGraphicalElement* element) const;
  int GetCount() const { return static_cast<int>(m_children.size()); }
  // Throws std::out_of_range outside the list.
  IDOMGraphicalElement* GetElementAt(int index) const;

  // Append a new element and return it.
  IDOMRectangle* CreateRectangle(const IDOMBorder* border);
  IDOMText* CreateText(const char16_t* text);

  // Copied into the container's own records, created on first use; null leaves them.
  void SetBorderWidths(const IDOMBorder* border);
  IDOMBorder* GetBorderWidths() const { return m_border.get(); }
  void SetTextDistances(const IDOMTextDistances* distances);
  IDOMTextDistances* GetTextDistances() const { return m_distances.get(); }

  // A frame with the container's borders, place and background colour; null when there is neither
  // a border width nor a background colour. The rectangle is added nowhere.
  std::unique_ptr<IDOMRectangle> CreateBorderRectangle() const;
  // The box around the children: extent and position from their boxes.
  void CalculateBoundingRect();
  // Deletes every owned child and empties the list.
  void Clear();
  // Text length of the texts, recursively through child containers.
  int GetCharacterCount() const;
  // Dissolves the tree below: child containers with their trees and every child no page took
  // over are deleted, the list is emptied. The container itself stays for its owner to delete.
  void DeleteElementsRecursive();

 private:
  struct Child {
    IDOMGraphicalElement* element;
    std::unique_ptr<IDOMGraphicalElement> owned;  // null once released to another owner
  };
  static Child Adopt(IDOMGraphicalElement* element);
  void NoteLateFormatting(const IDOMGraphicalElement* element);

  std::vector<Child> m_children;
  std::unique_ptr<IDOMBorder> m_border;
  std::unique_ptr<IDOMTextDistances> m_distances;
};
