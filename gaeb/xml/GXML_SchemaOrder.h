// The schema order table of the writer's sorter (GXML_SchemaSorter in GXML_Writer.h).
#pragma once

#include <span>

// One place in a class's order: a member's first child, or with `all` every child of the
// member in its current order; `also` names a second member gathered into the same place
// (construction and notification sites of an award).
struct GXML_SortStep {
  int number;
  int also;
  bool all;
};

enum class GXML_SortKind {
  Gather,        // the steps give the order of the members
  SortChildren,  // the order stays; the children of the listed members are sorted
};

struct GXML_SortRow {
  int typeId;
  GXML_SortKind kind;
  std::span<const GXML_SortStep> steps;
};

std::span<const GXML_SortRow> GXML_SortRows();
