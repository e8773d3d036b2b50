// The writer of GAEB DA XML: the program's own document, the exchange files (3.1 and, through
// GXML_Writer30, 3.0), the print data and the XML texts of the text converter all come out of
// here. A write runs in one recursive pass over the tree into a buffered sink; nothing of the
// document is built in memory for a file. Before a document is written its tree is put into
// schema order and its GAEBInfo is stamped; both changes stay in the document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_Options.h"
#include "gaeb/model/GAEB_Output.h"
#include "gaeb/model/GAEB_String.h"

class GAEB_Progress;
class GXML_Object;
class GXML_Root;
class GXML_GAEBInfo;
class GXML_SchemaSorter;
class GXML_BidderComplements;

// Output kinds of GXML_Object::Output and its results.
inline constexpr int GXML_OUTPUT_FILE = 5;  // UTF-8 into the context's file sink
inline constexpr int GXML_OUTPUT_WIDE = 7;  // UTF-16 appended to the context's wide text
inline constexpr int GXML_WRITE_OK = 0;
inline constexpr int GXML_WRITE_FAILED = 1;
inline constexpr int GXML_WRITE_LEFT_OUT = 2;

// The banner: the library's name and release, its maker's address, and the part of
// ProgSystem that names the library. A comment that holds the maker's domain is an earlier
// banner and is not written again.
inline constexpr char GXML_BANNER_LIBRARY[] = "GXML Kestrak V3.11 R20090216";
inline constexpr char GXML_BANNER_ADDRESS[] = "http://www.kestrak.de";
inline constexpr char16_t GXML_BANNER_DOMAIN[] = u"kestrak.de";
inline constexpr char16_t GXML_PROGSYSTEM_SUFFIX[] = u"/ GXML Kestrak V3.11 R20090216";


// How a text is written: escaped (element text, attribute values: the five XML characters as
// "&#x..;"), as comment text ("--" gets a blank between the hyphens) or as CDATA content ("]]>"
// is split over two sections).
enum class GXML_TextKind { Escaped, Comment, Cdata };

struct GXML_NamespaceEntry {
  GAEB_String prefix;
  GAEB_String name;
  int used = 0;           // 1 by an element, 2 by an attribute
  bool declared = false;  // declared by the node that CollectNamespaces read
};

// What HasBidderTextComplement answers for the descriptions of a tree, found in one walk over it
// (GXML_WriteContext::SortAndMarkBelow) and asked while an Active object stands: a file write
// does not change the tree between the walk and the write.
class GXML_BidderComplements {
 public:
  // One node of a pre-order walk: `owner` is what Visit answered for its parent (-1 at the top).
  int Visit(GXML_Object* node, int owner);
  // After the walk: the answers become a table by node.
  void Finish();
  // 1 or 0 for a description the walk recorded (none within formatted text), else -1.
  int Answer(const GXML_Object* node) const;

  class Active {
   public:
    explicit Active(const GXML_BidderComplements& answers);
    ~Active();
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

   private:
    const GXML_BidderComplements* m_previous;
  };

 private:
  struct Found {
    GXML_Object* node;
    int outer;  // the description whose search reaches this one; -1: none
    bool answer;
  };
  std::vector<Found> m_found;
  std::vector<std::uintptr_t> m_slots;  // node address, answer in bit 0; 0: free
};

// While an Active answers stand: the known answer for the node, -1 when not known.
int GXML_KnownBidderTextComplement(const GXML_Object* node);

// The state of one write, on the caller's stack.
class GXML_WriteContext {
 public:
  GXML_WriteContext(bool prettyPrint, bool bid, bool allNamespaces);
  ~GXML_WriteContext();
  GXML_WriteContext(const GXML_WriteContext&) = delete;
  GXML_WriteContext& operator=(const GXML_WriteContext&) = delete;

  // --- namespace list ---
  // With a name: a new entry. Without: raises the used flag of the entry with exactly that
  // prefix to `used`, or appends one whose name is the prefix itself.
  void AddNamespace(const char16_t* prefix, const char16_t* name, int used);
  // An entry for every "xmlns:" attribute of the node (the default "xmlns" gives none).
  void CollectNamespaces(GXML_Object* node);
  // Marks every prefix used in the subtree: of prefixed elements, and of prefixed attributes
  // (a bound prefix is what keeps "xsi:schemaLocation" namespace-well-formed). The answer is
  // the node's CountObjects.
  int MarkUsedPrefixes(GXML_Object* node);
  // The prefixes of the node itself.
  void MarkPrefixesOf(GXML_Object* node);
  // MarkUsedPrefixes below the node, not on it, in one walk with GXML_SchemaSorter::Sort;
  // with `answers`, it also finds what HasBidderTextComplement answers for each description.
  int SortAndMarkBelow(GXML_Object* node, GXML_BidderComplements* answers = nullptr);
  // Puts "xmlns:" + prefix = name on the node for every entry.
  void SetNamespaceAttributes(GXML_Object* node);
  const std::vector<GXML_NamespaceEntry>& Namespaces() const { return m_namespaces; }

  // --- output ---
  // The file sink of kind 5; the context flushes into it in large blocks.
  void SetSink(GAEB_ByteSink* sink) { m_sink = sink; }
  // Flushes the buffered bytes; false once any write failed.
  bool Flush();
  bool Failed() const { return m_failed; }
  // The wide text of kind 7.
  std::u16string& Wide() { return m_wide; }

  // Appends to the file buffer: markup as it is (a line feed becomes CR LF), and texts by
  // their kind. Characters XML does not allow (C0 controls but TAB, LF and CR, U+FFFE,
  // U+FFFF) are dropped, unpaired surrogates become U+FFFD; the answer is the first character
  // dropped or replaced, 0 when none.
  void PutMarkup(const char* text);
  void PutMarkup(std::u16string_view text);
  void PutChar(char c);
  char16_t PutText(GAEB_String& text, GXML_TextKind kind = GXML_TextKind::Escaped);
  // The same into the wide text (no CR LF translation).
  char16_t PutWideText(GAEB_String& text, GXML_TextKind kind = GXML_TextKind::Escaped);
  // The same for a wide text held elsewhere (an attribute's value).
  char16_t PutText(std::u16string_view text, GXML_TextKind kind = GXML_TextKind::Escaped);
  char16_t PutWideText(std::u16string_view text, GXML_TextKind kind = GXML_TextKind::Escaped);

  // --- state of the walk ---
  int nodesWritten = 0;
  int totalNodes = 0;
  GAEB_Progress* progress = nullptr;
  bool prettyPrint;
  bool bid;
  bool allNamespaces;
  int depth = 0;
  // The bid rule's schema version, and whether 3.0 filtering applies (GXML_Writer30).
  int bidVersion = 31;
  bool schema30 = false;
  // The node on which a file write started: always written, whatever its namespace, so that
  // the file has its root element.
  GXML_Object* documentNode = nullptr;
  // Which node a dropped character is reported on.
  void ReportDropped(GXML_Object* node, char16_t ch);
  // Progress of the file kind after one more node.
  void CountNode();

 private:
  void PutUtf8(char32_t cp);
  int Walk(GXML_Object* node, GXML_SchemaSorter* sorter, bool markTop,
           GXML_BidderComplements* answers);

  std::vector<GXML_NamespaceEntry> m_namespaces;
  std::string m_buffer;
  GAEB_ByteSink* m_sink = nullptr;
  bool m_failed = false;
  std::u16string m_wide;
  int m_progressShown = -1;
};

// The XML name a name of the model is written as: the name itself when XML allows it, else
// a copy in which every character a name may not hold is "_" (a damaged input's "a=b"); an
// NCName has no colon. `bad` receives the first character replaced, 0 when none.
std::u16string_view GXML_NcName(std::u16string_view name, std::u16string& buffer, char16_t& bad);
// Where a qualified name splits into prefix and local name: the first ":" that has text on
// both sides; npos for none.
std::size_t GXML_PrefixColon(std::u16string_view name);

// Removes every namespace declaration ("xmlns:..." and "xmlns") from the node.
void GXML_RemoveNamespaceAttributes(GXML_Object* node);
// The node's attributes as written: " name=\"value\"" each, values escaped.
GAEB_String GXML_AttributeText(GXML_Object* node);
GAEB_String GXML_AttributeTextWide(GXML_Object* node);
// One blank per depth level (file kind, pretty print).
void GXML_WriteIndent(GXML_WriteContext& context);
// Inserts " " + text into the first start tag of the XML text behind its first `skip` ">":
// in front of its ">", or of "/>" for an empty tag. Nothing when there is no such tag.
void GXML_InsertIntoFirstTag(std::u16string& xml, const std::u16string& text, int skip);

// Stamps the document information for version 31 or 30: Version and VersDate, the local date
// and time, and ProgSystem ending in the library's name.
void GXML_StampGAEBInfo(GXML_GAEBInfo* info, int version);

// Puts the document into schema order (the members of each element class in the order of the
// schema; text, comments, foreign and unlisted children behind them in their own order).
class GXML_SchemaSorter {
 public:
  static void Sort(GXML_Object* root);
  // Sorts one text complement (after the application edited it).
  static void SortTextComplement(GXML_Object* complement);
  // Moves the gathered children to the front, in the given order.
  static void ApplyOrder(GXML_Object* node, const std::vector<GXML_Object*>& order);
  // Sort on one node: puts its own children into order and lists in `next`, in child order,
  // the children that Sort goes on into. Sort is this step on each node it reaches, from the
  // root down, parents before their children.
  void SortOwnChildren(GXML_Object* node, std::vector<GXML_Object*>& next);

 private:
  std::vector<std::pair<int, GXML_Object*>> m_gathered;
};

// Whether GAEB DA XML 3.0 allows the node under its parent.
bool GXML_IsAllowedIn30(GXML_Object* node);

// The writer of GAEB DA XML 3.0 (version 2004-07) files.
class GXML_Writer30 {
 public:
  void Setup(GXML_Root* root, const GAEB_Options& options, GAEB_Progress* progress);
  bool WriteFile(const char16_t* path);
  // Writes the node and its subtree unless 3.0 leaves it out; false when a write failed.
  bool WriteElement(GXML_Object* node);

 private:
  GXML_Root* m_root = nullptr;
  GXML_WriteContext* m_context = nullptr;
  int m_kind = GXML_OUTPUT_FILE;
  GAEB_Options m_options;
  GAEB_Progress* m_progress = nullptr;
};

// The steps that the 3.1 and the 3.0 file writer share: stamping, schema order, the bid switch,
// the replacing file, head, namespace declarations, progress and the failure messages.
// `writeTree` writes the root element; `live`, when given, points at the context while it runs.
bool GXML_WriteDocumentFile(GXML_Root& root, const char16_t* path, int version,
                            const GAEB_Options& options, GAEB_Progress* progress,
                            const std::function<int(GXML_WriteContext&)>& writeTree,
                            GXML_WriteContext** live);

