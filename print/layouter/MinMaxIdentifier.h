// Bounding box of elements placed one after another: the extents of zone headers, footers, zones
// and table cells, and whether the last element began a new line. The last addition can be undone,
// so a trial placement can be taken back.
//
// Edges use 1e8 (smallest) and -1 (largest) as "not yet defined"; an element lying exactly on such a
// value cannot be told from an empty edge, which is harmless on a page whose coordinates are positive
// and far below 1e8.
#pragma once

#include "print/dom/DOMTypes.h"
#include "print/layouter/LayouterExport.h"

class ORVOLAYOUTER_API CMinMaxIdentifier {
 public:
  static constexpr float kUndefinedMin = 100000000.0F;
  static constexpr float kUndefinedMax = -1.0F;

  CMinMaxIdentifier() = default;

  // position is the upper left corner, extent reaches right and down.
  void AddObject(const DOMDimension& position, const DOMDimension& extent);
  void RemoveLastObject();
  void Reset();

  // Each edge, or 0 while it is undefined.
  float GetXMin() const;
  float GetXMax() const;
  float GetYMin() const;
  float GetYMax() const;
  float GetWidth() const;
  float GetHeight() const;
  bool IsHeightUndefined() const;

  void AdjustWidth(float width);
  void AdjustHeight(float height);

  bool LastObjectInNewLine() const { return m_newLine; }

 private:
  struct Edges {
    float minX = kUndefinedMin;
    float maxX = kUndefinedMax;
    float minY = kUndefinedMin;
    float maxY = kUndefinedMax;
  };

  Edges m_edges;
  Edges m_saved;
  bool m_previousNewLine = false;
  bool m_newLine = false;
};
