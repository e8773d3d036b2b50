// The contract between the print-data builder and the report templates: every zone the builder
// can name and, per zone, every value-holder key it can fill or whose font it asks the template
// for (the font of a long text's rich text). The list ("tendiro.prn") and the
// title page ("tendiroD.prn") are printed with different templates and are kept apart. The
// default templates are checked against these tables, and the builder's output against them.
#pragma once

#include <map>
#include <set>
#include <string>

// Zone name → value-holder keys of that zone.
using LVPZoneKeys = std::map<std::u16string, std::set<std::u16string>>;

// The zones of the list: headers, contents, item list, summary and closing zones.
const LVPZoneKeys& ListZoneKeys();
// The zones of the title page.
const LVPZoneKeys& TitlePageZoneKeys();
