/*
 * Keeps a box as four running minima and maxima that start at sentinel values. Y grows upwards, so
 * an element's position is its top and its bottom is y minus height. Each addition first copies
 * the state, which gives one step of undo.
 */
#include "print/layouter/MinMaxIdentifier.h"

#include <algorithm>

namespace {

float DefinedMin(float value) { return value == CMinMaxIdentifier::kUndefinedMin ? 0.0F : value; }
float DefinedMax(float value) { return value == CMinMaxIdentifier::kUndefinedMax ? 0.0F : value; }

}  // namespace

void CMinMaxIdentifier::AddObject(const DOMDimension& position, const DOMDimension& extent) {
  const float x = position.GetWidth();
  const float y = position.GetHeight();
  const float width = extent.GetWidth();
  const float height = extent.GetHeight();

  m_saved = m_edges;
  m_previousNewLine = m_newLine;
  m_newLine = false;
  // Only a box with a known height has lines to start a new one below (or above).
  if (!IsHeightUndefined()) {
    // This has to be tested before the edges move, or the box would already contain the element.
    // With a box from 80 to 100, an element at y 79 begins a new line, while one at y 80 only
    // touches the box and does not.
    m_newLine = y < m_edges.minY || m_edges.maxY < y - height;
  }
  m_edges.maxX = std::max(m_edges.maxX, x + width);
  m_edges.minX = std::min(m_edges.minX, x);
  m_edges.maxY = std::max(m_edges.maxY, y);
  m_edges.minY = std::min(m_edges.minY, y - height);
}

void CMinMaxIdentifier::RemoveLastObject() {
  // The saved copy stays in place, so a second call in a row changes nothing more.
  m_edges = m_saved;
  m_newLine = m_previousNewLine;
}

void CMinMaxIdentifier::Reset() { *this = CMinMaxIdentifier(); }

float CMinMaxIdentifier::GetXMin() const { return DefinedMin(m_edges.minX); }
float CMinMaxIdentifier::GetXMax() const { return DefinedMax(m_edges.maxX); }
float CMinMaxIdentifier::GetYMin() const { return DefinedMin(m_edges.minY); }
float CMinMaxIdentifier::GetYMax() const { return DefinedMax(m_edges.maxY); }

float CMinMaxIdentifier::GetWidth() const {
  if (m_edges.maxX == kUndefinedMax || m_edges.minX == kUndefinedMin) {
    return 0.0F;
  }
  return m_edges.maxX - m_edges.minX;
}

float CMinMaxIdentifier::GetHeight() const {
  if (IsHeightUndefined()) {
    return 0.0F;
  }
  return m_edges.maxY - m_edges.minY;
}

bool CMinMaxIdentifier::IsHeightUndefined() const {
  return m_edges.maxY == kUndefinedMax || m_edges.minY == kUndefinedMin;
}

void CMinMaxIdentifier::AdjustWidth(float width) { m_edges.maxX = m_edges.minX + width; }

// The top edge stays where it is and the bottom moves.
void CMinMaxIdentifier::AdjustHeight(float height) { m_edges.minY = m_edges.maxY - height; }
