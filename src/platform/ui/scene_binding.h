#pragma once
// Scene bindings live in the core now (scene files check them); kept for includes.
#include "platform/core/scene_binding.h"
