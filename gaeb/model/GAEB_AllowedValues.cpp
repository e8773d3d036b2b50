/*
 * Answers which values a field of the GAEB model may hold, keyed by the type id of its owner and
 * its own element id. The lists are constants ordered by that key, and the index structures over
 * them are computed from the table at compile time, so there is no state to set up and no order of
 * calls to keep. GAEB_FindAllowedValueList rejects most keys by range and bit map and then
 * searches the owner's run; the value, count, check and quoting functions build on it. A field
 * without a list is unrestricted. A new list only has to go into its sorted place in the table.
 */
#include "gaeb/model/GAEB_AllowedValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace {

using V = GAEB_AllowedValue;
using Values = std::span<const V>;
constexpr auto kText = GAEB_AllowedValueKind::Text;
constexpr auto kNumber = GAEB_AllowedValueKind::Number;

// A text entry has the number 0 and a number entry an empty text, so an entry alone does not tell
// its kind. Code that handles both has to ask the list's `kind` first, or every text entry would
// pass for the number 0.
constexpr V T(const char16_t* text) { return {text, 0}; }
// The text is an empty literal and not null, so callers can use an entry's text without a null
// check whatever its kind.
constexpr V N(int32_t number) { return {u"", number}; }

// Runs of consecutive entries are slices of these two, so equal lists share one storage.
constexpr V kNumbers0To9[] = {N(0), N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9)};
// Texts and not numbers, for fields whose values are declared alphanumeric although they hold a
// digit. These are compared as strings, so "01" does not match "1".
constexpr V kDigitTexts1To8[] = {T(u"1"), T(u"2"), T(u"3"), T(u"4"),
                                 T(u"5"), T(u"6"), T(u"7"), T(u"8")};

// Entry i of the storage holds the number i, which is why `first` serves as the index too:
// Numbers(1, 3) takes three entries from index 1 and gives 1, 2, 3. Both bounds are included and
// must lie within 0 to 9 with first <= last.
constexpr Values Numbers(int first, int last) {
  return Values(kNumbers0To9).subspan(first, last - first + 1);
}
// Counts from "1": DigitTexts(1) allows only "1" and DigitTexts(5) allows "1" to "5". The argument
// must not exceed 8, the length of the storage.
constexpr Values DigitTexts(int last) { return Values(kDigitTexts1To8).first(last); }

// Exchange phases, one list per top object.
constexpr V kDpAblaufPlanung[] = {N(71)};
// The field DP has the same element id, 10019, under several owners but a different list under
// each: 93 is allowed here and not in a Vergabe. The element id alone is therefore no key.
constexpr V kDpBestellung[] = {N(93), N(94), N(96), N(97)};
constexpr V kDpKostErm[] = {N(50), N(51)};
constexpr V kDpLVKatalog[] = {N(80)};
constexpr V kDpRaumbuch[] = {N(61)};
constexpr V kDpRechnung[] = {N(89)};
constexpr V kDpVergabe[] = {N(81), N(82), N(83), N(84), N(85), N(86), N(88)};

// Has a gap at 1 and so cannot be a slice of the shared numbers.
constexpr V kAnzEPAnteile[] = {N(0), N(2), N(3), N(4), N(5), N(6)};

// Text values are compared without regard to case, so "j" passes as well as "J" and needs no entry
// of its own.
constexpr V kYesNo[] = {T(u"J"), T(u"N")};
constexpr V kAbhgTyp[] = {T(u"NF"), T(u"AF"), T(u"EF"), T(u"SF")};
constexpr V kArtBranche[] = {T(u"Handwerk"), T(u"Industrie"), T(u"Handel"),
                             T(u"Versorgungsunternehmen"), T(u"Sonstige")};
constexpr V kAnfrArt[] = {T(u"P"), T(u"S"), T(u"A")};
constexpr V kPosKennZ[] = {T(u"N"), T(u"A"), T(u"M")};
constexpr V kLiefKennZ[] = {T(u"X"), T(u"Z"), T(u"G"), T(u"A")};
constexpr V kBibliothekArt[] = {T(u"Struktur"), T(u"Arbeitsmittel"), T(u"Mengen"),
                                T(u"Kosten")};
constexpr V kZeichensatz[] = {T(u"ANSI"), T(u"OEM"), T(u"UNICODE")};
constexpr V kGliedArt[] = {T(u"alphanum"), T(u"num")};
constexpr V kKEGliedTyp[] = {T(u"KEBereich"), T(u"KEElement")};
constexpr V kBeauftragt[] = {T(u"B"), T(u"Z")};
constexpr V kLVGliedTyp[] = {T(u"Los"), T(u"LVStufe"), T(u"Position"), T(u"Index")};
constexpr V kLVGliedFormat[] = {T(u"A"), T(u"N")};
constexpr V kNachtrPhase[] = {T(u"A"), T(u"N"), T(u"V")};
constexpr V kNaErsteller[] = {T(u"AG"), T(u"AN")};
constexpr V kBedarf[] = {T(u"E"), T(u"M")};
constexpr V kBezugBeschr[] = {T(u"B"), T(u"W")};
constexpr V kReAnteilArt[] = {T(u"GR"), T(u"SE"), T(u"GE"), T(u"VS"), T(u"SL"),
                              T(u"GG"), T(u"BW"), T(u"BT"), T(u"SO"), T(u"US"),
                              T(u"SK"), T(u"BZ"), T(u"SU")};
constexpr V kAlternativ[] = {T(u"G"), T(u"A")};
constexpr V kRelAbs[] = {T(u"R"), T(u"A")};
constexpr V kVDauerDim[] = {T(u"Sekunde"), T(u"Minute"), T(u"Stunde"), T(u"Tag"),
                            T(u"Woche")};
constexpr V kVariableArt[] = {T(u"M"), T(u"C")};
constexpr V kSonderArt[] = {T(u"IH"), T(u"RV"), T(u"RI")};
constexpr V kGwlEinheit[] = {T(u"Jahre"), T(u"Monate")};
constexpr V kVTyp[] = {T(u"Normalvorgang"), T(u"ErweiterterVorgang"), T(u"Summenvorgang"),
                       T(u"Meilenstein")};
constexpr V kVStatus[] = {T(u"geplant"), T(u"genehmigt"), T(u"revidiert")};
constexpr V kZuschlArt[] = {T(u"Z"), T(u"A"), T(u"P")};
constexpr V kInstHaltArt[] = {T(u"IH"), T(u"IS"), T(u"MO"), T(u"GW"), T(u"ST")};
constexpr V kBehandlArt[] = {T(u"NA"), T(u"VS"), T(u"AM"), T(u"WA"), T(u"FR")};
constexpr V kTerminierung[] = {T(u"A"), T(u"E"), T(u"V")};
constexpr V kKatArten[] = {T(u"KatMeEinheit"), T(u"KatWaehrung"), T(u"KatKtr"), T(u"KatLB"),
                           T(u"KatKgr"), T(u"KatLkt"), T(u"KatDin277"), T(u"LVKatalog")};

// Ordered by owner type id, then element id: the lookup takes the run of an owner.
constexpr GAEB_AllowedValueList kLists[] = {
    {101, "Abhaengigkeit", 10378, "AbhgTyp", "alphanum_2", kText, kAbhgTyp},
    {102, "AblaufPlanung", 10019, "DP", "num_2_0", kNumber, kDpAblaufPlanung},
    {108, "AN", 10090, "ArtBranche", "alphanum_40", kText, kArtBranche},
    {108, "AN", 10091, "ArtBevBew", "num_1_0", kNumber, Numbers(1, 6)},
    {108, "AN", 10092, "ArtNU", "num_1_0", kNumber, Numbers(1, 3)},
    {119, "Beschreibung", 10122, "LangtextTA", "alphanum_1", kText, kYesNo},
    {119, "Beschreibung", 10123, "LangtextTB", "alphanum_1", kText, kYesNo},
    {119, "Beschreibung", 10125, "KurztextTA", "alphanum_1", kText, kYesNo},
    {120, "Bestellung", 10019, "DP", "num_2_0", kNumber, kDpBestellung},
    {121, "BestInfo", 10385, "AnfrArt", "alphanum_1", kText, kAnfrArt},
    {125, "BestPosition", 10401, "PosKennZ", "alphanum_1", kText, kPosKennZ},
    {125, "BestPosition", 10403, "LiefKennZ", "alphanum_1", kText, kLiefKennZ},
    {125, "BestPosition", 10409, "Lagerware", "alphanum_1", kText, kYesNo},
    {133, "Bibliothek", 10020, "Art", "alphanum_20", kText, kBibliothekArt},
    {150, "GAEBInfo", 10007, "Zertifikat", "alphanum_1", kText, kYesNo},
    {150, "GAEBInfo", 10008, "Zeichensatz", "alphanum_10", kText, kZeichensatz},
    {159, "KalkLohn1a", 10198, "PolML", "alphanum_1", kText, DigitTexts(1)},
    {159, "KalkLohn1a", 10199, "PolZuschl", "alphanum_1", kText, DigitTexts(1)},
    {160, "KalkLohn1b", 10198, "PolML", "alphanum_1", kText, DigitTexts(1)},
    {160, "KalkLohn1b", 10223, "PolBGK", "alphanum_1", kText, DigitTexts(1)},
    {164, "KatGlied", 10020, "Art", "alphanum_20", kText, kGliedArt},
    // No field carries 10419 (the fields of KatZuord are KatNam, KatBez and KatSchl).
    {171, "KatZuord", 10419, nullptr, nullptr, kText, kKatArten, true},
    {177, "KEGlied", 10020, "Art", "alphanum_20", kText, kGliedArt},
    {177, "KEGlied", 10118, "Typ", "alphanum_10", kText, kKEGliedTyp},
    {178, "KEInfo", 10020, "Art", "alphanum_1", kText, DigitTexts(5)},
    {181, "KostErm", 10019, "DP", "num_2_0", kNumber, kDpKostErm},
    {187, "LohnAend", 10195, "LV", "alphanum_1", kText, kYesNo},
    {194, "LVBereich", 10139, "ZZVLfdNr", "num_1_0", kNumber, Numbers(0, 9)},
    {194, "LVBereich", 10140, "Beauftragt", "alphanum_1", kText, kBeauftragt},
    {194, "LVBereich", 10141, "Entf", "alphanum_1", kText, kYesNo},
    {195, "LVGlied", 10118, "Typ", "alphanum_8", kText, kLVGliedTyp},
    {195, "LVGlied", 10418, "Format", "alphanum_1", kText, kLVGliedFormat},
    {196, "LVInfo", 10100, "KurzLang", "num_1_0", kNumber, Numbers(1, 3)},
    {196, "LVInfo", 10101, "AnzEPAnteile", "num_1_0", kNumber, kAnzEPAnteile},
    {197, "LVKatalog", 10019, "DP", "num_2_0", kNumber, kDpLVKatalog},
    {200, "MeEinheit", 10279, "Dimension", "num_1_0", kNumber, Numbers(0, 3)},
    {203, "NaInfo", 10039, "NachtrPhase", "alphanum_1", kText, kNachtrPhase},
    {203, "NaInfo", 10040, "NachtrStatus", "alphanum_1", kText, DigitTexts(8)},
    {203, "NaInfo", 10041, "NaErsteller", "alphanum_2", kText, kNaErsteller},
    {210, "Position", 10040, "NachtrStatus", "alphanum_1", kText, DigitTexts(8)},
    {210, "Position", 10140, "Beauftragt", "alphanum_1", kText, kBeauftragt},
    {210, "Position", 10141, "Entf", "alphanum_1", kText, kYesNo},
    {210, "Position", 10143, "ZZLfdNr", "num_1_0", kNumber, Numbers(0, 9)},
    {210, "Position", 10144, "Bedarf", "alphanum_1", kText, kBedarf},
    {210, "Position", 10145, "StPos", "alphanum_1", kText, kYesNo},
    {210, "Position", 10146, "SPos", "alphanum_1", kText, kYesNo},
    {210, "Position", 10147, "EPAufgl", "alphanum_1", kText, kYesNo},
    {210, "Position", 10148, "Bezuschl", "alphanum_1", kText, kYesNo},
    {210, "Position", 10149, "BezugBeschr", "alphanum_1", kText, kBezugBeschr},
    {210, "Position", 10152, "FrMenge", "alphanum_1", kText, kYesNo},
    {210, "Position", 10172, "PreisInfo", "num_1_0", kNumber, Numbers(1, 4)},
    {210, "Position", 10174, "LeitBeschr", "alphanum_1", kText, kYesNo},
    {210, "Position", 10420, "BedarfAuftr", "alphanum_1", kText, kYesNo},
    {213, "Raumbuch", 10019, "DP", "num_2_0", kNumber, kDpRaumbuch},
    {214, "RaumGlied", 10020, "Art", "alphanum_20", kText, kGliedArt},
    {216, "ReAnteil", 10020, "Art", "alphanum_2", kText, kReAnteilArt},
    {217, "Rechnung", 10019, "DP", "num_2_0", kNumber, kDpRechnung},
    {218, "ReInfo", 10261, "ReArt", "num_1_0", kNumber, Numbers(1, 3)},
    {218, "ReInfo", 10262, "AbrArt", "num_1_0", kNumber, Numbers(1, 2)},
    {218, "ReInfo", 10263, "InstHaltAuftr", "alphanum_1", kText, DigitTexts(1)},
    {218, "ReInfo", 10264, "ReTyp", "num_1_0", kNumber, Numbers(1, 6)},
    {218, "ReInfo", 10266, "ReAG", "alphanum_1", kText, kYesNo},
    {218, "ReInfo", 10268, "RePruef", "alphanum_1", kText, kYesNo},
    {219, "Restriktion", 10382, "RTyp", "alphanum_1", kText, DigitTexts(7)},
    {236, "TeilLstRef", 10144, "Bedarf", "alphanum_1", kText, kBedarf},
    {236, "TeilLstRef", 10301, "Alternativ", "alphanum_1", kText, kAlternativ},
    {236, "TeilLstRef", 10302, "RelAbs", "alphanum_1", kText, kRelAbs},
    {237, "Termin", 10364, "VDauerDim", "alphanum_10", kText, kVDauerDim},
    {238, "UnterBeschr", 10147, "EPAufgl", "alphanum_1", kText, kYesNo},
    {238, "UnterBeschr", 10152, "FrMenge", "alphanum_1", kText, kYesNo},
    {238, "UnterBeschr", 10182, "MeAng", "alphanum_1", kText, kYesNo},
    {238, "UnterBeschr", 10183, "EPAng", "alphanum_1", kText, kYesNo},
    {239, "Variable", 10020, "Art", "alphanum_1", kText, kVariableArt},
    {241, "Vergabe", 10019, "DP", "num_2_0", kNumber, kDpVergabe},
    {242, "VergabeInfo", 10020, "Art", "alphanum_1", kText, DigitTexts(7)},
    {242, "VergabeInfo", 10021, "SonderArt", "alphanum_2", kText, kSonderArt},
    {242, "VergabeInfo", 10034, "GwlEinheit", "alphanum_6", kText, kGwlEinheit},
    {243, "VLohn1c", 10231, "ZuschlML", "alphanum_1", kText, kYesNo},
    {243, "VLohn1c", 10232, "ZuschlKL", "alphanum_1", kText, kYesNo},
    {246, "VorgangInfo", 10347, "VTyp", "alphanum_20", kText, kVTyp},
    {246, "VorgangInfo", 10356, "VStatus", "alphanum_16", kText, kVStatus},
    {250, "Zahlung", 10273, "ZaArt", "num_1_0", kNumber, Numbers(1, 7)},
    {251, "Zeitspanne", 10329, "AZArt", "num_2_0", kNumber, Numbers(1, 9)},
    {255, "ZuschlPosition", 10040, "NachtrStatus", "alphanum_1", kText, DigitTexts(8)},
    {255, "ZuschlPosition", 10140, "Beauftragt", "alphanum_1", kText, kBeauftragt},
    {255, "ZuschlPosition", 10141, "Entf", "alphanum_1", kText, kYesNo},
    {255, "ZuschlPosition", 10143, "ZZLfdNr", "num_1_0", kNumber, Numbers(0, 9)},
    {255, "ZuschlPosition", 10144, "Bedarf", "alphanum_1", kText, kBedarf},
    {255, "ZuschlPosition", 10145, "StPos", "alphanum_1", kText, kYesNo},
    {255, "ZuschlPosition", 10146, "SPos", "alphanum_1", kText, kYesNo},
    {255, "ZuschlPosition", 10187, "ZuschlArt", "alphanum_1", kText, kZuschlArt},
    {259, "InstHaltInfo", 10045, "InstHaltArt", "alphanum_2", kText, kInstHaltArt},
    {259, "InstHaltInfo", 10046, "BehandlArt", "alphanum_2", kText, kBehandlArt},
    {259, "InstHaltInfo", 10049, "AuftrRecht", "num_1_0", kNumber, Numbers(1, 3)},
    {259, "InstHaltInfo", 10050, "Terminierung", "alphanum_1", kText, kTerminierung},
    {260, "RahmVertrInfo", 10051, "AufAbGebot", "alphanum_1", kText, kYesNo},
};

// The owner decides first, and the element id only between lists of one owner: {119, 10125} comes
// before {120, 10019} although its element id is the larger one.
constexpr bool KeyLess(const GAEB_AllowedValueList& a, const GAEB_AllowedValueList& b) {
  return a.ownerTypeId != b.ownerTypeId ? a.ownerTypeId < b.ownerTypeId
                                        : a.elementId < b.elementId;
}

// Both halves of the lookup depend on this order. With an owner's lists scattered, its run would
// take in lists of other owners; with element ids out of order inside a run, the binary search
// could miss one. Equal keys would pass the check, and the lookup would then return the first of
// them.
static_assert(std::is_sorted(std::begin(kLists), std::end(kLists), KeyLess),
              "the lookup needs the lists ordered by key");

// wcstol in base 10 on the original platform, where long has 32 bits.
int32_t ReadLong(const char16_t* text) {
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  // At most one sign is taken. A text without a digit at this point, such as "+-5" or "abc", skips
  // the loop and gives 0.
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  int64_t magnitude = 0;
  // One more than INT32_MAX, that is 2147483648, the magnitude of INT32_MIN. Stopping at INT32_MAX
  // would turn the smallest number into -2147483647.
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    // Capped after every digit, so the next step works on at most 2147483648 * 10 + 9, which fits
    // 64 bits however many digits follow. Capping only after the loop would let a long run of
    // digits overflow.
    magnitude = std::min(magnitude * 10 + (*text - u'0'), kLimit);
  }
  const int64_t value = negative ? -magnitude : magnitude;
  // Positive input can still stand at the limit, one above the range: "99999999999" arrives as
  // 2147483648 and leaves as 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// The span refers to static storage, so it and the pointers taken from it stay valid for the life
// of the program.
std::span<const GAEB_AllowedValueList> GAEB_AllowedValueLists() { return kLists; }

namespace {
// Sizes the array of runs and bounds the owner ids the lookup accepts; it follows the table when
// an owner with a higher id is added.
constexpr int kHighestOwner = [] {
  int highest = 0;
  for (const GAEB_AllowedValueList& list : kLists) highest = std::max(highest, list.ownerTypeId);
  return highest;
}();

// The run of lists of each owner type id: the check of every field asks for its list, and most
// owners have none.
struct AllowedOwnerRun {
  // Half open: the lists from `first` up to but not including `end`. Equal values mean that the
  // owner has no list, which is the state the defaults give.
  uint16_t first = 0;
  uint16_t end = 0;
};
// One slot for each owner id from 0 to the highest, indexed by the id itself. With the present
// table owner 101 gets {0, 1}, and owner 108, whose three lists stand at indexes 2 to 4, gets {2,
// 5}.
constexpr auto kOwnerRuns = [] {
  std::array<AllowedOwnerRun, kHighestOwner + 1> runs{};
  for (std::size_t i = 0; i < std::size(kLists); ++i) {
    AllowedOwnerRun& run = runs[static_cast<std::size_t>(kLists[i].ownerTypeId)];
    // True only for the owner's first list, since `end` lies above `first` from then on. Later
    // lists of the same owner just move `end` forward, which gives one closed run only because the
    // table is sorted by owner.
    if (run.first == run.end) run.first = static_cast<uint16_t>(i);
    run.end = static_cast<uint16_t>(i + 1);
  }
  return runs;
}();
// The largest value stored in a run is the number of lists, as the `end` of the last one, and it
// must fit 16 bits.
static_assert(std::size(kLists) < UINT16_MAX);

// The element ids with a list under any owner: most checked fields have none, and are answered
// without the search in their owner's run.
constexpr int kLowestListedElement = [] {
  // Serves as bit 0 of the map below, so that the map covers only the span between the lowest and
  // the highest listed id and not all the ids below it.
  int lowest = kLists[0].elementId;
  for (const GAEB_AllowedValueList& list : kLists) lowest = std::min(lowest, list.elementId);
  return lowest;
}();
constexpr int kHighestListedElement = [] {
  int highest = kLists[0].elementId;
  for (const GAEB_AllowedValueList& list : kLists) highest = std::max(highest, list.elementId);
  return highest;
}();
// One bit for each element id, 64 to a word. The listed ids run from 10007 to 10420, so the map
// has 413 / 64 + 1 = 7 words; id 10019 is at offset 12, bit 12 of word 0, and id 10418 at offset
// 411, bit 27 of word 6.
constexpr auto kListedElements = [] {
  std::array<uint64_t, (kHighestListedElement - kLowestListedElement) / 64 + 1> bits{};
  for (const GAEB_AllowedValueList& list : kLists) {
    const int at = list.elementId - kLowestListedElement;
    // The 1 has to be 64 bits wide, as the shift goes up to 63. An id that occurs under several
    // owners sets the same bit again, which changes nothing.
    bits[static_cast<std::size_t>(at / 64)] |= uint64_t{1} << (at % 64);
  }
  return bits;
}();
// Allows a span of 4096 ids. A single id far from the others would make the map grow over the
// whole gap, and this stops the build before that goes unnoticed.
static_assert(kListedElements.size() <= 64, "element ids of the lists spread wider than expected");

// A yes only means that some owner has a list for this element: 10019 passes for every owner id,
// although owner 101 has no such list. The caller still has to search the run.
bool MayHaveList(int elementId) {
  // Must come before the map is read, since an id outside the listed span would give an index
  // before or behind the array.
  if (elementId < kLowestListedElement || elementId > kHighestListedElement) return false;
  const int at = elementId - kLowestListedElement;
  return (kListedElements[static_cast<std::size_t>(at / 64)] >> (at % 64)) & 1;
}
}  // namespace

// Returns null when the field has no list, which callers take as "no restriction" and not as an
// error. Any pair of ids may be passed, negative ones included: the range test comes before the
// conversion to an array index. The result points into the static table and is not to be freed.
const GAEB_AllowedValueList* GAEB_FindAllowedValueList(int ownerTypeId, int elementId) {
  if (ownerTypeId < 0 || ownerTypeId > kHighestOwner || !MayHaveList(elementId)) return nullptr;
  const AllowedOwnerRun run = kOwnerRuns[static_cast<std::size_t>(ownerTypeId)];
  // Within its owner's run a list is ordered by element id; an item owns fourteen.
  const auto* const end = std::begin(kLists) + run.end;
  // Finds the first list whose element id is not below the one asked for. For owner 119 the run
  // holds 10122, 10123 and 10125: asking for 10123 stops at its second list, while 10040, which is
  // listed only under other owners, stops at 10122 and is rejected by the comparison below. An
  // owner without lists has an empty run, where the result equals `end` and must not be read.
  const auto* it = std::partition_point(std::begin(kLists) + run.first, end,
                                        [elementId](const GAEB_AllowedValueList& list) { return list.elementId < elementId; });
  return it != end && it->elementId == elementId ? it : nullptr;
}

// A field without a list gives an empty span. That does not mean that nothing is allowed, so a
// check of values has to go through GAEB_IsAllowedValue, which keeps the two apart.
std::span<const GAEB_AllowedValue> GAEB_FindAllowedValues(int ownerTypeId, int elementId) {
  const GAEB_AllowedValueList* list = GAEB_FindAllowedValueList(ownerTypeId, elementId);
  return list ? list->values : std::span<const GAEB_AllowedValue>();
}

// Returns the length of the list whatever the index is, so a caller can loop from 0 up to the
// result of its first call. The return value does not say whether `index` was found; compare it
// with the count for that.
int GAEB_LookupAllowedValue(int ownerTypeId, int elementId, int index,
                            GAEB_AllowedValue& entry) {
  // Set before the search, so that `entry` is defined for an unknown field or an index out of
  // range as well: empty text and number 0.
  entry = N(0);
  const auto values = GAEB_FindAllowedValues(ownerTypeId, elementId);
  // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
  if (index >= 0 && static_cast<std::size_t>(index) < values.size()) entry = values[index];
  return static_cast<int>(values.size());
}

// The index passed on plays no part, since the count comes back for any index. It is 0 for a field
// without a list.
int GAEB_AllowedValueCount(int ownerTypeId, int elementId) {
  GAEB_AllowedValue unused;
  return GAEB_LookupAllowedValue(ownerTypeId, elementId, 0, unused);
}

// The result is never null: a number list, an unknown field and an index out of range all give the
// empty text. It points to a literal, not into the local `entry`, and so stays valid after the
// return.
const char16_t* GAEB_AllowedValueText(int ownerTypeId, int elementId, int index) {
  GAEB_AllowedValue entry;
  GAEB_LookupAllowedValue(ownerTypeId, elementId, index, entry);
  return entry.text;
}

// 0 is ambiguous: it stands for an index out of range, an unknown field or a text list, but it is
// also a listed value, as in the Dimension list of owner 200, which runs from 0 to 3. Compare the
// index with the count to tell them apart.
int32_t GAEB_AllowedValueNumber(int ownerTypeId, int elementId, int index) {
  GAEB_AllowedValue entry;
  GAEB_LookupAllowedValue(ownerTypeId, elementId, index, entry);
  return entry.number;
}

// True for a field without a list, so the check can be run on every field without asking first
// whether it is restricted. The list's kind then decides how to compare: texts as whole strings
// without regard to case, numbers by value, so that "03" matches the entry 3.
bool GAEB_IsAllowedValue(int ownerTypeId, int elementId, const char16_t* value) {
  const GAEB_AllowedValueList* list = GAEB_FindAllowedValueList(ownerTypeId, elementId);
  if (!list) return true;
  // Both comparisons below need a real string; ReadLong dereferences its argument at once.
  if (!value) value = u"";
  if (list->kind == GAEB_AllowedValueKind::Text) {
    return std::any_of(list->values.begin(), list->values.end(),
                       [value](const V& v) { return GAEB_StrEqualNoCase(value, v.text); });
  }
  // The check trims spaces first; the conversion skips leading ones and stops at trailing
  // ones anyway, so the number is the same.
  const int32_t number = ReadLong(value);
  return std::any_of(list->values.begin(), list->values.end(),
                     [number](const V& v) { return v.number == number; });
}

// Builds one pair of quotes around the whole list, not around each value: PreisInfo of owner 210
// gives "1,2,3,4" and a J/N field gives "J,N". Without a list only the two quotes remain. The
// values keep the order of the table, so reordering a list changes this text.
GAEB_String GAEB_QuoteAllowedValues(int ownerTypeId, int elementId) {
  const GAEB_AllowedValueList* list = GAEB_FindAllowedValueList(ownerTypeId, elementId);
  std::u16string quoted = u"\"";
  if (list) {
    bool first = true;
    for (const V& v : list->values) {
      if (!first) quoted += u',';
      first = false;
      if (list->kind == GAEB_AllowedValueKind::Text) {
        quoted += v.text;
      } else {
        // An int32_t takes at most 11 characters, sign included, so to_chars cannot run out of
        // room here and its error code is not looked at.
        char digits[16];
        const auto result = std::to_chars(std::begin(digits), std::end(digits), v.number);
        // to_chars writes no terminating zero, so the end has to come from result.ptr. The range
        // form of append widens each digit to char16_t.
        quoted.append(digits, result.ptr);
      }
    }
  }
  quoted += u'"';
  return GAEB_String(quoted.c_str());
}
