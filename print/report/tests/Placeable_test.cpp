// Placeables, their placement relations and the list of deletable objects. Records as tables of
// {record, expected fields, expected saved record}.
#include "print/report/Placeable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "print/report/Condition.h"
#include "print/report/Geometry.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Shapes.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/report/ValueHolderValues.h"
#include "print/report/tests/RecordTestSupport.h"

namespace orvoreport {
namespace {

using orvoreport::test::LoadRecordText;
using orvoreport::test::ReloadedRecord;
using orvoreport::test::SavedRecord;
using orvoxmln::test::Utf8;

// Element classes own their parts; the small value types copy by value.
static_assert(!std::is_copy_constructible_v<CPlaceable> && !std::is_copy_assignable_v<CPlaceable>);
// A copied owner would leave two elements deleting the same border, condition or relation, so an
// accidental copy must not compile.
static_assert(!std::is_copy_constructible_v<CText> && !std::is_copy_constructible_v<CValueHolder>);
static_assert(!std::is_copy_constructible_v<CFormulaValueHolder> &&
              !std::is_copy_constructible_v<CPicture>);
static_assert(!std::is_copy_constructible_v<CTableCell> && !std::is_copy_assignable_v<CLine>);
static_assert(!std::is_copy_constructible_v<CDynamicValueHolderItem>);
static_assert(std::is_copy_constructible_v<CCopyValueHolderKey> &&
              std::is_copy_assignable_v<CDefinedDynVH>);
static_assert(std::is_copy_assignable_v<CDoubleElement> &&
              std::is_copy_assignable_v<CDynamicValueHolderType>);
static_assert(std::is_copy_assignable_v<CDynamicValueHolderAttribute>);

TEST(Placeable, ReadsAndWritesItsRecord) {
  struct Case {
    const char* name;
    const char* record;
    std::function<void(const CPlaceable&)> fields;
    const char* saved;
  };
  // Each record is loaded into a fresh element, its fields are checked, and the element is saved
  // again. The saved text shows which values count as defaults and are left out.
  const Case cases[] = {
      {"new", "<Placeable/>",
       [](const CPlaceable& p) {
         // The parts are created on demand, so the getters of a new element return null and
         // callers must check before using them.
         EXPECT_EQ(p.GetBorder(), nullptr);
         EXPECT_EQ(p.GetTextColor(), nullptr);
         EXPECT_EQ(p.GetPlaceableRelation(), nullptr);
         EXPECT_EQ(p.GetCondition(), nullptr);
       },
       "Placeable(PlID(\"0\"))"},
      {"border with one base-line distance",
       "<Placeable><PlID>4</PlID><Border><BaseLower>2.5</BaseLower></Border></Placeable>",
       [](const CPlaceable& p) {
         ASSERT_NE(p.GetBorder(), nullptr);
         EXPECT_EQ(p.GetBorder()->GetBaseLineToLowerDistance(), 2.5f);
         // HasBorder is false although the border object exists and carries a distance, so it
         // cannot stand in for the null check. The distance is still saved. In the next case a
         // border of zeros exists too but leaves nothing in the record.
         EXPECT_FALSE(p.GetBorder()->HasBorder());
       },
       "Placeable(PlID(\"0\"),Border(BaseLower(\"2.5\")))"},
      {"border of zeros",
       "<Placeable><PlID>4</PlID><Border><LeftWidth>0</LeftWidth></Border></Placeable>",
       [](const CPlaceable& p) { EXPECT_NE(p.GetBorder(), nullptr); }, "Placeable(PlID(\"0\"))"},
      {"default colours are not written",
       "<Placeable><PlID>1</PlID><TextColor><Color/></TextColor><BackgroundColor><Color>"
       "<RGBRed>1</RGBRed><RGBGreen>1</RGBGreen><RGBBlue>1</RGBBlue></Color></BackgroundColor>"
       "</Placeable>",
       [](const CPlaceable& p) {
         // The loaded colours are held, black for the text and white for the background; just the
         // writing skips them. A default colour in a file therefore does not survive a save, while
         // the element looks the same.
         ASSERT_NE(p.GetTextColor(), nullptr);
         ASSERT_NE(p.GetBackgroundColor(), nullptr);
         EXPECT_TRUE(p.GetTextColor()->IsDefaultTextColor());
         EXPECT_TRUE(p.GetBackgroundColor()->IsDefaultBackgroundColor());
       },
       "Placeable(PlID(\"0\"))"},
      {"black background", "<Placeable><BackgroundColor><Color/></BackgroundColor></Placeable>",
       [](const CPlaceable& p) {
         // Black is the default of text, not of a background, so it is written. Its components are
         // all 0 and left out, which leaves an empty Color child.
         ASSERT_NE(p.GetBackgroundColor(), nullptr);
         EXPECT_TRUE(p.GetBackgroundColor()->IsDefaultTextColor());
       },
       "Placeable(PlID(\"0\"),BackgroundColor(Color))"},
      {"colour of the 255 scale",
       "<Placeable><TextColor><Color><RGBRed>255</RGBRed><RGBGreen>128</RGBGreen></Color>"
       "</TextColor></Placeable>",
       [](const CPlaceable& p) {
         ASSERT_NE(p.GetTextColor(), nullptr);
         // Values of the 255 scale are brought to the range 0 to 1: 255 becomes 1 and 128 becomes
         // 128 / 255, saved as 0.501961. Being above 1 is not enough for that, since the following
         // case keeps a red of 1.5.
         EXPECT_FLOAT_EQ(p.GetTextColor()->GetRed(), 1);
         EXPECT_FLOAT_EQ(p.GetTextColor()->GetGreen(), 128.0f / 255);
         EXPECT_FLOAT_EQ(p.GetTextColor()->GetBlue(), 0);
       },
       "Placeable(PlID(\"0\"),TextColor(Color(RGBRed(\"1.0\"),RGBGreen(\"0.501961\"))))"},
      {"red 1.5 stays",
       "<Placeable><TextColor><Color><RGBRed>1.5</RGBRed></Color></TextColor></Placeable>",
       [](const CPlaceable& p) { EXPECT_FLOAT_EQ(p.GetTextColor()->GetRed(), 1.5f); },
       "Placeable(PlID(\"0\"),TextColor(Color(RGBRed(\"1.5\"))))"},
      {"width before the ID",
       "<Placeable><Width>20</Width><PlID>3</PlID><Height>5</Height></Placeable>",
       [](const CPlaceable& p) {
         // The children are read in a fixed order with the ID first. Width is found and read, but
         // the PlID after it no longer fits, so the reading stops there and Height stays 0.
         EXPECT_EQ(p.GetWidth(), 20);
         EXPECT_EQ(p.GetHeight(), 0);
       },
       "Placeable(PlID(\"0\"),Width(\"20.0\"))"},
      {"minimum width not above 0", "<Placeable><KeepMinWidth>-2</KeepMinWidth></Placeable>",
       [](const CPlaceable& p) { EXPECT_EQ(p.GetKeepMinWidth(), -2); }, "Placeable(PlID(\"0\"))"},
      {"every child",
       "<Placeable><PlID>9</PlID><PlRelID>12</PlRelID><Width>40.5</Width><Height>7</Height>"
       "<Border><LeftWidth>0.3</LeftWidth></Border>"
       "<TextColor><Color><RGBBlue>0.5</RGBBlue></Color></TextColor>"
       "<BackgroundColor><Color><RGBRed>0.25</RGBRed></Color></BackgroundColor>"
       "<KeepMinWidth>12</KeepMinWidth><Condition><Formula>PL.Menge</Formula></Condition>"
       "</Placeable>",
       [](const CPlaceable& p) {
         // No relation was registered under 12, so reading PlRelID creates one. On saving, the
         // element takes number 0 and its relation the next one, hence PlRelID 1 in the record.
         EXPECT_NE(p.GetPlaceableRelation(), nullptr);
         EXPECT_EQ(p.GetWidth(), 40.5f);
         EXPECT_EQ(p.GetHeight(), 7);
         EXPECT_EQ(p.GetKeepMinWidth(), 12);
         ASSERT_NE(p.GetCondition(), nullptr);
         EXPECT_EQ(Utf8(p.GetCondition()->GetFormula()), "PL.Menge");
       },
       "Placeable(PlID(\"0\"),PlRelID(\"1\"),Width(\"40.5\"),Height(\"7.0\"),"
       "Border(LeftWidth(\"0.3\")),TextColor(Color(RGBBlue(\"0.5\"))),"
       "BackgroundColor(Color(RGBRed(\"0.25\"))),KeepMinWidth(\"12.0\"),"
       "Condition(Formula(\"PL.Menge\")))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPlaceable placeable;
    // A new manager for each case keeps IDs registered by an earlier record from influencing this
    // one.
    CIDManager ids;
    LoadRecordText(placeable, c.record, ids);
    c.fields(placeable);
    EXPECT_EQ(SavedRecord(placeable), c.saved);
  }
}

TEST(Placeable, RegistersUnderItsIDOnlyWhenTheIDIsFree) {
  CPlaceable first, second, late;
  CIDManager ids;
  LoadRecordText(first, "<Placeable><PlID>3</PlID></Placeable>", ids);
  LoadRecordText(second, "<Placeable><PlID>3</PlID></Placeable>", ids);
  // The second record loads without taking over the ID: the first object registered stays the one
  // that lookups find.
  EXPECT_EQ(ids.FindObject<CPlaceable>(3), &first);
  // "Width", "PlID": the walk never reaches the ID.
  LoadRecordText(late, "<Placeable><Width>20</Width><PlID>4</PlID></Placeable>", ids);
  EXPECT_EQ(ids.GetObjectFromID(4), nullptr);
  EXPECT_EQ(late.GetWidth(), 20);
}

TEST(Placeable, ASecondLoadReplacesTheConditionAndRefillsTheBorder) {
  CPlaceable placeable;
  CIDManager ids;
  LoadRecordText(placeable,
                 "<Placeable><Border><LeftWidth>1</LeftWidth></Border>"
                 "<Condition><Formula>a</Formula></Condition></Placeable>",
                 ids);
  // The address is kept to show that the second load fills the same border. Its left width 1
  // remains from the first load beside the new right width 2. The condition is a new one instead,
  // so the earlier formula is gone and just the key "k" is left.
  const CBorder* border = placeable.GetBorder();
  LoadRecordText(placeable,
                 "<Placeable><Border><RightWidth>2</RightWidth></Border>"
                 "<Condition><KeyToType><InternalKey>k</InternalKey></KeyToType></Condition>"
                 "</Placeable>",
                 ids);
  EXPECT_EQ(placeable.GetBorder(), border);
  EXPECT_EQ(border->GetLeftBorderWidth(), 1);
  EXPECT_EQ(border->GetRightBorderWidth(), 2);
  EXPECT_EQ(Utf8(placeable.GetCondition()->GetFormula()), "");
  EXPECT_EQ(placeable.GetCondition()->GetKeyToTypeMap().size(), 1u);
}

TEST(Placeable, OwnsItsPartsAndKeepsAPartHandedOverAgain) {
  CPlaceable placeable;
  auto* border = new CBorder();
  placeable.SetBorder(border);
  // Handing over the part already held must leave it alone; deleting the old part first would
  // leave the element with a dangling pointer.
  placeable.SetBorder(border);
  EXPECT_EQ(placeable.GetBorder(), border);
  placeable.SetBorder(new CBorder());  // the first border is deleted
  EXPECT_NE(placeable.GetBorder(), nullptr);
  placeable.SetBorder(nullptr);
  EXPECT_EQ(placeable.GetBorder(), nullptr);

  placeable.SetTextColor(0.5f, 0, 0);
  const CRGBColor* color = placeable.GetTextColor();
  // Setting a colour again changes the existing object, so a pointer fetched earlier stays valid
  // and shows the new green.
  placeable.SetTextColor(0, 1, 0);
  EXPECT_EQ(placeable.GetTextColor(), color);
  EXPECT_EQ(color->GetGreen(), 1);
  placeable.SetBackgroundColor(1, 1, 1);
  EXPECT_TRUE(placeable.GetBackgroundColor()->IsDefaultBackgroundColor());
  placeable.SetCondition(new CCondition());
  placeable.SetCondition(new CCondition());
  placeable.SetPlaceableRelation(new CPlaceableRelation());
  placeable.SetPlaceableRelation(new CPlaceableRelation());
  // The same rule as for the border: the relation handed back to its own element must survive.
  placeable.SetPlaceableRelation(placeable.GetPlaceableRelation());
  EXPECT_NE(placeable.GetPlaceableRelation(), nullptr);
}

TEST(Placeable, MovesVersion1TextDistancesToTheBaseLine) {
  struct Case {
    bool hasBorder;
    float left, upper, right, lower, baseUpper, baseLower;
  };
  // The upper distance 3 and the lower distance 1 move to the base-line distances and become 0
  // themselves, while left 2 and right 4 stay. An element without a border must not get one from
  // the conversion.
  const Case cases[] = {
      {true, 2, 0, 4, 0, 3, 1},
      {false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CPlaceable placeable;
    if (c.hasBorder) {
      placeable.SetBorder(new CBorder());
      // The arguments run left, upper, right, lower, as the expected values show.
      placeable.GetBorder()->SetDistances(2, 3, 4, 1);
    }
    placeable.UpdateTextDistancesToVersion2();
    if (!c.hasBorder) {
      EXPECT_EQ(placeable.GetBorder(), nullptr);
      // Without a border the checks below would dereference a null pointer.
      continue;
    }
    const CBorder& b = *placeable.GetBorder();
    EXPECT_EQ(b.GetLeftTextDistance(), c.left);
    EXPECT_EQ(b.GetUpperTextDistance(), c.upper);
    EXPECT_EQ(b.GetRightTextDistance(), c.right);
    EXPECT_EQ(b.GetLowerTextDistance(), c.lower);
    EXPECT_EQ(b.GetBaseLineToUpperDistance(), c.baseUpper);
    EXPECT_EQ(b.GetBaseLineToLowerDistance(), c.baseLower);
  }
}

// A relation is owned by one element, and a second owner would delete it again. The second element
// is therefore left without a relation, and the children after PlRelID are still read, as its
// width of 3 shows.
TEST(Placeable, TheSecondElementNamingARelationGetsNone) {
  CPlaceable first, second;
  CIDManager ids;
  LoadRecordText(first, "<Placeable><PlID>1</PlID><PlRelID>5</PlRelID></Placeable>", ids);
  LoadRecordText(second,
                 "<Placeable><PlID>2</PlID><PlRelID>5</PlRelID><Width>3</Width></Placeable>", ids);
  ASSERT_NE(first.GetPlaceableRelation(), nullptr);
  EXPECT_EQ(ids.FindObject<CPlaceableRelation>(5), first.GetPlaceableRelation());
  EXPECT_EQ(second.GetPlaceableRelation(), nullptr);
  EXPECT_EQ(second.GetWidth(), 3);
  // Loaded again, the first element keeps its own relation.
  CPlaceableRelation* relation = first.GetPlaceableRelation();
  // On the second load the relation is already registered under 5 and already taken, but by this
  // same element, so it must be recognised and kept, not refused.
  LoadRecordText(first, "<Placeable><PlID>1</PlID><PlRelID>5</PlRelID></Placeable>", ids);
  EXPECT_EQ(first.GetPlaceableRelation(), relation);
}

TEST(Placeable, ARelationIDOfAnotherKindGivesNoRelation) {
  CPlaceable placeable;
  CIDManager ids;
  // A damaged file: the relation ID is the element's own number.
  LoadRecordText(placeable,
                 "<Placeable><PlID>1</PlID><PlRelID>1</PlRelID><Width>8</Width></Placeable>", ids);
  // The element has registered itself under 1 before PlRelID is read, so the lookup finds an
  // object that is no relation. It must not be treated as one; the element goes without, and Width
  // is still read.
  EXPECT_EQ(placeable.GetPlaceableRelation(), nullptr);
  EXPECT_EQ(ids.FindObject<CPlaceableRelation>(1), nullptr);
  EXPECT_EQ(placeable.GetWidth(), 8);
}

TEST(DeletableObjects, TheListOwnsItsObjectsUntilCleared) {
  // Counts its own destruction through a reference to the test's counter. The list deletes through
  // a base class pointer, which needs the virtual destructor that the override here relies on.
  struct Probe : CPlaceable {
    explicit Probe(int& deleted) : deleted(deleted) {}
    ~Probe() override { ++deleted; }
    int& deleted;
  };
  int deleted = 0;
  CReportRootElement::AddDeletableObject(new Probe(deleted));
  CReportRootElement::AddDeletableObject(new Probe(deleted));
  // A null pointer is accepted and does not count as an object.
  CReportRootElement::AddDeletableObject(nullptr);
  EXPECT_EQ(deleted, 0);
  CReportRootElement::ClearDeletedObjects();
  EXPECT_EQ(deleted, 2);
  // Clearing again must find the list empty; a pointer left in it would be deleted twice.
  CReportRootElement::ClearDeletedObjects();
  EXPECT_EQ(deleted, 2);
}

std::string SavedRelation(CPlaceableRelation& relation, CIDManager& ids) {
  return SavedRecord(relation, ids);
}

TEST(PlaceableRelation, WritesTheReferenceChildByTheElementsClass) {
  CText text;
  CValueHolder holder;
  CSumValueHolder sum;
  CFormulaValueHolder formula;
  CPicture picture;
  CRectangle rectangle;
  CLine line;
  CTableCell cell;
  CPlaceable zone, paper;
  // The flag alone separates the two plain placeables: the flagged one is written as ZoneID, the
  // other gets no reference child.
  zone.SetIsZoneObject(true);
  struct Case {
    const char* name;
    CPlaceable* reference;
    const char* saved;
  };
  // The child's name follows from the class of the element. The value holders are texts as well,
  // so they have to be recognised first or they would be written as TxID. The relation takes
  // number 0 and the reference 1. A relation without a reference also writes a ZoneID with a
  // number.
  const Case cases[] = {
      {"text", &text, "PlRel(PlRelID(\"0\"),TxID(\"1\"))"},
      {"value holder", &holder, "PlRel(PlRelID(\"0\"),VHID(\"1\"))"},
      {"sum value holder", &sum, "PlRel(PlRelID(\"0\"),VHID(\"1\"))"},
      {"formula value holder", &formula, "PlRel(PlRelID(\"0\"),VHID(\"1\"))"},
      {"picture", &picture, "PlRel(PlRelID(\"0\"),PicID(\"1\"))"},
      {"rectangle", &rectangle, "PlRel(PlRelID(\"0\"),RectID(\"1\"))"},
      {"line", &line, "PlRel(PlRelID(\"0\"),LineID(\"1\"))"},
      {"table cell", &cell, "PlRel(PlRelID(\"0\"),TableCellID(\"1\"))"},
      {"zone object", &zone, "PlRel(PlRelID(\"0\"),ZoneID(\"1\"))"},
      {"none", nullptr, "PlRel(PlRelID(\"0\"),ZoneID(\"1\"))"},
      {"paper", &paper, "PlRel(PlRelID(\"0\"))"},
  };
  for (const Case& c : cases) {
    CPlaceableRelation relation;
    relation.SetRelationObject(c.reference);
    // Numbering starts again with each manager, so the expected IDs do not depend on the order of
    // the cases.
    CIDManager ids;
    EXPECT_EQ(SavedRelation(relation, ids), c.saved) << c.name;
  }
}

TEST(PlaceableRelation, SavesPointsOffsetAndFlagOnlyAwayFromTheirDefaults) {
  CText text;
  // The points are written as their numbers, LowerLeft as 1 and BaseLineRight as 5. The offset is
  // written with both coordinates once one of them differs from 0, so the 0.0 for PtY appears too.
  const auto relation = CPlaceableRelation::CreatePlRel(LowerLeft, BaseLineRight, -2.5f, 0, &text);
  EXPECT_EQ(relation->GetRelationObject(), &text);
  EXPECT_FALSE(relation->GetAdjustHeight());
  CIDManager ids;
  EXPECT_EQ(SavedRelation(*relation, ids),
            "PlRel(PlRelID(\"0\"),TxID(\"1\"),SrcRelPt(RelPt(\"1\")),DestRelPt(RelPt(\"5\")),"
            "RefOffsetPt(SimplePt(PtX(\"-2.5\"),PtY(\"0.0\"))))");
  relation->SetAdjustHeight(true);
  // A default relation point is the upper left one. With both points and the offset back at their
  // defaults, just the reference and the flag set above remain in the record.
  CRelationPoint upperLeft;
  relation->SetSourceRelPt(upperLeft);
  relation->SetDestRelPt(upperLeft);
  relation->SetRefOffset(CSimplePoint());
  // A second manager gives the relation and the text the numbers 0 and 1 again; the first one
  // already knows both objects.
  CIDManager second;
  EXPECT_EQ(SavedRelation(*relation, second),
            "PlRel(PlRelID(\"0\"),TxID(\"1\"),AdjustHeight(\"1\"))");
}

// The element registered under the ID as a T, deleted at the end of the test: objects a relation
// creates for a reference belong to whoever takes them over, here the test.
template <class T>
std::unique_ptr<T> TakeCreated(const CIDManager& ids, int id) {
  // The pointer is empty when the ID is unknown or belongs to another class, so callers check it
  // before use. It must be taken once per object, or two owners would delete it.
  return std::unique_ptr<T>(ids.FindObject<T>(id));
}

TEST(PlaceableRelation, ReadsItsRecord) {
  CPlaceableRelation relation;
  CIDManager ids;
  LoadRecordText(relation,
                 "<PlRel><PlRelID>2</PlRelID><PicID>4</PicID><SrcRelPt><RelPt>3</RelPt></SrcRelPt>"
                 "<DestRelPt><RelPt>6</RelPt></DestRelPt>"
                 "<RefOffsetPt><SimplePt><PtX>1.5</PtX><PtY>-4</PtY></SimplePt></RefOffsetPt>"
                 "<AdjustHeight>1</AdjustHeight></PlRel>",
                 ids);
  // No picture was registered under 4, so the relation has created an empty one to point at.
  const auto picture = TakeCreated<CPicture>(ids, 4);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(relation.GetRelationObject(), picture.get());
  EXPECT_EQ(ids.FindObject<CPlaceableRelation>(2), &relation);
  // The stored numbers are those of the enumeration: 3 is LowerRight and 6 is NoFixedPoint.
  EXPECT_EQ(relation.GetSourceRelPt().GetRelationPoint(), LowerRight);
  EXPECT_EQ(relation.GetDestRelPt().GetRelationPoint(), NoFixedPoint);
  EXPECT_EQ(relation.GetRefOffset().GetX(), 1.5f);
  EXPECT_EQ(relation.GetRefOffset().GetY(), -4);
  EXPECT_TRUE(relation.GetAdjustHeight());
}

TEST(PlaceableRelation, ATextNotYetSeenIsCreatedAndFilledByItsRecordLater) {
  CPlaceableRelation relation;
  CIDManager ids;
  LoadRecordText(relation, "<PlRel><PlRelID>1</PlRelID><TxID>7</TxID></PlRel>", ids);
  const auto text = TakeCreated<CText>(ids, 7);
  ASSERT_NE(text, nullptr);
  // TxID creates a plain text. A value holder is also a text, so the check by class has to exclude
  // it explicitly.
  EXPECT_EQ(dynamic_cast<CValueHolder*>(text.get()), nullptr);
  EXPECT_EQ(relation.GetRelationObject(), text.get());
  // The report file's "Text" record, read into the object registered under its ID.
  LoadRecordText(*text, "<Text><TxID>7</TxID><TextContent>Summe</TextContent></Text>", ids);
  // The relation already points at this object, so the later record has to fill it in place. A new
  // text registered for the record would leave the relation with an empty one.
  EXPECT_EQ(Utf8(text->GetTextContent()), "Summe");
  EXPECT_EQ(ids.FindObject<CText>(7), text.get());
}

TEST(PlaceableRelation, CreatesOneZoneObjectPerZoneID) {
  CPlaceableRelation first, second;
  CIDManager ids;
  LoadRecordText(first, "<PlRel><PlRelID>1</PlRelID><ZoneID>3</ZoneID></PlRel>", ids);
  LoadRecordText(second, "<PlRel><PlRelID>2</PlRelID><ZoneID>3</ZoneID></PlRel>", ids);
  CPlaceable* zone = first.GetRelationObject();
  // The check has to end the test here, because the lines below dereference the pointer.
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->IsZoneObject());
  // typeid of the dereferenced pointer gives the class of the object itself, so a subclass of
  // CPlaceable would fail here.
  EXPECT_EQ(typeid(*zone), typeid(CPlaceable));
  // The second relation finds the zone object under ID 3 and shares it; two relations to one zone
  // must not end up at different objects.
  EXPECT_EQ(second.GetRelationObject(), zone);
  EXPECT_EQ(ids.FindObject<CPlaceable>(3), zone);
  // A registered element named as a zone becomes a zone object.
  CText text;
  // The existing text is used and gets the zone flag instead of being replaced by a new zone
  // object. It lives on the stack and stays the test's own.
  ids.SetObjectWithID(8, &text);
  CPlaceableRelation third;
  LoadRecordText(third, "<PlRel><PlRelID>4</PlRelID><ZoneID>8</ZoneID></PlRel>", ids);
  EXPECT_EQ(third.GetRelationObject(), &text);
  EXPECT_TRUE(text.IsZoneObject());
  CReportRootElement::ClearDeletedObjects();  // the zone object goes with the list
}

TEST(PlaceableRelation, AReferenceIDOfAnotherKindIsPassedOver) {
  // It has no base class in common with the elements, so treating the registered pointer as a
  // placeable would read memory of the wrong kind.
  struct Zone {};  // what registers itself under its own ID in a report file
  Zone zone;
  CPicture picture;
  CSumValueHolder sum;
  CPlaceableRelation other;
  CIDManager ids;
  ids.SetObjectWithID(1, &zone);
  ids.SetObjectWithID(2, &picture);
  ids.SetObjectWithID(3, &sum);
  ids.SetObjectWithID(4, &other);
  struct Case {
    const char* name;
    const char* reference;
    CPlaceable* expected;  // null: no reference
  };
  // The expected class is checked against the registered object. The sum value holder passes for
  // VHID and for TxID, since it is a value holder and a text; the picture and the relation pass
  // for neither.
  const Case cases[] = {
      {"a text that is a picture", "<TxID>2</TxID>", nullptr},
      {"a value holder that is a picture", "<VHID>2</VHID>", nullptr},
      {"a picture that is a relation", "<PicID>4</PicID>", nullptr},
      {"any value holder", "<VHID>3</VHID>", &sum},
      {"a value holder is a text", "<TxID>3</TxID>", &sum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPlaceableRelation relation;
    LoadRecordText(relation,
                   std::string("<PlRel><PlRelID>9</PlRelID>") + c.reference +
                       "<SrcRelPt><RelPt>2</RelPt></SrcRelPt></PlRel>",
                   ids);
    EXPECT_EQ(relation.GetRelationObject(), c.expected);
    // The source point follows the refused reference in the record, so its value shows that the
    // reading went on.
    EXPECT_EQ(relation.GetSourceRelPt().GetRelationPoint(), UpperRight);
  }
  // A zone ID that names no placeable: the relation gets a zone object of its own.
  CPlaceableRelation toZone;
  // ID 1 is registered, but for something that is no placeable. A reference to a zone is not
  // dropped like the others: a zone object is created for it.
  LoadRecordText(toZone, "<PlRel><ZoneID>1</ZoneID></PlRel>", ids);
  ASSERT_NE(toZone.GetRelationObject(), nullptr);
  EXPECT_TRUE(toZone.GetRelationObject()->IsZoneObject());
  // The new zone object must not push the earlier object out of the manager.
  EXPECT_EQ(ids.GetObjectFromID(1), &zone);
  CReportRootElement::ClearDeletedObjects();
}

TEST(PlaceableRelation, ANameThatIsNoReferenceLeavesTheReference) {
  CText text;
  CPlaceableRelation relation;
  relation.SetRelationObject(&text);
  CIDManager ids;
  // ZoneName is not one of the reference children. The reference set before stays, and its content
  // 3 must not be taken for an ID, so nothing is registered under 3.
  LoadRecordText(relation, "<PlRel><PlRelID>1</PlRelID><ZoneName>3</ZoneName></PlRel>", ids);
  EXPECT_EQ(relation.GetRelationObject(), &text);
  EXPECT_EQ(ids.GetObjectFromID(3), nullptr);
}

TEST(IDManager, ALookupByClassFindsTheObjectsOfThatClassAndItsSubclasses) {
  CFormulaValueHolder formula;
  CPlaceableRelation relation;
  int untyped = 0;
  CIDManager ids;
  // Registered through the base class pointer on purpose: the lookups below must go by the class
  // of the object, not by the pointer type given here.
  ids.SetObjectWithID(1, static_cast<CPlaceable*>(&formula));
  ids.SetObjectWithID(2, &relation);
  // A void pointer carries no class, so lookups by class return null for it, and just the untyped
  // lookup finds it.
  ids.SetObjectWithID(3, static_cast<void*>(&untyped));
  ids.SetObjectWithID(2, &formula);  // taken: the first object stays
  EXPECT_EQ(ids.FindObject<CFormulaValueHolder>(1), &formula);
  EXPECT_EQ(ids.FindObject<CValueHolder>(1), &formula);
  EXPECT_EQ(ids.FindObject<CText>(1), &formula);
  // A sum value holder is a sibling of the formula, not a base of it; sharing the base
  // CValueHolder is not enough.
  EXPECT_EQ(ids.FindObject<CSumValueHolder>(1), nullptr);
  EXPECT_EQ(ids.FindObject<CPicture>(1), nullptr);
  EXPECT_EQ(ids.FindObject<CPlaceableRelation>(1), nullptr);
  EXPECT_EQ(ids.FindObject<CPlaceableRelation>(2), &relation);
  EXPECT_EQ(ids.FindObject<CPlaceable>(2), nullptr);
  EXPECT_EQ(ids.FindObject<CPlaceable>(3), nullptr);
  EXPECT_EQ(ids.FindObject<CPlaceable>(4), nullptr);
  // The untyped lookup finds every kind.
  EXPECT_EQ(ids.GetObjectFromID(1), static_cast<void*>(static_cast<CPlaceable*>(&formula)));
  EXPECT_EQ(ids.GetObjectFromID(2), &relation);
  EXPECT_EQ(ids.GetObjectFromID(3), &untyped);
}

TEST(IDManager, NestedRecordsOfOneElementCarryOneID) {
  CValueHolder holder;
  // The holder, its text part and its placeable part are one object, so the three nested records
  // carry the same number 0. The internal key is written although it is empty.
  EXPECT_EQ(
      SavedRecord(holder),
      "ValueHolder(VHID(\"0\"),Text(TxID(\"0\"),Placeable(PlID(\"0\")),FontName(\"Helvetica\"),"
      "FontSize(\"12.0\")),InternalKey,VHType(\"1\"))");
  CIDManager ids;
  CValueHolder loaded;
  LoadRecordText(
      loaded,
      "<ValueHolder><VHID>6</VHID><Text><TxID>6</TxID><Placeable><PlID>6</PlID></Placeable>"
      "</Text></ValueHolder>",
      ids);
  // The nested records name ID 6 again. That is no conflict, and the lookup still gives the whole
  // element as a value holder.
  EXPECT_EQ(ids.FindObject<CValueHolder>(6), &loaded);
}

// Gives the fields differing values, such as the widths 0.1 to 0.4 and the distances 1 to 6, so
// two fields swapped in saving or loading show up as a different record. The element takes over
// the objects created here.
void FillPlaceable(CPlaceable& p) {
  p.SetPlaceableRelation(new CPlaceableRelation());
  p.SetWidth(40.25f);
  p.SetHeight(12);
  p.SetBorder(new CBorder());
  p.GetBorder()->SetWidths(0.1f, 0.2f, 0.3f, 0.4f);
  p.GetBorder()->SetDistances(1, 2, 3, 4);
  p.GetBorder()->SetBaseLineToUpperDistance(5);
  p.GetBorder()->SetBaseLineToLowerDistance(6);
  p.SetTextColor(0.5f, 0.25f, 1);
  p.SetBackgroundColor(0.75f, 0, 0.125f);
  p.SetKeepMinWidth(3);
  p.SetCondition(new CCondition());
  // The formula contains a character that XML must escape in places, and its text is what the
  // round trip test searches for in each kind.
  p.GetCondition()->SetFormula(u"PL.Menge > 0");
  p.GetCondition()->InsertKeyAndType(u"PL.Menge", CCondition::Number);
}

// Builds on FillPlaceable, as the class builds on its base, so a text is tested with the inherited
// fields too. The content has braces, a backslash and an umlaut, which must come through the XML
// text unchanged.
void FillText(CText& t) {
  FillPlaceable(t);
  t.SetTextContent(u"{\\rtf1 Übertrag}");
  t.SetFontName(u"Arial");
  t.SetTextEncoding(u"winansi1252");
  t.SetFontSize(10);
  t.SetUnderline(true);
  t.SetOverline(true);
  t.SetStrikeout(true);
  t.SetOrientation(DOMOrientationJustified);
  t.SetLineSpacing(14);
  t.SetBold(700);
  t.SetItalic(true);
}

// The formula, sum, copy and dynamic value holders use this as well and add just their own fields.
// A field new to CValueHolder belongs here to be covered for all of them.
void FillValueHolder(CValueHolder& v) {
  FillText(v);
  v.SetInternalKey(u"PL.Bild");
  v.SetAlternativeTextBeforeVH(u"vor ");
  v.SetAlternativeTextAfterVH(u" nach");
  v.SetCharacterLimit(30);
  v.SetMultiline(false);
  v.SetCutLeft(true);
  v.SetNumberToText(true);
  v.SetValueHolderType(CValueHolder::Graphic);
  v.SetAdjustGraphicToVHSize(true);
  v.SetKeepAspectRatio(true);
  v.SetPageBreakNrLinesMin(2);
  v.SetPageBreakNrLinesKeep(3);
  v.SetHasRTFContent(true);
}

// The record saved, and the record saved again after a trip through XML text into a new element.
template <class Element>
std::pair<std::string, std::string> RoundTrip(const std::function<void(Element&)>& fill) {
  // The element is created here and filled by reference because elements cannot be copied; just
  // the two strings leave the function.
  Element element;
  fill(element);
  return {SavedRecord(element), ReloadedRecord(element)};
}

TEST(Elements, EveryKindWithEveryFieldSetLoadsBackEqual) {
  using Trip = std::function<std::pair<std::string, std::string>()>;
  // The element classes differ, so each case hides its class in a function that returns the two
  // saved texts, and one loop can run them.
  const std::pair<const char*, Trip> cases[] = {
      {"placeable", [] { return RoundTrip<CPlaceable>(FillPlaceable); }},
      {"text", [] { return RoundTrip<CText>(FillText); }},
      {"value holder", [] { return RoundTrip<CValueHolder>(FillValueHolder); }},
      {"formula value holder",
       [] {
         return RoundTrip<CFormulaValueHolder>([](CFormulaValueHolder& f) {
           FillValueHolder(f);
           f.SetName(u"Summe");
           f.SetFormula(u"PL.Menge * PL.EP");
           f.SetRoundVHKey(u"PL.Nks3");
           f.SetInternalDecimalPlaces(4);
           f.SetResultIsEmptyIfVHEmpty(true);
           f.SetResultIsEmptyIfNull(true);
           f.SetResultIsBool(true);
           f.InsertKeyAndType(u"PL.Menge", CValueHolder::Number);
           f.InsertKeyAndType(u"PL.EP", CValueHolder::Number);
         });
       }},
      {"sum value holder",
       [] {
         return RoundTrip<CSumValueHolder>([](CSumValueHolder& s) {
           FillValueHolder(s);
           s.SetName(u"Seitensumme");
           s.SetSumKey(u"PL.GP");
           s.SetResetSumAfterPageEnd(true);
           s.SetCumulative(true);
         });
       }},
      {"copy value holder",
       [] {
         return RoundTrip<CCopyValueHolder>([](CCopyValueHolder& c) {
           FillValueHolder(c);
           c.SetRefZoneID(u"lvKopf");
           c.SetRefVHID(u"PL.ListenBez1");
         });
       }},
      {"dynamic value holder",
       [] {
         return RoundTrip<CDynamicValueHolder>([](CDynamicValueHolder& d) {
           FillValueHolder(d);
           d.SetName(u"Bieter");
         });
       }},
      {"picture",
       [] {
         return RoundTrip<CPicture>([](CPicture& p) {
           FillPlaceable(p);
           // The third byte is 0, so data treated as a zero-terminated string would come back too
           // short.
           const unsigned char bytes[] = {0xff, 0xd8, 0x00, 0x10};
           p.LoadPictureFromMem(bytes, 4);
         });
       }},
      {"line",
       [] {
         return RoundTrip<CLine>([](CLine& l) {
           FillPlaceable(l);
           l.SetExtendToReportZoneEnd(true);
           l.SetExtendToLayoutFooter(true);
         });
       }},
      {"rectangle", [] { return RoundTrip<CRectangle>(FillPlaceable); }},
      {"table cell",
       [] {
         return RoundTrip<CTableCell>([](CTableCell& c) {
           FillPlaceable(c);
           c.SetTableID(2);
           // Row 0 is a real row and differs from the unset value -1; it must not be dropped as an
           // empty value.
           c.SetRowIndex(0);
           c.SetColIndex(5);
         });
       }},
  };
  for (const auto& [name, trip] : cases) {
    const auto [saved, reloaded] = trip();
    // Equality alone would also hold if a field were missing from both texts. The next check
    // therefore looks for the condition, which FillPlaceable sets in each kind.
    EXPECT_EQ(reloaded, saved) << name;
    // Every field away from its default is written.
    EXPECT_NE(saved.find("Condition(Formula(\"PL.Menge > 0\")"), std::string::npos) << name;
  }
}

TEST(Elements, ARelationWithEveryFieldSetLoadsBackEqual) {
  CTableCell cell;
  const auto relation = CPlaceableRelation::CreatePlRel(BaseLineLeft, LowerRight, 1.25f, -3, &cell);
  relation->SetAdjustHeight(true);
  auto document = orvoxmln::test::NewDocument();
  CIDManager saveIDs;
  // Save adds the record below the node it is given, so a root is created to hold it, and the
  // record is that root's first child.
  relation->Save(document->CreateRoot(u"Holder"), saveIDs);
  const std::string saved = orvoxmln::test::Dump(document->GetRoot()->GetFirstChild());
  const auto reread = orvoxmln::test::LoadTree(orvoxmln::test::Saved(*document, true));
  CPlaceableRelation loaded;
  CIDManager loadIDs;
  EXPECT_TRUE(loaded.Load(reread->GetRoot()->GetFirstChild(), loadIDs));
  // The saved relation has number 0 and the cell 1, so loading creates the cell under 1. It is
  // taken over here because the relation does not delete what it refers to.
  const auto created = TakeCreated<CTableCell>(loadIDs, 1);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(loaded.GetRelationObject(), created.get());
  // A new manager numbers from 0 again; otherwise the IDs in the two texts could differ although
  // the relations are equal.
  CIDManager again;
  EXPECT_EQ(SavedRecord(loaded, again), saved);
}

}  // namespace
}  // namespace orvoreport
