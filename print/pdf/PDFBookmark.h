// The outline (the bookmarks a PDF reader shows beside the pages) and the named destinations the
// outline items jump to. Items name their destination by a key; the catalog lists the name tree
// under /Names /Dests, through which a reader resolves the key to a page and a height.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "print/pdf/PDFExport.h"
#include "print/pdf/PDFObject.h"

// One outline item: a title, the destination name it jumps to, and its own items below it.
class ORVOPDF_API CPDFBookmarkItem : public CPDFObject {
 public:
  // Numbered at once; not linked until a parent or the root takes it.
  CPDFBookmarkItem(const char16_t* title, const char* destination);
  // Frees the items below without recursion, so a deep chain cannot exhaust the stack.
  ~CPDFBookmarkItem() override;

  // The item with that number among the items below this one, in document order (each child
  // before its own children); null when none has it.
  CPDFBookmarkItem* FindItem(int number);
  // Takes the item as the last child and links it with the former last one.
  void AddChild(std::unique_ptr<CPDFBookmarkItem> item);

  int GetParentID() const { return m_nParent; }
  void SetParentID(int number) { m_nParent = number; }
  int GetPrevID() const { return m_nPrev; }
  void SetPrevID(int number) { m_nPrev = number; }
  int GetNextID() const { return m_nNext; }
  void SetNextID(int number) { m_nNext = number; }
  const std::u16string& GetTitle() const { return m_strTitle; }
  const std::string& GetDestination() const { return m_strDestination; }
  int GetChildCount() const { return static_cast<int>(m_Children.size()); }
  CPDFBookmarkItem* GetChildAt(int index) const { return m_Children[static_cast<std::size_t>(index)].get(); }

  // The item, then the items below it in document order.
  bool DumpData() override;

 private:
  // This item's own object.
  void DumpItem();

  std::vector<std::unique_ptr<CPDFBookmarkItem>> m_Children;
  int m_nParent = -1;
  std::u16string m_strTitle;
  std::string m_strDestination;
  int m_nPrev = -1;
  int m_nNext = -1;
};

// The outline root with the items of the first level.
class ORVOPDF_API CPDFBookmarkTree : public CPDFObject {
 public:
  CPDFBookmarkTree() = default;
  ~CPDFBookmarkTree() override;

  // Makes an item (taking the next number) under the item numbered `parent`, or on the first level
  // for -1. Answers the item's number, or -1 when no item has that number: the item is dropped and
  // its number stays unwritten.
  int AddItem(const char16_t* title, const char* destination, int parent);
  // The linked item with that number, found through the index; null for any other number.
  CPDFBookmarkItem* FindItem(int number) const;
  int GetItemCount() const { return static_cast<int>(m_Items.size()); }
  CPDFBookmarkItem* GetItemAt(int index) const { return m_Items[static_cast<std::size_t>(index)].get(); }

  // The root, then every item in document order. An empty root has no /Count, /First, /Last.
  bool DumpData() override;

 private:
  std::vector<std::unique_ptr<CPDFBookmarkItem>> m_Items;
  // Every linked item by its number, so a parent is found without walking the outline.
  std::unordered_map<int, CPDFBookmarkItem*> m_Index;
};

// One destination: a page and the height the view starts at.
class ORVOPDF_API CPDFNamedDestination : public CPDFObject {
 public:
  CPDFNamedDestination(const char* name, int pageID, float top);
  const std::string& GetName() const { return m_strName; }
  int GetPageID() const { return m_nPageID; }
  float GetTop() const { return m_fTop; }
  // "/D[page 0 R /FitH top]" with the top rounded to a tenth.
  bool DumpData() override;

 private:
  std::string m_strName;
  int m_nPageID;
  float m_fTop;
};

// The named destinations as one name-tree node. Readers search a name tree by halving, so the
// names are kept sorted bytewise, and a name holds the destination it was given first.
class ORVOPDF_API CPDFNameTree : public CPDFObject {
 public:
  CPDFNameTree() = default;
  ~CPDFNameTree() override;

  // Makes the destination (taking the next number); false, with nothing made, when the name is
  // already there.
  bool AddDestination(const char* name, int pageID, float top);
  int GetDestinationCount() const { return static_cast<int>(m_Destinations.size()); }
  // The destination of that name; null when there is none.
  CPDFNamedDestination* FindDestination(const char* name) const;

  // The node with /Limits (the smallest and the largest name) and /Names in name order, then the
  // destinations in the same order.
  bool DumpData() override;

 private:
  std::map<std::string, std::unique_ptr<CPDFNamedDestination>> m_Destinations;
};
