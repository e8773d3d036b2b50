// The value records a content stream keeps per save level: colours, the transformation matrix
// with the current point, and the text state.
#pragma once

#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFTypes.h"

// A colour with the components of every kind; setting one kind's components keeps the others.
// A new colour is gray black.
class ORVOPDF_API CPDFColor {
 public:
  CPDFColor() = default;
  CPDFColor(const CPDFColor&) = default;
  CPDFColor& operator=(const CPDFColor&) = default;
  virtual ~CPDFColor() = default;

  void SetColorSpace(PDFColorSpace kind) { m_eColorSpace = kind; }
  PDFColorSpace GetColorSpace() const { return m_eColorSpace; }
  void SetGray(float gray) { m_fGray = gray; }
  float GetGray() const { return m_fGray; }
  void SetRGB(float red, float green, float blue) {
    m_fRed = red;
    m_fGreen = green;
    m_fBlue = blue;
  }
  void GetRGB(float& red, float& green, float& blue) const {
    red = m_fRed;
    green = m_fGreen;
    blue = m_fBlue;
  }
  void SetCMYK(float cyan, float magenta, float yellow, float black) {
    m_fCyan = cyan;
    m_fMagenta = magenta;
    m_fYellow = yellow;
    m_fBlack = black;
  }
  void GetCMYK(float& cyan, float& magenta, float& yellow, float& black) const {
    cyan = m_fCyan;
    magenta = m_fMagenta;
    yellow = m_fYellow;
    black = m_fBlack;
  }

 private:
  PDFColorSpace m_eColorSpace = PDFGray;
  float m_fGray = 0;
  float m_fRed = 0, m_fGreen = 0, m_fBlue = 0;
  float m_fCyan = 0, m_fMagenta = 0, m_fYellow = 0, m_fBlack = 0;
};

// Fill and stroke colour of one save level.
class ORVOPDF_API CPDFColorState {
 public:
  CPDFColorState() = default;
  CPDFColorState(const CPDFColorState&) = default;
  CPDFColorState& operator=(const CPDFColorState&) = default;
  virtual ~CPDFColorState() = default;

  CPDFColor& GetFillColor() { return m_FillColor; }
  const CPDFColor& GetFillColor() const { return m_FillColor; }
  CPDFColor& GetStrokeColor() { return m_StrokeColor; }
  const CPDFColor& GetStrokeColor() const { return m_StrokeColor; }

 private:
  CPDFColor m_FillColor;
  CPDFColor m_StrokeColor;
};

// A PDF transformation matrix [a b c d e f]; the identity when made.
class ORVOPDF_API CPDFMatrix {
 public:
  CPDFMatrix() = default;
  CPDFMatrix(const CPDFMatrix&) = default;
  CPDFMatrix& operator=(const CPDFMatrix&) = default;
  virtual ~CPDFMatrix() = default;

  void Set(float a, float b, float c, float d, float e, float f);
  float GetA() const { return m_a; }
  float GetB() const { return m_b; }
  float GetC() const { return m_c; }
  float GetD() const { return m_d; }
  float GetE() const { return m_e; }
  float GetF() const { return m_f; }
  // This matrix becomes n x this, the effect of "cm" with n on the current matrix.
  void Concat(const CPDFMatrix& n);
  // Exactly 1 0 0 1 0 0.
  bool IsIdentity() const;

 private:
  float m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_e = 0, m_f = 0;
};

// The transformation matrix, the current point and the start of the current subpath.
class ORVOPDF_API CPDFGraphicsState {
 public:
  CPDFGraphicsState() = default;
  CPDFGraphicsState(const CPDFGraphicsState&) = default;
  CPDFGraphicsState& operator=(const CPDFGraphicsState&) = default;
  virtual ~CPDFGraphicsState() = default;

  CPDFMatrix m_CTM;
  float m_fCurrentX = 0, m_fCurrentY = 0;
  float m_fStartX = 0, m_fStartY = 0;
};

// The text parameters of one save level.
class ORVOPDF_API CPDFTextState {
 public:
  CPDFTextState() = default;
  CPDFTextState(const CPDFTextState&) = default;
  CPDFTextState& operator=(const CPDFTextState&) = default;
  virtual ~CPDFTextState() = default;

  float m_fCharSpacing = 0;
  float m_fWordSpacing = 0;
  float m_fHorizontalScale = 1;  // a factor
  float m_fLeading = 0;
  int m_nFontNumber = -1;  // none
  float m_fFontSize = 0;
  CPDFMatrix m_TextMatrix;
  float m_fRise = 0;
  CPDFMatrix m_LineMatrix;  // the text matrix at the start of the current line
};
