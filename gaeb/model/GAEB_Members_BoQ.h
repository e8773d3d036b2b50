// Members of the bill of quantities classes: structure, items and item texts.
// F(FieldType, Name, ElementId, CheckFlags) member field; C(ElementName, CheckFlags) child object.
// A group checked only while its first field holds a value carries GAEB_IF_SET; other
// conditional marks keep their base flag here, and the classes' check rules (GAEB_Rules_BoQ.cpp)
// add the rest.
#pragma once

// Execution description of a bill or range.
#define GAEB_MEMBERS_AusfBeschr(F, C)                             \
  F(num_4_0, AusfNr, 10135, GAEB_MANDATORY)                       \
  F(alphanum_40, AusfBez, 10136, GAEB_OPTIONAL)                   \
  C(Beschreibung, GAEB_REQUIRED_REPEAT)

// CPV key of the common procurement vocabulary.
#define GAEB_MEMBERS_CPVSchl(F, C)                                \
  F(alphanum_12, CPVZahl, 10116, GAEB_MANDATORY)                  \
  F(alphanum_100, CPVText, 10117, GAEB_MANDATORY)

// Note in a bill or range.
#define GAEB_MEMBERS_Hinweis(F, C)                                \
  C(Beschreibung, GAEB_MANDATORY)

// Wage-change clause of an award or invoice.
#define GAEB_MEMBERS_LohnAend(F, C)                               \
  F(alphanum_120, BezBezugLohn, 10193, GAEB_MANDATORY)            \
  F(num_5_2, MindPrAnteil, 10194, GAEB_OPTIONAL)                  \
  F(alphanum_1, LV, 10195, GAEB_OPTIONAL)                         \
  F(GAEB_OZ, LosNr, 10192, GAEB_OPTIONAL)                         \
  F(GAEB_OZ, OZ, 10137, GAEB_OPTIONAL)                            \
  F(num_2_0, LosGrNr, 10191, GAEB_OPTIONAL)                       \
  F(num_6_4, LohnAendSatz, 10196, GAEB_OPTIONAL)

// Lot group: the lots it gathers and their totals.
#define GAEB_MEMBERS_LosGr(F, C)                                  \
  F(num_4_0, LosGrNr, 10191, GAEB_MANDATORY)                      \
  F(GAEB_OZ, LosNr, 10192, GAEB_MANDATORY | GAEB_REPEAT)          \
  F(num_14_2, Summe, 10109, GAEB_MANDATORY)                       \
  F(num_5_2, NachlassProz, 10110, GAEB_OPTIONAL)                  \
  F(num_14_2, NachlassAbs, 10111, GAEB_OPTIONAL)                  \
  F(num_14_2, SummeNachNL, 10112, GAEB_OPTIONAL)                  \
  F(num_14_2, SummePsch, 10113, GAEB_OPTIONAL)                    \
  F(num_5_2, USt, 10114, GAEB_MANDATORY)                          \
  F(num_14_2, SummeBrutto, 10115, GAEB_MANDATORY)

// Bill of quantities.
#define GAEB_MEMBERS_LV(F, C)                                     \
  C(LVInfo, GAEB_MANDATORY)                                       \
  C(Hinweis, GAEB_REPEAT)                                         \
  C(AusfBeschr, GAEB_REPEAT)                                      \
  C(LVBereich, GAEB_REPEAT)                                       \
  C(Position, GAEB_REPEAT)                                        \
  C(ZuschlPosition, GAEB_REPEAT)                                  \
  C(LosGr, GAEB_OPTIONAL)

// Totals of a range and of a whole bill, one layout so they cannot drift apart.
#define GAEB_LAYOUT_BOQ_TOTALS(F, C)                              \
  F(num_14_2, Summe, 10109, GAEB_OPTIONAL)                        \
  F(num_5_2, NachlassProz, 10110, GAEB_OPTIONAL)                  \
  F(num_14_2, NachlassAbs, 10111, GAEB_OPTIONAL)                  \
  F(num_14_2, SummeNachNL, 10112, GAEB_OPTIONAL)                  \
  F(num_14_2, SummePsch, 10113, GAEB_OPTIONAL)                    \
  F(num_5_2, USt, 10114, GAEB_OPTIONAL)                           \
  F(num_14_2, SummeBrutto, 10115, GAEB_OPTIONAL)

// Range of a bill (lot, section or group by its level); ranges nest.
#define GAEB_MEMBERS_LVBereich(F, C)                              \
  F(GAEB_OZ, OZ, 10137, GAEB_MANDATORY)                           \
  F(GAEB_Text, Bez, 10010, GAEB_MANDATORY)                        \
  C(CPVSchl, GAEB_REPEAT)                                         \
  F(num_3_0, ZZVGruppeNr, 10138, GAEB_IF_SET(3))                  \
  F(num_1_0, ZZVLfdNr, 10139, GAEB_OPTIONAL)                      \
  F(alphanum_1, Beauftragt, 10140, GAEB_OPTIONAL)                 \
  F(alphanum_1, Entf, 10141, GAEB_OPTIONAL)                       \
  C(KatZuord, GAEB_REPEAT)                                        \
  C(Hinweis, GAEB_REPEAT)                                         \
  C(AusfBeschr, GAEB_REPEAT)                                      \
  C(LVBereich, GAEB_REPEAT)                                       \
  C(Position, GAEB_REPEAT)                                        \
  C(ZuschlPosition, GAEB_REPEAT)                                  \
  GAEB_LAYOUT_BOQ_TOTALS(F, C)

// One level of the ordinal number structure.
#define GAEB_MEMBERS_LVGlied(F, C)                                \
  F(alphanum_8, Typ, 10118, GAEB_MANDATORY)                       \
  F(alphanum_40, Bez, 10010, GAEB_OPTIONAL)                       \
  F(num_2_0, Laenge, 10119, GAEB_MANDATORY)                       \
  F(alphanum_1, Format, 10418, GAEB_OPTIONAL)

// Header of a bill: name, price shares, structure and totals.
#define GAEB_MEMBERS_LVInfo(F, C)                                 \
  F(alphanum_8, Name, 10009, GAEB_MANDATORY)                      \
  F(alphanum_60, Bez, 10010, GAEB_MANDATORY)                      \
  C(CPVSchl, GAEB_REPEAT)                                         \
  F(GAEB_Datum, Datum, 10003, GAEB_OPTIONAL)                      \
  F(num_1_0, KurzLang, 10100, GAEB_MANDATORY)                     \
  C(LVGlied, GAEB_REPEAT)                                         \
  F(num_1_0, AnzEPAnteile, 10101, GAEB_IF_SET(7))                 \
  F(alphanum_20, BezEPAnteil1, 10102, GAEB_OPTIONAL)              \
  F(alphanum_20, BezEPAnteil2, 10103, GAEB_OPTIONAL)              \
  F(alphanum_20, BezEPAnteil3, 10104, GAEB_OPTIONAL)              \
  F(alphanum_20, BezEPAnteil4, 10105, GAEB_OPTIONAL)              \
  F(alphanum_20, BezEPAnteil5, 10106, GAEB_OPTIONAL)              \
  F(alphanum_20, BezEPAnteil6, 10107, GAEB_OPTIONAL)              \
  F(alphanum_20, BezZeit, 10108, GAEB_OPTIONAL)                   \
  C(KatZuord, GAEB_REPEAT)                                        \
  GAEB_LAYOUT_BOQ_TOTALS(F, C)

// Contract information: the price breakdown sheets of an award.
#define GAEB_MEMBERS_BauvertragInfo(F, C)                         \
  C(EFB_Preis1a, GAEB_OPTIONAL)                                   \
  C(EFB_Preis1b, GAEB_OPTIONAL)                                   \
  C(EFB_Preis1c, GAEB_OPTIONAL)                                   \
  C(EFB_Preis1d, GAEB_OPTIONAL)                                   \
  C(EFB_Preis2, GAEB_REPEAT)

// Article of a product.
#define GAEB_MEMBERS_Artikel(F, C)                                \
  F(alphanum_60, Marke, 10184, GAEB_OPTIONAL)                     \
  F(alphanum_15, ArtNr, 10185, GAEB_OPTIONAL)                     \
  F(GAEB_Text, ArtKurztext, 10186, GAEB_MANDATORY)                \
  C(ZusText, GAEB_REPEAT)

// Measurement of an item.
#define GAEB_MEMBERS_Aufmass(F, C)                                \
  F(alphanum_40, KurzAuf, 10176, GAEB_OPTIONAL)                   \
  F(alphanum_40, FNR, 10177, GAEB_OPTIONAL)                       \
  F(alphanum_1, KZ, 10178, GAEB_OPTIONAL)                         \
  F(num_13_0, Faktor, 10179, GAEB_OPTIONAL)                       \
  F(GAEB_Text, Ansatz091, 10180, GAEB_MANDATORY)                  \
  C(KatZuord, GAEB_REPEAT)

// Text of an item, sub-description, note or execution description.
#define GAEB_MEMBERS_Beschreibung(F, C)                           \
  C(STLBBau, GAEB_OPTIONAL)                                       \
  F(GAEB_StLNr, StLNr, 10120, GAEB_OPTIONAL)                      \
  F(alphanum_40, TLKNr, 10121, GAEB_OPTIONAL)                     \
  F(alphanum_1, LangtextTA, 10122, GAEB_OPTIONAL)                 \
  F(alphanum_1, LangtextTB, 10123, GAEB_OPTIONAL)                 \
  F(GAEB_LVText, Langtext, 10124, GAEB_OPTIONAL)                  \
  F(alphanum_1, KurztextTA, 10125, GAEB_OPTIONAL)                 \
  F(GAEB_LVText, Kurztext, 10126, GAEB_OPTIONAL)                  \
  C(ExtDat, GAEB_REPEAT)

// Quantity split of an item.
#define GAEB_MEMBERS_Mengensplit(F, C)                            \
  F(num_5_2, MengeProz, 10175, GAEB_OPTIONAL)                     \
  F(num_12_3, Menge, 10153, GAEB_OPTIONAL)                        \
  C(KatZuord, GAEB_REQUIRED_REPEAT)

// Leading rows of items and surcharge items, shared so the two cannot drift apart.
#define GAEB_LAYOUT_BOQ_ITEM_HEAD(F, C)                           \
  F(GAEB_OZ, OZ, 10137, GAEB_MANDATORY)                           \
  F(num_3_0, ZZGruppeNr, 10142, GAEB_IF_SET(3))                   \
  F(num_1_0, ZZLfdNr, 10143, GAEB_OPTIONAL)                       \
  F(alphanum_1, Beauftragt, 10140, GAEB_OPTIONAL)                 \
  F(alphanum_1, Bedarf, 10144, GAEB_OPTIONAL)

// Item marks shared by items and surcharge items, for the same reason.
#define GAEB_LAYOUT_BOQ_ITEM_MARKS(F, C)                          \
  F(alphanum_1, Entf, 10141, GAEB_OPTIONAL)                       \
  F(alphanum_1, StPos, 10145, GAEB_OPTIONAL)                      \
  F(alphanum_1, SPos, 10146, GAEB_OPTIONAL)

// Item of a bill.
#define GAEB_MEMBERS_Position(F, C)                               \
  GAEB_LAYOUT_BOQ_ITEM_HEAD(F, C)                                 \
  F(alphanum_1, BedarfAuftr, 10420, GAEB_OPTIONAL)                \
  GAEB_LAYOUT_BOQ_ITEM_MARKS(F, C)                                \
  F(alphanum_1, EPAufgl, 10147, GAEB_OPTIONAL)                    \
  F(alphanum_1, Bezuschl, 10148, GAEB_OPTIONAL)                   \
  F(num_3_0, NachtrNr, 10038, GAEB_IF_SET(2))                     \
  F(alphanum_1, NachtrStatus, 10040, GAEB_OPTIONAL)               \
  F(alphanum_1, BezugBeschr, 10149, GAEB_OPTIONAL)                \
  F(GAEB_OZ, BezugOZ, 10150, GAEB_OPTIONAL)                       \
  F(num_4_0, BezugAusfNr, 10151, GAEB_OPTIONAL)                   \
  F(alphanum_1, FrMenge, 10152, GAEB_OPTIONAL)                    \
  F(num_12_3, Menge, 10153, GAEB_OPTIONAL)                        \
  C(Mengensplit, GAEB_REPEAT)                                     \
  C(Aufmass, GAEB_REPEAT)                                         \
  F(num_12_3, VaMenge, 10154, GAEB_OPTIONAL)                      \
  F(num_12_3, ReMenge, 10155, GAEB_OPTIONAL)                      \
  F(alphanum_4, ME, 10156, GAEB_OPTIONAL)                         \
  C(KatZuord, GAEB_REPEAT)                                        \
  F(num_14_3, EP, 10157, GAEB_IF_SET(9))                          \
  F(num_14_3, EP110, 10158, GAEB_OPTIONAL)                        \
  F(num_14_3, EPAnteil1, 10159, GAEB_OPTIONAL)                    \
  F(num_14_3, EPAnteil2, 10160, GAEB_OPTIONAL)                    \
  F(num_14_3, EPAnteil3, 10161, GAEB_OPTIONAL)                    \
  F(num_14_3, EPAnteil4, 10162, GAEB_OPTIONAL)                    \
  F(num_14_3, EPAnteil5, 10163, GAEB_OPTIONAL)                    \
  F(num_14_3, EPAnteil6, 10164, GAEB_OPTIONAL)                    \
  F(num_7_2, NachlassProz, 10110, GAEB_OPTIONAL)                  \
  F(num_14_2, EPVon, 10165, GAEB_OPTIONAL)                        \
  F(num_14_2, EPMittel, 10166, GAEB_OPTIONAL)                     \
  F(num_14_2, EPBis, 10167, GAEB_OPTIONAL)                        \
  F(num_14_2, EPLohnVon, 10168, GAEB_OPTIONAL)                    \
  F(num_14_2, EPLohnMittel, 10169, GAEB_OPTIONAL)                 \
  F(num_14_2, EPLohnBis, 10170, GAEB_OPTIONAL)                    \
  F(num_14_2, GB, 10171, GAEB_OPTIONAL)                           \
  F(num_1_0, PreisInfo, 10172, GAEB_OPTIONAL)                     \
  F(num_14_2, Zeit, 10173, GAEB_OPTIONAL)                         \
  C(Beschreibung, GAEB_OPTIONAL)                                  \
  F(alphanum_1, LeitBeschr, 10174, GAEB_OPTIONAL)                 \
  C(UnterBeschr, GAEB_REPEAT)                                     \
  C(Produkt, GAEB_OPTIONAL)

// Product of an item with its articles.
#define GAEB_MEMBERS_Produkt(F, C)                                \
  C(Adresse, GAEB_OPTIONAL)                                       \
  C(ZusText, GAEB_REPEAT)                                         \
  C(Artikel, GAEB_REQUIRED_REPEAT)

// STLB-Bau reference of a description.
#define GAEB_MEMBERS_STLBBau(F, C)                                \
  C(STLBBauKat, GAEB_MANDATORY)                                   \
  C(STLBBauIdent, GAEB_REQUIRED_REPEAT)

// STLB-Bau identifier record (or an encoded text complement).
#define GAEB_MEMBERS_STLBBauIdent(F, C)                           \
  F(num_6_0, SmeId, 10132, GAEB_MANDATORY)                        \
  F(num_6_0, SmtSmi, 10133, GAEB_MANDATORY)                       \
  F(num_6_0, AprId, 10134, GAEB_MANDATORY)

// STLB-Bau catalogue of a reference.
#define GAEB_MEMBERS_STLBBauKat(F, C)                             \
  F(alphanum_10, KatName, 10127, GAEB_MANDATORY)                  \
  F(alphanum_2, VersMonat, 10128, GAEB_OPTIONAL | GAEB_EMPTY_OK)  \
  F(num_4_0, VersJahr, 10002, GAEB_OPTIONAL | GAEB_EMPTY_OK)      \
  F(alphanum_3, LB, 10129, GAEB_OPTIONAL | GAEB_EMPTY_OK)         \
  F(num_6_0, Gruppe, 10130, GAEB_MANDATORY)                       \
  F(alphanum_20, Kgr, 10131, GAEB_OPTIONAL | GAEB_EMPTY_OK)

// Sub-description of an item.
#define GAEB_MEMBERS_UnterBeschr(F, C)                            \
  F(num_2_0, UbNr, 10181, GAEB_MANDATORY)                         \
  C(Beschreibung, GAEB_OPTIONAL)                                  \
  F(alphanum_1, MeAng, 10182, GAEB_OPTIONAL)                      \
  F(alphanum_1, FrMenge, 10152, GAEB_OPTIONAL)                    \
  F(num_12_3, Menge, 10153, GAEB_OPTIONAL)                        \
  F(alphanum_4, ME, 10156, GAEB_OPTIONAL)                         \
  F(alphanum_1, EPAng, 10183, GAEB_OPTIONAL)                      \
  F(alphanum_1, EPAufgl, 10147, GAEB_OPTIONAL)                    \
  F(num_14_2, EP, 10157, GAEB_OPTIONAL)                           \
  F(num_14_2, EPAnteil1, 10159, GAEB_OPTIONAL)                    \
  F(num_14_2, EPAnteil2, 10160, GAEB_OPTIONAL)                    \
  F(num_14_2, EPAnteil3, 10161, GAEB_OPTIONAL)                    \
  F(num_14_2, EPAnteil4, 10162, GAEB_OPTIONAL)                    \
  F(num_14_2, EPAnteil5, 10163, GAEB_OPTIONAL)                    \
  F(num_14_2, EPAnteil6, 10164, GAEB_OPTIONAL)

// Surcharge item.
#define GAEB_MEMBERS_ZuschlPosition(F, C)                         \
  GAEB_LAYOUT_BOQ_ITEM_HEAD(F, C)                                 \
  GAEB_LAYOUT_BOQ_ITEM_MARKS(F, C)                                \
  F(num_2_0, NachtrNr, 10038, GAEB_IF_SET(2))                     \
  F(alphanum_1, NachtrStatus, 10040, GAEB_OPTIONAL)               \
  F(GAEB_OZ, BezugOZ, 10150, GAEB_OPTIONAL)                       \
  F(num_4_0, BezugAusfNr, 10151, GAEB_OPTIONAL)                   \
  F(alphanum_1, ZuschlArt, 10187, GAEB_MANDATORY)                 \
  C(ZuschlTMenge, GAEB_REPEAT)                                    \
  F(num_14_2, GBZuschl, 10188, GAEB_OPTIONAL)                     \
  F(num_7_2, Zuschlag, 10189, GAEB_OPTIONAL)                      \
  F(num_7_2, NachlassProz, 10110, GAEB_OPTIONAL)                  \
  F(num_14_2, GB, 10171, GAEB_OPTIONAL)                           \
  C(Beschreibung, GAEB_OPTIONAL)                                  \
  C(KatZuord, GAEB_REPEAT)

// Surcharged item and its share of the quantity.
#define GAEB_MEMBERS_ZuschlTMenge(F, C)                           \
  F(GAEB_OZ, OZ, 10137, GAEB_MANDATORY)                           \
  F(num_12_3, TMenge, 10190, GAEB_OPTIONAL)
