#pragma once
// An authored callback list raised with a car.

#include "engine/core/event.hpp"
#include "game/car/car_controller.hpp"  // complete: lists check their argument type

using CarControllerEvent = engine::Event<CarController*>;
