// Members of the invoice and catalogue classes; see GAEB_Members_Header.h for the row format.
#pragma once

// ---------------------------------------------------------------- invoice

// The invoice under the root.
#define GAEB_MEMBERS_Rechnung(F, C)                      \
  F(num_2_0, DP, 10019, GAEB_MANDATORY)                  \
  C(ReInfo, GAEB_MANDATORY)                              \
  C(AG, GAEB_OPTIONAL)                                   \
  C(Bedarfstraeger, GAEB_REPEAT)                         \
  F(num_5_2, BedAnteilProz, 10251, GAEB_REPEAT)          \
  F(num_14_2, BedAnteilAbs, 10252, GAEB_REPEAT)          \
  C(AN, GAEB_OPTIONAL)                                   \
  C(ZusText, GAEB_REPEAT)                                \
  C(LV, GAEB_OPTIONAL)                                   \
  C(LohnAend, GAEB_OPTIONAL)

// Invoice data: numbers, dates, kind, currency, shares and payments.
#define GAEB_MEMBERS_ReInfo(F, C)                        \
  F(alphanum_12, ReNr, 10253, GAEB_MANDATORY)            \
  F(alphanum_40, ReBez, 10254, GAEB_OPTIONAL)            \
  F(GAEB_Datum, ReDatum, 10255, GAEB_MANDATORY)          \
  F(GAEB_Datum, BuchDatum, 10256, GAEB_OPTIONAL)         \
  F(alphanum_40, Mandant, 10257, GAEB_OPTIONAL)          \
  F(alphanum_20, Kostenstelle, 10258, GAEB_OPTIONAL)     \
  F(alphanum_10, BuchNrAG, 10259, GAEB_OPTIONAL)         \
  F(alphanum_20, KTr, 10260, GAEB_OPTIONAL)              \
  F(num_1_0, ReArt, 10261, GAEB_MANDATORY)               \
  F(alphanum_20, AuftrNr, 10029, GAEB_OPTIONAL)          \
  F(GAEB_Datum, AuftrDatum, 10030, GAEB_OPTIONAL)        \
  F(num_1_0, AbrArt, 10262, GAEB_OPTIONAL)               \
  F(alphanum_1, InstHaltAuftr, 10263, GAEB_OPTIONAL)     \
  C(InstHaltInfo, GAEB_OPTIONAL)                         \
  F(num_1_0, ReTyp, 10264, GAEB_MANDATORY)               \
  F(num_3_0, ReZahl, 10265, GAEB_OPTIONAL)               \
  F(alphanum_1, ReAG, 10266, GAEB_OPTIONAL)              \
  F(alphanum_80, AufmassInfo, 10267, GAEB_OPTIONAL)      \
  F(alphanum_1, RePruef, 10268, GAEB_OPTIONAL)           \
  F(alphanum_4, Wae, 10012, GAEB_MANDATORY)              \
  F(alphanum_50, WaeBez, 10013, GAEB_OPTIONAL)           \
  F(num_5_2, USt, 10114, GAEB_OPTIONAL)                  \
  C(ReAnteil, GAEB_REQUIRED_REPEAT)                      \
  C(Zahlung, GAEB_REPEAT)                                \
  F(num_5_2, SkProz, 10269, GAEB_OPTIONAL)               \
  F(num_3_0, SkTage, 10270, GAEB_OPTIONAL)               \
  F(num_3_0, ZahlZiel, 10271, GAEB_OPTIONAL)

// One share of the invoice amount (a one-line object).
#define GAEB_MEMBERS_ReAnteil(F, C)                      \
  F(alphanum_2, Art, 10020, GAEB_MANDATORY)              \
  F(alphanum_40, Bez, 10010, GAEB_OPTIONAL)              \
  F(num_14_2, Betrag, 10201, GAEB_OPTIONAL)              \
  F(num_6_2, Prozent, 10272, GAEB_OPTIONAL)

// One payment (a one-line object).
#define GAEB_MEMBERS_Zahlung(F, C)                       \
  F(num_1_0, ZaArt, 10273, GAEB_MANDATORY)               \
  F(GAEB_Datum, Datum, 10003, GAEB_MANDATORY)            \
  F(num_3_0, ReZahl, 10265, GAEB_MANDATORY)              \
  F(num_14_2, Betrag, 10201, GAEB_MANDATORY)             \
  F(num_14_2, AnweisBetrag, 10274, GAEB_OPTIONAL)

// ---------------------------------------------------------------- bill-of-quantities catalogue

// A reusable bill of quantities with a short header.
#define GAEB_MEMBERS_LVKatalog(F, C)                     \
  F(num_2_0, DP, 10019, GAEB_MANDATORY)                  \
  C(LVKatInfo, GAEB_OPTIONAL)                            \
  C(ZusText, GAEB_REPEAT)                                \
  C(LV, GAEB_MANDATORY)

// Header of a bill-of-quantities catalogue; the currency pair is checked only while Wae is set.
#define GAEB_MEMBERS_LVKatInfo(F, C)                     \
  F(alphanum_40, Name, 10009, GAEB_OPTIONAL)             \
  F(GAEB_Text, Inhalt, 10275, GAEB_OPTIONAL)             \
  F(alphanum_4, Wae, 10012, GAEB_IF_SET(2))              \
  F(alphanum_50, WaeBez, 10013, GAEB_OPTIONAL)           \
  F(GAEB_Datum, LVKatDatum, 10276, GAEB_OPTIONAL)

// ---------------------------------------------------------------- catalogue exchange

// A catalogue exchange: exactly one of the seven catalogue heads.
#define GAEB_MEMBERS_Katalog(F, C)                       \
  F(num_2_0, DP, 10019, GAEB_MANDATORY)                  \
  C(KatMeEinheit, GAEB_OPTIONAL)                         \
  C(KatWaehrung, GAEB_OPTIONAL)                          \
  C(KatKtr, GAEB_OPTIONAL)                               \
  C(KatLB, GAEB_OPTIONAL)                                \
  C(KatKgr, GAEB_OPTIONAL)                               \
  C(KatLkt, GAEB_OPTIONAL)                               \
  C(KatDIN277, GAEB_OPTIONAL)

// Head rows shared by all catalogues, so they cannot drift apart.
#define GAEB_LAYOUT_CATALOGUE_HEAD(F, C)                 \
  F(alphanum_8, Name, 10009, GAEB_MANDATORY)             \
  F(alphanum_60, Bez, 10010, GAEB_OPTIONAL)              \
  F(GAEB_Datum, Datum, 10003, GAEB_OPTIONAL)

// Head of the structured catalogues: the common head, then the key levels.
#define GAEB_LAYOUT_STRUCTURED_CATALOGUE_HEAD(F, C)      \
  GAEB_LAYOUT_CATALOGUE_HEAD(F, C)                       \
  C(KatGlied, GAEB_REQUIRED_REPEAT)

// Catalogue of units of measurement.
#define GAEB_MEMBERS_KatMeEinheit(F, C)                  \
  GAEB_LAYOUT_CATALOGUE_HEAD(F, C)                       \
  C(MeEinheit, GAEB_REQUIRED_REPEAT)

// Catalogue of currencies with exchange rates.
#define GAEB_MEMBERS_KatWaehrung(F, C)                   \
  GAEB_LAYOUT_CATALOGUE_HEAD(F, C)                       \
  F(alphanum_4, Basiswaehrung, 10280, GAEB_MANDATORY)    \
  C(Waehrung, GAEB_REQUIRED_REPEAT)

// Catalogue of cost units.
#define GAEB_MEMBERS_KatKtr(F, C)                        \
  GAEB_LAYOUT_CATALOGUE_HEAD(F, C)                       \
  C(Ktr, GAEB_REQUIRED_REPEAT)

// Structured catalogues: key levels, then the one top group.
#define GAEB_MEMBERS_KatLB(F, C)                         \
  GAEB_LAYOUT_STRUCTURED_CATALOGUE_HEAD(F, C)            \
  C(LBGruppe, GAEB_MANDATORY)

#define GAEB_MEMBERS_KatKgr(F, C)                        \
  GAEB_LAYOUT_STRUCTURED_CATALOGUE_HEAD(F, C)            \
  C(KgrGruppe, GAEB_MANDATORY)

#define GAEB_MEMBERS_KatLkt(F, C)                        \
  GAEB_LAYOUT_STRUCTURED_CATALOGUE_HEAD(F, C)            \
  C(LktGruppe, GAEB_MANDATORY)

#define GAEB_MEMBERS_KatDIN277(F, C)                     \
  GAEB_LAYOUT_STRUCTURED_CATALOGUE_HEAD(F, C)            \
  C(DIN277Gruppe, GAEB_MANDATORY)

// One key level of a structured catalogue.
#define GAEB_MEMBERS_KatGlied(F, C)                      \
  F(num_2_0, LaenTeilschl, 10285, GAEB_MANDATORY)        \
  F(alphanum_40, Bez, 10010, GAEB_OPTIONAL)              \
  F(alphanum_20, Art, 10020, GAEB_MANDATORY)

// Groups of the structured catalogues: entries, then nested subgroups.
#define GAEB_MEMBERS_LBGruppe(F, C)                      \
  C(LB, GAEB_REQUIRED_REPEAT)                            \
  C(LBGruppe, GAEB_REPEAT)

#define GAEB_MEMBERS_KgrGruppe(F, C)                     \
  C(Kgr, GAEB_REQUIRED_REPEAT)                           \
  C(KgrGruppe, GAEB_REPEAT)

#define GAEB_MEMBERS_LktGruppe(F, C)                     \
  C(Lkt, GAEB_REQUIRED_REPEAT)                           \
  C(LktGruppe, GAEB_REPEAT)

#define GAEB_MEMBERS_DIN277Gruppe(F, C)                  \
  C(DIN277Eintr, GAEB_REQUIRED_REPEAT)                   \
  C(DIN277Gruppe, GAEB_REPEAT)

// Entries of the structured catalogues (one-line objects), one layout so they cannot drift
// apart. TeilschlNum is mandatory only while TeilschlAlpha is empty; the row carries that
// base mark.
#define GAEB_LAYOUT_CATALOGUE_ENTRY(F, C)                \
  F(alphanum_20, TeilschlAlpha, 10286, GAEB_OPTIONAL)    \
  F(num_5_0, TeilschlNum, 10287, GAEB_MANDATORY)         \
  F(alphanum_60, Bez, 10010, GAEB_MANDATORY)

#define GAEB_MEMBERS_LB(F, C) GAEB_LAYOUT_CATALOGUE_ENTRY(F, C)
#define GAEB_MEMBERS_Kgr(F, C) GAEB_LAYOUT_CATALOGUE_ENTRY(F, C)
#define GAEB_MEMBERS_Lkt(F, C) GAEB_LAYOUT_CATALOGUE_ENTRY(F, C)

#define GAEB_MEMBERS_DIN277Eintr(F, C)                   \
  GAEB_LAYOUT_CATALOGUE_ENTRY(F, C)                      \
  F(alphanum_10, Flaechenart, 10288, GAEB_OPTIONAL)      \
  F(alphanum_10, SchlDIN277, 10289, GAEB_OPTIONAL)

// A unit of measurement (a one-line object).
#define GAEB_MEMBERS_MeEinheit(F, C)                     \
  F(alphanum_4, ME, 10156, GAEB_MANDATORY)               \
  F(num_10_4, Faktor, 10179, GAEB_OPTIONAL)              \
  F(alphanum_4, MeBezug, 10277, GAEB_OPTIONAL)           \
  F(num_2_0, Rundung, 10278, GAEB_OPTIONAL)              \
  F(num_1_0, Dimension, 10279, GAEB_OPTIONAL)

// An exchange rate (a one-line object); Faktor has no decimals here.
#define GAEB_MEMBERS_Waehrung(F, C)                      \
  F(num_10_0, Faktor, 10179, GAEB_OPTIONAL)              \
  F(alphanum_4, Zielwaehrung, 10281, GAEB_MANDATORY)     \
  F(num_12_6, Kurs, 10282, GAEB_MANDATORY)               \
  F(alphanum_60, ZielWaeBez, 10283, GAEB_OPTIONAL)

// A cost unit (a one-line object).
#define GAEB_MEMBERS_Ktr(F, C)                           \
  F(alphanum_10, Schl, 10284, GAEB_MANDATORY)            \
  F(alphanum_60, Bez, 10010, GAEB_MANDATORY)
