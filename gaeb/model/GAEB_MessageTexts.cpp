/*
 * Turns a catalogue number or a message-table index into a German message text whose %s places are
 * still unfilled. Two constant tables hold the texts, and functions run by the compiler derive two
 * more from them: the list of string resources, and a slot table that tells for each index which
 * source its text comes from. Compile-time checks tie the tables together, so a gap in the
 * numbering or an index with no text or two texts stops the build. At run time an index leads to
 * its slot, then either straight to a built-in text or by number to the catalogue and the
 * platform's string lookup. Nothing here is modified after compilation, so the lookups need no
 * set-up call and no order.
 */
#include "gaeb/model/GAEB_MessageTexts.h"

#include <array>
#include <cstddef>

namespace {

// The catalogue with the built-in copies of its texts. Four copies keep an older wording than
// their string resource (kNewerWordings): without the resources the older wording shows.
constexpr GAEB_MessageCatalogueEntry kCatalogue[] = {
    {1, GAEB_MSG_LINE_TOO_SHORT, 25000, u"Die Zeile ist zur kurz."},
    {2, GAEB_MSG_UNKNOWN_OBJECT_AT, 25001, u"%s: Objekt %s unbekannt."},
    {3, GAEB_MSG_FILE_NOT_IN_ORDER, 25002, u"Die Datei ist nicht in Ordnung."},
    {4, GAEB_MSG_OBJECT_ALREADY_DEFINED, 25003, u"Objekt %s ist bereits definiert."},
    {5, GAEB_MSG_UNKNOWN_OBJECT, 25004, u"Objekt %s unbekannt."},
    {6, GAEB_MSG_OBJECT_ALREADY_TOP, 25005, u"Objekt %s ist bereits das oberste Objekt."},
    {7, GAEB_MSG_OBJECT_MISMATCH, 25006, u"Objekt %s ist ungleich %s."},
    {8, GAEB_MSG_ERROR_IN_ELEMENT, 25007, u"%s: Fehler im Element %s."},
    {9, GAEB_MSG_ELEMENT_ALREADY_DEFINED, 25008, u"Element %s bereits definiert im Objekt %s, Argumente: %s."},
    {10, GAEB_MSG_UNKNOWN_ELEMENT, 25009, u"Unbekanntes Element %s im Objekt %s, Argumente: %s."},
    {11, GAEB_MSG_WRONG_FILE_NAME, 25010, u"Der Dateiname ist falsch."},
    {12, GAEB_MSG_PROBABLY_GAEB90, 25011, u"Wahrscheinlich ist die Datei %s eine GAEB 90 Datei."},
    {13, GAEB_MSG_PROBABLY_NOT_GAEB2000, 25012, u"Wahrscheinlich ist die Datei %s keine GAEB2000 Datei."},
    {14, GAEB_MSG_CANNOT_OPEN_NAMED_FILE, 25013, u"Die Datei %s konnte nicht geöffnet werden."},
    {15, GAEB_MSG_EMPTY_TOP_REPLACED, 25014, u"Das oberste Objekt ist leer und wird durch %s ersetzt."},
    {16, GAEB_MSG_TOP_NOT_REPLACEABLE, 25015, u"Das oberste Objekt kann zur Zeit nicht durch %s ersetzt werden."},
    {17, GAEB_MSG_ELEMENT_WITHOUT_END, 25016, u"Element %s hat kein [end]."},
    {18, -1, 25017, u"Anzahl der Argumente stimmt nicht (ist=%s)"},
    {19, -1, 25018, u"%s: Fehler in der Struktur %s, %s."},
    {20, -1, 25019, u"Das Fehlerobjekt liegt zu tief."},
    {21, GAEB_MSG_WRONG_ARGUMENT_COUNT, 32854, u"%s: Fehler in der Struktur \"%s\". Anzahl der Argumente stimmt nicht (ist=%s)."},
    {22, GAEB_MSG_ELEMENT_VALUE_TOO_LONG, 25020, u"Die Anzahl der Zeichen im Element %s.%s ist größer als %s."},
    {23, GAEB_MSG_ELEMENT_VALUE_REQUIRED, 25021, u"Im Element %s.%s muss ein Wert vorhanden sein."},
    {24, GAEB_MSG_ELEMENT_WITHOUT_CONTENT, 32855, u"Das Element \"%s.%s\" hat keinen Inhalt."},
    {25, GAEB_MSG_SPECIAL_CHARACTERS, 25022, u"Im Element %s.%s sind Sonderzeichen vorhanden."},
    {26, GAEB_MSG_TOO_MANY_DECIMALS, 25023, u"Die Anzahl der Nachkommastellen (%s>%s) ist zu groß im Element %s.%s."},
    {27, GAEB_MSG_INVALID_NUMBER, 25024, u"Im Element %s.%s ist die ungültige Zahl %s vorhanden."},
    {28, GAEB_MSG_MISSING_OBJECT, 25025, u"Das Objekt %s.%s fehlt."},
    {29, GAEB_MSG_MISSING_ONE_OF_OBJECTS, 25026, u"Eines der folgenden Objekte fehlt im Objekt %s. (%s)"},
    {30, GAEB_MSG_OBJECT_LACKS_ONE_OF_ELEMENTS, 25027, u"Eines der folgenden Elemente fehlt im Objekt %s. (%s)"},
    {31, GAEB_MSG_ELEMENT_NOT_ALLOWED, 25028, u"Das Element %s ist im Objekt %s nicht zulässig, weil %s %s."},
    {32, GAEB_MSG_OBJECT_NOT_ALLOWED, 25029, u"Das Objekt %s ist im Objekt %s nicht zulässig, weil %s %s."},
    {33, GAEB_MSG_ONLY_ONE_OF_OBJECTS, 25030, u"Es darf nur eines der Objekte (%s) in %s existieren."},
    {34, GAEB_MSG_CAUSE_EMPTY, 25031, u"leer ist"},
    {35, GAEB_MSG_CAUSE_SET, 25032, u"=J ist"},
    {36, GAEB_MSG_CANNOT_WRITE_FILE, 25033, u"Die Datei konnte nicht geschrieben werden."},
    {37, GAEB_MSG_CANNOT_OPEN_FILE, 25034, u"Die Datei konnte nicht geöffnet werden."},
    {38, GAEB_MSG_FILE_HAS_TABS, 25038, u"Die Datei enthält Tabulatoren."},
    {39, GAEB_MSG_UNKNOWN_VALUE, 25039, u"Im Element %s.%s ist der unbekannte Wert %s vorhanden. (Erlaubt sind %s)"},
    {40, GAEB_MSG_OZ_TOO_SHORT, 25043, u"Die OZ (%s) in \"%s\" ist zu kurz oder falsch."},
    {41, GAEB_MSG_OZ_TOO_LONG, 25044, u"Die OZ (%s) in \"%s\" ist zu lang oder falsch."},
    {42, GAEB_MSG_BKDN_WITHOUT_ITEM, 25045, u"In der LV Gliederung ist keine Position vorhanden."},
    {43, GAEB_MSG_SPACE_EXPECTED, 25046, u"Falsches Zeichen (Leerzeichen erwartet)."},
    {44, GAEB_MSG_INVALID_DATE, 25047, u"Im Element %s.%s ist das Datum '%s' nicht korrekt (TT.MM.JJJJJ)."},
    {45, GAEB_MSG_PROBABLY_XML, 25048, u"Wahrscheinlich ist die Datei \"%s\" eine GAEB DA XML Datei."},
    {46, GAEB_MSG_BKDN_WRONG_LENGTH, 25049, u"In der LV Gliederung ist die Länge falsch."},
    {47, GAEB_MSG_SUB_DESCRIPTIONS_WITHOUT_LEAD, 25050, u"Es sind Unterbeschreibungen vorhanden obwohl die Position [%s] nicht als Leitbeschreibung definiert ist."},
    {48, GAEB_MSG_BIDDER_COMPLEMENT_FLAG_MISSING, 25069, u"Das Kennzeichen für Textergänzung Bieter ist nicht gesetzt."},
    {49, GAEB_MSG_OWNER_COMPLEMENT_FLAG_MISSING, 25070, u"Das Kennzeichen für Textergänzung Auftraggeber ist nicht gesetzt."},
    {50, GAEB_MSG_TEXT_COMPLEMENT_INVALID, 32874, u"Die Textergänzung in %s ist nicht korrekt."},
    {51, GAEB_MSG_TEXT_COMPLEMENT_KNR_INVALID, 32873, u"Die KNR der Textergänzung in %s ist nicht korrekt."},
    {52, GAEB_MSG_XML_ERROR, 25051, u"XML Fehler: "},
    {53, GAEB_MSG_XML_UNKNOWN_ATTRIBUTE, 25052, u"Das Attribut \"%s\" ist nicht im GAEB-DA-XML unter \"%s\" vorhanden."},
    {54, GAEB_MSG_XML_UNKNOWN_ELEMENT, 25053, u"Das Element \"%s\" ist nicht im GAEB-DA-XML unter \"%s\" vorhanden."},
    {55, GAEB_MSG_XML_INVALID_STRING, 25054, u"Die Zeichenfolgen ist kein gültiges XML."},
    {56, GAEB_MSG_XML_INVALID_FILE, 25055, u"Die Datei ist keine gültige XML Datei."},
    {57, GAEB_MSG_XML_END_TAG_MISMATCH, 25056, u"%s\"</%s>\" erwartet, aber \"<%s>\" gefunden. Siehe %s."},
    {58, GAEB_MSG_MISSING_ELEMENT, 25057, u"Im Element %s fehlt das Element \"%s\"."},
    {59, GAEB_MSG_MISSING_ATTRIBUTE, 25058, u"Im Element %s fehlt das Attribut \"%s\"."},
    {60, GAEB_MSG_STRING_TOO_LONG, 25059, u"%s. Die Zeichenkette '%s' (len=%s) ist zu lang. Soll %s Zeichen."},
    {61, GAEB_MSG_VALUE_NOT_ALLOWED, 25060, u"%s. Der Wert '%s' ist nicht erlaubt. Nur die Werte %s sind erlaubt."},
    {62, GAEB_MSG_XML_INVALID_DATE, 25061, u"%s. Das Datum '%s' ist nicht korrekt. Soll: JJJJ-MM-TT"},
    {63, GAEB_MSG_XML_INVALID_TIME, 25062, u"%s. Die Zeit '%s' ist nicht korrekt. Soll: HH:MM:SS"},
    {64, GAEB_MSG_OZ_PART_INVALID_CHARACTERS, 25063, u"%s. Die Teil-OZ (%s) hat nicht zulässige Zeichen."},
    {65, GAEB_MSG_OZ_PART_TOO_LONG, 25064, u"%s. Die Teil-OZ (%s) ist zu lang. Soll = %s, Ist = %s"},
    {66, GAEB_MSG_OZ_INDEX_INVALID_CHARACTERS, 25065, u"%s. Der OZ-Index (%s) hat nicht zulässige Zeichen."},
    {67, GAEB_MSG_OZ_INDEX_TOO_LONG, 25066, u"%s. Der OZ-Index (%s) ist zu lang. Soll = %s, Ist = %s"},
    {68, GAEB_MSG_OZ_INDEX_EMPTY, 32872, u"%s. Der OZ Index ist leer."},
    {69, GAEB_MSG_CATEGORY_AND_ITEMLIST_NOT_ALLOWED, 25067, u"BoQCtgy und Itemlist sind unter %s nicht zulässig."},
    {70, GAEB_MSG_BKDN_REQUIRED, 25068, u"%s muss ein BoQBkdn zur Definition der OZ haben."},
    {71, GAEB_MSG_WRONG_ENCODING, 32859, u"Encoding %s ist falsch gesetzt."},
    {72, GAEB_MSG_NO_TEXTS_FOUND, 32860, u"Keine Texte in %s gefunden."},
    {73, GAEB_MSG_SHORT_LONG_ENTRY_INVALID, 32861, u"KurzLang Eintrag in LVInfo fehlt oder falsch."},
    {74, GAEB_MSG_RTF_TO_XML_FAILED, 32862, u"Beim Konvertieren von RTF nach XML sind Fehler aufgetreten."},
    {75, GAEB_MSG_XML_TO_RTF_FAILED, 32863, u"Beim Konvertieren von XML nach RTF sind Fehler aufgetreten."},
    {76, GAEB_MSG_WRONG_CHARACTER, 32864, u"Falsches Zeichen '%s'."},
    {77, GAEB_MSG_XML_INVALID_NUMBER, 32865, u"Im Element %s ist die ungültige Zahl %s vorhanden."},
    {78, GAEB_MSG_VALUE_OUT_OF_RANGE, 32866, u"Das Element %s hat den falschen Wertebereich (ist=%s)."},
    {79, GAEB_MSG_XML_ELEMENT_WITHOUT_CONTENT, 32867, u"Das Element %s hat keinen Inhalt."},
    {80, GAEB_MSG_XML_ELEMENT_TOO_LONG, 32868, u"Die Anzahl der Zeichen (länge=%s) im Element %s ist größer als %s."},
    {81, GAEB_MSG_MISSING_ONE_OF_ELEMENTS, 32869, u"Im Element %s fehlt eines der Elemente \"%s\"."},
    {82, GAEB_MSG_ELEMENT_ONLY_ONCE, 32870, u"Das Element \"%s\" darf nur einmal im Element \"%s\" vorhanden sein."},
    {83, GAEB_MSG_CONVERTER_NOT_LOADED, 32871, u"Der Konverter konnte nicht geladen werden."},
};

// The current wording of the catalogue numbers whose built-in copy is older.
struct NewerWording {
  // Matched against the number of a catalogue entry, which is neither its string id nor its table
  // index. A number that the catalogue lacks would match nothing and have no effect.
  int number;
  // Goes only into the string resource; the catalogue entry keeps its own text as the fallback.
  const char16_t* text;
};
// A row here changes what GAEB_MessageStringResources() hands out and leaves
// GAEB_MessageCatalogue() as it is. To change both wordings of a message, edit its catalogue entry
// as well.
constexpr NewerWording kNewerWordings[] = {
    {53, u"Das Attribut \"%s\" ist nicht definiert im GAEB DA XML %s unter \"%s\"."},
    {54, u"Das Element \"%s\" ist nicht definiert im GAEB DA XML %s unter \"%s\"."},
    {57, u"XML Fehler: \"</%s>\" erwartet, aber \"<%s>\" gefunden. Siehe %s."},
    {61, u"%s. Der Wert '%s' ist nicht definiert in GAEB DA XML %s."},
};

// Message-table entries that are not taken from the catalogue: the GAEB 90 reader and writer
// and the STLB-Bau text handling.
constexpr GAEB_BuiltInMessage kBuiltIn[] = {
    {GAEB_MSG_NONE, u""},
    {GAEB_MSG_G90_RECORD_NUMBER_WRONG, u"Satznummer stimmt nicht. Zeile %s, es wird mit der Nummer %s weitergezählt."},
    {GAEB_MSG_G90_RECORD_WRONG, u"Satz stimmt nicht. Zeile %s."},
    {GAEB_MSG_G90_RECORD_LENGTH_WRONG, u"Satzlänge falsch. Zeile %s."},
    {GAEB_MSG_G90_NUL_CHARACTER, u"Das Zeichen ASCII(0) wurde im Datensatz gefunden. Zeile %s."},
    {GAEB_MSG_G90_RECORD_00_MISSING, u"Satznummer 00 wurde nicht gefunden."},
    {GAEB_MSG_G90_RECORD_00_NOT_IN_100_LINES, u"Satznummer 00 wurde auch nach 100 Zeilen nicht gefunden."},
    {GAEB_MSG_PROCESSING_ABORTED, u"Die Verarbeitung wird abgebrochen."},
    {GAEB_MSG_G90_UNDEFINED_RECORD_KIND, u"Satzart %s ist nicht definiert. Zeile %s."},  // record kind, line
    {GAEB_MSG_G90_NO_MORE_FOR_RECORD_KIND, u"Weitere Meldungen dieser ZA %s erfolgen nicht."},
    {GAEB_MSG_G90_UNIT_PRICE_PARTS_NOT_TAKEN, u"ZA %s (Einheitspreisanteile einer Position) nicht übernommen in Zeile %s."},
    {GAEB_MSG_G90_ESTIMATE_DATA_NOT_TAKEN, u"ZA %s (Veranschlagte Daten zur Position) nicht übernommen in Zeile %s."},
    {GAEB_MSG_G90_ITEM_BID_DATA_NOT_TAKEN, u"ZA %s (Angebotsdaten zur Position) nicht übernommen in Zeile %s."},
    {GAEB_MSG_G90_GROUP_BID_DATA_NOT_TAKEN, u"ZA %s (Angebotsdaten zur Gruppe) nicht übernommen in Zeile %s."},
    {GAEB_MSG_G90_RECORD_KIND_NOT_TAKEN, u"ZA %s nicht übernommen in Zeile %s."},
    {GAEB_MSG_G90_RECORD_NOT_TAKEN, u"ZA %s nicht übernommen in Zeile %s."},
    {GAEB_MSG_G90_PHASE_PARTLY_SUPPORTED, u"Die GAEB90 Datenaustauschphase %s wird nicht vollständig unterstützt."},
    {GAEB_MSG_G90_FILTER_FOR_D83, u"Der Importfilter ist für D83 ausgelegt."},
    {GAEB_MSG_G90_TRYING_AS_D83, u"Es wird nun versucht die Datei als D83 zu lesen."},
    {GAEB_MSG_G90_UNKNOWN_PHASE, u"Zeile %s, 00 Datenaustauschphase unbekannt."},
    {GAEB_MSG_G90_UNSUPPORTED_YEAR, u"Zeile %s, 00 Ausgabejahr %s wird nicht unterstützt."},
    {GAEB_MSG_G90_CANNOT_OPEN_FILE, u"Die Datei %s kann nicht geöffnet werden."},
    {GAEB_MSG_FILE_NOT_READ_COMPLETELY, u"Die Datei %s konnte nicht vollständig gelesen werden."},
    {GAEB_MSG_NO_GAEB_STRUCTURE, u"Es ist keine GAEB Struktur vorhanden."},
    {GAEB_MSG_G90_DA84_NEEDS_STRUCTURE, u"Zum eindeutigen Einlesen der DA84 wird eine Struktur benötigt."},
    {GAEB_MSG_G90_LEVEL_BECOMES_LOT, u"Es ist berits eine LVStufe vorhanden. Diese wird zu Los."},
    {GAEB_MSG_G90_LOT_NUMBER_MISMATCH, u"Die Losnummer (%s) stimmt nicht mit dem Los (%s) überein."},
    {GAEB_MSG_G90_EMPTY_LINE, u"Es wurde eine leere Zeile in Zeile %s gefunden."},
    {GAEB_MSG_G90_BOQ_RECORD_BEFORE_OPENING, u"LV-Satz vor LV-Eröffnungssatzart in Zeile %s."},
    {GAEB_MSG_G90_EMPTY_CONTRACT_TEXTS, u"Vetragliche Texte ohne Inhalt in Zeile %s."},
    {GAEB_MSG_G90_EMPTY_LOT_NUMBER, u"Zeile %s, leere Losnummer gefunden. Losnummer wird durch Losnummer 01 ersetzt."},
    {GAEB_MSG_G90_BASE_GROUP_WITHOUT_ASSIGNMENT, u"Zeile %s, zu der Grundgruppe (%s) ist keine Zuordnungszahl vorhanden."},
    {GAEB_MSG_G90_ALTERNATIVE_GROUP_WITHOUT_ASSIGNMENT, u"Zeile %s, zu der Alternativgruppe (%s) ist keine Zuordnungszahl vorhanden."},
    {GAEB_MSG_G90_GROUP_KIND_WRONG, u"Zeile %s, Gruppe(OZ=%s) LVGRART stimmt nicht."},
    {GAEB_MSG_G90_BASE_ITEM_WITHOUT_ASSIGNMENT, u"Zeile %s, zu der Grundposition (%s) ist keine Zuordnungszahl vorhanden."},
    {GAEB_MSG_G90_ALTERNATIVE_ITEM_WITHOUT_ASSIGNMENT, u"Zeile %s, zu der Alternativposition (%s) ist keine Zuordnungszahl vorhanden."},
    {GAEB_MSG_G90_ITEM_KIND1_WRONG, u"Zeile %s, Position(OZ=%s) POSART1 stimmt nicht."},
    {GAEB_MSG_G90_ITEM_KIND2_INVALID, u"Zeile %s, POSART2 hat den ungültigen Wert (%s) in der Position (%s)."},
    {GAEB_MSG_G90_BASE_MARKUP_WITHOUT_ASSIGNMENT, u"Zeile %s, zu der Grundzuschlagsposition (%s) ist keine Zuordnungszahl vorhanden."},
    {GAEB_MSG_G90_ALTERNATIVE_MARKUP_WITHOUT_ASSIGNMENT, u"Zeile %s, zu der Alternativzuschlagsposition (%s) ist keine Zuordnungszahl vorhanden."},
    {GAEB_MSG_G90_MARKUP_KIND1_WRONG, u"Zeile %s, Zuschlagsposition(OZ=%s) POSART1 stimmt nicht."},
    {GAEB_MSG_G90_MARKUP_KIND2_INVALID, u"Zeile %s, POSART2 hat den ungültigen Wert (%s) in der Zuschlagsposition (%s)."},
    {GAEB_MSG_G90_ITEM_INVALID, u"Zeile %s, Position nicht korrekt."},
    {GAEB_MSG_G90_MARKUP_INVALID, u"Zeile %s, Zuschlagsposition nicht korrekt."},
    {GAEB_MSG_G90_OZ_NOT_IN_D83, u"Zeile %s, OZ (%s) in D83 nicht gefunden."},
    {GAEB_MSG_G90_OZ_NOT_FOUND, u"Zeile %s, OZ (%s) nicht gefunden."},
    {GAEB_MSG_G90_CLOSING_RECORD_MISSING, u"Satzart 99 Abschluss fehlt."},
    {GAEB_MSG_G90_TOO_MANY_LEVELS, u"In GAEB90 können maximal 4 LVStufen übergeben werden. (Ist=%s)"},
    {GAEB_MSG_G90_UNIT_PRICE_PART_COUNT_MISSING, u"Zeile %s, die Anzahl der Einheitspreisanteile in ZA06 ist nicht angegeben."},
    {GAEB_MSG_G90_EMPTY_OZ_IN_GROUP, u"Zeile %s, in dem Bereich ist eine leere OZ vorhanden."},
    {GAEB_MSG_G90_MARKUP_CANNOT_LEAD, u"Zeile %s, die Zuschlagsposition (%s) kann keine Leitbeschreibung sein."},
    {GAEB_MSG_G90_SUB_DESCRIPTION_ASSIGNED, u"Zeile %s, die Unterbeschreibung (%s) wird der Position (%s) zugeordnet."},
    {GAEB_MSG_G90_SHORT_TEXT_TO_EXECUTION_DESCRIPTION, u"Zeile %s, ZA25 (Kurztext) wird der Ausführungsbeschreibung %s zugeordnet (ZA42 vergessen?)."},
    {GAEB_MSG_G90_LONG_TEXT_TO_EXECUTION_DESCRIPTION, u"Zeile %s, ZA26 (Langtext) wird der Ausführungsbeschreibung %s zugeordnet (ZA42 vergessen?)."},
    {GAEB_MSG_G90_UNIT_PRICE_BREAKDOWN_MISSING, u"Zeile %s, Die Aufgliederung der Einheitspreise ist in der Position (%s) nicht eingetragen."},
    {GAEB_MSG_G90_GROUP_CLOSED_WRONGLY, u"Zeile %s, Bereich mit OZ (%s) falsch geschlossen."},
    {GAEB_MSG_G90_STLB_CATALOGUE_NAME_MISSING, u"Zeile %s, STLB-Bau Katalogname fehlt."},
    {GAEB_MSG_G90_SKIPPED_GROUP_LEVEL, u"Zeile %s, ausgelassene Gruppenstufe so nicht zulässig (OZ=\"%s\")."},
    {GAEB_MSG_FILE_NOT_WRITTEN_COMPLETELY, u"Die Datei %s konnte nicht vollständig geschrieben werden."},
    {GAEB_MSG_G90_LOT_NOT_FIRST_BKDN, u"Der LV Gliederungstyp \"Los\" ist nicht der erste Gliederungstyp."},
    {GAEB_MSG_G90_ITEM_BKDN_REPEATED, u"Der LV Gliederungstyp \"Position\" kann nur einmal vorhanden sein. (Ist=%s)"},
    {GAEB_MSG_G90_INDEX_BKDN_REPEATED, u"Der LV Gliederungstyp \"Index\" kann nur einmal vorhanden sein. (Ist=%s)"},
    {GAEB_MSG_G90_UNKNOWN_BKDN_TYPE, u"Der LV Gliederungstyp \"%s\" ist unbekannt."},
    {GAEB_MSG_G90_OZ_TOO_LONG, u"In GAEB90 kann eine OZ nur 9 Zeichen lang sein (Ist=%s)."},
    {GAEB_MSG_G90_TOO_MANY_UNIT_PRICE_PARTS, u"In GAEB90 können maximal 4 Einheitspreisanteile übergeben werden. (Ist=%s)"},
    {GAEB_MSG_PARTIAL_EXPORT_ITEM_REFERENCE, u"Teilexport: Die BezugsOZ \"%s\" in der Position \"%s\" kann nicht ordnungsgemäß verarbeitet werden."},
    {GAEB_MSG_PARTIAL_EXPORT_MARKUP_REFERENCE, u"Teilexport: Die BezugsOZ \"%s\" in der Zuschlagsposition \"%s\" kann nicht ordnungsgemäß verarbeitet werden."},
    {GAEB_MSG_EXPORT_RESTRICTION_FAILED, u"Die Exportbeschränkung konnte nicht durchgeführt werden."},
    {GAEB_MSG_G90_PHASE_NOT_SUPPORTED, u"GAEB90: Datenaustauschphase DA%s wird nicht unterstützt."},
    {GAEB_MSG_G90_TEXT_COMPLEMENT_INVALID, u"GAEB90: Die Textergänzung in \"%s\" ist nicht korrekt."},
    {GAEB_MSG_G90_MISPLACED_LINE_BREAK, u"GAEB90: Satz mit CR LF an falscher Stelle. Zeile %s."},
    {GAEB_MSG_G90_AWARD_MISSING, u"GAEB90: Das Objekt Vergabe fehlt."},
    {GAEB_MSG_G90_PROCESSING_ABORTED, u"GAEB90: Die Verarbeitung wird abgebrochen."},
    {GAEB_MSG_G90_FREE_QUANTITY_WITHOUT_FLAG, u"Zeile %s, die freie Menge ist gesetzt obwohl das Kennzeichen fehlt."},
    {GAEB_MSG_G90_AS_BEFORE_INVALID, u"Zeile %s, WIEVOR hat den ungültigen Wert (%s) in der Position (%s)."},
    {GAEB_MSG_G90_REFERENCE_DESCRIPTION_IGNORED, u"GAEB90: In der Position %s ist BezugBeschr gesetzt und gleichzeitig existiert eine BezugAusfNr. BezugBeschr wird ignoriert."},
    {GAEB_MSG_STLB_UNKNOWN_WORD, u"Unbekanntes Wort '%s' in STLBBau gefunden. %s "},
    {GAEB_MSG_G90_PHASE82_WITHOUT_LOTS, u"GAEB90: Die Datenphase 82 kann keine Los Stufen übertragen. Es wird versucht eine LVStufe abzubilden."},
};

// Counted from the initialiser, so the resource array and the range checks of the lookups follow
// when an entry is added.
constexpr std::size_t kCatalogueSize = std::size(kCatalogue);

// Checks that the numbers run 1, 2, 3 and so on with no gap, repeat or swap, because the lookups
// take number - 1 as the position instead of searching.
constexpr bool CatalogueIsOrderedByNumber() {
  for (std::size_t i = 0; i < kCatalogueSize; ++i) {
    // Position 0 must hold number 1. If entry 40 were deleted, position 39 would hold 41 where 40
    // is expected, and the check would fail there.
    if (kCatalogue[i].number != static_cast<int>(i) + 1) return false;
  }
  return true;
}
// The count is written out on purpose: adding an entry at the end keeps the order intact but still
// fails here until 83 is raised, and dropping the last one is noticed in the same way. Numbers of
// existing messages must not shift, since callers pass them to the lookups.
static_assert(kCatalogueSize == 83 && CatalogueIsOrderedByNumber(),
              "lookups index the catalogue by number - 1");

// Builds one resource per catalogue entry, in catalogue order, and swaps in the newer wording
// where there is one. Position and string id are unrelated: number 21 has id 32854 and number 22
// has id 25020, so an id has to be read from the entry and cannot be calculated from the number.
constexpr std::array<platform::StringResource, kCatalogueSize> MakeStringResources() {
  std::array<platform::StringResource, kCatalogueSize> resources{};
  for (std::size_t i = 0; i < kCatalogueSize; ++i) {
    // Start with the catalogue's text, which stays in place for the entries that have no newer
    // wording.
    resources[i] = {kCatalogue[i].stringId, kCatalogue[i].text};
    for (const NewerWording& newer : kNewerWordings) {
      // The loop runs on after a match, so if a number were listed twice the later row would win.
      // For number 61 the resource with id 25060 ends up with "ist nicht definiert", while the
      // catalogue still says "ist nicht erlaubt".
      if (newer.number == kCatalogue[i].number) resources[i].text = newer.text;
    }
  }
  return resources;
}
// Held as a constant with static storage because GAEB_MessageStringResources() returns a view of
// it, which would dangle if the array were built inside that call.
constexpr std::array<platform::StringResource, kCatalogueSize> kStringResources =
    MakeStringResources();

// What the message table holds at each index: a catalogue number, or a built-in text.
struct TableSlot {
  // 0 means that no catalogue entry claims the index; real numbers start at 1, so the two cannot
  // be confused.
  int number = 0;
  // Null when the text comes from the catalogue. Otherwise it points to a string literal, which
  // lives as long as the program and must not be freed.
  const char16_t* builtIn = nullptr;
  int sources = 0;  // how many entries claim the index; exactly one is right
};

// Inverts both source tables, which are listed by entry, into one array addressed by message
// index. The work is done once by the compiler, so a lookup at run time is a single array access.
constexpr std::array<TableSlot, GAEB_MESSAGE_TABLE_SIZE> MakeTableSlots() {
  // Each slot starts with no number, no text and a source count of 0, so an index that neither
  // loop reaches can be recognised afterwards.
  std::array<TableSlot, GAEB_MESSAGE_TABLE_SIZE> slots{};
  for (const GAEB_MessageCatalogueEntry& entry : kCatalogue) {
    // Catalogue entries 18, 19 and 20 have table index -1: they can be reached by number but have
    // no place in the message table. Without this test they would be written in front of the
    // array.
    if (entry.tableIndex < 0 || entry.tableIndex >= GAEB_MESSAGE_TABLE_SIZE) continue;
    // Only the number is kept, not the text, because the text to show is not known until the
    // string lookup runs. Storing the catalogue's text here would bypass the string resources.
    slots[entry.tableIndex].number = entry.number;
    // Counting instead of just overwriting makes a clash visible: a second entry with the same
    // index replaces the number, but the count of 2 remains as evidence.
    ++slots[entry.tableIndex].sources;
  }
  for (const GAEB_BuiltInMessage& entry : kBuiltIn) {
    // An entry whose index lies outside the table is passed over and not counted, so
    // GAEB_MessageTableText() cannot reach its text. A new index at the end therefore needs a
    // larger GAEB_MESSAGE_TABLE_SIZE too.
    if (entry.index < 0 || entry.index >= GAEB_MESSAGE_TABLE_SIZE) continue;
    slots[entry.index].builtIn = entry.text;
    // The same counter as for the catalogue, so an index claimed once by each table also reaches 2
    // and is caught.
    ++slots[entry.index].sources;
  }
  return slots;
}
constexpr std::array<TableSlot, GAEB_MESSAGE_TABLE_SIZE> kTableSlots = MakeTableSlots();

// Looks at the finished slots rather than at the source tables, so one pass covers clashes within
// a table, clashes between the two tables, and gaps.
constexpr bool EveryIndexHasOneSource() {
  for (const TableSlot& slot : kTableSlots) {
    // 0 is an index without a text, 2 or more is an index claimed several times; both are
    // rejected.
    if (slot.sources != 1) return false;
  }
  return true;
}
// When the table grows, a text for each new index has to be added to one of the two source tables
// in the same change, or the build stops here. When a message moves from one table to the other,
// its old row has to go.
static_assert(EveryIndexHasOneSource(), "each message-table index needs exactly one text");

}  // namespace

// A view of the static array, valid for the whole run of the program. It shows the catalogue's own
// wordings, including the four older ones.
std::span<const GAEB_MessageCatalogueEntry> GAEB_MessageCatalogue() { return kCatalogue; }

// Covers only the texts kept outside the catalogue, so on its own it is not the complete message
// table.
std::span<const GAEB_BuiltInMessage> GAEB_BuiltInMessages() { return kBuiltIn; }

// The entries stand in the same order as the catalogue, so position i belongs to number i + 1, and
// the newer wordings are already in place.
std::span<const platform::StringResource> GAEB_MessageStringResources() {
  return kStringResources;
}

// Both sources are static tables, so the answer needs no shared buffer.
const char16_t* GAEB_LoadMessageString(unsigned id, const char16_t* fallback) {
  // A null fallback is exchanged for an empty text, so the platform call is always given a valid
  // pointer.
  return platform::LoadString(id, fallback ? fallback : u"");
}

// Looks a text up by catalogue number, not by table index; the two count differently and both are
// plain int, so the compiler does not notice a mix-up. This is also the way to the texts of
// numbers 18 to 20, which the message table does not hold.
const char16_t* GAEB_GetMessageText(int number) {
  // Valid numbers are 1 to 83; 0, negative values and 84 upwards give an empty text, never null.
  // The test must come before the array access. The cast keeps the comparison signed, as
  // kCatalogueSize is unsigned.
  if (number < 1 || number > static_cast<int>(kCatalogueSize)) return u"";
  const GAEB_MessageCatalogueEntry& entry = kCatalogue[number - 1];
  // The catalogue's text goes along as the fallback. Number 1, for example, reads position 0 and
  // asks for id 25000 with "Die Zeile ist zur kurz." in reserve.
  return GAEB_LoadMessageString(entry.stringId, entry.text);
}

// Looks a text up by message index and chooses the source from the slot. For
// GAEB_MSG_LINE_TOO_SHORT the slot has number 1 and no built-in text, so the call goes on to
// GAEB_GetMessageText(1); for GAEB_MSG_G90_RECORD_WRONG the slot holds the text itself.
const char16_t* GAEB_MessageTableText(int index) {
  // An index outside the table is treated as index 0 and gets that slot's text, so the array
  // access below stays within bounds and the caller sees no error.
  if (index < 0 || index >= GAEB_MESSAGE_TABLE_SIZE) index = 0;
  const TableSlot& slot = kTableSlots[index];
  // The test is for a null pointer, not for the length of the text. Built-in texts are returned
  // directly and do not pass through the string lookup, so a string resource cannot replace them.
  return slot.builtIn ? slot.builtIn : GAEB_GetMessageText(slot.number);
}

// Leads from a catalogue number to the message index, for callers that hold a number but need an
// index.
int GAEB_MessageIndexOfNumber(int number) {
  // -1 has two meanings for the caller: the number is outside 1 to 83, or the entry exists but has
  // no index, as with 18 to 20. Test for it before going on, because GAEB_MessageTableText(-1)
  // returns the text of index 0 and not that of the number asked for.
  if (number < 1 || number > static_cast<int>(kCatalogueSize)) return -1;
  return kCatalogue[number - 1].tableIndex;
}
