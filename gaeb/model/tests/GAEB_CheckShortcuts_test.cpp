// The shortcuts of a whole-model check against the long way: each faulty model is built twice,
// checked once with the shortcuts and once without, and must give the same messages (with their
// positions) and leave the same model behind, long texts' parts included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Rules_BoQ.h"
#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

// Restores the shortcuts whatever a test does.
struct ShortcutsOff {
  ShortcutsOff() { GAEB_SetCheckShortcuts(false); }
  ~ShortcutsOff() { GAEB_SetCheckShortcuts(true); }
};

struct ShortcutBill {
  GAEB_GAEB root;
  GAEB_Vergabe* award = nullptr;
  GAEB_LV* bill = nullptr;
  GAEB_LVInfo* info = nullptr;
  GAEB_LVBereich* range = nullptr;
  GAEB_Position* item = nullptr;

  ShortcutBill() {
    FillHeader(root.AddGAEBInfo());
    award = root.AddVergabe();
    award->DP().SetText(u"83");
    bill = award->AddLV();
    info = bill->AddLVInfo();
    info->Name().SetText(u"LV1");
    for (const char16_t* type : {u"LVStufe", u"Position", u"Index"}) {
      GAEB_LVGlied* level = info->AddLVGlied();
      level->Typ().SetText(type);
      level->Laenge().SetText(type[0] == u'I' ? u"1" : u"2");
    }
    range = bill->AddLVBereich();
    range->OZ().SetText(u"01");
    range->Bez().SetText(u"Rohbau");
    item = AddItem(u"0101");
  }

  GAEB_Position* AddItem(const char16_t* oz) {
    GAEB_Position* p = range->AddPosition();
    p->OZ().SetText(oz);
    p->Menge().SetText(u"10,000");
    p->ME().SetText(u"m2");
    p->AddBeschreibung()->Kurztext().SetText(u"Mauerwerk");
    return p;
  }
};

void DumpShortcutModel(GAEB_ObjectBase* node, const std::string& indent, std::string& out) {
  GAEB_ChildList children(node, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GAEB_ObjectBase* child = children.GetAt(i);
    out += indent + Narrow(GAEB_NameOf(child)) + "#" + std::to_string(child->GetTypeId());
    if (!child->IsCompound()) {
      GAEB_String value(child->GetTextObject());
      out += "=" + Utf8(value.GetWide());
    }
    if (child->GetTypeId() == GAEB_TYPE_LVTEXT) {
      GAEB_TextComplements& list = static_cast<GAEB_LVText*>(child)->GetTextComplements();
      out += " parsed=" + std::to_string(list.IsParsed()) + " plain=" + std::to_string(list.IsPlainParse());
      out += " bidder=" + std::to_string(list.HasBidderComplements()) +
             " owner=" + std::to_string(list.HasOwnerComplements());
      for (int k = 0; k < list.GetCount(); ++k)
        out += " {" + std::to_string(list.GetPartKind(k)) + ":" + Utf8(list.GetText(k)) + ":" +
               static_cast<char>(list.GetKindLetter(k)) + ":" + Utf8(list.GetMarkLabel(k)) + ":" +
               Utf8(list.GetCaption(k)) + ":" + Utf8(list.GetTail(k)) + "}";
    }
    out += "\n";
    if (child->IsCompound()) DumpShortcutModel(child, indent + "  ", out);
  }
}

// The messages with positions and paths, then the model.
std::string CheckAndDump(void (*build)(ShortcutBill&), int mode) {
  ShortcutBill model;
  build(model);
  model.root.ClearMessages();
  model.root.Check(mode);
  std::string out;
  for (const GAEB_Error* e = model.root.GetMessages(); e; e = e->next) {
    GAEB_String path(e->path.Get());
    out += MessageLine(*e) + " @" + std::to_string(e->line) + ":" + std::to_string(e->column) + " " +
           Narrow(path.GetWide()) + "\n";
  }
  out += "--\n";
  DumpShortcutModel(&model.root, "", out);
  return out;
}

struct ShortcutCase {
  const char* name;
  void (*build)(ShortcutBill&);
};

const ShortcutCase kShortcutCases[] = {
    {"a clean bill", [](ShortcutBill&) {}},
    {"empty and cleared values",
     [](ShortcutBill& b) {
       b.item->EP().SetText(u"");          // a value without content
       b.item->Menge().ClearValue();       // joined the children, now without value
       b.item->ME().ClearValue();
       b.item->OZ().ClearValue();          // mandatory
       b.range->Bez().SetText(u"");
       b.info->Name().ClearValue();
     }},
    {"bad numbers, widths and allowed values",
     [](ShortcutBill& b) {
       b.item->Menge().SetText(u"1,2345");
       b.item->EP().SetText(u"12x");
       b.item->GB().SetText(u"1-2");
       b.item->ME().SetText(u"m2\nx");
       b.item->Beauftragt().SetText(u"Q");
       b.item->ZZGruppeNr().SetText(u"1");
       b.item->PreisInfo().SetText(u"7");
       b.award->AddVergabeInfo()->AusfProz().SetText(u"1,5e3");
     }},
    {"OZ against the levels, bid phase",
     [](ShortcutBill& b) {
       b.award->DP().SetText(u"84");
       b.AddItem(u"01012345");
       b.AddItem(u"0");
       b.range->OZ().SetText(u"1x");
       b.range->Bez().ClearValue();
       static_cast<GAEB_LVGlied*>(b.info->LVGlied)->Laenge().SetText(u"0");
     }},
    {"missing children and members",
     [](ShortcutBill& b) {
       b.AddItem(u"0102")->Beschreibung->RemoveFromParent();
       b.range->AddAusfBeschr();
       b.bill->AddLosGr();
       b.item->AddUnterBeschr();
       b.root.AddPrjInfo();
     }},
    {"repeated fields and children",
     [](ShortcutBill& b) {
       GAEB_LosGr* lots = b.bill->AddLosGr();
       lots->LosNr().AppendValue(u"01");
       lots->LosNr().AppendValue(u"0$");
       lots->LosNr().AppendValue(u"");
       lots->LosNr().AppendValue(u"123456789012345");
       GAEB_LVBereich* second = b.bill->AddLVBereich();
       second->OZ().SetText(u"02");
       GAEB_Mengensplit* split = b.item->AddMengensplit();
       split->MengeProz().SetText(u"50");
       b.item->AddMengensplit();
       b.item->FrMenge().SetText(u"J");
     }},
    {"long texts with and without marks",
     [](ShortcutBill& b) {
       const char16_t* texts[] = {
           u"Mauerwerk ohne Ergänzung",
           u"Mauerwerk [TA01 Dicke[24]cm] und [TB02 Farbe[ ]]",
           u"Kaputt [TA1 Dicke[24]cm] und [TAKN7 x[y]z] und [TB03 offen[",
           u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Beton verg\\'fctet\\par Schalung}",
           u"{\\rtf1\\ansi\\pard Dicke \\'5bTA01 x\\'5b24]cm]\\par}",
           u"{\\rtf1\\ansi\\pard Dicke \\'5\r\nbTB02 x[ ]]\\par}",
           u"{\\rtf1\\ansi\\uc1\\pard Farbe \\u91?TA03 y\\u-65445?1]]\\par}",
           u"{\\rtf1\\ansi\\pard Angabe {\\*\\bkmkstart TB04}{\\*\\bkmkstart Feld1}\\'20{\\*\\bkmkend Feld1}"
           u"{\\*\\bkmkend TB04}\\par}",
           u"{\\rtf1\\ansi\\pard {\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}Text \\u8364; \\'e4\\par}",
           u"{\\rtf1 kaputt {\\b offen",
           u"",
       };
       GAEB_Position* item = b.item;
       for (const char16_t* text : texts) {
         item->Beschreibung->Langtext().SetText(text);
         item = b.AddItem(u"0199");
       }
       b.item->Beschreibung->LangtextTA().SetText(u"J");
     }},
    // Descriptions without a long text: the parse of the empty text an output check passes over
    // still decodes STLB-Bau records into complements and sets their marks.
    {"descriptions without a long text, one with STLB-Bau records",
     [](ShortcutBill& b) {
       b.root.SetOptions(u"decodeStlbBau");
       GAEB_STLBBau* stlb = b.AddItem(u"0102")->Beschreibung->AddSTLBBau();
       GAEB_STLBBauKat* catalogue = stlb->AddSTLBBauKat();
       catalogue->KatName().SetText(u"STLB-Bau");
       catalogue->Gruppe().SetText(u"12");
       for (const char16_t* line : {u"1", u"10002"}) {
         GAEB_STLBBauIdent* record = stlb->AddSTLBBauIdent();
         record->SmeId().SetText(line[1] ? u"-2" : u"-1");
         record->SmtSmi().SetText(line);
         record->AprId().SetText(u"0");
       }
       b.AddItem(u"0103");
     }},
    {"long texts cut short by a NUL",
     [](ShortcutBill& b) {
       const char16_t* texts[] = {
           u"Mauerwerk [TA01 Dicke[24]cm]",
           u"{\\rtf1\\ansi\\pard Dicke \\'5bTA01 x\\'5b24]cm]\\par}",
           u"{\\rtf1\\ansi\\pard Dicke \\'5",
       };
       GAEB_Position* item = b.item;
       for (const char16_t* text : texts) {
         item->Beschreibung->Langtext().SetText(text);
         item->Beschreibung->Langtext().GetValue()->SetAt(9, u'\0');
         item = b.AddItem(u"0199");
       }
     }},
    // As the text converter leaves its RTF: bytes of the ANSI code page, or of the OEM page
    // where the flag says so; the check reads them without widening them first.
    {"long texts held as bytes",
     [](ShortcutBill& b) {
       struct Bytes {
         const char* text;
         bool oem;
       };
       const Bytes texts[] = {
           {"Mauerwerk ohne Erg\xe4nzung", false},
           {"Mauerwerk [TA01 Dicke[24]cm] und [TB02 Farbe[ ]]", false},
           {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Beton verg\\'fctet \xe4\xdf\\par Schalung}", false},
           {"{\\rtf1\\ansi\\pard Dicke \\'5bTA01 x\\'5b24]cm]\\par}", false},
           {"{\\rtf1\\ansi\\pard Dicke \\'5\r\nbTB02 x[ ]]\\par}", false},
           {"{\\rtf1\\ansi\\uc1\\pard Farbe \\u91?TA03 y\\u-65445?1]]\\par}", false},
           {"{\\rtf1\\ansi\\pard Angabe {\\*\\bkmkstart TB04}{\\*\\bkmkstart Feld1}\\'20{\\*\\bkmkend Feld1}"
            "{\\*\\bkmkend TB04}\\par}", false},
           {"{\\rtf1\\ansi\\pard Ende \\bkmkst", false},
           {"{\\rtf1\\ansi\\pard \\'e4 \\u8364? \\u-\\'5", false},
           {"{\\rtf1\\ansi\\pard Beton \\'84\\'5d\\u93?\\par}", false},
           {"{\\rtf1 kaputt {\\b offen", false},
           {"{\\rtf1\\ansi\\pard [TB01 Farbe[ ]] und [TA02 x {\\b offen", false},
           {"\r\n{\\rtf1\\ansi\\pard \xe4 [TB03 Ma\xdf[ ]]\\par}", false},
           {"x{\\rtf1\\ansi\\pard [TB06 Farbe[ ]]\\par}", false},
           {"{\\rtf1\\ansi\\pard [TB07 Farbe[ ]\\'", false},
           {"", false},
           {"Stahl mit Ma\xdf [TB05 Farbe[ ]] \xe4", true},
           {"{\\rtf1\\ansi\\pard Stahl \\'5b \xe4\\par}", true},
           {"{\\rtf1\\ansi\\pard Stahl ohne Marke \xe4\\par}", true},
       };
       GAEB_Position* item = b.item;
       for (const Bytes& t : texts) {
         GAEB_String value(t.text);
         if (t.oem) value.ToOem();
         item->Beschreibung->Langtext().SetText(value);
         item = b.AddItem(u"0199");
       }
       b.item->Beschreibung->LangtextTB().SetText(u"J");
       // Control words before a mark, or before the end, so that each lands at every place of
       // a block of sixteen bytes.
       const char* const ends[] = {"\\'5b]", "\\u91?]", "{\\*\\bkmkstart TB09}", "[", "\\b fett", "\\", "\\'"};
       for (const char* last : ends) {
         std::string text = "{\\rtf1\\ansi\\pard";
         for (int k = 0; k < 18; ++k) {
           text += k % 3 == 0 ? "\\par " : k % 3 == 1 ? "\\ul x" : "\\\\";
           GAEB_String value((text + last).c_str());
           item->Beschreibung->Langtext().SetText(value);
           item = b.AddItem(u"0199");
         }
       }
     }},
};

TEST(CheckShortcuts, SameFindingsAndModelAsTheLongWay) {
  for (const ShortcutCase& c : kShortcutCases) {
    for (int mode : {GAEB_CHECK_FULL, GAEB_CHECK_OUTPUT}) {
      const std::string fast = CheckAndDump(c.build, mode);
      std::string full;
      {
        ShortcutsOff off;
        full = CheckAndDump(c.build, mode);
      }
      EXPECT_EQ(fast, full) << c.name << ", mode " << mode;
    }
  }
}

// A long text held as bytes is read from its bytes: unless it is plain text with marks or OEM
// RTF with marks, the check leaves it as it is held, in both modes.
TEST(CheckShortcuts, LongTextHeldAsBytesIsNotWidened) {
  const struct {
    const char* text;
    bool oem;
  } cases[] = {
      {"{\\rtf1\\ansi\\pard Beton verg\\'fctet \xe4\\par}", false},
      {"Mauerwerk ohne Erg\xe4nzung", false},
      {"Stahl \xe4 ohne Marke", true},
      {"{\\rtf1\\ansi\\pard Stahl ohne Marke \xe4\\par}", true},
      {"{\\rtf1\\ansi\\pard Dicke \\'5bTA01 x]\\par}", false},
      {"{\\rtf1\\ansi\\pard Angabe {\\*\\bkmkstart TB04}{\\*\\bkmkstart Feld1}\\'20{\\*\\bkmkend Feld1}"
       "{\\*\\bkmkend TB04}\\par}", false},
      {"\r\n{\\rtf1\\ansi\\pard [TB01 Farbe[ ]] \xe4 {\\b offen", false},
  };
  for (const auto& c : cases) {
    for (int mode : {GAEB_CHECK_FULL, GAEB_CHECK_OUTPUT}) {
      ShortcutBill model;
      GAEB_String value(c.text);
      if (c.oem) value.ToOem();
      GAEB_LVText& text = model.item->Beschreibung->Langtext();
      text.SetText(value);
      ASSERT_TRUE(text.GetValue()->IsNarrow()) << c.text;
      model.root.Check(mode);
      EXPECT_TRUE(text.GetValue()->IsNarrow()) << c.text << ", mode " << mode;
      EXPECT_EQ(text.GetValue()->IsOem(), c.oem) << c.text << ", mode " << mode;
    }
  }
}

// The cases give findings of many kinds, so the comparison above compares something.
TEST(CheckShortcuts, CasesGiveFindings) {
  for (const ShortcutCase& c : kShortcutCases) {
    if (std::string(c.name) == "a clean bill") continue;
    const std::string out = CheckAndDump(c.build, GAEB_CHECK_FULL);
    EXPECT_NE(out.substr(0, 2), "--") << c.name;
  }
}

// A field left out for having no value must have had nothing to report: for every class, each
// member field that is neither mandatory nor repeated, without value, reports nothing and
// answers 1 to its value check.
TEST(CheckShortcuts, FieldsPassedOverReportNothing) {
  GAEB_GAEB root;
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) {
    if (!info->create || info->typeId == GAEB_TYPE_ROOT || info->typeId == GAEB_TYPE_UNKNOWN_OBJECT)
      continue;
    GAEB_Object* object = info->create(&root);
    for (const GAEB_MemberInfo& m : info->members) {
      const int flags = GAEB_CheckFlags(m.flags);
      if (!m.IsField() || (flags & (GAEB_MANDATORY | GAEB_REPEAT))) continue;
      GAEB_NumAlphanum* field = m.field(object);
      for (bool cleared : {false, true}) {
        if (cleared) field->SetText(u"1");  // joins the object's children
        field->ClearValue();
        root.ClearMessages();
        EXPECT_EQ(field->CheckValue(GAEB_CHECK_FULL, flags, object), 1)
            << Narrow(info->name) << "." << Narrow(m.name);
        EXPECT_EQ(root.GetMessages(), nullptr) << Narrow(info->name) << "." << Narrow(m.name);
        EXPECT_FALSE(field->HasValue());
      }
    }
    delete object;
  }
}

// The member check passes over absent members by where each lies in its object, a table made
// from the first object it checks: each member present alone, in every class, must give the
// findings of the long way, which asks each member's accessors. The values are faulty where
// the type allows, so that a member wrongly passed over goes missing from the findings.
TEST(CheckShortcuts, EachMemberAloneAsTheLongWay) {
  auto checkWith = [](const GAEB_ClassInfo& info, std::size_t present, bool shortcuts) {
    GAEB_GAEB root;
    std::unique_ptr<GAEB_Object> object(info.create(&root));
    if (present < info.members.size()) {
      const GAEB_MemberInfo& m = info.members[present];
      if (m.IsField()) {
        m.field(object.get())->SetText(u"x\ny");
      } else {
        const GAEB_ClassInfo* childInfo = GAEB_FindClassInfo(m.childTypeId);
        GAEB_Object* child = childInfo->create(object.get());
        EXPECT_EQ(object->AttachChild(GAEB_String(m.name), child, -1, -1), 1) << Narrow(m.name);
      }
    }
    root.ClearMessages();
    GAEB_SetCheckShortcuts(shortcuts);
    GAEB_Protocol::CheckMembers(object.get(), info, GAEB_CHECK_FULL);
    GAEB_SetCheckShortcuts(true);
    return Messages(root);
  };
  int withFindings = 0;
  int members = 0;
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) {
    if (!info->create || info->typeId == GAEB_TYPE_ROOT || info->typeId == GAEB_TYPE_UNKNOWN_OBJECT)
      continue;
    // One past the last member: none present.
    for (std::size_t i = 0; i <= info->members.size(); ++i) {
      const std::vector<std::string> fast = checkWith(*info, i, true);
      EXPECT_EQ(fast, checkWith(*info, i, false))
          << Narrow(info->name) << "." << (i < info->members.size() ? Narrow(info->members[i].name) : "none");
      if (i < info->members.size()) {
        ++members;
        if (fast != checkWith(*info, info->members.size(), true)) ++withFindings;
      }
    }
  }
  // A member present changes the findings in most cases; otherwise the comparison says little.
  EXPECT_GT(withFindings, members * 3 / 4);
}

// The form each value of the model is held in, and the value, node by node.
void DumpValueForms(GAEB_ObjectBase* node, std::string& out) {
  GAEB_ChildList children(node, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GAEB_ObjectBase* child = children.GetAt(i);
    out += Narrow(GAEB_NameOf(child));
    if (!child->IsCompound()) {
      const GAEB_String* value = static_cast<GAEB_NumAlphanum*>(child)->GetValue();
      if (value) {
        out += std::string(value->IsNarrow() ? " narrow" : "") + (value->IsWide() ? " wide" : "") +
               (value->IsOem() ? " oem" : "");
        GAEB_String copy(*value);
        out += "=" + Utf8(copy.GetWide());
      }
    }
    out += "\n";
    if (child->IsCompound()) DumpValueForms(child, out);
  }
}

// The output check of a run of siblings longer than its look-ahead, of several classes, with
// items holding many fields and several member children: the look-ahead reads ahead of the
// checks, and the model must come out of the check held as it went in (no value widened or
// narrowed), with the findings of the long way.
TEST(CheckShortcuts, OutputCheckOfLongRunsLeavesValuesAsHeld) {
  auto build = [](ShortcutBill& b) {
    for (int k = 0; k < 40; ++k) {
      const std::u16string oz = u"01" + std::u16string(1, static_cast<char16_t>(u'0' + k / 10)) +
                                std::u16string(1, static_cast<char16_t>(u'0' + k % 10));
      if (k % 7 == 3) {
        b.range->AddAusfBeschr()->AusfNr().SetText(GAEB_String("7"));
        continue;
      }
      if (k % 5 == 1) {
        GAEB_ZuschlPosition* surcharge = b.range->AddZuschlPosition();
        surcharge->OZ().SetText(oz.c_str());
        continue;
      }
      GAEB_Position* item = b.AddItem(oz.c_str());
      // Held as bytes, as the converter leaves numbers and long texts.
      item->EP().SetText(GAEB_String(k % 2 ? "12,50" : "1x"));
      item->GB().SetText(GAEB_String("125,00"));
      item->Beschreibung->Langtext().SetText(
          GAEB_String(k % 3 ? "{\\rtf1\\ansi\\pard Dicke [TB01 Farbe[ ]] \xe4\\par}" : "Mauerwerk \xe4"));
      if (k % 4 == 0) {
        // More fields and member children than the look-ahead notes for one node.
        for (const GAEB_MemberInfo& m : GAEB_Position::kInfo.members)
          if (m.IsField() && m.field(item)->IsEmpty()) m.field(item)->SetText(GAEB_String("1"));
        item->AddMengensplit()->MengeProz().SetText(GAEB_String("50"));
        item->AddMengensplit()->Menge().SetText(GAEB_String("5,000"));
      }
    }
  };
  ShortcutBill model;
  build(model);
  std::string before;
  DumpValueForms(&model.root, before);
  ASSERT_NE(before.find(" narrow="), std::string::npos);
  ASSERT_NE(before.find(" wide="), std::string::npos);
  model.root.ClearMessages();
  model.root.Check(GAEB_CHECK_OUTPUT);
  std::string after;
  DumpValueForms(&model.root, after);
  EXPECT_EQ(after, before);

  const std::string fast = CheckAndDump(build, GAEB_CHECK_OUTPUT);
  ShortcutsOff off;
  EXPECT_EQ(fast, CheckAndDump(build, GAEB_CHECK_OUTPUT));
}

// The look-ahead over a run of siblings, short and long: every node is asked for at every stage
// (the first ones of the run too), never one beyond the run, and never once its check has begun.
TEST(CheckShortcuts, LookAheadAsksForEachNodeOfARunAtEachStage) {
  for (std::size_t n : {0, 1, 2, 5, 6, 7, 8, 13, 14, 15, 40}) {
    ShortcutBill model;
    std::vector<GAEB_ObjectBase*> items;
    for (std::size_t k = 0; k < n; ++k) items.push_back(k == 0 ? model.item : model.AddItem(u"0102"));
    std::vector<int> asked(n, 0);
    std::size_t checking = 0;  // nodes whose check has begun
    bool outside = false;
    bool late = false;
    auto at = [&](std::size_t j) {
      if (j >= n) {
        outside = true;
        return items.empty() ? static_cast<GAEB_ObjectBase*>(model.item) : items[0];
      }
      late = late || j < checking;
      ++asked[j];
      return items[j];
    };
    GAEB_CheckLookAhead ahead;
    ahead.Start(n, at);
    for (std::size_t i = 0; i < n; ++i) {
      ahead.Before(i, n, at);
      checking = i + 1;
    }
    EXPECT_FALSE(outside) << n;
    EXPECT_FALSE(late) << n;
    for (std::size_t j = 0; j < n; ++j) {
      EXPECT_EQ(asked[j], asked[0]) << "node " << j << " of " << n;
      EXPECT_GE(asked[j], 2) << "node " << j << " of " << n;
    }
  }
}

// The bid phase and the OZ structure read once per whole-model check agree with reading them
// anew, for each depth, while the scope lives.
TEST(CheckShortcuts, FactsOfTheBillAsReadAnew) {
  for (const char16_t* dp : {u"83", u"84", u" 84x", u""}) {
    ShortcutBill model;
    model.award->DP().SetText(dp);
    GAEB_GAEB_Root* root = &model.root;
    GAEB_BoQFactsScope facts(root);
    ASSERT_EQ(GAEB_BoQFactsScope::Of(root), &facts);
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(facts.IsBidPhase(), GAEB_IsBidPhase(root)) << Narrow(dp);
      for (int depth : {1, 3, 4, 5, 6, 7, 40, 2147483647}) {
        int cachedIndex = -1;
        int index = -1;
        EXPECT_EQ(facts.GetOzLevelLength(cachedIndex, depth), GAEB_GetOzLevelLength(root, index, depth))
            << depth;
        EXPECT_EQ(cachedIndex, index) << depth;
      }
    }
    GAEB_GAEB other;
    EXPECT_EQ(GAEB_BoQFactsScope::Of(&other), nullptr);
  }
}

}  // namespace
