// Helpers for the tests and benchmarks of the GAEB DA XML reader: a compact text of a tree for
// comparisons, the root's messages in a stable text form, and files.
#pragma once

#include <random>
#include <string>

class GXML_Object;
class GXML_Root;

// One line per node, indented two blanks per level: name, member number, type id, namespace
// kind and prefix when set, attributes in order and the own text (line feeds and tabs shown as
// \n and \t), in UTF-8.
std::string GXML_Dump(GXML_Object* node);

// What GXML_Dump leaves out: each node's line and column and whether its text is held wide,
// in document order.
std::string GXML_PositionsDump(GXML_Object* node);

// The root's message list, one line each:
// "severity code index line:column | arg1 | arg2 | ..." with trailing empty arguments left
// out, in UTF-8.
std::string GXML_MessageList(GXML_Root& root);

// The node at a path of child names separated by "/" ("Award/BoQ/BoQBody"); "Item#2" is the
// third child of that name (names compared ignoring case). Null when there is none.
GXML_Object* GXML_Find(GXML_Object* from, const std::string& path);

// The items of a bill for comparisons across formats, one line each in document order, in the
// line format of G2K_ItemList: "kind OZ | short text | quantity | unit | unit price | long-text
// words | complements", kind "item" for an Item and "markup" for a MarkupItem. Texts are reduced
// to their words; numbers are read whatever the decimal mark and printed shortest; each text
// complement of the long text reads "TA01(caption|body|tail)" (kind letter B for the bidder's).
// Block elements (paragraphs, table cells ...) separate words. With `plainTexts` the texts are
// taken as the GAEB model holds them without the text converter kit: the plain text of each
// text element, runs put together without a separator (table cells run into each other).
std::string GXML_ItemList(GXML_Object& root, bool plainTexts = false);

// Turns a tender into a bid: the award's DP becomes `phase` ("84", "85") and every item gets the
// unit price 10.25 + its number in document order (11.25, 12.25 ...). Answers the number of items.
int GXML_PriceItems(GXML_Object& root, const char* phase);

// A number text of an item list: "1,000" and "1.000" both give "1", the shortest text that reads
// back as the same double; a text that is no number stays as it is, an empty one gives "".
std::string GXML_ItemNumber(std::string text);

// A file's whole content, and writing one.
std::string GXML_ReadBytes(const std::string& path);
bool GXML_WriteBytes(const std::string& path, const std::string& bytes);
// A fresh folder for one test's files.
std::string GXML_TempFolder();

// One random damage of the bytes of a document: cut, flip bits, insert markup characters,
// delete, repeat a range, or open thousands of elements. For the fuzz tests of reader and
// writer.
std::string GXML_DamageBytes(const std::string& bytes, std::mt19937& random);
