// Import of tenders (exchange phase 83) into the application's model: GAEB 90, GAEB 2000 and
// GAEB DA XML files and the Ostrel export, with the recalculation of prices the tender already
// carries, the bidder's address and the alternative-bid permission. CAngebotsAbgabeApp::
// ImportTender and the document's import commands are built on these.
#pragma once

#include <string>

#include "gaeb/model/GAEB_String.h"

class CAngebotsAbgabeApp;
class GAEB_GAEB;
class GAEB_Progress;
struct GAEB_ReadStop;
class GXML_Object;
class GXML_GAEB;

// The permission for alternative bids from PrjInfo's AlterBidPerm, else from the AwardInfo's
// "orvo:AlterBidPerm" (or the misspelt "orvo:AlterBidPermm" older versions wrote); then the
// document's own choice ("AlterBidPerm" setting) without asking.
void UpdateAlterBidPermission(GXML_GAEB* root);

// Items with a unit price and markup items with a markup below the element get their totals
// recalculated, each with a warning in the protocol.
void RecalcPricedItems(GXML_Object* subtree);
void RecalcPricedItemsOfModel(GXML_GAEB* root);

// Empty when the model reads the GAEB DA XML version the document declares; else the message that
// stops its import ("GAEB DA XML 3.3 wird nicht unterstützt; ..."). A document of another version
// would be read as foreign elements only and give an empty bid.
std::u16string UnsupportedXmlVersionMessage(GXML_GAEB* root);

// Reads a GAEB 90 or GAEB 2000 tender as the import does (the older versions' hook, the model
// check, the conversion into `root` with every message) and notes its format in the product
// settings. `read` tells whether the reader read the file; a read that stopped (root->readStop)
// converts nothing.
void ReadGaebFile(GXML_GAEB* root, const std::u16string& path, bool gaeb90, GAEB_Progress& progress, bool& read);

// The model check (level 1) of a model read from GAEB 90, whose records carry no postcode: the
// check does not miss the addresses' postcodes, and none is added to the model.
void CheckGaeb90Model(GAEB_GAEB& source);

// Why a file would not become a bill, found by reading it into a model of its own (the
// application's model is not touched): the reason its read stopped (cut short, not well-formed, a
// reader's limit) or an unsupported GAEB DA XML version, as the message to show. Empty when the
// file reads to its end. `format` is GAEB_DetectFileFormat's answer.
std::u16string ProbeTenderFile(const std::u16string& path, const char16_t* format);

// The message that refuses a file whose read stopped: the file, the reason, line and column.
std::u16string ReadStopMessage(const std::u16string& path, const GAEB_ReadStop& stop);
// The message that refuses a file the memory could not hold.
std::u16string OutOfMemoryMessage(const std::u16string& path);
// Shows a refusal of the file (ProbeTenderFile's or ReadStopMessage's text) as an error.
void ReportRefusedFile(CAngebotsAbgabeApp& app, const std::u16string& message);

// The format of a tender file as its first lines tell it (GAEB_DetectFileFormat); where they tell
// nothing (an empty file, lines longer than a record), the extension's: ".d8x" GAEB 90, ".p8x"
// GAEB 2000, so that such a file gets its own format's messages rather than XML ones.
const char16_t* TenderFormatOf(const std::u16string& path);
