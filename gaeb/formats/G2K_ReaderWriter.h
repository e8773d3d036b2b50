// The GAEB 2000 text format of the GAEB 90/2000 model: the pieces of the reader and the writer
// that element classes, the root and tests call. The entry points are GAEB_GAEB_Root::ReadFile
// and GAEB_GAEB_Root::WriteFile.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_Output.h"
#include "gaeb/model/GAEB_String.h"

class GAEB_Element;
struct GAEB_ClassInfo;
class GAEB_GAEB_Root;
class GAEB_LVBereich;
class GAEB_Object;
class GAEB_ObjectBase;

// ---------------------------------------------------------------- limits

// Object blocks nested deeper than this are reported and skipped, so a hostile file cannot
// exhaust the stack.
inline constexpr int G2K_MAX_DEPTH = 256;
// Characters of one value. A long text is kilobytes; a value of hundreds of megabytes would take
// gigabytes to hold and convert: the read stops there.
inline constexpr std::size_t G2K_MAX_VALUE_LENGTH = std::size_t{32} << 20;

// ---------------------------------------------------------------- reading

// A value as stored: "&#" + digits (+ ";", or the end of the value) naming a character is
// decoded (128 to 159 as the Windows-1252 character of that byte, 256 and above as a Unicode
// code point); with `backslashRules` two backslashes give one and a backslash before another
// character is dropped. Everything else is copied.
std::u16string G2K_UnescapeValue(std::u16string_view text, bool backslashRules);

// The object factory of the reader: the class of the bracketed name (ignoring case), the root
// itself for "GAEB" at depth 1, a kept unknown object, or null. Depth -1 for inline objects.
GAEB_Object* G2K_CreateObjectByName(const std::u16string& token, GAEB_GAEB_Root& root, int depth);

// What a reader keeps from one element line to the next, so that a line allocates nothing of
// its own: the bare name and the argument list.
struct G2K_LineBuffers {
  std::u16string name;
  std::vector<GAEB_String> args;
  // Set by a reader that saw the value's bytes hold no "&" and no control character (so no
  // NUL), which spares a scan of a long text for references and for its end;
  // G2K_SetElementLine takes it back to false.
  bool valueLacksAmpersand = false;
  // Set by a reader whose name token is "[" name "]" with neither blank nor bracket in the
  // name, which it then need not search; taken back to false as the other.
  bool nameTokenIsBare = false;
  // The block names that last made an object of their class, as the tokens stood: the same
  // token makes the same class again without the name being looked up.
  static constexpr std::size_t kKnownClasses = 8;
  std::u16string knownTokens[kKnownClasses];
  const GAEB_ClassInfo* knownClasses[kKnownClasses] = {};
  std::size_t nextKnown = 0;
};

// The same with the bare name made in `buffers.name` and the classes of the names met before
// taken from `buffers`, which the caller keeps.
GAEB_Object* G2K_CreateObjectByName(const std::u16string& token, GAEB_GAEB_Root& root, int depth,
                                    G2K_LineBuffers& buffers);

// Hands one element line to `object`: capture hook, unknown "_" element, the class's
// SetElement, the anyElement option. True when something took the line.
bool G2K_SetElementLine(GAEB_Object* object, const std::u16string& nameToken,
                        const std::u16string& value, const std::u16string& endToken, int line,
                        int column, G2K_LineBuffers& buffers);

// The generic SetElement of the element classes: one-line classes by position, inline children
// through G2K_CreateInlineObject, every other line into the member field of its name.
GAEB_ObjectBase* G2K_SetElement(GAEB_Element* object, int argc, const GAEB_String* argv);

// Makes the inline child named by argv[0] and lets it take the values; reports message 18 on
// the parent when it refuses them. Answers `existing` when given, else the new child, which is
// also handed back in `created` (null when no object could be made).
GAEB_ObjectBase* G2K_CreateInlineObject(const GAEB_String* argv, GAEB_Object* parent,
                                        GAEB_ObjectBase* existing, int argc,
                                        GAEB_ObjectBase** created);


// ---------------------------------------------------------------- writing

// A value as written: "&", "#", "[", "]" (and "|" with `escapeBar`) as "&#NN;"; in 8-bit
// output also the euro sign (byte 0x80) as "&#128;" and every character the ANSI code page
// lacks as "&#<code point>;". With `escapeBar` a backslash is written as "&#92;", because the
// reader drops single backslashes in inline values.
std::u16string G2K_EscapeValue(std::u16string_view text, bool escapeBar, bool narrow);

// Sets version, date, time and program banner on the model's GAEBInfo (made when missing).
void G2K_StampGaebInfo(GAEB_GAEB_Root& root);

// Writes the model's GAEB 2000 text into `sink` (stamp included). Answers the result of the
// last write (not negative) or -1; the write-error flag of the root's file record tells about
// failed writes.
int G2K_WriteRoot(GAEB_GAEB_Root& root, GAEB_ByteSink& sink, bool utf16);

// Items a caller makes while the writer walks a model that does not hold them yet: a bid written
// as it is converted, so that its items need not be held all at once.
class G2K_ItemSource {
 public:
  virtual ~G2K_ItemSource() = default;
  // At the end of a range's block, before its end line: the objects that belong there are made
  // now, each written by its WriteGaeb2000(depth + 1) (and may be dropped after). False stops the
  // write.
  virtual bool AtRangeEnd(GAEB_LVBereich& range, int depth) = 0;
  // Once the model is written, before the closing line: false stops the write.
  virtual bool AfterWalk() = 0;
};
// GAEB_GAEB_Root::WriteFile in GAEB 2000 with the items of `items`. A write it stops leaves the
// old file and reports nothing: `stopped` is set, and the caller writes the file another way.
bool G2K_WriteFileWithItems(GAEB_GAEB_Root& root, const char16_t* path, G2K_ItemSource& items, bool& stopped);
