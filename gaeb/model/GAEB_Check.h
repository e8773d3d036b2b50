// Model validation: the child check every element class uses, the reports the checks share and
// the progress of a whole-model check. Checks never change the model and never stop at the first
// fault: every fault becomes a message on the object concerned and in the root's list.
#pragma once

#include <cstddef>

#include "gaeb/model/GAEB_Root.h"

class GAEB_Object;
struct GAEB_MemberSteps;

inline constexpr int GAEB_CHECK_FULL = 1;     // after reading a file
inline constexpr int GAEB_CHECK_OUTPUT = 2;   // a model built for output: no exchange header

// Checks one child-object member (the first child of `name`, or null). With GAEB_REPEAT every
// sibling of its kind is checked, from the last to the first; with GAEB_MANDATORY a missing
// child is reported. Answers 0 when a required child is missing or a check answered 0.
int GAEB_CheckChild(int mode, int flags, GAEB_Object* parent, GAEB_ObjectBase* child, const char* name);

// The root of `node`, answered without the walk up the tree while the check of the node runs
// inside a child check.
GAEB_GAEB_Root* GAEB_CheckRootOf(GAEB_ObjectBase* node);

// Asks ahead for what the checks of the next siblings of a run will read: a converted model is
// walked long after it was built, and an item's check waits on its cold fields, their values
// and texts one after another otherwise. Node j is taken a stage further before each check (its
// object, its member fields, their values, their texts, then the same for its member children),
// so that every stage reads only what an earlier one asked for. A hint only: it changes no
// finding and no node.
class GAEB_CheckLookAhead {
 public:
  // Before the check of node i of a run of n, `at(j)` answering node j.
  template <class At>
  void Before(std::size_t i, std::size_t n, At&& at) {
    for (std::size_t stage = 0; stage < kStages; ++stage)
      if (const std::size_t j = i + kGap * (kStages - stage); j < n) Stage(stage, j, at(j));
  }
  // Before the check of the first node of a run of n: the stages the checks of nodes ahead of
  // it would have taken, so that the first nodes of a run (in a bill of short ranges, a good
  // share of all) are asked for too.
  template <class At>
  void Start(std::size_t n, At&& at) {
    constexpr std::size_t depth = kGap * kStages;
    for (std::size_t back = depth; back > 0; --back)
      for (std::size_t stage = 0; stage < kStages; ++stage)
        if (const std::size_t ahead = kGap * (kStages - stage); ahead >= back && ahead - back < n)
          Stage(stage, ahead - back, at(ahead - back));
  }

 private:
  static constexpr std::size_t kStages = 7;
  // Nodes between two stages of one node: a stage's loads arrive while the checks of these run.
  // One suffices: an item's check outlasts the loads of a stage, and a wider gap only keeps
  // more slots and leaves more of a run's first nodes to Start.
  static constexpr std::size_t kGap = 1;
  // A node, its class's member table and the fields and children it holds, as far as noted.
  struct Node {
    static constexpr int kFields = 16;
    static constexpr int kKids = 2;
    GAEB_ObjectBase* node = nullptr;
    const GAEB_MemberSteps* steps = nullptr;
    // A field's member entry, then its value once read; the counts tell what is set.
    const void* fields[kFields];
    int fieldCount = 0;
    GAEB_ObjectBase* kids[kKids];
    int kidCount = 0;
  };
  struct Slot {
    std::size_t index = static_cast<std::size_t>(-1);  // the node the slot holds the stages of
    Node item;
    Node kids[Node::kKids];
  };
  struct Known {
    const void* vtable = nullptr;
    const GAEB_MemberSteps* steps = nullptr;
  };
  void Stage(std::size_t stage, std::size_t index, GAEB_ObjectBase* node);
  // The member table of the node's class, null for a node without one.
  const GAEB_MemberSteps* StepsOf(GAEB_ObjectBase* node);
  Slot m_slots[kGap * kStages];
  Known m_known[4];
  std::size_t m_nextKnown = 0;
};

// The shortcuts of a check over a large model: fields without value that need none are passed
// over, the bid phase and the OZ structure are read once per whole-model check, and a long text
// whose plain text cannot hold a complement mark is not read until its parts are asked for. They
// never change a finding or the model; off, a check takes the long way, for tests that compare
// both. Process-wide, on by default.
void GAEB_SetCheckShortcuts(bool on);
bool GAEB_CheckShortcuts();

// The common reporter: one message on the object at its recorded position. Answers 0.
int GAEB_ReportCheckMessage(GAEB_Object* object, int severity, int code, int message,
                            const char16_t* text1, const char16_t* text2 = nullptr,
                            const char16_t* text3 = nullptr, const char16_t* text4 = nullptr);
int GAEB_ReportMissingObject(GAEB_Object* object, const char* names);
int GAEB_ReportMissingObjectLogic(GAEB_Object* object, const char* names);
int GAEB_ReportMissingElement(GAEB_Object* object, const char* names);
int GAEB_ReportElementNotAllowed(GAEB_Object* object, const char16_t* element, const char16_t* cause,
                                 const char16_t* reason);
int GAEB_ReportObjectNotAllowed(GAEB_Object* object, const char16_t* child, const char16_t* cause,
                                const char16_t* reason);

// Stands in front of the root's progress object during a whole-model check and reports the share
// of checked objects.
class Intern_Check_Progress : public GAEB_Progress {
 public:
  Intern_Check_Progress(GAEB_Progress* wrapped, int total) : m_wrapped(wrapped), m_total(total) {}
  int SetRange(int low, int high) override;
  int SetPos(int position) override;
  int Step() override { return 1; }
  bool ShowsPositions() const override { return m_wrapped && m_wrapped->ShowsPositions(); }
  int Checked() const { return m_checked; }

 private:
  GAEB_Progress* m_wrapped;
  int m_total;
  int m_checked = 0;
};
