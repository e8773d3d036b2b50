// The converter from the GAEB DA XML model to the GAEB 90/2000 model. Every GAEB 2000 or GAEB 90
// output passes through it, and so does reading a GAEB DA XML file into the GAEB model.
//
// The walk is driven by the member-pair table both converters share (GAEB_GXML_Pairs.h): each
// element converter runs the rows of its map (XML member, GAEB field, rule) in order, so GAEB
// fields join their object in the order of the rows.
// Data the GAEB model has no place for is kept as unknown elements and objects named
// "_GAEBXML_" + element name; foreign (product extension) elements as "_" + prefix + "_" + name.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "gaeb/formats/GXML2GAEB_FetchAhead.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/model/GAEB_String.h"

class GAEB_GAEB;
class GAEB_GAEB_Root;
class GAEB_NumAlphanum;
class GAEB_Object;
class GAEB_ObjectBase;
class GAEB_Progress;
class GAEB_UnknownElement;
class GAEB_UnknownObject;
class GXML_GAEB;
class GXML_Object;
class GXML_OZLayout;
class GXML2GAEB_Converter;
class GXML2GAEB_TextKit;

// Converts the whole source into the target, which is filled in place (nothing is removed
// from it). The source's messages are copied into the target's list. True unless a structural
// error was found (a category without body).
// With `forBid90`, for a target the GAEB 90 writer writes right after its output check, the
// short and long texts of the item descriptions a bid (phase 84) leaves out are not converted
// where that conversion could report nothing and the check would find nothing to report either.
bool GXML2GAEB_Convert(GAEB_GAEB_Root& target, GXML_GAEB& source, bool forBid90 = false);
// The same, answering in `checkMayChange` whether a description it made is one the output check
// of a GAEB 90 model could change (one with STLB-Bau, or with a long text whose LangtextTB is
// not "J"): noted as each description is made, which spares a walk over the whole target.
bool GXML2GAEB_Convert(GAEB_GAEB_Root& target, GXML_GAEB& source, bool forBid90, bool& checkMayChange);

// A field of the target the conversion need not make, for a target that drops it unread: the
// field named `field` of the GAEB class `gaebType`, made all the same for an element that holds
// the XML member the field `unless` is converted from (null: never made).
struct GXML2GAEB_LeftOut {
  int gaebType;
  const char16_t* field;
  const char16_t* unless;
};
// The conversion without the fields `leftOut` names: only such fields are missing in the target.
bool GXML2GAEB_ConvertLeavingOut(GAEB_GAEB_Root& target, GXML_GAEB& source, std::span<const GXML2GAEB_LeftOut> leftOut);

// The conversion of a bid written while it is made (a GAEB 90 bid, GXML_WriteGaebFormats.cpp, or
// a P84): as GXML2GAEB_Convert (with `forBid90`) or GXML2GAEB_ConvertLeavingOut, but the body of
// each range from its first item list on is left out at first. The writer's walk has it
// converted range by range (StreamRange), each object handed over as soon as it is made, so that
// the bid's items are never all held at once and the document's long texts need not be released
// to make room for them.
class GXML2GAEB_RangeStream {
 public:
  // Converts all but those bodies. With `forBid90` the target is checked before it is written
  // where a description could be changed by the check: the stream stops at such a description.
  GXML2GAEB_RangeStream(GAEB_GAEB_Root& target, GXML_GAEB& source, bool forBid90,
                        std::span<const GXML2GAEB_LeftOut> leftOut = {});
  ~GXML2GAEB_RangeStream();
  GXML2GAEB_RangeStream(const GXML2GAEB_RangeStream&) = delete;
  GXML2GAEB_RangeStream& operator=(const GXML2GAEB_RangeStream&) = delete;

  // As GXML2GAEB_Convert answers, and its `checkMayChange`, of what was converted so far.
  bool Converted() const;
  bool CheckMayChange() const;
  // Converts what was left of the body of `range` (nothing when none), handing each object it
  // makes there to `made` right after. Stops where `made` answers false, and for a GAEB 90 bid
  // before handing over an object once a description made is one the output check could change.
  // False when stopped.
  bool StreamRange(GAEB_Object* range, const std::function<bool(GAEB_Object*)>& made);
  // Whether every body left out has been converted.
  bool AllStreamed() const;

 private:
  std::unique_ptr<GAEB_NodePool::ObjectScope> m_lasting;
  std::unique_ptr<GXML2GAEB_Converter> m_converter;
  bool m_forBid90;
};

// Reads a GAEB DA XML file into the GAEB 90/2000 model through a temporary XML root; answers
// whether the file was read.
bool GXML2GAEB_ReadXmlFile(GAEB_GAEB_Root& root, const char16_t* path, GAEB_Progress* progress);

struct GXP_Map;
struct GXP_Resolved;
struct GXP_Values;
struct GXML2GAEB_RowPlan;


// The member-pair table as this converter reads it, for the invariant tests: every row that
// carries a member into the GAEB model names a member of its XML classes and, where it fills a
// field, a field of its GAEB classes; every member of a mapped XML class is carried by a row or
// left out by name. Answers one line per fault, empty when all hold.
std::vector<std::string> GXML2GAEB_CheckTables();

// Whether the text converter's walk carries the text as it is, every character (with
// `noBracket` a "[" fails it too): what the GAEB 90 bid's texts left unconverted rest on, for the
// tests of its quick paths.
bool GXML2GAEB_TextCarried(GAEB_String& text, bool noBracket);

class GXML2GAEB_Converter;
using GXML2GAEB_Special = void (GXML2GAEB_Converter::*)(GXML_Object* element,
                                                        GAEB_Object* target);

class GXML2GAEB_Converter {
 public:
  GXML2GAEB_Converter(GXML_GAEB& source, GAEB_Progress* progress, bool forBid90 = false,
                      std::span<const GXML2GAEB_LeftOut> leftOut = {});
  ~GXML2GAEB_Converter();
  GXML2GAEB_Converter(const GXML2GAEB_Converter&) = delete;
  GXML2GAEB_Converter& operator=(const GXML2GAEB_Converter&) = delete;

  bool HasTextConverter() const;
  bool ErrorFlag() const { return m_error; }
  // Whether a description converted is one the output check of a GAEB 90 model could change.
  bool CheckMayChange() const { return m_checkMayChange; }

  // --- frame (GXML2GAEB_Converter.cpp) ---
  void CountCategories(GXML_Object* node);
  void ConvertRoot(GXML_GAEB& source, GAEB_GAEB_Root& target);
  void ConvertForeignChildren(GXML_Object* node, GAEB_Object* target, bool insideForeign);
  void ConvertElement(GXML_Object* node, GAEB_Object* target);
  // Each child of that member, from the first in document order, into a new GAEB child made by
  // the dispatch table; a child the GAEB parent refuses is skipped with its subtree.
  void ConvertEach(GXML_Object* element, int member, GAEB_Object* target);
  // The same from the member's first child, found already.
  void ConvertEachFrom(GXML_Object* first, GAEB_Object* target);
  // Runs the rows of a map that carry members into the GAEB model.
  void ApplyRows(GXML_Object* element, GAEB_Object* target, const GXP_Map& map);

  static GAEB_String MapKeyword(const char16_t* text, const GXP_Values& table);
  static bool IsKeyword(const char16_t* text, const GXP_Values& table);
  static int MapKeywordToInt(const char16_t* text, const GXP_Values& table);
  static GAEB_String XmlDateToGaeb(const char16_t* text);
  static GAEB_String XmlTimeToGaeb(const char16_t* text);
  static GAEB_String ProgramSystem(const char16_t* text);
  GAEB_UnknownElement* AddXmlKeyElement(GXML_Object* attributes, GAEB_Object* target,
                                        const char16_t* name, const char16_t* value);
  GAEB_UnknownObject* AddXmlKeyObject(GXML_Object* attributes, GAEB_Object* target,
                                      const char16_t* name);
  // The key element of a member child (its name, attributes and text).
  GAEB_UnknownElement* AddKeyOfMember(GXML_Object* member, GAEB_Object* target);
  // The first node (document order) whose ID equals the reference, searched from the XML root
  // through an index made once per conversion; null when none.
  GXML_Object* FindById(const char16_t* id);
  GAEB_String OzOfReference(const char16_t* reference);
  // node->GetOZ() through the breakdown read once per conversion (the source does not change).
  GAEB_String OzOf(GXML_Object* node);
  // StoreText(field, OzOf(node)), or of the empty text for no node, without the way through
  // the narrow form where that way changes nothing.
  void StoreOz(GXML_Object* node, GAEB_NumAlphanum* field);
  static void SetPlainText(GXML_Object* element, GAEB_NumAlphanum* field);
  GAEB_String CatalogueKindOfId(const char16_t* id);
  GAEB_String CatalogueNameOfId(const char16_t* id);

  void ConvertGAEBInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertProgSystem(GXML_Object* element, GAEB_Object* target);
  void ConvertCertific(GXML_Object* element, GAEB_Object* target);
  void ConvertPrjInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertAddText(GXML_Object* element, GAEB_Object* target);
  void ConvertPair(GXML_Object* element, GAEB_Object* target);
  void ConvertCtlgAssign(GXML_Object* element, GAEB_Object* target);
  void ConvertCatalogueId(GXML_Object* element, GAEB_Object* target);

  // --- bill of quantities (GXML2GAEB_BoQ.cpp) ---
  void ConvertBoQ(GXML_Object* element, GAEB_Object* target);
  void ConvertBoQInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertBoQBkdn(GXML_Object* element, GAEB_Object* target);
  void ConvertLotGrp(GXML_Object* element, GAEB_Object* target);
  // The body's children from `from` on.
  void ConvertBoQBody(GXML_Object* element, GAEB_Object* target, int from = 0);
  void ConvertItemlist(GXML_Object* element, GAEB_Object* target);
  void ConvertBoQCtgy(GXML_Object* element, GAEB_Object* target);
  void ConvertItem(GXML_Object* element, GAEB_Object* target);
  void ConvertQtySplit(GXML_Object* element, GAEB_Object* target);
  void ConvertSubDescr(GXML_Object* element, GAEB_Object* target);
  void ConvertMarkupItem(GXML_Object* element, GAEB_Object* target);
  void ConvertMarkupSubQty(GXML_Object* element, GAEB_Object* target);
  void ConvertProduct(GXML_Object* element, GAEB_Object* target);
  void ConvertArticle(GXML_Object* element, GAEB_Object* target);
  // Row helpers of this part.
  void ConvertBoQBodyMember(GXML_Object* element, GAEB_Object* target);
  void ConvertLotGroups(GXML_Object* element, GAEB_Object* target);
  void DefaultOutlCompl(GXML_Object* element, GAEB_Object* target);
  void DefaultNoUPComps(GXML_Object* element, GAEB_Object* target);
  // The totals member: its rows, and with ConvertTotals also its foreign children.
  void ConvertTotalsRows(GXML_Object* element, GAEB_Object* target);
  void ConvertTotals(GXML_Object* element, GAEB_Object* target);
  void ConvertRefLotNos(GXML_Object* element, GAEB_Object* target);
  void ConvertRefPerfNo(GXML_Object* element, GAEB_Object* target);
  void ConvertBkdnNum(GXML_Object* element, GAEB_Object* target);

  // --- award, parties, addresses (GXML2GAEB_Award.cpp) ---
  void ConvertAward(GXML_Object* element, GAEB_Object* target);
  void ConvertAwardInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertCOInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertMaintInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertMastAgrInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertContrValCode(GXML_Object* element, GAEB_Object* target);
  void ConvertOWN(GXML_Object* element, GAEB_Object* target);
  void ConvertCTR(GXML_Object* element, GAEB_Object* target);
  void ConvertBank(GXML_Object* element, GAEB_Object* target);
  void ConvertSite(GXML_Object* element, GAEB_Object* target);
  void ConvertAddress(GXML_Object* element, GAEB_Object* target);
  void ConvertCashDiscount(GXML_Object* element, GAEB_Object* target);
  void ConvertCashDiscDays(GXML_Object* element, GAEB_Object* target);
  // Each child of the member as a key object on the target, filled by `fill`.
  void ConvertEachKeyObject(GXML_Object* element, int member, GAEB_Object* target,
                            GXML2GAEB_Special fill);

  // --- descriptions and texts (GXML2GAEB_Texts.cpp) ---
  void ConvertDescription(GXML_Object* element, GAEB_Object* target);
  void BuildLongTextComplements(GXML_Object* detail, GAEB_Object* description);
  void BuildShortTextComplements(GXML_Object* outline, GAEB_Object* description);
  void ConvertSTLBBau(GXML_Object* element, GAEB_Object* target);
  void ConvertSTLBBauCtlg(GXML_Object* element, GAEB_Object* target);
  void ConvertVersDate(GXML_Object* element, GAEB_Object* target);
  void ConvertSTLBBauID(GXML_Object* element, GAEB_Object* target);
  void ConvertRemark(GXML_Object* element, GAEB_Object* target);
  void ConvertPerfDescr(GXML_Object* element, GAEB_Object* target);
  // Whether `target` is the description of an item, surcharge item or sub-description of a
  // GAEB 90 bid (phase 84).
  bool Bid90ItemDescription(GAEB_Object* target);
  // A description's texts by member number: the complete text, its short text, the
  // description's own short text; null for a member it lacks.
  struct TextMembers {
    GXML_Object* complete = nullptr;
    GXML_Object* completeOutline = nullptr;
    GXML_Object* outline = nullptr;
  };
  // For such a description (Bid90ItemDescription) with those `members`: whether its short text
  // `outline` (converted into `target`) is one the GAEB 90 bid neither writes nor checks and
  // whose conversion would report nothing.
  bool ShortTextUnread(const TextMembers& members, GXML_Object* outline, GAEB_Object* target);
  // The same of the long text of the description's complete text `complete` (none counts as
  // unread); `detail` is set to the long text walked.
  bool LongTextUnread(GXML_Object* complete, GAEB_Object* target, GXML_Object*& detail);

  // --- orders (GXML2GAEB_Order.cpp) ---
  void ConvertOrder(GXML_Object* element, GAEB_Object* target);
  void ConvertOrderInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertPartyInfo(GXML_Object* element, GAEB_Object* target);
  void ConvertPartyKeys(GXML_Object* element, GAEB_Object* target);
  void ConvertOrderItem(GXML_Object* element, GAEB_Object* target);
  void ConvertBoQBkdnKeys(GXML_Object* element, GAEB_Object* target);
  void ConvertSupplierBoQBkdn(GXML_Object* element, GAEB_Object* target);
  void ConvertPriceModification(GXML_Object* element, GAEB_Object* target);
  void ConvertQuotation(GXML_Object* element, GAEB_Object* target);
  void ConvertCtlg(GXML_Object* element, GAEB_Object* target);
  void ConvertDimension(GXML_Object* element, GAEB_Object* target);
  // Row helpers of the orders.
  void ConvertOrderAddTexts(GXML_Object* element, GAEB_Object* target);
  void ConvertRefItems(GXML_Object* element, GAEB_Object* target);
  void ConvertOrderDescription(GXML_Object* element, GAEB_Object* target);
  void ConvertUserValues(GXML_Object* element, GAEB_Object* target);
  void ConvertOrderItemNumber(GXML_Object* element, GAEB_Object* target);
  // The key rule over a list of members, for the key-object converters.
  void ApplyKeys(GXML_Object* element, GAEB_Object* target, std::span<const int> members);

  // --- a bid written while it is made (GXML2GAEB_RangeStream) ---
  // While on, a range's body is converted only up to its first item list; the rest is noted for
  // StreamRange.
  // A stream holds an item at a time: the document's texts need not make room, and stay.
  void LeaveRangeItems(bool on) {
    m_leaveRangeItems = on;
    if (on) m_releaseTexts = false;
  }
  bool StreamRange(GAEB_Object* range, const std::function<bool(GAEB_Object*)>& made);
  bool AllStreamed() const { return m_nextLeft == m_leftBodies.size(); }

 private:
  void ReportProgress();
  // Hands an object just made to the stream's receiver; false (and the stream stopped) where it
  // refuses it.
  bool HandOver(GAEB_Object* object);
  void ReleaseDescription(GXML_Object* item);
  void BuildIdIndex();
  void CollectCatalogues();
  // The plan of a map's resolved rows, made on first use; null where the map runs every row.
  const GXML2GAEB_RowPlan* RowPlan(const std::vector<GXP_Resolved>& rows, int gaebType);
  // The rows of a map for one pair of classes and their plan, as GXP_Resolve and RowPlan answer
  // them, the pairs asked for last kept at hand: every item asks for the same few.
  struct RowsAndPlan {
    const GXP_Map* map = nullptr;
    int gaebType = 0;
    int xmlType = 0;
    const std::vector<GXP_Resolved>* rows = nullptr;
    const GXML2GAEB_RowPlan* plan = nullptr;
  };
  const RowsAndPlan& RowsOf(const GXP_Map& map, int gaebType, int xmlType);

  GXML_GAEB& m_source;
  GAEB_Progress* m_progress;
  std::span<const GXML2GAEB_LeftOut> m_leftOut;
  int m_categoryTotal = 0;
  int m_categoriesDone = 0;
  int m_orderItemCounter = 1;
  std::unique_ptr<GXML2GAEB_TextKit> m_textConverter;
  bool m_error = false;
  bool m_checkMayChange = false;
  bool m_releaseTexts = false;
  // Set for a GAEB 90 bid of a document with one award; the target from the start of the walk.
  bool m_bid90 = false;
  GAEB_GAEB* m_bid90Model = nullptr;
  // The award's data phase, read at its first description: set before its bill, and the
  // document has no other award to set it again.
  const GAEB_ObjectBase* m_bid90Award = nullptr;
  bool m_bid90Phase84 = false;
  std::array<const char16_t*, 8> m_plainNames{};
  // Set by the walks of unread texts that meet a node with an extension record.
  bool m_walkMetExtension = false;
  // The texts of the description converted last, unread and walked without meeting an extension
  // record, so without a message or an id: its release need not search them. Cleared at each
  // item.
  struct UnpinnedTexts {
    const GXML_Object* description = nullptr;
    const GAEB_ObjectBase* texts[2] = {nullptr, nullptr};
  };
  UnpinnedTexts m_unpinnedTexts;
  // See LeaveRangeItems and StreamRange: the bodies left, in document order, the next one the
  // writer's walk reaches (at the end of its range, in the same order), and the receiver of a
  // stream under way.
  struct LeftBody {
    GAEB_Object* range;
    GXML_Object* body;
    int from;
  };
  bool m_leaveRangeItems = false;
  std::vector<LeftBody> m_leftBodies;
  std::size_t m_nextLeft = 0;
  const std::function<bool(GAEB_Object*)>* m_made = nullptr;
  GAEB_Object* m_streamRange = nullptr;
  bool m_streamStopped = false;
  // Asked at each description, the part of an item that holds most of its nodes: a few items on.
  GXML2GAEB_FetchAhead m_fetchAhead{16 * 1024};

  // Made on first use, once per conversion: lookups by id and the catalogues of the first
  // bill. Keys are the trimmed ids with ASCII letters folded, as FindById compares them.
  bool m_idIndexBuilt = false;
  std::unordered_map<std::u16string, GXML_Object*> m_idIndex;
  bool m_cataloguesCollected = false;
  std::vector<GXML_Object*> m_catalogues;
  std::unique_ptr<GXML_OZLayout> m_ozLayout;
  std::u16string m_ozText;  // StoreOz's scratch, kept for its capacity
  std::unordered_map<const std::vector<GXP_Resolved>*, std::unique_ptr<GXML2GAEB_RowPlan>> m_rowPlans;
  static constexpr int kRecentRowsBits = 6;
  std::array<RowsAndPlan, 1u << kRecentRowsBits> m_recentRows{};
};

// The text converter as the converter object uses it: open for the document's version, the
// description and additional texts into RTF. A conversion answering false (not done) leaves the
// converter on its plain-text paths for that text.
class GXML2GAEB_TextKit {
 public:
  virtual ~GXML2GAEB_TextKit() = default;
  // Without `shortText` the short text is not converted.
  virtual bool DescriptionXmlToRtf(GXML_Object* description, GAEB_Object* beschreibung,
                                   bool shortText) = 0;
  virtual bool AddTextXmlToRtf(GXML_Object* addText, GAEB_Object* zusText) = 0;
  virtual void SetDefaults(const GAEB_String& fontName, double fontSize) = 0;
};
// The text converter of the root's options, opened with the version text; null when it cannot
// be opened (what it reported stays on the XML root).
std::unique_ptr<GXML2GAEB_TextKit> GXML2GAEB_OpenTextKit(GXML_GAEB& root,
                                                         const char16_t* version);
