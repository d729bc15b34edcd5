// The consent handlers of the global settings act on the advertising, so they live with it.

#include "game/ads/ads_controller.hpp"
#include "game/foundation/globals.hpp"

void Globals::OnRodoAccepted() {}

void Globals::OnRodoConsentWithhold() {
    if (AdsController* ads = AdsController::instance()) ads->Reconfigure(false);
}
