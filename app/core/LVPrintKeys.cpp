/*
 * Builds two lookup tables, one for the list and one for the title page, that map a zone name to
 * the set of keys known for it. Keys that several zones share sit in constant sets; Join unites
 * them with a zone's own keys, while Numbered and AddressKeys generate the regular families. Each
 * table is built on the first call of its accessor and then kept, so callers share one read-only
 * map. The constant sets are filled during static initialisation, so the accessors must not be
 * called from the static initialisers of another source file.
 */
#include "app/core/LVPrintKeys.h"

#include <initializer_list>

namespace {

using Keys = std::set<std::u16string>;

// Set union: a key that occurs in several groups is kept once, and the order of the groups has no
// influence on the result.
Keys Join(std::initializer_list<Keys> groups) {
  Keys out;
  for (const Keys& group : groups) out.insert(group.begin(), group.end());
  return out;
}

// Keys numbered 1 to `last` after a stem ("PL.EPAnt1" ...).
Keys Numbered(const std::u16string& stem, int last) {
  Keys out;
  // The suffix is a single character counted up from '0', so last must not exceed 9: 6 gives the
  // suffixes 1 to 6, while 10 would give a colon.
  for (int k = 1; k <= last; ++k) out.insert(stem + static_cast<char16_t>(u'0' + k));
  return out;
}

// The list's identification in its headers (the contents header has no currency).
const Keys kIdentification = {u"PL.ListenBez1", u"PL.PrjName", u"PL.PrjBez", u"PL.LVName",
                              u"PL.LVBez"};
const Keys kCurrency = {u"PL.Waehrung"};
// Standard-description numbers of a description.
const Keys kStandardNumbers = {u"PL.TlkNr", u"PL.StlNr", u"PL.StlNrBau"};
// Base and alternative rows of categories, items and markup items.
const Keys kLineKind = {u"PL.grundposition", u"PL.alternativposition",
                        u"PL.GPos",          u"PL.WGPos",
                        u"PL.WPos",          u"PL.WPosB",
                        u"PL.GPosZ",         u"PL.PosEntf"};
// Category totals with their discount.
const Keys kTotals = {u"PL.Summe", u"PL.PauschalGB", u"PL.NlAbs",      u"PL.NlAbs_Flag",
                      u"PL.SumNl", u"PL.NlProz",     u"PL.NlProz_Flag"};

// The two Numbered calls add twelve keys, "PL.BezEPAnt1" to "PL.BezEPAnt6" and "PL.EPAnt1" to
// "PL.EPAnt6". The font key "PL.Text" is not part of this set; the caller adds it.
Keys PositionKeys() {
  const Keys item = {u"PL.OZ", u"PL.Kurztext", u"PL.Langtext", u"PL.leitbeschreibung"};
  const Keys references = {u"PL.BzgOZ", u"PL.BzgAusfNr", u"PL.KgrNr", u"PL.TxtKgrNr"};
  const Keys provisional = {u"PL.bedarfsposition", u"PL.BPos", u"PL.BPosOGB", u"PL.BPosMGB",
                            u"PL.NUKennz"};
  const Keys quantities = {u"PL.StdEinheit", u"PL.Stunden", u"PL.Frm_Flag", u"PL.Menge", u"PL.ME"};
  const Keys prices = {u"PL.EP",    u"PL.EFB2",   u"PL.NlProz", u"PL.NlProz_Flag",
                       u"PL.MitNl", u"PL.OhneNl", u"PL.GB",     u"PL.nurEP"};
  const Keys remarkAndPerformance = {u"PL.Hinweis", u"PL.AusfBe", u"PL.AusfNr"};
  const Keys subDescription = {u"PL.UB", u"PL.UbNr", u"PL.UBEP"};
  const Keys markup = {u"PL.ZuschlagA", u"PL.ZuschlagP", u"PL.ZuschlagY", u"PL.ZusPos",
                       u"PL.ZOZListe",  u"PL.ZSum",      u"PL.ZProz",     u"PL.WEKurs",
                       u"PL.MitGB",     u"PL.OhneGB"};
  return Join({item, references, provisional, quantities, prices, kLineKind, kStandardNumbers,
               Numbered(u"PL.BezEPAnt", 6), Numbered(u"PL.EPAnt", 6), remarkAndPerformance,
               subDescription, markup});
}

LVPZoneKeys MakeListZoneKeys() {
  LVPZoneKeys zones;
  zones[u"lvKopf"] =
      Join({kIdentification, kCurrency, {u"PL.G.AN.AdresseFirma1"}, Numbered(u"PL.BezEPAnt", 6)});
  zones[u"textelementKopf"] = Join({kIdentification, kCurrency});
  zones[u"zusammenstellungKopf"] = Join({kIdentification, kCurrency});
  zones[u"inhaltKopf"] = kIdentification;
  zones[u"inhaltsverzeichnis1"] = {u"PL.OZ", u"PL.Kurztext", u"PL.Seite"};
  // "PL.Text" gives the font of the long texts of remarks and of descriptions kept under unknown
  // objects.
  zones[u"textelement"] = Join({{u"PL.Kurztext", u"PL.text", u"PL.Text"}, kStandardNumbers});
  // Keys are compared with case, so "PL.Text" and "PL.text" are two different keys; this zone has
  // only the first.
  zones[u"position"] = Join({PositionKeys(), {u"PL.Text"}});
  // Levels 1 to 5; a category deeper than that has no level number.
  const Keys heading = Join({{u"PL.OZ", u"PL.Kurztext"}, kLineKind});
  const Keys sumLine = Join({{u"PL.OZ", u"PL.Kurztext"}, kTotals});
  // Each pass adds one heading zone and one total zone with the same suffix: level 3 gives
  // "hierarchie3" and "summenzeile3".
  for (const std::u16string level : {u"1", u"2", u"3", u"4", u"5", u""}) {
    zones[u"hierarchie" + level] = heading;
    zones[u"summenzeile" + level] = sumLine;
  }
  // An empty set still enters the zone name in the map, so a look-up can tell a zone without keys
  // from an unknown zone.
  zones[u"zusammenstellungTitel"] = {};
  zones[u"zusammenstellungBeginn1"] = {};
  // Only two of the keys in kTotals belong here, so they are listed singly instead of joining the
  // whole group.
  zones[u"zusammenstellungZeile_1"] = {u"PL.OZ", u"PL.Kurztext", u"PL.Summe", u"PL.PauschalGB"};
  zones[u"zusammenstellungEnde_LV"] =
      Join({{u"PL.Kurztext", u"PL.Mwst", u"PL.MwstAbs", u"PL.BruttoBetrag"}, kTotals});
  zones[u"summe"] = {u"PL.LVSumNl", u"PL.Mwst", u"PL.MwstAbs", u"PL.LVSumBrutto", u"PL.Waehrung"};
  zones[u"schlusstextLang"] = {};
  zones[u"schlusstextKurz"] = {};
  zones[u"unterschriftzeile"] = {};
  return zones;
}

// The prefix is put directly before each part and must bring its own final dot: "PL.G.AG." gives
// "PL.G.AG.AdressePLZ".
Keys AddressKeys(const std::u16string& prefix) {
  Keys out;
  for (const char16_t* part : {u"AdresseFirma1", u"AdresseFirma2", u"AdresseFirma3",
                               u"AdresseFirma4", u"AdresseStrasse", u"AdressePLZ", u"AdresseOrt"})
    out.insert(prefix + part);
  return out;
}

LVPZoneKeys MakeTitlePageZoneKeys() {
  LVPZoneKeys zones;
  zones[u"Deckblatt"] =
      Join({{u"PL.ListenBez1", u"PL.PrjBez", u"PL.PrjName", u"PL.VergArt", u"PL.AbgabeOrt",
             u"PL.ErDatum", u"PL.ErUhrzeit", u"PL.ZusEnde", u"PL.AusfBeginn", u"PL.AusfEnde"},
            AddressKeys(u"PL.G.AG."),
            AddressKeys(u"PL.G.AN.")});
  zones[u"DeckblattPos"] = {u"PL.LVBez", u"PL.LVName", u"PL.LVSumNl", u"PL.Waehrung"};
  zones[u"DeckblattSum"] = {u"PL.LVSumNl",        u"PL.Mwst",        u"PL.MwstAbs",
                            u"PL.SumStrich_Flag", u"PL.LVSumBrutto", u"PL.Waehrung"};
  return zones;
}

}  // namespace

const LVPZoneKeys& ListZoneKeys() {
  static const LVPZoneKeys zones = MakeListZoneKeys();
  return zones;
}

const LVPZoneKeys& TitlePageZoneKeys() {
  static const LVPZoneKeys zones = MakeTitlePageZoneKeys();
  return zones;
}
