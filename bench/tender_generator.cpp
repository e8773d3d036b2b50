// Writes a realistic tender of N items as one bill in three formats: GAEB DA XML 3.1 ("X83", as
// text), and through the library's writers GAEB 2000 ("P83") and GAEB 90 ("D83") with RTF long
// texts made by the text converter kit. The shape: two category levels, items of 50 to a list,
// long texts of 360 to 530 bytes in formatted paragraphs, a short text each, a bidder complement
// on every fifth item. The same N always gives the same files.
//
//   tender_generator N FOLDER     writes FOLDER/tender-N.x83, .p83 and .d83
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"

namespace {

// Tender derives the number of lists from this and main the largest N, so a change here moves
// both.
constexpr int kItemsPerList = 50;
constexpr int kComplementEvery = 5;

// Zero-padded decimal of a fixed width.
std::string Digits(int value, int width) {
  // Starts as all zeros and is filled from the last digit backwards, so 70 at width 4 gives
  // "0070". A value wider than the field loses its leading digits (123 at width 2 gives "23"), so
  // callers must keep within the width.
  std::string text(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0 && value > 0; --i, value /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  return text;
}

// Words that lengthen a long text by a share that depends on the item.
constexpr const char* kExtra[] = {
    " Einschlie\xC3\x9flich aller Nebenleistungen.", " Anschl\xC3\xBCsse sind dicht auszuf\xC3\xBChren.",
    " Gemessen wird nach VOB/C.", " Oberfl\xC3\xA4" "che besenrein \xC3\xBC" "bergeben.",
    " Reste sind zu entsorgen."};

// Builds the XML by appending to one string, so the calls must come in document order and each
// opened category must be closed with the same indent.
struct Writer {
  std::string out;
  // Shared by categories and items, so no number occurs twice: a tender starts with C1, C2, I3.
  int nextId = 1;

  // Leaves GAEB, Award, BoQ and the outer BoQBody open for Footer to close. The declared level
  // lengths 2, 2 and 4 must match the widths that OpenCategory and Item pass to Digits.
  void Header() {
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">\r\n"
        "  <GAEBInfo>\r\n    <Version>3.1</Version>\r\n    <VersDate>2007-11</VersDate>\r\n"
        "    <Date>2024-03-01</Date>\r\n    <Time>10:15:00</Time>\r\n"
        "    <ProgSystem>Tendiro Lastdaten</ProgSystem>\r\n  </GAEBInfo>\r\n"
        "  <PrjInfo>\r\n    <NamePrj>Klinikum Ost</NamePrj>\r\n"
        "    <LblPrj>Neubau Bettenhaus, alle Gewerke</LblPrj>\r\n    <Cur>EUR</Cur>\r\n"
        "    <CurLbl>Euro</CurLbl>\r\n  </PrjInfo>\r\n"
        "  <Award>\r\n    <DP>83</DP>\r\n    <AwardInfo>\r\n      <Cat>OpenProc</Cat>\r\n"
        "      <Cur>EUR</Cur>\r\n      <CurLbl>Euro</CurLbl>\r\n"
        "      <BidDate>2024-04-15</BidDate>\r\n    </AwardInfo>\r\n"
        "    <OWN>\r\n      <Address>\r\n        <Name1>Landkreis Musterland</Name1>\r\n"
        "        <Street>Kreishausstra\xC3\x9f" "e 1</Street>\r\n        <PCode>12345</PCode>\r\n"
        "        <City>Musterstadt</City>\r\n      </Address>\r\n    </OWN>\r\n"
        "    <BoQ ID=\"B1\">\r\n      <BoQInfo>\r\n        <Name>LV 1</Name>\r\n"
        "        <LblBoQ>Bettenhaus</LblBoQ>\r\n        <OutlCompl>AllTxt</OutlCompl>\r\n"
        "        <BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>\r\n"
        "        <BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>\r\n"
        "        <BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>\r\n"
        "      </BoQInfo>\r\n      <BoQBody>\r\n";
  }

  void Footer() {
    out += "      </BoQBody>\r\n    </BoQ>\r\n  </Award>\r\n</GAEB>\r\n";
  }

  // The label goes into the markup unescaped, so it must hold no XML special characters.
  void OpenCategory(int part, const char* label, const std::string& indent) {
    out += indent + "<BoQCtgy ID=\"C" + std::to_string(nextId++) + "\" RNoPart=\"" +
           Digits(part, 2) + "\">\r\n";
    out += indent + "  <LblTx><p><span>" + label + " " + std::to_string(part) +
           "</span></p></LblTx>\r\n" + indent + "  <BoQBody>\r\n";
  }

  void CloseCategory(const std::string& indent) {
    out += indent + "  </BoQBody>\r\n" + indent + "</BoQCtgy>\r\n";
  }

  // About 360 bytes of text and markup, then up to five more sentences.
  void LongText(int i) {
    out +=
        "<Description><CompleteText><DetailTxt><Text>"
        "<p><span style=\"font-weight:bold;\">Stahlbetonwand C30/37</span> herstellen, "
        "Dicke nach Plan, Position ";
    out += std::to_string(i);
    // The last paragraph and its span stay open here, so that the extra sentences land inside
    // them.
    out +=
        ".</p><p><span>Schalung glatt, Bewehrung gesondert verg\xC3\xBCtet, "
        "Betondeckung nach DIN EN 1992, Kanten gefast, Aussparungen nach Plan.</span></p>"
        "<p><span style=\"font-style:italic;\">Abrechnung nach Fl\xC3\xA4" "che in m\xC2\xB2.";
    // Adds i % 6 sentences, starting at a place that moves with i: item 8 gets entries 3 and 4,
    // item 11 gets entries 1, 2, 3, 4 and 0. At most five are added, so none repeats within a
    // text.
    for (int k = 0; k < i % 6; ++k) out += kExtra[(i + k) % 5];
    out += "</span></p></Text>";
    if (i % kComplementEvery == 0) {
      out +=
          "<TextComplement Kind=\"Bidder\" MarkLbl=\"01\"><ComplCaption><span>Fabrikat:</span>"
          "</ComplCaption><ComplBody><span></span></ComplBody></TextComplement>";
    }
    out += "</DetailTxt><OutlineText><OutlTxt><TextOutlTxt><p><span>Stahlbetonwand C30/37, Nr. ";
    out += std::to_string(i);
    out += "</span></p></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description>";
  }

  // `part` is the number within the list, `i` the running number in the whole tender, which drives
  // quantity and text.
  void Item(int part, int i, const std::string& indent) {
    out += indent + "<Item ID=\"I" + std::to_string(nextId++) + "\" RNoPart=\"" + Digits(part, 4) +
           "\">";
    // Whole thousandths keep floating point out of the output. Item 1 gives 2500, written "2.500";
    // item 96 gives 121250, written "121.250"; item 97 starts again at "1.250".
    const int thousandths = 1250 * (i % 97 + 1);
    out += "<Qty>" + std::to_string(thousandths / 1000) + "." + Digits(thousandths % 1000, 3) +
           "</Qty><QU>m2</QU>";
    LongText(i);
    out += "</Item>\r\n";
  }
};

std::string Tender(int items) {
  Writer w;
  w.out.reserve(static_cast<std::size_t>(items) * 1000 + 4096);
  w.Header();
  // Rounded up, so a partly filled list counts: 120 items need 3 lists.
  const int lists = (items + kItemsPerList - 1) / kItemsPerList;
  // The smallest fan-out whose square holds all lists, used for both levels: 3 lists give 2, and
  // the largest N, with 9801 lists, gives 99, which still fits two digits.
  int fanOut = 1;
  while (fanOut * fanOut < lists) ++fanOut;
  int made = 0;
  // Every loop also stops at `made`, so no empty category or list is opened. With 120 items the
  // first Titel holds two lists of 50 and the second one list of 20.
  for (int a = 1; a <= fanOut && made < items; ++a) {
    w.OpenCategory(a, "Titel", std::string(8, ' '));
    for (int b = 1; b <= fanOut && made < items; ++b) {
      w.OpenCategory(b, "Untertitel", std::string(12, ' '));
      w.out += std::string(16, ' ') + "<Itemlist>\r\n";
      // Item numbers go up in tens and restart in each list, 0010 to 0500, while `made` runs on
      // through the tender.
      for (int k = 1; k <= kItemsPerList && made < items; ++k)
        w.Item(10 * k, ++made, std::string(18, ' '));
      w.out += std::string(16, ' ') + "</Itemlist>\r\n";
      w.CloseCategory(std::string(12, ' '));
    }
    w.CloseCategory(std::string(8, ' '));
  }
  w.Footer();
  // A member is not moved implicitly on return; without the move the whole text would be copied.
  return std::move(w.out);
}

// Binary mode keeps the "\r\n" line ends as they are on every platform.
bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose comes first so that the file is closed even after a short write; its result also
  // reports data that failed on the final flush.
  return std::fclose(file) == 0 && written;
}

// The X83 read by the library and written with the options of another format.
bool WriteThroughLibrary(const std::string& x83, const std::string& path, const char16_t* options) {
  GXML_GAEB root;
  if (!root.ReadFile(platform::FromUtf8(x83).c_str())) return false;
  // The options select the output format, so they must be set before WriteFile.
  root.SetOptions(options);
  return root.WriteFile(platform::FromUtf8(path).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, so that case and a wrong argument count both end in
  // the usage message.
  const int items = argc == 3 ? std::atoi(argv[1]) : 0;
  // Two levels of at most 99 categories with 50 items each: 490050 items.
  if (items <= 0 || items > 99 * 99 * kItemsPerList) {
    std::fprintf(stderr, "usage: tender_generator ITEMS FOLDER (1 to %d items)\n",
                 99 * 99 * kItemsPerList);
    return 2;
  }
  GXML_SetConverterKitSearchPath(GTC_KIT_DIR);
  // The folder must exist already, as nothing here creates it.
  const std::string stem = std::string(argv[2]) + "/tender-" + std::to_string(items);
  // The X83 has to be written first, because both other formats are read back from it. The first
  // failure skips the rest, and files already written stay.
  if (!WriteText(stem + ".x83", Tender(items)) ||
      !WriteThroughLibrary(stem + ".x83", stem + ".p83", u"enableGaeb2000") ||
      !WriteThroughLibrary(stem + ".x83", stem + ".d83", u"enableGaeb90")) {
    std::fprintf(stderr, "tender_generator: cannot write %s.*\n", stem.c_str());
    return 1;
  }
  return 0;
}
