// The converter's frame: entry, walk, dispatch, member rules, the table checks, the document
// header, additional texts, catalogue assignments and pairs.
#include "gaeb/formats/GXML2GAEB_Converter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/model/GAEB_Prefetch.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Error.h"

// ---------------------------------------------------------------- helpers

namespace {

int ChildCount(const GAEB_ObjectBase* node) {
  const GAEB_ChildArray* array = node->GetChildArray();
  return array ? array->Count() : 0;
}

GXML_Object* ChildAt(const GAEB_ObjectBase* node, int i) {
  return GXML_AsXml(node->GetChildArray()->GetAt(i));
}

// Whether a node carries what pins a description: messages (the target copies them when the
// walk ends) or an id an id lookup could still reach. Both live in a node's extension.
// The attribute test is HasAttribute(u"ID")'s, "ID" ignoring the case of A-Z, made where the
// pairs are stored.
inline bool PinsItself(const GAEB_ObjectExt* extension) {
  if (extension->FirstMessage()) return true;
  const GAEB_AttributeList& attributes = extension->attributes;
  for (int a = 0, count = attributes.Count(); a < count; ++a) {
    const char16_t* name = attributes.At(a).name;
    if ((name[0] | 0x20) == u'i' && (name[1] | 0x20) == u'd' && name[2] == 0) return true;
  }
  return false;
}

// Whether such a node lies in the subtree on a path of XML nodes (what is searched). The
// children are scanned as stored, the array read once.
bool Pinned(const GAEB_ObjectBase* node) {
  if (const GAEB_ObjectExt* extension = node->GetExtension(); extension && PinsItself(extension))
    return true;
  if (const GAEB_ChildArray* array = node->GetChildArray())
    for (const GAEB_ObjectBase* child : array->Items())
      if (child->IsXmlNode() && Pinned(child)) return true;
  return false;
}

// The same question asked of every node, whatever its class: a subtree this finds nothing in
// holds nothing Pinned finds, and asking no class of a node saves a call per node of the
// nearly always unpinned descriptions. A child with neither extension nor children is passed
// by in one step.
// With `kPassing` the two subtrees `passed` (null for none) are passed by.
template <bool kPassing>
bool AnyNodePins(const GAEB_ObjectBase* node, const GAEB_ObjectBase* const* passed) {
  const GAEB_ChildArray* array;
  if (const GAEB_ObjectExt* extension = node->GetExtension()) {
    if (PinsItself(extension)) return true;
    array = extension->children.get();
  } else {
    array = node->GetChildArray();
  }
  if (array)
    for (const GAEB_ObjectBase* child : array->Items()) {
      if constexpr (kPassing)
        if (child == passed[0] || child == passed[1]) continue;
      // A leaf with an extension (a span with its style, most of a text's nodes) is asked here:
      // a call per leaf costs more than its question.
      if (const GAEB_ObjectExt* extension = child->GetExtension(); extension && !extension->children) {
        if (PinsItself(extension)) return true;
      } else if ((extension || child->GetChildArray()) && AnyNodePins<kPassing>(child, passed)) {
        return true;
      }
    }
  return false;
}

bool NotEmpty(GXML_Object* member) { return member && member->HasText(); }

// GAEB_ToDouble of an XML decimal, without its copy of the text for a plain one. A "," ends
// GAEB_ToDouble's reading, so it is no point here.
double X2GDecimalOf(const char16_t* text) {
  double value = 0.0;
  if (text && GAEB_PlainDecimalValue(text, std::char_traits<char16_t>::length(text), false, value))
    return value;
  return GAEB_ToDouble(text);
}

// The same for a member whose text is still narrow, read in that form: a plain decimal is ASCII,
// which is its own byte, and the source keeps its form.
double X2GDecimalOfMember(GXML_Object* member) {
  GAEB_String& text = member->GetTextObject();
  double value = 0.0;
  if (text.IsNarrow()) {
    const char* narrow = text.GetNarrow();
    if (GAEB_PlainDecimalValue(narrow, std::strlen(narrow), false, value)) return value;
  }
  return X2GDecimalOf(member->GetText());
}

// The members of one element by number, read in one pass over its children: a map's rows ask
// for most members of their class, nearly all of them missing. Answers what FindMember answers
// (the first child of that number); an element of very many children is left to FindMember.
class X2GMemberTable {
 public:
  explicit X2GMemberTable(GXML_Object* element) : m_element(element) {
    const GAEB_ChildArray* array = element->GetChildArray();
    const int count = array ? array->Count() : 0;
    if (count > kMax) return;
    m_complete = true;
    for (int i = 0; i < count; ++i) {
      GXML_Object* child = GXML_AsXml(array->GetAt(i));
      if (!child) continue;
      const int number = child->GetMemberNumber();
      m_entries[m_count++] = {number, child};
      if (number >= 0 && number < kBits) m_present[number / 64] |= uint64_t{1} << (number % 64);
    }
  }
  // Whether every child is in the table (an element of very many children is not).
  bool Complete() const { return m_complete; }
  // Calls `f` with the member number of each child in the table.
  template <class F>
  void ForEachNumber(F f) const {
    for (int i = 0; i < m_count; ++i) f(m_entries[i].number);
  }
  GXML_Object* Find(int number) const {
    if (!m_complete) return m_element->FindMember(number);
    // Most rows ask for a member the element lacks: one bit answers them.
    if (number >= 0 && number < kBits && !(m_present[number / 64] & (uint64_t{1} << (number % 64))))
      return nullptr;
    for (int i = 0; i < m_count; ++i)
      if (m_entries[i].number == number) return m_entries[i].child;
    return nullptr;
  }

 private:
  static constexpr int kMax = 64;
  static constexpr int kBits = 512;  // above every member number; larger ones take the search
  uint64_t m_present[kBits / 64] = {};
  struct Entry {
    int number;
    GXML_Object* child;
  };
  GXML_Object* m_element;
  bool m_complete = false;
  int m_count = 0;
  Entry m_entries[kMax];
};

}  // namespace

// The rows of one resolved map as ApplyRows runs them. A row that reads a member does nothing
// for an element without that member, and an item's map has dozens of rows for a handful of
// members: such rows are found through the element's members, the others always run. Rows are
// bits, run in row order.
struct GXML2GAEB_RowPlan {
  static constexpr int kNumbers = 512;  // as the member table's bits
  static constexpr int kMaxWords = 8;
  int words = 0;
  uint64_t always[kMaxWords] = {};
  std::vector<uint64_t> byMember;  // `words` per member that rows read
  int16_t slotOf[kNumbers];        // a member number's rows in byMember, -1 for none
  // The rows of fields left out (GXML2GAEB_LeftOut), each with the number of the member whose
  // presence runs it all the same (-1: none); an element's run goes without the others.
  struct LeftOut {
    int row;
    int keptBy;
  };
  std::vector<LeftOut> leftOut;
};

namespace {

void MarkRow(uint64_t* words, std::size_t row) { words[row / 64] |= uint64_t{1} << (row % 64); }

// A special row whose operation reads the row's member alone and does nothing without it: run,
// as the rows of the rules, only for an element that has the member (each item's reference to a
// performance description).
bool OnlyWithItsMember(const GXP_Resolved& r) {
  if (!r.xml) return false;
  const GXML2GAEB_Special op = r.row->gaebOp;
  return (op == &GXML2GAEB_Converter::ConvertRefPerfNo && r.xml->number == GXML_NO_RefPerfNo) ||
         (op == &GXML2GAEB_Converter::ConvertRefLotNos && r.xml->number == GXML_NO_RefLotNo) ||
         (op == &GXML2GAEB_Converter::ConvertTotals && r.xml->number == GXML_NO_Totals);
}

// Null when the map has too many rows for a plan: such a map runs every row.
std::unique_ptr<GXML2GAEB_RowPlan> MakeRowPlan(const std::vector<GXP_Resolved>& rows) {
  using R = X2G_Rule;
  auto plan = std::make_unique<GXML2GAEB_RowPlan>();
  plan->words = static_cast<int>((rows.size() + 63) / 64);
  if (plan->words > GXML2GAEB_RowPlan::kMaxWords) return nullptr;
  std::fill(std::begin(plan->slotOf), std::end(plan->slotOf), int16_t{-1});
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const GXP_Resolved& r = rows[j];
    const R rule = r.row->toGaeb;
    if (rule == R::None || rule == R::ByCode) continue;
    if ((rule == R::Special && !OnlyWithItsMember(r)) || rule == R::Oz) {
      MarkRow(plan->always, j);
      continue;
    }
    if (!r.xml) continue;
    const int number = r.xml->number;
    if (rule == R::KeyObjects || number < 0 || number >= GXML2GAEB_RowPlan::kNumbers) {
      MarkRow(plan->always, j);
      continue;
    }
    if (plan->slotOf[number] < 0) {
      plan->slotOf[number] = static_cast<int16_t>(plan->byMember.size() / plan->words);
      plan->byMember.resize(plan->byMember.size() + plan->words, 0);
    }
    MarkRow(plan->byMember.data() + plan->slotOf[number] * plan->words, j);
  }
  return plan;
}

// Whether a row does nothing but fill its field from its member.
bool OnlyFillsItsField(X2G_Rule rule) {
  using R = X2G_Rule;
  return rule == R::Text || rule == R::PlainText || rule == R::Integer || rule == R::Decimal || rule == R::Date ||
         rule == R::Time || rule == R::Table || rule == R::IntTable;
}

bool SameName(const char16_t* a, const char16_t* b) {
  return a && b && std::u16string_view(a) == std::u16string_view(b);
}

// Enters the rows of `plan` that fill a field `leftOut` names for the class `gaebType`. A field
// whose keeping member the plan would not find (no row reads it) is made as ever.
void AddLeftOut(GXML2GAEB_RowPlan& plan, const std::vector<GXP_Resolved>& rows, int gaebType,
                std::span<const GXML2GAEB_LeftOut> leftOut) {
  for (const GXML2GAEB_LeftOut& left : leftOut) {
    if (left.gaebType != gaebType) continue;
    int keptBy = -1;
    if (left.unless) {
      for (const GXP_Resolved& r : rows)
        if (r.xml && SameName(r.row->gaeb, left.unless)) {
          keptBy = r.xml->number;
          break;
        }
      if (keptBy < 0 || keptBy >= GXML2GAEB_RowPlan::kNumbers || plan.slotOf[keptBy] < 0) continue;
    }
    for (std::size_t j = 0; j < rows.size(); ++j)
      if (SameName(rows[j].row->gaeb, left.field) && OnlyFillsItsField(rows[j].row->toGaeb))
        plan.leftOut.push_back({static_cast<int>(j), keptBy});
  }
}

// The children of one element that the rows of a plan read, found in one pass over its
// children with the rows they run: every child a row of a member asks for (the first of a
// number answers, as FindMember does), and none besides. An element of very many children is
// left to X2GMemberTable.
class X2GPlannedMembers {
 public:
  // False for an element of more than kMax children.
  bool Read(GXML_Object* element, const GXML2GAEB_RowPlan& plan, uint64_t* run) {
    const GAEB_ChildArray* array = element->GetChildArray();
    const auto items = array ? array->Items() : std::span<GAEB_ObjectBase* const>();
    if (items.size() > kMax) return false;
    // All words, those past the plan's zero: a copy of fixed size.
    std::copy(std::begin(plan.always), std::end(plan.always), run);
    for (GAEB_ObjectBase* each : items) {
      GXML_Object* child = GXML_AsXml(each);
      if (!child) continue;
      const int number = child->GetMemberNumber();
      // A number out of the plan's range is read by rows that always run.
      if (number >= 0 && number < GXML2GAEB_RowPlan::kNumbers) {
        if (plan.slotOf[number] < 0) continue;
        const uint64_t* own = plan.byMember.data() + plan.slotOf[number] * plan.words;
        for (int w = 0; w < plan.words; ++w) run[w] |= own[w];
      }
      m_entries[m_count++] = {number, child};
    }
    return true;
  }
  GXML_Object* Find(int number) const {
    for (int i = 0; i < m_count; ++i)
      if (m_entries[i].number == number) return m_entries[i].child;
    return nullptr;
  }

 private:
  static constexpr std::size_t kMax = 64;  // as X2GMemberTable's
  struct Entry {
    int number;
    GXML_Object* child;
  };
  int m_count = 0;
  Entry m_entries[kMax];
};

}  // namespace

namespace {

// The key of the id index: the id with ASCII letters folded, as FindById compares.
std::u16string FoldId(const char16_t* id) {
  std::u16string key(id);
  for (char16_t& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  return key;
}

// Name of a key element or object: prefix + element name + ";" name "=" value per attribute.
GAEB_String KeyName(const char16_t* prefix, const char16_t* name, GXML_Object* attributes) {
  std::u16string out(prefix);
  out += name;
  if (attributes) {
    for (int i = 0; i < attributes->GetAttributeCount(); ++i) {
      out += u';';
      out += attributes->GetAttributeName(i);
      out += u'=';
      out += attributes->GetAttributeValue(i);
    }
  }
  return GAEB_String(out.c_str());
}

GAEB_String ForeignName(GXML_Object* node) {
  GAEB_String prefix;
  node->GetNamespacePrefix(prefix);
  std::u16string head(u"_");
  head += prefix.GetWide();
  head += u'_';
  return KeyName(head.c_str(), GAEB_NameOf(node), node);
}

// One row of the dispatch table.
struct Dispatch {
  int typeId;
  GAEB_Object* (*create)(GAEB_Object* parent);
  GXML2GAEB_Special convert;
};

#define X2G_DISPATCH(TypeId, Gaeb, Converter)                                          \
  {TypeId, +[](GAEB_Object* parent) -> GAEB_Object* { return parent->Add##Gaeb(); }, \
   &GXML2GAEB_Converter::Converter}

const Dispatch kDispatch[] = {
    X2G_DISPATCH(20005, GAEBInfo, ConvertGAEBInfo),
    X2G_DISPATCH(20006, PrjInfo, ConvertPrjInfo),
    X2G_DISPATCH(20009, Kommunikation, ConvertPair),
    X2G_DISPATCH(20010, Vergabe, ConvertAward),
    X2G_DISPATCH(20011, VergabeInfo, ConvertAwardInfo),
    X2G_DISPATCH(20012, NaInfo, ConvertCOInfo),
    X2G_DISPATCH(20016, InstHaltInfo, ConvertMaintInfo),
    X2G_DISPATCH(20017, RahmVertrInfo, ConvertMastAgrInfo),
    X2G_DISPATCH(20018, AuftrWertSchl, ConvertContrValCode),
    X2G_DISPATCH(20019, ZusText, ConvertAddText),
    X2G_DISPATCH(20020, AG, ConvertOWN),
    X2G_DISPATCH(20021, Adresse, ConvertAddress),
    X2G_DISPATCH(20022, Bank, ConvertBank),
    X2G_DISPATCH(20025, KatZuord, ConvertCtlgAssign),
    X2G_DISPATCH(20026, Bedarfstraeger, ConvertSite),
    X2G_DISPATCH(20027, AN, ConvertCTR),
    X2G_DISPATCH(20028, BG, ConvertBank),
    X2G_DISPATCH(20029, AusfOrt, ConvertSite),
    X2G_DISPATCH(20030, BenachOrt, ConvertSite),
    X2G_DISPATCH(20034, LV, ConvertBoQ),
    X2G_DISPATCH(20035, LVInfo, ConvertBoQInfo),
    X2G_DISPATCH(20036, LVGlied, ConvertBoQBkdn),
    X2G_DISPATCH(20037, CPVSchl, ConvertPair),
    X2G_DISPATCH(20038, Hinweis, ConvertRemark),
    X2G_DISPATCH(20039, Beschreibung, ConvertDescription),
    X2G_DISPATCH(20042, STLBBau, ConvertSTLBBau),
    X2G_DISPATCH(20043, STLBBauKat, ConvertSTLBBauCtlg),
    X2G_DISPATCH(20044, STLBBauIdent, ConvertSTLBBauID),
    X2G_DISPATCH(20046, AusfBeschr, ConvertPerfDescr),
    X2G_DISPATCH(20050, LVBereich, ConvertBoQCtgy),
    X2G_DISPATCH(20052, Position, ConvertItem),
    X2G_DISPATCH(20056, Mengensplit, ConvertQtySplit),
    X2G_DISPATCH(20057, UnterBeschr, ConvertSubDescr),
    X2G_DISPATCH(20058, Produkt, ConvertProduct),
    X2G_DISPATCH(20059, Artikel, ConvertArticle),
    X2G_DISPATCH(20060, ZuschlPosition, ConvertMarkupItem),
    X2G_DISPATCH(20061, ZuschlTMenge, ConvertMarkupSubQty),
    X2G_DISPATCH(20144, Bestellung, ConvertOrder),
    X2G_DISPATCH(20145, BestInfo, ConvertOrderInfo),
    X2G_DISPATCH(20147, BestLieferant, ConvertPartyInfo),
    X2G_DISPATCH(20148, BestKunde, ConvertPartyInfo),
    X2G_DISPATCH(20149, BestLieferort, ConvertPartyInfo),
    X2G_DISPATCH(20157, BestPosition, ConvertOrderItem),
};
#undef X2G_DISPATCH

// The first row of each type id, by id: every child of an element asks.
struct DispatchIndex {
  int first = 0;
  std::vector<const Dispatch*> rows;
};

const DispatchIndex& TheDispatchIndex() {
  static const DispatchIndex index = [] {
    DispatchIndex made;
    int last = kDispatch[0].typeId;
    made.first = last;
    for (const Dispatch& d : kDispatch) made.first = std::min(made.first, d.typeId), last = std::max(last, d.typeId);
    made.rows.assign(static_cast<std::size_t>(last - made.first + 1), nullptr);
    for (const Dispatch& d : kDispatch)
      if (const Dispatch*& row = made.rows[static_cast<std::size_t>(d.typeId - made.first)]; !row) row = &d;
    return made;
  }();
  return index;
}

const Dispatch* FindDispatch(int typeId) {
  const DispatchIndex& index = TheDispatchIndex();
  const auto at = static_cast<std::size_t>(static_cast<unsigned>(typeId - index.first));
  return at < index.rows.size() ? index.rows[at] : nullptr;
}

// Stores a text in a field whatever its type, without making a second string of its wide form:
// every field type stores a copy of the wide form either way, but the date, whose wide setter
// normalises.
void StoreText(GAEB_NumAlphanum* field, GAEB_String& text) {
  const char16_t* wide = text.GetWide();
  if (field->GetTypeId() == GAEB_TYPE_DATUM)
    field->SetText(wide);
  else
    field->SetText(text);
}
void StoreText(GAEB_NumAlphanum* field, GAEB_String&& text) { StoreText(field, text); }

void StoreInt(GAEB_NumAlphanum* field, int value) {
  if (field->SetInt(value)) return;
  GAEB_String text;
  text.Format("%d", value);
  field->SetText(text.GetWide());
}

}  // namespace

// ---------------------------------------------------------------- entry

namespace {
// The walk counts the categories for the progress and clears the nodes' tags: with neither there
// is nothing for it to do. A progress that shows no positions gets none (the total stays 0).
void CountCategoriesIfAsked(GXML2GAEB_Converter& converter, GXML_GAEB& source) {
  if ((source.progress && source.progress->ShowsPositions()) || GAEB_ObjectBase::AnyTagSet())
    converter.CountCategories(&source);
}

// A model kept to the process's end (a batch export's bid) is walked again item by item: an
// item's pieces lie together in the order made, not in the places the import freed. Only there:
// once objects are pooled, every later free of a GAEB object looks up its block.
bool PoolsObjects(const GXML_GAEB& source) { return source.keepOutputModel != nullptr; }

bool Convert(GAEB_GAEB_Root& target, GXML_GAEB& source, bool forBid90, std::span<const GXML2GAEB_LeftOut> leftOut,
             bool* checkMayChange = nullptr) {
  GXML2GAEB_Converter converter(source, source.progress, forBid90, leftOut);
  CountCategoriesIfAsked(converter, source);
  {
    std::optional<GAEB_NodePool::ObjectScope> lasting;
    if (PoolsObjects(source)) lasting.emplace();
    converter.ConvertRoot(source, target);
  }
  target.SetProgress(nullptr);
  source.progress = nullptr;
  source.releaseTextsWhenConverted = false;
  if (checkMayChange) *checkMayChange = converter.CheckMayChange();
  return !converter.ErrorFlag();
}
}  // namespace

GXML2GAEB_RangeStream::GXML2GAEB_RangeStream(GAEB_GAEB_Root& target, GXML_GAEB& source, bool forBid90,
                                             std::span<const GXML2GAEB_LeftOut> leftOut)
    : m_forBid90(forBid90) {
  // The objects the stream makes and drops are pooled with the rest of the model.
  if (PoolsObjects(source)) m_lasting = std::make_unique<GAEB_NodePool::ObjectScope>();
  m_converter = std::make_unique<GXML2GAEB_Converter>(source, source.progress, forBid90, leftOut);
  CountCategoriesIfAsked(*m_converter, source);
  m_converter->LeaveRangeItems(true);
  m_converter->ConvertRoot(source, target);
  m_converter->LeaveRangeItems(false);
  target.SetProgress(nullptr);
  source.progress = nullptr;
}

GXML2GAEB_RangeStream::~GXML2GAEB_RangeStream() = default;

bool GXML2GAEB_RangeStream::Converted() const { return !m_converter->ErrorFlag(); }

bool GXML2GAEB_RangeStream::CheckMayChange() const { return m_converter->CheckMayChange(); }

bool GXML2GAEB_RangeStream::StreamRange(GAEB_Object* range, const std::function<bool(GAEB_Object*)>& made) {
  if (!m_forBid90) return m_converter->StreamRange(range, made);
  return m_converter->StreamRange(range, [&](GAEB_Object* object) { return !CheckMayChange() && made(object); });
}

bool GXML2GAEB_RangeStream::AllStreamed() const { return m_converter->AllStreamed(); }

bool GXML2GAEB_Convert(GAEB_GAEB_Root& target, GXML_GAEB& source, bool forBid90) {
  return Convert(target, source, forBid90, {});
}

bool GXML2GAEB_Convert(GAEB_GAEB_Root& target, GXML_GAEB& source, bool forBid90, bool& checkMayChange) {
  return Convert(target, source, forBid90, {}, &checkMayChange);
}

bool GXML2GAEB_ConvertLeavingOut(GAEB_GAEB_Root& target, GXML_GAEB& source, std::span<const GXML2GAEB_LeftOut> leftOut) {
  return Convert(target, source, false, leftOut);
}

GXML2GAEB_Converter::GXML2GAEB_Converter(GXML_GAEB& source, GAEB_Progress* progress, bool forBid90,
                                         std::span<const GXML2GAEB_LeftOut> leftOut)
    : m_source(source), m_progress(progress), m_leftOut(leftOut), m_releaseTexts(source.releaseTextsWhenConverted) {
  // One award only: the data phase the writer reads is then the one of the award being
  // converted.
  if (forBid90) {
    int awards = 0;
    if (const GAEB_ChildArray* array = source.GetChildArray())
      for (int i = 0; i < array->Count(); ++i)
        if (GXML_Object* child = GXML_AsXml(array->GetAt(i));
            child && (child->GetMemberNumber() == GXML_NO_Award || child->GetTypeId() == GXML_Award::kTypeId))
          ++awards;
    m_bid90 = awards == 1;
  }
  const char16_t* version = u"";
  if (GXML_Object* info = source.FindMember(GXML_NO_GAEBInfo))
    if (GXML_Object* v = info->FindMember(GXML_NO_Version)) version = v->GetText();
  m_textConverter = GXML2GAEB_OpenTextKit(source, version);
  const GAEB_Options& options = source.GetOptions();
  if (m_textConverter && options.converterFontSize != 0.0f)
    m_textConverter->SetDefaults(options.converterFontName, options.converterFontSize);
}

GXML2GAEB_Converter::~GXML2GAEB_Converter() = default;

bool GXML2GAEB_Converter::HasTextConverter() const { return m_textConverter != nullptr; }

void GXML2GAEB_Converter::CountCategories(GXML_Object* node) {
  // Depth first with an explicit stack: the count does not depend on the order. A node without
  // children, as most are, is done where it is met instead of through the stack.
  // A node without extension record already reads 0, and until a tag was set anywhere every
  // node does: the extension is then not read at all.
  const bool clearTags = GAEB_ObjectBase::AnyTagSet();
  const auto visit = [this, clearTags](GXML_Object* current) {
    // Making an extension record per node would cost a heap block for every node of the document.
    if (clearTags && current->GetTag() != 0) current->SetTag(0);
    if (current->GetTypeId() == GXML_BoQCtgy::kTypeId) ++m_categoryTotal;
  };
  // Without any tag to clear only the count is asked, and a description holds no category:
  // its texts, most of the tree, are passed by.
  const bool passTexts = !clearTags;
  std::vector<GXML_Object*> stack{node};
  while (!stack.empty()) {
    GXML_Object* current = stack.back();
    stack.pop_back();
    visit(current);
    // The array is read once per node: nothing here adds or removes children.
    // The walk mostly waits for nodes, each apart from its siblings: the children of a node are
    // asked for together, and those of a node put on the stack at once (its children are near at
    // hand then), so that they have come in by the time it is taken off.
    if (const GAEB_ChildArray* array = current->GetChildArray()) {
      const auto items = array->Items();
      for (GAEB_ObjectBase* slot : items) GAEB_PrefetchBytes(slot, 1);
      for (GAEB_ObjectBase* slot : items)
        if (GXML_Object* child = GXML_AsXml(slot); child && child->IsCompound()) {
          if (passTexts && child->GetTypeId() == GXML_Description::kTypeId)
            continue;
          if (const GAEB_ChildArray* below = child->GetChildArray()) {
            stack.push_back(child);
            for (GAEB_ObjectBase* grand : below->Items()) GAEB_PrefetchBytes(grand, 1);
          } else {
            visit(child);
          }
        }
    }
  }
}

void GXML2GAEB_Converter::ConvertRoot(GXML_GAEB& source, GAEB_GAEB_Root& target) {
  // The GAEB 90 writer is the one WriteFile takes first.
  if (m_bid90)
    if (auto* model = dynamic_cast<GAEB_GAEB*>(&target); model && model->GetOptions().gaeb90)
      m_bid90Model = model;
  ApplyRows(&source, &target, kGXP_Root);
  ConvertForeignChildren(&source, &target, false);
  for (GAEB_Error* record = source.GetMessages(); record; record = record->next)
    target.AppendMessage(new GAEB_Error(*record, &target, &target));
}

void GXML2GAEB_Converter::ConvertForeignChildren(GXML_Object* node, GAEB_Object* target,
                                                 bool insideForeign) {
  for (int i = 0; i < ChildCount(node); ++i) {
    // A namespace lives in the extension: outside foreign elements a child without one has
    // nothing to convert here, as most have not.
    GAEB_ObjectBase* slot = node->GetChildArray()->GetAt(i);
    if (!insideForeign && (!slot || !slot->GetExtension())) continue;
    GXML_Object* child = GXML_AsXml(slot);
    if (!child) continue;
    if (GXML_NamespaceKind(child) != 0) {
      const GAEB_String name = ForeignName(child);
      if (ChildCount(child) > 0) {
        if (GAEB_UnknownObject* object = target->NewUnknownObject(GAEB_String(name).GetWide()))
          ConvertForeignChildren(child, object, true);
      } else {
        target->NewUnknownElement(GAEB_String(name).GetWide(), child->GetText());
      }
    } else if (insideForeign && child->GetTypeId() >= GXML_TYPE_OBJECT) {
      ConvertElement(child, target);
    }
  }
}

void GXML2GAEB_Converter::ConvertElement(GXML_Object* node, GAEB_Object* target) {
  const Dispatch* dispatch = FindDispatch(node->GetTypeId());
  if (!dispatch) {
    ConvertForeignChildren(node, target, false);
    return;
  }
  if (GAEB_Object* object = dispatch->create(target)) (this->*dispatch->convert)(node, object);
}

void GXML2GAEB_Converter::ConvertEach(GXML_Object* element, int member, GAEB_Object* target) {
  ConvertEachFrom(element->FindMember(member), target);
}

void GXML2GAEB_Converter::ConvertEachFrom(GXML_Object* first, GAEB_Object* target) {
  for (GXML_Object* child = first; child; child = child->NextSibling()) {
    const Dispatch* dispatch = FindDispatch(child->GetTypeId());
    if (!dispatch) continue;
    if (GAEB_Object* object = dispatch->create(target)) (this->*dispatch->convert)(child, object);
  }
}

void GXML2GAEB_Converter::ApplyRows(GXML_Object* element, GAEB_Object* target,
                                    const GXP_Map& map) {
  using R = X2G_Rule;
  // The source is only read while it is converted.
  const auto apply = [&](const GXP_Resolved& r, const auto& members) {
    const GXP_Row& row = *r.row;
    if (row.toGaeb == R::None || row.toGaeb == R::ByCode) return;
    if (row.toGaeb == R::Special) {
      (this->*row.gaebOp)(element, target);
      return;
    }
    // The field is looked up only for a row that has something to store.
    const auto fieldOf = [&r, target]() -> GAEB_NumAlphanum* {
      return r.gaeb && r.gaeb->IsField() ? r.gaeb->field(target) : nullptr;
    };
    if (row.toGaeb == R::Oz) {
      if (GAEB_NumAlphanum* field = fieldOf()) StoreOz(element, field);
      return;
    }
    if (!r.xml) return;  // the table checks name such rows
    if (row.toGaeb == R::Each) {
      ConvertEachFrom(members.Find(r.xml->number), target);
      return;
    }
    if (row.toGaeb == R::KeyObjects) {
      ConvertEachKeyObject(element, r.xml->number, target, row.gaebOp);
      return;
    }
    GXML_Object* member = members.Find(r.xml->number);
    if (!member) return;
    if (row.toGaeb == R::Key) {
      AddKeyOfMember(member, target);
      return;
    }
    GAEB_NumAlphanum* field = fieldOf();
    if (!field) return;
    switch (row.toGaeb) {
      case R::Text:
        if (NotEmpty(member)) StoreText(field, member->GetTextObject());
        break;
      case R::PlainText: {
        GAEB_String text = member->GetPlainText(3);
        if (text.GetLength() > 0) StoreText(field, text);
        break;
      }
      case R::Integer:
        if (NotEmpty(member)) StoreInt(field, GAEB_StringToInt(member->GetTextObject()));
        break;
      case R::Decimal:
        if (NotEmpty(member)) field->SetDouble(X2GDecimalOfMember(member));
        break;
      case R::Date:
        if (NotEmpty(member)) StoreText(field, XmlDateToGaeb(member->GetText()));
        break;
      case R::Time:
        if (NotEmpty(member)) StoreText(field, XmlTimeToGaeb(member->GetText()));
        break;
      case R::Table:
        if (NotEmpty(member) && IsKeyword(member->GetText(), *row.values))
          StoreText(field, MapKeyword(member->GetText(), *row.values));
        break;
      case R::IntTable:
        if (NotEmpty(member) && IsKeyword(member->GetText(), *row.values))
          StoreInt(field, MapKeywordToInt(member->GetText(), *row.values));
        break;
      case R::RefOz:
        StoreOz(FindById(member->GetAttribute(u"IDRef")), field);
        break;
      default:
        break;
    }
  };
  const RowsAndPlan& resolved = RowsOf(map, target->GetTypeId(), element->GetTypeId());
  const std::vector<GXP_Resolved>& rows = *resolved.rows;
  if (const GXML2GAEB_RowPlan* plan = resolved.plan) {
    uint64_t run[GXML2GAEB_RowPlan::kMaxWords];
    X2GPlannedMembers members;
    if (members.Read(element, *plan, run)) {
      for (const GXML2GAEB_RowPlan::LeftOut& left : plan->leftOut)
        if (left.keptBy < 0 || !members.Find(left.keptBy)) run[left.row / 64] &= ~(uint64_t{1} << (left.row % 64));
      for (int w = 0; w < plan->words; ++w)
        for (uint64_t bits = run[w]; bits; bits &= bits - 1)
          apply(rows[static_cast<std::size_t>(w * 64 + std::countr_zero(bits))], members);
      return;
    }
  }
  const X2GMemberTable members(element);
  for (const GXP_Resolved& r : rows) apply(r, members);
}

const GXML2GAEB_Converter::RowsAndPlan& GXML2GAEB_Converter::RowsOf(const GXP_Map& map, int gaebType,
                                                                    int xmlType) {
  // A slot per map and pair of classes, chosen by a hash; another pair in that slot is replaced.
  const uint64_t key = reinterpret_cast<std::uintptr_t>(&map) ^ (uint64_t(uint32_t(gaebType)) << 32 | uint32_t(xmlType));
  RowsAndPlan& slot = m_recentRows[(key * 0x9E3779B97F4A7C15u) >> (64 - kRecentRowsBits)];
  if (slot.map != &map || slot.gaebType != gaebType || slot.xmlType != xmlType) {
    const std::vector<GXP_Resolved>& rows = GXP_Resolve(map, gaebType, xmlType);
    slot = {&map, gaebType, xmlType, &rows, RowPlan(rows, gaebType)};
  }
  return slot;
}

const GXML2GAEB_RowPlan* GXML2GAEB_Converter::RowPlan(const std::vector<GXP_Resolved>& rows, int gaebType) {
  auto found = m_rowPlans.find(&rows);
  if (found == m_rowPlans.end()) {
    std::unique_ptr<GXML2GAEB_RowPlan> plan = MakeRowPlan(rows);
    if (plan) AddLeftOut(*plan, rows, gaebType, m_leftOut);
    found = m_rowPlans.emplace(&rows, std::move(plan)).first;
  }
  return found->second.get();
}

// ---------------------------------------------------------------- rules

GAEB_String GXML2GAEB_Converter::MapKeyword(const char16_t* text, const GXP_Values& table) {
  for (const GXP_Value& v : table.values)
    if (GAEB_StrEqualNoCase(v.xml, text)) return GAEB_String(v.gaeb);
  return GAEB_String(text);
}

bool GXML2GAEB_Converter::IsKeyword(const char16_t* text, const GXP_Values& table) {
  return std::any_of(table.values.begin(), table.values.end(),
                     [text](const GXP_Value& v) { return GAEB_StrEqualNoCase(v.xml, text); });
}

int GXML2GAEB_Converter::MapKeywordToInt(const char16_t* text, const GXP_Values& table) {
  for (const GXP_Value& v : table.values)
    if (GAEB_StrEqualNoCase(v.xml, text)) return v.code;
  return -1;
}

GAEB_String GXML2GAEB_Converter::XmlDateToGaeb(const char16_t* text) {
  int n[3] = {0, 0, 0};
  GAEB_ScanDateNumbers(text ? text : u"", n, u'-');
  GAEB_String out;
  out.Format("%02d.%02d.%04d", n[2], n[1], n[0]);
  return out;
}

GAEB_String GXML2GAEB_Converter::XmlTimeToGaeb(const char16_t* text) {
  int n[3] = {0, 0, 0};
  GAEB_ScanDateNumbers(text ? text : u"", n, u':');
  GAEB_String out;
  out.Format("%02d:%02d", n[0], n[1]);
  return out;
}

GAEB_String GXML2GAEB_Converter::ProgramSystem(const char16_t* text) {
  return GXP_ProgramSystem(text);
}

GAEB_UnknownElement* GXML2GAEB_Converter::AddXmlKeyElement(GXML_Object* attributes,
                                                           GAEB_Object* target,
                                                           const char16_t* name,
                                                           const char16_t* value) {
  const GAEB_String key = KeyName(u"_GAEBXML_", name, attributes);
  return target->NewUnknownElement(GAEB_String(key).GetWide(), value ? value : u"");
}

GAEB_UnknownObject* GXML2GAEB_Converter::AddXmlKeyObject(GXML_Object* attributes,
                                                         GAEB_Object* target,
                                                         const char16_t* name) {
  const GAEB_String key = KeyName(u"_GAEBXML_", name, attributes);
  return target->NewUnknownObject(GAEB_String(key).GetWide());
}

GAEB_UnknownElement* GXML2GAEB_Converter::AddKeyOfMember(GXML_Object* member,
                                                         GAEB_Object* target) {
  if (!member || (!member->HasText() && member->GetAttributeCount() == 0)) return nullptr;
  return AddXmlKeyElement(member, target, GAEB_NameOf(member), member->GetText());
}

// The long text is most of an item's part of the document, and it is in the target now.
void GXML2GAEB_Converter::ReleaseDescription(GXML_Object* item) {
  GXML_Object* description = item->FindMember(GXML_NO_Description);
  const UnpinnedTexts unpinned = std::exchange(m_unpinnedTexts, UnpinnedTexts());
  if (!description) return;
  // Texts the walk of unread texts found without an extension record are passed by.
  const bool pins = unpinned.description == description ? AnyNodePins<true>(description, unpinned.texts)
                                                        : AnyNodePins<false>(description, nullptr);
  if (pins && Pinned(description)) return;
  // The description's nodes were made together by the import: their blocks are counted once.
  GAEB_NodePool::Batch batch;
  item->RemoveChild(description);
}

void GXML2GAEB_Converter::BuildIdIndex() {
  m_idIndexBuilt = true;
  // Pre-order, children in document order: the first node of a duplicated id keeps the key.
  std::vector<GXML_Object*> stack{&m_source};
  while (!stack.empty()) {
    GXML_Object* node = stack.back();
    stack.pop_back();
    if (node->HasAttribute(u"ID")) {
      GAEB_String id(node->GetAttribute(u"ID"));
      id.Trim(true);
      if (id.GetLength() > 0) m_idIndex.try_emplace(FoldId(id.GetWide()), node);
    }
    for (int i = ChildCount(node) - 1; i >= 0; --i)
      if (GXML_Object* child = ChildAt(node, i)) stack.push_back(child);
  }
}

GXML_Object* GXML2GAEB_Converter::FindById(const char16_t* id) {
  if (!id || !*id) return nullptr;
  if (!m_idIndexBuilt) BuildIdIndex();
  const auto found = m_idIndex.find(FoldId(id));
  return found == m_idIndex.end() ? nullptr : found->second;
}

GAEB_String GXML2GAEB_Converter::OzOfReference(const char16_t* reference) {
  GXML_Object* node = FindById(reference);
  return node ? OzOf(node) : GAEB_String(u"");
}

GAEB_String GXML2GAEB_Converter::OzOf(GXML_Object* node) {
  if (!m_ozLayout) m_ozLayout = std::make_unique<GXML_OZLayout>(node);
  return m_ozLayout->Compose(node);
}

// OzOf's text goes from wide to narrow, and StoreText takes it back to wide: for ASCII that
// is the text as composed. Every field type stores from a wide pointer what it stores from a
// wide string.
void GXML2GAEB_Converter::StoreOz(GXML_Object* node, GAEB_NumAlphanum* field) {
  m_ozText.clear();
  if (node) {
    if (!m_ozLayout) m_ozLayout = std::make_unique<GXML_OZLayout>(node);
    m_ozLayout->ComposeWide(node, m_ozText);
  }
  if (std::all_of(m_ozText.begin(), m_ozText.end(), [](char16_t c) { return c < 0x80; }))
    field->SetText(m_ozText.c_str());
  else
    StoreText(field, OzOf(node));
}

void GXML2GAEB_Converter::SetPlainText(GXML_Object* element, GAEB_NumAlphanum* field) {
  GAEB_String text = element->GetPlainText(0);
  field->SetText(text.GetWide());
}

void GXML2GAEB_Converter::CollectCatalogues() {
  m_cataloguesCollected = true;
  GXML_Object* info = &m_source;
  for (int member : {GXML_NO_Award, GXML_NO_BoQ, GXML_NO_BoQInfo}) {
    info = info->FindMember(member);
    if (!info) return;
  }
  for (GXML_Object* c = info->FindMember(GXML_NO_Ctlg); c; c = c->NextSibling())
    m_catalogues.push_back(c);
}

namespace {
struct CatalogueKind {
  const char16_t* type;
  const char16_t* kind;
};
constexpr CatalogueKind kCatalogueKinds[] = {
    {u"cost group DIN 276-81", u"KatKgr"}, {u"cost group DIN 276-93", u"KatKgr"},
    {u"cost group DIN 276-06", u"KatKgr"}, {u"locality", u"KatLkt"},
    {u"work category", u"KatLB"},          {u"cost unit", u"KatKtr"},
};
}  // namespace

GAEB_String GXML2GAEB_Converter::CatalogueKindOfId(const char16_t* id) {
  if (!m_cataloguesCollected) CollectCatalogues();
  for (GXML_Object* c : m_catalogues) {
    if (!GAEB_StrEqualNoCase(GXML_TextOf(c->FindMember(GXML_NO_CtlgID)), id)) continue;
    const char16_t* type = GXML_TextOf(c->FindMember(GXML_NO_CtlgType));
    for (const CatalogueKind& k : kCatalogueKinds)
      if (GAEB_StrEqualNoCase(k.type, type)) return GAEB_String(k.kind);
    return GAEB_String(u"");
  }
  return GAEB_String(u"");
}

GAEB_String GXML2GAEB_Converter::CatalogueNameOfId(const char16_t* id) {
  if (!m_cataloguesCollected) CollectCatalogues();
  for (GXML_Object* c : m_catalogues)
    if (GAEB_StrEqualNoCase(GXML_TextOf(c->FindMember(GXML_NO_CtlgID)), id))
      return GAEB_String(GXML_TextOf(c->FindMember(GXML_NO_CtlgName)));
  return GAEB_String(u"");
}

void GXML2GAEB_Converter::ReportProgress() {
  ++m_categoriesDone;
  if (m_progress && m_categoryTotal > 0)
    m_progress->SetPos(m_categoriesDone * 100 / m_categoryTotal);
}

// ---------------------------------------------------------------- header, project, texts

void GXML2GAEB_Converter::ConvertGAEBInfo(GXML_Object* element, GAEB_Object* target) {
  auto* info = static_cast<GAEB_GAEBInfo*>(target);
  info->Version().SetText(u"1.2a");
  info->VersJahr().SetInt(2002);
  info->VersMon().SetInt(11);
  ApplyRows(element, target, kGXP_GAEBInfo);
  info->Zeichensatz().SetText(u"ANSI");
  ConvertForeignChildren(element, target, false);
  if (GAEB_ObjectBase* mark = target->GetUnknownElement(u"_GAEBXML", 0))
    static_cast<GAEB_UnknownElement*>(mark)->SetText(u"1");
  else
    target->NewUnknownElement(u"_GAEBXML", u"1");
}

void GXML2GAEB_Converter::ConvertProgSystem(GXML_Object* element, GAEB_Object* target) {
  static_cast<GAEB_GAEBInfo*>(target)->ProgSystem().SetText(
      ProgramSystem(GXML_TextOf(element->FindMember(GXML_NO_ProgSystem))).GetWide());
}

void GXML2GAEB_Converter::ConvertCertific(GXML_Object* element, GAEB_Object* target) {
  if (GAEB_StrEqualNoCase(GXML_TextOf(element->FindMember(GXML_NO_Certific)), u"Available"))
    static_cast<GAEB_GAEBInfo*>(target)->Zertifikat().SetText(u"J");
}

void GXML2GAEB_Converter::ConvertPrjInfo(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_PrjInfo);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertAddText(GXML_Object* element, GAEB_Object* target) {
  auto* text = static_cast<GAEB_ZusText*>(target);
  if (!m_textConverter || !m_textConverter->AddTextXmlToRtf(element, target)) {
    if (GXML_Object* outline = element->FindMember(GXML_NO_OutlineAddText))
      SetPlainText(outline, &text->Text());
    if (GXML_Object* detail = element->FindMember(GXML_NO_DetailAddText))
      SetPlainText(detail, &text->TextRTF());
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertPair(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target,
            element->GetTypeId() == GXML_Communication::kTypeId ? kGXP_Communication
                                                                 : kGXP_CPVCode);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertCtlgAssign(GXML_Object* element, GAEB_Object* target) {
  ApplyRows(element, target, kGXP_CtlgAssign);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertCatalogueId(GXML_Object* element, GAEB_Object* target) {
  auto* assign = static_cast<GAEB_KatZuord*>(target);
  const char16_t* id = GXML_TextOf(element->FindMember(GXML_NO_CtlgID));
  assign->KatNam().SetText(CatalogueKindOfId(id).GetWide());
  assign->KatBez().SetText(CatalogueNameOfId(id).GetWide());
}

// ---------------------------------------------------------------- table checks

namespace {
bool FillsField(X2G_Rule rule) {
  switch (rule) {
    case X2G_Rule::Text:
    case X2G_Rule::PlainText:
    case X2G_Rule::Integer:
    case X2G_Rule::Decimal:
    case X2G_Rule::Date:
    case X2G_Rule::Time:
    case X2G_Rule::Table:
    case X2G_Rule::IntTable:
    case X2G_Rule::RefOz:
    case X2G_Rule::Oz:
      return true;
    default:
      return false;
  }
}

// The faults of one row against one pair of classes.
void CheckRow(const GXP_Map& map, const GXP_Resolved& r, int xmlType, int gaebType,
              std::vector<std::string>& faults) {
  const GXP_Row& row = *r.row;
  if (row.toGaeb == X2G_Rule::None) return;
  const std::string where = std::string(map.name) + " " + std::to_string(xmlType) + "/" +
                            std::to_string(gaebType) + ": " + GXP_Utf8(row.xml) + " -> " +
                            GXP_Utf8(row.gaeb);
  if (row.xml && !r.xml) faults.push_back(where + ": no such XML member");
  if (row.gaeb && !r.gaeb) faults.push_back(where + ": no such GAEB member");
  const bool needsMember = row.toGaeb != X2G_Rule::Special && row.toGaeb != X2G_Rule::Oz &&
                           row.toGaeb != X2G_Rule::ByCode;
  if (needsMember && !row.xml) faults.push_back(where + ": no XML member named");
  if (FillsField(row.toGaeb) && (!r.gaeb || !r.gaeb->IsField()))
    faults.push_back(where + ": no GAEB field to fill");
  if ((row.toGaeb == X2G_Rule::Special || row.toGaeb == X2G_Rule::KeyObjects) && !row.gaebOp)
    faults.push_back(where + ": no operation");
  if ((row.toGaeb == X2G_Rule::Table || row.toGaeb == X2G_Rule::IntTable) && !row.values)
    faults.push_back(where + ": no values table");
  if (row.toGaeb == X2G_Rule::Each && r.xml && !FindDispatch(r.xml->childTypeId))
    faults.push_back(where + ": the dispatch table makes no GAEB object of the member");
}
}  // namespace

std::vector<std::string> GXML2GAEB_CheckTables() {
  std::vector<std::string> faults = GXP_CheckAccounts(false);
  for (const GXP_Map* map : kGXP_AllMaps) {
    for (int xmlType : map->xmlClasses) {
      if (!GXML_FindClassInfo(xmlType))
        faults.push_back(std::string(map->name) + ": no XML class " + std::to_string(xmlType));
      for (int gaebType : map->gaebClasses) {
        if (!GAEB_FindClassInfo(gaebType))
          faults.push_back(std::string(map->name) + ": no GAEB class " + std::to_string(gaebType));
        for (const GXP_Resolved& r : GXP_Resolve(*map, gaebType, xmlType))
          CheckRow(*map, r, xmlType, gaebType, faults);
      }
    }
  }
  return faults;
}
