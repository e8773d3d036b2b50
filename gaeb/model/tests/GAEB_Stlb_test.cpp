// STLB-Bau texts: complement records written by the encode and read back by the decode, the
// decode of damaged records, the walks and their options, model changes made by getters in the
// middle of a walk, and the item-text helpers.
#include "gaeb/model/GAEB_Stlb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_TextComplements.h"
#include "gaeb/model/tests/ModelTestSupport.h"
#include "platform/codepage.h"

namespace {

// A description with an STLB-Bau reference holding one ordinary identifier, in a model whose
// options are given.
struct Described {
  GAEB_GAEB root;
  GAEB_Beschreibung* text = nullptr;
  GAEB_STLBBau* stlb = nullptr;

  explicit Described(const char16_t* longText, const char16_t* options = u"decodeStlbBau") {
    root.SetOptions(options);
    text = root.AddVergabe()->AddLV()->AddHinweis()->AddBeschreibung();
    stlb = text->AddSTLBBau();
    GAEB_STLBBauKat* catalogue = stlb->AddSTLBBauKat();
    catalogue->KatName().SetText(u"STLB-Bau");
    catalogue->Gruppe().SetText(u"12");
    AddRecord(u"4711", u"1", u"0");
    text->Langtext().SetText(longText);
  }

  GAEB_STLBBauIdent* AddRecord(const char16_t* smeId, const char16_t* smtSmi,
                               const char16_t* aprId) {
    GAEB_STLBBauIdent* record = stlb->AddSTLBBauIdent();
    record->SmeId().SetText(smeId);
    record->SmtSmi().SetText(smtSmi);
    record->AprId().SetText(aprId);
    return record;
  }

  // "SmeId/SmtSmi/AprId" of the complement records (negative SmeId), in order.
  std::vector<std::string> ComplementRecords() {
    std::vector<std::string> out;
    for (GAEB_ObjectBase* p = stlb->STLBBauIdent; p; p = p->GetNextSameType()) {
      auto* r = static_cast<GAEB_STLBBauIdent*>(p);
      if (r->SmeId().GetInt() >= 0) continue;
      out.push_back(Utf8(r->SmeId().GetText()) + "/" + Utf8(r->SmtSmi().GetText()) + "/" +
                    Utf8(r->AprId().GetText()));
    }
    return out;
  }

  GAEB_TextComplements& List() { return text->Langtext().GetTextComplements(); }

  // "T:text" or "C:kind|label|caption|body" per part of the long text.
  std::vector<std::string> Parts() {
    std::vector<std::string> out;
    GAEB_TextComplements& list = List();
    for (int i = 0; i < list.GetCount(); ++i) {
      if (!list.IsComplement(i)) {
        out.push_back("T:" + Utf8(list.GetText(i)));
        continue;
      }
      out.push_back("C:" + Utf8(std::u16string(1, list.GetKindLetter(i))) + "|" +
                    Utf8(list.GetMarkLabel(i)) + "|" + Utf8(list.GetCaption(i)) + "|" +
                    Utf8(list.GetText(i)));
    }
    return out;
  }

  // The long text without marks, and "kind label line" of each complement, the line counted
  // from 1 where its caption starts.
  std::pair<std::string, std::vector<std::string>> Plain() {
    std::u16string plain;
    std::vector<std::string> complements;
    GAEB_TextComplements& list = List();
    for (int i = 0; i < list.GetCount(); ++i) {
      if (!list.IsComplement(i)) {
        plain += list.GetText(i);
        continue;
      }
      const auto line = std::count(plain.begin(), plain.end(), u'\n') + 1;
      complements.push_back(Utf8(std::u16string(1, list.GetKindLetter(i))) + " " +
                            Utf8(list.GetMarkLabel(i)) + " " + std::to_string(line));
      plain += std::u16string(list.GetCaption(i)) + list.GetText(i) + list.GetTail(i);
    }
    return {Utf8(plain), complements};
  }
};

TEST(Stlb, LineOffset) {
  const struct {
    const char16_t* text;
    bool after;
    int n;
    std::size_t offset;
  } cases[] = {
      {u"ab\ncd\nef", true, 0, 3},  {u"ab\ncd\nef", true, 1, 3},   {u"ab\ncd\nef", true, 2, 6},
      {u"ab\ncd\nef", true, 3, 8},  {u"ab\ncd\nef", false, 1, 2},  {u"ab\r\ncd", false, 1, 2},
      {u"ab\r\ncd", true, 1, 4},    {u"\r\n", false, -4, 0},       {u"abc", true, 1, 3},
      {u"", false, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GAEB_LineOffset(c.text, c.after, c.n), c.offset)
        << Utf8(c.text) << " after " << c.after << " n " << c.n;
}

// A long text with marks is encoded into records and a plain text, then decoded again. The
// plain text, each complement's kind, number and start line survive; where a body ends within
// its line does not (the body takes the rest of the line), and a second complement on a line
// cannot be placed.
struct RoundTripCase {
  const char* name;
  const char16_t* marked;
  std::vector<std::string> records;  // the encode's complement records
  const char* plain;
  std::vector<std::string> decoded;  // the parts after the decode
  std::vector<std::string> left;     // complement records the decode could not place
};

TEST(Stlb, EncodeThenDecode) {
  const RoundTripCase cases[] = {
      {"client complement on the first line", u"Beton [TA01 Dicke[24]cm] liefern.",
       {"-1/1/12"}, "Beton  Dicke24cm liefern.",
       {"T:", "C:A|01|Beton  Dicke|24cm liefern."}, {}},
      {"bidder complement on the third line",
       u"Zeile eins\r\nZeile zwei\r\nFarbe [TB02 Angabe[rot]]\r\nEnde", {"-2/10003/14"},
       "Zeile eins\r\nZeile zwei\r\nFarbe  Angaberot\r\nEnde",
       {"T:Zeile eins\r\nZeile zwei\r\n", "C:B|02|Farbe  Angabe|rot", "T:\r\nEnde"}, {}},
      {"complement at the very start", u"[TA03[x]] Rest", {"-3/1/0"}, "x Rest",
       {"T:", "C:A|03||x Rest"}, {}},
      {"body over three lines", u"Text [TA05 Cap[eins\nzwei\ndrei]] Ende\nletzte", {"-5/1/2009"},
       "Text  Capeins\nzwei\ndrei Ende\nletzte",
       {"T:", "C:A|05|Text  Cap|eins\nzwei\ndrei Ende", "T:\nletzte"}, {}},
      {"caption over two lines", u"Start\n[TB07 Zeile\nweiter[wert]] x", {"-7/10002/7"},
       "Start\n Zeile\nweiterwert x", {"T:Start\n", "C:B|07| Zeile|", "T:\nweiterwert x"}, {}},
      {"two complements on one line", u"a [TA01 x[1]] b [TA02 y[2]] c\nzwei",
       {"-1/1/4", "-2/1/10"}, "a  x1 b  y2 c\nzwei", {"T:", "C:A|01|a  x|1 b  y2 c", "T:\nzwei"},
       {"-2/1/10"}},
      // A complement at the start of a later line: the encode counts the whole text before it
      // as the column, so the decode, held to the line, puts the body into the caption.
      {"number above 99 at the start of a later line", u"x\n[TBKN123;[y]]", {"-123/10002/2"},
       "x\ny", {"T:x\n", "C:B|123|y|"}, {}},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    Described d(c.marked, u"encodeStlbBau");
    const auto [marksBefore, complementsBefore] = d.Plain();
    EXPECT_EQ(d.root.EncodeStlbBau(nullptr), 1);
    EXPECT_EQ(d.ComplementRecords(), c.records);
    EXPECT_EQ(Utf8(d.text->Langtext().GetText()), c.plain);

    d.root.SetOptions(u"decodeStlbBau");
    EXPECT_EQ(d.root.DecodeStlbBau(nullptr), 1);
    EXPECT_EQ(d.Parts(), c.decoded);
    EXPECT_EQ(d.ComplementRecords(), c.left);
    const auto [plain, complements] = d.Plain();
    EXPECT_EQ(plain, c.plain);
    if (c.left.empty()) {
      EXPECT_EQ(complements, complementsBefore);
    }
  }
}

TEST(Stlb, EncodeReplacesOldRecordsAndKeepsIdentifiers) {
  Described d(u"a [TA01 x[1]]", u"encodeStlbBau");
  d.AddRecord(u"-9", u"4", u"0");
  d.AddRecord(u"0", u"2", u"3");  // an identifier, not a complement
  d.root.EncodeStlbBau(nullptr);
  std::vector<std::string> all;
  for (GAEB_ObjectBase* p = d.stlb->STLBBauIdent; p; p = p->GetNextSameType()) {
    auto* r = static_cast<GAEB_STLBBauIdent*>(p);
    all.push_back(Utf8(r->SmeId().GetText()) + "/" + Utf8(r->SmtSmi().GetText()));
  }
  EXPECT_EQ(all, (std::vector<std::string>{"4711/1", "0/2", "-1/1"}));
}

// Records a file may hold: every offset stays inside the text, the decode ends, and a record it
// cannot place stays where it is.
struct RecordCase {
  const char* name;
  std::vector<std::vector<const char16_t*>> records;  // SmeId, SmtSmi, AprId
  std::vector<std::string> parts;
  std::vector<std::string> left;
};

TEST(Stlb, DecodeOfGivenRecords) {
  const RecordCase cases[] = {
      {"start line 1 is the first line", {{u"-1", u"1", u"0"}},
       {"T:", "C:A|01||eins", "T:\nzwei\ndrei\nvier"}, {}},
      {"first line column counted from 0", {{u"-1", u"1", u"3"}},
       {"T:", "C:A|01|ein|s", "T:\nzwei\ndrei\nvier"}, {}},
      {"one caption line, column 5, two body lines", {{u"-1", u"1", u"2105"}},
       {"T:", "C:A|01|eins\nzwei|\ndrei\nvier"}, {}},
      {"column 99 ends at its line", {{u"-1", u"1", u"99"}},
       {"T:", "C:A|01|eins\n|zwei", "T:\ndrei\nvier"}, {}},
      {"start line beyond the text", {{u"-1", u"50", u"0"}},
       {"T:eins\nzwei\ndrei\nvier", "C:A|01||"}, {}},
      {"column beyond its line", {{u"-1", u"2", u"99"}},
       {"T:eins\n", "C:A|01|zwei\n|drei", "T:\nvier"}, {}},
      {"packed value beyond every place", {{u"-1", u"1", u"999999"}},
       {"T:", "C:A|01|eins\nzwei\ndrei\nvier|"}, {}},
      {"negative column", {{u"-1", u"2", u"-5"}}, {"T:eins\n", "C:A|01||zwei", "T:\ndrei\nvier"},
       {}},
      {"negative start line stays", {{u"-1", u"-3", u"0"}}, {"T:eins\nzwei\ndrei\nvier"},
       {"-1/-3/0"}},
      {"lines in order, a line's records in theirs; bidder by line offset",
       {{u"-2", u"10003", u"0"}, {u"-1", u"3", u"0"}, {u"-3", u"2", u"0"}},
       {"T:eins\n", "C:A|03||zwei", "T:\n", "C:B|02||drei", "T:\nvier"}, {"-1/3/0"}},
      {"identifiers only: one text part", {}, {"T:eins\nzwei\ndrei\nvier"}, {}},
      {"number read as a number", {{u"-0012,7", u"2,9", u"0"}},
       {"T:eins\n", "C:A|12||zwei", "T:\ndrei\nvier"}, {}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Described d(u"eins\nzwei\ndrei\nvier");
    for (const auto& r : c.records) d.AddRecord(r[0], r[1], r[2]);
    EXPECT_EQ(d.Parts(), c.parts);
    EXPECT_EQ(d.ComplementRecords(), c.left);
  }
}

TEST(Stlb, DecodeSetsTheMarksOfItsKinds) {
  const struct {
    const char16_t* line;
    const char* ta;
    const char* tb;
  } cases[] = {{u"2", "J", ""}, {u"10002", "", "J"}};
  for (const auto& c : cases) {
    Described d(u"eins\nzwei");
    d.AddRecord(u"-1", c.line, u"0");
    d.root.DecodeStlbBau(nullptr);
    EXPECT_EQ(Utf8(d.text->LangtextTA().GetText()), c.ta) << Utf8(c.line);
    EXPECT_EQ(Utf8(d.text->LangtextTB().GetText()), c.tb) << Utf8(c.line);
    EXPECT_EQ(d.root.CountMessages(), 0);
  }
}

// What the walks leave alone: a model whose option is off, RTF long texts, descriptions without
// records; and what a single description answers.
TEST(Stlb, WalksAndTheirOptions) {
  const char16_t* rtf = u"{\\rtf1 eins\\par zwei}";
  const struct {
    const char* name;
    const char16_t* options;
    const char16_t* longText;
    bool decode;  // else encode
    const char* text;
    std::vector<std::string> records;
  } cases[] = {
      {"decode off", u"noDecodeStlbBau", u"eins\nzwei", true, "eins\nzwei", {"-1/2/0"}},
      {"decode of an RTF text", u"decodeStlbBau", rtf, true, "{\\rtf1 eins\\par zwei}",
       {"-1/2/0"}},
      {"decode", u"decodeStlbBau", u"eins\nzwei", true, "eins\n[TA01[zwei]]", {}},
      {"encode off", u"decodeStlbBau", u"[TA01[x]]", false, "[TA01[x]]", {"-1/2/0"}},
      {"encode of an RTF text", u"encodeStlbBau", rtf, false, "{\\rtf1 eins\\par zwei}",
       {"-1/2/0"}},
      {"encode", u"encodeStlbBau", u"[TA01[x]]", false, "x", {"-1/1/0"}},
  };
  for (const auto& c : cases) {
    Described d(c.longText, c.options);
    d.AddRecord(u"-1", u"2", u"0");
    EXPECT_EQ(c.decode ? d.root.DecodeStlbBau(nullptr) : d.root.EncodeStlbBau(nullptr), 1);
    EXPECT_EQ(Utf8(d.text->Langtext().GetText()), c.text) << c.name;
    EXPECT_EQ(d.ComplementRecords(), c.records) << c.name;
  }

  Described d(u"x", u"encodeStlbBau");
  EXPECT_EQ(d.root.EncodeStlbBauText(nullptr), 0);
  d.text->RemoveChild(d.stlb);
  EXPECT_EQ(d.root.EncodeStlbBauText(d.text), 0);
  GAEB_STLBBau* empty = d.text->AddSTLBBau();
  EXPECT_EQ(d.root.EncodeStlbBauText(d.text), 0);
  empty->AddSTLBBauIdent()->SmeId().SetText(u"1");
  EXPECT_EQ(d.root.EncodeStlbBauText(d.text), 1);
}

TEST(Stlb, OnlyTheDescriptionsLongTextIsDecoded) {
  Described d(u"eins\nzwei");
  d.AddRecord(u"-1", u"2", u"0");
  d.text->Kurztext().SetText(u"kurz");
  EXPECT_EQ(d.text->Kurztext().GetTextComplements().GetCount(), 1);
  EXPECT_EQ(d.ComplementRecords(), std::vector<std::string>{"-1/2/0"});
  EXPECT_EQ(d.List().GetCount(), 2);
  EXPECT_TRUE(d.ComplementRecords().empty());
}

// The long text's bidder mark reaches the real description.
TEST(Stlb, BidderMarkOfAnRtfTextReachesTheDescription) {
  Described d(u"{\\rtf1 {\\*\\bkmkstart TB5}Menge{\\*\\bkmkend TB5}}");
  EXPECT_EQ(Utf8(d.text->Langtext().GetPlainText()), "[TB05Menge]");
  EXPECT_EQ(Utf8(d.text->LangtextTB().GetText()), "J");
}

// The mark a bidder complement of an RTF text sets is "J" exactly; a value that is "J" already
// stays the value it is.
TEST(Stlb, BidderMarkSetExactlyAndKeptWhereItHoldsIt) {
  const struct {
    const char* name;
    const char16_t* before;  // null: no value
    bool narrow;
    bool kept;
  } cases[] = {
      {"no value", nullptr, false, false},   {"J", u"J", false, true},
      {"J held as bytes", u"J", true, true}, {"lower case", u"j", false, false},
      {"lower case held as bytes", u"j", true, false}, {"longer", u"JJ", false, false},
      {"empty", u"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Described d(u"{\\rtf1 {\\*\\bkmkstart TB5}Menge{\\*\\bkmkend TB5}}");
    alphanum& mark = d.text->LangtextTB();
    if (c.before) {
      const std::string bytes = Utf8(c.before);
      mark.SetText(c.narrow ? GAEB_String(bytes.c_str()) : GAEB_String(c.before));
      ASSERT_EQ(mark.GetValue()->IsNarrow(), c.narrow);
    }
    const GAEB_String* held = mark.GetValue();
    EXPECT_EQ(Utf8(d.text->Langtext().GetPlainText()), "[TB05Menge]");
    EXPECT_EQ(Utf8(mark.GetText()), "J");
    if (c.kept) {
      EXPECT_EQ(mark.GetValue(), held);
    }
  }
}

// Getters that change the model in the middle of walks. The first record a visit meets is the
// ordinary identifier; the trigger then decodes the long text, which removes the complement
// records the walk has yet to visit.
struct TriggerCase {
  const char* name;
  std::function<void(Described&)> trigger;
  std::vector<std::string> recordsAfter;
  const char* clientMark;
};

struct TriggerVisitor : GAEB_Visitor {
  std::function<void()> trigger;
  std::vector<std::string> seen;
  int EnterSTLBBauIdent(GAEB_STLBBauIdent* record) override {
    seen.push_back(Utf8(record->SmeId().GetText()));
    if (seen.size() == 1) trigger();
    return 0;
  }
  int VisitElement(GAEB_ObjectBase* field) override {
    if (!seen.empty()) seen.push_back(std::string("=").append(Utf8(field->GetNamePointer())));
    return 0;
  }
};

TEST(Stlb, GettersThatChangeTheModelDuringAVisit) {
  const TriggerCase cases[] = {
      {"reading the complements", [](Described& d) { d.List().GetCount(); }, {}, "J"},
      {"checking the description", [](Described& d) { d.text->Check(1); }, {}, "J"},
      {"rebuilding the long text", [](Described& d) { (void)d.List().BuildText(); }, {}, "J"},
      // Adds the bidder mark only; the records stay.
      {"the plain text of a bidder's RTF text",
       [](Described& d) {
         d.text->Langtext().SetText(u"{\\rtf1 {\\*\\bkmkstart TB5}x{\\*\\bkmkend TB5}}");
         d.text->Langtext().GetPlainText();
       },
       {"-1/2/0", "-2/10003/0"}, ""},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Described d(u"eins\nzwei\ndrei");
    d.AddRecord(u"-1", u"2", u"0");
    d.AddRecord(u"-2", u"10003", u"0");
    TriggerVisitor visitor;
    visitor.trigger = [&] { c.trigger(d); };
    d.root.Accept(&visitor);
    // The records of the snapshot were all visited, their fields too.
    const std::vector<std::string> visitOfRecords(visitor.seen.begin(), visitor.seen.begin() + 12);
    EXPECT_EQ(visitOfRecords,
              (std::vector<std::string>{"4711", "=SmeId", "=SmtSmi", "=AprId", "-1", "=SmeId",
                                        "=SmtSmi", "=AprId", "-2", "=SmeId", "=SmtSmi", "=AprId"}));
    EXPECT_EQ(d.ComplementRecords(), c.recordsAfter);
    EXPECT_EQ(Utf8(d.text->LangtextTA().GetText()), c.clientMark);
    EXPECT_EQ(Utf8(d.text->LangtextTB().GetText()), "J");
  }
}

TEST(Stlb, SnapshotsAndChecksKeepRemovedRecordsUntilTheyEnd) {
  Described d(u"eins\nzwei");
  d.AddRecord(u"-1", u"2", u"0");
  {
    GAEB_ChildIterator records(new GAEB_ChildList(d.stlb, 2));
    d.List().GetCount();  // decodes: the complement record leaves the model
    EXPECT_TRUE(d.ComplementRecords().empty());
    std::vector<std::string> held;
    for (; records.Current(); records.Next()) {
      if (auto* r = dynamic_cast<GAEB_STLBBauIdent*>(records.Current()))
        held.push_back(Utf8(r->SmeId().GetText()));
    }
    EXPECT_EQ(held, (std::vector<std::string>{"4711", "-1"}));  // still readable
  }

  // A whole-model check decodes the long text when its description is checked.
  Described checked(u"eins\nzwei");
  checked.AddRecord(u"-1", u"2", u"0");
  checked.root.Check(1);
  EXPECT_TRUE(checked.ComplementRecords().empty());
  EXPECT_EQ(Utf8(checked.text->LangtextTA().GetText()), "J");
}

TEST(Stlb, RemovingASiblingDuringAVisit) {
  struct Remover : GAEB_Visitor {
    std::vector<std::string> seen;
    int EnterSTLBBauIdent(GAEB_STLBBauIdent* record) override {
      seen.push_back(Utf8(record->SmeId().GetText()));
      if (seen.size() == 1) {
        auto* stlb = static_cast<GAEB_STLBBau*>(record->GetParent());
        stlb->RemoveChild(record->GetNextSameType());
      }
      return 0;
    }
  } visitor;
  Described d(u"x", u"");
  d.AddRecord(u"1", u"0", u"0");
  d.AddRecord(u"2", u"0", u"0");
  d.root.Accept(&visitor);
  EXPECT_EQ(visitor.seen, (std::vector<std::string>{"4711", "1", "2"}));
  std::vector<std::string> left;
  for (GAEB_ObjectBase* p = d.stlb->STLBBauIdent; p; p = p->GetNextSameType())
    left.push_back(Utf8(static_cast<GAEB_STLBBauIdent*>(p)->SmeId().GetText()));
  EXPECT_EQ(left, (std::vector<std::string>{"4711", "2"}));
}

TEST(Stlb, AddKatZuord) {
  GAEB_GAEB root;
  GAEB_LV* bill = root.AddVergabe()->AddLV();
  GAEB_Position* item = bill->AddPosition();
  EXPECT_EQ(GAEB_AddKatZuord(bill, u"N", u"B", u"S"), nullptr);
  EXPECT_EQ(GAEB_AddKatZuord(nullptr, u"N", u"B", u"S"), nullptr);
  EXPECT_EQ(bill->GetChildArray()->Count(), 1);  // only the item

  const struct {
    const char16_t *name, *designation, *key;
    const char *wantName, *wantDesignation, *wantKey;
  } cases[] = {
      {u"DIN276", u"Kostengruppe", u"300", "DIN276", "Kostengruppe", "300"},
      {u"DIN276", u"", u"300", "DIN276", "", "300"},
      {nullptr, nullptr, u"300", "", "", "300"},
  };
  for (const auto& c : cases) {
    GAEB_KatZuord* assignment = GAEB_AddKatZuord(item, c.name, c.designation, c.key);
    ASSERT_NE(assignment, nullptr);
    EXPECT_EQ(assignment->GetParent(), item);
    EXPECT_EQ(Utf8(assignment->KatNam().GetText()), c.wantName);
    EXPECT_EQ(assignment->m_KatBez.HasValue(), *c.wantDesignation != 0);
    EXPECT_EQ(Utf8(assignment->KatBez().GetText()), c.wantDesignation);
    EXPECT_EQ(Utf8(assignment->KatSchl().GetText()), c.wantKey);
  }
  EXPECT_NE(GAEB_AddKatZuord(bill->AddLVInfo(), nullptr, nullptr, u"1"), nullptr);
}

TEST(Stlb, NarrowPlainTextLine) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"{\\rtf1 Hallo\\par Welt }", "Hallo Welt"},
      {"  a\r\nb  ", "a b"},
      {"Ma\xdf und Gr\xf6\xdf" "e", "Ma\xdf und Gr\xf6\xdf" "e"},  // ANSI in, ANSI out
      {nullptr, ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(GAEB_PlainTextLine(c.text), c.line) << (c.text ? c.text : "null");
  const char* first = GAEB_PlainTextLine("{\\rtf1  x\\par y}");
  EXPECT_STREQ(GAEB_PlainTextLine(first), "x y");
}

}  // namespace
