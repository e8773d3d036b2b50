// Helpers for the GAEB 2000 tests and benchmarks: synthetic tenders, a model comparison, message
// lists in a stable text form, and paths into a model.
#pragma once

#include <string>

class GAEB_GAEB;
class GAEB_GAEB_Root;
class GAEB_ObjectBase;

// Writes a GAEB 2000 tender of `items` items (8-bit, CR LF): exchange header, project, award
// with principal and address, a bill with one range per 100 items, each item with quantity,
// unit, short and three-line long text, every tenth with a catalogue assignment. `priced`
// gives a bid (phase 84) whose items carry unit price and total. False when the file could
// not be written.
bool G2K_WriteSyntheticTender(const std::string& path, int items, bool priced);

struct G2K_CompareOptions {
  // Leave out the values the writer stamps (GAEBInfo Version, VersMon, VersJahr, Datum,
  // Uhrzeit, ProgSystem).
  bool ignoreStamp = true;
};

// Empty when both models have the same names, values and structure; else where they first
// differ. A field with an empty value counts as absent (the writer writes no empty field), and
// "Zeichensatz" OEM equals ANSI (the reader converts OEM texts and says so).
std::string G2K_ModelDifference(GAEB_ObjectBase& expected, GAEB_ObjectBase& actual,
                                const G2K_CompareOptions& options = {});

// The root's messages, one line each: "severity code index line:column | arg1 | arg2 | ...",
// with trailing empty arguments left out, each argument as `shown` gives it (UTF-8 when null).
std::string G2K_MessageList(GAEB_GAEB_Root& root, std::string (*shown)(const char16_t*) = nullptr);

// The node at a path of child names separated by "/"; "Name#2" is the third child of that
// name. Null when there is none.
GAEB_ObjectBase* G2K_Find(GAEB_ObjectBase* from, const std::string& path);
// The UTF-8 value of the field at the path; "<none>" when there is no such field.
std::string G2K_Value(GAEB_ObjectBase* from, const std::string& path);

// The items of a bill for comparisons across formats, one line each in document order:
// "kind OZ | short text | quantity | unit | unit price | long-text words | complements", with
// numbers read whatever the decimal mark, the long text reduced to its words and each text
// complement as "TA01(caption|body|tail)".
std::string G2K_ItemList(GAEB_ObjectBase& root);

// A file's whole content.
std::string G2K_ReadBytes(const std::string& path);
bool G2K_WriteBytes(const std::string& path, const std::string& bytes);
// A fresh folder for one test's files.
std::string G2K_TempFolder();
