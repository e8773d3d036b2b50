// The document-wide objects behind colours that the device colour operators cannot express: spot
// colours (Separation colour spaces), pattern colour spaces and tiling patterns. A colour space's
// number is its position in the writer's list ("/CS<n>" in resource dictionaries), a pattern's
// its position in the pattern list ("/P<n>").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/pdf/OutputStream.h"
#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFGraphicsState.h"
#include "print/pdf/PDFObject.h"

// One spot colour (kind 3) or pattern colour space (kind 4); its number is taken when it is made.
// The list writes all of them at the close, so its own DumpData writes nothing.
class ORVOPDF_API CPDFColorSpaceResource : public CPDFObject {
 public:
  CPDFColorSpaceResource() = default;
  bool DumpData() override { return true; }

  void SetName(const std::string& name) { m_strName = name; }
  const std::string& GetName() const { return m_strName; }
  void SetType(int kind) { m_nType = kind; }
  int GetType() const { return m_nType; }
  void SetColor(const CPDFColor& color) { m_Color = color; }
  const CPDFColor& GetColor() const { return m_Color; }
  void SetUsedOnPage(bool used) { m_bUsedOnPage = used; }
  bool IsUsedOnPage() const { return m_bUsedOnPage; }

 private:
  std::string m_strName;  // as the caller gave it; empty for a pattern colour space
  int m_nType = PDFSpotColor;
  CPDFColor m_Color;  // the colour at full tint, or the colour whose space underlies the pattern
  bool m_bUsedOnPage = false;
};

// The document's colour spaces; never an object of its own.
class ORVOPDF_API CPDFColorSpaceResources : public CPDFObject {
 public:
  CPDFColorSpaceResources() : CPDFObject(true) {}

  // A spot colour is found again by its exact name; otherwise (and for every pattern colour
  // space) a new colour space is made with a copy of `currentFill`, the fill colour current where
  // it is used, and marked for the current page. Answers its number, -1 for other kinds.
  int AddColorSpace(PDFColorSpace kind, const char* name, const CPDFColor& currentFill);
  // Marks the colour space for the next resource dictionary written.
  void SetUsedOnCurrentPage(int number);
  // "/ColorSpace" with the marked colour spaces, clearing the marks; nothing when none is marked.
  void WritePageColorSpaces() { WriteColorSpaceEntries(TakeMarked()); }
  // The numbers of the marked colour spaces in number order; the marks are cleared.
  std::vector<int> TakeMarked();
  // "/ColorSpace" naming these colour spaces; nothing for none.
  void WriteColorSpaceEntries(const std::vector<int>& numbers);
  // Every colour space as an indirect object holding its colour-space array.
  bool DumpData() override;

  int GetCount() const { return static_cast<int>(m_ColorSpaces.size()); }
  CPDFColorSpaceResource* GetAt(int number) const;

 private:
  std::vector<std::unique_ptr<CPDFColorSpaceResource>> m_ColorSpaces;
};

// One tiling pattern: a cell of width x height, its content and its resource dictionary. The
// pattern is numbered when made and written when its recording ends.
class ORVOPDF_API CPDFPattern : public CPDFObject {
 public:
  // Makes the resource dictionary of a pattern (the page layer's resource class); numbered right
  // after the pattern.
  using ResourceMaker = std::function<std::unique_ptr<CPDFObject>()>;

  CPDFPattern(float width, float height, float xStep, float yStep, int paintType, const ResourceMaker& makeResources);

  void AppendData(const unsigned char* bytes, int length) { m_Content.AppendData(bytes, length); }
  const CDataSource& GetContent() const { return m_Content; }
  CPDFObject* GetResources() const { return m_pResources.get(); }
  // 1 coloured (the content sets its colours), 2 uncoloured (the colour comes with "scn").
  int GetPaintType() const { return m_nPaintType; }
  bool DumpData() override;

 private:
  float m_fWidth, m_fHeight;
  int m_nPaintType;  // 1 coloured, 2 uncoloured
  float m_fXStep, m_fYStep;
  CDataSource m_Content{65536};
  std::unique_ptr<CPDFObject> m_pResources;
};

// The document's tiling patterns; never an object of its own.
class ORVOPDF_API CPDFPatternHandler : public CPDFObject {
 public:
  explicit CPDFPatternHandler(CPDFPattern::ResourceMaker makeResources = nullptr)
      : CPDFObject(true), m_MakeResources(std::move(makeResources)) {}
  bool DumpData() override { return true; }

  // Makes a pattern, which becomes the one being recorded; answers its number.
  int BeginPattern(float width, float height, float xStep, float yStep, int paintType);
  // Ends the pattern with the bytes its content stream recorded and writes it at once.
  void EndPattern(int number, const unsigned char* bytes, int length);
  CPDFPattern* GetPatternAt(int number) const;
  int GetPatternCount() const { return static_cast<int>(m_Patterns.size()); }
  // The number of the pattern being recorded, -1 when none.
  int GetCurrentPattern() const { return m_nCurrentPattern; }

 private:
  CPDFPattern::ResourceMaker m_MakeResources;
  std::vector<std::unique_ptr<CPDFPattern>> m_Patterns;
  int m_nCurrentPattern = -1;
};
