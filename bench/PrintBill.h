// Generated bills for the print benchmarks: five category levels, long texts, performance
// descriptions, markup items of all three types with references (RefRNo, RefPerfNo,
// MarkupSubQty) anywhere in the bill, prices and quantities on every item.
#pragma once

#include <memory>
#include <string>

#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

inline constexpr int kPrintBillLinesPerList = 50;

// Eight copies of one sentence make every text about equally long; only the number differs.
inline std::string PrintBillLongText(int n) {
  std::string text = "<p>Position " + std::to_string(n) + ": ";
  for (int i = 0; i < 8; ++i) text += "Boden lösen, laden und abfahren, Bodenklasse 3 bis 5, Tiefe bis 1,25 m. ";
  return text + "</p>";
}

// Builds the whole bill as one UTF-8 string. item counts the items alone, line counts items and
// markup items together, and list counts the item lists; the three run on across categories, which
// keeps the IDs built from them unique. Zero items leave an empty BoQBody.
inline std::string PrintBill(int items) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">"
      "<PrjInfo><NamePrj>Halle</NamePrj></PrjInfo>"
      "<Award><DP>84</DP><AwardInfo><Cur>EUR</Cur></AwardInfo><CTR><Address><Name1>Bau</Name1></Address></CTR>"
      "<BoQ ID=\"B\"><BoQInfo><Name>LV</Name><LblBoQ>Generiert</LblBoQ>";
  // Five levels must match the nesting below: the top category, levels 2 to 4 and the category
  // around each item list.
  for (int level = 0; level < 5; ++level) xml += "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>";
  xml += "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>"
         "<Totals><Total>1000</Total><DiscountPcnt>3</DiscountPcnt><TotAfterDisc>970</TotAfterDisc><VAT>19</VAT>"
         "</Totals></BoQInfo><BoQBody>";
  int item = 0;
  int line = 0;
  int list = 0;
  while (item < items) {
    // One top-level category with a chain of levels 2 to 4 and two item lists on level 5.
    const std::string top = std::to_string(list / 2 % 99 + 1);
    // Two lists share a top number, and it wraps after 99 to stay within the two digits declared
    // above: lists 0 and 1 give 1, list 198 gives 1 again.
    xml += "<BoQCtgy RNoPart=\"" + top + "\"><LblTx><p>Bereich " + top + "</p></LblTx><BoQBody>";
    for (int level = 2; level <= 4; ++level)
      xml += "<BoQCtgy RNoPart=\"1\"><LblTx><p>Stufe " + std::to_string(level) + "</p></LblTx><BoQBody>";
    for (int half = 0; half < 2 && item < items; ++half, ++list) {
      xml += "<BoQCtgy RNoPart=\"" + std::to_string(half + 1) + "\"><LblTx><p>Liste</p></LblTx><BoQBody><Itemlist>";
      xml += "<PerfDescr ID=\"P" + std::to_string(list) + "\"><PerfNo>" + std::to_string(list) +
             "</PerfNo><PerfLbl>Ausführung</PerfLbl></PerfDescr>";
      // A markup item uses up a place in the list but no item, so a full list holds 48 items and 2
      // markup items, numbered 10 to 500.
      for (int inList = 0; inList < kPrintBillLinesPerList && item < items; ++inList, ++line) {
        const std::string number = std::to_string((inList + 1) * 10);
        if (line % 25 == 24) {
          const char* types[] = {"IdentAsMark", "AllInCat", "ListInSubQty"};
          const char* type = types[line / 25 % 3];
          xml += "<MarkupItem ID=\"M" + std::to_string(line) + "\" RNoPart=\"" + number + "\"><RefRNo IDRef=\"I" +
                 std::to_string(item / 2) + "\"/><MarkupType>" + type + "</MarkupType>";
          if (type[0] == 'L')
            for (int r = 0; r < 3; ++r)
              xml += "<MarkupSubQty><RefItem IDRef=\"I" +
                     std::to_string((static_cast<long long>(line) * 7919 + r * 104729) % (item + 1)) +
                     "\"/></MarkupSubQty>";
          xml += "<ITMarkup>1000.00</ITMarkup><Markup>5</Markup><IT>50.00</IT>"
                 "<Description><CompleteText><DetailTxt><Text>" + PrintBillLongText(line) +
                 "</Text></DetailTxt></CompleteText></Description></MarkupItem>";
          continue;
        }
        xml += "<Item ID=\"I" + std::to_string(item) + "\" RNoPart=\"" + number + "\">";
        // From item 15 on this points six items back (15 * 7 % 16 = 9); item 5 refers to itself.
        if (item % 10 == 5) xml += "<RefRNo IDRef=\"I" + std::to_string(item * 7 % (item + 1)) + "\"/>";
        // Points to the description at the head of the same list, so it must use the current list
        // number.
        if (item % 10 == 6) xml += "<RefPerfNo IDRef=\"P" + std::to_string(list) + "\"/>";
        if (item % 7 == 0) xml += "<MarkupIt>Yes</MarkupIt>";
        // Quantities run from 1 to 13 and unit prices from 0.25 to 96.25, while IT is a constant
        // and not their product.
        xml += "<Qty>" + std::to_string(item % 13 + 1) + "</Qty><QU>m2</QU><UP>" + std::to_string(item % 97) +
               ".25</UP><IT>10.00</IT><TimeQu>30</TimeQu><Description><CompleteText><DetailTxt><Text>" + PrintBillLongText(item) +
               "</Text></DetailTxt><OutlineText><OutlTxt><TextOutlTxt><p>Kurztext " + std::to_string(item) +
               "</p></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description></Item>";
        ++item;
      }
      xml += "</Itemlist></BoQBody></BoQCtgy>";
    }
    // Closes levels 4 to 2; the line after it closes the top category.
    for (int level = 2; level <= 4; ++level) xml += "</BoQBody></BoQCtgy>";
    xml += "</BoQBody></BoQCtgy>";
  }
  return xml + "</BoQBody></BoQ></Award></GAEB>";
}

// Reads the bill into a root (emptied first); false when it does not parse.
inline bool ReadPrintBill(GXML_GAEB& root, int items) {
  root.Reset();
  // A named string keeps the UTF-16 buffer alive until the parse has returned.
  const std::u16string text = platform::FromUtf8(PrintBill(items));
  return root.ParseXmlText(GAEB_String(text.c_str()));
}

// A new root holding the bill; null when it does not parse.
inline std::unique_ptr<GXML_GAEB> PrintBillModel(int items) {
  auto root = std::make_unique<GXML_GAEB>();
  // The conditional needs the explicit move, as a unique_ptr cannot be copied; after a failed
  // parse the root is destroyed here.
  return ReadPrintBill(*root, items) ? std::move(root) : nullptr;
}
