// Bid export: the phase-84 bid (X84, P84 standard and for Ostrel 8.1, D84), the phase-85
// alternative bid (X85, P85, D85) written from a prepared copy of the model, and the GAEB DA XML
// export of any exchange phase. The checks before export decide whether a bid is written; the
// online submission follows a successfully written bid.
#pragma once

#include <string>

class CAngebotsAbgabeApp;
class CoreUserInterface;
class GXML_GAEB;
class GXML_Object;

// GAEBInfo's ProgName in every written bid: the program name and its build date.
inline constexpr char16_t kProgramStamp[] = u"Tendiro 3.17 20100823";

// Filter entries of the phase-84 file dialog (one-based), which are also the output formats.
enum Bid84Format { kBid84Xml = 1, kBid84Ostrel81 = 2, kBid84Gaeb2000 = 3, kBid84Gaeb90 = 4 };
// Filter entries of the phase-85 file dialog.
enum Bid85Format { kBid85Xml = 1, kBid85Gaeb2000 = 2, kBid85Gaeb90 = 3 };

// Writes the model as a bid of phase 84 in that format, stamped with DP 84 and the program;
// GAEB DA XML files are signed afterwards when `sign` is set. False after a write error, which
// was shown (message 21551).
bool WriteBidFile(GXML_GAEB& root, const std::u16string& path, int format, CoreUserInterface& ui, bool sign);
// For tests: whether a batch export's P84 is written while it is made (on unless switched off),
// and how many were.
void StreamBatchBids(bool on);
int StreamedBatchBids();

// Writes the prepared alternative bid in that format; false after a write error (shown).
bool WriteAlternativeBidFile(GXML_GAEB& copy, const std::u16string& path, int format, CoreUserInterface& ui,
                             bool sign);

// The copy becomes a deep copy of the model with DP 85 and the bidder's changes marked.
void PrepareAlternativeBid(GXML_GAEB& root, GXML_GAEB& copy);
// Marks categories and items below the node: missing states become "Identical", items not
// offered ("N/A") lose their prices, categories not offered pass "N/A" on to all they hold.
void MarkAlternativeBidStatus(GXML_Object* node);
// Every item and direct sub-category of the body becomes "N/A".
void MarkCategoryNotOffered(GXML_Object* body);

// The alternative-bid command (32831): checks the prepared copy, asks for file and format,
// writes and offers the online submission. The model itself is not changed.
void ExportAlternativeBid(CAngebotsAbgabeApp& app, const std::u16string& documentPath);
// The GAEB DA XML export of any phase (32810): DP becomes the chosen phase for the file and
// "81" afterwards.
void ExportGaebXml(CAngebotsAbgabeApp& app, const std::u16string& documentPath);
