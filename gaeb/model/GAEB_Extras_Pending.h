// Classes without hand-written additions get none. Included after every rules header: a class
// that has its additions keeps them.
#pragma once

#ifndef GAEB_EXTRA_Abhaengigkeit
#define GAEB_EXTRA_Abhaengigkeit
#endif
#ifndef GAEB_EXTRA_AblaufPlanung
#define GAEB_EXTRA_AblaufPlanung
#endif
#ifndef GAEB_EXTRA_Adresse
#define GAEB_EXTRA_Adresse
#endif
#ifndef GAEB_EXTRA_AG
#define GAEB_EXTRA_AG
#endif
#ifndef GAEB_EXTRA_AgbGesSum1d
#define GAEB_EXTRA_AgbGesSum1d
#endif
#ifndef GAEB_EXTRA_AGK1a
#define GAEB_EXTRA_AGK1a
#endif
#ifndef GAEB_EXTRA_AGK1c
#define GAEB_EXTRA_AGK1c
#endif
#ifndef GAEB_EXTRA_AN
#define GAEB_EXTRA_AN
#endif
#ifndef GAEB_EXTRA_Angebot1a
#define GAEB_EXTRA_Angebot1a
#endif
#ifndef GAEB_EXTRA_Angebot1b
#define GAEB_EXTRA_Angebot1b
#endif
#ifndef GAEB_EXTRA_Angebot1c
#define GAEB_EXTRA_Angebot1c
#endif
#ifndef GAEB_EXTRA_Angebot1d
#define GAEB_EXTRA_Angebot1d
#endif
#ifndef GAEB_EXTRA_Artikel
#define GAEB_EXTRA_Artikel
#endif
#ifndef GAEB_EXTRA_Aufmass
#define GAEB_EXTRA_Aufmass
#endif
#ifndef GAEB_EXTRA_AusfBeschr
#define GAEB_EXTRA_AusfBeschr
#endif
#ifndef GAEB_EXTRA_Ausnahmen
#define GAEB_EXTRA_Ausnahmen
#endif
#ifndef GAEB_EXTRA_Bank
#define GAEB_EXTRA_Bank
#endif
#ifndef GAEB_EXTRA_Baustelle1a
#define GAEB_EXTRA_Baustelle1a
#endif
#ifndef GAEB_EXTRA_Beschreibung
#define GAEB_EXTRA_Beschreibung
#endif
#ifndef GAEB_EXTRA_Bestellung
#define GAEB_EXTRA_Bestellung
#endif
#ifndef GAEB_EXTRA_BestInfo
#define GAEB_EXTRA_BestInfo
#endif
#ifndef GAEB_EXTRA_BestKunde
#define GAEB_EXTRA_BestKunde
#endif
#ifndef GAEB_EXTRA_BestLieferant
#define GAEB_EXTRA_BestLieferant
#endif
#ifndef GAEB_EXTRA_BestLieferort
#define GAEB_EXTRA_BestLieferort
#endif
#ifndef GAEB_EXTRA_BestPosition
#define GAEB_EXTRA_BestPosition
#endif
#ifndef GAEB_EXTRA_BG
#define GAEB_EXTRA_BG
#endif
#ifndef GAEB_EXTRA_BGK1a
#define GAEB_EXTRA_BGK1a
#endif
#ifndef GAEB_EXTRA_BGKLohn1b
#define GAEB_EXTRA_BGKLohn1b
#endif
#ifndef GAEB_EXTRA_Bibgr
#define GAEB_EXTRA_Bibgr
#endif
#ifndef GAEB_EXTRA_BibGruppe
#define GAEB_EXTRA_BibGruppe
#endif
#ifndef GAEB_EXTRA_BibGlied
#define GAEB_EXTRA_BibGlied
#endif
#ifndef GAEB_EXTRA_BibKGZuord
#define GAEB_EXTRA_BibKGZuord
#endif
#ifndef GAEB_EXTRA_Bibliothek
#define GAEB_EXTRA_Bibliothek
#endif
#ifndef GAEB_EXTRA_BibZuord
#define GAEB_EXTRA_BibZuord
#endif
#ifndef GAEB_EXTRA_CPVSchl
#define GAEB_EXTRA_CPVSchl
#endif
#ifndef GAEB_EXTRA_DIN277Eintr
#define GAEB_EXTRA_DIN277Eintr
#endif
#ifndef GAEB_EXTRA_DIN277Gruppe
#define GAEB_EXTRA_DIN277Gruppe
#endif
#ifndef GAEB_EXTRA_EFB_Preis1a
#define GAEB_EXTRA_EFB_Preis1a
#endif
#ifndef GAEB_EXTRA_EFB_Preis1b
#define GAEB_EXTRA_EFB_Preis1b
#endif
#ifndef GAEB_EXTRA_EFB_Preis1c
#define GAEB_EXTRA_EFB_Preis1c
#endif
#ifndef GAEB_EXTRA_EFB_Preis1d
#define GAEB_EXTRA_EFB_Preis1d
#endif
#ifndef GAEB_EXTRA_EKT1b
#define GAEB_EXTRA_EKT1b
#endif
#ifndef GAEB_EXTRA_EKTGeraete1b
#define GAEB_EXTRA_EKTGeraete1b
#endif
#ifndef GAEB_EXTRA_EKTLohn1b
#define GAEB_EXTRA_EKTLohn1b
#endif
#ifndef GAEB_EXTRA_EKTLohnAnt1b
#define GAEB_EXTRA_EKTLohnAnt1b
#endif
#ifndef GAEB_EXTRA_EKTNU1b
#define GAEB_EXTRA_EKTNU1b
#endif
#ifndef GAEB_EXTRA_EKTStoffe1b
#define GAEB_EXTRA_EKTStoffe1b
#endif
#ifndef GAEB_EXTRA_ExtDat
#define GAEB_EXTRA_ExtDat
#endif
#ifndef GAEB_EXTRA_ExtDatZuord
#define GAEB_EXTRA_ExtDatZuord
#endif
#ifndef GAEB_EXTRA_GAEBInfo
#define GAEB_EXTRA_GAEBInfo
#endif
#ifndef GAEB_EXTRA_Gehaelter1a
#define GAEB_EXTRA_Gehaelter1a
#endif
#ifndef GAEB_EXTRA_Geraetekost1a
#define GAEB_EXTRA_Geraetekost1a
#endif
#ifndef GAEB_EXTRA_Gesamt1a
#define GAEB_EXTRA_Gesamt1a
#endif
#ifndef GAEB_EXTRA_Gesamt1c
#define GAEB_EXTRA_Gesamt1c
#endif
#ifndef GAEB_EXTRA_Hinweis
#define GAEB_EXTRA_Hinweis
#endif
#ifndef GAEB_EXTRA_Isttermin
#define GAEB_EXTRA_Isttermin
#endif
#ifndef GAEB_EXTRA_Kalendarium
#define GAEB_EXTRA_Kalendarium
#endif
#ifndef GAEB_EXTRA_Kalender
#define GAEB_EXTRA_Kalender
#endif
#ifndef GAEB_EXTRA_KalkLohn1a
#define GAEB_EXTRA_KalkLohn1a
#endif
#ifndef GAEB_EXTRA_KalkLohn1b
#define GAEB_EXTRA_KalkLohn1b
#endif
#ifndef GAEB_EXTRA_KalPeriode
#define GAEB_EXTRA_KalPeriode
#endif
#ifndef GAEB_EXTRA_Katalog
#define GAEB_EXTRA_Katalog
#endif
#ifndef GAEB_EXTRA_KatDIN277
#define GAEB_EXTRA_KatDIN277
#endif
#ifndef GAEB_EXTRA_KatGlied
#define GAEB_EXTRA_KatGlied
#endif
#ifndef GAEB_EXTRA_KatKgr
#define GAEB_EXTRA_KatKgr
#endif
#ifndef GAEB_EXTRA_KatKtr
#define GAEB_EXTRA_KatKtr
#endif
#ifndef GAEB_EXTRA_KatLB
#define GAEB_EXTRA_KatLB
#endif
#ifndef GAEB_EXTRA_KatLkt
#define GAEB_EXTRA_KatLkt
#endif
#ifndef GAEB_EXTRA_KatMeEinheit
#define GAEB_EXTRA_KatMeEinheit
#endif
#ifndef GAEB_EXTRA_KatWaehrung
#define GAEB_EXTRA_KatWaehrung
#endif
#ifndef GAEB_EXTRA_KatZuord
#define GAEB_EXTRA_KatZuord
#endif
#ifndef GAEB_EXTRA_Kgr
#define GAEB_EXTRA_Kgr
#endif
#ifndef GAEB_EXTRA_KEBereich
#define GAEB_EXTRA_KEBereich
#endif
#ifndef GAEB_EXTRA_KEElement
#define GAEB_EXTRA_KEElement
#endif
#ifndef GAEB_EXTRA_KEGlied
#define GAEB_EXTRA_KEGlied
#endif
#ifndef GAEB_EXTRA_KEInfo
#define GAEB_EXTRA_KEInfo
#endif
#ifndef GAEB_EXTRA_KgrGruppe
#define GAEB_EXTRA_KgrGruppe
#endif
#ifndef GAEB_EXTRA_Kommunikation
#define GAEB_EXTRA_Kommunikation
#endif
#ifndef GAEB_EXTRA_KostErm
#define GAEB_EXTRA_KostErm
#endif
#ifndef GAEB_EXTRA_Ktr
#define GAEB_EXTRA_Ktr
#endif
#ifndef GAEB_EXTRA_LB
#define GAEB_EXTRA_LB
#endif
#ifndef GAEB_EXTRA_LBGruppe
#define GAEB_EXTRA_LBGruppe
#endif
#ifndef GAEB_EXTRA_Lkt
#define GAEB_EXTRA_Lkt
#endif
#ifndef GAEB_EXTRA_LktGruppe
#define GAEB_EXTRA_LktGruppe
#endif
#ifndef GAEB_EXTRA_LohnAend
#define GAEB_EXTRA_LohnAend
#endif
#ifndef GAEB_EXTRA_Lohnkosten1a
#define GAEB_EXTRA_Lohnkosten1a
#endif
#ifndef GAEB_EXTRA_LohnNebenK1a
#define GAEB_EXTRA_LohnNebenK1a
#endif
#ifndef GAEB_EXTRA_LohnNebenK1b
#define GAEB_EXTRA_LohnNebenK1b
#endif
#ifndef GAEB_EXTRA_Lokalitaet
#define GAEB_EXTRA_Lokalitaet
#endif
#ifndef GAEB_EXTRA_LosGr
#define GAEB_EXTRA_LosGr
#endif
#ifndef GAEB_EXTRA_LV
#define GAEB_EXTRA_LV
#endif
#ifndef GAEB_EXTRA_LVBereich
#define GAEB_EXTRA_LVBereich
#endif
#ifndef GAEB_EXTRA_LVGlied
#define GAEB_EXTRA_LVGlied
#endif
#ifndef GAEB_EXTRA_LVInfo
#define GAEB_EXTRA_LVInfo
#endif
#ifndef GAEB_EXTRA_LVKatalog
#define GAEB_EXTRA_LVKatalog
#endif
#ifndef GAEB_EXTRA_LVKatInfo
#define GAEB_EXTRA_LVKatInfo
#endif
#ifndef GAEB_EXTRA_LVPosZuord
#define GAEB_EXTRA_LVPosZuord
#endif
#ifndef GAEB_EXTRA_MeEinheit
#define GAEB_EXTRA_MeEinheit
#endif
#ifndef GAEB_EXTRA_Mengensplit
#define GAEB_EXTRA_Mengensplit
#endif
#ifndef GAEB_EXTRA_Mittellohn1b
#define GAEB_EXTRA_Mittellohn1b
#endif
#ifndef GAEB_EXTRA_NaInfo
#define GAEB_EXTRA_NaInfo
#endif
#ifndef GAEB_EXTRA_NUKosten1a
#define GAEB_EXTRA_NUKosten1a
#endif
#ifndef GAEB_EXTRA_NUKosten1c
#define GAEB_EXTRA_NUKosten1c
#endif
#ifndef GAEB_EXTRA_NUKosten1d
#define GAEB_EXTRA_NUKosten1d
#endif
#ifndef GAEB_EXTRA_Pachten1a
#define GAEB_EXTRA_Pachten1a
#endif
#ifndef GAEB_EXTRA_PIdxFeld
#define GAEB_EXTRA_PIdxFeld
#endif
#ifndef GAEB_EXTRA_PlanInfo
#define GAEB_EXTRA_PlanInfo
#endif
#ifndef GAEB_EXTRA_Position
#define GAEB_EXTRA_Position
#endif
#ifndef GAEB_EXTRA_PrjInfo
#define GAEB_EXTRA_PrjInfo
#endif
#ifndef GAEB_EXTRA_Produkt
#define GAEB_EXTRA_Produkt
#endif
#ifndef GAEB_EXTRA_Raumbuch
#define GAEB_EXTRA_Raumbuch
#endif
#ifndef GAEB_EXTRA_RaumGlied
#define GAEB_EXTRA_RaumGlied
#endif
#ifndef GAEB_EXTRA_RaumInfo
#define GAEB_EXTRA_RaumInfo
#endif
#ifndef GAEB_EXTRA_ReAnteil
#define GAEB_EXTRA_ReAnteil
#endif
#ifndef GAEB_EXTRA_Rechnung
#define GAEB_EXTRA_Rechnung
#endif
#ifndef GAEB_EXTRA_ReInfo
#define GAEB_EXTRA_ReInfo
#endif
#ifndef GAEB_EXTRA_Restriktion
#define GAEB_EXTRA_Restriktion
#endif
#ifndef GAEB_EXTRA_Sonderkosten1a
#define GAEB_EXTRA_Sonderkosten1a
#endif
#ifndef GAEB_EXTRA_Sonderkosten1c
#define GAEB_EXTRA_Sonderkosten1c
#endif
#ifndef GAEB_EXTRA_Sonstiges1a
#define GAEB_EXTRA_Sonstiges1a
#endif
#ifndef GAEB_EXTRA_Sonstiges1b
#define GAEB_EXTRA_Sonstiges1b
#endif
#ifndef GAEB_EXTRA_Sozialkosten1a
#define GAEB_EXTRA_Sozialkosten1a
#endif
#ifndef GAEB_EXTRA_Sozialkosten1b
#define GAEB_EXTRA_Sozialkosten1b
#endif
#ifndef GAEB_EXTRA_STLBBau
#define GAEB_EXTRA_STLBBau
#endif
#ifndef GAEB_EXTRA_STLBBauIdent
#define GAEB_EXTRA_STLBBauIdent
#endif
#ifndef GAEB_EXTRA_STLBBauKat
#define GAEB_EXTRA_STLBBauKat
#endif
#ifndef GAEB_EXTRA_StoffGK1c
#define GAEB_EXTRA_StoffGK1c
#endif
#ifndef GAEB_EXTRA_Stoffkosten1a
#define GAEB_EXTRA_Stoffkosten1a
#endif
#ifndef GAEB_EXTRA_Stoffkosten1c
#define GAEB_EXTRA_Stoffkosten1c
#endif
#ifndef GAEB_EXTRA_SumKalLohn1a
#define GAEB_EXTRA_SumKalLohn1a
#endif
#ifndef GAEB_EXTRA_SumKalLohn1b
#define GAEB_EXTRA_SumKalLohn1b
#endif
#ifndef GAEB_EXTRA_Tagesmodell
#define GAEB_EXTRA_Tagesmodell
#endif
#ifndef GAEB_EXTRA_Tagestyp
#define GAEB_EXTRA_Tagestyp
#endif
#ifndef GAEB_EXTRA_TeilLstRef
#define GAEB_EXTRA_TeilLstRef
#endif
#ifndef GAEB_EXTRA_Termin
#define GAEB_EXTRA_Termin
#endif
#ifndef GAEB_EXTRA_UnterBeschr
#define GAEB_EXTRA_UnterBeschr
#endif
#ifndef GAEB_EXTRA_Variable
#define GAEB_EXTRA_Variable
#endif
#ifndef GAEB_EXTRA_VBibZuord
#define GAEB_EXTRA_VBibZuord
#endif
#ifndef GAEB_EXTRA_Vergabe
#define GAEB_EXTRA_Vergabe
#endif
#ifndef GAEB_EXTRA_VergabeInfo
#define GAEB_EXTRA_VergabeInfo
#endif
#ifndef GAEB_EXTRA_VLohn1c
#define GAEB_EXTRA_VLohn1c
#endif
#ifndef GAEB_EXTRA_VLohn1d
#define GAEB_EXTRA_VLohn1d
#endif
#ifndef GAEB_EXTRA_Vorgang
#define GAEB_EXTRA_Vorgang
#endif
#ifndef GAEB_EXTRA_VorgangInfo
#define GAEB_EXTRA_VorgangInfo
#endif
#ifndef GAEB_EXTRA_Waehrung
#define GAEB_EXTRA_Waehrung
#endif
#ifndef GAEB_EXTRA_WuG1a
#define GAEB_EXTRA_WuG1a
#endif
#ifndef GAEB_EXTRA_WuG1c
#define GAEB_EXTRA_WuG1c
#endif
#ifndef GAEB_EXTRA_Zahlung
#define GAEB_EXTRA_Zahlung
#endif
#ifndef GAEB_EXTRA_Zeitspanne
#define GAEB_EXTRA_Zeitspanne
#endif
#ifndef GAEB_EXTRA_ZusatzInfo
#define GAEB_EXTRA_ZusatzInfo
#endif
#ifndef GAEB_EXTRA_Zuschlag1a
#define GAEB_EXTRA_Zuschlag1a
#endif
#ifndef GAEB_EXTRA_Zuschlag1c
#define GAEB_EXTRA_Zuschlag1c
#endif
#ifndef GAEB_EXTRA_ZuschlPosition
#define GAEB_EXTRA_ZuschlPosition
#endif
#ifndef GAEB_EXTRA_ZuschlTMenge
#define GAEB_EXTRA_ZuschlTMenge
#endif
#ifndef GAEB_EXTRA_ZusText
#define GAEB_EXTRA_ZusText
#endif
#ifndef GAEB_EXTRA_InstHaltInfo
#define GAEB_EXTRA_InstHaltInfo
#endif
#ifndef GAEB_EXTRA_RahmVertrInfo
#define GAEB_EXTRA_RahmVertrInfo
#endif
#ifndef GAEB_EXTRA_AuftrWertSchl
#define GAEB_EXTRA_AuftrWertSchl
#endif
#ifndef GAEB_EXTRA_Bedarfstraeger
#define GAEB_EXTRA_Bedarfstraeger
#endif
#ifndef GAEB_EXTRA_AusfOrt
#define GAEB_EXTRA_AusfOrt
#endif
#ifndef GAEB_EXTRA_BenachOrt
#define GAEB_EXTRA_BenachOrt
#endif
#ifndef GAEB_EXTRA_BauvertragInfo
#define GAEB_EXTRA_BauvertragInfo
#endif
#ifndef GAEB_EXTRA_EFB_Preis2
#define GAEB_EXTRA_EFB_Preis2
#endif
