// Import of tenders (exchange phase 83) into the application's model: GAEB 90, GAEB 2000 and
// GAEB DA XML files and the Ostrel export, with the recalculation of prices the tender already
// carries, the bidder's address and the alternative-bid permission. CAngebotsAbgabeApp::
// ImportTender and the document's import commands are built on these.
#pragma once

#include <string>

#include "gaeb/model/GAEB_String.h"

class GAEB_GAEB;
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

// The model check (level 1) of a model read from GAEB 90, whose records carry no postcode: the
// check does not miss the addresses' postcodes, and none is added to the model.
void CheckGaeb90Model(GAEB_GAEB& source);
