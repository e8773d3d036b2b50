#include "gaeb/model/GAEB_TextComplements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/tests/ModelTestSupport.h"
#include "platform/codepage.h"

namespace {

// An element holding one long text, as a description holds its "Langtext".
struct Holder : GAEB_Object {
  Holder(GAEB_ObjectBase* parent, int typeId) : typeId(typeId) {
    SetParent(parent);
    SetName(u"Beschreibung");
    text.SetParent(this);
    text.SetName(u"Langtext");
    text.SetElementId(10124);
    text.SetEmbeddedMember(true);
  }
  ~Holder() override { ClearChildren(); }
  int GetTypeId() const override { return typeId; }

  GAEB_LVText text;
  int typeId;
};

constexpr int kDescription = GAEB_Beschreibung::kTypeId;

// The parts in a compact form: "T:text" or "C:letter|label|caption|body|tail".
std::vector<std::string> Describe(GAEB_TextComplements& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    if (!list.IsComplement(i)) {
      out.push_back("T:" + Utf8(list.GetText(i)));
      continue;
    }
    out.push_back("C:" + Utf8(std::u16string(1, list.GetKindLetter(i))) + "|" +
                  Utf8(list.GetMarkLabel(i)) + "|" + Utf8(list.GetCaption(i)) + "|" +
                  Utf8(list.GetText(i)) + "|" + Utf8(list.GetTail(i)));
  }
  return out;
}

std::vector<int> MessageIndexes(GAEB_GAEB& root, GAEB_LVText& field) {
  GAEB_String path;
  field.GetPathName(path);
  std::vector<int> out;
  for (GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    EXPECT_EQ(e->severity, GAEB_SEVERITY_WARNING);
    EXPECT_EQ(e->code, 111);
    EXPECT_TRUE(e->args[0].Equals(path));
    out.push_back(e->index);
  }
  return out;
}

// Process-wide seams, recorded for the tests and restored after each.
struct HookRecorder {
  static inline std::vector<GAEB_Object*> marked;
  static inline int decodeCalls = 0;
  static inline bool decodeAddsComplement = false;

  GAEB_TextComplementsHooks saved = GAEB_GetTextComplementsHooks();
  HookRecorder() {
    marked.clear();
    decodeCalls = 0;
    decodeAddsComplement = false;
    GAEB_GetTextComplementsHooks().markBidderDescription = [](GAEB_Object& d) {
      marked.push_back(&d);
    };
    GAEB_GetTextComplementsHooks().decodeStlbBau = [](GAEB_TextComplements& list) {
      ++decodeCalls;
      if (!decodeAddsComplement) return false;
      const int i = list.AddComplement();
      list.SetMarkLabel(i, 7);
      list.SetText(i, u"STLB");
      return true;
    };
  }
  ~HookRecorder() { GAEB_GetTextComplementsHooks() = saved; }
};

struct ComplementCase {
  const char* name;
  const char16_t* value;
  bool lowerTaTb;
  std::vector<std::string> parts;
  bool owner, bidder;
  std::vector<int> messages;
  const char16_t* rebuilt;
};

const ComplementCase kComplementCases[] = {
    {"client complement between text", u"Vor [TA01 Menge[12,5]m3] nach", false,
     {"T:Vor ", "C:A|01| Menge|12,5|m3", "T: nach"}, true, false, {},
     u"Vor [TA01 Menge[12,5]m3] nach"},
    {"bidder complement with KN number", u"[TBKN123;x[y]z]", false, {"T:", "C:B|123|x|y|z"},
     false, true, {}, u"[TBKN123;x[y]z]"},
    {"KN number below 100 is normalised", u"[TBKN7;x[y]z]", false, {"T:", "C:B|07|x|y|z"},
     false, true, {}, u"[TB07x[y]z]"},
    {"one-digit number taken and reported", u"[TA1 Cap[b]t]", false, {"T:", "C:A|01|Cap|b|t"},
     true, false, {48}, u"[TA01Cap[b]t]"},
    {"lower-case letter is text by default", u"[Ta01 x[y]z]", false, {"T:[Ta01 x[y]z]"}, false,
     false, {}, u"[Ta01 x[y]z]"},
    {"lower-case letter allowed by the option keeps its case", u"[Ta01 x[y]z]", true,
     {"T:", "C:a|01| x|y|z"}, true, false, {}, u"[Ta01 x[y]z]"},
    {"missing bracket leaves the rest as text", u"a [TA01 x[y]z] b [TB02 c[d", false,
     {"T:a ", "C:A|01| x|y|z", "T: b [TB02 c[d"}, true, true, {47},
     u"a [TA01 x[y]z] b [TB02 c[d"},
    {"other letter is text", u"[TX01 a[b]c]", false, {"T:[TX01 a[b]c]"}, false, false, {},
     u"[TX01 a[b]c]"},
    {"too short for a mark", u"[T]", false, {"T:[T]"}, false, false, {}, u"[T]"},
    {"KN without semicolon runs to the next bracket", u"[TAKN12 x[y]z]", false,
     {"T:", "C:A|12||y|z"}, true, false, {48}, u"[TA12[y]z]"},
    {"KN without semicolon or bracket", u"[TAKN5", false, {"T:[TAKN5"}, true, false, {48, 47},
     u"[TAKN5"},
    {"negative number is text", u"[TA-1 x[y]z]", false, {"T:[TA-1 x[y]z]"}, true, false, {48},
     u"[TA-1 x[y]z]"},
    {"adjacent complements get empty text parts", u"[TA01[a]x][TB02[c]d]", false,
     {"T:", "C:A|01||a|x", "T:", "C:B|02||c|d"}, true, true, {}, u"[TA01[a]x][TB02[c]d]"},
    {"RTF long text becomes plain text with normalised marks",
     u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Vor {\\*\\bkmkstart TA1}{ Menge}"
     u"{\\*\\bkmkstart Feld1}12,5{\\*\\bkmkend Feld1}m3{\\*\\bkmkend TA1} nach\\par Ende}",
     false, {"T:Vor ", "C:A|01| Menge|12,5|m3", "T: nach\r\nEnde"}, true, false, {},
     u"Vor [TA01 Menge[12,5]m3] nach\r\nEnde"},
    {"plain text without marks", u"Beton C25/30", false, {"T:Beton C25/30"}, false, false, {},
     u"Beton C25/30"},
};

TEST(TextComplements, ParseAndRebuild) {
  for (const ComplementCase& c : kComplementCases) {
    SCOPED_TRACE(c.name);
    GAEB_GAEB root;
    root.GetOptions().lowerTaTb = c.lowerTaTb;
    Holder holder(&root, 200);
    holder.text.SetText(c.value);
    GAEB_TextComplements list;
    list.SetOwner(&holder.text);

    EXPECT_EQ(Describe(list), c.parts);
    EXPECT_EQ(list.HasOwnerComplements(), c.owner);
    EXPECT_EQ(list.HasBidderComplements(), c.bidder);
    EXPECT_EQ(MessageIndexes(root, holder.text), c.messages);

    GAEB_String built = list.BuildText();
    EXPECT_EQ(Utf8(built.GetWide()), Utf8(c.rebuilt));
    EXPECT_EQ(Utf8(holder.text.GetText()), Utf8(c.rebuilt));
  }
}

// Marks are found wherever they stand in a long text, as RTF (parsed to its plain text first)
// and as plain text, and a mark cut short is reported wherever it starts.
TEST(TextComplements, MarksAtEveryOffsetOfALongText) {
  for (const bool rtf : {false, true}) {
    for (std::size_t before = 0; before < 40; before += 3) {
      const std::string lead(before, 'x');
      const std::u16string lead16(lead.begin(), lead.end());
      const std::u16string plain = lead16 + u"[TB01 Fabrikat[Typ]Stk] und " + lead16 + u"[TA02[";
      const std::u16string value = rtf ? u"{\\rtf1\\ansi " + plain + u"}" : plain;
      SCOPED_TRACE(std::string(rtf ? "RTF, " : "plain, ") + std::to_string(before) + " before");
      GAEB_GAEB root;
      Holder holder(&root, 200);
      holder.text.SetText(value.c_str());
      GAEB_TextComplements list;
      list.SetOwner(&holder.text);
      const std::vector<std::string> parts = {"T:" + lead, "C:B|01| Fabrikat|Typ|Stk",
                                              "T: und " + lead + "[TA02["};
      EXPECT_EQ(Describe(list), parts);
      EXPECT_TRUE(list.HasBidderComplements());
      EXPECT_TRUE(list.HasOwnerComplements());
      EXPECT_EQ(MessageIndexes(root, holder.text), std::vector<int>{GAEB_MSG_TEXT_COMPLEMENT_INVALID});
    }
  }
}

TEST(TextComplements, EmptyTextHasNoPartsAndIsNotStored) {
  GAEB_GAEB root;
  Holder holder(&root, 200);
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(Utf8(list.BuildText().GetWide()), "");
  EXPECT_FALSE(holder.text.HasValue());
}

TEST(TextComplements, EditAndBuild) {
  HookRecorder hooks;
  GAEB_GAEB root;
  Holder holder(&root, kDescription);
  holder.text.SetText(u"Dicke [TA01 cm[20]]");
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);

  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.SetText(1, u"24"));  // edits stay until the rebuild
  EXPECT_EQ(Utf8(list.GetText(1)), "24");
  const int c = list.AddComplement();
  EXPECT_EQ(c, 2);
  EXPECT_EQ(list.GetKindLetter(c), u'A');
  EXPECT_TRUE(list.SetBidder(c));
  EXPECT_TRUE(list.SetMarkLabel(c, 123));
  EXPECT_TRUE(list.SetCaption(c, u" Fabrikat "));
  EXPECT_TRUE(list.SetText(c, u"x"));
  EXPECT_TRUE(list.SetTail(c, u" (Bieter)"));
  const int t = list.AddTextPart();
  EXPECT_TRUE(list.SetText(t, u"."));
  EXPECT_TRUE(list.HasBidderComplements());

  GAEB_String built = list.BuildText();
  const std::string expected = "Dicke [TA01 cm[24]][TBKN123; Fabrikat [x] (Bieter)].";
  EXPECT_EQ(Utf8(built.GetWide()), expected);
  EXPECT_EQ(Utf8(holder.text.GetText()), expected);
  ASSERT_EQ(hooks.marked.size(), 1u);
  EXPECT_EQ(hooks.marked[0], &holder);

  // The rebuild cleared the list: it now reads the stored text.
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"T:Dicke ", "C:A|01| cm|24|", "T:",
                                                        "C:B|123| Fabrikat |x| (Bieter)",
                                                        "T:."}));
}

TEST(TextComplements, BidderMarkReachesOnlyADescription) {
  const struct {
    const char* name;
    int parentType;
    const char16_t* value;
    bool viaParse;  // the mark comes from reading an RTF text, not from a rebuild
    bool marked;
  } cases[] = {
      {"bidder complement under a description", kDescription, u"[TB01 x[y]z]", false, true},
      {"bidder complement elsewhere", 200, u"[TB01 x[y]z]", false, false},
      {"client complement only", kDescription, u"[TA01 x[y]z]", false, false},
      {"RTF bidder bookmark read", kDescription,
       u"{\\rtf1 {\\*\\bkmkstart TB1}x{\\*\\bkmkend TB1}}", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HookRecorder hooks;
    GAEB_GAEB root;
    Holder holder(&root, c.parentType);
    holder.text.SetText(c.value);
    GAEB_TextComplements list;
    list.SetOwner(&holder.text);
    if (c.viaParse) {
      list.GetCount();
    } else {
      (void)list.BuildText();
    }
    EXPECT_EQ(hooks.marked.size(), c.marked ? 1u : 0u);
  }
}

TEST(TextComplements, StlbBauDecodeIsTriedOnlyWithoutComplements) {
  const struct {
    const char16_t* value;
    bool adds;
    int decodeCalls;
    int count;
  } cases[] = {
      {u"Mauerwerk", false, 1, 1},
      {u"", false, 1, 0},
      {u"Mauerwerk", true, 1, 2},  // the decode may supply the complements
      {u"a [TA01 x[y]z]", false, 0, 2},
  };
  for (const auto& c : cases) {
    HookRecorder hooks;
    HookRecorder::decodeAddsComplement = c.adds;
    GAEB_GAEB root;
    Holder holder(&root, kDescription);
    holder.text.SetText(c.value);
    GAEB_TextComplements list;
    list.SetOwner(&holder.text);
    EXPECT_EQ(list.GetCount(), c.count) << Utf8(c.value);
    EXPECT_EQ(HookRecorder::decodeCalls, c.decodeCalls) << Utf8(c.value);
  }
}

TEST(TextComplements, MarkLabels) {
  const struct {
    const char16_t* label;
    const char* shown;
    const char* built;
  } cases[] = {
      {u"5", "05", "[TA05[]]"},         {u"99", "99", "[TA99[]]"},
      {u"100", "100", "[TAKN100;[]]"}, {u"123", "123", "[TAKN123;[]]"},
      {u"", "00", "[TA00[]]"},          {u"abc", "00", "[TA00[]]"},
      {u" 7x", "07", "[TA07[]]"},      {u"-5", "-5", "[TA-5[]]"},
  };
  for (const auto& c : cases) {
    GAEB_TextComplements list;
    const int i = list.AddComplement();
    list.SetMarkLabel(i, c.label);
    EXPECT_EQ(Utf8(list.GetMarkLabel(i)), c.shown) << Utf8(c.label);
    EXPECT_EQ(Utf8(list.BuildText().GetWide()), c.built) << Utf8(c.label);
  }
}

TEST(TextComplements, OutOfRangeIndexes) {
  GAEB_TextComplements list;
  list.Parse(u"a [TB01 x[y]z]");
  for (int i : {-1, 2, 1000}) {
    EXPECT_EQ(list.GetPartKind(i), 0);
    EXPECT_FALSE(list.IsComplement(i));
    EXPECT_EQ(Utf8(list.GetText(i)), "");
    EXPECT_EQ(list.GetKindLetter(i), u' ');
    EXPECT_FALSE(list.IsBidder(i));
    EXPECT_EQ(Utf8(list.GetMarkLabel(i)), "");
    EXPECT_EQ(Utf8(list.GetCaption(i)), "");
    EXPECT_EQ(Utf8(list.GetTail(i)), "");
    EXPECT_FALSE(list.SetKind(i, 'B'));
    EXPECT_FALSE(list.SetText(i, u"x"));
    EXPECT_FALSE(list.SetMarkLabel(i, u"1"));
    EXPECT_FALSE(list.SetMarkLabel(i, 1));
    EXPECT_FALSE(list.SetCaption(i, u"x"));
    EXPECT_FALSE(list.SetTail(i, u"x"));
  }
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list.IsBidder(1));
}

// Texts answered for the parts of a parse stay where they are while parts are appended, beyond
// the room the parse took for its own parts; the parts keep their order throughout. The long
// texts are ANSI RTF bytes, read from the first mark on as a converted text is, and as text.
TEST(TextComplements, AnsweredTextsSurviveAppending) {
  const struct {
    const char* name;
    const char* value;
    std::vector<std::string> parts;
  } cases[] = {
      {"three complements and text behind",
       "{\\rtf1\\ansi\\pard Vor [TA01 a[b]c] x [TB02 d[e]f][TA03 g[h]i] Ende\\par}",
       {"T:Vor ", "C:A|01| a|b|c", "T: x ", "C:B|02| d|e|f", "T:", "C:A|03| g|h|i", "T: Ende\r\n"}},
      {"nothing behind the last complement", "{\\rtf1\\ansi\\pard [TB01 a[b]c]}",
       {"T:", "C:B|01| a|b|c"}},
      {"plain text", "Vor [TA01 a[b]c] x [TB02 d[e]f] Ende",
       {"T:Vor ", "C:A|01| a|b|c", "T: x ", "C:B|02| d|e|f", "T: Ende"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GAEB_GAEB root;
    Holder holder(&root, 200);
    holder.text.SetText(GAEB_String(c.value));
    GAEB_TextComplements& list = holder.text.GetTextComplements();
    ASSERT_EQ(Describe(list), c.parts);
    std::vector<const char16_t*> answered;
    for (int i = 1; i < list.GetCount(); ++i)
      for (const char16_t* text : {list.GetText(i), list.GetCaption(i), list.GetTail(i)}) answered.push_back(text);
    std::vector<std::string> parts = c.parts;
    for (int k = 0; k < 40; ++k) {
      const std::string text = "t" + std::to_string(k) + std::string(k % 3 == 0 ? 20 : 0, '.');
      list.SetText(list.AddTextPart(), GAEB_String(text.c_str()).GetWide());
      parts.push_back("T:" + text);
    }
    std::size_t at = 0;
    for (int i = 1; i < static_cast<int>(c.parts.size()); ++i)
      for (const char16_t* text : {list.GetText(i), list.GetCaption(i), list.GetTail(i)})
        EXPECT_EQ(text, answered[at++]) << "part " << i;
    EXPECT_EQ(Describe(list), parts);
  }
}

// Only parts a getter parsed from the text, with nothing reported, decoded or marked and no
// edit since, count as a plain parse: those alone may be dropped and parsed again.
TEST(TextComplements, PlainParseOnlyWhenNothingElseHappened) {
  enum class After { Nothing, EditPart, AddPart };
  const struct {
    const char* name;
    const char16_t* value;
    bool decodeAdds;
    After after;
    bool plain;
  } cases[] = {
      {"complements read", u"Vor [TA01 Menge[12,5]m3] nach", false, After::Nothing, true},
      {"text without marks", u"Beton C25/30", false, After::Nothing, true},
      {"broken mark reported", u"[TA1 Cap[b]t]", false, After::Nothing, false},
      {"RTF bidder bookmark handed on", u"{\\rtf1 {\\*\\bkmkstart TB1}x{\\*\\bkmkend TB1}}", false,
       After::Nothing, false},
      {"STLB-Bau decode supplied the parts", u"Mauerwerk", true, After::Nothing, false},
      {"part edited after the parse", u"[TB01 x[y]z]", false, After::EditPart, false},
      {"part added after the parse", u"[TB01 x[y]z]", false, After::AddPart, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HookRecorder hooks;
    HookRecorder::decodeAddsComplement = c.decodeAdds;
    GAEB_GAEB root;
    Holder holder(&root, kDescription);
    holder.text.SetText(c.value);
    GAEB_TextComplements list;
    list.SetOwner(&holder.text);
    EXPECT_FALSE(list.IsParsed());
    EXPECT_FALSE(list.IsPlainParse());
    const std::vector<std::string> parts = Describe(list);
    if (c.after == After::EditPart) list.SetCaption(1, u"neu");
    if (c.after == After::AddPart) list.AddTextPart();
    EXPECT_TRUE(list.IsParsed());
    EXPECT_EQ(list.IsPlainParse(), c.plain);
    if (!c.plain) continue;
    // Dropped and read again: the same parts, and no second message or mark.
    const std::size_t messages = MessageIndexes(root, holder.text).size();
    list.Clear();
    EXPECT_EQ(Describe(list), parts);
    EXPECT_EQ(MessageIndexes(root, holder.text).size(), messages);
    EXPECT_TRUE(hooks.marked.empty());
  }
}

// The check of a description built for output leaves no parts behind that it parsed for itself
// alone; parts parsed before, or whose parse reported, stay, and so do those of a read model.
// Messages and parts are those of a kept list.
TEST(TextComplements, DescriptionCheckDropsPartsParsedForItAlone) {
  const std::vector<std::string> bidderParts = {"T:Vor ", "C:B|01| x|y|z", "T: nach"};
  const struct {
    const char* name;
    const char16_t* value;
    int mode;
    bool parsedBefore;
    bool keptAfter;
    std::vector<std::string> parts;
    std::size_t messages;
  } cases[] = {
      {"bidder complement", u"Vor [TB01 x[y]z] nach", GAEB_CHECK_OUTPUT, false, false, bidderParts, 0},
      {"parsed before the check", u"Vor [TB01 x[y]z] nach", GAEB_CHECK_OUTPUT, true, true, bidderParts, 0},
      {"read model", u"Vor [TB01 x[y]z] nach", GAEB_CHECK_FULL, false, true, bidderParts, 0},
      {"broken mark", u"[TA1 Cap[b]t]", GAEB_CHECK_OUTPUT, false, true, {"T:", "C:A|01|Cap|b|t"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GAEB_GAEB root;
    GAEB_Beschreibung* description = root.AddVergabe()->AddLV()->AddPosition()->AddBeschreibung();
    description->Kurztext().SetText(u"Kurz");
    description->Langtext().SetText(c.value);
    description->LangtextTA().SetText(u"J");
    description->LangtextTB().SetText(u"J");
    GAEB_TextComplements& list = description->Langtext().GetTextComplements();
    if (c.parsedBefore) list.GetCount();
    const auto complementMessages = [&root] {
      std::size_t n = 0;
      for (GAEB_Error* e = root.GetMessages(); e; e = e->next) n += e->code == 111;
      return n;
    };
    description->Check(c.mode);
    EXPECT_EQ(list.IsParsed(), c.keptAfter);
    EXPECT_EQ(complementMessages(), c.messages);
    EXPECT_EQ(Describe(list), c.parts);
    EXPECT_EQ(complementMessages(), c.messages);
  }
}

TEST(TextComplements, ClearReadsTheNewValue) {
  GAEB_GAEB root;
  Holder holder(&root, 200);
  holder.text.SetText(u"[TB01 x[y]z]");
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);
  EXPECT_TRUE(list.HasBidderComplements());
  holder.text.SetText(u"[TA01 x[y]z] und [TA02 u[v]w]");
  list.Clear();
  EXPECT_FALSE(list.HasBidderComplements());
  EXPECT_TRUE(list.HasOwnerComplements());
  EXPECT_EQ(list.GetCount(), 4);
}

}  // namespace

namespace {

// What a list answered and did, in the order a check and then a writer ask.
struct ListOutcome {
  bool owner = false, bidder = false, plainParse = false;
  std::vector<int> messages;
  std::size_t marked = 0;
  int decodes = 0;
  std::vector<std::string> parts;
  std::vector<int> messagesAfterParts;
  std::size_t markedAfterParts = 0;
  int decodesAfterParts = 0;
  std::string rebuilt;

  bool operator==(const ListOutcome&) const = default;
};

struct FlagCase {
  const char* name;
  std::string_view bytes;
  bool oem = false;
  bool wide = false;
};

// How a list is first asked: for the flags (the check of a read model, shortcuts on), for the
// parts with the shortcuts on (the check of a model built for output) or off (the long way).
enum class Way { kFlagsFirst, kPartsFirst, kLongWay };

// Makes the holder's value of a case.
void SetCaseValue(Holder& holder, const FlagCase& c) {
  GAEB_String value{std::string(c.bytes).c_str()};
  if (c.oem) value.ToOem();
  if (c.wide) value.SetWide(GAEB_String(value).GetWide());
  holder.text.SetText(value);
}

// The flags or the parts first as `way` says; then the parts, then the rebuild.
ListOutcome RunFlagCase(const FlagCase& c, bool lowerTaTb, bool decodeAdds, Way way) {
  const bool flagsFirst = way == Way::kFlagsFirst;
  HookRecorder hooks;
  HookRecorder::decodeAddsComplement = decodeAdds;
  GAEB_SetCheckShortcuts(way != Way::kLongWay);
  GAEB_GAEB root;
  root.GetOptions().lowerTaTb = lowerTaTb;
  Holder holder(&root, kDescription);
  SetCaseValue(holder, c);
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);
  ListOutcome out;
  if (!flagsFirst) list.EnsureParsed();
  out.bidder = list.HasBidderComplements();
  out.owner = list.HasOwnerComplements();
  out.plainParse = list.IsPlainParse();
  out.messages = MessageIndexes(root, holder.text);
  out.marked = hooks.marked.size();
  out.decodes = HookRecorder::decodeCalls;
  // A reader of the text between the flags and the parts may hold it in its wide form since.
  (void)holder.text.GetText();
  out.parts = Describe(list);
  out.messagesAfterParts = MessageIndexes(root, holder.text);
  out.markedAfterParts = hooks.marked.size();
  out.decodesAfterParts = HookRecorder::decodeCalls;
  out.rebuilt = Utf8(list.BuildText().GetWide());
  GAEB_SetCheckShortcuts(true);
  return out;
}

// The parts first as `way` says, then read as the GAEB 90 bid reads them (kinds, the
// complements' texts), then (with `edit`) the first part's text replaced, and the text rebuilt.
std::string RunEditCase(const FlagCase& c, Way way, bool edit) {
  GAEB_SetCheckShortcuts(way != Way::kLongWay);
  GAEB_GAEB root;
  Holder holder(&root, kDescription);
  SetCaseValue(holder, c);
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);
  list.EnsureParsed();
  std::string read;
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.IsComplement(i)) {
      read += Utf8(list.GetMarkLabel(i));
      read += '=';
      read += Utf8(list.GetText(i));
      read += ';';
    }
  if (edit && list.GetCount() > 0 && !list.IsComplement(0)) list.SetText(0, u"<neu>");
  read += '|';
  read += Utf8(list.BuildText().GetWide());
  GAEB_SetCheckShortcuts(true);
  return read;
}

}  // namespace

// Asked for its flags alone, a list answers, reports, marks and decodes as its parse does, and
// its parts, read later, are those of the parse.
TEST(TextComplements, FlagsAloneAnswerAsTheParse) {
  const FlagCase cases[] = {
      {"long text of a generated tender",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\pard\\plain"
       "\\f0\\fs24 {\\b Stahlbetonwand C30/37} herstellen.\\par Bewehrung verg\\'fctet.\\par "
       "{\\*\\bkmkstart TB01}Fabrikat:{\\*\\bkmkstart Feld1}{\\*\\bkmkend Feld1}{\\*\\bkmkend TB01}}"},
      {"client and bidder complements as the converter lays them out",
       "{\\rtf1\\ansi {Dicke }{\\bkmkstart TA07}{ in cm }{\\bkmkstart Feld1}{24}{\\bkmkend Feld1}"
       "{}{\\bkmkend TA07}{ und }{\\bkmkstart TB123}{}{\\bkmkstart Feld2}{x}{\\bkmkend Feld2}"
       "{ (Bieter)}{\\bkmkend TB123}}"},
      {"client complement only", "{\\rtf1\\ansi Vor [TA01 Menge[12,5]m3] nach\\par}"},
      {"lines before the first mark", "{\\rtf1\\ansi Zeile 1\\line Zeile 2 \\'e4\\par {\\b fett} [TB01 Typ[x]y] Ende}"},
      {"marks as escapes", "{\\rtf1\\ansi \\'5bTB01 x\\'5by\\'5dz\\'5d}"},
      {"lower-case marks", "{\\rtf1\\ansi [Ta01 x[y]z] [Tb02[a]b]}"},
      {"lower-case bookmark", "{\\rtf1 {\\*\\bkmkstart Tb4}x{\\*\\bkmkend Tb4}}"},
      {"one-digit mark is reported", "{\\rtf1\\ansi [TA1 Cap[b]t] [TB02[x]y]}"},
      {"mark cut short is reported", "{\\rtf1\\ansi [TB01[x]y] und [TA02[}"},
      {"KN without semicolon is reported", "{\\rtf1\\ansi [TAKN12 x[y]z]}"},
      {"negative number", "{\\rtf1\\ansi [TA-1 x[y]z] [TB01[a]b]}"},
      {"KN with a negative number", "{\\rtf1\\ansi [TAKN-4;x[y]z] [TB01[a]b]}"},
      {"bracket but no mark, for the STLB-Bau decode", "{\\rtf1\\ansi Ma\\'dfe [cm] und [TX01[a]b]}"},
      {"hidden bookmark only", "{\\rtf1 a{\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}b}"},
      {"bookmark without complement body", "{\\rtf1 {\\*\\bkmkstart TB01}Fabrikat{\\*\\bkmkend TB01}}"},
      {"bracket in a skipped table", "{\\rtf1{\\fonttbl{\\f0 Ar[TB01[x]]ial;}}Text [TA01[a]b]}"},
      {"character by its code", "{\\rtf1 \\u91?TB01[x]y]}"},
      {"unbalanced group", "{\\rtf1 [TB01[x]y]}} [TA01[a]b]"},
      {"RTF held as OEM bytes", "{\\rtf1 [TB01[x]y] \x84}", true},
      {"RTF held wide", "{\\rtf1 {\\*\\bkmkstart TB01}x{\\*\\bkmkstart Feld1}y{\\*\\bkmkend Feld1}"
                        "{\\*\\bkmkend TB01}}", false, true},
      {"plain text with complements", "Dicke [TA01 cm[20]] Fabrikat [TB02[ ]]"},
      {"plain text held as OEM bytes", "Dicke [TB01 cm[20]] \x84", true},
      {"plain text held wide", "Dicke [TB01 cm[20]]", false, true},
  };
  for (const FlagCase& c : cases) {
    for (const bool lowerTaTb : {false, true}) {
      for (const bool decodeAdds : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (lowerTaTb ? ", lower-case marks" : "") +
                     (decodeAdds ? ", decode applies" : ""));
        const ListOutcome full = RunFlagCase(c, lowerTaTb, decodeAdds, Way::kLongWay);
        for (const Way way : {Way::kFlagsFirst, Way::kPartsFirst}) {
          SCOPED_TRACE(way == Way::kFlagsFirst ? "flags first" : "parts first");
          const ListOutcome quick = RunFlagCase(c, lowerTaTb, decodeAdds, way);
          EXPECT_EQ(quick.owner, full.owner);
          EXPECT_EQ(quick.bidder, full.bidder);
          EXPECT_EQ(quick.plainParse, full.plainParse);
          EXPECT_EQ(quick.messages, full.messages);
          EXPECT_EQ(quick.marked, full.marked);
          EXPECT_EQ(quick.decodes, full.decodes);
          EXPECT_EQ(quick.parts, full.parts);
          EXPECT_EQ(quick.messagesAfterParts, full.messagesAfterParts);
          EXPECT_EQ(quick.markedAfterParts, full.markedAfterParts);
          EXPECT_EQ(quick.decodesAfterParts, full.decodesAfterParts);
          EXPECT_EQ(quick.rebuilt, full.rebuilt);
        }
      }
    }
    // The parts of the output check, read as the bid reads them and then edited, are those of
    // the long way.
    SCOPED_TRACE(c.name);
    for (const bool edit : {false, true})
      EXPECT_EQ(RunEditCase(c, Way::kPartsFirst, edit), RunEditCase(c, Way::kLongWay, edit)) << edit;
  }
}

// The flags of a well-formed RTF long text leave its parts unmade until they are read, and a
// change of the text in between is read anew.
TEST(TextComplements, FlagsAloneThenANewValue) {
  HookRecorder hooks;
  GAEB_GAEB root;
  Holder holder(&root, kDescription);
  holder.text.SetText(GAEB_String("{\\rtf1\\ansi [TB01 Typ[x]y] \\'e4}"));
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);
  EXPECT_TRUE(list.HasBidderComplements());
  EXPECT_FALSE(list.HasOwnerComplements());
  EXPECT_EQ(hooks.marked.size(), 0u);  // a mark written as text hands nothing on
  holder.text.SetText(GAEB_String("{\\rtf1\\ansi [TA02[a]b]}"));
  list.Clear();
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"T:", "C:A|02||a|b"}));
  EXPECT_FALSE(list.HasBidderComplements());
  EXPECT_TRUE(list.HasOwnerComplements());
  EXPECT_TRUE(MessageIndexes(root, holder.text).empty());
}

// Parts made after the flags read lower-case marks as the flags did, even where the option
// changed in between: they are those of the parse the flags stood for.
TEST(TextComplements, PartsAfterTheFlagsKeepTheirReadingOfLowerCaseMarks) {
  GAEB_GAEB root;
  root.GetOptions().lowerTaTb = true;
  Holder holder(&root, 200);
  holder.text.SetText(GAEB_String("{\\rtf1\\ansi [Ta01 x[y]z] \\'e4}"));
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);
  EXPECT_TRUE(list.HasOwnerComplements());
  root.GetOptions().lowerTaTb = false;
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"T:", "C:a|01| x|y|z", "T: \xC3\xA4"}));
  EXPECT_TRUE(list.HasOwnerComplements());
}

// The scan of a long text held as bytes for a possible mark passes over most of its bytes a
// block at a time and looks behind few of its backslashes: wherever a piece stands (at a block's
// edge, across one, among the last bytes), the flags and parts are those of the long way.
TEST(TextComplements, MarksFoundWhereverTheyStandInTheBytes) {
  const struct {
    const char* name;
    std::string_view piece;
  } pieces[] = {
      {"bracket as an escape", "\\'5bTB01 x\\'5by\\'5dz\\'5d"},
      {"bracket as an escape in capitals", "\\'5BTB01 x[y]z]"},
      {"line end between the digits of an escape", "\\'5\r\nbTB01[x]y]"},
      {"line end before the digits of an escape", "\\'\n5bTB01[x]y]"},
      {"character by its code", "\\u91?TB01[x]y]"},
      {"character by a negative code", "\\u-65445?TB01[x]y]"},
      {"bookmark", "{\\*\\bkmkstart TB01}x{\\*\\bkmkend TB01}"},
      {"bookmark without a star", "{\\bkmkstart TA02}x{\\bkmkend TA02}"},
      {"bracket as text", "[TB03[x]y]"},
      {"umlauts, bold and a skip count only", "\\'fc\\'e4\\b x\\b0\\uc1 \\'84\\'b2\\u"},
      {"escape of another byte that begins with a digit", "\\'5a\\'3b\\'80x"},
      {"bold at the very end", "\\b"},
      {"escape cut short at the end", "\\'5"},
      {"code cut short at the end", "\\u9"},
  };
  const std::string head = "{\\rtf1\\ansi ";
  for (const auto& piece : pieces) {
    for (std::size_t before = 0; before <= 70; ++before) {
      for (const std::size_t after : {0, 1, 2, 3, 17, 33}) {
        for (const bool oem : {false, true}) {
          std::string bytes =
              head + std::string(before, 'x') + std::string(piece.piece) + std::string(after, 'y');
          if (after > 0) bytes += '}';
          SCOPED_TRACE(std::string(piece.name) + ", " + std::to_string(before) + " before, " +
                       std::to_string(after) + " after" + (oem ? ", OEM" : ""));
          const FlagCase c{piece.name, bytes, oem};
          const ListOutcome full = RunFlagCase(c, false, false, Way::kLongWay);
          EXPECT_TRUE(RunFlagCase(c, false, false, Way::kFlagsFirst) == full);
          EXPECT_TRUE(RunFlagCase(c, false, false, Way::kPartsFirst) == full);
        }
      }
    }
  }
}

// A text read in place (PendingText) is the one part the parts would hold, and the parts made
// after it are those of a list never read that way; where the parts are needed it answers false.
TEST(TextComplements, PendingTextIsTheUnmadePart) {
  struct Case {
    const char* name;
    FlagCase value;
    bool pending;
  };
  const Case cases[] = {
      {"plain text", {"plain", "Beton C25/30 herstellen"}, true},
      {"plain text held wide", {"wide", "Beton C25/30 \xe4", false, true}, true},
      {"plain text held as OEM bytes", {"oem", "Beton \x84 Stahl", true}, true},
      {"lines", {"lines", "Zeile 1\r\nZeile 2\r\n"}, true},
      {"bracket without mark, parsed at once", {"bracket", "Ma\xdf [cm] 20"}, false},
      {"complement", {"complement", "Dicke [TA01 cm[20]] Ende"}, false},
      {"RTF", {"rtf", "{\\rtf1\\ansi Vor\\par nach}"}, false},
      {"RTF with complement", {"rtf marks", "{\\rtf1\\ansi [TB01 Typ[x]y]}"}, false},
  };
  const bool saved = GAEB_CheckShortcuts();
  for (const Case& c : cases) {
    for (const bool shortcuts : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (shortcuts ? "" : ", long way"));
      GAEB_SetCheckShortcuts(shortcuts);
      GAEB_GAEB root;
      Holder read(&root, kDescription), parts(&root, kDescription);
      SetCaseValue(read, c.value);
      SetCaseValue(parts, c.value);
      GAEB_TextComplements inPlace, made;
      inPlace.SetOwner(&read.text);
      made.SetOwner(&parts.text);
      std::u16string_view text;
      const bool pending = inPlace.PendingText(text);
      EXPECT_EQ(pending, c.pending && shortcuts);  // the long way makes the part at once
      if (pending) {
        ASSERT_EQ(made.GetCount(), 1);
        EXPECT_EQ(Utf8(std::u16string(text)), Utf8(made.GetText(0)));
        EXPECT_EQ(text.data()[text.size()], u'\0');  // read as a NUL-ended text
      }
      EXPECT_EQ(Describe(inPlace), Describe(made));
      EXPECT_EQ(inPlace.IsPlainParse(), made.IsPlainParse());
    }
  }
  GAEB_SetCheckShortcuts(saved);
}

// An empty text reads as empty in place, as its parts are none.
TEST(TextComplements, PendingTextOfAnEmptyText) {
  GAEB_GAEB root;
  Holder holder(&root, kDescription);
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);
  std::u16string_view text = u"x";
  EXPECT_TRUE(list.PendingText(text));
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(list.GetCount(), 0);
}

namespace {

// What the GAEB 90 bid takes from a long text's list, and what the list did meanwhile: the
// bidder flag, then (where it is set) each complement as "<letter><label>=<body>;" in order,
// the reports, the bidder marks handed on and the decodes tried.
struct BidReading {
  bool bidder = false;
  std::string complements;
  std::vector<int> messages;
  std::size_t marked = 0;
  int decodes = 0;

  bool operator==(const BidReading&) const = default;
};

// The bid's reading of a list asked first for the whole parse (`oneParse`) or for the flags
// alone and then for the parts.
BidReading ReadForBid(const FlagCase& c, bool lowerTaTb, bool oneParse) {
  HookRecorder hooks;
  GAEB_GAEB root;
  root.GetOptions().lowerTaTb = lowerTaTb;
  Holder holder(&root, kDescription);
  SetCaseValue(holder, c);
  GAEB_TextComplements list;
  list.SetOwner(&holder.text);
  if (oneParse) list.EnsureParsed();
  BidReading out;
  out.bidder = list.HasBidderComplements();
  if (out.bidder)
    for (int i = 0; i < list.GetCount(); ++i) {
      if (!list.IsComplement(i)) continue;
      out.complements += Utf8(std::u16string(1, list.GetKindLetter(i))) + Utf8(list.GetMarkLabel(i)) + "=" +
                         Utf8(list.GetText(i)) + ";";
    }
  out.messages = MessageIndexes(root, holder.text);
  out.marked = hooks.marked.size();
  out.decodes = HookRecorder::decodeCalls;
  return out;
}

}  // namespace

// Read for a bid in one parse, a long text gives the complements, reports, marks and decodes it
// gave read as its flags and then its parts, held as ANSI or OEM bytes or wide.
TEST(TextComplements, BidReadingInOneParseAnswersAsFlagsThenParts) {
  constexpr int kBroken = GAEB_MSG_TEXT_COMPLEMENT_INVALID, kNumber = GAEB_MSG_TEXT_COMPLEMENT_KNR_INVALID;
  const struct {
    const char* name;
    std::string_view bytes;
    bool lowerTaTb;
    bool bidder;  // a broken bidder mark sets it too
    const char* complements;  // as read; empty where the bidder flag is not set
    std::vector<int> messages;
  } cases[] = {
      {"empty", "", false, false, "", {}},
      {"plain text without complement", "Beton C25/30 herstellen", false, false, "", {}},
      {"RTF without complement", "{\\rtf1\\ansi Beton\\par C25/30 verg\\'fctet}", false, false, "", {}},
      {"RTF bracket without mark", "{\\rtf1\\ansi Ma\\'dfe [cm] und [TX01[a]b]}", false, false, "", {}},
      {"owner only", "{\\rtf1\\ansi Vor [TA01 Menge[12,5]m3] nach\\par}", false, false, "", {}},
      {"bidder only", "{\\rtf1\\ansi Zeile\\par {\\b fett} [TB01 Typ[x]y] Ende}", false, true, "B01=x;", {}},
      {"both as bookmarks",
       "{\\rtf1\\ansi {Dicke }{\\bkmkstart TA07}{ in cm }{\\bkmkstart Feld1}{24}{\\bkmkend Feld1}"
       "{}{\\bkmkend TA07}{ und }{\\bkmkstart TB123}{}{\\bkmkstart Feld2}{x}{\\bkmkend Feld2}"
       "{ (Bieter)}{\\bkmkend TB123}}",
       false, true, "A07=24;B123=x;", {}},
      {"several", "{\\rtf1\\ansi [TB01[a]b] mitte [TB02 K[c]d] [TA03[e]f] [TBKN123;[g]h] Ende}", false, true,
       "B01=a;B02=c;A03=e;B123=g;", {}},
      {"one-digit mark", "{\\rtf1\\ansi [TA1 Cap[b]t] [TB02[x]y]}", false, true, "A01=b;B02=x;", {kNumber}},
      {"mark cut short", "{\\rtf1\\ansi [TB01[x]y] und [TA02[}", false, true, "B01=x;", {kBroken}},
      {"KN without semicolon", "{\\rtf1\\ansi [TBKN12 x[y]z]}", false, true, "B12=y;", {kNumber}},
      {"broken bidder mark only", "{\\rtf1\\ansi Text [TB07[offen}", false, true, "", {kBroken}},
      {"lower-case marks not allowed", "{\\rtf1\\ansi [Tb01 x[y]z] [TB02[a]b]}", false, true, "B02=a;", {}},
      {"lower-case marks allowed", "{\\rtf1\\ansi [Tb01 x[y]z] [TB02[a]b]}", true, true, "b01=y;B02=a;", {}},
      {"marks as escapes", "{\\rtf1\\ansi \\'5bTB01 x\\'5by\\'5dz\\'5d}", false, true, "B01=y;", {}},
      {"character by its code", "{\\rtf1 \\u91?TB01[x]y]}", false, true, "B01=x;", {}},
      {"plain text with both", "Dicke [TA01 cm[20]] Fabrikat [TB02[ ]]", false, true, "A01=20;B02= ;", {}},
  };
  for (const auto& c : cases) {
    for (const bool oem : {false, true}) {
      for (const bool wide : {false, true}) {
        if (oem && wide) continue;
        SCOPED_TRACE(std::string(c.name) + (oem ? ", OEM bytes" : "") + (wide ? ", wide" : ""));
        const FlagCase value{c.name, c.bytes, oem, wide};
        const BidReading twoSteps = ReadForBid(value, c.lowerTaTb, false);
        const BidReading oneParse = ReadForBid(value, c.lowerTaTb, true);
        EXPECT_EQ(oneParse.bidder, twoSteps.bidder);
        EXPECT_EQ(oneParse.complements, twoSteps.complements);
        EXPECT_EQ(oneParse.messages, twoSteps.messages);
        EXPECT_EQ(oneParse.marked, twoSteps.marked);
        EXPECT_EQ(oneParse.decodes, twoSteps.decodes);
        EXPECT_EQ(oneParse.complements, c.complements);
        EXPECT_EQ(oneParse.bidder, c.bidder);
        EXPECT_EQ(oneParse.messages, c.messages);
      }
    }
  }
}
