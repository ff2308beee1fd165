#pragma once
// Whether a house interstitial covers the screen (panels and animations hold still meanwhile).
bool house_interstitial_showing();
