/*
 * Builds a synthetic tender as GAEB XML text for a requested number of items and counts the
 * elements it writes. One Writer holds the growing text, the counts and the running ID number; its
 * methods append at the end, so the order of calls is the order of the document. The generator
 * writes the header, spreads item lists over three nested category levels, and ends with the
 * footer. The content depends only on the item number, so equal requests give equal text, which
 * can also be saved to a file.
 */
#include "gaeb/xml/tests/GXML_TenderGenerator.h"

#include <cstdio>
#include <string>

namespace {

// Items are numbered 10, 20 and so on within a list, so ten items end at 0100. A larger list must
// stay below 9000, the number of the markup item, and within four digits.
constexpr int kItemsPerList = 10;
constexpr int kMarkupEveryLists = 5;  // a markup item closes every fifth item list
// Counted over the whole document, as is the next interval, so item 28 is the first to get both
// extras.
constexpr int kComplementEveryItems = 4;
constexpr int kSubDescriptionsEveryItems = 7;

// Zero-padded decimal of a fixed width.
std::string Digits(int value, int width) {
  // Fills from the right and leaves the remaining zeros: Digits(7, 2) is "07". A value too long
  // for the width loses its leading digits, so Digits(123, 2) would be "23".
  std::string text(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0 && value > 0; --i, value /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  return text;
}

// A quantity with three places: 1.250, 2.500, ...
std::string Quantity(int i) {
  // The remainder keeps quantities between 1.250 and 121.250, repeating every 97 numbers. Item 1
  // gives 1250 * 2 = 2500, written as "2.500".
  const int thousandths = 1250 * (i % 97 + 1);
  return std::to_string(thousandths / 1000) + "." + Digits(thousandths % 1000, 3);
}

struct Writer {
  std::string out;
  GXML_TenderCounts counts;
  int nextId = 1;

  // Appends rather than operator+: GCC 12 warns wrongly (-Wrestrict) on some string sums.
  void Id(char kind) {
    // All kinds share one counter, so no number repeats. The first three categories are C1 to C3
    // and the first item is I4; the fixed B1 in the header cannot clash, as no caller passes 'B'.
    out += kind;
    out += std::to_string(nextId++);
  }

  // Leaves GAEB, Award, BoQ and the outer BoQBody open; Footer closes them.
  void Header() {
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">\r\n"
        "  <GAEBInfo>\r\n"
        "    <Version>3.1</Version>\r\n"
        "    <VersDate>2007-11</VersDate>\r\n"
        "    <Date>2024-03-01</Date>\r\n"
        "    <Time>10:15:00</Time>\r\n"
        "    <ProgSystem>Tendiro Testdaten</ProgSystem>\r\n"
        "  </GAEBInfo>\r\n"
        "  <PrjInfo>\r\n"
        "    <NamePrj>Schule Nord</NamePrj>\r\n"
        "    <LblPrj>Neubau Grundschule, Bauabschnitt 1</LblPrj>\r\n"
        "    <Cur>EUR</Cur>\r\n"
        "    <CurLbl>Euro</CurLbl>\r\n"
        "  </PrjInfo>\r\n"
        "  <Award>\r\n"
        "    <DP>83</DP>\r\n"
        "    <AwardInfo>\r\n"
        "      <Cat>OpenProc</Cat>\r\n"
        "      <Cur>EUR</Cur>\r\n"
        "      <CurLbl>Euro</CurLbl>\r\n"
        "      <BidDate>2024-04-15</BidDate>\r\n"
        "    </AwardInfo>\r\n"
        "    <OWN>\r\n"
        "      <Address>\r\n"
        "        <Name1>Stadt Musterstadt</Name1>\r\n"
        "        <Street>Rathausplatz 1</Street>\r\n"
        "        <PCode>12345</PCode>\r\n"
        "        <City>Musterstadt</City>\r\n"
        "      </Address>\r\n"
        "    </OWN>\r\n"
        "    <BoQ ID=\"B1\">\r\n"
        "      <BoQInfo>\r\n"
        "        <Name>LV 1</Name>\r\n"
        "        <LblBoQ>Rohbauarbeiten</LblBoQ>\r\n"
        "        <OutlCompl>AllTxt</OutlCompl>\r\n";
    // The declared breakdown has to match the numbers written later: three category levels with
    // two digits each, then items with four.
    for (int level = 0; level < 3; ++level)
      out += "        <BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>\r\n";
    out +=
        "        <BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>\r\n"
        "      </BoQInfo>\r\n"
        "      <BoQBody>\r\n";
  }

  void Footer() {
    out +=
        "      </BoQBody>\r\n"
        "    </BoQ>\r\n"
        "  </Award>\r\n"
        "</GAEB>\r\n";
  }

  // Leaves the category and its body open for the content. Each call needs a later CloseCategory
  // with the same level, inner levels first.
  void OpenCategory(int part, int level, const char* label) {
    const std::string indent(static_cast<std::size_t>(8 + 4 * level), ' ');
    out += indent;
    out += "<BoQCtgy ID=\"";
    Id('C');
    out += "\" RNoPart=\"";
    out += Digits(part, 2);
    out += "\">\r\n";
    out += indent + "  <LblTx><p><span>" + label + " " + std::to_string(part) +
           "</span></p></LblTx>\r\n";
    out += indent + "  <BoQBody>\r\n";
    ++counts.categories;
  }

  void CloseCategory(int level) {
    const std::string indent(static_cast<std::size_t>(8 + 4 * level), ' ');
    out += indent + "  </BoQBody>\r\n" + indent + "</BoQCtgy>\r\n";
  }

  void LongText(int i) {
    // The text mixes things a reader must handle: UTF-8 bytes, an entity, a character reference,
    // and a line break with a tab inside a paragraph. The literal is split before "che" because a
    // hex escape takes in every hex digit that follows, and 'c' is one.
    out +=
        "<Description><CompleteText><DetailTxt><Text>"
        "<p><span style=\"font-weight:bold;\">Mauerwerk der Innenw\xC3\xA4nde</span> aus "
        "Kalksandsteinen nach DIN EN 771-2,</p>"
        "<p>M\xC3\xB6rtelgruppe II, vollfugig &amp; fachgerecht vermauert.<br/>Wanddicke "
        "24 cm,\r\n\tSteinfestigkeitsklasse 12, Rohdichteklasse 1,8.</p>"
        "<p><span style=\"font-style:italic;\">Abrechnung nach Fl\xC3\xA4"
        "che in m\xC2\xB2 (&#x20AC; je Einheit), Position ";
    out += std::to_string(i);
    out += ".</span></p></Text>";
    if (i % kComplementEveryItems == 0) {
      out +=
          "<TextComplement Kind=\"Bidder\" MarkLbl=\"1\"><ComplCaption><p><span>Fabrikat:</span>"
          "</p></ComplCaption><ComplBody><p><span>vom Bieter einzutragen</span></p></ComplBody>"
          "</TextComplement>";
      ++counts.textComplements;
    }
    out += "</DetailTxt><OutlineText><OutlTxt><TextOutlTxt><p><span>Mauerwerk KS 24 cm, Nr. ";
    out += std::to_string(i);
    out += "</span></p></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description>";
  }

  // Adding the number gives the parts of one item different quantities: item 7 itself has 10.000,
  // its two parts 11.250 and 12.500.
  void SubDescription(int number, int i) {
    out += "<SubDescr><SubDNo>" + std::to_string(number) + "</SubDNo>";
    out +=
        "<Description><CompleteText><OutlineText><OutlTxt><TextOutlTxt><p><span>Teilleistung "
        "zu Nr. ";
    out += std::to_string(i) +
           "</span></p></TextOutlTxt></OutlTxt></OutlineText></CompleteText>"
           "</Description>";
    out += "<Qty>" + Quantity(i + number) + "</Qty><QU>m</QU></SubDescr>";
    ++counts.subDescriptions;
  }

  // The part restarts in each list while i runs through the document, so item 11 is written with
  // number 0010 but has "Nr. 11" in its text.
  void Item(int part, int i, const std::string& indent) {
    out += indent;
    out += "<Item ID=\"";
    Id('I');
    out += "\" RNoPart=\"";
    out += Digits(part, 4);
    out += "\">";
    out += "<Qty>" + Quantity(i) + "</Qty><QU>m2</QU>";
    LongText(i);
    if (i % kSubDescriptionsEveryItems == 0) {
      SubDescription(1, i);
      SubDescription(2, i);
    }
    out += "</Item>\r\n";
    ++counts.items;
  }

  // Counted apart from the items, so it does not use up any of the requested number.
  void MarkupItem(const std::string& indent) {
    out += indent;
    out += "<MarkupItem ID=\"";
    Id('M');
    out += "\" RNoPart=\"9000\">";
    out +=
        "<MarkupType>IdentAsMark</MarkupType><Description><CompleteText><OutlineText><OutlTxt>"
        "<TextOutlTxt><p><span>Zuschlag Baustelleneinrichtung</span></p></TextOutlTxt>"
        "</OutlTxt></OutlineText></CompleteText></Description></MarkupItem>\r\n";
    ++counts.markupItems;
  }
};

}  // namespace

// With zero items no category is opened and the result is just header and footer. The counts
// pointer may be null.
std::string GXML_GenerateTender(int items, GXML_TenderCounts* counts) {
  Writer w;
  // The size is an estimate that saves regrowing; the string can still grow beyond it.
  w.out.reserve(static_cast<std::size_t>(items) * 1400 + 4096);
  w.Header();
  // Rounds up, so 25 items need 3 lists and the last one holds 5.
  const int lists = items > 0 ? (items + kItemsPerList - 1) / kItemsPerList : 0;
  // Finds the smallest branching whose cube has room for all lists: 3 lists give 2, since 2 * 2 *
  // 2 = 8.
  int fanOut = 1;
  while (fanOut * fanOut * fanOut < lists) ++fanOut;
  int made = 0, listNo = 0;
  // Each level tests the item count again before opening anything, so no category or list stays
  // empty. With 25 items the first section gets two lists, the second gets one, and both loops
  // then stop.
  for (int a = 1; a <= fanOut && made < items; ++a) {
    w.OpenCategory(a, 0, "Los");
    for (int b = 1; b <= fanOut && made < items; ++b) {
      w.OpenCategory(b, 1, "Abschnitt");
      for (int c = 1; c <= fanOut && made < items; ++c) {
        w.OpenCategory(c, 2, "Titel");
        const std::string indent(22, ' ');
        w.out += std::string(20, ' ') + "<Itemlist>\r\n";
        for (int k = 1; k <= kItemsPerList && made < items; ++k) w.Item(10 * k, ++made, indent);
        // Counts lists across all categories, and a partly filled last list counts too: 45 items
        // make five lists, and the fifth gets the markup item after its five items.
        if (++listNo % kMarkupEveryLists == 0) w.MarkupItem(indent);
        w.out += std::string(20, ' ') + "</Itemlist>\r\n";
        w.CloseCategory(2);
      }
      w.CloseCategory(1);
    }
    w.CloseCategory(0);
  }
  w.Footer();
  if (counts) *counts = w.counts;
  // The text is a member of w and not a local variable itself, so without the move the return
  // would copy it.
  return std::move(w.out);
}

bool GXML_WriteTenderFile(const std::string& path, int items, GXML_TenderCounts* counts) {
  // The counts are filled even if the file cannot be opened afterwards.
  const std::string text = GXML_GenerateTender(items, counts);
  // Binary mode keeps the \r\n line ends as written; text mode on Windows would expand each \n
  // again.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing comes first in the condition, so the file is closed even after a short write. Buffered
  // data may fail only at that point, so its result counts as well. A failed write can leave a
  // partial file behind.
  return std::fclose(file) == 0 && written;
}
