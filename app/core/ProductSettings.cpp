/*
 * Keeps named settings as children of one extension element in the document, and answers questions
 * about currency, price decimals and alternative bids. The forms without a root pass the
 * application's model root to the forms with one, which turn the key into a qualified name and go
 * through EnsureProductSettings. Integers are stored as text. The alternative-bid query combines a
 * flag on the application with a stored setting.
 */
#include "app/core/ProductSettings.h"

#include "app/core/Application.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "gaeb/model/GAEB_Numbers.h"

using namespace core;

namespace {

constexpr const char16_t* kSettings = u"orvo:Tendiro";

std::u16string KeyName(const std::u16string& key) { return u"orvo:" + key; }

// Goes through EnsureProductSettings, so even a getter can add the settings element to the
// document. FindProductSettings looks without changing anything.
GXML_Object* KeyChild(GXML_GAEB* root, const std::u16string& key) {
  GXML_Object* settings = EnsureProductSettings(root);
  return settings ? settings->FindQualifiedChild(KeyName(key).c_str(), 0) : nullptr;
}

}  // namespace

GXML_Object* FindProductSettings(GXML_GAEB* root) {
  return root && root->GAEBInfo() ? root->GAEBInfo()->FindQualifiedChild(kSettings, 0) : nullptr;
}

GXML_Object* EnsureProductSettings(GXML_GAEB* root) {
  if (!root) return nullptr;
  GXML_Object* info = CORE_ENSURE(root, GAEBInfo);
  if (GXML_Object* settings = info->FindQualifiedChild(kSettings, 0)) return settings;
  return info->CreateQualifiedChild(kSettings, nullptr);
}

bool SetProductSetting(GXML_GAEB* root, const std::u16string& key, const std::u16string& value) {
  SetProductChild(EnsureProductSettings(root), KeyName(key).c_str(), value.c_str());
  return true;
}

bool SetProductSettingInt(GXML_GAEB* root, const std::u16string& key, int value) {
  return SetProductSetting(root, key, FormatIntText(value));
}

// The default stands in only for a missing child; a setting stored as empty text comes back empty.
std::u16string GetProductSetting(GXML_GAEB* root, const std::u16string& key, const std::u16string& defaultValue) {
  GXML_Object* child = KeyChild(root, key);
  return child ? std::u16string(Text(child)) : defaultValue;
}

int GetProductSettingInt(GXML_GAEB* root, const std::u16string& key, int defaultValue) {
  GXML_Object* child = KeyChild(root, key);
  return child ? GAEB_StringToInt(GAEB_String(Text(child))) : defaultValue;
}

bool SetProductSetting(const std::u16string& key, const std::u16string& value) {
  return SetProductSetting(TheApp().GetModelRoot(), key, value);
}
bool SetProductSettingInt(const std::u16string& key, int value) {
  return SetProductSettingInt(TheApp().GetModelRoot(), key, value);
}
std::u16string GetProductSetting(const std::u16string& key, const std::u16string& defaultValue) {
  return GetProductSetting(TheApp().GetModelRoot(), key, defaultValue);
}
int GetProductSettingInt(const std::u16string& key, int defaultValue) {
  return GetProductSettingInt(TheApp().GetModelRoot(), key, defaultValue);
}

std::u16string GetCurrencyText(GXML_GAEB* root, bool label) {
  if (!root) return {};
  // An existing AwardInfo decides alone: when its currency is empty, PrjInfo is not asked.
  if (root->Award() && root->Award()->AwardInfo()) {
    GXML_AwardInfo* info = root->Award()->AwardInfo();
    return Text(label ? static_cast<GXML_Object*>(info->CurLbl()) : info->Cur());
  }
  if (root->PrjInfo()) return Text(label ? static_cast<GXML_Object*>(root->PrjInfo()->CurLbl()) : root->PrjInfo()->Cur());
  return {};
}

void ReadUnitPriceDecimals(GXML_GAEB* root) {
  // A missing root, PrjInfo or number counts as 0 and so ends as 3 decimals, as does a stored 4.
  const int digits = root && root->PrjInfo() ? IntegerOf(root->PrjInfo()->UPFracDig()) : 0;
  SetUnitPriceDecimals(digits == 2 ? 2 : 3);
}

bool QueryAlterBidPermission(bool ask) {
  CAngebotsAbgabeApp& app = TheApp();
  // Once set, the flag answers later calls without a look at the document.
  if (app.alterBidChosen) return true;
  if (GAEB_StrEqualNoCase(GetProductSetting(u"AlterBidPerm", u"No").c_str(), u"Yes")) {
    app.alterBidChosen = true;
    return true;
  }
  // Without `ask` nothing is stored, so the question stays open for a later call.
  if (!ask) return false;
  UiChoice choice;
  choice.kind = UiChoiceKind::AlterBid;
  choice.title = u"Nebenangebotsabgabe";
  choice.text = u"Durch das Editieren oder Einfügen einer Position ist nur die Abgabe eines Nebenangebots möglich.";
  choice.first = u"Nebenangebot abgeben";
  choice.second = u"Nur Einheitspreise abgeben";
  // Only answer 1 chooses the alternative bid; any other answer is stored as "No".
  if (app.Ui().AskChoice(choice) == 1) {
    app.alterBidChosen = true;
    SetProductSetting(u"AlterBidPerm", u"Yes");
    return true;
  }
  // "No" does not settle the matter: it is treated like a missing setting, and the next call with
  // `ask` puts the question again.
  SetProductSetting(u"AlterBidPerm", u"No");
  return false;
}
