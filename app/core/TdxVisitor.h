// The export visitor: walks the GAEB 2000 model converted from the working document and builds
// the reduced tree of a P84 bid in its own output root, element by element, copying only the
// fields a bid carries. The Ostrel 8.1 variant writes a still smaller tree for the maker's
// tendering product (no breakdown, remarks or execution descriptions, no texts of
// sub-descriptions).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/model/GAEB_Classes.h"

class GXML_GAEB;
class GXML2GAEB_RangeStream;
// What adopting an object of a class takes (TdxVisitor.cpp).
struct TdxAdoption;

// The element classes the visitor builds; every other class is walked through without output.
#define TDX_ELEMENTS(X)                                                                             \
  X(GAEB) X(GAEBInfo) X(PrjInfo) X(Vergabe) X(VergabeInfo) X(AG) X(AN) X(Adresse) X(Bank) X(LV)    \
  X(LVInfo) X(LVGlied) X(LVBereich) X(Position) X(UnterBeschr) X(ZuschlPosition) X(Hinweis)        \
  X(AusfBeschr) X(Beschreibung)

class TdxVisitor : public GAEB_Visitor {
 public:
  // With `releaseSource` the visitor empties the member fields of each visited object it leaves,
  // whose copies are made by then, and takes the bill, its ranges and items into the bid
  // themselves where it can (Adopt): for a source model that is dropped after the walk.
  explicit TdxVisitor(bool ostrel81, bool releaseSource = false);
  ~TdxVisitor() override;

  GAEB_GAEB* GetOutputRoot() const { return m_output.get(); }
  // Walks `object`, made in the adopted range `range` after the walk left the range, as the walk
  // would have there: it becomes the bid's, in the range (adopted, or replaced by its copy).
  void VisitInAdoptedRange(GAEB_LVBereich& range, GAEB_Object& object);
  // Hands the output root over; the visitor builds nothing more.
  std::unique_ptr<GAEB_GAEB> TakeOutputRoot() { return std::move(m_output); }
  bool IsOstrel81() const { return m_ostrel81; }

#define TDX_DECLARE(Name)                         \
  int Enter##Name(GAEB_##Name* object) override;  \
  int Leave##Name(GAEB_##Name* object) override { return Leave(object, GAEB_##Name::kInfo); }
  TDX_ELEMENTS(TDX_DECLARE)
#undef TDX_DECLARE

 private:
  // One created output object, its class table and the visited object it was made for; an
  // adopted object (see Adopt) is both.
  struct Entry {
    GAEB_Object* source;
    GAEB_Object* output;
    const GAEB_ClassInfo* info;
  };

  GAEB_Object* Parent() const;
  // Files `child` under Parent() as its add operation files a new object of the class; false
  // when the parent refuses it.
  template <class T>
  bool Attach(T* child);
  // A new object of the class, filed under Parent() as Attach files it; null when the parent
  // refuses it.
  template <class T>
  T* Add();
  // Takes the visited object out of its parent, the object of the top entry, without deleting
  // it; the member that named it, the first of its kind, names the next. False (nothing done)
  // when that parent's class has no member of its class or does not hold it.
  bool DetachFromParent(GAEB_Object* object);
  // Files the visited object, detached from its parent, under Parent() as the bid's own and
  // pushes it as its own copy; 1, or GAEB_VISIT_SKIP when the parent refused it (it is deleted).
  template <class T>
  int TakeOver(T* object);
  // In a releasing walk, takes the visited object into the bid itself, trimmed to what its copy
  // by the plan's rows would hold, when it holds nothing but member fields and child objects of
  // the classes the plan names: under an adopted parent where it is, else as TakeOver. 0 when
  // it is left to be copied; GAEB_VISIT_SKIP too when nothing below it needs the walk.
  template <class T>
  int Adopt(T* object, const TdxAdoption& plan, unsigned conditions);
  // Adopt in a releasing walk, else (or where it leaves the object) a copy by the plan's rows.
  template <class T>
  int AdoptElseCopy(T* object, const TdxAdoption& plan, unsigned conditions);
  // Whether the visited object's parent is the top entry's adopted object.
  bool HeldByAdopted(const GAEB_Object* object) const;
  // A copy made for a child of an adopted object takes that child's place among the children,
  // where the walk's order puts it.
  void KeepPlace(GAEB_Object* source, GAEB_Object* output);
  // The class table `owner` narrowed to its members from the first child member of the class
  // `childType` on, none when it has no such member: a search of the table for the member of
  // that class (the typed attach's, the detach's) finds the same member, at once. Kept for the
  // pairs met last, as a bill attaches the same few pairs again and again.
  const GAEB_ClassInfo& MembersFrom(const GAEB_ClassInfo& owner, int childType);
  // Pushes the new object made for `source`; 1, or 0 when the parent refused it.
  template <class T>
  int Push(GAEB_Object* source, T* output) {
    if (!output) return 0;
    KeepPlace(source, output);
    m_stack.push_back({source, output, &T::kInfo});
    return 1;
  }
  // Removes the entry made for this object; objects that made none leave the stack alone.
  int Leave(GAEB_Object* source, const GAEB_ClassInfo& info);

  std::unique_ptr<GAEB_GAEB> m_output;
  bool m_ostrel81;
  bool m_releaseSource;
  std::vector<Entry> m_stack;
  // See MembersFrom.
  struct MemberView {
    const GAEB_ClassInfo* owner = nullptr;
    int childType = 0;
    GAEB_ClassInfo view{};
  };
  std::array<MemberView, 16> m_views;
};

// The bid model of the working document `root`: the document converted to a GAEB 2000 model, which
// a releasing visitor walks and which is gone before the bid model is handed back, so that its
// texts and the bid's copies of them are not held at full size together; its bill goes into the
// bid itself.
std::unique_ptr<GAEB_GAEB> TdxBuildBidModel(GXML_GAEB& root, bool ostrel81);

// The same bid model for a P84 written while it is made: without the items of its ranges, which
// are converted, walked and written at each range's end (G2K_ItemSource) and dropped once
// written, so that neither they nor room for them (the document's long texts released) are held.
// Only where the ranges are the bid's own (adopted): else the write stops and the bid is made
// whole instead.
class TdxBidStream final : public G2K_ItemSource {
 public:
  TdxBidStream(GXML_GAEB& root, bool ostrel81);
  ~TdxBidStream() override;
  TdxBidStream(const TdxBidStream&) = delete;
  TdxBidStream& operator=(const TdxBidStream&) = delete;

  GAEB_GAEB& Output() { return *m_output; }
  std::unique_ptr<GAEB_GAEB> TakeOutput() { return std::move(m_output); }

  bool AtRangeEnd(GAEB_LVBereich& range, int depth) override;
  bool AfterWalk() override;

 private:
  std::unique_ptr<GAEB_GAEB> m_model;  // the document converted, but for those items
  std::unique_ptr<GXML2GAEB_RangeStream> m_stream;
  TdxVisitor m_visitor;
  std::unique_ptr<GAEB_GAEB> m_output;
};
