// Import of tenders (exchange phase 83) into the application's model: GAEB 90, GAEB 2000 and
// GAEB DA XML files and the Ostrel export, with the recalculation of prices the tender already
// carries, the bidder's address and the alternative-bid permission. CAngebotsAbgabeApp::
// ImportTender and the document's import commands are built on these.
#pragma once

#include "gaeb/model/GAEB_String.h"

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
