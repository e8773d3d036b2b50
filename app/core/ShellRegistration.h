// The program's entries in HKEY_CLASSES_ROOT: its file types and the URL protocol through which a
// web page hands it a tender. Failures are silent: start-up goes on without the entries.
#pragma once

#include <string>

// Without a value name, sets the default value of HKEY_CLASSES_ROOT\key to the text; with one,
// creates the key and writes the named string value. True when the writes succeeded.
bool SetClassesRootValue(const std::u16string& text, const std::u16string& key, const std::u16string* valueName);

// ".tdx" -> ProgID, and an empty "NullFile" below "ShellNew" so the shell offers a new empty file.
void RegisterFileExtension(const std::u16string& extension, const std::u16string& progId);

// HKEY_CLASSES_ROOT\key as a URL protocol whose open command starts the program with "-url" and
// the whole URL in quotes.
void RegisterUrlProtocol(const std::u16string& key, const std::u16string& programPath, const std::u16string& description);
