// Texts, value holders, the special value holders and their value types, value providers. Records
// as tables of {record, expected fields, expected saved record}.
#include "print/report/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "print/report/AvailableValueHolder.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/ValueHolderValues.h"
#include "print/report/tests/RecordTestSupport.h"

namespace orvoreport {
namespace {

using orvoreport::test::LoadRecordText;
using orvoreport::test::ReloadedRecord;
using orvoreport::test::SavedRecord;
using orvoxmln::test::Utf8;

// What an untouched text saves: font name and size are written even at their defaults, while line
// spacing, weight and orientation are left out.
constexpr const char* kNewText =
    "Text(TxID(\"0\"),Placeable(PlID(\"0\")),FontName(\"Helvetica\"),FontSize(\"12.0\"))";

// Each case is loaded into a fresh text, checked through the getters and saved again. The saved
// form is compared as a whole, so a default value that is written needlessly fails as well as a
// missing one.
TEST(Text, ReadsAndWritesItsRecord) {
  // The saved form often differs from the record read: IDs are numbered anew, defaults are
  // dropped, and numbers get one decimal.
  struct Case {
    const char* name;
    const char* record;
    std::function<void(const CText&)> fields;
    const char* saved;
  };
  // The last case shows that the order of the children counts: a FontName that comes after
  // FontSize is passed over, so Helvetica stays while the size of 9 is taken.
  const Case cases[] = {
      {"new", "<Text/>",
       [](const CText& t) {
         EXPECT_EQ(Utf8(t.GetFontName()), "Helvetica");
         EXPECT_EQ(t.GetFontSize(), 12);
         // No line spacing was given; the 12 matches the font size.
         EXPECT_EQ(t.GetLineSpacing(), 12);
         EXPECT_EQ(t.GetBold(), 400);
         EXPECT_EQ(t.GetOrientation(), DOMOrientationLeft);
       },
       kNewText},
      {"font size sets the line spacing", "<Text><FontSize>10</FontSize></Text>",
       [](const CText& t) { EXPECT_EQ(t.GetLineSpacing(), 10); },
       "Text(TxID(\"0\"),Placeable(PlID(\"0\")),FontName(\"Helvetica\"),FontSize(\"10.0\"))"},
      {"a line spacing of its own",
       "<Text><FontSize>10</FontSize><LineSpacing>12</LineSpacing></Text>",
       [](const CText& t) {
         // FontSize alone would give a spacing of 10. The LineSpacing read after it wins, and
         // because 12 differs from the size it is also written back.
         EXPECT_EQ(t.GetFontSize(), 10);
         EXPECT_EQ(t.GetLineSpacing(), 12);
       },
       "Text(TxID(\"0\"),Placeable(PlID(\"0\")),FontName(\"Helvetica\"),FontSize(\"10.0\"),"
       "LineSpacing(\"12.0\"))"},
      {"bold", "<Text><Bold>700</Bold></Text>", [](const CText& t) { EXPECT_EQ(t.GetBold(), 700); },
       "Text(TxID(\"0\"),Placeable(PlID(\"0\")),FontName(\"Helvetica\"),FontSize(\"12.0\"),Bold("
       "\"700\"))"},
      {"every child",
       "<Text><TxID>5</TxID><Placeable><PlID>5</PlID><Width>30</Width></Placeable>"
       "<TextContent>Übertrag</TextContent><FontName>Arial</FontName><FontSize>9</FontSize>"
       "<Underline>1</Underline><Overline>1</Overline><Strikeout>1</Strikeout>"
       "<Orientation>2</Orientation><LineSpacing>11</LineSpacing><TextEncoding>winansi1252</"
       "TextEncoding>"
       "<Bold>700</Bold><Italic>1</Italic></Text>",
       [](const CText& t) {
         // The width comes from the nested Placeable record. Both IDs are 5 in the input and 0 in
         // the saved form, so a save does not keep the numbers that were read.
         EXPECT_EQ(t.GetWidth(), 30);
         EXPECT_EQ(Utf8(t.GetTextContent()), "Übertrag");
         EXPECT_EQ(Utf8(t.GetFontName()), "Arial");
         EXPECT_TRUE(t.GetUnderline() && t.GetOverline() && t.GetStrikeout() && t.GetItalic());
         // The 2 in the record is the centered orientation.
         EXPECT_EQ(t.GetOrientation(), DOMOrientationCentered);
         EXPECT_EQ(Utf8(t.GetTextEncoding()), "winansi1252");
       },
       "Text(TxID(\"0\"),Placeable(PlID(\"0\"),Width(\"30.0\")),TextContent(\"Übertrag\"),"
       "FontName(\"Arial\"),FontSize(\"9.0\"),Underline(\"1\"),Overline(\"1\"),Strikeout(\"1\"),"
       "Orientation(\"2\"),LineSpacing(\"11.0\"),TextEncoding(\"winansi1252\"),Bold(\"700\"),"
       "Italic(\"1\"))"},
      {"misplaced font name", "<Text><FontSize>9</FontSize><FontName>Arial</FontName></Text>",
       [](const CText& t) { EXPECT_EQ(Utf8(t.GetFontName()), "Helvetica"); },
       "Text(TxID(\"0\"),Placeable(PlID(\"0\")),FontName(\"Helvetica\"),FontSize(\"9.0\"))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CText text;
    LoadRecordText(text, c.record);
    c.fields(text);
    // The comparison covers the order of the children too, which matters because a reload depends
    // on it.
    EXPECT_EQ(SavedRecord(text), c.saved);
  }
}

TEST(Text, FontSizeAndLineSpacing) {
  CText text;
  // This value is lost on purpose: setting the font size afterwards sets the spacing to the same
  // number, so callers who want a spacing of their own have to set it last.
  text.SetLineSpacing(14);
  text.SetFontSize(10);
  EXPECT_EQ(text.GetLineSpacing(), 10);
  struct Case {
    float spacing;
    bool written;
  };
  // The spacing is saved only if it really differs from the font size of 10. As a float 10.000001
  // is the next value above 10 and still counts as equal, while half a point to either side is
  // written.
  for (const Case c : {Case{10.000001f, false}, Case{10.5f, true}, Case{9.5f, true}}) {
    text.SetLineSpacing(c.spacing);
    EXPECT_EQ(SavedRecord(text).find("LineSpacing") != std::string::npos, c.written) << c.spacing;
  }
}

// A case can prepare the holder through its setters, through a record, or both. Only the part
// after the nested Text record is compared, since the Text tests cover the rest.
TEST(ValueHolder, ReadsAndWritesItsRecord) {
  struct Case {
    const char* name;
    std::function<void(CValueHolder&)> setup;
    const char* record;  // loaded after the setup, when given
    std::function<void(const CValueHolder&)> fields;
    const char* savedTail;  // after the "Text" record
  };
  // InternalKey and VHType are written in every case, the key without a value when it is empty.
  // The other children appear only when they differ from their defaults, which is why Multiline
  // shows up only as 0.
  const Case cases[] = {
      {"new", [](CValueHolder&) {}, nullptr,
       [](const CValueHolder& v) { EXPECT_TRUE(v.GetMultiline()); }, "InternalKey,VHType(\"1\")"},
      {"single line", [](CValueHolder& v) { v.SetMultiline(false); }, nullptr,
       [](const CValueHolder&) {}, "InternalKey,VHType(\"1\"),Multiline(\"0\")"},
      {"graphic flags of a number are not written",
       [](CValueHolder& v) {
         // The setters accept the graphic flags for a number too, but saving leaves them out
         // unless the type is Graphic.
         v.SetValueHolderType(CValueHolder::Number);
         v.SetAdjustGraphicToVHSize(true);
         v.SetKeepAspectRatio(true);
       },
       nullptr, [](const CValueHolder&) {}, "InternalKey,VHType(\"2\")"},
      {"graphic flags of a graphic",
       [](CValueHolder& v) {
         // The same flag as in the case before, now with the type for which it is written.
         v.SetValueHolderType(CValueHolder::Graphic);
         v.SetAdjustGraphicToVHSize(true);
       },
       nullptr, [](const CValueHolder&) {}, "InternalKey,VHType(\"8\"),AdjGSToVH(\"1\")"},
      {"AdjVHToGS passed over", [](CValueHolder&) {},
       "<ValueHolder><VHID>2</VHID><InternalKey>PL.Bild</InternalKey><VHType>8</VHType>"
       "<NumberToText>1</NumberToText><AdjVHToGS>1</AdjVHToGS><AdjGSToVH>1</AdjGSToVH>"
       "<PageBreakNrLinesKeep>3</PageBreakNrLinesKeep></ValueHolder>",
       [](const CValueHolder& v) {
         // AdjVHToGS stands between NumberToText and AdjGSToVH in the record. The values on both
         // sides of it arrive, so it is skipped without ending the reading, and it does not come
         // back in the saved form.
         EXPECT_TRUE(v.GetNumberToText());
         EXPECT_TRUE(v.GetAdjustGraphicToVHSize());
         EXPECT_EQ(v.GetPageBreakNrLinesKeep(), 3);
       },
       "InternalKey(\"PL.Bild\"),VHType(\"8\"),NumberToText(\"1\"),AdjGSToVH(\"1\"),"
       "PageBreakNrLinesKeep(\"3\")"},
      {"graphic flags read whatever the type", [](CValueHolder&) {},
       "<ValueHolder><VHType>2</VHType><KeepAspectRatio>1</KeepAspectRatio></ValueHolder>",
       [](const CValueHolder& v) { EXPECT_TRUE(v.GetKeepAspectRatio()); },
       "InternalKey,VHType(\"2\")"},
      {"texts and limits", [](CValueHolder&) {},
       "<ValueHolder><Text><TextContent>x</TextContent></Text><InternalKey>PL.LVBez</InternalKey>"
       "<TextBefore>LV: </TextBefore><TextAfter>.</TextAfter><CharacterLimit>20</CharacterLimit>"
       "<Multiline>0</Multiline><CutLeft>1</CutLeft><PageBreakNrLinesMin>2</PageBreakNrLinesMin>"
       "<HasRTFContent>1</HasRTFContent></ValueHolder>",
       [](const CValueHolder& v) {
         // The text content belongs to the nested Text record, which comes first in the input; the
         // other fields are the holder's own children.
         EXPECT_EQ(Utf8(v.GetTextContent()), "x");
         EXPECT_EQ(Utf8(v.GetAlternativeTextBeforeVH()), "LV: ");
         EXPECT_EQ(v.GetCharacterLimit(), 20);
         EXPECT_TRUE(v.GetCutLeft());
       },
       "InternalKey(\"PL.LVBez\"),VHType(\"1\"),TextBefore(\"LV: "
       "\"),TextAfter(\".\"),CharacterLimit(\"20\"),"
       "Multiline(\"0\"),CutLeft(\"1\"),PageBreakNrLinesMin(\"2\"),HasRTFContent(\"1\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CValueHolder holder;
    c.setup(holder);
    // Without a record the case tests only what the setup has done, and nothing is loaded over it.
    if (c.record) LoadRecordText(holder, c.record);
    c.fields(holder);
    const std::string saved = SavedRecord(holder);
    // The first closing bracket followed by InternalKey ends the nested Text record. Adding 2
    // skips the bracket and the comma, so the rest begins at InternalKey and runs to the bracket
    // that closes the whole record, which is appended to the expected tail.
    const std::string::size_type tail = saved.find("),InternalKey");
    // Has to stop the test: npos plus 2 wraps round to 1 and would compare the wrong part of the
    // text.
    ASSERT_NE(tail, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(tail + 2), std::string(c.savedTail) + ")");
  }
}

// The flag is lost in saving and not in the setter, so a holder that becomes a graphic only after
// a reload no longer has it. The graphic beside it shows that the flag does survive for the right
// type.
TEST(ValueHolder, AGraphicFlagOfANumberIsLostOnTheWay) {
  CValueHolder holder;
  holder.SetValueHolderType(CValueHolder::Number);
  holder.SetAdjustGraphicToVHSize(true);
  CValueHolder graphic;
  graphic.SetValueHolderType(CValueHolder::Graphic);
  graphic.SetAdjustGraphicToVHSize(true);
  EXPECT_EQ(ReloadedRecord(holder).find("AdjGSToVH"), std::string::npos);
  EXPECT_NE(ReloadedRecord(graphic).find("AdjGSToVH(\"1\")"), std::string::npos);
}

TEST(ValueHolder, KindTests) {
  CValueHolder plain;
  CFormulaValueHolder formula;
  CSumValueHolder sum;
  CDynamicValueHolder dynamic;
  CCopyValueHolder copy;
  struct Case {
    // Held by base pointer, so the answers have to come from the object's real class.
    const CValueHolder* holder;
    const char* answers;  // formula, sum, dynamic, copy
  };
  // The digits stand in the order formula, sum, dynamic, copy. A plain holder answers no four
  // times, and the others answer yes to their own question alone.
  for (const Case& c : {Case{&plain, "0000"}, Case{&formula, "1000"}, Case{&sum, "0100"},
                        Case{&dynamic, "0010"}, Case{&copy, "0001"}}) {
    const std::string answers = std::string(c.holder->IsFormulaValueHolder() ? "1" : "0") +
                                (c.holder->IsSumValueHolder() ? "1" : "0") +
                                (c.holder->IsDynamicValueHolder() ? "1" : "0") +
                                (c.holder->IsCopyValueHolder() ? "1" : "0");
    EXPECT_EQ(answers, c.answers);
  }
}

// The saved record without its leading "ValueHolder" record.
std::string OwnChildren(const std::string& saved) {
  // The marker is the end of a ValueHolder record of type 1 with nothing written after the type.
  // It is 13 characters long, so at + 13 is where the holder's own children begin. A holder with
  // another type or further fields has no such marker, and the whole text comes back.
  const std::string::size_type at = saved.find("VHType(\"1\")),");
  return at == std::string::npos ? saved : saved.substr(at + 13);
}

// The value holder part is cut off before the comparison, so the table covers the formula's data
// and options alone.
TEST(FormulaValueHolder, ReadsAndWritesItsRecord) {
  struct Case {
    const char* name;
    const char* record;
    std::function<void(CFormulaValueHolder&)> fields;
    const char* saved;  // after "ValueHolder"
  };
  const Case cases[] = {
      {"new", "<FormulaValueHolder/>",
       [](CFormulaValueHolder& f) {
         EXPECT_EQ(Utf8(f.GetRoundVHKey()), "PL.Nks2");
         // A key that was never entered is answered as Text, not as an error.
         EXPECT_EQ(f.GetTypeFromKey(u"PL.Stunden"), CValueHolder::Text);
       },
       "FormulaData(Name,Formula,RoundVHKey(\"PL.Nks2\")),FormulaOptions(InternalDecimalPlaces(\"-"
       "1\"),"
       "ResultIsEmptyIfVHEmpty(\"0\"),ResultIsEmptyIfNull(\"0\"),ResultIsBool(\"0\")))"},
      {"keys in key order",
       "<FormulaValueHolder><ValueHolder/><FormulaData><Name>n</Name><Formula>b+a</Formula>"
       "<KeyToType><InternalKey>b</InternalKey><VHType>2</VHType></KeyToType>"
       "<KeyToType><VHType>4</VHType></KeyToType>"
       "<KeyToType><InternalKey>a</InternalKey></KeyToType>"
       "<KeyToType><InternalKey>b</InternalKey><VHType>8</VHType></KeyToType></FormulaData>"
       "</FormulaValueHolder>",
       [](CFormulaValueHolder& f) {
         // The input names b twice, with type 2 and later with 8: the first one stays. The entry
         // without a key is dropped, and a, which has no type, becomes Text. On saving the entries
         // come sorted, a before b.
         EXPECT_EQ(f.GetTypeFromKey(u"b"), CValueHolder::Number);
         EXPECT_EQ(f.GetTypeFromKey(u"a"), CValueHolder::Text);
       },
       "FormulaData(Name(\"n\"),Formula(\"b+a\"),RoundVHKey(\"PL.Nks2\"),"
       "KeyToType(InternalKey(\"a\"),VHType(\"1\")),KeyToType(InternalKey(\"b\"),VHType(\"2\"))),"
       "FormulaOptions(InternalDecimalPlaces(\"-1\"),ResultIsEmptyIfVHEmpty(\"0\"),"
       "ResultIsEmptyIfNull(\"0\"),ResultIsBool(\"0\")))"},
      {"options without data",
       "<FormulaValueHolder><ValueHolder/><FormulaOptions><InternalDecimalPlaces>3</"
       "InternalDecimalPlaces>"
       "<ResultIsBool>1</ResultIsBool></FormulaOptions></FormulaValueHolder>",
       [](CFormulaValueHolder& f) {
         // FormulaData may be missing in the input: the options after it are still read, and
         // saving writes the data block with its defaults.
         EXPECT_EQ(f.GetInternalDecimalPlaces(), 3);
         EXPECT_TRUE(f.GetResultIsBool());
         EXPECT_FALSE(f.GetResultIsEmptyIfNull());
       },
       "FormulaData(Name,Formula,RoundVHKey(\"PL.Nks2\")),FormulaOptions(InternalDecimalPlaces("
       "\"3\"),"
       "ResultIsEmptyIfVHEmpty(\"0\"),ResultIsEmptyIfNull(\"0\"),ResultIsBool(\"1\")))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFormulaValueHolder holder;
    LoadRecordText(holder, c.record);
    c.fields(holder);
    EXPECT_EQ(OwnChildren(SavedRecord(holder)), c.saved);
  }
}

// An insert never replaces an existing entry, so a caller who needs another type for a key has to
// clear the table first.
TEST(FormulaValueHolder, ASecondInsertKeepsTheFirstType) {
  CFormulaValueHolder holder;
  holder.InsertKeyAndType(u"PL.Stunden", CValueHolder::Number);
  holder.InsertKeyAndType(u"PL.Stunden", CValueHolder::Text);
  holder.InsertKeyAndType(u"PL.LVBez", CValueHolder::Text);
  EXPECT_EQ(holder.GetTypeFromKey(u"PL.Stunden"), CValueHolder::Number);
  // PL.LVBez was entered last and is saved first, because the entries are written in key order.
  EXPECT_NE(SavedRecord(holder).find("KeyToType(InternalKey(\"PL.LVBez\"),VHType(\"1\")),"
                                     "KeyToType(InternalKey(\"PL.Stunden\"),VHType(\"2\"))"),
            std::string::npos);
  holder.ClearKeyToType();
  EXPECT_EQ(SavedRecord(holder).find("KeyToType"), std::string::npos);
}

// The three holder classes have different getters, so each case is a function that returns one
// string: the fields read, a space, and then the children saved.
TEST(SpecialValueHolders, ReadAndWriteTheirRecords) {
  struct Case {
    const char* name;
    std::function<std::string()> loadAndSave;  // the fields read, then the children saved
    const char* expected;
  };
  // For a sum the string is name, sum key and two digits, for the reset after a page and for
  // cumulative. The second case thus gives S|PL.GP|01, with only Cumulative set.
  const auto sum = [](const char* record) {
    CSumValueHolder holder;
    LoadRecordText(holder, record);
    return Utf8(holder.GetName()) + "|" + Utf8(holder.GetSumKey()) + "|" +
           std::to_string(holder.GetResetSumAfterPageEnd()) +
           std::to_string(holder.GetCumulative()) + " " + OwnChildren(SavedRecord(holder));
  };
  const auto copy = [](const char* record) {
    CCopyValueHolder holder;
    LoadRecordText(holder, record);
    return Utf8(holder.GetRefZoneID()) + "|" + Utf8(holder.GetRefVHID()) + " " +
           OwnChildren(SavedRecord(holder));
  };
  const auto dynamic = [](const char* record) {
    CDynamicValueHolder holder;
    LoadRecordText(holder, record);
    return Utf8(holder.GetName()) + " " + OwnChildren(SavedRecord(holder));
  };
  // An empty SumKey is left out of the saved record, whereas the empty references of a copy are
  // written as children without values.
  const Case cases[] = {
      {"new sum", [&] { return sum("<SumValueHolder/>"); }, "||00 Name)"},
      {"sum",
       [&] {
         return sum(
             "<SumValueHolder><ValueHolder/><Name>S</Name><SumKey>PL.GP</SumKey>"
             "<Cumulative>1</Cumulative></SumValueHolder>");
       },
       "S|PL.GP|01 Name(\"S\"),SumKey(\"PL.GP\"),Cumulative(\"1\"))"},
      {"copy",
       [&] {
         return copy(
             "<CopyValueHolder><ValueHolder/><RefZoneID>lvKopf</RefZoneID>"
             "<RefVHID>PL.ListenBez1</RefVHID></CopyValueHolder>");
       },
       "lvKopf|PL.ListenBez1 RefZoneID(\"lvKopf\"),RefVHID(\"PL.ListenBez1\"))"},
      {"copy without the zone",
       [&] {
         // RefVHID is taken only after a RefZoneID. Without the zone both stay empty, so a copy is
         // never left with half a reference.
         return copy(
             "<CopyValueHolder><ValueHolder/><RefVHID>PL.ListenBez1</RefVHID></CopyValueHolder>");
       },
       "| RefZoneID,RefVHID)"},
      {"copy without the value holder",
       [&] {
         // The leading ValueHolder record is required: without it the children that follow are not
         // read, and the holder stays as it was created.
         return copy(
             "<CopyValueHolder><RefZoneID>z</RefZoneID><RefVHID>k</RefVHID></CopyValueHolder>");
       },
       "| RefZoneID,RefVHID)"},
      {"dynamic",
       [&] {
         return dynamic("<DynValueHolder><ValueHolder/><Name>Bieter</Name></DynValueHolder>");
       },
       "Bieter Name(\"Bieter\"))"},
      {"dynamic without the value holder",
       [&] { return dynamic("<DynValueHolder><Name>Bieter</Name></DynValueHolder>"); }, " Name)"},
  };
  // The functions run here and not while the table is built, so a failure is reported with the
  // name of its case.
  for (const Case& c : cases) EXPECT_EQ(c.loadAndSave(), c.expected) << c.name;
}

// Zone and key are joined by a bar, and the comparison needs both parts exactly.
TEST(CopyValueHolderKey, CombinesZoneAndKey) {
  const CCopyValueHolderKey key(u"lvKopf", u"PL.ListenBez1");
  EXPECT_EQ(Utf8(key.GetKey()), "lvKopf|PL.ListenBez1");
  EXPECT_TRUE(key.CompareKey(u"lvKopf", u"PL.ListenBez1"));
  // Upper and lower case count, and the next line shows that a mere beginning of the key does not
  // match.
  EXPECT_FALSE(key.CompareKey(u"LvKopf", u"PL.ListenBez1"));
  EXPECT_FALSE(key.CompareKey(u"lvKopf", u"PL.ListenBez"));
  // A null key is accepted; the assignment then replaces both parts.
  CCopyValueHolderKey copy(u"a", nullptr);
  copy = key;
  EXPECT_TRUE(copy.CompareKey(u"lvKopf", u"PL.ListenBez1"));
}

TEST(DefinedDynVH, ReadsAndWritesItsRecord) {
  CDefinedDynVH defined;
  CIDManager ids;
  LoadRecordText(defined, "<DefinedDynVH><Name>Bieter</Name><Type>Adresse</Type></DefinedDynVH>",
                 ids);
  EXPECT_EQ(Utf8(defined.GetDynVHName()) + "/" + Utf8(defined.GetType()), "Bieter/Adresse");
  EXPECT_EQ(SavedRecord(defined), "DefinedDynVH(Name(\"Bieter\"),Type(\"Adresse\"))");
  // An entry without values still writes both children, empty.
  EXPECT_EQ(SavedRecord(*std::make_unique<CDefinedDynVH>()), "DefinedDynVH(Name,Type)");
}

// Save fills the element it is given instead of adding one below it, so the root has to carry the
// item's own name.
std::string SavedItem(CDynamicValueHolderItem& item) {
  auto document = orvoxmln::test::NewDocument();
  EXPECT_TRUE(item.Save(document->CreateRoot(u"DynamicValueHolderItem")));
  return orvoxmln::test::Dump(document->GetRoot());
}

TEST(DynamicValueHolderItem, ATypeAndTwoAttributesRoundTrip) {
  CDynamicValueHolderItem item;
  auto* type = new CDynamicValueHolderType();
  type->SetName(u"Adresse");
  type->SetPrefix(u"AD.");
  item.SetDynVHType(type);
  // Setting the same pointer a second time must not free the object, since the item still has to
  // save it below.
  item.SetDynVHType(type);
  for (const char16_t* key : {u"AD.Name", u"AD.Ort"}) {
    auto* attribute = new CDynamicValueHolderAttribute();
    attribute->SetInternalKey(key);
    // Skips the three characters of the prefix AD. and leaves Name and Ort as the names.
    attribute->SetName(key + 3);
    item.AddDynVHAttribute(attribute);
  }
  const std::string saved = SavedItem(item);
  EXPECT_EQ(saved,
            "DynamicValueHolderItem(Type(Name(\"Adresse\"),Prefix(\"AD.\")),"
            "Attribute(InternalKey(\"AD.Name\"),Name(\"Name\")),Attribute(InternalKey(\"AD.Ort\"),"
            "Name(\"Ort\")))");
  auto document = orvoxmln::test::NewDocument();
  item.Save(document->CreateRoot(u"DynamicValueHolderItem"));
  // The way back goes through the written XML and not through the same tree, so the writer and the
  // parser take part in the test.
  const auto reread = orvoxmln::test::LoadTree(orvoxmln::test::Saved(*document, false));
  CDynamicValueHolderItem loaded;
  EXPECT_TRUE(loaded.Load(reread->GetRoot()));
  EXPECT_EQ(SavedItem(loaded), saved);
  ASSERT_EQ(loaded.GetDynVHAttributeCount(), 2);
  EXPECT_EQ(Utf8(loaded.GetDynVHAttributeAt(1)->GetName()), "Ort");
  // An index past the end or below zero gives null instead of failing.
  EXPECT_EQ(loaded.GetDynVHAttributeAt(2), nullptr);
  EXPECT_EQ(loaded.GetDynVHAttributeAt(-1), nullptr);
}

// The type is read only in front of the attributes. Here it comes after one, so it is ignored, and
// the attribute, which has no key, is saved with an empty one.
TEST(DynamicValueHolderItem, AnItemWithoutTypeSavesWithoutIt) {
  CDynamicValueHolderItem item;
  const auto document = orvoxmln::test::LoadTree(
      "<DynamicValueHolderItem><Attribute><Name>n</Name></Attribute><Type><Name>t</Name></Type>"
      "</DynamicValueHolderItem>");
  EXPECT_TRUE(item.Load(document->GetRoot()));
  EXPECT_EQ(item.GetDynVHType(), nullptr);
  EXPECT_EQ(SavedItem(item), "DynamicValueHolderItem(Attribute(InternalKey,Name(\"n\")))");
}

TEST(DoubleElement, HoldsAValueWithItsDecimals) {
  CDoubleElement value;
  EXPECT_EQ(value.GetDouble(), 0);
  // A new value is 0 with two decimals.
  EXPECT_EQ(value.GetPrecision(), 2);
  value.SetValues(1.5, 3);
  CDoubleElement copy(7, 0);
  // The assignment replaces both the number and the decimals, so nothing of 7 and 0 remains.
  copy = value;
  EXPECT_EQ(copy.GetDouble(), 1.5);
  EXPECT_EQ(copy.GetPrecision(), 3);
}

TEST(AvailableValueHolder, TheBaseAnswersEmptyAndCutsItsTexts) {
  // Overrides nothing, so every answer below comes from the base class.
  struct Provider : CAvailableValueHolderBase {};
  Provider provider;
  EXPECT_EQ(Utf8(provider.GetInternalKey()) + Utf8(provider.GetExternalKey()) +
                Utf8(provider.GetExternalDescription()),
            "");
  provider.CallGetValue();
  // The two defaults differ: the text is null, whereas the number is an object holding 0 with two
  // decimals. Callers have to test the text before they use it.
  EXPECT_EQ(provider.GetValueAsText(), nullptr);
  const auto number = provider.GetValueAsDouble();
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->GetDouble(), 0);
  EXPECT_EQ(number->GetPrecision(), 2);

  struct Case {
    std::size_t length;
    std::size_t keyKept, descriptionKept;
  };
  // Longer texts are cut, not refused: keys keep at most 254 characters, descriptions 1023. At 255
  // the keys therefore lose one character while the description is still whole.
  for (const Case c :
       {Case{10, 10, 10}, Case{254, 254, 254}, Case{255, 254, 255}, Case{2000, 254, 1023}}) {
    const std::u16string text(c.length, u'x');
    provider.SetInternalKey(text.c_str());
    provider.SetExternalKey(text.c_str());
    provider.SetExternalDescription(text.c_str());
    EXPECT_EQ(std::u16string(provider.GetInternalKey()).size(), c.keyKept) << c.length;
    EXPECT_EQ(std::u16string(provider.GetExternalKey()).size(), c.keyKept) << c.length;
    EXPECT_EQ(std::u16string(provider.GetExternalDescription()).size(), c.descriptionKept)
        << c.length;
  }
  // The copy has the description in its cut length, as the original holds it.
  const Provider copy(provider);
  EXPECT_EQ(std::u16string(copy.GetExternalDescription()).size(), 1023u);
  // Null clears the key to an empty text; the getter does not return null afterwards.
  provider.SetInternalKey(nullptr);
  EXPECT_EQ(Utf8(provider.GetInternalKey()), "");
}

}  // namespace
}  // namespace orvoreport
