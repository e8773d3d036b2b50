// How the GAEB 2000 reader scans awkward bytes: each case below holds what a read of its bytes
// gave (result, messages with line and column, progress positions, every node with its place,
// value and comment). The expected texts were taken from the reader that went character by
// character, so every shortcut of the scanner has to land exactly where it did.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

// That is 65536 bytes. The boundary cases compute their padding from it, so with a value that
// differs from the reader's they would still run but no longer put their bytes on a block edge.
constexpr std::size_t kScanBlock = std::size_t{1} << 16;  // the reader's block size

// Collects the positions the reader reports, each with a blank in front, so that ScanTrace can
// append them directly to the word "progress". The range is ignored and does not show in a trace.
struct ScanProgress : GAEB_Progress {
  std::string positions;
  int SetRange(int, int) override { return 1; }
  int SetPos(int p) override {
    positions += ' ' + std::to_string(p);
    return 1;
  }
};

// Keeps printable ASCII and turns everything else into a backslash, the hex code and a semicolon:
// a line feed becomes \A; and U+00E4 becomes \E4;. The backslash is escaped too, as \5C;, so an
// escape cannot be confused with text. A null pointer gives an empty string.
std::string ScanEscaped(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    const char16_t c = *text;
    if (c >= 0x20 && c < 0x7F && c != u'\\') {
      out += static_cast<char>(c);
    } else {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\%X;", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

// Long texts by length and checksum, so that a case's expected text stays short.
std::string ScanShown(const char16_t* text) {
  // Built from a zero-terminated pointer, so the length and checksum cover the text up to the
  // first zero unit.
  std::u16string whole(text ? text : u"");
  if (whole.size() <= 60) return ScanEscaped(whole.c_str());
  // Each unit is mixed in by XOR and then multiplied, so a swap of two units also changes the
  // result. Overflow simply wraps, as the type is unsigned. The recorded traces contain these
  // sums, so changing either constant invalidates them.
  std::uint64_t hash = 1469598103934665603ull;
  for (char16_t c : whole) hash = (hash ^ c) * 1099511628211ull;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "<%zu units %016llx> ", whole.size(),
                static_cast<unsigned long long>(hash));
  // The checksum shows that a long text differs; the 12 units from either end help to see where.
  // With more than 60 units the two pieces cannot overlap.
  return buffer + ScanEscaped(whole.substr(0, 12).c_str()) + "..." +
         ScanEscaped(whole.substr(whole.size() - 12).c_str());
}

// Writes one line per node, parents before children, indented by one blank per level:
// name@line:column, then =value for an element and #comment where there is one.
void ScanWalk(GAEB_ObjectBase& node, int depth, std::ostringstream& out) {
  out << std::string(static_cast<std::size_t>(depth), ' ') << ScanEscaped(node.GetNamePointer()) << '@'
      << node.GetLine() << ':' << node.GetColumn();
  // The equals sign is written even for an empty value, which keeps an empty element distinct from
  // a node that is no element.
  if (node.IsElement()) out << '=' << ScanShown(node.GetText());
  if (node.HasComment()) {
    GAEB_String comment;
    node.GetComment(comment);
    out << " #" << ScanShown(comment.GetWide());
  }
  out << '\n';
  // The depth test bounds the recursion: a node at depth 40 is still printed, but its children are
  // not.
  if (const GAEB_ChildArray* children = node.GetChildArray())
    for (int i = 0; i < children->Count() && depth < 40; ++i) ScanWalk(*children->GetAt(i), depth + 1, out);
}

std::string ScanTrace(const std::string& bytes) {
  // Numbers the files within one run, so that no two traces use the same file name.
  static int counter = 0;
  const std::string path = G2K_TempFolder() + "/scan" + std::to_string(counter++) + ".p83";
  // A failure here is returned as the trace itself. It matches no recorded text, so the case fails
  // with the reason in view.
  if (!G2K_WriteBytes(path, bytes)) return "cannot write";
  // Binary mode matters: text mode could translate line ends on some platforms, and the cases
  // depend on their exact CR and LF bytes.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "cannot open";
  GAEB_GAEB root;
  ScanProgress progress;
  root.SetProgress(&progress);
  // The reader gets a fixed name instead of the numbered path, so a trace does not depend on how
  // many cases ran before it.
  const bool result = root.ReadGaeb2000(file, u"scan.p83");
  std::fclose(file);
  std::remove(path.c_str());
  std::ostringstream out;
  out << "result " << result << "\nprogress" << progress.positions << '\n';
  // The arguments escaped: they hold line ends.
  out << G2K_MessageList(root, ScanShown);
  ScanWalk(root, 0, out);
  return out.str();
}

// ---------------------------------------------------------------- inputs

const std::string kScanHead = "#begin[GAEB]\r\n #begin[PrjInfo]\r\n";
// Head and tail must stay above the constants built with ScanInPrjInfo, because namespace-scope
// strings in one source file are initialised in order of definition.
const std::string kScanTail = " #end[PrjInfo]\r\n#end[GAEB]\r\n";

std::string ScanInPrjInfo(const std::string& lines) { return kScanHead + lines + kScanTail; }

// `text` with blanks behind the first line's "#begin[GAEB]" (passed over without a column),
// so that byte `at` of `text` is the first byte of the second block, or of the block after it.
std::string ScanOnBoundary(const std::string& text, std::size_t at, std::size_t block = kScanBlock) {
  // The first closing bracket has to be the one of "#begin[GAEB]", and `at` must lie behind it, or
  // the inserted blanks would not move that byte.
  const std::size_t afterRoot = text.find(']') + 1;
  std::string out = text;
  // Inserting block - at blanks moves byte `at` to offset `block`: with at = 32, 65504 blanks go
  // in and the byte lands on 65536. `at` must not exceed `block`, as the unsigned difference would
  // wrap to a huge count.
  out.insert(afterRoot, block - at, ' ');
  return out;
}

std::string ScanRepeated(const std::string& piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Puts the byte order mark first and a zero byte after each input byte, which is right for ASCII
// input.
std::string ScanUtf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

struct ScanCase {
  const char* name;
  std::string bytes;
};

const std::string kScanBoundaryItem = ScanInPrjInfo("  [Name]Wert[end]\r\n  [Bez]Zweiter[END]\r\n");
// 12 bytes times 7001 gives 84012, more than one block but less than two, so this value crosses a
// block edge wherever it starts.
const std::string kScanLongValue = ScanRepeated("abc \xE4\x80\xFC xyz ", 7001);

std::vector<ScanCase> ScanCases() {
  // The order here is the order of the expected texts. Zero bytes are added as std::string(1,
  // '\0') because a literal converted to a string would stop at them. An "e" after a hex escape is
  // spelled \x65, since the compiler would otherwise take it as another hex digit. Cases built
  // from the head without the tail stop in mid-structure on purpose, to show how the reader meets
  // the end of the file.
  std::vector<ScanCase> cases = {
      {"plain", ScanInPrjInfo("  [Name]P1[end]\r\n  [Bez]B[end]\r\n")},
      {"lf-only", "#begin[GAEB]\n #begin[PrjInfo]\n  [Name]P1[end]\n #end[PrjInfo]\n#end[GAEB]\n"},
      {"cr-only", "#begin[GAEB]\r #begin[PrjInfo]\r  [Name]P1[end]\r  [Bez]x\ry[end]\r #end[PrjInfo]\r#end[GAEB]\r",
      },
      {"value-lines", ScanInPrjInfo("  [Bez]eins\r\n     zwei\r\n zu weit links\r\n\r\n  x[end]\r\n")},
      {"value-lf-lines", ScanInPrjInfo("  [Bez]eins\n  zwei\n drei\rvier[end]\n")},
      {"ansi-bytes", ScanInPrjInfo("  [Name]Geb\xE4ude \x80 \x96 \xDF[end]\r\n  [Bez\xE4]x[end]\r\n")},
      {"oem-bytes",
       "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n  [Zeichensatz]OEM[end]\r\n  [ProgName]Caf\x82\x84\x94\x81[end]\r\n"
       " #end[GAEBInfo]\r\n #begin[PrjInfo]\r\n  [Bez]Gr\xE1\xE1\x65 \x9E[end]\r\n" +
           kScanTail,
      },
      {"empty-and-odd-values",
       ScanInPrjInfo("  [Name][end]\r\n  [Bez] [end]\r\n  [Beschreib][x]y[end]\r\n  [Wae]E[endx][End]\r\n"
                 "  [WaeBez]a [ende] b [EnD]\r\n"),
      },
      {"blanks-in-names", ScanInPrjInfo("  [ Name ]P1[end]\r\n  [Bez ] B [ end]\r\n  [Wae]x[end ]\r\n")},
      {"hash-signs",
       ScanInPrjInfo("  [Name]Nr. #5 ##6[end]\r\n  ## Kommentar\r\n  [Bez]a#b[end]\r\n  #[Wae]x[end]\r\n"
                 "  # begin[Foo]\r\n"),
      },
      {"comments", "## Kopf\r\n#begin[GAEB]\r\n ## zwei\r\n #begin[PrjInfo] ## hinter\r\n  [Name]P[end] ## x\r\n" + kScanTail,
      },
      {"tabs", ScanInPrjInfo("\t[Name]P1[end]\r\n  [Bez]A\tB[end]\r\n")},
      {"control-bytes", ScanInPrjInfo("  [Name]a\x01\x08z[end]\r\n  [B\x08\x65z]x[end]\r\n  \x08[Wae]y[end]\r\n"),
      },
      {"text-around-lines",
       "#begin[GAEB] hinter dem Namen\r\n #begin[PrjInfo]\r\n  [Name]P[end] danach\r\n  Streu [Bez]B[end]\r\n"
       " #end[PrjInfo] x\r\n#end[GAEB]\r\n",
      },
      {"nul-in-value", kScanHead + "  [Name]ab" + std::string(1, '\0') + "cd[end]\r\n" + kScanTail},
      {"nul-in-name", kScanHead + "  [Na" + std::string(1, '\0') + "me]x[end]\r\n" + kScanTail},
      {"nul-at-line-start", kScanHead + std::string(1, '\0') + "  [Name]x[end]\r\n" + kScanTail},
      {"unterminated-name", kScanHead + "  [Name"},
      {"unterminated-value", kScanHead + "  [Name]Wert ohne Ende"},
      {"value-cut-in-end", kScanHead + "  [Name]Wert[en"},
      {"value-cut-after-bracket", kScanHead + "  [Name]Wert["},
      {"end-token-missing", kScanHead + "  [Name]Wert[ende]\r\n #end[PrjInfo]\r\n"},
      {"begin-cut", "#begin[GAEB]\r\n #begin[PrjIn"},
      {"begin-without-name", "#begin[GAEB]\r\n #begin\r\n"},
      {"end-without-name", kScanHead + "  [Name]x[end]\r\n #end\r\n#end[GAEB]"},
      {"mismatched-end", kScanHead + "  [Name]x[end]\r\n #end[Vergabe]\r\n#end[GAEB]\r\n"},
      {"case-of-keywords", "#BEGIN[gaeb]\r\n #Begin[prjinfo]\r\n  [NAME]x[END]\r\n #END[PrjInfo]\r\n#End[GAEB]\r\n",
      },
      {"stray-brackets", ScanInPrjInfo("  ]x[end]\r\n  [Name]]a][end]\r\n  [[Bez]]b[end]\r\n")},
      {"inline-line", ScanInPrjInfo("  [Kommunikation]Telefon|0123[end]\r\n  [kommunikation]a\\|b|c&#65;[end]\r\n"),
      },
      {"unknown-lines", ScanInPrjInfo("  [Unbekannt]1[end]\r\n  [_Eigen]2[end]\r\n #begin[Fremd]\r\n  [A]b[end]\r\n"
                                  " #end[Fremd]\r\n"),
      },
      {"utf16", ScanUtf16Le(ScanInPrjInfo("  [Name]P1[end]\r\n  [Bez]x\r\n y[end]\r\n"))},
      {"utf16-odd-byte", ScanUtf16Le(kScanHead + "  [Name]P1[end]\r\n") + "["},
      {"long-value", ScanInPrjInfo("  [Bez]" + kScanLongValue + "[end]\r\n  [Name]n[end]\r\n")},
      {"long-value-lines", ScanInPrjInfo("  [Bez]" + ScanRepeated("  Zeile\r\n", 9000) + "[end]\r\n")},
      {"long-name", ScanInPrjInfo("  [" + ScanRepeated("N", 30000) + "]x[end]\r\n  [Name]n[end]\r\n")},
      {"long-blank-run", ScanInPrjInfo(ScanRepeated(" ", 70000) + "[Name]n[end]\r\n")},
      // Several line ends in one run of blanks before a line, and indentations around 16 bytes.
      {"blank-lines", ScanInPrjInfo("  [Name]P1[end]\r\n\r\n   \r\n \n\n     [Bez]B[end]\r\n \r \n\r\n[Wae]W[end]\n")},
      {"blank-lines-wide", ScanInPrjInfo("  [Name]P1[end]" + ScanRepeated("\r\n       ", 5) + ScanRepeated(" ", 20) +
                                         "[Bez]B[end]\r\n" + ScanRepeated("\n", 20) + "   [Wae]W[end]\r\n")},
      {"indent-lengths", ScanInPrjInfo(ScanRepeated(" ", 13) + "[_A]a[end]\r\n" + ScanRepeated(" ", 14) + "[_B]b[end]\r\n" +
                                       ScanRepeated(" ", 15) + "[_C]c[end]\r\n" + ScanRepeated(" ", 16) + "[_D]d[end]\r\n" +
                                       ScanRepeated(" ", 30) + "[_E]e[end]\r\n" + ScanRepeated(" ", 31) + "[_F]f[end]\r\n" +
                                       ScanRepeated(" ", 32) + "[_G]g[end]\r\n" + ScanRepeated(" ", 33) + "[_H]h[end]\r\n")},
  };
  // Every byte of a short item on the edge of the first block.
  const std::size_t item = kScanBoundaryItem.find("  [Name]");
  const std::size_t itemEnd = kScanBoundaryItem.find(" #end[PrjInfo]");
  // Runs from the indentation of the first item, through both items, into the name of the closing
  // "#end[PrjInfo]", moving the edge by one byte per case.
  for (std::size_t at = item; at <= itemEnd + 8; ++at)
    cases.push_back({"boundary", ScanOnBoundary(kScanBoundaryItem, at)});
  // "#begin[" and "#end[" on the edge.
  const std::string objects = kScanHead + "  [Name]x[end]\r\n #end[PrjInfo]\r\n #begin[Vergabe]\r\n  [DP]83[end]\r\n"
                                      " #end[Vergabe]\r\n#end[GAEB]\r\n";
  const std::size_t begin = objects.find(" #begin[Vergabe]");
  // The line is 18 bytes long with its CR LF, so the last step puts the first byte of the
  // following line on the edge.
  for (std::size_t at = begin; at <= begin + 18; ++at)
    cases.push_back({"begin-boundary", ScanOnBoundary(objects, at)});
  // A value's line end, a comment and a cut "[end]" on the edge.
  const std::string lines = ScanInPrjInfo("  [Bez]eins\r\n zwei\r\n   drei[end]\r\n  ## c\r\n  [Name]a[en]b[end]\r\n");
  const std::size_t value = lines.find("eins");
  // 52 bytes on from "eins" is the "d" of the final "[end]", so the edge passes through the
  // continuation lines, the comment and the "[en]" that only looks like an end.
  for (std::size_t at = value; at <= value + 52; ++at)
    cases.push_back({"lines-boundary", ScanOnBoundary(lines, at)});
  // The end of a long value on the edge of the second block.
  const std::string longer = ScanInPrjInfo("  [Bez]" + kScanLongValue + "[end]\r\n");
  const std::size_t longEnd = longer.find("[end]");
  // The value alone is longer than one block, so its end can only be moved up to the second edge.
  // The ten steps cover the last three bytes of the value, the "[end]" and its CR LF.
  for (std::size_t at = longEnd - 3; at <= longEnd + 6; ++at)
    cases.push_back({"long-boundary", ScanOnBoundary(longer, at, 2 * kScanBlock)});
  return cases;
}

// The traces the character-by-character reader gave, in the order of ScanCases().
const char* const kScanExpected[] = {
#include "G2K_Scanning_expected.inc"
};

TEST(G2kScanning, AwkwardBytesReadAsTheyAlwaysDid) {
  const std::vector<ScanCase> cases = ScanCases();
  // With G2K_SCAN_RECORD set to a path, the test writes the current traces there and skips the
  // comparison. Such a recording takes whatever the present reader does as the reference, so it
  // shows no regression by itself.
  if (const char* record = std::getenv("G2K_SCAN_RECORD"); record && *record) {
    std::ostringstream out;
    for (const ScanCase& c : cases) {
      // Writes each trace as a raw string literal followed by a comma, the form the expected array
      // takes in. The ~ delimiter lets a trace contain quotes and brackets unescaped.
      out << "// " << c.name << "\nR\"~(" << ScanTrace(c.bytes) << ")~\",\n";
    }
    G2K_WriteBytes(record, out.str());
    GTEST_SKIP() << "recorded into " << record;
  }
  // Cases and expected texts are paired by index alone, so a new case needs its text at the same
  // place. The fatal check also keeps the loop from reading past the shorter array.
  ASSERT_EQ(cases.size(), std::size(kScanExpected));
  // The message gives the index as well as the name, because all cases of one boundary loop share
  // a name.
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(ScanTrace(cases[i].bytes), kScanExpected[i]) << "case " << i << " " << cases[i].name;
}

}  // namespace
