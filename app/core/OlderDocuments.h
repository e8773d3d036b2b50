// The program's own documents of older versions were GAEB 2000 or GAEB 90 files. Their reader
// hook maps the 1999 and 1.1 forms of catalogue assignments, parks preambles and postambles that
// stood in the bill as texts, and fills addresses those versions left empty; the parked texts
// become additional texts after reading.
#pragma once

#include "gaeb/model/GAEB_Root.h"

class GAEB_GAEB;

class MyReaderCaptureVersion1999 : public G2K_ReaderCapture {
 public:
  GAEB_ObjectBase* CaptureElement(GAEB_ObjectBase* object, int argc, const GAEB_String* argv) override;
  int CaptureObject(GAEB_ObjectBase* parent, const GAEB_String& name, GAEB_ObjectBase* child) override;

  bool version1999 = false;
  bool version11 = false;
};

// Turns the parked "_ORVO_Vorspann" texts into additional texts of the award and the
// "_ORVO_Nachspann" texts into additional texts of the root, unless the model has some already;
// the parked objects go.
void MoveOldPreambles(GAEB_GAEB& root);
