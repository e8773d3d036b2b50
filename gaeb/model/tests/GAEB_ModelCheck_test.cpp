// Whole-model checks of small hand-built models: each model with the messages it must give, in
// order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

// Fills DP with 83, one of the values its allowed list admits, so that the award adds no message
// beyond the missing bill of quantities.
GAEB_Vergabe* AddAward(GAEB_GAEB& root) {
  GAEB_Vergabe* award = root.AddVergabe();
  award->DP().SetText(u"83");
  return award;
}

// An award without its bill of quantities: the one message every award model here carries.
const char* kNoBill = "1/103/25 GAEB.Vergabe|LV";
// The names quoted in the message for a root that holds none of these top objects; their order is
// part of the expected text.
const char* kTops = "Vergabe, Rechnung, LVKatalog, Katalog, KostErm, Raumbuch, AblaufPlanung, Bestellung";

// One row of the table test: a model to build, the mode to check it in and the full list of
// messages.
struct ModelCase {
  const char* name;
  int mode;
  // A plain function pointer, so the lambdas in the table cannot capture anything and must build
  // the model from the root alone.
  void (*build)(GAEB_GAEB& root);
  // Compared as a whole: a missing, additional or reordered message fails the case.
  std::vector<std::string> expected;
};

// Some models appear in both modes. Mode 2 leaves out the missing header and the empty mandatory
// fields that mode 1 reports, but still reports a missing top object or bill of quantities.
TEST(ModelCheck, HandBuiltModels) {
  const ModelCase cases[] = {
      {"empty root", 1, [](GAEB_GAEB&) {},
       {"1/103/25 GAEB|GAEBInfo", std::string("1/103/26 GAEB|") + kTops}},
      {"empty root, output mode", 2, [](GAEB_GAEB&) {}, {std::string("1/103/26 GAEB|") + kTops}},
      {"header and award without a bill", 1,
       [](GAEB_GAEB& root) {
         FillHeader(root.AddGAEBInfo());
         AddAward(root);
       },
       {"1/103/25 GAEB.Vergabe|LV"}},
      {"empty mandatory header fields", 1,
       [](GAEB_GAEB& root) {
         // The header exists but stays unfilled, so each of its five mandatory fields is reported
         // on its own in place of one message for a missing header.
         root.AddGAEBInfo();
         AddAward(root);
       },
       {"2/101/20 GAEB.GAEBInfo|Version", "2/101/20 GAEB.GAEBInfo|VersMon",
        "2/101/20 GAEB.GAEBInfo|VersJahr", "2/101/20 GAEB.GAEBInfo|Datum",
        "2/101/20 GAEB.GAEBInfo|Zeichensatz", kNoBill}},
      {"empty mandatory header fields, output mode", 2,
       [](GAEB_GAEB& root) {
         root.AddGAEBInfo();
         AddAward(root);
       },
       {kNoBill}},
      {"wrong widths and decimals", 1,
       [](GAEB_GAEB& root) {
         FillHeader(root.AddGAEBInfo());
         GAEB_PrjInfo* p = root.AddPrjInfo();
         p->Name().SetText(u"NEUBAU123");  // 9 characters for 8
         p->Wae().SetText(u"EUR");
         // One character more than the 50 that the message quotes as the limit.
         p->WaeBez().SetText(std::u16string(51, u'x').c_str());
         GAEB_Vergabe* award = AddAward(root);
         GAEB_VergabeInfo* info = award->AddVergabeInfo();
         // Three decimals where two are allowed, which gives the 3|2 in the expected message; the
         // comma is the decimal sign.
         info->AusfProz().SetText(u"1,234");  // num_5_2
       },
       {"2/100/19 GAEB.PrjInfo|Name|8", "2/100/19 GAEB.PrjInfo|WaeBez|50",
        "2/102/23 3|2|GAEB.Vergabe.VergabeInfo|AusfProz", kNoBill}},
      {"currency name without currency is not checked", 1,
       [](GAEB_GAEB& root) {
         FillHeader(root.AddGAEBInfo());
         GAEB_PrjInfo* p = root.AddPrjInfo();
         p->Name().SetText(u"P");
         // 60 characters would break the limit of 50 seen in the case above, but Wae is left empty
         // here and the name then goes unchecked.
         p->WaeBez().SetText(std::u16string(60, u'x').c_str());
         AddAward(root);
       },
       {kNoBill}},
      {"bad dates", 1,
       [](GAEB_GAEB& root) {
         GAEB_GAEBInfo* info = root.AddGAEBInfo();
         FillHeader(info);
         info->Datum().SetText(GAEB_String(u"1.2.2009"));  // a GAEB_String is stored unchanged
         GAEB_Vergabe* award = AddAward(root);
         // Has the right shape but names a day that no month has, whereas the header's date fails
         // with its one-digit day and month.
         award->AddVergabeInfo()->ErDatum().SetText(GAEB_String(u"32.01.2010"));
       },
       {"2/117/41 GAEB.GAEBInfo|Datum|1.2.2009", "2/117/41 GAEB.Vergabe.VergabeInfo|ErDatum|32.01.2010", kNoBill}},
      {"values outside their allowed lists", 1,
       [](GAEB_GAEB& root) {
         GAEB_GAEBInfo* info = root.AddGAEBInfo();
         FillHeader(info);
         // Set before Zertifikat but reported after it: the messages follow the order of the
         // check, not the order in which values were set.
         info->Zeichensatz().SetText(u"EBCDIC");
         info->Zertifikat().SetText(u"X");
         // Built without AddAward because DP must hold a value outside its list.
         GAEB_Vergabe* award = root.AddVergabe();
         award->DP().SetText(u"77");
       },
       {"1/114/36 GAEB.GAEBInfo|Zertifikat|X|\"J,N\"",
        "1/114/36 GAEB.GAEBInfo|Zeichensatz|EBCDIC|\"ANSI,OEM,UNICODE\"",
        "1/114/36 GAEB.Vergabe|DP|77|\"81,82,83,84,85,86,88\"", kNoBill}},
      {"conflicting top objects", 1,
       [](GAEB_GAEB& root) {
         FillHeader(root.AddGAEBInfo());
         AddAward(root);
         // The invoice is left empty, so it brings its own two messages. The conflict between the
         // two top objects is reported at the root, after the messages of the objects below it.
         root.AddRechnung();
       },
       {kNoBill, "2/101/20 GAEB.Rechnung|DP", "1/103/25 GAEB.Rechnung|ReInfo",
        "1/104/30 Vergabe Rechnung |GAEB"}},
      {"party without address and overlong state", 1,
       [](GAEB_GAEB& root) {
         FillHeader(root.AddGAEBInfo());
         GAEB_Vergabe* award = AddAward(root);
         GAEB_AG* client = award->AddAG();
         client->ArtStaat().SetText(u"ELFZEICHEN1");  // 11 fit the client's 12
         GAEB_AN* bidder = award->AddAN();
         bidder->ArtStaat().SetText(u"ELFZEICHEN1");  // ... but not the bidder's 10
       },
       {"1/103/25 GAEB.Vergabe.AG|Adresse", "1/103/25 GAEB.Vergabe.AN|Adresse",
        "2/100/19 GAEB.Vergabe.AN|ArtStaat|10", kNoBill}},
  };
  for (const ModelCase& c : cases) {
    GAEB_GAEB root;
    c.build(root);
    // Drops whatever building the model may have reported, so that the comparison sees the
    // messages of the check alone.
    root.ClearMessages();
    root.Check(c.mode);
    EXPECT_EQ(Messages(root), c.expected) << c.name;
  }
}

// Identifies the order by the objects the messages point to, since the three messages do not
// differ in a way the test could rely on.
TEST(ModelCheck, RepeatableSiblingsAreCheckedLastToFirst) {
  GAEB_GAEB root;
  FillHeader(root.AddGAEBInfo());
  AddAward(root);
  // Each additional text holds a file reference without its mandatory name: one message each.
  std::vector<GAEB_ObjectBase*> references;
  for (int i = 0; i < 3; ++i) {
    auto* reference = new GAEB_ExtDat(&root);
    // The attach must answer 1; the test keeps the bare pointer for comparison and leaves deleting
    // the object to the model.
    ASSERT_EQ(root.AddZusText()->AttachChild(GAEB_String(u"ExtDat"), reference, -1, -1), 1);
    references.push_back(reference);
  }
  root.ClearMessages();
  root.Check(1);
  std::vector<GAEB_ObjectBase*> order;
  // Skips messages without an object and those of other types, such as the one for the missing
  // bill, so just the three references remain.
  for (const GAEB_Error* e = root.GetMessages(); e; e = e->next)
    if (e->object && e->object->GetTypeId() == GAEB_ExtDat::kTypeId) order.push_back(e->object);
  EXPECT_EQ(order, (std::vector<GAEB_ObjectBase*>{references[2], references[1], references[0]}));
}

// The first project has its name and is complete. If the check also visited the second, a message
// would join the one for the missing bill.
TEST(ModelCheck, SecondObjectOfASingleMemberIsNotChecked) {
  GAEB_GAEB root;
  FillHeader(root.AddGAEBInfo());
  AddAward(root);
  GAEB_PrjInfo* first = root.AddPrjInfo();
  first->Name().SetText(u"P");
  root.AddPrjInfo();  // no name: would report if it were checked
  root.ClearMessages();
  root.Check(1);
  EXPECT_EQ(Messages(root), std::vector<std::string>{kNoBill});
}

// The four objects below the root give steps of 100 / 4 = 25, each reported before its object
// counts as done, so 100 is never sent.
TEST(ModelCheck, ProgressReportsTheShareOfCheckedObjects) {
  struct Recorder : GAEB_Progress {
    std::vector<int> positions;
    int SetRange(int, int) override { return 1; }
    int SetPos(int p) override {
      positions.push_back(p);
      return 1;
    }
  } progress;
  // Declared after the recorder and so destroyed before it; the root keeps the pointer beyond the
  // check.
  GAEB_GAEB root;
  FillHeader(root.AddGAEBInfo());
  GAEB_Vergabe* award = AddAward(root);
  award->AddLV();
  award->AddVergabeInfo();
  root.SetProgress(&progress);
  root.Check(1);
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 25, 50, 75}));
  EXPECT_EQ(root.GetProgress(), &progress);  // put back after the check

  // A root without children has nothing to count, so no position may be reported.
  Recorder none;
  GAEB_GAEB empty;
  empty.SetProgress(&none);
  empty.Check(1);
  EXPECT_TRUE(none.positions.empty());
}

// Recursing from one sibling to the next would need 100000 nested calls here, so the check has to
// loop over them. The empty texts themselves give no message.
TEST(ModelCheck, ManySiblingsDoNotGrowTheStack) {
  GAEB_GAEB root;
  FillHeader(root.AddGAEBInfo());
  AddAward(root);
  for (int i = 0; i < 100000; ++i) root.AddZusText();
  root.ClearMessages();
  root.Check(1);
  EXPECT_EQ(Messages(root), std::vector<std::string>{kNoBill});
}

// Uses a date that the check reports as wrong, since that is where a check might be tempted to
// normalise the text; the value must stay exactly as it was set.
TEST(ModelCheck, CheckChangesNoValue) {
  GAEB_GAEB root;
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  FillHeader(info);
  info->Datum().SetText(GAEB_String(u"1.2.2009"));
  AddAward(root);
  root.Check(1);
  EXPECT_EQ(std::u16string(info->Datum().GetText()), u"1.2.2009");
}

}  // namespace
