// The RTF reader of long texts and the kit's reading on top of it against recorded readings:
// the RTF corpus and hostile RTF (unbalanced groups, "\uN" with "\ucN" skips, "\'" cut off,
// "\bin" data, over-long control words and numbers, nested and unknown destinations, NULs,
// bytes above 127, deep nesting). For each input the recording holds one hash of
//   - the plain text, answer, stop position and bidder mark of the narrow and the wide reading,
//   - the stream of hooks a derived reader sees (control words, text with the runs joined,
//     groups), so that a reader built on it reads the same,
//   - the kit's markup events (names, attributes, texts and columns) in every element form.
// A changed hash names the input and shows what it reads now.
//
// After an intended change of the reading, record anew with
//   GTC_RECORD_GOLDEN=1 ./gtc_tests --gtest_filter='GtcRtfReadingGolden.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_RtfParser.h"
#include "kits/gtc/GTC_RtfToXml.h"
#include "kits/tests/GTC_RtfCorpus.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReadingGolden =
    fs::path(GTC_SOURCE_DIR) / "kits/tests/data/rtf-reading.golden";

std::vector<std::string> HostileRtf() {
  std::vector<std::string> inputs = {
      "",
      "}",
      "}}}{",
      "{\\rtf1 a}}}b{c",
      "{\\rtf1 {{{a}",
      "{\\rtf1 \\'",
      "{\\rtf1 \\'4",
      "{\\rtf1 a\\'4}",
      "{\\rtf1 \\'4g}",
      "{\\rtf1 \\'E4\\'c4\\'80\\'9f\\'ff\\'00x}",
      "{\\rtf1 \\u8364",
      "{\\rtf1 \\u8364?",
      "{\\rtf1 \\u8364\\'80\\'81x}",
      "{\\rtf1\\uc2 \\u8364\\'80\\'81x\\u8364 \\par y z}",
      "{\\rtf1\\uc2 \\u8364\\b\\i x}",
      "{\\rtf1\\uc3 \\u8364{\\b x}y}",
      "{\\rtf1\\uc-5 \\u8364 x}",
      "{\\rtf1\\uc99999999999 \\u8364 x}",
      "{\\rtf1\\uc \\u8364 xy}",
      "{\\rtf1 \\u0 x\\u65536 y\\u-65536 z\\u65535 w}",
      "{\\rtf1 \\u-1\\u-32768 \\u32767 \\u8364;;x}",
      "{\\rtf1 \\u;x \\u-;y \\u8364-z}",
      "{\\rtf1 \\U8364 x\\Par y}",
      "{\\rtf1 \\bin5 ab}",
      "{\\rtf1 \\bin5 ab}}}}}x}",
      "{\\rtf1 \\bin0 x\\bin-3 y\\bin z}",
      "{\\rtf1 {\\*\\foo \\bin4 }{\\}x}y}",
      "{\\rtf1 {\\pict\\pngblip\\bin2 \\'}0a1b}z}",
      "{\\rtf1 \\bin99999999999999999999 x}",
      "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz x\\par y}",
      "{\\rtf1 \\parabcdefghijklmnopqrstuvwxyzabcdef x}",
      "{\\rtf1 \\fs99999999999999999999999999 x\\fs-99999999999999999999 y\\f-0 z}",
      "{\\rtf1 \\b-1 x\\b- y\\b-z\\b-- w}",
      "{\\rtf1 \\par-\\line-1 x}",
      "{\\rtf1 {\\*\\foo{\\fonttbl{\\f0 A;}}{\\*\\bkmkstart TA1}x}y}",
      "{\\rtf1 {\\fonttbl{\\*\\bkmkstart TA1}{\\f0\\u8364 A;}}y}",
      "{\\rtf1 {\\*\\fonttbl{\\f0 A;}}{\\*\\b x}{\\*\\par y}{\\*}z}",
      "{\\rtf1 \\*\\foo x\\* \\par y}",
      "{\\rtf1 {\\*\\*\\foo x}{\\* \\foo y}z}",
      "{\\rtf1 {\\info{\\title T}{\\*\\company C}}{\\header H}{\\footer F}{\\footnote N}b}",
      "{\\rtf1 {\\field{\\*\\fldinst{ PAGE}}{\\fldrslt{ 7}}}x}",
      "{\\rtf1 {\\stylesheet{\\s0\\u8364 Normal;}}{\\colortbl;\\red0;}{\\pict\\'zz}x}",
      "{\\rtf1 {\\*\\bkmkstart TA1{\\b x}2}t{\\*\\bkmkend TA12}}",
      "{\\rtf1 {\\*\\bkmkstart TB\\u8364?7}t{\\*\\bkmkend TB7}}",
      "{\\rtf1 {\\*\\bkmkstart TA01}{\\*\\bkmkstart Feld1}{\\*\\bkmkend Feld1}{\\*\\bkmkend TA01}}",
      "{\\rtf1 {\\*\\bkmkstart \\bkmkend TA1}x{\\*\\bkmkend _x}{\\bkmkend}{\\bkmkstart}y}",
      "{\\rtf1 {\\*\\bkmkstart Ta1F}{\\*\\bkmkstart tb}{\\*\\bkmkend tb}{\\*\\bkmkend Ta1F}}",
      "{\\rtf1 \\{\\}\\\\\\~\\_\\-\\:\\|\\ x\\\r\ny\\\nz\\\r}",
      "{\\rtf1 a\r\nb\rc\nd\\par\r\n\r\ne}",
      "{\\rtf1 \\tab\\cell\\row\\page\\line\\par\\sect\\lquote\\rquote\\ldblquote\\rdblquote}",
      "{\\rtf1 \\emdash\\endash\\bullet\\emspace\\enspace\\~x}",
      "{\\rtf1 \\trowd\\cellx100\\intbl a\\cell b\\cell\\row\\pard c\\intbl d\\par e\\cell\\row}",
      "{\\rtf1 \\intbl\\nestcell\\nestrow\\intbl x\\page y}",
      "{\\rtf1 {\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2;}{\\f-1 X;}{\\f3  Pad  ;}}"
      "\\deff1\\f0 a\\f1 b\\f2 c\\f3 d\\f9 e\\plain f\\fs21 g\\fs0 h\\fs99999 i}",
      "{\\rtf1 \\v hidden\\v0 shown{\\v h}\\b\\i\\ul x\\ulnone\\uldb y\\ulw0 z\\plain w}",
      "{\\rtf1 {\\*\\shppict{\\pict\\pngblip 89504e47}}{\\nonshppict{\\pict\\wmetafile8 0102}}x}",
      "{\\rtf1 {\\pict\\emfblip 0A 1b\r\n2c3}{\\pict\\jpegblip f}{\\pict 0a}{\\pict\\pngblip}}",
      "{\\rtf1 {\\v{\\pict\\pngblip 0a0b}}x}",
      "{\\rtf1 <&>\"' \t\x01\x1f\x7f\x80\x9f\xa0\xe4\xff}",
      "{\\rtf1      }",
      "{\\rtf1 \t \t}",
      "{\\rtf1 a\\par \\par   \\par\t\\par}",
      std::string("{\\rtf1 a\0b\\'00c}", 17),
      std::string("\0{\\rtf1 a}", 10),
      "x{\\rtf1 y}z",
      "{\\rtf1 \\",
      "{\\rtf1 \\\\",
      "{\\rtf1 \\u",
      "{\\rtf1 \\u-",
      "{\\rtf1 \\b-",
      "{\\rtf1 \\bin",
      "{\\rtf1 \\bin3",
      "{\\rtf1 \\*",
  };
  // Nesting at and beyond the reader's limit, and a group left open at depth.
  const int limit = GAEB_RtfParser::kMaxDepth;
  for (int depth : {limit - 1, limit, limit + 1}) {
    std::string deep = std::string(static_cast<std::size_t>(depth), '{') + "\\b x";
    inputs.push_back(deep + std::string(static_cast<std::size_t>(depth), '}'));
    inputs.push_back(deep);
  }
  // Long runs and many control words.
  std::string many = "{\\rtf1 ";
  for (int i = 0; i < 400; ++i) many += "w\\'e4rt \\b " + std::to_string(i) + "\\b0 ";
  inputs.push_back(many + "}");
  inputs.push_back("{\\rtf1 " + std::string(5000, 'x') + "\\par " + std::string(3000, ' ') + "}");
  return inputs;
}

std::string Quoted(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != u'\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x" + std::to_string(static_cast<unsigned>(c)) + ";";
    }
  }
  return out;
}

// Records what a derived reader is handed; text between other hooks is joined.
class HookRecorder : public GAEB_RtfParser {
 public:
  std::string stream;

 protected:
  bool OnControlWord(std::u16string_view word, bool hasParam, int param) override {
    Flush();
    stream += "W" + Quoted(word) + (hasParam ? "=" + std::to_string(param) : "") + " ";
    // Taking some over shows that a word taken is not also read by this reader.
    return word == u"b" || word == u"par";
  }
  void OnText(char16_t ch) override { m_pending += ch; }
  void OnTextRun(std::u16string_view run) override { m_pending += run; }
  void OnGroupOpen() override {
    Flush();
    stream += "{ ";
  }
  void OnGroupClose() override {
    Flush();
    stream += "} ";
  }

 public:
  void Flush() {
    if (m_pending.empty()) return;
    stream += "T" + Quoted(m_pending) + " ";
    m_pending.clear();
  }

 private:
  std::u16string m_pending;
};

// The kit's markup events as the binding receives them.
struct EventRecorder {
  std::string stream;
  gtcMarkupEvents events{this, &EventRecorder::Start, &EventRecorder::End, &EventRecorder::Text,
                         nullptr};

  static void Start(void* self, const char16_t* name, const gtcMarkupAttribute* attributes,
                    int count, int column, int tagEnd, int empty) {
    std::string& s = static_cast<EventRecorder*>(self)->stream;
    s += "<" + Quoted(name) + "@" + std::to_string(column) + "-" + std::to_string(tagEnd);
    for (int i = 0; i < count; ++i)
      s += " " + Quoted(attributes[i].name) + "=" +
           Quoted(std::u16string_view(attributes[i].value,
                                      static_cast<std::size_t>(attributes[i].valueLength)));
    s += empty ? "/>" : ">";
  }
  static void End(void* self) { static_cast<EventRecorder*>(self)->stream += "</>"; }
  static void Text(void* self, const char16_t* text, int length, int column, int references) {
    static_cast<EventRecorder*>(self)->stream +=
        "[" + std::to_string(column) + (references ? "r" : "") + ":" +
        Quoted(std::u16string_view(text, static_cast<std::size_t>(length))) + "]";
  }
};

std::u16string Widened(const std::string& bytes) {
  std::u16string wide;
  for (char b : bytes)
    wide += platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(b));
  return wide;
}

std::string Reading(const std::string& rtf) {
  std::string out;
  const auto parsed = [&out](GAEB_RtfParser& parser, int result, GAEB_String& text) {
    out += "R" + std::to_string(result) + "@" + std::to_string(parser.GetPosition()) +
           (parser.HasBidderMark() ? "B" : "") + ":" + Quoted(parser.GetTextSoFar()) + "|" +
           Quoted(text.GetWide() ? text.GetWide() : u"") + "\n";
  };
  {
    GAEB_RtfParser parser;
    GAEB_String text(u"-");
    parsed(parser, parser.Parse(GAEB_String(rtf.c_str()), text, true), text);
  }
  {
    GAEB_RtfParser parser;
    GAEB_String text(u"-");
    parsed(parser, parser.Parse(Widened(rtf), text, false), text);
  }
  {
    HookRecorder parser;
    GAEB_String text(u"-");
    parsed(parser, parser.Parse(Widened(rtf), text, true), text);
    parser.Flush();
    out += parser.stream + "\n";
  }
  for (bool complements : {false, true}) {
    const gtc::RtfDocument document = gtc::ReadRtf(rtf, complements);
    out += "E" + Quoted(document.error) + "\n";
    EventRecorder recorder;
    for (int column : {0, 7}) {
      gtc::MarkupEvents events(recorder.events, column);
      if (complements) {
        gtc::WriteDetailTxt(events, document);
        gtc::WriteOutlTxt(events, document);
      } else {
        gtc::WriteFText(events, document);
        gtc::WriteMLText(events, document);
      }
      recorder.stream += "#" + std::to_string(events.Column()) + "\n";
    }
    out += recorder.stream;
  }
  return out;
}

std::uint64_t ReadingHash(const std::string& reading) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : reading) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

TEST(GtcRtfReadingGolden, EveryInputReadsAsRecorded) {
  std::vector<std::string> inputs = HostileRtf();
  for (std::string& rtf : gtc_test::RtfCorpus()) inputs.push_back(std::move(rtf));
  std::vector<std::uint64_t> hashes;
  for (const std::string& rtf : inputs) hashes.push_back(ReadingHash(Reading(rtf)));
  bool written = false;
  const std::vector<std::uint64_t> recorded = gtc_test::GoldenHashes(kReadingGolden, hashes, written);
  if (written) GTEST_SKIP() << "recorded " << hashes.size() << " hashes";
  ASSERT_EQ(recorded.size(), hashes.size()) << "the corpus changed: record anew";
  int failures = 0;
  for (std::size_t i = 0; i < hashes.size() && failures < 5; ++i) {
    if (hashes[i] == recorded[i]) continue;
    ++failures;
    ADD_FAILURE() << "input " << i << ":\n"
                  << Quoted(Widened(inputs[i].substr(0, 600))) << "\nreads now:\n"
                  << Reading(inputs[i]).substr(0, 4000);
  }
}

// The recording tells apart what the reader must tell apart: one changed byte of a control
// word, a parameter or a fallback count changes the hash.
TEST(GtcRtfReadingGolden, ReadingsTellInputsApart) {
  const std::string pairs[][2] = {
      {"{\\rtf1 \\b x}", "{\\rtf1 \\i x}"},
      {"{\\rtf1\\uc1 \\u8364 ab}", "{\\rtf1\\uc2 \\u8364 ab}"},
      {"{\\rtf1 \\fs20 x}", "{\\rtf1 \\fs21 x}"},
      {"{\\rtf1 {\\*\\bkmkstart TA1}x}", "{\\rtf1 {\\*\\bkmkstart TB1}x}"},
      {"{\\rtf1 x\\bin1 }", "{\\rtf1 x\\bin2 }"},
  };
  for (const auto& pair : pairs)
    EXPECT_NE(ReadingHash(Reading(pair[0])), ReadingHash(Reading(pair[1]))) << pair[0];
}

}  // namespace
