// Members of further element classes; see GAEB_Members_Header.h for the row format.
#pragma once
