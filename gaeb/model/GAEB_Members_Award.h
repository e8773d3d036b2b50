// Members of the award, party and address classes.
// F(FieldType, Name, ElementId, CheckFlags) member field; C(ElementName, CheckFlags) child object.
#pragma once

// The award object: exchange phase, parties and the bill of quantities.
#define GAEB_MEMBERS_Vergabe(F, C)                       \
  F(num_2_0, DP, 10019, GAEB_MANDATORY)                  \
  C(VergabeInfo, GAEB_OPTIONAL)                          \
  C(AG, GAEB_OPTIONAL)                                   \
  C(Bedarfstraeger, GAEB_REPEAT)                         \
  C(AN, GAEB_OPTIONAL)                                   \
  C(AusfOrt, GAEB_REPEAT)                                \
  C(BenachOrt, GAEB_REPEAT)                              \
  C(ZusText, GAEB_REPEAT)                                \
  C(LV, GAEB_MANDATORY)                                  \
  C(LohnAend, GAEB_REPEAT)                               \
  C(BauvertragInfo, GAEB_OPTIONAL)

// Award details: kind, currency, dates, order, acceptance and warranty.
#define GAEB_MEMBERS_VergabeInfo(F, C)                   \
  F(alphanum_1, Art, 10020, GAEB_OPTIONAL)               \
  F(alphanum_2, SonderArt, 10021, GAEB_OPTIONAL)         \
  F(alphanum_4, Wae, 10012, GAEB_IF_SET(2))              \
  F(alphanum_50, WaeBez, 10013, GAEB_OPTIONAL)           \
  F(GAEB_Datum, AngebDatum, 10022, GAEB_OPTIONAL)        \
  F(GAEB_Datum, ErDatum, 10023, GAEB_OPTIONAL)           \
  F(GAEB_Uhrzeit, ErUhrzeit, 10024, GAEB_OPTIONAL)       \
  F(GAEB_Datum, ZusEnde, 10025, GAEB_OPTIONAL)           \
  F(alphanum_60, AbgabeOrt, 10026, GAEB_OPTIONAL)        \
  F(GAEB_Datum, AusfBeginn, 10027, GAEB_OPTIONAL)        \
  F(GAEB_Datum, AusfEnde, 10028, GAEB_OPTIONAL)          \
  F(alphanum_20, AuftrNr, 10029, GAEB_OPTIONAL)          \
  F(GAEB_Datum, AuftrDatum, 10030, GAEB_OPTIONAL)        \
  F(alphanum_60, AbnahmeArt, 10031, GAEB_OPTIONAL)       \
  F(GAEB_Datum, AbnahmeDatum, 10032, GAEB_OPTIONAL)      \
  F(num_2_0, GwlDauer, 10033, GAEB_OPTIONAL)             \
  F(alphanum_6, GwlEinheit, 10034, GAEB_OPTIONAL)        \
  F(GAEB_Datum, GwlEnde, 10035, GAEB_OPTIONAL)           \
  F(num_5_2, AusfProz, 10036, GAEB_OPTIONAL)             \
  F(num_5_2, GwlProz, 10037, GAEB_OPTIONAL)              \
  C(NaInfo, GAEB_REPEAT)                                 \
  C(InstHaltInfo, GAEB_OPTIONAL)                         \
  C(RahmVertrInfo, GAEB_OPTIONAL)

// Supplement (change order) details.
#define GAEB_MEMBERS_NaInfo(F, C)                        \
  F(num_3_0, NachtrNr, 10038, GAEB_MANDATORY)            \
  F(alphanum_1, NachtrPhase, 10039, GAEB_OPTIONAL)       \
  F(alphanum_1, NachtrStatus, 10040, GAEB_OPTIONAL)      \
  F(alphanum_2, NaErsteller, 10041, GAEB_OPTIONAL)       \
  F(GAEB_Text, NaGrund, 10042, GAEB_OPTIONAL)            \
  F(alphanum_60, BezugsLV, 10043, GAEB_OPTIONAL)         \
  F(GAEB_Datum, NaDatum, 10044, GAEB_OPTIONAL)

// Maintenance details.
#define GAEB_MEMBERS_InstHaltInfo(F, C)                  \
  F(alphanum_2, InstHaltArt, 10045, GAEB_MANDATORY)      \
  F(alphanum_2, BehandlArt, 10046, GAEB_MANDATORY)       \
  F(GAEB_Datum, AuftrUebDat, 10047, GAEB_OPTIONAL)       \
  F(GAEB_Uhrzeit, AuftrUebUhr, 10048, GAEB_OPTIONAL)     \
  F(num_1_0, AuftrRecht, 10049, GAEB_OPTIONAL)           \
  F(alphanum_1, Terminierung, 10050, GAEB_OPTIONAL)

// Framework-contract details.
#define GAEB_MEMBERS_RahmVertrInfo(F, C)                 \
  F(alphanum_1, AufAbGebot, 10051, GAEB_OPTIONAL)        \
  F(alphanum_60, RahmVertrBez, 10052, GAEB_MANDATORY)    \
  F(GAEB_Datum, RahmVertrBeg, 10053, GAEB_MANDATORY)     \
  F(num_2_0, RahmVertrDau, 10054, GAEB_OPTIONAL)         \
  F(GAEB_Datum, RahmVertrEnd, 10055, GAEB_OPTIONAL)      \
  F(GAEB_Datum, RahmVertrDat, 10056, GAEB_OPTIONAL)      \
  F(alphanum_20, RahmVertrVers, 10057, GAEB_OPTIONAL)    \
  F(num_14_2, AuftrGesWert, 10058, GAEB_OPTIONAL)        \
  F(num_14_2, AuftrMinWert, 10059, GAEB_OPTIONAL)        \
  F(num_5_2, AuftrMinZuschl, 10060, GAEB_OPTIONAL)       \
  F(num_14_2, AuftrMaxWert, 10061, GAEB_OPTIONAL)        \
  C(AuftrWertSchl, GAEB_OPTIONAL)

// Order-value key of a framework contract.
#define GAEB_MEMBERS_AuftrWertSchl(F, C)                 \
  F(num_5_2, Anteil, 10062, GAEB_MANDATORY)              \
  F(num_5_0, Anzahl, 10063, GAEB_MANDATORY)

// The client.
#define GAEB_MEMBERS_AG(F, C)                            \
  C(Adresse, GAEB_MANDATORY)                             \
  F(alphanum_8, DVNr, 10064, GAEB_OPTIONAL)              \
  F(alphanum_15, VergNr, 10065, GAEB_OPTIONAL)           \
  F(alphanum_20, DebitorNr, 10066, GAEB_OPTIONAL)        \
  F(alphanum_12, ArtStaat, 10067, GAEB_IF_SET(2))        \
  F(alphanum_3, NameStaat, 10068, GAEB_OPTIONAL)         \
  C(ZusText, GAEB_REPEAT)

// The contractor or bidder.
#define GAEB_MEMBERS_AN(F, C)                            \
  C(Adresse, GAEB_MANDATORY)                             \
  F(alphanum_8, DVNr, 10064, GAEB_OPTIONAL)              \
  F(alphanum_15, VergNr, 10065, GAEB_OPTIONAL)           \
  F(alphanum_20, KreditorNr, 10088, GAEB_OPTIONAL)       \
  F(alphanum_8, BieterNr, 10089, GAEB_OPTIONAL)          \
  F(alphanum_10, ArtStaat, 10067, GAEB_IF_SET(2))        \
  F(alphanum_3, NameStaat, 10068, GAEB_OPTIONAL)         \
  F(alphanum_40, ArtBranche, 10090, GAEB_OPTIONAL)       \
  F(num_1_0, ArtBevBew, 10091, GAEB_OPTIONAL)            \
  F(num_1_0, ArtNU, 10092, GAEB_OPTIONAL)                \
  C(BG, GAEB_OPTIONAL)                                   \
  C(ZusText, GAEB_REPEAT)

// Bidding consortium of a contractor.
#define GAEB_MEMBERS_BG(F, C)                            \
  F(alphanum_60, BGBez, 10093, GAEB_MANDATORY)           \
  F(GAEB_Datum, BGDatum, 10094, GAEB_MANDATORY)          \
  F(alphanum_60, BGNr, 10095, GAEB_MANDATORY)

// The requisitioning body.
#define GAEB_MEMBERS_Bedarfstraeger(F, C)                \
  C(Adresse, GAEB_MANDATORY)                             \
  F(alphanum_20, BedarfTrIdNr, 10086, GAEB_OPTIONAL)     \
  F(alphanum_60, BedarfTrName, 10087, GAEB_OPTIONAL)     \
  C(ZusText, GAEB_REPEAT)

// Place of execution.
#define GAEB_MEMBERS_AusfOrt(F, C)                       \
  C(Adresse, GAEB_MANDATORY)                             \
  F(alphanum_20, AusfOrtIdNr, 10096, GAEB_OPTIONAL)      \
  F(alphanum_60, AusfOrtName, 10097, GAEB_OPTIONAL)      \
  C(ZusText, GAEB_REPEAT)

// Place to be notified.
#define GAEB_MEMBERS_BenachOrt(F, C)                     \
  C(Adresse, GAEB_MANDATORY)                             \
  F(alphanum_20, BenachOrtIdNr, 10098, GAEB_OPTIONAL)    \
  F(alphanum_60, BenachOrtNam, 10099, GAEB_OPTIONAL)     \
  C(ZusText, GAEB_REPEAT)

// An address; its catalogue assignments stand between ILN and AnsprPartner.
#define GAEB_MEMBERS_Adresse(F, C)                       \
  F(alphanum_40, Name1, 10069, GAEB_MANDATORY)           \
  F(alphanum_40, Name2, 10070, GAEB_OPTIONAL)            \
  F(alphanum_40, Name3, 10071, GAEB_OPTIONAL)            \
  F(alphanum_40, Name4, 10072, GAEB_OPTIONAL)            \
  F(alphanum_40, Strasse, 10073, GAEB_OPTIONAL)          \
  F(alphanum_20, PLZ, 10074, GAEB_MANDATORY)             \
  F(alphanum_40, Ort, 10075, GAEB_OPTIONAL)              \
  F(alphanum_40, LandBez, 10076, GAEB_OPTIONAL)          \
  F(alphanum_20, ILN, 10077, GAEB_OPTIONAL)              \
  C(KatZuord, GAEB_REPEAT)                               \
  F(alphanum_40, AnsprPartner, 10078, GAEB_OPTIONAL)     \
  F(alphanum_20, Telefon, 10079, GAEB_OPTIONAL)          \
  F(alphanum_20, Fax, 10080, GAEB_OPTIONAL)              \
  F(alphanum_256, Email, 10081, GAEB_OPTIONAL)           \
  F(alphanum_80, UStIdent, 10082, GAEB_OPTIONAL)         \
  C(Bank, GAEB_REPEAT)

// Catalogue assignment (one element line in a GAEB 2000 file).
#define GAEB_MEMBERS_KatZuord(F, C)                      \
  F(alphanum_12, KatNam, 10422, GAEB_OPTIONAL)           \
  F(alphanum_256, KatBez, 10423, GAEB_OPTIONAL)          \
  F(alphanum_100, KatSchl, 10083, GAEB_MANDATORY)

// Bank details of an address.
#define GAEB_MEMBERS_Bank(F, C)                          \
  F(alphanum_80, Bez, 10010, GAEB_MANDATORY)             \
  F(alphanum_30, BLZ, 10084, GAEB_MANDATORY)             \
  F(alphanum_20, KontoNr, 10085, GAEB_MANDATORY)
