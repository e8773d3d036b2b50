/*
 * Answers two questions about GAEB 2000 lines from constant tables: which positional layout a
 * class has, and whether an element name inside a given parent is an inline object line. The
 * layout table is searched by type id, the pair table by folded names, and neither search consults
 * the other. Each search builds its own index on the first call, in a function-local static that
 * is initialised once even with several threads, then only read and never freed.
 * GAEB_Element::WriteGaeb2000 uses the layout search to choose between one line and a block.
 */
#include "gaeb/formats/G2K_Tables.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gaeb/model/GAEB_Element.h"

namespace {

// A row's position matters: G2K_FindOneLineLayout stores it as a number and leads back to the row
// through it. The length of the fill string is the value count, so "AeeeAe" means six values, of
// which numbers 0 and 4 are stored even when empty.
constexpr G2K_OneLineLayout kLayouts[] = {
    {u"ExtDat", "Ae", true},
    {u"Kommunikation", "Ae", true},
    {u"KatZuord", "eeA", false},  // read from one line, written as a block
    {u"STLBBauKat", "AeeeAe", true},
    {u"ZuschlTMenge", "Ae", true},
    {u"EKT1b", "AA", true},
    {u"LohnNebenK1a", "AA", true},
    {u"Sonstiges1a", "AA", true},
    {u"Sozialkosten1a", "AA", true},
    {u"SumKalLohn1a", "AA", true},
    {u"AGK1a", "AAAe", true},
    {u"BGK1a", "AAAe", true},
    {u"Baustelle1a", "AAAe", true},
    {u"Gehaelter1a", "AAAe", true},
    {u"Gesamt1a", "AAAe", true},
    {u"Pachten1a", "AAAe", true},
    {u"Sonderkosten1a", "AAAe", true},
    {u"WuG1a", "AAAe", true},
    {u"LohnNebenK1b", "Ae", true},
    {u"Mittellohn1b", "Ae", true},
    {u"Sonstiges1b", "Ae", true},
    {u"Sozialkosten1b", "Ae", true},
    {u"SumKalLohn1b", "Ae", true},
    {u"AGK1c", "Aee", true},
    {u"Gesamt1c", "Aee", true},
    {u"StoffGK1c", "Aee", true},
    {u"WuG1c", "Aee", true},
    {u"AgbGesSum1d", "AAA", true},
    {u"NUKosten1c", "AAA", true},
    {u"NUKosten1d", "AAA", true},
    {u"Sonderkosten1c", "AAA", true},
    {u"Stoffkosten1c", "AAA", true},
    {u"BGKLohn1b", "AAA", true},
    {u"EKTLohnAnt1b", "AAA", true},
    {u"EKTGeraete1b", "AAA", true},
    {u"EKTLohn1b", "AAA", true},
    {u"EKTNU1b", "AAA", true},
    {u"EKTStoffe1b", "AAA", true},
    {u"Geraetekost1a", "AAA", true},
    {u"Lohnkosten1a", "AAA", true},
    {u"NUKosten1a", "AAA", true},
    {u"Stoffkosten1a", "AAA", true},
    {u"STLBBauIdent", "AAA", true},
    {u"ReAnteil", "Aeee", true},
    {u"Zahlung", "AAAAe", true},
    {u"MeEinheit", "Aeeee", true},
    {u"Waehrung", "eAAe", true},
    {u"BibKGZuord", "AA", true},
    {u"BibZuord", "AA", true},
    {u"CPVSchl", "AA", true},
    {u"Ktr", "AA", true},
    {u"Kgr", "eeA", true},
    {u"LB", "eeA", true},
    {u"Lkt", "eeA", true},
    {u"DIN277Eintr", "eeAee", true},
    {u"Variable", "AeeeAee", true},
    {u"PIdxFeld", "Aeeeee", true},
    {u"Zeitspanne", "AAAA", true},
    {u"Ausnahmen", "AeA", true},
    {u"Tagesmodell", "AAA", true},
    {u"Bibgr", "AAAAAA", true},
    {u"Isttermin", "AAAA", true},
};

// "KatZuord_Kgk" is split but names no class: its line ends up as an unknown element.
constexpr G2K_InlinePair kInline[] = {
    {u"ZusText", u"ExtDat"},
    {u"Beschreibung", u"ExtDat"},
    {u"ExtDatZuord", u"ExtDat"},
    {u"Angebot1a", u"Lohnkosten1a"},
    {u"Angebot1a", u"Stoffkosten1a"},
    {u"Angebot1a", u"Geraetekost1a"},
    {u"Angebot1a", u"NUKosten1a"},
    {u"Angebot1b", u"EKTLohnAnt1b"},
    {u"Angebot1b", u"EKTLohn1b"},
    {u"Angebot1b", u"EKTStoffe1b"},
    {u"Angebot1b", u"EKTGeraete1b"},
    {u"Angebot1b", u"EKTNU1b"},
    {u"Angebot1b", u"EKT1b"},
    {u"Angebot1b", u"BGKLohn1b"},
    {u"Angebot1c", u"Stoffkosten1c"},
    {u"Angebot1c", u"Sonderkosten1c"},
    {u"Angebot1c", u"NUKosten1c"},
    {u"Angebot1d", u"NUKosten1d"},
    {u"Angebot1d", u"AgbGesSum1d"},
    {u"KalkLohn1a", u"Sozialkosten1a"},
    {u"KalkLohn1a", u"LohnNebenK1a"},
    {u"KalkLohn1a", u"Sonstiges1a"},
    {u"KalkLohn1a", u"SumKalLohn1a"},
    {u"KalkLohn1b", u"Mittellohn1b"},
    {u"KalkLohn1b", u"Sozialkosten1b"},
    {u"KalkLohn1b", u"LohnNebenK1b"},
    {u"KalkLohn1b", u"Sonstiges1b"},
    {u"KalkLohn1b", u"SumKalLohn1b"},
    {u"Zuschlag1a", u"Baustelle1a"},
    {u"Zuschlag1a", u"Pachten1a"},
    {u"Zuschlag1a", u"Gehaelter1a"},
    {u"Zuschlag1a", u"Sonderkosten1a"},
    {u"Zuschlag1a", u"BGK1a"},
    {u"Zuschlag1a", u"AGK1a"},
    {u"Zuschlag1a", u"WuG1a"},
    {u"Zuschlag1a", u"Gesamt1a"},
    {u"Zuschlag1c", u"StoffGK1c"},
    {u"Zuschlag1c", u"AGK1c"},
    {u"Zuschlag1c", u"WuG1c"},
    {u"Zuschlag1c", u"Gesamt1c"},
    {u"Aufmass", u"KatZuord"},
    {u"Mengensplit", u"KatZuord"},
    {u"Position", u"KatZuord"},
    {u"LVBereich", u"KatZuord"},
    {u"LVBereich", u"CPVSchl"},
    {u"LVInfo", u"KatZuord"},
    {u"LVInfo", u"CPVSchl"},
    {u"ZuschlPosition", u"ZuschlTMenge"},
    {u"ZuschlPosition", u"KatZuord"},
    {u"PrjInfo", u"Kommunikation"},
    {u"ReInfo", u"ReAnteil"},
    {u"ReInfo", u"Zahlung"},
    {u"STLBBau", u"STLBBauKat"},
    {u"STLBBau", u"STLBBauIdent"},
    {u"DIN277Gruppe", u"DIN277Eintr"},
    {u"KatKtr", u"Ktr"},
    {u"KatMeEinheit", u"MeEinheit"},
    {u"KatWaehrung", u"Waehrung"},
    {u"KgrGruppe", u"Kgr"},
    {u"LBGruppe", u"LB"},
    {u"LktGruppe", u"Lkt"},
    {u"KEBereich", u"Variable"},
    {u"KEElement", u"KatZuord"},
    {u"KEElement", u"Variable"},
    {u"Lokalitaet", u"KatZuord"},
    {u"Lokalitaet", u"Variable"},
    {u"TeilLstRef", u"KatZuord"},
    {u"TeilLstRef", u"KatZuord_Kgk"},
    {u"BibGruppe", u"Bibgr"},
    {u"Kalender", u"Ausnahmen"},
    {u"KalPeriode", u"Tagesmodell"},
    {u"PlanInfo", u"PIdxFeld"},
    {u"Tagestyp", u"Zeitspanne"},
    {u"Termin", u"Isttermin"},
    {u"VBibZuord", u"BibZuord"},
    {u"VBibZuord", u"BibKGZuord"},
};

// Folds ASCII letters only, so an umlaut keeps its case. The same rule stands in Lower and in the
// key building of G2K_IsInlineObject; the three must agree, or names listed in the table stop
// matching.
char16_t LowerUnit(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// One of 32 bits for a folded character; different characters may share a bit.
std::uint32_t InlineLetterBit(char16_t folded) { return std::uint32_t{1} << (folded & 31u); }

// A null pointer gives an empty string, as the loop tests the pointer before reading through it.
std::u16string Lower(const char16_t* text) {
  std::u16string out;
  for (; text && *text; ++text) out += (*text >= u'A' && *text <= u'Z') ? char16_t(*text + 32) : *text;
  return out;
}

// Longest "parent/child" key of the inline table; a longer pair of names is no inline line.
constexpr std::size_t kMaxInlineKey = 64;

}  // namespace

// The span views a constant array of static storage, so it stays valid for the whole run and needs
// no owner.
std::span<const G2K_OneLineLayout> G2K_OneLineLayouts() { return kLayouts; }

std::span<const G2K_InlinePair> G2K_InlinePairs() { return kInline; }

const G2K_OneLineLayout* G2K_FindOneLineLayout(int typeId) {
  // Every element line asks: the usual type ids index a flat table of layout numbers (0: none),
  // any other id goes through the map.
  constexpr int kFlatIds = 512;
  // A slot holds the row's position plus one in a single byte, with 0 kept for "no layout"; more
  // rows would need a wider slot type.
  static_assert(std::size(kLayouts) < 255);
  struct ByType {
    std::array<std::uint8_t, kFlatIds> flat{};
    std::unordered_map<int, const G2K_OneLineLayout*> others;
  };
  static const ByType* byType = [] {
    auto* table = new ByType;
    for (const G2K_OneLineLayout& layout : kLayouts) {
      const GAEB_ClassInfo* info = GAEB_FindClassInfo(layout.className);
      // A row whose class name has no class info is left out, and since the table is built once,
      // it stays out for the rest of the run.
      if (!info) continue;
      const int id = info->typeId;
      if (id >= 0 && id < kFlatIds) {
        std::uint8_t& slot = table->flat[static_cast<std::size_t>(id)];
        // The row at position 2 is stored as 3, and the lookup below returns &kLayouts[3 - 1].
        if (slot == 0) slot = static_cast<std::uint8_t>(&layout - kLayouts + 1);  // the first wins, as emplace
      } else {
        table->others.emplace(id, &layout);
      }
    }
    return table;
  }();
  // The lower bound keeps a negative id from turning into a huge index; such ids are looked up in
  // the map instead.
  if (typeId >= 0 && typeId < kFlatIds) {
    const std::uint8_t n = byType->flat[static_cast<std::size_t>(typeId)];
    return n ? &kLayouts[n - 1] : nullptr;
  }
  const auto it = byType->others.find(typeId);
  return it == byType->others.end() ? nullptr : it->second;
}

// Works in two stages: a cheap test on length, first and last letter turns down most names, then
// the folded "parent/child" key is looked up exactly. The first stage may let a wrong name through
// but turns down no listed one, so the set alone decides a match.
bool G2K_IsInlineObject(const char16_t* elementName, const char16_t* enclosingName) {
  // Folded "parent/child" keys; the set views the strings kept beside it.
  struct Keys {
    std::vector<std::u16string> texts;
    std::unordered_set<std::u16string_view> set;
  };
  static const Keys* pairs = [] {
    auto* keys = new Keys;
    for (const G2K_InlinePair& pair : kInline) keys->texts.push_back(Lower(pair.parent) + u'/' + Lower(pair.child));
    // Runs only after all texts are in place: a growing vector moves its strings, and a short
    // string keeps its characters inside itself, so views taken earlier could dangle. For the same
    // reason the texts must not change afterwards.
    for (const std::u16string& key : keys->texts) keys->set.insert(key);
    return keys;
  }();
  // The lengths and folded first letters of the inline names: most element lines of a file
  // are told apart by them before any key is made.
  struct Letters {
    // Indexed directly by name length, hence one slot more than the longest length; a length that
    // no child has keeps 0 and so rejects every name.
    std::array<std::uint32_t, kMaxInlineKey + 1> first{}, last{};
  };
  static const Letters* letters = [] {
    auto* table = new Letters;
    for (const G2K_InlinePair& pair : kInline) {
      const std::u16string child = Lower(pair.child);
      // Keeps front() and back() off an empty string and the index within the arrays. A child
      // longer than a whole key could not match anyway.
      if (child.empty() || child.size() > kMaxInlineKey) continue;
      // "LB" sets the bits of 'l' (12) and 'b' (2) at length 2. "OZ" has the same length but
      // starts with 'o' (15), so it is turned down without a key.
      table->first[child.size()] |= InlineLetterBit(child.front());
      table->last[child.size()] |= InlineLetterBit(child.back());
    }
    return table;
  }();
  if (!elementName || !enclosingName) return false;
  // Counting stops at kMaxInlineKey + 1, which is enough to know that a name is too long without
  // reading it to its end.
  std::size_t length = 0;
  while (elementName[length] && length <= kMaxInlineKey) ++length;
  // The order of the tests matters: the length is checked before it serves as an index, and a zero
  // length leaves before length - 1 is formed.
  if (length == 0 || length > kMaxInlineKey || !(letters->first[length] & InlineLetterBit(LowerUnit(elementName[0]))) ||
      !(letters->last[length] & InlineLetterBit(LowerUnit(elementName[length - 1]))))
    return false;
  // Every element line of a file asks: the key is folded into a buffer on the stack.
  char16_t key[kMaxInlineKey];
  std::size_t n = 0;
  // Returns false once a character finds no room, so an overlong pair is reported as not inline
  // rather than cut to a prefix that might match.
  const auto add = [&](const char16_t* text) {
    for (; *text; ++text) {
      if (n == kMaxInlineKey) return false;
      const char16_t c = *text;
      key[n++] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    return true;
  };
  // The second test keeps room for the slash: a parent name that fills the buffer exactly is added
  // without failure, and the slash would land behind its end.
  if (!add(enclosingName) || n == kMaxInlineKey) return false;
  key[n++] = u'/';
  if (!add(elementName)) return false;
  // The buffer has no terminating zero, so the view takes its length from n: "Position" in
  // "KatZuord" order of parent and child gives "position/katzuord" with n = 17. The set holds
  // views, so the lookup allocates no string.
  return pairs->set.count(std::u16string_view(key, n)) > 0;
}
