// Members of the price breakdown sheet classes; see GAEB_Members_Header.h for the row format.
#pragma once

// ---------------- Price breakdown sheet 1a: wage calculation, surcharges and bid summary.

// Root of sheet 1a.
#define GAEB_MEMBERS_EFB_Preis1a(F, C)                   \
  C(KalkLohn1a, GAEB_MANDATORY)                          \
  C(Zuschlag1a, GAEB_MANDATORY)                          \
  C(Angebot1a, GAEB_MANDATORY)                           \
  F(GAEB_Text, ZusText1a, 10197, GAEB_OPTIONAL)

// Calculated wage of sheet 1a. PolML and PolZuschl are alternatives, checked together
// by a rule of their own, hence optional here.
#define GAEB_MEMBERS_KalkLohn1a(F, C)                    \
  F(alphanum_1, PolML, 10198, GAEB_OPTIONAL)             \
  F(alphanum_1, PolZuschl, 10199, GAEB_OPTIONAL)         \
  F(num_14_2, Mittellohn1a, 10200, GAEB_MANDATORY)       \
  C(Sozialkosten1a, GAEB_MANDATORY)                      \
  C(LohnNebenK1a, GAEB_MANDATORY)                        \
  C(Sonstiges1a, GAEB_OPTIONAL)                          \
  C(SumKalLohn1a, GAEB_MANDATORY)

// Wage percentage lines of sheet 1a; one layout, so they cannot drift apart.
#define GAEB_LAYOUT_PRICE_PERCENT_LINE_1A(F, C)          \
  F(num_5_2, Zuschlag, 10189, GAEB_MANDATORY)            \
  F(num_14_2, Betrag, 10201, GAEB_MANDATORY)

#define GAEB_MEMBERS_Sozialkosten1a(F, C) GAEB_LAYOUT_PRICE_PERCENT_LINE_1A(F, C)
#define GAEB_MEMBERS_LohnNebenK1a(F, C) GAEB_LAYOUT_PRICE_PERCENT_LINE_1A(F, C)
#define GAEB_MEMBERS_Sonstiges1a(F, C) GAEB_LAYOUT_PRICE_PERCENT_LINE_1A(F, C)
#define GAEB_MEMBERS_SumKalLohn1a(F, C) GAEB_LAYOUT_PRICE_PERCENT_LINE_1A(F, C)

// Surcharges of sheet 1a.
#define GAEB_MEMBERS_Zuschlag1a(F, C)                    \
  C(Baustelle1a, GAEB_OPTIONAL)                          \
  C(Pachten1a, GAEB_OPTIONAL)                            \
  C(Gehaelter1a, GAEB_OPTIONAL)                          \
  C(Sonderkosten1a, GAEB_OPTIONAL)                       \
  C(BGK1a, GAEB_OPTIONAL)                                \
  C(AGK1a, GAEB_MANDATORY)                               \
  C(WuG1a, GAEB_MANDATORY)                               \
  C(Gesamt1a, GAEB_MANDATORY)

// Surcharge lines of sheet 1a; one layout, so they cannot drift apart.
#define GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)        \
  F(num_14_2, Lohn, 10202, GAEB_MANDATORY)               \
  F(num_14_2, Stoffkosten, 10203, GAEB_MANDATORY)        \
  F(num_14_2, Geraetekosten, 10204, GAEB_MANDATORY)      \
  F(num_14_2, NUKosten, 10205, GAEB_OPTIONAL)

#define GAEB_MEMBERS_Baustelle1a(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)
#define GAEB_MEMBERS_Pachten1a(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)
#define GAEB_MEMBERS_Gehaelter1a(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)
#define GAEB_MEMBERS_Sonderkosten1a(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)
#define GAEB_MEMBERS_BGK1a(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)
#define GAEB_MEMBERS_AGK1a(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)
#define GAEB_MEMBERS_WuG1a(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)
#define GAEB_MEMBERS_Gesamt1a(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1A(F, C)

// Bid summary of sheet 1a.
#define GAEB_MEMBERS_Angebot1a(F, C)                     \
  F(num_14_2, KalkLohn, 10206, GAEB_MANDATORY)           \
  F(num_14_2, Stunden, 10207, GAEB_MANDATORY)            \
  C(Lohnkosten1a, GAEB_MANDATORY)                        \
  C(Stoffkosten1a, GAEB_MANDATORY)                       \
  C(Geraetekost1a, GAEB_MANDATORY)                       \
  C(NUKosten1a, GAEB_OPTIONAL)                           \
  F(num_14_2, Herstellkosten, 10208, GAEB_MANDATORY)     \
  F(num_14_2, AgbGesSumme, 10209, GAEB_MANDATORY)

// Cost type lines of sheet 1a; one layout, so they cannot drift apart. Zuschlag is wider
// here than in the wage percentage lines.
#define GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1A(F, C)        \
  F(num_14_2, EKT, 10210, GAEB_MANDATORY)                \
  F(num_14_2, Zuschlag, 10189, GAEB_MANDATORY)           \
  F(num_14_2, AgbSumme, 10211, GAEB_MANDATORY)

#define GAEB_MEMBERS_Lohnkosten1a(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1A(F, C)
#define GAEB_MEMBERS_Stoffkosten1a(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1A(F, C)
#define GAEB_MEMBERS_Geraetekost1a(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1A(F, C)
#define GAEB_MEMBERS_NUKosten1a(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1A(F, C)

// ---------------- Price breakdown sheet 1b: direct costs with apportionment of the overheads.

// Root of sheet 1b.
#define GAEB_MEMBERS_EFB_Preis1b(F, C)                   \
  C(Angebot1b, GAEB_MANDATORY)                           \
  C(KalkLohn1b, GAEB_MANDATORY)                          \
  F(GAEB_Text, ZusText1b, 10212, GAEB_OPTIONAL)

// Bid summary of sheet 1b.
#define GAEB_MEMBERS_Angebot1b(F, C)                     \
  C(EKTLohnAnt1b, GAEB_REPEAT)                           \
  C(EKTLohn1b, GAEB_MANDATORY)                           \
  C(EKTStoffe1b, GAEB_MANDATORY)                         \
  C(EKTGeraete1b, GAEB_MANDATORY)                        \
  C(EKTNU1b, GAEB_OPTIONAL)                              \
  C(EKT1b, GAEB_MANDATORY)                               \
  C(BGKLohn1b, GAEB_OPTIONAL)                            \
  F(num_14_2, Gehaelter, 10213, GAEB_OPTIONAL)           \
  F(num_14_2, RepGeraet, 10214, GAEB_OPTIONAL)           \
  F(num_14_2, TransGeraet, 10215, GAEB_OPTIONAL)         \
  F(num_14_2, SonderBau, 10216, GAEB_OPTIONAL)           \
  F(num_14_2, BGK, 10217, GAEB_OPTIONAL)                 \
  F(num_14_2, AGK, 10218, GAEB_MANDATORY)                \
  F(num_14_2, WuG, 10219, GAEB_MANDATORY)                \
  F(num_14_2, AgbGesSumme, 10209, GAEB_MANDATORY)

// Hours lines of sheet 1b; one layout, so they cannot drift apart.
#define GAEB_LAYOUT_PRICE_HOURS_LINE_1B(F, C)            \
  F(num_14_2, Stunden, 10207, GAEB_MANDATORY)            \
  F(num_14_2, KalkLohn, 10206, GAEB_MANDATORY)           \
  F(num_14_2, Lohnanteil, 10220, GAEB_MANDATORY)

#define GAEB_MEMBERS_EKTLohnAnt1b(F, C) GAEB_LAYOUT_PRICE_HOURS_LINE_1B(F, C)
#define GAEB_MEMBERS_BGKLohn1b(F, C) GAEB_LAYOUT_PRICE_HOURS_LINE_1B(F, C)

// Direct cost lines of sheet 1b; one layout, so they cannot drift apart.
#define GAEB_LAYOUT_PRICE_DIRECT_COST_LINE_1B(F, C)      \
  F(num_14_2, Summe, 10109, GAEB_MANDATORY)              \
  F(num_14_2, Umlage, 10221, GAEB_MANDATORY)             \
  F(num_14_2, UmlageProz, 10222, GAEB_MANDATORY)

#define GAEB_MEMBERS_EKTLohn1b(F, C) GAEB_LAYOUT_PRICE_DIRECT_COST_LINE_1B(F, C)
#define GAEB_MEMBERS_EKTStoffe1b(F, C) GAEB_LAYOUT_PRICE_DIRECT_COST_LINE_1B(F, C)
#define GAEB_MEMBERS_EKTGeraete1b(F, C) GAEB_LAYOUT_PRICE_DIRECT_COST_LINE_1B(F, C)
#define GAEB_MEMBERS_EKTNU1b(F, C) GAEB_LAYOUT_PRICE_DIRECT_COST_LINE_1B(F, C)

// Direct cost total of sheet 1b: a direct cost line without the percentage.
#define GAEB_MEMBERS_EKT1b(F, C)                         \
  F(num_14_2, Summe, 10109, GAEB_MANDATORY)              \
  F(num_14_2, Umlage, 10221, GAEB_MANDATORY)

// Calculated wage of sheet 1b. PolML and PolBGK are alternatives, checked together by a
// rule of their own, hence optional here.
#define GAEB_MEMBERS_KalkLohn1b(F, C)                    \
  F(alphanum_1, PolML, 10198, GAEB_OPTIONAL)             \
  F(alphanum_1, PolBGK, 10223, GAEB_OPTIONAL)            \
  C(Mittellohn1b, GAEB_MANDATORY)                        \
  C(Sozialkosten1b, GAEB_MANDATORY)                      \
  C(LohnNebenK1b, GAEB_MANDATORY)                        \
  C(Sonstiges1b, GAEB_OPTIONAL)                          \
  C(SumKalLohn1b, GAEB_MANDATORY)

// Wage amount lines of sheet 1b; one layout, so they cannot drift apart.
#define GAEB_LAYOUT_PRICE_WAGE_AMOUNT_LINE_1B(F, C)      \
  F(num_14_2, Betrag1, 10224, GAEB_MANDATORY)            \
  F(num_14_2, Betrag2, 10225, GAEB_OPTIONAL)

#define GAEB_MEMBERS_Mittellohn1b(F, C) GAEB_LAYOUT_PRICE_WAGE_AMOUNT_LINE_1B(F, C)
#define GAEB_MEMBERS_Sozialkosten1b(F, C) GAEB_LAYOUT_PRICE_WAGE_AMOUNT_LINE_1B(F, C)
#define GAEB_MEMBERS_LohnNebenK1b(F, C) GAEB_LAYOUT_PRICE_WAGE_AMOUNT_LINE_1B(F, C)
#define GAEB_MEMBERS_Sonstiges1b(F, C) GAEB_LAYOUT_PRICE_WAGE_AMOUNT_LINE_1B(F, C)
#define GAEB_MEMBERS_SumKalLohn1b(F, C) GAEB_LAYOUT_PRICE_WAGE_AMOUNT_LINE_1B(F, C)

// ---------------- Price breakdown sheet 1c.

// Root of sheet 1c.
#define GAEB_MEMBERS_EFB_Preis1c(F, C)                   \
  C(VLohn1c, GAEB_MANDATORY)                             \
  C(Zuschlag1c, GAEB_MANDATORY)                          \
  C(Angebot1c, GAEB_MANDATORY)                           \
  F(GAEB_Text, ZusText1c, 10226, GAEB_OPTIONAL)

// Billing wage of sheet 1c. ZuschlML and ZuschlKL are alternatives, checked together by a
// rule of their own, hence optional here.
#define GAEB_MEMBERS_VLohn1c(F, C)                       \
  F(num_14_2, Mittellohn, 10227, GAEB_MANDATORY)         \
  F(num_14_2, ZuschlSozialK, 10228, GAEB_MANDATORY)      \
  F(num_14_2, Sozialkosten, 10229, GAEB_MANDATORY)       \
  F(num_14_2, KalkLohn, 10206, GAEB_MANDATORY)           \
  F(num_14_2, LohnNebenKost, 10230, GAEB_MANDATORY)      \
  F(alphanum_1, ZuschlML, 10231, GAEB_OPTIONAL)          \
  F(alphanum_1, ZuschlKL, 10232, GAEB_OPTIONAL)          \
  F(num_14_2, ZuschlAGK, 10233, GAEB_MANDATORY)          \
  F(num_14_2, AGK, 10218, GAEB_MANDATORY)                \
  F(num_14_2, ZwSumme, 10234, GAEB_MANDATORY)            \
  F(num_14_2, WuG, 10219, GAEB_MANDATORY)                \
  F(num_14_2, VLohn, 10235, GAEB_MANDATORY)

// Surcharges of sheet 1c.
#define GAEB_MEMBERS_Zuschlag1c(F, C)                    \
  C(StoffGK1c, GAEB_MANDATORY)                           \
  C(AGK1c, GAEB_MANDATORY)                               \
  C(WuG1c, GAEB_MANDATORY)                               \
  C(Gesamt1c, GAEB_MANDATORY)

// Surcharge lines of sheet 1c; one layout, so they cannot drift apart.
#define GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1C(F, C)        \
  F(num_14_2, Stoffe, 10236, GAEB_MANDATORY)             \
  F(num_14_2, Sonderkosten, 10237, GAEB_OPTIONAL)        \
  F(num_14_2, NUKosten, 10205, GAEB_OPTIONAL)

#define GAEB_MEMBERS_StoffGK1c(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1C(F, C)
#define GAEB_MEMBERS_AGK1c(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1C(F, C)
#define GAEB_MEMBERS_WuG1c(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1C(F, C)
#define GAEB_MEMBERS_Gesamt1c(F, C) GAEB_LAYOUT_PRICE_SURCHARGE_LINE_1C(F, C)

// Bid summary of sheet 1c; labour costs and bid total are plain fields here.
#define GAEB_MEMBERS_Angebot1c(F, C)                     \
  F(num_14_2, VLohn, 10235, GAEB_MANDATORY)              \
  F(num_14_2, Stunden, 10207, GAEB_MANDATORY)            \
  F(num_14_2, Lohnkosten1c, 10238, GAEB_MANDATORY)       \
  C(Stoffkosten1c, GAEB_MANDATORY)                       \
  C(Sonderkosten1c, GAEB_OPTIONAL)                       \
  C(NUKosten1c, GAEB_OPTIONAL)                           \
  F(num_14_2, AgbGesSum1c, 10239, GAEB_MANDATORY)

// Cost type lines of sheets 1c and 1d; one layout, so they cannot drift apart.
#define GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1C(F, C)        \
  F(num_14_2, Betrag, 10201, GAEB_MANDATORY)             \
  F(num_14_2, Zuschlag, 10189, GAEB_MANDATORY)           \
  F(num_14_2, AgbSumme, 10211, GAEB_MANDATORY)

#define GAEB_MEMBERS_Stoffkosten1c(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1C(F, C)
#define GAEB_MEMBERS_Sonderkosten1c(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1C(F, C)
#define GAEB_MEMBERS_NUKosten1c(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1C(F, C)

// ---------------- Price breakdown sheet 1d.

// Root of sheet 1d.
#define GAEB_MEMBERS_EFB_Preis1d(F, C)                   \
  C(VLohn1d, GAEB_MANDATORY)                             \
  C(Angebot1d, GAEB_MANDATORY)                           \
  F(GAEB_Text, ZusText1d, 10240, GAEB_OPTIONAL)

// Billing wage of sheet 1d.
#define GAEB_MEMBERS_VLohn1d(F, C)                       \
  F(num_14_2, StdVSatz, 10241, GAEB_MANDATORY)           \
  F(num_14_2, LohnNebenK, 10242, GAEB_MANDATORY)         \
  F(num_14_2, VLohn, 10235, GAEB_MANDATORY)

// Bid summary of sheet 1d; its cost type lines are those of sheet 1c.
#define GAEB_MEMBERS_Angebot1d(F, C)                     \
  F(num_14_2, VLohn, 10235, GAEB_MANDATORY)              \
  F(num_14_2, Stunden, 10207, GAEB_MANDATORY)            \
  F(num_14_2, Lohnkosten1d, 10243, GAEB_MANDATORY)       \
  F(num_14_2, Stoffkosten1d, 10244, GAEB_MANDATORY)      \
  F(num_14_2, Sonderkosten1d, 10245, GAEB_OPTIONAL)      \
  C(NUKosten1d, GAEB_OPTIONAL)                           \
  C(AgbGesSum1d, GAEB_MANDATORY)

// Cost type lines of sheet 1d, shaped as those of sheet 1c.
#define GAEB_MEMBERS_NUKosten1d(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1C(F, C)
#define GAEB_MEMBERS_AgbGesSum1d(F, C) GAEB_LAYOUT_PRICE_COST_TYPE_LINE_1C(F, C)

// ---------------- Price breakdown sheet 2.

// Sheet 2, repeatable: the parts of one item's unit price.
#define GAEB_MEMBERS_EFB_Preis2(F, C)                    \
  F(GAEB_OZ, OZ, 10137, GAEB_MANDATORY)                  \
  F(alphanum_20, Bezeichnung, 10246, GAEB_OPTIONAL)      \
  F(alphanum_4, ME, 10156, GAEB_OPTIONAL)                \
  F(num_14_2, Stunden, 10207, GAEB_OPTIONAL)             \
  F(num_14_2, Lohnkosten2, 10247, GAEB_OPTIONAL)         \
  F(num_14_2, Stoffkosten2, 10248, GAEB_OPTIONAL)        \
  F(num_14_2, Geraetekosten2, 10249, GAEB_OPTIONAL)      \
  F(num_14_2, NUKosten2, 10250, GAEB_OPTIONAL)           \
  F(num_14_2, EP, 10157, GAEB_OPTIONAL)
