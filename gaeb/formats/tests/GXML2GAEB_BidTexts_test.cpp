// A bid written as GAEB 90 (phase 84) leaves the short and long texts of items, surcharge items
// and sub-descriptions unconverted where their conversion could report nothing and nothing reads
// them: the file and every message that reaches the XML root are those of the whole conversion,
// checked and written.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/GAEB_UpperLayers.h"
#include "gaeb/model/tests/FixedClock.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

std::string TextOf(const char16_t* text) { return text ? platform::ToUtf8(text) : std::string(); }

GXML_Object* ParentOf(GXML_Object* node) { return GXML_AsXml(node->GetParentPointer()); }

GXML_Object* ShortTextSpan(GXML_GAEB& xml, const char16_t* id) {
  return GXML_Find(xml.FindById(id), "Description/CompleteText/OutlineText/OutlTxt/TextOutlTxt/span");
}

void Unchanged(GXML_GAEB&) {}
void ControlCharacter(GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->SetText(u"Aus\x01hub"); }
void NarrowControlCharacter(GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->SetText(GAEB_String("Aus\x02hub")); }
// Texts of several blocks of the walk's check, a refused character in the first one or in the
// last one, which ends at the text's end and overlaps the one before.
constexpr char16_t kLongWide[] = u"Aushub f\u00FCr Leitungsgr\u00E4ben, Tiefe bis 1,25 m";
constexpr char kLongNarrow[] = "Aushub fuer Leitungsgraeben, Tiefe bis 1,25 m";
void LateControlCharacter(GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->SetText((std::u16string(kLongWide) + u"\x01").c_str()); }
void EarlyControlCharacter(GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->SetText((u"A\x01" + std::u16string(kLongWide)).c_str()); }
void LateNarrowControlCharacter(GXML_GAEB& xml) {
  ShortTextSpan(xml, u"I1")->SetText(GAEB_String((std::string(kLongNarrow) + "\x1F").c_str()));
}
void EarlyNarrowControlCharacter(GXML_GAEB& xml) {
  ShortTextSpan(xml, u"I1")->SetText(GAEB_String(("\x02" + std::string(kLongNarrow)).c_str()));
}
// Bytes from 0x80 on pass; the control character after them does not.
void NarrowUmlautsAndControlCharacter(GXML_GAEB& xml) {
  ShortTextSpan(xml, u"I1")->SetText(GAEB_String("Aushub f\xFC" "r Leitungsgr\xE4" "ben, Tiefe \xFC" "ber 1 m\x07 tief"));
}
// Long texts of several blocks that pass whole, in either form: the first one with a byte from
// 0x80 on.
void LongPlainTexts(GXML_GAEB& xml) {
  ShortTextSpan(xml, u"I1")->SetText(GAEB_String("Aushub f\xFC" "r Leitungsgr\xE4" "ben, Tiefe \xFC" "ber 1 m tief"));
  ShortTextSpan(xml, u"I2")->SetText((std::u16string(kLongWide) + u" und mehr").c_str());
}
void NonCharacter(GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->SetText(u"Aus\xFFFFhub"); }
void LoneSurrogate(GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->SetText(u"Aus\xD800hub"); }
void SurrogatePair(GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->SetText(u"Aus\xD83D\xDE00hub"); }
void Attribute(GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->SetAttribute(u"style", u"font-weight:bold"); }
void PrefixedElement(GXML_GAEB& xml) {
  ParentOf(ShortTextSpan(xml, u"I1"))->CreateChildByName(u"orvo:Note", u"frei");
}
// An element of another namespace under a plain name: only its namespace tells it apart.
void ForeignElement(GXML_GAEB& xml) {
  ParentOf(ShortTextSpan(xml, u"I1"))->CreateChildByName(u"Note", u"frei")->SetNamespace(2, GAEB_String(u""));
}
void OddName(GXML_GAEB& xml) { ParentOf(ShortTextSpan(xml, u"I1"))->CreateChildByName(u"x-y", u"z"); }
void DeepNesting(GXML_GAEB& xml) {
  GXML_Object* node = ShortTextSpan(xml, u"I1");
  for (int i = 0; i < 20; ++i) node = node->CreateChildByName(u"span", u"tief");
}
// The short text's span stands at depth 3 below OutlineText, the long text's at depth 3 below
// DetailTxt: a line 13 levels below it is at the walk's limit, one 14 levels below past it.
void NestSpans(GXML_Object* node, int levels) {
  for (int i = 0; i < levels; ++i) node = node->CreateChildByName(u"span", u"tief");
}
void NestingAtTheLimit(GXML_GAEB& xml) { NestSpans(ShortTextSpan(xml, u"I1"), 13); }
void NestingPastTheLimit(GXML_GAEB& xml) { NestSpans(ShortTextSpan(xml, u"I1"), 14); }
// A line break as the innermost node: no text of its own.
void BreakPastTheLimit(GXML_GAEB& xml) {
  GXML_Object* node = ShortTextSpan(xml, u"I1");
  NestSpans(node, 13);
  while (GXML_Object* inner = GXML_Find(node, "span")) node = inner;
  node->CreateChildByName(u"br", nullptr);
}
// A prefix in a long text: its conversion may leave declarations on the root.
void PrefixedElementInALongText(GXML_GAEB& xml) {
  GXML_Find(xml.FindById(u"I1"), "Description/CompleteText/DetailTxt/Text/p")->CreateChildByName(u"orvo:Note", u"frei");
}
void SecondAward(GXML_GAEB& xml) { xml.CreateChildByName(u"Award", nullptr)->CreateChildByName(u"DP", u"83"); }

// Changes of I1's long text, which is left out as it stands.
GXML_Object* LongText(GXML_GAEB& xml, const char16_t* id = u"I1") {
  return GXML_Find(xml.FindById(id), "Description/CompleteText/DetailTxt");
}
GXML_Object* LongTextSpan(GXML_GAEB& xml) { return GXML_Find(LongText(xml), "Text/p/span"); }
// Without `kind` the complement has no attributes: the owner's, without number.
void AddComplement(GXML_Object* detail, const char16_t* name, const char16_t* kind) {
  GXML_Object* complement = detail->CreateChildByName(name, nullptr);
  if (kind) {
    complement->SetAttribute(u"Kind", kind);
    complement->SetAttribute(u"MarkLbl", u"5");
  }
  complement->CreateMemberByName(u"ComplBody")->SetText(u"Tiefe");
}
void BidderComplement(GXML_GAEB& xml) { AddComplement(LongText(xml), u"TextComplement", u"Bidder"); }
// Beside the long and the short text, which are left out as they stand: the bidder's flag all
// the same.
void BidderComplementBesideTheTexts(GXML_GAEB& xml) {
  AddComplement(ParentOf(LongText(xml)), u"TextComplement", u"Bidder");
}
// In the short text: the short text is read.
void BidderComplementInTheShortText(GXML_GAEB& xml) {
  AddComplement(ParentOf(ParentOf(ShortTextSpan(xml, u"I1"))), u"TextComplement", u"Bidder");
}
void OwnerComplement(GXML_GAEB& xml) { AddComplement(LongText(xml), u"TextComplement", u"Owner"); }
void BareComplement(GXML_GAEB& xml) { AddComplement(LongText(xml), u"TextComplement", nullptr); }
// The kit tells a complement by its name in any case.
void LowerCaseComplement(GXML_GAEB& xml) { AddComplement(LongText(xml), u"textcomplement", nullptr); }
// A bidder's mark in the plain text, which the check finds without its flag.
void MarkInText(GXML_GAEB& xml) { LongTextSpan(xml)->SetText(u"Boden [TB01 Tiefe] ausheben,"); }
void NarrowMarkInText(GXML_GAEB& xml) { LongTextSpan(xml)->SetText(GAEB_String("Boden [TB01 Tiefe] ausheben,")); }
void BrokenMark(GXML_GAEB& xml) { LongTextSpan(xml)->SetText(u"Boden [TB ausheben,"); }
// A complement record of the STLB-Bau reference, which the check's decode places in the text.
void StlbBauRecord(GXML_GAEB& xml) {
  GXML_Object* record = GXML_Find(xml.FindById(u"I1"), "Description")
                            ->CreateMemberByName(u"STLBBau")
                            ->CreateMemberByName(u"STLBBauID");
  record->CreateMemberByName(u"ArtChrIdent")->SetText(u"-1");
  record->CreateMemberByName(u"ArtChIdx")->SetText(u"10001");
  record->CreateMemberByName(u"ChVIdent")->SetText(u"0");
}
// The bidder's flag from the document: the writer then looks for complements.
void BidderFlag(GXML_GAEB& xml) { ParentOf(LongText(xml))->CreateMemberByName(u"ComplTSB")->SetText(u"Yes"); }
// A "[" in the last block of a long text: no mark, but the text is read for one.
void LateBracket(GXML_GAEB& xml) { LongTextSpan(xml)->SetText((std::u16string(kLongWide) + u" [").c_str()); }
void LateNarrowBracket(GXML_GAEB& xml) { LongTextSpan(xml)->SetText(GAEB_String((std::string(kLongNarrow) + " [").c_str())); }
void LongControlCharacter(GXML_GAEB& xml) { LongTextSpan(xml)->SetText(u"Boden\x01 ausheben,"); }
void LongAttribute(GXML_GAEB& xml) { LongTextSpan(xml)->SetAttribute(u"style", u"font-weight:bold"); }
void LongDeepNesting(GXML_GAEB& xml) {
  GXML_Object* node = LongTextSpan(xml);
  for (int i = 0; i < 20; ++i) node = node->CreateChildByName(u"span", u"tief");
}
void LongNestingAtTheLimit(GXML_GAEB& xml) { NestSpans(LongTextSpan(xml), 13); }
void LongNestingPastTheLimit(GXML_GAEB& xml) { NestSpans(LongTextSpan(xml), 14); }
void EmptyLongText(GXML_GAEB& xml) {
  GXML_Object* detail = LongText(xml);
  while (GXML_Object* child = GXML_Find(detail, "Text")) detail->RemoveChild(child);
}
// The sub-description without its complement.
void PlainSubDescription(GXML_GAEB& xml) {
  GXML_Object* detail = GXML_Find(xml.FindById(u"I7"), "SubDescr/Description/CompleteText/DetailTxt");
  detail->RemoveChild(GXML_Find(detail, "TextComplement"));
}
// The execution description without its complement but with the bidder's flag: its texts are
// written whole.
void PlainExecutionDescription(GXML_GAEB& xml) {
  GXML_Object* detail = LongText(xml, u"P1");
  detail->RemoveChild(GXML_Find(detail, "TextComplement"));
  ParentOf(detail)->CreateMemberByName(u"ComplTSB")->SetText(u"Yes");
}

struct BidCase {
  const char* name;
  const char* phase;
  const char16_t* options;
  bool rootAttributes;  // as read; a document imported from GAEB 90 or 2000 has none
  void (*change)(GXML_GAEB&);
  int unread;      // short texts left unconverted
  int unreadLong;  // long texts left unconverted
};

// Item, surcharge item and sub-description short texts in the fixture: I1, I2, I4 (empty), I5
// (outside the complete text), I7 and its sub-description, M1. I3's has a mark the check looks
// at, the note's and the execution description's are written or checked; I6 has none.
constexpr int kAll = 7;
// Their long texts: I1, I4, I6 and I7's (I5 has none), M1. I2's and the sub-description's hold
// complements, I3's marks; both texts of a description are converted when one of them is read.
constexpr int kAllLong = 5;

const BidCase kBidCases[] = {
    {"bid", "84", u"enableGaeb90", false, Unchanged, kAll, kAllLong},
    {"tender", "83", u"enableGaeb90", false, Unchanged, 0, 0},
    {"award", "86", u"enableGaeb90", false, Unchanged, 0, 0},
    {"offer by the owner", "85", u"enableGaeb90", false, Unchanged, 0, 0},
    {"bid as GAEB 2000", "84", u"enableGaeb2000", false, Unchanged, 0, 0},
    {"bid of a root with attributes", "84", u"enableGaeb90", true, Unchanged, 0, 0},
    {"bid of a document with two awards", "84", u"enableGaeb90", false, SecondAward, 0, 0},
    {"control character", "84", u"enableGaeb90", false, ControlCharacter, kAll - 1, kAllLong - 1},
    {"narrow control character", "84", u"enableGaeb90", false, NarrowControlCharacter, kAll - 1, kAllLong - 1},
    {"control character at the end of a long text", "84", u"enableGaeb90", false, LateControlCharacter, kAll - 1, kAllLong - 1},
    {"control character at the start of a long text", "84", u"enableGaeb90", false, EarlyControlCharacter, kAll - 1, kAllLong - 1},
    {"narrow control character at the end of a long text", "84", u"enableGaeb90", false, LateNarrowControlCharacter, kAll - 1, kAllLong - 1},
    {"narrow control character at the start of a long text", "84", u"enableGaeb90", false, EarlyNarrowControlCharacter, kAll - 1, kAllLong - 1},
    {"narrow umlauts and a control character", "84", u"enableGaeb90", false, NarrowUmlautsAndControlCharacter, kAll - 1, kAllLong - 1},
    {"long plain texts", "84", u"enableGaeb90", false, LongPlainTexts, kAll, kAllLong},
    {"non-character", "84", u"enableGaeb90", false, NonCharacter, kAll - 1, kAllLong - 1},
    {"lone surrogate", "84", u"enableGaeb90", false, LoneSurrogate, kAll - 1, kAllLong - 1},
    {"surrogate pair", "84", u"enableGaeb90", false, SurrogatePair, kAll - 1, kAllLong - 1},
    {"attribute", "84", u"enableGaeb90", false, Attribute, kAll - 1, kAllLong - 1},
    {"prefixed element", "84", u"enableGaeb90", false, PrefixedElement, kAll - 1, kAllLong - 1},
    {"element of another namespace", "84", u"enableGaeb90", false, ForeignElement, kAll - 1, kAllLong - 1},
    {"name with a hyphen", "84", u"enableGaeb90", false, OddName, kAll - 1, kAllLong - 1},
    {"deep nesting", "84", u"enableGaeb90", false, DeepNesting, kAll - 1, kAllLong - 1},
    {"nesting at the limit", "84", u"enableGaeb90", false, NestingAtTheLimit, kAll, kAllLong},
    {"nesting past the limit", "84", u"enableGaeb90", false, NestingPastTheLimit, kAll - 1, kAllLong - 1},
    {"line break past the limit", "84", u"enableGaeb90", false, BreakPastTheLimit, kAll - 1, kAllLong - 1},
    {"prefixed element in a long text", "84", u"enableGaeb90", false, PrefixedElementInALongText, kAll, kAllLong - 1},
    {"bidder's complement", "84", u"enableGaeb90", false, BidderComplement, kAll, kAllLong - 1},
    {"bidder's complement beside the texts", "84", u"enableGaeb90", false, BidderComplementBesideTheTexts, kAll, kAllLong},
    {"bidder's complement in the short text", "84", u"enableGaeb90", false, BidderComplementInTheShortText, kAll - 1, kAllLong - 1},
    {"owner's complement", "84", u"enableGaeb90", false, OwnerComplement, kAll, kAllLong - 1},
    {"complement without attributes", "84", u"enableGaeb90", false, BareComplement, kAll, kAllLong - 1},
    {"complement named in lower case", "84", u"enableGaeb90", false, LowerCaseComplement, kAll, kAllLong - 1},
    {"mark in the text", "84", u"enableGaeb90", false, MarkInText, kAll, kAllLong - 1},
    {"mark in a narrow text", "84", u"enableGaeb90", false, NarrowMarkInText, kAll, kAllLong - 1},
    {"broken mark", "84", u"enableGaeb90", false, BrokenMark, kAll, kAllLong - 1},
    {"STLB-Bau record", "84", u"enableGaeb90 decodeStlbBau", false, StlbBauRecord, kAll, kAllLong - 1},
    {"STLB-Bau record not decoded", "84", u"enableGaeb90", false, StlbBauRecord, kAll, kAllLong - 1},
    {"bidder's flag", "84", u"enableGaeb90", false, BidderFlag, kAll, kAllLong},
    {"bracket at the end of a long text", "84", u"enableGaeb90", false, LateBracket, kAll, kAllLong - 1},
    {"bracket at the end of a long narrow text", "84", u"enableGaeb90", false, LateNarrowBracket, kAll, kAllLong - 1},
    {"control character in a long text", "84", u"enableGaeb90", false, LongControlCharacter, kAll, kAllLong - 1},
    {"attribute in a long text", "84", u"enableGaeb90", false, LongAttribute, kAll, kAllLong - 1},
    {"deep nesting in a long text", "84", u"enableGaeb90", false, LongDeepNesting, kAll, kAllLong - 1},
    {"nesting at the limit in a long text", "84", u"enableGaeb90", false, LongNestingAtTheLimit, kAll, kAllLong},
    {"nesting past the limit in a long text", "84", u"enableGaeb90", false, LongNestingPastTheLimit, kAll, kAllLong - 1},
    {"empty long text", "84", u"enableGaeb90", false, EmptyLongText, kAll, kAllLong},
    {"sub-description without complement", "84", u"enableGaeb90", false, PlainSubDescription, kAll, kAllLong + 1},
    {"execution description with the bidder's flag", "84", u"enableGaeb90", false, PlainExecutionDescription, kAll, kAllLong},
};

std::string MessageLines(const GAEB_Error* first) {
  std::string out;
  for (const GAEB_Error* e = first; e; e = e->next) {
    out += std::to_string(e->severity) + " " + std::to_string(e->code) + " " +
           std::to_string(e->index) + " " + std::to_string(e->line) + ":" + std::to_string(e->column) +
           " " + TextOf(GAEB_String(e->path.Get()).GetWide());
    for (const GAEB_String& arg : e->args) out += " | " + TextOf(GAEB_String(arg).GetWide());
    out += "\n";
  }
  return out;
}

// The list of the root and the messages attached to it.
std::string RootMessages(GXML_GAEB& xml) {
  return MessageLines(xml.GetMessages()) + "--\n" +
         MessageLines(xml.GetExtension() ? xml.GetExtension()->FirstMessage() : nullptr);
}

// GXML_WriteGaebFormatFile with every text converted.
void WriteWholeConversion(GXML_GAEB& root, const std::string& path) {
  auto model = std::make_unique<GAEB_GAEB>();
  model->GetOptions() = root.GetOptions();
  model->GetOptions().gaebXml = false;
  model->GetReaderHook().switches.version1999 = root.GetReaderHook().switches.version1999;
  GXML2GAEB_Convert(*model, root);
  model->Check(2);
  model->WriteFile(Wide(path).c_str());
  for (GAEB_Error* record = model->GetMessages(); record; record = record->next)
    root.AttachMessage(new GAEB_Error(*record, &root, &root));
}

// Descriptions without a short (long) text.
int WithoutText(GAEB_ObjectBase* node, bool longText) {
  int n = 0;
  if (node->GetTypeId() == GAEB_Beschreibung::kTypeId) {
    auto* description = static_cast<GAEB_Beschreibung*>(node);
    if (!(longText ? description->m_Langtext.Peek() : description->m_Kurztext.Peek())) ++n;
  }
  if (const GAEB_ChildArray* children = node->GetChildArray())
    for (int i = 0; i < children->Count(); ++i)
      if (GAEB_ObjectBase* child = children->GetAt(i); child && child->IsCompound())
        n += WithoutText(child, longText);
  return n;
}

// Each description's bidder's flag (LangtextTB), in document order.
void BidderFlags(GAEB_ObjectBase* node, std::string& out) {
  if (node->GetTypeId() == GAEB_Beschreibung::kTypeId) {
    auto* flag = static_cast<GAEB_Beschreibung*>(node)->m_LangtextTB.Peek();
    out += flag && flag->HasValue() ? TextOf(flag->GetText()) : std::string("-");
  }
  if (const GAEB_ChildArray* children = node->GetChildArray())
    for (int i = 0; i < children->Count(); ++i)
      if (GAEB_ObjectBase* child = children->GetAt(i); child && child->IsCompound()) BidderFlags(child, out);
}

using PrepareBid = std::unique_ptr<GXML_GAEB> (*)(const BidCase&, bool);

// The case converted for the GAEB 90 writer and then as a whole, each model handed to `each`.
void ConvertForBoth(const BidCase& c, PrepareBid prepare, const std::function<void(bool, GAEB_GAEB&)>& each) {
  for (const bool forBid90 : {true, false}) {
    auto source = prepare(c, false);
    GAEB_GAEB model;
    model.GetOptions() = source->GetOptions();
    model.GetOptions().gaebXml = false;
    GXML2GAEB_Convert(model, *source, forBid90 && model.GetOptions().gaeb90);
    each(forBid90, model);
  }
}

// The flags of a conversion for the GAEB 90 writer and of the whole conversion.
std::pair<std::string, std::string> BidderFlagsOfBoth(const BidCase& c, PrepareBid prepare) {
  std::string flags[2];
  ConvertForBoth(c, prepare, [&](bool forBid90, GAEB_GAEB& model) { BidderFlags(&model, flags[forBid90 ? 0 : 1]); });
  return {flags[0], flags[1]};
}

// The short (long) texts a conversion for the GAEB 90 writer leaves out.
int Unread(const BidCase& c, PrepareBid prepare, bool longText) {
  int n = 0;
  ConvertForBoth(c, prepare,
                 [&](bool forBid90, GAEB_GAEB& model) { n += (forBid90 ? 1 : -1) * WithoutText(&model, longText); });
  return n;
}

class BidTexts : public testing::Test {
 protected:
  void SetUp() override {
    GXML_SetConverterKitSearchPath(GTC_KIT_DIR);
    m_folder = G2K_TempFolder();
    // One time for both writes of a comparison, which a turning minute would set apart.
    GAEB_SetClock(GAEB_FixedClock(2026, 3, 5, 9, 7));
  }
  void TearDown() override {
    GAEB_SetClock(nullptr);
    GXML_UseConverterKitEvents(true);
    GXML_SetConverterKitSearchPath("");
  }

  static std::unique_ptr<GXML_GAEB> Prepare(const BidCase& c, bool releaseTexts) {
    auto xml = std::make_unique<GXML_GAEB>();
    EXPECT_TRUE(xml->ReadFile(Wide(kData + "/bid-texts.x83").c_str())) << GXML_MessageList(*xml);
    if (!c.rootAttributes)
      while (xml->GetAttributeCount() > 0) xml->RemoveAttribute(0);
    c.change(*xml);
    GXML_PriceItems(*xml, c.phase);
    EXPECT_TRUE(xml->SetOptions(c.options));
    xml->releaseTextsWhenConverted = releaseTexts;
    return xml;
  }

  // The messages of a bid written as a window export writes it (its findings read) and as a batch
  // export does (unread), each from a document of its own; the two files must be the same.
  struct Findings {
    std::string read;
    std::string unread;
  };
  Findings WriteReadAndUnread(const std::function<std::unique_ptr<GXML_GAEB>()>& prepare) {
    auto read = prepare();
    const std::string readPath = m_folder + "/read.out";
    EXPECT_TRUE(read->WriteFile(Wide(readPath).c_str())) << GXML_MessageList(*read);
    auto unread = prepare();
    unread->outputFindingsUnread = true;
    const std::string unreadPath = m_folder + "/unread.out";
    EXPECT_TRUE(unread->WriteFile(Wide(unreadPath).c_str())) << GXML_MessageList(*unread);
    EXPECT_EQ(G2K_ReadBytes(unreadPath), G2K_ReadBytes(readPath));
    return {RootMessages(*read), RootMessages(*unread)};
  }
  // The output check's finding on the unit, which nothing else reports: it shows whether the
  // check ran.
  static constexpr const char* kUnitFinding = "Position(010010) | ME | 4";
  std::string m_folder;
};

TEST_F(BidTexts, TheFileAndTheMessagesAreThoseOfTheWholeConversion) {
  const std::string noKit = GXML_TempFolder();
  // Without the kit the texts are rebuilt as plain texts, all of them.
  for (const int kit : {0, 1, 2}) {
    GXML_SetConverterKitSearchPath(kit == 2 ? noKit : GTC_KIT_DIR);
    GXML_UseConverterKitEvents(kit == 0);
    for (const bool releaseTexts : {false, true}) {
      for (const BidCase& c : kBidCases) {
        SCOPED_TRACE(std::string(c.name) + (kit == 1 ? ", kit without events" : kit == 2 ? ", no kit" : "") +
                     (releaseTexts ? ", texts released" : ""));
        auto whole = Prepare(c, releaseTexts);
        const std::string wholePath = m_folder + "/whole.out";
        WriteWholeConversion(*whole, wholePath);

        auto xml = Prepare(c, releaseTexts);
        const std::string path = m_folder + "/bid.out";
        xml->WriteFile(Wide(path).c_str());
        const std::string bytes = G2K_ReadBytes(path);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, G2K_ReadBytes(wholePath));
        EXPECT_EQ(RootMessages(*xml), RootMessages(*whole));

        // The texts left out are those the table names.
        EXPECT_EQ(Unread(c, &Prepare, false), kit == 2 ? 0 : c.unread);
        EXPECT_EQ(Unread(c, &Prepare, true), kit == 2 ? 0 : c.unreadLong);
        const auto [bidFlags, wholeFlags] = BidderFlagsOfBoth(c, &Prepare);
        EXPECT_EQ(bidFlags, wholeFlags);
      }
    }
  }
}

// The fixture reaches what the comparison is about: complements written, the check's warnings
// and a reported character among the messages.
TEST_F(BidTexts, TheFixtureReachesComplementsWarningsAndReports) {
  auto xml = Prepare(kBidCases[0], true);
  const std::string path = m_folder + "/bid.d84";
  ASSERT_TRUE(xml->WriteFile(Wide(path).c_str())) << GXML_MessageList(*xml);
  const std::string bytes = G2K_ReadBytes(path);
  EXPECT_NE(bytes.find("'wei"), std::string::npos) << "the bidder's complement of I2";
  EXPECT_NE(bytes.find("'Ma"), std::string::npos) << "the sub-description's complement";
  EXPECT_NE(bytes.find("'Angabe'"), std::string::npos) << "the execution description's complement";
  const std::string messages = RootMessages(*xml);
  // The complements of I3's long text: a bidder's without its mark, a broken number.
  EXPECT_NE(messages.find("Position(010030).Beschreibung.Langtext"), std::string::npos) << messages;
  EXPECT_NE(messages.find("Position(010030).Beschreibung |"), std::string::npos) << messages;

  auto broken = Prepare(kBidCases[7], true);
  ASSERT_TRUE(broken->WriteFile(Wide(path).c_str()));
  const std::string reported = RootMessages(*broken);
  EXPECT_NE(reported.find("0x01"), std::string::npos) << "the character left out\n" << reported;
}

// Every long text gone: no description holds anything the output check could change.
void RemoveLongTexts(GXML_Object* node) {
  const GAEB_ChildArray* array = node->GetChildArray();
  if (!array) return;
  for (int i = array->Count() - 1; i >= 0; --i) {
    GXML_Object* child = GXML_AsXml(array->GetAt(i));
    if (!child) continue;
    if (std::u16string_view(GAEB_NameOf(child)) == u"DetailTxt")
      node->RemoveChild(child);
    else
      RemoveLongTexts(child);
  }
}
void NoLongTexts(GXML_GAEB& xml) { RemoveLongTexts(&xml); }
// A unit longer than its field: only the check reports it, the writer cuts it as always.
void LongUnit(GXML_GAEB& xml) { GXML_Find(xml.FindById(u"I1"), "QU")->SetText(u"Kubikmeter lose"); }
void NoLongTextsAndALongUnit(GXML_GAEB& xml) {
  NoLongTexts(xml);
  LongUnit(xml);
}

// A batch export reads none of the document's messages after the bid: its GAEB 90 bid leaves
// the output check out, unless the check could change what the writer reads (a bidder's mark
// without its flag, STLB-Bau records). The file is the same either way, and the check's
// findings show whether it ran.
TEST_F(BidTexts, AnExportWhoseFindingsNobodyReadsLeavesOutOnlyACheckThatChangesNothing) {
  std::vector<BidCase> cases(std::begin(kBidCases), std::end(kBidCases));
  cases.push_back({"no long texts", "84", u"enableGaeb90", false, NoLongTexts, 0, 0});
  cases.push_back({"no long texts, a long unit", "84", u"enableGaeb90", false, NoLongTextsAndALongUnit, 0, 0});
  cases.push_back({"no long texts, a long unit, as GAEB 2000", "84", u"enableGaeb2000", false, NoLongTextsAndALongUnit, 0, 0});
  for (const bool releaseTexts : {false, true}) {
    for (const BidCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (releaseTexts ? ", texts released" : ""));
      const Findings findings = WriteReadAndUnread([&] { return Prepare(c, releaseTexts); });
      const std::string& all = findings.read;
      const bool unitReported = all.find(kUnitFinding) != std::string::npos;
      // Only a GAEB 90 bid without anything the check could change goes without the check.
      const bool skipped = std::string(c.name).rfind("no long texts", 0) == 0 &&
                           std::u16string_view(c.options) == u"enableGaeb90";
      if (std::string(c.name).find("a long unit") != std::string::npos) {
        EXPECT_TRUE(unitReported) << all;
      }
      if (skipped) {
        EXPECT_EQ(findings.unread.find(kUnitFinding), std::string::npos) << findings.unread;
      } else {
        EXPECT_EQ(findings.unread, all);
      }
    }
  }
}

// Whether any description of the model, wherever it stands, is one the output check could
// change: the walk over every node the conversion's note spares.
bool AnyDescriptionTheCheckMayChange(GAEB_ObjectBase* node) {
  if (node->GetTypeId() == GAEB_Beschreibung::kTypeId) {
    auto& description = static_cast<GAEB_Beschreibung&>(*node);
    if (description.STLBBau) return true;
    if (description.m_Langtext.Peek()) {
      alphanum* mark = description.m_LangtextTB.Peek();
      const GAEB_String* value = mark ? mark->GetValue() : nullptr;
      if (!value || !value->Equals(u"J", true)) return true;
    }
  }
  if (const GAEB_ChildArray* children = node->GetChildArray())
    for (int i = 0; i < children->Count(); ++i)
      if (GAEB_ObjectBase* child = children->GetAt(i); child && AnyDescriptionTheCheckMayChange(child)) return true;
  return false;
}

// The descriptions of the fixture by owner: items, a note, an execution description, a surcharge
// item and a sub-description.
GXML_Object* DescriptionOf(GXML_GAEB& xml, const char* owner) {
  const std::string name(owner);
  if (name == "sub-description") return GXML_Find(xml.FindById(u"I7"), "SubDescr/Description");
  return GXML_Find(xml.FindById(platform::FromUtf8(name).c_str()), "Description");
}

// Every long text gone but that of `keep` (null: none).
void RemoveLongTextsBut(GXML_Object* node, const GXML_Object* keep) {
  const GAEB_ChildArray* array = node->GetChildArray();
  if (!array) return;
  for (int i = array->Count() - 1; i >= 0; --i) {
    GXML_Object* child = GXML_AsXml(array->GetAt(i));
    if (!child || child == keep) continue;
    if (std::u16string_view(GAEB_NameOf(child)) == u"DetailTxt")
      node->RemoveChild(child);
    else
      RemoveLongTextsBut(child, keep);
  }
}

// A mark of a bidder's complement in the plain text of the long text kept, which the check reads.
void MarkInTheFirstLine(GXML_Object* detail) {
  GXML_Object* line = GXML_Find(detail, "Text/p/span");
  (line ? line : GXML_Find(detail, "Text/p"))->SetText(u"Farbe [TB01 Farbton]");
}
void WithoutComplements(GXML_Object* detail) {
  while (GXML_Object* complement = GXML_Find(detail, "TextComplement")) detail->RemoveChild(complement);
}
void AddStlbBau(GXML_Object* description) {
  GXML_Object* record = description->CreateMemberByName(u"STLBBau")->CreateMemberByName(u"STLBBauID");
  record->CreateMemberByName(u"ArtChrIdent")->SetText(u"-1");
  record->CreateMemberByName(u"ArtChIdx")->SetText(u"10001");
  record->CreateMemberByName(u"ChVIdent")->SetText(u"0");
}

// One description of each owner in turn is given what the output check could change (STLB-Bau, a
// long text read without the bidder's flag), or a long text it could not; all other long texts
// are gone. The note the conversion makes of its descriptions answers as a walk over the whole
// model, in every conversion, and a batch export leaves the check out exactly where none is.
TEST_F(BidTexts, EveryDescriptionTheCheckMayChangeKeepsTheCheckOfABatchExport) {
  enum class Long { None, AsIs, Mark, MarkWithoutComplements, MarkAndFlag, BidderComplement };
  const struct {
    const char* name;
    const char* owner;
    Long longText;
    bool stlbBau;
    bool checked;  // in the GAEB 90 bid
  } kCases[] = {
      {"no long texts", "I1", Long::None, false, false},
      {"an item's long text, left out", "I1", Long::AsIs, false, false},
      {"an item's long text with a mark", "I1", Long::Mark, false, true},
      {"an item's long text with a mark and the bidder's flag", "I1", Long::MarkAndFlag, false, false},
      {"an item's long text with the bidder's complement", "I1", Long::BidderComplement, false, false},
      {"an item's STLB-Bau", "I1", Long::None, true, true},
      {"a note's long text", "R1", Long::AsIs, false, true},
      {"a note's STLB-Bau", "R1", Long::None, true, true},
      {"an execution description's long text with the bidder's complement", "P1", Long::AsIs, false, false},
      {"an execution description's long text with a mark, without complement", "P1", Long::MarkWithoutComplements, false, true},
      {"an execution description's STLB-Bau", "P1", Long::None, true, true},
      {"a surcharge item's long text, left out", "M1", Long::AsIs, false, false},
      {"a surcharge item's long text with a mark", "M1", Long::Mark, false, true},
      {"a surcharge item's STLB-Bau", "M1", Long::None, true, true},
      {"a sub-description's long text with the bidder's complement", "sub-description", Long::AsIs, false, false},
      {"a sub-description's long text with a mark, without complement", "sub-description",
       Long::MarkWithoutComplements, false, true},
      {"a sub-description's STLB-Bau", "sub-description", Long::None, true, true},
  };
  for (const auto& k : kCases) {
    for (const char16_t* options : {u"enableGaeb90", u"enableGaeb2000"}) {
      SCOPED_TRACE(std::string(k.name) + ", " + TextOf(options));
      const auto prepare = [&k, options](bool releaseTexts) {
        auto xml = std::make_unique<GXML_GAEB>();
        EXPECT_TRUE(xml->ReadFile(Wide(kData + "/bid-texts.x83").c_str())) << GXML_MessageList(*xml);
        while (xml->GetAttributeCount() > 0) xml->RemoveAttribute(0);
        GXML_Object* description = DescriptionOf(*xml, k.owner);
        EXPECT_NE(description, nullptr);
        GXML_Object* detail = k.longText == Long::None ? nullptr : GXML_Find(description, "CompleteText/DetailTxt");
        EXPECT_EQ(detail == nullptr, k.longText == Long::None);
        RemoveLongTextsBut(xml.get(), detail);
        if (k.longText == Long::MarkWithoutComplements) WithoutComplements(detail);
        if (k.longText == Long::Mark || k.longText == Long::MarkWithoutComplements || k.longText == Long::MarkAndFlag)
          MarkInTheFirstLine(detail);
        if (k.longText == Long::MarkAndFlag) ParentOf(detail)->CreateMemberByName(u"ComplTSB")->SetText(u"Yes");
        if (k.longText == Long::BidderComplement) AddComplement(detail, u"TextComplement", u"Bidder");
        if (k.stlbBau) AddStlbBau(description);
        LongUnit(*xml);
        GXML_PriceItems(*xml, "84");
        EXPECT_TRUE(xml->SetOptions(options));
        xml->releaseTextsWhenConverted = releaseTexts;
        return xml;
      };
      for (const bool forBid90 : {true, false}) {
        auto source = prepare(false);
        GAEB_GAEB model;
        model.GetOptions() = source->GetOptions();
        model.GetOptions().gaebXml = false;
        bool noted = !k.checked;  // the conversion answers
        GXML2GAEB_Convert(model, *source, forBid90 && model.GetOptions().gaeb90, noted);
        EXPECT_EQ(noted, AnyDescriptionTheCheckMayChange(&model)) << (forBid90 ? "for the bid" : "whole");
        if (forBid90 && model.GetOptions().gaeb90) {
          EXPECT_EQ(noted, k.checked);
        }
      }

      for (const bool releaseTexts : {false, true}) {
        const Findings findings = WriteReadAndUnread([&] { return prepare(releaseTexts); });
        EXPECT_NE(findings.read.find(kUnitFinding), std::string::npos) << findings.read;
        if (k.checked || std::u16string_view(options) != u"enableGaeb90") {
          EXPECT_EQ(findings.unread, findings.read);
        } else {
          EXPECT_EQ(findings.unread.find(kUnitFinding), std::string::npos) << findings.unread;
        }
      }
    }
  }
}

// A description is released after its conversion unless a node of it holds a message or an id
// (which a message or a lookup may still need); the texts left unread are no exception.
TEST_F(BidTexts, ADescriptionHoldingAMessageOrAnIdIsKept) {
  const struct {
    const char* name;
    void (*change)(GXML_GAEB&);
    bool kept;
  } kCases[] = {
      {"unchanged", Unchanged, false},
      {"message on a long text line", [](GXML_GAEB& xml) { LongTextSpan(xml)->AddMessageText(1, 1, u"Hinweis"); }, true},
      {"message on the long text", [](GXML_GAEB& xml) { LongText(xml)->AddMessageText(1, 1, u"Hinweis"); }, true},
      {"message on a short text line", [](GXML_GAEB& xml) { ShortTextSpan(xml, u"I1")->AddMessageText(1, 1, u"Hinweis"); }, true},
      {"id on a long text line", [](GXML_GAEB& xml) { LongTextSpan(xml)->SetAttribute(u"ID", u"L1"); }, true},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    const BidCase c{k.name, "84", u"enableGaeb90", false, k.change, 0, 0};
    auto source = Prepare(c, true);
    GAEB_GAEB model;
    model.GetOptions() = source->GetOptions();
    model.GetOptions().gaebXml = false;
    GXML2GAEB_Convert(model, *source, true);
    EXPECT_EQ(GXML_Find(source->FindById(u"I1"), "Description") != nullptr, k.kept);
    // Long texts were left unread: the release followed their walk.
    EXPECT_GT(WithoutText(&model, true), 0);
  }
}

// The changes of I1's long text reach the file or the messages, where a long text left out
// would not.
TEST_F(BidTexts, TheLongTextCasesReachTheFileOrTheMessages) {
  const struct {
    const char* name;
    const char* found;  // in the file and the messages
  } kReached[] = {
      {"bidder's complement", "2605B'Tiefe'"},  // the flag follows the complement
      {"owner's complement", "Position(010010).Beschreibung |"},
      {"complement without attributes", "Position(010010).Beschreibung"},
      {"complement named in lower case", "Position(010010).Beschreibung"},
      {"mark in the text", "Position(010010).Beschreibung |"},
      {"mark in a narrow text", "Position(010010).Beschreibung |"},
      {"broken mark", "Position(010010).Beschreibung.Langtext"},
      {"STLB-Bau record", "2601B'Boden ausheben,'"},  // the decoded complement of line 1
      {"control character in a long text", "0x01"},
  };
  for (const auto& reached : kReached) {
    SCOPED_TRACE(reached.name);
    const BidCase* c = nullptr;
    for (const BidCase& each : kBidCases)
      if (std::string(each.name) == reached.name) c = &each;
    ASSERT_NE(c, nullptr);
    auto xml = Prepare(*c, true);
    const std::string path = m_folder + "/bid.d84";
    ASSERT_TRUE(xml->WriteFile(Wide(path).c_str())) << GXML_MessageList(*xml);
    const std::string all = G2K_ReadBytes(path) + RootMessages(*xml);
    EXPECT_NE(all.find(reached.found), std::string::npos) << all;
  }
}

// The walk's check of a text looks at blocks of units together, a short text's first and last
// units in one block: every length of either form, with a character at each place, answers as
// the check of each character.
bool CarriedByTheWalk(char16_t c, bool noBracket) {
  if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
  if (c == u'[') return !noBracket;
  return c < 0xD800 || (c >= 0xE000 && c < 0xFFFE);  // surrogates, even paired, are refused
}

TEST(TextCarried, EveryLengthAndPlaceAnswersAsEachCharacter) {
  enum class Form { Wide, Ansi, Oem };
  // Refused and carried characters at the edges of each rule, and a background of letters with
  // umlauts (bytes from 0x80 on in the narrow forms).
  const char16_t kWideUnits[] = {0x01, u'\t', u'\n', u'\r', 0x1F, u' ', u'[', u']', 0x7F, 0xE4, 0xD7FF,
                                 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFE, 0xFFFF};
  const unsigned char kBytes[] = {0x01, 0x09, 0x0A, 0x0D, 0x1F, 0x20, '[', ']', 0x7F, 0x80, 0x81, 0x9D, 0xE4, 0xFF};
  std::vector<std::string> wrong;
  for (const Form form : {Form::Wide, Form::Ansi, Form::Oem}) {
    const platform::CodePage page = form == Form::Oem ? platform::CodePage::Oem : platform::CodePage::Ansi;
    const auto unitOf = [&](char16_t c) {
      return form == Form::Wide || c < 0x80 ? c : platform::ByteToUnicode(page, static_cast<unsigned char>(c));
    };
    std::vector<char16_t> odd;
    if (form == Form::Wide)
      odd.assign(std::begin(kWideUnits), std::end(kWideUnits));
    else
      odd.assign(std::begin(kBytes), std::end(kBytes));
    for (unsigned length = 1; length <= 70; ++length) {
      for (unsigned at = 0; at < length; ++at) {
        for (const char16_t c : odd) {
          // "Aushub f\u00FCr ..." repeated: both forms hold the same letters.
          std::u16string units;
          for (unsigned i = 0; i < length; ++i) units += i % 7 == 3 ? char16_t(0xFC) : char16_t(u'a' + i % 26);
          units[at] = c;
          GAEB_String text;
          if (form == Form::Wide) {
            text = units.c_str();
          } else {
            std::string bytes(length, 'a');
            text = bytes.c_str();
            if (form == Form::Oem) text.ToOem();
            for (unsigned i = 0; i < length; ++i) text.SetAt(i, units[i]);
          }
          ASSERT_EQ(text.GetLength(), length);
          ASSERT_EQ(text.IsWide(), form == Form::Wide);
          ASSERT_EQ(text.IsOem(), form == Form::Oem);
          for (const bool noBracket : {false, true}) {
            bool expected = true;
            for (const char16_t unit : units) expected = expected && CarriedByTheWalk(unitOf(unit), noBracket);
            if (GXML2GAEB_TextCarried(text, noBracket) != expected)
              wrong.push_back("form " + std::to_string(int(form)) + " length " + std::to_string(length) + " at " +
                              std::to_string(at) + " unit " + std::to_string(int(c)) +
                              (noBracket ? " without [" : ""));
          }
        }
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << (wrong.empty() ? "" : wrong.front());
}

// ---------------------------------------------------------------- a bid written as it is made

// The fixture's text with one piece moved or added: the shapes of bodies a range can have.
std::string Cut(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  const std::size_t end = text.find(to, start);
  EXPECT_NE(end, std::string::npos) << from;
  if (end == std::string::npos) return {};
  const std::string piece = text.substr(start, end + to.size() - start);
  text.erase(start, piece.size());
  return piece;
}
void InsertAfter(std::string& text, const std::string& mark, const std::string& piece) {
  const std::size_t at = text.find(mark);
  ASSERT_NE(at, std::string::npos) << mark;
  text.insert(at + mark.size(), piece);
}
// A copy of a piece with ids and ordinal numbers of its own.
std::string Renamed(std::string piece, const std::string& tag) {
  for (const std::string key : {"ID=\"", "RNoPart=\""})
    for (std::size_t at = piece.find(key); at != std::string::npos; at = piece.find(key, at + 1))
      piece.insert(at + key.size(), tag);
  return piece;
}
const std::string kRange = "<BoQCtgy ID=\"C1\"";
const std::string kEndRange = "</BoQCtgy>";
const std::string kEndList = "</Itemlist>";

void AsItIs(std::string&) {}
void RemarkAfterTheItemList(std::string& x) {
  const std::string remark = Cut(x, "<Remark ID=\"R1\">", "</Remark>");
  InsertAfter(x, kEndList, remark);
}
void RangeAfterTheItemList(std::string& x) {
  InsertAfter(x, kEndList,
              "<BoQCtgy ID=\"C9\" RNoPart=\"02\"><LblTx>Danach</LblTx><BoQBody><Itemlist>"
              "<Item ID=\"I9\" RNoPart=\"0010\"><Qty>1</Qty><QU>St</QU></Item></Itemlist></BoQBody></BoQCtgy>");
}
void SecondItemList(std::string& x) {
  const std::size_t start = x.find("<Itemlist>");
  const std::size_t end = x.find(kEndList) + kEndList.size();
  InsertAfter(x, kEndList, Renamed(x.substr(start, end - start), "S"));
}
void TwoRanges(std::string& x) {
  const std::size_t start = x.find(kRange);
  const std::size_t end = x.find(kEndRange) + kEndRange.size();
  const std::string copy = Renamed(x.substr(start, end - start), "9");
  InsertAfter(x, kEndRange, copy);
}
void NestedRanges(std::string& x) {
  const std::size_t start = x.find(kRange);
  x.insert(start, "<BoQCtgy ID=\"C0\" RNoPart=\"00\"><LblTx>Oben</LblTx><BoQBody>");
  InsertAfter(x, kEndRange, "</BoQBody></BoQCtgy>");
}
void ItemsRightInTheBill(std::string& x) {
  Cut(x, kRange, "<BoQBody>");
  const std::size_t end = x.find(kEndList) + kEndList.size();
  const std::size_t close = x.find(kEndRange, end);
  x.erase(end, close + kEndRange.size() - end);
}

struct StreamShape {
  const char* name;
  void (*shape)(std::string&);
};
const StreamShape kStreamShapes[] = {
    {"as it is", AsItIs},
    {"a note after the item list", RemarkAfterTheItemList},
    {"a range after the item list", RangeAfterTheItemList},
    {"a second item list", SecondItemList},
    {"two ranges", TwoRanges},
    {"nested ranges", NestedRanges},
    {"items right in the bill", ItemsRightInTheBill},
};

// The long texts of a shape: none, only the bidder's complements of I2 (which the bid writes),
// or all, with I3's marks the output check reads.
enum class LongTexts { None, BidderOnly, All };

// A batch export's GAEB 90 bid is written while it is converted wherever the output check is
// left out: the file is that of the whole conversion for every shape of body, and where the
// check turns out to be needed after all the whole conversion writes it.
TEST_F(BidTexts, ABidWrittenAsItIsConvertedIsTheWholeConversionsFile) {
  std::string fixture = G2K_ReadBytes(kData + "/bid-texts.x83");
  ASSERT_FALSE(fixture.empty());
  for (const StreamShape& shape : kStreamShapes) {
    std::string text = fixture;
    shape.shape(text);
    for (const LongTexts texts : {LongTexts::None, LongTexts::BidderOnly, LongTexts::All}) {
      for (const bool releaseTexts : {false, true}) {
        SCOPED_TRACE(std::string(shape.name) + ", long texts " + std::to_string(int(texts)) +
                     (releaseTexts ? ", texts released" : ""));
        const auto prepare = [&] {
          auto xml = std::make_unique<GXML_GAEB>();
          EXPECT_TRUE(xml->ReadBytes(text)) << GXML_MessageList(*xml);
          while (xml->GetAttributeCount() > 0) xml->RemoveAttribute(0);
          if (texts == LongTexts::None) RemoveLongTextsBut(xml.get(), nullptr);
          if (texts == LongTexts::BidderOnly) RemoveLongTextsBut(xml.get(), LongText(*xml, u"I2"));
          GXML_PriceItems(*xml, "84");
          EXPECT_TRUE(xml->SetOptions(u"enableGaeb90"));
          xml->releaseTextsWhenConverted = releaseTexts;
          xml->outputFindingsUnread = true;
          return xml;
        };
        const std::string wholePath = m_folder + "/whole.d84";
        GXML_StreamGaeb90Bids(false);
        ASSERT_TRUE(prepare()->WriteFile(Wide(wholePath).c_str()));
        GXML_StreamGaeb90Bids(true);
        const std::string path = m_folder + "/streamed.d84";
        const int streamedBefore = GXML_StreamedGaeb90Bids();
        ASSERT_TRUE(prepare()->WriteFile(Wide(path).c_str()));
        const std::string bytes = G2K_ReadBytes(path);
        EXPECT_EQ(bytes.find("'wei") != std::string::npos, texts != LongTexts::None) << "I2's complement";
        EXPECT_EQ(bytes, G2K_ReadBytes(wholePath));
        // I3's marks need the check: the whole conversion writes that bid.
        EXPECT_EQ(GXML_StreamedGaeb90Bids() - streamedBefore, texts == LongTexts::All ? 0 : 1);
      }
    }
  }
}

}  // namespace
