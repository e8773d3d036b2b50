// The name an imported tender's new document gets before it is ever saved.
#pragma once

#include <string>
#include <string_view>

// The path's folder and file name with the extension ".tdx"; an empty file name becomes string
// 21525 "unbekannt". While a file of that name exists, the file name changes: a last digit 0 to
// 8 counts up, a last 9 becomes "10", anything else gets "_1" (Los, Los_1 ... Los_9, Los_10).
std::u16string UniqueDocumentPath(std::u16string_view path);

// Whether the path names an own document (".tdx", any letter case) rather than a tender.
bool HasOwnExtension(const std::u16string& path);
