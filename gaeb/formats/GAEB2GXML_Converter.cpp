// Frame of the GAEB to GAEB DA XML converter: entries, preparation and id passes, dispatch by
// type id, the rules every mapping shares, unknown data, and the indexed lookups by OZ and id.
#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/GAEB_ObjectTable.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Element.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_PrefetchModel.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"

namespace {

// Process-wide, as ids must stay unique over all conversions of a run.
int g_idCounter = 1;

const char16_t kIdMark[] = u"_GXML_ID";

char16_t FoldAZ(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// "d.m.y" or "h:m:s": up to three decimal numbers split by `sep`; a part not read counts as 0.
void ReadThree(const char16_t* text, char16_t sep, int out[3]) {
  out[0] = out[1] = out[2] = 0;
  const char16_t* p = text;
  for (int part = 0; part < 3; ++part) {
    while (*p == u' ' || *p == u'\t') ++p;
    bool negative = false;
    if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
    if (*p < u'0' || *p > u'9') return;
    long long value = 0;
    while (*p >= u'0' && *p <= u'9') {
      if (value < 100000000) value = value * 10 + (*p - u'0');
      ++p;
    }
    out[part] = static_cast<int>(negative ? -value : value);
    if (*p != sep) return;
    ++p;
  }
}

// One row of the dispatcher: GAEB class, GAEB DA XML class, element name, mapping operation.
struct DispatchRow {
  int gaebType;
  int xmlType;
  const char16_t* name;
  GAEB2GXML_Converter::Op op;
};

using C = GAEB2GXML_Converter;
const DispatchRow kDispatch[] = {
    {100, GXML_GAEB::kTypeId, u"GAEB", &C::ConvertRoot},
    {103, GXML_Address::kTypeId, u"Address", &C::ConvertAddress},
    {104, GXML_OWN::kTypeId, u"OWN", &C::ConvertOWN},
    {108, GXML_CTR::kTypeId, u"CTR", &C::ConvertCTR},
    {113, GXML_Article::kTypeId, u"Article", &C::ConvertArticle},
    {115, GXML_PerfDescr::kTypeId, u"PerfDescr", &C::ConvertPerfDescr},
    {117, GXML_Bank::kTypeId, u"Bank", &C::ConvertBank},
    {119, GXML_Description::kTypeId, u"Description", &C::ConvertDescription},
    {120, GXML_Order::kTypeId, u"Order", &C::ConvertOrder},
    {121, GXML_OrderInfo::kTypeId, u"OrderInfo", &C::ConvertOrderInfo},
    {122, GXML_CostumerInfo::kTypeId, u"CostumerInfo", &C::ConvertOrderParty},
    {123, GXML_SupplierInfo::kTypeId, u"SupplierInfo", &C::ConvertOrderParty},
    {124, GXML_DeliveryPlaceInfo::kTypeId, u"DeliveryPlaceInfo", &C::ConvertOrderParty},
    {125, GXML_OrderItem::kTypeId, u"OrderItem", &C::ConvertOrderItem},
    {126, GXML_InsAs::kTypeId, u"InsAs", &C::ConvertInsAs},
    {135, GXML_CPVCode::kTypeId, u"CPVCode", &C::ConvertPair},
    {150, GXML_GAEBInfo::kTypeId, u"GAEBInfo", &C::ConvertGAEBInfo},
    {155, GXML_Remark::kTypeId, u"Remark", &C::ConvertRemark},
    {171, GXML_CtlgAssign::kTypeId, u"CtlgAssign", &C::ConvertCtlgAssign},
    {180, GXML_Communication::kTypeId, u"Communication", &C::ConvertPair},
    {193, GXML_BoQ::kTypeId, u"BoQ", &C::ConvertBoQ},
    {194, GXML_BoQCtgy::kTypeId, u"BoQCtgy", &C::ConvertBoQCtgy},
    {195, GXML_BoQBkdn::kTypeId, u"BoQBkdn", &C::ConvertBoQBkdn},
    {196, GXML_BoQInfo::kTypeId, u"BoQInfo", &C::ConvertBoQInfo},
    {201, GXML_QtySplit::kTypeId, u"QtySplit", &C::ConvertQtySplit},
    {203, GXML_COInfo::kTypeId, u"COInfo", &C::ConvertCOInfo},
    {210, GXML_Item::kTypeId, u"Item", &C::ConvertItem},
    {211, GXML_PrjInfo::kTypeId, u"PrjInfo", &C::ConvertPrjInfo},
    {212, GXML_Product::kTypeId, u"Product", &C::ConvertProduct},
    {226, GXML_STLBBau::kTypeId, u"STLBBau", &C::ConvertSTLBBau},
    {227, GXML_STLBBauID::kTypeId, u"STLBBauID", &C::ConvertSTLBBauID},
    {228, GXML_STLBBauCtlg::kTypeId, u"STLBBauCtlg", &C::ConvertSTLBBauCtlg},
    {238, GXML_SubDescr::kTypeId, u"SubDescr", &C::ConvertSubDescr},
    {241, GXML_Award::kTypeId, u"Award", &C::ConvertAward},
    {242, GXML_AwardInfo::kTypeId, u"AwardInfo", &C::ConvertAwardInfo},
    {255, GXML_MarkupItem::kTypeId, u"MarkupItem", &C::ConvertMarkupItem},
    {256, GXML_MarkupSubQty::kTypeId, u"MarkupSubQty", &C::ConvertMarkupSubQty},
    {257, GXML_AddText::kTypeId, u"AddText", &C::ConvertAddText},
    {259, GXML_MaintInfo::kTypeId, u"MaintInfo", &C::ConvertMaintInfo},
    {260, GXML_MastAgrInfo::kTypeId, u"MastAgrInfo", &C::ConvertMastAgrInfo},
    {261, GXML_ContrValCode::kTypeId, u"ContrValCode", &C::ConvertContrValCode},
    {262, GXML_Requester::kTypeId, u"Requester", &C::ConvertSiteParty},
    {263, GXML_CnstSite::kTypeId, u"CnstSite", &C::ConvertSiteParty},
    {264, GXML_NotifSite::kTypeId, u"NotifSite", &C::ConvertSiteParty},
    {GAEB_TYPE_LVTEXT, GXML_BoQText::kTypeId, u"BoQText", &C::ConvertLongText},
    {GAEB_TYPE_TEXT, GXML_FText::kTypeId, u"FText", &C::ConvertFText},
};

const DispatchRow* FindDispatch(int typeId) {
  for (const DispatchRow& row : kDispatch)
    if (row.gaebType == typeId) return &row;
  return nullptr;
}

}  // namespace

void GAEB2GXML_ResetCounters() {
  g_idCounter = 1;
  GAEB2GXML_ResetCatalogueCounter();
}

// ---------------------------------------------------------------- lookups and breakdown

struct GAEB2GXML_Converter::Breakdown {
  struct Level {
    std::u16string type;
    int offset;
    int length;
  };
  std::vector<Level> levels;
  // The levels of the types the items ask for, found once: the first of each type (the item's
  // parts) and the last (the mask check), -1 when there is none.
  int firstPosition = -1, lastPosition = -1, firstIndex = -1, lastIndex = -1;

  void FindTypes() {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const int at = static_cast<int>(i);
      if (GAEB_StrEqualNoCase(levels[i].type.c_str(), u"Position")) {
        if (firstPosition < 0) firstPosition = at;
        lastPosition = at;
      }
      if (GAEB_StrEqualNoCase(levels[i].type.c_str(), u"Index")) {
        if (firstIndex < 0) firstIndex = at;
        lastIndex = at;
      }
    }
  }

  // The level's characters of `text`, blanks around them dropped; empty past the end.
  static std::u16string_view Part(const Level& l, std::u16string_view text) {
    if (static_cast<std::size_t>(l.offset) >= text.size()) return {};
    const std::u16string_view part =
        text.substr(static_cast<std::size_t>(l.offset), static_cast<std::size_t>(l.length));
    const std::size_t first = part.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    return part.substr(first, part.find_last_not_of(u' ') - first + 1);
  }
};

// ---------------------------------------------------------------- key table

namespace {
char16_t FoldIf(char16_t c, bool fold) { return fold ? FoldAZ(c) : c; }

uint32_t MixHash(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}

uint32_t HashKey(std::u16string_view key, bool fold) {
  uint32_t h = 2166136261u;
  for (char16_t c : key) h = (h ^ FoldIf(c, fold)) * 16777619u;
  return MixHash(h);
}
}  // namespace

uint32_t* GAEB2GXML_KeyTable::Add(std::u16string_view key, bool fold) {
  if ((m_count + 1) * 2 > m_slots.size()) Grow();
  const std::size_t at = m_keys.size();
  m_keys.append(key);
  char16_t* stored = m_keys.data() + at;
  if (fold)
    for (std::size_t i = 0; i < key.size(); ++i) stored[i] = FoldAZ(stored[i]);
  const std::u16string_view folded(stored, key.size());
  const uint32_t hash = HashKey(folded, false);
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = m_slots[i];
    if (slot.length == kEmpty) {
      slot = {hash, static_cast<uint32_t>(at), static_cast<uint32_t>(key.size()), 0};
      ++m_count;
      return &slot.value;
    }
    if (slot.hash == hash && slot.length == key.size() &&
        std::u16string_view(m_keys.data() + slot.at, slot.length) == folded) {
      m_keys.resize(at);  // the first one stays
      return nullptr;
    }
  }
}

const uint32_t* GAEB2GXML_KeyTable::Find(std::u16string_view key, bool fold) const {
  if (m_count == 0) return nullptr;
  const uint32_t hash = HashKey(key, fold);
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (slot.length == kEmpty) return nullptr;
    if (slot.hash != hash || slot.length != key.size()) continue;
    const char16_t* stored = m_keys.data() + slot.at;
    std::size_t k = 0;
    while (k < key.size() && stored[k] == FoldIf(key[k], fold)) ++k;
    if (k == key.size()) return &slot.value;
  }
}

void GAEB2GXML_KeyTable::Grow() {
  std::vector<Slot> old(std::max<std::size_t>(16, m_slots.size() * 2), Slot{0, 0, kEmpty, 0});
  old.swap(m_slots);
  const std::size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.length == kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (m_slots[i].length != kEmpty) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}

// ---------------------------------------------------------------- ids and the index

// The id of the first match in depth-first order of each key, built once and dropped whenever
// ids change; ids and not the objects, so that a converted item may go. A value is an id
// number, 0 for an object without id, or kTextId plus the place of a mark's text in `texts`.
struct GAEB2GXML_Converter::Index {
  GAEB2GXML_KeyTable items;
  GAEB2GXML_KeyTable categories;
  GAEB2GXML_KeyTable perfDescrs;  // the number's two halves as the key
  std::u16string texts;           // each NUL-terminated
};

// The id numbers of a source that takes no marks: object to number, 0 for none.
struct GAEB2GXML_Converter::IdTable {
  GAEB_ObjectTable<uint32_t> numbers;
  void Set(const GAEB_ObjectBase* object, uint32_t number) { numbers.Insert(object, number) = number; }
  uint32_t Get(const GAEB_ObjectBase* object) const {
    const uint32_t* number = numbers.Find(object);
    return number ? *number : 0;
  }
};

namespace {
constexpr uint32_t kTextId = 0x80000000u;

bool IsNumberedType(int typeId) {
  switch (typeId) {
    case G2X_AUSFBESCHR:
    case G2X_HINWEIS:
    case G2X_LOSGR:
    case G2X_LV:
    case G2X_LVBEREICH:
    case G2X_POSITION:
    case G2X_ZUSCHLPOSITION:
      return true;
    default:
      return false;
  }
}

// "id<number>" in `out`, which holds 16 characters; answers `out`.
const char16_t* IdText(uint32_t number, char16_t* out) {
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out[0] = u'i';
  out[1] = u'd';
  std::copy(static_cast<const char*>(digits), end, out + 2);
  out[2 + (end - digits)] = 0;
  return out;
}

std::u16string_view OzView(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

// A number as the key of the perfDescr table.
struct NumberKey {
  char16_t units[2];
  explicit NumberKey(int number)
      : units{static_cast<char16_t>(static_cast<uint32_t>(number) & 0xffffu),
              static_cast<char16_t>(static_cast<uint32_t>(number) >> 16)} {}
  std::u16string_view View() const { return {units, 2}; }
};

// The number of an id as the id pass writes it ("id" and the number without leading zeros), 0
// for any other text.
uint32_t IdNumberOf(const char16_t* text) {
  if (!text || text[0] != u'i' || text[1] != u'd' || text[2] < u'1' || text[2] > u'9') return 0;
  uint32_t number = 0;
  for (const char16_t* p = text + 2; *p; ++p) {
    if (*p < u'0' || *p > u'9' || number >= 100000000u) return 0;
    number = number * 10 + static_cast<uint32_t>(*p - u'0');
  }
  return number;
}
}  // namespace

uint32_t GAEB2GXML_Converter::IdValueOf(GAEB_ObjectBase* object, Index& index) {
  if (GAEB_ObjectBase* mark = object->GetUnknownElement(kIdMark, 0)) {
    const char16_t* text = mark->GetText();
    if (const uint32_t number = IdNumberOf(text)) return number;
    const std::size_t at = index.texts.size();
    index.texts += OzView(text);
    index.texts += u'\0';
    return kTextId | static_cast<uint32_t>(at);
  }
  return m_ids ? m_ids->Get(object) : 0;
}

void GAEB2GXML_Converter::IndexChild(GAEB_ObjectBase* child, Index& index) {
  uint32_t* value = nullptr;
  switch (child->GetTypeId()) {
    case G2X_POSITION:
      value = index.items.Add(OzView(static_cast<GAEB_Position*>(child)->OZ().GetWideValue()), true);
      break;
    case G2X_ZUSCHLPOSITION:
      value = index.items.Add(OzView(static_cast<GAEB_ZuschlPosition*>(child)->OZ().GetWideValue()), true);
      break;
    case G2X_LVBEREICH:
      value = index.categories.Add(OzView(static_cast<GAEB_LVBereich*>(child)->OZ().GetWideValue()), true);
      break;
    case G2X_AUSFBESCHR:
      value = index.perfDescrs.Add(NumberKey(static_cast<GAEB_AusfBeschr*>(child)->AusfNr().GetInt()).View(), false);
      break;
    default:
      return;
  }
  if (value) *value = IdValueOf(child, index);
}

void GAEB2GXML_Converter::ForgetId(GAEB_ObjectBase* object) {
  if (m_ids) m_ids->Set(object, 0);
}

void GAEB2GXML_Converter::IndexBelow(GAEB_ObjectBase* object, Index& index) {
  IndexBelowUntil(object, index, nullptr);
}

bool GAEB2GXML_Converter::IndexBelowUntil(GAEB_ObjectBase* object, Index& index, const GAEB_ObjectBase* stop) {
  const GAEB_ChildArray* array = object->GetChildArray();
  if (!array) return false;
  for (int i = 0; i < array->Count(); ++i) {
    GAEB_ObjectBase* child = array->GetAt(i);
    if (!child->IsCompound()) continue;
    if (child == stop) return true;
    IndexChild(child, index);
    if (IndexBelowUntil(child, index, stop)) return true;
  }
  return false;
}

namespace {
GAEB_String FoundId(const GAEB2GXML_KeyTable& table, std::u16string_view key, bool fold,
                    const std::u16string& texts) {
  const uint32_t* value = table.Find(key, fold);
  if (!value) return GAEB_String(u"(id not found)");
  if (*value == 0) return GAEB_String(u"(no id)");
  if (*value & kTextId) return GAEB_String(texts.c_str() + (*value & ~kTextId));
  char16_t text[16];
  return GAEB_String(IdText(*value, text));
}
}  // namespace

GAEB2GXML_Converter::Index& GAEB2GXML_Converter::GetIndex(GAEB_GAEB_Root* root) {
  if (!m_index || m_indexRoot != root) {
    m_index = std::make_unique<Index>();
    m_indexRoot = root;
    if (root) IndexBelow(root, *m_index);
  }
  return *m_index;
}

GAEB_String GAEB2GXML_Converter::FindItemId(GAEB_GAEB_Root* root, const GAEB_String& oz) {
  GAEB_String copy(oz);
  const Index& index = GetIndex(root);
  return FoundId(index.items, OzView(copy.GetWide()), true, index.texts);
}

GAEB_String GAEB2GXML_Converter::FindCategoryId(GAEB_GAEB_Root* root, const GAEB_String& oz) {
  GAEB_String copy(oz);
  const Index& index = GetIndex(root);
  return FoundId(index.categories, OzView(copy.GetWide()), true, index.texts);
}

GAEB_String GAEB2GXML_Converter::FindPerfDescrId(GAEB_GAEB_Root* root, int number) {
  const Index& index = GetIndex(root);
  return FoundId(index.perfDescrs, NumberKey(number).View(), false, index.texts);
}

const GAEB2GXML_Converter::Breakdown& GAEB2GXML_Converter::GetBreakdown(GAEB_GAEB_Root* root) {
  if (m_breakdown && m_breakdownRoot == root) return *m_breakdown;
  m_breakdown = std::make_unique<Breakdown>();
  m_breakdownRoot = root;
  if (!root || root->GetTypeId() != GAEB_TYPE_ROOT) return *m_breakdown;
  auto* gaeb = static_cast<GAEB_GAEB*>(root);
  GAEB_LVInfo* info = gaeb->Vergabe && gaeb->Vergabe->LV ? gaeb->Vergabe->LV->LVInfo : nullptr;
  if (!info) return *m_breakdown;
  long long offset = 0;
  for (GAEB_ObjectBase* p = info->LVGlied; p; p = p->GetNextSameType()) {
    auto* level = static_cast<GAEB_LVGlied*>(p);
    // Widths come from the file: clamp them so a broken breakdown cannot overflow the offsets.
    const int length = std::clamp(level->Laenge().GetInt(), 0, 1 << 16);
    m_breakdown->levels.push_back(
        {std::u16string(level->Typ().GetWideValue()), static_cast<int>(offset), length});
    offset += length;
  }
  m_breakdown->FindTypes();
  return *m_breakdown;
}

std::u16string_view GAEB2GXML_Converter::LevelPartOf(GAEB_GAEB_Root* root, int level, std::u16string_view oz) {
  const Breakdown& b = GetBreakdown(root);
  if (level < 0 || level >= static_cast<int>(b.levels.size())) return {};
  // As far as the C string goes, as the wide text's copy was read.
  return Breakdown::Part(b.levels[static_cast<std::size_t>(level)], oz.substr(0, oz.find(u'\0')));
}

std::u16string_view GAEB2GXML_Converter::TypedLevelPartOf(GAEB_GAEB_Root* root, const char16_t* type,
                                                          std::u16string_view oz) {
  const Breakdown& b = GetBreakdown(root);
  // The two types the items ask for are found already.
  if (GAEB_StrEqual(type, u"Position")) return LevelPartOf(root, b.firstPosition, oz);
  if (GAEB_StrEqual(type, u"Index")) return LevelPartOf(root, b.firstIndex, oz);
  for (std::size_t i = 0; i < b.levels.size(); ++i)
    if (GAEB_StrEqualNoCase(b.levels[i].type.c_str(), type)) return LevelPartOf(root, static_cast<int>(i), oz);
  return {};
}

GAEB_String GAEB2GXML_Converter::LevelPart(GAEB_GAEB_Root* root, int level, const GAEB_String& oz) {
  GAEB_String copy(oz);
  const std::u16string_view part = LevelPartOf(root, level, copy.GetWide());
  if (part.empty()) return GAEB_String(u"");
  return GAEB_String(std::u16string(part).c_str());
}

GAEB_String GAEB2GXML_Converter::CategoryRNoPart(GAEB_GAEB_Root* root, int depth,
                                                 const GAEB_String& oz) {
  return LevelPart(root, depth - 4, oz);
}

GAEB_String GAEB2GXML_Converter::ItemRNoPart(GAEB_GAEB_Root* root, const GAEB_String& oz) {
  GAEB_String copy(oz);
  const std::u16string_view part = TypedLevelPartOf(root, u"Position", copy.GetWide());
  return part.empty() ? GAEB_String(u"") : GAEB_String(std::u16string(part).c_str());
}

GAEB_String GAEB2GXML_Converter::ItemRNoIndex(GAEB_GAEB_Root* root, const GAEB_String& oz) {
  GAEB_String copy(oz);
  const std::u16string_view part = TypedLevelPartOf(root, u"Index", copy.GetWide());
  return part.empty() ? GAEB_String(u"") : GAEB_String(std::u16string(part).c_str());
}

bool GAEB2GXML_Converter::OzFitsMask(GAEB_Object* item, const GAEB_String& oz) {
  GAEB_String ozCopy(oz);
  return OzFitsMaskOf(item, ozCopy.GetWide(), oz.GetLength());
}

// `length` is the OZ's length as its string counts it.
bool GAEB2GXML_Converter::OzFitsMaskOf(GAEB_Object* item, std::u16string_view ozText, unsigned ozLength) {
  GAEB_GAEB_Root* root = item->GetRoot();
  const Breakdown& b = GetBreakdown(root);
  const int itemLevel = b.lastPosition;
  const int indexLength = b.lastIndex < 0 ? 0 : b.levels[static_cast<std::size_t>(b.lastIndex)].length;
  if (itemLevel < 0) return true;  // no mask to hold it against
  const Breakdown::Level& level = b.levels[static_cast<std::size_t>(itemLevel)];
  const long long length = ozLength;
  const long long end = static_cast<long long>(level.offset) + level.length;
  if (length < end || length > end + indexLength) return false;
  GAEB_ObjectBase* parent = item->GetParentPointer();
  if (!parent || parent->GetTypeId() != G2X_LVBEREICH) return true;
  // A wide OZ is read in place; a narrow one through a copy, so that the source keeps its form.
  // The length is the copy's, which counts up to the first NUL.
  GAEB_String& held = static_cast<GAEB_LVBereich*>(parent)->OZ().GetTextObject();
  std::optional<GAEB_String> copy;
  std::u16string_view parentText;
  unsigned parentLength = 0;
  if (held.IsWide()) {
    parentText = held.GetWide();
    parentLength = static_cast<unsigned>(parentText.size());
  } else {
    copy.emplace(held);
    parentLength = copy->GetLength();
    parentText = copy->GetWide();
  }
  ozText = ozText.substr(0, ozText.find(u'\0'));
  for (int i = 0; i < itemLevel; ++i) {
    const Breakdown::Level& above = b.levels[static_cast<std::size_t>(i)];
    if (above.offset + above.length > static_cast<int>(parentLength)) break;
    if (Breakdown::Part(above, ozText) != Breakdown::Part(above, parentText)) return false;
  }
  return true;
}

bool GAEB2GXML_Converter::HasBoQCategory(GAEB_Object* object) {
  const GAEB_ChildArray* array = object ? object->GetChildArray() : nullptr;
  if (!array) return false;
  for (int i = 0; i < array->Count(); ++i)
    if (array->GetAt(i)->GetTypeId() == G2X_LVBEREICH) return true;
  return false;
}

// ---------------------------------------------------------------- construction and entries

GAEB2GXML_Converter::GAEB2GXML_Converter(GXML_GAEB* target, bool rtfImages, bool keepUnknown,
                                         bool keepRawTexts, GAEB_Progress* progress,
                                         const char16_t* version)
    : m_textConverter(std::make_unique<GXML_TextConverter>(rtfImages ? 1 : 0)),
      m_progress(progress),
      m_keepUnknown(keepUnknown),
      m_keepRawTexts(keepRawTexts) {
  // Without the kit (message 156 on the target) every text takes the plain-text fallback.
  if (!m_textConverter->Open(target, version ? version : u"3.1")) m_textConverter.reset();
}

GAEB2GXML_Converter::~GAEB2GXML_Converter() = default;

namespace {
struct Switches {
  bool rtfImages = false;
  bool keepUnknown = true;
  bool keepRawTexts = false;
  GAEB_Progress* progress = nullptr;
};

Switches SwitchesOf(GAEB_GAEB_Root* root) {
  Switches s;
  if (!root) return s;
  s.rtfImages = root->GetOptions().rtfImagesWithWmf;
  s.keepUnknown = root->GetOptions().xmlUnknownObjects;
  s.keepRawTexts = root->GetOptions().saveGaeb2000RtfTexts;
  s.progress = root->GetProgress();
  return s;
}
}  // namespace

void GAEB2GXML_Convert(GAEB_GAEB_Root* source, GXML_GAEB* target, const char16_t* version,
                       bool releaseItems) {
  if (!source || !target) return;
  const Switches s = SwitchesOf(source);
  {
    GAEB2GXML_Converter converter(target, s.rtfImages, s.keepUnknown, s.keepRawTexts, s.progress,
                                  version);
    if (releaseItems) converter.ReleaseConvertedItems();
    converter.PrepareAndNumber(source);
    converter.ConvertRoot(target, source);
  }
  target->progress = nullptr;
  source->SetProgress(nullptr);
}

void GAEB2GXML_ConvertObject(GAEB_ObjectBase* source, GXML_GAEB* target, const char16_t* version) {
  if (!source || !target || !source->IsGaebNode()) return;
  GAEB_GAEB_Root* root = source->GetRoot();
  const Switches s = SwitchesOf(root);
  {
    GAEB2GXML_Converter converter(target, s.rtfImages, s.keepUnknown, s.keepRawTexts, s.progress,
                                  version);
    converter.PrepareSource(source);
    converter.ConvertObject(target, source);
  }
  target->progress = nullptr;
  if (root) root->SetProgress(nullptr);
}

// ---------------------------------------------------------------- passes

void GAEB2GXML_Converter::PrepareSource(GAEB_ObjectBase* object) {
  if (object) PrepareAndNumberBelow(object, false);
}

void GAEB2GXML_Converter::NumberChild(GAEB_ObjectBase* child) {
  GAEB_ObjectBase* mark = child->GetUnknownElement(kIdMark, 0);
  if (mark) child->RemoveUnknownElement(mark);
  if (!IsNumberedType(child->GetTypeId())) return;
  const int number = g_idCounter++;
  // A second mark the source brought is read before the new one, so then the new one is made.
  if (m_idsInConverter && !(mark && child->GetUnknownElement(kIdMark, 0))) {
    if (!m_ids) m_ids = std::make_unique<IdTable>();
    m_ids->Set(child, static_cast<uint32_t>(number));
    return;
  }
  char16_t id[16];
  child->NewUnknownElement(kIdMark, IdText(static_cast<uint32_t>(number), id));
}

void GAEB2GXML_Converter::AssignIds(GAEB_ObjectBase* object) {
  if (!object) return;
  m_index.reset();  // ids change: the lookups index anew on next use
  m_numbered = nullptr;
  const GAEB_ChildArray* array = object->GetChildArray();
  if (!array) return;
  for (int i = 0; i < array->Count(); ++i) {
    GAEB_ObjectBase* child = array->GetAt(i);
    if (!child->IsCompound()) continue;
    NumberChild(child);
    AssignIds(child);
  }
}

namespace {
// Whether converting the object looks up an id by OZ or number: the steps that call FindItemId,
// FindPerfDescrId or FindCategoryId (StepRefRNo, StepRefPerfNo, StepRefLotNo, StepRefItem). A
// lookup step it misses would find an empty index in a bill whose items are released.
bool AsksLookup(GAEB_ObjectBase* object) {
  switch (object->GetTypeId()) {
    case G2X_POSITION: {
      auto* item = static_cast<GAEB_Position*>(object);
      return !item->m_BezugOZ.IsEmpty() || !item->m_BezugAusfNr.IsEmpty();
    }
    case G2X_ZUSCHLPOSITION: {
      auto* item = static_cast<GAEB_ZuschlPosition*>(object);
      return !item->m_BezugOZ.IsEmpty() || !item->m_BezugAusfNr.IsEmpty();
    }
    case G2X_LOSGR:
    case GAEB_ZuschlTMenge::kTypeId:
      return true;
    default:
      return false;
  }
}
}  // namespace

// The walk's index begins at the first object that looks anything up: the objects before it
// are indexed then, in the walk's order, and the walk indexes from there on.
void GAEB2GXML_Converter::BeginWalkIndex(const GAEB_ObjectBase* at) {
  m_walkIndex = m_index.get();
  m_indexPending = false;
  IndexBelowUntil(m_indexRoot, *m_walkIndex, at);
}

// Every node's tag to 0, the categories counted, items kept where a known object stands under an
// unknown one; with `ids` also AssignIds and IndexBelow over the compound ones below compound
// ones, each child numbered before it is indexed and before its own children.
void GAEB2GXML_Converter::PrepareAndNumberBelow(GAEB_ObjectBase* object, bool ids) {
  // A tag of 0 needs no extension record: only set what differs.
  if (GAEB_ObjectBase::AnyTagSet() && object->GetTag() != 0) object->SetTag(0);
  const int type = object->GetTypeId();
  if (type == G2X_LVBEREICH) ++m_categoryTotal;
  const GAEB_ChildArray* array = object->GetChildArray();
  if (!array) return;
  for (std::size_t i = 0; i < array->Items().size(); ++i) {
    // Most nodes the walk meets are element fields it only asks what they are, each a miss of
    // its own: the subtrees of the siblings ahead are asked for while this one is prepared, with
    // an item's first four lines, which hold the reference members AsksLookup reads.
    GAEB_FetchSubtreesAhead<1, 4 * kGAEB_CacheLine>(array->Items(), i);
    GAEB_ObjectBase* child = array->Items()[i];
    // A known object kept under an unknown one is converted with fresh ids (ConvertObject),
    // after which the lookups index the whole source again: then every item has to stay.
    if (type == GAEB_TYPE_UNKNOWN_OBJECT && child->IsGaebNode() &&
        child->GetTypeId() != GAEB_TYPE_UNKNOWN_OBJECT && child->GetTypeId() != GAEB_TYPE_UNKNOWN_ELEMENT)
      m_releaseItems = false;
    const bool compound = ids && child->IsCompound();
    if (compound) {
      NumberChild(child);
      if (m_indexPending && AsksLookup(child)) BeginWalkIndex(child);
      if (m_walkIndex) IndexChild(child, *m_walkIndex);
    }
    PrepareAndNumberBelow(child, compound);
  }
}

void GAEB2GXML_Converter::PrepareAndNumber(GAEB_GAEB_Root* root) {
  if (!root) return;
  m_index.reset();
  m_numbered = nullptr;
  // ConvertRoot indexes at once when items go; whether they may go is known only at the end of
  // the walk, which then drops the index again. A source in which nothing looks up an id, as
  // most bills, keeps its index empty: a large bill's keys and slots are never made.
  if (m_releaseItems && root->GetRoot() == root) {
    m_index = std::make_unique<Index>();
    m_indexRoot = root;
    m_indexPending = true;
  }
  PrepareAndNumberBelow(root, true);
  m_walkIndex = nullptr;
  m_indexPending = false;
  if (!m_releaseItems) m_index.reset();
  m_numbered = root;
}

void GAEB2GXML_Converter::ConvertRoot(GXML_Object* target, GAEB_Object* source) {
  if (!target || !source) return;
  if (m_numbered != source) AssignIds(source);
  m_numbered = nullptr;
  // Items that go once converted must be indexed while they are all there.
  if (m_releaseItems) GetIndex(source->GetRoot());
  Apply(kGXP_Root, target, source);
  ConvertUnknowns(target, source, false);
  GXML_GAEB* xmlRoot = target->GetXmlRoot();
  GAEB_GAEB_Root* gaebRoot = source->GetRoot();
  if (!xmlRoot || !gaebRoot || gaebRoot != source) return;
  for (const GAEB_Error* record = gaebRoot->GetMessages(); record; record = record->next)
    xmlRoot->AppendMessage(new GAEB_Error(*record, xmlRoot, xmlRoot));
}

void GAEB2GXML_Converter::ConvertObject(GXML_Object* target, GAEB_ObjectBase* source) {
  if (!target || !source || !source->IsGaebNode()) return;
  AssignIds(source->GetParentPointer());
  const DispatchRow* row = FindDispatch(source->GetTypeId());
  if (!row) {
    ConvertUnknownObject(target, source);
    return;
  }
  const GXML_ClassInfo* info = GXML_FindClassInfo(row->xmlType);
  if (!info) return;
  GXML_Object* node = info->create();
  target->AddChild(node);
  node->SetName(row->name);
  (this->*row->op)(node, static_cast<GAEB_Object*>(source));
}

// ---------------------------------------------------------------- shared rules

GAEB_String GAEB2GXML_Converter::MapValue(const char16_t* text, const GXP_Values& table) {
  for (const GXP_Value& v : table.values)
    if (GAEB_StrEqualNoCase(text ? text : u"", v.gaeb)) return GAEB_String(v.xml);
  return GAEB_String(text ? text : u"");
}

GAEB_String GAEB2GXML_Converter::MapCode(int value, const GXP_Values& table) {
  for (const GXP_Value& v : table.values)
    if (v.code == value) return GAEB_String(v.xml);
  return GAEB_String(u"(unknown)");
}

GAEB_String GAEB2GXML_Converter::ConvertDate(const char16_t* text) {
  GAEB_String trimmed(text ? text : u"");
  trimmed.Trim(true);
  if (trimmed.GetLength() == 0) return trimmed;
  int v[3];
  ReadThree(trimmed.GetWide(), u'.', v);
  GAEB_String out;
  out.Format("%04d-%02d-%02d", v[2], v[1], v[0]);
  return out;
}

GAEB_String GAEB2GXML_Converter::ConvertTime(const char16_t* text) {
  GAEB_String trimmed(text ? text : u"");
  trimmed.Trim(true);
  if (trimmed.GetLength() == 0) return trimmed;
  int v[3];
  ReadThree(trimmed.GetWide(), u':', v);
  GAEB_String out;
  out.Format("%02d:%02d:%02d", v[0], v[1], v[2]);
  return out;
}

namespace {
// The rules that read one field of the source.
bool IsFieldRule(G2X_Rule rule) {
  return rule != G2X_Rule::None && rule != G2X_Rule::Children && rule != G2X_Rule::Step &&
         rule != G2X_Rule::ByCode;
}
}  // namespace

void GAEB2GXML_Converter::Apply(const GXP_Map& map, GXML_Object* target, GAEB_Object* source) {
  if (!target || !source) return;
  for (const GXP_Resolved& r : GXP_Resolve(map, source->GetTypeId(), target->GetTypeId())) {
    const GXP_Row& row = *r.row;
    if (row.toXml == G2X_Rule::Step) {
      (this->*row.xmlOp)(target, source);
      continue;
    }
    if (row.toXml == G2X_Rule::Children) {
      if (!r.gaeb || !r.xml || r.gaeb->IsField()) continue;  // the table checks name such rows
      // A description is made and, in a batch export, freed with its text tree.
      const bool together = row.xmlOp == &C::ConvertDescription;
      for (GAEB_ObjectBase* child = r.gaeb->getChild(source); child;
           child = child->GetNextSameType()) {
        std::optional<GAEB_NodePool::Scope> scope;
        if (together) scope.emplace(GAEB_NodePool::Use::Together);
        GXML_Object* node = r.xml->add(target);
        (this->*row.xmlOp)(node, static_cast<GAEB_Object*>(child));
      }
      continue;
    }
    if (!IsFieldRule(row.toXml) || !r.gaeb || !r.xml || !r.gaeb->IsField()) continue;
    GAEB_NumAlphanum* field = r.gaeb->peek(source);
    if (!field || field->IsEmpty()) continue;
    GXML_Object* node = r.xml->add(target);
    switch (row.toXml) {
      case G2X_Rule::Text:
        node->SetText(field->GetTextObject());
        break;
      case G2X_Rule::Number:
        if (!node->IsDecimal()) break;
        // A text that is no number keeps its text: read as one it would become another value, and
        // the checks before an export would find nothing to stop.
        if (!GAEB_IsNumberValue(field->GetTextObject()))
          node->SetText(field->GetTextObject());
        else
          static_cast<GXML_BT_Decimal*>(node)->SetDouble(field->GetDouble());
        break;
      case G2X_Rule::Integer:
        if (node->IsInteger())
          static_cast<GXML_BT_Integer*>(node)->SetInteger(field->GetInt());
        else
          node->GXML_Object::SetValue(field->GetInt());
        break;
      case G2X_Rule::IntegerText:
        node->GXML_Object::SetValue(field->GetInt());
        break;
      case G2X_Rule::Date:
        node->SetText(ConvertDate(field->GetWideValue()));
        break;
      case G2X_Rule::Time:
        node->SetText(ConvertTime(field->GetWideValue()));
        break;
      case G2X_Rule::Values:
        node->SetText(MapValue(field->GetWideValue(), *row.values));
        break;
      case G2X_Rule::Codes:
        node->SetText(MapCode(field->GetInt(), *row.values));
        break;
      case G2X_Rule::RichText:
        ConvertRichText(node, field->GetTextObject());
        break;
      default:
        break;
    }
  }
}

void GAEB2GXML_Converter::StepId(GXML_Object* target, GAEB_Object* source) {
  if (GAEB_ObjectBase* mark = source->GetUnknownElement(kIdMark, 0)) {
    target->SetAttribute(u"ID", mark->GetText());
    return;
  }
  const uint32_t number = m_ids ? m_ids->Get(source) : 0;
  char16_t id[16];
  target->SetAttribute(u"ID", number ? IdText(number, id) : u"(no id)");
}

void GAEB2GXML_Converter::StepProgress() {
  if (!m_progress || m_categoryTotal < 1) return;
  ++m_categoriesDone;
  m_progress->SetPos(static_cast<int>(static_cast<long long>(m_categoriesDone) * 100 /
                                      m_categoryTotal));
}

// ---------------------------------------------------------------- unknown data

namespace {
// The ";"-separated attribute pieces behind a name: "name=value", or a bare name with an empty
// value. A piece without a name before its "=" counts as a bare name.
void SetAttributePieces(GXML_Object* node, const std::u16string& pieces) {
  std::size_t end = 0;
  while (end != std::u16string::npos && end < pieces.size()) {
    const std::size_t start = pieces[end] == u';' ? end + 1 : end;
    end = pieces.find(u';', start);
    const std::u16string piece =
        pieces.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (piece.empty()) continue;  // an attribute needs a name
    const std::size_t eq = piece.find(u'=');
    if (eq != std::u16string::npos && eq >= 1)
      node->SetAttribute(piece.substr(0, eq).c_str(), piece.substr(eq + 1).c_str());
    else
      node->SetAttribute(piece.c_str(), u"");
  }
}
}  // namespace

GXML_Object* GAEB2GXML_Converter::CreateNamedChild(GXML_Object* target, const std::u16string& text) {
  if (!target) return nullptr;
  const std::size_t end = text.find(u';');
  const std::u16string name = text.substr(0, end);
  if (name.empty()) return nullptr;
  GXML_Object* node = target->CreateChildByName(name.c_str(), nullptr);
  if (node && end != std::u16string::npos) SetAttributePieces(node, text.substr(end));
  return node;
}

// Creates the node an unknown element or object stands for (Kestrak:name, a GAEBXML member, or
// prefix:name); null when it cannot be created.
GXML_Object* GAEB2GXML_Converter::CreateUnknownNode(GXML_Object* target,
                                                    const std::u16string& full) {
  // The prefix ends at the first "_" behind the first character of the name part (attribute
  // pieces behind ";" do not count).
  const std::size_t nameEnd = std::min(full.find(u';'), full.size());
  const std::size_t split = full.find(u'_', 1);
  if (split == std::u16string::npos || split >= nameEnd) {
    GXML_Object* node = CreateNamedChild(target, full[0] == u'_' ? full.substr(1) : full);
    if (node) node->SetNamespace(1, GAEB_String(u"Kestrak"));
    return node;
  }
  std::u16string prefix = full.substr(0, split);
  if (!prefix.empty() && prefix[0] == u'_') prefix.erase(0, 1);
  const std::u16string rest = full.substr(split + 1);
  if (GAEB_StrEqualNoCase(prefix.c_str(), u"GAEBXML")) {
    const std::size_t semi = rest.find(u';');
    const std::u16string member = rest.substr(0, semi);
    if (GXML_Object* node = target->CreateMemberByName(member.c_str())) {
      if (semi != std::u16string::npos) SetAttributePieces(node, rest.substr(semi));
      return node;
    }
  }
  GXML_Object* node = CreateNamedChild(target, rest);
  if (node) node->SetNamespace(1, GAEB_String(prefix.c_str()));
  return node;
}

void GAEB2GXML_Converter::ConvertUnknownElement(GXML_Object* target, GAEB_ObjectBase* element) {
  const char16_t* name = element->GetNamePointer();
  if (!name || !name[0] || GAEB_StrEqualNoCase(name, kIdMark)) return;
  GXML_Object* node = CreateUnknownNode(target, std::u16string(name));
  if (node) node->SetText(element->GetTextObject());
}

void GAEB2GXML_Converter::ConvertUnknowns(GXML_Object* target, GAEB_ObjectBase* source,
                                          bool allChildren) {
  if (!m_keepUnknown || !target || !source) return;
  const GAEB_ChildArray* array = source->GetChildArray();
  if (!array) return;
  if (!allChildren) {
    // Unknown elements only change the target: without an unknown object among the children,
    // which may convert known objects and so renumber the source, the children are read in
    // place instead of from a snapshot.
    bool objects = false;
    for (int i = 0; i < array->Count() && !objects; ++i)
      objects = array->GetAt(i)->GetTypeId() == GAEB_TYPE_UNKNOWN_OBJECT;
    if (!objects) {
      for (int i = 0; i < array->Count(); ++i) {
        GAEB_ObjectBase* child = array->GetAt(i);
        if (child->GetTypeId() == GAEB_TYPE_UNKNOWN_ELEMENT) ConvertUnknownElement(target, child);
      }
      return;
    }
  }
  const GAEB_ChildList children(source, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GAEB_ObjectBase* child = children.GetAt(i);
    switch (child->GetTypeId()) {
      case GAEB_TYPE_UNKNOWN_ELEMENT:
        ConvertUnknownElement(target, child);
        break;
      case GAEB_TYPE_UNKNOWN_OBJECT:
        ConvertUnknownObject(target, child);
        break;
      default:
        if (allChildren) ConvertObject(target, child);
        break;
    }
  }
}

void GAEB2GXML_Converter::ConvertUnknownObject(GXML_Object* target, GAEB_ObjectBase* object) {
  if (!m_keepUnknown || !target || !object) return;
  if (object->GetTypeId() != GAEB_TYPE_UNKNOWN_OBJECT) return;
  const char16_t* name = object->GetNamePointer();
  if (!name || !name[0]) return;
  GXML_Object* node = CreateUnknownNode(target, std::u16string(name));
  if (node) ConvertUnknowns(node, object, true);
}

// ---------------------------------------------------------------- table checks

namespace {
// The faults of one row against one pair of classes.
void CheckRow(const GXP_Map& map, const GXP_Resolved& r, int sourceType, int targetType,
              std::vector<std::string>& faults) {
  const GXP_Row& row = *r.row;
  if (row.toXml == G2X_Rule::None) return;
  const std::string where = std::string(map.name) + " " + std::to_string(sourceType) + "/" +
                            std::to_string(targetType) + ": " + GXP_Utf8(row.gaeb) + " -> " +
                            GXP_Utf8(row.xml);
  if (row.toXml == G2X_Rule::Step || row.toXml == G2X_Rule::ByCode) {
    if (row.toXml == G2X_Rule::Step && !row.xmlOp)
      faults.push_back(where + ": step without operation");
    if (row.gaeb && !r.gaeb) faults.push_back(where + ": no such source member");
    if (row.xml && !r.xml) faults.push_back(where + ": no such target member");
    return;
  }
  const bool children = row.toXml == G2X_Rule::Children;
  if (!r.gaeb || r.gaeb->IsField() == children) faults.push_back(where + ": no such source member");
  if (!r.xml) faults.push_back(where + ": no such target member");
  if (children && !row.xmlOp) faults.push_back(where + ": children without operation");
  if ((row.toXml == G2X_Rule::Values || row.toXml == G2X_Rule::Codes) && !row.values)
    faults.push_back(where + ": no values table");
  if (!r.xml) return;
  const GXML_ClassInfo* memberClass = GXML_FindClassInfo(r.xml->childTypeId);
  if (!memberClass) return;
  std::unique_ptr<GXML_Object> probe(memberClass->create());
  if (row.toXml == G2X_Rule::Number && !probe->IsDecimal())
    faults.push_back(where + ": number into a member that is no decimal");
  if (row.toXml == G2X_Rule::Integer && !probe->IsInteger())
    faults.push_back(where + ": integer into a member that is no integer");
  if (r.gaeb && r.gaeb->IsField() &&
      (row.toXml == G2X_Rule::Number || row.toXml == G2X_Rule::Integer ||
       row.toXml == G2X_Rule::Codes)) {
    GAEB_GAEB scratch;
    const GAEB_ClassInfo* sourceInfo = GAEB_FindClassInfo(sourceType);
    if (!sourceInfo || !sourceInfo->create) return;
    std::unique_ptr<GAEB_Object> object(sourceInfo->create(&scratch));
    if (r.gaeb->field(object.get())->GetTypeId() != GAEB_TYPE_NUM)
      faults.push_back(where + ": a number rule reads a text field");
  }
}
}  // namespace

std::vector<std::string> GAEB2GXML_CheckTables() {
  std::vector<std::string> faults = GXP_CheckAccounts(true);
  for (const GXP_Map* map : kGXP_AllMaps) {
    for (int sourceType : map->gaebClasses) {
      if (!GAEB_FindClassInfo(sourceType))
        faults.push_back(std::string(map->name) + ": no GAEB class " + std::to_string(sourceType));
      for (int targetType : map->xmlClasses) {
        if (!GXML_FindClassInfo(targetType)) {
          faults.push_back(std::string(map->name) + ": no XML class " + std::to_string(targetType));
          continue;
        }
        for (const GXP_Resolved& r : GXP_Resolve(*map, sourceType, targetType))
          CheckRow(*map, r, sourceType, targetType, faults);
      }
    }
  }
  return faults;
}
