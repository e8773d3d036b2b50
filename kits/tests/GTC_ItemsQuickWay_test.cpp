// The quick way of an item array (one unstyled paragraph of one text) against the general one:
// the same document for every shape it takes, and every other shape, or a head it cannot tell,
// left to the general way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/gtc/GTC_XmlToRtf.h"

namespace {

// A null style means an unstyled element. It gets length 0 without being measured, since
// char_traits::length must not be given a null pointer.
gtcTextItem Start(int element, const char16_t* style = nullptr) {
  return gtcTextItem{gtcItemStart, element, style,
                     style ? static_cast<int>(std::char_traits<char16_t>::length(style)) : 0};
}
gtcTextItem End() { return gtcTextItem{gtcItemEnd, 0, nullptr, 0}; }
// The length counts chars and leaves out the terminating null, as in the wide helpers, where it
// counts char16_t units.
gtcTextItem Ascii(const char* text) {
  return gtcTextItem{gtcItemAsciiText, 0, text, static_cast<int>(std::char_traits<char>::length(text))};
}
gtcTextItem Wide(const char16_t* text) {
  return gtcTextItem{gtcItemText, 0, text,
                     static_cast<int>(std::char_traits<char16_t>::length(text))};
}
gtcTextItem Value(const char16_t* text) {
  return gtcTextItem{gtcItemValue, 0, text, static_cast<int>(std::char_traits<char16_t>::length(text))};
}

// Items of a paragraph of `element` in `wrappers` unstyled wrappers and `spans` unstyled spans
// around `text` (none without).
std::vector<gtcTextItem> Paragraph(int wrappers, int element, int spans, const gtcTextItem* text) {
  // The Starts go in from the outside inwards, then the text, then the Ends. With 3 wrappers and 1
  // span around a text that is 5 Starts, 1 text and 5 Ends, 11 items.
  std::vector<gtcTextItem> items;
  for (int i = 0; i < wrappers; ++i) items.push_back(Start(gtcItemWrapper));
  items.push_back(Start(element));
  for (int i = 0; i < spans; ++i) items.push_back(Start(gtcItemSpan));
  if (text) items.push_back(*text);
  // An End does not say what it closes, so only the number matters: one for each span, one for the
  // paragraph, one for each wrapper.
  for (int i = 0; i < spans + 1 + wrappers; ++i) items.push_back(End());
  return items;
}

struct Case {
  // Shown by SCOPED_TRACE when a check fails, the only way to tell which shape it was.
  const char* name;
  std::vector<gtcTextItem> items;
  bool quick;  // the quick way takes it
};

std::vector<Case> Cases() {
  static const gtcTextItem kShort = Ascii("Stahlbetonwand C30/37, Nr. 3");
  // Braces and backslashes are RTF syntax, so each has to be escaped in the document. Both ways
  // must do it alike.
  static const gtcTextItem kReserved = Ascii("{a} \\b\\ }{");
  static const gtcTextItem kBlank = Ascii(" ");
  // A text item of length 0, unlike the case "no text", which has no text item at all. The quick
  // way takes both.
  static const gtcTextItem kEmpty = Ascii("");
  static const gtcTextItem kUmlauts = Wide(u"Fl\u00E4che in m\u00B2, verg\u00FCtet {x}");
  static const gtcTextItem kBeyond = Wide(u"Preis \u20AC je St\u00FCck \u0141\u00F3d\u017A \uFFFD");
  static const gtcTextItem kLong = Wide(
      u"Schalung glatt, Bewehrung gesondert verg\u00FCtet, Betondeckung nach DIN EN 1992, Kanten "
      u"gefast, Aussparungen nach Plan. Abrechnung nach Fl\u00E4che in m\u00B2.");
  static const gtcTextItem kWideBlanks = Wide(u"   ");
  static const gtcTextItem kTab = Wide(u"a\tb");
  static const gtcTextItem kLineFeed = Wide(u"a\nb");
  static const gtcTextItem kReturn = Wide(u"a\r\nb");
  static const gtcTextItem kControl = Wide(u"\u0001x");
  std::vector<Case> cases = {
      {"the short text", Paragraph(3, gtcItemP, 1, &kShort), true},
      {"a bare paragraph", Paragraph(0, gtcItemP, 0, &kShort), true},
      {"a div in two spans", Paragraph(1, gtcItemDiv, 2, &kShort), true},
      {"reserved characters", Paragraph(2, gtcItemP, 1, &kReserved), true},
      {"a blank", Paragraph(1, gtcItemP, 1, &kBlank), true},
      {"an empty text", Paragraph(1, gtcItemP, 1, &kEmpty), true},
      {"no text", Paragraph(2, gtcItemP, 1, nullptr), true},
      {"umlauts", Paragraph(3, gtcItemP, 1, &kUmlauts), true},
      {"characters beyond the code page", Paragraph(1, gtcItemP, 0, &kBeyond), true},
      {"a long wide text", Paragraph(2, gtcItemP, 1, &kLong), true},
      {"wide blanks", Paragraph(0, gtcItemP, 1, &kWideBlanks), true},
      // Characters below the blank: the general way looks at the text first.
      {"a tab", Paragraph(1, gtcItemP, 1, &kTab), false},
      {"a line feed", Paragraph(1, gtcItemP, 1, &kLineFeed), false},
      {"a carriage return", Paragraph(1, gtcItemP, 0, &kReturn), false},
      {"a control character", Paragraph(0, gtcItemP, 1, &kControl), false},
  };
  // Shapes of their own.
  auto styled = [](std::vector<gtcTextItem> items, std::size_t at) {
    // The item array comes in by value, so each call changes a copy and `plain` stays unstyled for
    // the next one. The length has to match the text by hand: "font-weight:bold;" has 17
    // characters.
    items[at].text = u"font-weight:bold;";
    items[at].length = 17;
    return items;
  };
  // The positions used below follow from this shape: 0 and 1 are the wrappers, 2 is the paragraph,
  // 3 the span and 4 the text, with four Ends after it. Another shape here would put the style on
  // the wrong item.
  const std::vector<gtcTextItem> plain = Paragraph(2, gtcItemP, 1, &kShort);
  cases.push_back({"a styled wrapper", styled(plain, 1), false});
  cases.push_back({"a styled paragraph", styled(plain, 2), false});
  cases.push_back({"a styled span", styled(plain, 3), false});
  cases.push_back({"a font of its own",
                   {Start(gtcItemP, u"font-family:Courier New;"), kShort, End()}, false});
  cases.push_back({"no paragraph", {Start(gtcItemWrapper), kShort, End()}, false});
  cases.push_back({"a span outside a paragraph",
                   {Start(gtcItemWrapper), Start(gtcItemSpan), kShort, End(), End()}, false});
  cases.push_back({"a wrapper inside a paragraph",
                   {Start(gtcItemP), Start(gtcItemWrapper), kBlank, End(), End()}, false});
  cases.push_back({"a wrapper in a span of a paragraph",
                   {Start(gtcItemP), Start(gtcItemSpan), Start(gtcItemWrapper), kShort, End(), End(),
                    End()},
                   false});
  cases.push_back({"two paragraphs",
                   {Start(gtcItemP), kShort, End(), Start(gtcItemP), kUmlauts, End()}, false});
  cases.push_back({"two texts",
                   {Start(gtcItemP), kShort, Start(gtcItemSpan), kUmlauts, End(), End()}, false});
  // The line break gets no End of its own: two Starts stand against one End. The page below is
  // built the same way, while the complement further down has an End for each of its three Starts.
  cases.push_back({"a line break",
                   {Start(gtcItemP), kShort, Start(gtcItemBr), End()}, false});
  cases.push_back({"a page", {Start(gtcItemP), Start(gtcItemPage), End()}, false});
  cases.push_back({"a text ahead of the paragraph",
                   {Start(gtcItemWrapper), kShort, Start(gtcItemP), kShort, End(), End()}, false});
  // Two Starts and one End; the next case is the reverse, one Start and two Ends. The quick way
  // has to count the Ends and not just look for the text between.
  cases.push_back({"a paragraph left open", {Start(gtcItemWrapper), Start(gtcItemP), kShort, End()},
                   false});
  cases.push_back({"one end too many", {Start(gtcItemP), kShort, End(), End()}, false});
  cases.push_back({"a value", {Start(gtcItemP), Value(u"x"), End()}, false});
  cases.push_back({"a complement",
                   {Start(gtcItemP), Start(gtcItemComplement), Value(u"Bidder"), Value(u"01"),
                    Start(gtcItemBody), kShort, End(), End(), End()},
                   false});
  // An empty vector may give a null data() along with size 0, so the general way has to cope with
  // that too.
  cases.push_back({"nothing", {}, false});
  return cases;
}

std::vector<gtc::RtfDefaults> Defaults() {
  // The first entry keeps the values RtfDefaults starts with. The others set the font and the
  // size, or only the size, or only the font.
  std::vector<gtc::RtfDefaults> all(5);
  all[1].fontName = u"Times New Roman";
  all[1].halfPoints = 20;
  all[2].fontName = u"Arial";  // the default font named
  all[2].halfPoints = 24;      // and its size
  all[3].halfPoints = 22;
  // "Arimo" and "Arial" both have five letters, so a kept head compared by its length alone would
  // pass for the wrong font.
  all[4].fontName = u"Arimo";  // as long as the default font's name
  return all;
}

// Calls the general way directly, so its result can serve as the expected one. It also leaves its
// head behind, which the tests below use on purpose.
std::string InFull(const std::vector<gtcTextItem>& items, const gtc::RtfDefaults& defaults) {
  std::string rtf;
  gtc::WriteRtfInFull(items.data(), items.size(), defaults, rtf);
  return rtf;
}

TEST(GtcItemsQuickWay, TakesOnePlainParagraphAndWritesWhatTheGeneralWayWrites) {
  for (const gtc::RtfDefaults& defaults : Defaults()) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.name);
      // The general way leaves the head of these defaults for the next text.
      const std::string expected = InFull(c.items, defaults);
      // Filled beforehand, so a quick way that appends to the string instead of replacing it would
      // show in the comparison below.
      std::string quick = "left over";
      EXPECT_EQ(gtc::WriteOneParagraphRtf(c.items.data(), c.items.size(), defaults, quick), c.quick);
      // When the quick way declines, the content of its string is left unchecked; callers must not
      // rely on it.
      if (c.quick) {
        EXPECT_EQ(quick, expected);
      }
      std::string rtf = "left over";
      // The public entry chooses the way itself. Its result must be the same whichever it takes,
      // and what was in the string before must be gone.
      gtc::WriteRtf(c.items.data(), c.items.size(), defaults, rtf);
      EXPECT_EQ(rtf, expected);
      // Another time: the quick way's own document leaves nothing behind.
      rtf = "left over";
      gtc::WriteRtf(c.items.data(), c.items.size(), defaults, rtf);
      EXPECT_EQ(rtf, expected);
    }
  }
}

// The head kept from the text before is that of other defaults, or of more fonts than the
// default one: the quick way does not take it for its own.
TEST(GtcItemsQuickWay, AHeadOfOtherDefaultsOrFontsIsNotTaken) {
  const std::vector<gtc::RtfDefaults> all = Defaults();
  const std::vector<Case> cases = Cases();
  // The first case, the short text, is one the quick way takes, so only the kept head can decide
  // here. This is a reference into `cases`, which therefore has to stay alive.
  const std::vector<gtcTextItem>& plain = cases[0].items;
  const std::vector<gtcTextItem> ownFont = {Start(gtcItemP), Start(gtcItemSpan, u"font-family:Courier New;"),
                                            Ascii("x"), End(), End()};
  // All 25 ordered pairs of defaults, each after a plain text and after one with its own font: 50
  // changes of head. Pairs of equal defaults are included, where after a plain text the kept head
  // does fit.
  for (std::size_t before = 0; before < all.size(); ++before) {
    for (std::size_t now = 0; now < all.size(); ++now) {
      SCOPED_TRACE("defaults " + std::to_string(before) + " then " + std::to_string(now));
      // Worked out before the inner loop, because InFull replaces the kept head. Called after the
      // preparing text, it would wipe out the very state under test.
      const std::string expected = InFull(plain, all[now]);
      for (const bool fonts : {false, true}) {
        SCOPED_TRACE(fonts ? "after a text with a font of its own" : "after a plain text");
        // Called only for the head it leaves behind; the returned document is dropped.
        InFull(fonts ? ownFont : plain, all[before]);
        std::string rtf;
        gtc::WriteRtf(plain.data(), plain.size(), all[now], rtf);
        // Which way was taken is not asked, only that no font or size of the earlier text gets
        // into this one.
        EXPECT_EQ(rtf, expected);
      }
    }
  }
}

}  // namespace
