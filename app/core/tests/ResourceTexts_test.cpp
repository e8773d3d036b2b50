#include "app/core/ResourceTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "app/core/tests/CoreTestSupport.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "platform/codepage.h"
#include "platform/resources.h"

namespace {

class ResourceTexts : public testing::Test {
 protected:
  void SetUp() override { platform::ResetStringTables(); }
  void TearDown() override { platform::ResetStringTables(); }
};

// Ids the program shows in several places: the table gives them the one text they had.
TEST_F(ResourceTexts, SharedIdsKeepTheirText) {
  const std::pair<unsigned, const char16_t*> cases[] = {
      {21525, u"unbekannt"},  {21526, u"Lesen der Datei"}, {21528, u"Schreiben der Datei"},
      {21534, u"Fehler"},     {21535, u"Unbenannt"},       {21561, u"Zeile %d, Spalte %d: "},
      {57344, u"Tendiro_L"},
  };
  for (const auto& [id, text] : cases) {
    EXPECT_EQ(Utf8(ResourceText(id)), Utf8(text)) << id;
    RegisterResourceTexts();
    EXPECT_EQ(Utf8(ResourceText(id)), Utf8(text)) << id << " registered";
    platform::ResetStringTables();
  }
}

TEST_F(ResourceTexts, LaterTableOverridesAndUnknownIdIsEmpty) {
  static const platform::StringResource changed[] = {{21534, u"Störung"}};
  RegisterResourceTexts();
  platform::AddStringTable(changed);
  EXPECT_EQ(Utf8(ResourceText(21534)), "Störung");
  EXPECT_EQ(ResourceText(1), u"");
  EXPECT_EQ(ResourceText(99999), u"");
}

// Both tables are looked up by id in one registry: an id of the GAEB catalogue in the program's
// table would change a GAEB message.
TEST_F(ResourceTexts, NoIdOfTheGaebCatalogue) {
  for (const platform::StringResource& entry : ::ResourceTexts()) {
    for (const GAEB_MessageCatalogueEntry& message : GAEB_MessageCatalogue())
      EXPECT_NE(entry.id, message.stringId) << entry.id;
  }
}

TEST_F(ResourceTexts, RegisteringLeavesTheGaebMessagesAlone) {
  const std::u16string before = GAEB_MessageTableText(GAEB_MSG_CANNOT_OPEN_NAMED_FILE);
  RegisterResourceTexts();
  EXPECT_EQ(Utf8(GAEB_MessageTableText(GAEB_MSG_CANNOT_OPEN_NAMED_FILE)), Utf8(before));
  EXPECT_EQ(Utf8(before), "Die Datei %s konnte nicht geöffnet werden.");
}

}  // namespace
