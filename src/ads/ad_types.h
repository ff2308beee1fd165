#pragma once
// The ad enumerations. Their numbers are stored in scene files and passed
// between components, so they never change.

enum class INTERSTITIALTYPE : int {
  SettingsInterstitial = 0,
  ExitInterstitial = 1,
  LevelStartInterstitial = 2,
  PauseInterstitial = 3,
  LevelEndInterstitial = 4,
  SimpleInterstitial = 5,
};

enum class BANNERTYPE : int {
  LevelSelectionBanner = 0,
  LevelLoadBanner = 1,
  PauseBanner = 2,
  LevelEndBanner = 3,
  SimpleBanner = 4,
  NoBanner = 5,
  DefaultBanner = 6,
  MainMenuBanner = 7,
  InGameBanner = 8,
};

// Kept on panels; the network banner sits at the bottom centre whatever it says.
enum class BANNERPOSITION : int {
  Default = 0,
  TopFull = 1,
  TopRight = 2,
  TopLeft = 3,
  BottomFull = 4,
  BottomRight = 5,
  BottomLeft = 6,
};
