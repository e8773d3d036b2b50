#include "app/core/TdxVisitor.h"

#include <algorithm>
#include <array>
#include <span>

#include "app/core/NumberTexts.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/model/GAEB_PrefetchModel.h"

// LongText copies the stored value in whatever form it is held: a long text read as RTF bytes is
// not widened for the copy (its writer widens it as it would have the source's). Outside the
// anonymous namespace: the rows (TdxRow) the header's adoption plan names hold it.
enum class TdxCopy { Text, LongText, Integer, Number };

namespace {

using Copy = TdxCopy;

// When a row applies: both outputs unless marked, and only under the conditions given.
enum When : unsigned {
  kAlways = 0,
  kNotEmpty = 1,     // the source field has a text
  kStandard = 2,     // standard P84 only
  kOstrel = 4,       // Ostrel 8.1 P84 only
  kFreeQty = 8,      // the object's FrMenge is "J"
  kSplitPrice = 16,  // the object's EPAufgl is not empty
};

using FieldOf = GAEB_NumAlphanum* (*)(GAEB_Object*);

}  // namespace

struct TdxRow {
  FieldOf field;
  FieldOf peek;  // null while the field was never made
  Copy copy;
  unsigned when;
};

namespace {

using Row = TdxRow;

#define TDX_FIELD_TYPE(Class, Member) decltype(GAEB_##Class::m_##Member)::Field
#define TDX_ROW(Class, Member, Kind, When)                                                      \
  Row{&GAEB_FieldOf<GAEB_##Class, TDX_FIELD_TYPE(Class, Member), &GAEB_##Class::Member>,       \
      &GAEB_FieldPeek<GAEB_##Class, TDX_FIELD_TYPE(Class, Member), &GAEB_##Class::m_##Member>, \
      Copy::Kind, When}

constexpr Row kPrjInfo[] = {
    TDX_ROW(PrjInfo, Name, Text, kAlways),    TDX_ROW(PrjInfo, Bez, Text, kAlways),
    TDX_ROW(PrjInfo, Beschreib, Text, kAlways), TDX_ROW(PrjInfo, Wae, Text, kAlways),
    TDX_ROW(PrjInfo, WaeBez, Text, kAlways),
};

constexpr Row kVergabeInfo[] = {
    TDX_ROW(VergabeInfo, Wae, Text, kAlways),
    TDX_ROW(VergabeInfo, WaeBez, Text, kAlways),
};

constexpr Row kAG[] = {
    TDX_ROW(AG, DVNr, Text, kAlways),     TDX_ROW(AG, VergNr, Text, kAlways),
    TDX_ROW(AG, DebitorNr, Text, kAlways), TDX_ROW(AG, ArtStaat, Text, kAlways),
    TDX_ROW(AG, NameStaat, Text, kAlways),
};

constexpr Row kAN[] = {
    TDX_ROW(AN, DVNr, Text, kAlways),       TDX_ROW(AN, VergNr, Text, kAlways),
    TDX_ROW(AN, KreditorNr, Text, kAlways), TDX_ROW(AN, BieterNr, Text, kAlways),
    TDX_ROW(AN, ArtStaat, Text, kAlways),   TDX_ROW(AN, NameStaat, Text, kAlways),
    TDX_ROW(AN, ArtBranche, Text, kAlways), TDX_ROW(AN, ArtBevBew, Integer, kAlways),
    TDX_ROW(AN, ArtNU, Integer, kAlways),
};

constexpr Row kAdresse[] = {
    TDX_ROW(Adresse, Name1, Text, kAlways),   TDX_ROW(Adresse, Name2, Text, kAlways),
    TDX_ROW(Adresse, Name3, Text, kAlways),   TDX_ROW(Adresse, Name4, Text, kAlways),
    TDX_ROW(Adresse, Strasse, Text, kAlways), TDX_ROW(Adresse, PLZ, Text, kAlways),
    TDX_ROW(Adresse, Ort, Text, kAlways),     TDX_ROW(Adresse, LandBez, Text, kAlways),
    TDX_ROW(Adresse, AnsprPartner, Text, kAlways), TDX_ROW(Adresse, Telefon, Text, kAlways),
    TDX_ROW(Adresse, Fax, Text, kAlways),     TDX_ROW(Adresse, Email, Text, kAlways),
    TDX_ROW(Adresse, UStIdent, Text, kAlways),
};

constexpr Row kBank[] = {
    TDX_ROW(Bank, Bez, Text, kAlways),
    TDX_ROW(Bank, BLZ, Text, kAlways),
    TDX_ROW(Bank, KontoNr, Text, kAlways),
};

constexpr Row kLVInfo[] = {
    TDX_ROW(LVInfo, Name, Text, kStandard),
    TDX_ROW(LVInfo, Bez, Text, kStandard),
    TDX_ROW(LVInfo, KurzLang, Integer, kStandard),
    TDX_ROW(LVInfo, Datum, Text, kAlways),
    TDX_ROW(LVInfo, BezZeit, Text, kNotEmpty),
    TDX_ROW(LVInfo, Summe, Number, kStandard | kNotEmpty),
    TDX_ROW(LVInfo, NachlassProz, Number, kNotEmpty),
    TDX_ROW(LVInfo, NachlassAbs, Number, kNotEmpty),
    TDX_ROW(LVInfo, SummeNachNL, Number, kNotEmpty),
    TDX_ROW(LVInfo, SummePsch, Number, kNotEmpty),
    TDX_ROW(LVInfo, USt, Number, kNotEmpty),
    TDX_ROW(LVInfo, SummeBrutto, Number, kNotEmpty),
};

constexpr Row kLVGlied[] = {
    TDX_ROW(LVGlied, Typ, Text, kAlways),
    TDX_ROW(LVGlied, Bez, Text, kAlways),
    TDX_ROW(LVGlied, Laenge, Integer, kAlways),
    TDX_ROW(LVGlied, Format, Text, kNotEmpty),
};

constexpr Row kLVBereich[] = {
    TDX_ROW(LVBereich, OZ, Text, kAlways),
    TDX_ROW(LVBereich, Bez, Text, kStandard | kNotEmpty),
    TDX_ROW(LVBereich, Summe, Number, kStandard | kNotEmpty),
    TDX_ROW(LVBereich, NachlassProz, Number, kNotEmpty),
    TDX_ROW(LVBereich, NachlassAbs, Number, kNotEmpty),
    TDX_ROW(LVBereich, SummeNachNL, Number, kNotEmpty),
    TDX_ROW(LVBereich, SummePsch, Number, kNotEmpty),
    TDX_ROW(LVBereich, USt, Number, kNotEmpty),
    TDX_ROW(LVBereich, SummeBrutto, Number, kNotEmpty),
};

constexpr Row kPosition[] = {
    TDX_ROW(Position, OZ, Text, kAlways),
    TDX_ROW(Position, EPAufgl, Text, kNotEmpty),
    TDX_ROW(Position, Menge, Number, kFreeQty | kNotEmpty),
    TDX_ROW(Position, EP, Number, kNotEmpty),
    TDX_ROW(Position, EPAnteil1, Number, kSplitPrice | kNotEmpty),
    TDX_ROW(Position, EPAnteil2, Number, kSplitPrice | kNotEmpty),
    TDX_ROW(Position, EPAnteil3, Number, kSplitPrice | kNotEmpty),
    TDX_ROW(Position, EPAnteil4, Number, kSplitPrice | kNotEmpty),
    TDX_ROW(Position, EPAnteil5, Number, kSplitPrice | kNotEmpty),
    TDX_ROW(Position, EPAnteil6, Number, kSplitPrice | kNotEmpty),
    TDX_ROW(Position, GB, Number, kStandard | kNotEmpty),
    TDX_ROW(Position, Zeit, Number, kStandard | kNotEmpty),
    TDX_ROW(Position, NachlassProz, Number, kNotEmpty),
    TDX_ROW(Position, LeitBeschr, Text, kNotEmpty),
};

// EP is handled apart: the Ostrel 8.1 output writes an empty one as 0.
constexpr Row kUnterBeschr[] = {
    TDX_ROW(UnterBeschr, UbNr, Integer, kAlways),
    TDX_ROW(UnterBeschr, MeAng, Text, kAlways),
    TDX_ROW(UnterBeschr, FrMenge, Text, kStandard),
    TDX_ROW(UnterBeschr, Menge, Number, kFreeQty | kNotEmpty),
    TDX_ROW(UnterBeschr, EPAng, Text, kAlways),
};

constexpr Row kZuschlPosition[] = {
    TDX_ROW(ZuschlPosition, OZ, Text, kAlways),
    TDX_ROW(ZuschlPosition, ZuschlArt, Text, kStandard | kNotEmpty),
    TDX_ROW(ZuschlPosition, GBZuschl, Number, kStandard | kNotEmpty),
    TDX_ROW(ZuschlPosition, GB, Number, kStandard | kNotEmpty),
    TDX_ROW(ZuschlPosition, Zuschlag, Number, kNotEmpty),
};

constexpr Row kAusfBeschr[] = {
    TDX_ROW(AusfBeschr, AusfNr, Integer, kAlways),
    TDX_ROW(AusfBeschr, AusfBez, Text, kAlways),
};

constexpr Row kBeschreibung[] = {
    TDX_ROW(Beschreibung, LangtextTA, Text, kStandard | kNotEmpty),
    TDX_ROW(Beschreibung, LangtextTB, Text, kNotEmpty),
    TDX_ROW(Beschreibung, Langtext, LongText, kAlways),
    TDX_ROW(Beschreibung, KurztextTA, Text, kStandard | kNotEmpty),
    TDX_ROW(Beschreibung, Kurztext, LongText, kStandard),
};

#undef TDX_ROW

// Read without making the field: a field not made holds no "J".
template <class T>
bool IsYes(const GAEB_MemberSlot<T>& member) {
  return member.Peek() && GAEB_StrEqualNoCase(member.Peek()->GetText(), u"J");
}

// Gives `to` the stored value of `from` as it is. With `take` the value itself changes fields and
// `from` is left without one, as a releasing walk would leave it anyway.
void PutValue(GAEB_NumAlphanum* to, GAEB_NumAlphanum* from, GAEB_String& value, bool take) {
  if (take)
    to->TakeValueFrom(*from);
  else
    to->SetText(value);
}

// Whether a row applies to the output variant (kStandard or kOstrel) and the object's conditions.
bool Applies(const Row& row, unsigned variant, unsigned conditions) {
  if ((row.when & (kStandard | kOstrel)) && !(row.when & variant)) return false;
  const unsigned required = row.when & (kFreeQty | kSplitPrice);
  return (conditions & required) == required;
}

// Copies the rows that apply; `conditions` holds the kFreeQty and kSplitPrice states of the
// object. With `take` text values move from the source instead of being copied.
void CopyRows(GAEB_Object* source, GAEB_Object* target, std::span<const Row> rows, bool ostrel81,
              bool take, unsigned conditions = 0) {
  const unsigned variant = ostrel81 ? kOstrel : kStandard;
  for (const Row& row : rows) {
    if (!Applies(row, variant, conditions)) continue;
    GAEB_NumAlphanum* from = row.peek(source);
    if ((row.when & kNotEmpty) && (!from || from->IsEmpty())) continue;
    if (!from) from = row.field(source);
    GAEB_NumAlphanum* to = row.field(target);
    switch (row.copy) {
      // The stored value as it is, without widening it and copying the wide text: every text
      // type takes it so but the date, whose wide setter normalises the value.
      case Copy::Text:
        if (GAEB_String* value = from->GetValue(); value && to->GetTypeId() != GAEB_TYPE_DATUM)
          PutValue(to, from, *value, take);
        else
          to->SetText(from->GetText());
        break;
      case Copy::LongText:
        if (GAEB_String* value = from->GetValue())
          PutValue(to, from, *value, take);
        else
          to->SetText(from->GetText());
        break;
      // A number the source does not hold is not made up as 0 (ArtNU 0 would be a statement).
      case Copy::Integer:
        if (from->HasValue() && !from->IsEmpty()) to->SetInt(from->GetInt());
        break;
      case Copy::Number: to->SetDouble(from->GetDouble()); break;
    }
  }
}

// Whether a row makes a field in a standard bid's copy of an object without conditions.
bool AppliesInStandard(const Row& row) {
  return !(row.when & (kOstrel | kFreeQty | kSplitPrice)) || (row.when & kStandard);
}

// Whether the copy makes nothing of the row: it does not apply, or it copies a text only and
// the source's field (null when never made) holds none.
bool CopiesNothing(const Row& row, GAEB_NumAlphanum* field) {
  if (!AppliesInStandard(row)) return true;
  if (!(row.when & kNotEmpty)) return false;
  return !field || field->IsEmpty();
}

// The fields of a description by the row that copies each, null where it holds none.
using DescriptionFields = std::array<GAEB_NumAlphanum*, std::size(kBeschreibung)>;

// Whether a standard bid's copy of the description would hold just what the description holds,
// so that a releasing walk may move it into the bid whole instead of copying and freeing it:
// its children are fields the rows copy, each with a value the copy takes as it is (no date),
// and every row the copy makes a field of has its field among them; there is no other child
// (object, other field, repetition, kept unknown) and no comment. What neither the copy nor the
// writer reads (attributes, messages) goes along. `texts` answers the children by
// row and `inRowOrder` whether they stand in the order of the rows, the copy's order.
bool HoldsItsCopy(GAEB_Beschreibung* object, DescriptionFields& texts, bool& inRowOrder) {
  static const char16_t* const pooled = GAEB_NamePool::Intern(GAEB_Beschreibung::kInfo.name);
  if (object->GetNamePointer() != pooled || object->HasComment()) return false;
  const GAEB_ChildArray* children = object->GetChildArray();
  if (!children) return false;
  // The fields the rows name, each looked up once rather than once per child that seeks it.
  DescriptionFields held;
  for (std::size_t r = 0; r < held.size(); ++r) held[r] = kBeschreibung[r].peek(object);
  std::size_t last = 0;
  inRowOrder = true;
  for (GAEB_ObjectBase* child : children->Items()) {
    std::size_t r = 0;
    while (r < held.size() && held[r] != child) ++r;
    if (r == held.size()) return false;
    const Row& row = kBeschreibung[r];
    auto* field = static_cast<GAEB_NumAlphanum*>(child);
    if (!AppliesInStandard(row) || (row.copy != Copy::Text && row.copy != Copy::LongText) ||
        field->GetTypeId() == GAEB_TYPE_DATUM || !field->HasValue() || ((row.when & kNotEmpty) && field->IsEmpty()))
      return false;
    if (r < last) inRowOrder = false;
    last = r;
    texts[r] = field;
  }
  for (std::size_t r = 0; r < texts.size(); ++r)
    if (!texts[r] && !CopiesNothing(kBeschreibung[r], held[r])) return false;
  return true;
}

// Puts the fields in the order of their rows.
void PutInRowOrder(GAEB_Beschreibung* object, const DescriptionFields& texts) {
  GAEB_NumAlphanum* previous = nullptr;  // none: to the front
  for (GAEB_NumAlphanum* field : texts) {
    if (!field) continue;
    object->MoveChildAfter(field, previous);
    previous = field;
  }
}

// Whether every number row of a table applies only to a source field with a value: a number
// the copy would make from nothing is not in the source to adopt.
constexpr bool NumbersNeedValues(std::span<const Row> rows) {
  for (const Row& row : rows)
    if (row.copy == Copy::Number && !(row.when & kNotEmpty)) return false;
  return true;
}
static_assert(NumbersNeedValues(kLVBereich) && NumbersNeedValues(kPosition) && NumbersNeedValues(kZuschlPosition));

// How an adopted object becomes what its copy would hold: the fields that keep their values, by
// row (null where the copy would give the field none), and the fields that go.
struct CopyTrim {
  static constexpr std::size_t kMost = 16;
  std::array<GAEB_NumAlphanum*, kMost> kept{};
  std::array<GAEB_NumAlphanum*, kMost> dropped{};  // every other field child
  std::size_t droppedCount = 0;
  unsigned blank = 0;    // by row: a text the copy makes empty, the source holding none
  bool numbers = false;  // a kept field is a number the copy writes anew
  int objects = 0;       // child objects
  GAEB_Beschreibung* description = nullptr;  // the one among them, if any
};

// Stands for the id of a text row whose field is a date: its setter reshapes what the copy gives
// it, so an object the row applies to is copied.
constexpr int kDateRow = -1;

// The element ids of a table's rows, from the fields of a probe of the class: a field child
// finds its row by its id.
template <class T, std::size_t N>
std::span<const int> RowElementIds(const Row (&rows)[N]) {
  static_assert(N <= CopyTrim::kMost);
  static const std::array<int, N> ids = [&rows] {
    T probe;
    std::array<int, N> out{};
    for (std::size_t r = 0; r < N; ++r) {
      GAEB_NumAlphanum* field = rows[r].field(&probe);
      out[r] = rows[r].copy == Copy::Text && field->GetTypeId() == GAEB_TYPE_DATUM ? kDateRow : field->GetElementId();
    }
    return out;
  }();
  return ids;
}

}  // namespace

// What adopting an object of a class takes: its copy's rows with their element ids, by row the
// texts the copy makes whatever the source holds and the dates, and the classes of child
// objects the walk makes its own entries for.
struct TdxAdoption {
  std::span<const TdxRow> rows;
  std::span<const int> ids;
  unsigned textRows;
  std::span<const int> walked;
};

namespace {

// The rows of `ids` that TdxAdoption::textRows names.
unsigned TextRows(std::span<const Row> rows, std::span<const int> ids) {
  unsigned mask = 0;
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (ids[r] == kDateRow || ((rows[r].copy == Copy::Text || rows[r].copy == Copy::LongText) && !(rows[r].when & kNotEmpty)))
      mask |= 1u << r;
  return mask;
}

// Whether the bid may take the visited object itself instead of a copy of it, trimmed to what the
// copy would hold (`trim`): it has its class's name and no comment (the writer writes both), and
// besides member fields only child objects of the classes `walked`, whose own entries the walk
// makes next. A repetition, a kept unknown line or object, or any other child keeps the copy, and
// so does a date among the texts the copy takes (its setter reshapes the value).
bool MayAdopt(GAEB_Object* object, const char16_t* pooledName, const TdxAdoption& plan, unsigned variant,
              unsigned conditions, CopyTrim& trim) {
  if (object->GetNamePointer() != pooledName || object->HasComment()) return false;
  const std::span<const Row> rows = plan.rows;
  const std::span<const int> ids = plan.ids;
  const std::span<const int> walked = plan.walked;
  if (const GAEB_ChildArray* children = object->GetChildArray()) {
    for (GAEB_ObjectBase* child : children->Items()) {
      if (child->IsCompound()) {
        const int type = child->GetTypeId();
        if (std::find(walked.begin(), walked.end(), type) == walked.end()) return false;
        ++trim.objects;
        if (type == GAEB_Beschreibung::kTypeId) trim.description = static_cast<GAEB_Beschreibung*>(child);
        continue;
      }
      if (!child->IsEmbeddedMember() || child->GetTypeId() == GAEB_TYPE_UNKNOWN_ELEMENT) return false;
      auto* field = static_cast<GAEB_NumAlphanum*>(child);
      const std::size_t r = static_cast<std::size_t>(std::find(ids.begin(), ids.end(), child->NodeNumber()) - ids.begin());
      if (r < rows.size() && field->HasValue() && rows[r].peek(object) == field && Applies(rows[r], variant, conditions) &&
          !(((rows[r].when & kNotEmpty) || rows[r].copy == Copy::Integer) && field->IsEmpty())) {
        trim.kept[r] = field;
        trim.numbers |= rows[r].copy == Copy::Number || rows[r].copy == Copy::Integer;
        continue;
      }
      if (trim.droppedCount == CopyTrim::kMost) return false;
      trim.dropped[trim.droppedCount++] = field;
    }
  }
  for (unsigned texts = plan.textRows; texts; texts &= texts - 1) {
    const int r = __builtin_ctz(texts);
    const Row& row = rows[static_cast<std::size_t>(r)];
    if (!Applies(row, variant, conditions)) continue;
    if (ids[static_cast<std::size_t>(r)] == kDateRow) return false;
    if (!trim.kept[static_cast<std::size_t>(r)] && !(row.when & kNotEmpty)) trim.blank |= 1u << r;
  }
  return true;
}

// Leaves the adopted object the fields of its copy, which the copy makes before any child object
// and in the order of its rows: the others lose their values and leave its children, a text the
// copy makes empty gets an empty value, and the fields go to the front in row order.
void TrimToCopy(GAEB_Object* object, std::span<const Row> rows, CopyTrim& trim) {
  for (std::size_t i = 0; i < trim.droppedCount; ++i) {
    GAEB_NumAlphanum* field = trim.dropped[i];
    if (field->HasValue()) field->ClearValue();
    if (GAEB_ChildArray* children = object->GetChildArray()) children->Remove(field);
  }
  for (std::size_t r = 0; trim.blank >> r; ++r) {
    if (!((trim.blank >> r) & 1u)) continue;
    trim.kept[r] = rows[r].field(object);
    trim.kept[r]->SetText(u"");
  }
  const GAEB_ChildArray* children = object->GetChildArray();
  if (!children) return;
  int at = 0;
  for (GAEB_NumAlphanum* field : trim.kept) {
    if (!field) continue;
    if (GAEB_ObjectBase* there = children->GetAt(at); there != field) object->MoveChildBefore(field, there);
    ++at;
  }
}

// Writes the kept numbers again as the copy writes them, under the bid's root whose options
// shape them: in place, a field keeps its place among its owner's children.
void RewriteNumbers(std::span<const Row> rows, const CopyTrim& trim) {
  if (!trim.numbers) return;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    GAEB_NumAlphanum* field = trim.kept[r];
    if (!field) continue;
    if (rows[r].copy == Copy::Number)
      field->SetDouble(field->GetDouble());
    else if (rows[r].copy == Copy::Integer)
      field->SetInt(field->GetInt());
  }
}

constexpr int kLVWalked[] = {GAEB_LVInfo::kTypeId,    GAEB_Hinweis::kTypeId,  GAEB_AusfBeschr::kTypeId,
                             GAEB_LVBereich::kTypeId, GAEB_Position::kTypeId, GAEB_ZuschlPosition::kTypeId};
constexpr int kLVBereichWalked[] = {GAEB_LVBereich::kTypeId, GAEB_Position::kTypeId, GAEB_ZuschlPosition::kTypeId,
                                    GAEB_Hinweis::kTypeId, GAEB_AusfBeschr::kTypeId};
constexpr int kPositionWalked[] = {GAEB_Beschreibung::kTypeId, GAEB_UnterBeschr::kTypeId};
constexpr int kZuschlPositionWalked[] = {GAEB_Beschreibung::kTypeId};

const TdxAdoption& LVAdoption() {
  static const TdxAdoption plan{{}, {}, 0, kLVWalked};
  return plan;
}
template <class T, std::size_t N>
TdxAdoption PlanOf(const Row (&rows)[N], std::span<const int> walked) {
  const std::span<const int> ids = RowElementIds<T>(rows);
  return TdxAdoption{rows, ids, TextRows(rows, ids), walked};
}
const TdxAdoption& LVBereichAdoption() {
  static const TdxAdoption plan = PlanOf<GAEB_LVBereich>(kLVBereich, kLVBereichWalked);
  return plan;
}
const TdxAdoption& PositionAdoption() {
  static const TdxAdoption plan = PlanOf<GAEB_Position>(kPosition, kPositionWalked);
  return plan;
}
const TdxAdoption& ZuschlPositionAdoption() {
  static const TdxAdoption plan = PlanOf<GAEB_ZuschlPosition>(kZuschlPosition, kZuschlPositionWalked);
  return plan;
}

// An adopted bill's items lie all over the heap once converted, and each part of an item is
// reached only through the one before it: the item, its child array, the array's slots, its
// children, and a description's array, slots and fields. While the item at `at` is adopted,
// the items behind it are asked for, one step of that chain further for each item nearer, so
// that every step finds its line on its way in rather than waiting for it. Inlined as
// GAEB_PrefetchBytes is.
[[gnu::always_inline]] inline void PrefetchItemsAhead(std::span<GAEB_ObjectBase* const> siblings, std::size_t at) {
  const auto ahead = [&](std::size_t k) -> const GAEB_ObjectBase* {
    return at + k < siblings.size() ? siblings[at + k] : nullptr;
  };
  // The first few children: all of an item's, not the many of a range among the items.
  const auto children = [](const GAEB_ObjectBase* node) { return GAEB_FirstChildren(node); };
  if (const GAEB_ObjectBase* node = ahead(7)) GAEB_PrefetchBytes(node, 7 * kGAEB_CacheLine);  // an item with its member slots
  if (const GAEB_ObjectBase* node = ahead(6)) __builtin_prefetch(node->GetChildArray());
  if (const GAEB_ObjectBase* node = ahead(5)) __builtin_prefetch(children(node).data());
  if (const GAEB_ObjectBase* node = ahead(4))
    for (const GAEB_ObjectBase* child : children(node)) GAEB_PrefetchBytes(child, 2 * kGAEB_CacheLine);
  // A field has no child array: no call asks whether a child is an object.
  if (const GAEB_ObjectBase* node = ahead(3))
    for (const GAEB_ObjectBase* child : children(node))
      if (const GAEB_ChildArray* array = child->GetChildArray()) __builtin_prefetch(array);
  if (const GAEB_ObjectBase* node = ahead(2))
    for (const GAEB_ObjectBase* child : children(node))
      if (const GAEB_ChildArray* array = child->GetChildArray()) __builtin_prefetch(array->Items().data());
  if (const GAEB_ObjectBase* node = ahead(1))
    for (const GAEB_ObjectBase* child : children(node))
      for (const GAEB_ObjectBase* field : children(child)) GAEB_PrefetchBytes(field, 2 * kGAEB_CacheLine);
}

int ParentType(GAEB_Object* object) {
  GAEB_ObjectBase* parent = object->GetParentPointer();
  return parent ? parent->GetTypeId() : 0;
}

}  // namespace

TdxVisitor::TdxVisitor(bool ostrel81, bool releaseSource)
    : m_output(std::make_unique<GAEB_GAEB>()), m_ostrel81(ostrel81), m_releaseSource(releaseSource) {}

TdxVisitor::~TdxVisitor() = default;

GAEB_Object* TdxVisitor::Parent() const { return m_stack.empty() ? m_output.get() : m_stack.back().output; }

const GAEB_ClassInfo& TdxVisitor::MembersFrom(const GAEB_ClassInfo& owner, int childType) {
  MemberView& slot = m_views[(static_cast<unsigned>(childType) * 7u + static_cast<unsigned>(owner.typeId)) % m_views.size()];
  if (slot.owner != &owner || slot.childType != childType) {
    std::size_t first = 0;
    while (first < owner.members.size() &&
           (owner.members[first].IsField() || owner.members[first].childTypeId != childType))
      ++first;
    slot.owner = &owner;
    slot.childType = childType;
    // Field by field: the class's own check table is not the view's to share.
    slot.view.name = owner.name;
    slot.view.typeId = owner.typeId;
    slot.view.hasAddOperation = owner.hasAddOperation;
    slot.view.members = owner.members.subspan(first);
    slot.view.enter = owner.enter;
    slot.view.leave = owner.leave;
    slot.view.create = owner.create;
  }
  return slot.view;
}

template <class T>
bool TdxVisitor::Attach(T* child) {
  static const GAEB_String name(T::kInfo.name);
  const GAEB_ClassInfo& parentInfo = m_stack.empty() ? GAEB_GAEB::kInfo : *m_stack.back().info;
  // The attach reads the table only for the first member of the child's class.
  return GAEB_AttachChildOfClass(Parent(), &MembersFrom(parentInfo, T::kTypeId), child, name) != 0;
}

template <class T>
T* TdxVisitor::Add() {
  auto* child = new T(Parent());
  if (Attach(child)) return child;
  delete child;
  return nullptr;
}

bool TdxVisitor::DetachFromParent(GAEB_Object* object) {
  if (m_stack.empty() || m_stack.back().source != object->GetParentPointer()) return false;
  GAEB_Object* parent = m_stack.back().source;
  GAEB_ChildArray* children = parent->GetChildArray();
  if (!children) return false;
  const std::span<const GAEB_MemberInfo> members = MembersFrom(*m_stack.back().info, object->GetTypeId()).members;
  if (members.empty()) return false;
  const GAEB_MemberInfo* member = &members.front();
  // Only the first of its kind is named by the member, which then names the next.
  const bool first = member->getChild(parent) == object;
  GAEB_ObjectBase* next = first ? object->GetNextSameType() : nullptr;
  if (!children->Detach(object)) return false;
  if (first) member->setChild(parent, next);
  return true;
}

bool TdxVisitor::HeldByAdopted(const GAEB_Object* object) const {
  return !m_stack.empty() && m_stack.back().source == m_stack.back().output &&
         object->GetParentPointer() == m_stack.back().source;
}

void TdxVisitor::KeepPlace(GAEB_Object* source, GAEB_Object* output) {
  if (output == source || !HeldByAdopted(source)) return;
  GAEB_Object* parent = m_stack.back().output;
  parent->MoveChildBefore(output, source);
  // A member that names the source, the first of its kind, names its copy now.
  const std::span<const GAEB_MemberInfo> members = MembersFrom(*m_stack.back().info, source->GetTypeId()).members;
  if (!members.empty() && members.front().getChild(parent) == source) members.front().setChild(parent, output);
}

template <class T>
int TdxVisitor::TakeOver(T* object) {
  if (!Attach(object)) {
    delete object;
    return GAEB_VISIT_SKIP;
  }
  m_stack.push_back({object, object, &T::kInfo});
  return 1;
}

int TdxVisitor::Leave(GAEB_Object* source, const GAEB_ClassInfo& info) {
  if (!m_stack.empty() && m_stack.back().source == source) {
    const bool adopted = m_stack.back().output == source;
    m_stack.pop_back();
    if (adopted) return 1;  // the bid's own now
  }
  if (!m_releaseSource) return 1;
  // A child of an adopted object left here had its copy made, or none: it goes, so that the
  // bid holds just the copy.
  if (HeldByAdopted(source)) {
    if (DetachFromParent(source)) delete source;  // its walk is over, and no list holds it
    return 1;
  }
  // Values only: the fields stay in their owner's children, so the walk's lists hold. A member
  // field joins those children with its first value, so the few members that got one are found
  // there rather than among all members of the class.
  if (const GAEB_ChildArray* children = source->GetChildArray()) {
    for (GAEB_ObjectBase* child : children->Items()) {
      if (!child->IsEmbeddedMember()) continue;
      auto* field = static_cast<GAEB_NumAlphanum*>(child);
      if (field->HasValue()) field->ClearValue();
    }
  }
  // A range's own list of children is no longer walked once the range is left (the walk holds
  // only the lists of its owners): its items and sub-ranges, copied by now, go at once rather
  // than when the whole walk ends.
  if (info.typeId == GAEB_LVBereich::kTypeId) {
    auto* range = static_cast<GAEB_LVBereich*>(source);
    for (const int type : {GAEB_Position::kTypeId, GAEB_ZuschlPosition::kTypeId, GAEB_LVBereich::kTypeId,
                           GAEB_Hinweis::kTypeId, GAEB_AusfBeschr::kTypeId})
      range->RemoveChildrenOfType(type, true);
  }
  return 1;
}

namespace {
// The item fields that no row of a bid copies and the walk drops unread, made only to be freed
// again: the unit, and the quantity, which a bid carries for a free quantity alone.
constexpr GXML2GAEB_LeftOut kBidLeavesOut[] = {
    {GAEB_Position::kTypeId, u"ME", nullptr},
    {GAEB_Position::kTypeId, u"Menge", u"FrMenge"},
};
}  // namespace

std::unique_ptr<GAEB_GAEB> TdxBuildBidModel(GXML_GAEB& root, bool ostrel81) {
  GAEB_GAEB model;
  GXML2GAEB_ConvertLeavingOut(model, root, kBidLeavesOut);
  TdxVisitor visitor(ostrel81, true);
  model.Accept(&visitor);
  return visitor.TakeOutputRoot();
}

void TdxVisitor::VisitInAdoptedRange(GAEB_LVBereich& range, GAEB_Object& object) {
  m_stack.push_back({&range, &range, &GAEB_LVBereich::kInfo});
  object.Accept(this);
  m_stack.pop_back();
}

TdxBidStream::TdxBidStream(GXML_GAEB& root, bool ostrel81)
    : m_model(std::make_unique<GAEB_GAEB>()),
      m_stream(std::make_unique<GXML2GAEB_RangeStream>(*m_model, root, false, kBidLeavesOut)),
      m_visitor(ostrel81, true) {
  m_model->Accept(&m_visitor);
  m_output = m_visitor.TakeOutputRoot();
}

TdxBidStream::~TdxBidStream() = default;

bool TdxBidStream::AtRangeEnd(GAEB_LVBereich& range, int depth) {
  return m_stream->StreamRange(&range, [&](GAEB_Object* made) {
    const GAEB_ChildArray* children = range.GetChildArray();
    const int at = children ? children->IndexOf(made) : -1;
    if (at < 0) return false;
    m_visitor.VisitInAdoptedRange(range, *made);
    // What took its place: the object adopted, its copy, or nothing the bid holds. A write that
    // fails stops the stream too: the bid made whole meets the failure again and reports it.
    bool item = false;
    bool markupItem = false;
    for (int i = at; (children = range.GetChildArray()) && i < children->Count(); ++i) {
      GAEB_ObjectBase* object = children->GetAt(i);
      if (object->WriteGaeb2000(depth + 1) < 0) return false;
      item = item || object->GetTypeId() == GAEB_Position::kTypeId;
      markupItem = markupItem || object->GetTypeId() == GAEB_ZuschlPosition::kTypeId;
    }
    // The only ones in the range: each goes as soon as it is written.
    GAEB_NodePool::Batch batch;
    if (item) range.RemoveChildrenOfType(GAEB_Position::kTypeId, true);
    if (markupItem) range.RemoveChildrenOfType(GAEB_ZuschlPosition::kTypeId, true);
    return true;
  });
}

bool TdxBidStream::AfterWalk() { return m_stream->AllStreamed(); }

int TdxVisitor::EnterGAEB(GAEB_GAEB* object) { return Push(object, m_output.get()); }

int TdxVisitor::EnterGAEBInfo(GAEB_GAEBInfo* object) {
  GAEB_GAEBInfo* info = Add<GAEB_GAEBInfo>();
  if (!info) return 0;
  info->Version().SetText(u"1.0");
  info->VersMon().SetInt(11);
  info->VersJahr().SetInt(1999);
  const std::tm now = GAEB_LocalNow();
  GAEB_String text;
  text.Format("%02d.%02d.%04d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
  info->Datum().SetText(text.GetWide());
  text.Format("%02d:%02d", now.tm_hour, now.tm_min);
  info->Uhrzeit().SetText(text.GetWide());
  if (m_ostrel81) info->ProgSystem().SetText(u"noRules noCheck");
  const std::u16string program = std::u16string(u"Tendiro-L 20100823 / D84Export");
  info->ProgName().SetText(program.c_str());
  info->Zertifikat().SetText(u"N");
  info->Zeichensatz().SetText(u"ANSI");
  return Push(object, info);
}

#define TDX_SIMPLE(Name, Rows)                                     \
  int TdxVisitor::Enter##Name(GAEB_##Name* object) {               \
    GAEB_##Name* output = Add<GAEB_##Name>();                      \
    if (!output) return 0;                                         \
    CopyRows(object, output, Rows, m_ostrel81, m_releaseSource);   \
    return Push(object, output);                                   \
  }
TDX_SIMPLE(PrjInfo, kPrjInfo)
TDX_SIMPLE(VergabeInfo, kVergabeInfo)
TDX_SIMPLE(AG, kAG)
TDX_SIMPLE(AN, kAN)
TDX_SIMPLE(Bank, kBank)
TDX_SIMPLE(LVInfo, kLVInfo)
#undef TDX_SIMPLE

int TdxVisitor::EnterLVBereich(GAEB_LVBereich* object) { return AdoptElseCopy(object, LVBereichAdoption(), 0); }

int TdxVisitor::EnterZuschlPosition(GAEB_ZuschlPosition* object) { return AdoptElseCopy(object, ZuschlPositionAdoption(), 0); }

int TdxVisitor::EnterVergabe(GAEB_Vergabe* object) {
  GAEB_Vergabe* output = Add<GAEB_Vergabe>();
  if (!output) return 0;
  output->DP().SetInt(84);
  return Push(object, output);
}

int TdxVisitor::EnterAdresse(GAEB_Adresse* object) {
  const int parent = ParentType(object);
  if (parent != GAEB_AN::kTypeId && parent != GAEB_AG::kTypeId) return 1;
  GAEB_Adresse* output = Add<GAEB_Adresse>();
  if (!output) return 0;
  CopyRows(object, output, kAdresse, m_ostrel81, m_releaseSource);
  return Push(object, output);
}

int TdxVisitor::EnterLV(GAEB_LV* object) {
  if (m_releaseSource)
    if (const int adopted = Adopt(object, LVAdoption(), 0)) return adopted;
  return Push(object, Add<GAEB_LV>());
}

int TdxVisitor::EnterLVGlied(GAEB_LVGlied* object) {
  if (m_ostrel81) return 1;
  GAEB_LVGlied* output = Add<GAEB_LVGlied>();
  if (!output) return 0;
  CopyRows(object, output, kLVGlied, m_ostrel81, m_releaseSource);
  return Push(object, output);
}

// A releasing walk takes the bill, its ranges, items and surcharge items into the bid themselves,
// trimmed to their copies: no new object, no field made again, and nothing left for the source
// to free.
template <class T>
int TdxVisitor::Adopt(T* object, const TdxAdoption& plan, unsigned conditions) {
  static const char16_t* const pooled = GAEB_NamePool::Intern(T::kInfo.name);
  const std::span<const Row> rows = plan.rows;
  if (HeldByAdopted(object))
    if (const GAEB_ChildArray* siblings = m_stack.back().source->GetChildArray())
      if (const int at = siblings->IndexOf(object); at >= 0) PrefetchItemsAhead(siblings->Items(), static_cast<std::size_t>(at));
  CopyTrim trim;
  if (!MayAdopt(object, pooled, plan, m_ostrel81 ? kOstrel : kStandard, conditions, trim)) return 0;
  // Under an adopted parent the object is the bid's already; else it changes owners.
  const bool inPlace = HeldByAdopted(object);
  if (!inPlace && !DetachFromParent(object)) return 0;
  TrimToCopy(object, rows, trim);
  int result = 1;
  if (inPlace)
    m_stack.push_back({object, object, &T::kInfo});
  else
    result = TakeOver(object);
  if (result != 1) return result;
  RewriteNumbers(rows, trim);
  // Nothing below to copy, or only a description the bid takes as it is, where it is: the walk
  // need not go down.
  if (trim.objects == 0 || (trim.objects == 1 && trim.description && !m_ostrel81)) {
    DescriptionFields texts{};
    bool inRowOrder = true;
    if (trim.objects == 1 && !HoldsItsCopy(trim.description, texts, inRowOrder)) return result;
    if (!inRowOrder) PutInRowOrder(trim.description, texts);
    m_stack.pop_back();
    return GAEB_VISIT_SKIP;
  }
  return result;
}

template <class T>
int TdxVisitor::AdoptElseCopy(T* object, const TdxAdoption& plan, unsigned conditions) {
  if (m_releaseSource)
    if (const int adopted = Adopt(object, plan, conditions)) return adopted;
  T* output = Add<T>();
  if (!output) return 0;
  CopyRows(object, output, plan.rows, m_ostrel81, m_releaseSource, conditions);
  return Push(object, output);
}

int TdxVisitor::EnterPosition(GAEB_Position* object) {
  const unsigned conditions = (IsYes(object->m_FrMenge) ? kFreeQty : 0u) | (object->m_EPAufgl.IsEmpty() ? 0u : kSplitPrice);
  return AdoptElseCopy(object, PositionAdoption(), conditions);
}

int TdxVisitor::EnterUnterBeschr(GAEB_UnterBeschr* object) {
  if (m_ostrel81 && object->m_FrMenge.IsEmpty()) return 1;
  GAEB_UnterBeschr* output = Add<GAEB_UnterBeschr>();
  if (!output) return 0;
  CopyRows(object, output, kUnterBeschr, m_ostrel81, m_releaseSource, IsYes(object->m_FrMenge) ? kFreeQty : 0u);
  if (!object->m_EP.IsEmpty())
    output->EP().SetDouble(object->EP().GetDouble());
  else if (m_ostrel81)
    output->EP().SetDouble(0.0);
  return Push(object, output);
}

int TdxVisitor::EnterHinweis(GAEB_Hinweis* object) {
  if (m_ostrel81) return 1;
  return Push(object, Add<GAEB_Hinweis>());
}

int TdxVisitor::EnterAusfBeschr(GAEB_AusfBeschr* object) {
  if (m_ostrel81) return 1;
  GAEB_AusfBeschr* output = Add<GAEB_AusfBeschr>();
  if (!output) return 0;
  CopyRows(object, output, kAusfBeschr, m_ostrel81, m_releaseSource);
  return Push(object, output);
}

int TdxVisitor::EnterBeschreibung(GAEB_Beschreibung* object) {
  if (m_ostrel81) {
    const int parent = ParentType(object);
    if (parent == GAEB_UnterBeschr::kTypeId || parent == GAEB_AusfBeschr::kTypeId || parent == GAEB_Hinweis::kTypeId)
      return GAEB_VISIT_SKIP;
  } else if (m_releaseSource) {
    DescriptionFields texts{};
    bool inRowOrder = true;
    if (!HoldsItsCopy(object, texts, inRowOrder)) {
      // copied below
    } else if (HeldByAdopted(object)) {
      // The bid's already: kept where it is, its own copy.
      if (!inRowOrder) PutInRowOrder(object, texts);
      return GAEB_VISIT_SKIP;
    } else if (DetachFromParent(object)) {
      // Moved, not copied: the walk does not enter it, as it holds nothing more to copy.
      if (!inRowOrder) PutInRowOrder(object, texts);
      if (!Attach(object)) delete object;
      return GAEB_VISIT_SKIP;
    }
  }
  GAEB_Beschreibung* output = Add<GAEB_Beschreibung>();
  if (!output) return 0;
  CopyRows(object, output, kBeschreibung, m_ostrel81, m_releaseSource);
  return Push(object, output);
}
