// The converter's orders: running numbers, user values, kept key objects and the parties.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// Owns the source document and the model converted from it, so a test can read the result for as
// long as it holds this object.
struct OrderConverted {
  // Both roots are held by pointer: handing the struct out of ConvertOrders moves ownership only,
  // and the objects stay at their addresses.
  std::unique_ptr<GXML_GAEB> xml = std::make_unique<GXML_GAEB>();
  std::unique_ptr<GAEB_GAEB> gaeb = std::make_unique<GAEB_GAEB>();
  // In a path "#n" counts same-named siblings from zero, with the first written bare: BestPosition
  // is the first item, BestPosition#1 the second.
  std::string Value(const std::string& path) const { return G2K_Value(gaeb.get(), path); }
};

// Takes only the Order elements; the XML declaration and the GAEB root with its default namespace
// are put around them here. The search path points at the temp folder during the conversion, so
// texts arrive plain ("Lang") and not as RTF.
OrderConverted ConvertOrders(const std::string& orders) {
  GXML_SetConverterKitSearchPath(GXML_TempFolder());
  OrderConverted c;
  GAEB_String text;
  // The inner parentheses build one std::string, which lives until SetUtf8 has returned, so the
  // pointer from c_str() is valid for the call.
  text.SetUtf8((R"(<?xml version="1.0" encoding="UTF-8"?>)"
                R"(<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200706">)" +
                orders + "</GAEB>")
                   .c_str());
  // EXPECT and not ASSERT: a fatal assertion needs a void function. A failure is recorded and the
  // code runs on, so the search path below is still reset.
  EXPECT_TRUE(c.xml->ParseXmlText(text));
  EXPECT_TRUE(GXML2GAEB_Convert(*c.gaeb, *c.xml));
  GXML_SetConverterKitSearchPath("");
  return c;
}

// "ID7" supplies its own number, 7. The other five ids give none and draw from the counter: "id0"
// gets 1, "A12" gets 2 and not 12. Since "id0" gets 1, the 7 before it neither advanced nor moved
// the counter. The second order goes on with 3, 4 and 5 instead of starting again at 1.
TEST(Gxml2GaebOrders, RunningNumbersFromIdsElseFromTheCounterAcrossOrders) {
  OrderConverted c = ConvertOrders(
      R"(<Order><DP>93</DP><OrderItem ID="ID7"/><OrderItem ID="id0"/><OrderItem ID="A12"/></Order>)"
      R"(<Order><DP>93</DP><OrderItem ID="ID"/><OrderItem/><OrderItem ID="IDx"/></Order>)");
  const char* expected[][2] = {
      {"Bestellung/BestPosition/LfdNr", "7"},    {"Bestellung/BestPosition#1/LfdNr", "1"},
      {"Bestellung/BestPosition#2/LfdNr", "2"},  {"Bestellung#1/BestPosition/LfdNr", "3"},
      {"Bestellung#1/BestPosition#1/LfdNr", "4"}, {"Bestellung#1/BestPosition#2/LfdNr", "5"},
      {"Bestellung#1/DP", "93"},
  };
  // A failed row does not end the loop; the path in the message tells which one it was.
  for (const auto& e : expected) EXPECT_EQ(c.Value(e[0]), e[1]) << e[0];
}

// One order carries every case. Some values are translated: "Exhibition" and "alternate" become
// "A", "fixed" in either case of letters becomes "FIX", "no" becomes "N". The date 2010-3-4 is
// padded and turned round to 04.03.2010, and the time loses its seconds. Elements kept as key
// objects are found under names starting with _GAEBXML_, with their own children below them.
TEST(Gxml2GaebOrders, OrderItemFieldsUserValuesAndKeyObjects) {
  // Costumer is matched as spelled here: K1, 01.0010 and 2 reach the target through such elements.
  // The two AddText elements, one with an outline and one with a detail text, end in a single
  // field as "ErstZweit". CtlgID, PCode and the Supplier reference have no row below, so their
  // conversion is not checked.
  OrderConverted c = ConvertOrders(R"(<Order><DP>93</DP>
    <OrderInfo><Inquiry>Exhibition</Inquiry><CallOrder>Yes</CallOrder><TenderDate>2010-3-4</TenderDate>
      <DeliveryType>FIXED</DeliveryType><ModeOfShipment>LKW</ModeOfShipment>
      <AddText><OutlineAddText>Erst</OutlineAddText></AddText><AddText><DetailAddText><p>Zweit</p></DetailAddText></AddText>
      <PriceModification><Type>disc</Type><Quotation IDRef="Q1">q</Quotation></PriceModification>
      <Quotation><Kind>k</Kind><PriceFrom>1</PriceFrom></Quotation>
      <Ctlg><CtlgID>C</CtlgID><CtlgType>locality</CtlgType></Ctlg>
    </OrderInfo>
    <SupplierInfo><IDNo>S1</IDNo><Address><Name1>Lieferant</Name1><PCode>1</PCode></Address></SupplierInfo>
    <CostumerInfo><IDNo>K1</IDNo></CostumerInfo>
    <DeliveryPlaceInfo><IDNo>L1</IDNo></DeliveryPlaceInfo>
    <PlannerInfo><IDNo>P1</IDNo><Address><Name1>Planer</Name1></Address></PlannerInfo>
    <OrderItem ID="ID3">
      <ItemChara>alternate</ItemChara><ItemType>t</ItemType>
      <RefItems><Costumer>01.0010</Costumer><CostumerSubNo>2</CostumerSubNo><Supplier>x</Supplier></RefItems>
      <DeliveryChara>alternate</DeliveryChara><EAN>4006381333931</EAN>
      <Qty>10.5</Qty><QU>Stk</QU><StorageGoods>no</StorageGoods>
      <Description><CompleteText><DetailTxt><Text><p>Lang</p></Text></DetailTxt>
        <OutlineText><OutlTxt><TextOutlTxt>Kurz</TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description>
      <UserValue><Name>Hinweis</Name><Value>a</Value></UserValue>
      <UserValue><Name>hinweis</Name><Value>z</Value></UserValue>
      <UserValue><Name>Hinweis</Name><Value>b</Value></UserValue>
      <UserValue/>
      <KindOfDate>fixed</KindOfDate><DeliveryTime>07:45:00</DeliveryTime>
      <Dimension><UM>mm</UM><Height>2</Height></Dimension>
      <Weight>3</Weight>
    </OrderItem>
  </Order>)");
  // Every UserValue is kept as an object as well, whatever its name: the "z" left out of
  // ArtHinweis is found at _GAEBXML_UserValue#1.
  const char* expected[][2] = {
      {"Bestellung/BestInfo/AnfrArt", "A"},
      {"Bestellung/BestInfo/_GAEBXML_CallOrder", "Yes"},
      {"Bestellung/BestInfo/ErDatum", "04.03.2010"},
      {"Bestellung/BestInfo/LiefArt", "FIX"},
      {"Bestellung/BestInfo/VersArt", "LKW"},
      {"Bestellung/BestInfo/BestZusText", "ErstZweit"},
      {"Bestellung/BestInfo/_GAEBXML_PriceModification/_GAEBXML_Type", "disc"},
      {"Bestellung/BestInfo/_GAEBXML_PriceModification/_GAEBXML_Quotation;IDRef=Q1", "q"},
      {"Bestellung/BestInfo/_GAEBXML_Quotation/_GAEBXML_Kind", "k"},
      {"Bestellung/BestInfo/_GAEBXML_Quotation/_GAEBXML_PriceFrom", "1"},
      {"Bestellung/BestInfo/_GAEBXML_Ctlg/_GAEBXML_CtlgType", "locality"},
      {"Bestellung/BestLieferant/IDNr", "S1"},
      {"Bestellung/BestLieferant/Adresse/Name1", "Lieferant"},
      {"Bestellung/BestKunde/IDNr", "K1"},
      {"Bestellung/BestLieferort/IDNr", "L1"},
      {"Bestellung/_GAEBXML_PlannerInfo/_GAEBXML_IDNo", "P1"},
      {"Bestellung/_GAEBXML_PlannerInfo/Adresse/Name1", "Planer"},
      {"Bestellung/BestPosition/LfdNr", "3"},
      {"Bestellung/BestPosition/PosKennZ", "A"},
      {"Bestellung/BestPosition/_GAEBXML_ItemType", "t"},
      {"Bestellung/BestPosition/OZ", "01.0010"},
      {"Bestellung/BestPosition/UnterPosNr", "2"},
      {"Bestellung/BestPosition/LiefKennZ", "A"},
      {"Bestellung/BestPosition/EAN", "4006381333931"},
      {"Bestellung/BestPosition/ME", "Stk"},
      {"Bestellung/BestPosition/Lagerware", "N"},
      {"Bestellung/BestPosition/ArtLangtext", "Lang"},
      {"Bestellung/BestPosition/ArtKurztext", "Kurz"},
      // Only the exact name "Hinweis" counts, its values joined without separator.
      {"Bestellung/BestPosition/ArtHinweis", "ab"},
      {"Bestellung/BestPosition/_GAEBXML_UserValue/_GAEBXML_Name", "Hinweis"},
      {"Bestellung/BestPosition/_GAEBXML_UserValue#1/_GAEBXML_Value", "z"},
      {"Bestellung/BestPosition/_GAEBXML_UserValue#3/_GAEBXML_Name", ""},
      {"Bestellung/BestPosition/_GAEBXML_UserValue#3/_GAEBXML_Value", ""},
      {"Bestellung/BestPosition/TerminArt", "FIX"},
      {"Bestellung/BestPosition/LiefUhrzeit", "07:45"},
      {"Bestellung/BestPosition/_GAEBXML_Dimension/_GAEBXML_UM", "mm"},
      {"Bestellung/BestPosition/_GAEBXML_Dimension/_GAEBXML_Height", "2"},
      {"Bestellung/BestPosition/_GAEBXML_Weight", "3"},
  };
  for (const auto& e : expected) EXPECT_EQ(c.Value(e[0]), e[1]) << e[0];
  // The quantity gets a decimal comma, 10.5 to "10,5". Only the first four characters are
  // compared, which leaves open what follows them, such as further decimals.
  EXPECT_EQ(c.Value("Bestellung/BestPosition/ArtMenge").substr(0, 4), "10,5");
}

}  // namespace
