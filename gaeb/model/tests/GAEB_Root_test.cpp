/*
 * Checks how a document root works with the nodes below it: keyword texts switch its options,
 * nodes find it through their parents and build path names, and values are converted from the
 * character set the document declares. Messages get the most attention. One report leaves a record
 * with the object and another with the root, so the tests build small trees, report on a node and
 * compare both lists. Apart from an embedded member field, nodes handed to AddChild are made with
 * new and not deleted by the tests.
 */
#include "gaeb/model/GAEB_Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_MessageTexts.h"

namespace {

struct RootNode : GAEB_Object {
  RootNode(int type, const char16_t* name) : type(type) { SetName(name); }
  int GetTypeId() const override { return type; }
  int type;
};

// A node whose first member field carries its number, as ranges and items do.
struct Numbered : RootNode {
  // The field is part of this node and not allocated on its own, so it is marked as embedded
  // before AddChild takes it as a child. Its text is what a path shows in brackets: a node named
  // LVBereich with number 01 reads LVBereich(01).
  Numbered(int type, const char16_t* name, const char16_t* number) : RootNode(type, name) {
    oz.SetName(u"OZ");
    oz.SetEmbeddedMember(true);
    oz.SetText(number);
    AddChild(&oz);
  }
  GAEB_Object* GetMemberField(int i) override { return i == 0 ? &oz : nullptr; }
  alphanum oz;
};

struct RootField : alphanum {
  RootField(const char16_t* name, const char16_t* value, int elementId = 10001) {
    SetName(name);
    SetElementId(elementId);
    SetText(value);
  }
};

TEST(Options, FreshRootDefaults) {
  GAEB_GAEB root;
  const GAEB_Options& o = root.GetOptions();
  EXPECT_TRUE(o.decimalComma && o.modifyDate && o.gaeb90Totals && o.xmlUnknownObjects &&
              o.xmlPreserve && o.xmlSchemaNameOutput && o.xmlAllSchemas);
  // 4 is also where the keyword text "utf16 utf8" ends in KeywordTable, while "utf16" alone gives
  // 3, so a fresh root stands at UTF-8.
  EXPECT_EQ(o.outputEncoding, 4);
  EXPECT_FALSE(o.targetOem || o.targetAnsi || o.targetUtf16 || o.gaeb2000 || o.anyElement ||
               o.anyObject || o.decodeStlbBau || o.encodeStlbBau || o.lowerTaTb || o.gaeb90 ||
               o.gaeb90Record12 || o.gaeb90Record75 || o.gaeb90Record77 || o.gaeb90SoftBreaks ||
               o.gaeb90T2 || o.gaebXml || o.gaebXml30 || o.rtfImagesWithWmf || o.xmlPrettyPrint ||
               o.saveGaeb2000RtfTexts);
  EXPECT_FALSE(o.shortGaeb90.HasText());
  EXPECT_EQ(o.modelSupply(&root), nullptr);
}

// Each case starts from a fresh root, optionally with a field preset, and checks one field.
TEST(Options, KeywordTable) {
  using Get = bool (*)(const GAEB_Options&);
  // preset runs first, then SetOptions reads text, then get condenses the options into one bool
  // that must equal expected. Several get functions look at two fields, because a keyword such as
  // decodeStlbBau also has to switch off its opposite.
  struct Case {
    const char16_t* text;
    Get get;
    bool expected;
    void (*preset)(GAEB_Options&);
  };
  auto none = [](GAEB_Options&) {};
  // The presets start a field at the opposite value, so that the row cannot pass on the default
  // alone: disableGaebXml30 begins with both XML fields true. Of two encodings in one text the
  // later wins.
  const Case cases[] = {
      {u"enableGaebXml30", [](const GAEB_Options& o) { return o.gaebXml30 && o.gaebXml; }, true, none},
      {u"disableGaebXml30", [](const GAEB_Options& o) { return o.gaebXml30 || o.gaebXml; }, false,
       [](GAEB_Options& o) { o.gaebXml30 = o.gaebXml = true; }},
      {u"enableGaebXml", [](const GAEB_Options& o) { return o.gaebXml && !o.gaebXml30; }, true, none},
      {u"NoSaveGaeb2000RtfTexte", [](const GAEB_Options& o) { return o.saveGaeb2000RtfTexts; }, false,
       [](GAEB_Options& o) { o.saveGaeb2000RtfTexts = true; }},
      {u"SaveGaeb2000RtfTexte", [](const GAEB_Options& o) { return o.saveGaeb2000RtfTexts; }, true, none},
      {u"rtfImgWithWMFOn", [](const GAEB_Options& o) { return o.rtfImagesWithWmf; }, true, none},
      {u"xmlPreserveOff", [](const GAEB_Options& o) { return o.xmlPreserve; }, false, none},
      {u"xmlPrettyPrintOn", [](const GAEB_Options& o) { return o.xmlPrettyPrint; }, true, none},
      {u"xmlNotUseUnknownObjects", [](const GAEB_Options& o) { return o.xmlUnknownObjects; }, false, none},
      {u"xmlNoSchemaNameOutput", [](const GAEB_Options& o) { return o.xmlSchemaNameOutput; }, false, none},
      {u"xmlOnlyGaebSchemaOut", [](const GAEB_Options& o) { return o.xmlAllSchemas; }, false, none},
      {u"noCalcGaeb90GB", [](const GAEB_Options& o) { return o.gaeb90Totals; }, false, none},
      {u"gaeb90mustWriteZA12", [](const GAEB_Options& o) { return o.gaeb90Record12; }, true, none},
      {u"gaeb90useZA77", [](const GAEB_Options& o) { return o.gaeb90Record77; }, true, none},
      {u"gaeb90useZA75", [](const GAEB_Options& o) { return o.gaeb90Record75; }, true, none},
      {u"gaeb90useT2", [](const GAEB_Options& o) { return o.gaeb90T2; }, true, none},
      {u"gaeb90useWordSoftBreak", [](const GAEB_Options& o) { return o.gaeb90SoftBreaks; }, true, none},
      {u"decodeStlbBau", [](const GAEB_Options& o) { return o.decodeStlbBau && !o.encodeStlbBau; }, true,
       [](GAEB_Options& o) { o.encodeStlbBau = true; }},
      {u"encodeStlbBau", [](const GAEB_Options& o) { return o.encodeStlbBau && !o.decodeStlbBau; }, true,
       [](GAEB_Options& o) { o.decodeStlbBau = true; }},
      {u"noDecodeStlbBau", [](const GAEB_Options& o) { return o.decodeStlbBau || o.encodeStlbBau; }, false,
       [](GAEB_Options& o) { o.decodeStlbBau = o.encodeStlbBau = true; }},
      {u"noModifyDate", [](const GAEB_Options& o) { return o.modifyDate; }, false, none},
      {u"anyElement", [](const GAEB_Options& o) { return o.anyElement; }, true, none},
      {u"anyObject gaebObject", [](const GAEB_Options& o) { return o.anyObject; }, false, none},
      {u"useDecimalPoint", [](const GAEB_Options& o) { return o.decimalComma; }, false, none},
      {u"enableLowerTaTb", [](const GAEB_Options& o) { return o.lowerTaTb; }, true, none},
      {u"utf16", [](const GAEB_Options& o) { return o.outputEncoding == 3; }, true, none},
      {u"utf16 utf8", [](const GAEB_Options& o) { return o.outputEncoding == 4; }, true, none},
      {u"enableGaeb90", [](const GAEB_Options& o) { return o.gaeb90; }, true, none},
      {u"disableGaeb90", [](const GAEB_Options& o) { return o.gaeb90 || o.shortGaeb90.GetLength() > 0; },
       false, [](GAEB_Options& o) { o.gaeb90 = true; o.shortGaeb90 = u"D83"; }},
  };
  for (const auto& c : cases) {
    GAEB_GAEB root;
    c.preset(root.GetOptions());
    EXPECT_TRUE(root.SetOptions(c.text)) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(c.get(root.GetOptions()), c.expected)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

// An argument follows its keyword after a colon and ends at the next blank: "shortGaeb90:D83
// weiter" yields D83, and weiter is no part of it.
TEST(Options, ArgumentKeywords) {
  GAEB_GAEB root;
  EXPECT_TRUE(root.SetOptions(u"enableGaeb90 shortGaeb90:D83 weiter"));
  EXPECT_TRUE(root.GetOptions().gaeb90);
  EXPECT_TRUE(GAEB_String(root.GetOptions().shortGaeb90).Equals(u"D83"));
  EXPECT_TRUE(GAEB_String(root.GetOptions().shortGaeb90Copy).Equals(u"D83"));

  GAEB_GAEB r2;
  EXPECT_TRUE(r2.SetOptions(u"xmlKonverterDefaultFontSize:10.5"));
  EXPECT_FLOAT_EQ(r2.GetOptions().converterFontSize, 10.5f);
  GAEB_GAEB r3;
  // Only the first colon separates keyword and argument. A further one is dropped from the value,
  // so Arial:Narrow arrives as ArialNarrow.
  EXPECT_TRUE(r3.SetOptions(u"xmlKonverterDefaultFontName:Arial:Narrow"));
  EXPECT_TRUE(GAEB_String(r3.GetOptions().converterFontName).Equals(u"ArialNarrow"));
  GAEB_GAEB r4;
  // Without a colon the word still counts as a keyword, hence true, and the font name is left
  // empty.
  EXPECT_TRUE(r4.SetOptions(u"xmlKonverterDefaultFontName"));
  EXPECT_EQ(r4.GetOptions().converterFontName.GetLength(), 0u);
}

TEST(Options, ReaderSwitchesAndWordsOfOtherPieces) {
  GAEB_GAEB root;
  EXPECT_TRUE(root.SetOptions(u"enableVersion1999Compatibility handleVorNachspann initAdresse"));
  EXPECT_TRUE(root.GetReaderHook().switches.version1999);
  EXPECT_TRUE(root.GetReaderHook().switches.handleVorNachspann);
  EXPECT_TRUE(root.GetReaderHook().switches.initAdresse);
  EXPECT_TRUE(root.SetOptions(u"disableVersion1999Compatibility"));
  EXPECT_FALSE(root.GetReaderHook().switches.version1999);

  // Words that are no keywords change nothing.
  GAEB_GAEB plain;
  const GAEB_Options before = plain.GetOptions();
  EXPECT_FALSE(plain.SetOptions(u"noWriteRules noWriteCheck Unsinn"));
  EXPECT_EQ(plain.GetOptions().gaebXml, before.gaebXml);
  EXPECT_EQ(plain.GetOptions().modifyDate, before.modifyDate);
  EXPECT_FALSE(plain.SetOptions(nullptr));
}

TEST(Root, PathNames) {
  GAEB_GAEB root;
  auto* vergabe = new RootNode(230, u"Vergabe");
  auto* lv = new RootNode(190, u"LV");
  auto* range = new Numbered(194, u"LVBereich", u"01");
  auto* item = new Numbered(210, u"Position", u"0010");
  root.AddChild(vergabe);
  vergabe->AddChild(lv);
  lv->AddChild(range);
  range->AddChild(item);
  GAEB_String path;
  EXPECT_TRUE(item->GetPathName(path).Equals(u"GAEB.Vergabe.LV.LVBereich(01).Position(0010)"));
  // The same string is handed in again and must be replaced, not extended: the longer path from
  // before leaves no trace.
  EXPECT_TRUE(root.GetPathName(path).Equals(u"GAEB"));
  RootNode detached(230, u"Lose");
  auto* child = new RootNode(231, u"Los");
  detached.AddChild(child);
  EXPECT_TRUE(child->GetPathName(path).Equals(u"Lose.Los"));
}

TEST(Root, DetachedNodesFindTheProcessWideRoot) {
  RootNode loose(200, u"x");
  EXPECT_EQ(loose.GetRoot(), GAEB_DefaultRoot());
  GAEB_GAEB root;
  EXPECT_EQ(root.GetRoot(), &root);
  // SetParent alone is enough for GetRoot to answer the new root. The node is not added to the
  // root's children, which suits an object on the stack.
  loose.SetParent(&root);
  EXPECT_EQ(loose.GetRoot(), &root);
  loose.SetParent(&loose);  // a node is never its own parent
  // The rejected call does not keep the old parent either: root was set before, and null is what
  // remains.
  EXPECT_EQ(loose.GetParentPointer(), nullptr);
}

TEST(Root, StoreChildByNameKeepsTheFirstOfEachName) {
  GAEB_GAEB root;
  auto* first = new GAEB_PrjInfo(&root);
  auto* second = new GAEB_PrjInfo(&root);
  // The name is matched regardless of upper and lower case. The answer is the child that was
  // handed in, even when the member already points to an earlier one.
  EXPECT_EQ(root.StoreChildByName("prjinfo", first), first);
  root.AddChild(first);
  EXPECT_EQ(root.StoreChildByName("PrjInfo", second), second);
  root.AddChild(second);
  EXPECT_EQ(root.PrjInfo, first);
  EXPECT_EQ(root.StoreChildByName("Unbekannt", first), nullptr);
  // Removing the first moves the member on to the next of its kind.
  EXPECT_EQ(root.RemoveChild(first), 1);
  EXPECT_EQ(root.PrjInfo, second);
  EXPECT_EQ(root.RemoveChild(second), 1);
  EXPECT_EQ(root.PrjInfo, nullptr);
  EXPECT_FALSE(root.HasChildArray());
}

TEST(Messages, ReportGoesToObjectAndRootInOrder) {
  GAEB_GAEB root;
  auto* parent = new RootNode(200, u"LV");
  auto* child = new RootNode(201, u"Position");
  root.AddChild(parent);
  parent->AddChild(child);
  // Only the parent gets a position. The child has none of its own, so its message takes the
  // parent's 9 and 3, stored as 10 and 4.
  parent->SetPosition(9, 3);

  child->AddMessage(1, 103, 25, GAEB_String("GAEB.LV"), GAEB_String("OZ"), GAEB_String(), GAEB_String());
  child->AddMessageText(2, 7, u"100 % frei");
  GAEB_ReportMessage(&root, nullptr, 3, 5, 0, 0, GAEB_String("GAEB"), 12, GAEB_String("datei.p83"));

  ASSERT_EQ(root.CountMessages(), 3);
  const GAEB_Error* e = root.GetMessages();
  EXPECT_EQ(e->object, child);
  EXPECT_EQ(e->line, 10);  // the parent's position, stored one higher
  EXPECT_EQ(e->column, 4);
  EXPECT_EQ(e->parent, parent);
  EXPECT_EQ(e->next->severity, 2);
  EXPECT_EQ(e->next->next->object, &root);  // no object: the root stands in
  EXPECT_EQ(e->next->next->line, 1);
  EXPECT_EQ(e->tail, e->next->next);

  const GAEB_Error* own = child->GetFirstMessage();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, e);  // a separate record
  EXPECT_NE(own->next, nullptr);
  // Two records, not three: the report without an object went to the root alone.
  EXPECT_EQ(own->next->next, nullptr);

  GAEB_String text;
  own->FormatText(text);
  // The expected text is formatted from the same table entry and the record's own four arguments,
  // so a changed wording does not break the test.
  GAEB_String expected = GAEB_FormatMessage(root.MessageText(25), own->args, 4);
  EXPECT_TRUE(text.Equals(expected));
  EXPECT_NE(text.Find(u"GAEB.LV"), -1);
  own->next->FormatText(text);
  EXPECT_TRUE(text.Equals(u"100 % frei"));  // a literal text is no format
  e->next->next->FormatText(text);
  EXPECT_NE(text.Find(u"datei.p83"), -1);

  root.ClearMessages();
  EXPECT_EQ(root.CountMessages(), 0);
  EXPECT_NE(child->GetFirstMessage(), nullptr);  // the object keeps its own
}

TEST(Messages, WithoutRootOrObjectNothingOrOneRecord) {
  GAEB_ReportMessage(nullptr, nullptr, 1, 1, 0, 0, GAEB_String("x"), 1, GAEB_String());
  RootNode loose(200, u"x");
  GAEB_ReportMessage(nullptr, &loose, 1, 1, -1, -1, GAEB_String("x"), 1, GAEB_String());
  ASSERT_NE(loose.GetFirstMessage(), nullptr);
  EXPECT_EQ(loose.GetFirstMessage()->root, nullptr);
  EXPECT_EQ(loose.GetFirstMessage()->line, 0);
  GAEB_String text;
  loose.GetFirstMessage()->FormatText(text);
  // Text 1 can be compared unformatted because it uses none of the arguments.
  EXPECT_TRUE(text.Equals(GAEB_MessageTableText(1)));  // the built-in table
}

TEST(Messages, SeverityOverrides) {
  GAEB_GAEB root;
  auto* info = new RootNode(101, u"PrjInfo");
  auto* other = new RootNode(102, u"Vergabe");
  root.AddChild(info);
  root.AddChild(other);
  // Both fields share name and element id, so only the type of their parent, 101 or 102, tells
  // them apart for the override.
  auto* field = new RootField(u"NamePrj", u"x", 10100);
  auto* sameName = new RootField(u"NamePrj", u"y", 10100);
  info->AddChild(field);
  other->AddChild(sameName);
  // The arguments are the new severity, the message number, a type id and an element id. The last
  // three form the key.
  root.GetSeverityTable().SetSeverity(2, 100, 101, 10100);
  root.GetSeverityTable().SetSeverity(3, 100, 101, 10100);  // replaces
  EXPECT_EQ(root.GetSeverityTable().Count(), 1);
  field->AddMessageText(1, 100, u"zu lang");
  sameName->AddMessageText(1, 100, u"zu lang");
  info->AddMessageText(1, 100, u"Objekt");
  const GAEB_Error* e = root.GetMessages();
  EXPECT_EQ(e->severity, 3);
  EXPECT_EQ(e->next->severity, 1);
  EXPECT_EQ(e->next->next->severity, 3);  // by type, whatever the element id
}

TEST(Messages, FormatterNeverReadsArgumentsAsFormats) {
  const GAEB_String args[] = {GAEB_String("%s%n%x"), GAEB_String(u"ä")};
  // Of the signs in this format only %s and %% are replaced; %d stays as written. The first
  // argument goes in as it is, so its own %s does not use up the second argument.
  EXPECT_TRUE(GAEB_FormatMessage(u"A %s B %s C %d 100%%", args, 2).Equals(u"A %s%n%x B ä C %d 100%"));
  // A %s without an argument left becomes empty, so the result ends in the blank before it.
  EXPECT_TRUE(GAEB_FormatMessage(u"%s %s %s", args, 2).Equals(u"%s%n%x ä "));
}

// A value from a file can be megabytes long: quoted in a message it is cut, in the text and in
// the stored record alike, and a character beyond 16 bits is never cut in half.
TEST(Messages, LongValuesAreQuotedCut) {
  const std::u16string huge(5'000'000, u'W');
  const GAEB_String args[] = {GAEB_String(huge.c_str()), GAEB_String(u"kurz")};
  const std::u16string cut = std::u16string(GAEB_MAX_QUOTED_VALUE, u'W') + u"\u2026";
  EXPECT_EQ(std::u16string(GAEB_FormatMessage(u"'%s' %s", args, 2).GetWide()), u"'" + cut + u"' kurz");

  GAEB_GAEB root;
  // The record must hold the cut value, not only the formatted text, or five million characters
  // would stay in memory with the message.
  GAEB_ReportMessage(&root, nullptr, 2, 100, 3, 4, GAEB_String(u"PrjInfo"), GAEB_MSG_ELEMENT_VALUE_TOO_LONG,
                     args[0], args[1]);
  GAEB_Error* record = root.GetMessages();
  ASSERT_TRUE(record);
  EXPECT_EQ(std::u16string(record->args[0].GetWide()), cut);
  EXPECT_EQ(std::u16string(record->args[1].GetWide()), u"kurz");

  struct Case {
    std::u16string text;
    unsigned limit;
    std::u16string expected;
  };
  // The limit counts 16-bit units and not the ellipsis. The character beyond 16 bits takes units 3
  // and 4, so limit 3 would split it and falls back to ab, while limit 4 keeps it whole. A text of
  // exactly the limit gets no ellipsis.
  const Case cases[] = {
      {u"abc", 3, u"abc"},
      {u"abcd", 3, u"abc\u2026"},
      {u"ab\U0001F3E0x", 3, u"ab\u2026"},  // the pair stays whole or goes
      {u"ab\U0001F3E0x", 4, u"ab\U0001F3E0\u2026"},
      {u"", 3, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(GAEB_CutQuotedValue(GAEB_String(c.text.c_str()), c.limit).GetWide()), c.expected);
}

TEST(Messages, TableEntriesAndOutOfRange) {
  GAEB_GAEB root;
  // The loop below covers 1 to 157, and 158 is the first index past it. Outside the table the
  // answer is an empty text, not null.
  for (int i : {-1, -100, 158, 200}) EXPECT_EQ(std::u16string(root.MessageText(i)), u"") << i;
  for (int i = 1; i < 158; ++i)
    EXPECT_EQ(std::u16string(root.MessageText(i)), std::u16string(GAEB_MessageTableText(i))) << i;
}

TEST(Charset, OemSourceConvertsToAnsi) {
  GAEB_GAEB root;
  GAEB_String value("M\x81ller");  // "Müller" in code page 850
  EXPECT_FALSE(root.ChooseCharsetConversion(value));  // no GAEBInfo: nothing decided

  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  ASSERT_NE(info, nullptr);
  info->Zeichensatz().SetText(u"oem");
  GAEB_PrjInfo* project = root.AddPrjInfo();
  // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
  // the e would be read as part of \xE1.
  project->Bez().SetText(GAEB_String("Stra\xE1" "e"));  // "Straße" in code page 850

  root.ResetCharsetConversion();
  root.ConvertCharset();
  EXPECT_EQ(std::u16string(project->Bez().GetText()), u"Straße");
  EXPECT_TRUE(root.ChooseCharsetConversion(value));
  EXPECT_EQ(std::u16string(value.GetWide()), u"Müller");
}

TEST(Charset, Utf8DeclaredUnicodeIsDecoded) {
  GAEB_GAEB root;
  root.ResetCharsetConversion();
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  info->Zeichensatz().SetText(u"UNICODE");
  // The field holds UTF-8 bytes, C3 BC for ü, C3 9F for ß and E2 82 AC for €, although the
  // document declares UNICODE. It sits in the GAEBInfo itself, which the conversion therefore has
  // to cover too.
  info->ProgName().SetText(GAEB_String("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"));
  root.ConvertCharset();
  EXPECT_EQ(std::u16string(info->ProgName().GetText()), u"Grüße €");
}

TEST(Charset, NoDeclarationLeavesValuesAlone) {
  GAEB_GAEB root;
  root.ResetCharsetConversion();
  GAEB_PrjInfo* project = root.AddPrjInfo();
  project->Bez().SetText(GAEB_String("Stra\xE1" "e"));
  root.ConvertCharset();  // no GAEBInfo: nothing happens
  GAEB_String bez(project->Bez().GetTextObject());
  EXPECT_STREQ(bez.GetNarrow(), "Stra\xE1" "e");
}

}  // namespace

namespace {

TEST(Messages, TwinRecordsForgetOnlyWhatDied) {
  GAEB_GAEB root;
  GAEB_PrjInfo* project = root.AddPrjInfo();
  // One report creates two records, one in the project's list and one in the root's, each knowing
  // the other as its twin.
  project->AddMessageText(1, 7, u"eins");
  // Clearing the root's list leaves the object's own record intact.
  root.ClearMessages();
  ASSERT_NE(project->GetFirstMessage(), nullptr);
  EXPECT_EQ(project->GetFirstMessage()->object, project);
  EXPECT_EQ(project->GetFirstMessage()->twin, nullptr);

  // Deleting the object leaves the root's copy in the list without its object.
  project->AddMessageText(1, 8, u"zwei");
  // The pointer is taken while the object still lives. The record belongs to the root's list, so
  // it remains valid after the removal.
  const GAEB_Error* copy = root.GetMessages();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->object, project);
  EXPECT_EQ(root.RemoveChild(project), 1);
  EXPECT_EQ(root.CountMessages(), 1);
  EXPECT_EQ(copy->object, nullptr);
  EXPECT_EQ(copy->parent, nullptr);
  GAEB_String text;
  copy->FormatText(text);
  EXPECT_TRUE(text.Equals(u"zwei"));
}

}  // namespace
