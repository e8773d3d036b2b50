// The document structure of a PDF: the catalog, the page tree (a root node and, on demand, one
// node of reserved pages that the root lists at a chosen position), the pages, their resource
// dictionaries and their content streams. A page is written when it ends; drawing on it later goes
// into a second, deferred content stream written at the close together with the tree.
#pragma once

#include <memory>
#include <vector>

#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFObject.h"

class CPDFFont;
class CPDFPage;
class CStreamData;

// A resource dictionary: of a page, a form XObject or a tiling pattern. Resource names are
// "F<n>" for font n, "P<n>" for pattern n and "I<n>" for XObject n.
class ORVOPDF_API CPDFResources : public CPDFObject {
 public:
  CPDFResources() = default;

  // Each value is listed once, in the order of first use.
  void AddFont(int number) { AddOnce(m_Fonts, number); }
  void AddXObject(int id) { AddOnce(m_XObjects, id); }
  void AddPattern(int number) { AddOnce(m_Patterns, number); }
  // A flag once set stays set.
  void SetImageKinds(bool gray, bool color) {
    m_bGrayImages = m_bGrayImages || gray;
    m_bColorImages = m_bColorImages || color;
  }
  int GetFontCount() const { return static_cast<int>(m_Fonts.size()); }
  int GetFontNumberAt(int index) const;
  int GetXObjectCount() const { return static_cast<int>(m_XObjects.size()); }
  int GetPatternCount() const { return static_cast<int>(m_Patterns.size()); }

  // Holds the colour spaces marked so far, as the dictionary will name them; a dictionary written
  // later (an ended page's, at the close) lists these instead of the marks current then.
  void TakeMarkedColorSpaces();

  bool DumpData() override;

 private:
  static void AddOnce(std::vector<int>& list, int value);

  std::vector<int> m_Fonts;
  bool m_bGrayImages = false;
  bool m_bColorImages = false;
  std::vector<int> m_XObjects;
  std::vector<int> m_Patterns;
  bool m_bColorSpacesTaken = false;
  std::vector<int> m_ColorSpaces;  // the numbers taken by TakeMarkedColorSpaces
};

// One content stream object.
class ORVOPDF_API CPDFContents : public CPDFObject {
 public:
  // `blockSize`: the growth step of the stream text (small for deferred streams, which are many
  // and mostly empty).
  explicit CPDFContents(int blockSize = 65536);
  ~CPDFContents() override;
  void SetPage(CPDFPage* page);
  CStreamData* GetStream() const { return m_pStream.get(); }
  bool DumpData() override;

 private:
  std::unique_ptr<CStreamData> m_pStream;
};

class ORVOPDF_API CPDFPage : public CPDFObject {
 public:
  // Numbered at once; its resource dictionary and main content stream take the next two numbers.
  CPDFPage(int parentNumber, float width, float height);
  ~CPDFPage() override;

  // Lists the font in the resources and selects it on the current content stream.
  void SetFont(int number, float size);
  void SetImageKinds(bool gray, bool color) { m_pResources->SetImageKinds(gray, color); }
  void AddXObject(int id) { m_pResources->AddXObject(id); }
  void AddPattern(int number) { m_pResources->AddPattern(number); }
  void GetPageSize(float& width, float& height) const {
    width = m_fWidth;
    height = m_fHeight;
  }
  bool IsEnded() const { return m_bEnded; }
  // The writer's font object with that number; null when there is none.
  CPDFFont* GetFontAtID(int number) const;
  // The stream drawing goes to: the deferred one once the page is ended.
  CStreamData* GetContentsStream() const;
  CPDFResources* GetResources() const { return m_pResources.get(); }

  // Ends the page once: makes the deferred content stream. Nothing when already ended.
  void MarkEnded(bool ended);
  // Frees the main content stream (after it was written).
  void ReleaseMainContents() { m_pMainContents.reset(); }
  bool HasMainContents() const { return m_pMainContents != nullptr; }

  // The page dictionary, then its resource dictionary and main content stream. For an ended page
  // the resource dictionary is left to DumpDeferredContents, so it names everything the page used.
  bool DumpData() override;
  // The deferred content stream and the resource dictionary of an ended page (at the close).
  virtual bool DumpDeferredContents();

 private:
  int m_nParent;
  float m_fWidth, m_fHeight;
  std::unique_ptr<CPDFResources> m_pResources;
  std::unique_ptr<CPDFContents> m_pMainContents;
  std::unique_ptr<CPDFContents> m_pDeferredContents;
  bool m_bEnded = false;
};

// A node of the page tree: the root, or the node of reserved pages.
class ORVOPDF_API CPDFPages : public CPDFObject {
 public:
  // The root is numbered at once; the reserved node when its first page comes.
  CPDFPages() = default;
  ~CPDFPages() override;

  // With `reserved` the page goes into the reserved node, made on first use.
  CPDFPage* AddPage(float width, float height, bool reserved);
  // The own page at the index in creation order; null (-1) for any other index.
  CPDFPage* GetPageAt(int index) const;
  int GetPageIDAt(int index) const;
  int GetPageCount() const { return m_nPageCount; }
  void SetParentID(int number) { m_nParent = number; }
  // Where the reserved node stands among the kids; -1: not listed. Other values are clamped
  // into 0 to the number of own pages.
  void SetReservedPosition(int position);
  int GetReservedPosition() const { return m_nReservedPosition; }
  CPDFPages* GetReservedPages() const { return m_pReserved.get(); }
  // Whether the page is one of this node's own.
  bool Holds(const CPDFPage* page) const;

  // The node, then each page: an ended page its deferred content, another page itself whole;
  // then the reserved node when it is listed.
  bool DumpData() override;

 private:
  int m_nPageCount = 0;
  std::vector<std::unique_ptr<CPDFPage>> m_Kids;
  int m_nParent = -1;
  std::unique_ptr<CPDFPages> m_pReserved;
  int m_nReservedPosition = -1;
};

class ORVOPDF_API CPDFCatalog : public CPDFObject {
 public:
  CPDFCatalog() = default;
  void SetPagesID(int number) { m_nPages = number; }
  void SetMetadataID(int number) { m_nMetadata = number; }
  void SetDestsID(int number) { m_nDests = number; }
  void SetOutlinesID(int number) { m_nOutlines = number; }
  bool DumpData() override;

 private:
  int m_nPages = -1;
  int m_nMetadata = -1;
  int m_nDests = -1;
  int m_nOutlines = -1;
};
