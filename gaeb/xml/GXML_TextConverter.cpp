#include "gaeb/xml/GXML_TextConverter.h"

GAEB_String GXML_ConverterKit::VersionText;
