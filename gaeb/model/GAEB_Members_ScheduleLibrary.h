// Members of the schedule-planning classes (plan header, calendars, libraries, activities and
// their dependencies) and of the order classes; see GAEB_Members_Header.h for the row format.
// A conditional member carries the flags it is checked with when its group's rule checks it.
#pragma once

// ---------------------------------------------------------------- schedule planning

// The schedule plan, a top-level area under the root.
#define GAEB_MEMBERS_AblaufPlanung(F, C)                \
  F(num_2_0, DP, 10019, GAEB_MANDATORY)                 \
  C(PlanInfo, GAEB_OPTIONAL)                            \
  C(Kalendarium, GAEB_REPEAT)                           \
  C(Bibliothek, GAEB_REPEAT)                            \
  C(ExtDatZuord, GAEB_REPEAT)                           \
  C(Vorgang, GAEB_REQUIRED_REPEAT)                      \
  C(ZusText, GAEB_REPEAT)

// One exception day of a calendar (one-line object).
#define GAEB_MEMBERS_Ausnahmen(F, C)                    \
  F(GAEB_Datum, AusDatum, 10332, GAEB_MANDATORY)        \
  F(alphanum_40, AusName, 10333, GAEB_OPTIONAL)         \
  F(num_3_0, TTIdent, 10323, GAEB_MANDATORY)

// The calendar set: day types and calendars.
#define GAEB_MEMBERS_Kalendarium(F, C)                  \
  C(Tagestyp, GAEB_REQUIRED_REPEAT)                     \
  C(Kalender, GAEB_REQUIRED_REPEAT)                     \
  C(ZusText, GAEB_REPEAT)

// One calendar: its periods and exception days.
#define GAEB_MEMBERS_Kalender(F, C)                     \
  F(num_3_0, KalIdent, 10330, GAEB_MANDATORY)           \
  F(alphanum_40, KalName, 10331, GAEB_MANDATORY)        \
  C(KalPeriode, GAEB_REQUIRED_REPEAT)                   \
  C(Ausnahmen, GAEB_REPEAT)                             \
  C(ZusText, GAEB_REPEAT)

// A calendar period valid from a date, with its day models.
#define GAEB_MEMBERS_KalPeriode(F, C)                   \
  F(num_3_0, KPIdent, 10334, GAEB_MANDATORY)            \
  F(alphanum_40, KPName, 10335, GAEB_OPTIONAL)          \
  F(GAEB_Datum, KPVon, 10336, GAEB_MANDATORY)           \
  C(Tagesmodell, GAEB_REQUIRED_REPEAT)                  \
  C(ZusText, GAEB_REPEAT)

// One revision index entry of the plan header (one-line object).
#define GAEB_MEMBERS_PIdxFeld(F, C)                     \
  F(alphanum_4, Index, 10317, GAEB_MANDATORY)           \
  F(alphanum_40, IndexVeranl, 10318, GAEB_OPTIONAL)     \
  F(alphanum_40, IndexErsteller, 10319, GAEB_OPTIONAL)  \
  F(alphanum_40, IndexVerant, 10320, GAEB_OPTIONAL)     \
  F(GAEB_Datum, IndexDatum, 10321, GAEB_OPTIONAL)       \
  F(alphanum_60, IndexGrund, 10322, GAEB_OPTIONAL)

// The plan header.
#define GAEB_MEMBERS_PlanInfo(F, C)                     \
  F(alphanum_40, PNummer, 10308, GAEB_OPTIONAL)         \
  F(alphanum_60, PBezeich, 10309, GAEB_OPTIONAL)        \
  F(alphanum_40, PErsteller, 10310, GAEB_OPTIONAL)      \
  F(alphanum_40, PVerantwort, 10311, GAEB_OPTIONAL)     \
  F(GAEB_Datum, PDatum, 10312, GAEB_OPTIONAL)           \
  F(alphanum_40, PRevNum, 10313, GAEB_OPTIONAL)         \
  F(GAEB_Datum, PRevDatum, 10314, GAEB_OPTIONAL)        \
  F(GAEB_Datum, PLetztAktDat, 10315, GAEB_OPTIONAL)     \
  F(alphanum_40, PStatus, 10316, GAEB_OPTIONAL)         \
  C(PIdxFeld, GAEB_REPEAT)                              \
  C(ZusText, GAEB_REPEAT)

// A day model of a period: which day type applies (one-line object).
#define GAEB_MEMBERS_Tagesmodell(F, C)                  \
  F(num_3_0, TMIdent, 10337, GAEB_MANDATORY)            \
  F(alphanum_40, TMName, 10338, GAEB_MANDATORY)         \
  F(num_3_0, TTIdent, 10323, GAEB_MANDATORY)

// A day type: a list of time spans.
#define GAEB_MEMBERS_Tagestyp(F, C)                     \
  F(num_3_0, TTIdent, 10323, GAEB_MANDATORY)            \
  F(alphanum_40, TTName, 10324, GAEB_MANDATORY)         \
  F(alphanum_40, TTArt, 10325, GAEB_OPTIONAL)           \
  C(Zeitspanne, GAEB_REPEAT)                            \
  C(ZusText, GAEB_REPEAT)

// One time span of a day type (one-line object).
#define GAEB_MEMBERS_Zeitspanne(F, C)                   \
  F(num_3_0, ZSIdent, 10326, GAEB_MANDATORY)            \
  F(GAEB_Uhrzeit, Von, 10327, GAEB_MANDATORY)           \
  F(GAEB_Uhrzeit, Bis, 10328, GAEB_MANDATORY)           \
  F(num_2_0, AZArt, 10329, GAEB_MANDATORY)

// ---------------------------------------------------------------- libraries and activities

// A dependency of an activity on another; VZA leads the group VZA, VZeiteinheit, VZAmax.
#define GAEB_MEMBERS_Abhaengigkeit(F, C)                \
  F(num_10_0, VIdent, 10345, GAEB_MANDATORY)            \
  F(alphanum_2, AbhgTyp, 10378, GAEB_MANDATORY)         \
  F(num_6_0, VZA, 10379, GAEB_MANDATORY | GAEB_IF_SET(3)) \
  F(alphanum_10, VZeiteinheit, 10380, GAEB_MANDATORY)   \
  F(alphanum_3, VZAmax, 10381, GAEB_MANDATORY)

// A library entry with its whole key (one-line object).
#define GAEB_MEMBERS_Bibgr(F, C)                        \
  F(alphanum_30, GesamtSchl, 10339, GAEB_MANDATORY)     \
  F(alphanum_30, GesamtSchlPar, 10340, GAEB_MANDATORY)  \
  F(alphanum_60, Bez, 10010, GAEB_MANDATORY)            \
  F(alphanum_20, Einheit, 10341, GAEB_MANDATORY)        \
  F(num_14_2, Preis, 10342, GAEB_MANDATORY)             \
  F(alphanum_4, Wae, 10012, GAEB_MANDATORY)

// A group of library entries; groups nest.
#define GAEB_MEMBERS_BibGruppe(F, C)                    \
  C(Bibgr, GAEB_REQUIRED_REPEAT)                        \
  C(BibGruppe, GAEB_REPEAT)

// The length of one key part of a library.
#define GAEB_MEMBERS_BibGlied(F, C)                     \
  F(num_2_0, LaenTeilschl, 10285, GAEB_MANDATORY)       \
  F(alphanum_40, Bez, 10010, GAEB_OPTIONAL)

// An activity's assignment to a library entry; same members as BibZuord.
#define GAEB_MEMBERS_BibKGZuord(F, C)                   \
  F(alphanum_8, BibName, 10376, GAEB_MANDATORY)         \
  F(alphanum_30, BibSchl, 10377, GAEB_MANDATORY)

// A library of hierarchical keys.
#define GAEB_MEMBERS_Bibliothek(F, C)                   \
  F(alphanum_8, Name, 10009, GAEB_MANDATORY)            \
  F(alphanum_60, Bez, 10010, GAEB_OPTIONAL)             \
  F(GAEB_Datum, Datum, 10003, GAEB_OPTIONAL)            \
  F(alphanum_20, Art, 10020, GAEB_MANDATORY)            \
  C(BibGlied, GAEB_REPEAT)                              \
  C(BibGruppe, GAEB_MANDATORY)

// An activity's assignment to a library entry (one-line object).
#define GAEB_MEMBERS_BibZuord(F, C)                     \
  F(alphanum_8, BibName, 10376, GAEB_MANDATORY)         \
  F(alphanum_30, BibSchl, 10377, GAEB_MANDATORY)

// An assignment of external data.
#define GAEB_MEMBERS_ExtDatZuord(F, C)                  \
  C(ExtDat, GAEB_MANDATORY)                             \
  F(alphanum_4, DP, 10019, GAEB_OPTIONAL)               \
  F(alphanum_8, LVName, 10343, GAEB_OPTIONAL)           \
  C(ZusText, GAEB_REQUIRED_REPEAT)

// Actual start and end of a planned date (one-line object).
#define GAEB_MEMBERS_Isttermin(F, C)                    \
  F(GAEB_Datum, IstStartDat, 10369, GAEB_MANDATORY)     \
  F(GAEB_Uhrzeit, IstStartUhr, 10370, GAEB_MANDATORY)   \
  F(GAEB_Datum, IstEndeDat, 10371, GAEB_MANDATORY)      \
  F(GAEB_Uhrzeit, IstEndeUhr, 10372, GAEB_MANDATORY)

// An activity's assignment to an item; either Menge or MengeProz is required (own check).
#define GAEB_MEMBERS_LVPosZuord(F, C)                   \
  F(alphanum_8, LVName, 10343, GAEB_MANDATORY)          \
  F(GAEB_OZ, OZ, 10137, GAEB_MANDATORY)                 \
  F(num_12_3, Menge, 10153, GAEB_MANDATORY)             \
  F(num_5_2, MengeProz, 10175, GAEB_MANDATORY)

// A date restriction of an activity.
#define GAEB_MEMBERS_Restriktion(F, C)                  \
  F(alphanum_1, RTyp, 10382, GAEB_MANDATORY)            \
  F(GAEB_Datum, Datum1, 10383, GAEB_MANDATORY)          \
  F(GAEB_Datum, Datum2, 10384, GAEB_OPTIONAL)

// The planned date of an activity: a duration (VDauer, VDauerDim) or an end (VEndeDat,
// VEndeUhr), whichever VDauer says (own check).
#define GAEB_MEMBERS_Termin(F, C)                       \
  F(GAEB_Datum, VStartDat, 10361, GAEB_MANDATORY)       \
  F(GAEB_Uhrzeit, VStartUhr, 10362, GAEB_MANDATORY)     \
  F(num_10_0, VDauer, 10363, GAEB_MANDATORY)            \
  F(alphanum_10, VDauerDim, 10364, GAEB_MANDATORY)      \
  F(GAEB_Datum, VEndeDat, 10365, GAEB_MANDATORY)        \
  F(GAEB_Uhrzeit, VEndeUhr, 10366, GAEB_MANDATORY)      \
  F(num_3_0, KalIdent, 10330, GAEB_OPTIONAL)            \
  F(num_10_0, FreierPuffer, 10367, GAEB_OPTIONAL)       \
  F(num_10_0, GesamtPuffer, 10368, GAEB_OPTIONAL)       \
  C(Isttermin, GAEB_REPEAT)

// An activity's use of a library entry.
#define GAEB_MEMBERS_VBibZuord(F, C)                    \
  C(BibZuord, GAEB_MANDATORY)                           \
  F(num_14_2, Menge, 10153, GAEB_OPTIONAL)              \
  F(num_5_0, Anzahl, 10063, GAEB_OPTIONAL)              \
  F(alphanum_4, Kosten, 10373, GAEB_OPTIONAL)           \
  F(alphanum_4, Wae, 10012, GAEB_OPTIONAL)              \
  F(alphanum_1, Wertfluss, 10374, GAEB_OPTIONAL)        \
  C(BibKGZuord, GAEB_OPTIONAL)                          \
  F(GAEB_Datum, FaelligDatum, 10375, GAEB_OPTIONAL)

// An activity of the schedule plan.
#define GAEB_MEMBERS_Vorgang(F, C)                      \
  C(VorgangInfo, GAEB_MANDATORY)                        \
  C(Termin, GAEB_OPTIONAL)                              \
  C(VBibZuord, GAEB_REPEAT)                             \
  C(LVPosZuord, GAEB_REPEAT)                            \
  C(Abhaengigkeit, GAEB_REPEAT)                         \
  C(Restriktion, GAEB_REPEAT)                           \
  C(ZusatzInfo, GAEB_REPEAT)                            \
  C(ZusText, GAEB_REPEAT)

// The description of an activity; VLMName leads the group VLMName to VLMAufwand.
#define GAEB_MEMBERS_VorgangInfo(F, C)                  \
  F(alphanum_30, VParentIdent, 10344, GAEB_OPTIONAL)    \
  F(alphanum_30, VIdent, 10345, GAEB_MANDATORY)         \
  F(num_3_0, VTakt, 10346, GAEB_OPTIONAL)               \
  F(alphanum_20, VTyp, 10347, GAEB_MANDATORY)           \
  F(alphanum_60, VBez, 10348, GAEB_OPTIONAL)            \
  F(alphanum_30, PSPIndex, 10349, GAEB_OPTIONAL)        \
  F(alphanum_60, VLMName, 10350, GAEB_IF_SET(4))       \
  F(num_14_2, VLMenge, 10351, GAEB_OPTIONAL)            \
  F(alphanum_4, VLMDim, 10352, GAEB_OPTIONAL)           \
  F(num_14_2, VLMAufwand, 10353, GAEB_OPTIONAL)         \
  F(GAEB_Datum, VErstelldat, 10354, GAEB_OPTIONAL)      \
  F(alphanum_40, VErsteller, 10355, GAEB_OPTIONAL)      \
  F(alphanum_16, VStatus, 10356, GAEB_OPTIONAL)         \
  F(GAEB_Datum, VStatusDat, 10357, GAEB_OPTIONAL)       \
  F(alphanum_60, VStatusVon, 10358, GAEB_OPTIONAL)      \
  F(num_5_2, FertigProz, 10359, GAEB_OPTIONAL)          \
  F(num_14_2, FertigLMenge, 10360, GAEB_OPTIONAL)       \
  C(ZusText, GAEB_REPEAT)

// Free additional information of an activity.
#define GAEB_MEMBERS_ZusatzInfo(F, C)                   \
  F(alphanum_40, Name, 10009, GAEB_MANDATORY)           \
  F(GAEB_Text, Inhalt, 10275, GAEB_MANDATORY)

// ---------------------------------------------------------------- orders

// An order, a top-level area under the root.
#define GAEB_MEMBERS_Bestellung(F, C)                   \
  F(num_2_0, DP, 10019, GAEB_MANDATORY)                 \
  C(BestInfo, GAEB_MANDATORY)                           \
  C(BestLieferant, GAEB_MANDATORY)                      \
  C(BestKunde, GAEB_MANDATORY)                          \
  C(BestLieferort, GAEB_OPTIONAL)                       \
  C(BestPosition, GAEB_REQUIRED_REPEAT)

// The order information; LiefDatum leads LiefDatum, LiefUhrzeit and Wae leads Wae, WaeBez.
#define GAEB_MEMBERS_BestInfo(F, C)                     \
  F(alphanum_1, AnfrArt, 10385, GAEB_MANDATORY)         \
  F(alphanum_15, AnfrNrKunde, 10386, GAEB_OPTIONAL)     \
  F(alphanum_15, AngebNrLief, 10387, GAEB_OPTIONAL)     \
  F(alphanum_15, BestNr, 10388, GAEB_OPTIONAL)          \
  F(alphanum_15, ABNr, 10389, GAEB_OPTIONAL)            \
  F(GAEB_Datum, ErDatum, 10023, GAEB_OPTIONAL)          \
  F(alphanum_3, LiefArt, 10390, GAEB_OPTIONAL)          \
  F(GAEB_Datum, LiefDatum, 10391, GAEB_IF_SET(2))       \
  F(GAEB_Uhrzeit, LiefUhrzeit, 10392, GAEB_OPTIONAL)    \
  F(GAEB_Woche, LiefWoche, 10393, GAEB_OPTIONAL)        \
  F(GAEB_Datum, PrBindDatum, 10394, GAEB_OPTIONAL)      \
  F(alphanum_30, VersArt, 10395, GAEB_MANDATORY)        \
  F(alphanum_4, Wae, 10012, GAEB_IF_SET(2))             \
  F(alphanum_50, WaeBez, 10013, GAEB_OPTIONAL)          \
  F(GAEB_Text, BestZusText, 10396, GAEB_OPTIONAL)       \
  F(GAEB_Datum, AbgabeDatum, 10397, GAEB_OPTIONAL)      \
  F(GAEB_Woche, AbgabeWoche, 10398, GAEB_OPTIONAL)

// The parties of an order (customer, supplier, place of delivery) share one shape.
#define GAEB_ORDER_PARTY_MEMBERS(F, C)                  \
  F(alphanum_20, IDNr, 10399, GAEB_OPTIONAL)            \
  F(alphanum_13, ILN, 10077, GAEB_OPTIONAL)             \
  C(Adresse, GAEB_MANDATORY)
#define GAEB_MEMBERS_BestKunde(F, C) GAEB_ORDER_PARTY_MEMBERS(F, C)
#define GAEB_MEMBERS_BestLieferant(F, C) GAEB_ORDER_PARTY_MEMBERS(F, C)
#define GAEB_MEMBERS_BestLieferort(F, C) GAEB_ORDER_PARTY_MEMBERS(F, C)

// An ordered position; OZ may repeat, and all its values are checked only while the first holds
// one. LiefDatum leads LiefDatum, LiefUhrzeit. Adresse stands between AME and VersArt on purpose.
#define GAEB_MEMBERS_BestPosition(F, C)                 \
  F(num_6_0, LfdNr, 10400, GAEB_MANDATORY)              \
  F(alphanum_1, PosKennZ, 10401, GAEB_OPTIONAL)         \
  F(GAEB_OZ, OZ, 10137, GAEB_REPEAT | GAEB_IF_SET(1))   \
  F(num_6_0, UnterPosNr, 10402, GAEB_OPTIONAL)          \
  F(alphanum_1, LiefKennZ, 10403, GAEB_OPTIONAL)        \
  F(num_13_0, EAN, 10404, GAEB_OPTIONAL)                \
  F(alphanum_13, ArtNrID, 10405, GAEB_OPTIONAL)         \
  F(alphanum_15, ArtNr, 10185, GAEB_OPTIONAL)           \
  F(alphanum_13, LiefArtNrID, 10406, GAEB_OPTIONAL)     \
  F(alphanum_15, LiefArtNr, 10407, GAEB_OPTIONAL)       \
  F(num_12_3, ArtMenge, 10408, GAEB_MANDATORY)          \
  F(alphanum_4, ME, 10156, GAEB_MANDATORY)              \
  F(alphanum_1, Lagerware, 10409, GAEB_OPTIONAL)        \
  F(GAEB_Text, ArtKurztext, 10186, GAEB_OPTIONAL)       \
  F(GAEB_Text, ArtLangtext, 10410, GAEB_MANDATORY)      \
  F(GAEB_Text, ArtKomm, 10411, GAEB_OPTIONAL)           \
  F(GAEB_Text, ArtHinweis, 10412, GAEB_OPTIONAL)        \
  F(num_10_2, PrBrutto, 10413, GAEB_OPTIONAL)           \
  F(num_10_2, PrNetto, 10414, GAEB_OPTIONAL)            \
  F(num_5_0, PrBasis, 10415, GAEB_OPTIONAL)             \
  F(alphanum_4, AME, 10416, GAEB_OPTIONAL)              \
  C(Adresse, GAEB_OPTIONAL)                             \
  F(alphanum_30, VersArt, 10395, GAEB_OPTIONAL)         \
  F(alphanum_3, TerminArt, 10417, GAEB_OPTIONAL)        \
  F(GAEB_Datum, LiefDatum, 10391, GAEB_IF_SET(2))       \
  F(GAEB_Uhrzeit, LiefUhrzeit, 10392, GAEB_OPTIONAL)    \
  F(GAEB_Woche, LiefWoche, 10393, GAEB_OPTIONAL)
