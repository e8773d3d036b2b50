/*
 * Holds the program's German texts in one table and finds them by number. The table is checked for
 * ascending ids while compiling, because ResourceText finds an entry by binary search. The same
 * table can be handed to the platform as a string table; a look-up then asks the platform for the
 * text and gives it the table's own entry as the fallback. The table is constant, so the functions
 * here keep no state of their own that changes.
 */
#include "app/core/ResourceTexts.h"

#include <algorithm>
#include <iterator>

namespace {

// Ids must rise from entry to entry, gaps are allowed, and a new text goes in at its sorted place.
// Placeholders are part of the contract with the code that fills them: 21561 takes the line first
// and the column second, so a reworded text must keep their number and order. In the file filters
// '|' parts label and pattern, and "||" ends the list. Equal texts under different ids, such as
// 21794 and 21799, are separate entries, and changing one leaves the other as it is.
constexpr platform::StringResource kTexts[] = {
    {21449, u"1 Vorbelegung Mehrwertsteuer prüfen  ( 1=an, 0=aus )"},
    {21525, u"unbekannt"},
    {21526, u"Lesen der Datei"},
    {21527, u"Die Datei \"%s\" ist keine Tendiro_L-Datei.\n\nBitte importieren sie eine GAEB Datei.\n"},
    {21528, u"Schreiben der Datei"},
    {21529, u"Die Datei \"%s\" konnte nicht gespeichert werden.\nBitte entfernen sie den Schreibschutz.\n"},
    {21531, u"Warnung"},
    {21533, u"Die Datei enthält keine Vergabe Informationen. Der Import wird abgebrochen."},
    {21534, u"Fehler"},
    {21535, u"Unbenannt"},
    {21536,
     u"GAEB Angebotsaufforderung (*.x83;*.p83;*.d83;*.OstrelLV)|*.x83;*.p83;*.d83;*.OstrelLV|GAEB DA XML "
     u"Angebotsaufforderung (*.x83)|*.x83|GAEB2000 Angebotsaufforderung (*.p83)|*.p83|GAEB90 "
     u"Angebotsaufforderung (*.d83)|*.d83|OSTREL Angebotsaufforderung (*.OstrelLV)|*.OstrelLV|Alle Dateien (*.*)|*.*||"},
    {21537, u"Import Angebotsaufforderung GAEB D83/P83/X83"},
    {21538, u"In der Position OZ=\"%s\" fehlt der EP.\r\n"},
    {21539, u"In der Zuschlagsposition OZ=\"%s\" fehlt der Zuschlag.\r\n"},
    {21540, u"Es ist keine Vergabe vorhanden.\r\nVermutlich ist keine D83 Importiert worden.\r\n"},
    {21541, u"Die Währungsangabe in den Vergabeinformationen fehlt.\r\n"},
    {21542, u"Vergabeinformationen fehlen.\r\n"},
    {21543, u"Autragnehmer 'Name1' fehlt.\r\n"},
    {21545, u"Auftragnehmerinformationen fehlen.\r\n"},
    {21546, u"Es ist keine LV vorhanden.\r\nVermutlich ist keine D83 Importiert worden.\r\n"},
    {21547, u"Prüfung Exportdatei DA84"},
    {21548,
     u"GAEB DA XML  Angebotsabgabe (*.x84)|*.x84|GAEB2000 Angebotsabgabe, Ostrel 8.1 (*.p84)|*.p84|"
     u"GAEB2000 Angebotsabgabe (*.p84)|*.p84|GAEB90 Angebotsabgabe (*.d84)|*.d84|Alle Dateien (*.*)|*.*||"},
    {21549, u"Export GAEB D84/P84/X84"},
    {21550, u"In der Unterbeschreibung OZ=\"%s\" Nr \"%d\" fehlt die Menge.\r\n"},
    {21551,
     u"Die Datei \"%s\" konnte nicht geschrieben werden.\n\n"
     u"Bitte entfernen sie den Schreibschutz und wiederholen sie den Export."},
    {21556, u"Leistungsverzeichnis"},
    {21557, u"GAEB 2000 Import"},
    {21558, u"Die eingelesene Datei enthält folgende Abweichungen von GAEB 2000 V 1.2:"},
    {21559, u"Importprotokoll der Datei %s "},
    {21560, u"am %d.%m.%Y um %H:%M"},
    {21561, u"Zeile %d, Spalte %d: "},
    {21562, u"GAEB 90 Import"},
    {21563, u"Die eingelesene Datei enthält folgende Abweichungen von GAEB 90:"},
    {21564, u"Allgemein"},
    {21566, u"Druckvorbereitung"},
    {21567, u"W"},
    {21568, u"G"},
    {21569, u"Entf"},
    {21570, u"L"},
    {21571, u"Z"},
    {21572, u"Bm"},
    {21573, u"Bo"},
    {21574, u"TB"},
    {21584, u"Die Eingabe ergibt keine gültige Zahl."},
    {21603, u"Bedarfsposition ohne GB"},
    {21604, u"Bedarfsposition mit GB"},
    {21606, u"freie Menge"},
    {21703, u"Stunden / Einh."},
    {21739, u"Minuten / Einh."},
    {21742, u"https://www.orvo.de/"},
    {21743, u"In der Position OZ=\"%s\" fehlt die Textergänzung.\r\n"},
    {21744, u"In der Zuschlagsposition OZ=\"%s\" fehlt die Textergänzung.\r\n"},
    {21745, u"In dem Hinweis fehlt die Textergänzung.\r\n"},
    {21746, u"In der Ausführungsbeschreibung Nr=\"%s\" fehlt die Textergänzung.\r\n"},
    {21747, u"In der Unterbeschreibung OZ=\"%s\" Nr \"%s\" fehlt die Textergänzung.\r\n"},
    {21751, u"Dieses LV wurde als GAEB 90 - Datei importiert."},
    {21753, u"Import GAEB XML"},
    {21754, u"Export GAEB XML"},
    {21755, u"GAEB XML (*.x8*)|*.x8*|Alle Dateien (*.*)|*.*||"},
    {21756,
     u"GAEB XML Leistungsbeschreibung (*.x81)|*.x81|GAEB XML Kostenansatz (*.x82)|*.x82|"
     u"GAEB XML Angebotsaufforderung (*.x83)|*.x83|GAEB XML Angebotsabgabe (*.x84)|*.x84|"
     u"GAEB XML Nebenangebot (*.x85)|*.x85|GAEB XML Auftragsvergabe (*.x86)|*.x86|"
     u"GAEB XML Nachtrag (*.x88)|*.x88|Alle Dateien (*.*)|*.*||"},
    {21757, u"GAEB DA XML Import"},
    {21758, u"Die eingelesene Datei enthält folgende Abweichungen von GAEB DA XML:"},
    {21761,
     u"GAEB DA XML Nebenangebot (*.x85)|*.x85|GAEB2000 Nebenangebot (*.p85)|*.p85|"
     u"GAEB90 Nebenangebot (*.d85)|*.d85|Alle Dateien (*.*)|*.*||"},
    {21762, u"Export GAEB D85"},
    {21763, u"Die OZ ist schon vorhanden."},
    {21764, u"Die Datei %s ist nicht vorhanden, wird aber zum Druck benötigt. (%s)."},
    {21765, u"DruckVorlagen"},
    {21766, u"Löschen"},
    {21769, u"Geändert"},
    {21772, u"Drucklisten"},
    {21773, u"Soll die Position gelöscht werden?"},
    {21774, u"Soll der Bereich gelöscht werden?"},
    {21775, u"Prüfung Exportdatei DA85"},
    {21776, u"Das Betriebssystem hat keinen Speicher mehr frei."},
    {21777, u"Die angegebene Datei konnte nicht gefunden werden."},
    {21778, u"Der angegebene Pfad konnte nicht gefunden werden."},
    {21779, u"Das Programm ist nicht gültig."},
    {21780, u"Der Zugriff zu der Datei wird verweigert."},
    {21781, u"Die Dateinamenzuweisung ist nicht gültig."},
    {21782, u"Die DDE Transaktion konnte nicht beendet werden, weil andere Prozesse das verhindern."},
    {21783, u"Die DDE Transaktion ging nicht."},
    {21784, u"Die DDE Transaktion konnte wegen einer Zeitüberschreitung nicht beendet werden."},
    {21785, u"Die angegebene DLL wurde nicht gefunden."},
    {21786, u"Es ist keine Zuweisung der Dateinamenserweiterung PDF vorhanden."},
    {21787, u"Eine Zugriffsverletzung ist aufgetreten."},
    {21788, u"Mehrwertsteuerangabe fehlt."},
    {21790, u"Kein Filter"},
    {21791, u"Nur EP-Anteile"},
    {21792, u"Nur Nachunternehmer"},
    {21793, u"Import OstrelLV"},
    {21794, u"Export X84"},
    {21795, u"Export X85"},
    {21796, u"OSTREL Angebotsaufforderung (*.OstrelLV)|*.xwq|Alle Dateien (*.*)|*.*||"},
    {21797, u"Import OstrelLV"},
    {21798, u"GAEB DA XML  Angebotsabgabe (*.x84)|*.x84|Alle Dateien (*.*)|*.*||"},
    {21799, u"Export X84"},
    {21800, u"GAEB DA XML Nebenangebot (*.x85)|*.x85|Alle Dateien (*.*)|*.*||"},
    {21801, u"Export X85"},
    {21802, u"In der Position OZ=\"%s\" ist \"%s\" im Element %s keine zulässige Zahl; so wird kein Angebot exportiert.\r\n"},
    {21804, u"Die OZ \"%s\" passt nicht zur OZ-Maske des LV; so wird kein Angebot exportiert.\r\n"},
    {21807, u"Keine weitere leere Textergänzung gefunden."},
    {21808, u"Keinen weiteren leeren Einheitspreis gefunden."},
    {21810, u"Ende des Protokolls."},
    {21811, u"%d Fehler.%s%d Warnungen.%s%d Hinweise.%s"},
    {21812, u"Eine genaue Beschreibung können Sie dem Ausdruck entnehmen."},
    {21813, u"Hinweis"},
    {21814, u"Logik"},
    {25040, u"In der Position OZ=\"%s\" fehlt der EP Anteil \"%s\".\r\n"},
    {25041, u"Die Position (%s) enthält einen EP. Der GB der Position wurde neu berechnet."},
    {25042, u"Die Zuschlagsposition (%s) enthält einen Zuschlag. Der GB der Position wurde neu berechnet."},
    {32837, u"Die Signierung ist wegen eines internen Fehlers fehlgeschlagen.\n"},
    {32838, u"Die Datei konnte nicht geladen werden.\n"},
    {32839, u"Die Datei konnte nicht geschrieben werden.\n"},
    {32840, u"Der Dateiname ist nicht gültig.\n"},
    {32841, u"Die Signatur konnte nicht zugewiesen werden.\n"},
    {32842, u"Die Zuweisung konnte nicht erzeugt werden.\n"},
    {32843, u"Das Zertifikat konnte nicht hinzugefügt werden.\n"},
    {32844, u"Der private Schlüssel konnte nicht hinzugefügt werden.\n"},
    {32845, u"Abbruch durch Benutzer.\n"},
    {32846, u"PIN zwei bleibt übrig.\n"},
    {32847, u"PIN eins bleibt übrig.\n"},
    {32848, u"Die PIN ist abgelaufen.\n"},
    {32849, u"Die Karte ist nicht aktiv.\n"},
    {32850, u"Es ist ein unbekannter Fehler aufgetreten.\n"},
    {40000, u"Nutzungsbedingungen für Orvo Tendiro_L"},
    {40001, u"Tendiro_L dient der Abgabe von Angeboten auf Ausschreibungen im GAEB Format. Die Software darf von jedem Bieter kostenlos genutzt werden."},
    {40002, u"Die Verantwortung für den Inhalt eines abgegebenen Angebots, insbesondere für Preise, Mengen und Texte, trägt allein der Bieter."},
    {40003, u"Vor der Abgabe ist das Angebot vom Bieter auf Vollständigkeit und Richtigkeit zu prüfen. Die Prüfungen des Programms ersetzen diese Prüfung nicht."},
    {40004, u"Die Software wird ohne Gewähr für eine bestimmte Eignung überlassen. Für Schäden, die aus der Nutzung entstehen, wird nur bei Vorsatz und grober Fahrlässigkeit gehaftet."},
    {40005, u"Die Software darf weder verändert noch zurückentwickelt werden. Die Weitergabe ist nur unverändert und vollständig gestattet."},
    {40006, u"Ausschreibungsdateien werden nur auf dem Rechner des Bieters verarbeitet; sie werden ohne ausdrückliche Aktion des Bieters nicht weitergegeben."},
    {40007, u"Marken und Namen Dritter gehören ihren jeweiligen Inhabern."},
    {40008, u"Es gilt das Recht der Bundesrepublik Deutschland."},
    {40009, u"Mit der Nutzung der Software erkennen Sie diese Bedingungen an."},
    {57344, u"Tendiro_L"},
    {57682, u"Einfügen"},
    {57683, u"Anfügen"},
    {57684, u"Unterelement"},
    {57686, u"Die OZ ist zu lang."},
    {57687, u"Die OZ ist nicht numerisch. "},
    {57688, u"(Auto)"},
    {57689, u"Der Index ist zu lang."},
};

// Comparing neighbours is enough, since ids that rise at each step rise over the whole table. The
// test with >= refuses a repeated id as well as a swapped pair: 21562 after 21563 fails, and so
// does a second 21563.
constexpr bool OrderedByIdOnce() {
  // Starts at 1 because each step looks back at the entry before it.
  for (std::size_t i = 1; i < std::size(kTexts); ++i)
    if (kTexts[i - 1].id >= kTexts[i].id) return false;
  return true;
}
// Stops the build when an entry is out of place. Without this check the binary search could pass
// over an existing text, and ResourceText would fall back to an empty one with no sign of an
// error.
static_assert(OrderedByIdOnce(), "the lookup searches the table by id");

}  // namespace

// The span points at the table itself and copies nothing. The table has static storage, so the
// span and the text pointers in it stay valid for the whole run, and the entries come in ascending
// order of id.
std::span<const platform::StringResource> ResourceTexts() { return kTexts; }

// Hands the whole table to the platform's string look-up. ResourceText does not rely on this call
// for its fallback, which it takes from the table directly.
void RegisterResourceTexts() { platform::AddStringTable(kTexts); }

// The text comes back with its placeholders still in it; filling them is up to the caller, as
// FirstError does with 21561 through FormatMessage. Texts without placeholders, such as 21534,
// "Fehler", can be shown as they are.
std::u16string ResourceText(unsigned id) {
  // Finds the first entry whose id is not below the wanted one, which need not be the wanted
  // entry: 21530 is not in the table, and the search stops at 21531. The comparison takes the
  // entry first and the key second, the order in which lower_bound calls it.
  const auto* entry = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                                       [](const platform::StringResource& e, unsigned key) { return e.id < key; });
  // Both tests are needed, and in this order. For 60000, above the last id 57689, the search
  // answers the end of the table, which must not be read; for 21530 it answers the entry 21531,
  // whose text would be the wrong one. In both cases the fallback is an empty text and not a null
  // pointer.
  const char16_t* fallback = entry != std::end(kTexts) && entry->id == id ? entry->text : u"";
  // The platform look-up has the last word; the table's entry is only what it is given to fall
  // back on.
  return platform::LoadString(id, fallback);
}
