#pragma once
// A snapshot of the game for a scenario's output: the screen, its dialogs, and the board as the
// game scene's own members hold it —
//   {"label", "time", "scene", "dialogs": [class names, bottom to top], "level", "moves",
//    "score", "width", "height", "cells": [{"code", "state", "visible", "mouse"}] in cell order,
//    "layers": {"glass": [[cell, code]], "grease", "snow", "cake", "whiteStone", "iceCake",
//               "belt": [code per cell]},
//    "goals": [{"kind", "count"}], "stars": [3 ints], "flags": {...}, "profile": {key: value},
//    "sounds": [files played since the last snapshot], "host": [[method, args...] since then]}
// With no game scene on screen the board's members are null. Profile byte blobs are written as
// base64 strings. Taking a snapshot empties the sound and host records.
#include <string>

#include "engine/base/Json.h"

namespace pebbleton::sim {

class SimSession;

class Snapshot {
public:
    static pe::JsonValue take(SimSession& session, const std::string& label, pe::JsonDocument::AllocatorType& allocator);
};

}  // namespace pebbleton::sim
