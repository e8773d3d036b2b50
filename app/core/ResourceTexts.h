// The program's German texts by string id, in one table. main registers it first thing; a table
// registered later (a test, a translation) overrides its entries.
#pragma once

#include <span>
#include <string>

#include "platform/resources.h"

// The table, one entry per id, ordered by id.
std::span<const platform::StringResource> ResourceTexts();

// Adds ResourceTexts() to the registered string tables.
void RegisterResourceTexts();

// The registered text of an id, else its entry in ResourceTexts(), else the empty text. Callers
// get the same text whether or not the table was registered (tests run without main).
std::u16string ResourceText(unsigned id);
