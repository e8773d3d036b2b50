// Hand-written additions of further element classes; see GAEB_Rules_Header.h.
#pragma once
