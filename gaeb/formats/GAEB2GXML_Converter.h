// The converter from the GAEB 90/2000 model into the GAEB DA XML model: one pass over the source
// tree in which every known GAEB class maps onto the GAEB DA XML class that stands for it. Most
// mapping operations are the rows of the member-pair table both converters share
// (GAEB_GXML_Pairs.h): which source field or child goes to which member by which rule. The
// source stays in place; the conversion changes its tags, its "_GXML_ID" marks, stale raw-text
// marks and an empty price-share count; a converter told to release converted items
// (ReleaseConvertedItems) also deletes each item list's items once the list is converted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gaeb/model/GAEB_String.h"

class GAEB_ObjectBase;
class GAEB_Object;
class GAEB_GAEB;
class GAEB_GAEB_Root;
class GAEB_Progress;
class GXML_Object;
class GXML_GAEB;
class GXML_TextConverter;
struct GXP_Map;
struct GXP_Values;

class GAEB2GXML_Converter {
 public:
  using Op = void (GAEB2GXML_Converter::*)(GXML_Object* target, GAEB_Object* source);

  // Opens the text converter for the target document (version null: "3.1"); without the kit
  // every rich text takes the plain-text fallback.
  GAEB2GXML_Converter(GXML_GAEB* target, bool rtfImages, bool keepUnknown, bool keepRawTexts,
                      GAEB_Progress* progress, const char16_t* version);
  ~GAEB2GXML_Converter();
  GAEB2GXML_Converter(const GAEB2GXML_Converter&) = delete;
  // For a source that is thrown away after the conversion: the items and markup items of each
  // item list are deleted from the source as soon as the list is converted, so that the whole
  // source never lives beside the whole target. References resolve through ids taken before
  // the first item goes.
  // Such a source also takes no "_GXML_ID" marks: the ids live in the converter.
  void ReleaseConvertedItems() { m_releaseItems = m_idsInConverter = true; }
  GAEB2GXML_Converter& operator=(const GAEB2GXML_Converter&) = delete;

  // --- frame ---
  void PrepareSource(GAEB_ObjectBase* object);
  void AssignIds(GAEB_ObjectBase* object);
  // PrepareSource and AssignIds of a whole root in one walk, with the lookups' index when items
  // are to be released; ConvertRoot of the same root then numbers nothing again.
  void PrepareAndNumber(GAEB_GAEB_Root* root);
  void ConvertRoot(GXML_Object* target, GAEB_Object* source);
  void ConvertObject(GXML_Object* target, GAEB_ObjectBase* source);
  void ConvertUnknowns(GXML_Object* target, GAEB_ObjectBase* source, bool allChildren);
  void ConvertUnknownObject(GXML_Object* target, GAEB_ObjectBase* object);
  GXML_Object* CreateNamedChild(GXML_Object* target, const std::u16string& text);
  static GAEB_String MapValue(const char16_t* text, const GXP_Values& table);
  static GAEB_String MapCode(int value, const GXP_Values& table);
  static GAEB_String ConvertDate(const char16_t* text);
  static GAEB_String ConvertTime(const char16_t* text);
  // Runs the rows of a map that carry members to XML, from the source into the target.
  void Apply(const GXP_Map& map, GXML_Object* target, GAEB_Object* source);

  // --- bill of quantities ---
  void ConvertBoQ(GXML_Object* target, GAEB_Object* source);
  void ConvertBoQBody(GXML_Object* target, GAEB_Object* source);
  void ConvertItemlist(GXML_Object* target, GAEB_Object* source);
  void ConvertBoQInfo(GXML_Object* target, GAEB_Object* source);
  void ConvertBoQBkdn(GXML_Object* target, GAEB_Object* source);
  void ConvertBoQCtgy(GXML_Object* target, GAEB_Object* source);
  void ConvertLotGrp(GXML_Object* target, GAEB_Object* source);
  void ConvertItem(GXML_Object* target, GAEB_Object* source);
  void ConvertMarkupItem(GXML_Object* target, GAEB_Object* source);
  void ConvertMarkupSubQty(GXML_Object* target, GAEB_Object* source);
  void ConvertQtySplit(GXML_Object* target, GAEB_Object* source);
  void ConvertSubDescr(GXML_Object* target, GAEB_Object* source);
  void ConvertProduct(GXML_Object* target, GAEB_Object* source);
  void ConvertArticle(GXML_Object* target, GAEB_Object* source);
  GAEB_String CategoryRNoPart(GAEB_GAEB_Root* root, int depth, const GAEB_String& oz);
  GAEB_String ItemRNoPart(GAEB_GAEB_Root* root, const GAEB_String& oz);
  GAEB_String ItemRNoIndex(GAEB_GAEB_Root* root, const GAEB_String& oz);
  // Whether an item's OZ fits the bill's mask: the levels up to the item's plus at most the index
  // in length, and the parts of the levels above it those of the range it stands in.
  bool OzFitsMask(GAEB_Object* item, const GAEB_String& oz);
  GAEB_String FindItemId(GAEB_GAEB_Root* root, const GAEB_String& oz);
  GAEB_String FindPerfDescrId(GAEB_GAEB_Root* root, int number);
  GAEB_String FindCategoryId(GAEB_GAEB_Root* root, const GAEB_String& oz);
  static bool HasBoQCategory(GAEB_Object* object);

  // --- texts ---
  void ConvertDescription(GXML_Object* target, GAEB_Object* source);
  void ConvertLongText(GXML_Object* target, GAEB_Object* field);
  void ConvertAddText(GXML_Object* target, GAEB_Object* source);
  void ConvertTextToNode(GXML_Object* target, GAEB_Object* field);
  void ConvertFText(GXML_Object* target, GAEB_Object* field);
  void ConvertRemark(GXML_Object* target, GAEB_Object* source);
  void ConvertPerfDescr(GXML_Object* target, GAEB_Object* source);
  void ConvertSTLBBau(GXML_Object* target, GAEB_Object* source);
  void ConvertSTLBBauCtlg(GXML_Object* target, GAEB_Object* source);
  void ConvertSTLBBauID(GXML_Object* target, GAEB_Object* source);
  // The rule "rich text": through the text converter, else the text as span markup.
  void ConvertRichText(GXML_Object* target, GAEB_String text);

  // --- document information, project, award and parties ---
  void ConvertGAEBInfo(GXML_Object* target, GAEB_Object* source);
  void ConvertPrjInfo(GXML_Object* target, GAEB_Object* source);
  void ConvertAward(GXML_Object* target, GAEB_Object* source);
  void ConvertAwardInfo(GXML_Object* target, GAEB_Object* source);
  void ConvertCOInfo(GXML_Object* target, GAEB_Object* source);
  void ConvertMaintInfo(GXML_Object* target, GAEB_Object* source);
  void ConvertMastAgrInfo(GXML_Object* target, GAEB_Object* source);
  void ConvertContrValCode(GXML_Object* target, GAEB_Object* source);
  void ConvertOWN(GXML_Object* target, GAEB_Object* source);
  void ConvertCTR(GXML_Object* target, GAEB_Object* source);
  void ConvertSiteParty(GXML_Object* target, GAEB_Object* source);
  void ConvertInsAs(GXML_Object* target, GAEB_Object* source);
  void ConvertAddress(GXML_Object* target, GAEB_Object* source);
  void ConvertBank(GXML_Object* target, GAEB_Object* source);
  void ConvertCtlgAssign(GXML_Object* target, GAEB_Object* source);
  void ConvertPair(GXML_Object* target, GAEB_Object* source);
  GAEB_String CatalogueId(GXML_Object* node, const GAEB_String& name,
                          const GAEB_String& designation);

  // --- orders ---
  void ConvertOrder(GXML_Object* target, GAEB_Object* source);
  void ConvertOrderInfo(GXML_Object* target, GAEB_Object* source);
  void ConvertOrderParty(GXML_Object* target, GAEB_Object* source);
  void ConvertOrderItem(GXML_Object* target, GAEB_Object* source);

  // Steps of the tables that are more than one field to one member.
  void StepItemRNo(GXML_Object* target, GAEB_Object* source);
  void StepCategoryRNo(GXML_Object* target, GAEB_Object* source);
  void StepRefRNo(GXML_Object* target, GAEB_Object* source);
  void StepRefPerfNo(GXML_Object* target, GAEB_Object* source);
  void StepItemQty(GXML_Object* target, GAEB_Object* source);
  void StepSubDescrQty(GXML_Object* target, GAEB_Object* source);
  void StepOutlComplDefault(GXML_Object* target, GAEB_Object* source);
  void StepNoUPCompsDefault(GXML_Object* target, GAEB_Object* source);
  void StepTotals(GXML_Object* target, GAEB_Object* source);
  void StepBkdnFormat(GXML_Object* target, GAEB_Object* source);
  void StepCategoryBody(GXML_Object* target, GAEB_Object* source);
  void StepBoQBody(GXML_Object* target, GAEB_Object* source);
  void StepRefLotNo(GXML_Object* target, GAEB_Object* source);
  void StepRefItem(GXML_Object* target, GAEB_Object* source);
  void StepVersDate(GXML_Object* target, GAEB_Object* source);
  void StepProgSystem(GXML_Object* target, GAEB_Object* source);
  void StepOrderItemId(GXML_Object* target, GAEB_Object* source);
  void StepOrderRefItems(GXML_Object* target, GAEB_Object* source);
  void StepOrderDescription(GXML_Object* target, GAEB_Object* source);
  void StepOrderUserValue(GXML_Object* target, GAEB_Object* source);
  void StepOrderAddText(GXML_Object* target, GAEB_Object* source);
  void StepCatalogue(GXML_Object* target, GAEB_Object* source);
  void StepId(GXML_Object* target, GAEB_Object* source);

 private:
  struct Breakdown;
  struct Index;
  struct IdTable;
  const Breakdown& GetBreakdown(GAEB_GAEB_Root* root);
  Index& GetIndex(GAEB_GAEB_Root* root);
  GAEB_String LevelPart(GAEB_GAEB_Root* root, int level, const GAEB_String& oz);
  // The same over the OZ's wide text, as views into it: every item asks for its part, its
  // index and its fit to the mask, each of which copied the OZ.
  std::u16string_view LevelPartOf(GAEB_GAEB_Root* root, int level, std::u16string_view oz);
  std::u16string_view TypedLevelPartOf(GAEB_GAEB_Root* root, const char16_t* type, std::u16string_view oz);
  bool OzFitsMaskOf(GAEB_Object* item, std::u16string_view oz, unsigned length);
  void ConvertUnknownElement(GXML_Object* target, GAEB_ObjectBase* element);
  GXML_Object* CreateUnknownNode(GXML_Object* target, const std::u16string& name);
  void ReportDroppedItems(GXML_Object* target, GAEB_Object* source);
  void StepProgress();
  // The id pass for one compound child: a mark of an earlier pass goes, an item or group gets
  // the next id.
  void NumberChild(GAEB_ObjectBase* child);
  // The object's id as the index holds it: an id number, 0 for none, or a mark's text.
  uint32_t IdValueOf(GAEB_ObjectBase* object, Index& index);
  void IndexChild(GAEB_ObjectBase* child, Index& index);
  void IndexBelow(GAEB_ObjectBase* object, Index& index);
  // IndexBelow up to `stop` (not indexed), in the same order; answers whether it met `stop`.
  bool IndexBelowUntil(GAEB_ObjectBase* object, Index& index, const GAEB_ObjectBase* stop);
  void BeginWalkIndex(const GAEB_ObjectBase* at);
  void PrepareAndNumberBelow(GAEB_ObjectBase* object, bool ids);
  // A released item's id goes with it, as its mark would.
  void ForgetId(GAEB_ObjectBase* object);

  std::unique_ptr<GXML_TextConverter> m_textConverter;  // null without a usable kit
  GAEB_Progress* m_progress;
  int m_categoryTotal = 0;
  int m_categoriesDone = 0;
  bool m_keepUnknown;
  bool m_keepRawTexts;
  bool m_releaseItems = false;
  // Ids kept in m_ids instead of marks on the source (ReleaseConvertedItems).
  bool m_idsInConverter = false;
  std::unique_ptr<IdTable> m_ids;
  // The root PrepareAndNumber numbered, until ConvertRoot takes it or ids change.
  GAEB_ObjectBase* m_numbered = nullptr;
  // Built on first use for the root they were asked about; the index goes stale whenever
  // AssignIds renumbers.
  std::unique_ptr<Breakdown> m_breakdown;
  GAEB_GAEB_Root* m_breakdownRoot = nullptr;
  std::unique_ptr<Index> m_index;
  GAEB_GAEB_Root* m_indexRoot = nullptr;
  // During PrepareAndNumber: m_index waits for the first object that looks anything up
  // (pending), after which the walk fills it (m_walkIndex).
  bool m_indexPending = false;
  Index* m_walkIndex = nullptr;
};

// Text keys to 32-bit values, the first value added under a key kept: the converter's index of
// ids by OZ and by number. The keys lie in one buffer and the slots in one open-addressed
// table, so that the index of a large bill is a few blocks instead of a node and two strings
// per item.
class GAEB2GXML_KeyTable {
 public:
  // Adds the key, folded A-Z to a-z when `fold`, unless it is there: answers the new key's
  // value to set (valid until the next Add), null when the key was there.
  uint32_t* Add(std::u16string_view key, bool fold);
  // The value of the key (folded as Add folded it), null when it is not there.
  const uint32_t* Find(std::u16string_view key, bool fold) const;
  std::size_t Count() const { return m_count; }

 private:
  struct Slot {
    uint32_t hash;
    uint32_t at;      // of the key in m_keys
    uint32_t length;  // kEmpty for a free slot
    uint32_t value;
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;
  void Grow();
  std::vector<Slot> m_slots;
  std::u16string m_keys;
  std::size_t m_count = 0;
};

// Converts the whole GAEB 90/2000 model into the empty target document (version text for the
// text converter, null "3.1"); the source root's messages are copied into the target's list.
// With `releaseItems` the source's items are deleted as they are converted
// (GAEB2GXML_Converter::ReleaseConvertedItems): for a source read only to be converted.
void GAEB2GXML_Convert(GAEB_GAEB_Root* source, GXML_GAEB* target, const char16_t* version,
                       bool releaseItems = false);
// Converts one object with its subtree and appends the result to the target; null does nothing.
void GAEB2GXML_ConvertObject(GAEB_ObjectBase* source, GXML_GAEB* target, const char16_t* version);

// The process-wide counters: ids "id1", "id2", ... and catalogue ids "IK1", ... stay unique over
// all conversions of a run. Tests reset them.
void GAEB2GXML_ResetCounters();

// Starts the catalogue ids at "IK1" again (tests).
void GAEB2GXML_ResetCatalogueCounter();

// The member-pair table as this converter reads it, for the invariant tests: every row that
// carries a member to XML names a field or child of its GAEB classes and a member of its XML
// classes, and its rule fits the member's value kind; every member of a mapped GAEB class is
// carried by a row or left out by name. Answers one line per fault, empty when all hold.
std::vector<std::string> GAEB2GXML_CheckTables();

// Type ids of the GAEB classes the converter names.
inline constexpr int G2X_AUSFBESCHR = 115;
inline constexpr int G2X_BESCHREIBUNG = 119;
inline constexpr int G2X_HINWEIS = 155;
inline constexpr int G2X_LOSGR = 192;
inline constexpr int G2X_LV = 193;
inline constexpr int G2X_LVBEREICH = 194;
inline constexpr int G2X_POSITION = 210;
inline constexpr int G2X_ZUSCHLPOSITION = 255;
