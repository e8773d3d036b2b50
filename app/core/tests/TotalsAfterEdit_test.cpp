// The recalculation after one edit gives, edit after edit, the same model as the full
// recalculation of the bill: on the hand-checked priced bid and on a generated bill whose markup
// items refer to items in other categories.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "app/core/Application.h"
#include "app/core/ModelAccess.h"
#include "app/core/Totals.h"
#include "app/core/tests/CoreTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

// Every figure the totals write, by element in document order; the order of members inside an
// element is left out (a full pass appends the Total it recomputes after the other members).
void CollectFigures(GXML_Object* node, std::string& out) {
  static const char16_t* const kFigures[] = {u"IT",          u"ITMarkup", u"orvo:GBvorNachlass", u"orvo:Stunden",
                                             u"Total",       u"TotAfterDisc", u"TotalGross",    u"DiscountPcnt",
                                             u"DiscountAmt", u"TotalLSUM", u"UP",               u"Qty"};
  const char16_t* id = node->GetAttribute(u"ID");
  const bool figures = core::IsType(node, GXML_Item::kTypeId) || core::IsType(node, GXML_MarkupItem::kTypeId) ||
                       core::IsType(node, GXML_Totals::kTypeId);
  if (figures) {
    out += Utf8(node->GetNamePointer()) + (id && *id ? "#" + Utf8(id) : "") + ":";
    for (const char16_t* name : kFigures) {
      GXML_Object* member = node->FindQualifiedChild(name, 0);
      if (!member) member = node->FindChild(name, 0);
      if (member) out += " " + Utf8(name) + "=" + Utf8(core::Text(member));
    }
    out += "\n";
  }
  for (int i = 0; i < core::ChildCount(node); ++i)
    if (GXML_Object* child = core::ChildAt(node, i)) CollectFigures(child, out);
}

std::string Figures(GXML_Object* root) {
  std::string out;
  CollectFigures(root, out);
  return out;
}

// Three categories of two subcategories of 20 lines; every seventh line a markup item of the
// three kinds in turn, the "ListInSubQty" ones listing items of other categories. The second
// subcategory of the third category is not applicable, the first of the second has a discount.
std::string ReferringBill() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">"
      "<Award><DP>84</DP><AwardInfo><Cur>EUR</Cur></AwardInfo><BoQ ID=\"B\"><BoQInfo><Name>LV</Name>"
      "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
      "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
      "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>"
      "<Totals><DiscountPcnt>2</DiscountPcnt><VAT>19</VAT></Totals></BoQInfo><BoQBody>";
  int line = 0;
  const char* kinds[] = {"IdentAsMark", "AllInCat", "ListInSubQty"};
  for (int c = 1; c <= 3; ++c) {
    xml += "<BoQCtgy ID=\"C" + std::to_string(c) + "\" RNoPart=\"0" + std::to_string(c) + "\"><BoQBody>";
    for (int s = 1; s <= 2; ++s) {
      xml += "<BoQCtgy ID=\"C" + std::to_string(c) + std::to_string(s) + "\" RNoPart=\"0" + std::to_string(s) + "\">";
      if (c == 3 && s == 2) xml += "<NotApplBoQ>Yes</NotApplBoQ>";
      xml += "<BoQBody><Itemlist>";
      for (int n = 1; n <= 20; ++n, ++line) {
        const std::string id = std::to_string(line);
        if (line % 7 == 6) {
          const char* kind = kinds[(line / 7) % 3];
          xml += "<MarkupItem ID=\"M" + id + "\" RNoPart=\"" + std::to_string(n) + "\"><MarkupType>" + kind + "</MarkupType>";
          if (kind[0] == 'L')
            for (int r = 0; r < 2; ++r)
              xml += "<MarkupSubQty><RefItem IDRef=\"I" + std::to_string((line * 37 + r * 53) % 110) + "\"/><SubQty>" +
                     std::to_string(r) + "</SubQty></MarkupSubQty>";
          xml += "<Markup>" + std::to_string(line % 9 + 1) + "</Markup></MarkupItem>";
          continue;
        }
        xml += "<Item ID=\"I" + id + "\" RNoPart=\"" + std::to_string(n) + "\">";
        if (line % 5 == 0) xml += "<MarkupIt>Yes</MarkupIt>";
        xml += "<Qty>" + std::to_string(line % 11 + 1) + "</Qty><QU>m</QU><UP>" + std::to_string(line % 23) +
               ".75</UP></Item>";
      }
      xml += "</Itemlist></BoQBody>";
      if (c == 2 && s == 1) xml += "<Totals><DiscountAmt>10</DiscountAmt></Totals>";
      xml += "</BoQCtgy>";
    }
    xml += "</BoQBody></BoQCtgy>";
  }
  return xml + "</BoQBody></BoQ></Award></GAEB>";
}

class TotalsAfterEdit : public testing::Test {
 protected:
  void SetUp() override { ResetTheApp(); }
  void TearDown() override { ResetTheApp(); }

  // Reads the same bill twice and brings both up to date the full way.
  void Load(const std::function<std::unique_ptr<GXML_GAEB>()>& read) {
    m_edited = read();
    m_full = read();
    ASSERT_TRUE(m_edited && m_full);
    for (GXML_GAEB* root : {m_edited.get(), m_full.get()}) {
      RecalcAllTotals(root);
      UpdateBoQTotals(root);
    }
    ASSERT_EQ(Figures(m_edited.get()), Figures(m_full.get()));
  }

  // Applies the change to the element of that ID in both models, then recalculates one after the
  // edit and the other in full.
  void Edit(const char16_t* id, const std::function<void(GXML_Object*)>& change) {
    GXML_Object* edited = m_edited->FindById(id);
    GXML_Object* full = m_full->FindById(id);
    ASSERT_TRUE(edited && full) << Utf8(id);
    for (GXML_Object* element : {edited, full}) {
      change(element);
      if (core::IsType(element, GXML_Item::kTypeId) && IsInCountedCategories(element)) CalcItemTotal(element);
    }
    EXPECT_EQ(UpdateTotalsAfterEdit(edited), 1);
    UpdateBoQTotals(m_full.get());
    EXPECT_EQ(Figures(m_edited.get()), Figures(m_full.get())) << "after the edit of " << Utf8(id);
  }

  std::unique_ptr<GXML_GAEB> m_edited, m_full;
};

template <class Member>
std::function<void(GXML_Object*)> SetNumber(Member member, double value) {
  return [member, value](GXML_Object* element) { member(element)->SetDouble(value); };
}

auto ItemUP = [](GXML_Object* e) { return CORE_ENSURE(static_cast<GXML_Item*>(e), UP); };
auto ItemQty = [](GXML_Object* e) { return CORE_ENSURE(static_cast<GXML_Item*>(e), Qty); };
auto ItemDiscount = [](GXML_Object* e) { return CORE_ENSURE(static_cast<GXML_Item*>(e), DiscountPcnt); };
auto MarkupPercent = [](GXML_Object* e) { return CORE_ENSURE(static_cast<GXML_MarkupItem*>(e), Markup); };
auto CategoryDiscount = [](GXML_Object* e) {
  return CORE_ENSURE(CORE_ENSURE(static_cast<GXML_BoQCtgy*>(e), Totals), DiscountPcnt);
};
auto RemoveUP = [](GXML_Object* e) { core::Remove(static_cast<GXML_Item*>(e)->UP()); };

TEST_F(TotalsAfterEdit, PricedBidGivesTheFullRecalculationsFigures) {
  Load([] { return ReadFixture("priced-bid.x84"); });
  const struct {
    const char16_t* id;
    std::function<void(GXML_Object*)> change;
  } edits[] = {
      {u"I0010", SetNumber(ItemUP, 99.5)},         // listed by the "ListInSubQty" markup item
      {u"I0080", SetNumber(ItemQty, 3)},           // behind the "AllInCat" markup item
      {u"I0020", SetNumber(ItemDiscount, 10)},     //
      {u"M0070", SetNumber(MarkupPercent, 4)},     // a markup item itself
      {u"I0210", SetNumber(ItemUP, 12)},           // below a category with a lump sum
      {u"I0410", RemoveUP},                        // a price taken away
      {u"I0510", SetNumber(ItemUP, 8)},            // not applicable
      {u"C0101", SetNumber(CategoryDiscount, 5)},  // a category's discount
      {u"I0102", SetNumber(ItemUP, 1)},            // the category that was not counted
  };
  for (const auto& edit : edits) Edit(edit.id, edit.change);
}

TEST_F(TotalsAfterEdit, MarkupItemsInOtherCategoriesFollowTheItemsTheyList) {
  Load([] {
    auto root = std::make_unique<GXML_GAEB>();
    const std::u16string text = platform::FromUtf8(ReferringBill());
    return root->ParseXmlText(GAEB_String(text.c_str())) ? std::move(root) : nullptr;
  });
  // Every item some "ListInSubQty" markup item lists, and a sample of the rest.
  std::set<int> listed;
  for (int line = 6; line < 120; line += 7)
    if ((line / 7) % 3 == 2)
      for (int r = 0; r < 2; ++r) listed.insert((line * 37 + r * 53) % 110);
  for (int line = 0; line < 120; line += 1) {
    if (line % 4 != 0 && !listed.count(line) && line % 7 != 6) continue;
    if (line % 7 == 6) {
      const std::u16string id = u"M" + platform::FromUtf8(std::to_string(line));
      if (line % 3 == 0) Edit(id.c_str(), SetNumber(MarkupPercent, line % 4 + 0.5));
      continue;
    }
    const std::u16string id = u"I" + platform::FromUtf8(std::to_string(line));
    const double value = line % 13 + 0.25;
    Edit(id.c_str(), line % 2 ? SetNumber(ItemUP, value) : SetNumber(ItemQty, value));
  }
  Edit(u"C21", SetNumber(CategoryDiscount, 3));
  Edit(u"C32", SetNumber(CategoryDiscount, 1));
}

}  // namespace
