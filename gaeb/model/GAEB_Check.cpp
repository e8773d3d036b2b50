#include "gaeb/model/GAEB_Check.h"

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_PrefetchModel.h"
#include "gaeb/model/GAEB_Rules_BoQ.h"
#include "gaeb/model/GAEB_SmallList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

int Intern_Check_Progress::SetRange(int low, int high) {
  if (m_wrapped) m_wrapped->SetRange(low, high);
  return 1;
}

int Intern_Check_Progress::SetPos(int) {
  // total is never 0 here: a tick needs a checked child, which was counted.
  if (m_wrapped && m_total > 0) m_wrapped->SetPos(m_checked * 100 / m_total);
  ++m_checked;
  return 1;
}

namespace {
bool g_checkShortcuts = true;
}  // namespace

void GAEB_SetCheckShortcuts(bool on) { g_checkShortcuts = on; }
bool GAEB_CheckShortcuts() { return g_checkShortcuts; }

int GAEB_ReportCheckMessage(GAEB_Object* object, int severity, int code, int message,
                            const char16_t* text1, const char16_t* text2, const char16_t* text3,
                            const char16_t* text4) {
  if (!object) return 0;
  GAEB_String name;
  object->GetName(name);
  auto arg = [](const char16_t* t) { return t ? GAEB_String(t) : GAEB_String(); };
  GAEB_ReportMessage(object->GetRoot(), object, severity, code, -1, -1, name, message, arg(text1),
                     arg(text2), arg(text3), arg(text4));
  return 0;
}

namespace {
GAEB_String Path(GAEB_Object* object) {
  GAEB_String path;
  object->GetPathName(path);
  return path;
}
GAEB_String Wide(const char* text) { return GAEB_String(GAEB_AnsiToWide(text ? text : "")); }
}  // namespace

int GAEB_ReportMissingObject(GAEB_Object* object, const char* names) {
  GAEB_String path = Path(object), list = Wide(names);
  return GAEB_ReportCheckMessage(object, GAEB_SEVERITY_ERROR, 103, GAEB_MSG_MISSING_ONE_OF_OBJECTS, path.GetWide(), list.GetWide());
}

int GAEB_ReportMissingObjectLogic(GAEB_Object* object, const char* names) {
  GAEB_String path = Path(object), list = Wide(names);
  return GAEB_ReportCheckMessage(object, GAEB_SEVERITY_LOGIC, 103, GAEB_MSG_MISSING_ONE_OF_OBJECTS, path.GetWide(), list.GetWide());
}

int GAEB_ReportMissingElement(GAEB_Object* object, const char* names) {
  GAEB_String name, list = Wide(names);
  object->GetName(name);
  return GAEB_ReportCheckMessage(object, GAEB_SEVERITY_ERROR, 105, GAEB_MSG_OBJECT_LACKS_ONE_OF_ELEMENTS, name.GetWide(), list.GetWide());
}

int GAEB_ReportElementNotAllowed(GAEB_Object* object, const char16_t* element, const char16_t* cause,
                                 const char16_t* reason) {
  GAEB_String name;
  object->GetName(name);
  return GAEB_ReportCheckMessage(object, GAEB_SEVERITY_LOGIC, 500, GAEB_MSG_ELEMENT_NOT_ALLOWED, element, name.GetWide(), cause, reason);
}

int GAEB_ReportObjectNotAllowed(GAEB_Object* object, const char16_t* child, const char16_t* cause,
                                const char16_t* reason) {
  GAEB_String path = Path(object);
  return GAEB_ReportCheckMessage(object, GAEB_SEVERITY_LOGIC, 501, GAEB_MSG_OBJECT_NOT_ALLOWED, child, path.GetWide(), cause, reason);
}

namespace {
// The node whose check runs now on this thread inside a walk over its siblings, and that walk's
// root. A child of that node has the same root, and the walk that holds the node already keeps
// removed nodes alive: a check of the child needs neither the lookup up the tree nor a walk of
// its own.
struct CheckWalk {
  GAEB_GAEB_Root* root = nullptr;
  GAEB_ObjectBase* node = nullptr;
};
thread_local CheckWalk g_checkWalk;

// Puts the walk of the caller back however the checks below end.
class CheckWalkRestore {
 public:
  CheckWalkRestore() : m_outer(g_checkWalk) {}
  ~CheckWalkRestore() { g_checkWalk = m_outer; }
  CheckWalkRestore(const CheckWalkRestore&) = delete;
  CheckWalkRestore& operator=(const CheckWalkRestore&) = delete;
  const CheckWalk& Outer() const { return m_outer; }

 private:
  CheckWalk m_outer;
};

// The check of GAEB_CheckChild. A member's name comes either narrow (`name`) or as written in its
// class's table (`memberName`), which is made narrow only for the report of a missing child.
int CheckChildren(int mode, int flags, GAEB_Object* parent, GAEB_ObjectBase* child, const char* name,
                  const char16_t* memberName) {
  if (!child) {
    if (!(flags & GAEB_MANDATORY)) return 1;
    GAEB_String narrow(memberName);
    if (memberName) name = narrow.GetNarrow();
    GAEB_String path = Path(parent), childName = Wide(name);
    GAEB_ReportCheckMessage(parent, GAEB_SEVERITY_ERROR, 103, GAEB_MSG_MISSING_OBJECT, path.GetWide(), childName.GetWide());
    return 0;
  }
  // The chain below holds the siblings while checks run that may remove nodes (a description's
  // check decodes its long text): removals wait until the walk ends. Siblings share their root,
  // and no check moves a node, so the walk's root also serves the progress of each sibling.
  const CheckWalkRestore restore;
  const CheckWalk& outer = restore.Outer();
  const bool inWalk = outer.root && parent == outer.node && child->GetParentPointer() == parent;
  GAEB_WalkScope walk(inWalk ? nullptr : child);
  // Siblings are checked from the last back to the first; a loop, not recursion, because a
  // parent may hold any number of children of one name.
  GAEB_SmallList<GAEB_ObjectBase, 8> chain;
  chain.push_back(child);
  if (flags & GAEB_REPEAT)
    for (GAEB_ObjectBase* next = child->GetNextSameType(); next; next = next->GetNextSameType())
      chain.push_back(next);
  int result = 1;
  GAEB_GAEB_Root* const walkRoot = inWalk ? outer.root : walk.Root();
  GAEB_GAEB_Root* root = walkRoot;
  for (std::size_t i = chain.size(); i-- > 0;) {
    GAEB_ObjectBase* sibling = chain[i];
    if (walkRoot) g_checkWalk = {walkRoot, sibling};
    if (!sibling->Check(mode)) result = 0;
    if (!root) root = sibling->GetRoot();
    if (root && root->GetProgress()) root->GetProgress()->SetPos(100);
  }
  return result;
}
}  // namespace

GAEB_GAEB_Root* GAEB_CheckRootOf(GAEB_ObjectBase* node) {
  const CheckWalk& walk = g_checkWalk;
  return walk.node == node && walk.root ? walk.root : node->GetRoot();
}

int GAEB_CheckChild(int mode, int flags, GAEB_Object* parent, GAEB_ObjectBase* child, const char* name) {
  return CheckChildren(mode, flags, parent, child, name, nullptr);
}

// ---------------------------------------------------------------- element classes

namespace {
// The check of member i of the table, the long way; answers how many members it took (a group
// left out by its GAEB_IF_SET takes all of them).
std::size_t CheckMember(GAEB_Object* object, const GAEB_MemberInfo& m, int mode) {
  const int flags = GAEB_CheckFlags(m.flags);
  if (m.IsField()) {
    // A field never made holds no value, as a new one would not.
    GAEB_NumAlphanum* field = m.peek(object);
    if (GAEB_IfSetCount(m.flags) > 0 && (!field || field->IsEmpty()))
      return static_cast<std::size_t>(GAEB_IfSetCount(m.flags));  // the whole group is left out
    // Most members of an item hold nothing: a field without value that need not have one has
    // nothing to report, unless repetitions of it are to be checked too.
    if ((!field || !field->HasValue()) && !(flags & (GAEB_MANDATORY | GAEB_REPEAT)) && g_checkShortcuts)
      return 1;
    (field ? field : m.field(object))->CheckValue(mode, flags, object);
  } else {
    // Most children an item may have are absent: nothing to call for those.
    GAEB_ObjectBase* child = m.getChild(object);
    if (child || (flags & GAEB_MANDATORY)) CheckChildren(mode, flags, object, child, nullptr, m.name);
  }
  return 1;
}
}  // namespace

// Per member of a class, what the check does with it while it is absent, read without the
// accessors: an item has some fifty members and holds a few.
struct GAEB_MemberSteps {
  struct Step {
    // The member's pointer, from the object; for a member that always takes the long way the
    // object's first word, its vtable pointer, which is never null: one test serves both.
    std::ptrdiff_t word;
    std::size_t stride;  // bytes of the table passed over when the word is null
  };
  std::vector<Step> steps;
  // For the look-ahead (GAEB_CheckLookAhead): where each member's pointer lies, whether it is a
  // child object's, and the bytes of the object up to the last of them.
  struct Word {
    std::uint32_t offset;
    bool field;
    const GAEB_MemberInfo* member;
  };
  std::vector<Word> words;
  std::size_t extent = 0;
};

namespace {
// What CheckMember does with a member whose pointer is null, made once per class from its first
// checked object (the distances are the same in each).
[[gnu::noinline]] const GAEB_MemberSteps& MakeSteps(const GAEB_ClassInfo& info, GAEB_Object* object) {
  auto steps = std::make_unique<GAEB_MemberSteps>();
  steps->steps.reserve(info.members.size());
  for (const GAEB_MemberInfo& m : info.members) {
    const int flags = GAEB_CheckFlags(m.flags);
    std::uint32_t absent = 0;
    if (!m.IsField())
      absent = flags & GAEB_MANDATORY ? 0 : 1;
    else if (GAEB_IfSetCount(m.flags) > 0)
      absent = static_cast<std::uint32_t>(GAEB_IfSetCount(m.flags));
    else
      absent = flags & (GAEB_MANDATORY | GAEB_REPEAT) ? 0 : 1;
    const auto* base = reinterpret_cast<const char*>(object);
    const std::ptrdiff_t word = absent == 0 ? 0 : static_cast<const char*>(m.word(object)) - base;
    steps->steps.push_back({word, absent * sizeof(GAEB_MemberSteps::Step)});
    const auto offset = static_cast<std::uint32_t>(static_cast<const char*>(m.word(object)) - base);
    steps->words.push_back({offset, m.IsField(), &m});
    steps->extent = std::max<std::size_t>(steps->extent, offset + sizeof(void*));
  }
  const GAEB_MemberSteps* expected = nullptr;
  if (info.checkSteps.compare_exchange_strong(expected, steps.get(), std::memory_order_acq_rel))
    return *steps.release();
  return *expected;  // another thread made the same table first
}

const GAEB_MemberSteps& MemberStepsOf(const GAEB_ClassInfo& info, GAEB_Object* object) {
  if (const GAEB_MemberSteps* made = info.checkSteps.load(std::memory_order_acquire)) [[likely]]
    return *made;
  return MakeSteps(info, object);
}

// The first member from `i` on that the table cannot pass over, `end` or beyond when none is.
// Counted in bytes of the table, so that a step is a load, a test and an add.
inline std::size_t PassAbsent(const char* base, const GAEB_MemberSteps::Step* steps, std::size_t i,
                              std::size_t end) {
  static_assert(std::is_polymorphic_v<GAEB_Object>);
  const auto* table = reinterpret_cast<const char*>(steps);
  std::size_t at = i * sizeof(GAEB_MemberSteps::Step);
  const std::size_t last = end * sizeof(GAEB_MemberSteps::Step);
  while (at < last) {
    const GAEB_MemberSteps::Step& step = *reinterpret_cast<const GAEB_MemberSteps::Step*>(table + at);
    const void* word;
    std::memcpy(&word, base + step.word, sizeof word);
    if (word) break;
    at += step.stride;
  }
  return at / sizeof(GAEB_MemberSteps::Step);
}

// The members from `i` on the long way wherever the table (none: nowhere) cannot pass them over.
[[gnu::noinline]] void CheckMembersFrom(GAEB_Object* object, const GAEB_ClassInfo& info, int mode,
                                        std::size_t i, std::size_t end, const GAEB_MemberSteps::Step* steps) {
  const auto* base = reinterpret_cast<const char*>(object);
  while (i < end) {
    i += CheckMember(object, info.members[i], mode);
    if (steps) i = PassAbsent(base, steps, i, end);
  }
}
}  // namespace

namespace {
// Characters of a value's text asked for ahead: the check of most values reads no further.
constexpr std::size_t kTextChars = kGAEB_CacheLine;

// Stage of a node whose object is at hand: asks for its member fields and children and notes
// them.
void AskForMembers(GAEB_ObjectBase* node, const GAEB_MemberSteps& steps, const void** fields, int& fieldCount,
                   int fieldRoom, GAEB_ObjectBase** kids, int& kidCount, int kidRoom) {
  const auto* base = reinterpret_cast<const char*>(node);
  auto targetOf = [base](const GAEB_MemberSteps::Word& word) {
    void* target;
    std::memcpy(&target, base + word.offset, sizeof target);
    return target;
  };
  // Which members are present, without a branch per member: most are absent, in no pattern a
  // branch could learn. Members beyond the first 128 are left to the check.
  const std::size_t count = std::min<std::size_t>(steps.words.size(), 128);
  std::uint64_t present[2] = {0, 0};
  for (std::size_t k = 0; k < count; ++k)
    present[k / 64] |= std::uint64_t{targetOf(steps.words[k]) != nullptr} << (k % 64);
  for (std::size_t half = 0; half < 2; ++half) {
    for (std::uint64_t bits = present[half]; bits != 0; bits &= bits - 1) {
      const GAEB_MemberSteps::Word& word = steps.words[half * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))];
      void* target = targetOf(word);
      __builtin_prefetch(target);
      if (word.field) {
        if (fieldCount < fieldRoom) fields[fieldCount++] = word.member;
      } else if (kidCount < kidRoom) {
        kids[kidCount++] = static_cast<GAEB_ObjectBase*>(target);
      }
    }
  }
}

// Stage of a node whose member fields are at hand: their values in place of their entries.
void AskForValues(GAEB_ObjectBase* node, const void** fields, int fieldCount) {
  auto* object = static_cast<GAEB_Object*>(node);
  for (int f = 0; f < fieldCount; ++f) {
    GAEB_NumAlphanum* field = static_cast<const GAEB_MemberInfo*>(fields[f])->peek(object);
    GAEB_String* value = field ? field->GetValue() : nullptr;
    if (value) __builtin_prefetch(value);
    fields[f] = value;
  }
}

// Stage of a node whose values are at hand: the beginnings of their texts, in the form held.
void AskForTexts(const void** fields, int fieldCount) {
  for (int f = 0; f < fieldCount; ++f)
    GAEB_PrefetchText(const_cast<GAEB_String*>(static_cast<const GAEB_String*>(fields[f])), kTextChars);
}
}  // namespace

const GAEB_MemberSteps* GAEB_CheckLookAhead::StepsOf(GAEB_ObjectBase* node) {
  const void* vtable;
  // The object's first word tells its class apart; it is only compared, never called.
  std::memcpy(&vtable, static_cast<const void*>(node), sizeof vtable);
  for (const Known& known : m_known)
    if (known.vtable == vtable) return known.steps;
  // Objects with one vtable are of one class, laid out alike.
  auto* element = dynamic_cast<GAEB_Element*>(node);
  const GAEB_MemberSteps* steps = element ? &MemberStepsOf(element->Info(), element) : nullptr;
  m_known[m_nextKnown] = {vtable, steps};
  m_nextKnown = (m_nextKnown + 1) % std::size(m_known);
  return steps;
}

void GAEB_CheckLookAhead::Stage(std::size_t stage, std::size_t index, GAEB_ObjectBase* node) {
  Slot& slot = m_slots[index % std::size(m_slots)];
  if (stage == 0) {
    __builtin_prefetch(node);
    return;
  }
  Node& item = slot.item;
  if (stage == 1) {
    slot.index = index;
    item.node = node;
    item.fieldCount = item.kidCount = 0;
    item.steps = StepsOf(node);
    if (item.steps) GAEB_PrefetchBytes(node, item.steps->extent);
    return;
  }
  // Later stages build on the earlier ones of the same node only.
  if (slot.index != index || !item.steps) return;
  switch (stage) {
    case 2:
      AskForMembers(node, *item.steps, item.fields, item.fieldCount, Node::kFields, item.kids, item.kidCount,
                    Node::kKids);
      return;
    case 3:
      AskForValues(node, item.fields, item.fieldCount);
      for (int k = 0; k < item.kidCount; ++k) {
        Node& kid = slot.kids[k];
        kid.node = item.kids[k];
        kid.fieldCount = kid.kidCount = 0;
        kid.steps = StepsOf(kid.node);
        if (kid.steps) GAEB_PrefetchBytes(kid.node, kid.steps->extent);
      }
      return;
    case 4:
      AskForTexts(item.fields, item.fieldCount);
      for (int k = 0; k < item.kidCount; ++k) {
        Node& kid = slot.kids[k];
        if (kid.steps)
          AskForMembers(kid.node, *kid.steps, kid.fields, kid.fieldCount, Node::kFields, kid.kids, kid.kidCount, 0);
      }
      return;
    case 5:
      for (int k = 0; k < item.kidCount; ++k)
        AskForValues(slot.kids[k].node, slot.kids[k].fields, slot.kids[k].fieldCount);
      return;
    default:
      for (int k = 0; k < item.kidCount; ++k) AskForTexts(slot.kids[k].fields, slot.kids[k].fieldCount);
      return;
  }
}

namespace {
// Members [from, to) in table order; most runs hold nothing but absent members, and those are
// passed over here without a call.
inline void CheckRun(GAEB_Object* object, const GAEB_ClassInfo& info, int mode, std::size_t from,
                     std::size_t to, const GAEB_MemberSteps::Step* steps) {
  const std::size_t end = std::min(to, info.members.size());
  const std::size_t i = PassAbsent(reinterpret_cast<const char*>(object), steps, from, end);
  if (i < end) CheckMembersFrom(object, info, mode, i, end, steps);
}
}  // namespace

int GAEB_Protocol::CheckMembers(GAEB_Object* object, const GAEB_ClassInfo& info, int mode,
                                std::size_t from, std::size_t to) {
  if (!g_checkShortcuts) {
    CheckMembersFrom(object, info, mode, from, std::min(to, info.members.size()), nullptr);
    return 1;
  }
  CheckRun(object, info, mode, from, to, MemberStepsOf(info, object).steps.data());
  return 1;
}

int GAEB_Protocol::CheckMemberRuns(GAEB_Object* object, const GAEB_ClassInfo& info, int mode,
                                   std::initializer_list<MemberRun> runs) {
  if (!g_checkShortcuts) {
    for (const MemberRun& run : runs)
      CheckMembersFrom(object, info, mode, run.from, std::min(run.to, info.members.size()), nullptr);
    return 1;
  }
  const GAEB_MemberSteps::Step* steps = MemberStepsOf(info, object).steps.data();
  for (const MemberRun& run : runs) CheckRun(object, info, mode, run.from, run.to, steps);
  return 1;
}

std::size_t GAEB_Protocol::MemberIndex(const GAEB_ClassInfo& info, const char16_t* name) {
  for (std::size_t i = 0; i < info.members.size(); ++i)
    if (GAEB_StrEqual(info.members[i].name, name)) return i;
  return info.members.size();
}

int GAEB_Protocol::CheckMemberRange(GAEB_Object* object, const GAEB_ClassInfo& info, int mode,
                                    const char16_t* first, const char16_t* last) {
  return CheckMembers(object, info, mode, MemberIndex(info, first), MemberIndex(info, last) + 1);
}

// ---------------------------------------------------------------- the whole model

namespace {
// The root's eight exclusive top objects, in reporting order.
constexpr const char* kExclusiveTops =
    "Vergabe, Rechnung, LVKatalog, Katalog, KostErm, Raumbuch, AblaufPlanung, Bestellung";
}  // namespace

int GAEB_GAEB::Check(int mode) {
  GAEB_BoQFactsScope facts(this);
  GAEB_Progress* saved = GetProgress();
  // The count only scales the caller's progress; without one it would be a walk for nothing.
  Intern_Check_Progress progress(saved, saved ? CountObjects() : 0);
  SetProgress(&progress);

  if (mode != GAEB_CHECK_OUTPUT) GAEB_CheckChild(mode, GAEB_MANDATORY, this, GAEBInfo, "GAEBInfo");
  GAEB_CheckChild(mode, 0, this, PrjInfo, "PrjInfo");
  GAEB_ObjectBase* const tops[] = {Vergabe, Rechnung, LVKatalog, Katalog,
                                   KostErm, Raumbuch, AblaufPlanung, Bestellung};
  const char* const topNames[] = {"Vergabe", "Rechnung", "LVKatalog", "Katalog",
                                  "KostErm", "Raumbuch", "AblaufPlanung", "Bestellung"};
  int present = 0;
  GAEB_String presentNames(u"");
  for (int i = 0; i < 8; ++i) {
    GAEB_CheckChild(mode, 0, this, tops[i], topNames[i]);
    if (tops[i]) {
      ++present;
      presentNames.Append(topNames[i]);
      presentNames.Append(" ");
    }
  }
  if (present == 0) GAEB_ReportMissingObject(this, kExclusiveTops);
  if (present >= 2) {
    GAEB_String path;
    GetPathName(path);
    GAEB_ReportCheckMessage(this, GAEB_SEVERITY_ERROR, 104, GAEB_MSG_ONLY_ONE_OF_OBJECTS, presentNames.GetWide(), path.GetWide());
  }
  GAEB_CheckChild(mode, GAEB_REPEAT, this, ZusText, "ZusText");
  SetProgress(saved);
  return 1;
}
