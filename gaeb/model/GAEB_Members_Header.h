// Members of the exchange header and project classes.
// F(FieldType, Name, ElementId, CheckFlags) member field; C(ElementName, CheckFlags) child object.
#pragma once

// The version is kept as a string plus separate month and year, and each of the three must be
// filled. Put no // comment between rows, because the trailing backslash would pull the next row
// into it.
#define GAEB_MEMBERS_GAEBInfo(F, C)                      \
  F(alphanum_5, Version, 10000, GAEB_MANDATORY)          \
  F(num_2_0, VersMon, 10001, GAEB_MANDATORY)             \
  F(num_4_0, VersJahr, 10002, GAEB_MANDATORY)            \
  F(GAEB_Datum, Datum, 10003, GAEB_MANDATORY)            \
  F(GAEB_Uhrzeit, Uhrzeit, 10004, GAEB_OPTIONAL)         \
  F(alphanum_60, ProgSystem, 10005, GAEB_OPTIONAL)       \
  F(alphanum_60, ProgName, 10006, GAEB_OPTIONAL)         \
  F(alphanum_1, Zertifikat, 10007, GAEB_OPTIONAL)        \
  F(alphanum_10, Zeichensatz, 10008, GAEB_MANDATORY)

// Keep Wae directly before WaeBez: the two form a currency pair that is checked only while Wae is
// set, so a project without a currency passes.
#define GAEB_MEMBERS_PrjInfo(F, C)                       \
  F(alphanum_8, Name, 10009, GAEB_MANDATORY)             \
  F(alphanum_60, Bez, 10010, GAEB_OPTIONAL)              \
  F(GAEB_Text, Beschreib, 10011, GAEB_OPTIONAL)          \
  F(alphanum_4, Wae, 10012, GAEB_IF_SET(2))              \
  F(alphanum_50, WaeBez, 10013, GAEB_OPTIONAL)           \
  C(Kommunikation, GAEB_REPEAT)                          \
  C(ZusText, GAEB_REPEAT)

// A question without an answer is valid; an answer without its question is not.
#define GAEB_MEMBERS_Kommunikation(F, C)                 \
  F(alphanum_80, Frage, 10014, GAEB_MANDATORY)           \
  F(alphanum_80, Antwort, 10015, GAEB_OPTIONAL)

// Both texts are optional, so an object holding only ExtDat children satisfies this list.
#define GAEB_MEMBERS_ZusText(F, C)                       \
  F(GAEB_Text, Text, 10016, GAEB_OPTIONAL)               \
  F(GAEB_LVText, TextRTF, 10421, GAEB_OPTIONAL)          \
  C(ExtDat, GAEB_REPEAT)

// The name is mandatory per ExtDat object; a ZusText with no ExtDat at all is still valid.
#define GAEB_MEMBERS_ExtDat(F, C)                        \
  F(alphanum_256, ExtDatName, 10017, GAEB_MANDATORY)     \
  F(GAEB_Text, ExtDatBeschr, 10018, GAEB_OPTIONAL)
