/*
 * Keeps the menu bar, the accelerators and the tool bar as constant tables and answers two
 * questions about command numbers. The navigation keys send numbers of their own, so MenuTwin
 * first turns such a number into the menu's; IsTreeCommand asks through it, and
 * NeedsBillOfQuantities asks through IsTreeCommand. A key and its menu item therefore get the same
 * answer. Nothing here changes at run time.
 */
#include "app/ui/Commands.h"

#include <iterator>

namespace cmd {

namespace {

struct Twin {
  int key;
  int menu;
};
// Read in one direction only, from the key's number to the menu's. A navigation key added to the
// accelerators without a row here would pass through MenuTwin unchanged and fail IsTreeCommand.
constexpr Twin kTwins[] = {
    {KeyNextItem, NextItem},
    {KeyPreviousItem, PreviousItem},
    {KeyNextGroupLevel, NextGroupLevel},
    {KeyPreviousGroupLevel, PreviousGroupLevel},
    {KeyNextEmptyPrice, NextEmptyPrice},
    {KeyPreviousEmptyPrice, PreviousEmptyPrice},
    {KeyNextEmptyTextAddition, NextEmptyTextAddition},
    {KeyPreviousEmptyTextAddition, PreviousEmptyTextAddition},
};

// Holds menu numbers only, since ids are translated before the search. TextAddition has no row in
// kTwins because its accelerator already sends the menu's number.
constexpr int kTreeCommands[] = {TextAddition,       NextItem,           PreviousItem,
                                 NextGroupLevel,     PreviousGroupLevel, PreviousEmptyPrice,
                                 NextEmptyPrice,     PreviousEmptyTextAddition, NextEmptyTextAddition};

template <std::size_t N>
bool Contains(const int (&ids)[N], int id) {
  for (int i : ids)
    if (i == id) return true;
  return false;
}

}  // namespace

// Applying it twice changes nothing, because no menu number in kTwins is also a key number there.
int MenuTwin(int id) {
  for (const Twin& twin : kTwins)
    if (twin.key == id) return twin.menu;
  return id;
}

// F4 sends 32806, MenuTwin makes it 32793 (NextEmptyPrice), and that is in the list, so the answer
// is true.
bool IsTreeCommand(int id) { return Contains(kTreeCommands, MenuTwin(id)); }

// The commands in kOthers have no key numbers of their own, so the id is compared as it comes.
// FileNew, FileOpen and ImportTender are in neither list and give false.
bool NeedsBillOfQuantities(int id) {
  static constexpr int kOthers[] = {ExportBid, ExportAlternativeBid, Print, FileSave, FileSaveAs};
  return IsTreeCommand(id) || Contains(kOthers, id);
}

}  // namespace cmd

namespace {

// The order of the rows is the structure: each row of depth 1 needs its own -1 further down. "Gehe
// zu" opens inside "Bearbeiten", which is why two closing rows follow each other there. The key
// named after the tab is text only; the binding stands in kAccelerators, so both must change
// together.
constexpr MenuEntry kMenu[] = {
    {1, 0, u"&Datei"},
    {0, cmd::FileNew, u"&Neu\tStrg+N"},
    {0, cmd::FileOpen, u"Ö&ffnen Tendiro-Datei...\tStrg+O"},
    {0, cmd::FileSave, u"S&peichern\tStrg+S"},
    {0, cmd::FileSaveAs, u"Speichern &unter..."},
    {0, 0, u""},
    {0, cmd::ImportTender, u"Import Angebotsaufforderung D83/P83/X83/OstrelLV..."},
    {0, cmd::ExportBid, u"Export Angebotsabgabe D84/P84/X84..."},
    {0, cmd::ExportAlternativeBid, u"Export Nebenangebot D85/P85/X85..."},
    {0, 0, u""},
    {0, cmd::Print, u"&Drucken...\tStrg+P"},
    {0, 0, u""},
    {0, cmd::FileMru1, u"Letzte Datei"},
    {0, 0, u""},
    {0, cmd::AppExit, u"&Beenden"},
    {-1, 0, u""},
    {1, 0, u"&Bearbeiten"},
    {0, cmd::EditUndo, u"&Rückgängig\tStrg+Z"},
    {0, 0, u""},
    {0, cmd::EditCut, u"&Ausschneiden\tStrg+X"},
    {0, cmd::EditCopy, u"&Kopieren\tStrg+C"},
    {0, cmd::EditPaste, u"E&infügen\tStrg+V"},
    {0, 0, u""},
    {0, cmd::TextAddition, u"&Textergänzung\tStrg+Shift+B"},
    {1, 0, u"&Gehe zu"},
    {0, cmd::NextItem, u"&Nächste Position\tAlt+Pfeil unten"},
    {0, cmd::PreviousItem, u"&Vorherige Position\tAlt+Pfeil oben"},
    {0, 0, u""},
    {0, cmd::NextGroupLevel, u"Nächste Gruppenstufe\tAlt+Bild ab"},
    {0, cmd::PreviousGroupLevel, u"Vorherige Gruppenstufe\tAlt+Bild auf"},
    {0, 0, u""},
    {0, cmd::NextEmptyPrice, u"Nächster leerer EP\tF4"},
    {0, cmd::PreviousEmptyPrice, u"Vorheriger leerer EP\tShift+F4"},
    {0, 0, u""},
    {0, cmd::NextEmptyTextAddition, u"Nächste leere Textergänzung\tF6"},
    {0, cmd::PreviousEmptyTextAddition, u"Vorherige leere Textergänzung\tShift+F6"},
    {-1, 0, u""},
    {-1, 0, u""},
    {1, 0, u"&Ansicht"},
    {0, cmd::ViewToolBar, u"&Symbolleiste"},
    {0, cmd::ViewStatusBar, u"S&tatusleiste"},
    {0, cmd::Internet, u"Internet"},
    {0, 0, u""},
    {0, cmd::SingleView, u"&Einzelansicht\tStrg+E"},
    {0, cmd::TableView, u"Tabellen&ansicht\tStrg+T"},
    {-1, 0, u""},
    {1, 0, u"Optionen"},
    {0, cmd::InternetOptions, u"Internet"},
    {0, cmd::ToggleSignature, u"Export Datei mit Signatur"},
    {0, cmd::ToggleVatCheck, u"Mehrwertsteuer überprüfen", true},
    {-1, 0, u""},
    {1, 0, u"&?"},
    {0, cmd::HelpFinder, u"&Hilfethemen"},
    {0, cmd::Service, u"Service"},
    {0, 0, u""},
    {0, cmd::News, u"Neues in Tendiro"},
    {0, cmd::AppAbout, u"Inf&o über Tendiro_L..."},
    {-1, 0, u""},
};

// Two keys may lead to one command, as Ctrl+C and Ctrl+Insert do for EditCopy. The Alt, F4 and F6
// navigation keys send the Key... numbers, which a handler must pass through MenuTwin or treat
// like the menu's.
const Accelerator kAccelerators[] = {
    {Qt::ALT | Qt::Key_Down, cmd::KeyNextItem},
    {Qt::ALT | Qt::Key_PageDown, cmd::KeyNextGroupLevel},
    {Qt::ALT | Qt::Key_PageUp, cmd::KeyPreviousGroupLevel},
    {Qt::ALT | Qt::Key_Up, cmd::KeyPreviousItem},
    {Qt::CTRL | Qt::Key_E, cmd::SingleView},
    {Qt::CTRL | Qt::Key_T, cmd::TableView},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_B, cmd::TextAddition},
    {Qt::SHIFT | Qt::Key_F1, cmd::ContextHelp},
    {Qt::CTRL | Qt::Key_P, cmd::Print},
    {Qt::CTRL | Qt::Key_C, cmd::EditCopy},
    {Qt::CTRL | Qt::Key_Insert, cmd::EditCopy},
    {Qt::CTRL | Qt::Key_X, cmd::EditCut},
    {Qt::SHIFT | Qt::Key_Delete, cmd::EditCut},
    {Qt::CTRL | Qt::Key_V, cmd::EditPaste},
    {Qt::SHIFT | Qt::Key_Insert, cmd::EditPaste},
    {Qt::CTRL | Qt::Key_Z, cmd::EditUndo},
    {Qt::ALT | Qt::Key_Backspace, cmd::EditUndo},
    {Qt::CTRL | Qt::Key_N, cmd::FileNew},
    {Qt::CTRL | Qt::Key_O, cmd::FileOpen},
    {Qt::CTRL | Qt::Key_S, cmd::FileSave},
    {QKeyCombination(Qt::Key_F1), cmd::Help},
    {Qt::SHIFT | Qt::Key_F4, cmd::KeyPreviousEmptyPrice},
    {Qt::SHIFT | Qt::Key_F6, cmd::KeyPreviousEmptyTextAddition},
    {QKeyCombination(Qt::Key_F4), cmd::KeyNextEmptyPrice},
    {QKeyCombination(Qt::Key_F6), cmd::KeyNextEmptyTextAddition},
};

// A 0 can mark a separator because no command has that number.
constexpr int kToolBar[] = {cmd::FileNew,   cmd::FileOpen, cmd::FileSave,          0,
                            cmd::ImportTender, cmd::ExportBid, cmd::ExportAlternativeBid, 0,
                            cmd::Print,     0,             cmd::AppAbout};

}  // namespace

// The three spans point into static arrays and stay valid for the whole run; their lengths follow
// the arrays, so a new row needs no change here.
std::span<const MenuEntry> MainMenu() { return kMenu; }
std::span<const Accelerator> Accelerators() { return kAccelerators; }
std::span<const int> ToolBarButtons() { return kToolBar; }
