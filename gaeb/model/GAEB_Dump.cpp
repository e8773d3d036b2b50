/*
 * Turns one object of the tree into a folder and files on disk. GAEB_Protocol::Output builds the
 * object's folder path with GAEB_DumpPath, has GAEB_DumpChildList create it and list the children,
 * then passes that folder down to each child. The address text links a listed child to its own
 * output, so it holds only while the objects stay in memory.
 */
#include "gaeb/model/GAEB_Dump.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "gaeb/model/GAEB_Object.h"
#include "gaeb/model/GAEB_Support.h"

namespace {

struct FileCloser {
  // unique_ptr calls this only for a non-null pointer, so a failed open is never closed.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const GAEB_String& path, const char16_t* mode) {
  // GetWide is not const and may convert the text, so it works on a copy.
  GAEB_String name(path);
  return File(GAEB_OpenFile(name.GetWide(), mode));
}

// Shifting gives the same bytes on any host: 0x0102 in 4 bytes is 02 01 00 00.
void PutLittleEndian(std::FILE* f, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), f);
}

}  // namespace

GAEB_String GAEB_DumpAddress(const GAEB_ObjectBase* node) {
  GAEB_String text;
  text.Format("%p", static_cast<const void*>(node));
  return text;
}

GAEB_String GAEB_DumpPath(const GAEB_String& folder, const GAEB_ObjectBase* node) {
  GAEB_String path(folder);
  path.GetWide();  // appending keeps the folder's characters beyond the 8-bit code page
  path.Append(u"/");
  GAEB_String address = GAEB_DumpAddress(node);
  path.Append(address.GetWide());
  return path;
}

bool GAEB_DumpChildList(GAEB_ObjectBase* object, const GAEB_String& folder) {
  GAEB_CreateDirectories(folder);  // an existing folder is fine
  GAEB_String path(folder);
  path.GetWide();
  path.Append(u"/MasterInfo.dat");
  GAEB_WriteChildList(object, path);
  return true;
}

bool GAEB_WriteChildList(GAEB_ObjectBase* object, const GAEB_String& path) {
  File file = Open(path, u"w");
  if (!file) return false;
  GAEB_ChildList children(object, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GAEB_ObjectBase* child = children.GetAt(i);
    GAEB_String name(child->GetNamePointer());  // a node without a name gets an empty one
    // Only a GAEB node has an element id; any other child is listed with 0.
    const GAEB_Object* gaeb =
        child->IsGaebNode() ? static_cast<const GAEB_Object*>(child) : nullptr;
    GAEB_String line;
    line.Format("%p %s %s %d %d\n", static_cast<const void*>(child),
                child->IsCompound() ? "O" : "E", name.GetNarrow(), child->GetTypeId(),
                gaeb ? gaeb->GetElementId() : 0);
    std::fwrite(line.GetNarrow(), 1, line.GetLength(), file.get());
  }
  return true;
}

bool GAEB_DumpValue(const GAEB_String& path, const GAEB_String& value) {
  // Binary mode keeps a 0x0A byte from becoming CR LF on Windows.
  File file = Open(path, u"wb");
  if (!file) return false;
  GAEB_String copy(value);
  const uint32_t length = copy.GetLength();
  // Wide "AB" gives FF FE 02 00 00 00 41 00 42 00, narrow "AB" gives 02 00 00 00 41 42.
  if (copy.IsWide()) {
    std::fputc(0xFF, file.get());
    std::fputc(0xFE, file.get());
    PutLittleEndian(file.get(), length, 4);
    const char16_t* units = copy.GetWide();
    for (uint32_t i = 0; i < length; ++i) PutLittleEndian(file.get(), units[i], 2);
  } else {
    PutLittleEndian(file.get(), length, 4);
    std::fwrite(copy.GetNarrow(), 1, length, file.get());
  }
  return true;
}
