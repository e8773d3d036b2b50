/*
 * Checks the message texts through both ways of asking for them: by message number, which runs
 * through the catalogue, and by index into a table that joins catalogue texts with separate
 * built-in ones. A catalogue entry links a number, a table index, a string id and a built-in text,
 * and a string resource registered under that id takes the place of the built-in text. The
 * registered string tables are state shared by the whole process, so the fixture clears them
 * around each test. A test therefore starts on the built-in copies and registers the program's
 * resources at the point where it wants the other state.
 */
#include "gaeb/model/GAEB_MessageTexts.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/tests/ModelTestSupport.h"
#include "platform/resources.h"

namespace {

// Every text is used as a printf format with text arguments only.
struct PlaceholderScan {
  // Counts the %s places, which is the number of arguments the text consumes; an escaped %% does
  // not count.
  int strings = 0;
  // Falls to false at the first percent sign followed by neither s nor another percent sign, and
  // stays so for the rest of the scan.
  bool onlyStrings = true;
};

// Walks the text once and judges each percent sign by the character after it. For "%s: 5%% %d" it
// answers one string and onlyStrings false, because of the %d.
PlaceholderScan Scan(std::u16string_view text) {
  PlaceholderScan scan;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') continue;
    // A percent sign at the very end has no successor; the null character stands in for it and
    // makes the text fail as a broken placeholder.
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    if (next == u's') {
      ++scan.strings;
    } else if (next != u'%') {
      scan.onlyStrings = false;
    }
    // Steps over the character just judged. Without this the second sign of "%%s" would be read as
    // the start of a %s.
    ++i;
  }
  return scan;
}

// The index rule of the message table, written out independently of the catalogue.
int ExpectedIndex(int number) {
  // The first block keeps its numbers, and the second closes the gap left by 18 to 20, which have
  // no table index: 21 becomes 18 and 51 becomes 48. The third block lies behind the built-in
  // indexes 49 to 124: 52 becomes 125 and 83 becomes 156.
  if (number >= 1 && number <= 17) return number;
  if (number >= 21 && number <= 51) return number - 3;
  if (number >= 52 && number <= 83) return number + 73;
  return -1;
}

// The ranges admit 71 + 2 + 16 = 89 ids for 83 catalogue entries, so passing here does not mean
// that every id of a range is in use.
bool IsDocumentedStringId(unsigned id) {
  return (id >= 25000 && id <= 25070) || id == 32854 || id == 32855 || (id >= 32859 && id <= 32874);
}

// The four catalogue entries whose built-in copy is older than their string resource.
struct OlderWording {
  // Position in the message table, not the catalogue number: index 126 belongs to number 53, since
  // 53 + 73 = 126.
  int index;
  // The text expected while no resource is registered.
  const char16_t* builtIn;
  // The text expected once the program's resources are registered.
  const char16_t* resource;
};
// Adding or removing a row changes what three places expect: the comparison of copies and
// resources, its count of differences, and the test that reads both wordings.
constexpr OlderWording kOlderWordings[] = {
    {126, u"Das Attribut \"%s\" ist nicht im GAEB-DA-XML unter \"%s\" vorhanden.",
     u"Das Attribut \"%s\" ist nicht definiert im GAEB DA XML %s unter \"%s\"."},
    {127, u"Das Element \"%s\" ist nicht im GAEB-DA-XML unter \"%s\" vorhanden.",
     u"Das Element \"%s\" ist nicht definiert im GAEB DA XML %s unter \"%s\"."},
    {130, u"%s\"</%s>\" erwartet, aber \"<%s>\" gefunden. Siehe %s.",
     u"XML Fehler: \"</%s>\" erwartet, aber \"<%s>\" gefunden. Siehe %s."},
    {134, u"%s. Der Wert '%s' ist nicht erlaubt. Nur die Werte %s sind erlaubt.",
     u"%s. Der Wert '%s' ist nicht definiert in GAEB DA XML %s."},
};

// Takes a table index. The -1 of a catalogue entry outside the table matches no row, so such an
// entry must equal its resource.
bool HasOlderWording(int index) {
  for (const OlderWording& older : kOlderWordings) {
    if (older.index == index) return true;
  }
  return false;
}

// Clears the string tables before the test as well as after it, so that neither a table left by
// other tests in the process nor one registered here can change a text expected elsewhere.
class MessageTexts : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetStringTables(); }
  void TearDown() override { platform::ResetStringTables(); }
  // Called by the tests themselves and not by SetUp, because many of them compare the texts before
  // and after the registration.
  static void RegisterProgramResources() {
    platform::AddStringTable(GAEB_MessageStringResources());
  }
};

// Numbers must run from 1 to 83 without a gap, so entry i carries number i + 1. The set's insert
// reports a repeated id by answering false in its second member.
TEST_F(MessageTexts, CatalogueHoldsNumbersOneTo83WithUniqueDocumentedIds) {
  const auto catalogue = GAEB_MessageCatalogue();
  ASSERT_EQ(catalogue.size(), 83u);
  std::set<unsigned> ids;
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const GAEB_MessageCatalogueEntry& entry = catalogue[i];
    SCOPED_TRACE(entry.number);
    EXPECT_EQ(entry.number, static_cast<int>(i) + 1);
    EXPECT_TRUE(ids.insert(entry.stringId).second) << "id " << entry.stringId << " repeated";
    EXPECT_TRUE(IsDocumentedStringId(entry.stringId)) << entry.stringId;
    ASSERT_NE(entry.text, nullptr);
    EXPECT_FALSE(std::u16string_view(entry.text).empty());
  }
}

// Compares the index stored in the entry and the one computed by the lookup function with the same
// rule, so the two cannot drift apart unnoticed.
TEST_F(MessageTexts, EveryNumberMapsToItsTableIndexByTheRule) {
  for (const GAEB_MessageCatalogueEntry& entry : GAEB_MessageCatalogue()) {
    SCOPED_TRACE(entry.number);
    EXPECT_EQ(entry.tableIndex, ExpectedIndex(entry.number));
    EXPECT_EQ(GAEB_MessageIndexOfNumber(entry.number), ExpectedIndex(entry.number));
  }
  // 18 to 20 are valid catalogue numbers without a table index; the others lie outside 1 to 83,
  // with 0 and 84 as the nearest neighbours. All must give -1.
  for (int number : {INT_MIN, -1, 0, 18, 19, 20, 84, INT_MAX}) {
    EXPECT_EQ(GAEB_MessageIndexOfNumber(number), -1) << number;
  }
}

// Counts for each index how many entries supply it. Catalogue and built-in list must fill the
// table together without gap or overlap: 80 numbers with an index and 78 built-in entries make
// 158.
TEST_F(MessageTexts, EveryTableIndexHasExactlyOneSource) {
  std::array<int, GAEB_MESSAGE_TABLE_SIZE> sources{};
  for (const GAEB_MessageCatalogueEntry& entry : GAEB_MessageCatalogue()) {
    if (entry.tableIndex == -1) continue;
    // These bounds are asserted, not just expected, because the index is used to write into the
    // array right after.
    ASSERT_GE(entry.tableIndex, 0);
    ASSERT_LT(entry.tableIndex, GAEB_MESSAGE_TABLE_SIZE);
    ++sources[entry.tableIndex];
  }
  std::set<int> builtInIndexes;
  // Starts below the lowest valid index so that entry 0 passes the strict comparison. Being
  // strict, it also catches an index listed twice.
  int previous = -1;
  for (const GAEB_BuiltInMessage& entry : GAEB_BuiltInMessages()) {
    ASSERT_GE(entry.index, 0);
    ASSERT_LT(entry.index, GAEB_MESSAGE_TABLE_SIZE);
    EXPECT_GT(entry.index, previous) << "built-in entries out of order";
    previous = entry.index;
    ++sources[entry.index];
    builtInIndexes.insert(entry.index);
  }
  for (int index = 0; index < GAEB_MESSAGE_TABLE_SIZE; ++index) {
    EXPECT_EQ(sources[index], 1) << "index " << index;
  }
  // The built-in entries are the empty text at 0, the block 49 to 124 between the catalogue's two
  // index ranges, and the last index 157.
  std::set<int> expectedBuiltIn = {0, 157};
  for (int index = 49; index <= 124; ++index) expectedBuiltIn.insert(index);
  EXPECT_EQ(builtInIndexes, expectedBuiltIn);
}

TEST_F(MessageTexts, EveryTextUsesOnlyStringPlaceholdersForAtMostFourArguments) {
  // Gathers the texts of all three sources with a label each, so that a failure names the source
  // and not just the wording.
  std::vector<std::pair<std::string, const char16_t*>> texts;
  for (const GAEB_MessageCatalogueEntry& entry : GAEB_MessageCatalogue()) {
    texts.emplace_back("built-in copy of number " + std::to_string(entry.number), entry.text);
  }
  for (const platform::StringResource& resource : GAEB_MessageStringResources()) {
    texts.emplace_back("resource " + std::to_string(resource.id), resource.text);
  }
  for (const GAEB_BuiltInMessage& entry : GAEB_BuiltInMessages()) {
    texts.emplace_back("built-in index " + std::to_string(entry.index), entry.text);
  }
  for (const auto& [where, text] : texts) {
    SCOPED_TRACE(where);
    ASSERT_NE(text, nullptr);
    const PlaceholderScan scan = Scan(text);
    EXPECT_TRUE(scan.onlyStrings) << Utf8OrNull(text);
    EXPECT_LE(scan.strings, 4) << Utf8OrNull(text);  // a record carries four arguments
  }
}

// A text with more places than its caller passes arguments would make the formatting read past
// them, so the counts are pinned for texts whose arguments are known. They must hold for the
// resource as well as for the built-in copy.
TEST_F(MessageTexts, ArgumentCountsMatchWhatTheReportersPass) {
  struct Case {
    int index;
    int arguments;
  };
  constexpr Case kCases[] = {
      {12, 1},   // file name
      {15, 1},   // name of the top object
      {16, 1},
      {18, 3},   // parent name, element name, number of values
      {25, 2},   // path of the parent, child name
      {26, 2},   // path, list of names
      {27, 2},   // element name, list of names
      {28, 4},   // element, object, cause, reason
      {29, 4},   // child, path, cause, reason
      {30, 2},   // names present, path of the root
      {31, 0},   // reasons that fill the last place of 28 and 29
      {32, 0},
      {56, 2},   // record kind, line
      {149, 1},  // the offending character
  };
  // The pass without resources has to come first: once registered, they stay until TearDown.
  for (bool registered : {false, true}) {
    if (registered) RegisterProgramResources();
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << "index " << c.index << ", resources " << registered);
      EXPECT_EQ(Scan(GAEB_MessageTableText(c.index)).strings, c.arguments)
          << Utf8OrNull(GAEB_MessageTableText(c.index));
    }
  }
}

// Leading blanks are forbidden throughout, and a trailing blank must be present exactly at the two
// listed indexes, so losing an intended one fails too.
TEST_F(MessageTexts, OnlyTheIntendedTextsHaveBlanksAtTheirEnds) {
  const std::set<int> trailingBlank = {124, 125};  // a detail text is appended by the caller
  for (bool registered : {false, true}) {
    if (registered) RegisterProgramResources();
    // Starts at 1 because entry 0 is the empty text, which has no first or last character to look
    // at.
    for (int index = 1; index < GAEB_MESSAGE_TABLE_SIZE; ++index) {
      SCOPED_TRACE(testing::Message() << "index " << index << ", resources " << registered);
      const std::u16string_view text = GAEB_MessageTableText(index);
      // Has to stop the test here, since front and back on an empty view are undefined.
      ASSERT_FALSE(text.empty());
      EXPECT_NE(text.front(), u' ');
      EXPECT_EQ(text.back() == u' ', trailingBlank.count(index) == 1) << Utf8OrNull(text.data());
    }
  }
}

// Fixes single texts at the edges of the index blocks, such as 17 and 18, 48 and 49, 124 and 125,
// 156 and 157, where an index shifted by one would show. None of the indexes has an older wording,
// so one expected text serves both passes.
TEST_F(MessageTexts, SpotChecksByIndex) {
  struct Case {
    int index;
    const char16_t* text;
  };
  constexpr Case kCases[] = {
      {0, u""},
      {1, u"Die Zeile ist zur kurz."},
      {17, u"Element %s hat kein [end]."},
      {18, u"%s: Fehler in der Struktur \"%s\". Anzahl der Argumente stimmt nicht (ist=%s)."},
      {23, u"Die Anzahl der Nachkommastellen (%s>%s) ist zu groß im Element %s.%s."},
      {31, u"leer ist"},
      {32, u"=J ist"},
      {48, u"Die KNR der Textergänzung in %s ist nicht korrekt."},
      {49, u"Satznummer stimmt nicht. Zeile %s, es wird mit der Nummer %s weitergezählt."},
      {73, u"Es ist berits eine LVStufe vorhanden. Diese wird zu Los."},
      {105, u"Zeile %s, ausgelassene Gruppenstufe so nicht zulässig (OZ=\"%s\")."},
      {124, u"Unbekanntes Wort '%s' in STLBBau gefunden. %s "},
      {125, u"XML Fehler: "},
      {149, u"Falsches Zeichen '%s'."},
      {155, u"Das Element \"%s\" darf nur einmal im Element \"%s\" vorhanden sein."},
      {156, u"Der Konverter konnte nicht geladen werden."},
      {157,
       u"GAEB90: Die Datenphase 82 kann keine Los Stufen übertragen. Es wird versucht eine "
       u"LVStufe abzubilden."},
  };
  for (bool registered : {false, true}) {
    if (registered) RegisterProgramResources();
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << "index " << c.index << ", resources " << registered);
      EXPECT_EQ(std::u16string(GAEB_MessageTableText(c.index)), c.text);
    }
  }
}

// The names sit on the texts they describe, from both sources of the table.
TEST_F(MessageTexts, NamesReachTheTextTheyDescribe) {
  const struct {
    GAEB_MessageIndex name;
    const char16_t* text;
  } kCases[] = {
      {GAEB_MSG_NONE, u""},
      {GAEB_MSG_LINE_TOO_SHORT, u"Die Zeile ist zur kurz."},
      {GAEB_MSG_EMPTY_TOP_REPLACED, u"Das oberste Objekt ist leer und wird durch %s ersetzt."},
      {GAEB_MSG_OZ_TOO_LONG, u"Die OZ (%s) in \"%s\" ist zu lang oder falsch."},
      {GAEB_MSG_TEXT_COMPLEMENT_KNR_INVALID, u"Die KNR der Textergänzung in %s ist nicht korrekt."},
      {GAEB_MSG_G90_RECORD_KIND_NOT_TAKEN, u"ZA %s nicht übernommen in Zeile %s."},
      {GAEB_MSG_G90_ESTIMATE_DATA_NOT_TAKEN,
       u"ZA %s (Veranschlagte Daten zur Position) nicht übernommen in Zeile %s."},
      {GAEB_MSG_FILE_NOT_WRITTEN_COMPLETELY, u"Die Datei %s konnte nicht vollständig geschrieben werden."},
      {GAEB_MSG_STLB_UNKNOWN_WORD, u"Unbekanntes Wort '%s' in STLBBau gefunden. %s "},
      {GAEB_MSG_XML_ERROR, u"XML Fehler: "},
      {GAEB_MSG_MISSING_ELEMENT, u"Im Element %s fehlt das Element \"%s\"."},
      {GAEB_MSG_MISSING_ONE_OF_ELEMENTS, u"Im Element %s fehlt eines der Elemente \"%s\"."},
      {GAEB_MSG_CONVERTER_NOT_LOADED, u"Der Konverter konnte nicht geladen werden."},
  };
  for (const auto& c : kCases) EXPECT_EQ(std::u16string(GAEB_MessageTableText(c.name)), c.text) << c.name;
  // The last name must sit on the last table entry, so a table that grows or shrinks without its
  // names fails here.
  EXPECT_EQ(GAEB_MSG_G90_PHASE82_WITHOUT_LOTS + 1, GAEB_MESSAGE_TABLE_SIZE);
}

// Numbers 18 and 20 can be reached by number alone. Number 52 does have an index, 52 + 73 = 125,
// and shows that the lookup by number picks up correctly behind the gap.
TEST_F(MessageTexts, CatalogueNumbersWithoutTableIndexStillHaveTexts) {
  EXPECT_EQ(std::u16string(GAEB_GetMessageText(18)), u"Anzahl der Argumente stimmt nicht (ist=%s)");
  EXPECT_EQ(std::u16string(GAEB_GetMessageText(20)), u"Das Fehlerobjekt liegt zu tief.");
  EXPECT_EQ(std::u16string(GAEB_GetMessageText(52)), u"XML Fehler: ");
}

// Callers may use the answer without a null check: an unknown number gives an empty text and not a
// null pointer, even with the resources registered.
TEST_F(MessageTexts, NumbersOutsideTheCatalogueAnswerTheEmptyText) {
  RegisterProgramResources();
  for (int number : {INT_MIN, -1, 0, 84, INT_MAX}) {
    const char16_t* text = GAEB_GetMessageText(number);
    ASSERT_NE(text, nullptr) << number;
    EXPECT_EQ(std::u16string(text), u"") << number;
  }
}

// The table size itself is the first index past the end. GAEB_MESSAGE_LITERAL must also lie
// outside the table, so it can never collide with a real entry.
TEST_F(MessageTexts, IndexesOutsideTheTableAnswerEntryZero) {
  RegisterProgramResources();
  for (int index : {INT_MIN, -1, GAEB_MESSAGE_TABLE_SIZE, GAEB_MESSAGE_LITERAL, 200, INT_MAX}) {
    const char16_t* text = GAEB_MessageTableText(index);
    ASSERT_NE(text, nullptr) << index;
    EXPECT_EQ(std::u16string(text), u"") << index;
  }
}

// Asks for the same message by index and by number with the resources registered; both ways must
// end at the same text.
TEST_F(MessageTexts, TableEntriesOfTheCatalogueAreTheCatalogueTexts) {
  RegisterProgramResources();
  for (const GAEB_MessageCatalogueEntry& entry : GAEB_MessageCatalogue()) {
    if (entry.tableIndex == -1) continue;
    SCOPED_TRACE(entry.number);
    EXPECT_EQ(std::u16string(GAEB_MessageTableText(entry.tableIndex)),
              GAEB_GetMessageText(entry.number));
  }
}

// Resource i must carry the id of catalogue entry i. The tests below rely on this when they pair
// the two lists by position.
TEST_F(MessageTexts, ResourcesCoverTheCatalogueIdsInOrder) {
  const auto catalogue = GAEB_MessageCatalogue();
  const auto resources = GAEB_MessageStringResources();
  ASSERT_EQ(resources.size(), catalogue.size());
  for (std::size_t i = 0; i < resources.size(); ++i) {
    SCOPED_TRACE(catalogue[i].number);
    EXPECT_EQ(resources[i].id, catalogue[i].stringId);
    ASSERT_NE(resources[i].text, nullptr);
  }
}

// The built-in copy stands in for a missing resource, so it must say the same, except for the
// four entries kept in their older wording.
TEST_F(MessageTexts, BuiltInCopiesEqualTheResourcesButForTheOlderWordings) {
  const auto catalogue = GAEB_MessageCatalogue();
  const auto resources = GAEB_MessageStringResources();
  ASSERT_EQ(resources.size(), catalogue.size());
  // The count catches what the comparison per entry cannot: a row of older wordings whose index
  // belongs to no catalogue entry.
  int differing = 0;
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    SCOPED_TRACE(catalogue[i].number);
    const bool same = std::u16string_view(catalogue[i].text) == resources[i].text;
    EXPECT_EQ(same, !HasOlderWording(catalogue[i].tableIndex));
    if (!same) ++differing;
  }
  EXPECT_EQ(differing, static_cast<int>(std::size(kOlderWordings)));
}

// The built-in wording must be read before the registration, which hides it for the rest of the
// test.
TEST_F(MessageTexts, OlderWordingsShowOnlyWithoutTheResources) {
  for (const OlderWording& older : kOlderWordings) {
    SCOPED_TRACE(older.index);
    EXPECT_EQ(std::u16string(GAEB_MessageTableText(older.index)), older.builtIn);
  }
  RegisterProgramResources();
  for (const OlderWording& older : kOlderWordings) {
    SCOPED_TRACE(older.index);
    EXPECT_EQ(std::u16string(GAEB_MessageTableText(older.index)), older.resource);
  }
}

// Goes through all 83 numbers, including the three without a table index, first on the built-in
// copies and then on the resources.
TEST_F(MessageTexts, EveryNumberAnswersItsResourceOrItsBuiltInCopy) {
  const auto catalogue = GAEB_MessageCatalogue();
  for (const GAEB_MessageCatalogueEntry& entry : catalogue) {
    EXPECT_EQ(std::u16string(GAEB_GetMessageText(entry.number)), entry.text) << entry.number;
  }
  RegisterProgramResources();
  const auto resources = GAEB_MessageStringResources();
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    EXPECT_EQ(std::u16string(GAEB_GetMessageText(catalogue[i].number)), resources[i].text)
        << catalogue[i].number;
  }
}

TEST_F(MessageTexts, ARegisteredResourceOverridesTheBuiltInCopy) {
  // Static, so the entries still exist when TearDown clears the tables after the test body has
  // ended.
  static constexpr platform::StringResource kReworded[] = {
      {25000, u"Die Zeile ist zu kurz."},
      {32864, u"Ungültiges Zeichen '%s'."},
  };
  // The order matters: both tables hold id 25000, and the one added later must win.
  RegisterProgramResources();
  platform::AddStringTable(kReworded);
  EXPECT_EQ(std::u16string(GAEB_GetMessageText(1)), u"Die Zeile ist zu kurz.");
  EXPECT_EQ(std::u16string(GAEB_MessageTableText(1)), u"Die Zeile ist zu kurz.");
  EXPECT_EQ(std::u16string(GAEB_MessageTableText(149)), u"Ungültiges Zeichen '%s'.");
  // The second table has no entry for this message, so its text must be untouched by the override.
  EXPECT_EQ(std::u16string(GAEB_MessageTableText(2)), u"%s: Objekt %s unbekannt.");

  // Clearing drops both tables at once, so the answers return to the built-in copies and not to
  // the program's resources.
  platform::ResetStringTables();
  EXPECT_EQ(std::u16string(GAEB_MessageTableText(1)), u"Die Zeile ist zur kurz.");
  EXPECT_EQ(std::u16string(GAEB_MessageTableText(149)), u"Falsches Zeichen '%s'.");
}

// A registered id gives its resource, a missing one the caller's fallback. A null fallback must
// still end in an empty text, never in a null pointer.
TEST_F(MessageTexts, LoadMessageStringFallsBackForAMissingId) {
  static constexpr platform::StringResource kOne[] = {{25001, u"geladen"}};
  platform::AddStringTable(kOne);
  EXPECT_EQ(std::u16string(GAEB_LoadMessageString(25001, u"Ersatz")), u"geladen");
  EXPECT_EQ(std::u16string(GAEB_LoadMessageString(25002, u"Ersatz")), u"Ersatz");
  const char16_t* none = GAEB_LoadMessageString(25002, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(std::u16string(none), u"");
}

}  // namespace
