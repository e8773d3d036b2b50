/*
 * Checks a tree of XML nodes against the schema's rules and tells for a single node whether a bid
 * output leaves it out. CheckTree goes depth first: the type id picks a family, the node's
 * required parts come first, then its children, then its own value. Findings go to the document's
 * root through GXML_ReportMessage, while the functions return counts that their callers add up.
 * Two tables indexed by type id are built on first use and only read afterwards; a CheckWalk
 * carries breakdown entries through one walk. The bid rules stand apart from this walk and start
 * from one node and its parent.
 */
#include "gaeb/xml/GXML_Check.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_AllowedValues.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Error.h"

namespace {

// Takes long long so that int limits and text lengths go through the same "%lld" without a
// mismatch.
GAEB_String Number(long long value) {
  GAEB_String text;
  text.Format("%lld", value);
  return text;
}

// The message is filed at the document's root together with the node it concerns. The result is a
// count, 1 for a message and 0 for a null node, so callers can add it to their findings directly.
int Report(GXML_Object* node, int severity, int code, int line, int column, int index,
           const GAEB_String& a1, const GAEB_String& a2, const GAEB_String& a3,
           const GAEB_String& a4) {
  if (!node) return 0;
  GXML_ReportMessage(node->GetXmlRoot(), node, severity, code, line, column,
                     GAEB_String(GAEB_NameOf(node)), index, a1, a2, a3, a4);
  return 1;
}

// A finding at the node's own position.
int Finding(GXML_Object* node, int severity, int code, int index,
            const GAEB_String& a1 = GAEB_String(), const GAEB_String& a2 = GAEB_String(),
            const GAEB_String& a3 = GAEB_String(), const GAEB_String& a4 = GAEB_String()) {
  return Report(node, severity, code, -1, -1, index, a1, a2, a3, a4);
}

// ---------------------------------------------------------------- families

struct FamilyRow {
  // Must lie within the kTypeIdSlots ids from kFirstTypeId on: FamilyByTypeId uses it as an index
  // without a range check.
  int typeId;
  GXML_CheckFamily family;
};
using F = GXML_CheckFamily;
// The value classes; element classes are all of the element family, and the text, CDATA and
// comment nodes check nothing.
constexpr FamilyRow kValueFamilies[] = {
    {GXML_NormalizedString::kTypeId, F::NormalizedOnly},
    {GXML_NormalizedString3::kTypeId, F::NormalizedString},
    {GXML_NormalizedString4::kTypeId, F::NormalizedString},
    {GXML_NormalizedString8::kTypeId, F::NormalizedString},
    {GXML_NormalizedString10::kTypeId, F::NormalizedString},
    {GXML_NormalizedString12::kTypeId, F::NormalizedString},
    {GXML_NormalizedString13::kTypeId, F::NormalizedString},
    {GXML_NormalizedString15::kTypeId, F::NormalizedString},
    {GXML_NormalizedString20::kTypeId, F::NormalizedString},
    {GXML_NormalizedString30::kTypeId, F::NormalizedString},
    {GXML_NormalizedString40::kTypeId, F::NormalizedString},
    {GXML_NormalizedString55::kTypeId, F::NormalizedString},
    {GXML_NormalizedString60::kTypeId, F::NormalizedString},
    {GXML_NormalizedString80::kTypeId, F::NormalizedString},
    {GXML_NormalizedString100::kTypeId, F::NormalizedString},
    {GXML_NormalizedString120::kTypeId, F::NormalizedString},
    {GXML_NormalizedString256::kTypeId, F::NormalizedString},
    {GXML_Cur::kTypeId, F::NormalizedString},
    {GXML_ISOCur::kTypeId, F::NormalizedString},
    {GXML_CurLbl::kTypeId, F::NormalizedString},
    {GXML_CntryName::kTypeId, F::NormalizedString},
    {GXML_CtlgID::kTypeId, F::NormalizedString},
    {GXML_CtlgName::kTypeId, F::NormalizedString},
    {GXML_RefDescr::kTypeId, F::NormalizedString},
    {GXML_YesNo::kTypeId, F::NormalizedString},
    {GXML_NotAppl::kTypeId, F::NormalizedString},
    {GXML_HourIt::kTypeId, F::NormalizedString},
    {GXML_KeyIt::kTypeId, F::NormalizedString},
    {GXML_Yes::kTypeId, F::NormalizedString},
    {GXML_Accepted::kTypeId, F::NormalizedString},
    {GXML_AlterBidStatus::kTypeId, F::NormalizedString},
    {GXML_COPhase::kTypeId, F::NormalizedString},
    {GXML_COStatus::kTypeId, F::NormalizedString},
    {GXML_CntryType::kTypeId, F::NormalizedString},
    {GXML_CtlgType::kTypeId, F::NormalizedString},
    {GXML_LeftRight::kTypeId, F::NormalizedString},
    {GXML_Provis::kTypeId, F::NormalizedString},
    {GXML_StLNo::kTypeId, F::NormalizedString},
    {GXML_span::kTypeId, F::NormalizedString},
    {GXML_Image::kTypeId, F::NormalizedString},
    {GXML_br::kTypeId, F::NormalizedString},
    {GXML_page::kTypeId, F::NormalizedString},
    {GXML_Decimal::kTypeId, F::Decimal},
    {GXML_Decimal_5_2::kTypeId, F::Decimal},
    {GXML_Decimal_6_4::kTypeId, F::Decimal},
    {GXML_Decimal_10_2::kTypeId, F::Decimal},
    {GXML_Decimal_11_3::kTypeId, F::Decimal},
    {GXML_Decimal_13_0::kTypeId, F::Decimal},
    {GXML_Decimal_13_2::kTypeId, F::Decimal},
    {GXML_Decimal_13_3::kTypeId, F::Decimal},
    {GXML_Integer::kTypeId, F::Integer},
    {GXML_CONo::kTypeId, F::Integer},
    {GXML_ALNGroupNo::kTypeId, F::Integer},
    {GXML_ALNSerNo::kTypeId, F::Integer},
    {GXML_Week::kTypeId, F::Integer},
    {GXML_NonNegativeInteger::kTypeId, F::IntegerOnly},
    {GXML_PositiveInteger::kTypeId, F::IntegerOnly},
    {GXML_Date::kTypeId, F::Date},
    {GXML_Time::kTypeId, F::Time},
    {GXML_VersDate::kTypeId, F::Element},
    {GXML_PriceModificationType::kTypeId, F::Element},
    {GXML_OrderItemKindOfDate::kTypeId, F::Element},
};

// Type ids run from 20000 to a little above 20160; one slot each.
constexpr int kFirstTypeId = 20000;
// Covers the ids 20000 to 20255. A class numbered beyond that gets family None and no required
// parts, so raise this before adding one.
constexpr int kTypeIdSlots = 256;

// Built once, at the first call, in two passes: element classes from the class infos, then the
// rows of kValueFamilies.
const std::array<GXML_CheckFamily, kTypeIdSlots>& FamilyByTypeId() {
  static const auto table = [] {
    std::array<GXML_CheckFamily, kTypeIdSlots> t{};
    t.fill(GXML_CheckFamily::None);
    for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
      const int slot = info->typeId - kFirstTypeId;
      // An element class outside the slots is passed over here and later reads as None.
      if (info->isElement && slot >= 0 && slot < kTypeIdSlots) t[slot] = GXML_CheckFamily::Element;
    }
    // Has to run after the loop above: a class that is an element and also has a row here, takes
    // the row's family instead of Element.
    for (const FamilyRow& row : kValueFamilies) t[row.typeId - kFirstTypeId] = row.family;
    return t;
  }();
  return table;
}

// ---------------------------------------------------------------- value checks

int CheckNormalized(GXML_Object* node, int level) {
  // Every class of this family stands on the text base, which knows the maximum length.
  const int max = static_cast<GXML_BT_String*>(node)->MaxLength();
  // A reference to the node's own text, not a copy.
  GAEB_String& text = node->GetTextObject();
  const long long length = text.GetLength();
  // A negative maximum means no limit. The limit itself is allowed: with a maximum of 20, 20
  // characters pass and 21 are reported. A text that is too long returns at once, so its value is
  // not compared with the allowed list and the node gets one finding at most.
  if (max >= 0 && length > max)
    return Finding(node, GAEB_SEVERITY_WARNING, 100, GAEB_MSG_STRING_TOO_LONG, node->GetPathName(), text, Number(length),
                   Number(max));
  return GXML_CheckAllowedValues(node, level);
}

// Looks at the characters alone. An empty text gives no finding, and the first character that is
// neither digit nor sign ends the check, so "12.5" is reported once, for its point.
int CheckInteger(GXML_Object* node) {
  GAEB_String& text = node->GetTextObject();
  for (unsigned i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text.GetAt(i);
    if (c != u'+' && c != u'-' && (c < u'0' || c > u'9'))
      return Finding(node, GAEB_SEVERITY_ERROR, 110, GAEB_MSG_XML_INVALID_NUMBER, node->GetPathName(), text);
  }
  return 0;
}

// The text must read back unchanged through the scan and the fixed format.
int CheckDateOrTime(GXML_Object* node, bool date) {
  // The scan and the format differ only in separator and field widths between the two kinds, so
  // one function serves both.
  GAEB_String& text = node->GetTextObject();
  int v[3] = {0, 0, 0};
  GAEB_ScanDateNumbers(text.GetWide(), v, date ? u'-' : u':');
  GAEB_String canonical;
  if (date)
    canonical.Format("%04d-%02d-%02d", v[0], v[1], v[2]);
  else
    canonical.Format("%02d:%02d:%02d", v[0], v[1], v[2]);
  // The canonical text has at least ten characters for a date and eight for a time, so an empty
  // text never equals it and is reported as well.
  if (canonical.Equals(text, false)) return 0;
  return Finding(node, GAEB_SEVERITY_ERROR, date ? 26 : 27, date ? GAEB_MSG_XML_INVALID_DATE : GAEB_MSG_XML_INVALID_TIME, node->GetPathName(),
                 text);
}

// The node's text with spaces cut at both ends, as the value checks read it. A wide text is read
// in place; a narrow one is converted in a copy, so the check leaves the node's text as it found it.
class TrimmedText {
 public:
  // The view points either into the node's text or into m_copy. The node's text must therefore
  // stay unchanged while the object lives, and the object is kept as a local rather than copied.
  explicit TrimmedText(GXML_Object* node) {
    GAEB_String& text = node->GetTextObject();
    if (text.IsWide()) {
      m_view = text.GetWide();
    } else {
      // Trimmed as narrow text first, which reads it as ANSI from then on.
      m_copy = text;
      m_copy.Trim(true);
      // Taken only after the trim, since the view must refer to the final content of m_copy.
      m_view = m_copy.GetWide();
    }
    while (!m_view.empty() && m_view.back() == u' ') m_view.remove_suffix(1);
    while (!m_view.empty() && m_view.front() == u' ') m_view.remove_prefix(1);
  }
  // Valid no longer than this object. After the cut it need not end at a terminator, so use its
  // size.
  std::u16string_view View() const { return m_view; }
  // Goes through a std::u16string because GAEB_String is built from a terminated text, which a
  // shortened view is not.
  GAEB_String Text() const { return GAEB_String(std::u16string(m_view).c_str()); }

 private:
  // Filled for a narrow text only; it then owns the characters m_view points to.
  GAEB_String m_copy;
  std::u16string_view m_view;
};

// The tests run from empty over unreadable and too wide to too long, and the first that applies
// returns. A value thus gives one finding at most, and the later tests can rely on a number that
// was read.
int CheckDecimal(GXML_Object* node) {
  const TrimmedText trimmed(node);
  const std::u16string_view text = trimmed.View();
  const long long length = static_cast<long long>(text.size());
  // -1 stands for no limit on the length.
  const int digits = node->Digits();
  // An empty value is only a hint, and it must be caught before GAEB_ReadDecimal, which would
  // otherwise be asked to read no text at all.
  if (length == 0) return Finding(node, GAEB_SEVERITY_HINT, 101, GAEB_MSG_XML_ELEMENT_WITHOUT_CONTENT, node->GetPathName());
  // A value that is no finite plain number, or wider than the element allows, would reach the
  // totals and the bid: an error, not a warning about its length.
  GAEB_Decimal value;
  if (!GAEB_ReadDecimal(text, value))
    return Finding(node, GAEB_SEVERITY_ERROR, 110, GAEB_MSG_XML_INVALID_NUMBER, node->GetPathName(), trimmed.Text());
  // Only the digits before the point count here. GXML_Decimal_10_2 allows 8, so "123456789.00"
  // with its 9 is an error, whatever its total length.
  const int allowed = GXML_DecimalIntegerDigits(node->GetTypeId());
  if (allowed != -1 && value.integerDigits > allowed) {
    // The sentence is put together here and handed over as a finished text under
    // GAEB_MESSAGE_LITERAL, so the order of these four arguments has to match the placeholders of
    // GXML_TEXT_NUMBER_TOO_WIDE.
    const GAEB_String args[] = {node->GetPathName(), trimmed.Text(), Number(value.integerDigits), Number(allowed)};
    return Finding(node, GAEB_SEVERITY_ERROR, 110, GAEB_MESSAGE_LITERAL,
                   GAEB_FormatMessage(GXML_TEXT_NUMBER_TOO_WIDE, args, 4));
  }
  // The extra one leaves room for the decimal point: with 10 digits, "12345678.90" has 11
  // characters and passes, while 12 characters give the warning. The length counts the whole
  // trimmed text, a sign included.
  if (digits != -1 && length > digits + 1)
    return Finding(node, GAEB_SEVERITY_WARNING, 100, GAEB_MSG_XML_ELEMENT_TOO_LONG, Number(length), node->GetPathName(),
                   Number(digits));
  return 0;
}

}  // namespace

// Answers -1 for a type without a fixed width, for example GXML_Decimal. Callers must test for it
// before comparing, or every number would look too wide.
int GXML_DecimalIntegerDigits(int typeId) {
  struct Width {
    int typeId, integerDigits;
  };
  // Each width is the first number of the class name less the second: 5 - 2 = 3, 11 - 3 = 8, 13 -
  // 0 = 13.
  static constexpr Width kWidths[] = {
      {GXML_Decimal_5_2::kTypeId, 3},   {GXML_Decimal_6_4::kTypeId, 2},   {GXML_Decimal_10_2::kTypeId, 8},
      {GXML_Decimal_11_3::kTypeId, 8},  {GXML_Decimal_13_0::kTypeId, 13}, {GXML_Decimal_13_2::kTypeId, 11},
      {GXML_Decimal_13_3::kTypeId, 10},
  };
  for (const Width& w : kWidths)
    if (w.typeId == typeId) return w.integerDigits;
  return -1;
}

// The silent counterpart of CheckDecimal: it reads and measures the integer digits in the same way
// but reports nothing, and it does not look at the total length. Null and empty count as allowed.
// A change to the width rule belongs in both.
bool GXML_IsAllowedDecimal(GXML_Object* node) {
  if (!node) return true;
  const TrimmedText trimmed(node);
  if (trimmed.View().empty()) return true;
  GAEB_Decimal value;
  if (!GAEB_ReadDecimal(trimmed.View(), value)) return false;
  const int allowed = GXML_DecimalIntegerDigits(node->GetTypeId());
  return allowed == -1 || value.integerDigits <= allowed;
}

namespace {

// ---------------------------------------------------------------- required parts

using K = GXML_RequiredKind;
// "GAEBInfo" is asked for at level 1 only, the award or order at every level. The second step has
// no name because its kind knows the members it looks for.
constexpr GXML_RequiredStep kGAEB[] = {{K::MemberAtLevel1, u"GAEBInfo"},
                                       {K::AwardOrOrder, nullptr}};
// All three are level 1 steps, so at another level this element has no required parts.
constexpr GXML_RequiredStep kGAEBInfo[] = {{K::MemberAtLevel1, u"Version"},
                                           {K::MemberAtLevel1, u"VersDate"},
                                           {K::MemberAtLevel1, u"Date"}};
constexpr GXML_RequiredStep kPrjInfo[] = {{K::Member, u"NamePrj"}};
constexpr GXML_RequiredStep kAward[] = {{K::Member, u"DP"}, {K::Member, u"BoQ"}};
constexpr GXML_RequiredStep kOrder[] = {{K::Member, u"DP"}};
// The two steps on "BoQBody" complement each other: the first reports that there is none, the
// second each one beyond the first.
constexpr GXML_RequiredStep kBoQ[] = {{K::Member, u"BoQInfo"},
                                      {K::Member, u"BoQBody"},
                                      {K::SingleBoQBody, u"BoQBody"},
                                      {K::Attribute, u"ID"}};
// A bid may omit "LblBoQ" and "OutlCompl". The breakdown has a kind of its own because it is
// reported with a different message from other missing members.
constexpr GXML_RequiredStep kBoQInfo[] = {{K::Member, u"Name"},
                                          {K::MemberUnlessBid, u"LblBoQ"},
                                          {K::MemberUnlessBid, u"OutlCompl"},
                                          {K::Breakdown, u"BoQBkdn"}};
constexpr GXML_RequiredStep kBoQBkdn[] = {
    {K::Member, u"Type"}, {K::Member, u"Length"}, {K::Member, u"Num"}};
constexpr GXML_RequiredStep kBoQBody[] = {{K::CategoriesOrItems, nullptr}};
// "BoQBody" may be absent here but not repeated. An empty "RNoPart" is reported by the attribute
// step; the value step then has no character to object to.
constexpr GXML_RequiredStep kBoQCtgy[] = {{K::Attribute, u"ID"},
                                          {K::Attribute, u"RNoPart"},
                                          {K::SingleBoQBody, u"BoQBody"},
                                          {K::RNoPartValue, u"RNoPart"}};
// "RNoIndex" is optional, so it has no attribute step; its value step reports an attribute that is
// present but empty. Items and markup items share this list.
constexpr GXML_RequiredStep kItem[] = {{K::Attribute, u"ID"},
                                       {K::Attribute, u"RNoPart"},
                                       {K::RNoPartValue, u"RNoPart"},
                                       {K::RNoIndexValue, u"RNoIndex"}};
constexpr GXML_RequiredStep kWithId[] = {{K::Attribute, u"ID"}};
constexpr GXML_RequiredStep kLotGrp[] = {
    {K::Member, u"LotGrNo"}, {K::Member, u"RefLotNo"}, {K::Attribute, u"ID"}};
constexpr GXML_RequiredStep kTextComplement[] = {{K::Attribute, u"MarkLbl"},
                                                 {K::Attribute, u"Kind"}};
constexpr GXML_RequiredStep kReference[] = {{K::Attribute, u"IDRef"}};

// Lives as long as the program: RuleByTypeId keeps pointers to these rows and GXML_RequiredRules
// hands out a view of them. A new row needs a type id within the slots, because the table is
// filled without a range check.
constexpr GXML_RequiredRule kRules[] = {
    {GXML_GAEB::kTypeId, kGAEB},
    {GXML_GAEBInfo::kTypeId, kGAEBInfo},
    {GXML_PrjInfo::kTypeId, kPrjInfo},
    {GXML_Award::kTypeId, kAward},
    {GXML_Order::kTypeId, kOrder},
    {GXML_BoQ::kTypeId, kBoQ},
    {GXML_BoQInfo::kTypeId, kBoQInfo},
    {GXML_BoQBkdn::kTypeId, kBoQBkdn},
    {GXML_BoQBody::kTypeId, kBoQBody},
    {GXML_BoQCtgy::kTypeId, kBoQCtgy},
    {GXML_Item::kTypeId, kItem},
    {GXML_MarkupItem::kTypeId, kItem},
    {GXML_Remark::kTypeId, kWithId},
    {GXML_PerfDescr::kTypeId, kWithId},
    {GXML_LotGrp::kTypeId, kLotGrp},
    {GXML_TextComplement::kTypeId, kTextComplement},
    {GXML_RefBoQCtgy::kTypeId, kReference},
    {GXML_RefLotGrp::kTypeId, kReference},
    {GXML_RefBoQ::kTypeId, kReference},
    {GXML_RefItem::kTypeId, kReference},
};

// The rule of every class by its type id's slot; null for a class without required parts.
const std::array<const GXML_RequiredRule*, kTypeIdSlots>& RuleByTypeId() {
  static const auto table = [] {
    std::array<const GXML_RequiredRule*, kTypeIdSlots> t{};
    // The first row of a class wins, as a search of the rows would find it.
    for (auto row = std::rbegin(kRules); row != std::rend(kRules); ++row) t[row->typeId - kFirstTypeId] = &*row;
    return t;
  }();
  return table;
}

// An id outside the slots has no rule; the test keeps the lookup inside the table.
const GXML_RequiredRule* RuleOf(int typeId) {
  const int slot = typeId - kFirstTypeId;
  if (slot < 0 || slot >= kTypeIdSlots) return nullptr;
  return RuleByTypeId()[slot];
}

// What one walk of the checks reads once: the breakdown entries the ordinal number parts are
// measured against. The checks change no breakdown.
struct CheckWalk {
  // Set after the first item's lookup, whatever it found. If it is true while itemEntry is still
  // null, the breakdown has no entry of type Item and each item searches for itself.
  bool itemRead = false;
  GXML_Object* itemEntry = nullptr;  // an entry of type Item: the entry of every item and markup item
  // Tells "not looked up yet" from "there is none", so a document without an index entry is
  // searched once and not again for each item.
  bool indexRead = false;
  GXML_Object* indexEntry = nullptr;
};

// The breakdown entry of the node's ordinal number part; the walk, when given, keeps what serves
// every item.
GXML_Object* PartEntryOf(GXML_Object* node, CheckWalk* walk) {
  // Reuses a lookup only where the answer cannot differ between nodes. EntryForLevel gives an item
  // the first entry of type Item, without regard to depth, so one lookup serves them all.
  const int type = node->GetTypeId();
  // A category's entry depends on its depth, so it is looked up afresh each time, as is everything
  // when no walk is given.
  if (!walk || (type != GXML_Item::kTypeId && type != GXML_MarkupItem::kTypeId)) return node->FindBoQBkdn();
  if (walk->itemEntry) return walk->itemEntry;
  GXML_Object* entry = node->FindBoQBkdn();
  if (!walk->itemRead) {
    // Found at the item's own level only when it is of type Item; other entries depend on the
    // levels above the item.
    if (entry && GAEB_StrEqualNoCase(GXML_TextOf(entry->FindMember(GXML_NO_Type)), u"Item")) walk->itemEntry = entry;
    // Later items need not test the type again: had there been an entry of type Item, the first
    // item would have found it.
    walk->itemRead = true;
  }
  return entry;
}

// The index entry depends on the document alone, not on the node, so the walk can keep it for
// every node. The signature is the one CheckRNoIndexAgainst expects for its lookup.
GXML_Object* IndexEntryOf(GXML_Object* node, CheckWalk* walk) {
  if (!walk) return node->FindBoQBkdnIndex();
  if (!walk->indexRead) {
    walk->indexEntry = node->FindBoQBkdnIndex();
    walk->indexRead = true;
  }
  return walk->indexEntry;
}

int CheckRNoPartAgainst(GXML_Object* node, GXML_Object* entry, const char16_t* value);
int CheckRNoIndexAgainst(GXML_Object* node, const char16_t* attribute, const char16_t* value,
                         GXML_Object* (*entry)(GXML_Object*, CheckWalk*), CheckWalk* walk);

// The first child of the member of that name.
GXML_Object* FirstMember(GXML_Object* node, const char16_t* name) {
  // Null means either that no such child exists or that the class does not know the name. A name
  // misspelt in a step table would therefore be reported as missing on every node.
  const GXML_ClassInfo* info = node->Info();
  if (!info) return nullptr;
  for (const GXML_MemberInfo& m : info->members)
    if (GAEB_StrEqual(m.name, name)) return m.First(node);
  return nullptr;
}

// Whether the document's award is a bid: its "DP" reads "84".
bool DocumentIsBid(GXML_Object* node) {
  GXML_GAEB* root = node->GetXmlRoot();
  // A document without an award, such as an order, or without "DP" is no bid, so the members a bid
  // may omit are then required.
  if (!root || !root->Award() || !root->Award()->DP()) return false;
  return GAEB_StrEqualNoCase(root->Award()->DP()->GetText(), u"84");
}

// Carries out one row of a rule and returns its number of findings. Some kinds cast the node to a
// fixed class, so a step may only stand in the rule of a class that fits it.
int RunStep(const GXML_RequiredStep& step, int level, GXML_Object* node, CheckWalk* walk) {
  switch (step.kind) {
    case K::MemberAtLevel1:
      // At other levels the step counts as met; at level 1 it is an ordinary member step.
      if (level != 1) return 0;
      [[fallthrough]];
    case K::Member:
      if (FirstMember(node, step.name)) return 0;
      // The narrow text belongs to a temporary string, which lives until the call has returned.
      GXML_ReportMissingElement(node, GAEB_String(step.name).GetNarrow());
      return 1;
    case K::MemberUnlessBid:
      if (DocumentIsBid(node) || FirstMember(node, step.name)) return 0;
      GXML_ReportMissingElement(node, GAEB_String(step.name).GetNarrow());
      return 1;
    case K::Attribute:
      // An attribute with an empty value counts as missing.
      if (node->GetAttribute(step.name)[0]) return 0;
      GXML_ReportMissingAttribute(node, GAEB_String(step.name).GetNarrow());
      return 1;
    case K::AwardOrOrder: {
      // The cast holds because kGAEB is the only list with this step and belongs to GXML_GAEB
      // alone.
      auto* root = static_cast<GXML_GAEB*>(node);
      if (root->Award() || root->Order()) return 0;
      GXML_ReportMissingOneOf(node, "Award, Order");
      return 1;
    }
    case K::SingleBoQBody: {
      int findings = 0;
      // The first one is allowed, so the loop starts at its sibling. Three bodies give two
      // findings, each placed at the surplus body; none at all gives no finding here.
      GXML_Object* first = FirstMember(node, step.name);
      for (GXML_Object* extra = first ? first->NextSibling() : nullptr; extra;
           extra = extra->NextSibling()) {
        GXML_ReportDuplicate(node, extra);
        ++findings;
      }
      return findings;
    }
    // The same test as for a plain member, but with its own code and message.
    case K::Breakdown:
      if (FirstMember(node, step.name)) return 0;
      return Finding(node, GAEB_SEVERITY_ERROR, 29, GAEB_MSG_BKDN_REQUIRED, node->GetPathName());
    case K::CategoriesOrItems: {
      auto* body = static_cast<GXML_BoQBody*>(node);
      // Only both together are an error. Either one alone passes, and so does an empty body.
      if (!body->BoQCtgy() || !body->Itemlist()) return 0;
      return Finding(node, GAEB_SEVERITY_ERROR, 30, GAEB_MSG_CATEGORY_AND_ITEMLIST_NOT_ALLOWED, node->GetPathName());
    }
    case K::RNoPartValue: {
      const char16_t* value = node->GetAttribute(step.name);
      // The entry is searched for only when there is a value to measure.
      return value ? CheckRNoPartAgainst(node, PartEntryOf(node, walk), value) : 0;
    }
    case K::RNoIndexValue:
      // The lookup is passed as a function, so the breakdown is not searched for a value that
      // needs no comparison.
      return CheckRNoIndexAgainst(node, step.name, node->GetAttribute(step.name), IndexEntryOf, walk);
  }
  return 0;
}

// Plain ASCII letters and the underscore only; umlauts are not among them. It matters only where
// the entry's "Num" does not ask for digits.
bool IsPartLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// The form of one part of an ordinal number against its breakdown entry.
int CheckOrdinalPart(GXML_Object* node, GXML_Object* entry, const char16_t* value, int charIndex,
                     int lengthIndex) {
  // Fault 1 is a wrong character, anything else here a part that is too long. The two message
  // indexes let the same test speak of a part or of an index.
  const int fault = GXML_OrdinalPartFault(entry, value);
  if (fault == 0) return 0;
  const GAEB_String text(value);
  if (fault == 1) return Finding(node, GAEB_SEVERITY_ERROR, 33, charIndex, node->GetPathName(), text);
  // Read again for the message text only. The entry cannot be null at this point, as
  // GXML_OrdinalPartFault finds no fault without one.
  const int length = GAEB_TextToInt(GXML_TextOf(entry->FindMember(GXML_NO_Length)));
  return Finding(node, GAEB_SEVERITY_ERROR, 33, lengthIndex, node->GetPathName(), text, Number(length),
                 Number(static_cast<long long>(GAEB_WideLen(value))));
}

int CheckRNoPartAgainst(GXML_Object* node, GXML_Object* entry, const char16_t* value) {
  return CheckOrdinalPart(node, entry, value, GAEB_MSG_OZ_PART_INVALID_CHARACTERS, GAEB_MSG_OZ_PART_TOO_LONG);
}

int CheckRNoIndexAgainst(GXML_Object* node, const char16_t* attribute, const char16_t* value,
                         GXML_Object* (*entry)(GXML_Object*, CheckWalk*), CheckWalk* walk) {
  if (!value) return 0;
  // An empty value alone does not show whether the attribute was written, hence the question to
  // HasAttribute. Without an attribute name this test is skipped.
  if (!value[0] && attribute && node->HasAttribute(attribute))
    return Finding(node, GAEB_SEVERITY_ERROR, 33, GAEB_MSG_OZ_INDEX_EMPTY, node->GetPathName());
  // The first point at which the entry is needed and looked up.
  return CheckOrdinalPart(node, entry(node, walk), value, GAEB_MSG_OZ_INDEX_INVALID_CHARACTERS,
                          GAEB_MSG_OZ_INDEX_TOO_LONG);
}

// Checks the node itself and not its children. The walk may be null; the breakdown entries are
// then looked up for each call.
int CheckRequiredIn(int level, GXML_Object* node, CheckWalk* walk) {
  const GXML_RequiredRule* rule = RuleOf(node->GetTypeId());
  if (!rule) return 0;
  // A document root under another element name is no GAEB document.
  if (rule->typeId == GXML_GAEB::kTypeId && !GAEB_StrEqualNoCase(GAEB_NameOf(node), u"GAEB")) return 0;
  int findings = 0;
  // Steps run in table order, which is also the order of their messages.
  for (const GXML_RequiredStep& step : rule->steps) findings += RunStep(step, level, node, walk);
  return findings;
}

// Returns the findings of the node and everything below it. The level is a mode of the check and
// not a depth: children receive it unchanged.
int CheckTree(GXML_Object* node, int level, CheckWalk& walk) {
  using F = GXML_CheckFamily;
  const F family = GXML_CheckFamilyOf(node->GetTypeId());
  switch (family) {
    // Returns without looking at children, so nothing below such a node is checked either.
    case F::None:
      return 0;
    // This family and the next two are pure values: they return here without required parts or a
    // descent into children.
    case F::NormalizedOnly:
      return CheckNormalized(node, level);
    case F::IntegerOnly:
      return CheckInteger(node);
    case F::Decimal:
      return CheckDecimal(node);
    default:
      break;
  }
  // Comes before the children, so a node's missing parts are reported ahead of anything found
  // below it.
  int findings = CheckRequiredIn(level, node, &walk);
  // The depth of a tree is bounded where it is built (the reader's depth limit), so one frame
  // per level is safe.
  if (const GAEB_ChildArray* children = node->GetChildArray()) {
    // A child that GXML_AsXml does not recognise as an XML node is passed over.
    for (int i = 0; i < children->Count(); ++i)
      if (GXML_Object* child = GXML_AsXml(children->GetAt(i))) findings += CheckTree(child, level, walk);
  }
  // These families have both parts and a value; the value comes last, after the children. Element
  // falls to the default and adds nothing.
  switch (family) {
    case F::NormalizedString:
      return findings + CheckNormalized(node, level);
    case F::Date:
      return findings + CheckDateOrTime(node, true);
    case F::Time:
      return findings + CheckDateOrTime(node, false);
    case F::Integer:
      return findings + CheckInteger(node);
    default:
      return findings;
  }
}

}  // namespace

// Answers 0 for no fault, 1 for a character that is not allowed and 2 for too many characters.
// With "Length" 2 and "Num" "Yes", "01" gives 0, "1A" gives 1 and "012" gives 2. "1A3" gives 1,
// because characters are tested first. Without an entry there is nothing to measure against, so
// the answer is 0.
int GXML_OrdinalPartFault(GXML_Object* entry, const char16_t* value) {
  if (!entry || !value) return 0;
  const int length = GAEB_TextToInt(GXML_TextOf(entry->FindMember(GXML_NO_Length)));
  // Anything but "Yes", in either case, also admits letters and the underscore.
  const bool numeric = GAEB_StrEqualNoCase(GXML_TextOf(entry->FindMember(GXML_NO_Num)), u"Yes");
  for (const char16_t* p = value; *p; ++p) {
    // Digits are told by the low byte, as everywhere in the library.
    if (!(GAEB_IsDigit(*p) || (!numeric && IsPartLetter(*p)))) return 1;
  }
  return static_cast<long long>(GAEB_WideLen(value)) > length ? 2 : 0;
}

namespace {

// ---------------------------------------------------------------- bid output

void ReportMissingForBid(GXML_Object* node, const char16_t* owner, const char16_t* member) {
  // Calls GXML_ReportMessage directly rather than through Finding, so that the message carries the
  // missing member's name in place of the node's.
  GXML_ReportMessage(node->GetXmlRoot(), node, GAEB_SEVERITY_ERROR, 103, 0, 0, GAEB_String(member),
                     GAEB_MSG_MISSING_OBJECT, GAEB_String(owner), GAEB_String(member));
}

// Members a bid leaves out, by the parent's class: ranges of member numbers.
struct LeftOut {
  int parentTypeId;
  // Both ends belong to the range; a single member has the same number twice.
  int from, to;
};
// A class may have several rows, and members that fall between its ranges are written. For an item
// the ranges 195 to 208 and 210 to 213 skip "Qty" at 209 on purpose of LeftOutUnder, which decides
// it by "QtyTBD".
constexpr LeftOut kLeftOut[] = {
    {GXML_PrjInfo::kTypeId, GXML_NO_Descrip, GXML_NO_BidCommPerm},
    {GXML_PrjInfo::kTypeId, GXML_NO_AlterBidPerm, GXML_NO_UPFracDig},
    {GXML_AwardInfo::kTypeId, GXML_NO_Cat, GXML_NO_SpecialType},
    {GXML_AwardInfo::kTypeId, GXML_NO_OpenDate, GXML_NO_AcceptType},
    {GXML_AwardInfo::kTypeId, GXML_NO_WarrDur, GXML_NO_WarrantPcnt},
    {GXML_BoQInfo::kTypeId, GXML_NO_Date, GXML_NO_Date},
    {GXML_BoQInfo::kTypeId, GXML_NO_CONo, GXML_NO_CONo},
    {GXML_BoQInfo::kTypeId, GXML_NO_COStatus, GXML_NO_COStatus},
    {GXML_BoQInfo::kTypeId, GXML_NO_LblBoQ, GXML_NO_OutlCompl},
    {GXML_BoQInfo::kTypeId, GXML_NO_NoUPComps, GXML_NO_LblTime},
    {GXML_Description::kTypeId, GXML_NO_StLNo, GXML_NO_WICNo},
    {GXML_CompleteText::kTypeId, GXML_NO_ComplTSA, GXML_NO_ComplTSB},
    {GXML_PerfDescr::kTypeId, GXML_NO_CONo, GXML_NO_CONo},
    {GXML_PerfDescr::kTypeId, GXML_NO_PerfLbl, GXML_NO_PerfLbl},
    {GXML_PerfDescr::kTypeId, GXML_NO_AlterBidStatus, GXML_NO_AlterBidStatus},
    {GXML_BoQCtgy::kTypeId, GXML_NO_CONo, GXML_NO_CONo},
    {GXML_BoQCtgy::kTypeId, GXML_NO_COStatus, GXML_NO_COStatus},
    {GXML_BoQCtgy::kTypeId, GXML_NO_CPVCode, GXML_NO_CPVCode},
    {GXML_BoQCtgy::kTypeId, GXML_NO_LblTx, GXML_NO_NotApplBoQ},
    {GXML_BoQCtgy::kTypeId, GXML_NO_AlterBidStatus, GXML_NO_AlterBidStatus},
    {GXML_Item::kTypeId, GXML_NO_CONo, GXML_NO_CONo},
    {GXML_Item::kTypeId, GXML_NO_COStatus, GXML_NO_COStatus},
    {GXML_Item::kTypeId, GXML_NO_Accepted, GXML_NO_Accepted},
    {GXML_Item::kTypeId, GXML_NO_ALNGroupNo, GXML_NO_QtyTBD},
    {GXML_Item::kTypeId, GXML_NO_QtySplit, GXML_NO_QU},
    {GXML_Item::kTypeId, GXML_NO_UP110, GXML_NO_UP110},
    {GXML_Item::kTypeId, GXML_NO_UPFrom, GXML_NO_UPWgTo},
    {GXML_Item::kTypeId, GXML_NO_SumDescr, GXML_NO_SumDescr},
    {GXML_Item::kTypeId, GXML_NO_AlterBidStatus, GXML_NO_AlterBidStatus},
    {GXML_SubDescr::kTypeId, GXML_NO_UPBkdn, GXML_NO_UPBkdn},
    {GXML_SubDescr::kTypeId, GXML_NO_QtyTBD, GXML_NO_QtyTBD},
    {GXML_SubDescr::kTypeId, GXML_NO_QtySpec, GXML_NO_UPSpec},
    {GXML_MarkupItem::kTypeId, GXML_NO_CONo, GXML_NO_CONo},
    {GXML_MarkupItem::kTypeId, GXML_NO_COStatus, GXML_NO_COStatus},
    {GXML_MarkupItem::kTypeId, GXML_NO_Accepted, GXML_NO_Accepted},
    {GXML_MarkupItem::kTypeId, GXML_NO_ALNGroupNo, GXML_NO_ProvisAccpt},
    {GXML_MarkupItem::kTypeId, GXML_NO_NotAppl, GXML_NO_KeyIt},
    {GXML_MarkupItem::kTypeId, GXML_NO_RefDescr, GXML_NO_RefPerfNo},
    {GXML_MarkupItem::kTypeId, GXML_NO_MarkupType, GXML_NO_MarkupType},
    {GXML_MarkupItem::kTypeId, GXML_NO_AlterBidStatus, GXML_NO_AlterBidStatus},
    {GXML_TextComplement::kTypeId, GXML_NO_ComplCaption, GXML_NO_ComplCaption},
    {GXML_TextComplement::kTypeId, GXML_NO_ComplTail, GXML_NO_ComplTail},
};
// The ranges above stand for these numbers of the schema's member table.
static_assert(GXML_NO_Descrip == 14 && GXML_NO_BidCommPerm == 17 && GXML_NO_AlterBidPerm == 273 &&
              GXML_NO_UPFracDig == 274);
// A range silently takes in whatever lies between its ends, so a renumbered member would change
// what a bid contains. These asserts stop the build instead.
static_assert(GXML_NO_OpenDate == 33 && GXML_NO_AcceptType == 41 && GXML_NO_WarrDur == 43 &&
              GXML_NO_WarrantPcnt == 47);
static_assert(GXML_NO_LblBoQ == 147 && GXML_NO_OutlCompl == 149 && GXML_NO_NoUPComps == 151 &&
              GXML_NO_LblTime == 158);
static_assert(GXML_NO_LblTx == 190 && GXML_NO_NotApplBoQ == 194);
// "Qty" is listed although no range names it: it has to stay just between "QtyTBD" and "QtySplit".
static_assert(GXML_NO_ALNGroupNo == 195 && GXML_NO_QtyTBD == 208 && GXML_NO_Qty == 209 &&
              GXML_NO_QtySplit == 210 && GXML_NO_QU == 213 && GXML_NO_UPFrom == 222 &&
              GXML_NO_UPWgTo == 227);
static_assert(GXML_NO_ProvisAccpt == 198 && GXML_NO_NotAppl == 200 && GXML_NO_KeyIt == 202 &&
              GXML_NO_RefDescr == 205 && GXML_NO_RefPerfNo == 207);
static_assert(GXML_NO_QtySpec == 237 && GXML_NO_UPSpec == 238);

// A member that is present but has no text counts as having no value.
bool HasValue(GXML_Object* parent, int number) {
  GXML_Object* child = parent->FindMember(number);
  return child && child->HasText();
}

bool LeftOutUnder(GXML_Object* parent, int parentType, GXML_Object* node) {
  const int number = node->GetMemberNumber();
  // Without a parent or a member number no rule can apply, so the node is kept.
  if (!parent || number == 0) return false;
  // The total after discount is left out unless a discount is given, as a percentage or as an
  // amount. This case and the next return before the table is asked.
  if (parentType == GXML_Totals::kTypeId && number == GXML_NO_TotAfterDisc)
    return !HasValue(parent, GXML_NO_DiscountPcnt) && !HasValue(parent, GXML_NO_DiscountAmt);
  if (parentType == GXML_Item::kTypeId && number == GXML_NO_Qty) {
    GXML_Object* tbd = parent->FindMember(GXML_NO_QtyTBD);
    // The quantity is left out unless "QtyTBD" reads "Yes"; a missing "QtyTBD" means left out.
    return !(tbd && GAEB_StrEqualNoCase(tbd->GetText(), u"Yes"));
  }
  for (const LeftOut& row : kLeftOut)
    if (row.parentTypeId == parentType && number >= row.from && number <= row.to) return true;
  return false;
}

bool OneOf(int type, std::initializer_list<int> types) {
  for (int t : types)
    if (t == type) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- namespace text

GAEB_String GXML_DocumentNamespaceText(GXML_Object* node, const char16_t* neither) {
  // The award is asked first and decides if both are there. A document with neither, or a null
  // node, gets the caller's text, and an empty text if that is null.
  GXML_GAEB* root = node ? node->GetXmlRoot() : nullptr;
  if (root && root->Award()) return GAEB_String(GXML_NAMESPACE_30);
  if (root && root->Order()) return GAEB_String(GXML_NAMESPACE_31);
  return GAEB_String(neither ? neither : u"");
}

// An empty result means there is nothing to object to: no namespace declared, or one of the two
// known ones. Otherwise the result is never empty: the version from the namespace, else the one in
// "GAEBInfo", else the namespace itself.
std::u16string GXML_UnreadableVersion(GXML_Object* root) {
  const char16_t* declared = root ? root->GetAttribute(u"xmlns") : nullptr;
  if (!declared || !*declared) return {};
  const std::u16string_view name(declared);
  if (name == GXML_NAMESPACE_30 || name == GXML_NAMESPACE_31) return {};
  // From 3.2 on the namespace ends in the version: ".../GAEB_DA_XML/DA86/3.2".
  const std::size_t slash = name.find_last_of(u'/');
  const std::u16string_view last = slash == std::u16string_view::npos ? name : name.substr(slash + 1);
  // Accepts digits around exactly one dot, eight characters at most: "3.2" passes, while ".2",
  // "3." and "32" fail at the first test.
  const auto isVersion = [](std::u16string_view text) {
    const std::size_t dot = text.find(u'.');
    if (dot == 0 || dot == std::u16string_view::npos || dot + 1 == text.size()) return false;
    // Only the first dot is exempt, so "3.2.1" fails at its second.
    for (std::size_t i = 0; i < text.size(); ++i)
      if (i != dot && (text[i] < u'0' || text[i] > u'9')) return false;
    return text.size() <= 8;
  };
  // Both conditions are needed: a foreign namespace may also end in something like "1.0".
  if (name.starts_with(u"http://www.gaeb.de/GAEB_DA_XML/") && isVersion(last)) return std::u16string(last);
  GXML_Object* info = root->FindChild(u"GAEBInfo", 0);
  const char16_t* version = info ? info->GetChildText(u"Version", 0) : nullptr;
  if (version && *version) {
    std::u16string text(version);
    // A text of blanks alone is emptied here, since the search returns npos and erase takes
    // everything. In the next line npos + 1 is 0, which is harmless on the empty text.
    text.erase(0, text.find_first_not_of(u" \t\r\n"));
    text.erase(text.find_last_not_of(u" \t\r\n") + 1);
    if (isVersion(text)) return text;
  }
  // No version could be read, so the caller gets the full name to show.
  return std::u16string(name);
}

// ---------------------------------------------------------------- reporting

int GXML_Object::ReportError(int code, int line, int column, int index, const GAEB_String& a1,
                             const GAEB_String& a2, const GAEB_String& a3, const GAEB_String& a4) {
  // Unlike Finding, it passes on the caller's own line and column.
  return Report(this, GAEB_SEVERITY_ERROR, code, line, column, index, a1, a2, a3, a4);
}

int GXML_Object::ReportHint(int code, int line, int column, int index, const GAEB_String& a1,
                            const GAEB_String& a2, const GAEB_String& a3, const GAEB_String& a4) {
  return Report(this, GAEB_SEVERITY_HINT, code, line, column, index, a1, a2, a3, a4);
}

int GXML_ReportWarning(GXML_Object* node, int code, int line, int column, int index,
                       const GAEB_String& a1, const GAEB_String& a2, const GAEB_String& a3,
                       const GAEB_String& a4) {
  return Report(node, GAEB_SEVERITY_WARNING, code, line, column, index, a1, a2, a3, a4);
}

void GXML_ReportMissingElement(GXML_Object* node, const char* name) {
  // A null node is ignored. The path tells where the element is missing, since the element itself
  // has no position.
  if (node) Finding(node, GAEB_SEVERITY_ERROR, 31, GAEB_MSG_MISSING_ELEMENT, node->GetPathName(), GAEB_String(name));
}

void GXML_ReportMissingOneOf(GXML_Object* node, const char* names) {
  if (node) Finding(node, GAEB_SEVERITY_ERROR, 31, GAEB_MSG_MISSING_ONE_OF_ELEMENTS, node->GetPathName(), GAEB_String(names));
}

void GXML_ReportMissingAttribute(GXML_Object* node, const char* name) {
  if (node) Finding(node, GAEB_SEVERITY_ERROR, 28, GAEB_MSG_MISSING_ATTRIBUTE, node->GetPathName(), GAEB_String(name));
}

void GXML_ReportDuplicate(GXML_Object* parent, GXML_Object* child) {
  if (!parent || !child) return;
  // Placed at the surplus child, so that the message leads to the one too many, while the path
  // given is the parent's.
  Finding(child, GAEB_SEVERITY_ERROR, 34, GAEB_MSG_ELEMENT_ONLY_ONCE, GAEB_String(GAEB_NameOf(child)), parent->GetPathName());
}

// ---------------------------------------------------------------- checks

GXML_CheckFamily GXML_CheckFamilyOf(int typeId) {
  // An id outside the table reads as None, which makes CheckTree skip the node and all below it.
  const int slot = typeId - kFirstTypeId;
  if (slot < 0 || slot >= kTypeIdSlots) return GXML_CheckFamily::None;
  return FamilyByTypeId()[slot];
}

int GXML_Object::Check(int level) {
  // A fresh walk for each call, so kept entries do not outlive it and a breakdown changed between
  // two calls is read anew.
  CheckWalk walk;
  return CheckTree(this, level, walk);
}

int GXML_CheckAllowedValues(GXML_Object* node, int level) {
  const GXML_AllowedValueList* list = GXML_FindAllowedValues(node);
  // A list marked checkMode1 applies at level 1 only; a node without a list accepts any text.
  if (!list || (list->checkMode1 && level != 1)) return 0;
  const char16_t* text = node->GetText();
  if (GXML_IsAllowedValue(*list, text)) return 0;
  // The message's last argument completes "Nur die Werte %s sind erlaubt.".
  std::u16string allowed;
  // The separator goes before every value but the first, so two values A and B read "A, B".
  for (const char16_t* value : list->values) {
    if (!allowed.empty()) allowed += u", ";
    allowed += value;
  }
  return Finding(node, GAEB_SEVERITY_WARNING, 32, GAEB_MSG_VALUE_NOT_ALLOWED, node->GetPathName(), GAEB_String(text),
                 GAEB_String(allowed.c_str()));
}

// Checks this one node without its children, and without a walk to keep breakdown entries.
int GXML_CheckRequired(int level, GXML_Object* node) { return node ? CheckRequiredIn(level, node, nullptr) : 0; }

int GXML_CheckRNoPart(GXML_Object* node, const char16_t*, const char16_t* value) {
  if (!node || !value) return 0;
  // The same test as the RNoPartValue step, with the entry searched for on every call.
  return CheckRNoPartAgainst(node, node->FindBoQBkdn(), value);
}

int GXML_CheckRNoIndex(GXML_Object* node, const char16_t* attribute, const char16_t* value) {
  // A null value is left to CheckRNoIndexAgainst, which finds nothing in it.
  if (!node) return 0;
  return CheckRNoIndexAgainst(node, attribute, value, IndexEntryOf, nullptr);
}

std::span<const GXML_RequiredRule> GXML_RequiredRules() { return kRules; }

// ---------------------------------------------------------------- bid output

int GXML_BidOutputRule(GXML_Object* node, int version) {
  // Answers 0 to write the node, 1 to leave it out, and 2 if it is written although a part the bid
  // needs is missing. A null node is left out.
  if (!node) return 1;
  GXML_Object* parent = GXML_AsXml(node->GetParentPointer());
  // A node without a parent is treated as if it stood under the root element, which matters for
  // "AddText" below.
  const int parentType = parent ? parent->GetTypeId() : GXML_GAEB::kTypeId;
  // A part a bid needs: reported when it is missing, and the node is written all the same.
  auto needs = [node](GXML_Object* member, const char16_t* owner, const char16_t* name) {
    // True means missing and already reported, so the cases below can return 2 straight away.
    if (member) return false;
    ReportMissingForBid(node, owner, name);
    return true;
  };
  switch (node->GetTypeId()) {
    case GXML_Award::kTypeId:
      if (needs(static_cast<GXML_Award*>(node)->CTR(), u"Award", u"CTR")) return 2;
      break;
    case GXML_BoQInfo::kTypeId:
      if (needs(static_cast<GXML_BoQInfo*>(node)->Totals(), u"BoQInfo", u"Totals")) return 2;
      break;
    case GXML_BoQCtgy::kTypeId:
      if (needs(static_cast<GXML_BoQCtgy*>(node)->Totals(), u"BoQCtgy", u"Totals")) return 2;
      break;
    case GXML_MarkupItem::kTypeId:
      if (needs(static_cast<GXML_MarkupItem*>(node)->ITMarkup(), u"MarkupItem", u"ITMarkup"))
        return 2;
      break;
    case GXML_WgChange::kTypeId:
      if (needs(static_cast<GXML_WgChange*>(node)->WgChangeRate(), u"WgChange", u"WgChangeRate"))
        return 2;
      break;
    case GXML_BoQBkdn::kTypeId: {
      GXML_Object* num = static_cast<GXML_BoQBkdn*>(node)->Num();
      // A "Num" without text is reported like a missing one. The answer is still the one from the
      // end of the function and not 2.
      if (!num || !num->HasText()) ReportMissingForBid(node, u"BoQBkdn", u"Num");
      break;
    }
    case GXML_COInfo::kTypeId:
    case GXML_MaintInfo::kTypeId:
    case GXML_MastAgrInfo::kTypeId:
      // Only the parent decides: under another parent the node goes on to the table of left-out
      // members. The cases below that test the parent work the same way.
      if (parentType == GXML_AwardInfo::kTypeId) return 1;
      break;
    case GXML_AddText::kTypeId:
      if (OneOf(parentType, {GXML_Award::kTypeId, GXML_GAEB::kTypeId, GXML_PrjInfo::kTypeId}))
        return 1;
      break;
    case GXML_OWN::kTypeId:
    case GXML_Requester::kTypeId:
    case GXML_CnstSite::kTypeId:
    case GXML_NotifSite::kTypeId:
      if (parentType == GXML_Award::kTypeId) return 1;
      break;
    case GXML_CtlgAssign::kTypeId:
      if (OneOf(parentType, {GXML_BoQCtgy::kTypeId, GXML_BoQInfo::kTypeId, GXML_Item::kTypeId,
                             GXML_MarkupItem::kTypeId}))
        return 1;
      break;
    case GXML_MarkupSubQty::kTypeId:
      if (parentType == GXML_MarkupItem::kTypeId) return 1;
      break;
    case GXML_Remark::kTypeId:
      // The only rule that depends on the version: with any other version the remark is kept.
      if (version == 30 && OneOf(parentType, {GXML_BoQBody::kTypeId, GXML_Itemlist::kTypeId}))
        return 1;
      break;
    case GXML_Description::kTypeId:
      // A description is worth writing only for the bidder's text complements it contains; without
      // one the whole branch is dropped.
      if (!node->HasBidderTextComplement()) return 1;
      break;
    case GXML_TextComplement::kTypeId:
      // The owner's complements are dropped and other kinds kept, so a description that stays does
      // not bring them along.
      if (GAEB_StrEqualNoCase(node->GetAttribute(u"Kind"), u"Owner")) return 1;
      break;
    case GXML_FText::kTypeId:
      if (OneOf(parentType, {GXML_BoQText::kTypeId, GXML_PrjInfo::kTypeId})) return 1;
      break;
    case GXML_OutlineText::kTypeId:
      if (OneOf(parentType, {GXML_CompleteText::kTypeId, GXML_Description::kTypeId})) return 1;
      break;
    case GXML_STLBBau::kTypeId:
      if (parentType == GXML_Description::kTypeId) return 1;
      break;
    case GXML_Ctlg::kTypeId:
      if (parentType == GXML_BoQInfo::kTypeId) return 1;
      break;
    default:
      break;
  }
  // Reached by nodes the switch neither left out nor answered with 2, so a class with a case of
  // its own is still subject to the member ranges of its parent.
  return LeftOutUnder(parent, parentType, node) ? 1 : 0;
}
