#include "app/core/ExportChecks.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/core/Application.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/xml/GXML_Check.h"

using namespace core;

namespace {

// Calls `each` with where each conversion ("%s", "%d" or "%%") of the format starts, in turn.
template <class Each>
void ForEachConversion(std::u16string_view format, Each each) {
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != u'%') continue;
    const char16_t conversion = format[i + 1];
    if (conversion != u'%' && conversion != u's' && conversion != u'd') continue;
    each(i++);
  }
}

// The format with its "%s" and "%d" filled from `arguments` in turn and "%%" as "%", appended
// to `out`; an argument too few leaves its place empty. `conversions(each)` calls `each` as
// ForEachConversion does.
template <class Argument, class Conversions>
void FillFormat(std::u16string& out, std::u16string_view format, Conversions conversions,
                std::initializer_list<Argument> arguments) {
  std::size_t size = out.size() + format.size();
  for (const Argument& argument : arguments) size += argument.size();
  if (size > out.capacity()) out.reserve(std::max(size, 2 * out.capacity()));
  auto next = arguments.begin();
  std::size_t copied = 0;  // the format before this is in `out`
  conversions([&](std::size_t at) {
    out.append(format.substr(copied, at - copied));
    if (format[at + 1] == u'%')
      out += u'%';
    else if (next != arguments.end())
      out += *next++;
    copied = at + 2;
  });
  if (copied < format.size()) out.append(format.substr(copied));
}

template <class Argument>
void AppendMessage(std::u16string& out, std::u16string_view format, std::initializer_list<Argument> arguments) {
  FillFormat(out, format, [format](auto each) { ForEachConversion(format, each); }, arguments);
}

std::u16string Line(unsigned id, std::initializer_list<std::u16string> arguments = {}) {
  return FormatMessage(ResourceText(id), arguments);
}

// A finding's line appended to the findings.
void AddLine(std::u16string& out, MessageFormats& formats, unsigned id,
             std::initializer_list<std::u16string_view> arguments) {
  formats.Append(out, id, arguments);
}

// Appends the line once per empty bidder complement below the element; `line` makes it the first
// time it is needed, as most elements have none.
template <class MakeLine>
void CollectLines(MakeLine& line, GXML_Object* element, std::u16string& out) {
  const GAEB_ChildArray* children = element ? element->GetChildArray() : nullptr;
  if (!children) return;
  const bool text = element->GetTypeId() == GXML_BoQText::kTypeId;
  // Reading a complement's text changes no list of children.
  for (GAEB_ObjectBase* node : children->Items()) {
    GXML_Object* child = AsXml(node);
    if (!child) continue;
    if (!text) {
      // Below a node without children there is nothing to find.
      if (child->GetChildArray()) CollectLines(line, child, out);
    } else if (child->GetTypeId() == GXML_TextComplement::kTypeId &&
               GAEB_StrEqualNoCase(child->GetAttribute(u"Kind"), u"Bidder") && IsComplementBodyEmpty(child)) {
      out += line();
    }
  }
}

// A line made once, on first use.
template <class Make>
class LazyLine {
 public:
  explicit LazyLine(Make make) : m_make(std::move(make)) {}
  const std::u16string& operator()() {
    if (!m_made) {
      m_line = m_make();
      m_made = true;
    }
    return m_line;
  }

 private:
  Make m_make;
  std::u16string m_line;
  bool m_made = false;
};

// One line per empty bidder complement below the element, appended to `out`: the format filled
// with the argument.
void EmptyComplementLines(std::u16string& out, MessageFormats& formats, unsigned formatId,
                          const std::u16string& argument, GXML_Object* element) {
  LazyLine line([&] { return FormatMessage(formats(formatId), {argument}); });
  CollectLines(line, element, out);
}

// The breakdown entries the OZ parts of an item or markup item are measured against.
struct PartEntries {
  GXML_Object* part = nullptr;
  GXML_Object* index = nullptr;
  // The entries' lengths, when read beforehand: a part no longer than its entry's length is
  // never too long, whatever its characters.
  bool lengthsRead = false;
  int partLength = 0;
  int indexLength = 0;
};

PartEntries EntriesOf(GXML_Object* owner) { return {owner->FindBoQBkdn(), owner->FindBoQBkdnIndex()}; }

int EntryLength(GXML_Object* entry) {
  return entry ? GAEB_TextToInt(GXML_TextOf(entry->FindMember(GXML_NO_Length))) : 0;
}

// GXML_OrdinalPartFault(entry, value) == 2, its characters read only for a part longer than the
// entry allows.
bool PartTooLong(GXML_Object* entry, bool lengthRead, int length, const char16_t* value) {
  if (!entry || !value) return false;
  if (lengthRead && static_cast<long long>(std::char_traits<char16_t>::length(value)) <= length) return false;
  return GXML_OrdinalPartFault(entry, value) == 2;
}

class ItemMembers;

// What an item's value check reads beforehand in the walk: its OZ parts and, for an item, its
// members.
struct ItemReads {
  bool read = false;  // false: everything is read as it is needed
  const ItemMembers* members = nullptr;
  const char16_t* part = nullptr;
  const char16_t* index = nullptr;
};

// Whether the member is no amount that stops the export, told without the wide copy GetText()
// makes in place of a narrow text: read as Present, GXML_IsAllowedDecimal and GAEB_ReadDecimal
// read it, where only blanks, a sign, digits and a point pass, all ASCII. Nothing when the text
// must take the long way (every finding among them).
std::optional<bool> QuickAmountFine(GXML_Object* member) {
  GAEB_String& text = member->GetTextObject();
  if (!text.IsNarrow() || text.IsOem()) return std::nullopt;
  std::string_view bytes(text.GetNarrow());  // the narrow form as it stands
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
  if (bytes.empty()) return true;  // not present, or present and blank: both pass
  std::size_t at = 0;
  if (bytes[0] == '-' || bytes[0] == '+') ++at;
  int digits = 0, integerDigits = 0;
  bool point = false, leading = true;
  for (; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9' || ++digits > 30) return std::nullopt;
    if (!point && !(leading && c == '0')) leading = false, ++integerDigits;
  }
  if (digits == 0) return std::nullopt;
  const int allowed = GXML_DecimalIntegerDigits(member->GetTypeId());
  if (allowed == -1 || integerDigits <= allowed) return true;
  return std::nullopt;
}

// The members of an item the checks read, found in one pass over its children rather than one
// pass per member: each is the first child with the member's number and class, as the item's
// own accessor answers it.
class ItemMembers {
 public:
  enum Slot { Qty, UP, IT, DiscountPcnt, UPComp1, UPBkdn = UPComp1 + 6, AlterBidStatus, Description, SubDescr, kSlots };

  explicit ItemMembers(GXML_Item* item) {
    const GAEB_ChildArray* children = item->GetChildArray();
    if (!children) return;
    for (GAEB_ObjectBase* node : children->Items()) {
      if (!node) continue;
      if (node->GetExtension() && node->IsXmlNode() && GXML_NamespaceKind(node) == 1) m_foreign = true;
      const int number = node->NodeNumber();
      if (number < 0 || number >= kNumbers) continue;
      const int k = kSlotOf.slot[number];
      if (k < 0 || m_found[k]) continue;
      if (node->IsXmlNode() && node->GetTypeId() == kMembers[k].typeId) m_found[k] = static_cast<GXML_Object*>(node);
    }
  }
  GXML_Object* operator[](int slot) const { return m_found[slot]; }
  // Whether a child of a foreign namespace is among the children: only such a child is a
  // product child ("orvo:...").
  bool Foreign() const { return m_foreign; }
  GXML_Object* Share(int k) const { return m_found[UPComp1 + k - 1]; }  // k = 1..6

 private:
  struct Member {
    int number;
    int typeId;
  };
#define CORE_ITEM_MEMBER(Name) \
  Member { GXML_NO_##Name, std::remove_pointer_t<decltype(std::declval<GXML_Item&>().Name())>::kTypeId }
  static constexpr Member kMembers[kSlots] = {
      CORE_ITEM_MEMBER(Qty),     CORE_ITEM_MEMBER(UP),      CORE_ITEM_MEMBER(IT),      CORE_ITEM_MEMBER(DiscountPcnt),
      CORE_ITEM_MEMBER(UPComp1), CORE_ITEM_MEMBER(UPComp2), CORE_ITEM_MEMBER(UPComp3), CORE_ITEM_MEMBER(UPComp4),
      CORE_ITEM_MEMBER(UPComp5), CORE_ITEM_MEMBER(UPComp6), CORE_ITEM_MEMBER(UPBkdn),  CORE_ITEM_MEMBER(AlterBidStatus),
      CORE_ITEM_MEMBER(Description), CORE_ITEM_MEMBER(SubDescr)};
#undef CORE_ITEM_MEMBER
  // The slot of each member number, -1 for the rest: every number of the model is below the bound.
  static constexpr int kNumbers = 512;
  struct SlotTable {
    signed char slot[kNumbers];
  };
  static constexpr SlotTable MakeSlotTable() {
    SlotTable table{};
    for (signed char& s : table.slot) s = -1;
    for (int k = 0; k < kSlots; ++k) {
      if (table.slot[kMembers[k].number] >= 0) throw "two slots of one member number";
      table.slot[kMembers[k].number] = static_cast<signed char>(k);
    }
    return table;
  }
  static const SlotTable kSlotOf;
  GXML_Object* m_found[kSlots] = {};
  bool m_foreign = false;
};

constexpr ItemMembers::SlotTable ItemMembers::kSlotOf = ItemMembers::MakeSlotTable();

// The findings that stop the export, appended to `out`.
void ItemValueFindings(std::u16string& out, GXML_Object* node, const ItemReads& reads, const std::u16string& oz,
                       const PartEntries& entries) {
  const ItemMembers* members = reads.members;
  auto amount = [&](GXML_Object* member, const char16_t* name) {
    if (!member) return;
    // The walk's members: most are plain numbers, told without a copy.
    if (reads.read) {
      if (const std::optional<bool> fine = QuickAmountFine(member); fine && *fine) return;
    }
    if (!Present(member) || GXML_IsAllowedDecimal(member)) return;
    const GAEB_String value = GAEB_CutQuotedValue(GAEB_String(Text(member)));
    out += Line(21802, {oz, std::u16string(GAEB_String(value).GetWide()), name});
  };
  auto parts = [&](GXML_Object* owner) {
    const char16_t* part = reads.read ? reads.part : owner->GetAttribute(u"RNoPart");
    const char16_t* index = reads.read ? reads.index : owner->GetAttribute(u"RNoIndex");
    // Longer than its breakdown entry, a part would be cut on the way into the bid.
    // The parts as they stand: read as a number, an over-long part would show as another OZ.
    if (PartTooLong(entries.part, entries.lengthsRead, entries.partLength, part) ||
        PartTooLong(entries.index, entries.lengthsRead, entries.indexLength, index)) {
      GAEB_String whole(part ? part : u"");
      if (index && *index) whole.Append(u"."), whole.Append(index);
      out += Line(21804, {std::u16string(GAEB_CutQuotedValue(whole).GetWide())});
    }
  };
  if (auto* item = As<GXML_Item>(node)) {
    // The amounts in the order of their slots; most items hold few of them.
    static constexpr const char16_t* kAmounts[] = {u"Qty",     u"UP",      u"IT",      u"DiscountPcnt",
                                                   u"UPComp1", u"UPComp2", u"UPComp3", u"UPComp4",
                                                   u"UPComp5", u"UPComp6"};
    static_assert(ItemMembers::Qty == 0 && ItemMembers::UP == 1 && ItemMembers::IT == 2 &&
                  ItemMembers::DiscountPcnt == 3 && ItemMembers::UPComp1 == 4 && ItemMembers::UPBkdn == 10);
    std::optional<ItemMembers> own;
    const ItemMembers& m = members ? *members : own.emplace(item);
    for (int slot = ItemMembers::Qty; slot < ItemMembers::UPBkdn; ++slot)
      if (GXML_Object* member = m[slot]) amount(member, kAmounts[slot]);
    parts(item);
  } else if (auto* markup = As<GXML_MarkupItem>(node)) {
    amount(markup->Markup(), u"Markup");
    amount(markup->IT(), u"IT");
    parts(markup);
  }
}

void ItemFindings(std::u16string& out, GXML_Item* item, const ItemMembers& m, int phase, const std::u16string& oz,
                  MessageFormats& formats) {
  const bool skipPrices =
      (phase == 85 && Is(m[ItemMembers::AlterBidStatus], u"N/A")) || (m.Foreign() && IsUpIncluded(item));
  if (!skipPrices) {
    if (Is(m[ItemMembers::UPBkdn], u"Yes")) {
      if (GXML_BoQInfo* info = FirstBoQInfo(item)) {
        const int n = IntegerOf(info->NoUPComps());
        for (int k = 1; k <= n && k <= 6; ++k)
          if (!Present(m.Share(k))) AddLine(out, formats, 25040, {oz, Text(PriceShareLabel(info, k))});
      }
    }
    if (!Present(m[ItemMembers::UP])) AddLine(out, formats, 21538, {oz});
  }
  if (GXML_Object* description = m[ItemMembers::Description])
    EmptyComplementLines(out, formats, 21743, oz, description);
  for (GXML_Object* n = m[ItemMembers::SubDescr]; n; n = n->NextSibling()) {
    auto* sub = static_cast<GXML_SubDescr*>(n);
    const std::u16string number = FormatIntText(IntegerOf(sub->SubDNo()));
    if (Is(sub->QtySpec(), u"Yes") && !Present(sub->Qty())) AddLine(out, formats, 21550, {oz, number});
    // The filled text is the line itself: OZ and number come from the file and are never a format.
    if (sub->Description()) {
      LazyLine line([&] { return Line(21747, {oz, number}); });
      CollectLines(line, sub->Description(), out);
    }
  }
}

void MarkupItemFindings(std::u16string& out, GXML_MarkupItem* markup, const std::u16string& oz,
                        MessageFormats& formats) {
  if (!Present(markup->Markup())) AddLine(out, formats, 21539, {oz});
  if (markup->Description()) EmptyComplementLines(out, formats, 21744, oz, markup->Description());
}

}  // namespace

MessageFormats::Format& MessageFormats::Load(unsigned id) {
  auto found = m_formats.find(id);
  if (found != m_formats.end()) return found->second;
  Format format{ResourceText(id), {}};
  ForEachConversion(format.text, [&format](std::size_t at) { format.conversions.push_back(at); });
  return m_formats.emplace(id, std::move(format)).first->second;
}

const std::u16string& MessageFormats::operator()(unsigned id) { return Load(id).text; }

void MessageFormats::Append(std::u16string& out, unsigned id, std::initializer_list<std::u16string_view> arguments) {
  const Format& format = Load(id);
  FillFormat(
      out, format.text,
      [&format](auto each) {
        for (const std::size_t at : format.conversions) each(at);
      },
      arguments);
}

std::u16string CheckItemValues(GXML_Object* node) {
  if (!IsType(node, GXML_Item::kTypeId) && !IsType(node, GXML_MarkupItem::kTypeId)) return {};
  std::u16string out;
  ItemValueFindings(out, node, ItemReads{}, FormatOZ(node), EntriesOf(node));
  return out;
}

std::u16string FormatMessage(const std::u16string& format, std::initializer_list<std::u16string> arguments) {
  std::u16string out;
  AppendMessage(out, format, arguments);
  return out;
}

std::u16string CollectEmptyBidderComplements(const std::u16string& format, const std::u16string& argument,
                                             GXML_Object* element) {
  std::u16string out;
  LazyLine line([&] { return FormatMessage(format, {argument}); });
  CollectLines(line, element, out);
  return out;
}

void EnsureTotalsTotal(GXML_Object* node) {
  GXML_Totals* totals = nullptr;
  if (auto* info = As<GXML_BoQInfo>(node)) totals = CORE_ENSURE(info, Totals);
  else if (auto* category = As<GXML_BoQCtgy>(node)) totals = CORE_ENSURE(category, Totals);
  else if (auto* lot = As<GXML_LotGrp>(node)) totals = CORE_ENSURE(lot, Totals);
  if (totals && !Present(totals->Total())) CORE_SET_NUMBER(totals, Total, 0.0);
}

std::u16string CheckItem(GXML_Object* node, int phase) {
  auto* item = As<GXML_Item>(node);
  if (!item) return {};
  MessageFormats formats;
  std::u16string out;
  ItemFindings(out, item, ItemMembers(item), phase, FormatOZ(item), formats);
  return out;
}

std::u16string CheckMarkupItem(GXML_Object* node) {
  auto* markup = As<GXML_MarkupItem>(node);
  if (!markup) return {};
  MessageFormats formats;
  std::u16string out;
  MarkupItemFindings(out, markup, FormatOZ(markup), formats);
  return out;
}

std::u16string CheckRemark(GXML_Object* node) {
  auto* remark = As<GXML_Remark>(node);
  if (!remark || !remark->Description()) return {};
  return CollectEmptyBidderComplements(ResourceText(21745), u"", remark->Description());
}

std::u16string CheckPerfDescr(GXML_Object* node) {
  auto* perf = As<GXML_PerfDescr>(node);
  if (!perf || !perf->Description()) return {};
  return CollectEmptyBidderComplements(ResourceText(21746), Text(perf->PerfNo()), perf->Description());
}

namespace {

bool IsBlankPart(std::u16string_view part) { return part.find_first_not_of(u' ') == std::u16string_view::npos; }

// Whether a category above the item or markup item has no OZ part (RNoPart missing or blank).
bool HasEmptyCategoryPart(const GAEB_ObjectBase* itemOrMarkup) {
  // Items may stand at different depths: only the categories above the item count.
  for (const GAEB_ObjectBase* node = itemOrMarkup->GetParentPointer(); node; node = node->GetParentPointer()) {
    if (node->GetTypeId() != GXML_BoQCtgy::kTypeId) continue;
    const char16_t* part = node->GetAttribute(u"RNoPart");
    if (!part || IsBlankPart(part)) return true;
  }
  return false;
}

}  // namespace

int checkCallBack::OnStart(GXML_Object* node, const char16_t*) {
  if (node) Check(node, node->GetTypeId());
  return 0;
}

void checkCallBack::Check(GXML_Object* node, int type) {
  switch (type) {
    case GXML_BoQInfo::kTypeId:
    case GXML_BoQCtgy::kTypeId:
    case GXML_LotGrp::kTypeId: EnsureTotalsTotal(node); break;
    case GXML_Remark::kTypeId: Add(CheckRemark(node)); break;
    case GXML_PerfDescr::kTypeId: Add(CheckPerfDescr(node)); break;
    case GXML_Item::kTypeId:
    case GXML_MarkupItem::kTypeId: {
      // The walk changes no breakdown: it is read once, and the OZ made once per item.
      if (!m_breakdownRead) {
        m_breakdown = ReadOZBreakdown(node);
        m_indexEntry = node->FindBoQBkdnIndex();
        // An entry of type Item is the entry of every item and markup item of the document.
        GXML_Object* entry = node->FindBoQBkdn();
        m_itemEntry = entry && GAEB_StrEqualNoCase(GXML_TextOf(entry->FindMember(GXML_NO_Type)), u"Item") ? entry
                                                                                                          : nullptr;
        m_itemEntryLength = EntryLength(m_itemEntry);
        m_indexEntryLength = EntryLength(m_indexEntry);
        m_breakdownRead = true;
      }
      ItemReads reads;
      reads.read = true;
      reads.part = node->GetAttribute(u"RNoPart");
      reads.index = node->GetAttribute(u"RNoIndex");
      FormatOZ(m_oz, node, reads.part, reads.index, m_breakdown, m_levels);
      const std::u16string& oz = m_oz;
      // An item without its whole OZ would reach the bid as another item or none: it stops the
      // export, named by its short text and the item before it, so the bidder finds it.
      const GAEB_ObjectBase* parent = node->GetParentPointer();
      if (parent != m_partsCheckedParent) {
        m_partsCheckedParent = parent;
        m_categoryPartEmpty = HasEmptyCategoryPart(node);
      }
      if (!reads.part || IsBlankPart(reads.part) || m_categoryPartEmpty) {
        const std::u16string shortText = GetOutlineText(node);
        std::u16string line = FormatMessage(
            m_previousOz.empty()
                ? u"Die Position \"%s\" am Anfang des LV hat keine vollständige OZ; so wird kein Angebot exportiert.\r\n"
                : u"Die Position \"%s\" nach der Position OZ=\"%s\" hat keine vollständige OZ; so wird kein Angebot "
                  u"exportiert.\r\n",
            {shortText.empty() ? std::u16string(u"ohne Kurztext") : shortText, m_previousOz});
        Add(line);
        m_blocking = true;
      }
      m_previousOz = oz;
      PartEntries entries{m_itemEntry ? m_itemEntry : node->FindBoQBkdn(), m_indexEntry};
      if (m_itemEntry) {
        entries.lengthsRead = true;
        entries.partLength = m_itemEntryLength;
        entries.indexLength = m_indexEntryLength;
      }
      // The item's findings go as one piece, made in a buffer kept for every item.
      m_piece.clear();
      if (type == GXML_Item::kTypeId) {
        auto* item = static_cast<GXML_Item*>(node);
        const ItemMembers members(item);
        reads.members = &members;
        ItemValueFindings(m_piece, node, reads, oz, entries);
        m_blocking = m_blocking || !m_piece.empty();
        ItemFindings(m_piece, item, members, m_phase, oz, m_formats);
      } else {
        ItemValueFindings(m_piece, node, reads, oz, entries);
        m_blocking = m_blocking || !m_piece.empty();
        MarkupItemFindings(m_piece, static_cast<GXML_MarkupItem*>(node), oz, m_formats);
      }
      Add(m_piece);
      break;
    }
    default: break;
  }
}

namespace {
// Whether checkCallBack::OnStart does anything for a node of the type.
bool IsCheckedType(int typeId) {
  switch (typeId) {
    case GXML_BoQInfo::kTypeId:
    case GXML_BoQCtgy::kTypeId:
    case GXML_LotGrp::kTypeId:
    case GXML_Remark::kTypeId:
    case GXML_PerfDescr::kTypeId:
    case GXML_Item::kTypeId:
    case GXML_MarkupItem::kTypeId: return true;
    default: return false;
  }
}
}  // namespace

void checkCallBack::Visit(GXML_Object* node) {
  const int type = node->GetTypeId();
  if (IsCheckedType(type)) Check(node, type);
  if (node->GetChildArray()) VisitChildren(node);
}

void checkCallBack::VisitChildren(GXML_Object* node) {
  // The check of a node may add children to it (the totals), so its list is read after the check;
  // a node's check changes no list but its own. Most nodes are none of those checked, and a node
  // without children costs no call.
  for (GAEB_ObjectBase* child : node->GetChildArray()->Items()) {
    if (!child->IsXmlNode()) continue;
    auto* element = static_cast<GXML_Object*>(child);
    const int type = element->GetTypeId();
    if (IsCheckedType(type)) Check(element, type);
    if (element->GetChildArray()) VisitChildren(element);
  }
}

void checkCallBack::Add(const std::u16string& findings) {
  if (findings.empty()) return;
  if (m_sink) m_sink(findings);
  else m_text += findings;
}

std::u16string CheckBidData(int phase, GXML_Object* node, bool* blocking) {
  std::u16string out;
  CheckBidData(phase, node, [&out](std::u16string_view findings) { out += findings; }, blocking);
  return out;
}

void CheckBidData(int phase, GXML_Object* node, const FindingSink& sink, bool* blocking) {
  if (blocking) *blocking = false;
  GXML_GAEB* root = node ? node->GetXmlRoot() : nullptr;
  if (!root || !root->Award()) {
    sink(Line(21540));
    return;
  }
  GXML_Award* award = root->Award();
  if (award->AwardInfo()) {
    if (!Present(award->AwardInfo()->Cur())) sink(Line(21541));
  } else {
    sink(Line(21542));
  }
  GXML_Address* address = CORE_ENSURE(CORE_ENSURE(award, CTR), Address);
  if (!Present(address->Name1())) sink(Line(21543));
  GXML_BoQInfo* info = nullptr;
  if (GXML_BoQ* boq = award->BoQ()) {
    checkCallBack callback(phase, sink);
    callback.Visit(boq);
    if (blocking) *blocking = callback.Blocking();
    info = CORE_ENSURE(boq, BoQInfo);
  } else {
    sink(Line(21546));
  }
  // Without a bill there is no VAT either: it is reported as missing.
  if (TheApp().checkVat && !(info && info->Totals() && Present(info->Totals()->VAT()))) sink(Line(21788));
}

bool RunExportChecks(int phase, const std::u16string& fileName, GXML_Object* root) {
  bool blocking = false;
  const std::u16string title = ResourceText(phase == 84 ? 21547 : 21775);
  bool found = false;
  const int answer = TheApp().Ui().ShowProtocolPieces(title, fileName, [&](const FindingSink& sink) {
    CheckBidData(
        phase, root,
        [&](std::u16string_view finding) {
          found = found || !finding.empty();
          sink(finding);
        },
        &blocking);
    return !blocking;
  });
  return !found || (answer == UI_PROTOCOL_EXPORT && !blocking);
}
