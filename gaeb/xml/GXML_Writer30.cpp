// GAEB DA XML 3.0 output: the same file as 3.1 with every node left out that 3.0 does not know
// under its parent, by one table of the member numbers each parent class allows.
#include <array>
#include <bitset>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Writer.h"

namespace {

// One range of member numbers that 3.0 allows under a parent class.
struct Allowed30 {
  // The class of the parent, not of the node under test: the same number can pass under one parent
  // and fail under another, as 139 does under GXML_BoQBody and GXML_Itemlist.
  int parentTypeId;
  // Both ends are included, so a single number is a row whose first and last are equal.
  int first;
  int last;
};

// These two stand in the table as ordinary member numbers, just above 269, the highest number in
// the element rows. That way mixed content needs no test of its own.
constexpr int kText = 270;   // text runs
constexpr int kCdata = 271;  // CDATA sections

// Rows of one parent add up, and their order does not matter. A gap between them is a refusal:
// GXML_BoQInfo has rows for 51 and 53, so 52 is left out. A class without a row allows no child
// that the table decides on, so a new parent class needs its rows here.
constexpr Allowed30 kAllowed30[] = {
    {GXML_GAEB::kTypeId, 1, 4},
    {GXML_GAEBInfo::kTypeId, 5, 11},
    {GXML_PrjInfo::kTypeId, 4, 4},
    {GXML_PrjInfo::kTypeId, 12, 18},
    {GXML_Communication::kTypeId, 19, 20},
    {GXML_Award::kTypeId, 4, 4},
    {GXML_Award::kTypeId, 21, 29},
    {GXML_AwardInfo::kTypeId, 15, 16},
    {GXML_AwardInfo::kTypeId, 30, 50},
    {GXML_COInfo::kTypeId, 51, 57},
    {GXML_MaintInfo::kTypeId, 58, 63},
    {GXML_MastAgrInfo::kTypeId, 64, 75},
    {GXML_ContrValCode::kTypeId, 76, 77},
    {GXML_AddText::kTypeId, 86, 87},
    {GXML_OWN::kTypeId, 4, 4},
    {GXML_OWN::kTypeId, 88, 93},
    {GXML_Address::kTypeId, 94, 109},
    {GXML_Bank::kTypeId, 110, 112},
    {GXML_CtlgAssign::kTypeId, 113, 114},
    {GXML_Requester::kTypeId, 4, 4},
    {GXML_Requester::kTypeId, 88, 88},
    {GXML_Requester::kTypeId, 115, 116},
    {GXML_CTR::kTypeId, 4, 4},
    {GXML_CTR::kTypeId, 88, 90},
    {GXML_CTR::kTypeId, 92, 93},
    {GXML_CTR::kTypeId, 117, 122},
    {GXML_InsAs::kTypeId, 123, 125},
    {GXML_CnstSite::kTypeId, 4, 4},
    {GXML_CnstSite::kTypeId, 88, 88},
    {GXML_CnstSite::kTypeId, 126, 127},
    {GXML_NotifSite::kTypeId, 4, 4},
    {GXML_NotifSite::kTypeId, 88, 88},
    {GXML_NotifSite::kTypeId, 128, 129},
    {GXML_Totals::kTypeId, 130, 136},
    {GXML_BoQBody::kTypeId, 137, 140},
    {GXML_Itemlist::kTypeId, 137, 138},
    {GXML_Itemlist::kTypeId, 141, 142},
    {GXML_BoQ::kTypeId, 143, 145},
    {GXML_BoQInfo::kTypeId, 7, 7},
    {GXML_BoQInfo::kTypeId, 51, 51},
    {GXML_BoQInfo::kTypeId, 53, 53},
    {GXML_BoQInfo::kTypeId, 103, 103},
    {GXML_BoQInfo::kTypeId, 146, 160},
    {GXML_BoQBkdn::kTypeId, 161, 165},
    {GXML_CPVCode::kTypeId, 166, 167},
    {GXML_Remark::kTypeId, 51, 51},
    {GXML_Remark::kTypeId, 168, 168},
    {GXML_Description::kTypeId, 169, 173},
    {GXML_CompleteText::kTypeId, 173, 176},
    {GXML_STLBBau::kTypeId, 177, 178},
    {GXML_STLBBauCtlg::kTypeId, 6, 6},
    {GXML_STLBBauCtlg::kTypeId, 179, 182},
    {GXML_STLBBauID::kTypeId, 183, 185},
    {GXML_OutlTxt::kTypeId, 186, 187},
    {GXML_PerfDescr::kTypeId, 51, 51},
    {GXML_PerfDescr::kTypeId, 168, 168},
    {GXML_PerfDescr::kTypeId, 188, 189},
    {GXML_BoQCtgy::kTypeId, 51, 51},
    {GXML_BoQCtgy::kTypeId, 53, 53},
    {GXML_BoQCtgy::kTypeId, 103, 103},
    {GXML_BoQCtgy::kTypeId, 144, 144},
    {GXML_BoQCtgy::kTypeId, 148, 148},
    {GXML_BoQCtgy::kTypeId, 159, 159},
    {GXML_BoQCtgy::kTypeId, 190, 194},
    {GXML_Item::kTypeId, 51, 51},
    {GXML_Item::kTypeId, 53, 53},
    {GXML_Item::kTypeId, 103, 103},
    {GXML_Item::kTypeId, 131, 131},
    {GXML_Item::kTypeId, 168, 168},
    {GXML_Item::kTypeId, 193, 193},
    {GXML_Item::kTypeId, 195, 234},
    {GXML_QtySplit::kTypeId, 103, 103},
    {GXML_QtySplit::kTypeId, 209, 209},
    {GXML_QtySplit::kTypeId, 235, 235},
    {GXML_SubDescr::kTypeId, 168, 168},
    {GXML_SubDescr::kTypeId, 203, 203},
    {GXML_SubDescr::kTypeId, 208, 209},
    {GXML_SubDescr::kTypeId, 213, 214},
    {GXML_SubDescr::kTypeId, 216, 221},
    {GXML_SubDescr::kTypeId, 236, 238},
    {GXML_Product::kTypeId, 4, 4},
    {GXML_Product::kTypeId, 88, 88},
    {GXML_Product::kTypeId, 239, 239},
    {GXML_Article::kTypeId, 4, 4},
    {GXML_Article::kTypeId, 240, 242},
    {GXML_MarkupItem::kTypeId, 51, 51},
    {GXML_MarkupItem::kTypeId, 53, 53},
    {GXML_MarkupItem::kTypeId, 103, 103},
    {GXML_MarkupItem::kTypeId, 131, 131},
    {GXML_MarkupItem::kTypeId, 168, 168},
    {GXML_MarkupItem::kTypeId, 193, 193},
    {GXML_MarkupItem::kTypeId, 195, 198},
    {GXML_MarkupItem::kTypeId, 200, 202},
    {GXML_MarkupItem::kTypeId, 205, 207},
    {GXML_MarkupItem::kTypeId, 228, 228},
    {GXML_MarkupItem::kTypeId, 243, 246},
    {GXML_MarkupSubQty::kTypeId, 247, 248},
    {GXML_LotGrp::kTypeId, 159, 159},
    {GXML_LotGrp::kTypeId, 249, 250},
    {GXML_WgChange::kTypeId, 247, 247},
    {GXML_WgChange::kTypeId, 250, 255},
    {GXML_BoQText::kTypeId, 187, 187},
    {GXML_BoQText::kTypeId, 256, 257},
    {GXML_TextComplement::kTypeId, 258, 260},
    {GXML_FText::kTypeId, 78, 85},
    {GXML_FText::kTypeId, 261, 261},
    {GXML_MLText::kTypeId, 78, 80},
    {GXML_MLText::kTypeId, 84, 84},
    {GXML_p::kTypeId, 80, 80},
    {GXML_p::kTypeId, 84, 84},
    {GXML_p::kTypeId, 262, 262},
    {GXML_div::kTypeId, 80, 80},
    {GXML_div::kTypeId, 84, 84},
    {GXML_pMLText::kTypeId, 80, 80},
    {GXML_pMLText::kTypeId, 84, 84},
    {GXML_ul::kTypeId, 81, 82},
    {GXML_ul::kTypeId, 263, 263},
    {GXML_ol::kTypeId, 81, 82},
    {GXML_ol::kTypeId, 263, 263},
    {GXML_li::kTypeId, 78, 80},
    {GXML_li::kTypeId, 84, 84},
    {GXML_table::kTypeId, 264, 264},
    {GXML_tr::kTypeId, 265, 266},
    {GXML_td::kTypeId, 78, 80},
    {GXML_td::kTypeId, 83, 84},
    // A table header holds what a table cell holds.
    {GXML_th::kTypeId, 78, 80},
    {GXML_th::kTypeId, 83, 84},
    {GXML_OutlineText::kTypeId, 267, 268},
    {GXML_Ctlg::kTypeId, 113, 113},
    {GXML_Ctlg::kTypeId, 179, 179},
    {GXML_Ctlg::kTypeId, 269, 269},
    // Mixed content: the text runs and CDATA sections of the markup classes.
    {GXML_FText::kTypeId, kText, kCdata},
    {GXML_MLText::kTypeId, kText, kCdata},
    {GXML_p::kTypeId, kText, kCdata},
    {GXML_span::kTypeId, kText, kCdata},
    {GXML_div::kTypeId, kText, kCdata},
    {GXML_pMLText::kTypeId, kText, kCdata},
    {GXML_li::kTypeId, kText, kCdata},
    {GXML_td::kTypeId, kText, kCdata},
    {GXML_th::kTypeId, kText, kCdata},
};

// The table spread out into one bit set per parent class, so that a lookup is a single bit test
// instead of a search through the rows for every node.
struct Index30 {
  // The first index is the type id less GXML_TYPE_OBJECT, the second the member number itself. The
  // braces clear every bit, so whatever no row names is refused.
  std::array<std::bitset<GXML_MEMBER_NUMBER_SPAN>, GXML_TYPE_SPAN> allowed{};
  Index30() {
    // Each row must fit the spans: the array index is not checked, and bitset::set throws
    // std::out_of_range for a number at or above GXML_MEMBER_NUMBER_SPAN. Overlapping rows do no
    // harm, as a bit is just set again.
    for (const Allowed30& a : kAllowed30)
      for (int n = a.first; n <= a.last; ++n)
        allowed[static_cast<std::size_t>(a.parentTypeId - GXML_TYPE_OBJECT)].set(
            static_cast<std::size_t>(n));
  }
};

// Built on the first call and kept until the program ends. The language makes this initialization
// happen once even when several threads ask at the same time.
const Index30& TheIndex30() {
  static const Index30 index;
  return index;
}

}  // namespace

// Judges the node by its direct parent alone. A node below a refused parent can still get true, so
// a caller has to go from the top down and drop the whole subtree of a refused node.
bool GXML_IsAllowedIn30(GXML_Object* node) {
  if (!node) return false;
  GAEB_ObjectBase* parent = node->GetParentPointer();
  // A node without a parent has no row to be looked up in; refusing it would leave out the top of
  // a tree.
  if (!parent) return true;
  // This comes before the lookup because the table speaks only for nodes of namespace kind 0; the
  // others pass whatever their member number is.
  if (GXML_NamespaceKind(node) != 0) return true;
  const int type = parent->GetTypeId() - GXML_TYPE_OBJECT;
  const int number = node->GetMemberNumber();
  // Keeps both indexes inside the table, since the array access below is unchecked and
  // bitset::test throws when out of range. Zero and negative member numbers are refused here too.
  if (type < 0 || type >= GXML_TYPE_SPAN || number <= 0 || number >= GXML_MEMBER_NUMBER_SPAN) return false;
  return TheIndex30().allowed[static_cast<std::size_t>(type)].test(static_cast<std::size_t>(number));
}

// Has to run before WriteFile. The options are copied, but root and progress are kept as plain
// pointers and must outlive the write.
void GXML_Writer30::Setup(GXML_Root* root, const GAEB_Options& options, GAEB_Progress* progress) {
  m_root = root;
  m_options = options;
  m_progress = progress;
  // Until a write supplies a context, WriteElement answers false.
  m_context = nullptr;
  m_kind = GXML_OUTPUT_FILE;
}

// Without a root or with an empty path it fails before the shared steps start, so the document is
// not stamped or sorted.
bool GXML_Writer30::WriteFile(const char16_t* path) {
  if (!m_root || !path || !path[0]) return false;
  // Handing over the address of m_context is what connects the two methods: WriteElement reads the
  // context from that member, which is why the callback can ignore its own parameter.
  return GXML_WriteDocumentFile(
      *m_root, path, 30, m_options, m_progress,
      [this](GXML_WriteContext&) {
        return WriteElement(m_root) ? GXML_WRITE_OK : GXML_WRITE_FAILED;
      },
      &m_context);
}

// Usable only while WriteFile is running, because it needs the live context.
bool GXML_Writer30::WriteElement(GXML_Object* node) {
  if (!node || !m_context) return false;
  // GXML_WRITE_LEFT_OUT counts as success: a node that 3.0 does not know must not make the whole
  // file fail.
  return node->Output(m_kind, *m_context) != GXML_WRITE_FAILED;
}
