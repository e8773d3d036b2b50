/*
 * Reads and writes the small XML files behind the print lists and carries the options of a print
 * into the document's settings. One table ties an option's element name and setting key to a
 * member of PrintOptions; storing, reading and writing loop over it and so stay in step. Both
 * readers go through one loader with a size limit, which turns a failure into a status and a
 * message. An entry from PrintListEntries becomes a path through PrintOptionsPath, and
 * ReadPrintOptionsFile reads the options from that path. The templates folder can be replaced for
 * the whole process.
 */
#include "app/core/PrintLists.h"

#include <cerrno>
#include <memory>

#include "app/core/BatchValidation.h"
#include "app/core/ExportChecks.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "app/core/ResourceTexts.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

using Options = PrintOptions;

// In the order the print query stores them.
constexpr PrintOptionField kFields[] = {
    {u"CompleteText", u"PrintLangtext", &Options::longText, nullptr, false},
    {u"OutlineText", u"PrintKurztext", &Options::shortText, nullptr, false},
    {u"Price", u"PrintPreise", &Options::prices, nullptr, false},
    {u"SignLine", u"PrintUnterschrift", &Options::signLine, nullptr, false},
    {u"rma_top", u"PrintRma_Top", nullptr, &Options::rmaTop, false},
    {u"rma", u"PrintRma", nullptr, &Options::rma, false},
    {u"rly", u"PrintRly", nullptr, &Options::rly, false},
    {u"Title", u"PrintTitle", nullptr, &Options::title, false},
    {u"Items", u"PrintPositionen", &Options::items, nullptr, false},
    {u"Overview", u"PrintZusammenstellung", &Options::overview, nullptr, false},
    {u"BoQCategoryPageBreak", u"PrintSeitenwechsel", &Options::pageBreak, nullptr, false},
    {u"ShortOZ", u"PrintShortOZ", &Options::shortOZ, nullptr, false},
    {u"ProjektPage", u"PrintProjektPage", &Options::projectPage, nullptr, false},
    {u"TableOfContent", u"PrintTableOfContent", &Options::tableOfContent, nullptr, true},
    {u"VorNachspann", u"PrintVorNachspann", &Options::leaderTrailer, nullptr, true},
};

// The reader's code for a file it could not take.
constexpr int kFileCode = 16;

// Holds the replacement folder for the life of the process. Empty means that none is set, and
// PrintTemplatesFolder then works from the program folder.
std::u16string& FolderSetting() {
  static std::u16string folder;
  return folder;
}

// A null node and a missing child both give an empty text; the null test is needed because a
// string cannot be built from a null pointer.
std::u16string ChildText(GXML_Object* node, const char16_t* name) {
  const char16_t* text = node ? node->GetChildText(name, 0) : nullptr;
  return text ? text : u"";
}

// Takes the first child again and again, so no index shifts while the list shrinks.
void RemoveChildren(GXML_Object& node) {
  while (GXML_Object* child = core::ChildAt(&node, 0)) node.RemoveChild(child);
}

// Text, CDATA and comment nodes are no entries.
bool IsElement(GXML_Object* node) {
  // Both ends belong to the excluded range: 20001 and 20003 are no elements, 20000 and 20004 are.
  const int type = node->GetTypeId();
  return type < 20001 || type > 20003;
}

// The first error the reader recorded, with its place in the file.
std::u16string FirstError(GXML_GAEB& tree) {
  for (const GAEB_Error* record = tree.GetMessages(); record; record = record->next) {
    if (record->severity != GAEB_SEVERITY_ERROR) continue;
    GAEB_String formatted;
    const std::u16string text = record->FormatText(formatted).GetWide();
    // Some texts name the place themselves.
    const std::u16string line = FormatIntText(record->line);
    if (record->line <= 0 || text.find(u"Zeile " + line) != std::u16string::npos) return text;
    return FormatMessage(ResourceText(21561), {line, FormatIntText(record->column)}) + text;
  }
  return u"";
}

// Reads the file into the tree, at most PRINT_LIST_MAX_FILE bytes of it. A file that cannot be
// opened or is too large leaves a record of its own on the tree.
PrintFileStatus ReadSmallXmlFile(GXML_GAEB& tree, const std::u16string& path,
                                 std::u16string* message) {
  tree.Reset();
  // Serves the failures met before parsing: the reader has recorded nothing yet, so the text goes
  // onto the tree here, and to the caller when a message is wanted. Returning the status lets each
  // exit be a single statement.
  auto fail = [&](PrintFileStatus status, const char16_t* format,
                  std::initializer_list<std::u16string> args) {
    const std::u16string text = FormatMessage(format, args);
    tree.AddMessageText(GAEB_SEVERITY_ERROR, kFileCode, text.c_str());
    if (message) *message = text;
    return status;
  };
  // Cleared so that a value left by an earlier call is not taken for the reason of this one.
  errno = 0;
  std::FILE* file = platform::OpenFile(path, u"rb");
  if (!file) {
    // A failed open that set no errno counts as missing, like an absent file or folder. Other
    // reasons, such as a denied access, mean the file is there but broken.
    const bool missing = errno == ENOENT || errno == ENOTDIR || errno == 0;
    return fail(missing ? PrintFileStatus::Missing : PrintFileStatus::Broken,
                u"Die Datei \"%s\" kann nicht geöffnet werden.", {path});
  }
  std::string bytes;
  char chunk[16384];
  // The limit of 1048576 bytes is 64 chunks. A file of exactly that size passes the test once
  // more, reads 0 bytes and is accepted; a longer one gets at most one chunk beyond the limit,
  // 1064960 bytes, and is refused below.
  while (bytes.size() <= PRINT_LIST_MAX_FILE) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    bytes.append(chunk, got);
    // A short read means the end of the file or an error; ferror tells which.
    if (got < sizeof chunk) break;
  }
  // Must be asked before fclose, after which the stream may no longer be used.
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError)
    return fail(PrintFileStatus::Broken, u"Die Datei \"%s\" kann nicht gelesen werden.", {path});
  if (bytes.size() > PRINT_LIST_MAX_FILE)
    return fail(PrintFileStatus::Broken,
                u"Die Datei \"%s\" ist größer als %s Bytes und wird nicht gelesen.",
                {path, FormatIntText(static_cast<long>(PRINT_LIST_MAX_FILE))});
  if (tree.ReadBytes(bytes, u"")) return PrintFileStatus::Read;
  // The reader has put its own records on the tree, so only the message is built here and no
  // further record is added.
  if (message)
    *message = FormatMessage(u"Die Datei \"%s\" ist fehlerhaft: %s", {path, FirstError(tree)});
  return PrintFileStatus::Broken;
}

// Only the text goes through XmlLogText. Indent and name are written raw, so the name must already
// be a valid XML name.
void AppendElement(std::u16string& out, const char16_t* indent, const char16_t* name,
                   const std::u16string& text) {
  out += indent;
  out += u"<";
  out += name;
  out += u">" + XmlLogText(text) + u"</";
  out += name;
  out += u">\n";
}

// Each return before Commit, a short write included, leaves the earlier file in place.
bool WriteXmlFile(const std::u16string& path, const std::u16string& text) {
  platform::ReplacingFile file;
  if (!file.Open(platform::PathFromUtf16(path))) return false;
  const std::string bytes = platform::ToUtf8(text);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) return false;
  return file.Commit();
}

// The encoding named here must match the ToUtf8 conversion in WriteXmlFile.
constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

}  // namespace

std::span<const PrintOptionField> PrintOptionFields() { return kFields; }

void StorePrintOptions(const PrintOptions& options) {
  // In the table exactly one of `flag` and `text` is set, so a null `flag` means a text option.
  // Any flag value other than 0 is stored as 1.
  for (const PrintOptionField& field : kFields) {
    if (field.flag)
      SetProductSettingInt(field.key, options.*field.flag ? 1 : 0);
    else
      SetProductSetting(field.key, options.*field.text);
  }
}

std::u16string PrintTemplatesFolder() {
  if (!FolderSetting().empty()) return FolderSetting();
  const std::string program = platform::ProgramFolder();
  // With no program folder known, the result is the relative path "DruckVorlagen/".
  std::u16string folder = program.empty() ? u"" : platform::FromUtf8(program) + u"/";
  return folder + LoadResString(21765, u"DruckVorlagen") + u"/";
}

void SetPrintTemplatesFolder(const std::u16string& folder) {
  FolderSetting() = folder;
  // An empty text gets no slash, because "/" would count as a replacement folder and the program's
  // own would not come back.
  if (!folder.empty() && folder.back() != u'/') FolderSetting() += u'/';
}

std::u16string PrintListFilePath() {
  return PrintTemplatesFolder() + LoadResString(21772, u"Drucklisten") + u".tdl";
}

PrintFileStatus ReadPrintListFile(GXML_GAEB& tree, const std::u16string& path,
                                  std::u16string* message) {
  const PrintFileStatus status = ReadSmallXmlFile(tree, path, message);
  // What a broken file held up to the fault is no list to choose from.
  if (status != PrintFileStatus::Read) RemoveChildren(tree);
  return status;
}

std::vector<PrintListEntry> PrintListEntries(GXML_GAEB& tree) {
  std::vector<PrintListEntry> entries;
  // The count is taken once, as the loop does not change the tree.
  const int count = core::ChildCount(&tree);
  // The limit counts stored entries, so text nodes and comments between the elements do not use it
  // up.
  for (int i = 0; i < count && static_cast<int>(entries.size()) < PRINT_LIST_MAX_ENTRIES; ++i) {
    GXML_Object* entry = core::ChildAt(&tree, i);
    if (!entry || !IsElement(entry)) continue;
    // An element without "Name" or "File" is kept with an empty text; for an empty file
    // PrintOptionsPath gives an empty path.
    entries.push_back({ChildText(entry, u"Name"), ChildText(entry, u"File")});
  }
  return entries;
}

std::u16string PrintOptionsPath(const std::u16string& folder, const std::u16string& file) {
  std::u16string name = file;
  // Runs before the checks, so that "..\\x" is seen as "../x" and refused.
  for (char16_t& c : name)
    if (c == u'\\') c = u'/';
  if (name.empty() || name.front() == u'/' || name.find(u'\0') != std::u16string::npos) return u"";
  // The options lie in the templates folder or below it, never elsewhere.
  std::size_t start = 0;
  // Compares whole segments: "a/../b" is refused, "a..b/c" is not. The test with <= also covers
  // the empty segment after a trailing slash, and the step past the end stops the loop.
  while (start <= name.size()) {
    std::size_t end = name.find(u'/', start);
    if (end == std::u16string::npos) end = name.size();
    if (name.compare(start, end - start, u"..") == 0) return u"";
    start = end + 1;
  }
  // No slash is put in between; the folder must end in one, as PrintTemplatesFolder returns it.
  return folder + name;
}

PrintFileStatus ReadPrintOptionsFile(const std::u16string& path, PrintOptions& options,
                                     std::u16string* message) {
  // The tree lives only for this call and its records go with it, so the reason for a failure
  // reaches the caller through `message` alone.
  auto tree = std::make_unique<GXML_GAEB>();
  const PrintFileStatus status = ReadSmallXmlFile(*tree, path, message);
  if (status != PrintFileStatus::Read) return status;
  GXML_Object* element = tree->FindChild(u"Options", 0);
  if (!element) {
    if (message)
      *message = FormatMessage(u"Die Datei \"%s\" enthält kein Element \"Options\".", {path});
    return PrintFileStatus::Broken;
  }
  // There is no exit inside the loop, so the options are set as a whole. Only the exact text
  // "true" switches a flag on; "1" gives 0. A missing "Price" gives 0, a missing "TableOfContent"
  // gives 1, and a missing text option becomes empty.
  for (const PrintOptionField& field : kFields) {
    GXML_Object* child = element->FindChild(field.element, 0);
    const std::u16string text = child ? core::Text(child) : u"";
    if (field.flag)
      options.*field.flag = (field.onWhenMissing && text.empty()) || text == u"true" ? 1 : 0;
    else
      options.*field.text = text;
  }
  return PrintFileStatus::Read;
}

// The element names "Name" and "File" must match those PrintListEntries asks for; the names of the
// outer elements are not checked on reading.
bool WritePrintListFile(const std::u16string& path, const std::vector<PrintListEntry>& entries) {
  std::u16string text = kDeclaration;
  text += u"<Drucklisten>\n";
  for (const PrintListEntry& entry : entries) {
    text += u"\t<Druckliste>\n";
    AppendElement(text, u"\t\t", u"Name", entry.name);
    AppendElement(text, u"\t\t", u"File", entry.file);
    text += u"\t</Druckliste>\n";
  }
  text += u"</Drucklisten>\n";
  return WriteXmlFile(path, text);
}

bool WritePrintOptionsFile(const std::u16string& path, const PrintOptions& options) {
  std::u16string text = kDeclaration;
  text += u"<Druckliste>\n\t<Options>\n";
  // A flag that is off is written as "false" and not left out, since a missing "TableOfContent" or
  // "VorNachspann" would read back as on.
  for (const PrintOptionField& field : kFields)
    AppendElement(text, u"\t\t", field.element,
                  field.flag ? std::u16string(options.*field.flag ? u"true" : u"false")
                             : options.*field.text);
  text += u"\t</Options>\n</Druckliste>\n";
  return WriteXmlFile(path, text);
}
