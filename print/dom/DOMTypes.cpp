/*
 * Fills the border and text-distance records in one call and tells whether they hold anything; a
 * side counts as soon as it differs from exactly zero, so a single one is enough and negative
 * values count too.
 */
#include "print/dom/DOMTypes.h"

void IDOMBorder::SetWidths(float left, float upper, float right, float lower) {
  m_left = left;
  m_upper = upper;
  m_right = right;
  m_lower = lower;
}

bool IDOMBorder::HasBorder() const { return m_left != 0 || m_right != 0 || m_upper != 0 || m_lower != 0; }

void IDOMTextDistances::SetDistances(float left, float upper, float right, float lower, float baseLineToUpper,
                                     float baseLineToLower) {
  m_left = left;
  m_upper = upper;
  m_right = right;
  m_lower = lower;
  m_baseLineToUpper = baseLineToUpper;
  m_baseLineToLower = baseLineToLower;
}

bool IDOMTextDistances::HasTextDistances() const {
  return m_left != 0 || m_right != 0 || m_upper != 0 || m_lower != 0 || m_baseLineToUpper != 0 ||
         m_baseLineToLower != 0;
}
