#include "gaeb/model/GAEB_MessageTexts.h"

#include <array>
#include <cstddef>

namespace {

// The catalogue with the built-in copies of its texts. Four copies keep an older wording than
// their string resource (kNewerWordings): without the resources the older wording shows.
constexpr GAEB_MessageCatalogueEntry kCatalogue[] = {
    {1, 1, 25000, u"Die Zeile ist zur kurz."},
    {2, 2, 25001, u"%s: Objekt %s unbekannt."},
    {3, 3, 25002, u"Die Datei ist nicht in Ordnung."},
    {4, 4, 25003, u"Objekt %s ist bereits definiert."},
    {5, 5, 25004, u"Objekt %s unbekannt."},
    {6, 6, 25005, u"Objekt %s ist bereits das oberste Objekt."},
    {7, 7, 25006, u"Objekt %s ist ungleich %s."},
    {8, 8, 25007, u"%s: Fehler im Element %s."},
    {9, 9, 25008, u"Element %s bereits definiert im Objekt %s, Argumente: %s."},
    {10, 10, 25009, u"Unbekanntes Element %s im Objekt %s, Argumente: %s."},
    {11, 11, 25010, u"Der Dateiname ist falsch."},
    {12, 12, 25011, u"Wahrscheinlich ist die Datei %s eine GAEB 90 Datei."},
    {13, 13, 25012, u"Wahrscheinlich ist die Datei %s keine GAEB2000 Datei."},
    {14, 14, 25013, u"Die Datei %s konnte nicht geöffnet werden."},
    {15, 15, 25014, u"Das oberste Objekt ist leer und wird durch %s ersetzt."},
    {16, 16, 25015, u"Das oberste Objekt kann zur Zeit nicht durch %s ersetzt werden."},
    {17, 17, 25016, u"Element %s hat kein [end]."},
    {18, -1, 25017, u"Anzahl der Argumente stimmt nicht (ist=%s)"},
    {19, -1, 25018, u"%s: Fehler in der Struktur %s, %s."},
    {20, -1, 25019, u"Das Fehlerobjekt liegt zu tief."},
    {21, 18, 32854, u"%s: Fehler in der Struktur \"%s\". Anzahl der Argumente stimmt nicht (ist=%s)."},
    {22, 19, 25020, u"Die Anzahl der Zeichen im Element %s.%s ist größer als %s."},
    {23, 20, 25021, u"Im Element %s.%s muss ein Wert vorhanden sein."},
    {24, 21, 32855, u"Das Element \"%s.%s\" hat keinen Inhalt."},
    {25, 22, 25022, u"Im Element %s.%s sind Sonderzeichen vorhanden."},
    {26, 23, 25023, u"Die Anzahl der Nachkommastellen (%s>%s) ist zu groß im Element %s.%s."},
    {27, 24, 25024, u"Im Element %s.%s ist die ungültige Zahl %s vorhanden."},
    {28, 25, 25025, u"Das Objekt %s.%s fehlt."},
    {29, 26, 25026, u"Eines der folgenden Objekte fehlt im Objekt %s. (%s)"},
    {30, 27, 25027, u"Eines der folgenden Elemente fehlt im Objekt %s. (%s)"},
    {31, 28, 25028, u"Das Element %s ist im Objekt %s nicht zulässig, weil %s %s."},
    {32, 29, 25029, u"Das Objekt %s ist im Objekt %s nicht zulässig, weil %s %s."},
    {33, 30, 25030, u"Es darf nur eines der Objekte (%s) in %s existieren."},
    {34, 31, 25031, u"leer ist"},
    {35, 32, 25032, u"=J ist"},
    {36, 33, 25033, u"Die Datei konnte nicht geschrieben werden."},
    {37, 34, 25034, u"Die Datei konnte nicht geöffnet werden."},
    {38, 35, 25038, u"Die Datei enthält Tabulatoren."},
    {39, 36, 25039, u"Im Element %s.%s ist der unbekannte Wert %s vorhanden. (Erlaubt sind %s)"},
    {40, 37, 25043, u"Die OZ (%s) in \"%s\" ist zu kurz oder falsch."},
    {41, 38, 25044, u"Die OZ (%s) in \"%s\" ist zu lang oder falsch."},
    {42, 39, 25045, u"In der LV Gliederung ist keine Position vorhanden."},
    {43, 40, 25046, u"Falsches Zeichen (Leerzeichen erwartet)."},
    {44, 41, 25047, u"Im Element %s.%s ist das Datum '%s' nicht korrekt (TT.MM.JJJJJ)."},
    {45, 42, 25048, u"Wahrscheinlich ist die Datei \"%s\" eine GAEB DA XML Datei."},
    {46, 43, 25049, u"In der LV Gliederung ist die Länge falsch."},
    {47, 44, 25050, u"Es sind Unterbeschreibungen vorhanden obwohl die Position [%s] nicht als Leitbeschreibung definiert ist."},
    {48, 45, 25069, u"Das Kennzeichen für Textergänzung Bieter ist nicht gesetzt."},
    {49, 46, 25070, u"Das Kennzeichen für Textergänzung Auftraggeber ist nicht gesetzt."},
    {50, 47, 32874, u"Die Textergänzung in %s ist nicht korrekt."},
    {51, 48, 32873, u"Die KNR der Textergänzung in %s ist nicht korrekt."},
    {52, 125, 25051, u"XML Fehler: "},
    {53, 126, 25052, u"Das Attribut \"%s\" ist nicht im GAEB-DA-XML unter \"%s\" vorhanden."},
    {54, 127, 25053, u"Das Element \"%s\" ist nicht im GAEB-DA-XML unter \"%s\" vorhanden."},
    {55, 128, 25054, u"Die Zeichenfolgen ist kein gültiges XML."},
    {56, 129, 25055, u"Die Datei ist keine gültige XML Datei."},
    {57, 130, 25056, u"%s\"</%s>\" erwartet, aber \"<%s>\" gefunden. Siehe %s."},
    {58, 131, 25057, u"Im Element %s fehlt das Element \"%s\"."},
    {59, 132, 25058, u"Im Element %s fehlt das Attribut \"%s\"."},
    {60, 133, 25059, u"%s. Die Zeichenkette '%s' (len=%s) ist zu lang. Soll %s Zeichen."},
    {61, 134, 25060, u"%s. Der Wert '%s' ist nicht erlaubt. Nur die Werte %s sind erlaubt."},
    {62, 135, 25061, u"%s. Das Datum '%s' ist nicht korrekt. Soll: JJJJ-MM-TT"},
    {63, 136, 25062, u"%s. Die Zeit '%s' ist nicht korrekt. Soll: HH:MM:SS"},
    {64, 137, 25063, u"%s. Die Teil-OZ (%s) hat nicht zulässige Zeichen."},
    {65, 138, 25064, u"%s. Die Teil-OZ (%s) ist zu lang. Soll = %s, Ist = %s"},
    {66, 139, 25065, u"%s. Der OZ-Index (%s) hat nicht zulässige Zeichen."},
    {67, 140, 25066, u"%s. Der OZ-Index (%s) ist zu lang. Soll = %s, Ist = %s"},
    {68, 141, 32872, u"%s. Der OZ Index ist leer."},
    {69, 142, 25067, u"BoQCtgy und Itemlist sind unter %s nicht zulässig."},
    {70, 143, 25068, u"%s muss ein BoQBkdn zur Definition der OZ haben."},
    {71, 144, 32859, u"Encoding %s ist falsch gesetzt."},
    {72, 145, 32860, u"Keine Texte in %s gefunden."},
    {73, 146, 32861, u"KurzLang Eintrag in LVInfo fehlt oder falsch."},
    {74, 147, 32862, u"Beim Konvertieren von RTF nach XML sind Fehler aufgetreten."},
    {75, 148, 32863, u"Beim Konvertieren von XML nach RTF sind Fehler aufgetreten."},
    {76, 149, 32864, u"Falsches Zeichen '%s'."},
    {77, 150, 32865, u"Im Element %s ist die ungültige Zahl %s vorhanden."},
    {78, 151, 32866, u"Das Element %s hat den falschen Wertebereich (ist=%s)."},
    {79, 152, 32867, u"Das Element %s hat keinen Inhalt."},
    {80, 153, 32868, u"Die Anzahl der Zeichen (länge=%s) im Element %s ist größer als %s."},
    {81, 154, 32869, u"Im Element %s fehlt eines der Elemente \"%s\"."},
    {82, 155, 32870, u"Das Element \"%s\" darf nur einmal im Element \"%s\" vorhanden sein."},
    {83, 156, 32871, u"Der Konverter konnte nicht geladen werden."},
};

// The current wording of the catalogue numbers whose built-in copy is older.
struct NewerWording {
  int number;
  const char16_t* text;
};
constexpr NewerWording kNewerWordings[] = {
    {53, u"Das Attribut \"%s\" ist nicht definiert im GAEB DA XML %s unter \"%s\"."},
    {54, u"Das Element \"%s\" ist nicht definiert im GAEB DA XML %s unter \"%s\"."},
    {57, u"XML Fehler: \"</%s>\" erwartet, aber \"<%s>\" gefunden. Siehe %s."},
    {61, u"%s. Der Wert '%s' ist nicht definiert in GAEB DA XML %s."},
};

// Message-table entries that are not taken from the catalogue: the GAEB 90 reader and writer
// and the STLB-Bau text handling.
constexpr GAEB_BuiltInMessage kBuiltIn[] = {
    {0, u""},
    {49, u"Satznummer stimmt nicht. Zeile %s, es wird mit der Nummer %s weitergezählt."},
    {50, u"Satz stimmt nicht. Zeile %s."},
    {51, u"Satzlänge falsch. Zeile %s."},
    {52, u"Das Zeichen ASCII(0) wurde im Datensatz gefunden. Zeile %s."},
    {53, u"Satznummer 00 wurde nicht gefunden."},
    {54, u"Satznummer 00 wurde auch nach 100 Zeilen nicht gefunden."},
    {55, u"Die Verarbeitung wird abgebrochen."},
    {56, u"Satzart %s ist nicht definiert. Zeile %s."},  // record kind, line
    {57, u"Weitere Meldungen dieser ZA %s erfolgen nicht."},
    {58, u"ZA %s (Einheitspreisanteile einer Position) nicht übernommen in Zeile %s."},
    {59, u"ZA %s (Veranschlagte Daten zur Position) nicht übernommen in Zeile %s."},
    {60, u"ZA %s (Angebotsdaten zur Position) nicht übernommen in Zeile %s."},
    {61, u"ZA %s (Angebotsdaten zur Gruppe) nicht übernommen in Zeile %s."},
    {62, u"ZA %s nicht übernommen in Zeile %s."},
    {63, u"ZA %s nicht übernommen in Zeile %s."},
    {64, u"Die GAEB90 Datenaustauschphase %s wird nicht vollständig unterstützt."},
    {65, u"Der Importfilter ist für D83 ausgelegt."},
    {66, u"Es wird nun versucht die Datei als D83 zu lesen."},
    {67, u"Zeile %s, 00 Datenaustauschphase unbekannt."},
    {68, u"Zeile %s, 00 Ausgabejahr %s wird nicht unterstützt."},
    {69, u"Die Datei %s kann nicht geöffnet werden."},
    {70, u"Die Datei %s konnte nicht vollständig gelesen werden."},
    {71, u"Es ist keine GAEB Struktur vorhanden."},
    {72, u"Zum eindeutigen Einlesen der DA84 wird eine Struktur benötigt."},
    {73, u"Es ist berits eine LVStufe vorhanden. Diese wird zu Los."},
    {74, u"Die Losnummer (%s) stimmt nicht mit dem Los (%s) überein."},
    {75, u"Es wurde eine leere Zeile in Zeile %s gefunden."},
    {76, u"LV-Satz vor LV-Eröffnungssatzart in Zeile %s."},
    {77, u"Vetragliche Texte ohne Inhalt in Zeile %s."},
    {78, u"Zeile %s, leere Losnummer gefunden. Losnummer wird durch Losnummer 01 ersetzt."},
    {79, u"Zeile %s, zu der Grundgruppe (%s) ist keine Zuordnungszahl vorhanden."},
    {80, u"Zeile %s, zu der Alternativgruppe (%s) ist keine Zuordnungszahl vorhanden."},
    {81, u"Zeile %s, Gruppe(OZ=%s) LVGRART stimmt nicht."},
    {82, u"Zeile %s, zu der Grundposition (%s) ist keine Zuordnungszahl vorhanden."},
    {83, u"Zeile %s, zu der Alternativposition (%s) ist keine Zuordnungszahl vorhanden."},
    {84, u"Zeile %s, Position(OZ=%s) POSART1 stimmt nicht."},
    {85, u"Zeile %s, POSART2 hat den ungültigen Wert (%s) in der Position (%s)."},
    {86, u"Zeile %s, zu der Grundzuschlagsposition (%s) ist keine Zuordnungszahl vorhanden."},
    {87, u"Zeile %s, zu der Alternativzuschlagsposition (%s) ist keine Zuordnungszahl vorhanden."},
    {88, u"Zeile %s, Zuschlagsposition(OZ=%s) POSART1 stimmt nicht."},
    {89, u"Zeile %s, POSART2 hat den ungültigen Wert (%s) in der Zuschlagsposition (%s)."},
    {90, u"Zeile %s, Position nicht korrekt."},
    {91, u"Zeile %s, Zuschlagsposition nicht korrekt."},
    {92, u"Zeile %s, OZ (%s) in D83 nicht gefunden."},
    {93, u"Zeile %s, OZ (%s) nicht gefunden."},
    {94, u"Satzart 99 Abschluss fehlt."},
    {95, u"In GAEB90 können maximal 4 LVStufen übergeben werden. (Ist=%s)"},
    {96, u"Zeile %s, die Anzahl der Einheitspreisanteile in ZA06 ist nicht angegeben."},
    {97, u"Zeile %s, in dem Bereich ist eine leere OZ vorhanden."},
    {98, u"Zeile %s, die Zuschlagsposition (%s) kann keine Leitbeschreibung sein."},
    {99, u"Zeile %s, die Unterbeschreibung (%s) wird der Position (%s) zugeordnet."},
    {100, u"Zeile %s, ZA25 (Kurztext) wird der Ausführungsbeschreibung %s zugeordnet (ZA42 vergessen?)."},
    {101, u"Zeile %s, ZA26 (Langtext) wird der Ausführungsbeschreibung %s zugeordnet (ZA42 vergessen?)."},
    {102, u"Zeile %s, Die Aufgliederung der Einheitspreise ist in der Position (%s) nicht eingetragen."},
    {103, u"Zeile %s, Bereich mit OZ (%s) falsch geschlossen."},
    {104, u"Zeile %s, STLB-Bau Katalogname fehlt."},
    {105, u"Zeile %s, ausgelassene Gruppenstufe so nicht zulässig (OZ=\"%s\")."},
    {106, u"Die Datei %s konnte nicht vollständig geschrieben werden."},
    {107, u"Der LV Gliederungstyp \"Los\" ist nicht der erste Gliederungstyp."},
    {108, u"Der LV Gliederungstyp \"Position\" kann nur einmal vorhanden sein. (Ist=%s)"},
    {109, u"Der LV Gliederungstyp \"Index\" kann nur einmal vorhanden sein. (Ist=%s)"},
    {110, u"Der LV Gliederungstyp \"%s\" ist unbekannt."},
    {111, u"In GAEB90 kann eine OZ nur 9 Zeichen lang sein (Ist=%s)."},
    {112, u"In GAEB90 können maximal 4 Einheitspreisanteile übergeben werden. (Ist=%s)"},
    {113, u"Teilexport: Die BezugsOZ \"%s\" in der Position \"%s\" kann nicht ordnungsgemäß verarbeitet werden."},
    {114, u"Teilexport: Die BezugsOZ \"%s\" in der Zuschlagsposition \"%s\" kann nicht ordnungsgemäß verarbeitet werden."},
    {115, u"Die Exportbeschränkung konnte nicht durchgeführt werden."},
    {116, u"GAEB90: Datenaustauschphase DA%s wird nicht unterstützt."},
    {117, u"GAEB90: Die Textergänzung in \"%s\" ist nicht korrekt."},
    {118, u"GAEB90: Satz mit CR LF an falscher Stelle. Zeile %s."},
    {119, u"GAEB90: Das Objekt Vergabe fehlt."},
    {120, u"GAEB90: Die Verarbeitung wird abgebrochen."},
    {121, u"Zeile %s, die freie Menge ist gesetzt obwohl das Kennzeichen fehlt."},
    {122, u"Zeile %s, WIEVOR hat den ungültigen Wert (%s) in der Position (%s)."},
    {123, u"GAEB90: In der Position %s ist BezugBeschr gesetzt und gleichzeitig existiert eine BezugAusfNr. BezugBeschr wird ignoriert."},
    {124, u"Unbekanntes Wort '%s' in STLBBau gefunden. %s "},
    {157, u"GAEB90: Die Datenphase 82 kann keine Los Stufen übertragen. Es wird versucht eine LVStufe abzubilden."},
};

constexpr std::size_t kCatalogueSize = std::size(kCatalogue);

constexpr bool CatalogueIsOrderedByNumber() {
  for (std::size_t i = 0; i < kCatalogueSize; ++i) {
    if (kCatalogue[i].number != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(kCatalogueSize == 83 && CatalogueIsOrderedByNumber(),
              "lookups index the catalogue by number - 1");

constexpr std::array<platform::StringResource, kCatalogueSize> MakeStringResources() {
  std::array<platform::StringResource, kCatalogueSize> resources{};
  for (std::size_t i = 0; i < kCatalogueSize; ++i) {
    resources[i] = {kCatalogue[i].stringId, kCatalogue[i].text};
    for (const NewerWording& newer : kNewerWordings) {
      if (newer.number == kCatalogue[i].number) resources[i].text = newer.text;
    }
  }
  return resources;
}
constexpr std::array<platform::StringResource, kCatalogueSize> kStringResources =
    MakeStringResources();

// What the message table holds at each index: a catalogue number, or a built-in text.
struct TableSlot {
  int number = 0;
  const char16_t* builtIn = nullptr;
  int sources = 0;  // how many entries claim the index; exactly one is right
};

constexpr std::array<TableSlot, GAEB_MESSAGE_TABLE_SIZE> MakeTableSlots() {
  std::array<TableSlot, GAEB_MESSAGE_TABLE_SIZE> slots{};
  for (const GAEB_MessageCatalogueEntry& entry : kCatalogue) {
    if (entry.tableIndex < 0 || entry.tableIndex >= GAEB_MESSAGE_TABLE_SIZE) continue;
    slots[entry.tableIndex].number = entry.number;
    ++slots[entry.tableIndex].sources;
  }
  for (const GAEB_BuiltInMessage& entry : kBuiltIn) {
    if (entry.index < 0 || entry.index >= GAEB_MESSAGE_TABLE_SIZE) continue;
    slots[entry.index].builtIn = entry.text;
    ++slots[entry.index].sources;
  }
  return slots;
}
constexpr std::array<TableSlot, GAEB_MESSAGE_TABLE_SIZE> kTableSlots = MakeTableSlots();

constexpr bool EveryIndexHasOneSource() {
  for (const TableSlot& slot : kTableSlots) {
    if (slot.sources != 1) return false;
  }
  return true;
}
static_assert(EveryIndexHasOneSource(), "each message-table index needs exactly one text");

}  // namespace

std::span<const GAEB_MessageCatalogueEntry> GAEB_MessageCatalogue() { return kCatalogue; }

std::span<const GAEB_BuiltInMessage> GAEB_BuiltInMessages() { return kBuiltIn; }

std::span<const platform::StringResource> GAEB_MessageStringResources() {
  return kStringResources;
}

// Both sources are static tables, so the answer needs no shared buffer.
const char16_t* GAEB_LoadMessageString(unsigned id, const char16_t* fallback) {
  return platform::LoadString(id, fallback ? fallback : u"");
}

const char16_t* GAEB_GetMessageText(int number) {
  if (number < 1 || number > static_cast<int>(kCatalogueSize)) return u"";
  const GAEB_MessageCatalogueEntry& entry = kCatalogue[number - 1];
  return GAEB_LoadMessageString(entry.stringId, entry.text);
}

const char16_t* GAEB_MessageTableText(int index) {
  if (index < 0 || index >= GAEB_MESSAGE_TABLE_SIZE) index = 0;
  const TableSlot& slot = kTableSlots[index];
  return slot.builtIn ? slot.builtIn : GAEB_GetMessageText(slot.number);
}

int GAEB_MessageIndexOfNumber(int number) {
  if (number < 1 || number > static_cast<int>(kCatalogueSize)) return -1;
  return kCatalogue[number - 1].tableIndex;
}
