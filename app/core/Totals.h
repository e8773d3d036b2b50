// Totals and counting rules of the bid, and the markup item calculation: item totals (IT),
// category and bill totals with discounts, lump sums and VAT, written into the model. A fresh
// recalculation is RecalcAllTotals followed by UpdateBoQTotals.
#pragma once

class GXML_Object;
class GXML_GAEB;

bool IsBaseCategory(GXML_Object* category);
bool IsAlternativeCategory(GXML_Object* category);
bool IsBaseItem(GXML_Object* item);  // item or markup item
bool IsAlternativeItem(GXML_Object* item);
bool IsCategoryCounted(GXML_Object* category);
bool IsItemCounted(GXML_Object* item);
bool IsMarkupItemCounted(GXML_Object* markupItem);
int IsInCountedCategories(GXML_Object* element);

void SumSubDescrPrices(GXML_Object* item);
void CalcItemTotal(GXML_Object* item);
// While one lives, CalcItemTotal keeps the total (IT) of an item that carries no quantity, as a
// bid (phase 84/85) does, instead of removing it; `kept` counts the items it kept.
class CarriedItemTotalsScope {
 public:
  CarriedItemTotalsScope();
  ~CarriedItemTotalsScope();
  CarriedItemTotalsScope(const CarriedItemTotalsScope&) = delete;
  CarriedItemTotalsScope& operator=(const CarriedItemTotalsScope&) = delete;
  int Kept() const;
};
void RecalcItemList(GXML_Object* firstItem);
void RecalcCategories(GXML_Object* firstCategory);
void RecalcAllTotals(GXML_Object* root);

double SumItemTotals(GXML_Object* firstItem, bool& reported);
double SumMarkupItemTotals(GXML_Object* firstMarkupItem, bool& reported);
void CalcCategoryNetTotal(GXML_Object* category);
double SumCategoryList(GXML_Object* firstCategory, bool& reported);
double RecalcCategoryTotals(GXML_Object* category, bool& reported);
double SumBoQTotal(GXML_Object* boq, bool& reported);
int UpdateBoQTotals(GXML_Object* root);
// After the figures of one element changed (an item, a markup item, a sub-description, a
// category's discount): the markup items and category totals that depend on it and the bill's
// totals, from the stored totals of everything else. The same figures as UpdateBoQTotals when the
// totals were up to date before the change; its cost grows with the element's parents, not the bill.
int UpdateTotalsAfterEdit(GXML_Object* element);
double GetBoQNetTotal(GXML_Object* boq);
// The counted items of the bill whose total cannot be formed: a unit price, quantity or total that
// is no allowed number of its field. The sums leave them out; the bill form and the checks name
// them.
int CountItemsWithoutTotal(GXML_Object* boq);
void ScaleItemTimes(GXML_Object* element, double factor);

// ---- markup items
void RecalcMarkupItem(GXML_Object* markupItem);
void RecalcMarkupItems(GXML_Object* element);
void RecalcMarkupItemsOfParent(GXML_Object* element);
// The item whose ID equals the reference's IDRef, searched from `searchRoot`; null when there is
// none or the node found is not an item.
GXML_Object* FindReferencedItem(GXML_Object* searchRoot, GXML_Object* reference);
// The node FindById finds from `searchRoot`, through the index of a ReferenceIndexScope on that
// root when one lives.
GXML_Object* FindNodeById(GXML_Object* searchRoot, const char16_t* id);

// While it lives, references below `root` are resolved through an index of the IDs built once,
// instead of a search of the whole tree per reference. The model's IDs must not change meanwhile.
class ReferenceIndexScope {
 public:
  explicit ReferenceIndexScope(GXML_Object* root);
  ~ReferenceIndexScope();
  ReferenceIndexScope(const ReferenceIndexScope&) = delete;
  ReferenceIndexScope& operator=(const ReferenceIndexScope&) = delete;

  struct Index;

 private:
  Index* m_index;
  Index* m_previous;
};
