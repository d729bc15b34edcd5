/*
 * Defines the storage behind the two static events declared in the class.
 */
#include "game/houseads/house_ads_actions.hpp"

engine::Action<const std::string&, bool> HouseAdsActions::OnAdSettled;
engine::Action<> HouseAdsActions::OnAdsDecided;
