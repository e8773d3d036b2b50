// The object tree dump, a debugging aid: Output with kind 3 writes a model or a subtree as one
// folder per compound object, named by the object's address, holding "MasterInfo.dat" (one
// line per child: address, "O" or "E", element name, type id, element id) and one value file
// per element field, named by the field's address. Nothing in the program writes a dump.
#pragma once

#include "gaeb/model/GAEB_ObjectBase.h"

inline constexpr int GAEB_OUTPUT_DUMP = 3;

// The target of Output kind 3: the folder that receives the object's own folder. Give it as
// UTF-16 text; it is passed on without a detour through an 8-bit code page.
class GAEB_DumpTarget : public GAEB_OutputTarget {
 public:
  explicit GAEB_DumpTarget(const GAEB_String& folder) : folder(folder) {}
  GAEB_String folder;
};

// The address of a node as the dump names it ("%p").
GAEB_String GAEB_DumpAddress(const GAEB_ObjectBase* node);
// folder + "/" + the node's address.
GAEB_String GAEB_DumpPath(const GAEB_String& folder, const GAEB_ObjectBase* node);

// Creates the folder (and its parents) and writes the object's child list into
// folder/MasterInfo.dat. Answers true whether or not the file could be written.
bool GAEB_DumpChildList(GAEB_ObjectBase* object, const GAEB_String& folder);
// Writes the child list of the object into the file; false when it cannot be opened.
bool GAEB_WriteChildList(GAEB_ObjectBase* object, const GAEB_String& path);
// Writes one value file: a UTF-16 value as FF FE, its length in units (4 bytes, little endian)
// and its units (little endian); an 8-bit value as its length and its bytes. False when the
// file cannot be opened.
bool GAEB_DumpValue(const GAEB_String& path, const GAEB_String& value);
