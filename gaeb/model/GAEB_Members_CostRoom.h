// Members of the cost estimate and room book classes; see GAEB_Members_Header.h for the rows.
// The currency pairs are checked only while Wae is set (GAEB_IF_SET). The lump-sum totals carry
// their base mark; the class's own check picks either the surcharge fields or SummePsch.
#pragma once

// ---------------------------------------------------------------- cost estimate

// Net total and surcharge rows shared by cost areas and the estimate header, so the two
// cannot drift apart; the tax rows after them differ.
#define GAEB_LAYOUT_COST_SURCHARGE_TOTALS(F, C)          \
  F(num_14_2, Summe, 10109, GAEB_OPTIONAL)               \
  F(num_5_2, ZuschlagProz, 10290, GAEB_OPTIONAL)         \
  F(num_14_2, ZuschlagAbs, 10291, GAEB_OPTIONAL)         \
  F(num_14_2, SummeNachZu, 10292, GAEB_OPTIONAL)         \
  F(num_14_2, SummePsch, 10113, GAEB_OPTIONAL)

// A cost area: element number, designation, nested areas and elements, totals.
#define GAEB_MEMBERS_KEBereich(F, C)                     \
  F(alphanum_20, EleNr, 10293, GAEB_MANDATORY)           \
  F(alphanum_60, Bez, 10010, GAEB_MANDATORY)             \
  C(KEBereich, GAEB_REPEAT)                              \
  C(KEElement, GAEB_REPEAT)                              \
  C(Variable, GAEB_REPEAT)                               \
  GAEB_LAYOUT_COST_SURCHARGE_TOTALS(F, C)                \
  F(num_5_2, Ust, 10294, GAEB_OPTIONAL)                  \
  F(num_14_2, SummeBrutto, 10115, GAEB_OPTIONAL)

// A cost element: texts, quantity formula, prices, partial-list references and sub-elements.
#define GAEB_MEMBERS_KEElement(F, C)                     \
  F(alphanum_20, EleNr, 10293, GAEB_MANDATORY)           \
  F(alphanum_40, KatId, 10299, GAEB_OPTIONAL)            \
  C(KatZuord, GAEB_REPEAT)                               \
  C(STLBBau, GAEB_OPTIONAL)                              \
  F(GAEB_LVText, Langtext, 10124, GAEB_OPTIONAL)         \
  F(GAEB_LVText, Kurztext, 10126, GAEB_OPTIONAL)         \
  F(GAEB_LVText, Hinweis, 10300, GAEB_OPTIONAL)          \
  C(Variable, GAEB_REPEAT)                               \
  F(GAEB_MathFormel, Ansatz, 10295, GAEB_OPTIONAL)       \
  F(num_12_3, Menge, 10153, GAEB_OPTIONAL)               \
  F(alphanum_4, ME, 10156, GAEB_MANDATORY)               \
  F(num_12_2, EP, 10157, GAEB_OPTIONAL)                  \
  F(num_6_2, Zuschlag, 10189, GAEB_OPTIONAL)             \
  F(num_12_2, GB, 10171, GAEB_OPTIONAL)                  \
  F(num_12_2, EPVon, 10165, GAEB_OPTIONAL)               \
  F(num_12_2, EPBis, 10167, GAEB_OPTIONAL)               \
  F(alphanum_40, Titel, 10298, GAEB_REPEAT)              \
  C(TeilLstRef, GAEB_REPEAT)                             \
  C(KEElement, GAEB_REPEAT)

// One key level of the element numbers.
#define GAEB_MEMBERS_KEGlied(F, C)                       \
  F(alphanum_10, Typ, 10118, GAEB_MANDATORY)             \
  F(num_2_0, LaenTeilschl, 10285, GAEB_MANDATORY)        \
  F(alphanum_40, Bez, 10010, GAEB_OPTIONAL)              \
  F(alphanum_20, Art, 10020, GAEB_MANDATORY)

// Header of a cost estimate: kind, date, currency, key levels and totals.
#define GAEB_MEMBERS_KEInfo(F, C)                        \
  F(alphanum_8, Name, 10009, GAEB_MANDATORY)             \
  F(alphanum_1, Art, 10020, GAEB_MANDATORY)              \
  F(alphanum_60, Bez, 10010, GAEB_OPTIONAL)              \
  F(GAEB_Datum, Datum, 10003, GAEB_OPTIONAL)             \
  F(alphanum_4, Wae, 10012, GAEB_IF_SET(2))              \
  F(alphanum_50, WaeBez, 10013, GAEB_OPTIONAL)           \
  C(KEGlied, GAEB_REQUIRED_REPEAT)                       \
  GAEB_LAYOUT_COST_SURCHARGE_TOTALS(F, C)                \
  F(num_5_2, USt, 10114, GAEB_OPTIONAL)                  \
  F(num_14_2, SummeBrutto, 10115, GAEB_OPTIONAL)

// The cost estimate under the root.
#define GAEB_MEMBERS_KostErm(F, C)                       \
  F(num_2_0, DP, 10019, GAEB_MANDATORY)                  \
  C(KEInfo, GAEB_MANDATORY)                              \
  C(KEBereich, GAEB_REPEAT)                              \
  C(KEElement, GAEB_REPEAT)

// A reference to a partial list: the catalogue entries it points at and the quantity taken over.
#define GAEB_MEMBERS_TeilLstRef(F, C)                    \
  C(KatZuord, GAEB_REQUIRED_REPEAT)                      \
  F(alphanum_1, Alternativ, 10301, GAEB_OPTIONAL)        \
  F(alphanum_1, Bedarf, 10144, GAEB_OPTIONAL)            \
  F(alphanum_1, RelAbs, 10302, GAEB_OPTIONAL)            \
  F(GAEB_MathFormel, Ansatz, 10295, GAEB_OPTIONAL)       \
  F(num_12_3, Menge, 10153, GAEB_MANDATORY)

// A variable of quantity formulas (a one-line object).
#define GAEB_MEMBERS_Variable(F, C)                      \
  F(alphanum_64, Name, 10009, GAEB_MANDATORY)            \
  F(alphanum_80, Bez, 10010, GAEB_OPTIONAL)              \
  F(GAEB_MathFormel, Ansatz, 10295, GAEB_OPTIONAL)       \
  F(num_12_3, Wert, 10296, GAEB_OPTIONAL)                \
  F(alphanum_4, ME, 10156, GAEB_MANDATORY)               \
  F(alphanum_1, Art, 10020, GAEB_OPTIONAL)               \
  F(alphanum_100, CADId, 10297, GAEB_OPTIONAL)

// ---------------------------------------------------------------- room book

// A location of the room book, nesting to any depth.
#define GAEB_MEMBERS_Lokalitaet(F, C)                    \
  F(alphanum_20, Teilschl, 10303, GAEB_MANDATORY)        \
  F(num_2_0, GliedNiv, 10304, GAEB_MANDATORY)            \
  F(alphanum_80, Bez, 10010, GAEB_OPTIONAL)              \
  F(alphanum_6, EtagNr, 10305, GAEB_OPTIONAL)            \
  F(alphanum_10, RaumKennz, 10306, GAEB_OPTIONAL)        \
  F(alphanum_40, RaumKoord, 10307, GAEB_OPTIONAL)        \
  C(KatZuord, GAEB_REPEAT)                               \
  C(Variable, GAEB_REPEAT)                               \
  C(KEElement, GAEB_REPEAT)                              \
  C(TeilLstRef, GAEB_REPEAT)                             \
  C(Lokalitaet, GAEB_REPEAT)                             \
  C(ZusText, GAEB_REPEAT)

// The room book under the root.
#define GAEB_MEMBERS_Raumbuch(F, C)                      \
  F(num_2_0, DP, 10019, GAEB_MANDATORY)                  \
  C(RaumInfo, GAEB_MANDATORY)                            \
  C(Lokalitaet, GAEB_REQUIRED_REPEAT)

// One key level of the locations.
#define GAEB_MEMBERS_RaumGlied(F, C)                     \
  F(num_2_0, LaenTeilschl, 10285, GAEB_MANDATORY)        \
  F(alphanum_40, Bez, 10010, GAEB_OPTIONAL)              \
  F(alphanum_20, Art, 10020, GAEB_MANDATORY)

// Header of a room book; WaeBez is 40 wide here, 50 in a cost estimate.
#define GAEB_MEMBERS_RaumInfo(F, C)                      \
  F(alphanum_8, Name, 10009, GAEB_MANDATORY)             \
  F(alphanum_60, Bez, 10010, GAEB_OPTIONAL)              \
  F(GAEB_Datum, Datum, 10003, GAEB_OPTIONAL)             \
  F(alphanum_4, Wae, 10012, GAEB_IF_SET(2))              \
  F(alphanum_40, WaeBez, 10013, GAEB_OPTIONAL)           \
  C(RaumGlied, GAEB_REQUIRED_REPEAT)
