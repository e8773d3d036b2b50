/*
 * Holds the elements of one report zone, reads and writes their IDs, and works out which keys the
 * zone's formulas need and in which order its elements are placed. The zone owns its elements and
 * those inside its table cells; the lists of value holders in cells merely point to them. Load and
 * Save must keep the same child order, because the walk does not go back. CalculateOrderedElements
 * runs once, follows the relations from element to reference, and on the way builds the groups of
 * elements whose heights are adjusted together.
 */
#include "print/report/ReportZone.h"

#include <algorithm>
#include <unordered_set>

#include "print/report/AvailableValueHolder.h"
#include "print/report/Condition.h"
#include "print/report/Conversions.h"
#include "print/report/IDManager.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportXML.h"
#include "print/report/Shapes.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/report/formula/VariableFormulaParser.h"

using orvoreport::AddIntChild;
using orvoreport::AddTextChild;
using orvoreport::RecordWalk;
using orvoreport::TextOf;
using orvoxmln::CXMLNode;

namespace {

template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}
template <class T>
T* At(const std::vector<T*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)];
}
const char16_t* TextAt(const std::vector<std::u16string>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)].c_str();
}
// Replaces without deleting or taking the old element, which the caller keeps.
template <class T>
void ReplaceAt(std::vector<std::unique_ptr<T>>& list, T* element, int index) {
  // With an index outside the list nothing is stored, and the new element stays with the caller.
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  auto& slot = list[static_cast<std::size_t>(index)];
  (void)slot.release();
  slot.reset(element);
}

// The object an ID child of an owning list names: the one registered under the ID when it is a
// T, else a new empty T registered under the free ID. Null for an ID of another kind of object
// and for an object that a zone, page or cell already owns: a file that lists one ID twice must
// not make two owners.
template <class T>
T* ListChild(const CXMLNode* child, CIDManager& ids) {
  // If a file lists ID 7 under "TxID" twice, the first child makes and claims a text; the second
  // finds the same text, the claim is refused, and the answer is null. Callers must therefore
  // expect null for a child that was there.
  const int id = StringToInt(TextOf(child));
  T* object = ids.FindObject<T>(id);
  if (!object) {
    // The ID is taken, but by an object that is not a T; registering a new one would displace it.
    if (ids.GetObjectFromID(id)) return nullptr;
    object = new T();
    ids.SetObjectWithID(id, object);
  }
  return ids.ClaimOwnership(CIDManager::Identity(object)) ? object : nullptr;
}

// The value-holder kinds by their child name, in the order a value holder's kind is told when
// it is written: formula, sum, dynamic, copy, then the plain one.
struct ValueHolderKind {
  const char16_t* name;
  CValueHolder* (*take)(const CXMLNode* child, CIDManager& ids);
  bool (*is)(const CValueHolder& valueHolder);
};
// The plain entry accepts any value holder and must stay last. Placed earlier, it would have a
// formula saved as "VHID", and a load would then ask for a plain value holder under that ID.
constexpr ValueHolderKind kValueHolderKinds[] = {
    {u"FormulaVHID", [](const CXMLNode* c, CIDManager& ids) -> CValueHolder* { return ListChild<CFormulaValueHolder>(c, ids); },
     [](const CValueHolder& v) { return v.IsFormulaValueHolder(); }},
    {u"SumVHID", [](const CXMLNode* c, CIDManager& ids) -> CValueHolder* { return ListChild<CSumValueHolder>(c, ids); },
     [](const CValueHolder& v) { return v.IsSumValueHolder(); }},
    {u"DynVHID", [](const CXMLNode* c, CIDManager& ids) -> CValueHolder* { return ListChild<CDynamicValueHolder>(c, ids); },
     [](const CValueHolder& v) { return v.IsDynamicValueHolder(); }},
    {u"CopyVHID", [](const CXMLNode* c, CIDManager& ids) -> CValueHolder* { return ListChild<CCopyValueHolder>(c, ids); },
     [](const CValueHolder& v) { return v.IsCopyValueHolder(); }},
    {u"VHID", [](const CXMLNode* c, CIDManager& ids) -> CValueHolder* { return ListChild<CValueHolder>(c, ids); },
     [](const CValueHolder&) { return true; }},
};

// The next child when it names a value holder of any kind: true, with the value holder taken
// over (null when passed over); false when the child names none.
bool TakeValueHolder(RecordWalk& walk, CIDManager& ids, CValueHolder*& valueHolder) {
  // Takes at most one child per call, so a caller's loop reads the kinds in whatever mixture the
  // file has and keeps their order.
  for (const ValueHolderKind& kind : kValueHolderKinds) {
    if (const CXMLNode* child = walk.Take(kind.name)) {
      valueHolder = kind.take(child, ids);
      return true;
    }
  }
  return false;
}

void SaveID(CXMLNode* node, const char16_t* name, CPlaceable* element, CIDManager& ids) {
  char16_t id[16];
  ids.GetIDStringFromObject(CIDManager::Identity(element), id);
  AddTextChild(node, name, id);
}

void SaveValueHolderID(CXMLNode* node, CValueHolder* valueHolder, CIDManager& ids) {
  for (const ValueHolderKind& kind : kValueHolderKinds) {
    if (kind.is(*valueHolder)) return SaveID(node, kind.name, valueHolder, ids);
  }
}

template <class T>
void SaveIDs(CXMLNode* node, const char16_t* name, const std::vector<std::unique_ptr<T>>& list,
             CIDManager& ids) {
  for (const auto& element : list) {
    // The lists can hold null, since the add and set methods store a null pointer as it is.
    if (element) SaveID(node, name, element.get(), ids);
  }
}

bool IsFixedRoundingKey(const std::u16string& key) {
  static const std::u16string fixed[] = {u"PL.Nks0", u"PL.Nks1", u"PL.Nks2", u"PL.Nks3",
                                         u"PL.Nks4", u"PL.Nks5", u"PL.Nks6"};
  return std::find(std::begin(fixed), std::end(fixed), key) != std::end(fixed);
}

constexpr char16_t kHierarchyKey[] = u"PL.Hierarchie";

}  // namespace

CReportZone::CReportZone() = default;

// Every owned object goes once, even one that the program handed to two lists.
CReportZone::~CReportZone() {
  std::vector<CPlaceable*> owned;
  auto release = [&owned](auto& list) {
    for (auto& element : list) owned.push_back(element.release());
  };
  release(m_valueHolders);
  release(m_texts);
  release(m_pictures);
  release(m_rectangles);
  release(m_lines);
  // Must run before the cells are released, because it reaches the elements through them. The cell
  // elements are not covered by the lists above, and the two lists of value holders in cells are
  // left out since they repeat these pointers.
  for (auto& cell : m_tableCells) {
    if (!cell) continue;
    for (int i = 0; i < cell->GetCellElementCount(); ++i) owned.push_back(cell->GetCellElementAt(i));
  }
  release(m_tableCells);
  release(m_definedFormulas);
  release(m_retiredFormulas);
  std::unordered_set<CPlaceable*> deleted;
  for (CPlaceable* element : owned) {
    // The insert succeeds for the first occurrence of a pointer only, which is what keeps an
    // object found in two lists from being deleted twice.
    if (element && deleted.insert(element).second) delete element;
  }
}

CValueHolder* CReportZone::GetValueHolderAt(int index) const { return At(m_valueHolders, index); }
void CReportZone::SetValueHolderAt(CValueHolder* valueHolder, int index) {
  ReplaceAt(m_valueHolders, valueHolder, index);
}
void CReportZone::AddValueHolder(CValueHolder* valueHolder) { m_valueHolders.emplace_back(valueHolder); }

CText* CReportZone::GetTextElementAt(int index) const { return At(m_texts, index); }
void CReportZone::SetTextElementAt(CText* text, int index) { ReplaceAt(m_texts, text, index); }
void CReportZone::AddTextElement(CText* text) { m_texts.emplace_back(text); }

CPicture* CReportZone::GetPictureElementAt(int index) const { return At(m_pictures, index); }
void CReportZone::SetPictureElementAt(CPicture* picture, int index) {
  ReplaceAt(m_pictures, picture, index);
}
void CReportZone::AddPictureElement(CPicture* picture) { m_pictures.emplace_back(picture); }

CRectangle* CReportZone::GetRectangleElementAt(int index) const { return At(m_rectangles, index); }
void CReportZone::SetRectangleElementAt(CRectangle* rectangle, int index) {
  ReplaceAt(m_rectangles, rectangle, index);
}
void CReportZone::AddRectangleElement(CRectangle* rectangle) { m_rectangles.emplace_back(rectangle); }

CLine* CReportZone::GetLineElementAt(int index) const { return At(m_lines, index); }
void CReportZone::SetLineElementAt(CLine* line, int index) { ReplaceAt(m_lines, line, index); }
void CReportZone::AddLineElement(CLine* line) { m_lines.emplace_back(line); }

// The index counts in sorted order. Adding a cell can therefore change which cell an index means.
CTableCell* CReportZone::GetTableCellAt(int index) {
  if (!m_cellsSorted) SortTableCells();
  return At(m_tableCells, index);
}

// Leaves the sorting to the next access that needs it, so a load that adds many cells does not
// sort after each one.
void CReportZone::AddTableCell(CTableCell* cell) {
  m_tableCells.emplace_back(cell);
  m_cellsSorted = false;
}

// Each cell goes in front of the first one not less than it, so cells that compare equal end up
// in the reverse of their earlier order: a stable sort of the reversed list.
void CReportZone::SortTableCells() {
  // With cells a1, b, a2, where a1 and a2 compare equal and less than b, the reversal gives a2, b,
  // a1 and the stable sort a2, a1, b.
  std::reverse(m_tableCells.begin(), m_tableCells.end());
  std::stable_sort(m_tableCells.begin(), m_tableCells.end(),
                   [](const auto& a, const auto& b) { return *a < *b; });
  m_cellsSorted = true;
}

int CReportZone::GetTableCellIndex(CTableCell* cell) {
  if (!cell) return -1;
  if (!m_cellsSorted) SortTableCells();
  // Finds the first cell that is not less than the given one; if the given one is less than it, no
  // equal cell exists. The match is by order and not by address, so among equal cells the answer
  // may be another cell than the one passed.
  const auto found = std::lower_bound(m_tableCells.begin(), m_tableCells.end(), cell,
                                      [](const auto& a, const CTableCell* b) { return *a < *b; });
  if (found == m_tableCells.end() || *cell < **found) return -1;
  return static_cast<int>(found - m_tableCells.begin());
}

// Walks the calculated order from its end and stops at the first cell of the same table with a
// smaller row or a smaller column; one of the two is enough. For row 2, column 1, a cell in row 0,
// column 3 matches and so does one in row 3, column 0, but not one in row 2, column 2. The answer
// is -1 when there is none or no order has been calculated.
int CReportZone::FindTableCellPos(const CTableCell* cell) const {
  if (!cell) return -1;
  int found = -1;
  m_order.Walk(GetOrderedElementCount() - 1, true, [&](int position, const CPlaceable* element) {
    const auto* other = dynamic_cast<const CTableCell*>(element);
    if (other && other->GetTableID() == cell->GetTableID() &&
        (other->GetRowIndex() < cell->GetRowIndex() || other->GetColIndex() < cell->GetColIndex()))
      found = position;
    return found < 0;
  });
  return found;
}

// Rebuilds both lists from the cells in sorted order. The pointers stay owned through the cells,
// so the lists are stale once cell contents change and this has to run again.
void CReportZone::FillValueHoldersInTableCells() {
  m_valueHoldersInCells.clear();
  m_formulasInCells.clear();
  if (!m_cellsSorted) SortTableCells();
  for (const auto& cell : m_tableCells) {
    for (int i = 0; i < cell->GetCellElementCount(); ++i) {
      auto* valueHolder = dynamic_cast<CValueHolder*>(cell->GetCellElementAt(i));
      if (!valueHolder) continue;
      if (valueHolder->IsFormulaValueHolder()) {
        m_formulasInCells.push_back(static_cast<CFormulaValueHolder*>(valueHolder));
      } else {
        m_valueHoldersInCells.push_back(valueHolder);
      }
    }
  }
}

CValueHolder* CReportZone::GetValueHoldersInTableCellsAt(int index) const {
  return At(m_valueHoldersInCells, index);
}
CFormulaValueHolder* CReportZone::GetFormulaValueHoldersInTableCellsAt(int index) const {
  return At(m_formulasInCells, index);
}

CFormulaValueHolder* CReportZone::GetDefinedFormulaValueHolderAt(int index) const {
  return At(m_definedFormulas, index);
}
void CReportZone::AddDefinedFormulaValueHolder(CFormulaValueHolder* valueHolder) {
  m_definedFormulas.emplace_back(valueHolder);
}

const char16_t* CReportZone::GetZonesKeepTogetherAt(int index) const {
  return TextAt(m_keepTogether, index);
}
void CReportZone::AddZonesKeepTogether(const char16_t* zoneName) {
  if (zoneName) m_keepTogether.emplace_back(zoneName);
}

const char16_t* CReportZone::GetFormulaValueHolderKeyAt(int index) const {
  return TextAt(m_formulaKeys, index);
}
const char16_t* CReportZone::GetSumValueHolderKeyAt(int index) const {
  return TextAt(m_sumKeys, index);
}

int CReportZone::FindFormulaValueHolderKey(const char16_t* key) const {
  if (!key) return -1;
  const auto found = std::find(m_formulaKeys.begin(), m_formulaKeys.end(), key);
  return found == m_formulaKeys.end() ? -1 : static_cast<int>(found - m_formulaKeys.begin());
}

// Keeps the keys unique and in the order in which they were first met.
void CReportZone::AddFormulaKey(const std::u16string& key) {
  if (FindFormulaValueHolderKey(key.c_str()) < 0) m_formulaKeys.push_back(key);
}

// Adds the variables of one formula to the keys. A scan that fails or throws a framework exception
// adds nothing, so one unreadable formula does not stop the collection for the rest of the zone.
void CReportZone::CollectFormulaVariables(const char16_t* formula) {
  if (!formula) return;
  CVariableFormulaParser parser(formula, false);
  parser.EnableQuotedVariable(true);
  parser.SetWithStringFunctions(true);
  try {
    if (!parser.ScanVariable()) return;
  } catch (const CPFException&) {
    return;  // a formula that does not scan reads no keys
  }
  for (const std::u16string& name : parser.GetVariable()) AddFormulaKey(name);
}

void CReportZone::CollectConditionVariables(const CPlaceable& element) {
  if (const CCondition* condition = element.GetCondition())
    CollectFormulaVariables(condition->GetFormula());
}

// A formula that reads a and b and rounds by "PL.Nks2" adds a, b and "PL.Hierarchie"; with a
// rounding key r that is not in the fixed list it adds a, b, r and "PL.Hierarchie". The last key
// is added even when the formula does not scan.
void CReportZone::IdentifyFormulaKeys(const CFormulaValueHolder& valueHolder) {
  CollectFormulaVariables(valueHolder.GetFormula());
  const std::u16string roundKey = valueHolder.GetRoundVHKey();
  if (!roundKey.empty() && !IsFixedRoundingKey(roundKey)) AddFormulaKey(roundKey);
  AddFormulaKey(kHierarchyKey);
}

// Starts from empty lists, so it can be repeated after a change. The lists of value holders in
// cells must be filled before, by Load or by FillValueHoldersInTableCells, or the formulas and
// conditions in cells are missed.
void CReportZone::IdentifyFormulaValueHolderKeys() {
  m_formulaKeys.clear();
  m_sumKeys.clear();
  for (const auto& valueHolder : m_valueHolders) {
    if (!valueHolder) continue;
    if (valueHolder->IsFormulaValueHolder()) {
      IdentifyFormulaKeys(static_cast<const CFormulaValueHolder&>(*valueHolder));
    } else if (valueHolder->IsSumValueHolder()) {
      // In a footer zone the sum's key goes to the list of sum keys, where duplicates are kept. In
      // other zones a sum contributes the hierarchy key to the formula keys instead.
      if (m_footerZone) {
        m_sumKeys.emplace_back(static_cast<const CSumValueHolder&>(*valueHolder).GetSumKey());
      } else {
        AddFormulaKey(kHierarchyKey);
      }
    }
    CollectConditionVariables(*valueHolder);
  }
  for (CValueHolder* valueHolder : m_valueHoldersInCells) CollectConditionVariables(*valueHolder);
  for (CFormulaValueHolder* valueHolder : m_formulasInCells) {
    IdentifyFormulaKeys(*valueHolder);
    CollectConditionVariables(*valueHolder);
  }
  for (const auto& element : m_texts) {
    if (element) CollectConditionVariables(*element);
  }
  for (const auto& element : m_lines) {
    if (element) CollectConditionVariables(*element);
  }
  for (const auto& element : m_rectangles) {
    if (element) CollectConditionVariables(*element);
  }
  for (const auto& element : m_pictures) {
    if (element) CollectConditionVariables(*element);
  }
}

void CReportZone::AddAvailableValueHolder(CAvailableValueHolderBase* provider) {
  // The first provider for a key stays; a later one with the same key is ignored. The zone's
  // destructor does not delete providers, so they must outlive their use here.
  if (provider) m_providers.try_emplace(provider->GetInternalKey(), provider);
}

CAvailableValueHolderBase* CReportZone::GetAvailableValueHolder(const char16_t* key) const {
  if (!key) return nullptr;
  const auto found = m_providers.find(key);
  return found == m_providers.end() ? nullptr : found->second;
}

namespace {

// The IDs of one kind of element, one child each, taken while the children bear the name.
template <class T>
void LoadIDs(RecordWalk& walk, const char16_t* name, std::vector<std::unique_ptr<T>>& list,
             CIDManager& ids) {
  // A child whose object is refused is still consumed, so the run of IDs goes on behind it.
  while (const CXMLNode* child = walk.Take(name)) {
    if (T* element = ListChild<T>(child, ids)) list.emplace_back(element);
  }
}

bool TakeFlag(RecordWalk& walk, const char16_t* name, bool& flag) {
  const char16_t* text = walk.TakeText(name);
  // Any number but 0 sets the flag; without the child it keeps its value.
  if (text) flag = StringToInt(text) != 0;
  return text != nullptr;
}

}  // namespace

bool CReportZone::Load(CXMLNode* node, CIDManager& ids) {
  m_valueHoldersInCells.clear();
  m_formulasInCells.clear();
  m_keepTogether.clear();
  // The old formulas are set aside until the zone is destroyed instead of being deleted, so
  // pointers handed out by GetDefinedFormulaValueHolderAt stay valid across a second load.
  for (auto& valueHolder : m_definedFormulas) m_retiredFormulas.push_back(std::move(valueHolder));
  m_definedFormulas.clear();

  RecordWalk walk(node);
  if (const char16_t* id = walk.TakeText(u"ZoneID")) {
    const int zoneID = StringToInt(id);
    // The first object registered under an ID keeps it; a zone whose ID is taken loads on without
    // being registered.
    if (!ids.GetObjectFromID(zoneID)) ids.SetObjectWithID(zoneID, this);
  }
  if (const char16_t* name = walk.TakeText(u"InternalName")) m_name = name;
  // From here on the order of the calls is the file format. A "TxID" at this point is a text of
  // the zone, while one behind a "TableCellID" belongs to that cell.
  LoadIDs(walk, u"TxID", m_texts, ids);
  for (CValueHolder* valueHolder = nullptr; TakeValueHolder(walk, ids, valueHolder);) {
    // Null means that the child was there but its object was refused, so the loop skips it and
    // does not end.
    if (valueHolder) m_valueHolders.emplace_back(valueHolder);
  }
  LoadIDs(walk, u"PicID", m_pictures, ids);
  LoadIDs(walk, u"RectID", m_rectangles, ids);
  LoadIDs(walk, u"LineID", m_lines, ids);
  while (CXMLNode* cellChild = walk.Take(u"TableCellID")) LoadTableCell(cellChild, walk, ids);
  TakeFlag(walk, u"FooterZone", m_footerZone);
  TakeFlag(walk, u"ZoneCanBreak", m_canBreak);
  if (const char16_t* lines = walk.TakeText(u"PageBreakNrLinesKeep")) m_linesKeep = StringToInt(lines);
  TakeFlag(walk, u"PageBreakNotLastZone", m_notLastZone);
  while (const char16_t* zone = walk.TakeText(u"KeepTogetherZoneID")) m_keepTogether.emplace_back(zone);
  LoadIDs(walk, u"DefinedFormulaVHID", m_definedFormulas, ids);
  return true;
}

// A cell's group: the cell's ID, then its value holders and texts. The zone owns the cell and
// what it holds; the elements of a cell that is passed over are passed over with it.
void CReportZone::LoadTableCell(CXMLNode* cellChild, RecordWalk& walk, CIDManager& ids) {
  // Held here until the group is complete, then passed to AddTableCell. It is null when the ID
  // names another kind of object or a cell that already has an owner.
  std::unique_ptr<CTableCell> cell(ListChild<CTableCell>(cellChild, ids));
  auto place = [&cell](CPlaceable* element) {
    element->SetTableCell(cell.get());
    cell->AddCellElement(element);
  };
  for (;;) {
    // Texts and value holders may alternate within the group. The group ends at the first child
    // that is neither, which the walk leaves for the caller: the next "TableCellID", for example.
    if (const CXMLNode* child = walk.Take(u"TxID")) {
      if (!cell) continue;
      if (CText* text = ListChild<CText>(child, ids)) place(text);
      continue;
    }
    CValueHolder* valueHolder = nullptr;
    if (!cell) {
      // Only the names are passed over: nothing is made for a cell that is not kept.
      bool any = false;
      // Once a name has matched, the short-circuit keeps the remaining names from being taken, so
      // one round consumes one child.
      for (const ValueHolderKind& kind : kValueHolderKinds) any = any || walk.Take(kind.name);
      if (any) continue;
      break;
    }
    if (!TakeValueHolder(walk, ids, valueHolder)) break;
    if (!valueHolder) continue;
    place(valueHolder);
    if (valueHolder->IsFormulaValueHolder()) {
      m_formulasInCells.push_back(static_cast<CFormulaValueHolder*>(valueHolder));
    } else if (!valueHolder->IsCopyValueHolder()) {
      // A copy value holder is placed in its cell and saved with it, but enters neither of the two
      // lists.
      m_valueHoldersInCells.push_back(valueHolder);
    }
  }
  if (cell) AddTableCell(cell.release());
}

// Writes the children in the order in which Load takes them. The objects themselves are referred
// to by ID alone, so the ID manager has to be the one that serves the whole document.
bool CReportZone::Save(CXMLNode* node, CIDManager& ids) {
  CXMLNode* record = node->CreateChild(u"ReportZone", nullptr);
  char16_t id[16];
  ids.GetIDStringFromObject(CIDManager::Identity(this), id);
  AddTextChild(record, u"ZoneID", id);
  AddTextChild(record, u"InternalName", m_name.c_str());
  SaveIDs(record, u"TxID", m_texts, ids);
  for (const auto& valueHolder : m_valueHolders) {
    if (valueHolder) SaveValueHolderID(record, valueHolder.get(), ids);
  }
  SaveIDs(record, u"PicID", m_pictures, ids);
  SaveIDs(record, u"RectID", m_rectangles, ids);
  SaveIDs(record, u"LineID", m_lines, ids);
  if (!m_cellsSorted) SortTableCells();
  for (const auto& cell : m_tableCells) {
    if (!cell) continue;
    // The cell's elements must follow its ID directly, since LoadTableCell assigns whatever stands
    // behind the ID to that cell. Elements other than value holders and texts are not written.
    SaveID(record, u"TableCellID", cell.get(), ids);
    for (int i = 0; i < cell->GetCellElementCount(); ++i) {
      CPlaceable* element = cell->GetCellElementAt(i);
      if (auto* valueHolder = dynamic_cast<CValueHolder*>(element)) {
        SaveValueHolderID(record, valueHolder, ids);
      } else if (auto* text = dynamic_cast<CText*>(element)) {
        SaveID(record, u"TxID", text, ids);
      }
    }
  }
  // The settings are written only when they differ from the value a reader assumes for a missing
  // child: 2 lines to keep writes nothing, 3 writes "PageBreakNrLinesKeep" with 3.
  if (m_footerZone) AddTextChild(record, u"FooterZone", u"1");
  if (!m_canBreak) AddTextChild(record, u"ZoneCanBreak", u"0");
  if (m_linesKeep != 2) AddIntChild(record, u"PageBreakNrLinesKeep", m_linesKeep);
  if (m_notLastZone) AddTextChild(record, u"PageBreakNotLastZone", u"1");
  for (const std::u16string& zone : m_keepTogether) AddTextChild(record, u"KeepTogetherZoneID", zone.c_str());
  SaveIDs(record, u"DefinedFormulaVHID", m_definedFormulas, ids);
  return true;
}

CPlaceable* CReportZone::GetOrderedElementAt(int index) const { return m_order.At(index); }

int CReportZone::FindOrderedElement(const CPlaceable* element) const { return m_order.Find(element); }

void CReportZone::InsertOrdered(int position, CPlaceable* element) {
  // Counts insertions that shift elements already placed. PositionBehind compares this number to
  // tell whether its remembered runs still hold; an insertion at the very end shifts nothing and
  // is not counted.
  if (position < GetOrderedElementCount()) ++m_insertsBefore;
  m_order.Insert(position, element);
}

// The finished order is kept, and later calls return at once, even with another value for strict.
// If a strict call throws, the flag stays unset and the next call clears the partial order and
// starts again.
void CReportZone::CalculateOrderedElements(bool strict) {
  if (m_orderCalculated) return;
  m_order.Clear();
  m_runs.clear();
  ClearHeightElements();
  m_steps.clear();
  auto run = [&](const auto& list) {
    for (const auto& element : list) AddRelationsToOrderVector(element.get(), strict);
  };
  // The sequence of the lists shapes the result, because elements are inserted relative to those
  // already placed. Each cell is followed by its own elements.
  run(m_texts);
  run(m_valueHolders);
  run(m_pictures);
  run(m_rectangles);
  run(m_lines);
  if (!m_cellsSorted) SortTableCells();
  for (std::size_t i = 0; i < m_tableCells.size(); ++i) {
    CTableCell* cell = m_tableCells[i].get();
    AddRelationsToOrderVector(cell, strict);
    for (int j = 0; cell && j < cell->GetCellElementCount(); ++j)
      AddRelationsToOrderVector(cell->GetCellElementAt(j), strict);
  }
  m_steps.clear();
  m_orderCalculated = true;
}

// The step follows the chain of references in a loop, not by recursion, so a long chain cannot
// exhaust the stack. It ends at an element placed before its reference, which every chain
// reaches: each element it goes on from stands behind its reference.
void CReportZone::AddRelationsToOrderVector(CPlaceable* element, bool strict) {
  for (CPlaceable* at = element; at;) {
    // The first step has already settled this element's place, so merely its height-group calls
    // are repeated; those can still have an effect when groups have grown since.
    if (m_steps.count(at)) return RepeatStep(at);
    StepMemo memo;
    const bool goOn = OrderStep(at, strict, memo.next, memo.partner);
    if (!goOn) memo.next = nullptr;
    m_steps[at] = memo;
    at = memo.next;
  }
}

// Repeats the height-group calls of the chain from the element. A repeat that changes nothing
// marks the whole chain, so later repeats from any element of it end at once while the groups
// stay as they are.
void CReportZone::RepeatStep(CPlaceable* element) {
  const unsigned before = m_heightVersion;
  std::vector<StepMemo*> chain;
  for (CPlaceable* at = element; at;) {
    const auto found = m_steps.find(at);
    if (found == m_steps.end()) break;
    StepMemo& memo = found->second;
    // The groups have not changed since this element's chain was found to have no effect, so the
    // rest of the chain need not be visited.
    if (memo.quietAt == m_heightVersion) break;
    chain.push_back(&memo);
    if (memo.partner) AddHeightElements(at, memo.partner);
    at = memo.next;
  }
  // Something was added to a group, so another repeat might add more and nothing may be marked
  // yet.
  if (m_heightVersion != before) return;
  for (StepMemo* memo : chain) memo->quietAt = m_heightVersion;
}

// Many elements placed relative to one reference make a long run behind it, which each of them
// would walk again: the walk goes on from where the last one for the reference ended, as long as
// nothing was inserted but at the end since.
int CReportZone::PositionBehind(int referencePosition, const CPlaceable* reference) {
  RunMemo& run = m_runs.try_emplace(reference, RunMemo{nullptr, m_insertsBefore}).first->second;
  // An insertion in front of the end may have split the run, so the remembered last element is
  // dropped and the walk starts behind the reference again.
  if (run.insertsBefore != m_insertsBefore) run = RunMemo{nullptr, m_insertsBefore};
  const int start = run.last ? FindOrderedElement(run.last) + 1 : referencePosition + 1;
  int behind = GetOrderedElementCount();
  m_order.Walk(start, false, [&](int position, const CPlaceable* element) {
    const CPlaceableRelation* relation = element->GetPlaceableRelation();
    // An element without relation counts as one with another reference.
    if (relation && relation->GetRelationObject() == reference) {
      run.last = element;
      return true;
    }
    // The answer lies one past the element that ended the run. In the order R, a, b, x, with a and
    // b relative to R and x not, the walk starts at 1, stops at x in position 3 and gives 4. A run
    // that reaches the end gives the element count.
    behind = position + 1;
    return false;
  });
  return behind;
}

// Places one element and answers true when the caller should go on with its reference, which is
// then in next. partner is set when the element shares a height group with its reference, so that
// RepeatStep can repeat the call. An element already placed is not moved.
bool CReportZone::OrderStep(CPlaceable* element, bool strict, CPlaceable*& next,
                            CPlaceable*& partner) {
  if (!element) return false;
  const CPlaceableRelation* relation = element->GetPlaceableRelation();
  CPlaceable* reference = relation ? relation->GetRelationObject() : nullptr;
  if (relation && reference == element) {
    // A relation to the element itself can never be satisfied.
    if (strict) CPFExceptionHandler::GetInstance().ThrowException(PFKey::OrderVectorNotSortable);
    // Without strict, the element is treated as one that has no relation and goes to the end.
    relation = nullptr;
  }
  const int position = FindOrderedElement(element);
  if (!relation) {
    if (position < 0) AppendOrdered(element);
    return false;
  }
  // A relation that names no reference stands for one to the zone, as a save and a load make it.
  const bool toZone = !reference || reference->IsZoneObject();
  auto* cell = dynamic_cast<CTableCell*>(element);
  // Cells other than the one in row 0, column 0 are ordered by the cell that follows them in
  // sorted order, and their reference decides the height group alone. The last cell of the zone
  // has no follower and goes on to the general rules below.
  if (cell && (cell->GetRowIndex() > 0 || cell->GetColIndex() > 0)) {
    const int index = GetTableCellIndex(cell);
    if (index >= 0 && index + 1 < GetTableCellCount()) {
      const CTableCell* following = m_tableCells[static_cast<std::size_t>(index) + 1].get();
      const int followingPosition = FindOrderedElement(following);
      if (position < 0) {
        // If the following cell is already placed, this one goes in front of it; otherwise it goes
        // to the end, and the follower finds its place in its own step.
        if (followingPosition >= 0) {
          InsertOrdered(followingPosition, element);
        } else {
          AppendOrdered(element);
        }
      }
      if (!toZone && relation->GetAdjustHeight()) {
        AddHeightElements(element, reference);
        partner = reference;
      }
      return false;
    }
  }
  if (toZone) {
    // Goes to the very front, so of two texts placed relative to the zone the one handled later
    // stands first.
    if (position < 0) InsertOrdered(0, element);
    return false;
  }
  // Comes before the position tests, so the two share a height group even when their order turns
  // out to be in conflict.
  if (relation->GetAdjustHeight()) {
    AddHeightElements(element, reference);
    partner = reference;
  }
  const int referencePosition = FindOrderedElement(reference);
  if (position < 0 && referencePosition < 0) {
    AppendOrdered(reference);
    AppendOrdered(element);
  } else if (referencePosition < 0) {
    // The reference takes the element's position and pushes the element one further back, which
    // puts it behind its reference.
    InsertOrdered(position, reference);
  } else if (position < 0) {
    InsertOrdered(PositionBehind(referencePosition, reference), element);
  } else if (position < referencePosition) {
    // This also ends circular relations. If A refers to B and B to A, the step for A places B, A;
    // the step for B then finds B at 0 and its reference A at 1, and either throws or stops.
    if (strict) CPFExceptionHandler::GetInstance().ThrowException(PFKey::OrderVectorNotSortable);
    return false;
  }
  next = reference;
  return true;
}

// Puts both elements into the earlier of their first groups, or into a new one when neither has a
// group. Groups are not merged: with group 0 holding a, b and group 1 holding c, d, a call for b
// and c adds c to group 0 and leaves d behind. A repeated call for c and d then brings d into
// group 0, which is why RepeatStep exists.
void CReportZone::AddHeightElements(CPlaceable* first, CPlaceable* second) {
  auto groupOf = [this](const CPlaceable* element) {
    const auto found = m_firstGroup.find(element);
    // The number of groups stands for "no group"; it is larger than any valid index, so the
    // minimum below prefers an existing group.
    return found == m_firstGroup.end() ? m_heightGroups.size() : found->second;
  };
  auto join = [this](std::size_t group, CPlaceable* element) {
    if (m_heightGroups[group]->Contains(element)) return;
    m_heightGroups[group]->AddElement(element);
    auto [at, added] = m_firstGroup.try_emplace(element, group);
    if (!added) at->second = std::min(at->second, group);
    // Raised only for a real addition. RepeatStep reads an unchanged number as proof that its
    // calls had no effect.
    ++m_heightVersion;
  };
  const std::size_t group = std::min(groupOf(first), groupOf(second));
  if (group == m_heightGroups.size()) m_heightGroups.push_back(std::make_unique<CAdjustHeightElements>());
  join(group, first);
  join(group, second);
}

// An element in several groups answers for the one with the lowest index; one without a group
// gives 0.
float CReportZone::GetMaxHeightOfElement(CPlaceable* element) const {
  const auto found = m_firstGroup.find(element);
  return found == m_firstGroup.end() ? 0 : m_heightGroups[found->second]->GetMaxHeight();
}

void CReportZone::ClearHeightElements() {
  m_heightGroups.clear();
  m_firstGroup.clear();
  // Clearing counts as a change too, so marks made for the old groups no longer match.
  ++m_heightVersion;
}

CAdjustHeightElements* CReportZone::GetHeightElementsAt(int index) const {
  return At(m_heightGroups, index);
}
