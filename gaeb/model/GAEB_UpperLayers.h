// Functions that a higher layer of the GAEB library defines for a lower one to call. The layers
// include one way (model, then xml, then formats); where a lower layer needs a service of a higher
// one, the declaration stands here, one block per defining layer, so that no header of a lower
// layer names one of a higher layer.
#pragma once

class GAEB_GAEB_Root;
class GAEB_MessageTable;
class GAEB_ObjectBase;
class GAEB_String;
class GXML_Root;

// ---------------------------------------------------------------- defined in gaeb/xml

// The message table that formats a record of `root`: the XML document root of an XML node, else
// the default root's (GXML_Root.cpp).
const GAEB_MessageTable& GXML_MessageTableOf(GAEB_ObjectBase* root);

// ---------------------------------------------------------------- defined in gaeb/formats

// The compatibility rules for files of the older GAEB 2000 versions (1999, 1.1, 1.2); null when
// none applies. G2K_ReaderCaptureKestrak::CaptureElement asks this first (G2K_OldVersions.cpp).
GAEB_ObjectBase* G2K_CaptureOldVersions(GAEB_ObjectBase* object, int argc, const GAEB_String* argv);

// Reads a GAEB 2000 or GAEB 90 file (`format` as format detection names it) into the XML root
// through the GAEB 90/2000 model and the converter; false with the reader's messages when the
// file could not be read (GXML_ReadGaebFormats.cpp).
bool GXML_ReadGaebFormatFile(GXML_Root& root, const char16_t* path, const char16_t* format);

// The GAEB 2000 and GAEB 90 output of GXML_Root::WriteFile (the options enableGaeb2000 and
// enableGaeb90): through the GAEB 90/2000 model (GXML_WriteGaebFormats.cpp).
bool GXML_WriteGaebFormatFile(GXML_Root& root, const char16_t* path);
// For tests: whether a GAEB 90 bid whose findings nobody reads is written as it is converted
// (on unless switched off), and how many such bids were written that way.
void GXML_StreamGaeb90Bids(bool on);
int GXML_StreamedGaeb90Bids();
