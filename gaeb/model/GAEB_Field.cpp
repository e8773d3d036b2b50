#include "gaeb/model/GAEB_Field.h"

#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/model/GAEB_Support.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_AllowedValues.h"
#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Dump.h"
#include "gaeb/model/GAEB_Element.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/model/GAEB_SmallList.h"

namespace {

bool IsBreakOrSpace(char16_t c) { return c == u'\n' || c == u'\r' || c == u' '; }

// Calls f(units, length) with the units of the value in the form it holds (narrow bytes as
// unsigned char), or with an empty run when it holds no text. Reading the form a string holds
// changes nothing, so the checks need not copy the value nor go through GetAt for each unit.
template <class F>
auto WithUnits(const GAEB_String& value, F f) {
  auto& held = const_cast<GAEB_String&>(value);
  if (value.IsWide()) return f(held.GetWide(), value.GetLength());
  if (value.IsNarrow())
    return f(reinterpret_cast<const unsigned char*>(held.GetNarrow()), value.GetLength());
  return f(static_cast<const unsigned char*>(nullptr), 0u);
}

// The length of the value once trimmed as GAEB_String::Trim(true) trims it (which also ends it at
// a NUL), without the copies: the check of every number field asks for it.
unsigned TrimmedLength(const GAEB_String* value) {
  if (!value) return 0;
  return WithUnits(*value, [](const auto* units, unsigned length) {
    unsigned begin = 0;
    unsigned end = length;
    while (end > begin && units[end - 1] == u' ') --end;
    while (begin < end && units[begin] == u' ') ++begin;
    for (unsigned i = begin; i < end; ++i)
      if (units[i] == 0) return i - begin;
    return end - begin;
  });
}

// Whether the value is a number the checks after the repetitions pass without a report: an
// optional sign at the start, then digits with at most one separator and at most `decimals`
// units behind it, nothing else (no space, exponent or NUL). Most numbers are so; the others
// take the full check.
bool IsPlainNumber(const GAEB_String& value, int decimals) {
  return WithUnits(value, [decimals](const auto* units, unsigned length) {
    if (length == 0) return false;
    unsigned i = units[0] == u'-' || units[0] == u'+' ? 1 : 0;
    unsigned separatorAt = length;
    for (; i < length; ++i) {
      const auto c = units[i];
      if (c >= u'0' && c <= u'9') continue;
      if ((c != u',' && c != u'.') || separatorAt != length) return false;
      separatorAt = i;
    }
    return separatorAt == length || static_cast<long long>(length - separatorAt - 1) <= decimals;
  });
}

// Whether the value holds a CR or LF.
bool HoldsLineBreak(const GAEB_String& value) {
  return WithUnits(value, [](const auto* units, unsigned length) {
    for (unsigned i = 0; i < length; ++i)
      if (units[i] == u'\r' || units[i] == u'\n') return true;
    return false;
  });
}

// Whether the value holds only ASCII letters, digits and spaces, as an OZ must.
bool IsPlainOz(const GAEB_String& value) {
  return WithUnits(value, [](const auto* units, unsigned length) {
    for (unsigned i = 0; i < length; ++i) {
      const auto c = units[i];
      const bool allowed = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
                           (c >= u'A' && c <= u'Z') || c == u' ';
      if (!allowed) return false;
    }
    return true;
  });
}

// The text "%.*f" gives under the C locale (the same digits, rounding, "inf" and "nan"), made
// without measuring through printf twice and switching the thread's locale for every number.
// A precision beyond the buffer takes the printf way.
GAEB_String FixedText(double value, int decimals) {
  std::array<char, 400> digits;  // sign, 309 digits, point, decimals, NUL
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size() - 1, value, std::chars_format::fixed, decimals);
  if (error == std::errc()) {
    *end = '\0';
    return GAEB_String(digits.data());
  }
  GAEB_String text;
  text.Format("%.*f", decimals, value);
  return text;
}

// FixedText for the numbers of a tender (below 2^40 in units of the last decimal, not close to
// half a unit) without the exact conversion, written into `out` (NUL-terminated); null for any
// other value. The product below is within 2^-13 of the exact value times 10^decimals, so a
// product at least 2^-8 away from the half rounds as the exact value does.
constexpr int kFastFixedDecimals = 9;
constexpr std::size_t kFastFixedRoom = 32;  // sign, 13 digits, point, 9 decimals, NUL
char* FastFixedText(double value, int decimals, char (&out)[kFastFixedRoom]) {
  static constexpr double kScale[kFastFixedDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                            1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals < 0 || decimals > kFastFixedDecimals) return nullptr;
  const double scaled = value * kScale[decimals];
  if (!(std::fabs(scaled) < 0x1p40)) return nullptr;  // also NaN and infinity
  const double rounded = std::nearbyint(scaled);
  if (std::fabs(scaled - rounded) > 0.5 - 0x1p-8) return nullptr;
  auto units = static_cast<std::uint64_t>(std::fabs(rounded));
  char reversed[kFastFixedRoom];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  while (n <= decimals) reversed[n++] = '0';  // one digit before the point at least
  char* to = out;
  if (std::signbit(value)) *to++ = '-';  // "-0.000" as printf writes it
  for (int i = n; i-- > 0;) {
    *to++ = reversed[i];
    if (i == decimals && i != 0) *to++ = '.';
  }
  *to = '\0';
  return out;
}

// The one storing step of every append: the first empty field of the element's chain takes the
// value, else a new repetition made by `make` from the last field of the chain.
// The last append's place in its chain: while nothing has joined, left, moved or emptied a chain
// since, the fields up to `tail` are all non-empty and `tail` is the last one, so the walk can
// start there. Without it, N repetitions of one element cost O(N²).
struct ChainCache {
  const void* first = nullptr;
  const GAEB_ObjectBase* parent = nullptr;
  GAEB_ObjectBase* tail = nullptr;
  int tailIndex = -1;
  uint64_t generation = 0;
};
ChainCache& LastChain() {
  static ChainCache cache;
  return cache;
}

template <class Field>
Field* CachedTail(Field* first) {
  const ChainCache& c = LastChain();
  if (c.first != first || c.generation != GAEB_FieldChainGeneration()) return nullptr;
  GAEB_ObjectBase* parent = first->GetParent();
  const GAEB_ChildArray* array = parent ? parent->GetChildArray() : nullptr;
  // Compared as pointers only: a freed tail would have changed the generation.
  if (parent != c.parent || !array || array->GetAt(c.tailIndex) != c.tail) return nullptr;
  return dynamic_cast<Field*>(c.tail);
}

// `store` puts the value into the field that takes it, as SetValue would.
template <class Field, class Make, class Store>
Field* AppendToChainWith(Field* first, Make make, Store store) {
  Field* field = first;
  if (!first->IsEmpty())
    if (Field* tail = CachedTail(first)) field = tail;
  while (!field->IsEmpty()) {
    auto* next = dynamic_cast<Field*>(field->GetNextSameType());
    if (next) {
      field = next;
      continue;
    }
    GAEB_ObjectBase* parent = field->GetParent();
    if (!parent) return nullptr;  // nothing could own a repetition
    std::unique_ptr<Field> repetition = make(*field);
    repetition->SetParent(parent);
    repetition->SetName(field->GetNamePointer());
    repetition->SetElementId(field->GetElementId());
    store(*repetition);  // joins the parent's children behind the existing ones
    if (repetition->GetIndexInParent() < 0) return nullptr;
    LastChain() = {first, parent, repetition.get(), repetition->GetIndexInParent(),
                   GAEB_FieldChainGeneration()};
    return repetition.release();
  }
  store(*field);
  return field;
}

template <class Field, class Make>
Field* AppendToChain(Field* first, const GAEB_String& value, Make make) {
  return AppendToChainWith(first, make, [&value](Field& field) { field.SetValue(value); });
}

// "%d" without printf.
GAEB_String DecimalText(int number) {
  std::array<char, 16> digits;  // sign, ten digits, NUL
  *std::to_chars(digits.data(), digits.data() + digits.size() - 1, number).ptr = '\0';
  return GAEB_String(digits.data());
}

// Reports on the owner with its path and the field's element name as the first two arguments.
int ReportNamed(GAEB_Object* owner, GAEB_NumAlphanum& field, int severity, int code, int message,
                const char16_t* extra1 = nullptr, const char16_t* extra2 = nullptr) {
  if (!owner) return 0;
  GAEB_String path;
  GAEB_String name;
  owner->GetPathName(path);
  field.GetName(name);
  return GAEB_ReportCheckMessage(owner, severity, code, message, path.GetWide(), name.GetWide(),
                                 extra1, extra2);
}

// The allowed values of the field, as GetAllowedValueText and GetAllowedValue answer them one by
// one: the list is looked up once for a whole check of the value.
std::span<const GAEB_AllowedValue> AllowedValuesOf(const GAEB_NumAlphanum& field) {
  GAEB_ObjectBase* parent = field.GetParent();
  if (!parent) return {};
  return GAEB_FindAllowedValues(parent->GetTypeId(), field.GetElementId());
}

// Whether a value equals an allowed text, ignoring the case of ASCII letters, read in the form
// it is held: the yes/no marks of every item are checked, and a copy of each cost an allocation.
// Bytes agree with their characters where those are ASCII; an allowed text beyond ASCII takes
// the wide copy.
bool ReadsAsAllowed(const GAEB_String& value, const char16_t* text) {
  if (value.IsNarrow()) {
    for (const char16_t* p = text; *p; ++p) {
      if (*p < 0x80) continue;
      GAEB_String copy(value);
      return GAEB_StrEqualNoCase(copy.GetWide(), text);
    }
  }
  return value.Equals(text, false);
}

// The allowed values of the field, quoted for message 36.
GAEB_String QuotedAllowedValues(const GAEB_NumAlphanum& field) {
  GAEB_ObjectBase* parent = field.GetParent();
  return GAEB_QuoteAllowedValues(parent ? parent->GetTypeId() : 0, field.GetElementId());
}

// Checks the field and, with GAEB_REPEAT, each following repetition of its element: the rules
// before the repetitions down the chain, then the rules after them from the last repetition
// back to the field, each starting from the result of the repetition behind it (the last from
// its own). That is the order of checking each repetition from inside the check of the field
// before it, but in a loop, as an element may repeat any number of times.
template <class Field, class Before, class After>
int CheckWithRepetitions(Field* first, int flags, Before before, After after) {
  // Without repetitions the chain is the field alone.
  if (first && !(flags & GAEB_REPEAT)) return after(*first, before(*first));
  GAEB_SmallList<Field, 4> chain;
  int result = 1;
  for (Field* field = first; field;) {
    chain.push_back(field);
    result = before(*field);
    auto* next = dynamic_cast<Field*>(field->GetNextSameType());
    if (next) {
      // A repetition is reported under the name of the element it repeats.
      next->SetName(field->GetNamePointer());
      next->SetElementId(field->GetElementId());
    }
    field = next;
  }
  for (std::size_t i = chain.size(); i-- > 0;) result = after(*chain[i], result);
  return result;
}

}  // namespace

// ---------------------------------------------------------------- GAEB_NumAlphanum

// A member field mostly dies without value after its owner dropped its child array, and then
// has nothing to leave and nothing to free: that way stays short.
GAEB_NumAlphanum::~GAEB_NumAlphanum() {
  ++GAEB_FieldChainGeneration();  // a cached chain place may name this field
  if (HoldsStore() || (HasEmbeddedMark() && OwnerHoldsArray())) LeaveOwnerAndFree();
}

// An embedded member that dies while its owner still holds the child array leaves the array
// first, so the owner never touches a destroyed member; then the value goes.
void GAEB_NumAlphanum::LeaveOwnerAndFree() {
  if (HasEmbeddedMark()) {
    GAEB_ObjectBase* owner = GetParentPointer();
    if (GAEB_ChildArray* array = owner ? owner->GetChildArray() : nullptr) array->Remove(this);
  }
  ExchangeFieldValue(nullptr);  // the string itself goes with the field
}

GAEB_String& GAEB_NumAlphanum::GetTextObject() {
  if (GAEB_String* value = FieldValue()) return *value;
  // Emptied on every call, as a caller may have written into the one answered before.
  static GAEB_String* shared = new GAEB_String;
  shared->Empty(true);
  return *shared;
}

void GAEB_NumAlphanum::ClearValue() {
  ++GAEB_FieldChainGeneration();  // an emptied field takes the next appended value
  ReleaseValue();
}

void GAEB_NumAlphanum::ReleaseValue() {
  ClearDerived();
  if (ExchangeFieldValue(nullptr)) m_value.Empty(true);
}

void GAEB_NumAlphanum::ClearValueAndNextRepeat() {
  ClearValue();
  if (GAEB_ObjectBase* next = GetNextSameType()) RemoveChild(next);
}

const char* GAEB_NumAlphanum::GetNarrowValue() {
  GAEB_String* value = FieldValue();
  return value ? value->GetNarrow() : "";
}

const char16_t* GAEB_NumAlphanum::GetWideValue() {
  GAEB_String* value = FieldValue();
  return value ? value->GetWide() : u"";
}

// The new value is made before the old one goes: `value` may be this field's own.
bool GAEB_NumAlphanum::StoreValue(const GAEB_String& value) { return AdoptValue(GAEB_String(value)); }

bool GAEB_NumAlphanum::TakeValueFrom(GAEB_NumAlphanum& source) {
  // The value block itself changes hands; it may not be this field's own.
  if (&source == this) return true;
  ++GAEB_FieldChainGeneration();  // the source is emptied
  source.ClearDerived();
  source.ExchangeFieldValue(nullptr);
  // Without value the source's string holds no text: the empty value.
  return AdoptValue(std::move(source.m_value));
}

// The text may lie in this field's own value: it is copied before that goes.
bool GAEB_NumAlphanum::StoreNarrowValue(const char* text) { return AdoptValue(GAEB_String(text)); }

bool GAEB_NumAlphanum::StoreWideValue(const char16_t* text) { return AdoptValue(GAEB_String(text)); }

bool GAEB_NumAlphanum::AdoptValue(GAEB_String&& value) {
  // `value` is never this field's own string: the callers move a copy or another field's value.
  ReleaseValue();
  if (value.GetLength() == 0) ++GAEB_FieldChainGeneration();  // an empty value is a gap too
  m_value = std::move(value);
  ExchangeFieldValue(&m_value);  // none: ReleaseValue dropped it
  if (GAEB_ObjectBase* parent = GetParent()) parent->AddChild(this);
  return true;
}

int GAEB_NumAlphanum::GetAllowedValueCount() const {
  GAEB_AllowedValue entry{u"", 0};
  GAEB_ObjectBase* parent = GetParent();
  return parent ? GAEB_LookupAllowedValue(parent->GetTypeId(), GetElementId(), 0, entry) : 0;
}

const char16_t* GAEB_NumAlphanum::GetAllowedValueText(int index) const {
  GAEB_AllowedValue entry{u"", 0};
  if (GAEB_ObjectBase* parent = GetParent())
    GAEB_LookupAllowedValue(parent->GetTypeId(), GetElementId(), index, entry);
  return entry.text;
}

int GAEB_NumAlphanum::GetAllowedValue(int index) const {
  GAEB_AllowedValue entry{u"", 0};
  if (GAEB_ObjectBase* parent = GetParent())
    GAEB_LookupAllowedValue(parent->GetTypeId(), GetElementId(), index, entry);
  return entry.number;
}

GAEB_NumAlphanum& GAEB_NumAlphanum::operator=(char16_t ch) {
  const char16_t text[2] = {ch, 0};
  SetText(text);
  return *this;
}

GAEB_NumAlphanum& GAEB_NumAlphanum::operator=(const char16_t* text) {
  SetText(text);
  return *this;
}

GAEB_NumAlphanum& GAEB_NumAlphanum::operator=(int value) {
  SetInt(value);
  return *this;
}

GAEB_NumAlphanum& GAEB_NumAlphanum::operator=(double value) {
  SetDouble(value);
  return *this;
}

void* GAEB_NumAlphanum::Output(int kind, GAEB_OutputTarget* target) {
  if (kind != GAEB_OUTPUT_DUMP) return nullptr;
  // A dump needs a folder; any other target gets nothing.
  if (const auto* dump = dynamic_cast<const GAEB_DumpTarget*>(target))
    GAEB_DumpValue(GAEB_DumpPath(dump->folder, this), FieldValue() ? *FieldValue() : GAEB_String());
  return nullptr;
}

// ---------------------------------------------------------------- alphanum

int alphanum::Check(int mode) {
  return CheckValue(mode, 0, dynamic_cast<GAEB_Object*>(GetParent()));
}

bool alphanum::SetWideValue(const char16_t* text) {
  if (!text) {
    ClearValue();
    return true;
  }
  // SetValue is StoreValue for every text type: the string goes in as made, not as a copy.
  return StoreWideValue(text);
}

bool alphanum::SetNarrowValue(const char* text) {
  if (!text) {
    ClearValue();
    return true;
  }
  return StoreNarrowValue(text);
}

void alphanum::TrimLeadingBreaks() { TrimBreaks(true); }

void alphanum::TrimTrailingBreaks() { TrimBreaks(false); }

void alphanum::TrimBreaks(bool leading) {
  GAEB_String* value = GetValue();
  if (!value) return;
  const unsigned length = value->GetLength();
  unsigned start = 0;
  unsigned end = length;
  if (leading) {
    while (start < end && IsBreakOrSpace(value->GetAt(start))) ++start;
  } else {
    while (end > start && IsBreakOrSpace(value->GetAt(end - 1))) --end;
  }
  if (start == 0 && end == length) return;
  *value = value->Mid(start, end - start);
  ClearDerived();
}

GAEB_NumAlphanum* alphanum::AppendElementValue(const GAEB_String& value) {
  // The stored copy of a wide value is its wide form alone, as the copy of a copy would be.
  if (value.IsWide()) {
    AppendValue(value);
    return this;
  }
  GAEB_String wide(value);
  AppendWide(wide.GetWide());
  return this;
}

alphanum* alphanum::AppendValue(const GAEB_String& value) {
  return AppendToChain<alphanum>(this, value,
                                 [](alphanum& last) { return CreateByWidth(last.GetWidth()); });
}

// AppendValue(GAEB_String(text)) without the copy of the string made: SetValue is StoreValue
// for every field type, and the string made from a text is the form its copy would take.
alphanum* alphanum::AppendWide(const char16_t* text) {
  return AppendToChainWith<alphanum>(
      this, [](alphanum& last) { return CreateByWidth(last.GetWidth()); },
      [text](alphanum& field) { field.StoreWideValue(text); });
}

alphanum* alphanum::AppendNarrow(const char* text) {
  return AppendToChainWith<alphanum>(
      this, [](alphanum& last) { return CreateByWidth(last.GetWidth()); },
      [text](alphanum& field) { field.StoreNarrowValue(text); });
}

alphanum* alphanum::AppendMade(GAEB_String&& value) {
  return AppendToChainWith<alphanum>(
      this, [](alphanum& last) { return CreateByWidth(last.GetWidth()); },
      [&value](alphanum& field) { field.StoreMadeValue(std::move(value)); });
}

std::unique_ptr<alphanum> alphanum::CreateByWidth(int width) {
  switch (static_cast<uint16_t>(width)) {
#define GAEB_CREATE_ALPHANUM_N(N, FINALITY) \
  case N:                                   \
    return std::make_unique<alphanum_##N>();
    GAEB_ALPHANUM_WIDTHS(GAEB_CREATE_ALPHANUM_N)
#undef GAEB_CREATE_ALPHANUM_N
    default:
      return std::make_unique<alphanum>();
  }
}

int alphanum::CheckValue(int /*mode*/, int flags, GAEB_Object* owner) {
  return CheckWithRepetitions<alphanum>(
      this, flags,
      [flags, owner](alphanum& field) { return field.CheckTextBeforeRepetitions(flags, owner); },
      [owner](alphanum& field, int result) {
        return field.CheckTextAfterRepetitions(result, owner);
      });
}

int alphanum::CheckTextBeforeRepetitions(int flags, GAEB_Object* owner) {
  const unsigned length = HasValue() ? GetValue()->GetLength() : 0;
  int result = 1;
  const int width = static_cast<int16_t>(GetWidth());  // a width beyond 16 bits wraps
  if (width != -1 && static_cast<long long>(width) < length) {
    GAEB_String widthText = DecimalText(width);
    result = ReportNamed(owner, *this, GAEB_SEVERITY_WARNING, 100, GAEB_MSG_ELEMENT_VALUE_TOO_LONG, widthText.GetWide());
  }
  if (length == 0 && (flags & GAEB_MANDATORY))
    result = ReportNamed(owner, *this, GAEB_SEVERITY_WARNING, 101, GAEB_MSG_ELEMENT_VALUE_REQUIRED);
  if (HasValue() && length == 0 && !(flags & GAEB_EMPTY_OK))
    result = ReportNamed(owner, *this, GAEB_SEVERITY_HINT, 101, GAEB_MSG_ELEMENT_WITHOUT_CONTENT);
  return result;
}

int alphanum::CheckTextAfterRepetitions(int result, GAEB_Object* owner) {
  const GAEB_String* value = GetValue();
  const unsigned length = value ? value->GetLength() : 0;
  const bool oz = GetTypeId() == GAEB_TYPE_OZ;
  // An OZ of letters, digits and spaces alone holds no line break either.
  const bool plainOz = oz && length > 0 && IsPlainOz(*value);
  if (length > 0 && !plainOz && HoldsLineBreak(*value))
    result = ReportNamed(owner, *this, GAEB_SEVERITY_WARNING, 109, GAEB_MSG_SPECIAL_CHARACTERS);
  if (oz && length > 0 && !plainOz)
    return ReportNamed(owner, *this, GAEB_SEVERITY_ERROR, 112, GAEB_MSG_SPECIAL_CHARACTERS);
  if (result != 1 || length == 0) return result;
  const std::span<const GAEB_AllowedValue> allowed = AllowedValuesOf(*this);
  if (allowed.empty()) return result;
  for (const GAEB_AllowedValue& entry : allowed)
    if (ReadsAsAllowed(*value, entry.text)) return result;
  GAEB_String text(*value);  // a copy: the check leaves the value in its form
  const char16_t* wide = text.GetWide();
  GAEB_String quoted = QuotedAllowedValues(*this);
  return ReportNamed(owner, *this, GAEB_SEVERITY_ERROR, 114, GAEB_MSG_UNKNOWN_VALUE, wide, quoted.GetWide());
}

int alphanum::CheckLongText(int flags, GAEB_Object* owner) {
  if (IsEmpty() && (flags & GAEB_MANDATORY))
    return ReportNamed(owner, *this, GAEB_SEVERITY_WARNING, 101, GAEB_MSG_ELEMENT_VALUE_REQUIRED);
  return 1;
}

// ---------------------------------------------------------------- num

int num::Check(int mode) { return CheckValue(mode, 0, dynamic_cast<GAEB_Object*>(GetParent())); }

bool num::SetInt(int value) { return SetValue(DecimalText(value)); }

bool num::SetDouble(double value) {
  int digits = 0;
  int decimals = 0;
  GetFormat(digits, decimals);
  GAEB_GAEB_Root* root = GetRoot();
  const bool comma = !root || root->GetOptions().decimalComma;
  // Made in place and stored as the one copy: SetValue is StoreValue for every number type.
  char fast[kFastFixedRoom];
  if (char* text = FastFixedText(value, decimals, fast)) {
    if (comma)
      if (char* point = std::strchr(text, '.')) *point = ',';
    return StoreNarrowValue(text);
  }
  GAEB_String text = FixedText(value, decimals);
  if (comma) text.Replace('.', ',');
  return SetValue(text);
}

double num::GetDouble() {
  GAEB_String* value = GetValue();
  if (!value) return 0.0;
  GAEB_String text(*value);
  text.Replace(',', '.');
  return GAEB_ToDouble(text);
}

// The reading stops at the first "," as at any other character behind the digits.
int num::GetInt() { return HasValue() ? GAEB_StringToInt(*GetValue()) : 0; }

namespace {
std::unique_ptr<num> NumLike(num& last) {
  int digits = 0;
  int decimals = 0;
  last.GetFormat(digits, decimals);
  return num::CreateByDigits(digits, decimals);
}
}  // namespace

GAEB_NumAlphanum* num::AppendElementValue(const GAEB_String& value) {
  // A number is stored in its narrow form. A wide ASCII text's bytes are that form; anything
  // else takes the ANSI conversion of a copy.
  if (value.IsWide()) {
    const std::u16string_view wide(const_cast<GAEB_String&>(value).GetWide(), value.GetLength());
    if (GAEB_String narrow; narrow.TakeAsciiCopy(wide)) {
      AppendToChainWith<num>(this, NumLike, [&narrow](num& field) { field.StoreMadeValue(std::move(narrow)); });
      return this;
    }
  }
  GAEB_String narrow(value);
  const char* text = narrow.GetNarrow();
  AppendToChainWith<num>(this, NumLike, [text](num& field) { field.StoreNarrowValue(text); });
  return this;
}

num* num::AppendValue(const GAEB_String& value) { return AppendToChain<num>(this, value, NumLike); }

std::unique_ptr<num> num::CreateByDigits(int digits, int decimals) {
#define GAEB_CREATE_NUM_N_M(N, M, DIGITS, INTEGER, BY_DIGITS) \
  if ((BY_DIGITS) && digits == (N) && decimals == (M)) return std::make_unique<num_##N##_##M>();
  GAEB_NUM_FORMATS(GAEB_CREATE_NUM_N_M)
#undef GAEB_CREATE_NUM_N_M
  return std::make_unique<num>();
}

int num::CheckValue(int /*mode*/, int flags, GAEB_Object* owner) {
  // The field alone: its trimmed length measured once for both halves.
  if (!(flags & GAEB_REPEAT)) {
    const unsigned trimmed = TrimmedLength(FieldValue());
    return CheckNumberAfterRepetitions(CheckNumberBeforeRepetitions(flags, owner, trimmed), owner, trimmed);
  }
  return CheckWithRepetitions<num>(
      this, flags,
      [flags, owner](num& field) {
        return field.CheckNumberBeforeRepetitions(flags, owner, TrimmedLength(field.FieldValue()));
      },
      [owner](num& field, int result) {
        return field.CheckNumberAfterRepetitions(result, owner, TrimmedLength(field.FieldValue()));
      });
}

GAEB_String num::TrimmedValue() {
  GAEB_String text(HasValue() ? *GetValue() : GAEB_String(u""));
  text.Trim(true);
  return text;
}

int num::CheckNumberBeforeRepetitions(int flags, GAEB_Object* owner, unsigned trimmed) {
  const unsigned length = trimmed;
  int digits = 0;
  int decimals = 0;
  GetFormat(digits, decimals);
  int result = 1;
  // The width counts sign, separator and exponent too.
  if (static_cast<long long>(digits) < length) {
    GAEB_String digitsText = DecimalText(digits);
    result = ReportNamed(owner, *this, GAEB_SEVERITY_WARNING, 100, GAEB_MSG_ELEMENT_VALUE_TOO_LONG, digitsText.GetWide());
  }
  if (length == 0 && (flags & GAEB_MANDATORY))
    result = ReportNamed(owner, *this, GAEB_SEVERITY_WARNING, 101, GAEB_MSG_ELEMENT_VALUE_REQUIRED);
  if (HasValue() && length == 0) result = ReportNamed(owner, *this, GAEB_SEVERITY_HINT, 101, GAEB_MSG_ELEMENT_WITHOUT_CONTENT);
  return result;
}

int num::CheckNumberAfterRepetitions(int result, GAEB_Object* owner, unsigned trimmed) {
  // An empty number has nothing more to check.
  if (trimmed == 0) return result;
  int digits = 0;
  int decimals = 0;
  GetFormat(digits, decimals);
  // A plain number reports nothing below; only a list of allowed values still needs its copy.
  if (IsPlainNumber(*GetValue(), decimals) && (result != 1 || AllowedValuesOf(*this).empty()))
    return result;
  GAEB_String text = TrimmedValue();
  const unsigned length = text.GetLength();

  // Decimals: behind the last separator; a number with an exponent counts the decimals of its
  // plain form without trailing zeros, so "-1.5e3" has none.
  bool exponent = false;
  for (unsigned i = 0; i < length; ++i)
    exponent = exponent || text.GetAt(i) == u'e' || text.GetAt(i) == u'E';
  GAEB_String plain;
  const GAEB_String* decimalsOf = &text;
  if (exponent) {
    plain.Format("%f", GAEB_ToDouble(text));  // C locale, never cut
    unsigned end = plain.GetLength();
    while (end > 0 && plain.GetAt(end - 1) == u'0') --end;
    plain = plain.Left(end);
    decimalsOf = &plain;
  }
  const unsigned decimalsLength = decimalsOf->GetLength();
  for (unsigned i = decimalsLength; i-- > 0;) {
    const char16_t c = decimalsOf->GetAt(i);
    if (c != u',' && c != u'.') continue;
    const unsigned found = decimalsLength - i - 1;
    if (static_cast<long long>(found) > decimals) {
      GAEB_String path;
      GAEB_String name;
      if (owner) owner->GetPathName(path);
      GetName(name);
      GAEB_String foundText = DecimalText(static_cast<int>(found));
      GAEB_String allowedText = DecimalText(decimals);
      result = GAEB_ReportCheckMessage(owner, GAEB_SEVERITY_WARNING, 102, GAEB_MSG_TOO_MANY_DECIMALS, foundText.GetWide(),
                                       allowedText.GetWide(), path.GetWide(), name.GetWide());
    }
    break;
  }

  // Characters: digits, one separator, one exponent mark not at the start nor behind a sign,
  // and a sign only at the start or right behind the exponent mark.
  int separators = 0;
  int exponents = 0;
  bool badCharacter = false;
  bool misplacedSign = false;
  bool lineBreak = false;
  for (unsigned i = 0; i < length; ++i) {
    const char16_t c = text.GetAt(i);
    const char16_t before = i > 0 ? text.GetAt(i - 1) : 0;
    if (c == u'.' || c == u',') {
      ++separators;
    } else if (c == u'e' || c == u'E') {
      exponents += i == 0 ? 2 : 1;
      if (before == u'-' || before == u'+') ++exponents;
    } else if (c == u'-' || c == u'+') {
      if (i > 0 && before != u'e' && before != u'E') misplacedSign = true;
    } else if (c < u'0' || c > u'9') {
      badCharacter = true;
      if (c == u'\r' || c == u'\n') lineBreak = true;
    }
  }
  if (lineBreak) result = ReportNamed(owner, *this, GAEB_SEVERITY_ERROR, 109, GAEB_MSG_SPECIAL_CHARACTERS);
  // The form as a whole: digits on both sides of an exponent, and a value a double holds
  // ("1e400" would be read as infinity).
  if (badCharacter || separators > 1 || exponents > 1 || misplacedSign ||
      !GAEB_IsNumberForm(std::u16string_view(text.GetWide(), length)))
    return ReportNamed(owner, *this, GAEB_SEVERITY_ERROR, 110, GAEB_MSG_INVALID_NUMBER, text.GetWide());

  if (result != 1 || length == 0) return result;
  const std::span<const GAEB_AllowedValue> allowed = AllowedValuesOf(*this);
  if (allowed.empty()) return result;
  const int number = GAEB_StringToInt(text);
  for (const GAEB_AllowedValue& entry : allowed)
    if (entry.number == number) return result;
  GAEB_String quoted = QuotedAllowedValues(*this);
  return ReportNamed(owner, *this, GAEB_SEVERITY_ERROR, 114, GAEB_MSG_UNKNOWN_VALUE, text.GetWide(), quoted.GetWide());
}

// ---------------------------------------------------------------- special text types

bool GAEB_Datum::SetText(const GAEB_String& text) {
  GAEB_String narrow(text);
  narrow.GetNarrow();
  return SetValue(narrow);
}

bool GAEB_Datum::SetText(const char16_t* text) {
  GAEB_String value(text);  // first: `text` may point into this field's own value
  if (value.GetLength() == 0) return SetValue(value);
  GAEB_GAEB_Root* root = GetRoot();
  if ((root && !root->GetOptions().modifyDate) || value.Find(u'.') < 0) return SetValue(value);
  int numbers[3] = {0, 0, 0};
  if (!GAEB_ScanDateNumbers(value.GetWide(), numbers).fits) return SetValue(value);
  int& year = numbers[2];
  if (year <= 99) year += 2000;
  GAEB_String normalised;
  normalised.Format("%02d.%02d.%04d", numbers[0], numbers[1], year);
  return SetValue(normalised);
}

int GAEB_Datum::CheckValue(int /*mode*/, int flags, GAEB_Object* owner) {
  if (IsEmpty()) {
    if (!(flags & GAEB_MANDATORY)) return 1;
    return ReportNamed(owner, *this, GAEB_SEVERITY_WARNING, 101, GAEB_MSG_ELEMENT_VALUE_REQUIRED);
  }
  GAEB_String value(*GetValue());  // a copy: the check leaves the value in its form
  int numbers[3] = {0, 0, 0};
  GAEB_ScanDateNumbers(value.GetWide(), numbers);  // a number beyond int saturates, then clamped
  constexpr int kHighest[3] = {31, 12, 9999};
  for (int i = 0; i < 3; ++i) {
    if (numbers[i] < 1) numbers[i] = 0;
    if (numbers[i] > kHighest[i]) numbers[i] = kHighest[i];
  }
  GAEB_String expected;
  expected.Format("%02d.%02d.%04d", numbers[0], numbers[1], numbers[2]);
  const char16_t* wide = value.GetWide();
  if (GAEB_StrEqualNoCase(wide, expected.GetWide())) return 1;
  return ReportNamed(owner, *this, GAEB_SEVERITY_WARNING, 117, GAEB_MSG_INVALID_DATE, wide);
}

GAEB_NumAlphanum* GAEB_OZ::AppendElementValue(const GAEB_String& value) {
  if (value.IsWide()) {  // as in alphanum::AppendElementValue
    AppendValue(value);
    return this;
  }
  GAEB_String wide(value);
  AppendValue(wide.GetWide());
  return this;
}

GAEB_OZ* GAEB_OZ::AppendValue(const GAEB_String& value) {
  return AppendToChain<GAEB_OZ>(this, value, [](GAEB_OZ&) { return std::make_unique<GAEB_OZ>(); });
}

GAEB_NumAlphanum* GAEB_LVText::AppendElementValue(const GAEB_String& value) {
  if (!value.IsWide()) return alphanum::AppendElementValue(value);
  const std::u16string_view wide(const_cast<GAEB_String&>(value).GetWide(), value.GetLength());
  // Beyond ASCII, or a NUL inside: the wide form, as every other text type keeps.
  GAEB_String narrow;
  if (!narrow.TakeAsciiCopy(wide)) return alphanum::AppendElementValue(value);
  AppendMade(std::move(narrow));
  return this;
}

bool GAEB_LVText::IsRtf() {
  // A narrow value is asked as it is held: its wide form would double the long text.
  if (GAEB_String* value = GetValue(); value && value->IsNarrow()) return GAEB_IsRtfText(std::string_view(value->GetNarrow()));
  return GAEB_IsRtfText(GetText());
}

const char16_t* GAEB_LVText::GetPlainText() {
  if (!IsRtf()) return GetText();
  bool bidderMark = false;
  m_plainText = GAEB_RtfToPlainText(GetText(), &bidderMark);
  if (bidderMark) GAEB_NoteBidderText(*this);
  return m_plainText.GetWide();
}
