// The print lists of the installation and the options of a print. The folder "DruckVorlagen"
// beside the program holds the print-list file "Drucklisten.tdl": one entry per print list with
// its "Name" and the "File" of its options file, whose element "Options" gives the print flags,
// the heading and the names of the three report layouts. The print query stores the chosen
// options as product settings of the document, where the bid printing reads them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

class GXML_GAEB;

// Both files are a few kilobytes; a larger one is not read, so that a damaged installation cannot
// take the memory. More print lists than anyone could choose from are left out.
inline constexpr std::size_t PRINT_LIST_MAX_FILE = 1u << 20;
inline constexpr int PRINT_LIST_MAX_ENTRIES = 1000;

// The options as the print query holds them: flags are 0 or 1.
struct PrintOptions {
  int longText = 0;
  int shortText = 0;
  int prices = 0;
  int signLine = 0;
  int items = 0;
  int overview = 0;
  int pageBreak = 0;
  int shortOZ = 0;
  int projectPage = 0;
  int tableOfContent = 0;
  int leaderTrailer = 1;
  std::u16string title;
  std::u16string rmaTop;
  std::u16string rma;
  std::u16string rly;
};

// One option: its element in an options file and its product-setting key; a flag or a text.
struct PrintOptionField {
  const char16_t* element;
  const char16_t* key;
  int PrintOptions::*flag;
  std::u16string PrintOptions::*text;
  bool onWhenMissing;  // a missing or empty flag element switches the flag on
};

// Every option, in the order the print query stores them.
std::span<const PrintOptionField> PrintOptionFields();

// Stores every option as a product setting of the document: flags as "0" or "1", texts as they
// stand.
void StorePrintOptions(const PrintOptions& options);

// "<program folder>/DruckVorlagen/" (with the closing slash); a folder set for tests instead.
std::u16string PrintTemplatesFolder();
// Replaces the program's folder (tests); an empty text restores it.
void SetPrintTemplatesFolder(const std::u16string& folder);
// The print-list file in the templates folder.
std::u16string PrintListFilePath();

struct PrintListEntry {
  std::u16string name;
  std::u16string file;  // relative to the templates folder
};

// How reading one of the two files went: a file that is there but cannot be taken (unreadable,
// too large, not XML, an options file without "Options") is broken.
enum class PrintFileStatus { Read, Missing, Broken };

// Reads the print-list file into the tree, emptied first. A file not read leaves no entry in the
// tree and the reason in `message` (when given), with line and column where the reader knows
// them; the reader's records stay on the tree.
PrintFileStatus ReadPrintListFile(GXML_GAEB& tree, const std::u16string& path,
                                  std::u16string* message = nullptr);
// The entries of a read print-list file in file order: every element child of the document
// element, at most PRINT_LIST_MAX_ENTRIES.
std::vector<PrintListEntry> PrintListEntries(GXML_GAEB& tree);

// The options file of an entry: the templates folder joined with the entry's "File" (a '\\' of a
// file made on Windows read as '/'). Empty for a name that would leave the folder ("..", a
// leading '/') or that is empty.
std::u16string PrintOptionsPath(const std::u16string& folder, const std::u16string& file);

// Reads an options file; when it has "Options", sets every option but the filter from it.
// Otherwise the options stay as they were, and `message` gets the reason.
PrintFileStatus ReadPrintOptionsFile(const std::u16string& path, PrintOptions& options,
                                     std::u16string* message = nullptr);

// Write the two files for the installation (through a temporary file and a rename); false when
// writing failed, the earlier file then stays.
bool WritePrintListFile(const std::u16string& path, const std::vector<PrintListEntry>& entries);
bool WritePrintOptionsFile(const std::u16string& path, const PrintOptions& options);
