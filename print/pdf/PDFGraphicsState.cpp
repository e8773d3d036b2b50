/*
 * Combines and tests the transformation matrices a content stream tracks.
 */
#include "print/pdf/PDFGraphicsState.h"

void CPDFMatrix::Set(float a, float b, float c, float d, float e, float f) {
  m_a = a;
  m_b = b;
  m_c = c;
  m_d = d;
  m_e = e;
  m_f = f;
}

void CPDFMatrix::Concat(const CPDFMatrix& n) {
  // All six results are computed before Set overwrites the members they read; a move by (10, 0)
  // under a scale of 2 gives e = 20.
  const float a = n.m_a * m_a + n.m_b * m_c;
  const float b = n.m_a * m_b + n.m_b * m_d;
  const float c = n.m_c * m_a + n.m_d * m_c;
  const float d = n.m_c * m_b + n.m_d * m_d;
  const float e = n.m_e * m_a + n.m_f * m_c + m_e;
  const float f = n.m_e * m_b + n.m_f * m_d + m_f;
  Set(a, b, c, d, e, f);
}

bool CPDFMatrix::IsIdentity() const {
  return m_a == 1 && m_b == 0 && m_c == 0 && m_d == 1 && m_e == 0 && m_f == 0;
}
