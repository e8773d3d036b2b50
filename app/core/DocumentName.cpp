/*
 * Finds a free ".tdx" path for an imported tender and recognises own documents by their extension.
 * Existence is only tested and no file is created, so the path is free just at the moment of the
 * test.
 */
#include "app/core/DocumentName.h"

#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "gaeb/model/GAEB_Support.h"

std::u16string UniqueDocumentPath(std::u16string_view path) {
  const size_t slash = path.find_last_of(u'/');
  const std::u16string folder(slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash + 1));
  std::u16string_view file = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  if (const size_t dot = file.find_last_of(u'.'); dot != std::u16string_view::npos) file = file.substr(0, dot);
  std::u16string name = file.empty() ? ResourceText(21525) : std::u16string(file);
  // The loop reads the name's last character, so the name must not be empty.
  if (name.empty()) name = u"unbekannt";
  // Every step makes a name not tried before, so the walk ends at the folder's first free name.
  for (;;) {
    std::u16string candidate = folder + name + u".tdx";
    if (!FileExists(candidate)) return candidate;
    char16_t& last = name.back();
    if (last >= u'0' && last <= u'8') {
      ++last;
    } else if (last == u'9') {
      // Only the last digit is looked at: "Los_9" becomes "Los_10", but "Los_19" becomes
      // "Los_110".
      last = u'1';
      name += u'0';
    } else {
      name += u"_1";
    }
  }
}

bool HasOwnExtension(const std::u16string& path) {
  return path.size() >= 4 && GAEB_StrEqualNoCase(path.substr(path.size() - 4).c_str(), u".tdx");
}
