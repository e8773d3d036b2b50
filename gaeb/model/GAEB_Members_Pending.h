// Classes whose member list is not written yet have none. Included after every members header:
// a class that has its list keeps it.
#pragma once

#ifndef GAEB_MEMBERS_Abhaengigkeit
// Neither F nor C appears in the empty body, so the class gets no field and no child whatever
// macros the caller passes in. The guard sees only names defined up to this point: if a members
// header with a real list came later, its #define would clash with this one as a redefinition with
// a different body. To give a class its members, define the list in a header that is included
// earlier; the guard then skips the entry here, which needs no edit.
#define GAEB_MEMBERS_Abhaengigkeit(F, C)
#endif
#ifndef GAEB_MEMBERS_AblaufPlanung
#define GAEB_MEMBERS_AblaufPlanung(F, C)
#endif
#ifndef GAEB_MEMBERS_Adresse
#define GAEB_MEMBERS_Adresse(F, C)
#endif
#ifndef GAEB_MEMBERS_AG
#define GAEB_MEMBERS_AG(F, C)
#endif
#ifndef GAEB_MEMBERS_AgbGesSum1d
// The real list is an alias for GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1C. The guard tests the
// GAEB_MEMBERS_ name and not the layout, so the alias itself must be defined for the three amount
// rows to win.
#define GAEB_MEMBERS_AgbGesSum1d(F, C)
#endif
#ifndef GAEB_MEMBERS_AGK1a
#define GAEB_MEMBERS_AGK1a(F, C)
#endif
#ifndef GAEB_MEMBERS_AGK1c
#define GAEB_MEMBERS_AGK1c(F, C)
#endif
#ifndef GAEB_MEMBERS_AN
#define GAEB_MEMBERS_AN(F, C)
#endif
#ifndef GAEB_MEMBERS_Angebot1a
// If the price sheet header is not included first, this still compiles and Angebot1a simply has no
// members. A forgotten include therefore shows up as an empty class, not as a build error.
#define GAEB_MEMBERS_Angebot1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Angebot1b
#define GAEB_MEMBERS_Angebot1b(F, C)
#endif
#ifndef GAEB_MEMBERS_Angebot1c
#define GAEB_MEMBERS_Angebot1c(F, C)
#endif
#ifndef GAEB_MEMBERS_Angebot1d
#define GAEB_MEMBERS_Angebot1d(F, C)
#endif
#ifndef GAEB_MEMBERS_Artikel
#define GAEB_MEMBERS_Artikel(F, C)
#endif
#ifndef GAEB_MEMBERS_Aufmass
#define GAEB_MEMBERS_Aufmass(F, C)
#endif
#ifndef GAEB_MEMBERS_AusfBeschr
#define GAEB_MEMBERS_AusfBeschr(F, C)
#endif
#ifndef GAEB_MEMBERS_Ausnahmen
#define GAEB_MEMBERS_Ausnahmen(F, C)
#endif
#ifndef GAEB_MEMBERS_Bank
#define GAEB_MEMBERS_Bank(F, C)
#endif
#ifndef GAEB_MEMBERS_Baustelle1a
#define GAEB_MEMBERS_Baustelle1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Beschreibung
#define GAEB_MEMBERS_Beschreibung(F, C)
#endif
#ifndef GAEB_MEMBERS_Bestellung
#define GAEB_MEMBERS_Bestellung(F, C)
#endif
#ifndef GAEB_MEMBERS_BestInfo
#define GAEB_MEMBERS_BestInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_BestKunde
#define GAEB_MEMBERS_BestKunde(F, C)
#endif
#ifndef GAEB_MEMBERS_BestLieferant
#define GAEB_MEMBERS_BestLieferant(F, C)
#endif
#ifndef GAEB_MEMBERS_BestLieferort
#define GAEB_MEMBERS_BestLieferort(F, C)
#endif
#ifndef GAEB_MEMBERS_BestPosition
#define GAEB_MEMBERS_BestPosition(F, C)
#endif
#ifndef GAEB_MEMBERS_BG
#define GAEB_MEMBERS_BG(F, C)
#endif
#ifndef GAEB_MEMBERS_BGK1a
// The sheet 1a surcharge lines share one layout but each has its own alias and its own guard, so
// they are kept or emptied one by one.
#define GAEB_MEMBERS_BGK1a(F, C)
#endif
#ifndef GAEB_MEMBERS_BGKLohn1b
#define GAEB_MEMBERS_BGKLohn1b(F, C)
#endif
#ifndef GAEB_MEMBERS_Bibgr
#define GAEB_MEMBERS_Bibgr(F, C)
#endif
#ifndef GAEB_MEMBERS_BibGruppe
#define GAEB_MEMBERS_BibGruppe(F, C)
#endif
#ifndef GAEB_MEMBERS_BibGlied
#define GAEB_MEMBERS_BibGlied(F, C)
#endif
#ifndef GAEB_MEMBERS_BibKGZuord
#define GAEB_MEMBERS_BibKGZuord(F, C)
#endif
#ifndef GAEB_MEMBERS_Bibliothek
#define GAEB_MEMBERS_Bibliothek(F, C)
#endif
#ifndef GAEB_MEMBERS_BibZuord
#define GAEB_MEMBERS_BibZuord(F, C)
#endif
#ifndef GAEB_MEMBERS_CPVSchl
#define GAEB_MEMBERS_CPVSchl(F, C)
#endif
#ifndef GAEB_MEMBERS_DIN277Eintr
#define GAEB_MEMBERS_DIN277Eintr(F, C)
#endif
#ifndef GAEB_MEMBERS_DIN277Gruppe
// The real list names DIN277Gruppe as its own child. That passes only the bare class name to C,
// not the GAEB_MEMBERS_ macro, so nesting groups does not make the macro expand itself.
#define GAEB_MEMBERS_DIN277Gruppe(F, C)
#endif
#ifndef GAEB_MEMBERS_EFB_Preis1a
// An empty list also carries no check flags: the three children that the real list marks as
// mandatory would not be asked for if this version were used.
#define GAEB_MEMBERS_EFB_Preis1a(F, C)
#endif
#ifndef GAEB_MEMBERS_EFB_Preis1b
#define GAEB_MEMBERS_EFB_Preis1b(F, C)
#endif
#ifndef GAEB_MEMBERS_EFB_Preis1c
#define GAEB_MEMBERS_EFB_Preis1c(F, C)
#endif
#ifndef GAEB_MEMBERS_EFB_Preis1d
#define GAEB_MEMBERS_EFB_Preis1d(F, C)
#endif
#ifndef GAEB_MEMBERS_EKT1b
#define GAEB_MEMBERS_EKT1b(F, C)
#endif
#ifndef GAEB_MEMBERS_EKTGeraete1b
#define GAEB_MEMBERS_EKTGeraete1b(F, C)
#endif
#ifndef GAEB_MEMBERS_EKTLohn1b
#define GAEB_MEMBERS_EKTLohn1b(F, C)
#endif
#ifndef GAEB_MEMBERS_EKTLohnAnt1b
// Angebot1b holds this line as a repeatable child, while BGKLohn1b, which has the same three rows,
// appears there at most once. The difference lies in the parent's flag, not in either list.
#define GAEB_MEMBERS_EKTLohnAnt1b(F, C)
#endif
#ifndef GAEB_MEMBERS_EKTNU1b
#define GAEB_MEMBERS_EKTNU1b(F, C)
#endif
#ifndef GAEB_MEMBERS_EKTStoffe1b
#define GAEB_MEMBERS_EKTStoffe1b(F, C)
#endif
#ifndef GAEB_MEMBERS_ExtDatZuord
// This is a different identifier from GAEB_MEMBERS_ExtDat. #ifndef compares whole names, so the
// list for ExtDat does not switch this entry off.
#define GAEB_MEMBERS_ExtDatZuord(F, C)
#endif
#ifndef GAEB_MEMBERS_Gehaelter1a
#define GAEB_MEMBERS_Gehaelter1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Geraetekost1a
#define GAEB_MEMBERS_Geraetekost1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Gesamt1a
#define GAEB_MEMBERS_Gesamt1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Gesamt1c
#define GAEB_MEMBERS_Gesamt1c(F, C)
#endif
#ifndef GAEB_MEMBERS_Hinweis
#define GAEB_MEMBERS_Hinweis(F, C)
#endif
#ifndef GAEB_MEMBERS_Isttermin
#define GAEB_MEMBERS_Isttermin(F, C)
#endif
#ifndef GAEB_MEMBERS_Kalendarium
#define GAEB_MEMBERS_Kalendarium(F, C)
#endif
#ifndef GAEB_MEMBERS_Kalender
#define GAEB_MEMBERS_Kalender(F, C)
#endif
#ifndef GAEB_MEMBERS_KalkLohn1a
#define GAEB_MEMBERS_KalkLohn1a(F, C)
#endif
#ifndef GAEB_MEMBERS_KalkLohn1b
#define GAEB_MEMBERS_KalkLohn1b(F, C)
#endif
#ifndef GAEB_MEMBERS_KalPeriode
#define GAEB_MEMBERS_KalPeriode(F, C)
#endif
#ifndef GAEB_MEMBERS_Katalog
// The real list marks all seven catalogue heads as optional, so its flags alone do not enforce
// that exactly one is present.
#define GAEB_MEMBERS_Katalog(F, C)
#endif
#ifndef GAEB_MEMBERS_KatDIN277
#define GAEB_MEMBERS_KatDIN277(F, C)
#endif
#ifndef GAEB_MEMBERS_KatGlied
// The four structured catalogues share this one class through their common head, so a change to
// its list reaches KatLB, KatKgr, KatLkt and KatDIN277 together.
#define GAEB_MEMBERS_KatGlied(F, C)
#endif
#ifndef GAEB_MEMBERS_KatKgr
#define GAEB_MEMBERS_KatKgr(F, C)
#endif
#ifndef GAEB_MEMBERS_KatKtr
#define GAEB_MEMBERS_KatKtr(F, C)
#endif
#ifndef GAEB_MEMBERS_KatLB
#define GAEB_MEMBERS_KatLB(F, C)
#endif
#ifndef GAEB_MEMBERS_KatLkt
#define GAEB_MEMBERS_KatLkt(F, C)
#endif
#ifndef GAEB_MEMBERS_KatMeEinheit
#define GAEB_MEMBERS_KatMeEinheit(F, C)
#endif
#ifndef GAEB_MEMBERS_KatWaehrung
#define GAEB_MEMBERS_KatWaehrung(F, C)
#endif
#ifndef GAEB_MEMBERS_KatZuord
#define GAEB_MEMBERS_KatZuord(F, C)
#endif
#ifndef GAEB_MEMBERS_Kgr
// Kgr, LB and Lkt have identical rows through GAEB_LAYOUT_CATALOGUE_ENTRY; DIN277Eintr adds two
// more to the same base.
#define GAEB_MEMBERS_Kgr(F, C)
#endif
#ifndef GAEB_MEMBERS_KEBereich
#define GAEB_MEMBERS_KEBereich(F, C)
#endif
#ifndef GAEB_MEMBERS_KEElement
#define GAEB_MEMBERS_KEElement(F, C)
#endif
#ifndef GAEB_MEMBERS_KEGlied
#define GAEB_MEMBERS_KEGlied(F, C)
#endif
#ifndef GAEB_MEMBERS_KEInfo
#define GAEB_MEMBERS_KEInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_KgrGruppe
#define GAEB_MEMBERS_KgrGruppe(F, C)
#endif
#ifndef GAEB_MEMBERS_KostErm
#define GAEB_MEMBERS_KostErm(F, C)
#endif
#ifndef GAEB_MEMBERS_Ktr
#define GAEB_MEMBERS_Ktr(F, C)
#endif
#ifndef GAEB_MEMBERS_LB
#define GAEB_MEMBERS_LB(F, C)
#endif
#ifndef GAEB_MEMBERS_LBGruppe
#define GAEB_MEMBERS_LBGruppe(F, C)
#endif
#ifndef GAEB_MEMBERS_Lkt
#define GAEB_MEMBERS_Lkt(F, C)
#endif
#ifndef GAEB_MEMBERS_LktGruppe
#define GAEB_MEMBERS_LktGruppe(F, C)
#endif
#ifndef GAEB_MEMBERS_LohnAend
// Rechnung names LohnAend as an optional child, which passes on only the class name. This
// definition lets a list expansion for the class itself succeed, with no rows as the result.
#define GAEB_MEMBERS_LohnAend(F, C)
#endif
#ifndef GAEB_MEMBERS_Lohnkosten1a
#define GAEB_MEMBERS_Lohnkosten1a(F, C)
#endif
#ifndef GAEB_MEMBERS_LohnNebenK1a
#define GAEB_MEMBERS_LohnNebenK1a(F, C)
#endif
#ifndef GAEB_MEMBERS_LohnNebenK1b
#define GAEB_MEMBERS_LohnNebenK1b(F, C)
#endif
#ifndef GAEB_MEMBERS_Lokalitaet
#define GAEB_MEMBERS_Lokalitaet(F, C)
#endif
#ifndef GAEB_MEMBERS_LosGr
#define GAEB_MEMBERS_LosGr(F, C)
#endif
#ifndef GAEB_MEMBERS_LV
#define GAEB_MEMBERS_LV(F, C)
#endif
#ifndef GAEB_MEMBERS_LVBereich
#define GAEB_MEMBERS_LVBereich(F, C)
#endif
#ifndef GAEB_MEMBERS_LVGlied
#define GAEB_MEMBERS_LVGlied(F, C)
#endif
#ifndef GAEB_MEMBERS_LVInfo
#define GAEB_MEMBERS_LVInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_LVKatalog
#define GAEB_MEMBERS_LVKatalog(F, C)
#endif
#ifndef GAEB_MEMBERS_LVKatInfo
// LVKatInfo is optional in LVKatalog, and in its real list no field is mandatory outright, so a
// catalogue may leave out the header or give only part of it.
#define GAEB_MEMBERS_LVKatInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_LVPosZuord
#define GAEB_MEMBERS_LVPosZuord(F, C)
#endif
#ifndef GAEB_MEMBERS_MeEinheit
// Faktor has four decimals in MeEinheit but none in Waehrung, although both rows use element id
// 10179. The id alone therefore does not fix the field type.
#define GAEB_MEMBERS_MeEinheit(F, C)
#endif
#ifndef GAEB_MEMBERS_Mengensplit
#define GAEB_MEMBERS_Mengensplit(F, C)
#endif
#ifndef GAEB_MEMBERS_Mittellohn1b
#define GAEB_MEMBERS_Mittellohn1b(F, C)
#endif
#ifndef GAEB_MEMBERS_NaInfo
#define GAEB_MEMBERS_NaInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_NUKosten1a
#define GAEB_MEMBERS_NUKosten1a(F, C)
#endif
#ifndef GAEB_MEMBERS_NUKosten1c
#define GAEB_MEMBERS_NUKosten1c(F, C)
#endif
#ifndef GAEB_MEMBERS_NUKosten1d
#define GAEB_MEMBERS_NUKosten1d(F, C)
#endif
#ifndef GAEB_MEMBERS_Pachten1a
#define GAEB_MEMBERS_Pachten1a(F, C)
#endif
#ifndef GAEB_MEMBERS_PIdxFeld
#define GAEB_MEMBERS_PIdxFeld(F, C)
#endif
#ifndef GAEB_MEMBERS_PlanInfo
#define GAEB_MEMBERS_PlanInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_Position
#define GAEB_MEMBERS_Position(F, C)
#endif
#ifndef GAEB_MEMBERS_Produkt
#define GAEB_MEMBERS_Produkt(F, C)
#endif
#ifndef GAEB_MEMBERS_Raumbuch
#define GAEB_MEMBERS_Raumbuch(F, C)
#endif
#ifndef GAEB_MEMBERS_RaumGlied
#define GAEB_MEMBERS_RaumGlied(F, C)
#endif
#ifndef GAEB_MEMBERS_RaumInfo
#define GAEB_MEMBERS_RaumInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_ReAnteil
// ReInfo marks ReAnteil as required and repeatable, whereas Zahlung is only repeatable, so an
// invoice may have no payments but not go without a share.
#define GAEB_MEMBERS_ReAnteil(F, C)
#endif
#ifndef GAEB_MEMBERS_Rechnung
#define GAEB_MEMBERS_Rechnung(F, C)
#endif
#ifndef GAEB_MEMBERS_ReInfo
#define GAEB_MEMBERS_ReInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_Restriktion
#define GAEB_MEMBERS_Restriktion(F, C)
#endif
#ifndef GAEB_MEMBERS_Sonderkosten1a
#define GAEB_MEMBERS_Sonderkosten1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Sonderkosten1c
#define GAEB_MEMBERS_Sonderkosten1c(F, C)
#endif
#ifndef GAEB_MEMBERS_Sonstiges1a
#define GAEB_MEMBERS_Sonstiges1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Sonstiges1b
#define GAEB_MEMBERS_Sonstiges1b(F, C)
#endif
#ifndef GAEB_MEMBERS_Sozialkosten1a
#define GAEB_MEMBERS_Sozialkosten1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Sozialkosten1b
#define GAEB_MEMBERS_Sozialkosten1b(F, C)
#endif
#ifndef GAEB_MEMBERS_STLBBau
#define GAEB_MEMBERS_STLBBau(F, C)
#endif
#ifndef GAEB_MEMBERS_STLBBauIdent
// STLBBau, STLBBauIdent and STLBBauKat are guarded separately despite the common prefix; defining
// a list for one leaves the other two empty.
#define GAEB_MEMBERS_STLBBauIdent(F, C)
#endif
#ifndef GAEB_MEMBERS_STLBBauKat
#define GAEB_MEMBERS_STLBBauKat(F, C)
#endif
#ifndef GAEB_MEMBERS_StoffGK1c
#define GAEB_MEMBERS_StoffGK1c(F, C)
#endif
#ifndef GAEB_MEMBERS_Stoffkosten1a
#define GAEB_MEMBERS_Stoffkosten1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Stoffkosten1c
#define GAEB_MEMBERS_Stoffkosten1c(F, C)
#endif
#ifndef GAEB_MEMBERS_SumKalLohn1a
#define GAEB_MEMBERS_SumKalLohn1a(F, C)
#endif
#ifndef GAEB_MEMBERS_SumKalLohn1b
#define GAEB_MEMBERS_SumKalLohn1b(F, C)
#endif
#ifndef GAEB_MEMBERS_Tagesmodell
#define GAEB_MEMBERS_Tagesmodell(F, C)
#endif
#ifndef GAEB_MEMBERS_Tagestyp
#define GAEB_MEMBERS_Tagestyp(F, C)
#endif
#ifndef GAEB_MEMBERS_TeilLstRef
#define GAEB_MEMBERS_TeilLstRef(F, C)
#endif
#ifndef GAEB_MEMBERS_Termin
#define GAEB_MEMBERS_Termin(F, C)
#endif
#ifndef GAEB_MEMBERS_UnterBeschr
#define GAEB_MEMBERS_UnterBeschr(F, C)
#endif
#ifndef GAEB_MEMBERS_Variable
#define GAEB_MEMBERS_Variable(F, C)
#endif
#ifndef GAEB_MEMBERS_VBibZuord
#define GAEB_MEMBERS_VBibZuord(F, C)
#endif
#ifndef GAEB_MEMBERS_Vergabe
#define GAEB_MEMBERS_Vergabe(F, C)
#endif
#ifndef GAEB_MEMBERS_VergabeInfo
#define GAEB_MEMBERS_VergabeInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_VLohn1c
#define GAEB_MEMBERS_VLohn1c(F, C)
#endif
#ifndef GAEB_MEMBERS_VLohn1d
#define GAEB_MEMBERS_VLohn1d(F, C)
#endif
#ifndef GAEB_MEMBERS_Vorgang
#define GAEB_MEMBERS_Vorgang(F, C)
#endif
#ifndef GAEB_MEMBERS_VorgangInfo
#define GAEB_MEMBERS_VorgangInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_Waehrung
#define GAEB_MEMBERS_Waehrung(F, C)
#endif
#ifndef GAEB_MEMBERS_WuG1a
#define GAEB_MEMBERS_WuG1a(F, C)
#endif
#ifndef GAEB_MEMBERS_WuG1c
#define GAEB_MEMBERS_WuG1c(F, C)
#endif
#ifndef GAEB_MEMBERS_Zahlung
// Each payment in the real list needs kind, date, number and amount; only AnweisBetrag may be left
// out.
#define GAEB_MEMBERS_Zahlung(F, C)
#endif
#ifndef GAEB_MEMBERS_Zeitspanne
#define GAEB_MEMBERS_Zeitspanne(F, C)
#endif
#ifndef GAEB_MEMBERS_ZusatzInfo
#define GAEB_MEMBERS_ZusatzInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_Zuschlag1a
#define GAEB_MEMBERS_Zuschlag1a(F, C)
#endif
#ifndef GAEB_MEMBERS_Zuschlag1c
#define GAEB_MEMBERS_Zuschlag1c(F, C)
#endif
#ifndef GAEB_MEMBERS_ZuschlPosition
#define GAEB_MEMBERS_ZuschlPosition(F, C)
#endif
#ifndef GAEB_MEMBERS_ZuschlTMenge
#define GAEB_MEMBERS_ZuschlTMenge(F, C)
#endif
#ifndef GAEB_MEMBERS_InstHaltInfo
// ReInfo places this optional child right after the InstHaltAuftr field. The flags do not link the
// two, so either can occur without the other as far as the list is concerned.
#define GAEB_MEMBERS_InstHaltInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_RahmVertrInfo
#define GAEB_MEMBERS_RahmVertrInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_AuftrWertSchl
#define GAEB_MEMBERS_AuftrWertSchl(F, C)
#endif
#ifndef GAEB_MEMBERS_Bedarfstraeger
// Rechnung repeats this child and also repeats the fields BedAnteilProz and BedAnteilAbs beside
// it. The rows do not tie the three counts together.
#define GAEB_MEMBERS_Bedarfstraeger(F, C)
#endif
#ifndef GAEB_MEMBERS_AusfOrt
#define GAEB_MEMBERS_AusfOrt(F, C)
#endif
#ifndef GAEB_MEMBERS_BenachOrt
#define GAEB_MEMBERS_BenachOrt(F, C)
#endif
#ifndef GAEB_MEMBERS_BauvertragInfo
#define GAEB_MEMBERS_BauvertragInfo(F, C)
#endif
#ifndef GAEB_MEMBERS_EFB_Preis2
// In the real list OZ is the only mandatory field, so a sheet may give just some of the price
// parts.
#define GAEB_MEMBERS_EFB_Preis2(F, C)
#endif
