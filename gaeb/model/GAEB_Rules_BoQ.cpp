// Check rules of the bill of quantities classes beyond their member tables. Each body runs its
// member runs in the order the rules give, which is not always the order of the table.
#include "gaeb/model/GAEB_Rules_BoQ.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <initializer_list>
#include <span>

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_SmallList.h"
#include "gaeb/model/GAEB_Stlb.h"

namespace {

// A run of members of a class's table, first to last (both included), by name. Check bodies
// keep theirs in statics: the names are looked up once, not for every one of 50,000 items.
struct Members : GAEB_Protocol::MemberRun {
  Members(const GAEB_ClassInfo& info, const char16_t* first, const char16_t* last = nullptr)
      : MemberRun{GAEB_Protocol::MemberIndex(info, first),
                  GAEB_Protocol::MemberIndex(info, last ? last : first) + 1} {
    assert(from < to && to <= info.members.size());
  }
};

void Run(GAEB_Object* object, const GAEB_ClassInfo& info, int mode, const Members& run) {
  GAEB_Protocol::CheckMembers(object, info, mode, run.from, run.to);
}

// Runs checked one after another with nothing between them.
void Runs(GAEB_Object* object, const GAEB_ClassInfo& info, int mode,
          std::initializer_list<GAEB_Protocol::MemberRun> runs) {
  GAEB_Protocol::CheckMemberRuns(object, info, mode, runs);
}

// Copies, so that a check leaves every value in the form it found it.
GAEB_String ValueOf(GAEB_ObjectBase& field) { return GAEB_String(field.GetTextObject()); }
GAEB_String PathOf(GAEB_Object* object) {
  GAEB_String path;
  object->GetPathName(path);
  return path;
}

// Read in the form the value is held: no byte of either code page but "J" and "j" stands for
// those letters, and the case of ASCII letters alone is ignored, as GAEB_StrEqualNoCase does.
bool IsYes(GAEB_NumAlphanum& mark) {
  const GAEB_String* value = mark.GetValue();
  return value && value->Equals(u"J", false);
}

// An OZ against its structure: at least `length` characters and at most `index` more.
void CheckOzLength(GAEB_Object* object, GAEB_OZ& oz, int length, int index) {
  if (length == -1) return;
  const long long characters = oz.HasValue() ? oz.GetValue()->GetLength() : 0;
  int message = 0;
  if (characters < length)
    message = GAEB_MSG_OZ_TOO_SHORT;
  else if (static_cast<long long>(length) + index < characters)
    message = GAEB_MSG_OZ_TOO_LONG;
  if (message == 0) return;
  GAEB_String value = ValueOf(oz), path = PathOf(object);
  GAEB_ReportCheckMessage(object, GAEB_SEVERITY_WARNING, 114, message, value.GetWide(),
                          path.GetWide());
}

constexpr std::size_t kChildLookAhead = 8;

// Each compound child by itself, in child order, but for the kinds the caller checks itself.
// The children are taken before the first check, as a walk over them (GAEB_WalkScope).
void CheckEachChild(GAEB_Object* object, int mode, std::initializer_list<int> except) {
  GAEB_WalkScope walk(object);
  GAEB_SmallList<GAEB_ObjectBase, 16> children;
  if (const GAEB_ChildArray* array = object->GetChildArray()) {
    children.reserve(static_cast<std::size_t>(array->Count()));
    const std::span<GAEB_ObjectBase* const> items = array->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Asking which children are compound reads each one: those further on are asked for now
      // (a model built for output has gone cold, see below).
      if (mode == GAEB_CHECK_OUTPUT && i + kChildLookAhead < items.size())
        __builtin_prefetch(items[i + kChildLookAhead]);
      if (GAEB_ObjectBase* child = items[i]; child->IsCompound()) children.push_back(child);
    }
  }
  GAEB_CheckLookAhead ahead;
  const auto childAt = [&children](std::size_t j) { return children[j]; };
  // A model built for output is checked long after it was made, a read one right after its
  // reading: only the former has gone cold.
  if (mode == GAEB_CHECK_OUTPUT) ahead.Start(children.size(), childAt);
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (mode == GAEB_CHECK_OUTPUT) ahead.Before(i, children.size(), childAt);
    GAEB_ObjectBase* child = children[i];
    if (std::find(except.begin(), except.end(), child->GetTypeId()) == except.end())
      GAEB_CheckChild(mode, GAEB_OPTIONAL, object, child, "");
  }
}

// What a bill or a range holds: something, and ranges or items but not both.
template <class T>
void CheckContent(T* object) {
  if (!object->Hinweis && !object->AusfBeschr && !object->LVBereich && !object->Position &&
      !object->ZuschlPosition)
    GAEB_ReportMissingObjectLogic(object,
                                  "Hinweis, AusfBeschr, LVBereich, Position, ZuschlPosition");
  if (object->LVBereich && (object->Position || object->ZuschlPosition)) {
    GAEB_String present(u"");
    if (object->Position) present.Append(u"Position ");
    if (object->ZuschlPosition) present.Append(u"ZuschlPosition ");
    present.Append(u"LVBereich ");
    GAEB_String path = PathOf(object);
    GAEB_ReportCheckMessage(object, GAEB_SEVERITY_ERROR, 104, GAEB_MSG_ONLY_ONE_OF_OBJECTS, present.GetWide(),
                            path.GetWide());
  }
}

// The totals of a bill header or range: nothing without a total; a lump sum replaces the
// discount fields.
template <class T>
void CheckTotals(T* object, int mode) {
  static const Members kTotal(T::kInfo, u"Summe"),
      kDiscount(T::kInfo, u"NachlassProz", u"SummeNachNL"), kLumpSum(T::kInfo, u"SummePsch"),
      kTax(T::kInfo, u"USt", u"SummeBrutto");
  if (object->m_Summe.IsEmpty()) return;
  Run(object, T::kInfo, mode, kTotal);
  Run(object, T::kInfo, mode, object->m_SummePsch.IsEmpty() ? kDiscount : kLumpSum);
  Run(object, T::kInfo, mode, kTax);
}

// Items and surcharge items: without a group number the award mark is out of place (and the
// group is left out by its GAEB_IF_SET).
template <class T>
void CheckGroupMark(T* object) {
  if (!object->m_ZZGruppeNr.IsEmpty() || object->m_Beauftragt.IsEmpty()) return;
  GAEB_ReportElementNotAllowed(object, u"Beauftragt", u"ZZGruppeNr",
                               object->GetRoot()->MessageText(31));
}

}  // namespace

bool GAEB_IsBidPhase(GAEB_GAEB_Root* root) {
  auto* model = dynamic_cast<GAEB_GAEB*>(root);
  return model && model->Vergabe && GAEB_StringToInt(model->Vergabe->DP().GetTextObject()) == 84;
}

int GAEB_GetOzLevelLength(GAEB_GAEB_Root* root, int& indexLength, int depth) {
  indexLength = 0;
  auto* model = dynamic_cast<GAEB_GAEB*>(root);
  if (!model) return -1;
  GAEB_LV* bill = nullptr;
  if (model->Vergabe)
    bill = model->Vergabe->LV;
  else if (model->LVKatalog)
    bill = model->LVKatalog->LV;
  else if (model->Rechnung)
    bill = model->Rechnung->LV;
  if (!bill) return -1;
  if (!bill->LVInfo) return 0;
  if (!bill->LVInfo->LVGlied) return 32767;
  const long long last = static_cast<long long>(depth) - 4;  // the level of an object at `depth`
  long long sum = 0;
  long long k = 0;
  for (GAEB_ObjectBase* p = bill->LVInfo->LVGlied; p && k <= last; p = p->GetNextSameType(), ++k) {
    auto& level = static_cast<GAEB_LVGlied&>(*p);
    GAEB_String type = ValueOf(level.Typ());
    if (GAEB_StrEqualNoCase(type.GetWide(), u"Index"))
      indexLength = level.Laenge().GetInt();
    else
      sum += level.Laenge().GetInt();
    if (k == last) return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
  }
  // The levels ran out first.
  return sum == 0 ? 32767 : static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

namespace {
thread_local GAEB_BoQFactsScope* g_innermostFacts = nullptr;

bool BidPhase(GAEB_GAEB_Root* root) {
  GAEB_BoQFactsScope* facts = GAEB_BoQFactsScope::Of(root);
  return facts ? facts->IsBidPhase() : GAEB_IsBidPhase(root);
}

int OzLevelLength(GAEB_GAEB_Root* root, int& indexLength, int depth) {
  GAEB_BoQFactsScope* facts = GAEB_BoQFactsScope::Of(root);
  return facts ? facts->GetOzLevelLength(indexLength, depth) : GAEB_GetOzLevelLength(root, indexLength, depth);
}
}  // namespace

GAEB_BoQFactsScope::GAEB_BoQFactsScope(GAEB_GAEB_Root* root) : m_root(root), m_outer(g_innermostFacts) {
  g_innermostFacts = this;
}

GAEB_BoQFactsScope::~GAEB_BoQFactsScope() { g_innermostFacts = m_outer; }

GAEB_BoQFactsScope* GAEB_BoQFactsScope::Of(GAEB_GAEB_Root* root) {
  GAEB_BoQFactsScope* facts = g_innermostFacts;
  return facts && root && facts->m_root == root && GAEB_CheckShortcuts() ? facts : nullptr;
}

bool GAEB_BoQFactsScope::IsBidPhase() {
  if (m_bidPhase < 0) m_bidPhase = GAEB_IsBidPhase(m_root) ? 1 : 0;
  return m_bidPhase == 1;
}

int GAEB_BoQFactsScope::GetOzLevelLength(int& indexLength, int depth) {
  for (const Level& level : m_levels) {
    if (level.depth != depth) continue;
    indexLength = level.indexLength;
    return level.length;
  }
  const int length = GAEB_GetOzLevelLength(m_root, indexLength, depth);
  m_levels.push_back({depth, length, indexLength});
  return length;
}

// ---------------------------------------------------------------- structure

int GAEB_AusfBeschr::Check(int mode) {
  static const Members kNumber(kInfo, u"AusfNr");
  Run(this, kInfo, mode, kNumber);
  // A bid may leave the execution description's text out.
  const int flags = BidPhase(GAEB_CheckRootOf(this)) ? GAEB_REPEAT : GAEB_REQUIRED_REPEAT;
  GAEB_CheckChild(mode, flags, this, Beschreibung, "Beschreibung");
  return 1;
}

int GAEB_LohnAend::Check(int mode) {
  static const Members kLV(kInfo, u"LV"), kLot(kInfo, u"LosNr"), kOZ(kInfo, u"OZ"),
      kLotGroup(kInfo, u"LosGrNr"), kBasis(kInfo, u"BezBezugLohn", u"MindPrAnteil"),
      kRate(kInfo, u"LohnAendSatz");
  // What the clause applies to: the first reference given.
  if (!m_LV.IsEmpty())
    Run(this, kInfo, mode, kLV);
  else if (!m_LosNr.IsEmpty())
    Run(this, kInfo, mode, kLot);
  else if (!m_OZ.IsEmpty())
    Run(this, kInfo, mode, kOZ);
  else if (m_LosGrNr.IsEmpty())
    GAEB_ReportMissingElement(this, "LV, LosNr, OZ, LosGrNr");
  else
    Run(this, kInfo, mode, kLotGroup);
  Run(this, kInfo, mode, kBasis);
  Run(this, kInfo, mode, kRate);
  return 1;
}

int GAEB_LosGr::Check(int mode) {
  static const Members kHead(kInfo, u"LosGrNr", u"Summe"), kPercent(kInfo, u"NachlassProz"),
      kAmount(kInfo, u"NachlassAbs"), kNet(kInfo, u"SummeNachNL"), kLumpSum(kInfo, u"SummePsch"),
      kTax(kInfo, u"USt", u"SummeBrutto");
  Run(this, kInfo, mode, kHead);
  if (m_SummePsch.IsEmpty()) {
    Run(this, kInfo, mode, m_NachlassProz.IsEmpty() ? kAmount : kPercent);
    Run(this, kInfo, mode, kNet);
  } else {
    Run(this, kInfo, mode, kLumpSum);
  }
  Run(this, kInfo, mode, kTax);
  return 1;
}

int GAEB_LV::Check(int mode) {
  GAEB_CheckChild(mode, GAEB_MANDATORY, this, LVInfo, "LVInfo");
  CheckEachChild(this, mode, {GAEB_LVInfo::kTypeId, GAEB_LosGr::kTypeId});
  CheckContent(this);
  // Lot groups only mean something in a bill with lots.
  if (LVBereich) GAEB_CheckChild(mode, GAEB_OPTIONAL, this, LosGr, "LosGr");
  return 1;
}

int GAEB_LVBereich::Check(int mode) {
  static const Members kOZ(kInfo, u"OZ"), kName(kInfo, u"Bez"), kHead(kInfo, u"CPVSchl", u"Entf"),
      kCatalogue(kInfo, u"KatZuord");
  Run(this, kInfo, mode, kOZ);
  GAEB_GAEB_Root* root = GAEB_CheckRootOf(this);
  int index = 0;
  CheckOzLength(this, OZ(), OzLevelLength(root, index, GetDepth()), 0);
  if (BidPhase(root))
    Bez().CheckValue(mode, GAEB_OPTIONAL, this);
  else
    Run(this, kInfo, mode, kName);
  Run(this, kInfo, mode, kHead);
  Run(this, kInfo, mode, kCatalogue);
  CheckEachChild(this, mode, {GAEB_CPVSchl::kTypeId, GAEB_KatZuord::kTypeId});
  CheckContent(this);
  CheckTotals(this, mode);
  return 1;
}

int GAEB_LVInfo::Check(int mode) {
  static const Members kHead(kInfo, u"Name", u"KurzLang"),
      kRest(kInfo, u"AnzEPAnteile", u"KatZuord");
  Run(this, kInfo, mode, kHead);
  // The structure is needed as soon as the bill holds anything numbered.
  auto* bill = dynamic_cast<GAEB_LV*>(GetParent());
  const bool numbered =
      bill && (bill->AusfBeschr || bill->LVBereich || bill->Position || bill->ZuschlPosition);
  GAEB_CheckChild(mode, numbered ? GAEB_REQUIRED_REPEAT : GAEB_REPEAT, this, LVGlied, "LVGlied");

  long long total = 0;
  bool itemLevel = false;
  for (GAEB_ObjectBase* p = LVGlied; p; p = p->GetNextSameType()) {
    auto& level = static_cast<GAEB_LVGlied&>(*p);
    const int length = level.Laenge().GetInt();
    if (length < 1) GAEB_ReportCheckMessage(&level, GAEB_SEVERITY_ERROR, 115, GAEB_MSG_BKDN_WRONG_LENGTH, nullptr);
    total += length;
    // An OZ holds at most 14 characters.
    if (total > 14) GAEB_ReportCheckMessage(this, GAEB_SEVERITY_WARNING, 115, GAEB_MSG_BKDN_WRONG_LENGTH, nullptr);
    GAEB_String type = ValueOf(level.Typ());
    itemLevel = itemLevel || GAEB_StrEqualNoCase(type.GetWide(), u"Position");
  }
  if (!itemLevel) GAEB_ReportCheckMessage(this, GAEB_SEVERITY_ERROR, 115, GAEB_MSG_BKDN_WITHOUT_ITEM, nullptr);

  Run(this, kInfo, mode, kRest);
  CheckTotals(this, mode);
  return 1;
}

// ---------------------------------------------------------------- items and texts

int GAEB_Beschreibung::Check(int mode) {
  static const Members kNumber(kInfo, u"StLNr"), kKey(kInfo, u"TLKNr"),
      kLongText(kInfo, u"LangtextTA", u"Langtext"), kFiles(kInfo, u"ExtDat"),
      kShortText(kInfo, u"KurztextTA", u"Kurztext");
  // A standard-text reference makes the standard-text number and key irrelevant.
  if (STLBBau)
    GAEB_CheckChild(mode, GAEB_OPTIONAL, this, STLBBau, "STLBBau");
  else
    Run(this, kInfo, mode, m_StLNr.IsEmpty() ? kKey : kNumber);
  if (!m_Kurztext.IsEmpty())
    Runs(this, kInfo, mode, {kLongText, kFiles, kShortText});
  else
    Runs(this, kInfo, mode, {kLongText, kFiles});

  // A long text never made is empty: its parse would find no complement and, with no STLB-Bau
  // records to decode, change nothing, and an output check drops such parts again. Most
  // descriptions of a converted bid have none, and making a field for each costs an allocation.
  if (mode == GAEB_CHECK_OUTPUT && !m_Langtext.Peek() && !STLBBau && GAEB_CheckShortcuts() &&
      GAEB_GetTextComplementsHooks().decodeStlbBau == &GAEB_DecodeStlbBau)
    return 1;
  // Parsing may decode STLB-Bau records and so change the model; a running walk keeps the
  // removed records alive until it ends (GAEB_WalkScope).
  GAEB_TextComplements& complements = Langtext().GetTextComplements();
  const bool parsedBefore = complements.IsParsed();
  // The writers of a model built for output read the parts of texts with complements: parsed
  // whole here rather than looked at for the flags first and read again for them.
  if (mode == GAEB_CHECK_OUTPUT) complements.EnsureParsed();
  const bool bidder = complements.HasBidderComplements();
  const bool client = complements.HasOwnerComplements();
  // A model built for output is written once after this check, and its writers want few long
  // texts' parts: parts parsed for the check alone go again rather than hold every long text a
  // second time until the model goes. A read model keeps them for its conversion.
  if (mode == GAEB_CHECK_OUTPUT && !parsedBefore && complements.IsPlainParse()) complements.Clear();
  if (bidder && !IsYes(LangtextTB())) {
    GAEB_String path = PathOf(this);
    GAEB_ReportCheckMessage(this, GAEB_SEVERITY_WARNING, 104, GAEB_MSG_BIDDER_COMPLEMENT_FLAG_MISSING, path.GetWide());
  }
  if (client && !IsYes(LangtextTA())) {
    GAEB_String path = PathOf(this);
    GAEB_ReportCheckMessage(this, GAEB_SEVERITY_WARNING, 104, GAEB_MSG_OWNER_COMPLEMENT_FLAG_MISSING, path.GetWide());
  }
  return 1;
}

int GAEB_Mengensplit::Check(int mode) {
  static const Members kPercent(kInfo, u"MengeProz"), kQuantity(kInfo, u"Menge"),
      kCatalogue(kInfo, u"KatZuord");
  Run(this, kInfo, mode, m_MengeProz.IsEmpty() ? kQuantity : kPercent);
  Run(this, kInfo, mode, kCatalogue);
  if (m_MengeProz.IsEmpty() && m_Menge.IsEmpty())
    GAEB_ReportMissingElement(this, "MengeProz oder Menge");
  return 1;
}

int GAEB_Position::Check(int mode) {
  static const Members kOZ(kInfo, u"OZ"), kMarks(kInfo, u"ZZGruppeNr", u"BezugBeschr"),
      kBaseItem(kInfo, u"BezugOZ"), kBaseText(kInfo, u"BezugAusfNr"), kFree(kInfo, u"FrMenge"),
      kQuantity(kInfo, u"Menge"), kSplits(kInfo, u"Mengensplit"), kMeasured(kInfo, u"Aufmass"),
      kEstimated(kInfo, u"VaMenge"), kInvoiced(kInfo, u"ReMenge"), kUnit(kInfo, u"ME", u"KatZuord"),
      kPrices(kInfo, u"EP", u"Beschreibung"), kLead(kInfo, u"LeitBeschr"),
      kProduct(kInfo, u"Produkt");
  Run(this, kInfo, mode, kOZ);
  GAEB_GAEB_Root* root = GAEB_CheckRootOf(this);
  int index = 0;
  const int length = OzLevelLength(root, index, INT_MAX);
  CheckOzLength(this, OZ(), length, index);
  CheckGroupMark(this);
  const Members& base = m_BezugOZ.IsEmpty() ? kBaseText : kBaseItem;
  const Members& billed = m_VaMenge.IsEmpty() ? kInvoiced : kEstimated;
  // The group, the item marks and the addendum pair, and the unit price and its shares, by
  // GAEB_IF_SET.
  if (m_FrMenge.IsEmpty()) {
    Runs(this, kInfo, mode, {kMarks, base, kQuantity, kSplits, kMeasured, billed, kUnit, kPrices});
  } else {
    // A free quantity has no splits.
    Runs(this, kInfo, mode, {kMarks, base, kFree, kQuantity});
    if (Mengensplit) {
      Run(this, kInfo, mode, kSplits);
      GAEB_ReportObjectNotAllowed(this, u"Mengensplit", u"FrMenge", root->MessageText(32));
    }
    Runs(this, kInfo, mode, {kMeasured, billed, kUnit, kPrices});
  }
  if (!m_LeitBeschr.IsEmpty()) {
    Run(this, kInfo, mode, kLead);
    GAEB_CheckChild(mode, GAEB_REQUIRED_REPEAT, this, UnterBeschr, "UnterBeschr");
  } else if (UnterBeschr) {
    // Sub-descriptions belong to a lead description only; they are not checked.
    GAEB_String oz = ValueOf(OZ());
    GAEB_ReportCheckMessage(UnterBeschr, GAEB_SEVERITY_ERROR, 11, GAEB_MSG_SUB_DESCRIPTIONS_WITHOUT_LEAD, oz.GetWide());
  }
  Run(this, kInfo, mode, kProduct);
  return 1;
}

int GAEB_UnterBeschr::Check(int mode) {
  static const Members kHead(kInfo, u"UbNr", u"Beschreibung"), kOwnUnit(kInfo, u"MeAng"),
      kFree(kInfo, u"FrMenge"), kQuantity(kInfo, u"Menge", u"ME");
  Run(this, kInfo, mode, kHead);
  // A quantity of its own only with a mark that it has one; the prices are never checked.
  if (m_MeAng.IsEmpty() && m_FrMenge.IsEmpty()) return 1;
  Run(this, kInfo, mode, m_MeAng.IsEmpty() ? kFree : kOwnUnit);
  Run(this, kInfo, mode, kQuantity);
  return 1;
}

int GAEB_ZuschlPosition::Check(int mode) {
  static const Members kOZ(kInfo, u"OZ"), kMarks(kInfo, u"ZZGruppeNr", u"NachtrStatus"),
      kBaseItem(kInfo, u"BezugOZ"), kBaseText(kInfo, u"BezugAusfNr"), kKind(kInfo, u"ZuschlArt"),
      kSurcharged(kInfo, u"ZuschlTMenge", u"Zuschlag"), kRest(kInfo, u"GB", u"KatZuord");
  Run(this, kInfo, mode, kOZ);
  CheckGroupMark(this);
  Run(this, kInfo, mode, kMarks);  // the group and the addendum pair by GAEB_IF_SET
  Run(this, kInfo, mode, m_BezugOZ.IsEmpty() ? kBaseText : kBaseItem);
  // Bids read from GAEB 90 carry no surcharge kind.
  GAEB_GAEB_Root* root = GAEB_CheckRootOf(this);
  bool fromGaeb90 = false;
  if (GAEB_GAEB* model = dynamic_cast<GAEB_GAEB*>(root); model && model->GAEBInfo) {
    if (GAEB_ObjectBase* mark = model->GAEBInfo->GetUnknownElement(u"_GAEB90", 0)) {
      GAEB_String value = ValueOf(*mark);
      fromGaeb90 = GAEB_StrEqualNoCase(value.GetWide(), u"1");
    }
  }
  if (!(fromGaeb90 && BidPhase(root))) Run(this, kInfo, mode, kKind);
  Run(this, kInfo, mode, kSurcharged);
  Run(this, kInfo, mode, kRest);
  return 1;
}
