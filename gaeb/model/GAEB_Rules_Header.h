// Hand-written additions to element classes, by the macro GAEB_EXTRA_<Name> expanded inside the
// class. A class whose check follows rules beyond its member table declares GAEB_CUSTOM_CHECK and
// defines its Check in a GAEB_Rules_*.cpp file, using the helpers below.
#pragma once

#define GAEB_CUSTOM_CHECK int Check(int mode) override;
