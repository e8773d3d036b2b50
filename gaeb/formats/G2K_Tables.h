// The GAEB 2000 text format's own tables: which element lines stand for a whole child object
// (inline lines, split at "|"), and the positional layout of the classes written as one line.
#pragma once

#include <span>
#include <string_view>

struct GAEB_ClassInfo;

// A class whose values a GAEB 2000 file carries as one line "[Name]v1|v2|...[end]". The values
// fill the class's member fields in declaration order; `fill` has one letter per field:
// 'A' the value is always stored (also an empty one), 'e' only when it is not empty.
struct G2K_OneLineLayout {
  const char16_t* className;
  const char* fill;
  // The writer writes the class as one line; false for the few that are read positionally but
  // written as a block.
  bool writtenInline;

  int ValueCount() const { return static_cast<int>(std::string_view(fill).size()); }
  bool AlwaysStored(int i) const { return fill[i] == 'A'; }
};

// One element line name that is split into values inside an object of `parent`.
struct G2K_InlinePair {
  const char16_t* parent;
  const char16_t* child;
};

std::span<const G2K_OneLineLayout> G2K_OneLineLayouts();
std::span<const G2K_InlinePair> G2K_InlinePairs();

// The layout of a class by type id, or null for block classes.
const G2K_OneLineLayout* G2K_FindOneLineLayout(int typeId);

// Whether the element line `elementName` inside an object named `enclosingName` is an inline
// object line (names compared ignoring case).
bool G2K_IsInlineObject(const char16_t* elementName, const char16_t* enclosingName);
