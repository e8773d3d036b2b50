// Settings the program keeps inside the document: the children "orvo:" + key of the element
// "orvo:Tendiro" below GAEBInfo, saved and opened with the document. Each operation works on
// the application's model root; the forms with a root work on any document.
#pragma once

#include <string>

class GXML_GAEB;
class GXML_Object;

// The settings element, with GAEBInfo, created when missing; null only without a root.
GXML_Object* EnsureProductSettings(GXML_GAEB* root);
// The settings element or null; nothing is created.
GXML_Object* FindProductSettings(GXML_GAEB* root);

bool SetProductSetting(GXML_GAEB* root, const std::u16string& key, const std::u16string& value);
bool SetProductSettingInt(GXML_GAEB* root, const std::u16string& key, int value);
std::u16string GetProductSetting(GXML_GAEB* root, const std::u16string& key, const std::u16string& defaultValue);
int GetProductSettingInt(GXML_GAEB* root, const std::u16string& key, int defaultValue);

bool SetProductSetting(const std::u16string& key, const std::u16string& value);
bool SetProductSettingInt(const std::u16string& key, int value);
std::u16string GetProductSetting(const std::u16string& key, const std::u16string& defaultValue);
int GetProductSettingInt(const std::u16string& key, int defaultValue);

// The document's currency (Cur) or, with `label`, its label (CurLbl): from the Award's
// AwardInfo when there is one, else from PrjInfo; empty when missing.
std::u16string GetCurrencyText(GXML_GAEB* root, bool label);
// Unit-price decimals from PrjInfo's UPFracDig: 2 or 3 as stored, 3 otherwise.
void ReadUnitPriceDecimals(GXML_GAEB* root);

// Makes sure a bid is handed in as an alternative bid before the bill changes in its structure:
// true when the bidder already chose it or the document's setting "AlterBidPerm" is "Yes";
// otherwise, with `ask`, the question "Nebenangebotsabgabe" decides and is stored.
bool QueryAlterBidPermission(bool ask);
