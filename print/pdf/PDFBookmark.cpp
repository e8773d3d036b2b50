/*
 * Builds the outline and the named destinations in memory and writes them as PDF objects. Each
 * item refers to its parent and neighbours by object number, so the links are set while items are
 * added and a dump only prints them. The tree owns the first level, each item owns its children,
 * and an index beside them finds a parent by number. Adding has to be finished before the dump,
 * because a later item would change links and counts already written.
 */
#include "print/pdf/PDFBookmark.h"

#include <string_view>
#include <utility>

namespace {

// An object's lines gathered and written in one go: an outline has two objects per bill item, and
// the file stream hands every write straight to the file.
class ObjectLines {
 public:
  template <class... T>
  void Line(std::string_view format, const T&... args) {
    FormatPDFData(m_line, format, args...);
    m_text.append(m_line).push_back('\n');
  }
  // The text goes out as raw bytes because Line has already put a line end after each line.
  void Write() const {
    CPDFObject::WriteBinData(reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
  }

 private:
  std::string m_text;
  std::string m_line;
};

// Links `item` after the last entry of `siblings` (when there is one) and appends it.
void AppendSibling(std::vector<std::unique_ptr<CPDFBookmarkItem>>& siblings, std::unique_ptr<CPDFBookmarkItem> item) {
  // The first entry has no neighbour, so its previous link stays -1. Both numbers are read while
  // `item` still owns its object, before the move below.
  if (!siblings.empty()) {
    CPDFBookmarkItem& last = *siblings.back();
    last.SetNextID(item->GetObjectID());
    item->SetPrevID(last.GetObjectID());
  }
  siblings.push_back(std::move(item));
}

// Calls `visit` for each item of `items` and everything below them in document order, until it
// answers true; answers that item or null. Walks with its own stack: outlines may nest deeply.
template <class Visit>
CPDFBookmarkItem* WalkInDocumentOrder(const std::vector<std::unique_ptr<CPDFBookmarkItem>>& items, Visit visit) {
  std::vector<CPDFBookmarkItem*> pending;
  // Pushed in reverse so that the first item is popped first. For A with children A1 and A2,
  // followed by B, the stack holds B, A; popping A pushes A2, A1, which gives the order A, A1, A2,
  // B.
  for (auto it = items.rbegin(); it != items.rend(); ++it) pending.push_back(it->get());
  while (!pending.empty()) {
    CPDFBookmarkItem* item = pending.back();
    pending.pop_back();
    if (visit(*item)) return item;
    for (int i = item->GetChildCount() - 1; i >= 0; --i) pending.push_back(item->GetChildAt(i));
  }
  return nullptr;
}

}  // namespace

// ---- CPDFBookmarkItem -----------------------------------------------------------------------------

CPDFBookmarkItem::CPDFBookmarkItem(const char16_t* title, const char* destination)
    : m_strTitle(title ? title : u""), m_strDestination(destination ? destination : "") {}

// Each item hands its children to the pending list before it is destroyed, so its own destructor
// finds none and the calls never nest deeper than one level, whatever the depth of the outline.
CPDFBookmarkItem::~CPDFBookmarkItem() {
  std::vector<std::unique_ptr<CPDFBookmarkItem>> pending = std::move(m_Children);
  while (!pending.empty()) {
    std::unique_ptr<CPDFBookmarkItem> item = std::move(pending.back());
    pending.pop_back();
    for (auto& child : item->m_Children) pending.push_back(std::move(child));
    item->m_Children.clear();
  }
}

CPDFBookmarkItem* CPDFBookmarkItem::FindItem(int number) {
  return WalkInDocumentOrder(m_Children, [number](CPDFBookmarkItem& item) { return item.GetObjectID() == number; });
}

// Sets the links only and knows nothing of the tree's index; an item added here directly, without
// AddItem, is not found by CPDFBookmarkTree::FindItem.
void CPDFBookmarkItem::AddChild(std::unique_ptr<CPDFBookmarkItem> item) {
  if (!item) return;
  item->SetParentID(GetObjectID());
  AppendSibling(m_Children, std::move(item));
}

bool CPDFBookmarkItem::DumpData() {
  DumpItem();
  // The visitor answers false each time so that the walk does not stop early; its null result is
  // of no use here.
  WalkInDocumentOrder(m_Children, [](CPDFBookmarkItem& item) {
    item.DumpItem();
    return false;
  });
  return true;
}

void CPDFBookmarkItem::DumpItem() {
  // The offset is taken before the first byte of the object, since the cross-reference table of a
  // PDF points at the "n 0 obj" line.
  RecordOffset();
  ObjectLines lines;
  lines.Line("%d 0 obj", GetObjectID());
  lines.Line("<<");
  lines.Line("/Parent %d 0 R", m_nParent);
  std::string destination;
  // The key stands between parentheses in the file, so a parenthesis or backslash in it must be
  // escaped to keep the string intact.
  EscapePDFString(m_strDestination, destination);
  lines.Line("/Dest (%s)", destination);
  lines.Line("/Title (%u)", m_strTitle);
  // -1 stands for no neighbour: the first sibling gets no /Prev and the last no /Next.
  if (m_nPrev != -1) lines.Line("/Prev %d 0 R", m_nPrev);
  if (m_nNext != -1) lines.Line("/Next %d 0 R", m_nNext);
  if (!m_Children.empty()) {
    // positive: the reader shows the item open
    lines.Line("/Count %d", GetChildCount());
    lines.Line("/First %d 0 R", m_Children.front()->GetObjectID());
    lines.Line("/Last %d 0 R", m_Children.back()->GetObjectID());
  }
  lines.Line(">>");
  lines.Line("endobj");
  lines.Write();
}

// ---- CPDFBookmarkTree -----------------------------------------------------------------------------

CPDFBookmarkTree::~CPDFBookmarkTree() = default;

int CPDFBookmarkTree::AddItem(const char16_t* title, const char* destination, int parent) {
  // The item is made before the parent is looked up, which is why an unknown parent still uses up
  // a number.
  auto item = std::make_unique<CPDFBookmarkItem>(title, destination);
  const int number = item->GetObjectID();
  if (parent == -1) {
    item->SetParentID(GetObjectID());
    // The pointer is taken before the item is moved away. It stays valid afterwards, because a
    // growing vector moves the owning pointers and not the items themselves.
    m_Index.emplace(number, item.get());
    AppendSibling(m_Items, std::move(item));
    return number;
  }
  CPDFBookmarkItem* found = FindItem(parent);
  if (!found) return -1;
  m_Index.emplace(number, item.get());
  found->AddChild(std::move(item));
  return number;
}

CPDFBookmarkItem* CPDFBookmarkTree::FindItem(int number) const {
  const auto found = m_Index.find(number);
  return found == m_Index.end() ? nullptr : found->second;
}

bool CPDFBookmarkTree::DumpData() {
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  if (!m_Items.empty()) {
    WriteData("/Count %d", GetItemCount());
    WriteData("/First %d 0 R", m_Items.front()->GetObjectID());
    WriteData("/Last %d 0 R", m_Items.back()->GetObjectID());
  }
  WriteData(">>");
  WriteData("endobj");
  // Each first-level item writes itself and its whole subtree before the next one starts.
  for (const auto& item : m_Items) item->DumpData();
  return true;
}

// ---- CPDFNamedDestination -------------------------------------------------------------------------

CPDFNamedDestination::CPDFNamedDestination(const char* name, int pageID, float top)
    : m_strName(name ? name : ""), m_nPageID(pageID), m_fTop(top) {}

bool CPDFNamedDestination::DumpData() {
  RecordOffset();
  ObjectLines lines;
  lines.Line("%d 0 obj", GetObjectID());
  lines.Line("<<");
  lines.Line("/D[%d 0 R /FitH %f]", m_nPageID, NearestTenth(m_fTop));
  lines.Line(">>");
  lines.Line("endobj");
  lines.Write();
  return true;
}

// ---- CPDFNameTree ---------------------------------------------------------------------------------

CPDFNameTree::~CPDFNameTree() = default;

bool CPDFNameTree::AddDestination(const char* name, int pageID, float top) {
  std::string key = name ? name : "";
  // Checked before the destination is made, because making it takes an object number; a repeated
  // name therefore costs none and leaves the first page and height in place.
  if (m_Destinations.contains(key)) return false;
  // The key is copied into the destination here and moved into the map only on the next line; the
  // other way round the name would be lost.
  auto destination = std::make_unique<CPDFNamedDestination>(key.c_str(), pageID, top);
  m_Destinations.emplace(std::move(key), std::move(destination));
  return true;
}

CPDFNamedDestination* CPDFNameTree::FindDestination(const char* name) const {
  // A null name is looked up as the empty one, matching how AddDestination stores it.
  const auto found = m_Destinations.find(name ? name : "");
  return found == m_Destinations.end() ? nullptr : found->second.get();
}

bool CPDFNameTree::DumpData() {
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  std::string smallest, largest;
  // The map is sorted, so its ends are the limits: names added as b, a, c give a and c. Sorting
  // uses the raw names; escaping happens only on output.
  if (!m_Destinations.empty()) {
    EscapePDFString(m_Destinations.begin()->first, smallest);
    EscapePDFString(m_Destinations.rbegin()->first, largest);
  }
  WriteData("/Limits[(%s)(%s)]", smallest, largest);
  WriteDataInLine("/Names[");
  // the first pair stands on the line of "/Names["
  ObjectLines names;
  std::string name;
  for (const auto& [key, destination] : m_Destinations) {
    EscapePDFString(key, name);
    // The destinations are written further down, but their numbers were fixed when they were made,
    // so they can be named here already.
    names.Line("(%s) %d 0 R", name, destination->GetObjectID());
  }
  names.Write();
  WriteData("]");
  WriteData(">>");
  WriteData("endobj");
  for (const auto& [key, destination] : m_Destinations) destination->DumpData();
  return true;
}
