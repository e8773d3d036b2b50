// The command numbers of the main window and its resources: the menu bar, the accelerator table
// and the tool bar, each one table from which the frame builds its Qt objects.
#pragma once

#include <QKeySequence>
#include <span>

namespace cmd {
// Files.
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int FileSendMail = 57612;
inline constexpr int FileMru1 = 57616;  // the recent files take 57616 to 57619
inline constexpr int RecentFileCount = 4;
inline constexpr int AppExit = 57665;
inline constexpr int ImportTender = 32778;
inline constexpr int ExportBid = 32779;
inline constexpr int ExportAlternativeBid = 32831;
inline constexpr int ExportGaebXml = 32810;
inline constexpr int ImportGaebXml = 32811;
inline constexpr int Print = 32780;
// Editing and navigation.
inline constexpr int EditUndo = 57643;
inline constexpr int EditCut = 57635;
inline constexpr int EditCopy = 57634;
inline constexpr int EditPaste = 57637;
inline constexpr int TextAddition = 32784;
inline constexpr int NextItem = 32788;
inline constexpr int PreviousItem = 32789;
inline constexpr int NextGroupLevel = 32790;
inline constexpr int PreviousGroupLevel = 32791;
inline constexpr int PreviousEmptyPrice = 32792;
inline constexpr int NextEmptyPrice = 32793;
inline constexpr int PreviousEmptyTextAddition = 32851;
inline constexpr int NextEmptyTextAddition = 32852;
// The keys' own numbers, handled as the menu's commands.
inline constexpr int KeyPreviousItem = 32785;
inline constexpr int KeyNextItem = 32786;
inline constexpr int KeyNextGroupLevel = 32795;
inline constexpr int KeyPreviousGroupLevel = 32796;
inline constexpr int KeyNextEmptyPrice = 32806;
inline constexpr int KeyPreviousEmptyPrice = 32807;
inline constexpr int KeyNextEmptyTextAddition = 32858;
inline constexpr int KeyPreviousEmptyTextAddition = 32859;
// View and options.
inline constexpr int ViewToolBar = 59392;
inline constexpr int ViewStatusBar = 59393;
inline constexpr int Internet = 32774;
inline constexpr int InternetOptions = 32775;
inline constexpr int SingleView = 32804;
inline constexpr int TableView = 32805;
inline constexpr int ToggleSignature = 32836;
inline constexpr int ToggleVatCheck = 32875;
// Help.
inline constexpr int HelpFinder = 57667;
inline constexpr int Help = 57670;
inline constexpr int ContextHelp = 57669;
inline constexpr int DefaultHelp = 57671;
inline constexpr int Service = 32877;
inline constexpr int News = 32876;
inline constexpr int AppAbout = 57664;

// The menu command a key's own number stands for; the number itself for every other command.
int MenuTwin(int id);
// Whether a command needs a bill of quantities (an Award with a BoQ) to run.
bool NeedsBillOfQuantities(int id);
// Whether a command goes on to the tree of the bill of quantities.
bool IsTreeCommand(int id);
}  // namespace cmd

// One entry of the menu bar: a submenu opens with `text` and closes with an entry of depth -1;
// `id` 0 with an empty text is a separator. Texts are as stored, the key after a tab.
struct MenuEntry {
  int depth;  // 1 opens a submenu, 0 an item, -1 closes the submenu
  int id;
  const char16_t* text;
  bool checked = false;
};
std::span<const MenuEntry> MainMenu();

struct Accelerator {
  QKeyCombination key;
  int id;
};
std::span<const Accelerator> Accelerators();

// The tool bar's buttons in order; 0 is a separator.
std::span<const int> ToolBarButtons();
