// The sample tenders shipped in examples/ describe one bill in every form: each reads without
// a finding, and all three forms give the same items.
#include <gtest/gtest.h>

#include <string>

#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

std::string Example(const std::string& name) { return std::string(TENDIRO_EXAMPLES) + "/" + name; }

std::string ItemsOf(const std::string& name, std::string& messages) {
  GAEB_GAEB root;
  root.SetOptions(u"enableGaeb90");
  EXPECT_TRUE(root.ReadFile(platform::FromUtf8(Example(name)).c_str())) << name;
  root.Check(1);
  messages = G2K_MessageList(root);
  return G2K_ItemList(root);
}

TEST(Examples, GaebTwoThousandAndNinetyFormsHoldTheSameItems) {
  std::string p83Messages, d83Messages;
  const std::string p83 = ItemsOf("Einfamilienhaus.p83", p83Messages);
  const std::string d83 = ItemsOf("Einfamilienhaus.d83", d83Messages);
  EXPECT_EQ(p83Messages, "");
  // The GAEB 90 form has no postcode and no DV number; the check notes both.
  EXPECT_EQ(d83Messages,
            "2 101 20 0:0 | GAEB.Vergabe.AG.Adresse | PLZ\n"
            "3 101 21 0:0 | GAEB.Vergabe.AG | DVNr\n");
  const std::string expected =
      "item 01010010 | Baustelleneinrichtung | 1 | psch |  | Baustelle einrichten, vorhalten und "
      "räumen, einschließlich Bauzaun, Baustrom und Bauwasser. Die Zufahrt erfolgt über den "
      "Lindenweg. | \n"
      "item 01010020 | Baugrube ausheben | 185.5 | m3 |  | Baugrube ausheben, Boden der Bodenklasse 3 "
      "bis 4, Aushubtiefe bis 2,50 m, Boden seitlich lagern. | TA01(Böschungswinkel:|60 Grad|)\n"
      "item 01010020A | Boden abfahren | 40 | m3 |  | Wie vor, jedoch Boden abfahren und entsorgen. "
      "| TB02(Deponie:||)\n"
      "item 02010010 | Außenmauerwerk 36,5 cm | 96.25 | m2 |  | Außenmauerwerk aus Planziegeln, "
      "Wanddicke 36,5 cm, in Dünnbettmörtel. | TB01(Fabrikat:||) TB02(Typ:||)\n"
      "item 02010020 | Ringbalken | 42 | m |  | Ringbalken aus Stahlbeton C25/30 herstellen, "
      "einschließlich Schalung und Bewehrung. | \n"
      "markup 02010030 | Winterbauzuschlag |  |  |  | Zuschlag für Arbeiten im Winter auf alle "
      "Positionen dieses Untertitels. | \n";
  EXPECT_EQ(p83, expected);
  EXPECT_EQ(d83, expected);
  // The GAEB DA XML form: in the 3.1 namespace, so that it is no foreign document, and with
  // the bidder's complements of kind "Bidder".
  GXML_GAEB x83;
  ASSERT_TRUE(x83.ReadFile(platform::FromUtf8(Example("Einfamilienhaus.x83")).c_str()));
  EXPECT_EQ(GXML_MessageList(x83), "");
  EXPECT_EQ(GXML_ItemList(x83), expected);
}

}  // namespace
