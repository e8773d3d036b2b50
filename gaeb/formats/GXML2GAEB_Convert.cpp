// The converter's frame: entry, walk, dispatch, member rules, shared keyword tables, the
// document header, additional texts, catalogue assignments and pairs.
#include "gaeb/formats/GXML2GAEB_Converter.h"

#include <algorithm>
#include <cstdio>

#include "gaeb/formats/GXML2GAEB_Rows.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_Error.h"

// ---------------------------------------------------------------- keyword tables

namespace GXML2GAEB_Tables {
namespace {
// Each row holds the XML keyword, the GAEB text and a number. Only "Yes" is listed here, so a
// table rule finds no keyword in a "No" and leaves the field as it was.
constexpr GXML2GAEB_Keyword kYesFlagRows[] = {{u"Yes", u"J", 0}};
constexpr GXML2GAEB_Keyword kAcceptanceRows[] = {{u"AltAccept", u"B", 0}, {u"BasReject", u"Z", 0}};
constexpr GXML2GAEB_Keyword kProvisionalRows[] = {{u"WithoutTotal", u"E", 0},
                                                  {u"WithTotal", u"M", 0}};
constexpr GXML2GAEB_Keyword kChangeOrderStatusRows[] = {
    {u"Recog", u"1", 0},   {u"Filed", u"2", 0},     {u"Offered", u"3", 0},
    {u"Withdrawn", u"4", 0}, {u"Rejected", u"5", 0}, {u"ObjToRecj", u"6", 0},
    {u"FormAckn", u"7", 0}, {u"Approved", u"8", 0}};
// These rows are meant for MapKeywordToInt: the text column is empty, so MapKeyword would turn
// "OutTxt" into an empty text where the integer lookup gives 2.
constexpr GXML2GAEB_Keyword kOutlineCompletenessRows[] = {
    {u"AllTxt", u"", 1}, {u"OutTxt", u"", 2}, {u"DetailTxt", u"", 3}};
constexpr GXML2GAEB_Keyword kBreakdownTypeRows[] = {{u"BoQLevel", u"LVStufe", 0},
                                                    {u"Item", u"Position", 0},
                                                    {u"Index", u"Index", 0},
                                                    {u"Lot", u"Los", 0}};
constexpr GXML2GAEB_Keyword kReferenceKindRows[] = {{u"Ref", u"B", 0}, {u"Rep", u"W", 0}};
// Number-only rows again: "approx" yields 3 through an IntTable rule, while the text column
// carries nothing.
constexpr GXML2GAEB_Keyword kPriceInformationRows[] = {
    {u"scope", u"", 1}, {u"to", u"", 2}, {u"approx", u"", 3}, {u"lump", u"", 4}};
constexpr GXML2GAEB_Keyword kMarkupTypeRows[] = {
    {u"ListInSubQty", u"P", 0}, {u"IdentAsMark", u"Z", 0}, {u"AllInCat", u"A", 0}};
constexpr GXML2GAEB_Keyword kAwardKindRows[] = {
    {u"OpenProc", u"1", 0},  {u"ClosedProc", u"2", 0}, {u"NegProc", u"3", 0},
    {u"OpenCall", u"4", 0},  {u"SelectCall", u"5", 0}, {u"NegCont", u"6", 0},
    {u"IntNATO", u"7", 0}};
constexpr GXML2GAEB_Keyword kWarrantyUnitRows[] = {{u"Years", u"Jahre", 0},
                                                   {u"Months", u"Monate", 0}};
constexpr GXML2GAEB_Keyword kInquiryKindRows[] = {{u"project-inquires", u"P", 0},
                                                  {u"immediate needs", u"S", 0},
                                                  {u"exhibition", u"A", 0}};
constexpr GXML2GAEB_Keyword kDateKindRows[] = {{u"fixed", u"FIX", 0}};
constexpr GXML2GAEB_Keyword kItemCharacterRows[] = {
    {u"normal", u"N", 0}, {u"alternate", u"A", 0}, {u"provis", u"M", 0}};
constexpr GXML2GAEB_Keyword kDeliveryCharacterRows[] = {{u"no supply", u"X", 0},
                                                        {u"addition", u"Z", 0},
                                                        {u"change", u"G", 0},
                                                        {u"alternate", u"A", 0}};
// Unlike the yes flag, this table also lists "No", so an explicit no is stored as "N" instead of
// being passed over.
constexpr GXML2GAEB_Keyword kYesNoRows[] = {{u"Yes", u"J", 0}, {u"No", u"N", 0}};
}  // namespace

const GXML2GAEB_Table kYesFlag(kYesFlagRows);
const GXML2GAEB_Table kAcceptance(kAcceptanceRows);
const GXML2GAEB_Table kProvisional(kProvisionalRows);
const GXML2GAEB_Table kChangeOrderStatus(kChangeOrderStatusRows);
const GXML2GAEB_Table kOutlineCompleteness(kOutlineCompletenessRows);
const GXML2GAEB_Table kBreakdownType(kBreakdownTypeRows);
const GXML2GAEB_Table kReferenceKind(kReferenceKindRows);
const GXML2GAEB_Table kPriceInformation(kPriceInformationRows);
const GXML2GAEB_Table kMarkupType(kMarkupTypeRows);
const GXML2GAEB_Table kAwardKind(kAwardKindRows);
const GXML2GAEB_Table kWarrantyUnit(kWarrantyUnitRows);
const GXML2GAEB_Table kInquiryKind(kInquiryKindRows);
const GXML2GAEB_Table kDateKind(kDateKindRows);
const GXML2GAEB_Table kItemCharacter(kItemCharacterRows);
const GXML2GAEB_Table kDeliveryCharacter(kDeliveryCharacterRows);
const GXML2GAEB_Table kYesNo(kYesNoRows);

// Gives every table of this namespace with a readable name. The list is kept by hand: a table
// added above has to be entered here too, or a walk over the result misses it.
std::span<const Named> All() {
  // Static because the returned span only points at the array, which must outlive the call.
  static const Named all[] = {
      {"yes flag", kYesFlag},
      {"acceptance", kAcceptance},
      {"provisional", kProvisional},
      {"change-order status", kChangeOrderStatus},
      {"outline completeness", kOutlineCompleteness},
      {"breakdown type", kBreakdownType},
      {"reference kind", kReferenceKind},
      {"price information", kPriceInformation},
      {"markup type", kMarkupType},
      {"award kind", kAwardKind},
      {"warranty unit", kWarrantyUnit},
      {"inquiry kind", kInquiryKind},
      {"date kind", kDateKind},
      {"item character", kItemCharacter},
      {"delivery character", kDeliveryCharacter},
      {"yes/no", kYesNo},
  };
  return all;
}
}  // namespace GXML2GAEB_Tables

// ---------------------------------------------------------------- helpers

namespace {

// Turns a missing name into an empty text, because KeyName appends the result to a std::u16string,
// which must not be given a null pointer.
const char16_t* NameOf(const GAEB_ObjectBase* node) {
  return node->GetNamePointer() ? node->GetNamePointer() : u"";
}

// Checks the node's kind before the static_cast, so callers get null both for a null slot and for
// a child that is no XML node.
GXML_Object* AsXml(GAEB_ObjectBase* node) {
  return node && node->IsXmlNode() ? static_cast<GXML_Object*>(node) : nullptr;
}

int ChildCount(const GAEB_ObjectBase* node) {
  const GAEB_ChildArray* array = node->GetChildArray();
  return array ? array->Count() : 0;
}

// The index must be below ChildCount(node): the child array is used without a null test, and a
// node without children may have none. The result can still be null, so callers test it.
GXML_Object* ChildAt(const GAEB_ObjectBase* node, int i) {
  return AsXml(node->GetChildArray()->GetAt(i));
}

// The member text as the rules read it: empty when the member is absent.
const char16_t* TextOf(GXML_Object* member) { return member ? member->GetText() : u""; }

bool NotEmpty(GXML_Object* member) { return member && member->HasText(); }

}  // namespace

// Reads up to three integers divided by `separator` and returns how many it got. Entries not
// reached keep the caller's values, which is why the callers start from zeros. "2009-02-16" with
// '-' gives 2009, 2, 16 and returns 3; "2009-02" returns 2 and leaves the third alone.
int GXML2GAEB_ReadNumbers(const char16_t* text, char16_t separator, int (&numbers)[3]) {
  int read = 0;
  const char16_t* p = text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      // Blanks are skipped only before a number, not before the separator: "08: 30" yields both
      // numbers, but "08 :30" ends after the 8.
      if (*p != separator) break;
      ++p;
    }
    while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
    bool negative = false;
    // The sign is consumed whether it is plus or minus; only a minus sets the flag. With '-' as
    // separator the first dash divides and a second one is a sign, so "2009--2" reads 2009 and -2.
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    if (*p < u'0' || *p > u'9') break;
    long long value = 0;
    // Clamping after every digit keeps the value within int and the next multiplication far inside
    // long long, however many digits follow: "99999999999" ends as 2147483647.
    for (; *p >= u'0' && *p <= u'9'; ++p) value = std::min(value * 10 + (*p - u'0'), 2147483647LL);
    numbers[i] = static_cast<int>(negative ? -value : value);
    ++read;
  }
  return read;
}

namespace {

// The key of the id index: the id with ASCII letters folded, as FindById compares.
std::u16string FoldId(const char16_t* id) {
  std::u16string key(id);
  // Only A to Z are folded, so ids that differ in the case of an umlaut remain different keys.
  for (char16_t& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  return key;
}

// Name of a key element or object: prefix + element name + ";" name "=" value per attribute.
GAEB_String KeyName(const char16_t* prefix, const char16_t* name, GXML_Object* attributes) {
  std::u16string out(prefix);
  out += name;
  if (attributes) {
    // Attributes go into the name itself, in stored order: prefix "_GAEBXML_", name "Total" and an
    // attribute Cur with value EUR give "_GAEBXML_Total;Cur=EUR". With null `attributes` the name
    // ends after the element name.
    for (int i = 0; i < attributes->GetAttributeCount(); ++i) {
      out += u';';
      out += attributes->GetAttributeName(i);
      out += u'=';
      out += attributes->GetAttributeValue(i);
    }
  }
  return GAEB_String(out.c_str());
}

// Builds "_" + namespace prefix + "_" + element name, then the node's own attributes: an element
// Extra with prefix x becomes "_x_Extra".
GAEB_String ForeignName(GXML_Object* node) {
  GAEB_String prefix;
  node->GetNamespacePrefix(prefix);
  std::u16string head(u"_");
  head += prefix.GetWide();
  head += u'_';
  return KeyName(head.c_str(), NameOf(node), node);
}

// One row of the dispatch table.
struct Dispatch {
  // The XML class number that FindDispatch compares with GetTypeId().
  int typeId;
  // Makes the new GAEB child under the given parent; the callers skip the conversion when it
  // returns null.
  GAEB_Object* (*create)(GAEB_Object* parent);
  // The converter method that fills the object made by `create`. It casts its target to a concrete
  // class without a check, so the two columns of a row must belong together.
  GXML2GAEB_Special convert;
};

// The macro pastes the GAEB name onto "Add", so each name used below needs such a method on
// GAEB_Object. The unary plus turns the captureless lambda into a plain function pointer.
#define X2G_DISPATCH(TypeId, Gaeb, Converter)                                          \
  {TypeId, +[](GAEB_Object* parent) -> GAEB_Object* { return parent->Add##Gaeb(); }, \
   &GXML2GAEB_Converter::Converter}

// Types may share a converter and differ only in the object made: 20026, 20029 and 20030 all run
// ConvertSite. A type without a row is not converted, neither by ConvertEach nor by
// ConvertElement.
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

const Dispatch* FindDispatch(int typeId) {
  for (const Dispatch& d : kDispatch)
    if (d.typeId == typeId) return &d;
  return nullptr;
}

// Stores a text in a field whatever its type.
void StoreText(GAEB_NumAlphanum* field, const char16_t* text) { field->SetText(text); }

void StoreInt(GAEB_NumAlphanum* field, int value) {
  // A field that refuses the integer gets its decimal text instead, so the value is stored in
  // either case.
  if (field->SetInt(value)) return;
  GAEB_String text;
  text.Format("%d", value);
  field->SetText(text.GetWide());
}

}  // namespace

// ---------------------------------------------------------------- entry

bool GXML2GAEB_Convert(GAEB_GAEB_Root& target, GXML_GAEB& source) {
  GXML2GAEB_Converter converter(source, source.progress);
  // The categories are counted before the conversion because ReportProgress needs the total to
  // work out a percentage.
  converter.CountCategories(&source);
  converter.ConvertRoot(source, target);
  // Both models let go of the progress object once the walk is over, so neither holds the pointer
  // after this call.
  target.SetProgress(nullptr);
  source.progress = nullptr;
  return !converter.ErrorFlag();
}

GXML2GAEB_Converter::GXML2GAEB_Converter(GXML_GAEB& source, GAEB_Progress* progress)
    : m_source(source), m_progress(progress) {
  // Stays empty when the header or its version is missing; the text kit is opened with the empty
  // version then.
  const char16_t* version = u"";
  if (GXML_Object* info = source.FindMember(GXML_NO_GAEBInfo))
    if (GXML_Object* v = info->FindMember(GXML_NO_Version)) version = v->GetText();
  // May be null. ConvertAddText then falls back to plain text, and HasTextConverter tells other
  // callers.
  m_textConverter = GXML2GAEB_OpenTextKit(source, version);
  const GAEB_Options& options = source.GetOptions();
  // A font size of exactly 0 means that none was set, and the kit keeps its own defaults, font
  // name included.
  if (m_textConverter && options.converterFontSize != 0.0f)
    m_textConverter->SetDefaults(options.converterFontName, options.converterFontSize);
}

GXML2GAEB_Converter::~GXML2GAEB_Converter() = default;

bool GXML2GAEB_Converter::HasTextConverter() const { return m_textConverter != nullptr; }

void GXML2GAEB_Converter::CountCategories(GXML_Object* node) {
  // Depth first with an explicit stack: the count does not depend on the order.
  std::vector<GXML_Object*> stack{node};
  while (!stack.empty()) {
    GXML_Object* current = stack.back();
    stack.pop_back();
    // A node without extension record already reads 0; making one per node would cost a heap
    // block for every node of the document.
    if (current->GetTag() != 0) current->SetTag(0);
    if (current->GetTypeId() == GXML_BoQCtgy::kTypeId) ++m_categoryTotal;
    // Only compound children go on the stack, so a leaf is neither counted nor has its tag looked
    // at.
    for (int i = 0; i < ChildCount(current); ++i)
      if (GXML_Object* child = ChildAt(current, i); child && child->IsCompound())
        stack.push_back(child);
  }
}

void GXML2GAEB_Converter::ConvertRoot(GXML_GAEB& source, GAEB_GAEB_Root& target) {
  // The target receives these members in this fixed order, whatever their order in the source.
  // Elements of foreign namespaces follow after all of them.
  for (int member : {GXML_NO_GAEBInfo, GXML_NO_PrjInfo, GXML_NO_Award, GXML_NO_Order,
                     GXML_NO_AddText})
    ConvertEach(&source, member, &target);
  ConvertForeignChildren(&source, &target, false);
  // Messages are copied, not moved: the source keeps its list, and each copy is tied to the target
  // root.
  for (GAEB_Error* record = source.GetMessages(); record; record = record->next)
    target.AppendMessage(new GAEB_Error(*record, &target, &target));
}

// Carries elements of other namespaces over as unknown objects and elements. `insideForeign` tells
// whether `node` is itself such an element: outside, ordinary children are left to the caller's
// rows; inside, no rows exist for them, so they go through the dispatch table here.
void GXML2GAEB_Converter::ConvertForeignChildren(GXML_Object* node, GAEB_Object* target,
                                                 bool insideForeign) {
  for (int i = 0; i < ChildCount(node); ++i) {
    GXML_Object* child = ChildAt(node, i);
    if (!child) continue;
    if (GXML_NamespaceKind(child) != 0) {
      const GAEB_String name = ForeignName(child);
      // A foreign element with children becomes an object and is walked recursively; one without
      // becomes a single element holding its text.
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
  // A type without a row makes no object of its own, but foreign elements directly below it are
  // still saved, attached to `target`. Its ordinary children are passed over because the flag is
  // false.
  if (!dispatch) {
    ConvertForeignChildren(node, target, false);
    return;
  }
  if (GAEB_Object* object = dispatch->create(target)) (this->*dispatch->convert)(node, object);
}

void GXML2GAEB_Converter::ConvertEach(GXML_Object* element, int member, GAEB_Object* target) {
  for (GXML_Object* child = element->FindMember(member); child; child = child->NextSibling()) {
    const Dispatch* dispatch = FindDispatch(child->GetTypeId());
    // The row is chosen by the child's type id, not by `member`. In contrast to ConvertElement, a
    // child without a row is dropped together with its foreign children.
    if (!dispatch) continue;
    if (GAEB_Object* object = dispatch->create(target)) (this->*dispatch->convert)(child, object);
  }
}

void GXML2GAEB_Converter::ApplyRows(GXML_Object* element, GAEB_Object* target,
                                    std::span<const GXML2GAEB_Row> rows) {
  using R = GXML2GAEB_Rule;
  // Rows run in table order. Special and Each come first because they search for their members
  // themselves; the other rules share the lookup below.
  for (const GXML2GAEB_Row& row : rows) {
    if (row.rule == R::Special) {
      (this->*row.special)(element, target);
      continue;
    }
    if (row.rule == R::Each) {
      ConvertEach(element, row.member, target);
      continue;
    }
    GXML_Object* member = element->FindMember(row.member);
    // An absent member leaves the field untouched, so a value set before the rows ran stays in
    // place.
    if (!member) continue;
    // Null for rows without a field accessor, such as Key rows. Every rule that stores something
    // uses the pointer untested, so its row must name a field.
    GAEB_NumAlphanum* field = row.field ? row.field(target) : nullptr;
    switch (row.rule) {
      case R::Text:
        if (NotEmpty(member)) StoreText(field, member->GetText());
        break;
      case R::PlainText: {
        GAEB_String text = member->GetPlainText(3);
        // Emptiness is judged by the extracted plain text, not by HasText as in the other rules.
        if (text.GetLength() > 0) StoreText(field, text.GetWide());
        break;
      }
      case R::Integer:
        if (NotEmpty(member)) StoreInt(field, GAEB_StringToInt(member->GetTextObject()));
        break;
      case R::Decimal:
        if (NotEmpty(member)) field->SetDouble(GAEB_ToDouble(member->GetText()));
        break;
      case R::Date:
        // "2009-02-16" is stored as "16.02.2009".
        if (NotEmpty(member)) StoreText(field, XmlDateToGaeb(member->GetText()).GetWide());
        break;
      case R::Time:
        if (NotEmpty(member)) StoreText(field, XmlTimeToGaeb(member->GetText()).GetWide());
        break;
      case R::Table:
        // The IsKeyword test is needed because MapKeyword returns an unknown text unchanged;
        // without it, a word outside the table would land in the field.
        if (NotEmpty(member) && IsKeyword(member->GetText(), row.table))
          StoreText(field, MapKeyword(member->GetText(), row.table).GetWide());
        break;
      case R::IntTable:
        // Here the same test keeps the -1 that MapKeywordToInt returns for an unknown word out of
        // the field.
        if (NotEmpty(member) && IsKeyword(member->GetText(), row.table))
          StoreInt(field, MapKeywordToInt(member->GetText(), row.table));
        break;
      case R::Key:
        AddKeyOfMember(member, target);
        break;
      case R::RefOz:
        // No emptiness test here: a reference that leads to no node writes an empty text into the
        // field.
        StoreText(field, OzOfReference(member->GetAttribute(u"IDRef")).GetWide());
        break;
      case R::Each:
      case R::Special:
        break;
    }
  }
}

// ---------------------------------------------------------------- rules

GAEB_String GXML2GAEB_Converter::MapKeyword(const char16_t* text, GXML2GAEB_Table table) {
  // The comparison ignores case and the first match wins. A text outside the table comes back as
  // it is, so callers who must tell the two apart ask IsKeyword first.
  for (const GXML2GAEB_Keyword& k : table)
    if (GAEB_StrEqualNoCase(k.xml, text)) return GAEB_String(k.text);
  return GAEB_String(text);
}

bool GXML2GAEB_Converter::IsKeyword(const char16_t* text, GXML2GAEB_Table table) {
  return std::any_of(table.begin(), table.end(),
                     [text](const GXML2GAEB_Keyword& k) { return GAEB_StrEqualNoCase(k.xml, text); });
}

int GXML2GAEB_Converter::MapKeywordToInt(const char16_t* text, GXML2GAEB_Table table) {
  for (const GXML2GAEB_Keyword& k : table)
    if (GAEB_StrEqualNoCase(k.xml, text)) return k.number;
  // No row uses -1, so it marks an unknown keyword without doubt.
  return -1;
}

GAEB_String GXML2GAEB_Converter::XmlDateToGaeb(const char16_t* text) {
  int n[3] = {0, 0, 0};
  // Null is read as empty text, and parts that cannot be read stay 0: an empty date gives
  // "00.00.0000", and "2009-02" gives "00.02.2009".
  GXML2GAEB_ReadNumbers(text ? text : u"", u'-', n);
  GAEB_String out;
  out.Format("%02d.%02d.%04d", n[2], n[1], n[0]);
  return out;
}

GAEB_String GXML2GAEB_Converter::XmlTimeToGaeb(const char16_t* text) {
  int n[3] = {0, 0, 0};
  GXML2GAEB_ReadNumbers(text ? text : u"", u':', n);
  GAEB_String out;
  // Seconds are read but not written: "08:30:15" becomes "08:30", and "8:5" is padded to "08:05".
  out.Format("%02d:%02d", n[0], n[1]);
  return out;
}

// Keeps the start of the source's program name and appends the fixed banner, for at most 60
// characters in all.
GAEB_String GXML2GAEB_Converter::ProgramSystem(const char16_t* text) {
  static constexpr char16_t kBanner[] = u"/ GXML Kestrak V3.11 R20090216";
  // The division counts the terminating zero, hence the -1. The banner has 30 characters, so 30
  // remain for the source's text; a longer banner shortens that share by itself.
  constexpr std::size_t kKeep = 60 - (sizeof(kBanner) / sizeof(char16_t) - 1);
  std::u16string kept(text ? text : u"");
  // The text is cut at the first slash. As the banner begins with one, converting a document that
  // already carries it replaces the old banner instead of adding a second.
  if (const std::size_t slash = kept.find(u'/'); slash != std::u16string::npos) kept.resize(slash);
  if (kept.size() >= kKeep) kept.resize(kKeep);
  kept += kBanner;
  return GAEB_String(kept.c_str());
}

GAEB_UnknownElement* GXML2GAEB_Converter::AddXmlKeyElement(GXML_Object* attributes,
                                                           GAEB_Object* target,
                                                           const char16_t* name,
                                                           const char16_t* value) {
  const GAEB_String key = KeyName(u"_GAEBXML_", name, attributes);
  // The attributes become part of the element's name and only the value is its content; a null
  // value is stored as empty text.
  return target->NewUnknownElement(GAEB_String(key).GetWide(), value ? value : u"");
}

GAEB_UnknownObject* GXML2GAEB_Converter::AddXmlKeyObject(GXML_Object* attributes,
                                                         GAEB_Object* target,
                                                         const char16_t* name) {
  const GAEB_String key = KeyName(u"_GAEBXML_", name, attributes);
  // The new object is returned so that the caller can fill it.
  return target->NewUnknownObject(GAEB_String(key).GetWide());
}

GAEB_UnknownElement* GXML2GAEB_Converter::AddKeyOfMember(GXML_Object* member,
                                                         GAEB_Object* target) {
  // A member counts as empty only when it has neither text nor attributes. One with attributes
  // alone is kept, since KeyName writes them into the key.
  if (!member || (!member->HasText() && member->GetAttributeCount() == 0)) return nullptr;
  return AddXmlKeyElement(member, target, NameOf(member), member->GetText());
}

void GXML2GAEB_Converter::BuildIdIndex() {
  // Set before the walk, so a document without a single id is not searched again at each lookup.
  m_idIndexBuilt = true;
  // Pre-order, children in document order: the first node of a duplicated id keeps the key.
  std::vector<GXML_Object*> stack{&m_source};
  while (!stack.empty()) {
    GXML_Object* node = stack.back();
    stack.pop_back();
    if (node->HasAttribute(u"ID")) {
      GAEB_String id(node->GetAttribute(u"ID"));
      id.Trim(true);
      // try_emplace leaves an existing entry alone, which is what makes the first node of a
      // repeated id win.
      if (id.GetLength() > 0) m_idIndex.try_emplace(FoldId(id.GetWide()), node);
    }
    // Children are pushed last to first so that the first one is taken off next. Pushing them
    // forwards would visit siblings in reverse and give a repeated id to the wrong node.
    for (int i = ChildCount(node) - 1; i >= 0; --i)
      if (GXML_Object* child = ChildAt(node, i)) stack.push_back(child);
  }
}

GXML_Object* GXML2GAEB_Converter::FindById(const char16_t* id) {
  if (!id || !*id) return nullptr;
  // The index is built at the first lookup and holds bare pointers into the source. Nodes added
  // later are not found, and indexed nodes must not be freed while lookups can still follow.
  if (!m_idIndexBuilt) BuildIdIndex();
  const auto found = m_idIndex.find(FoldId(id));
  return found == m_idIndex.end() ? nullptr : found->second;
}

GAEB_String GXML2GAEB_Converter::OzOfReference(const char16_t* reference) {
  GXML_Object* node = FindById(reference);
  return node ? node->GetOZ() : GAEB_String(u"");
}

void GXML2GAEB_Converter::SetPlainText(GXML_Object* element, GAEB_NumAlphanum* field) {
  GAEB_String text = element->GetPlainText(0);
  // Stores the text even when it is empty, whereas the PlainText rule leaves the field alone in
  // that case.
  field->SetText(text.GetWide());
}

void GXML2GAEB_Converter::CollectCatalogues() {
  // Marked as done before the search, so a document without this path is searched once and then
  // simply has no catalogues.
  m_cataloguesCollected = true;
  GXML_Object* info = &m_source;
  // Follows the first award, its first BoQ and that one's BoQInfo; catalogues of further awards
  // are not collected.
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
// Several XML types may map to one GAEB kind, as the three DIN 276 editions do. The type must
// match the whole text, case aside.
constexpr CatalogueKind kCatalogueKinds[] = {
    {u"cost group DIN 276-81", u"KatKgr"}, {u"cost group DIN 276-93", u"KatKgr"},
    {u"cost group DIN 276-06", u"KatKgr"}, {u"locality", u"KatLkt"},
    {u"work category", u"KatLB"},          {u"cost unit", u"KatKtr"},
};
}  // namespace

GAEB_String GXML2GAEB_Converter::CatalogueKindOfId(const char16_t* id) {
  if (!m_cataloguesCollected) CollectCatalogues();
  for (GXML_Object* c : m_catalogues) {
    if (!GAEB_StrEqualNoCase(TextOf(c->FindMember(GXML_NO_CtlgID)), id)) continue;
    const char16_t* type = TextOf(c->FindMember(GXML_NO_CtlgType));
    for (const CatalogueKind& k : kCatalogueKinds)
      if (GAEB_StrEqualNoCase(k.type, type)) return GAEB_String(k.kind);
    // The first catalogue with the id decides: if its type is not in the list, the search ends
    // here with an empty kind, and later catalogues of the same id are not tried.
    return GAEB_String(u"");
  }
  return GAEB_String(u"");
}

GAEB_String GXML2GAEB_Converter::CatalogueNameOfId(const char16_t* id) {
  if (!m_cataloguesCollected) CollectCatalogues();
  for (GXML_Object* c : m_catalogues)
    if (GAEB_StrEqualNoCase(TextOf(c->FindMember(GXML_NO_CtlgID)), id))
      return GAEB_String(TextOf(c->FindMember(GXML_NO_CtlgName)));
  return GAEB_String(u"");
}

void GXML2GAEB_Converter::ReportProgress() {
  // Counted even when no progress is attached. The integer division rounds down: 3 of 8 categories
  // report 37, and the total is tested first to avoid dividing by zero.
  ++m_categoriesDone;
  if (m_progress && m_categoryTotal > 0)
    m_progress->SetPos(m_categoriesDone * 100 / m_categoryTotal);
}

// ---------------------------------------------------------------- header, project, texts

void GXML2GAEB_Converter::ConvertGAEBInfo(GXML_Object* element, GAEB_Object* target) {
  auto* info = static_cast<GAEB_GAEBInfo*>(target);
  // Version, year and month are constants that describe the GAEB output; the version of the source
  // is not copied.
  info->Version.SetText(u"1.2a");
  info->VersJahr.SetInt(2002);
  info->VersMon.SetInt(11);
  static const GXML2GAEB_Row rows[] = {
      X2G::Date(GXML_NO_Date, X2G_FIELD(GAEBInfo, Datum)),
      X2G::Time(GXML_NO_Time, X2G_FIELD(GAEBInfo, Uhrzeit)),
  };
  ApplyRows(element, target, rows);
  // Done outside the rows because a rule skips an absent member, whereas the banner has to be
  // written even when the source names no program.
  info->ProgSystem.SetText(ProgramSystem(TextOf(element->FindMember(GXML_NO_ProgSystem))).GetWide());
  static const GXML2GAEB_Row name[] = {X2G::Text(GXML_NO_ProgName, X2G_FIELD(GAEBInfo, ProgName))};
  ApplyRows(element, target, name);
  // Any other value, or a missing member, leaves the certificate field unset instead of writing a
  // no.
  if (GAEB_StrEqualNoCase(TextOf(element->FindMember(GXML_NO_Certific)), u"Available"))
    info->Zertifikat.SetText(u"J");
  info->Zeichensatz.SetText(u"ANSI");
  ConvertForeignChildren(element, target, false);
  // An existing mark is set to "1" again rather than joined by a second one of the same name.
  if (GAEB_ObjectBase* mark = target->GetUnknownElement(u"_GAEBXML", 0))
    static_cast<GAEB_UnknownElement*>(mark)->SetText(u"1");
  else
    target->NewUnknownElement(u"_GAEBXML", u"1");
}

void GXML2GAEB_Converter::ConvertPrjInfo(GXML_Object* element, GAEB_Object* target) {
  static const GXML2GAEB_Row rows[] = {
      X2G::Text(GXML_NO_NamePrj, X2G_FIELD(PrjInfo, Name)),
      X2G::Text(GXML_NO_LblPrj, X2G_FIELD(PrjInfo, Bez)),
      X2G::Plain(GXML_NO_Descrip, X2G_FIELD(PrjInfo, Beschreib)),
      X2G::Text(GXML_NO_Cur, X2G_FIELD(PrjInfo, Wae)),
      X2G::Text(GXML_NO_CurLbl, X2G_FIELD(PrjInfo, WaeBez)),
      X2G::Each(GXML_NO_Communication),
      X2G::Each(GXML_NO_AddText),
      X2G::Key(GXML_NO_AlterBidPerm),
      X2G::Key(GXML_NO_UPFracDig),
  };
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertAddText(GXML_Object* element, GAEB_Object* target) {
  auto* text = static_cast<GAEB_ZusText*>(target);
  // The text kit gets the first try. Only when it is missing or reports failure are the texts
  // stored as plain text, the detail text then going unformatted into TextRTF.
  if (!m_textConverter || !m_textConverter->AddTextXmlToRtf(element, target)) {
    if (GXML_Object* outline = element->FindMember(GXML_NO_OutlineAddText))
      SetPlainText(outline, &text->Text);
    if (GXML_Object* detail = element->FindMember(GXML_NO_DetailAddText))
      SetPlainText(detail, &text->TextRTF);
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertPair(GXML_Object* element, GAEB_Object* target) {
  // Two dispatch rows lead here, 20009 and 20037. The element's type selects the fields, and these
  // must match the object its row created; a third type sent here would fall into the CPV branch.
  if (element->GetTypeId() == GXML_Communication::kTypeId) {
    static const GXML2GAEB_Row rows[] = {
        X2G::Text(GXML_NO_Question, X2G_FIELD(Kommunikation, Frage)),
        X2G::Text(GXML_NO_Response, X2G_FIELD(Kommunikation, Antwort)),
    };
    ApplyRows(element, target, rows);
  } else {
    static const GXML2GAEB_Row rows[] = {
        X2G::Text(GXML_NO_CPVNo, X2G_FIELD(CPVSchl, CPVZahl)),
        X2G::Text(GXML_NO_CPVText, X2G_FIELD(CPVSchl, CPVText)),
    };
    ApplyRows(element, target, rows);
  }
  ConvertForeignChildren(element, target, false);
}

void GXML2GAEB_Converter::ConvertCtlgAssign(GXML_Object* element, GAEB_Object* target) {
  auto* assign = static_cast<GAEB_KatZuord*>(target);
  const char16_t* id = TextOf(element->FindMember(GXML_NO_CtlgID));
  // Both fields are derived from the catalogue that the id names, not from the assignment itself.
  // An id that matches no catalogue leaves them with empty texts, while the code below is still
  // taken over.
  assign->KatNam.SetText(CatalogueKindOfId(id).GetWide());
  assign->KatBez.SetText(CatalogueNameOfId(id).GetWide());
  static const GXML2GAEB_Row rows[] = {X2G::Text(GXML_NO_CtlgCode, X2G_FIELD(KatZuord, KatSchl))};
  ApplyRows(element, target, rows);
  ConvertForeignChildren(element, target, false);
}
