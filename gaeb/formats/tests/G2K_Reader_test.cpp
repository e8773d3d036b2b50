/*
 * Reads GAEB 2000 files, from the data folder or built on the spot, and checks the model that
 * comes out: messages, field values, places, comments and the calls made to application hooks. The
 * first half is driven by tables, one row per fixture or per field, with a fresh root for each
 * row. Later tests that need special input write it into a temporary folder first; a few call the
 * name factory, the FILE-based entry point or the value decoder directly. Paths such as
 * "PrjInfo/Kommunikation#1/Frage" count repeated names from 0, so "#1" is the second.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

// Goes through ReadFile, so the format detection is tested along with the reader. Some tests drop
// the result on purpose and look at the model or the hooks instead.
bool Read(GAEB_GAEB& root, const std::string& path) { return root.ReadFile(Wide(path).c_str()); }

// ---------------------------------------------------------------- messages per fixture

struct GoldenCase {
  const char* fixture;
  const char16_t* options;
  // A faulty file can still answer true; among these fixtures just empty-gaeb.p83 answers false.
  bool result;
};

// Each fixture shows one feature or fault; its ".messages" file holds the messages the read
// gives (severity, code, index, line:column as stored, arguments). G2K_UPDATE_GOLDEN=1 rewrites
// them (to be reviewed before they are kept).
const GoldenCase kGolden[] = {
    {"inline-lines.p83", nullptr, true},
    {"continuation-lines.p83", nullptr, true},
    {"tabs.p83", nullptr, true},
    {"hash-hash-in-value.p83", nullptr, true},
    {"end-lookahead.p83", nullptr, true},
    {"comment-lines.p83", nullptr, true},
    {"underscore-objects.p83", nullptr, true},
    {"underscore-root.p83", nullptr, true},
    {"charset-oem.p83", nullptr, true},
    {"charset-ansi.p83", nullptr, true},
    {"character-references.p83", nullptr, true},
    {"utf16-le.p83", nullptr, true},
    {"utf16-be.p83", nullptr, true},
    {"rtf-longtext.p83", nullptr, true},
    {"unknown-object.p83", nullptr, true},
    {"mismatched-end.p83", nullptr, true},
    {"stray-text.p83", nullptr, true},
    {"gaeb-begin-twice.p83", nullptr, true},
    {"child-refused.p83", nullptr, true},
    {"truncated-value.p83", nullptr, true},
    {"begin-at-end-of-file.p83", nullptr, true},
    {"empty-gaeb.p83", nullptr, false},
    {"version-1999-katzuord.p83", u"enableVersion1999Compatibility", true},
    {"version-1.2-names.p83", nullptr, true},
};

// GoogleTest finds this by argument-dependent lookup and shows the fixture's name in failures;
// without it the struct would be printed as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.fixture; }

class G2kGoldenMessages : public testing::TestWithParam<GoldenCase> {};

TEST_P(G2kGoldenMessages, ReadGivesTheRecordedMessages) {
  const GoldenCase& c = GetParam();
  GAEB_GAEB root;
  if (c.options) root.SetOptions(c.options);
  EXPECT_EQ(Read(root, Data(c.fixture)), c.result);
  // Paths in arguments are shown relative to the data folder, wherever the checkout is.
  std::string actual = G2K_MessageList(root);
  const std::string folder = G2K_TEST_DATA;
  // Each search starts at the front again. The loop ends because every round removes one
  // occurrence and "<data>" does not bring the folder back in.
  for (std::size_t at = actual.find(folder); at != std::string::npos; at = actual.find(folder))
    actual.replace(at, folder.size(), "<data>");
  const std::string goldenPath = Data(std::string(c.fixture) + ".messages");
  // Any value that begins with 1 switches the rewriting on. The comparison below then reads the
  // file just written, so an update run says nothing about whether the messages are right.
  if (const char* update = std::getenv("G2K_UPDATE_GOLDEN"); update && *update == '1')
    G2K_WriteBytes(goldenPath, actual);
  EXPECT_EQ(actual, G2K_ReadBytes(goldenPath)) << c.fixture;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, G2kGoldenMessages, testing::ValuesIn(kGolden),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           std::string name = info.param.fixture;
                           // Test names may hold letters, digits and underscores only and must be
                           // unique: "utf16-le.p83" becomes "utf16_le_p83". The cast is needed
                           // because isalnum is undefined for negative char values.
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// ---------------------------------------------------------------- values per fixture

struct ValueCase {
  const char* fixture;
  const char* path;
  const char* expected;  // "<none>": no such field
};

const ValueCase kValues[] = {
    // Inline lines become child objects; "only when not empty" fields stay absent.
    {"inline-lines.p83", "PrjInfo/Kommunikation/Frage", "Telefon"},
    {"inline-lines.p83", "PrjInfo/Kommunikation/Antwort", "0123 456"},
    {"inline-lines.p83", "PrjInfo/Kommunikation#1/Frage", "Fax"},
    {"inline-lines.p83", "PrjInfo/Kommunikation#1/Antwort", "<none>"},
    {"inline-lines.p83", "PrjInfo/Kommunikation#2/Frage", "<none>"},
    {"inline-lines.p83", "Vergabe/LV/LVInfo/CPVSchl/CPVText", "Bauarbeiten"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/Bez", "a|b"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/KatZuord/KatNam", "x"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/KatZuord/KatBez", "y"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/KatZuord/KatSchl", "z"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/KatZuord#1/KatNam", "<none>"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/KatZuord#1/KatSchl", "K2"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/KatZuord#2/KatNam", "C:\\daten"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/KatZuord#2/KatBez", "mit | Strich"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/KatZuord#2/KatSchl", "k"},
    {"inline-lines.p83", "Vergabe/LV/LVBereich/Position/Menge", "12.500"},
    // Continuation lines lose the blanks left of the element's "[".
    {"continuation-lines.p83", "Vergabe/LV/LVBereich/Position/Beschreibung/Langtext",
     "Zeile eins\r\n Zeile zwei eingerückt\r\nZeile drei\r\n\r\nx vier"},
    // A TAB reads as eight blanks.
    {"tabs.p83", "PrjInfo/Name", "P1"},
    {"tabs.p83", "PrjInfo/Bez", "A        B"},
    // "##" comments out the rest of the line, "[end]" included.
    {"hash-hash-in-value.p83", "PrjInfo/Name", "P1 \n"},
    {"hash-hash-in-value.p83", "PrjInfo/Bez", "Nr. #5 ##6"},
    // The value ends only at "[end]" in any case.
    {"end-lookahead.p83", "PrjInfo/Name", ""},
    {"end-lookahead.p83", "PrjInfo/Bez", "Preis [EUR] netto [en"},
    {"end-lookahead.p83", "PrjInfo/Beschreib", "klein"},
    {"end-lookahead.p83", "PrjInfo/WaeBez", "[x]y"},
    {"end-lookahead.p83", "PrjInfo/Wae", "E[endx]"},
    {"underscore-objects.p83", "_Hersteller/_Intern", "1|2"},
    {"underscore-objects.p83", "_Hersteller/_Teil/_Wert", "5"},
    {"underscore-objects.p83", "_Hersteller/Kennung", "<none>"},
    {"underscore-objects.p83", "PrjInfo/_Notiz", "frei|text"},
    {"underscore-root.p83", "GAEBInfo/Version", "1.2"},
    // OEM: bytes after the "Zeichensatz" line are code page 850, and the model says ANSI.
    {"charset-oem.p83", "GAEBInfo/ProgName", "Café"},
    {"charset-oem.p83", "GAEBInfo/ProgSystem", "CafÚ"},
    {"charset-oem.p83", "GAEBInfo/Zeichensatz", "ANSI"},
    {"charset-oem.p83", "PrjInfo/Bez", "Gebäude Größe Übersicht"},
    {"charset-ansi.p83", "PrjInfo/Bez", "Gebäude Größe Übersicht – 5 €"},
    // Character references: only all-digit ones that name a character.
    {"character-references.p83", "PrjInfo/Name", "Aü"},
    {"character-references.p83", "PrjInfo/Bez", "€€😀 ‚"},
    {"character-references.p83", "PrjInfo/Beschreib", "&#; &#1234567; &#A; &#0; &amp; &#55296; xA"},
    {"character-references.p83", "PrjInfo/Kommunikation/Frage", "a|b"},
    {"character-references.p83", "PrjInfo/Kommunikation/Antwort", "c\\d"},
    {"utf16-le.p83", "PrjInfo/Bez", "Gebäude – Größe"},
    {"utf16-be.p83", "Vergabe/LV/LVBereich/Position/Beschreibung/Langtext", "Erste Zeile\r\nzweite Zeile"},
    {"unknown-object.p83", "PrjInfo/Name", "P1"},
    {"unknown-object.p83", "PrjInfo#1/Name", "<none>"},
    {"mismatched-end.p83", "PrjInfo/Name", "P1"},
    {"stray-text.p83", "PrjInfo/Bez", "B"},
    {"gaeb-begin-twice.p83", "PrjInfo/Name", "P2"},
    {"truncated-value.p83", "PrjInfo/Name", "P1"},
    {"truncated-value.p83", "PrjInfo/Bez", "<none>"},
    // Old versions: catalogue lines of 1999, renamed elements and assignment blocks of 1.2.
    {"version-1999-katzuord.p83", "Vergabe/LV/LVBereich/KatZuord/KatBez", "A"},
    {"version-1999-katzuord.p83", "Vergabe/LV/LVBereich/KatZuord/KatSchl", "B"},
    {"version-1999-katzuord.p83", "Vergabe/LV/LVBereich/KatZuord/KatNam", "<none>"},
    {"version-1999-katzuord.p83", "Vergabe/LV/LVBereich/KatZuord#1/KatBez", "C"},
    {"version-1999-katzuord.p83", "Vergabe/LV/LVBereich/KatZuord#1/KatSchl", "E"},
    // 1.1: the catalogue lines of an item in either spelling, two values each.
    {"version-1.1-katzuord.p83", "Vergabe/LV/LVBereich/Position/KatZuord/KatNam", "DIN"},
    {"version-1.1-katzuord.p83", "Vergabe/LV/LVBereich/Position/KatZuord/KatBez", "Kostengruppe"},
    {"version-1.1-katzuord.p83", "Vergabe/LV/LVBereich/Position/KatZuord#1/KatNam", "STLB"},
    {"version-1.1-katzuord.p83", "Vergabe/LV/LVBereich/Position/KatZuord#1/KatBez", "Leistung"},
    {"version-1.2-names.p83", "Vergabe/LV/LVBereich/Bez", "Alter Name"},
    {"version-1.2-names.p83", "Vergabe/LV/LVBereich/KatZuord/KatNam", "DIN"},
    {"version-1.2-names.p83", "Vergabe/LV/LVBereich/KatZuord/KatBez", "Kostengruppe"},
    {"version-1.2-names.p83", "Vergabe/LV/LVBereich/KatZuord/KatSchl", "330"},
    {"version-1.2-names.p83", "Vergabe/LV/LVBereich/_KatZuord_ExtDat", "plan.pdf|Plan"},
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.fixture << " " << c.path; }

class G2kReadValues : public testing::TestWithParam<ValueCase> {};

TEST_P(G2kReadValues, FieldHoldsTheExpectedValue) {
  const ValueCase& c = GetParam();
  GAEB_GAEB root;
  // rfind with position 0 tests for a prefix. The option goes to the 1999 file alone; the 1.1 and
  // 1.2 files have to be understood without it.
  if (std::string(c.fixture).rfind("version-1999", 0) == 0)
    root.SetOptions(u"enableVersion1999Compatibility");
  Read(root, Data(c.fixture));
  EXPECT_EQ(G2K_Value(&root, c.path), c.expected) << c.fixture << " " << c.path;
}

// No name generator here: the fixture names repeat and would give duplicate test names, so the
// rows are numbered.
INSTANTIATE_TEST_SUITE_P(Fixtures, G2kReadValues, testing::ValuesIn(kValues));

// ---------------------------------------------------------------- structure

TEST(G2kReader, InlineChildrenAreChildrenAndTheMemberKeepsTheFirst) {
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, Data("inline-lines.p83")));
  GAEB_LVBereich* range = root.Vergabe->LV->LVBereich;
  ASSERT_NE(range, nullptr);
  ASSERT_NE(range->KatZuord, nullptr);
  // Both ways to a child must meet in the same object: the parent's member holds the first, and
  // GetNextSameType leads from it to the next.
  EXPECT_EQ(range->KatZuord, G2K_Find(&root, "Vergabe/LV/LVBereich/KatZuord"));
  EXPECT_EQ(range->KatZuord->GetNextSameType(), G2K_Find(&root, "Vergabe/LV/LVBereich/KatZuord#1"));
  // The refused Kommunikation line still attaches its (empty) object.
  EXPECT_NE(G2K_Find(&root, "PrjInfo/Kommunikation#2"), nullptr);
}

TEST(G2kReader, ObjectsAndFieldsKnowWhereTheyStood) {
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, Data("inline-lines.p83")));
  GAEB_ObjectBase* prj = G2K_Find(&root, "PrjInfo");
  GAEB_ObjectBase* name = G2K_Find(&root, "PrjInfo/Name");
  ASSERT_NE(prj, nullptr);
  ASSERT_NE(name, nullptr);
  // Lines and columns count from 0 here: "#begin[PrjInfo]" is line 8, column 2.
  EXPECT_EQ(prj->GetLine(), 8);
  EXPECT_EQ(prj->GetColumn(), 2);
  EXPECT_EQ(name->GetLine(), 9);
  EXPECT_EQ(name->GetColumn(), 3);
}

TEST(G2kReader, CommentsGoToTheirObjects) {
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, Data("comment-lines.p83")));
  GAEB_String comment;
  // The same string serves three calls without being cleared, so GetComment has to replace what it
  // held.
  root.GetComment(comment);
  EXPECT_EQ(platform::ToUtf8(comment.GetWide()), " Kopf der Datei\r\n");
  G2K_Find(&root, "GAEBInfo")->GetComment(comment);
  // Several comment lines are joined in file order, each closed by CR LF, the last one included,
  // and their leading blank stays.
  EXPECT_EQ(platform::ToUtf8(comment.GetWide()), " Angaben zur Datei\r\n zweite Zeile\r\n");
  G2K_Find(&root, "PrjInfo")->GetComment(comment);
  EXPECT_EQ(platform::ToUtf8(comment.GetWide()), " vor dem ersten Element\r\n");
}

TEST(G2kReader, Utf16FilesReadLikeTheirAnsiText) {
  GAEB_GAEB ansi;
  ASSERT_TRUE(Read(ansi, Data("utf16-same-as-ansi.p83")));
  for (const char* fixture : {"utf16-le.p83", "utf16-be.p83"}) {
    GAEB_GAEB wide;
    ASSERT_TRUE(Read(wide, Data(fixture))) << fixture;
    EXPECT_EQ(G2K_ModelDifference(ansi, wide, {false}), "") << fixture;
    // Messages carry line and column, so where there are such messages, positions have to count
    // characters, not bytes, of which UTF-16 has more for the same text.
    EXPECT_EQ(G2K_MessageList(wide), G2K_MessageList(ansi)) << fixture;
  }
}

TEST(G2kReader, RtfLongTextIsStoredAsReadAndGivesItsPlainText) {
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, Data("rtf-longtext.p83")));
  auto* text = dynamic_cast<GAEB_LVText*>(
      G2K_Find(&root, "Vergabe/LV/LVBereich/Position/Beschreibung/Langtext"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsRtf());
  // GetText keeps the RTF source, so the value starts with its header, while GetPlainText yields
  // the words. The plain text is searched rather than compared, which leaves its line breaks open.
  EXPECT_EQ(platform::ToUtf8(text->GetText()).rfind("{\\rtf1\\ansi", 0), 0u);
  const std::string plain = platform::ToUtf8(text->GetPlainText());
  EXPECT_NE(plain.find("Erste Zeile"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Zweite Zeile mit ä"), std::string::npos) << plain;
}

// The same file as in the tables above, where neither option is set and no second PrjInfo appears
// in the root. Here the unknown object is kept as a parent, so the PrjInfo inside it survives with
// its Name, and no message is left.
TEST(G2kReader, UnknownElementsAndObjectsAreKeptWithTheOptions) {
  GAEB_GAEB root;
  root.SetOptions(u"anyElement anyObject");
  ASSERT_TRUE(Read(root, Data("unknown-object.p83")));
  EXPECT_EQ(G2K_Value(&root, "PrjInfo/Unbekannt"), "1|2");
  EXPECT_EQ(G2K_Value(&root, "Unbekannt/Name"), "x");
  EXPECT_EQ(G2K_Value(&root, "Unbekannt/PrjInfo/Name"), "verloren");
  EXPECT_EQ(G2K_MessageList(root), "");
}

// The hook and the progress object belong to the caller and may be gone after the read, so the
// root must not keep pointing at them, whether the file was read or could not be opened.
TEST(G2kReader, ReadClearsItsHooksOnEveryPath) {
  struct Hook : G2K_ReaderCapture {
    int elements = 0;
    GAEB_ObjectBase* CaptureElement(GAEB_ObjectBase*, int, const GAEB_String*) override {
      ++elements;
      return nullptr;
    }
    int CaptureObject(GAEB_ObjectBase*, const GAEB_String&, GAEB_ObjectBase*) override { return 0; }
  } hook;
  struct Progress : GAEB_Progress {
    std::vector<int> positions;
    int SetRange(int, int) override { return 1; }
    int SetPos(int p) override {
      positions.push_back(p);
      return 1;
    }
  } progress;
  for (const char* fixture : {"inline-lines.p83", "does-not-exist.p83"}) {
    GAEB_GAEB root;
    root.GetReaderHook().application = &hook;
    root.SetProgress(&progress);
    Read(root, Data(fixture));
    EXPECT_EQ(root.GetReaderHook().application, nullptr) << fixture;
    EXPECT_EQ(root.GetProgress(), nullptr) << fixture;
  }
  EXPECT_GT(hook.elements, 10);
  ASSERT_FALSE(progress.positions.empty());
  // Positions may repeat but must not fall, across both rounds, since the vector is not cleared in
  // between. Once sorted, it has its largest value at the back, so the next line bounds them all
  // by 100.
  EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
  EXPECT_LE(progress.positions.back(), 100);
}

// An application hook sees each object before it is attached, with its bare name and the
// place of its "#begin" line, whichever way the reader attaches it.
TEST(G2kReader, TheObjectHookSeesNameAndPlaceBeforeTheAttach) {
  // A snapshot taken inside the callback. It has to be one, since the object gains a parent before
  // the read is over; child is kept for comparing addresses and is not owned.
  struct Seen {
    GAEB_ObjectBase* child;
    std::string name;
    int line;
    int column;
    bool attached;
  };
  struct Hook : G2K_ReaderCapture {
    std::vector<Seen> seen;
    GAEB_ObjectBase* CaptureElement(GAEB_ObjectBase*, int, const GAEB_String*) override { return nullptr; }
    int CaptureObject(GAEB_ObjectBase*, const GAEB_String& name, GAEB_ObjectBase* child) override {
      GAEB_String copy(name);
      // An index of 0 or more means that the child already sits in its parent, so attached must
      // come out false.
      seen.push_back({child, platform::ToUtf8(copy.GetWide()), child->GetLine(), child->GetColumn(),
                      child->GetIndexInParent() >= 0});
      return 0;
    }
  } hook;
  GAEB_GAEB root;
  root.GetReaderHook().application = &hook;
  ASSERT_TRUE(Read(root, Data("inline-lines.p83")));
  ASSERT_GE(hook.seen.size(), 3u);
  const GAEB_ObjectBase* prj = G2K_Find(&root, "PrjInfo");
  bool prjSeen = false;
  for (const Seen& s : hook.seen) {
    EXPECT_FALSE(s.attached) << s.name;
    EXPECT_EQ(s.name.find_first_of("[] "), std::string::npos) << s.name;
    // Every object of the file stands on a line of its own.
    EXPECT_GT(s.line, 0) << s.name;
    EXPECT_GT(s.column, 0) << s.name;
    // The address proves that the object shown to the hook is the one that ended up in the tree,
    // not a copy.
    if (s.child == prj) {
      prjSeen = true;
      EXPECT_EQ(s.name, "PrjInfo");
      EXPECT_EQ(s.line, prj->GetLine());
      EXPECT_EQ(s.column, prj->GetColumn());
      EXPECT_EQ(s.line, 8);
      EXPECT_EQ(s.column, 2);
    }
  }
  EXPECT_TRUE(prjSeen);
}

// ---------------------------------------------------------------- entry point cases

TEST(G2kReader, OtherFormatsAndBadPathsAnswerFalseWithTheirMessage) {
  const std::string folder = G2K_TempFolder();
  const std::string gaeb90 = folder + "/tender.d83";
  const std::string xml = folder + "/tender.x83";
  // Two digits and 78 blanks make the 80 characters of a GAEB 90 record. No option enables that
  // format here, so the read is refused with a message of its own.
  G2K_WriteBytes(gaeb90, "00" + std::string(78, ' ') + "\r\n");
  G2K_WriteBytes(xml, "<?xml version=\"1.0\"?>\r\n<GAEB/>\r\n");
  struct Case {
    std::string path;
    int index;
  } cases[] = {{"", 11}, {gaeb90, 12}, {xml, 42}, {folder + "/missing.p83", 14}};
  for (const Case& c : cases) {
    GAEB_GAEB root;
    EXPECT_FALSE(Read(root, c.path)) << c.path;
    ASSERT_NE(root.GetMessages(), nullptr) << c.path;
    EXPECT_EQ(root.GetMessages()->index, c.index) << c.path;
    EXPECT_EQ(root.CountMessages(), 1) << c.path;
  }
}

TEST(G2kReader, AFileThatYieldsNothingClearsEarlierMessages) {
  GAEB_GAEB root;
  // Leaves a message behind as an earlier read might. That it is gone afterwards shows in the
  // count of 1: the one left is index 13, from the failed read.
  root.Report(GAEB_SEVERITY_ERROR, 1, 3);
  EXPECT_FALSE(Read(root, Data("empty-gaeb.p83")));
  ASSERT_EQ(root.CountMessages(), 1);
  EXPECT_EQ(root.GetMessages()->index, 13);
}

TEST(G2kReader, MoreThanEighteenValuesAreKept) {
  std::string values;
  // Joins "1|2|...|25". The inline class takes two values and answers this line with message 18,
  // whose last argument is the count found, while the "_" element keeps the 25 as one text.
  for (int i = 1; i <= 25; ++i) values += (i > 1 ? "|" : "") + std::to_string(i);
  const std::string path = G2K_TempFolder() + "/many-values.p83";
  G2K_WriteBytes(path, "#begin[GAEB]\r\n #begin[PrjInfo]\r\n  [Kommunikation]" + values +
                           "[end]\r\n  [_Viele]" + values + "[end]\r\n #end[PrjInfo]\r\n#end[GAEB]\r\n");
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, path));
  EXPECT_EQ(G2K_Value(&root, "PrjInfo/_Viele"), values);
  EXPECT_EQ(G2K_MessageList(root), "1 15 18 3:88 | PrjInfo | Kommunikation | 25\n");
}

// Each line's value decides for itself whether it holds references: a value taken whole from
// the read block and one that needs the character loop (a line break, a tab) take turns.
struct ReferenceLineCase {
  const char* value;  // as written between "[Bez]" and "[end]" (ANSI)
  const char* expected;  // UTF-8
};

// Rows without references stand between rows that need decoding, so a state carried over from the
// line before would spoil a neighbour. The literal "Stra\xdf" "e" is split because \x takes every
// hex digit that follows and would swallow the e.
const ReferenceLineCase kReferenceLines[] = {
    {"ohne", "ohne"},
    {"A&#66;\r\nC", "AB\r\nC"},
    {"gleich", "gleich"},
    {"\tT&#66;", "        TB"},  // a tab is eight blanks
    {"wieder", "wieder"},
    {"D&#69;F", "DEF"},
    {"Stra\xdf" "e", "Straße"},
    {"\xe4&#98;", "äb"},
    {"&amp;", "&amp;"},
};

TEST(G2kReader, EveryValueIsCheckedForReferencesWhateverTheLineBefore) {
  std::string text = "#begin[GAEB]\r\n #begin[PrjInfo]\r\n";
  // Every row writes the same element, so the values become PrjInfo/Bez, Bez#1, Bez#2 and so on in
  // the order of the table.
  for (const ReferenceLineCase& c : kReferenceLines) text += "  [Bez]" + std::string(c.value) + "[end]\r\n";
  text += " #end[PrjInfo]\r\n#end[GAEB]\r\n";
  const std::string path = G2K_TempFolder() + "/references.p83";
  ASSERT_TRUE(G2K_WriteBytes(path, text));
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, path));
  for (std::size_t i = 0; i < std::size(kReferenceLines); ++i) {
    const std::string at = "PrjInfo/Bez" + (i ? "#" + std::to_string(i) : std::string());
    EXPECT_EQ(G2K_Value(&root, at), kReferenceLines[i].expected) << kReferenceLines[i].value;
  }
}

// However its name is spelled, with blanks or a tab inside the brackets, after a plain name or
// before one, a line reaches its field.
const char* const kBezSpellings[] = {"[Bez]", "[ Bez ]", "[Bez]", "[\tBez]", "[bez]", "[B ez]",
                                     "[BEZ]", "[Bez ]", "[Bez]", "[ Bez]"};

TEST(G2kReader, ElementNamesAreFoundHoweverTheyAreSpelled) {
  std::string text = "#begin[GAEB]\r\n #begin[PrjInfo]\r\n";
  // Each value carries its row number, so a line that is lost or stored elsewhere shifts the rest
  // and shows from its own spelling on.
  for (std::size_t i = 0; i < std::size(kBezSpellings); ++i)
    text += "  " + std::string(kBezSpellings[i]) + "v" + std::to_string(i) + "[end]\r\n";
  text += " #end[PrjInfo]\r\n#end[GAEB]\r\n";
  const std::string path = G2K_TempFolder() + "/spellings.p83";
  ASSERT_TRUE(G2K_WriteBytes(path, text));
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, path));
  for (std::size_t i = 0; i < std::size(kBezSpellings); ++i) {
    const std::string at = "PrjInfo/Bez" + (i ? "#" + std::to_string(i) : std::string());
    EXPECT_EQ(G2K_Value(&root, at), "v" + std::to_string(i)) << kBezSpellings[i];
  }
}

// The same element names in several classes, spelled in several ways, more than a handful of
// them in turn: each line's value lands in the field of its own object.
const char kSharedNamesFile[] =
    "#begin[GAEB]\r\n #begin[PrjInfo]\r\n  [Name]P-Name[end]\r\n  [Bez]P-Bez[end]\r\n  [Wae]EUR[end]\r\n"
    " #end[PrjInfo]\r\n #begin[Vergabe]\r\n  [DP]83[end]\r\n  #begin[VergabeInfo]\r\n   [Wae]DEM[end]\r\n"
    "  #end[VergabeInfo]\r\n  #begin[LV]\r\n   #begin[LVInfo]\r\n    [name]L-Name[end]\r\n"
    "    [BEZ]L-Bez[end]\r\n   #end[LVInfo]\r\n   #begin[LVBereich]\r\n    [OZ]01[end]\r\n"
    "    [Bez]B-Bez[end]\r\n    #begin[Position]\r\n     [oz]0010[end]\r\n     [ME]St[end]\r\n"
    "     [Menge]2,5[end]\r\n    #end[Position]\r\n   #end[LVBereich]\r\n   #begin[LVBereich]\r\n"
    "    [Oz]02[end]\r\n    [bez]B2-Bez[end]\r\n    #begin[Position]\r\n     [OZ]0020[end]\r\n"
    "     [me]m2[end]\r\n    #end[Position]\r\n   #end[LVBereich]\r\n  #end[LV]\r\n #end[Vergabe]\r\n"
    "#end[GAEB]\r\n";

// The paths use the spelling of the class, while the file varies it: "[name]", "[BEZ]", "[oz]",
// "[me]". Wae comes in PrjInfo and VergabeInfo, OZ in LVBereich and Position, so a field looked up
// by name alone could land in the wrong class.
const std::pair<const char*, const char*> kSharedNameValues[] = {
    {"PrjInfo/Name", "P-Name"},
    {"PrjInfo/Bez", "P-Bez"},
    {"PrjInfo/Wae", "EUR"},
    {"Vergabe/DP", "83"},
    {"Vergabe/VergabeInfo/Wae", "DEM"},
    {"Vergabe/LV/LVInfo/Name", "L-Name"},
    {"Vergabe/LV/LVInfo/Bez", "L-Bez"},
    {"Vergabe/LV/LVBereich/OZ", "01"},
    {"Vergabe/LV/LVBereich/Bez", "B-Bez"},
    {"Vergabe/LV/LVBereich/Position/OZ", "0010"},
    {"Vergabe/LV/LVBereich/Position/ME", "St"},
    {"Vergabe/LV/LVBereich#1/OZ", "02"},
    {"Vergabe/LV/LVBereich#1/Bez", "B2-Bez"},
    {"Vergabe/LV/LVBereich#1/Position/OZ", "0020"},
    {"Vergabe/LV/LVBereich#1/Position/ME", "m2"},
};

TEST(G2kReader, ElementNamesSharedByClassesFillTheFieldOfTheirObject) {
  const std::string path = G2K_TempFolder() + "/shared-names.p83";
  ASSERT_TRUE(G2K_WriteBytes(path, kSharedNamesFile));
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, path));
  for (const auto& [at, expected] : kSharedNameValues) {
    EXPECT_EQ(G2K_Value(&root, at), expected) << at;
    // The line's field is the member of that name of its own object, not only a child of it.
    GAEB_ObjectBase* field = G2K_Find(&root, at);
    ASSERT_NE(field, nullptr) << at;
    auto* owner = dynamic_cast<GAEB_Element*>(field->GetParentPointer());
    ASSERT_NE(owner, nullptr) << at;
    // Takes what follows the last slash: "Vergabe/LV/LVBereich#1/OZ" gives "OZ". A path whose last
    // part carried a "#1" would find no member.
    const std::string member = std::string(at).substr(std::string(at).rfind('/') + 1);
    const GAEB_MemberInfo* info = nullptr;
    // The name is compared exactly here, so the table must spell it as the class does.
    for (const GAEB_MemberInfo& m : owner->Info().members)
      if (m.IsField() && platform::ToUtf8(m.name) == member) info = &m;
    ASSERT_NE(info, nullptr) << at;
    EXPECT_EQ(info->peek(owner), field) << at;
  }
  EXPECT_NE(G2K_Value(&root, "Vergabe/LV/LVBereich/Position/Menge"), "<none>");
  EXPECT_EQ(G2K_MessageList(root), "");
}

// The reader's factory keeps the classes of the names it met: a name of the same length, another
// spelling or a name of no class must still make what a first meeting makes.
struct BlockNameCase {
  const char16_t* token;
  const char* made;  // the class name, "" for a kept unknown object, null for nothing
};

// Names recur, also within one round, after others have come between. "[Gibtsnich]" has the length
// and the last letters of "[LVBereich]", and "[Adressf]" differs from "[Adresse]" in one letter,
// so a lookup that trusts length or part of the name would make the wrong class.
const BlockNameCase kBlockNames[] = {
    {u"[PrjInfo]", "PrjInfo"},   {u"[Vergabe]", "Vergabe"},  {u"[prjinfo]", "PrjInfo"},
    {u"[ Vergabe ]", "Vergabe"}, {u"[Position]", "Position"}, {u"[LVBereich]", "LVBereich"},
    {u"[Adresse]", "Adresse"},   {u"[_Eigen]", ""},           {u"[Beschreibung]", "Beschreibung"},
    {u"[Gibtsnich]", nullptr},   {u"[GAEBInfo]", "GAEBInfo"}, {u"[AG]", "AG"},
    {u"[LV]", "LV"},             {u"[LVInfo]", "LVInfo"},     {u"[PrjInfo]", "PrjInfo"},
    {u"[Vergabe]", "Vergabe"},   {u"[_Eigen]", ""},           {u"[Gibtsnich]", nullptr},
    {u"[Adressf]", nullptr},     {u"[Position]", "Position"}, {u"[Adresse]", "Adresse"},
};

TEST(G2kReader, ABlockNameMakesItsClassAsOftenAsItComes) {
  GAEB_GAEB root;
  // One set of buffers serves all calls, so leftovers of a longer name must not reach a shorter
  // one.
  G2K_LineBuffers buffers;
  for (int round = 0; round < 3; ++round) {
    for (const BlockNameCase& c : kBlockNames) {
      const std::string token = platform::ToUtf8(c.token);
      std::unique_ptr<GAEB_Object> made(G2K_CreateObjectByName(c.token, root, 2, buffers));
      if (!c.made) {
        EXPECT_EQ(made, nullptr) << token;
        continue;
      }
      ASSERT_NE(made, nullptr) << token;
      ASSERT_NE(made.get(), &root) << token;
      if (*c.made == 0) {
        EXPECT_EQ(made->GetTypeId(), GAEB_TYPE_UNKNOWN_OBJECT) << token;
        continue;
      }
      GAEB_String name;
      // GetName gives the spelling of the class, whatever the token had: "[prjinfo]" comes back as
      // "PrjInfo".
      made->GetName(name);
      EXPECT_EQ(platform::ToUtf8(name.GetWide()), c.made) << token << " round " << round;
    }
  }
}

TEST(G2kReader, DeepNestingIsReportedAndSkipped) {
  std::string text = "#begin[GAEB]\r\n #begin[PrjInfo]\r\n  [Name]P1[end]\r\n #end[PrjInfo]\r\n";
  // Must exceed G2K_MAX_DEPTH, or nothing would be skipped.
  const int depth = 5000;
  for (int i = 0; i < depth; ++i) text += "#begin[_Tief]\r\n[_Wert]" + std::to_string(i) + "[end]\r\n";
  for (int i = 0; i < depth; ++i) text += "#end[_Tief]\r\n";
  text += " #begin[Vergabe]\r\n  [DP]83[end]\r\n #end[Vergabe]\r\n#end[GAEB]\r\n";
  const std::string path = G2K_TempFolder() + "/deep.p83";
  G2K_WriteBytes(path, text);
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, path));
  int tooDeep = 0;
  // Adds 1 for each message of that index. One is expected for the whole skipped block, not one
  // per level.
  for (GAEB_Error* e = root.GetMessages(); e; e = e->next) tooDeep += e->index == GAEB_MESSAGE_LITERAL;
  EXPECT_EQ(tooDeep, 1);
  // The objects after the skipped block are read as usual.
  EXPECT_EQ(G2K_Value(&root, "Vergabe/DP"), "83");
  // Each search starts from the object found last, so every step goes one level down and the loop
  // ends with null.
  GAEB_ObjectBase* deepest = G2K_Find(&root, "_Tief");
  int levels = 0;
  while (deepest) {
    ++levels;
    deepest = G2K_Find(deepest, "_Tief");
  }
  EXPECT_EQ(levels, G2K_MAX_DEPTH - 1);  // the root is level 1
}

// The reader takes the file in blocks of 64 KiB. Blanks behind the first "#begin[GAEB]", which
// the reader passes over, move the first item one character at a time over the boundary of the
// first block, until every character of it (a value's "[", its "[end]" in either case,
// references, text beyond ASCII, the line ends inside a long text) has lain on the boundary once.
TEST(G2kReader, ValuesOnTheBoundaryOfAReadBlockReadLikeAnyOther) {
  const std::string path = G2K_TempFolder() + "/blocks.p83";
  ASSERT_TRUE(G2K_WriteSyntheticTender(path, 3, true));
  std::string bytes = G2K_ReadBytes(path);
  // Gives the upper-case form to the ends that follow a full stop and leaves the rest as they are,
  // so both kinds cross the boundary. The replaced text no longer matches, which lets the search
  // go on from the same place.
  for (std::size_t at = bytes.find(".[end]"); at != std::string::npos; at = bytes.find(".[end]", at))
    bytes.replace(at, 6, ".[END]");
  const std::size_t afterRootName = bytes.find(']') + 1;  // behind "#begin[GAEB]"
  const std::size_t firstItem = bytes.find("#begin[Position]");
  const std::size_t itemLength = bytes.find("#begin[Position]", firstItem + 1) - firstItem;
  // Opens the file itself and calls ReadGaeb2000, past the format detection and with a fixed name,
  // so both sides of the comparison take the same path. Binary mode leaves bytes and offsets as
  // written.
  const auto read = [&path](GAEB_GAEB& root, const std::string& text) {
    if (!G2K_WriteBytes(path, text)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool read = root.ReadGaeb2000(file, u"blocks.p83");
    std::fclose(file);
    return read;
  };
  GAEB_GAEB expected;
  ASSERT_TRUE(read(expected, bytes));
  const std::string expectedMessages = G2K_MessageList(expected);
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  for (std::size_t offset = 0; offset <= itemLength; ++offset) {  // of the boundary in the item
    std::string shifted = bytes;
    // Offset 0 puts the item's first character at byte 65536, the first of the second block;
    // offset 10 puts it at 65526, so that its eleventh lies there. The count is unsigned: what
    // stands before the first item and the item's length together have to fit into one block, or
    // the subtraction wraps.
    shifted.insert(afterRootName, kBlock - firstItem - offset, ' ');
    GAEB_GAEB root;
    ASSERT_TRUE(read(root, shifted)) << offset;
    ASSERT_EQ(G2K_ModelDifference(expected, root), "") << offset;
    // The blanks lie in the line of "#begin[GAEB]", so the places in messages from later lines
    // stay the same. ASSERT stops at the first offset that differs.
    ASSERT_EQ(G2K_MessageList(root), expectedMessages) << offset;
  }
}

TEST(G2kReader, MessagesAreCappedPerFile) {
  std::string text = "#begin[GAEB]\r\n #begin[PrjInfo]\r\n";
  // Each line starts with a tab, which the reader reports, so there are at least 50 more messages
  // than the cap.
  for (int i = 0; i < GAEB_MAX_READER_MESSAGES + 50; ++i) text += "\t[_N]x[end]\r\n";
  text += " #end[PrjInfo]\r\n#end[GAEB]\r\n";
  const std::string path = G2K_TempFolder() + "/tabs-everywhere.p83";
  G2K_WriteBytes(path, text);
  GAEB_GAEB root;
  ASSERT_TRUE(Read(root, path));
  // One message beyond the cap is expected, not a cut at the exact number.
  EXPECT_EQ(root.CountMessages(), GAEB_MAX_READER_MESSAGES + 1);
}

// ---------------------------------------------------------------- value decoding

struct UnescapeCase {
  const char16_t* text;
  // True drops a backslash and keeps the character behind it; false leaves backslashes alone.
  bool backslash;
  const char16_t* expected;
};

// 128 and 150 give the characters Windows-1252 has there, not the control characters of Unicode.
// 55296 is 0xD800, the first surrogate, while 128512 becomes a surrogate pair in UTF-16. A missing
// ";" is forgiven at the end of the value only. With the backslash rules on, "\&#65;" still
// decodes to "A", and a lone backslash at the end stays.
const UnescapeCase kUnescape[] = {
    {u"&#65;", false, u"A"},
    {u"&#252;", false, u"ü"},
    {u"&#;", false, u"&#;"},
    {u"&#1234567;", false, u"&#1234567;"},  // beyond U+10FFFF
    {u"&#12345678;", false, u"&#12345678;"},
    {u"&#A;", false, u"&#A;"},  // not all digits: no NUL
    {u"&#0;", false, u"&#0;"},
    {u"&#128;", false, u"€"},
    {u"&#150;", false, u"–"},
    {u"&#8364;", false, u"€"},
    {u"&#128512;", false, u"\U0001F600"},
    {u"&#55296;", false, u"&#55296;"},  // a surrogate half names no character
    {u"x&#65", false, u"xA"},          // at the end of a value without ";"
    {u"&#65 b", false, u"&#65 b"},
    {u"a\\\\b", false, u"a\\\\b"},
    {u"a\\\\b", true, u"a\\b"},
    {u"a\\|b\\c", true, u"a|bc"},
    {u"\\&#65;", true, u"A"},
    {u"end\\", true, u"end\\"},
};

TEST(G2kUnescape, DecodesOnlyWhatNamesACharacter) {
  for (const UnescapeCase& c : kUnescape)
    EXPECT_EQ(G2K_UnescapeValue(c.text, c.backslash), c.expected)
        << platform::ToUtf8(c.text) << " backslash rules " << c.backslash;
}

}  // namespace
