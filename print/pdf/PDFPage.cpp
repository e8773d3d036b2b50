/*
 * Turns the page tree, pages, resource dictionaries, content streams and catalog into numbered PDF
 * objects. Drawing fills two things on a page: the resource lists, which hold writer numbers, and
 * the current content stream. Objects refer to each other by object number, so one may be named
 * before it is written. For a page that ends early the order is MarkEnded, DumpData,
 * ReleaseMainContents, and DumpDeferredContents at the close. The page tree's DumpData writes
 * whatever its pages still owe, then goes on to the reserved node.
 */
#include "print/pdf/PDFPage.h"

#include <algorithm>
#include <functional>
#include <string>

#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFXObject.h"
#include "print/pdf/StreamData.h"

namespace {

constexpr int kDeferredBlockSize = 1024;

// The kids list of a node; built in memory and written without a line feed, so a /Parent entry
// follows on the same line.
void WriteKids(const std::vector<int>& numbers) {
  std::string kids = "/Kids [";
  // Numbers 5 and 8 give "/Kids [5 0 R 8 0 R ]"; the blank before the bracket is harmless in PDF.
  for (const int number : numbers) kids += std::to_string(number) + " 0 R ";
  kids += ']';
  CPDFObject::WriteBinData(reinterpret_cast<const unsigned char*>(kids.data()), static_cast<int>(kids.size()));
}

// One entry of a resource dictionary: `head`, a line per listed number that names an object
// (resource name and reference), ">>"; nothing for an empty list.
void WriteReferences(std::string_view head, const std::vector<int>& numbers, std::string_view line,
                     const std::function<CPDFObject*(int)>& objectOf) {
  if (numbers.empty()) return;
  CPDFObject::WriteData(head);
  for (const int number : numbers) {
    // Two numberings meet here: `number` forms the resource name that content streams use,
    // GetObjectID the reference to the object. Font 2 stored as object 14 becomes "/F2 14 0 R".
    if (CPDFObject* object = objectOf(number)) CPDFObject::WriteData(line, number, object->GetObjectID());
  }
  CPDFObject::WriteData(">>");
}

}  // namespace

// ---- resources ----------------------------------------------------------------------------------

void CPDFResources::AddOnce(std::vector<int>& list, int value) {
  // A linear search keeps the order of first use, which a sorted container would lose.
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

int CPDFResources::GetFontNumberAt(int index) const {
  return index >= 0 && index < GetFontCount() ? m_Fonts[static_cast<std::size_t>(index)] : -1;
}

void CPDFResources::TakeMarkedColorSpaces() {
  COrvoPDFLib* writer = GetPDFLib();
  if (!writer) return;
  for (const int number : writer->GetColorSpaceResources().TakeMarked()) AddOnce(m_ColorSpaces, number);
  // Set even when nothing was marked, so that an empty list still counts as taken and DumpData
  // does not fall back to the marks current at that time.
  m_bColorSpacesTaken = true;
}

bool CPDFResources::DumpData() {
  COrvoPDFLib* writer = GetPDFLib();
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  // A page with a font and a colour image but no gray one gets "/ProcSet[/PDF/Text/ImageC]".
  std::string procSet = "/ProcSet[/PDF";
  if (!m_Fonts.empty()) procSet += "/Text";
  if (m_bGrayImages) procSet += "/ImageB";
  if (m_bColorImages) procSet += "/ImageC";
  procSet += ']';
  WriteData(procSet);
  // a number the writer has no object for is left out
  WriteReferences("/Font << ", m_Fonts, "/F%d %d 0 R ",
                  [writer](int number) -> CPDFObject* { return writer ? writer->GetFontAtID(number) : nullptr; });
  if (writer) {
    if (m_bColorSpacesTaken) {
      writer->GetColorSpaceResources().WriteColorSpaceEntries(m_ColorSpaces);
    } else {
      writer->WritePageColorSpaces();
    }
  }
  WriteReferences("/Pattern<<", m_Patterns, "/P%d %ld 0 R",
                  [writer](int number) -> CPDFObject* { return writer ? writer->GetPatternAt(number) : nullptr; });
  WriteReferences("/XObject<<", m_XObjects, "/I%d %ld 0 R",
                  [writer](int id) -> CPDFObject* { return writer ? writer->GetXObjectAt(id) : nullptr; });
  WriteData(">>");
  WriteData("endobj");
  return true;
}

// ---- contents -----------------------------------------------------------------------------------

CPDFContents::CPDFContents(int blockSize) : m_pStream(std::make_unique<CStreamData>(blockSize)) {}

CPDFContents::~CPDFContents() = default;

void CPDFContents::SetPage(CPDFPage* page) { m_pStream->SetPage(page); }

bool CPDFContents::DumpData() {
  // Fetched in a statement of its own, since C++ leaves the order of argument evaluation open;
  // GetData thus runs before GetLength.
  const unsigned char* body = m_pStream->GetData();
  return DumpStream(body, m_pStream->GetLength(), nullptr);
}

// ---- page ---------------------------------------------------------------------------------------

CPDFPage::CPDFPage(int parentNumber, float width, float height)
    : m_nParent(parentNumber), m_fWidth(width), m_fHeight(height) {
  m_pResources = std::make_unique<CPDFResources>();
  m_pMainContents = std::make_unique<CPDFContents>();
  m_pMainContents->SetPage(this);
}

CPDFPage::~CPDFPage() = default;

void CPDFPage::SetFont(int number, float size) {
  // The font is listed even when there is no stream to select it on.
  m_pResources->AddFont(number);
  if (CStreamData* stream = GetContentsStream()) stream->SetFont(number, size);
}

CPDFFont* CPDFPage::GetFontAtID(int number) const {
  COrvoPDFLib* writer = GetPDFLib();
  return writer ? writer->GetFontAtID(number) : nullptr;
}

CStreamData* CPDFPage::GetContentsStream() const {
  // An ended page never falls back to its main stream, which may already be written or released.
  if (m_bEnded) return m_pDeferredContents ? m_pDeferredContents->GetStream() : nullptr;
  return m_pMainContents ? m_pMainContents->GetStream() : nullptr;
}

void CPDFPage::MarkEnded(bool ended) {
  // Ending is one-way: false does nothing, and a second call must not replace a deferred stream
  // that may already hold drawing.
  if (m_bEnded || !ended) return;
  m_bEnded = true;
  m_pDeferredContents = std::make_unique<CPDFContents>(kDeferredBlockSize);
  m_pDeferredContents->SetPage(this);
  // the colour spaces marked while the page was drawn belong to its resources, written later
  m_pResources->TakeMarkedColorSpaces();
}

bool CPDFPage::DumpData() {
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /Page");
  WriteData("/MediaBox [0 0 %f %f]", m_fWidth, m_fHeight);
  WriteData("/Parent %d 0 R", m_nParent);
  WriteData("/Resources %d 0 R", m_pResources->GetObjectID());
  const int main = m_pMainContents ? m_pMainContents->GetObjectID() : -1;
  // A reader runs the streams of the array as one, in order, so deferred drawing lands on top of
  // the main content. The page has to be marked ended before this is written, or the deferred
  // stream would not be referenced.
  if (m_bEnded && m_pDeferredContents) {
    WriteData("/Contents [%d 0 R %d 0 R]", main, m_pDeferredContents->GetObjectID());
  } else {
    WriteData("/Contents [%d 0 R]", main);
  }
  WriteData(">>");
  WriteData("endobj");
  if (!m_bEnded) m_pResources->DumpData();
  if (m_pMainContents) m_pMainContents->DumpData();
  return true;
}

bool CPDFPage::DumpDeferredContents() {
  // A page that has not ended had its resources written by DumpData; going on would write that
  // object twice.
  if (!m_bEnded || !m_pDeferredContents) return true;
  m_pDeferredContents->DumpData();
  m_pResources->DumpData();
  return true;
}

// ---- page tree ----------------------------------------------------------------------------------

CPDFPages::~CPDFPages() = default;

CPDFPage* CPDFPages::AddPage(float width, float height, bool reserved) {
  if (reserved) {
    if (!m_pReserved) m_pReserved = std::make_unique<CPDFPages>();
    // Passing false stops the recursion one level down. The page gets the reserved node as its
    // parent and is not counted in this node's m_nPageCount.
    return m_pReserved->AddPage(width, height, false);
  }
  // Pages are held by pointer, so the addresses handed out stay valid when the vector grows.
  m_Kids.push_back(std::make_unique<CPDFPage>(GetObjectID(), width, height));
  ++m_nPageCount;
  return m_Kids.back().get();
}

bool CPDFPages::Holds(const CPDFPage* page) const {
  return std::any_of(m_Kids.begin(), m_Kids.end(), [page](const auto& kid) { return kid.get() == page; });
}

CPDFPage* CPDFPages::GetPageAt(int index) const {
  if (index < 0 || index >= m_nPageCount) return nullptr;
  return m_Kids[static_cast<std::size_t>(index)].get();
}

int CPDFPages::GetPageIDAt(int index) const {
  CPDFPage* page = GetPageAt(index);
  return page ? page->GetObjectID() : -1;
}

// Clamping uses the page count of this moment: with 2 own pages, 7 is stored as 2, and the node
// then stands before a third page added later.
void CPDFPages::SetReservedPosition(int position) {
  // -1 takes the node out again; anything else is a place among the own pages
  m_nReservedPosition = position == -1 ? -1 : std::clamp(position, 0, m_nPageCount);
}

bool CPDFPages::DumpData() {
  const bool listsReserved = m_pReserved && m_nReservedPosition != -1;
  // the position is clamped when set; pages added after that may only have moved the end
  const int reservedAt = listsReserved ? std::min(m_nReservedPosition, m_nPageCount) : -1;
  // /Count counts pages, not kids: 3 own and 2 reserved pages give 5, while /Kids has 4 entries.
  int count = m_nPageCount;
  if (listsReserved) count += m_pReserved->GetPageCount();
  std::vector<int> kids;
  for (int i = 0; i < m_nPageCount; ++i) {
    if (i == reservedAt) kids.push_back(m_pReserved->GetObjectID());
    kids.push_back(m_Kids[static_cast<std::size_t>(i)]->GetObjectID());
  }
  // The loop ends before this index, so a node placed after the last page is added here. The -1 of
  // an unlisted node can never equal the count.
  if (reservedAt == m_nPageCount) kids.push_back(m_pReserved->GetObjectID());

  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /Pages");
  WriteData("/Count %d", count);
  WriteKids(kids);
  if (m_nParent != -1) WriteData("/Parent %d 0 R", m_nParent);
  WriteData(">>");
  WriteData("endobj");
  for (const auto& page : m_Kids) {
    // an ended page whose dictionary is still due (a reserved page) is written whole now
    if (!page->IsEnded() || page->HasMainContents()) page->DumpData();
    // Does nothing for a page that has not ended. An ended page whose main stream was released
    // gets only this call, as its dictionary is already out.
    page->DumpDeferredContents();
  }
  if (listsReserved) {
    // The parent must be set before the node is dumped, because its /Parent line is left out while
    // the number is -1.
    m_pReserved->SetParentID(GetObjectID());
    m_pReserved->DumpData();
  }
  return true;
}

// ---- catalog ------------------------------------------------------------------------------------

bool CPDFCatalog::DumpData() {
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  WriteData("/Type /Catalog");
  WriteData("/Pages %d 0 R", m_nPages);
  // Optional entries stay out while their number is -1; /Pages is written regardless, so
  // SetPagesID has to come first.
  if (m_nMetadata != -1) WriteData("/Metadata %d 0 R", m_nMetadata);
  if (m_nDests != -1) WriteData("/Names <</Dests %d 0 R>>", m_nDests);
  if (m_nOutlines != -1) {
    WriteData("/PageMode /UseOutlines");
    WriteData("/Outlines %d 0 R", m_nOutlines);
  }
  WriteData(">>");
  WriteData("endobj");
  return true;
}
