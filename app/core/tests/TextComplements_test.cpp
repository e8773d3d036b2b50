// The bidder's additions of a long text: which complements count, how a typed addition is stored
// and how a new long text replaces the old one without touching the rest of the text.
#include <gtest/gtest.h>

#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/TextComplements.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

using namespace core;

namespace {

// Checks the bidder's text additions against one small description, which is parsed afresh for
// each test so that edits in one test do not reach the next. The description holds one owner
// addition and two bidder additions whose Kind differs only in case, so a case-sensitive filter
// would find one instead of two. The tests collect the additions, store text into the first and
// compare the resulting inner XML, then replace the whole detail text.
constexpr char16_t kDescription[] =
    u"<Description><CompleteText><ComplTSB>Yes</ComplTSB>"
    u"<DetailTxt><Text><p><span>Text</span></p></Text>"
    u"<TextComplement Kind=\"Owner\" MarkLbl=\"01\"><ComplBody><span>AG</span></ComplBody></TextComplement>"
    u"<TextComplement Kind=\"bidder\" MarkLbl=\"02\"><ComplCaption><span>Fabrikat:</span></ComplCaption>"
    u"<ComplBody><span></span></ComplBody><ComplTail><span>o. glw.</span></ComplTail></TextComplement>"
    u"<TextComplement Kind=\"Bidder\" MarkLbl=\"03\"><ComplBody><span>alt</span></ComplBody></TextComplement>"
    u"</DetailTxt>"
    u"<OutlineText><OutlTxt><TextOutlTxt><p><span>Kurz</span></p></TextOutlTxt></OutlTxt></OutlineText>"
    u"</CompleteText></Description>";

class TextComplementsTest : public testing::Test {
 protected:
  // A failed parse is fatal here, so the test body does not run on an empty holder.
  void SetUp() override { ASSERT_TRUE(m_holder.ParseInnerXml(kDescription)); }
  GXML_Object* Description() { return FindDescription(&m_holder); }
  // The null check matters because a string must not be built from a null pointer.
  static std::u16string Xml(GXML_Object* node) {
    GAEB_String inner = node->GetInnerXml(false);
    return inner.GetWide() ? std::u16string(inner.GetWide()) : std::u16string();
  }
  GXML_Object m_holder;
};

TEST_F(TextComplementsTest, BidderAdditionsInDocumentOrderWhateverTheCaseOfKind) {
  const std::vector<GXML_Object*> additions = CollectBidderComplements(Description());
  // Fatal, since the lines below index both elements.
  ASSERT_EQ(additions.size(), 2u);
  EXPECT_EQ(std::u16string(additions[0]->GetAttribute(u"MarkLbl")), u"02");
  EXPECT_EQ(ComplementPartText(additions[0], u"ComplCaption"), u"Fabrikat:");
  EXPECT_EQ(ComplementPartText(additions[0], u"ComplTail"), u"o. glw.");
  // Addition 03 has no ComplCaption at all; a missing part reads as empty text.
  EXPECT_EQ(ComplementPartText(additions[1], u"ComplCaption"), u"");
  // One inside a formatted text does not count.
  GXML_Object formatted;
  ASSERT_TRUE(formatted.ParseInnerXml(
      u"<AddText><DetailAddText><TextComplement Kind=\"Bidder\"><ComplBody/></TextComplement></DetailAddText></AddText>"));
  EXPECT_TRUE(CollectBidderComplements(&formatted).empty());
}

TEST_F(TextComplementsTest, TypedAdditionsAreStoredAsSpans) {
  struct Case {
    std::u16string typed;
    std::u16string body;
  };
  // Text gets one blank at each outer end unless it is already there, so "a" CRLF "b" and its
  // padded form give the same body. The line break becomes a br between two spans, and empty input
  // stays an empty span without blanks.
  const Case cases[] = {
      {u"a\r\nb", u"<span> a</span><br/><span>b </span>"},
      {u" a\r\nb ", u"<span> a</span><br/><span>b </span>"},
      {u"", u"<span/>"},
      {u"x<y & z>", u"<span> x&#x3c;y &#x26; z&#x3e; </span>"},
  };
  // The cases share one complement, so the exact comparison also shows that each store replaces
  // the previous body instead of appending to it.
  for (const Case& c : cases) {
    GXML_Object* complement = CollectBidderComplements(Description())[0];
    StoreComplementBody(complement, c.typed);
    auto* typed = static_cast<GXML_TextComplement*>(complement);
    ASSERT_NE(typed->ComplBody(), nullptr);
    EXPECT_EQ(Xml(typed->ComplBody()), c.body) << platform::ToUtf8(c.typed);
    // The body stays between caption and tail.
    EXPECT_EQ(Xml(complement).find(u"<ComplCaption>"), 0u) << platform::ToUtf8(Xml(complement));
    EXPECT_NE(Xml(complement).find(u"</ComplBody><ComplTail>"), std::u16string::npos) << platform::ToUtf8(Xml(complement));
  }
  // Shown again and stored again, an addition gains no further blanks.
  GXML_Object* complement = CollectBidderComplements(Description())[0];
  StoreComplementBody(complement, u"a\r\nb");
  const std::u16string shown = ComplementPartText(complement, u"ComplBody");
  StoreComplementBody(complement, shown);
  EXPECT_EQ(ComplementPartText(complement, u"ComplBody"), shown);
  // Reading back turns the escaped character into "<" again but keeps the padding blanks.
  StoreComplementBody(complement, u"<");
  EXPECT_EQ(ComplementPartText(complement, u"ComplBody"), u" < ");
}

TEST_F(TextComplementsTest, ANewLongTextKeepsTheOutlineTextAndTheFlags) {
  ASSERT_TRUE(ReplaceDetailText(Description(), u"<DetailTxt><Text><p><span>neu</span></p></Text></DetailTxt>"));
  EXPECT_EQ(Xml(static_cast<GXML_Description*>(Description())->CompleteText()),
            u"<ComplTSB>Yes</ComplTSB><DetailTxt><Text><p><span>neu</span></p></Text></DetailTxt>"
            u"<OutlineText><OutlTxt><TextOutlTxt><p><span>Kurz</span></p></TextOutlTxt></OutlTxt></OutlineText>");
  EXPECT_EQ(GetOutlineText(Description()), u"Kurz");
  // The holder is the parent of the description, not a description itself, so the replacement is
  // refused.
  EXPECT_FALSE(ReplaceDetailText(&m_holder, u"<DetailTxt/>"));
}

}  // namespace
