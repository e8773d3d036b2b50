// The element classes of the GAEB 90/2000 model: element name (the class name without "GAEB_"),
// type id and whether GAEB_Object offers an add-child operation for it. A class's members are
// listed by the macro GAEB_MEMBERS_<Name> in the GAEB_Members_*.h headers; hand-written additions
// to a class (its own check rules, helpers) by the macro GAEB_EXTRA_<Name> in the GAEB_Rules_*.h
// headers. Everything repetitive about a class (members, ids, factory, Reset,
// RemoveChild, SetElementByName, StoreChildByName, Accept) is derived from this list and the
// member lists.
#pragma once

// X(Name, TypeId, AddFlag)
#define GAEB_CLASS_LIST(X) \
  X(Abhaengigkeit, 101, GAEB_NO_ADD) \
  X(AblaufPlanung, 102, GAEB_ADD) \
  X(Adresse, 103, GAEB_ADD) \
  X(AG, 104, GAEB_ADD) \
  X(AgbGesSum1d, 105, GAEB_NO_ADD) \
  X(AGK1a, 106, GAEB_NO_ADD) \
  X(AGK1c, 107, GAEB_NO_ADD) \
  X(AN, 108, GAEB_ADD) \
  X(Angebot1a, 109, GAEB_NO_ADD) \
  X(Angebot1b, 110, GAEB_NO_ADD) \
  X(Angebot1c, 111, GAEB_NO_ADD) \
  X(Angebot1d, 112, GAEB_NO_ADD) \
  X(Artikel, 113, GAEB_ADD) \
  X(Aufmass, 114, GAEB_NO_ADD) \
  X(AusfBeschr, 115, GAEB_ADD) \
  X(Ausnahmen, 116, GAEB_NO_ADD) \
  X(Bank, 117, GAEB_ADD) \
  X(Baustelle1a, 118, GAEB_NO_ADD) \
  X(Beschreibung, 119, GAEB_ADD) \
  X(Bestellung, 120, GAEB_ADD) \
  X(BestInfo, 121, GAEB_ADD) \
  X(BestKunde, 122, GAEB_ADD) \
  X(BestLieferant, 123, GAEB_ADD) \
  X(BestLieferort, 124, GAEB_ADD) \
  X(BestPosition, 125, GAEB_ADD) \
  X(BG, 126, GAEB_ADD) \
  X(BGK1a, 127, GAEB_NO_ADD) \
  X(BGKLohn1b, 128, GAEB_NO_ADD) \
  X(Bibgr, 129, GAEB_NO_ADD) \
  X(BibGruppe, 130, GAEB_NO_ADD) \
  X(BibGlied, 131, GAEB_NO_ADD) \
  X(BibKGZuord, 132, GAEB_NO_ADD) \
  X(Bibliothek, 133, GAEB_NO_ADD) \
  X(BibZuord, 134, GAEB_NO_ADD) \
  X(CPVSchl, 135, GAEB_ADD) \
  X(DIN277Eintr, 136, GAEB_NO_ADD) \
  X(DIN277Gruppe, 137, GAEB_NO_ADD) \
  X(EFB_Preis1a, 138, GAEB_NO_ADD) \
  X(EFB_Preis1b, 139, GAEB_NO_ADD) \
  X(EFB_Preis1c, 140, GAEB_NO_ADD) \
  X(EFB_Preis1d, 141, GAEB_NO_ADD) \
  X(EKT1b, 142, GAEB_NO_ADD) \
  X(EKTGeraete1b, 143, GAEB_NO_ADD) \
  X(EKTLohn1b, 144, GAEB_NO_ADD) \
  X(EKTLohnAnt1b, 145, GAEB_NO_ADD) \
  X(EKTNU1b, 146, GAEB_NO_ADD) \
  X(EKTStoffe1b, 147, GAEB_NO_ADD) \
  X(ExtDat, 148, GAEB_NO_ADD) \
  X(ExtDatZuord, 149, GAEB_NO_ADD) \
  X(GAEBInfo, 150, GAEB_ADD) \
  X(Gehaelter1a, 151, GAEB_NO_ADD) \
  X(Geraetekost1a, 152, GAEB_NO_ADD) \
  X(Gesamt1a, 153, GAEB_NO_ADD) \
  X(Gesamt1c, 154, GAEB_NO_ADD) \
  X(Hinweis, 155, GAEB_ADD) \
  X(Isttermin, 156, GAEB_NO_ADD) \
  X(Kalendarium, 157, GAEB_NO_ADD) \
  X(Kalender, 158, GAEB_NO_ADD) \
  X(KalkLohn1a, 159, GAEB_NO_ADD) \
  X(KalkLohn1b, 160, GAEB_NO_ADD) \
  X(KalPeriode, 161, GAEB_NO_ADD) \
  X(Katalog, 162, GAEB_NO_ADD) \
  X(KatDIN277, 163, GAEB_NO_ADD) \
  X(KatGlied, 164, GAEB_NO_ADD) \
  X(KatKgr, 165, GAEB_NO_ADD) \
  X(KatKtr, 166, GAEB_NO_ADD) \
  X(KatLB, 167, GAEB_NO_ADD) \
  X(KatLkt, 168, GAEB_NO_ADD) \
  X(KatMeEinheit, 169, GAEB_NO_ADD) \
  X(KatWaehrung, 170, GAEB_NO_ADD) \
  X(KatZuord, 171, GAEB_ADD) \
  X(Kgr, 173, GAEB_NO_ADD) \
  X(KEBereich, 174, GAEB_NO_ADD) \
  X(KEElement, 176, GAEB_NO_ADD) \
  X(KEGlied, 177, GAEB_NO_ADD) \
  X(KEInfo, 178, GAEB_NO_ADD) \
  X(KgrGruppe, 179, GAEB_NO_ADD) \
  X(Kommunikation, 180, GAEB_ADD) \
  X(KostErm, 181, GAEB_ADD) \
  X(Ktr, 182, GAEB_NO_ADD) \
  X(LB, 183, GAEB_NO_ADD) \
  X(LBGruppe, 184, GAEB_NO_ADD) \
  X(Lkt, 185, GAEB_NO_ADD) \
  X(LktGruppe, 186, GAEB_NO_ADD) \
  X(LohnAend, 187, GAEB_NO_ADD) \
  X(Lohnkosten1a, 188, GAEB_NO_ADD) \
  X(LohnNebenK1a, 189, GAEB_NO_ADD) \
  X(LohnNebenK1b, 190, GAEB_NO_ADD) \
  X(Lokalitaet, 191, GAEB_NO_ADD) \
  X(LosGr, 192, GAEB_ADD) \
  X(LV, 193, GAEB_ADD) \
  X(LVBereich, 194, GAEB_ADD) \
  X(LVGlied, 195, GAEB_ADD) \
  X(LVInfo, 196, GAEB_ADD) \
  X(LVKatalog, 197, GAEB_ADD) \
  X(LVKatInfo, 198, GAEB_NO_ADD) \
  X(LVPosZuord, 199, GAEB_NO_ADD) \
  X(MeEinheit, 200, GAEB_NO_ADD) \
  X(Mengensplit, 201, GAEB_ADD) \
  X(Mittellohn1b, 202, GAEB_NO_ADD) \
  X(NaInfo, 203, GAEB_ADD) \
  X(NUKosten1a, 204, GAEB_NO_ADD) \
  X(NUKosten1c, 205, GAEB_NO_ADD) \
  X(NUKosten1d, 206, GAEB_NO_ADD) \
  X(Pachten1a, 207, GAEB_NO_ADD) \
  X(PIdxFeld, 208, GAEB_NO_ADD) \
  X(PlanInfo, 209, GAEB_NO_ADD) \
  X(Position, 210, GAEB_ADD) \
  X(PrjInfo, 211, GAEB_ADD) \
  X(Produkt, 212, GAEB_ADD) \
  X(Raumbuch, 213, GAEB_ADD) \
  X(RaumGlied, 214, GAEB_NO_ADD) \
  X(RaumInfo, 215, GAEB_NO_ADD) \
  X(ReAnteil, 216, GAEB_NO_ADD) \
  X(Rechnung, 217, GAEB_ADD) \
  X(ReInfo, 218, GAEB_NO_ADD) \
  X(Restriktion, 219, GAEB_NO_ADD) \
  X(Sonderkosten1a, 220, GAEB_NO_ADD) \
  X(Sonderkosten1c, 221, GAEB_NO_ADD) \
  X(Sonstiges1a, 222, GAEB_NO_ADD) \
  X(Sonstiges1b, 223, GAEB_NO_ADD) \
  X(Sozialkosten1a, 224, GAEB_NO_ADD) \
  X(Sozialkosten1b, 225, GAEB_NO_ADD) \
  X(STLBBau, 226, GAEB_ADD) \
  X(STLBBauIdent, 227, GAEB_ADD) \
  X(STLBBauKat, 228, GAEB_ADD) \
  X(StoffGK1c, 229, GAEB_NO_ADD) \
  X(Stoffkosten1a, 230, GAEB_NO_ADD) \
  X(Stoffkosten1c, 231, GAEB_NO_ADD) \
  X(SumKalLohn1a, 232, GAEB_NO_ADD) \
  X(SumKalLohn1b, 233, GAEB_NO_ADD) \
  X(Tagesmodell, 234, GAEB_NO_ADD) \
  X(Tagestyp, 235, GAEB_NO_ADD) \
  X(TeilLstRef, 236, GAEB_NO_ADD) \
  X(Termin, 237, GAEB_NO_ADD) \
  X(UnterBeschr, 238, GAEB_ADD) \
  X(Variable, 239, GAEB_NO_ADD) \
  X(VBibZuord, 240, GAEB_NO_ADD) \
  X(Vergabe, 241, GAEB_ADD) \
  X(VergabeInfo, 242, GAEB_ADD) \
  X(VLohn1c, 243, GAEB_NO_ADD) \
  X(VLohn1d, 244, GAEB_NO_ADD) \
  X(Vorgang, 245, GAEB_NO_ADD) \
  X(VorgangInfo, 246, GAEB_NO_ADD) \
  X(Waehrung, 247, GAEB_NO_ADD) \
  X(WuG1a, 248, GAEB_NO_ADD) \
  X(WuG1c, 249, GAEB_NO_ADD) \
  X(Zahlung, 250, GAEB_NO_ADD) \
  X(Zeitspanne, 251, GAEB_NO_ADD) \
  X(ZusatzInfo, 252, GAEB_NO_ADD) \
  X(Zuschlag1a, 253, GAEB_NO_ADD) \
  X(Zuschlag1c, 254, GAEB_NO_ADD) \
  X(ZuschlPosition, 255, GAEB_ADD) \
  X(ZuschlTMenge, 256, GAEB_ADD) \
  X(ZusText, 257, GAEB_ADD) \
  X(InstHaltInfo, 259, GAEB_ADD) \
  X(RahmVertrInfo, 260, GAEB_ADD) \
  X(AuftrWertSchl, 261, GAEB_ADD) \
  X(Bedarfstraeger, 262, GAEB_ADD) \
  X(AusfOrt, 263, GAEB_ADD) \
  X(BenachOrt, 264, GAEB_ADD) \
  X(BauvertragInfo, 265, GAEB_NO_ADD) \
  X(EFB_Preis2, 266, GAEB_NO_ADD)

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
