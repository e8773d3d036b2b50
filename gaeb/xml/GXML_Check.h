// The schema checks of the GAEB DA XML model: required members and attributes by class, the value
// rules of the value classes (length, fixed lists, integer, date, time, decimal), the form of
// ordinal number parts, and the rule that decides which elements a bid leaves out. Every finding
// is one message record on the node concerned; nothing is corrected.
#pragma once

#include <span>
#include <string>

#include "gaeb/model/GAEB_String.h"

class GXML_Object;

// Namespace names of the two schema versions the model knows.
inline constexpr char16_t GXML_NAMESPACE_30[] = u"http://www.gaeb.de/GAEB_DA_XML/200407";
inline constexpr char16_t GXML_NAMESPACE_31[] = u"http://www.gaeb.de/GAEB_DA_XML/200706";

// The schema version of a document in the namespace of neither version the model reads: "3.3"
// for ".../GAEB_DA_XML/DA83/3.3", else the text of GAEBInfo's "Version", else the namespace
// itself. Empty when the root declares 3.0's or 3.1's namespace, or none.
std::u16string GXML_UnreadableVersion(GXML_Object* root);

// The namespace a document's messages name: 3.0 with an award, else 3.1 with an order, else
// `neither`.
GAEB_String GXML_DocumentNamespaceText(GXML_Object* node, const char16_t* neither);

// ---------------------------------------------------------------- reporting

// A warning (severity 2) on the node, in the document root's list too; line -1 takes the node's
// own position. A null node reports nothing and answers 0, else 1.
int GXML_ReportWarning(GXML_Object* node, int code, int line, int column, int index,
                       const GAEB_String& a1 = GAEB_String(), const GAEB_String& a2 = GAEB_String(),
                       const GAEB_String& a3 = GAEB_String(),
                       const GAEB_String& a4 = GAEB_String());
// The structural findings: a missing member (131), none of several members (154), a missing
// attribute (132), a member that may stand only once (155, reported on the second child).
void GXML_ReportMissingElement(GXML_Object* node, const char* name);
void GXML_ReportMissingOneOf(GXML_Object* node, const char* names);
void GXML_ReportMissingAttribute(GXML_Object* node, const char* name);
void GXML_ReportDuplicate(GXML_Object* parent, GXML_Object* child);

// ---------------------------------------------------------------- checks

// What a class checks besides its children: the family of its row.
enum class GXML_CheckFamily {
  None,              // generic, text, CDATA and comment nodes: nothing
  Element,           // required members, then the children
  NormalizedString,  // required, children, then length and fixed list
  NormalizedOnly,    // length and fixed list only
  Date,              // required, children, then the date form
  Time,              // required, children, then the time form
  Integer,           // required, children, then the integer form
  IntegerOnly,       // the integer form only
  Decimal,           // the decimal length only
};
GXML_CheckFamily GXML_CheckFamilyOf(int typeId);

// The fixed-list check of a normalized string: warning 134 when the text is in none of the
// node's list. 1 when reported.
int GXML_CheckAllowedValues(GXML_Object* node, int level);
// The digits before the point that a decimal class allows (its digits less its decimals); -1 for
// a class without limit or a type that is no decimal class.
int GXML_DecimalIntegerDigits(int typeId);
// Whether the node's text is a plain decimal number (no exponent, "inf" or "nan") with no more
// integer digits than its class allows. An empty text answers true.
bool GXML_IsAllowedDecimal(GXML_Object* node);
// Text of the error on a number that is no plain decimal or too wide for its element.
inline constexpr char16_t GXML_TEXT_NUMBER_TOO_WIDE[] =
    u"Im Element %s hat die Zahl %s %s Stellen vor dem Komma; erlaubt sind höchstens %s.";

// Required members and attributes of the node's class; the number of findings.
int GXML_CheckRequired(int level, GXML_Object* node);
// The form of an ordinal number part ("RNoPart") and index ("RNoIndex") against the breakdown of
// the node's level; the number of findings.
int GXML_CheckRNoPart(GXML_Object* node, const char16_t* attribute, const char16_t* value);
// What is wrong with an ordinal number part against its breakdown entry: 0 nothing (also without
// an entry), 1 a character the entry does not allow, 2 more characters than its length.
int GXML_OrdinalPartFault(GXML_Object* entry, const char16_t* value);
int GXML_CheckRNoIndex(GXML_Object* node, const char16_t* attribute, const char16_t* value);

// Whether a bid (version 30 or 31) writes the node: 0 write, 1 leave out, 2 write after a
// message that a required part is missing. A null node answers 1.
int GXML_BidOutputRule(GXML_Object* node, int version);

// ---------------------------------------------------------------- the table of required parts

enum class GXML_RequiredKind {
  Member,             // 131 when the member has no child
  MemberAtLevel1,     // the same at check level 1 only
  MemberUnlessBid,    // the same unless the document's award is a bid (phase 84)
  Attribute,          // 132 when the attribute is missing or empty
  AwardOrOrder,       // 154 when the root has neither
  SingleBoQBody,      // 155 for every "BoQBody" behind the first
  Breakdown,          // 143 without "BoQBkdn"
  CategoriesOrItems,  // 142 when both "BoQCtgy" and "Itemlist" stand in a body
  RNoPartValue,       // the form of "RNoPart"
  RNoIndexValue,      // the form of "RNoIndex"
};

struct GXML_RequiredStep {
  GXML_RequiredKind kind;
  const char16_t* name;  // member or attribute; null where the kind names none
};

struct GXML_RequiredRule {
  int typeId;
  std::span<const GXML_RequiredStep> steps;
};

// Every class with required parts, each with its steps in the order of the findings.
std::span<const GXML_RequiredRule> GXML_RequiredRules();
