#pragma once
// The two conditions every ad request looks at first.

// "RemoveAds" holds 1: the player bought the game free of ads.
bool ads_removed();
// The device reaches the internet (false without an application service).
bool internet_reachable();
