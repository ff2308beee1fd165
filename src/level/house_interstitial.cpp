#include "level/house_interstitial.h"

// Call site for Custom_Interstitial.custom_ins_started; the house ads are not built yet.
bool house_interstitial_showing() { return false; }
