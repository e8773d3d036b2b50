// The export visitor: walks the GAEB 2000 model converted from the working document and builds
// the reduced tree of a P84 bid in its own output root, element by element, copying only the
// fields a bid carries. The Ostrel 8.1 variant writes a still smaller tree for the maker's
// tendering product (no breakdown, remarks or execution descriptions, no texts of
// sub-descriptions).
#pragma once

#include <memory>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"

// The element classes the visitor builds; every other class is walked through without output.
#define TDX_ELEMENTS(X)                                                                             \
  X(GAEB) X(GAEBInfo) X(PrjInfo) X(Vergabe) X(VergabeInfo) X(AG) X(AN) X(Adresse) X(Bank) X(LV)    \
  X(LVInfo) X(LVGlied) X(LVBereich) X(Position) X(UnterBeschr) X(ZuschlPosition) X(Hinweis)        \
  X(AusfBeschr) X(Beschreibung)

class TdxVisitor : public GAEB_Visitor {
 public:
  explicit TdxVisitor(bool ostrel81);
  ~TdxVisitor() override;

  GAEB_GAEB* GetOutputRoot() const { return m_output.get(); }
  bool IsOstrel81() const { return m_ostrel81; }

#define TDX_DECLARE(Name)                         \
  int Enter##Name(GAEB_##Name* object) override;  \
  int Leave##Name(GAEB_##Name* object) override { return Leave(object); }
  TDX_ELEMENTS(TDX_DECLARE)
#undef TDX_DECLARE

 private:
  // One created output object and the visited object it was made for.
  struct Entry {
    GAEB_Object* source;
    GAEB_Object* output;
  };

  GAEB_Object* Parent() const;
  // Pushes the new object made for `source`; 1, or 0 when the parent refused it.
  int Push(GAEB_Object* source, GAEB_Object* output);
  // Removes the entry made for this object; objects that made none leave the stack alone.
  int Leave(GAEB_Object* source);

  std::unique_ptr<GAEB_GAEB> m_output;
  bool m_ostrel81;
  std::vector<Entry> m_stack;
};
