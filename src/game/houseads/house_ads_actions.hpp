#pragma once
// What the house adverts tell the rest of the game: each advert asked for at this start comes to
// an end once, shown (the full-screen panel faded in, the special banner in its slot) or dropped
// (no answer, a bad one, one already clicked through, a picture that did not come), and once
// every one has, the start's adverts are decided. The trace writes both, so a run can end on them.

#include <string>

#include "engine/core/action.hpp"

class HouseAdsActions {
public:
    // The advert's name (or the address asked, when no advert came back) and whether it is shown.
    static engine::Action<const std::string&, bool> OnAdSettled;
    // Every advert asked for at this start has been shown or dropped.
    static engine::Action<> OnAdsDecided;
};
