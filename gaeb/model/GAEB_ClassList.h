// The element classes of the GAEB 90/2000 model: element name (the class name without "GAEB_"),
// type id, whether GAEB_Object offers an add-child operation for it, and how it checks itself.
// A class's members are listed by the macro GAEB_MEMBERS_<Name> in the GAEB_Members_*.h headers;
// a class without that list does not compile. Everything repetitive about a class (members, ids,
// factory, Reset, RemoveChild, SetElementByName, StoreChildByName, Accept, Check) is derived from
// this list and the member lists.
//
// Check column: GAEB_TABLE_CHECK classes check their member table alone; GAEB_CUSTOM_CHECK
// classes declare their own Check, defined in a GAEB_Rules_*.cpp file, for rules the table cannot
// say (either-or fields, values that make others irrelevant, structure rules).
#pragma once

// X(Name, TypeId, AddFlag, CheckKind)
#define GAEB_CLASS_LIST(X) \
  X(Abhaengigkeit, 101, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(AblaufPlanung, 102, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Adresse, 103, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(AG, 104, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(AgbGesSum1d, 105, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(AGK1a, 106, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(AGK1c, 107, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(AN, 108, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Angebot1a, 109, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Angebot1b, 110, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Angebot1c, 111, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Angebot1d, 112, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Artikel, 113, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Aufmass, 114, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(AusfBeschr, 115, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(Ausnahmen, 116, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Bank, 117, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Baustelle1a, 118, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Beschreibung, 119, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(Bestellung, 120, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BestInfo, 121, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BestKunde, 122, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BestLieferant, 123, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BestLieferort, 124, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BestPosition, 125, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BG, 126, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BGK1a, 127, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(BGKLohn1b, 128, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Bibgr, 129, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(BibGruppe, 130, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(BibGlied, 131, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(BibKGZuord, 132, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Bibliothek, 133, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(BibZuord, 134, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(CPVSchl, 135, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(DIN277Eintr, 136, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(DIN277Gruppe, 137, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EFB_Preis1a, 138, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EFB_Preis1b, 139, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EFB_Preis1c, 140, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EFB_Preis1d, 141, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EKT1b, 142, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EKTGeraete1b, 143, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EKTLohn1b, 144, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EKTLohnAnt1b, 145, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EKTNU1b, 146, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EKTStoffe1b, 147, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(ExtDat, 148, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(ExtDatZuord, 149, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(GAEBInfo, 150, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Gehaelter1a, 151, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Geraetekost1a, 152, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Gesamt1a, 153, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Gesamt1c, 154, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Hinweis, 155, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Isttermin, 156, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Kalendarium, 157, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Kalender, 158, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KalkLohn1a, 159, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(KalkLohn1b, 160, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(KalPeriode, 161, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Katalog, 162, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(KatDIN277, 163, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KatGlied, 164, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KatKgr, 165, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KatKtr, 166, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KatLB, 167, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KatLkt, 168, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KatMeEinheit, 169, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KatWaehrung, 170, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KatZuord, 171, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Kgr, 173, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(KEBereich, 174, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(KEElement, 176, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KEGlied, 177, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(KEInfo, 178, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(KgrGruppe, 179, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Kommunikation, 180, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(KostErm, 181, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(Ktr, 182, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(LB, 183, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(LBGruppe, 184, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Lkt, 185, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(LktGruppe, 186, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(LohnAend, 187, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(Lohnkosten1a, 188, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(LohnNebenK1a, 189, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(LohnNebenK1b, 190, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Lokalitaet, 191, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(LosGr, 192, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(LV, 193, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(LVBereich, 194, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(LVGlied, 195, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(LVInfo, 196, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(LVKatalog, 197, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(LVKatInfo, 198, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(LVPosZuord, 199, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(MeEinheit, 200, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(Mengensplit, 201, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(Mittellohn1b, 202, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(NaInfo, 203, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(NUKosten1a, 204, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(NUKosten1c, 205, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(NUKosten1d, 206, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Pachten1a, 207, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(PIdxFeld, 208, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(PlanInfo, 209, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Position, 210, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(PrjInfo, 211, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Produkt, 212, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Raumbuch, 213, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(RaumGlied, 214, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(RaumInfo, 215, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(ReAnteil, 216, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(Rechnung, 217, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(ReInfo, 218, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Restriktion, 219, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Sonderkosten1a, 220, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Sonderkosten1c, 221, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Sonstiges1a, 222, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Sonstiges1b, 223, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Sozialkosten1a, 224, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Sozialkosten1b, 225, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(STLBBau, 226, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(STLBBauIdent, 227, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(STLBBauKat, 228, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(StoffGK1c, 229, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Stoffkosten1a, 230, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Stoffkosten1c, 231, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(SumKalLohn1a, 232, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(SumKalLohn1b, 233, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Tagesmodell, 234, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Tagestyp, 235, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(TeilLstRef, 236, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Termin, 237, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(UnterBeschr, 238, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(Variable, 239, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(VBibZuord, 240, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Vergabe, 241, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(VergabeInfo, 242, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(VLohn1c, 243, GAEB_NO_ADD, GAEB_CUSTOM_CHECK) \
  X(VLohn1d, 244, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Vorgang, 245, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(VorgangInfo, 246, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Waehrung, 247, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(WuG1a, 248, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(WuG1c, 249, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Zahlung, 250, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Zeitspanne, 251, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(ZusatzInfo, 252, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Zuschlag1a, 253, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(Zuschlag1c, 254, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(ZuschlPosition, 255, GAEB_ADD, GAEB_CUSTOM_CHECK) \
  X(ZuschlTMenge, 256, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(ZusText, 257, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(InstHaltInfo, 259, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(RahmVertrInfo, 260, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(AuftrWertSchl, 261, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(Bedarfstraeger, 262, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(AusfOrt, 263, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BenachOrt, 264, GAEB_ADD, GAEB_TABLE_CHECK) \
  X(BauvertragInfo, 265, GAEB_NO_ADD, GAEB_TABLE_CHECK) \
  X(EFB_Preis2, 266, GAEB_NO_ADD, GAEB_TABLE_CHECK)

// The names the visitor has an enter and a leave operation for, in ascending byte order.
#define GAEB_VISITOR_NAMES(X) \
  X(AG) X(AGK1a) X(AGK1c) X(AN) X(Abhaengigkeit) X(AblaufPlanung) X(Adresse) X(AgbGesSum1d) \
  X(Angebot1a) X(Angebot1b) X(Angebot1c) X(Angebot1d) X(Artikel) X(Aufmass) X(AuftrWertSchl) \
  X(AusfBeschr) X(AusfOrt) X(Ausnahmen) X(BG) X(BGK1a) X(BGKLohn1b) X(Bank) X(Baustelle1a) \
  X(BauvertragInfo) X(Bedarfstraeger) X(BenachOrt) X(Beschreibung) X(BestInfo) X(BestKunde) \
  X(BestLieferant) X(BestLieferort) X(BestPosition) X(Bestellung) X(BibGlied) X(BibGruppe) \
  X(BibKGZuord) X(BibZuord) X(Bibgr) X(Bibliothek) X(CPVSchl) X(DIN277Eintr) X(DIN277Gruppe) \
  X(EFB_Preis1a) X(EFB_Preis1b) X(EFB_Preis1c) X(EFB_Preis1d) X(EFB_Preis2) X(EKT1b) \
  X(EKTGeraete1b) X(EKTLohn1b) X(EKTLohnAnt1b) X(EKTNU1b) X(EKTStoffe1b) X(ExtDat) \
  X(ExtDatZuord) X(GAEB) X(GAEBInfo) X(Gehaelter1a) X(Geraetekost1a) X(Gesamt1a) X(Gesamt1c) \
  X(Hinweis) X(InstHaltInfo) X(Isttermin) X(KEBereich) X(KEElement) X(KEGlied) X(KEInfo) \
  X(KalPeriode) X(Kalendarium) X(Kalender) X(KalkLohn1a) X(KalkLohn1b) X(KatDIN277) X(KatGlied) \
  X(KatKgr) X(KatKtr) X(KatLB) X(KatLkt) X(KatMeEinheit) X(KatWaehrung) X(KatZuord) X(Katalog) \
  X(Kgr) X(KgrGruppe) X(Kommunikation) X(KostErm) X(Ktr) X(LB) X(LBGruppe) X(LV) X(LVBereich) \
  X(LVGlied) X(LVInfo) X(LVKatInfo) X(LVKatalog) X(LVPosZuord) X(Lkt) X(LktGruppe) X(LohnAend) \
  X(LohnNebenK1a) X(LohnNebenK1b) X(Lohnkosten1a) X(Lokalitaet) X(LosGr) X(MeEinheit) \
  X(Mengensplit) X(Mittellohn1b) X(NUKosten1a) X(NUKosten1c) X(NUKosten1d) X(NaInfo) \
  X(PIdxFeld) X(Pachten1a) X(PlanInfo) X(Position) X(PrjInfo) X(Produkt) X(RahmVertrInfo) \
  X(RaumGlied) X(RaumInfo) X(Raumbuch) X(ReAnteil) X(ReInfo) X(Rechnung) X(Restriktion) \
  X(STLBBau) X(STLBBauIdent) X(STLBBauKat) X(Sonderkosten1a) X(Sonderkosten1c) X(Sonstiges1a) \
  X(Sonstiges1b) X(Sozialkosten1a) X(Sozialkosten1b) X(StoffGK1c) X(Stoffkosten1a) \
  X(Stoffkosten1c) X(SumKalLohn1a) X(SumKalLohn1b) X(Tagesmodell) X(Tagestyp) X(TeilLstRef) \
  X(Termin) X(UnknownObject) X(UnterBeschr) X(VBibZuord) X(VLohn1c) X(VLohn1d) X(Variable) \
  X(Vergabe) X(VergabeInfo) X(Vorgang) X(VorgangInfo) X(Waehrung) X(WuG1a) X(WuG1c) X(Zahlung) \
  X(Zeitspanne) X(ZusText) X(ZusatzInfo) X(ZuschlPosition) X(ZuschlTMenge) X(Zuschlag1a) \
  X(Zuschlag1c)
