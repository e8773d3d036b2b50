// The allowed-value lists of the GAEB 90/2000 model's fields: one constant table keyed by the
// type id of the owner object (the field's parent) and the element id of the field. A field
// without a list accepts any value. Nothing here allocates except the quoted list for messages;
// everything may be read from any thread.
#pragma once

#include <cstdint>
#include <span>

#include "gaeb/model/GAEB_String.h"

enum class GAEB_AllowedValueKind : uint8_t {
  Text,    // list of a text field (alphanum family): entries compared as texts
  Number,  // list of a number field (num family): entries compared as integers
};

// One entry: the text of a text list (empty in number lists) and the number of a number list
// (0 in text lists).
struct GAEB_AllowedValue {
  const char16_t* text;
  int32_t number;
};

// The list of one (owner type id, element id) pair, entries in comparison and quoting order.
struct GAEB_AllowedValueList {
  int ownerTypeId;
  const char* ownerName;    // element name of the owner class ("Position" for GAEB_Position)
  int elementId;
  const char* elementName;  // element name of the field; null when no field carries the id
  const char* fieldType;    // field type of the field ("alphanum_1", "num_2_0"); null likewise
  GAEB_AllowedValueKind kind;
  std::span<const GAEB_AllowedValue> values;
  // Kept although no field of the model carries this element id, so the list never applies.
  bool unattached = false;
};

// Every list, ordered by owner type id, then element id.
std::span<const GAEB_AllowedValueList> GAEB_AllowedValueLists();

// The list of a pair; null when the field has none.
const GAEB_AllowedValueList* GAEB_FindAllowedValueList(int ownerTypeId, int elementId);
// The entries of a pair; empty when the field has none.
std::span<const GAEB_AllowedValue> GAEB_FindAllowedValues(int ownerTypeId, int elementId);

// The lookup shared by the three field operations: presets `entry` to the empty text and 0,
// fills it with entry `index` when the pair has a list and the index is inside it, and answers
// the length of the list (0 without one). A field without a parent must not call it: it has no
// list, and its entry stays untouched.
int GAEB_LookupAllowedValue(int ownerTypeId, int elementId, int index, GAEB_AllowedValue& entry);

// GetAllowedValueCount, GetAllowedValueText and GetAllowedValue of a field, by its owner's type
// id and its element id. Text and number answer the empty text and 0 outside the list.
int GAEB_AllowedValueCount(int ownerTypeId, int elementId);
const char16_t* GAEB_AllowedValueText(int ownerTypeId, int elementId, int index);
int32_t GAEB_AllowedValueNumber(int ownerTypeId, int elementId, int index);

// The comparison of a field's value check. True when the pair has no list or the value equals
// an entry: in a text list ignoring the case of A-Z only (no trimming), in a number list as the
// integer that the C library's wide-text-to-long conversion in base 10 reads from the value
// (leading white space and sign allowed, reading stops at the first non-digit, saturated to
// the 32-bit range). Null counts as the empty text.
bool GAEB_IsAllowedValue(int ownerTypeId, int elementId, const char16_t* value);

// The list as the check message quotes it: a double quote, the entries in list order separated
// by commas without blanks (numbers in decimal), a double quote. Wide text; just the two quotes
// when the pair has no list.
GAEB_String GAEB_QuoteAllowedValues(int ownerTypeId, int elementId);
