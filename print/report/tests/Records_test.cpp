// Identifiers, print conditions, metadata and protocol data.
#include <gtest/gtest.h>

#include <string>

#include "print/report/Condition.h"
#include "print/report/IDManager.h"
#include "print/report/Metadata.h"
#include "print/report/PFException.h"
#include "print/report/ProtocolData.h"
#include "print/xml/XMLManager.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::Dump;
using orvoxmln::test::LoadTree;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// Exercises ID assignment, print conditions, metadata and protocol data through their public
// calls, comparing most results as short text. Conditions travel as XML: they are saved under a
// fresh document root and dumped, or loaded from hand-written or just-saved text into a new
// object. Metadata is checked in memory, while protocol data is written to a temporary folder and
// read back from there. The tests build their own objects, so no state passes between them and
// their order doesn't matter.
TEST(IDManager, HandsOutIDsFromZeroInTheOrderAskedFor) {
  int a = 0, b = 0, c = 0;
  CIDManager ids;
  EXPECT_EQ(ids.GetIDFromObject(&a), 0);
  EXPECT_EQ(ids.GetIDFromObject(&b), 1);
  EXPECT_EQ(ids.GetIDFromObject(&a), 0);  // asked again: same ID, counter not advanced
  char16_t text[16];
  // The string form draws on the same counter as the numeric one: a took 0 and b took 1, so c gets
  // 2, written as digits into the caller's buffer.
  ids.GetIDStringFromObject(&c, text);
  EXPECT_EQ(Utf8(text), "2");

  CIDManager second;  // a second save with a fresh manager writes the same IDs
  EXPECT_EQ(second.GetIDFromObject(&a), 0);
  EXPECT_EQ(second.GetIDFromObject(&b), 1);

  // Reset forgets the objects, so a, which had ID 0, counts as new. The next number after 0, 1 and
  // 2 is 3, which keeps IDs from before a reset from being handed out again.
  ids.Reset();
  EXPECT_EQ(ids.GetIDFromObject(&a), 3);  // Reset does not set the counter back
}

TEST(IDManager, AReusedIDKeepsItsFirstObject) {
  int a = 0, b = 0;
  CIDManager ids;
  EXPECT_EQ(ids.GetObjectFromID(5), nullptr);
  ids.SetObjectWithID(5, &a);
  // The second registration of 5 is ignored without an error; the lookup goes on returning &a.
  ids.SetObjectWithID(5, &b);
  EXPECT_EQ(ids.GetObjectFromID(5), &a);
  const CIDManager copy(ids);
  EXPECT_EQ(copy.GetObjectFromID(5), &a);
  // The copy holds its own table, so clearing the source leaves entry 5 in the copy.
  ids.Reset();
  EXPECT_EQ(ids.GetObjectFromID(5), nullptr);
  EXPECT_EQ(copy.GetObjectFromID(5), &a);
}

std::string SavedCondition(CCondition& condition) {
  auto document = orvoxmln::test::NewDocument();
  CIDManager ids;
  // Save fills the element it is given and adds no wrapper of its own, so the dump starts at the
  // root.
  EXPECT_TRUE(condition.Save(document->CreateRoot(u"Condition"), ids));
  return Dump(document->GetRoot());
}

std::string MapOf(const CCondition& condition) {
  std::string out;
  // Pairs come out in key order, each followed by a space, so expected texts such as "a=4 b=2 "
  // end in one; an empty map gives an empty string.
  for (const auto& [key, type] : condition.GetKeyToTypeMap()) out += Utf8(key.c_str()) + "=" + std::to_string(type) + " ";
  return out;
}

TEST(Condition, ANewConditionSavesAnEmptyFormulaOnly) {
  CCondition condition;
  EXPECT_EQ(SavedCondition(condition), "Condition(Formula)");
  // An unregistered key reports Text, so this call alone can't tell a missing key from a text key.
  EXPECT_EQ(condition.GetTypeFromKey(u"PL.Stunden"), CCondition::Text);
}

TEST(Condition, WritesKeysInAscendingOrderAndKeepsTheFirstType) {
  CCondition condition;
  condition.SetFormula(u"PL.Stunden > 0");
  condition.InsertKeyAndType(u"PL.Stunden", CCondition::Number);
  condition.InsertKeyAndType(u"PL.LVBez", CCondition::Text);
  condition.InsertKeyAndType(u"PL.Stunden", CCondition::Graphic);
  // PL.LVBez sorts before PL.Stunden although it was inserted later, and PL.Stunden keeps type 2
  // (Number) because the later Graphic insert changes nothing.
  EXPECT_EQ(SavedCondition(condition),
            "Condition(Formula(\"PL.Stunden > 0\"),KeyToType(InternalKey(\"PL.LVBez\"),VHType(\"1\")),"
            "KeyToType(InternalKey(\"PL.Stunden\"),VHType(\"2\")))");
  EXPECT_EQ(condition.GetTypeFromKey(u"PL.Stunden"), CCondition::Number);
  condition.ClearKeyToType();
  EXPECT_TRUE(condition.GetKeyToTypeMap().empty());
}

// Loading takes a Formula in first place, then the unbroken run of KeyToType entries, and stops at
// another element. With entry a, Other, entry c and a late Formula, just a is kept and the formula
// stays empty.
TEST(Condition, ReadsByTheWalkRule) {
  struct Case {
    const char* name;
    const char* record;
    const char* formula;
    const char* map;
  };
  // Incomplete entries have fixed outcomes: without a key the entry is dropped, without a type it
  // becomes 1 (Text), and a type that isn't a number becomes 0. For a repeated key the first type
  // stays, 2 and not 8.
  const Case cases[] = {
      {"whole", "<Formula>a+b</Formula><KeyToType><InternalKey>b</InternalKey><VHType>2</VHType></KeyToType>"
                "<KeyToType><InternalKey>a</InternalKey><VHType>4</VHType></KeyToType>",
       "a+b", "a=4 b=2 "},
      {"type without key", "<Formula>x</Formula><KeyToType><VHType>2</VHType></KeyToType>", "x", ""},
      {"key without type", "<KeyToType><InternalKey>k</InternalKey></KeyToType>", "", "k=1 "},
      {"same key twice",
       "<KeyToType><InternalKey>k</InternalKey><VHType>2</VHType></KeyToType>"
       "<KeyToType><InternalKey>k</InternalKey><VHType>8</VHType></KeyToType>",
       "", "k=2 "},
      {"type not a number", "<KeyToType><InternalKey>k</InternalKey><VHType>x</VHType></KeyToType>", "", "k=0 "},
      {"nothing read after the entries",
       "<KeyToType><InternalKey>a</InternalKey></KeyToType><Other/>"
       "<KeyToType><InternalKey>c</InternalKey></KeyToType><Formula>late</Formula>",
       "", "a=1 "},
      {"formula out of place", "<Other/><Formula>f</Formula>", "", ""},
  };
  for (const Case& c : cases) {
    const auto document = LoadTree(std::string("<Condition>") + c.record + "</Condition>");
    CCondition condition;
    CIDManager ids;
    // Load returns true for the incomplete records too, so its result doesn't reveal skipped
    // content; the formula and map checks do.
    EXPECT_TRUE(condition.Load(document->GetRoot(), ids)) << c.name;
    EXPECT_EQ(Utf8(condition.GetFormula()), c.formula) << c.name;
    EXPECT_EQ(MapOf(condition), c.map) << c.name;
  }
}

TEST(Condition, SavesAndLoadsBackEqual) {
  CCondition condition;
  condition.SetFormula(u"WENN(PL.Menge = 0; 0; 1) ä");
  condition.InsertKeyAndType(u"PL.Menge", CCondition::Number);
  condition.InsertKeyAndType(u"PL.Bild", CCondition::Graphic);
  condition.InsertKeyAndType(u"PL.Ja", CCondition::YesNo);
  const std::string saved = SavedCondition(condition);

  auto document = orvoxmln::test::NewDocument();
  CIDManager ids;
  // This second save goes through serialized text, so the umlaut and the formula's punctuation
  // must survive writing and parsing, not just the in-memory tree.
  condition.Save(document->CreateRoot(u"Condition"), ids);
  const auto reread = LoadTree(orvoxmln::test::Saved(*document, true));
  CCondition loaded;
  loaded.Load(reread->GetRoot(), ids);
  EXPECT_EQ(SavedCondition(loaded), saved);
  CCondition copy;
  copy = loaded;
  EXPECT_EQ(SavedCondition(copy), saved);
}

TEST(Metadata, KeepsTextsKeywordsAndTheFirstValueOfAKey) {
  CMetadata metadata;
  EXPECT_STREQ(Utf8(metadata.GetTitle()).c_str(), "");
  metadata.SetTitle(u"Angebot");
  metadata.SetAuthor(u"Bieter");
  metadata.SetSubject(u"LV");
  metadata.SetCreator(nullptr);
  metadata.AddKeyword(u"GAEB");
  metadata.AddKeyword(u"Bau");
  // Keywords form a list that keeps duplicates and insertion order, giving a count of 3. Key-value
  // pairs differ: the second value for A is dropped and the count stays 1.
  metadata.AddKeyword(u"GAEB");
  metadata.AddKeyValuePair(u"A", u"1");
  metadata.AddKeyValuePair(u"A", u"2");
  EXPECT_EQ(Utf8(metadata.GetTitle()) + Utf8(metadata.GetAuthor()) + Utf8(metadata.GetSubject()), "AngebotBieterLV");
  EXPECT_EQ(Utf8(metadata.GetCreator()), "");
  ASSERT_EQ(metadata.GetKeywordCount(), 3);
  EXPECT_EQ(Utf8(metadata.GetKeywordAt(1)), "Bau");
  EXPECT_EQ(Utf8(metadata.GetKeywordAt(2)), "GAEB");
  EXPECT_EQ(metadata.GetKeywordAt(3), nullptr);
  EXPECT_EQ(metadata.GetKeyValuePairCount(), 1);
  EXPECT_EQ(Utf8(metadata.GetValueAtKey(u"A")), "1");
  // Key lookup is case-sensitive, and a missing key gives null, not an empty text.
  EXPECT_EQ(metadata.GetValueAtKey(u"a"), nullptr);

  const CMetadata copy(metadata);
  metadata.ClearAllMetadata();
  EXPECT_EQ(Utf8(metadata.GetTitle()) + Utf8(metadata.GetAuthor()) + Utf8(metadata.GetSubject()), "");
  EXPECT_EQ(metadata.GetKeywordCount(), 0);
  EXPECT_EQ(metadata.GetKeyValuePairCount(), 0);
  EXPECT_EQ(Utf8(copy.GetTitle()), "Angebot");
  EXPECT_EQ(copy.GetKeywordCount(), 3);
}

TEST(Metadata, ReturnsPairsInKeyOrderAndTheLastOnePastTheEnd) {
  CMetadata metadata;
  // The non-empty start values show that asking an empty collection overwrites both outputs with
  // empty strings.
  std::u16string key = u"x", value = u"y";
  metadata.GetKeyAndValueAt(0, key, value);
  EXPECT_EQ(key + value, u"");
  metadata.AddKeyValuePair(u"B", u"2");
  metadata.AddKeyValuePair(u"A", u"1");
  metadata.AddKeyValuePair(u"C", u"3");
  struct Case {
    int index;
    const char16_t* pair;
  };
  // Indexes follow key order, not insertion order, so 0 gives A1 although B was added first. Both
  // 5 and -1 fall back to the last pair, C3; a negative index doesn't mean the first.
  for (const Case& c : {Case{0, u"A1"}, Case{1, u"B2"}, Case{2, u"C3"}, Case{5, u"C3"}, Case{-1, u"C3"}}) {
    metadata.GetKeyAndValueAt(c.index, key, value);
    EXPECT_EQ(key + value, c.pair) << c.index;
  }
  metadata.ClearKeyValuePairs();
  EXPECT_EQ(metadata.GetKeyValuePairCount(), 0);
}

TEST(ProtocolData, ANewProtocolWritesNoErrorsAndNoEntries) {
  TempFolder folder;
  const std::string path = folder.File("protokoll.xml");
  CProtocolData protocol;
  EXPECT_EQ(protocol.GetLogEntryAt(0), nullptr);
  protocol.SaveProtocolData(Utf16(path).c_str());
  // The comparison is byte for byte, so it also fixes the declaration, the tab indentation, the
  // missing newline at the end and the default error 0 with its message.
  EXPECT_EQ(orvoxmln::test::ReadFile(path),
            "<?xml version=\"1.0\"?>\n<ProtocolData>\n\t<VersionNr>1</VersionNr>\n\t<ErrorNr>0</ErrorNr>\n"
            "\t<ErrorMessage>Keine Fehler aufgetreten</ErrorMessage>\n</ProtocolData>");
}

TEST(ProtocolData, WritesErrorAndEntriesInTheirOrder) {
  TempFolder folder;
  const std::string path = folder.File("protokoll.xml");
  CProtocolData protocol;
  protocol.SetError(7, u"Fehler & Mängel");
  // Level 2 is added before level 1 so that sorting by level would show up; entries must stay in
  // the order they were added.
  protocol.AddLogEntry(2, u"zweite Stufe");
  protocol.AddLogEntry(1, u"erste Stufe");
  ASSERT_EQ(protocol.GetLogEntryCount(), 2);
  EXPECT_EQ(protocol.GetLogEntryAt(1)->GetLevel(), 1);
  protocol.SaveProtocolData(Utf16(path).c_str());
  // The file is parsed before comparing, so the ampersand is checked as decoded text, whatever its
  // escaped form in the file.
  const auto document = LoadTree(orvoxmln::test::ReadFile(path));
  EXPECT_EQ(Dump(document->GetRoot()),
            "ProtocolData(VersionNr(\"1\"),ErrorNr(\"7\"),ErrorMessage(\"Fehler & Mängel\"),"
            "LogEntry[Level=2](\"zweite Stufe\"),LogEntry[Level=1](\"erste Stufe\"))");
}

TEST(ProtocolData, AFailedSaveRaisesTheXMLLibrarysNumberAndMessage) {
  TempFolder folder;
  // Nothing creates the sub-folder "fehlt", so the file can't be opened for writing.
  const std::u16string path = Utf16(folder.File("fehlt/protokoll.xml"));
  // What the XML library itself raises for that path.
  const auto reference = orvoxmln::test::NewDocument();
  reference->CreateRoot(u"ProtocolData");
  // Number and message are obtained at run time by making the library fail on the same path, so
  // the test doesn't hard-code them.
  const auto expected = orvoxmln::test::RaisedBy([&] { reference->Save(path.c_str(), true); });
  ASSERT_NE(expected.id, 0);

  CProtocolData protocol;
  try {
    protocol.SaveProtocolData(path.c_str());
    // Without this line a save that raised nothing would pass the test unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const CPFXMLException& e) {
    EXPECT_EQ(e.GetErrorNr(), expected.id);
    EXPECT_EQ(Utf8(e.GetErrorMessage()), Utf8(expected.message.c_str()));
  }
}

}  // namespace
}  // namespace orvoreport
