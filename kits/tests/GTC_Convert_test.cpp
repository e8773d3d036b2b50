// The converter kit's two directions without the loader: RTF as tendering programs write it to
// GAEB DA XML markup, and markup to RTF.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "gaeb/model/GAEB_RtfParser.h"
#include "kits/gtc/GTC_Format.h"
#include "kits/gtc/GTC_RtfToXml.h"
#include "kits/gtc/GTC_XmlToRtf.h"
#include "platform/codepage.h"

namespace {

std::string Utf8(std::u16string_view text) { return platform::ToUtf8(text); }

std::string FText(const std::string& rtf) {
  return Utf8(gtc::FTextMarkup(gtc::ReadRtf(rtf, false)));
}

std::string Detail(const std::string& rtf) {
  return Utf8(gtc::DetailTxtMarkup(gtc::ReadRtf(rtf, true)));
}

// RTF snippets as tendering programs and word processors write them.
TEST(GtcRtfToXml, SnippetTable) {
  struct Case {
    const char* name;
    const char* rtf;
    const char* markup;
  };
  const Case cases[] = {
      {"word-like font table, \\pard\\plain, sizes",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
       "{\\f1\\froman\\fprq2{\\*\\panose 02020603050405020304}\\fcharset0 Times New Roman;}}"
       "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Msftedit 5.41.21.2510;}"
       "\\viewkind4\\uc1\\pard\\f0\\fs20 Hallo \\b Welt\\b0\\par\n"
       "\\pard\\plain\\f1 Zeile 2\\par\n}",
       "<p><span style=\"font-size:10pt;\">Hallo </span>"
       "<span style=\"font-weight:bold;font-size:10pt;\">Welt</span></p>"
       "<p><span style=\"font-family:Times New Roman;\">Zeile 2</span></p>"},
      {"flat font table", "{\\rtf1\\deff1{\\fonttbl\\f0 Courier;\\f1 Arial;}\\f0 a\\f1 b}",
       "<span style=\"font-family:Courier;\">a</span><span>b</span>"},
      {"\\uN with fallback", "{\\rtf1\\ansi\\uc1 Stra\\u223?e \\u8364?\\u-3998?}",
       "<span>Stra\xC3\x9F" "e \xE2\x82\xAC\xEF\x81\xA2</span>"},
      {"\\'xx in 1252", "{\\rtf1\\ansi Gr\\'f6\\'dfe 20\\'80}",
       "<span>Gr\xC3\xB6\xC3\x9F" "e 20\xE2\x82\xAC</span>"},
      {"nested groups", "{\\rtf1 a{\\b b{\\i c}d}e\\par}",
       "<p><span>a</span><span style=\"font-weight:bold;\">b</span>"
       "<span style=\"font-weight:bold;font-style:italic;\">c</span>"
       "<span style=\"font-weight:bold;\">d</span><span>e</span></p>"},
      {"line break", "{\\rtf1 a\\line b\\par}", "<p><span>a</span><br/><span>b</span></p>"},
      {"underline on and off", "{\\rtf1 \\ul u\\ulnone n\\uldb d\\ul0 e\\par}",
       "<p><span style=\"text-decoration:underline;\">u</span><span>n</span>"
       "<span style=\"text-decoration:underline;\">d</span><span>e</span></p>"},
      {"empty paragraphs stay", "{\\rtf1 \\par a\\par\\par}", "<p></p><p><span>a</span></p><p></p>"},
      {"table", "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell\\cell\\row"
                "\\trowd\\cellx1000\\cellx2000\\pard\\intbl b\\par c\\cell d\\cell\\row"
                "\\pard nach\\par}",
       "<table><tr><td><p><span>a</span></p></td><td></td></tr>"
       "<tr><td><p><span>b</span></p><p><span>c</span></p></td><td><p><span>d</span></p></td>"
       "</tr></table><p><span>nach</span></p>"},
      {"escaped characters", "{\\rtf1 a \\\\ \\{ \\} <&>\"\\par}",
       "<p><span>a \\ { } &lt;&amp;&gt;\"</span></p>"},
      {"skipped destinations and field results",
       "{\\rtf1{\\info{\\title T}}{\\*\\unknown x}{\\stylesheet{\\s1 Normal;}}"
       "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt Link}}{\\pict\\macpict 89504e47}\\par}",
       "<p><span>Link</span></p>"},
      {"a blank run survives", "{\\rtf1 \\b  \\b0 x\\par}",
       "<p><span style=\"font-weight:bold;\">&#32;</span><span>x</span></p>"},
      {"page break", "{\\rtf1 a\\par\\page b\\par}",
       "<p><span>a</span></p><page/><p><span>b</span></p>"},
      {"typographic symbols", "{\\rtf1 \\ldblquote x\\rdblquote\\emdash\\tab y}",
       "<span>\xE2\x80\x9Cx\xE2\x80\x9D\xE2\x80\x94\ty</span>"},
      {"complement marks are words in a formatted text",
       "{\\rtf1 a{\\*\\bkmkstart TB01}b{\\*\\bkmkstart Feld1}c{\\*\\bkmkend Feld1}"
       "{\\*\\bkmkend TB01}d}",
       "<span>abcd</span>"},
      {"pictures", "{\\rtf1 a{\\pict{\\*\\blipuid 00ff}\\pngblip\\picw1\\pich1 8950\r\n4e47}\\par"
                   "{\\*\\shppict{\\pict\\jpegblip ffd8}}{\\nonshppict{\\pict\\wmetafile8 0100}}}",
       "<p><span>a</span><image Type=\"png\" Encoding=\"base64\">iVBORw==</image></p>"
       "<Image Type=\"jpg\" Encoding=\"base64\">/9g=</Image>"},
      {"hidden text is dropped", "{\\rtf1 a{\\v verborgen}b\\v c\\v0 d}", "<span>abd</span>"},
      {"backslash-newline ends a paragraph", "{\\rtf1 a\\\nb}",
       "<p><span>a</span></p><span>b</span>"},
  };
  for (const Case& c : cases) EXPECT_EQ(FText(c.rtf), c.markup) << c.name;
}

TEST(GtcRtfToXml, ComplementsBecomeTextComplements) {
  // Both the form with "\*" and the layout of the binding's plain-text conversion.
  EXPECT_EQ(Detail("{\\rtf1 Beton {\\*\\bkmkstart TB01}Fabrikat: {\\*\\bkmkstart Feld1}....{\\*"
                   "\\bkmkend Feld1} liefern{\\*\\bkmkend TB01} einbauen\\par}"),
            "<Text><span>Beton </span></Text>"
            "<TextComplement MarkLbl=\"01\" Kind=\"Bidder\">"
            "<ComplCaption><p><span>Fabrikat: </span></p></ComplCaption>"
            "<ComplBody><p><span>....</span></p></ComplBody>"
            "<ComplTail><p><span> liefern</span></p></ComplTail></TextComplement>"
            "<Text><p><span> einbauen</span></p></Text>");
  EXPECT_EQ(Detail("{\\rtf1\\ansi {\\bkmkstart TA02}{}{\\bkmkstart Feld1}{C25/30}"
                   "{\\bkmkend Feld1}{}{\\bkmkend TA02}{x}}"),
            "<TextComplement MarkLbl=\"02\" Kind=\"Owner\">"
            "<ComplBody><p><span>C25/30</span></p></ComplBody></TextComplement>"
            "<Text><span>x</span></Text>");
  // Word's own bookmarks and marks out of order make no complement.
  EXPECT_EQ(Detail("{\\rtf1 a{\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}"
                   "{\\*\\bkmkstart Feld1}b{\\*\\bkmkend Feld1}\\par}"),
            "<Text><p><span>ab</span></p></Text>");
}

TEST(GtcRtfToXml, BrokenRtfKeepsWhatWasRead) {
  const gtc::RtfDocument document = gtc::ReadRtf("{\\rtf1 a\\b b", false);
  EXPECT_FALSE(document.error.empty());
  EXPECT_EQ(Utf8(gtc::FTextMarkup(document)),
            "<span>a</span><span style=\"font-weight:bold;\">b</span>");
  EXPECT_FALSE(gtc::ReadRtf("{\\rtf1 a}}", false).error.empty());
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 1000; ++i) deep += "{";
  EXPECT_FALSE(gtc::ReadRtf(deep, false).error.empty());
  EXPECT_TRUE(gtc::ReadRtf("", false).pieces.empty());
}

TEST(GtcStyle, StyleTextsBothWays) {
  gtc::Format format;
  gtc::ApplyStyle(u" Font-Weight: 700 ; font-style:italic;text-decoration: underline overline;"
                  u"font-family:'Courier New', monospace; font-size: 10.5pt; color:red",
                  format);
  EXPECT_TRUE(format.bold);
  EXPECT_TRUE(format.italic);
  EXPECT_TRUE(format.underline);
  EXPECT_EQ(format.font, u"Courier New");
  EXPECT_EQ(format.halfPoints, 21);
  EXPECT_EQ(gtc::StyleText(format),
            u"font-weight:bold;font-style:italic;text-decoration:underline;"
            u"font-family:Courier New;font-size:10.5pt;");
  gtc::ApplyStyle(u"font-weight:normal;font-size:16px;font-size:;text-decoration:none", format);
  EXPECT_FALSE(format.bold);
  EXPECT_FALSE(format.underline);
  EXPECT_EQ(format.halfPoints, 24);
  EXPECT_EQ(gtc::StyleText(gtc::Format{}), u"");
}

// What the markup events tell of a text (ScanXmlText) is what writing it gives: the length of
// the escaped text, whether it went as character references, whether a character was left out.
// Every length up to a few groups, with the character that matters at each place.
TEST(GtcXmlText, ScanTellsWhatWritingGives) {
  const char16_t kFill[] = {u'a', u' ', u'\t', u'\u00fc'};
  const char16_t kMarks[] = {0, u'&', u'<', u'>', u'"', u'\x01', u'\t', u' ', u'x', u'\u8000'};
  for (const char16_t fill : kFill) {
    for (std::size_t size = 0; size <= 41; ++size) {
      for (const char16_t mark : kMarks) {
        for (std::size_t at = 0; at < (mark == 0 ? 1 : size); ++at) {
          std::u16string text(size, fill);
          if (mark != 0) text[at] = mark;
          std::u16string written;
          gtc::AppendXmlText(written, text);
          std::u16string scratch;
          const gtc::XmlTextFacts facts = gtc::ScanXmlText(text);
          SCOPED_TRACE(Utf8(text) + " size " + std::to_string(size) + " at " + std::to_string(at));
          EXPECT_EQ(facts.length, written.size());
          EXPECT_EQ(facts.references, !text.empty() && written.rfind(u"&#", 0) == 0);
          EXPECT_EQ(facts.dropped, gtc::XmlCarried(text, scratch).size() != text.size());
        }
      }
    }
  }
}

std::string Rtf(const char16_t* xml, gtc::RtfDefaults defaults = {}) {
  return gtc::WriteRtf(xml, defaults).rtf;
}

const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
    "\\pard\\plain\\f0\\fs24 ";

TEST(GtcXmlToRtf, MarkupTable) {
  struct Case {
    const char* name;
    const char16_t* xml;
    const char* body;
  };
  const Case cases[] = {
      {"paragraphs, spans and breaks",
       u"<DetailTxt><Text><p><span style=\"font-weight:bold\">B</span> x</p>"
       u"<p><span>a</span><br/><span>b</span></p></Text></DetailTxt>",
       "{\\b B} x\\par a\\line b\\par "},
      {"bare spans stay inline", u"<span>a</span><span style=\"font-style:italic\">i</span>",
       "a{\\i i}"},
      {"characters RTF reserves and beyond Latin-1",
       u"<p><span>C:\\Bau {1} \u00FC \u20AC \u03A9&amp;</span></p>",
       "C:\\\\Bau \\{1\\} \\'fc \\'80 \\u937?&\\par "},
      {"declaration and FText wrapper",
       u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n\n<FText><p><span>z</span></p></FText>",
       "z\\par "},
      {"table", u"<table><tr><td><p><span>a</span></p><p><span>b</span></p></td><td/></tr>"
                u"</table><p><span>n</span></p>",
       "\\trowd\\trgaph108\\cellx4500\\cellx9000\\pard\\intbl a\\par b\\cell \\pard\\intbl "
       "\\cell \\row \\pard n\\par "},
      {"lists", u"<ul><li><span>x</span></li></ul><ol><li><p>y</p></li><li>z</li></ol>",
       "\\pard\\li360\\fi-360 \\bullet\\tab x\\par \\pard \\pard\\li360\\fi-360 1.\\tab y\\par "
       "\\pard\\li360\\fi-360 2.\\tab z\\par \\pard "},
      {"flags, numbers and foreign elements carry no text",
       u"<OutlineText><OutlTSA>Yes</OutlTSA><OutlTxt><TextOutlTxt><span>k</span></TextOutlTxt>"
       u"</OutlTxt><GAEB2000:KURZTEXT>roh</GAEB2000:KURZTEXT><attachment>x</attachment>"
       u"<Image>AAAA</Image></OutlineText>",
       "k"},
      {"a numeric complement body", u"<TextComplement MarkLbl=\"3\"><ComplBodyInt>25"
                                    u"</ComplBodyInt></TextComplement>",
       "{\\*\\bkmkstart TA3}{\\*\\bkmkstart Feld1}25{\\*\\bkmkend Feld1}{\\*\\bkmkend TA3}"},
      {"page break and comments", u"<p>a</p><!-- x --><page/><p>b</p>", "a\\par \\page b\\par "},
      {"names in any case; near names, and letters that fold only beyond ASCII, are none",
       u"<TEXT><P><SPAN style=\"font-weight:bold\">a</SPAN><BR/><sPaN>b</sPaN><spaN>c</spaN>"
       u"<spa>x</spa><spann>y</spann><\u017Fpan>z</\u017Fpan><\u0130mage>w</\u0130mage></P>"
       u"<DIV>d</DIV><Tablex>t</Tablex></TEXT>",
       "{\\b a}\\line bc\\par d\\par "},
      {"complement", u"<Text><span>Beton </span></Text><TextComplement Kind=\"bidder\" "
                     u"MarkLbl=\"01\"><ComplCaption><p><span>F: </span></p></ComplCaption>"
                     u"<ComplBody><p><span>..</span></p></ComplBody></TextComplement>",
       "Beton {\\*\\bkmkstart TB01}F: {\\*\\bkmkstart Feld1}..{\\*\\bkmkend Feld1}"
       "{\\*\\bkmkend TB01}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rtf(c.xml), kHead + c.body + "}") << c.name;
}

// A text is written as its characters are one by one, wherever in a long run a character
// stands: every kind of character behind 0 to 17 plain ones, in a paragraph and in a span.
// The writer scans plain runs a block of characters at a time.
TEST(GtcXmlToRtf, LongRunsAreWrittenAsTheirCharacters) {
  const std::u16string plain = u"Abcdefghijklmnopq";
  const char16_t awkward[] = {u'\\', u'{', u'}', u'\t', u'\n', u' ', u'\u007F', u'\u0080',
                              u'\u009F', u'\u00A0', u'\u00E4', u'\u00FF', u'\u0152', u'\u20AC',
                              u'\u2122', u'\u4E2D', u'\u7FFF', u'\u8000', u'\uD7FF', u'\uE000',
                              u'\uFFFD', u'<', u'&', u'~',
                              // Low bytes that are plain or reserved on their own.
                              u'\u0141', u'\u0120', u'\u015C', u'\u017B', u'\u8041', u'\uFF5D'};
  // The body a paragraph of `text` is written as, for markup of character references.
  auto body = [](const std::u16string& text, const char16_t* open, const char16_t* close) {
    std::u16string markup = open;
    for (const char16_t c : text) {
      char reference[16];
      std::snprintf(reference, sizeof(reference), "&#x%X;", static_cast<unsigned>(c));
      for (const char* r = reference; *r; ++r) markup += static_cast<char16_t>(*r);
    }
    markup += close;
    const std::string rtf = Rtf(markup.c_str());
    EXPECT_EQ(rtf.rfind(kHead, 0), 0u) << rtf;
    return rtf.substr(kHead.size());
  };
  for (const char16_t c : awkward) {
    std::u16string text;
    std::string expected;
    // One character behind a letter: the letter keeps a blank or a break a part of the text.
    const std::string alone = body(std::u16string(u"A") + c, u"<p>", u"</p>");
    ASSERT_EQ(alone.rfind("A", 0), 0u) << alone;
    const std::string written = alone.substr(1, alone.size() - 1 - std::string("\\par }").size());
    EXPECT_NE(written, "") << static_cast<unsigned>(c);
    // Four rounds: longer than the writer's block of output, which fills at every place.
    for (std::size_t n = 0; n < 4 * 18; ++n) {
      text += plain.substr(0, n % 18);
      text += c;
      for (const char16_t p : plain.substr(0, n % 18)) expected += static_cast<char>(p);
      expected += written;
    }
    text += plain;
    expected += "Abcdefghijklmnopq";
    EXPECT_EQ(body(text, u"<p>", u"</p>"), expected + "\\par }") << static_cast<unsigned>(c);
    EXPECT_EQ(body(text, u"<p><span style=\"font-weight:bold\">", u"</span></p>"),
              "{\\b " + expected + "}\\par }")
        << static_cast<unsigned>(c);
  }
}

TEST(GtcXmlToRtf, FontsAndDefaults) {
  gtc::RtfDefaults defaults;
  ASSERT_TRUE(gtc::ReadDefaults(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<gtcdefaults>"
                                u"<gxml2rtf><fontsize>10</fontsize><fontname>Times &#x26; "
                                u"Co</fontname></gxml2rtf></gtcdefaults>",
                                defaults));
  EXPECT_EQ(defaults.fontName, u"Times & Co");
  EXPECT_EQ(defaults.halfPoints, 20);
  EXPECT_FALSE(gtc::ReadDefaults(u"<other/>", defaults));
  EXPECT_EQ(Rtf(u"<span style=\"font-family:Courier New;font-size:10pt\">c</span>"
                u"<span style=\"font-family:Times &amp; Co\">t</span>",
                defaults),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Times & Co;}"
            "{\\f1\\fnil\\fcharset0 Courier New;}}\\pard\\plain\\f0\\fs20 {\\f1 c}t}");
}

// Paragraphs nested far deeper than texts nest, each level with a text before and behind its
// child and a style of its own or none: every level keeps its format and writes its end.
TEST(GtcXmlToRtf, EveryLevelOfDeepNestingKeepsItsFormatAndEnd) {
  for (const int depth : {15, 16, 17, 47, 48, 49, 120}) {
    std::u16string markup;
    std::string head, tail;
    bool bold = false, italic = false;
    for (int level = 0; level < depth; ++level) {
      const char16_t* style = level % 3 == 1 ? u" style=\"font-weight:bold\""
                              : level % 7 == 2 ? u" style=\"font-style:italic\"" : u"";
      bold = bold || level % 3 == 1;
      italic = italic || (level % 3 != 1 && level % 7 == 2);
      const std::string words = std::string(bold ? "\\b" : "") + (italic ? "\\i" : "");
      const auto run = [&words](const std::string& text) {
        return words.empty() ? text : "{" + words + " " + text + "}";
      };
      const std::string number = std::to_string(level);
      markup += u"<p" + std::u16string(style) + u">v" + platform::FromUtf8(number);
      head += run("v" + number);
      tail = run("n" + number) + "\\par " + tail;
    }
    for (int level = depth - 1; level >= 0; --level)
      markup += u"<br/>n" + platform::FromUtf8(std::to_string(level)) + u"</p>";
    // The line breaks stand between a level's child and its text behind it.
    std::string expected;
    std::size_t at = 0;
    for (int level = depth - 1; level >= 0; --level) {
      const std::size_t end = tail.find("\\par ", at) + 5;
      expected += "\\line " + tail.substr(at, end - at);
      at = end;
    }
    // On a thread of its own: the writer's stacks start small there and grow with the text.
    std::string rtf;
    std::thread([&] { rtf = Rtf(markup.c_str()); }).join();
    EXPECT_EQ(rtf, kHead + head + expected + "}") << depth;
  }
}

// A paragraph of one run, reported as a walked tree: "<p><span style=..>text</span></p>".
struct OneRunWalk {
  std::u16string style, text;
  static void Walk(void* self, const gtcElementSink* sink) {
    const auto& walk = *static_cast<OneRunWalk*>(self);
    const gtcMarkupAttribute style{u"style", walk.style.c_str(), static_cast<int>(walk.style.size())};
    sink->start(sink->context, nullptr, 0, u"p", 1, nullptr, 0, 0, 1);
    sink->start(sink->context, nullptr, 0, u"span", 4, &style, walk.style.empty() ? 0 : 1, 0, 64);
    sink->text(sink->context, walk.text.c_str(), static_cast<int>(walk.text.size()));
    sink->end(sink->context, 5);
    sink->end(sink->context, 2);
  }
};

// The writer keeps the head of the last document for the next one: each text still gets the
// head of its own default font and size and of the fonts its runs name, whatever came before.
TEST(GtcXmlToRtf, EachTextGetsTheHeadOfItsOwnFonts) {
  struct Case {
    const char16_t* font;
    int halfPoints;
    OneRunWalk run;
  };
  const std::vector<Case> cases = {
      {u"", 0, {u"", u"a"}},
      {u"Arial", 0, {u"font-family:Courier New", u"b"}},
      {u"Times New Roman", 0, {u"", u"c"}},
      {u"Times New Roman", 24, {u"font-family:Arial;font-weight:bold", u"d"}},
      {u"Verdana", 20, {u"", u"e"}},
      {u"Verdana", 20, {u"font-family:Courier New", u"f"}},
      {u"Verdana", 22, {u"", u"g"}},
      {u"Tahoma", 22, {u"", u"h"}},
  };
  const auto markup = [](const Case& c) {
    gtc::RtfDefaults defaults{c.font, c.halfPoints};
    return gtc::WriteRtf(u"<p><span style=\"" + c.run.style + u"\">" + c.run.text + u"</span></p>",
                         defaults).rtf;
  };
  const auto walked = [](const Case& c) {
    gtc::RtfDefaults defaults{c.font, c.halfPoints};
    OneRunWalk run = c.run;
    std::string rtf = "kept from before";
    EXPECT_TRUE(gtc::WriteRtf(&OneRunWalk::Walk, &run, defaults, rtf).empty());
    return rtf;
  };
  // Each text alone: a thread of its own keeps nothing of another text.
  std::vector<std::string> alone(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    std::thread([&, i] { alone[i] = markup(cases[i]); }).join();
  EXPECT_NE(alone[0], alone[2]);
  EXPECT_NE(alone[4], alone[6]);
  EXPECT_NE(alone[6], alone[7]);
  EXPECT_NE(alone[1].find("Courier New"), std::string::npos) << alone[1];
  // Then each one behind every other one, both ways.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t j = 0; j < cases.size(); ++j) {
      SCOPED_TRACE(std::to_string(i) + " then " + std::to_string(j));
      EXPECT_EQ(markup(cases[i]), alone[i]);
      EXPECT_EQ(markup(cases[j]), alone[j]);
      EXPECT_EQ(walked(cases[i]), alone[i]);
      EXPECT_EQ(walked(cases[j]), alone[j]);
    }
  }
}

// A one-pixel PNG: its size goes into the picture, its data comes back unchanged.
TEST(GtcXmlToRtf, ImagesBecomePictures) {
  const std::u16string png =
      u"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5E"
      u"rkJggg==";
  const std::u16string markup =
      u"<p><span>Bild:</span><image Type=\"png\" Encoding=\"base64\">" + png + u"</image></p>";
  const std::string rtf = gtc::WriteRtf(markup, {}).rtf;
  EXPECT_NE(rtf.find("{\\*\\shppict{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 89504e47"),
            std::string::npos)
      << rtf;
  EXPECT_EQ(Utf8(gtc::FTextMarkup(gtc::ReadRtf(rtf, false))), Utf8(markup));
  // Types RTF has no picture for are left out.
  EXPECT_EQ(gtc::WriteRtf(u"<Image Type=\"tiff\">AAAA</Image>", {}).rtf, kHead + "}");
}

TEST(GtcXmlToRtf, BrokenXmlIsAnError) {
  const gtc::RtfResult result = gtc::WriteRtf(u"<p><span>a</span>", {});
  EXPECT_FALSE(result.error.empty());
  EXPECT_NE(result.rtf.find("a"), std::string::npos) << "what was read is kept";
  EXPECT_TRUE(gtc::WriteRtf(u"", {}).error.empty());
}

// RTF -> XML -> RTF -> XML: the second markup equals the first, so words, paragraphs, line
// breaks, bold/italic/underline, fonts, tables and complements with label and kind survive.
TEST(GtcRoundTrip, RtfThroughXmlKeepsWhatTheMarkupCarries) {
  const char* texts[] = {
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\pard\\plain "
      "Beton {\\*\\bkmkstart TB01}Fabrikat: {\\*\\bkmkstart Feld1}{\\b ....}{\\*\\bkmkend Feld1}"
      " liefern{\\*\\bkmkend TB01} und\\line {\\i einbauen}\\par"
      "{\\*\\bkmkstart TA02}{\\*\\bkmkstart Feld2}C25/30{\\*\\bkmkend Feld2}{\\*\\bkmkend TA02}"
      "\\par\\trowd\\cellx1000\\pard\\intbl {\\ul z}\\cell\\row\\pard {\\f1\\fs18 \\'e4\\u8364?}"
      "\\par}",
      "{\\rtf1 \\b a\\par\\par\\page b\\b0 c}",
  };
  for (const char* rtf : texts) {
    const std::u16string first = gtc::DetailTxtMarkup(gtc::ReadRtf(rtf, true));
    const std::string back = gtc::WriteRtf(u"<DetailTxt>" + first + u"</DetailTxt>", {}).rtf;
    const std::u16string second = gtc::DetailTxtMarkup(gtc::ReadRtf(back, true));
    EXPECT_EQ(Utf8(second), Utf8(first)) << back;
    // The long-text reader sees the same plain text and complements in both RTF texts.
    GAEB_String plainBefore = GAEB_RtfToPlainText(GAEB_String(rtf).GetWide());
    GAEB_String plainAfter = GAEB_RtfToPlainText(GAEB_String(back.c_str()).GetWide());
    EXPECT_EQ(std::u16string(plainAfter.GetWide()), std::u16string(plainBefore.GetWide()));
  }
}

}  // namespace
