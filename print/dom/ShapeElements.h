// Straight lines and rectangles (boxes, cell frames, backgrounds), and the factories that hand a
// single line or rectangle to the layouter wrapped in a container of its extent.
#pragma once

#include <memory>

#include "print/dom/DOMExport.h"
#include "print/dom/GraphicalElement.h"

// Drawn from the upper left corner of its extent: vertical when the width equals the line width,
// horizontal when the height does, else diagonal.
class ORVODOM_API IDOMLine : public IDOMGraphicalElement {
 public:
  IDOMLine();
  IDOMLine(const IDOMLine&) = delete;
  IDOMLine& operator=(const IDOMLine& source);
  ~IDOMLine() override;

  void SetLineWidth(float width) { m_lineWidth = width; }
  float GetLineWidth() const { return m_lineWidth; }
  // The layouter lengthens such a line down to the footer of each page it reaches.
  void SetExtendToLayoutFooter(bool value) { m_extendToLayoutFooter = value; }
  bool GetExtendToLayoutFooter() const { return m_extendToLayoutFooter; }

 private:
  float m_lineWidth = 1;
  bool m_extendToLayoutFooter = false;
};

class ORVODOM_API IDOMRectangle : public IDOMGraphicalElement {
 public:
  IDOMRectangle();
  explicit IDOMRectangle(const IDOMBorder* border);
  IDOMRectangle(const IDOMRectangle&) = delete;
  IDOMRectangle& operator=(const IDOMRectangle& source);
  ~IDOMRectangle() override;

  // Copies the four widths; null leaves them.
  void SetBorderWidths(const IDOMBorder* border);
  IDOMBorder* GetBorderWidths() { return &m_border; }
  const IDOMBorder* GetBorderWidths() const { return &m_border; }
  // Set on the frames of table cells so they can be found again; -1 otherwise.
  void SetTableID(int value) { m_tableID = value; }
  int GetTableID() const { return m_tableID; }
  void SetRowIndex(int value) { m_rowIndex = value; }
  int GetRowIndex() const { return m_rowIndex; }
  void SetColIndex(int value) { m_colIndex = value; }
  int GetColIndex() const { return m_colIndex; }

 private:
  IDOMBorder m_border;
  int m_tableID = -1;
  int m_rowIndex = -1;
  int m_colIndex = -1;
};

class ORVODOM_API CLineFormatter {
 public:
  CLineFormatter() = delete;
  // A width or height of exactly 0 becomes the line width.
  static std::unique_ptr<IDOMContainer> CreateLine(float width, float height, float lineWidth,
                                                   bool extendToLayoutFooter);
};

class ORVODOM_API CRectangleFormatter {
 public:
  CRectangleFormatter() = delete;
  // Zero border widths when `border` is null.
  static std::unique_ptr<IDOMContainer> CreateRectangle(float width, float height, const IDOMBorder* border);
};
